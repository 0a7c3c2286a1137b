// The book window's timers: start-up, the minute clock aligned to the first seconds of a
// minute, the day change at midnight, and the spread of the book's re-reading, including a
// stored "FileRefresh" of 0.
#include "tables_fixture.h"

#include "book_tables.h"
#include "framework_window.h"
#include "timers.h"

namespace {

// The clock hook is a plain function without a context argument, so the time it reports has to
// live outside the fixture. It stands still until a test changes it.
TesDateTime g_now;
BOOL FixedClock(TesDateTime* out) {
    *out = g_now;
    return TRUE;
}

// Drives the timer handlers without waiting for real time: the clock is replaced, and ticks are
// raised directly on the window.
class TimerTest : public testing::Test {
protected:
    void SetUp() override {
        previous = UtilSetClockHook(FixedClock);
        // The interval is set without naming a window, so it outlives the test's own. It is put
        // back both before and after each test, because some tests change the spread to 0 or 1.
        AppSetFileRefreshInterval(120, 1200);
    }
    void TearDown() override {
        UtilSetClockHook(previous);
        AppSetFileRefreshInterval(120, 1200);
    }
    // Delivers WM_TIMER with the timer's id straight through the framework, so the handlers have
    // run when this returns and no system timer needs to exist.
    int Tick(UINT id) { return PumpRaiseEventEvent(window.Hwnd(), WM_TIMER, id, 0, nullptr, nullptr); }
    // Counts only live WM_TIMER handlers. A handler that has removed itself may still be linked in
    // the chain with its flag set, and must not be counted.
    size_t TimerHandlers() {
        size_t n = 0;
        for (PumpMsgEntry* e = window.Record()->messages[WM_TIMER & 0xFF]; e; e = e->next)
            if (e->message == WM_TIMER)
                for (PumpHandler* h = e->chain; h; h = h->next) n += !(h->flags & PUMP_HANDLER_REMOVED);
        return n;
    }
    UtilClockHook previous = nullptr;
    TesBookWindow window;
};

TEST_F(TimerTest, StartingTheTimersSetsTheFirstDueCountWithinTheSpread) {
    // A nonzero start value, so that the zero checked below proves that the start resets the
    // count.
    window.Data()->FileRefreshTicks = 99;
    ASSERT_TRUE(AppStartBookTimers(window.Hwnd()));
    EXPECT_EQ(window.Data()->FileRefreshTicks, 0u);
    EXPECT_GE(window.Data()->FileRefreshDue, 120u);
    // The remainder of a division by 1200 is at most 1199, and 120 + 1199 gives 1319. The tick is
    // the real one here, so only the range can be checked.
    EXPECT_LE(window.Data()->FileRefreshDue, 1319u);
    // KillTimer succeeds only for a timer that exists, so this both proves that it was started and
    // stops it.
    EXPECT_TRUE(KillTimer(window.Hwnd(), APP_TIMER_MINUTE_ALIGN)) << "the aligning timer runs";
    EXPECT_TRUE(KillTimer(window.Hwnd(), APP_TIMER_FILE_REFRESH)) << "the file-refresh timer runs";
}

TEST_F(TimerTest, TheDueCountIsTheTickModuloTheSpreadPlusTheBase) {
    // Worked through for the largest tick: 4294967295 leaves 495 when divided by 1200, so the due
    // count is 615. Tick 1200 wraps round to 120 again, and a spread of 1 leaves 120 for any tick.
    const struct {
        DWORD base, spread, tick, due;
    } cases[] = {
        { 120, 1200, 0, 120 },        { 120, 1200, 1199, 1319 }, { 120, 1200, 1200, 120 },
        { 120, 1200, 0xFFFFFFFF, 120 + 0xFFFFFFFFu % 1200 },
        { 120, 0, 12345, 120 },       // "FileRefresh" 0: no spread, and no division by zero
        { 120, 0, 0xFFFFFFFF, 120 },  { 120, 1, 777, 120 },
    };
    for (const auto& c : cases) {
        AppSetFileRefreshInterval(c.base, c.spread);
        EXPECT_EQ(AppFileRefreshNextDue(c.tick), c.due) << "spread " << c.spread << " tick " << c.tick;
    }
}

TEST_F(TimerTest, AFileRefreshSettingOfZeroStartsAndRereadsWithoutDividing) {
    AppSetFileRefreshInterval(120, 0);
    ASSERT_TRUE(AppStartBookTimers(window.Hwnd()));
    EXPECT_EQ(window.Data()->FileRefreshDue, 120u);
    // Added by hand, because this window has not gone through the table registration and starting
    // the timers does not supply the handler for the test.
    ASSERT_TRUE(PumpAddEventEvent(window.Hwnd(), WM_TIMER, PUMP_APPEND, nullptr, AppFileRefreshTimer, nullptr));
    // Shortens the wait to two ticks: the first raises the count to 1, the second reaches 2,
    // triggers the re-read and sets the next due count to 120 + 0.
    window.Data()->FileRefreshDue = 2;
    EXPECT_EQ(Tick(APP_TIMER_FILE_REFRESH), 1);
    EXPECT_EQ(window.Data()->FileRefreshTicks, 1u);
    EXPECT_EQ(Tick(APP_TIMER_FILE_REFRESH), 1);
    EXPECT_EQ(window.Data()->FileRefreshTicks, 0u) << "the count starts again after a re-read";
    EXPECT_EQ(window.Data()->FileRefreshDue, 120u);
    EXPECT_EQ(Tick(APP_TIMER_MINUTE), 1) << "another timer's tick is not counted";
    EXPECT_EQ(window.Data()->FileRefreshTicks, 0u);
    KillTimer(window.Hwnd(), APP_TIMER_MINUTE_ALIGN);
    KillTimer(window.Hwnd(), APP_TIMER_FILE_REFRESH);
}

TEST_F(TimerTest, TheMinuteClockStartsInTheFirstFiveSecondsOfAMinuteAndRemovesItsAligner) {
    HWND w = window.Hwnd();
    ASSERT_TRUE(PumpAddEventEvent(w, WM_TIMER, PUMP_APPEND, nullptr, AppMinuteAlignTimer, nullptr));
    ASSERT_TRUE(PumpAddEventEvent(w, WM_TIMER, PUMP_APPEND, nullptr, AppMinuteTimer, nullptr));
    g_now = TesDate(2026, 3, 2, 10, 15, 30);
    EXPECT_EQ(Tick(APP_TIMER_MINUTE_ALIGN), 1);
    EXPECT_FALSE(window.Data()->MinuteTimerRunning) << "second 30 waits";
    EXPECT_EQ(window.TakePosted(WM_TIMER), 0);
    // Second 4 is the last of the first five, counting from 0, so it tests the edge of the window
    // in which the clock may start.
    g_now.second = 4;
    EXPECT_EQ(Tick(APP_TIMER_MINUTE_ALIGN), 1);
    EXPECT_TRUE(window.Data()->MinuteTimerRunning);
    // Two handlers were added above, so one remaining means that the aligner is gone and the
    // minute handler is still there.
    EXPECT_EQ(TimerHandlers(), 1u) << "the aligner removed itself";
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, w, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.wParam, (WPARAM)APP_TIMER_MINUTE) << "one minute tick is posted at once";
    EXPECT_TRUE(KillTimer(w, APP_TIMER_MINUTE)) << "the minute timer runs";
}

TEST_F(TimerTest, MidnightRaisesTheDayChangeOnce) {
    HWND w = window.Hwnd();
    ASSERT_TRUE(PumpAddEventEvent(w, WM_TIMER, PUMP_APPEND, nullptr, AppMinuteTimer, nullptr));
    TesEventRecorder recorder(w);
    recorder.Listen(PUMP_MSG_DAY_CHANGED);
    const struct {
        // The neighbouring minutes show that the change is raised neither early nor again, and
        // 12:00 shows that a zero minute alone is not enough: the hour must be zero too.
        int hour, minute;
        size_t raised;
    } cases[] = { { 23, 59, 0 }, { 0, 0, 1 }, { 0, 1, 0 }, { 12, 0, 0 } };
    for (const auto& c : cases) {
        // Emptied before each tick, so the count belongs to this row and does not include the
        // change raised at 0:00.
        recorder.Clear();
        g_now = TesDate(2026, 3, 2, c.hour, c.minute, 0);
        EXPECT_EQ(Tick(APP_TIMER_MINUTE), 1);
        EXPECT_EQ(recorder.Count(PUMP_MSG_DAY_CHANGED), c.raised) << c.hour << ":" << c.minute;
    }
}

TEST_F(TimerTest, TheRichEditPreloadRunsOnceAndStopsItsTimer) {
    HWND w = window.Hwnd();
    ASSERT_TRUE(AppStartRichEditPreload(w));
    EXPECT_TRUE(window.Data()->RichEditPreloadRunning);
    EXPECT_EQ(Tick(APP_TIMER_MINUTE), 1) << "another timer passes";
    EXPECT_TRUE(window.Data()->RichEditPreloadRunning);
    // Must listen before the preload tick, since the message is raised while that tick is being
    // handled.
    TesEventRecorder recorder(w);
    recorder.Listen(PUMP_MSG_RICHEDIT_LOADED);
    EXPECT_EQ(Tick(APP_TIMER_RICHEDIT_PRELOAD), 1);
    // GetModuleHandleA only finds a library that is already loaded and never loads one, so the
    // check cannot bring about its own success.
    EXPECT_NE(GetModuleHandleA("RICHED20.DLL"), nullptr) << "the rich-edit library is loaded";
    EXPECT_EQ(recorder.Count(PUMP_MSG_RICHEDIT_LOADED), 1u) << "and the book window is told";
    EXPECT_FALSE(window.Data()->RichEditPreloadRunning);
    EXPECT_FALSE(KillTimer(w, APP_TIMER_RICHEDIT_PRELOAD)) << "the one-shot timer was killed";
}

}  // namespace
