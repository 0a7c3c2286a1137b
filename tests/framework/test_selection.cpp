// The selection set over a fake store: nodes and items, marking for safe
// deletion, held-back notices, shift-click extension and the focus.
#include "fake_store.h"
#include "framework_test.h"

namespace {

using Attr = struct PumpObjectAttributes;

INT_PTR Marks(HWND, HDC, PumpObject*, Attr*, DWORD) { return 1; }

class SelectionTest : public FrameworkTest {
protected:
    PumpObject* Show(uintptr_t entry, UINT id, uintptr_t value = 0) {
        Attr a = {};
        a.id = id;
        a.entry = entry;
        a.flags = PUMP_ATTR_SELECTABLE;
        a.selectionValue = value;
        a.rect = { 0, 0, 10, 10 };
        return PumpAppendChildObject(w.Hwnd(), w.Root(), &a, nullptr, Marks);
    }
    std::vector<long> SelectedIds() {
        std::vector<long> ids;
        SelectionNode* n = nullptr;
        for (SelGetFirstEntry(w.Hwnd(), nullptr, &n); n; SelGetNextEntry(w.Hwnd(), nullptr, &n))
            if (!n->removalPending) ids.push_back(store.Get(n->entry)->id);
        return ids;
    }
    TesFakeStore store;
    TesFrameworkWindow w{ PUMP_CREATE_SELECTION };
};

TEST_F(SelectionTest, EntryShownByTwoObjectsIsOneNodeWithTwoItems) {
    uintptr_t e = store.Add(1, 10);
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
    EXPECT_EQ(store.Get(e)->refs, 1);
    SelRemoveObject(w.Hwnd(), a, nullptr, 1);
    EXPECT_FALSE(a->block.flags & PUMP_ATTR_SELECTED);
    EXPECT_TRUE(SelIsEntrySelected(w.Hwnd(), e));
    SelRemoveObject(w.Hwnd(), b, nullptr, 1);
    EXPECT_FALSE(SelIsEntrySelected(w.Hwnd(), e));
    EXPECT_EQ(store.Get(e)->refs, 0);
}

TEST_F(SelectionTest, NewestSelectedEntryComesFirst) {
    uintptr_t a = store.Add(1, 1), b = store.Add(1, 2), c = store.Add(1, 3);
    SelSelectEntry(w.Hwnd(), a, 0);
    SelSelectEntry(w.Hwnd(), b, 0);
    SelSelectEntry(w.Hwnd(), c, 0);
    EXPECT_EQ(SelectedIds(), std::vector<long>({ 3, 2, 1 }));
    SelectionNode* n = nullptr;
    SelGetLastEntry(w.Hwnd(), nullptr, &n);
    EXPECT_EQ(store.Get(n->entry)->id, 1);
    EXPECT_EQ(store.Get(SelBeginBackward(w.Hwnd(), nullptr)->entry)->id, 1);
    EXPECT_EQ(store.Get(SelNextBackward(w.Hwnd(), nullptr)->entry)->id, 2);
}

TEST_F(SelectionTest, EntryNeverStoredChangesNothing) {
    uintptr_t e = store.Add(1, 1);
    store.Get(e)->stored = false;
    EXPECT_EQ(SelSelectEntry(w.Hwnd(), e, 0), 1);
    EXPECT_EQ(SelCountEntries(w.Hwnd()), 0);
}

TEST_F(SelectionTest, MarkingVisitsEachEntryOnceWhileDeletingThem) {
    for (long i = 1; i <= 4; ++i) {
        uintptr_t e = store.Add(1, i);
        if (i % 2) Show(e, (UINT)i);
        SelSelectEntry(w.Hwnd(), e, 0);
    }
    SelMarkAllEntries(w.Hwnd(), nullptr);
    std::vector<long> visited;
    SelectionNode* n = nullptr;
    for (SelGetFirstEntry(w.Hwnd(), nullptr, &n); n; SelGetNextEntry(w.Hwnd(), nullptr, &n)) {
        visited.push_back(store.Get(n->entry)->id);
        EXPECT_EQ(SelRemoveEntry(w.Hwnd(), nullptr, n->entry), 1);
    }
    EXPECT_EQ(visited, std::vector<long>({ 4, 3, 2, 1 }));
    EXPECT_EQ(SelCountEntries(w.Hwnd()), 0);
    SelClear(w.Hwnd(), nullptr);
    EXPECT_EQ(SelGetFirstEntry(w.Hwnd(), nullptr, nullptr), nullptr);
    EXPECT_EQ(store.TotalRefs(), 0);
}

TEST_F(SelectionTest, EntriesAddedWhileMarkingStaySelected) {
    uintptr_t a = store.Add(1, 1), b = store.Add(1, 2);
    SelSelectEntry(w.Hwnd(), a, 0);
    SelMarkAllEntries(w.Hwnd(), nullptr);
    SelSelectEntry(w.Hwnd(), b, 0);
    SelClearKeepMarked(w.Hwnd(), nullptr);
    SelClear(w.Hwnd(), nullptr);
    EXPECT_EQ(SelectedIds(), std::vector<long>({ 2 }));
}

TEST_F(SelectionTest, NestedSuspensionsNeedAsManyResumptions) {
    TesEventRecorder rec(w.Hwnd());
    rec.Listen(PUMP_MSG_SELECTION_CHANGED);
    uintptr_t a = store.Add(1, 1), b = store.Add(1, 2), c = store.Add(1, 3);
    SelSuspendNotify(1);
    SelSuspendNotify(1);
    SelAddEntry(w.Hwnd(), a, 0);
    SelSuspendNotify(0);
    SelAddEntry(w.Hwnd(), b, 0);
    EXPECT_EQ(rec.Count(PUMP_MSG_SELECTION_CHANGED), 0u);
    SelSuspendNotify(0);
    SelAddEntry(w.Hwnd(), c, 0);
    EXPECT_EQ(rec.Count(PUMP_MSG_SELECTION_CHANGED), 1u);
    // Clearing the main part announces once, whatever it removes.
    rec.Clear();
    SelClearKeepMarked(w.Hwnd(), nullptr);
    EXPECT_EQ(rec.Count(PUMP_MSG_SELECTION_CHANGED), 1u);
}

TEST_F(SelectionTest, ShiftClickSelectsTheRangeFromTheFirstEntry) {
    std::vector<uintptr_t> e;
    for (long i = 1; i <= 6; ++i) e.push_back(store.Add(1, i));
    store.Get(e[3])->excluded = true; // id 4
    PumpObject* clicked = Show(e[4], 5);
    SelSelectEntry(w.Hwnd(), e[1], 0); // id 2
    EXPECT_EQ(SelSameFileEntry(w.Hwnd(), clicked), 1);
    EXPECT_EQ(SelectedIds(), std::vector<long>({ 5, 3, 2 }));
    EXPECT_EQ(store.TotalRefs(), 3);
}

TEST_F(SelectionTest, ShiftClickInAnotherTableSelectsOnlyTheClickedEntry) {
    uintptr_t a = store.Add(1, 1), b = store.Add(1, 2), other = store.Add(2, 5);
    PumpObject* clicked = Show(other, 9);
    SelSelectEntry(w.Hwnd(), a, 0);
    SelSelectEntry(w.Hwnd(), b, 0);
    EXPECT_EQ(SelSameFileEntry(w.Hwnd(), clicked), 1);
    EXPECT_EQ(SelectedIds(), std::vector<long>({ 5, 2, 1 }));
}

TEST_F(SelectionTest, ShiftClickOnSelectedEntryDropsThoseSelectedAfterIt) {
    std::vector<uintptr_t> e;
    for (long i = 1; i <= 4; ++i) e.push_back(store.Add(1, i));
    PumpObject* clicked = Show(e[1], 2);
    for (uintptr_t x : e) SelSelectEntry(w.Hwnd(), x, 0);
    EXPECT_EQ(SelSameFileEntry(w.Hwnd(), clicked), 1);
    EXPECT_EQ(SelectedIds(), std::vector<long>({ 2, 1 }));
}

TEST_F(SelectionTest, NewObjectOfSelectedEntryJoinsItsNode) {
    uintptr_t e = store.Add(1, 1);
    SelSelectEntry(w.Hwnd(), e, 0);
    PumpObject* o = Show(e, 1, 77);
    EXPECT_TRUE(o->block.flags & PUMP_ATTR_SELECTED);
    SelectionNode* n = SelGetFirstEntry(w.Hwnd(), nullptr, nullptr);
    EXPECT_EQ(n->selectionValue, 77u);
    ASSERT_NE(n->firstItem, nullptr);
    EXPECT_EQ(n->firstItem->object, o);
    PumpRemoveObject(w.Hwnd(), o);
    EXPECT_EQ(n->firstItem, nullptr); // the node stays, without the object
    EXPECT_TRUE(SelIsEntrySelected(w.Hwnd(), e));
}

TEST_F(SelectionTest, SelectedObjectAtPointIsFound) {
    uintptr_t e = store.Add(1, 1);
    PumpObject* o = Show(e, 1);
    SelSelectEntry(w.Hwnd(), e, 0);
    EXPECT_EQ(SelObjectAtPoint(w.Hwnd(), 5, 5), o);
    EXPECT_EQ(SelObjectAtPoint(w.Hwnd(), 50, 50), nullptr);
}

TEST_F(SelectionTest, SwappingPartsMovesTheShownSelection) {
    uintptr_t a = store.Add(1, 1), b = store.Add(1, 2);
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
    EXPECT_EQ(SelectedIds(), std::vector<long>({ 2 }));
}

TEST_F(SelectionTest, DetachingReleasesEverySelectedEntry) {
    uintptr_t a = store.Add(1, 1), b = store.Add(1, 2);
    Show(a, 1);
    SelSelectEntry(w.Hwnd(), a, 0);
    SelSelectEntry(w.Hwnd(), b, 0);
    SelMarkAllEntries(w.Hwnd(), nullptr); // even in the middle of marking
    EXPECT_EQ(store.TotalRefs(), 2);
    w.Destroy();
    EXPECT_EQ(store.TotalRefs(), 0);
}

TEST_F(SelectionTest, FocusMovesWithEventsAndReferences) {
    TesEventRecorder rec(w.Hwnd());
    rec.Listen(PUMP_MSG_FOCUS_CHANGED);
    uintptr_t e = store.Add(1, 1);
    PumpObject* a = Show(e, 1);
    EXPECT_EQ(PumpSetFocusObject(w.Hwnd(), a), 1);
    PumpFocusState* s = PumpGetFocusState(w.Hwnd());
    EXPECT_EQ(s->focused, a);
    EXPECT_EQ(s->focusEntry, e);
    EXPECT_TRUE(a->block.flags & PUMP_ATTR_FOCUSED);
    EXPECT_EQ(store.Get(e)->refs, 1);
    EXPECT_EQ(PumpSetFocusObject(w.Hwnd(), nullptr), 1);
    EXPECT_FALSE(a->block.flags & PUMP_ATTR_FOCUSED);
    EXPECT_EQ(store.Get(e)->refs, 0);
    EXPECT_EQ(rec.Count(PUMP_MSG_FOCUS_CHANGED), 2u);
}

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
