// Registration groups and transient registrations.
#include "framework_test.h"

namespace {

// Registers labelled handlers on a window, then closes a group or sends an ending message and
// checks what is left. Scripted handlers leave their labels in Calls() and released registrations
// leave theirs in Cleanups(), so both order and number of removals can be read off. A group closed
// with 0 undoes what was registered since it began, and one closed with 1 keeps it. Transient
// registrations are removed by a second message or command, which may be the very one they handle.
const UINT kGroupMsg = 5700;
const UINT kGroupEnd = 5701;

// The label identifies the registration in the call log, the cleanup log and the table dump.
PumpHandler* Add(HWND w, uintptr_t label, UINT m = kGroupMsg) {
    auto d = Words(label);
    return PumpAddEventEvent(w, m, PUMP_APPEND, d.data(), Scripted, LogCleanup);
}

TEST_F(FrameworkTest, FailedGroupTakesBackAllItsRegistrations) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    // Registered before the group begins, so it must survive the rollback.
    Add(h, 9);
    PumpBeginEventGroup(h);
    Add(h, 1);
    auto c = Words(2);
    // The group spans three kinds of registration, so the rollback has to undo message, command
    // and control handlers alike.
    PumpAddCommandEvent(h, 100, PUMP_APPEND, c.data(), Scripted, LogCleanup);
    auto n = Words(3);
    PumpAddControlNotifyEvent(h, 100, PUMP_APPEND, n.data(), Scripted, LogCleanup);
    EXPECT_EQ(w.Record()->groupDepth, 1u);
    PumpEndEventGroup(h, 0);
    EXPECT_EQ(Cleanups(), std::vector<uintptr_t>({ 3, 2, 1 })); // newest first
    EXPECT_EQ(w.Record()->groupDepth, 0u);
    EXPECT_EQ(w.Record()->groupLog, nullptr);
    EXPECT_EQ(TesDumpHandlerTables(h), "message 5700 (objects 0): 9\n");
}

// Closing the inner group with 1 settles its registration for good: it is not handed to the outer
// group, whose failure removes only label 1.
TEST_F(FrameworkTest, SucceededInnerGroupSurvivesFailedOuterGroup) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpBeginEventGroup(h);
    Add(h, 1);
    PumpBeginEventGroup(h);
    Add(h, 2);
    PumpEndEventGroup(h, 1);
    PumpEndEventGroup(h, 0);
    EXPECT_EQ(Cleanups(), std::vector<uintptr_t>({ 1 }));
    EXPECT_EQ(TesChainWords(h, TES_TABLE_MESSAGE, kGroupMsg), std::vector<uintptr_t>({ 2 }));
}

TEST_F(FrameworkTest, HandRemovedRegistrationIsNotRemovedAgainByGroup) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpBeginEventGroup(h);
    PumpHandler* a = Add(h, 1);
    Add(h, 2);
    // Cleans up label 1 at once and must also take it out of the group's log; otherwise the failed
    // group would clean it up a second time.
    PumpRemoveEventEvent(h, kGroupMsg, a);
    PumpEndEventGroup(h, 0);
    EXPECT_EQ(Cleanups(), std::vector<uintptr_t>({ 1, 2 }));
}

// The handler with label 1 closes the group while it is itself in call. Label 2 is idle and goes
// immediately, before the walk reaches it, so it never runs.
TEST_F(FrameworkTest, GroupClosedFromInsideItsHandlerDefersThatRemoval) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    // Static because a lambda without captures is needed to pass as a plain handler, and such a
    // lambda can still reach static storage.
    static size_t cleanupsAtEnd;
    auto closer = [](PumpMsg* m, uintptr_t* d) {
        Calls().push_back(d[0]);
        PumpEndEventGroup(m->window, 0);
        cleanupsAtEnd = Cleanups().size();
        return 1;
    };
    PumpBeginEventGroup(h);
    auto d = Words(1);
    PumpAddEventEvent(h, kGroupMsg, PUMP_APPEND, d.data(), closer, LogCleanup);
    Add(h, 2);
    RaiseEvent(h, kGroupMsg);
    EXPECT_EQ(cleanupsAtEnd, 1u);                  // 2 went at once
    EXPECT_EQ(Cleanups(), std::vector<uintptr_t>({ 2, 1 })); // 1 when its walk returned
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1 }));
    EXPECT_EQ(TesDumpHandlerTables(h), "");
}

TEST_F(FrameworkTest, TransientOnItsOwnEndingMessageRunsOnce) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    Add(h, 9);
    auto d = Words(1);
    // Placed in front of label 9, so the first raise logs 1 then 9 and the second logs only 9.
    EXPECT_EQ(PumpAddTransientEventEvent(h, kGroupMsg, PUMP_FRONT, d.data(), Scripted, LogCleanup, kGroupMsg), 1);
    RaiseEvent(h, kGroupMsg);
    RaiseEvent(h, kGroupMsg);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1, 9, 9 }));
    EXPECT_EQ(Cleanups(), std::vector<uintptr_t>({ 1 }));
    EXPECT_EQ(TesChainWords(h, TES_TABLE_MESSAGE, kGroupMsg), std::vector<uintptr_t>({ 9 }));
}

TEST_F(FrameworkTest, TransientMessageHandlerEndsOnEndingMessage) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    auto d = Words(1);
    PumpAddTransientEventEvent(h, kGroupMsg, PUMP_APPEND, d.data(), Scripted, LogCleanup, kGroupEnd);
    RaiseEvent(h, kGroupMsg);
    // Ends the registration, so the raise after it finds no handler. The empty dump shows that
    // nothing stays behind under the ending number either.
    RaiseEvent(h, kGroupEnd);
    RaiseEvent(h, kGroupMsg);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1 }));
    EXPECT_EQ(Cleanups(), std::vector<uintptr_t>({ 1 }));
    EXPECT_EQ(TesDumpHandlerTables(h), "");
    // An ending number with nothing pending changes nothing.
    EXPECT_EQ(RaiseEvent(h, kGroupEnd), 1);
}

TEST_F(FrameworkTest, TransientCommandWorksUntilItsEndingMessage) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    TesEventRecorder rec(h);
    rec.Listen(PUMP_MSG_COMMAND_REMOVED);
    auto d = Words(1);
    PumpAddTransientCommandEvent(h, 4100, PUMP_APPEND, d.data(), Scripted, LogCleanup, kGroupEnd);
    // A zero lParam marks the command as not coming from a control, so it is looked up by command
    // id.
    SendMessageA(h, WM_COMMAND, 4100, 0);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1 }));
    RaiseEvent(h, kGroupEnd);
    EXPECT_EQ(PumpIsCommandRegistered(h, 4100), 0);
    EXPECT_EQ(rec.Count(PUMP_MSG_COMMAND_REMOVED), 1u);
    SendMessageA(h, WM_COMMAND, 4100, 0);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1 }));
}

TEST_F(FrameworkTest, TransientCommandEndsOnAnotherCommand) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    auto d = Words(1);
    auto other = Words(2);
    PumpAddCommandEvent(h, 4101, PUMP_APPEND, other.data(), Scripted, nullptr);
    // The last argument is a command id here, not a message number as in the other transient
    // calls.
    PumpAddTransientCommandEventEx(h, 4100, PUMP_APPEND, d.data(), Scripted, LogCleanup, 4101);
    SendMessageA(h, WM_COMMAND, 4100, 0);
    SendMessageA(h, WM_COMMAND, 4101, 0);
    SendMessageA(h, WM_COMMAND, 4100, 0);
    SendMessageA(h, WM_COMMAND, 4101, 0);
    // 4100 logs 1, 4101 logs 2 and ends the transient, the second 4100 logs nothing, and the last
    // 4101 logs 2 through its own lasting handler.
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1, 2, 2 }));
    EXPECT_EQ(PumpIsCommandRegistered(h, 4100), 0);
    EXPECT_EQ(TesChainWords(h, TES_TABLE_COMMAND, 4101), std::vector<uintptr_t>({ 2 }));
}

// Command and ending command are the same, so the first send both runs the handler and retires it.
TEST_F(FrameworkTest, TransientCommandEndingOnItselfRunsOnce) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    auto d = Words(1);
    PumpAddTransientCommandEventEx(h, 4100, PUMP_FRONT, d.data(), Scripted, LogCleanup, 4100);
    SendMessageA(h, WM_COMMAND, 4100, 0);
    SendMessageA(h, WM_COMMAND, 4100, 0);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1 }));
    EXPECT_EQ(PumpIsCommandRegistered(h, 4100), 0);
}

TEST_F(FrameworkTest, TransientControlEndsOnEndingMessage) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    auto d = Words(1);
    PumpAddEventTransientControlNotifyEvent(h, 300, PUMP_APPEND, d.data(), Scripted, LogCleanup, kGroupEnd);
    // A non-zero lParam makes this a control's notification rather than a plain command, which
    // selects the control handlers.
    SendMessageA(h, WM_COMMAND, 300, (LPARAM)h);
    RaiseEvent(h, kGroupEnd);
    SendMessageA(h, WM_COMMAND, 300, (LPARAM)h);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1 }));
    EXPECT_EQ(TesDumpHandlerTables(h), "");
}

TEST_F(FrameworkTest, FailedGroupTakesBackBothHalvesOfTransient) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpBeginEventGroup(h);
    auto d = Words(1);
    // Leaves something to undo under the ending message as well as the handler itself; the empty
    // dump proves both went, with a single cleanup.
    PumpAddTransientEventEvent(h, kGroupMsg, PUMP_APPEND, d.data(), Scripted, LogCleanup, kGroupEnd);
    PumpEndEventGroup(h, 0);
    EXPECT_EQ(Cleanups(), std::vector<uintptr_t>({ 1 }));
    EXPECT_EQ(TesDumpHandlerTables(h), "");
}

}  // namespace
