// Framework windows: routing through the window procedure, the previous
// procedure, WM_DESTROY, the event raiser and the exception barrier.
#include "framework_test.h"
#include "message_boxes.h"

#include <algorithm>

namespace {

// Messages from WM_USER up are left to window classes, so Windows does not send this one by
// itself.
const UINT kRoutedMsg = WM_USER + 5;

// Each handler is a row of words: the number it logs in Calls, its answer, its flags and the
// result it writes. So Words(1, 1, F_WRITE_RESULT, 77) logs 1, answers 1 and writes 77. The calls
// field holds the logged numbers expected, in order.
struct RoutingRow {
    const char* name;
    std::vector<std::vector<uintptr_t>> handlers; // message-table handlers of kRoutedMsg, in order
    bool reachesPrevious;
    LRESULT returned;
    std::vector<uintptr_t> calls;
};

class RoutingTest : public FrameworkTest, public testing::WithParamInterface<RoutingRow> {};

// The previous procedure answers 42 and handlers write other numbers, so the value returned by
// SendMessageA shows whose answer won.
TEST_P(RoutingTest, MessageTableDecidesWhetherPreviousProcedureRuns) {
    const RoutingRow& row = GetParam();
    TesFrameworkWindow w;
    ASSERT_TRUE(w.Attached());
    w.SetPreviousProcAnswer(kRoutedMsg, 42);
    for (auto& h : row.handlers)
        ASSERT_NE(PumpAddEventEvent(w.Hwnd(), kRoutedMsg, PUMP_APPEND, h.data(), Scripted, nullptr), nullptr);
    LRESULT r = SendMessageA(w.Hwnd(), kRoutedMsg, 7, 9);
    bool reached = false;
    // The log can hold other messages the window received, so only kRoutedMsg is looked at.
    // SendMessageA has returned by now, which means the log is complete.
    for (auto& m : w.PreviousProcLog())
        if (m.message == kRoutedMsg) {
            reached = true;
            EXPECT_EQ(m.wParam, 7u);
            EXPECT_EQ(m.lParam, 9);
        }
    EXPECT_EQ(reached, row.reachesPrevious);
    EXPECT_EQ(r, row.returned);
    EXPECT_EQ(Calls(), row.calls);
}

// Answers 1 and 3 let the chain go on, while 2 and 0 end it. A chain that runs out without the
// flag keeps the message from the previous procedure and returns 77; with the flag the previous
// procedure runs and its 42 replaces the 77. Answer 2 cancels a flag set earlier, so
// FlagThenHandled returns 5 and never calls handler 3. Answer 0 keeps the flag, so ZeroStopsChain
// still returns 42.
INSTANTIATE_TEST_SUITE_P(
    Rows, RoutingTest,
    testing::Values(
        RoutingRow{ "NoEntry", {}, true, 42, {} },
        RoutingRow{ "AnswerOneWithoutFlag", { Words(1, 1, F_WRITE_RESULT, 77) }, false, 77, { 1 } },
        RoutingRow{ "AnswerOneWithFlag", { Words(1, 1, F_CALL_PREVIOUS | F_WRITE_RESULT, 77) }, true, 42, { 1 } },
        RoutingRow{ "FlagThenHandled",
                    { Words(1, 1, F_CALL_PREVIOUS), Words(2, 2, F_WRITE_RESULT, 5), Words(3) },
                    false, 5, { 1, 2 } },
        RoutingRow{ "ThreeBehavesLikeOne", { Words(1, 3), Words(2, 1, F_WRITE_RESULT, 8) }, false, 8, { 1, 2 } },
        RoutingRow{ "ZeroStopsChain", { Words(1, 0, F_CALL_PREVIOUS), Words(2) }, true, 42, { 1 } }),
    [](const testing::TestParamInfo<RoutingRow>& i) { return std::string(i.param.name); });

// lParam chooses the table: zero goes to the command table, a control's window to the control
// table. WM_NOTIFY goes to the control table as well, by the id in wParam.
TEST_F(FrameworkTest, MenuCommandReachesCommandTableWithHighWordCleared) {
    TesFrameworkWindow w;
    // The lambdas must capture nothing to serve as plain function pointers, so what they see goes
    // out through a static.
    static WPARAM seen[3];
    auto cmd = [](PumpMsg* m, uintptr_t*) { seen[0] = m->wParam; Calls().push_back(1); return 1; };
    auto ctl = [](PumpMsg* m, uintptr_t*) { seen[1] = m->wParam; Calls().push_back(2); return 1; };
    ASSERT_TRUE(PumpAddCommandEvent(w.Hwnd(), 100, PUMP_APPEND, nullptr, cmd, nullptr));
    ASSERT_TRUE(PumpAddControlNotifyEvent(w.Hwnd(), 100, PUMP_APPEND, nullptr, ctl, nullptr));

    // The high word is 1 here, so wParam is sent as 65636 and the handler must see 100.
    SendMessageA(w.Hwnd(), WM_COMMAND, MAKEWPARAM(100, 1), 0);
    EXPECT_EQ(seen[0], 100u);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1 }));

    // The log keeps growing within a test and is emptied before each step, so that the next
    // comparison covers one message.
    Calls().clear();
    SendMessageA(w.Hwnd(), WM_COMMAND, MAKEWPARAM(100, BN_CLICKED), (LPARAM)w.Hwnd());
    EXPECT_EQ(seen[1], (WPARAM)MAKEWPARAM(100, BN_CLICKED));
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 2 }));

    Calls().clear();
    NMHDR nm = { w.Hwnd(), 100, 0 };
    SendMessageA(w.Hwnd(), WM_NOTIFY, 100, (LPARAM)&nm);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 2 }));
}

// Command 101 has no handler and goes on to the previous procedure. Command 100 has one that
// answers 1 without the flag, which is enough to hold it back.
TEST_F(FrameworkTest, CommandWithoutHandlerReachesPreviousProcedure) {
    TesFrameworkWindow w;
    auto words = Words(1, 1);
    PumpAddCommandEvent(w.Hwnd(), 100, PUMP_APPEND, words.data(), Scripted, nullptr);
    SendMessageA(w.Hwnd(), WM_COMMAND, 101, 0);
    SendMessageA(w.Hwnd(), WM_COMMAND, 100, 0);
    std::vector<WPARAM> reached;
    for (auto& m : w.PreviousProcLog())
        if (m.message == WM_COMMAND) reached.push_back(m.wParam);
    EXPECT_EQ(reached, std::vector<WPARAM>({ 101 }));
}

// The same handler answer with F_CALL_PREVIOUS lets the command through, and it must arrive once,
// not twice.
TEST_F(FrameworkTest, CommandHandlerAskingForPreviousProcedureGetsIt) {
    TesFrameworkWindow w;
    auto words = Words(1, 1, F_CALL_PREVIOUS);
    PumpAddCommandEvent(w.Hwnd(), 100, PUMP_APPEND, words.data(), Scripted, nullptr);
    SendMessageA(w.Hwnd(), WM_COMMAND, 100, 0);
    size_t n = 0;
    for (auto& m : w.PreviousProcLog()) n += m.message == WM_COMMAND;
    EXPECT_EQ(n, 1u);
}

// The handler changes the message in place and answers 1. Routing then looks at the changed
// message, finds handler 5 under command 200, and passes on the changed values instead of the ones
// sent.
TEST_F(FrameworkTest, RewriteToCommandIsRoutedAndPreviousGetsTheRewrite) {
    TesFrameworkWindow w;
    auto rewrite = [](PumpMsg* m, uintptr_t*) {
        m->message = WM_COMMAND;
        m->wParam = 200;
        m->lParam = 0;
        return 1;
    };
    auto words = Words(5, 1, F_CALL_PREVIOUS);
    PumpAddEventEvent(w.Hwnd(), kRoutedMsg, PUMP_APPEND, nullptr, rewrite, nullptr);
    PumpAddCommandEvent(w.Hwnd(), 200, PUMP_APPEND, words.data(), Scripted, nullptr);
    SendMessageA(w.Hwnd(), kRoutedMsg, 1, 2);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 5 }));
    ASSERT_FALSE(w.PreviousProcLog().empty());
    // The last logged message is compared, as others may have come before it.
    EXPECT_EQ(w.PreviousProcLog().back(), (TesWindowMessage{ WM_COMMAND, 200, 0 }));
}

// Detaching happens on destruction, and handlers registered for WM_DESTROY or WM_NCDESTROY are not
// called for it. The previous procedure must still receive WM_DESTROY, so that the owner of the
// window can clean up.
TEST_F(FrameworkTest, DestroyNeverReachesHandlersAndRestoresPreviousProcedure) {
    TesFrameworkWindow w;
    // Kept in a local, because the handle is needed for the lookup after w has been destroyed.
    HWND hwnd = w.Hwnd();
    auto words = Words(9);
    PumpAddEventEvent(hwnd, WM_DESTROY, PUMP_APPEND, words.data(), Scripted, nullptr);
    PumpAddEventEvent(hwnd, WM_NCDESTROY, PUMP_APPEND, words.data(), Scripted, nullptr);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrA(hwnd, GWLP_WNDPROC), PumpSubclassWndProc);
    w.Destroy();
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(PumpFindWindow(hwnd), nullptr);
    bool ownerHeard = false;
    for (auto& m : w.PreviousProcLog()) ownerHeard |= m.message == WM_DESTROY;
    EXPECT_TRUE(ownerHeard);
}

// A throw ends the chain, so handler 2 does not run, but it must not escape through the window
// procedure. It is shown in one message box and leaves no error pending.
TEST_F(FrameworkTest, ThrowingHandlerIsReportedOnceAndProcedureReturns) {
    // Declared before w, so it is destroyed after it and is still in place while the window goes
    // away.
    TesScriptedMessageBoxes boxes;
    TesFrameworkWindow w;
    w.SetPreviousProcAnswer(kRoutedMsg, 42);
    auto thrower = Words(1, 1, F_RAISE | F_CALL_PREVIOUS);
    auto after = Words(2);
    PumpAddEventEvent(w.Hwnd(), kRoutedMsg, PUMP_APPEND, thrower.data(), Scripted, nullptr);
    PumpAddEventEvent(w.Hwnd(), kRoutedMsg, PUMP_APPEND, after.data(), Scripted, nullptr);
    LRESULT r = SendMessageA(w.Hwnd(), kRoutedMsg, 0, 0);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1 }));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Shown()[0].find("handler failed on purpose"), std::string::npos);
    // The call-previous flag set before the throw is still honoured.
    EXPECT_EQ(r, 42);
    EXPECT_FALSE(UtilIsErrorPending());

    // A later stop without a new error shows nothing again.
    PumpRemoveEventEvent(w.Hwnd(), kRoutedMsg, nullptr);
    // Answer 0 ends the chain as the throw did, but raises nothing, so the number of boxes must
    // stay at 1.
    auto quiet = Words(3, 0);
    PumpAddEventEvent(w.Hwnd(), kRoutedMsg + 1, PUMP_APPEND, quiet.data(), Scripted, nullptr);
    SendMessageA(w.Hwnd(), kRoutedMsg + 1, 0, 0);
    EXPECT_EQ(boxes.Count(), 1u);
}

// The rule of one box for one throw also holds for a handler reached through the command table.
TEST_F(FrameworkTest, ThrowingCommandHandlerIsReportedOnce) {
    TesScriptedMessageBoxes boxes;
    TesFrameworkWindow w;
    auto thrower = Words(1, 1, F_RAISE);
    PumpAddCommandEvent(w.Hwnd(), 300, PUMP_APPEND, thrower.data(), Scripted, nullptr);
    SendMessageA(w.Hwnd(), WM_COMMAND, 300, 0);
    EXPECT_EQ(boxes.Count(), 1u);
}

struct RaiseRow {
    const char* name;
    std::vector<std::vector<uintptr_t>> handlers;
    int expected;
};

class RaiseTest : public FrameworkTest, public testing::WithParamInterface<RaiseRow> {};

// Raising gives back the answer of the chain itself, where sending a message gives back an
// LRESULT.
TEST_P(RaiseTest, RaiseAnswersLikeItsChain) {
    TesFrameworkWindow w;
    for (auto& h : GetParam().handlers) PumpAddEventEvent(w.Hwnd(), 5500, PUMP_APPEND, h.data(), Scripted, nullptr);
    EXPECT_EQ(PumpRaiseEventEvent(w.Hwnd(), 5500, 0, 0, nullptr, nullptr), GetParam().expected);
}

// No handler counts as 1, the same as a chain that ran to its end. In GoesOn the last handler
// answers 3, yet the caller gets 1; 2 and 0 come back unchanged.
INSTANTIATE_TEST_SUITE_P(Rows, RaiseTest,
                         testing::Values(RaiseRow{ "NoEntry", {}, 1 }, RaiseRow{ "Handled", { Words(1, 2) }, 2 },
                                         RaiseRow{ "Failed", { Words(1, 0) }, 0 },
                                         RaiseRow{ "GoesOn", { Words(1, 1), Words(2, 3) }, 1 }),
                         [](const testing::TestParamInfo<RaiseRow>& i) { return std::string(i.param.name); });

// The window is a plain STATIC control that was never attached. A failing handler also gives 0, so
// the error code is what tells the two cases apart.
TEST_F(FrameworkTest, RaiseOnWindowWithoutRecordRaises86) {
    HWND plain = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    {
        // The inner block ends the trap before the window is destroyed, so it covers the raise
        // alone.
        UtilTrap trap(86);
        EXPECT_EQ(PumpRaiseEventEvent(plain, 5500, 0, 0, nullptr, nullptr), 0);
        EXPECT_EQ(UtilGetErrorCode(), 86);
    }
    DestroyWindow(plain);
}

// The caller's own PumpMsg is filled with the arguments and used for the walk, so the handler's
// result can be read from it afterwards.
TEST_F(FrameworkTest, RaisePassesCallersMsgAndItsAnswer) {
    TesFrameworkWindow w;
    auto answer = Words(1, 2, F_WRITE_RESULT, 1234);
    PumpAddEventEvent(w.Hwnd(), 5500, PUMP_APPEND, answer.data(), Scripted, nullptr);
    PumpMsg msg = {};
    // A starting value other than the handler's 1234, so the check shows that the result was
    // really written.
    msg.result = 99;
    POINT pt = { 3, 4 };
    EXPECT_EQ(PumpRaiseEventEvent(w.Hwnd(), 5500, 11, 12, &pt, &msg), 2);
    EXPECT_EQ(msg.result, 1234);
    EXPECT_EQ(msg.wParam, 11u);
    EXPECT_EQ(msg.pt.x, 3);
    EXPECT_EQ(msg.window, w.Hwnd());
}

// A raised command is matched by its low word, 100, but the handler sees the full wParam, 196708.
// This differs from a sent WM_COMMAND, whose high word is cleared. Here too a nonzero lParam picks
// the control table, and a command without a handler answers 1.
TEST_F(FrameworkTest, RaisedCommandKeepsItsHighWordAndGoesByLParam) {
    TesFrameworkWindow w;
    static WPARAM seen;
    auto cmd = [](PumpMsg* m, uintptr_t*) { seen = m->wParam; Calls().push_back(1); return 2; };
    auto ctl = [](PumpMsg*, uintptr_t*) { Calls().push_back(2); return 1; };
    PumpAddCommandEvent(w.Hwnd(), 100, PUMP_APPEND, nullptr, cmd, nullptr);
    PumpAddControlNotifyEvent(w.Hwnd(), 100, PUMP_APPEND, nullptr, ctl, nullptr);
    EXPECT_EQ(PumpRaiseEventEvent(w.Hwnd(), WM_COMMAND, MAKEWPARAM(100, 3), 0, nullptr, nullptr), 2);
    EXPECT_EQ(seen, (WPARAM)MAKEWPARAM(100, 3));
    EXPECT_EQ(PumpRaiseEventEvent(w.Hwnd(), WM_COMMAND, 100, 1, nullptr, nullptr), 1);
    EXPECT_EQ(PumpRaiseEventEvent(w.Hwnd(), WM_COMMAND, 101, 0, nullptr, nullptr), 1);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1, 2 }));
}

// The root takes its size from the client area, 400 by 300, and carries the root flag and no
// other. A selection part exists only when PUMP_CREATE_SELECTION is given, and it is then both the
// main part and the head of the list.
TEST_F(FrameworkTest, CreationMakesRootFromClientAreaAndSelectionPartOnRequest) {
    TesFrameworkWindow plain(0);
    TesFrameworkWindow selecting(PUMP_CREATE_SELECTION);
    PumpObject* root = plain.Root();
    ASSERT_NE(root, nullptr);
    // The root uses the attribute block inside itself, so its attributes pointer has to lead back
    // there.
    EXPECT_EQ(root->attributes, &root->block);
    EXPECT_EQ(root->block.flags, (DWORD)PUMP_ATTR_ROOT);
    EXPECT_EQ(root->block.rect.right, 400);
    EXPECT_EQ(root->block.rect.bottom, 300);
    EXPECT_NE(root->block.cursor, 0u);
    EXPECT_EQ(plain.Record()->mainSelection, nullptr);
    ASSERT_NE(selecting.Record()->mainSelection, nullptr);
    EXPECT_EQ(selecting.Record()->selectionParts, selecting.Record()->mainSelection);
}

// Answer 0 tells PumpCreateWindow that the setup failed, which must undo the creation and leave no
// record for the window.
int FailingSetup(HWND, DWORD) { return 0; }

TEST_F(FrameworkTest, FailedDefaultHandlerSetupLeavesNoRecord) {
    PumpInstallHandlersProc old = PumpSetInstallHandlersHook(FailingSetup);
    HWND hwnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(PumpCreateWindow(hwnd, 0x3171), 0);
    EXPECT_EQ(PumpFindWindow(hwnd), nullptr);
    // The hook outlives the window, so the old one is put back, or windows created later would
    // fail too. The checks above are EXPECT and not ASSERT, so this line is reached even when one
    // fails.
    PumpSetInstallHandlersHook(old);
    DestroyWindow(hwnd);
}

// One handler sits in each of the three tables, and the cleanup of all three must run although
// none was ever called.
TEST_F(FrameworkTest, DetachingRunsEveryCleanupAndFreesTheRecord) {
    TesFrameworkWindow w;
    HWND hwnd = w.Hwnd();
    auto a = Words(1), b = Words(2), c = Words(3);
    PumpAddEventEvent(hwnd, kRoutedMsg, PUMP_APPEND, a.data(), Scripted, LogCleanup);
    PumpAddCommandEvent(hwnd, 100, PUMP_APPEND, b.data(), Scripted, LogCleanup);
    PumpAddControlNotifyEvent(hwnd, 100, PUMP_APPEND, c.data(), Scripted, LogCleanup);
    w.Destroy();
    EXPECT_EQ(PumpFindWindow(hwnd), nullptr);
    std::vector<uintptr_t> cleaned = Cleanups();
    // Sorted because the test does not fix the order in which the tables are emptied.
    std::sort(cleaned.begin(), cleaned.end());
    EXPECT_EQ(cleaned, std::vector<uintptr_t>({ 1, 2, 3 }));
}

}  // namespace

namespace {

// DestroyWindow works synchronously: WM_DESTROY arrives in the window procedure while this handler
// is still running, so detaching starts in the middle of the walk that called it.
int DestroyOwnWindow(PumpMsg* m, uintptr_t* data) {
    Calls().push_back(data[0]);
    DestroyWindow(m->window);
    return 1;
}

TEST_F(FrameworkTest, HandlerDestroyingItsWindowStillDetachesIt) {
    TesFrameworkWindow w;
    HWND hwnd = w.Hwnd();
    auto d = Words(1), other = Words(2);
    PumpAddEventEvent(hwnd, WM_USER + 9, PUMP_APPEND, d.data(), DestroyOwnWindow, LogCleanup);
    PumpAddEventEvent(hwnd, WM_USER + 9, PUMP_APPEND, other.data(), Scripted, LogCleanup);
    SendMessageA(hwnd, WM_USER + 9, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(PumpFindWindow(hwnd), nullptr);
    // Detaching stopped at the handler in call, so the walk went on to the other one.
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1, 2 }));
    // Both cleanups must have run, and each just once, even though detaching was interrupted by
    // the handler in call.
    std::vector<uintptr_t> cleaned = Cleanups();
    std::sort(cleaned.begin(), cleaned.end());
    EXPECT_EQ(cleaned, std::vector<uintptr_t>({ 1, 2 }));
}

}  // namespace
