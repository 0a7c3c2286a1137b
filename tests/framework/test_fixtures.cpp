// The shared fixtures later areas rely on: the fixed clock, timers fired on demand and
// scripted dialog answers, each checked against the real thing it stands in for.
#include "clock.h"
#include "dialogs.h"
#include "framework_test.h"
#include "timer_fixture.h"

#include <string>

namespace {

// Exercises three test doubles in turn. A fixed clock must hold still until advanced and give way
// to the system time once destroyed. A timer handler registered for WM_TIMER must run only when
// the test fires it, leaving its words in Calls(). A real dialog procedure is driven by queued
// answers, and its result travels back through a DialogRun owned by the caller.
const int kNameEdit = 101; // the test dialog's edit control

// The last member stays 0, because the tests compare whole structures with memcmp.
TesDateTime At(int y, int mo, int d, int h, int mi, int s) {
    return TesDateTime{ (uint16_t)y, (uint8_t)mo, (uint8_t)d, (uint8_t)h, (uint8_t)mi, (uint8_t)s, 0 };
}

TEST(FixtureClock, NowIsWhatTheTestSetsAndMovesOnlyWhenAdvanced) {
    const struct {
        TesDateTime start;
        long long seconds;
        TesDateTime expected;
    } cases[] = {
        { At(2024, 2, 28, 23, 59, 30), 45, At(2024, 2, 29, 0, 0, 15) },  // into a leap day
        { At(2023, 12, 31, 23, 0, 0), 3600, At(2024, 1, 1, 0, 0, 0) },   // into a new year
        { At(2024, 3, 1, 0, 0, 10), -20, At(2024, 2, 29, 23, 59, 50) }, // backwards
    };
    for (const auto& c : cases) {
        TesFixedClock clock(c.start);
        TesDateTime now = {};
        ASSERT_TRUE(UtilGetNow(&now));
        EXPECT_EQ(memcmp(&now, &c.start, sizeof now), 0);
        // Real time passes here, so a clock that still ran underneath would show up in the next
        // comparison.
        Sleep(20);
        UtilGetNow(&now);
        EXPECT_EQ(memcmp(&now, &c.start, sizeof now), 0) << "the fixed clock does not run";
        clock.Advance(c.seconds);
        UtilGetNow(&now);
        EXPECT_EQ(memcmp(&now, &c.expected, sizeof now), 0)
            << now.year << "-" << (int)now.month << "-" << (int)now.day << " " << (int)now.hour << ":"
            << (int)now.minute << ":" << (int)now.second;
    }
    // Each fixture died with its loop iteration, so this read comes from the system. Only the year
    // is compared, as the two reads happen at different moments.
    TesDateTime now = {};
    UtilGetNow(&now);
    SYSTEMTIME st;
    GetLocalTime(&st);
    EXPECT_EQ(now.year, st.wYear) << "the system clock is back once the fixture goes";
}

// Logs the registration's own word, then the timer id that WM_TIMER carries in wParam.
int LogTimer(PumpMsg* msg, uintptr_t* data) {
    Calls().push_back(data[0]);
    Calls().push_back(msg->wParam);
    return PUMP_HANDLED;
}

TEST_F(FrameworkTest, TimersRunWhenTheTestFiresThem) {
    TesFrameworkWindow w;
    uintptr_t data[5] = { 500 };
    PumpAddEventEvent(w.Hwnd(), WM_TIMER, PUMP_APPEND, data, LogTimer, nullptr);
    ASSERT_NE(UtilSetTimer(w.Hwnd(), 7, 10, nullptr), 0u);
    EXPECT_TRUE(TesTimerIsRunning(w.Hwnd(), 7));
    EXPECT_TRUE(Calls().empty()) << "waiting for the timer does not run its handler";
    TesFireTimer(w.Hwnd(), 7);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 500, 7 }));
    ASSERT_TRUE(UtilKillTimer(w.Hwnd(), 7));
    EXPECT_FALSE(TesTimerIsRunning(w.Hwnd(), 7, 100));
    EXPECT_FALSE(TesTimerIsRunning(w.Hwnd(), 8, 50)) << "a timer never started";
}

// Reaches NameDialog as the lParam of WM_INITDIALOG and must outlive the dialog.
struct DialogRun {
    std::string name; // the edit's text when OK was pressed
    int initialised = 0;
};

INT_PTR CALLBACK NameDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Holds nothing useful until WM_INITDIALOG has stored the pointer, which is why that case
    // works from lParam instead.
    DialogRun* run = (DialogRun*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        ++((DialogRun*)lParam)->initialised;
        SetDlgItemTextA(dialog, kNameEdit, "initial");
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // Longer text is cut to 63 characters plus the terminator.
            char text[64] = "";
            GetDlgItemTextA(dialog, kNameEdit, text, sizeof text);
            run->name = text;
            EndDialog(dialog, IDOK);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    }
    return FALSE;
}

INT_PTR RunNameDialog(DialogRun* run) {
    return UtilDialogBox(GetModuleHandleA(nullptr), "TESTDIALOG", nullptr, NameDialog, (LPARAM)run);
}

// Three answers serve four runs. The second has no step, so the text from WM_INITDIALOG survives;
// the third cancels, so its typed text never reaches the name.
TEST(FixtureDialogs, DialogsAreAnsweredFromTheScriptInOrder) {
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [](HWND d) { SetDlgItemTextA(d, kNameEdit, "typed"); });
    dialogs.Answer(IDOK);
    dialogs.Answer(IDCANCEL, [](HWND d) { SetDlgItemTextA(d, kNameEdit, "never read"); });
    DialogRun first, second, third, fourth;
    EXPECT_EQ(RunNameDialog(&first), IDOK);
    EXPECT_EQ(first.name, "typed") << "the step ran after the dialog set itself up";
    EXPECT_EQ(first.initialised, 1);
    EXPECT_EQ(RunNameDialog(&second), IDOK);
    EXPECT_EQ(second.name, "initial");
    EXPECT_EQ(RunNameDialog(&third), IDCANCEL);
    EXPECT_EQ(third.name, "");
    EXPECT_EQ(RunNameDialog(&fourth), IDCANCEL) << "with the script used up the dialog is cancelled";
    // Four entries, so the unscripted dialog is recorded too.
    EXPECT_EQ(dialogs.Shown(), std::vector<std::string>(4, "Test dialog"));
}

}  // namespace
