// The page tools of the icon bar on a real window with real book rows: the link tool joins two
// entries with two clicks, Ctrl and Shift keep or renew the source, another tool lets the
// source go, and entries that cannot be linked are passed over.
#include "link_world.h"

#include "entry/link_popup.h"

namespace {

using linkworld::Same;
using linkworld::Sounds;

enum { POINTER = 15500, CARRY = 15501, LINK = 15502, BREAK_LINK = 15503 };
enum { SOUND_START = 8, SOUND_END = 9 };

// Counts the tool-change announcements (5361) with their word.
int CountToolChange(PumpMsg* msg, uintptr_t* data) {
    ++((int*)data[0])[msg->wParam ? 1 : 0];
    return PUMP_CONTINUE;
}

// A drop target: answers the drop query and counts the drops with what was carried.
const UINT kTargetType = 4712;
struct DropSeen {
    int count = 0;
    uintptr_t recordType = 0;
};
DropSeen g_drops;

int TargetAnswers(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    msg->result = (LRESULT)object;
    return PUMP_CONTINUE;
}

int TargetTakesDrop(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    ++g_drops.count;
    g_drops.recordType = msg->lParam ? ((uintptr_t*)msg->lParam)[0] : 0;
    return PUMP_HANDLED;
}

class LinkToolTest : public linkworld::World {
protected:
    void SetUp() override {
        World::SetUp();
        HWND w = window.Hwnd();
        uintptr_t none[PUMP_CALLER_WORDS] = {};
        // As the book's attach registers them: the four tool commands and the pointer in place.
        for (UINT tool : {POINTER, CARRY, LINK, BREAK_LINK})
            ASSERT_TRUE(PumpAddCommandEvent(w, tool, PUMP_APPEND, none, LinkToolCommand, nullptr));
        uintptr_t pointer[PUMP_CALLER_WORDS] = {0, 0, 0, 0, POINTER};
        ASSERT_TRUE(PumpAddTransientEventEvent(w, PUMP_MSG_LINK_MODE, PUMP_APPEND, pointer, LinkToolNotifyIconBar,
                                               nullptr, PUMP_MSG_LINK_TOOLS_END));
        uintptr_t counter[PUMP_CALLER_WORDS] = {(uintptr_t)toolChanges};
        ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_LINK_MODE, PUMP_APPEND, counter, CountToolChange, nullptr));
        a = Add("A");
        b = Add("B");
        c = Add("C");
        objA = Show(a, 0);
        objB = Show(b, 1);
        objC = Show(c, 2);
    }
    void TearDown() override {
        // Whatever tool is left lets its source go before the rows close.
        PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_LINK_TOOLS_END, 0, 0, nullptr, nullptr);
        World::TearDown();
    }
    void Choose(UINT tool) { SendMessageA(window.Hwnd(), WM_COMMAND, tool, 0); }

    BackRecord a = 0, b = 0, c = 0;
    PumpObject *objA = nullptr, *objB = nullptr, *objC = nullptr;
    int toolChanges[2] = {};
};

TEST_F(LinkToolTest, ClickingAThenBLinksThemWithBothSoundsAndReturnsToThePointer) {
    Choose(LINK);
    Click(objA);
    EXPECT_TRUE(Same(LinkToolPendingSource(), a));
    EXPECT_EQ(Sounds(), std::vector<int>({SOUND_START}));
    Click(objB);
    EXPECT_TRUE(BackLinkExists(a, b, 1));
    EXPECT_EQ(Sounds(), std::vector<int>({SOUND_START, SOUND_END}));
    EXPECT_EQ(backToPointer, 1);
    EXPECT_EQ(LinkToolPendingSource(), 0) << "the pointer lets the source go";
    // The pointer is back: further clicks link nothing.
    Click(objB);
    Click(objC);
    EXPECT_FALSE(BackLinkExists(b, c, 1));
    EXPECT_GE(toolChanges[1], 1) << "the link tool's button came up";
}

TEST_F(LinkToolTest, CtrlAndShiftKeepTheSourceForTheNextEntry) {
    Choose(LINK);
    Click(objA);
    Click(objB, MK_CONTROL | MK_SHIFT);
    Click(objC, MK_CONTROL | MK_SHIFT);
    EXPECT_TRUE(BackLinkExists(a, b, 1));
    EXPECT_TRUE(BackLinkExists(a, c, 1));
    EXPECT_FALSE(BackLinkExists(b, c, 1));
    EXPECT_TRUE(Same(LinkToolPendingSource(), a));
    EXPECT_EQ(backToPointer, 0);
}

TEST_F(LinkToolTest, CtrlAloneLinksAndWaitsForANewSource) {
    Choose(LINK);
    Click(objA);
    Click(objB, MK_CONTROL);
    EXPECT_TRUE(BackLinkExists(a, b, 1));
    EXPECT_EQ(LinkToolPendingSource(), 0);
    EXPECT_EQ(backToPointer, 0);
    // Still the link tool: C becomes the source and B its target.
    Click(objC);
    EXPECT_TRUE(Same(LinkToolPendingSource(), c));
    Click(objB);
    EXPECT_TRUE(BackLinkExists(c, b, 1));
    EXPECT_FALSE(BackLinkExists(a, c, 1));
}

TEST_F(LinkToolTest, AnotherToolLetsTheHeldSourceGo) {
    for (UINT other : {POINTER, CARRY, BREAK_LINK}) {
        Choose(LINK);
        Click(objA);
        ASSERT_TRUE(Same(LinkToolPendingSource(), a));
        Choose(other);
        EXPECT_EQ(LinkToolPendingSource(), 0) << other;
        Click(objB);
        EXPECT_FALSE(BackLinkExists(a, b, 1)) << other;
    }
}

TEST_F(LinkToolTest, BaseEntriesAndRecordsNeverStoredAreNotLinked) {
    // A table of type 259 stands for the base entries.
    ASSERT_TRUE(BackTableCreate(book.File(), "Base entries", 259));
    BackTable baseTable = BackTableOpen(book.File(), "Base entries");
    ASSERT_GT(baseTable, 0);
    static const BackFieldRow kFields[] = {{3, "Name", 6, 255}};
    ASSERT_EQ(BackDefineFields(baseTable, kFields, 1), 1);
    BackRecord baseEntry = BackRecCreate(baseTable);
    ASSERT_GT(baseEntry, 0);
    ASSERT_TRUE(BackRecWrite(baseEntry, 1));
    BackRecord unstored = BackRecCreate(book.Table());
    ASSERT_GT(unstored, 0);
    PumpObject* objBase = Show(baseEntry, 3);
    PumpObject* objNew = Show(unstored, 4);
    Choose(LINK);
    // Neither becomes the source ...
    for (PumpObject* o : {objBase, objNew}) {
        Click(o);
        EXPECT_EQ(LinkToolPendingSource(), 0);
    }
    // ... nor a target.
    Click(objA);
    Click(objBase);
    Click(objNew);
    EXPECT_TRUE(Same(LinkToolPendingSource(), a));
    EXPECT_FALSE(BackRecHasLinks(baseEntry, 1));
    EXPECT_FALSE(BackRecHasLinks(a, 1));
    EXPECT_EQ(backToPointer, 0);
    PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_LINK_TOOLS_END, 0, 0, nullptr, nullptr);
    BackRecClose(baseEntry, 0);
    BackRecClose(unstored, 0);
    BackTableClose(baseTable, 0);
}

TEST_F(LinkToolTest, TheCarryingHandPicksUpTheSelectionAndDropsItOnATarget) {
    HWND w = window.Hwnd();
    ASSERT_TRUE(PumpAddObjectTypeEvent(w, kTargetType, PUMP_APPEND, PUMP_MSG_DROP_QUERY, TargetAnswers));
    ASSERT_TRUE(PumpAddObjectTypeEvent(w, kTargetType, PUMP_APPEND, PUMP_MSG_DROP, TargetTakesDrop));
    struct PumpObjectAttributes attr = {};
    attr.type = kTargetType;
    attr.rect = {10, 100, 110, 140};
    PumpObject* target = PumpAppendChildObject(w, nullptr, &attr, nullptr, nullptr);
    ASSERT_TRUE(target);
    g_drops = DropSeen();
    struct Case {
        WPARAM keys;
        int backToPointer;  // after the drop
    } const kCases[] = {{0, 1}, {MK_CONTROL, 0}};
    for (const Case& row : kCases) {
        backToPointer = 0;
        Sounds().clear();
        int dropsBefore = g_drops.count;
        Choose(CARRY);
        ASSERT_TRUE(SelAddEntry(w, (uintptr_t)a, 0));
        Click(objA);
        SelectionNode* carried = nullptr;
        SelGetFirstEntry(w, nullptr, &carried);
        ASSERT_TRUE(carried);
        EXPECT_TRUE(carried->marked) << "picked up";
        Click(target, row.keys);
        EXPECT_EQ(g_drops.count, dropsBefore + 1) << row.keys;
        EXPECT_EQ(g_drops.recordType, 1u) << "one entry is carried";
        EXPECT_EQ(Sounds(), std::vector<int>({7})) << row.keys;
        // The carried entries lose their carrying marks.
        SelectionNode* node = nullptr;
        SelGetFirstEntry(w, nullptr, &node);
        ASSERT_TRUE(node);
        EXPECT_FALSE(node->marked) << row.keys;
        EXPECT_EQ(backToPointer, row.backToPointer) << row.keys;
    }
    // Ctrl kept the hand ready: the next selection is picked up and dropped without choosing it.
    ASSERT_TRUE(SelAddEntry(w, (uintptr_t)b, 0));
    Click(objB);
    Click(target);
    EXPECT_EQ(g_drops.count, 3);
    // With the pointer a click on the target drops nothing.
    ASSERT_TRUE(SelAddEntry(w, (uintptr_t)b, 0));
    Click(objB);
    Click(target);
    EXPECT_EQ(g_drops.count, 3);
}

TEST_F(LinkToolTest, ToolChangesAnnounceLeavingAndEnteringToTheIconBar) {
    Choose(LINK);
    Choose(POINTER);
    // The pointer announces the old tool leaving (1) and itself in place (0).
    EXPECT_EQ(toolChanges[1], 1);
    EXPECT_EQ(toolChanges[0], 1);
    // The tool commands themselves announce nothing.
    Choose(BREAK_LINK);
    EXPECT_EQ(toolChanges[1], 1);
    EXPECT_EQ(toolChanges[0], 1);
}

TEST_F(LinkToolTest, TheLinksHitTestFindsOnlyEntriesWithLinks) {
    ASSERT_TRUE(BackLinkCreate(a, b, 1, 1));
    for (auto [object, expected] : {std::pair{objA, true}, std::pair{objB, true}, std::pair{objC, false}}) {
        PumpMsg answer = PumpMsg();
        POINT at = Centre(object);
        ASSERT_TRUE(PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_LINK_MENU_UPDATE, 0, 0, &at, &answer));
        EXPECT_EQ(answer.result == (LRESULT)object, expected) << TesTestBook::Name((BackRecord)object->attributes->entry);
    }
}

} // namespace
