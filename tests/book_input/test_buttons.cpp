// Buttons of the generic classes under posted mouse messages: when a press clicks,
// auto-repeat on timers fired on demand, radio groups and their menu items,
// command binding, the animation of checked tool buttons and the answers.
#include "input_test.h"

#include "timer_fixture.h"

namespace {

using Attr = struct PumpObjectAttributes;

const RECT kButtonRect = { 10, 10, 60, 40 };

// One step of a gesture: a mouse message at a point.
struct Step {
    UINT message;
    int x, y;
};

// Each step is delivered in full before the next is posted, because TesPostMouse pumps the window.
void Play(HWND w, const std::vector<Step>& steps) {
    for (const Step& s : steps) TesPostMouse(w, s.message, s.x, s.y);
}

// The clicks column lists the wParam of each expected click. A plain click carries 0, so { 0, 0 }
// means two clicks and {} means none.
TEST_F(InputTest, AButtonClicksOnlyWhenReleasedOverItself) {
    const struct {
        const char* name;
        DWORD flags;
        std::vector<Step> steps;
        std::vector<WPARAM> clicks;
    } rows[] = {
        { "press, release", 0, { { WM_LBUTTONDOWN, 20, 20 }, { WM_LBUTTONUP, 20, 20 } }, { 0 } },
        { "press, leave, release outside", 0,
          { { WM_LBUTTONDOWN, 20, 20 }, { WM_MOUSEMOVE, 100, 100 }, { WM_LBUTTONUP, 100, 100 } }, {} },
        { "press, leave, return, release", 0,
          { { WM_LBUTTONDOWN, 20, 20 }, { WM_MOUSEMOVE, 100, 100 }, { WM_MOUSEMOVE, 30, 30 }, { WM_LBUTTONUP, 30, 30 } },
          { 0 } },
        { "press beside it", 0, { { WM_LBUTTONDOWN, 80, 80 }, { WM_MOUSEMOVE, 20, 20 }, { WM_LBUTTONUP, 20, 20 } }, {} },
        { "disabled", BOOK_OBJ_DISABLED, { { WM_LBUTTONDOWN, 20, 20 }, { WM_LBUTTONUP, 20, 20 } }, {} },
        { "double click", 0,
          { { WM_LBUTTONDOWN, 20, 20 }, { WM_LBUTTONUP, 20, 20 }, { WM_LBUTTONDBLCLK, 20, 20 }, { WM_LBUTTONUP, 20, 20 } },
          { 0, 0 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh window for each row keeps a press or capture from one gesture out of the next.
        // The log lives inside the loop body, so it is gone before the next Open destroys the
        // window it listened to.
        Open();
        PumpObject* button = AddObject(BOOK_CLASS_BUTTON, 7, kButtonRect, row.flags);
        ClickLog log(Hwnd(), button);
        Play(Hwnd(), row.steps);
        EXPECT_EQ(log.Clicks(), row.clicks);
        // Holds for every row, including those that end outside the button or never click.
        EXPECT_FALSE(button->block.flags & BOOK_OBJ_PRESSED);
    }
}

// The events column is a running total of pressed and released messages together: press 1, leave
// 2, return 3, release 4. Moves that do not cross the edge add nothing. The rows form one gesture
// on one window, so their order matters.
TEST_F(InputTest, APressedButtonShowsPushedInWhileThePointerIsOnIt) {
    PumpObject* button = AddObject(BOOK_CLASS_BUTTON, 7, kButtonRect);
    TesEventRecorder rec(Hwnd());
    rec.Listen(PUMP_MSG_BUTTON_PRESSED);
    rec.Listen(PUMP_MSG_BUTTON_RELEASED);
    const struct {
        Step step;
        bool pressed;
        size_t events;
    } rows[] = {
        { { WM_LBUTTONDOWN, 20, 20 }, true, 1 },  { { WM_MOUSEMOVE, 25, 25 }, true, 1 },
        { { WM_MOUSEMOVE, 90, 90 }, false, 2 },   { { WM_MOUSEMOVE, 95, 95 }, false, 2 },
        { { WM_MOUSEMOVE, 30, 30 }, true, 3 },    { { WM_LBUTTONUP, 30, 30 }, false, 4 },
        { { WM_MOUSEMOVE, 30, 30 }, false, 4 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.step.message << " at " << r.step.x);
        // The last row moves over the button after the release. The move still carries MK_LBUTTON,
        // yet it must not press the button again.
        Play(Hwnd(), { r.step });
        EXPECT_EQ((button->block.flags & BOOK_OBJ_PRESSED) != 0, r.pressed);
        EXPECT_EQ(rec.Events().size(), r.events);
    }
}

// Waits for the repeat timer and measures how long it took.
DWORD MillisecondsUntilRepeat(HWND w) {
    DWORD start = GetTickCount();
    // If the timer is not seen within 2000 ms, the result is the largest DWORD, which fails any
    // upper bound.
    if (!TesTimerIsRunning(w, BOOK_TIMER_REPEAT, 2000)) return 0xFFFFFFFF;
    // Unsigned subtraction stays right when the tick count wraps around to zero between the two
    // readings.
    return GetTickCount() - start;
}

// The wParam tells the clicks of an auto-repeat button apart: 1 for a repeat from the timer, 2 for
// the release that ends the hold. The press itself sends none.
TEST_F(InputTest, AHeldAutoRepeatButtonClicksAfter245MsThenEvery55MsAndEndsWithWParam2) {
    PumpObject* button = AddObject(BOOK_CLASS_BUTTON, 7, kButtonRect, BOOK_OBJ_AUTO_REPEAT);
    ClickLog log(Hwnd(), button);
    TesPostMouse(Hwnd(), WM_LBUTTONDOWN, 20, 20);
    EXPECT_TRUE(log.Clicks().empty());
    // The first repeat is due well after the following ones.
    DWORD first = MillisecondsUntilRepeat(Hwnd());
    // The bounds are loose around 245 ms: the lower one allows for the coarse tick count, the
    // upper one for a busy machine.
    EXPECT_GE(first, 200u);
    EXPECT_LT(first, 1000u);
    TesFireTimer(Hwnd(), BOOK_TIMER_REPEAT);
    EXPECT_EQ(log.Clicks(), (std::vector<WPARAM>{ 1 }));
    // Below 200 ms shows that the first firing replaced the 245 ms delay with the shorter one.
    EXPECT_LT(MillisecondsUntilRepeat(Hwnd()), 200u);
    TesFireTimer(Hwnd(), BOOK_TIMER_REPEAT);
    TesFireTimer(Hwnd(), BOOK_TIMER_REPEAT);
    EXPECT_EQ(log.Clicks(), (std::vector<WPARAM>{ 1, 1, 1 }));
    // Other timers pass by untouched.
    TesFireTimer(Hwnd(), 77);
    EXPECT_EQ(log.Clicks().size(), 3u);

    TesPostMouse(Hwnd(), WM_LBUTTONUP, 20, 20);
    EXPECT_EQ(log.Clicks(), (std::vector<WPARAM>{ 1, 1, 1, 2 }));
    // Waiting 400 ms is longer than either delay, so a timer still running would be noticed.
    EXPECT_FALSE(TesTimerIsRunning(Hwnd(), BOOK_TIMER_REPEAT, 400)) << "the release stops the repeat";
}

TEST_F(InputTest, LeavingAnAutoRepeatButtonStopsItAndReturningStartsAgainWith245Ms) {
    PumpObject* button = AddObject(BOOK_CLASS_BUTTON, 7, kButtonRect, BOOK_OBJ_AUTO_REPEAT);
    ClickLog log(Hwnd(), button);
    TesPostMouse(Hwnd(), WM_LBUTTONDOWN, 20, 20);
    // One firing puts the timer on its short interval. The 200 ms check after the return therefore
    // shows that the long first delay was set again, not that the old interval went on.
    TesFireTimer(Hwnd(), BOOK_TIMER_REPEAT);
    TesPostMouse(Hwnd(), WM_MOUSEMOVE, 100, 100);
    EXPECT_FALSE(TesTimerIsRunning(Hwnd(), BOOK_TIMER_REPEAT, 400));
    TesPostMouse(Hwnd(), WM_MOUSEMOVE, 20, 20);
    EXPECT_GE(MillisecondsUntilRepeat(Hwnd()), 200u);
    TesPostMouse(Hwnd(), WM_MOUSEMOVE, 100, 100);
    TesPostMouse(Hwnd(), WM_LBUTTONUP, 100, 100);
    // The single 1 is the repeat fired before the pointer left; neither leaving, returning nor the
    // outside release adds a click.
    EXPECT_EQ(log.Clicks(), (std::vector<WPARAM>{ 1 })) << "a release outside sends nothing more";
}

bool MenuChecked(HWND w, UINT id) { return (GetMenuState(GetMenu(w), id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

// Buttons and menu items are tied by their shared ids 100 to 102. The menu is attached before the
// buttons are added, because a command radio button cannot be created without one. Windows
// destroys an attached menu with its window, so the test does not.
TEST_F(InputTest, RadioButtonsAndTheirMenuItemsFollowEachOther) {
    HMENU menu = CreateMenu();
    for (UINT id : { 100u, 101u, 102u }) AppendMenuA(menu, MF_STRING, id, "Choice");
    SetMenu(Hwnd(), menu);
    // The radio buttons are children of this object, which makes them one group. They span x 10 to
    // 50, 60 to 100 and 110 to 150, so a click at 120 lands on the third and one at 70 on the
    // second.
    PumpObject* group = AddObject(1, 1, { 0, 0, 300, 50 });
    PumpObject* radios[3];
    for (int i = 0; i < 3; ++i)
        radios[i] = AddObject(BOOK_CLASS_RADIO, 100 + i, { 10 + 50 * i, 10, 50 + 50 * i, 40 },
                              BOOK_OBJ_COMMAND | (i == 0 ? BOOK_OBJ_CHECKED : 0), nullptr, nullptr, group);
    // Reads the flags afresh at each call, so the same lambda serves after every step.
    auto checked = [&] {
        std::vector<bool> out;
        for (auto* r : radios) out.push_back((r->block.flags & BOOK_OBJ_CHECKED) != 0);
        return out;
    };
    // The check given in the creation flags has already reached the menu, before any click.
    EXPECT_TRUE(MenuChecked(Hwnd(), 100));
    // Nothing here adds a handler for these commands, while a plain command button without one
    // starts disabled, as button 200 does further down.
    for (auto* r : radios) EXPECT_FALSE(r->block.flags & BOOK_OBJ_DISABLED) << "their commands have handlers";

    // A click selects within the group and the menu follows.
    Play(Hwnd(), { { WM_LBUTTONDOWN, 120, 20 }, { WM_LBUTTONUP, 120, 20 } });
    EXPECT_EQ(checked(), (std::vector<bool>{ false, false, true }));
    EXPECT_FALSE(MenuChecked(Hwnd(), 100));
    EXPECT_TRUE(MenuChecked(Hwnd(), 102));

    // The menu command selects the button.
    SendMessageA(Hwnd(), WM_COMMAND, 101, 0);
    EXPECT_EQ(checked(), (std::vector<bool>{ false, true, false }));
    EXPECT_TRUE(MenuChecked(Hwnd(), 101));
    EXPECT_FALSE(MenuChecked(Hwnd(), 102));

    // A checked radio button does not press again.
    Play(Hwnd(), { { WM_LBUTTONDOWN, 70, 20 } });
    // The press is played without its release so that the flag can be looked at in between.
    EXPECT_FALSE(radios[1]->block.flags & BOOK_OBJ_PRESSED);
    Play(Hwnd(), { { WM_LBUTTONUP, 70, 20 } });
    EXPECT_EQ(checked(), (std::vector<bool>{ false, true, false }));
}

// The window is left without a menu here, so creating the button must fail with error 5 and return
// null. The binding must also be undone, or command 100 would stay registered for an object that
// does not exist.
TEST_F(InputTest, ACommandRadioButtonNeedsAWindowMenu) {
    struct PumpObjectAttributes a = {};
    a.type = BOOK_CLASS_RADIO;
    a.id = 100;
    a.rect = kButtonRect;
    a.flags = BOOK_OBJ_COMMAND | BOOK_OBJ_SHARED;
    UtilTrap trap(5);
    EXPECT_EQ(PumpAppendChildObject(Hwnd(), Root(), &a, nullptr, nullptr), nullptr);
    EXPECT_EQ(UtilGetErrorCode(), 5);
    EXPECT_FALSE(PumpIsCommandRegistered(Hwnd(), 100)) << "nothing of the binding is left";
}

// The callback is given nothing of the test's own, so it counts in a global that the test resets
// before use.
int g_commands = 0;
int CountCommand(PumpMsg*, uintptr_t*) {
    ++g_commands;
    return PUMP_CONTINUE;
}

// The disabled flag follows the handler as it comes and goes: set at creation, cleared when a
// handler for command 200 is added, set again when it is removed.
TEST_F(InputTest, ACommandBoundButtonIsEnabledWhileItsCommandHasAHandlerAndRunsIt) {
    PumpObject* button = AddObject(BOOK_CLASS_BUTTON, 200, kButtonRect, BOOK_OBJ_COMMAND);
    EXPECT_TRUE(button->block.flags & BOOK_OBJ_DISABLED);
    g_commands = 0;
    // The returned node is kept because removing the handler needs it.
    PumpHandler* node = PumpAddCommandEvent(Hwnd(), 200, PUMP_APPEND, nullptr, CountCommand, nullptr);
    EXPECT_FALSE(button->block.flags & BOOK_OBJ_DISABLED);
    Play(Hwnd(), { { WM_LBUTTONDOWN, 20, 20 }, { WM_LBUTTONUP, 20, 20 } });
    EXPECT_EQ(g_commands, 1);
    PumpRemoveCommandEvent(Hwnd(), 200, node);
    EXPECT_TRUE(button->block.flags & BOOK_OBJ_DISABLED);

    // Destroying the button takes its binding along.
    PumpRemoveObject(Hwnd(), button);
    EXPECT_EQ(TesChainWords(Hwnd(), TES_TABLE_MESSAGE, PUMP_MSG_COMMAND_ADDED).size(), 1u)
        << "only the menu-state handler is left";
}

// Tick numbers at which the animated button was painted.
std::vector<int> g_paintTicks;
// The loops of the tests use this as their counter, so RecordPaint can note the tick during which
// it was called.
int g_tick = 0;
BOOL RecordPaint(HWND, HDC, PumpObject*, Attr*) {
    g_paintTicks.push_back(g_tick);
    return TRUE;
}

// Ticks 1 to 12 paint, 13 to 46 are silent, and the second cycle starts at 1 + 46 = 47 and paints
// up to 58. Running on to 60 also checks that the cycle stops after its twelfth paint.
TEST_F(InputTest, ACheckedAnimatedButtonRepaintsAtItsFirst12TicksThen46TicksAfterTheFirst) {
    PumpObject* tool = AddObject(BOOK_CLASS_ANIMATED, 9, kButtonRect, BOOK_OBJ_CHECKED, RecordPaint);
    // Drops whatever was painted before the first tick, so only paints during the ticks count.
    g_paintTicks.clear();
    for (g_tick = 1; g_tick <= 60; ++g_tick) TesFireTimer(Hwnd(), BOOK_TIMER_TICK);
    // 5000 ms after the first tick the cycle starts over.
    std::vector<int> expected;
    for (int t = 1; t <= 12; ++t) expected.push_back(t);
    for (int t = 47; t <= 58; ++t) expected.push_back(t);
    EXPECT_EQ(g_paintTicks, expected);

    // Unchecked it is painted once more, then left alone.
    tool->block.flags &= ~BOOK_OBJ_CHECKED;
    g_paintTicks.clear();
    for (g_tick = 61; g_tick <= 65; ++g_tick) TesFireTimer(Hwnd(), BOOK_TIMER_TICK);
    // The flag was cleared directly in the object, with no call to announce it, so the paint at
    // tick 61 comes from the tick handling noticing the change.
    EXPECT_EQ(g_paintTicks, (std::vector<int>{ 61 }));

    PumpRemoveObject(Hwnd(), tool);
    EXPECT_TRUE(TesChainWords(Hwnd(), TES_TABLE_MESSAGE, PUMP_MSG_TICK).empty()) << "its tick handler is gone";
}

// Paints at ticks 1 to 12 and once more at 47 make 13. Unlike the other animated class, no new
// cycle follows; 100 ticks run past 47 + 46 = 93, where a third one would begin.
TEST_F(InputTest, ALongActivityButtonIsMarkedAfter5000MsAndKeepsTheMark) {
    PumpObject* tool = AddObject(BOOK_CLASS_ANIMATED_LONG, 9, kButtonRect, BOOK_OBJ_CHECKED, RecordPaint);
    g_paintTicks.clear();
    for (g_tick = 1; g_tick <= 100; ++g_tick) TesFireTimer(Hwnd(), BOOK_TIMER_TICK);
    EXPECT_TRUE(tool->block.flags & BOOK_OBJ_LONG_ACTIVITY);
    // An assertion that ends the test, since back() on an empty vector would be undefined.
    ASSERT_EQ(g_paintTicks.size(), 13u) << "marked once at tick 47, then nothing";
    EXPECT_EQ(g_paintTicks.back(), 47);
}

// Each row raises one query at a point inside the object. The raised column is what the raise
// returns, and the answer itself arrives in q.result: the object, a cursor, or 0 where a disabled
// object declines.
TEST_F(InputTest, TheClassesAnswerTheirQueries) {
    HCURSOR pointer = BookGetInputState()->pointer;
    const struct {
        UINT type;
        UINT id;
        DWORD flags;
        UINT event;
        bool answersItself; // else the answer is the cursor or nothing
        LRESULT cursor;
        int raised;
    } rows[] = {
        { BOOK_CLASS_BUTTON, 1, 0, PUMP_MSG_BUTTON_QUERY, true, 0, PUMP_HANDLED },
        { BOOK_CLASS_TEXT_BUTTON, 1, 0, PUMP_MSG_BUTTON_QUERY, true, 0, PUMP_HANDLED },
        { BOOK_CLASS_MOVABLE, 1, 0, PUMP_MSG_MOVABLE_QUERY, true, 0, 1 },
        { BOOK_CLASS_DRAGGABLE, 1, 0, PUMP_MSG_DRAGGABLE_QUERY, true, 0, 1 },
        { BOOK_CLASS_DRAG_BUTTON, 1, BOOK_OBJ_DISABLED, PUMP_MSG_DRAGGABLE_QUERY, false, 0, 1 },
        { BOOK_CLASS_BUTTON, 1, 0, PUMP_MSG_QUERY_CURSOR, false, (LRESULT)pointer, 1 },
        { BOOK_CLASS_BUTTON, 1, BOOK_OBJ_DISABLED, PUMP_MSG_QUERY_CURSOR, false, 0, 1 },
        { BOOK_CLASS_MOVABLE, 3005, 0, PUMP_MSG_QUERY_CURSOR, false, (LRESULT)pointer, PUMP_HANDLED },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << " on " << r.event);
        // Every row puts its object at the same rectangle, so one left from an earlier row could
        // answer in its place.
        Open();
        PumpObject* o = AddObject(r.type, r.id, kButtonRect, r.flags);
        PumpMsg q = PumpMsg();
        POINT pt = { 20, 20 };
        EXPECT_EQ(PumpRaiseEventEvent(Hwnd(), r.event, 0, 0, &pt, &q), r.raised);
        EXPECT_EQ(q.result, r.answersItself ? (LRESULT)o : r.cursor);
    }
}

// Each handler is added to the object's own chain for message 13999, so one loop can try them all
// the same way. Flags alone change some answers: a disabled object gives 0, and so does a cursor
// query on an object that ignores the pointer.
TEST_F(InputTest, AnyTypeCanRegisterTheSmallAnswers) {
    BookInputState* in = BookGetInputState();
    const struct {
        PumpObjectHandlerProc handler;
        DWORD flags;
        bool answersObject;
        LRESULT answer; // when it does not answer the object
        int raised;
    } rows[] = {
        { BookAnswerObject, 0, true, 0, 1 },
        { BookButtonAnswerHit, 0, true, 0, PUMP_HANDLED },
        { BookAnswerNoObject, 0, false, 0, 1 },
        { BookAnswerNoObjectHandled, 0, false, 0, PUMP_HANDLED },
        { BookAnswerEnabledObject, 0, true, 0, 1 },
        { BookAnswerEnabledObject, BOOK_OBJ_DISABLED, false, 0, 1 },
        { BookObjectSetDefaultCursor, 0, false, (LRESULT)in->pointer, 1 },
        { BookObjectSetDefaultCursor, PUMP_ATTR_IGNORES_POINTER, false, 0, 1 },
        { BookAnswerIBeamCursor, 0, false, (LRESULT)in->iBeam, 1 },
        { BookAnswerIBeamCursor, PUMP_ATTR_IGNORES_POINTER, false, 0, 1 },
    };
    int n = 0;
    for (const auto& r : rows) {
        // The rows have no names, so a failure is traced by its index, counted from 0.
        SCOPED_TRACE(n++);
        Open();
        PumpObject* o = AddObject(30, 1, kButtonRect, r.flags);
        PumpAddObjectEvent(Hwnd(), o, PUMP_CHAIN_BEFORE, PUMP_APPEND, 13999, r.handler);
        PumpMsg q = PumpMsg();
        // A value that no row expects: if the raise left it in place, the rows expecting 0 would
        // fail.
        q.result = 12345;
        POINT pt = { 20, 20 };
        // The raise clears the result first; the handler writes it or leaves it 0.
        EXPECT_EQ(PumpRaiseEventEvent(Hwnd(), 13999, 0, 0, &pt, &q), r.raised);
        EXPECT_EQ(q.result, r.answersObject ? (LRESULT)o : r.answer);
    }
}

// The attributes are filled in by hand because AddObject adds BOOK_OBJ_SHARED to every object,
// which would rule out the case where the button owns its bitmap.
TEST_F(InputTest, ADestroyedButtonDeletesItsBitmapUnlessItIsShared) {
    for (bool shared : { false, true }) {
        SCOPED_TRACE(shared);
        HBITMAP bitmap = CreateBitmap(30, 10, 1, 32, nullptr);
        struct PumpObjectAttributes a = {};
        a.type = BOOK_CLASS_BUTTON;
        a.rect = kButtonRect;
        a.flags = shared ? BOOK_OBJ_SHARED : 0;
        // The bitmap handle travels in the cursor field.
        a.cursor = (uintptr_t)bitmap;
        PumpObject* o = PumpAppendChildObject(Hwnd(), Root(), &a, BookPaintBitmapElement, nullptr);
        ASSERT_TRUE(o);
        PumpRemoveObject(Hwnd(), o);
        // GetObjectType returns 0 for a deleted handle, so one comparison covers both cases: still
        // a bitmap when shared, gone when owned.
        EXPECT_EQ(GetObjectType(bitmap) == OBJ_BITMAP, shared);
        // A shared bitmap remains the test's to delete; an owned one went with the button.
        if (shared) DeleteObject(bitmap);
    }
}

}  // namespace
