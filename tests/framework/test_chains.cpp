// Handler chains: order of registration, removal while a walk is inside a
// handler, command-table announcements and the generic list primitives.
#include "framework_test.h"
#include "pump_private.h"

namespace {

// Drives the add, remove and raise calls of the message, command and control tables, and checks
// which handlers ran, in what order, and which were cleaned up. Scripted logs its label to Calls()
// and LogCleanup to Cleanups(); the fixture empties both before each test. Handlers with special
// behaviour are lambdas without captures, so what they share with the test body lives in statics
// or in those logs. Later tests cover removals that must fail under a trapped error code, and the
// last ones use the list functions directly.
const UINT kChainMsg = 5600;

// Each front insertion becomes the new head, so 1, 2, 3 end up as 3, 2, 1, and 4 and 5 follow at
// the tail. The vector `d` is gone before the message is raised, so the test also depends on the
// handlers not reading the caller's array later.
TEST_F(FrameworkTest, FrontHandlersRunInReverseAndAppendedInOrder) {
    TesFrameworkWindow w;
    for (uintptr_t i = 1; i <= 3; ++i) {
        auto d = Words(i);
        PumpAddEventEvent(w.Hwnd(), kChainMsg, PUMP_FRONT, d.data(), Scripted, nullptr);
    }
    for (uintptr_t i = 4; i <= 5; ++i) {
        auto d = Words(i);
        PumpAddEventEvent(w.Hwnd(), kChainMsg, PUMP_APPEND, d.data(), Scripted, nullptr);
    }
    RaiseEvent(w.Hwnd(), kChainMsg);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 3, 2, 1, 4, 5 }));
    // Reads the stored chain without running it, which ties the run order to the order of the
    // nodes.
    EXPECT_EQ(TesChainWords(w.Hwnd(), TES_TABLE_MESSAGE, kChainMsg), Calls());
}

// Removal from inside the handler takes the node out of the chain, but its cleanup has to wait
// until the handler is no longer running.
TEST_F(FrameworkTest, SelfRemovingHandlerIsFreedWhenItsWalkReturns) {
    TesFrameworkWindow w;
    static size_t cleanupsDuringCall;
    auto self = [](PumpMsg* m, uintptr_t* data) {
        Calls().push_back(data[0]);
        EXPECT_EQ(m->current->inCall, 1u);
        PumpRemoveEventEvent(m->window, m->message, m->current);
        // Counted right after the removal and still inside the call: it must be 0 here and 1 once
        // RaiseEvent is back.
        cleanupsDuringCall = Cleanups().size();
        return 1;
    };
    auto a = Words(1), b = Words(2);
    PumpAddEventEvent(w.Hwnd(), kChainMsg, PUMP_APPEND, a.data(), self, LogCleanup);
    PumpAddEventEvent(w.Hwnd(), kChainMsg, PUMP_APPEND, b.data(), Scripted, LogCleanup);
    EXPECT_EQ(RaiseEvent(w.Hwnd(), kChainMsg), 1);
    EXPECT_EQ(cleanupsDuringCall, 0u);
    EXPECT_EQ(Cleanups(), std::vector<uintptr_t>({ 1 }));
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1, 2 }));
    Calls().clear();
    // A second raise shows that only handler 2 is left in the chain.
    RaiseEvent(w.Hwnd(), kChainMsg);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 2 }));
}

TEST_F(FrameworkTest, HandlerRemovedDuringReentrantWalkIsSkippedByTheOuterWalk) {
    TesFrameworkWindow w;
    // Handler 1 sends the message again; in the inner walk handler 2 removes
    // itself (in call twice? no: once), the outer walk must then skip it.
    auto outer = [](PumpMsg* m, uintptr_t* data) {
        Calls().push_back(data[0]);
        // The outer message has wParam 0 and the inner one 1, so the nesting stops after one
        // level. The outer walk logs 1, the inner walk logs 1 and 2, and the outer walk then finds
        // nothing more to run.
        if (m->wParam == 0) PumpRaiseEventEvent(m->window, m->message, 1, 0, nullptr, nullptr);
        return 1;
    };
    auto b = Words(2, 1, F_REMOVE_SELF);
    // The temporary vector lives until the end of this statement, so its pointer is valid only
    // during the add call.
    PumpAddEventEvent(w.Hwnd(), kChainMsg, PUMP_APPEND, Words(1).data(), outer, nullptr);
    PumpAddEventEvent(w.Hwnd(), kChainMsg, PUMP_APPEND, b.data(), Scripted, LogCleanup);
    RaiseEvent(w.Hwnd(), kChainMsg);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1, 1, 2 }));
    EXPECT_EQ(Cleanups(), std::vector<uintptr_t>({ 2 }));
    EXPECT_EQ(TesChainWords(w.Hwnd(), TES_TABLE_MESSAGE, kChainMsg), std::vector<uintptr_t>({ 1 }));
}

TEST_F(FrameworkTest, InCallCountFollowsNestedWalks) {
    TesFrameworkWindow w;
    static std::vector<UINT> counts;
    // The vector is static so that the lambda can reach it without a capture, and it must be
    // emptied in case the test is repeated in one process.
    counts.clear();
    auto nest = [](PumpMsg* m, uintptr_t*) {
        counts.push_back(m->current->inCall);
        // wParam goes 0, 1, 2 and then stops. Each level is entered while the ones above it are
        // still inside the same node, hence the counts 1, 2, 3.
        if (m->wParam < 2) PumpRaiseEventEvent(m->window, m->message, m->wParam + 1, 0, nullptr, nullptr);
        return 1;
    };
    PumpHandler* node = PumpAddEventEvent(w.Hwnd(), kChainMsg, PUMP_APPEND, nullptr, nest, nullptr);
    RaiseEvent(w.Hwnd(), kChainMsg);
    EXPECT_EQ(counts, std::vector<UINT>({ 1, 2, 3 }));
    // The handler never removes itself, so the node may still be read here; each return has taken
    // its own count back.
    EXPECT_EQ(node->inCall, 0u);
}

// The walk may choose its next node only after the handler returns. A successor saved before the
// call would lead into the node that the handler has just removed.
TEST_F(FrameworkTest, HandlerRemovingTheNextOneKeepsItFromRunning) {
    TesFrameworkWindow w;
    static PumpHandler* victim;
    auto killer = [](PumpMsg* m, uintptr_t*) {
        Calls().push_back(1);
        PumpRemoveEventEvent(m->window, m->message, victim);
        return 1;
    };
    PumpAddEventEvent(w.Hwnd(), kChainMsg, PUMP_APPEND, nullptr, killer, nullptr);
    auto v = Words(2), last = Words(3);
    // Filled in after the killer is registered but before the raise, which is when the killer
    // first reads it.
    victim = PumpAddEventEvent(w.Hwnd(), kChainMsg, PUMP_APPEND, v.data(), Scripted, LogCleanup);
    PumpAddEventEvent(w.Hwnd(), kChainMsg, PUMP_APPEND, last.data(), Scripted, nullptr);
    RaiseEvent(w.Hwnd(), kChainMsg);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1, 3 }));
    EXPECT_EQ(Cleanups(), std::vector<uintptr_t>({ 2 }));
}

TEST_F(FrameworkTest, HandlerAddedAtEndDuringWalkRunsInThatWalk) {
    TesFrameworkWindow w;
    auto adder = [](PumpMsg* m, uintptr_t*) {
        Calls().push_back(1);
        auto d = Words(2);
        // The log holds one entry only on the first call, so the handler adds a single successor.
        // It is the tail when it does so, and the walk must look for the next node afterwards to
        // find handler 2.
        if (Calls().size() == 1) PumpAddEventEvent(m->window, m->message, PUMP_APPEND, d.data(), Scripted, nullptr);
        return 1;
    };
    PumpAddEventEvent(w.Hwnd(), kChainMsg, PUMP_APPEND, nullptr, adder, nullptr);
    RaiseEvent(w.Hwnd(), kChainMsg);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1, 2 }));
}

TEST_F(FrameworkTest, FirstCommandHandlerAnnouncesIdAndLastRemovalWithdrawsIt) {
    TesFrameworkWindow w;
    TesEventRecorder rec(w.Hwnd());
    rec.Listen(PUMP_MSG_COMMAND_ADDED);
    // Starts at -1, a value the test does not expect from the query, so the 0 checked below also
    // proves that the probe ran.
    static int registeredDuringRemoved = -1;
    auto probe = [](PumpMsg* m, uintptr_t*) {
        registeredDuringRemoved = PumpIsCommandRegistered(m->window, (UINT)m->wParam);
        return 1;
    };
    PumpAddEventEvent(w.Hwnd(), PUMP_MSG_COMMAND_REMOVED, PUMP_APPEND, nullptr, probe, nullptr);
    rec.Listen(PUMP_MSG_COMMAND_REMOVED);

    // The high word is dropped: 0x10000 | 4001 is 69537, yet it lands in the chain of 4001. The
    // second add therefore finds the command already present and announces nothing.
    PumpHandler* a = PumpAddCommandEvent(w.Hwnd(), 0x10000 | 4001, PUMP_APPEND, nullptr, Scripted, nullptr);
    PumpHandler* b = PumpAddCommandEvent(w.Hwnd(), 4001, PUMP_APPEND, nullptr, Scripted, nullptr);
    EXPECT_EQ(rec.Events(), std::vector<TesRecordedEvent>({ { PUMP_MSG_COMMAND_ADDED, 4001, 0, 0 } }));
    EXPECT_EQ(PumpIsCommandRegistered(w.Hwnd(), 4001), 1);

    rec.Clear();
    // Handler b still holds the command, so taking a away is silent. Only the removal that empties
    // the chain sends the notice.
    EXPECT_EQ(PumpRemoveCommandEvent(w.Hwnd(), 4001, a), 1);
    EXPECT_TRUE(rec.Events().empty());
    EXPECT_EQ(PumpRemoveCommandEvent(w.Hwnd(), 4001, b), 1);
    EXPECT_EQ(rec.Events(), std::vector<TesRecordedEvent>({ { PUMP_MSG_COMMAND_REMOVED, 4001, 0, 0 } }));
    // The entry must be gone before the notice is sent, so that a listener asking about the
    // command gets the new state.
    EXPECT_EQ(registeredDuringRemoved, 0);
    EXPECT_EQ(PumpIsCommandRegistered(w.Hwnd(), 4001), 0);
}

TEST_F(FrameworkTest, ControlEntriesAnnounceNothing) {
    TesFrameworkWindow w;
    TesEventRecorder rec(w.Hwnd());
    rec.Listen(PUMP_MSG_COMMAND_ADDED);
    rec.Listen(PUMP_MSG_COMMAND_REMOVED);
    // Uses the same number as the command test above, to show that a control entry does not count
    // as a registered command.
    PumpHandler* n = PumpAddControlNotifyEvent(w.Hwnd(), 4001, PUMP_APPEND, nullptr, Scripted, nullptr);
    PumpRemoveControlNotifyEvent(w.Hwnd(), 4001, n);
    EXPECT_TRUE(rec.Events().empty());
    EXPECT_EQ(PumpIsCommandRegistered(w.Hwnd(), 4001), 0);
}

TEST_F(FrameworkTest, SelfRemovingCommandHandlerWithdrawsTheCommandAfterItsWalk) {
    TesFrameworkWindow w;
    TesEventRecorder rec(w.Hwnd());
    rec.Listen(PUMP_MSG_COMMAND_REMOVED);
    auto d = Words(1, 1, F_REMOVE_SELF);
    PumpAddCommandEvent(w.Hwnd(), 4002, PUMP_APPEND, d.data(), Scripted, LogCleanup);
    // With lParam 0 Scripted takes the command branch when it removes itself. SendMessageA returns
    // after the message has been handled, so the cleanup and the single notice can be checked at
    // once.
    SendMessageA(w.Hwnd(), WM_COMMAND, 4002, 0);
    EXPECT_EQ(Cleanups(), std::vector<uintptr_t>({ 1 }));
    EXPECT_EQ(rec.Count(PUMP_MSG_COMMAND_REMOVED), 1u);
    EXPECT_EQ(PumpIsCommandRegistered(w.Hwnd(), 4002), 0);
}

// One message entry carries both a handler chain and a count of object handlers. It has to stay
// while either is in use, and it leaves the dump only when the type handler goes too.
TEST_F(FrameworkTest, MessageEntryWithObjectHandlersOutlivesItsLastHandler) {
    TesFrameworkWindow w;
    auto typeHandler = [](PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return 1; };
    PumpObjectEvent* te = PumpAddObjectTypeEvent(w.Hwnd(), 9, PUMP_APPEND, kChainMsg, typeHandler);
    PumpHandler* h = PumpAddEventEvent(w.Hwnd(), kChainMsg, PUMP_APPEND, nullptr, Scripted, nullptr);
    PumpRemoveEventEvent(w.Hwnd(), kChainMsg, h);
    EXPECT_EQ(TesDumpHandlerTables(w.Hwnd()), "message 5600 (objects 1):\n");
    PumpRemoveObjectTypeEvent(w.Hwnd(), 9, te);
    EXPECT_EQ(TesDumpHandlerTables(w.Hwnd()), "");
}

// One row per handler table, used by both parameterized suites below; `code` is the error that a
// failed removal raises for that table, and `name` becomes the test's suffix.
struct MissingRow {
    const char* name;
    int table;
    int code;
};

class MissingEntryTest : public FrameworkTest, public testing::WithParamInterface<MissingRow> {};

TEST_P(MissingEntryTest, RemovingFromNumberWithoutEntryFails) {
    TesFrameworkWindow w;
    // A node of another number stands in for a stale one.
    PumpHandler* n = PumpAddEventEvent(w.Hwnd(), kChainMsg, PUMP_APPEND, nullptr, Scripted, nullptr);
    // The copy is passed in place of the real node, which stays linked under its own number.
    // Clearing the copy's links keeps the removal from reaching that chain through them.
    PumpHandler copy = *n;
    copy.prev = copy.next = nullptr;
    UtilTrap trap(GetParam().code);
    int r = GetParam().table == TES_TABLE_MESSAGE   ? PumpRemoveEventEvent(w.Hwnd(), 777, &copy)
            : GetParam().table == TES_TABLE_COMMAND ? PumpRemoveCommandEvent(w.Hwnd(), 777, &copy)
                                                    : PumpRemoveControlNotifyEvent(w.Hwnd(), 777, &copy);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(UtilGetErrorCode(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Rows, MissingEntryTest,
                         testing::Values(MissingRow{ "Message", TES_TABLE_MESSAGE, 1 },
                                         MissingRow{ "Command", TES_TABLE_COMMAND, 86 },
                                         MissingRow{ "Control", TES_TABLE_CONTROL, 1 }),
                         [](const testing::TestParamInfo<MissingRow>& i) { return std::string(i.param.name); });

class WrongChainTest : public FrameworkTest, public testing::WithParamInterface<MissingRow> {};

// A node named with the wrong number, while that number has a chain of its own, is left
// where it is: both chains keep their handlers and the node still runs.
TEST_P(WrongChainTest, RemovingFromAnotherNumbersChainFailsAndUnlinksNothing) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    const int table = GetParam().table;
    // Each node gets LogCleanup, so a node freed by mistake would show up in Cleanups().
    auto add = [&](UINT number, uintptr_t word) {
        auto d = Words(word);
        return table == TES_TABLE_MESSAGE   ? PumpAddEventEvent(h, number, PUMP_APPEND, d.data(), Scripted, LogCleanup)
               : table == TES_TABLE_COMMAND ? PumpAddCommandEvent(h, number, PUMP_APPEND, d.data(), Scripted, LogCleanup)
                                            : PumpAddControlNotifyEvent(h, number, PUMP_APPEND, d.data(), Scripted,
                                                                        LogCleanup);
    };
    auto remove = [&](UINT number, PumpHandler* node) {
        return table == TES_TABLE_MESSAGE   ? PumpRemoveEventEvent(h, number, node)
               : table == TES_TABLE_COMMAND ? PumpRemoveCommandEvent(h, number, node)
                                            : PumpRemoveControlNotifyEvent(h, number, node);
    };
    // Number 701 holds labels 1 and 2, and 702 holds 3. As `own` is the head of its chain,
    // unlinking it against the wrong head could damage both lists.
    PumpHandler* own = add(701, 1);
    add(701, 2);
    add(702, 3);
    ASSERT_NE(own, nullptr);
    {
        // The inner scope ends the trap before the valid removal further down, which has to
        // succeed without one.
        UtilTrap trap(GetParam().code);
        EXPECT_EQ(remove(702, own), 0);
        EXPECT_EQ(UtilGetErrorCode(), GetParam().code);
    }
    EXPECT_TRUE(Cleanups().empty()) << "nothing was freed";
    EXPECT_EQ(TesChainWords(h, table, 701), std::vector<uintptr_t>({ 1, 2 }));
    EXPECT_EQ(TesChainWords(h, table, 702), std::vector<uintptr_t>({ 3 }));
    // Named with its own number it goes.
    EXPECT_EQ(remove(701, own), 1);
    EXPECT_EQ(TesChainWords(h, table, 701), std::vector<uintptr_t>({ 2 }));
}

INSTANTIATE_TEST_SUITE_P(Rows, WrongChainTest,
                         testing::Values(MissingRow{ "Message", TES_TABLE_MESSAGE, 1 },
                                         MissingRow{ "Command", TES_TABLE_COMMAND, 86 },
                                         MissingRow{ "Control", TES_TABLE_CONTROL, 1 }),
                         [](const testing::TestParamInfo<MissingRow>& i) { return std::string(i.param.name); });

TEST_F(FrameworkTest, RefusingCleanupFailsTheRemoval) {
    TesFrameworkWindow w;
    // A cleanup answers 0 to refuse, where LogCleanup answers 1 to accept, and the removal passes
    // the refusal on as its own result.
    auto refuse = [](HWND, uintptr_t*) { return 0; };
    PumpHandler* n = PumpAddEventEvent(w.Hwnd(), kChainMsg, PUMP_APPEND, nullptr, Scripted, refuse);
    EXPECT_EQ(PumpRemoveEventEvent(w.Hwnd(), kChainMsg, n), 0);
    PumpFreeNode(n); // the refused node stays unlinked and is the caller's
}

struct ListNode {
    ListNode* prev;
    ListNode* next;
    int value;
};

// Follows only the next links, so a wrong prev link goes unnoticed here and needs a check of its
// own.
std::vector<int> Values(ListNode* head) {
    std::vector<int> v;
    for (; head; head = head->next) v.push_back(head->value);
    return v;
}

TEST_F(FrameworkTest, ListPrimitivesInsertAndUnlink) {
    ListNode a{ nullptr, nullptr, 1 }, b{ nullptr, nullptr, 2 }, c{ nullptr, nullptr, 3 }, d{ nullptr, nullptr, 4 };
    ListNode* head = nullptr;
    // With no anchor, inserting after means the tail and inserting before means the head. The list
    // grows as 2, then 1 2, then 1 2 4, and the anchored insertion before d completes 1 2 3 4.
    EXPECT_EQ(PumpListInsertAfter(&head, &b, nullptr), 1);  // tail of an empty list
    EXPECT_EQ(PumpListInsertBefore(&head, &a, nullptr), 1); // head
    EXPECT_EQ(PumpListInsertAfter(&head, &d, nullptr), 1);  // tail
    EXPECT_EQ(PumpListInsertBefore(&head, &c, &d), 1);
    EXPECT_EQ(Values(head), std::vector<int>({ 1, 2, 3, 4 }));
    EXPECT_EQ(d.prev, &c);
    // Unlinking a has to move the head on to b, while c is an inner node whose two neighbours must
    // be joined.
    EXPECT_EQ(PumpListUnlink(&head, &a), 1);
    EXPECT_EQ(PumpListUnlink(&head, &c), 1);
    EXPECT_EQ(Values(head), std::vector<int>({ 2, 4 }));
    // An unlinked node must not keep pointers into the list it has left.
    EXPECT_EQ(c.prev, nullptr);
    EXPECT_EQ(c.next, nullptr);
}

TEST_F(FrameworkTest, ListMisuseRaises69) {
    ListNode a{ nullptr, nullptr, 1 }, lonely{ nullptr, nullptr, 2 };
    ListNode* head = nullptr;
    PumpListInsertAfter(&head, &a, nullptr);
    UtilTrap trap(69);
    // A node cannot be its own anchor, since linking it to itself would make a loop that Values
    // would never leave.
    EXPECT_EQ(PumpListInsertAfter(&head, &a, &a), 0);
    EXPECT_EQ(PumpListInsertBefore(&head, &a, &a), 0);
    // Null links alone do not mark a node as the head: `lonely` has them too, but the head is a.
    // All three calls must raise the error and leave the list as it was.
    EXPECT_EQ(PumpListUnlink(&head, &lonely), 0);
    EXPECT_EQ(trap.Hits(), 3);
    EXPECT_EQ(Values(head), std::vector<int>({ 1 }));
}

}  // namespace
