// The input set-up and the window's input handlers: which groups the creation
// flags install, mouse messages as events, capture, hover cursors, layout on
// WM_SIZE, painting on WM_PAINT, the tick and menu items following commands.
#include "input_test.h"

#include "message_boxes.h"
#include "timer_fixture.h"

namespace {

using Attr = struct PumpObjectAttributes;

// Zero means that nothing is registered for the number, and the tests ask for exactly 1 where a
// second registration would be as wrong as none.
size_t ChainLength(HWND w, UINT number) { return TesChainWords(w, TES_TABLE_MESSAGE, number).size(); }

// The rows take no flags, four single flags, all groups but 0x40, and all groups, so a group that
// leaks into another's flag shows up. The type classes come with 0x10 and not with a flag of their
// own: that row expects both the tick and the classes, but no drag classes.
TEST_F(InputTest, CreationFlagsInstallOnlyTheGroupsTheyAskFor) {
    struct Row {
        DWORD flags;
        bool tick, keyboard, menuState, classes, dragClasses;
    };
    const Row rows[] = {
        { 0, false, false, false, false, false },
        { 0x10, true, false, false, true, false },
        { 0x40, false, false, false, false, true },
        { 0x20, false, true, false, false, false },
        { 0x100, false, false, true, false, false },
        { kAllGroups & ~0x40u, true, true, true, true, false },
        { kAllGroups, true, true, true, true, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        // Each row opens its window anew with its own flags, so the handle has to be read after
        // this call and not kept from the row before.
        Open(row.flags);
        HWND w = Hwnd();
        // Every window gets sizing, painting and the five mouse messages.
        EXPECT_EQ(ChainLength(w, WM_SIZE), 1u);
        EXPECT_EQ(ChainLength(w, WM_PAINT), 1u);
        for (UINT m : { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_RBUTTONUP })
            EXPECT_EQ(ChainLength(w, m), 1u) << m;
        EXPECT_EQ(ChainLength(w, WM_TIMER) > 0, row.tick);
        // The larger third argument goes with the rows that expect the tick and the smaller one
        // with those that expect none.
        EXPECT_EQ(TesTimerIsRunning(w, BOOK_TIMER_TICK, row.tick ? 2000 : 300), row.tick);
        EXPECT_EQ(ChainLength(w, WM_KEYDOWN) > 0, row.keyboard);
        EXPECT_EQ(ChainLength(w, PUMP_MSG_COMMAND_ADDED) > 0, row.menuState);
        // A type with no registered base answers itself as its root, so the comparison with
        // BOOK_CLASS_BUTTON is true only once the class group has been installed. The failed
        // set-up test below relies on the same rule.
        EXPECT_EQ(PumpGetTypeRoot(w, BOOK_CLASS_ANIMATED_LONG) == BOOK_CLASS_BUTTON, row.classes);
        EXPECT_EQ(PumpGetTypeRoot(w, BOOK_CLASS_DRAG_BUTTON) == BOOK_CLASS_BUTTON, row.dragClasses);
    }
}

TEST_F(InputTest, SetUpLoadsItsCursorsFromTheResourceLibrary) {
    BookInputState* s = BookGetInputState();
    EXPECT_TRUE(s->noDrop);
    EXPECT_TRUE(s->iBeam);
    EXPECT_TRUE(s->sizeWE);
    EXPECT_TRUE(s->pointer);
    // The pointer of the default cursor set, 1: kind 22 is resource 1022.
    EXPECT_EQ(s->pointer, LoadCursorA(UtilGetResourceModule(), MAKEINTRESOURCEA(1022)));
}

// The event and point each mouse message arrives as.
struct SeenEvent {
    // Holds the framework's event number taken from msg->message, not the number of the window
    // message that was posted.
    UINT number;
    POINT pt;
};
// The handler is a plain function with no link to the running test, so what it sees goes through
// this global. It keeps its contents between messages and has to be cleared before each one.
std::vector<SeenEvent> g_seen;
int RecordPoint(PumpMsg* msg, uintptr_t*) {
    g_seen.push_back({ msg->message, msg->pt });
    return PUMP_CONTINUE;
}

TEST_F(InputTest, MouseMessagesArriveAsEventsAtTheirOwnPoint) {
    const struct {
        UINT message;
        UINT event;
    } rows[] = {
        { WM_RBUTTONDOWN, PUMP_MSG_RBUTTON_DOWN }, { WM_RBUTTONUP, PUMP_MSG_RBUTTON_UP },
        { WM_LBUTTONDOWN, PUMP_MSG_LBUTTON_DOWN }, { WM_MOUSEMOVE, PUMP_MSG_MOUSE_MOVE },
        { WM_LBUTTONUP, PUMP_MSG_LBUTTON_UP },
    };
    // All five recorders are in place before the first message, so finding exactly one entry also
    // proves that the message raised none of the other four events.
    for (auto& r : rows) PumpAddEventEvent(Hwnd(), r.event, PUMP_APPEND, nullptr, RecordPoint, nullptr);
    int x = 17;
    // The order of the rows matters: the left press comes before the move and the release comes
    // last, so the mouse capture taken by the press is given back before the test ends.
    for (auto& r : rows) {
        g_seen.clear();
        TesPostMouse(Hwnd(), r.message, x, 23);
        ASSERT_EQ(g_seen.size(), 1u) << r.message;
        EXPECT_EQ(g_seen[0].number, r.event);
        EXPECT_EQ(g_seen[0].pt.x, x);
        EXPECT_EQ(g_seen[0].pt.y, 23);
        // Each row gets its own x, from 17 to 57 in steps of 10, so a point left over from an
        // earlier message cannot pass for the right one.
        x += 10;
    }
}

// The second round is the point of the test: the handler that captures has to be ready again after
// a release, not just for the first press.
TEST_F(InputTest, APressCapturesTheMouseUntilItsReleaseEveryTime) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TesPostMouse(Hwnd(), WM_LBUTTONDOWN, 40 + round, 50);
        EXPECT_EQ(GetCapture(), Hwnd());
        // The expected x is 40 in the first round and 41 in the second, so a press point that was
        // stored once and never renewed fails here.
        EXPECT_EQ(BookGetInputState()->pressPoint.x, 40 + round);
        EXPECT_EQ(BookGetInputState()->pressPoint.y, 50);
        TesPostMouse(Hwnd(), WM_LBUTTONUP, 40, 50);
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

// A system cursor loaded with a null instance is shared, so nobody has to destroy it. The same
// handle serves for the answer and for the comparison.
const HCURSOR kHoverCursor = LoadCursor(nullptr, IDC_CROSS);
// The answer travels in msg->result. Returning PUMP_CONTINUE lets the rest of the chain run, so
// the test also shows that later handlers leave this answer standing.
int AnswerCross(PumpMsg* msg, PumpObject*, Attr*) {
    msg->result = (LRESULT)kHoverCursor;
    return PUMP_CONTINUE;
}

// The hover count goes 1 after the free move, still 1 after the move with the button down, and 2
// after the first move that follows the release. The press at 10, 10 lies outside the spot, so the
// pause in hovering does not depend on hitting an object.
TEST_F(InputTest, HoverIsAskedBetweenGesturesOnlyAndShowsTheAnsweredCursor) {
    PumpObject* spot = AddObject(1, 1, { 100, 100, 150, 150 });
    PumpAddObjectEvent(Hwnd(), spot, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_QUERY_CURSOR, AnswerCross);
    TesEventRecorder rec(Hwnd());
    rec.Listen(PUMP_MSG_MOUSE_HOVER);

    // Starting with no cursor at all makes sure that the cross found below was set by this move.
    SetCursor(nullptr);
    TesPostMouse(Hwnd(), WM_MOUSEMOVE, 120, 120);
    EXPECT_EQ(rec.Count(PUMP_MSG_MOUSE_HOVER), 1u);
    EXPECT_EQ(GetCursor(), kHoverCursor);

    TesPostMouse(Hwnd(), WM_LBUTTONDOWN, 10, 10);
    TesPostMouse(Hwnd(), WM_MOUSEMOVE, 12, 12);
    EXPECT_EQ(rec.Count(PUMP_MSG_MOUSE_HOVER), 1u) << "no hover while the button is down";
    TesPostMouse(Hwnd(), WM_LBUTTONUP, 12, 12);
    TesPostMouse(Hwnd(), WM_MOUSEMOVE, 13, 13);
    EXPECT_EQ(rec.Count(PUMP_MSG_MOUSE_HOVER), 2u);
}

// Leaves an error pending as well as returning PUMP_FAIL, which gives the caller something to
// report.
int RaiseOnQuery(PumpMsg*, PumpObject*, Attr*) {
    UtilRaiseError(1, "cursor query failed");
    return PUMP_FAIL;
}

// Every failing step adds one box: the hover makes 1, the press makes 2 and the hover after the
// release makes 3. The press fails through its own query, PUMP_MSG_BUTTON_QUERY, so both paths are
// covered.
TEST_F(InputTest, AFailedHoverQueryIsReportedAndTheGesturesGoOn) {
    TesScriptedMessageBoxes boxes;
    PumpObject* spot = AddObject(1, 1, { 100, 100, 150, 150 });
    PumpAddObjectEvent(Hwnd(), spot, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_QUERY_CURSOR, RaiseOnQuery);
    PumpAddObjectEvent(Hwnd(), spot, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BUTTON_QUERY, RaiseOnQuery);
    TesPostMouse(Hwnd(), WM_MOUSEMOVE, 120, 120);
    EXPECT_EQ(boxes.Count(), 1u);
    // The press over it: the failed button query is reported, the capture still happens.
    TesPostMouse(Hwnd(), WM_LBUTTONDOWN, 120, 120);
    EXPECT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(GetCapture(), Hwnd());
    TesPostMouse(Hwnd(), WM_LBUTTONUP, 120, 120);
    EXPECT_EQ(GetCapture(), nullptr);
    TesPostMouse(Hwnd(), WM_MOUSEMOVE, 121, 121);
    EXPECT_EQ(boxes.Count(), 3u) << "hover is armed again after the release";
    // Reporting an error also has to clear it; one left pending here would be taken for the
    // failure of some later call.
    EXPECT_FALSE(UtilIsErrorPending());
}

TEST_F(InputTest, TheRootAnswersItsArrowOnlyWhenTheClassHasNoCursor) {
    // The value-initialised message starts with a result of 0, and that is what remains when the
    // root gives no answer.
    PumpMsg q = PumpMsg();
    POINT pt = { 5, 5 };
    ASSERT_TRUE(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_QUERY_CURSOR, 0, 0, &pt, &q));
    EXPECT_EQ(q.result, 0) << "the test window's class has a cursor";

    // The zeroed structure leaves hCursor null, which is the one property of this class that the
    // test needs.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TesInputNoCursor";
    RegisterClassA(&wc);
    HWND bare = CreateWindowA("TesInputNoCursor", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(PumpCreateWindow(bare, 0));
    // Starts again from an empty message, so that the arrow can only come from the second query.
    q = PumpMsg();
    ASSERT_TRUE(PumpRaiseEventEvent(bare, PUMP_MSG_QUERY_CURSOR, 0, 0, &pt, &q));
    EXPECT_EQ((HCURSOR)q.result, LoadCursor(nullptr, IDC_ARROW));
    // The framework's record is taken down while the window handle is still valid, and the window
    // itself follows.
    PumpDestroyWindow(bare);
    DestroyWindow(bare);
}

// Layout handlers: count, check the shared DC, and send a nested WM_SIZE.
int g_layouts = 0;
// Kept only to be tested for null afterwards. The layout has given the device context back by
// then, so it must not be drawn on.
HDC g_layoutDC = nullptr;
// Sends a further WM_SIZE from inside the layout. Without a guard in the framework this would call
// the handler again, which would send another, without end.
int Layout(PumpMsg* msg, uintptr_t*) {
    ++g_layouts;
    g_layoutDC = PumpFindWindow(msg->window)->record->sharedDC;
    SendMessageA(msg->window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(10, 10));
    return PUMP_CONTINUE;
}

// If the nested size of 10 by 10 got through, the count, the recorded lParam and the root
// rectangle would all show it. The 500 by 420 given to SetWindowPos includes the window's frame,
// so the expected size is read back with GetClientRect.
TEST_F(InputTest, ASizeDuringLayoutGivesOneLayoutWithTheRootSizedToTheClient) {
    TesEventRecorder rec(Hwnd());
    rec.Listen(PUMP_MSG_LAYOUT);
    PumpAddEventEvent(Hwnd(), PUMP_MSG_LAYOUT, PUMP_APPEND, nullptr, Layout, nullptr);
    g_layouts = 0;
    SetWindowPos(Hwnd(), nullptr, 0, 0, 500, 420, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    RECT client;
    GetClientRect(Hwnd(), &client);
    EXPECT_EQ(g_layouts, 1);
    ASSERT_EQ(rec.Events().size(), 1u);
    EXPECT_EQ(rec.Events()[0].lParam, MAKELPARAM(client.right, client.bottom));
    EXPECT_TRUE(EqualRect(&Root()->block.rect, &client));
    EXPECT_TRUE(g_layoutDC) << "the layout runs with the shared device context";
    EXPECT_EQ(PumpFindWindow(Hwnd())->record->sharedDC, nullptr) << "and gives it back";
    EXPECT_EQ(ChainLength(Hwnd(), WM_SIZE), 1u) << "the guard is gone";
}

// A painter whose failures a test switches on.
int g_paints = 0;
int g_failCode = 0;
// Counts down with each failed paint, so a value of 1 fails one call and lets the next one draw.
int g_failTimes = 0;
// The counter goes up before anything can fail, so g_paints counts attempts, failed ones included.
BOOL PaintRed(HWND w, HDC dc, PumpObject*, Attr* a) {
    ++g_paints;
    // A paint message arriving during the paint must do nothing.
    SendMessageA(w, WM_PAINT, 0, 0);
    // Counting down before returning is what allows a repeated paint within the same WM_PAINT to
    // succeed.
    if (g_failTimes > 0) {
        --g_failTimes;
        UtilRaiseError(g_failCode, "PaintRed");
        return FALSE;
    }
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &a->rect, red);
    DeleteObject(red);
    return TRUE;
}

class PaintTest : public InputTest {
protected:
    // The base has to run first because the object needs the window. Failures are switched off
    // before the window is shown, as showing it paints, and g_paints is zeroed a second time so
    // that those first paints are not counted.
    void SetUp() override {
        InputTest::SetUp();
        g_paints = 0;
        g_failTimes = 0;
        AddObject(1, 1, { 20, 20, 80, 60 }, 0, PaintRed);
        ShowWindow(Hwnd(), SW_SHOWNOACTIVATE);
        TesPumpMessages(Hwnd());
        g_paints = 0;
    }
    void TearDown() override {
        // The call names no window, so the mode is put back here before the next test instead of
        // being left to go with the window.
        PumpSetCurrentPaintMode(2);
        InputTest::TearDown();
    }
    void Repaint() {
        // RDW_UPDATENOW has WM_PAINT sent before the call returns, so callers can look at the
        // pixels and counters straight away.
        RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        TesPumpMessages(Hwnd());
    }
};

TEST_F(PaintTest, APaintDrawsTheTreeOnceBetweenItsBeginAndEndEvents) {
    TesEventRecorder rec(Hwnd());
    rec.Listen(PUMP_MSG_PAINT_BEGIN);
    rec.Listen(PUMP_MSG_PAINT_END);
    Repaint();
    EXPECT_EQ(g_paints, 1) << "the nested WM_PAINT painted nothing";
    ASSERT_EQ(rec.Events().size(), 2u);
    EXPECT_EQ(rec.Events()[0].number, (UINT)PUMP_MSG_PAINT_BEGIN);
    EXPECT_EQ(rec.Events()[1].number, (UINT)PUMP_MSG_PAINT_END);
    EXPECT_EQ(rec.Events()[0].wParam, rec.Events()[1].wParam) << "both name the paint DC";
    HDC dc = GetDC(Hwnd());
    // The point 50, 40 is the middle of the object's rectangle, which runs from 20, 20 to 80, 60.
    EXPECT_EQ(GetPixel(dc, 50, 40), RGB(255, 0, 0));
    ReleaseDC(Hwnd(), dc);
    PumpWindow* rec2 = PumpFindWindow(Hwnd())->record;
    // Once a paint is over, the record must be back at rest: no lent device context, no forced
    // area and no mode word, or the next paint would start from stale state.
    EXPECT_EQ(rec2->sharedDC, nullptr);
    EXPECT_TRUE(IsRectEmpty(&rec2->forcedUpdate));
    EXPECT_EQ(rec2->paintModeWord, 0);
}

// The first failure shows box 1 and the second stays silent. The success adds none but ends the
// run, so the failure after it shows box 2.
TEST_F(PaintTest, FailingPaintsInARowShowOneMessageUntilOneSucceeds) {
    TesScriptedMessageBoxes boxes;
    g_failCode = 1;
    const struct {
        int failures;
        size_t boxesAfter;
    } steps[] = { { 1, 1 }, { 1, 1 }, { 0, 1 }, { 1, 2 } };
    for (auto& s : steps) {
        g_failTimes = s.failures;
        Repaint();
        EXPECT_EQ(boxes.Count(), s.boxesAfter);
    }
    // A failure that shows no message must still have its error cleared.
    EXPECT_FALSE(UtilIsErrorPending());
}

// Error 6 is treated differently from error 1 above: the first call fails, the tree is painted a
// second time at once, and that second call draws. This gives two calls for one repaint and no
// box.
TEST_F(PaintTest, ARefusedDeviceContextIsPaintedAgainPlainlyWithoutAMessage) {
    TesScriptedMessageBoxes boxes;
    g_failCode = 6;
    g_failTimes = 1;
    Repaint();
    EXPECT_EQ(g_paints, 2);
    EXPECT_EQ(boxes.Count(), 0u);
    HDC dc = GetDC(Hwnd());
    EXPECT_EQ(GetPixel(dc, 50, 40), RGB(255, 0, 0));
    ReleaseDC(Hwnd(), dc);
}

// A measuring DC held when a paint comes (a layout that pumps messages) is still its holder's
// after the paint, as it was: the paint lends its own meanwhile.
TEST_F(PaintTest, ADeviceContextHeldForMeasuringOutlivesAPaintThatComesMeanwhile) {
    HDC held = PumpGetSharedDC(Hwnd());
    ASSERT_NE(held, nullptr);
    // A height of -30 asks for characters 30 pixels high, clearly more than a fresh device
    // context's own font, so the limit of 25 below tells the two apart.
    HFONT font = CreateFontA(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ before = SelectObject(held, font);
    Repaint();
    EXPECT_EQ(g_paints, 1);
    PumpWindow* record = PumpFindWindow(Hwnd())->record;
    EXPECT_EQ(record->sharedDC, held);
    // The count is still the holder's single claim: the paint neither added one nor used it up.
    EXPECT_EQ(record->sharedDCCount, 1u);
    EXPECT_EQ(GetCurrentObject(held, OBJ_FONT), (HGDIOBJ)font) << "the holder's font is where it left it";
    SIZE size = {};
    EXPECT_TRUE(GetTextExtentPoint32A(held, "Wg", 2, &size));
    EXPECT_GE(size.cy, 25) << "it measures in the holder's font";
    // The old font goes back first, because a font should not be deleted while it is selected into
    // a device context.
    SelectObject(held, before);
    DeleteObject(font);
    PumpReleaseSharedDC(Hwnd());
    EXPECT_EQ(record->sharedDC, nullptr);
}

TEST_F(InputTest, TheTickRaisesItsEventUnlessMinimisedAndPassesOtherTimersOn) {
    TesEventRecorder rec(Hwnd());
    rec.Listen(PUMP_MSG_TICK);
    TesFireTimer(Hwnd(), BOOK_TIMER_TICK);
    EXPECT_EQ(rec.Count(PUMP_MSG_TICK), 1u);

    // Empties the log so that the search below sees only what arrives from here on.
    m_window->ClearPreviousProcLog();
    TesFireTimer(Hwnd(), 77);
    EXPECT_EQ(rec.Count(PUMP_MSG_TICK), 1u);
    bool reached = false;
    for (auto& m : m_window->PreviousProcLog()) reached |= m.message == WM_TIMER && m.wParam == 77;
    EXPECT_TRUE(reached) << "timer 77 reaches the window's own procedure";

    ShowWindow(Hwnd(), SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(Hwnd()));
    TesFireTimer(Hwnd(), BOOK_TIMER_TICK);
    EXPECT_EQ(rec.Count(PUMP_MSG_TICK), 1u);
}

TEST_F(InputTest, DestroyingTheWindowStopsTheTick) {
    HWND w = Hwnd();
    // Without this check the test could pass on a timer that had never started.
    ASSERT_TRUE(TesTimerIsRunning(w, BOOK_TIMER_TICK));
    // Only the framework's side is torn down here, so the tick has to be stopped by that and not
    // by the end of the window.
    PumpDestroyWindow(w);
    EXPECT_FALSE(TesTimerIsRunning(w, BOOK_TIMER_TICK, 400));
}

int Noop(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }

// GetMenuState answers -1 for an item that does not exist, which has the gray bit set, so a
// missing id reads as grayed too.
bool Grayed(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

TEST_F(InputTest, AMenuItemIsEnabledExactlyWhileItsCommandHasAHandler) {
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 100, "Item");
    // From here on the menu belongs to the window and is destroyed with it.
    SetMenu(Hwnd(), menu);
    PumpHandler* first = PumpAddCommandEvent(Hwnd(), 100, PUMP_APPEND, nullptr, Noop, nullptr);
    EXPECT_FALSE(Grayed(menu, 100));
    PumpHandler* second = PumpAddCommandEvent(Hwnd(), 100, PUMP_APPEND, nullptr, Noop, nullptr);
    // Removes one of two handlers with the same function, which is why the handler pointer and not
    // the function tells them apart.
    PumpRemoveCommandEvent(Hwnd(), 100, first);
    EXPECT_FALSE(Grayed(menu, 100)) << "one handler is left";
    PumpRemoveCommandEvent(Hwnd(), 100, second);
    EXPECT_TRUE(Grayed(menu, 100));

    // A menu rebuilt behind the framework's back is brought in step on request.
    EnableMenuItem(menu, 100, MF_BYCOMMAND | MF_ENABLED);
    EXPECT_TRUE(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_SYNC_COMMAND, 100, 0, nullptr, nullptr));
    EXPECT_TRUE(Grayed(menu, 100));
    // No menu item has the id 555, so the request fails with a return of 0 and error 5 instead of
    // passing silently.
    EXPECT_EQ(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_SYNC_COMMAND, 555, 0, nullptr, nullptr), 0);
    EXPECT_EQ(UtilGetErrorCode(), 5);
}

}  // namespace

namespace {

// The handlers of one message chain, in chain order.
std::vector<PumpHandlerProc> ChainProcs(HWND w, UINT number) {
    std::vector<PumpHandlerProc> procs;
    PumpWindowLink* link = PumpFindWindow(w);
    // A window without a record gives the same empty list as one without handlers.
    if (!link) return procs;
    // The low byte of the number picks the bucket, so different messages can share one: 0x0201 and
    // 0x0001 both land in bucket 1. The full number is therefore compared again. Removed handlers
    // may still be linked and are skipped by their flag.
    for (PumpMsgEntry* e = link->record->messages[number & 0xFF]; e; e = e->next)
        if (e->message == number)
            for (PumpHandler* h = e->chain; h; h = h->next)
                if (!(h->flags & PUMP_HANDLER_REMOVED)) procs.push_back(h->handler);
    return procs;
}

// Where the button and capture recognisers stand on the press chain.
std::vector<PumpHandlerProc> Recognisers(HWND w) {
    // Other handlers on the chain are left out, so the comparison is about the order of these two
    // alone.
    std::vector<PumpHandlerProc> out;
    for (PumpHandlerProc p : ChainProcs(w, PUMP_MSG_LBUTTON_DOWN))
        if (p == BookButtonPressRecogniser || p == BookPressCapture) out.push_back(p);
    return out;
}

TEST_F(InputTest, AfterAReleaseTheNextPressReachesTheRecognisersInTheSameOrder) {
    const std::vector<PumpHandlerProc> order = { BookButtonPressRecogniser, BookPressCapture };
    EXPECT_EQ(Recognisers(Hwnd()), order);
    // Gives the presses at 20, 20 a real button to land on, so that the button recogniser has work
    // to do as well as the capture.
    AddObject(BOOK_CLASS_BUTTON, 7, { 10, 10, 60, 40 });
    for (int round = 0; round < 2; ++round) {
        TesPostMouse(Hwnd(), WM_LBUTTONDOWN, 20, 20);
        EXPECT_TRUE(Recognisers(Hwnd()).empty()) << "both wait for the release";
        TesPostMouse(Hwnd(), WM_LBUTTONUP, 20, 20);
        EXPECT_EQ(Recognisers(Hwnd()), order) << round;
    }
}

TEST_F(InputTest, AFailedSetUpLeavesNothingOfItRegistered) {
    // A record whose window is gone: no timer can be set for it.
    HWND w = CreateWindowA("STATIC", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, GetModuleHandleA(nullptr),
                           nullptr);
    // With no hook, creating the record installs no input handlers, so whatever is found later
    // could only come from the failed call.
    PumpSetInstallHandlersHook(nullptr);
    ASSERT_TRUE(PumpCreateWindow(w, 0));
    // The window goes before the set-up runs, while its record stays. Handlers can still be
    // registered in the record, but setting the timer fails, so the set-up has to take back what
    // it had already done.
    DestroyWindow(w);
    {
        UtilTrap trap(5);
        EXPECT_EQ(BookInstallInputHandlers(w, BOOK_INPUT_OBJECTS), 0);
        EXPECT_EQ(UtilGetErrorCode(), 5);
    }
    for (UINT m : { (UINT)WM_SIZE, (UINT)WM_PAINT, (UINT)WM_LBUTTONDOWN, (UINT)WM_TIMER, (UINT)PUMP_MSG_LBUTTON_DOWN,
                    (UINT)PUMP_MSG_MOUSE_MOVE, (UINT)PUMP_MSG_LBUTTON_UP })
        EXPECT_TRUE(ChainProcs(w, m).empty()) << m;
    EXPECT_EQ(PumpGetTypeRoot(w, BOOK_CLASS_RADIO), (UINT)BOOK_CLASS_RADIO);
    // No type handler and no handler of the root object is left.
    PumpWindow* rec = PumpFindWindow(w)->record;
    // Walks every bucket, every type and every handler, since a leftover could sit under any type.
    int typeHandlers = 0;
    for (PumpTypeEntry* bucket : rec->types)
        for (PumpTypeEntry* t = bucket; t; t = t->next)
            for (PumpObjectEvent* e = t->chain; e; e = e->next) ++typeHandlers;
    EXPECT_EQ(typeHandlers, 0);
    EXPECT_EQ(rec->root->before, nullptr);
    // The expected error has been checked, so it is cleared before the teardown.
    UtilClearError();
    PumpDestroyWindow(w);
}

}  // namespace
