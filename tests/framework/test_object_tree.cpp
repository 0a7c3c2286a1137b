// The object tree: creation, destruction order, relations, searches, walks,
// reordering and removal while an object is in call.
#include "framework_test.h"
#include "pump_private.h"

namespace {

using Attr = struct PumpObjectAttributes;

// Builds small object trees below the window's root and checks links, search results and logged
// callbacks after each operation. Siblings form a list from firstChild to lastChild in creation
// order, with the last on top. Removal first marks an object, which hides it from searches, and
// unlinks it once no dispatch or walk is using it. Several tests set that mark by hand to see the
// first half alone. Ids() reads one sibling list by its raw links, so marked objects still appear
// in it, and a null start gives an empty list.
std::vector<UINT> Ids(PumpObject* first) {
    std::vector<UINT> ids;
    for (; first; first = first->next) ids.push_back(first->block.id);
    return ids;
}

// The caller's structure is corrected as well as the object's copy. The rectangle arrives with
// left 50 and right 10, top 40 and bottom 20, and comes back with each pair in ascending order.
TEST_F(FrameworkTest, CreationNormalisesTheCallersTemplate) {
    TesFrameworkWindow w;
    struct Row {
        // 0x00400000 alone gains the top bit, while 0x00200000 pulls in 0x00400000. With both
        // already set nothing changes, so normalising a normalised value is harmless.
        DWORD in, out;
    } rows[] = {
        { 0x00400000, 0x80400000 },
        { 0x00200000, 0x00600000 },
        { 0x00600000, 0x00600000 },
        { 0, 0 },
    };
    for (auto& row : rows) {
        Attr a = ObjectTemplate(1, { 50, 40, 10, 20 }, row.in);
        PumpObject* o = PumpAppendChildObject(w.Hwnd(), w.Root(), &a, nullptr, nullptr);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(a.flags, row.out) << std::hex << row.in;
        EXPECT_EQ(o->block.flags, row.out);
        EXPECT_EQ(a.rect.left, 10);
        EXPECT_EQ(a.rect.top, 20);
        EXPECT_EQ(a.rect.right, 50);
        EXPECT_EQ(a.rect.bottom, 40);
        // Here the name is a function returning the object's block. The structure shares that
        // name, which is why the alias above has to say struct.
        EXPECT_EQ(PumpObjectAttributes(o), &o->block);
        EXPECT_TRUE(o->state & PUMP_OBJ_NEW);
    }
}

TEST_F(FrameworkTest, ChildrenAreAppendedLastAndParentKeepsLastChild) {
    TesFrameworkWindow w;
    PumpObject* p = MakeObject(w.Hwnd(), w.Root(), 1, { 0, 0, 100, 100 });
    PumpObject* a = MakeObject(w.Hwnd(), p, 2, { 0, 0, 10, 10 });
    PumpObject* b = MakeObject(w.Hwnd(), p, 3, { 0, 0, 10, 10 });
    PumpObject* c = MakeObject(w.Hwnd(), p, 4, { 0, 0, 10, 10 });
    EXPECT_EQ(Ids(p->firstChild), std::vector<UINT>({ 2, 3, 4 }));
    EXPECT_EQ(p->lastChild, c);
    EXPECT_EQ(b->parent, p);
    PumpRemoveObject(w.Hwnd(), c);
    // Removing the last child must move lastChild back to its predecessor, or the next append
    // would link to a destroyed object.
    EXPECT_EQ(p->lastChild, b);
    EXPECT_EQ(PumpGetObject(w.Hwnd(), p, PUMP_REL_LAST_CHILD), b);
    EXPECT_EQ(PumpGetObjectParent(w.Hwnd(), a), p);
}

struct RelationRow {
    int relation;
    int expected; // index into {none, first, second, third}
};

TEST_F(FrameworkTest, RelationsSkipObjectsMarkedForRemoval) {
    TesFrameworkWindow w;
    PumpObject* p = MakeObject(w.Hwnd(), w.Root(), 1, { 0, 0, 100, 100 });
    // Slot 0 stays null, so an expected index of 0 means that no object is found.
    PumpObject* objs[4] = { nullptr };
    for (int i = 1; i <= 3; ++i) objs[i] = MakeObject(w.Hwnd(), p, 10 + i, { 0, 0, 10, 10 });
    PumpObject* middle = objs[2];
    // The last two rows use relation numbers that are not valid, and these must give null rather
    // than fail.
    RelationRow rows[] = { { PUMP_REL_NEXT, 3 }, { PUMP_REL_NEXT_ALT, 3 }, { PUMP_REL_PREVIOUS, 1 },
                           { PUMP_REL_PREVIOUS_ALT, 1 }, { 6, 0 }, { -1, 0 } };
    for (auto& row : rows) EXPECT_EQ(PumpGetObject(w.Hwnd(), middle, row.relation), objs[row.expected]);
    // Only marks the two outer objects, leaving them linked, so the lookups have to step over
    // them. The middle one then becomes both first and last child and has no next sibling.
    objs[1]->state |= PUMP_OBJ_REMOVED;
    objs[3]->state |= PUMP_OBJ_REMOVED;
    EXPECT_EQ(PumpGetObject(w.Hwnd(), p, PUMP_REL_FIRST_CHILD), middle);
    EXPECT_EQ(PumpGetObject(w.Hwnd(), p, PUMP_REL_LAST_CHILD), middle);
    EXPECT_EQ(PumpGetObject(w.Hwnd(), middle, PUMP_REL_NEXT), nullptr);
    // Clears the marks so that teardown meets ordinary objects again.
    objs[1]->state = objs[3]->state = 0;
}

int LogType(PumpMsg* m, PumpObject* o, Attr*) {
    Calls().push_back(1000 + o->block.id);
    // The destruction event carries the object's left edge as its x coordinate. Tests using this
    // handler on several objects give each a different left edge.
    EXPECT_EQ(m->pt.x, o->block.rect.left);
    return 1;
}
int LogBeforeDestroyed(PumpMsg*, PumpObject* o, Attr*) {
    Calls().push_back(2000 + o->block.id);
    return 1;
}
int LogAfterDestroyed(PumpMsg*, PumpObject* o, Attr*) {
    Calls().push_back(3000 + o->block.id);
    return 1;
}

// The parent's before and type handlers run first (2001, 1001), then each child goes through all
// three of its chains, and the parent's after handler closes the sequence with 3001. A parent is
// therefore still intact while its children are destroyed.
TEST_F(FrameworkTest, DestroyingParentRaisesDestroyBeforeChildren) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpAddObjectTypeEvent(h, 7, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, LogType);
    PumpObject* p = MakeObject(h, w.Root(), 1, { 5, 5, 100, 100 }, 0, 7);
    PumpObject* kids[2] = { MakeObject(h, p, 2, { 6, 6, 10, 10 }, 0, 7), MakeObject(h, p, 3, { 7, 7, 10, 10 }, 0, 7) };
    for (PumpObject* o : { p, kids[0], kids[1] }) {
        PumpAddObjectEvent(h, o, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, LogBeforeDestroyed);
        PumpAddObjectEvent(h, o, PUMP_CHAIN_AFTER, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, LogAfterDestroyed);
    }
    PumpRemoveObject(h, p);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 2001, 1001, 2002, 1002, 3002, 2003, 1003, 3003, 3001 }));
    EXPECT_EQ(w.Root()->firstChild, nullptr);
    // The object chains went with their objects; only the type handler counts.
    EXPECT_EQ(TesDumpHandlerTables(h), "message 13714 (objects 1):\n");
}

TEST_F(FrameworkTest, DestroyingFocusedObjectClearsFocusAndAnnouncesIt) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    TesEventRecorder rec(h);
    rec.Listen(PUMP_MSG_FOCUS_CHANGED);
    // Set before the object exists: a new object whose entry matches this value takes the focus on
    // creation, which is the first of the two announcements.
    w.Record()->focusEntry = 55;
    PumpObject* o = MakeObject(h, w.Root(), 1, { 0, 0, 10, 10 }, PUMP_ATTR_SELECTABLE, 0, 55, PaintNoMarks);
    EXPECT_EQ(w.Record()->focused, o);
    EXPECT_TRUE(o->block.flags & PUMP_ATTR_FOCUSED);
    EXPECT_EQ(rec.Count(PUMP_MSG_FOCUS_CHANGED), 1u);
    PumpRemoveObject(h, o);
    // The window must not keep a pointer to a destroyed object.
    EXPECT_EQ(w.Record()->focused, nullptr);
    EXPECT_EQ(rec.Count(PUMP_MSG_FOCUS_CHANGED), 2u);
}

// Each of the first three objects fails one condition: 1 is hidden, 2 has no paint function, 3 has
// another entry. Object 4 meets them all and is focused as soon as it is created.
TEST_F(FrameworkTest, RebuiltObjectTakesFocusBackOnlyWhenVisibleAndPaintable) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    w.Record()->focusEntry = 55;
    PumpObject* hidden =
        MakeObject(h, w.Root(), 1, { 0, 0, 10, 10 }, PUMP_ATTR_SELECTABLE | PUMP_ATTR_HIDDEN, 0, 55, PaintNoMarks);
    PumpObject* noMarks = MakeObject(h, w.Root(), 2, { 0, 0, 10, 10 }, PUMP_ATTR_SELECTABLE, 0, 55);
    PumpObject* other = MakeObject(h, w.Root(), 3, { 0, 0, 10, 10 }, PUMP_ATTR_SELECTABLE, 0, 56, PaintNoMarks);
    EXPECT_EQ(w.Record()->focused, nullptr);
    PumpObject* right = MakeObject(h, w.Root(), 4, { 0, 0, 10, 10 }, PUMP_ATTR_SELECTABLE, 0, 55, PaintNoMarks);
    EXPECT_EQ(w.Record()->focused, right);
    (void)hidden, (void)noMarks, (void)other;
}

// The key is built from the entry, which becomes the name "1234", and from keyData, which becomes
// the pointer.
TEST_F(FrameworkTest, FocusableObjectGetsKeyFromItsEntry) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    Attr a = ObjectTemplate(1, { 0, 0, 10, 10 }, PUMP_ATTR_FOCUSABLE, 0, 1234);
    a.keyData = 0xABC;
    PumpObject* o = PumpAppendChildObject(h, w.Root(), &a, nullptr, nullptr);
    ASSERT_NE(o->block.key, nullptr);
    uintptr_t ptr = 0;
    const char* name = nullptr;
    PumpPropertyGet(h, o->block.key, &ptr, &name);
    EXPECT_EQ(ptr, 0xABCu);
    EXPECT_STREQ(name, "1234");
    EXPECT_EQ(PumpFindObjectByKey(h, o->block.key), o);
    // The key is remembered by the focus: a rebuilt object with the same key takes it.
    PumpProperty* key = o->block.key;
    // Holds a second use, so the key outlives its object. Removing the object gives back one use
    // and leaves a count of 1.
    PumpPropertyAddUse(h, key);
    w.Record()->focusKey = key;
    PumpRemoveObject(h, o);
    EXPECT_EQ(key->useCount, 1u);
    Attr b = ObjectTemplate(2, { 0, 0, 10, 10 }, PUMP_ATTR_FOCUSABLE, 0, 1234);
    // The same entry and data lead to the same key, so the new object matches the remembered focus
    // although its id differs.
    b.keyData = 0xABC;
    PumpObject* again = PumpAppendChildObject(h, w.Root(), &b, nullptr, PaintNoMarks);
    EXPECT_EQ(again->block.key, key);
    EXPECT_EQ(w.Record()->focused, again);
}

// Writing the key into the attributes replaces the default. Entry 99 would otherwise have named
// it, but the test finds "own".
int SetsKey(PumpMsg* m, PumpObject* o, Attr* a) {
    a->key = PumpAddProperty(m->window, 7, "own");
    Calls().push_back(o->block.id);
    return 1;
}

TEST_F(FrameworkTest, TypeHandlersMaySupplyTheKey) {
    TesFrameworkWindow w;
    PumpAddObjectTypeEvent(w.Hwnd(), 12, PUMP_APPEND, PUMP_MSG_OBJECT_KEY, SetsKey);
    PumpObject* o = MakeObject(w.Hwnd(), w.Root(), 1, { 0, 0, 10, 10 }, PUMP_ATTR_FOCUSABLE, 12, 99);
    const char* name = nullptr;
    PumpPropertyGet(w.Hwnd(), o->block.key, nullptr, &name);
    EXPECT_STREQ(name, "own");
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1 }));
}

// Answering 0 fails the event, which makes the creation fail.
int Refuse(PumpMsg*, PumpObject*, Attr*) { return 0; }

// A refused object is still taken through destruction, so handlers of that event see it once
// (1001) before the caller receives null.
TEST_F(FrameworkTest, FailingCreationEventLeavesNoObject) {
    TesFrameworkWindow w;
    PumpAddObjectTypeEvent(w.Hwnd(), 13, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, Refuse);
    PumpAddObjectTypeEvent(w.Hwnd(), 13, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, LogType);
    EXPECT_EQ(MakeObject(w.Hwnd(), w.Root(), 1, { 0, 0, 10, 10 }, 0, 13), nullptr);
    EXPECT_EQ(w.Root()->firstChild, nullptr);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1001 }));
}

// Objects b and twin sit directly below the root, while deep sits below a and was created before
// both. The search returns b all the same, because a whole sibling level is compared before any
// children.
TEST_F(FrameworkTest, SearchByIdLooksAtSiblingsBeforeDescending) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* a = MakeObject(h, w.Root(), 1, { 0, 0, 10, 10 });
    PumpObject* deep = MakeObject(h, a, 5, { 0, 0, 10, 10 });
    PumpObject* b = MakeObject(h, w.Root(), 5, { 0, 0, 10, 10 });
    PumpObject* twin = MakeObject(h, w.Root(), 5, { 0, 0, 10, 10 });
    EXPECT_EQ(PumpGetObjectFromID(h, 5), b);
    // The root itself answers to id 0.
    EXPECT_EQ(PumpGetObjectFromID(h, 0), w.Root());
    EXPECT_EQ(PumpGetChildObjectFromID(h, a, 5), deep);
    b->state |= PUMP_OBJ_REMOVED;
    // With b marked as removed the next sibling is found, still ahead of the deeper match.
    EXPECT_EQ(PumpGetObjectFromID(h, 5), twin);
    b->state = 0;
    RECT r;
    EXPECT_EQ(PumpGetObjectRectByID(h, 1, &r), 1);
    EXPECT_EQ(PumpGetObjectRectByID(h, 42, &r), 0);
}

// Required flags must be present, and an object is excluded only if it has every excluded flag.
// With 0x200 required and 0x300 excluded, the child (0x300) drops out but b (0x200) stays. Unlike
// the search by id, this one descends into a before trying b.
TEST_F(FrameworkTest, SearchByEntryHonoursRequiredAndExcludedFlags) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* a = MakeObject(h, w.Root(), 1, { 0, 0, 10, 10 }, 0x100, 0, 77);
    PumpObject* child = MakeObject(h, a, 2, { 0, 0, 10, 10 }, 0x300, 0, 77);
    PumpObject* b = MakeObject(h, w.Root(), 3, { 0, 0, 10, 10 }, 0x200, 0, 77);
    EXPECT_EQ(PumpFindObjectByEntry(h, 77, 0, 0), a);
    EXPECT_EQ(PumpFindObjectByEntry(h, 77, 0x200, 0), child); // depth first
    EXPECT_EQ(PumpFindObjectByEntry(h, 77, 0x200, 0x300), b); // all excluded flags set excludes
    EXPECT_EQ(PumpFindObjectByEntry(h, 78, 0, 0), nullptr);
}

TEST_F(FrameworkTest, FindAtReturnsHitElseNearestAlongAxis) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* p = MakeObject(h, w.Root(), 1, { 100, 100, 300, 300 });
    PumpObject* left = MakeObject(h, p, 2, { 100, 100, 120, 120 });   // centre x 110
    PumpObject* right = MakeObject(h, p, 3, { 200, 250, 240, 260 });  // centre x 220, y 255
    PumpObject* inner = MakeObject(h, left, 4, { 101, 101, 105, 105 });
    MakeObject(h, p, 5, { 150, 100, 160, 300 }, 0x10000000);           // lacks nothing: flags just differ
    // Points are relative to the start object's top-left corner.
    EXPECT_EQ(PumpFindObjectAt(h, p, 2, 2, 0, 0), inner);
    EXPECT_EQ(PumpFindObjectAt(h, p, 10, 10, 0, 0), left);
    // The window point is (230, 100), which hits nothing. Along x the centre of right is 10 away,
    // while left is 120 away.
    EXPECT_EQ(PumpFindObjectAt(h, p, 130, 0, 0, 0), right);     // x 230: nearest is right
    // An axis of 1 compares y instead: the centre of inner is 3 away from 100, that of left 10.
    EXPECT_EQ(PumpFindObjectAt(h, p, 130, 0, 1, 0), inner);     // y 100: nearest centre is inner's (103)
    // Only object 5 carries the required flag, so it is found although right is nearer.
    EXPECT_EQ(PumpFindObjectAt(h, p, 130, 0, 0, 0x10000000)->block.id, 5u);
    // The start object is not a candidate itself, and this one has no children.
    EXPECT_EQ(PumpFindObjectAt(h, right, 0, 0, 0, 0), nullptr);
}

int Collect(HWND, PumpObject* o, void*) {
    Calls().push_back(o->block.id);
    return 1;
}

// Packs type and id into one number, so 903 is object 3 seen as type 9.
int CollectType(UINT type, HWND, PumpObject* o, void*) {
    Calls().push_back(type * 100 + o->block.id);
    return 1;
}

// Walking backward reverses the siblings at each level but still visits a parent before its
// children: 4, 5, then 1, 3, 2. A null start covers everything below the root without the root
// itself.
TEST_F(FrameworkTest, WalksVisitForwardAndBackwardEachObjectBeforeItsChildren) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* a = MakeObject(h, w.Root(), 1, { 0, 0, 1, 1 }, 0, 9);
    MakeObject(h, a, 2, { 0, 0, 1, 1 }, 0, 8);
    MakeObject(h, a, 3, { 0, 0, 1, 1 }, 0, 9);
    PumpObject* b = MakeObject(h, w.Root(), 4, { 0, 0, 1, 1 }, 0, 8);
    MakeObject(h, b, 5, { 0, 0, 1, 1 }, 0, 9);
    PumpWalkObjectChildren(h, nullptr, Collect, nullptr);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1, 2, 3, 4, 5 }));
    Calls().clear();
    PumpWalkObjectChildrenBackward(h, nullptr, Collect, nullptr);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 4, 5, 1, 3, 2 }));
    Calls().clear();
    PumpWalkObjectsOfType(h, nullptr, 9, CollectType, nullptr);
    // Object 5 is found although its parent has another type, so the walk goes through objects
    // that do not match.
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 901, 903, 905 }));
    Calls().clear();
    // An explicit start object is left out as well; only what lies below it is visited.
    PumpWalkObjectChildren(h, a, Collect, nullptr);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 2, 3 }));
}

// Reads the id again after the removal, which holds only because the walk keeps the object until
// it moves on.
int RemoveEachAndStopAtThree(HWND h, PumpObject* o, void*) {
    Calls().push_back(o->block.id);
    PumpRemoveObject(h, o);
    // Until the walk leaves it, the object is still linked but searches skip it.
    EXPECT_EQ(PumpGetObjectFromID(h, o->block.id), nullptr);
    return o->block.id == 3 ? 0 : 1;
}

TEST_F(FrameworkTest, WalkCallbackMayRemoveItsObjectAndZeroEndsTheWalk) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* a = MakeObject(h, w.Root(), 1, { 0, 0, 1, 1 });
    MakeObject(h, a, 2, { 0, 0, 1, 1 });
    MakeObject(h, w.Root(), 3, { 0, 0, 1, 1 });
    MakeObject(h, w.Root(), 4, { 0, 0, 1, 1 });
    // Object 1 goes together with its child 2, and object 3 is removed and then ends the walk by
    // answering 0. Object 4 is never visited and stays.
    EXPECT_EQ(PumpWalkObjectChildren(h, nullptr, RemoveEachAndStopAtThree, nullptr), 0);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1, 3 })); // 1's subtree is not walked once it is removed
    EXPECT_EQ(Ids(w.Root()->firstChild), std::vector<UINT>({ 4 }));
}

// The front is the end of the list and the back its beginning, matching the order in which later
// siblings lie on top. Each move also has to keep lastChild and the closing null link right,
// whether the object comes from the start, the middle or the end.
TEST_F(FrameworkTest, ReorderingMovesObjectAmongSiblings) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* p = MakeObject(h, w.Root(), 1, { 0, 0, 50, 50 });
    PumpObject* a = MakeObject(h, p, 2, { 0, 0, 10, 10 });
    PumpObject* b = MakeObject(h, p, 3, { 0, 0, 10, 10 });
    PumpObject* c = MakeObject(h, p, 4, { 0, 0, 10, 10 });
    EXPECT_EQ(PumpBringObjectToFront(h, a), 1);
    EXPECT_EQ(Ids(p->firstChild), std::vector<UINT>({ 3, 4, 2 }));
    EXPECT_EQ(p->lastChild, a);
    EXPECT_EQ(PumpSendObjectToBack(h, a), 1);
    EXPECT_EQ(Ids(p->firstChild), std::vector<UINT>({ 2, 3, 4 }));
    EXPECT_EQ(p->lastChild, c);
    EXPECT_EQ(PumpMoveObjectToEnd(h, b), 1);
    EXPECT_EQ(Ids(p->firstChild), std::vector<UINT>({ 2, 4, 3 }));
    EXPECT_EQ(p->lastChild, b);
    EXPECT_EQ(PumpSendObjectToBack(h, b), 1);
    EXPECT_EQ(Ids(p->firstChild), std::vector<UINT>({ 3, 2, 4 }));
    EXPECT_EQ(p->lastChild, c);
    EXPECT_EQ(c->next, nullptr);
}

// Rectangles are in window coordinates, not relative to the parent, so a move has to shift each
// descendant too: the child's left edge goes from 20 to 25 and its bottom from 30 to 27.
TEST_F(FrameworkTest, MovingShiftsTheWholeSubtree) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* p = MakeObject(h, w.Root(), 1, { 10, 10, 50, 50 });
    PumpObject* c = MakeObject(h, p, 2, { 20, 20, 30, 30 });
    EXPECT_EQ(PumpMoveObject(h, p, 5, -3, 0), 1);
    EXPECT_EQ(p->block.rect.left, 15);
    EXPECT_EQ(p->block.rect.top, 7);
    EXPECT_EQ(c->block.rect.left, 25);
    EXPECT_EQ(c->block.rect.bottom, 27);
}

// The child spans 40 to 80 across and 0 to 20 down. Cut to its parent's 10 to 50 in both
// directions, that leaves 40 to 50 and 10 to 20. The other child lies wholly outside and yields an
// empty rectangle.
TEST_F(FrameworkTest, LargestBoundingRectIsClippedByAncestors) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* p = MakeObject(h, w.Root(), 1, { 10, 10, 50, 50 });
    PumpObject* c = MakeObject(h, p, 2, { 40, 0, 80, 20 });
    PumpObject* away = MakeObject(h, p, 3, { 60, 60, 70, 70 });
    RECT r;
    PumpGetLargestBoundingRect(h, c, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 20);
    PumpGetLargestBoundingRect(h, away, &r);
    EXPECT_TRUE(IsRectEmpty(&r));
}

TEST_F(FrameworkTest, RemovingTypeFindsItInsideOtherTypes) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* a = MakeObject(h, w.Root(), 1, { 0, 0, 1, 1 }, 0, 5);
    MakeObject(h, a, 2, { 0, 0, 1, 1 }, 0, 6);
    PumpObject* b = MakeObject(h, a, 3, { 0, 0, 1, 1 }, 0, 5);
    MakeObject(h, b, 4, { 0, 0, 1, 1 }, 0, 6);
    MakeObject(h, w.Root(), 5, { 0, 0, 1, 1 }, 0, 6);
    // Three objects go (2, 4 and 5), so the 1 means success and is not a count. Object 4 is
    // reached through objects of type 5, which stay.
    EXPECT_EQ(PumpRemoveObjectsOfType(h, w.Root(), 6), 1);
    PumpWalkObjectChildren(h, nullptr, Collect, nullptr);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1, 3 }));
    PumpRemoveObjectChildren(h, w.Root());
    EXPECT_EQ(w.Root()->firstChild, nullptr);
}

TEST(FrameworkNodes, ANodeComesZeroedAndAlignedWhateverItsSizeAndWhateverWasThereBefore) {
    // The pairs 16 and 17, 512 and 513 straddle powers of two. Size 0 must still give a node with
    // one usable byte, hence the adjustment below.
    for (size_t size : { (size_t)0, (size_t)1, (size_t)16, (size_t)17, (size_t)200, (size_t)512, (size_t)513,
                         (size_t)5000 }) {
        const size_t n = size ? size : 1;
        auto* dirty = (unsigned char*)PumpAllocNode(size);
        ASSERT_NE(dirty, nullptr);
        // Fills the node before freeing it, so that if the next allocation reuses the memory, old
        // contents would be noticed.
        memset(dirty, 0xAB, n);
        EXPECT_EQ(PumpFreeNode(dirty), 1);
        auto* again = (unsigned char*)PumpAllocNode(size);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ((uintptr_t)again % sizeof(void*), 0u) << size;
        size_t nonZero = 0;
        for (size_t i = 0; i < n; ++i) nonZero += again[i] != 0;
        EXPECT_EQ(nonZero, 0u) << "a node of " << size << " bytes came with old contents";
        EXPECT_EQ(PumpFreeNode(again), 1);
    }
    // Freeing null is allowed and reports success.
    EXPECT_EQ(PumpFreeNode(nullptr), 1);
}

// The child carries neither the hidden flag nor the removal mark. Both answers come from its
// parent, and being hidden does not count as being removed.
TEST_F(FrameworkTest, VisibilityAndRemovalFollowAncestors) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* p = MakeObject(h, w.Root(), 1, { 0, 0, 1, 1 }, PUMP_ATTR_HIDDEN);
    PumpObject* c = MakeObject(h, p, 2, { 0, 0, 1, 1 });
    EXPECT_EQ(PumpIsObjectVisible(c), 0);
    EXPECT_EQ(PumpIsObjectRemoved(c), 0);
    p->state |= PUMP_OBJ_REMOVED;
    EXPECT_EQ(PumpIsObjectRemoved(c), 1);
    // Clears only the removal bit so that teardown can remove the parent normally.
    p->state &= ~PUMP_OBJ_REMOVED;
}

}  // namespace

namespace {

// Object handlers receive no data of their own, so the object to remove is passed through this
// variable.
static PumpObject* g_sibling;

int RemoveSibling(PumpMsg* m, PumpObject* o, struct PumpObjectAttributes*) {
    Calls().push_back(o->block.id);
    // Leaves the object alone when it is the one being destroyed, so it never asks for its own
    // removal.
    if (g_sibling && g_sibling != o) PumpRemoveObject(m->window, g_sibling);
    return 1;
}

// Destroying the parent (id 0) already asks for the removal of object 2, which belongs to the same
// subtree, and object 1 asks again. Object 2 must still wait its turn and be destroyed just once,
// giving 0, 1, 2.
TEST_F(FrameworkTest, DestructionHandlerRemovingAnotherObjectOfTheSubtreeIsSafe) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    struct PumpObjectAttributes a = {};
    a.type = 70;
    PumpObject* p = PumpAppendChildObject(h, w.Root(), &a, nullptr, nullptr);
    a.id = 1;
    PumpAppendChildObject(h, p, &a, nullptr, nullptr);
    a.id = 2;
    g_sibling = PumpAppendChildObject(h, p, &a, nullptr, nullptr);
    PumpAddObjectTypeEvent(h, 70, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, RemoveSibling);
    PumpRemoveObject(h, p);
    // The object is gone, so the pointer is cleared before anything else can use it.
    g_sibling = nullptr;
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 0, 1, 2 })); // each destroyed once
    EXPECT_EQ(w.Root()->firstChild, nullptr);
}

}  // namespace
