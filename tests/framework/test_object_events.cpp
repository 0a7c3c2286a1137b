// Object and type events: hit dispatch topmost first, before and after
// chains, type chains with base types, counted raises, and the routing order
// of the window procedure.
#include "framework_test.h"

namespace {

using Attr = struct PumpObjectAttributes;
// Raises one private message at chosen points or objects and reads the dispatch order back from
// Calls(). An object's before chain runs first, then its type chain, its children, and last its
// after chain. Handlers log the object's id plus an offset naming their role, so 3002 is the after
// handler of object 2. Their answers steer the walk: 1 goes on, 2 ends the dispatch as handled, 3
// passes over the children.
const UINT kEvt = 13900;

int Log(PumpMsg*, PumpObject* o, Attr*) {
    Calls().push_back(o->block.id);
    return 1;
}
int LogBefore(PumpMsg*, PumpObject* o, Attr*) {
    Calls().push_back(1000 + o->block.id);
    return 1;
}
int LogAfter(PumpMsg*, PumpObject* o, Attr*) {
    Calls().push_back(3000 + o->block.id);
    return 1;
}
int LogType2(PumpMsg*, PumpObject* o, Attr*) {
    Calls().push_back(2000 + o->block.id);
    return 1;
}
int Handled(PumpMsg*, PumpObject* o, Attr*) {
    Calls().push_back(o->block.id);
    return 2;
}
int SkipChildren(PumpMsg*, PumpObject* o, Attr*) {
    Calls().push_back(1000 + o->block.id);
    return 3;
}

// Gives the point explicitly, so the result does not depend on where the cursor is.
int RaiseAt(HWND w, int x, int y) {
    POINT pt = { x, y };
    return PumpRaiseEventEvent(w, kEvt, 0, 0, &pt, nullptr);
}

// The point (60, 60) lies in both the 0 to 100 and the 50 to 150 square. Object 2 was created
// later and so lies on top.
TEST_F(FrameworkTest, OverlappingSiblingsAreOfferedTopmostFirst) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* under = MakeObject(h, w.Root(), 1, { 0, 0, 100, 100 }, 0, 5);
    PumpObject* over = MakeObject(h, w.Root(), 2, { 50, 50, 150, 150 }, 0, 5);
    MakeObject(h, w.Root(), 3, { 200, 200, 250, 250 }, 0, 5); // not under the point
    PumpAddObjectTypeEvent(h, 5, PUMP_APPEND, kEvt, Log);
    EXPECT_EQ(RaiseAt(h, 60, 60), 1);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 2, 1 }));
    Calls().clear();
    // Object 2 now logs twice, first from its type chain and then from this after chain. The
    // answer 2 stops the dispatch before object 1 and becomes the result of the raise.
    PumpAddObjectEvent(h, over, PUMP_CHAIN_AFTER, PUMP_APPEND, kEvt, Handled);
    EXPECT_EQ(RaiseAt(h, 60, 60), 2);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 2, 2 }));
    (void)under;
}

// Object 2 comes first as the later sibling. Its before chain logs 1002 and answers 3, so child 3
// is passed over, yet its own type and after chains still log 2002 and 3002. The walk then goes on
// to object 1, and the raise reports 1 rather than 3.
TEST_F(FrameworkTest, BeforeChainAnsweringThreeSkipsOnlyTheChildren) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* earlier = MakeObject(h, w.Root(), 1, { 0, 0, 100, 100 }, 0, 6);
    PumpObject* parent = MakeObject(h, w.Root(), 2, { 0, 0, 100, 100 }, 0, 6);
    MakeObject(h, parent, 3, { 0, 0, 100, 100 }, 0, 6);
    PumpAddObjectTypeEvent(h, 6, PUMP_APPEND, kEvt, LogType2);
    PumpAddObjectEvent(h, parent, PUMP_CHAIN_BEFORE, PUMP_APPEND, kEvt, SkipChildren);
    PumpAddObjectEvent(h, parent, PUMP_CHAIN_BEFORE, PUMP_APPEND, kEvt, LogBefore); // not reached: 3 ends the chain
    PumpAddObjectEvent(h, parent, PUMP_CHAIN_AFTER, PUMP_APPEND, kEvt, LogAfter);
    EXPECT_EQ(RaiseAt(h, 10, 10), 1);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1002, 2002, 3002, 2001 }));
    (void)earlier;
}

TEST_F(FrameworkTest, TypeAnsweringThreeGivesWayToItsBaseType) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* p = MakeObject(h, w.Root(), 1, { 0, 0, 100, 100 }, 0, 20);
    MakeObject(h, p, 2, { 0, 0, 100, 100 }, 0, 30);
    // The base comes first: type 20 falls back on type 21.
    PumpSetObjectTypeBase(h, 21, 20);
    PumpAddObjectTypeEvent(h, 20, PUMP_APPEND, kEvt, SkipChildren);
    PumpAddObjectTypeEvent(h, 21, PUMP_APPEND, kEvt, LogType2);
    PumpAddObjectTypeEvent(h, 30, PUMP_APPEND, kEvt, Log);
    EXPECT_EQ(PumpGetTypeRoot(h, 20), 21u);
    RaiseAt(h, 10, 10);
    // Type 20 logs 1001 and answers 3, which hands over to type 21. That one logs 2001 and answers
    // 1, so the children are visited after all and child 2 is logged.
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1001, 2001, 2 }));
}

// Same tree as the test before but without the base link, so the 3 stands and child 2 is never
// offered the event.
TEST_F(FrameworkTest, TypeWithoutBaseKeepsThreeAndSkipsChildren) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* p = MakeObject(h, w.Root(), 1, { 0, 0, 100, 100 }, 0, 20);
    MakeObject(h, p, 2, { 0, 0, 100, 100 }, 0, 30);
    PumpAddObjectTypeEvent(h, 20, PUMP_APPEND, kEvt, SkipChildren);
    PumpAddObjectTypeEvent(h, 30, PUMP_APPEND, kEvt, Log);
    RaiseAt(h, 10, 10);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1001 }));
}

TEST_F(FrameworkTest, BaseLinkGoesWithTheLastHandlerOfItsType) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    // The link can be made before type 40 has any handler.
    EXPECT_EQ(PumpSetObjectTypeBase(h, 41, 40), 1);
    EXPECT_EQ(PumpGetTypeRoot(h, 40), 41u);
    PumpObjectEvent* n = PumpAddObjectTypeEvent(h, 40, PUMP_APPEND, kEvt, Log);
    PumpRemoveObjectTypeEvent(h, 40, n);
    // A type with no base is its own root, which shows that the link is gone.
    EXPECT_EQ(PumpGetTypeRoot(h, 40), 40u);
}

// Neither the hidden flag on object 1 nor the far-off rectangle of object 2 keeps them out. Object
// 3 drops out together with its child 4, although the child carries no such flag itself.
TEST_F(FrameworkTest, PointMinusOneReachesEveryObjectButThoseIgnoringThePointer) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* a = MakeObject(h, w.Root(), 1, { 0, 0, 10, 10 }, PUMP_ATTR_HIDDEN, 5);
    MakeObject(h, a, 2, { 500, 500, 510, 510 }, 0, 5);
    PumpObject* deaf = MakeObject(h, w.Root(), 3, { 0, 0, 10, 10 }, PUMP_ATTR_IGNORES_POINTER, 5);
    MakeObject(h, deaf, 4, { 0, 0, 10, 10 }, 0, 5);
    MakeObject(h, w.Root(), 5, { 300, 300, 310, 310 }, 0, 5);
    PumpAddObjectTypeEvent(h, 5, PUMP_APPEND, kEvt, Log);
    RaiseAt(h, -1, -1);
    // Topmost first among siblings, so 5 precedes 1, and 2 follows as the child of 1.
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 5, 1, 2 }));
}

// The object's rectangle does contain (550, 550); it is the window's client area that does not.
TEST_F(FrameworkTest, PointOutsideTheClientAreaReachesNoObject) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    MakeObject(h, w.Root(), 1, { 500, 500, 600, 600 }, 0, 5);
    PumpAddObjectTypeEvent(h, 5, PUMP_APPEND, kEvt, Log);
    RaiseAt(h, 550, 550);
    EXPECT_TRUE(Calls().empty());
}

// Searches lose the object at once, but its memory must stay valid until dispatch leaves it, since
// the id is read again after the removal.
int RemoveOwnObject(PumpMsg* m, PumpObject* o, Attr*) {
    Calls().push_back(o->block.id);
    PumpRemoveObject(m->window, o);
    EXPECT_EQ(PumpGetObjectFromID(m->window, o->block.id), nullptr);
    return 1;
}

TEST_F(FrameworkTest, ObjectRemovedInItsOwnHandlerGoesWhenDispatchLeavesIt) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* o = MakeObject(h, w.Root(), 1, { 0, 0, 10, 10 }, 0, 5);
    PumpAddObjectEvent(h, o, PUMP_CHAIN_BEFORE, PUMP_APPEND, kEvt, RemoveOwnObject);
    PumpAddObjectEvent(h, o, PUMP_CHAIN_AFTER, PUMP_APPEND, kEvt, LogAfter);
    // Logs the destruction itself, so its place relative to the after chain can be seen.
    PumpAddObjectTypeEvent(h, 5, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, LogType2);
    RaiseAt(h, 5, 5);
    // The after chain still saw it; destruction came after the dispatch.
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1, 3001, 2001 }));
    EXPECT_EQ(w.Root()->firstChild, nullptr);
}

int RemoveOwnNode(PumpMsg* m, PumpObject* o, Attr*) {
    Calls().push_back(o->block.id);
    // The node in call is the first of the before chain.
    PumpRemoveObjectEvent(m->window, o, PUMP_CHAIN_BEFORE, o->before);
    return 1;
}

// The second raise must find the chain empty. The empty dump also shows that the message entry
// went with its last handler.
TEST_F(FrameworkTest, ObjectHandlerRemovingItselfRunsOnlyOnce) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* o = MakeObject(h, w.Root(), 1, { 0, 0, 10, 10 });
    PumpAddObjectEvent(h, o, PUMP_CHAIN_BEFORE, PUMP_APPEND, kEvt, RemoveOwnNode);
    RaiseAt(h, 5, 5);
    RaiseAt(h, 5, 5);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1 }));
    EXPECT_EQ(o->before, nullptr);
    EXPECT_EQ(TesDumpHandlerTables(h), "");
}

TEST_F(FrameworkTest, CountedRaiseReachesOneObjectWithoutItsChildren) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* p = MakeObject(h, w.Root(), 1, { 10, 20, 30, 60 }, 0, 5);
    MakeObject(h, p, 2, { 10, 20, 30, 60 }, 0, 5);
    // With no handler registered the raise still answers 1, the same as an event nobody stopped.
    EXPECT_EQ(PumpEventCountedRaise(h, kEvt, 0, 0, p, nullptr), 1);
    EXPECT_TRUE(Calls().empty());
    // Static so that the captureless lambda can write it.
    static POINT seen;
    auto where = [](PumpMsg* m, PumpObject* o, Attr*) {
        seen = m->pt;
        Calls().push_back(o->block.id);
        return 2;
    };
    PumpAddObjectTypeEvent(h, 5, PUMP_APPEND, kEvt, where);
    EXPECT_EQ(PumpEventCountedRaise(h, kEvt, 0, 0, p, nullptr), 2);
    // Child 2 has the same type and rectangle, so only the direct targeting keeps it out of the
    // log.
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1 }));
    // The handler is given the centre of the object: (10 + 30) / 2 = 20 and (20 + 60) / 2 = 40.
    EXPECT_EQ(seen.x, 20);
    EXPECT_EQ(seen.y, 40);
}

int RemoveParent(PumpMsg* m, PumpObject* o, Attr*) {
    // Takes the object in call down with its parent, so the id read on the next line relies on the
    // removal being deferred.
    PumpRemoveObject(m->window, o->parent);
    Calls().push_back(o->block.id);
    return 1;
}

TEST_F(FrameworkTest, CountedRaiseDefersRemovalOfAnAncestor) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* p = MakeObject(h, w.Root(), 1, { 0, 0, 10, 10 });
    PumpObject* c = MakeObject(h, p, 2, { 0, 0, 10, 10 });
    PumpAddObjectEvent(h, c, PUMP_CHAIN_BEFORE, PUMP_APPEND, kEvt, RemoveParent);
    PumpAddObjectEvent(h, c, PUMP_CHAIN_AFTER, PUMP_APPEND, kEvt, LogAfter);
    EXPECT_EQ(PumpEventCountedRaise(h, kEvt, 0, 0, c, nullptr), 1);
    // The after chain of the child still runs although its parent was removed in the before chain.
    // Both are unlinked by the time the raise returns.
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 2, 3002 }));
    EXPECT_EQ(w.Root()->firstChild, nullptr);
}

int Throws(PumpMsg*, PumpObject*, Attr*) {
    UtilRaiseError(86, "object handler failed");
    return 1;
}

// The raise answers 0 instead of the handler's 1, and the error code remains readable afterwards.
TEST_F(FrameworkTest, ThrowingObjectHandlerFailsTheDispatch) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    MakeObject(h, w.Root(), 1, { 0, 0, 10, 10 }, 0, 5);
    PumpAddObjectTypeEvent(h, 5, PUMP_APPEND, kEvt, Throws);
    EXPECT_EQ(RaiseAt(h, 5, 5), 0);
    EXPECT_EQ(UtilGetErrorCode(), 86);
}

TEST_F(FrameworkTest, RemovingObjectHandlersDropsTheMessageEntry) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* o = MakeObject(h, w.Root(), 1, { 0, 0, 10, 10 });
    PumpObjectEvent* a = PumpAddObjectEvent(h, o, PUMP_CHAIN_BEFORE, PUMP_FRONT, kEvt, Log);
    PumpObjectEvent* b = PumpAddObjectEvent(h, o, PUMP_CHAIN_BEFORE, PUMP_FRONT, kEvt, LogAfter);
    EXPECT_EQ(o->before, b); // where 0 puts it first
    // The count covers object handlers. No labels follow the colon, since no plain message handler
    // is registered under this number.
    EXPECT_EQ(TesDumpHandlerTables(h), "message 13900 (objects 2):\n");
    PumpRemoveObjectEvent(h, o, PUMP_CHAIN_BEFORE, a);
    PumpRemoveObjectEvent(h, o, PUMP_CHAIN_BEFORE, b);
    EXPECT_EQ(TesDumpHandlerTables(h), "");
}

// The window procedure: message table, then the object tree topmost first,
// then the command table.
int MessageFirst(PumpMsg*, uintptr_t*) {
    Calls().push_back(100);
    return 1;
}
int CommandLast(PumpMsg*, uintptr_t*) {
    Calls().push_back(300);
    return 1;
}

// All handlers answer 1, so a single command passes through every stage: 100 from the message
// table, 2 and 1 from the objects with the later one first, and 300 from the command table.
TEST_F(FrameworkTest, WindowProcedureRoutesMessageTableThenObjectsThenCommands) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    ShowWindow(h, SW_SHOWNOACTIVATE);
    // Objects cover the whole client area, so the message's cursor point hits them.
    RECT client;
    GetClientRect(h, &client);
    MakeObject(h, w.Root(), 1, client, 0, 5);
    MakeObject(h, w.Root(), 2, client, 0, 5);
    PumpAddObjectTypeEvent(h, 5, PUMP_APPEND, WM_COMMAND, Log);
    PumpAddEventEvent(h, WM_COMMAND, PUMP_APPEND, nullptr, MessageFirst, nullptr);
    PumpAddCommandEvent(h, 4001, PUMP_APPEND, nullptr, CommandLast, nullptr);
    POINT centre = { client.right / 2, client.bottom / 2 };
    // SetCursorPos takes screen coordinates. The cursor has to be in place before the post,
    // because a posted message carries the cursor position of that moment.
    ClientToScreen(h, &centre);
    SetCursorPos(centre.x, centre.y);
    PostMessageA(h, WM_COMMAND, 4001, 0);
    // A posted message is delivered only when retrieved, so the queue is emptied before the log is
    // read.
    MSG msg;
    while (PeekMessageA(&msg, h, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 100, 2, 1, 300 }));
}

}  // namespace
