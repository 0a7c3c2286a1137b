// The selection set over records of a real book: nodes and items, marking for safe
// deletion, held-back notices, shift-click extension and the focus, with the
// references the selection holds on its records.
#include "framework_test.h"
#include "test_book.h"

namespace {

using Attr = struct PumpObjectAttributes;
using Names = std::vector<std::string>;

// Whether a record handle is still open: a released handle is no record any more.
bool Live(BackRecord record) {
    // The trap listens for error 1, which marks a handle that is no record; only its hit count
    // decides, and the table returned by BackRecGetTable is dropped.
    UtilTrap notARecord(1);
    BackRecGetTable(record);
    bool live = notARecord.Hits() == 0;
    // Tests probe handles they expect to be dead, so the error left by the probe is cleared before
    // the caller goes on.
    UtilClearError();
    return live;
}

// Handles have two kinds of owner here: the test, through held, and the window's selection or
// focus, through references of their own. Release gives up the first kind, after which Live shows
// whether the second is still there.
class SelectionTest : public FrameworkTest {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on a book that
    // is not Ok.
    void SetUp() override {
        FrameworkTest::SetUp();
        ASSERT_TRUE(book.Ok());
    }
    // Members are destroyed only after TearDown, so the book still exists while the leftover
    // handles are closed. The Live check skips handles that have already been closed elsewhere.
    void TearDown() override {
        for (BackRecord r : held)
            if (Live(r)) BackRecClose(r, 0);
        FrameworkTest::TearDown();
    }
    // A row written to the book; the test's handle is released at the end.
    uintptr_t Row(const char* name, int order = 0, int table = 0) {
        BackRecord r = book.Add(name, order, table);
        EXPECT_GT(r, 0) << name;
        held.push_back(r);
        return (uintptr_t)r;
    }
    // Another handle of the row at a position of an index.
    uintptr_t At(int index, long position) {
        // Positions count from 1: with rows "a" and "b", At(0, 1) opens "a" and At(0, 2) opens
        // "b".
        BackRecord r = book.At(index, position);
        EXPECT_GT(r, 0) << position;
        held.push_back(r);
        return (uintptr_t)r;
    }
    // Gives up the test's own handle, so only the selection's references keep it.
    void Release(uintptr_t entry) {
        // The handle must leave held, or TearDown could find it live through the selection's
        // reference and close it a second time.
        std::erase(held, (BackRecord)entry);
        BackRecClose((BackRecord)entry, 0);
    }
    // Objects made here all cover the same rectangle, so tests tell them apart by pointer and not
    // by place. The value travels with the object to the node of its entry.
    PumpObject* Show(uintptr_t entry, UINT id, uintptr_t value = 0) {
        Attr a = {};
        a.id = id;
        a.entry = entry;
        a.flags = PUMP_ATTR_SELECTABLE;
        a.selectionValue = value;
        a.rect = { 0, 0, 10, 10 };
        return PumpAppendChildObject(w.Hwnd(), w.Root(), &a, nullptr, PaintNoMarks);
    }
    // Gives names newest first and leaves out nodes pending removal, which can still be on the
    // list. Names are read through the node's own entry, so this also works once the test has
    // released its handles.
    Names Selected() {
        Names names;
        SelectionNode* n = nullptr;
        // n is both result and cursor: each step moves on from the node it names, and null ends
        // the walk.
        for (SelGetFirstEntry(w.Hwnd(), nullptr, &n); n; SelGetNextEntry(w.Hwnd(), nullptr, &n))
            if (!n->removalPending) names.push_back(TesTestBook::Name((BackRecord)n->entry));
        return names;
    }
    TesTestBook book;
    std::vector<BackRecord> held;
    // Declared after book and therefore destroyed before it, so the window goes while the records
    // its selection may refer to still have their book.
    TesFrameworkWindow w{ PUMP_CREATE_SELECTION };
};

// Selecting by entry marks both objects that show it, yet the set counts one entry. The node lives
// as long as one item is left: removing the first object only clears that object's flag.
TEST_F(SelectionTest, EntryShownByTwoObjectsIsOneNodeWithTwoItems) {
    uintptr_t e = Row("a");
    PumpObject* a = Show(e, 1);
    PumpObject* b = Show(e, 2);
    EXPECT_EQ(SelSelectEntry(w.Hwnd(), e, 0), 1);
    EXPECT_EQ(SelCountEntries(w.Hwnd()), 1);
    SelectionNode* n = SelGetFirstEntry(w.Hwnd(), nullptr, nullptr);
    ASSERT_NE(n, nullptr);
    ASSERT_NE(n->firstItem, nullptr);
    ASSERT_NE(n->firstItem->next, nullptr);
    EXPECT_TRUE(a->block.flags & PUMP_ATTR_SELECTED);
    EXPECT_TRUE(b->block.flags & PUMP_ATTR_SELECTED);
    Release(e);
    EXPECT_TRUE(Live((BackRecord)e)) << "the node holds a reference";
    SelRemoveObject(w.Hwnd(), a, nullptr, 1);
    EXPECT_FALSE(a->block.flags & PUMP_ATTR_SELECTED);
    EXPECT_TRUE(SelIsEntrySelected(w.Hwnd(), e));
    // With its last item taken out by SelRemoveObject the node goes too. PumpRemoveObject differs:
    // it drops the item and leaves the node selected.
    SelRemoveObject(w.Hwnd(), b, nullptr, 1);
    EXPECT_EQ(SelCountEntries(w.Hwnd()), 0);
    EXPECT_FALSE(Live((BackRecord)e)) << "the last object's removal releases the node's reference";
}

// Entries are matched by record and not by handle value. Row "b" is the counter-check: a handle of
// another record must not match.
TEST_F(SelectionTest, AnotherHandleOfTheSameRecordIsTheSameEntry) {
    uintptr_t e = Row("a");
    Row("b");
    uintptr_t again = At(0, 1);
    ASSERT_NE(again, e);
    PumpObject* o = Show(again, 1);
    SelSelectEntry(w.Hwnd(), e, 0);
    EXPECT_TRUE(o->block.flags & PUMP_ATTR_SELECTED) << "the object shows the same record";
    EXPECT_TRUE(SelIsEntrySelected(w.Hwnd(), again));
    EXPECT_FALSE(SelIsEntrySelected(w.Hwnd(), At(0, 2)));
    // Selecting through the second handle still answers 1, but it finds the existing node, so the
    // count stays at 1.
    EXPECT_EQ(SelSelectEntry(w.Hwnd(), again, 0), 1);
    EXPECT_EQ(SelCountEntries(w.Hwnd()), 1);
    EXPECT_EQ(PumpFindObjectByEntry(w.Hwnd(), e, 0, 0), o);
    EXPECT_EQ(SelDeselectEntry(w.Hwnd(), e), 1);
    EXPECT_FALSE(o->block.flags & PUMP_ATTR_SELECTED);
    EXPECT_EQ(SelCountEntries(w.Hwnd()), 0);
}

TEST_F(SelectionTest, NewestSelectedEntryComesFirst) {
    uintptr_t a = Row("a"), b = Row("b"), c = Row("c");
    SelSelectEntry(w.Hwnd(), a, 0);
    SelSelectEntry(w.Hwnd(), b, 0);
    SelSelectEntry(w.Hwnd(), c, 0);
    EXPECT_EQ(Selected(), Names({ "c", "b", "a" }));
    SelectionNode* n = nullptr;
    SelGetLastEntry(w.Hwnd(), nullptr, &n);
    EXPECT_EQ(n->entry, a);
    // The backward walk starts at the oldest entry and goes toward newer ones. SelNextBackward is
    // given no cursor, so it depends on the SelBeginBackward call before it.
    EXPECT_EQ(SelBeginBackward(w.Hwnd(), nullptr)->entry, a);
    EXPECT_EQ(SelNextBackward(w.Hwnd(), nullptr)->entry, b);
}

// The record is created but not written to the book. Selecting it answers 1 all the same, so
// callers can't read that answer as proof that the set grew.
TEST_F(SelectionTest, EntryNeverStoredChangesNothing) {
    BackRecord fresh = BackRecCreate(book.Table());
    ASSERT_GT(fresh, 0);
    held.push_back(fresh);
    EXPECT_EQ(SelSelectEntry(w.Hwnd(), (uintptr_t)fresh, 0), 1);
    EXPECT_EQ(SelCountEntries(w.Hwnd()), 0);
}

// Rows "a" and "c" get an object while "b" and "d" do not, so the walk meets nodes with and
// without items. The test's handles are released first, leaving the nodes as the holders of the
// records.
TEST_F(SelectionTest, MarkingVisitsEachEntryOnceWhileDeletingThem) {
    std::vector<uintptr_t> rows;
    for (const char* name : { "a", "b", "c", "d" }) {
        uintptr_t e = Row(name);
        if (rows.size() % 2 == 0) Show(e, (UINT)rows.size() + 1);
        SelSelectEntry(w.Hwnd(), e, 0);
        rows.push_back(e);
    }
    for (uintptr_t e : rows) Release(e);
    SelMarkAllEntries(w.Hwnd(), nullptr);
    Names visited;
    SelectionNode* n = nullptr;
    // The step expression continues from n, whose entry the body has just removed. Marking
    // everything beforehand is what lets the walk go on from such a node.
    for (SelGetFirstEntry(w.Hwnd(), nullptr, &n); n; SelGetNextEntry(w.Hwnd(), nullptr, &n)) {
        // The name has to be read before the row is deleted on the next line.
        visited.push_back(TesTestBook::Name((BackRecord)n->entry));
        EXPECT_TRUE(book.Delete((BackRecord)n->entry));
        EXPECT_EQ(SelRemoveEntry(w.Hwnd(), nullptr, n->entry), 1);
    }
    EXPECT_EQ(visited, Names({ "d", "c", "b", "a" }));
    EXPECT_EQ(SelCountEntries(w.Hwnd()), 0);
    SelClear(w.Hwnd(), nullptr);
    EXPECT_EQ(SelGetFirstEntry(w.Hwnd(), nullptr, nullptr), nullptr);
    for (uintptr_t e : rows) EXPECT_FALSE(Live((BackRecord)e));
    EXPECT_EQ(BackIndexGetCount(book.Table(), 0), 0);
}

// Only "a" is in the set when it is marked. Since "b" joins afterwards, neither of the two clears
// takes it.
TEST_F(SelectionTest, EntriesAddedWhileMarkingStaySelected) {
    uintptr_t a = Row("a"), b = Row("b");
    SelSelectEntry(w.Hwnd(), a, 0);
    SelMarkAllEntries(w.Hwnd(), nullptr);
    SelSelectEntry(w.Hwnd(), b, 0);
    SelClearKeepMarked(w.Hwnd(), nullptr);
    SelClear(w.Hwnd(), nullptr);
    EXPECT_EQ(Selected(), Names({ "b" }));
}

// Suspensions are counted: after two of them, one resumption still keeps notices back.
// SelSuspendNotify names no window, so the count is not tied to w and has to be balanced before
// the test ends.
TEST_F(SelectionTest, NestedSuspensionsNeedAsManyResumptions) {
    TesEventRecorder rec(w.Hwnd());
    rec.Listen(PUMP_MSG_SELECTION_CHANGED);
    uintptr_t a = Row("a"), b = Row("b"), c = Row("c");
    PumpObject* shown = Show(c, 1);
    SelSuspendNotify(1);
    SelSuspendNotify(1);
    SelAddEntry(w.Hwnd(), a, 0);
    SelSuspendNotify(0);
    SelAddEntry(w.Hwnd(), b, 0);
    SelAddObject(w.Hwnd(), shown, nullptr);
    SelRemoveObject(w.Hwnd(), shown, nullptr, 1);
    SelRemoveEntry(w.Hwnd(), nullptr, b);
    EXPECT_EQ(rec.Count(PUMP_MSG_SELECTION_CHANGED), 0u);
    SelSuspendNotify(0);
    // The total of 1 covers both the resumption and this addition, so the changes made during the
    // suspension are not announced one by one afterwards.
    SelAddEntry(w.Hwnd(), c, 0);
    EXPECT_EQ(rec.Count(PUMP_MSG_SELECTION_CHANGED), 1u);
    // Clearing the main part announces once, whatever it removes.
    rec.Clear();
    // Both "a" and "c" are selected here, so two removals share the single notice.
    SelClearKeepMarked(w.Hwnd(), nullptr);
    EXPECT_EQ(rec.Count(PUMP_MSG_SELECTION_CHANGED), 1u);
}

// Rows whose names run against their order, so the two indexes disagree on positions.
class ShiftClickTest : public SelectionTest {
protected:
    void SetUp() override {
        SelectionTest::SetUp();
        const char* names[] = { "f", "e", "d", "c", "b", "a" };
        // The rows stay in the book after their handles are released. By order, positions 1 to 6
        // are "f" to "a"; by name they are "a" to "f", so "e" is second in one index and fifth in
        // the other.
        for (int i = 0; i < 6; ++i) Release(Row(names[i], i + 1));
    }
    uintptr_t ByOrder(long position) { return At(TesTestBook::FIELD_ORDER, position); }
};

// The first entry is "e" at 2 and the click is on "b" at 5. The range is added from 2 up to 5, and
// since the newest comes first, the list reads b, c, d, e.
TEST_F(ShiftClickTest, SelectsTheRangeFromTheFirstEntryToTheClickedOne) {
    TesEventRecorder rec(w.Hwnd());
    rec.Listen(PUMP_MSG_SELECTION_CHANGED);
    PumpObject* clicked = Show(ByOrder(5), 5);
    SelSelectEntry(w.Hwnd(), ByOrder(2), 0);
    // Drops the notice of the selection just made, so that the count below belongs to the range
    // alone.
    rec.Clear();
    EXPECT_EQ(SelSameFileEntry(w.Hwnd(), clicked), 1);
    EXPECT_EQ(Selected(), Names({ "b", "c", "d", "e" }));
    EXPECT_TRUE(clicked->block.flags & PUMP_ATTR_SELECTED) << "the range reaches the clicked object";
    EXPECT_EQ(rec.Count(PUMP_MSG_SELECTION_CHANGED), 1u) << "one notice for the whole range";
}

// From "c" at 4 the range runs down to "e" at 2, which makes the clicked entry the newest again.
TEST_F(ShiftClickTest, GoesDownWhenTheClickIsAboveTheFirstEntry) {
    PumpObject* clicked = Show(ByOrder(2), 2);
    SelSelectEntry(w.Hwnd(), ByOrder(4), 0);
    EXPECT_EQ(SelSameFileEntry(w.Hwnd(), clicked), 1);
    EXPECT_EQ(Selected(), Names({ "e", "d", "c" }));
}

TEST_F(ShiftClickTest, CountsPositionsInTheFirstEntrysIndex) {
    // The clicked handle came through the name index, where "c" is third, not fourth.
    uintptr_t c = At(TesTestBook::FIELD_NAME, 3);
    ASSERT_EQ(TesTestBook::Name((BackRecord)c), "c");
    // Position 3 in the order index is "d". Taking the handle's own position would therefore end
    // the range one row early; looked up by order, "c" is at 4 and the range is f, e, d, c.
    PumpObject* clicked = Show(c, 4);
    SelSelectEntry(w.Hwnd(), ByOrder(1), 0);
    EXPECT_EQ(SelSameFileEntry(w.Hwnd(), clicked), 1);
    EXPECT_EQ(Selected(), Names({ "c", "d", "e", "f" }));
}

// The list starts with "e" at 2, but the anchor "c" at 4 lies between it and the click at 6. The
// range is then 4 to 6, and "e" drops out of the selection.
TEST_F(ShiftClickTest, StartsFromTheAnchorWhenItLiesTowardTheClick) {
    SelSelectEntry(w.Hwnd(), ByOrder(4), 0); // the anchor
    SelAddEntry(w.Hwnd(), ByOrder(2), 0);    // first, but not selected by entry
    PumpObject* clicked = Show(ByOrder(6), 6);
    EXPECT_EQ(SelSameFileEntry(w.Hwnd(), clicked), 1);
    EXPECT_EQ(Selected(), Names({ "a", "b", "c" }));
    // The three ByOrder calls put the handles of "c", "e" and "a" into held in that order, so the
    // third from the end is the anchor's.
    EXPECT_EQ(w.Record()->selectedEntry, held[held.size() - 3]) << "the anchor stays where it was";
}

// The list is c, d, e, f before the click on "e". What stands ahead of it, "c" and "d", was
// selected later and goes; "e" itself and the older "f" stay.
TEST_F(ShiftClickTest, OnASelectedEntryDropsThoseSelectedAfterIt) {
    PumpObject* clicked = Show(ByOrder(2), 2);
    for (long i = 1; i <= 4; ++i) SelSelectEntry(w.Hwnd(), ByOrder(i), 0);
    ASSERT_TRUE(clicked->block.flags & PUMP_ATTR_SELECTED);
    EXPECT_EQ(SelSameFileEntry(w.Hwnd(), clicked), 1);
    EXPECT_EQ(Selected(), Names({ "e", "f" }));
}

// A position in one table says nothing about a place in another, so no range is built. The clicked
// entry joins at the front, and the entries already selected remain.
TEST_F(ShiftClickTest, InAnotherTableSelectsOnlyTheClickedEntry) {
    uintptr_t other = Row("other", 9, 1);
    PumpObject* clicked = Show(other, 9);
    SelSelectEntry(w.Hwnd(), ByOrder(1), 0);
    SelSelectEntry(w.Hwnd(), ByOrder(3), 0);
    EXPECT_EQ(SelSameFileEntry(w.Hwnd(), clicked), 1);
    EXPECT_EQ(Selected(), Names({ "other", "d", "f" }));
}

// With no first entry there is nothing to start a range from. The node takes its selectionValue,
// 44, from the clicked object.
TEST_F(ShiftClickTest, WithNothingSelectedSelectsTheClickedEntry) {
    PumpObject* clicked = Show(ByOrder(3), 3, 44);
    EXPECT_EQ(SelSameFileEntry(w.Hwnd(), clicked), 1);
    EXPECT_EQ(Selected(), Names({ "d" }));
    EXPECT_EQ(SelGetFirstEntry(w.Hwnd(), nullptr, nullptr)->selectionValue, 44u);
}

TEST_F(SelectionTest, NewObjectOfSelectedEntryJoinsItsNode) {
    uintptr_t e = Row("a");
    // No object shows the record yet, so the node starts without items.
    SelSelectEntry(w.Hwnd(), e, 0);
    PumpObject* o = Show(At(0, 1), 1, 77); // the page was rebuilt with a new handle
    EXPECT_TRUE(o->block.flags & PUMP_ATTR_SELECTED);
    SelectionNode* n = SelGetFirstEntry(w.Hwnd(), nullptr, nullptr);
    EXPECT_EQ(n->selectionValue, 77u);
    ASSERT_NE(n->firstItem, nullptr);
    EXPECT_EQ(n->firstItem->object, o);
    PumpRemoveObject(w.Hwnd(), o);
    EXPECT_EQ(n->firstItem, nullptr); // the node stays, without the object
    EXPECT_TRUE(SelIsEntrySelected(w.Hwnd(), e));
}

// The object covers 0 to 10 both ways, so (5, 5) hits it and (50, 50) misses.
TEST_F(SelectionTest, SelectedObjectAtPointIsFound) {
    uintptr_t e = Row("a");
    PumpObject* o = Show(e, 1);
    SelSelectEntry(w.Hwnd(), e, 0);
    EXPECT_EQ(SelObjectAtPoint(w.Hwnd(), 5, 5), o);
    EXPECT_EQ(SelObjectAtPoint(w.Hwnd(), 50, 50), nullptr);
}

// The SELECTED flag follows whichever part is the main one: after the swap "a" loses it and "b"
// gains it. Selected passes a null part, which stands for the main part, so it now lists "b".
TEST_F(SelectionTest, SwappingPartsMovesTheShownSelection) {
    uintptr_t a = Row("a"), b = Row("b");
    PumpObject* oa = Show(a, 1);
    PumpObject* ob = Show(b, 2);
    SelSelectEntry(w.Hwnd(), a, 0);
    PumpSelectionPart* other = PumpAddSelectionPart(w.Hwnd());
    PumpSelectionPart* main = w.Record()->mainSelection;
    SelAddObject(w.Hwnd(), ob, other);
    SelShowSelection(w.Hwnd(), other, 0);
    EXPECT_EQ(SelSwapSelection(w.Hwnd(), other), main);
    EXPECT_FALSE(oa->block.flags & PUMP_ATTR_SELECTED);
    EXPECT_TRUE(ob->block.flags & PUMP_ATTR_SELECTED);
    EXPECT_EQ(Selected(), Names({ "b" }));
}

// One entry has an object and the other has none, so both kinds of node must let go of their
// record when the window is destroyed.
TEST_F(SelectionTest, DetachingReleasesEverySelectedEntry) {
    uintptr_t a = Row("a"), b = Row("b");
    Show(a, 1);
    SelSelectEntry(w.Hwnd(), a, 0);
    SelSelectEntry(w.Hwnd(), b, 0);
    SelMarkAllEntries(w.Hwnd(), nullptr); // even in the middle of marking
    Release(a);
    Release(b);
    EXPECT_TRUE(Live((BackRecord)a) && Live((BackRecord)b));
    w.Destroy();
    EXPECT_FALSE(Live((BackRecord)a));
    EXPECT_FALSE(Live((BackRecord)b));
}

// The focus keeps its own reference on the record, separate from the test's handle, and gives it
// back when the focus is cleared. Setting and clearing each raise one event, which makes 2.
TEST_F(SelectionTest, FocusMovesWithEventsAndReferences) {
    TesEventRecorder rec(w.Hwnd());
    rec.Listen(PUMP_MSG_FOCUS_CHANGED);
    uintptr_t e = Row("a");
    Attr a = {};
    a.entry = e;
    a.flags = PUMP_ATTR_FOCUSABLE;
    a.rect = { 0, 0, 10, 10 };
    PumpObject* o = PumpAppendChildObject(w.Hwnd(), w.Root(), &a, nullptr, PaintNoMarks);
    EXPECT_EQ(PumpSetFocusObject(w.Hwnd(), o), 1);
    PumpFocusState* s = PumpGetFocusState(w.Hwnd());
    EXPECT_EQ(s->focused, o);
    EXPECT_EQ(s->focusEntry, e);
    EXPECT_TRUE(o->block.flags & PUMP_ATTR_FOCUSED);
    Release(e);
    EXPECT_TRUE(Live((BackRecord)e)) << "the focus entry holds a reference";
    EXPECT_EQ(PumpSetFocusObject(w.Hwnd(), nullptr), 1);
    EXPECT_FALSE(Live((BackRecord)e));
    EXPECT_EQ(rec.Count(PUMP_MSG_FOCUS_CHANGED), 2u);
}

// The focus can rest on a record that no object shows. Had the second call taken another
// reference, the single clearing call would leave the record live and the last check would fail.
TEST_F(SelectionTest, FocusingARecordWithoutObjectHoldsOneReference) {
    uintptr_t e = Row("a");
    EXPECT_EQ(PumpSetFocusObjectEx(w.Hwnd(), e), 1);
    EXPECT_EQ(PumpSetFocusObjectEx(w.Hwnd(), e), 1); // the same record again takes no second one
    Release(e);
    EXPECT_TRUE(Live((BackRecord)e));
    EXPECT_EQ(PumpSetFocusObjectEx(w.Hwnd(), 0), 1);
    EXPECT_FALSE(Live((BackRecord)e));
}

TEST_F(SelectionTest, ObjectShowingTheFocusRecordThroughANewHandleTakesTheFocus) {
    uintptr_t e = Row("a");
    Row("b");
    ASSERT_EQ(PumpSetFocusObjectEx(w.Hwnd(), e), 1);
    Attr a = {};
    a.flags = PUMP_ATTR_FOCUSABLE | PUMP_ATTR_SELECTABLE;
    a.rect = { 0, 0, 10, 10 };
    a.entry = At(0, 2);
    PumpObject* other = PumpAppendChildObject(w.Hwnd(), w.Root(), &a, nullptr, PaintNoMarks);
    // The focus record is set, but the object just added shows "b", so no object has the focus
    // yet.
    EXPECT_EQ(w.Record()->focused, nullptr);
    a.entry = At(0, 1); // the page was rebuilt: a new handle of the focused record
    PumpObject* rebuilt = PumpAppendChildObject(w.Hwnd(), w.Root(), &a, nullptr, PaintNoMarks);
    EXPECT_EQ(w.Record()->focused, rebuilt);
    EXPECT_TRUE(rebuilt->block.flags & PUMP_ATTR_FOCUSED);
    EXPECT_FALSE(other->block.flags & PUMP_ATTR_FOCUSED);
}

// The object lacks PUMP_ATTR_FOCUSABLE, so the call answers 0 and leaves the focus empty. The trap
// has to be in place before the call that raises.
TEST_F(SelectionTest, FocusingObjectThatCannotTakeItRaises86) {
    Attr a = {};
    a.rect = { 0, 0, 10, 10 };
    PumpObject* plain = PumpAppendChildObject(w.Hwnd(), w.Root(), &a, nullptr, nullptr);
    UtilTrap trap(86);
    EXPECT_EQ(PumpSetFocusObject(w.Hwnd(), plain), 0);
    EXPECT_EQ(UtilGetErrorCode(), 86);
    EXPECT_EQ(w.Record()->focused, nullptr);
}

}  // namespace
