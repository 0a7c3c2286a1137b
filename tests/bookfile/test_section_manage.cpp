// Changing a real book's sections through the section list: renumbering, names and table
// names of added sections, where new sections go, removing sections with their followers,
// saving changed rows and dropping sections deleted elsewhere.
#include <gtest/gtest.h>

#include <algorithm>

#include "fake_section_kind.h"
#include "framework_window.h"
#include "bookfile_handlers.h"
#include "entry/section_leaf.h"
#include "message_boxes.h"
#include "section_kinds.h"
#include "sectlist_fixture.h"

namespace {

// Stored "Sequence" values of the rows, read back from the book in index order.
std::vector<int> StoredSequences(BackTable sections) {
    std::vector<int> out;
    BackRecord* rows = BackRecFindRange(sections, SECTIONS_FIELD_SEQUENCE, nullptr, nullptr, nullptr);
    // The list ends with a zero entry. Null and -1 in place of a list both mean there is nothing
    // to walk.
    for (BackRecord* p = rows; p && p != (BackRecord*)-1 && *p; ++p) {
        // An entry of -1 holds no usable row and is passed over without ending the walk.
        if (*p == -1) continue;
        const void* v = BackFieldGet(*p, SECTIONS_FIELD_SEQUENCE, nullptr);
        // A row without a stored position is reported as -1 rather than left out, so that a
        // comparison with the expected numbers fails visibly.
        out.push_back(v ? *(const int*)v : -1);
    }
    BackRecListFree(rows);
    return out;
}

// A book of covers and sections written through the fake kind's rows.
void AddSection(TesSectBook& book, const char* name, int sequence, DWORD tabFlags = 130, DWORD rowFlags = 0) {
    // A section is two rows at one position: the head with the given name, then the row naming its
    // table, "A" and "ATable" for example. The head must be written first, since equal positions
    // load in write order.
    book.AddRow(kLeaf, name, sequence, tabFlags);
    std::string table = std::string(name) + "Table";
    // The table has to exist before the load, or the row would turn into a divider page.
    book.AddTable(table.c_str());
    book.AddRow(kKind, table.c_str(), sequence, rowFlags);
}

TEST(SectionRenumber, CoversAndThreeTwoRowSectionsGetTheOddSeries) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    book.AddCovers();
    AddSection(book, "A", 1);
    AddSection(book, "B", 4);
    // Positions 1, 4 and 40 become 3, 5 and 7. The gaps and the size of the old numbers do not
    // matter, just their order, and both rows of a section get the same number.
    AddSection(book, "C", 40);
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE)) << UtilGetErrorCode();

    ASSERT_TRUE(SectRenumberPositions(book.Hwnd())) << UtilGetErrorCode();
    const std::vector<int> expected{0, 3, 3, 5, 5, 7, 7, SECTIONS_LAST_SEQUENCE};
    // The instances in memory and the rows in the book are compared separately, because
    // renumbering has to change both.
    EXPECT_EQ(book.Sequences(), expected);
    EXPECT_EQ(StoredSequences(book.Sections()), expected);
    // Renumbering again changes nothing and still succeeds (no lock is left behind).
    ASSERT_TRUE(SectRenumberPositions(book.Hwnd())) << UtilGetErrorCode();
    EXPECT_EQ(StoredSequences(book.Sections()), expected);
}

TEST(SectionRenumber, InstancesMarkedRemovedKeepTheirPositions) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    book.AddCovers();
    AddSection(book, "A", 10);
    AddSection(book, "B", 20);
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    std::vector<SectionInstance*> list = book.Instances();
    // Both rows of A are marked, the head and its table row, so the whole section is left out of
    // the numbering.
    list[1]->unavailable = 1;
    list[2]->unavailable = 1;
    ASSERT_TRUE(SectRenumberPositions(book.Hwnd()));
    // A keeps 10 while B gets 3, the first number of the series, so a marked section uses up no
    // number. The list itself is not sorted again, which is why 10 stands before 3.
    EXPECT_EQ(book.Sequences(), (std::vector<int>{0, 10, 10, 3, 3, SECTIONS_LAST_SEQUENCE}));
    // The marks are taken off again so that the book is torn down with ordinary instances.
    list[1]->unavailable = 0;
    list[2]->unavailable = 0;
}

class SectionAddTest : public ::testing::Test {
protected:
    // The fixture's members exist before this runs, so the kind is already listening when the load
    // starts the instances.
    void SetUp() override {
        book.AddCovers();
        AddSection(book, "Work", 3);
        ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    }
    TesSectBook book;
    // The kind is declared after the book because it needs the book's window, and for the same
    // reason it is destroyed first.
    TesFakeSectionKind kind{book.Hwnd(), kKind};
};

TEST_F(SectionAddTest, ANameTakenExactlyRaises87AndOneDifferingInCaseIsAdded) {
    {
        // The trap lives in a block of its own, so it is gone before the add below that has to
        // succeed.
        UtilTrap trap(87);
        EXPECT_FALSE(SectAddSection(book.Hwnd(), "Work", kKind, 4));
        EXPECT_EQ(UtilGetErrorCode(), 87);
        UtilClearError();
    }
    // The name is refused before any kind is asked to make the section, so there is nothing to
    // undo.
    EXPECT_EQ(kind.Count(PUMP_MSG_ADD_SECTION), 0u);
    EXPECT_EQ(book.StoredRows().size(), 4u);

    ASSERT_TRUE(SectAddSection(book.Hwnd(), "work", kKind, 4)) << UtilGetErrorCode();
    EXPECT_EQ(SectIsNameFree(book.Hwnd(), "work"), 0);
    // Case counts in the comparison: "Work" and "work" are taken by now, while "WORK" is still
    // free.
    EXPECT_EQ(SectIsNameFree(book.Hwnd(), "WORK"), 1);
    // The new section's table is its own: "work" is not "Work".
    EXPECT_TRUE(book.HasTable("work"));
    // The new head and its table row have the same name, because no table called exactly "work"
    // existed and no number had to be added.
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"__FRONTCOVER__", "Work", "WorkTable", "work", "work",
                                                      "__BACKCOVER__"}));
    // The section was added at 4, between Work at 3 and the back cover, and the renumbering that
    // follows moves it to 5.
    EXPECT_EQ(book.Sequences(), (std::vector<int>{0, 3, 3, 5, 5, SECTIONS_LAST_SEQUENCE}));
}

TEST(SectionAdd, TheTableNameCountsPastTablesThatExist) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    book.AddCovers();
    book.AddTable("Work");
    book.AddTable("Work0");
    book.AddTable("work1"); // another name: case counts
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    // "Work" and "Work0" are taken, so the next name tried is "Work1". The existing "work1"
    // differs in case and does not block it. The section's own name stays "Work"; the number goes
    // on the table alone.
    ASSERT_TRUE(SectAddSection(book.Hwnd(), "Work", kKind, 2)) << UtilGetErrorCode();
    ASSERT_EQ(kind.Count(PUMP_MSG_ADD_SECTION), 1u);
    EXPECT_TRUE(book.HasTable("Work1"));
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"__FRONTCOVER__", "Work", "Work1", "__BACKCOVER__"}));
}

TEST_F(SectionAddTest, TheRequestCarriesTheBookAndTheKindAsked) {
    TesFakeSectionKind other(book.Hwnd(), SECTION_TYPE_TODO, "Tasks", false);
    ASSERT_TRUE(SectAddSection(book.Hwnd(), "Jobs", SECTION_TYPE_TODO, 4)) << UtilGetErrorCode();
    // Both kinds saw the one request; only the kind asked wrote rows.
    ASSERT_EQ(kind.Count(PUMP_MSG_ADD_SECTION), 1u);
    ASSERT_EQ(other.Count(PUMP_MSG_ADD_SECTION), 1u);
    EXPECT_EQ(book.Types(), (std::vector<DWORD>{SECTION_TYPE_FRONT_COVER, kLeaf, kKind, kLeaf,
                                                (DWORD)SECTION_TYPE_TODO, SECTION_TYPE_BACK_COVER}));
}

TEST_F(SectionAddTest, NoKindMakingTheSectionFailsTheAddAndWritesNothing) {
    // Neither the fake nor any other handler makes sections of type 0x7777, so the request ends
    // without a section having been made. This must count as a failure even though nobody refused.
    EXPECT_FALSE(SectAddSection(book.Hwnd(), "Nobody", 0x7777, 4));
    UtilClearError();
    // Here the right kind is present but refuses, which is the other way for an add to fail.
    kind.SetAnswerFor(PUMP_MSG_ADD_SECTION, kKind, PUMP_FAIL);
    EXPECT_FALSE(SectAddSection(book.Hwnd(), "Refused", kKind, 4));
    UtilClearError();
    EXPECT_EQ(book.StoredRows().size(), 4u);
    EXPECT_EQ(book.Instances().size(), 4u);
}

TEST(SectionPosition, NewSectionsGoAfterTheChosenOneAndItsGoingAlongRows) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    book.AddCovers();
    AddSection(book, "A", 3);
    // The flag on the tab row makes B go along with the section before it. C has it too, so A, B
    // and C form one run, while D and E stand alone.
    AddSection(book, "B", 4, 130 | SECTION_FLAG_SUB_VIEW);
    AddSection(book, "C", 5, 130 | SECTION_FLAG_SUB_VIEW);
    AddSection(book, "D", 7);
    AddSection(book, "E", 8);
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE)) << UtilGetErrorCode();
    std::vector<SectionInstance*> list = book.Instances();
    ASSERT_EQ(list.size(), 12u);

    struct Case {
        SectionInstance* chosen;
        int expected;
    };
    // The result is one past the last position of the chosen run, and at least 2. For A the run
    // ends with C at 5, giving 6; D at 7 gives 8, which E holds already; the front cover at 0
    // would give 1 and is raised to 2. For the back cover the last section counts, E at 8, giving
    // 9.
    const Case cases[] = {
        {nullptr, 2},  // nothing chosen
        {list[0], 2},  // the front cover: never before 2
        {list[2], 6},  // A: past B and C, which go with it
        {list[7], 8},  // D's row: E at 8 does not go with D
        {list[9], 9},  // E
        {list[11], 9}, // the back cover: after the last section
    };
    for (const Case& c : cases)
        EXPECT_EQ(SectNewSectionPosition(book.Hwnd(), c.chosen), c.expected)
            << (c.chosen ? book.Names()[std::find(list.begin(), list.end(), c.chosen) - list.begin()] : "none");
}

class SectionRemoveTest : public ::testing::Test {
protected:
    TesSectBook book;
    TesFakeSectionKind kind{book.Hwnd(), kKind};
    // Message boxes are answered from a script, so no test waits for a user, and their count shows
    // whether a question was put at all.
    TesScriptedMessageBoxes boxes;
};

TEST_F(SectionRemoveTest, ASectionTakesFollowingGoingAlongSectionsAndStopsAtTheNextHead) {
    book.AddCovers();
    AddSection(book, "A", 3);
    AddSection(book, "B", 5);
    book.AddRow(kKind, "", 5); // a second row of B
    // C goes along with B and is removed with it. E has the same flag but stands behind D, which
    // does not go along, so the removal ends before reaching it.
    AddSection(book, "C", 7, 130 | SECTION_FLAG_SUB_VIEW);
    AddSection(book, "D", 9);
    AddSection(book, "E", 11, 130 | SECTION_FLAG_SUB_VIEW);
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    std::vector<SectionInstance*> list = book.Instances();
    ASSERT_EQ(list.size(), 13u);

    // Index 3 is B's head. The removal covers indexes 3 to 7: B's head, its table row, the extra
    // row, then C's head and table row. FALSE means that no question is asked.
    ASSERT_TRUE(SectRemoveSection(book.Hwnd(), list[3], FALSE)) << UtilGetErrorCode();
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"__FRONTCOVER__", "A", "ATable", "D", "DTable", "E", "ETable",
                                                      "__BACKCOVER__"}));
    // The remaining sections stood at 3, 9 and 11 and are closed up to 3, 5 and 7, so a removal
    // ends with a renumbering.
    EXPECT_EQ(book.Sequences(), (std::vector<int>{0, 3, 3, 5, 5, 7, 7, SECTIONS_LAST_SEQUENCE}));
    EXPECT_EQ(book.StoredRows().size(), 8u);
    // The tables named by the removed rows are deleted from the book as well, not just the rows.
    EXPECT_FALSE(book.HasTable("BTable"));
    EXPECT_FALSE(book.HasTable("CTable"));
    EXPECT_TRUE(book.HasTable("DTable"));
    // Each removed instance was announced, the head first.
    std::vector<LPARAM> gone;
    for (const TesFakeCall& c : kind.Calls())
        if (c.message == PUMP_MSG_SECTION_GONE) gone.push_back(c.lParam);
    ASSERT_EQ(gone.size(), 5u);
    EXPECT_EQ(gone[0], (LPARAM)list[3]);
    // Index 7 is the table row of C, the last one of the run.
    EXPECT_EQ(gone[4], (LPARAM)list[7]);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(SectionRemoveTest, AGoingAlongSectionTakesNoFollowingSectionsWithIt) {
    book.AddCovers();
    AddSection(book, "A", 3, 130 | SECTION_FLAG_SUB_VIEW);
    AddSection(book, "B", 5, 130 | SECTION_FLAG_SUB_VIEW);
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    // Going along works in one direction. Removing A leaves B in the book although B has the flag,
    // because A has it too and so is not the start of a run.
    ASSERT_TRUE(SectRemoveSection(book.Hwnd(), book.Instances()[1], FALSE));
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"__FRONTCOVER__", "B", "BTable", "__BACKCOVER__"}));
}

TEST_F(SectionRemoveTest, CoversAreNeverRemoved) {
    book.AddCovers();
    AddSection(book, "A", 3);
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    std::vector<SectionInstance*> list = book.Instances();
    // TRUE would normally bring up the question. That no box is counted below shows the cover
    // being refused before the user is asked.
    EXPECT_FALSE(SectRemoveSection(book.Hwnd(), list.front(), TRUE));
    EXPECT_FALSE(SectRemoveSection(book.Hwnd(), list.back(), TRUE));
    EXPECT_EQ(book.Instances(), list);
    EXPECT_EQ(book.StoredRows().size(), 4u);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(SectionRemoveTest, AnsweringNoKeepsTheSection) {
    book.AddCovers();
    AddSection(book, "A", 3);
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    boxes.Answer(IDNO);
    EXPECT_FALSE(SectRemoveSection(book.Hwnd(), book.Instances()[1], TRUE));
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(book.StoredRows().size(), 4u);
    EXPECT_TRUE(book.HasTable("ATable"));
    // No instance is let go before the answer is known, so a No leaves everything in place.
    EXPECT_EQ(kind.Count(PUMP_MSG_SECTION_GONE), 0u);
    // The same section is tried again with Yes, which also shows that the refused attempt left
    // nothing locked or half removed.
    boxes.Answer(IDYES);
    EXPECT_TRUE(SectRemoveSection(book.Hwnd(), book.Instances()[1], TRUE));
    EXPECT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(book.StoredRows().size(), 2u);
}

TEST_F(SectionRemoveTest, AChangeStartingRefusalStopsTheRemoval) {
    book.AddCovers();
    AddSection(book, "A", 3);
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    TesEventRecorder refusing(book.Hwnd());
    // The barrier is raised before the book is changed, so a handler that fails it can still stop
    // the removal with all rows in place.
    refusing.Listen(PUMP_MSG_UNDO_BARRIER, PUMP_FAIL);
    // The load has started the instances once already. Clearing the calls here makes the count at
    // the end show just the restart.
    kind.ClearCalls();
    EXPECT_FALSE(SectRemoveSection(book.Hwnd(), book.Instances()[1], FALSE));
    UtilClearError();
    EXPECT_EQ(book.StoredRows().size(), 4u);
    EXPECT_EQ(book.Instances().size(), 4u);
    // The sections stopped for the removal are started again.
    EXPECT_EQ(kind.Count(PUMP_MSG_SECTIONS_START), 4u);
}

TEST(SectionSave, ChangedRowsAreWrittenAndTheViewRebuilt) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    book.AddCovers();
    AddSection(book, "A", 3);
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    SectionInstance* head = book.Instances()[1];
    // This changes the record held by the instance; the row in the book keeps its old name until
    // the save.
    ASSERT_TRUE(BackFieldSet(head->sectionRecord, SECTIONS_FIELD_TABLE_NAME, "Renamed", -1));
    // Checked first, because the save looks for modified records and the test would prove nothing
    // if this one were not marked.
    ASSERT_TRUE(BackRecIsModified(head->sectionRecord));
    TesEventRecorder recorder(book.Hwnd());
    // The recorder listens to the stages of a rebuild, so one list of events gives their order
    // across different messages.
    for (UINT m : {(UINT)PUMP_MSG_SECTION_REMOVED, (UINT)PUMP_MSG_SECTIONS_LOADED, (UINT)PUMP_MSG_LEFT_BINDER_BUILT,
                   (UINT)PUMP_MSG_RIGHT_BINDER_BUILT, (UINT)PUMP_MSG_PAGES_CHANGED, (UINT)WM_SIZE})
        recorder.Listen(m);
    kind.ClearCalls();
    ASSERT_TRUE(SectSaveAllSections(book.Hwnd())) << UtilGetErrorCode();
    EXPECT_FALSE(BackRecIsModified(head->sectionRecord));
    auto rows = book.StoredRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].second, "Renamed");
    // The rebuild: stop, start every instance, lay out, then the lists and tabs.
    std::vector<UINT> order;
    for (const TesRecordedEvent& e : recorder.Events()) order.push_back(e.number);
    EXPECT_EQ(order, (std::vector<UINT>{PUMP_MSG_SECTION_REMOVED, WM_SIZE, PUMP_MSG_SECTIONS_LOADED,
                                        PUMP_MSG_LEFT_BINDER_BUILT, PUMP_MSG_RIGHT_BINDER_BUILT,
                                        PUMP_MSG_PAGES_CHANGED}));
    // Four starts for one changed row: the rebuild starts the whole list again.
    EXPECT_EQ(kind.Count(PUMP_MSG_SECTIONS_START), 4u);
}

TEST(SectionDrop, SectionsDeletedElsewhereAreReportedOnceAndDropped) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    TesScriptedMessageBoxes boxes;
    book.AddCovers();
    AddSection(book, "A", 3);
    AddSection(book, "B", 5);
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    std::vector<SectionInstance*> list = book.Instances();

    // Another handle on B's rows deletes them, as another session would.
    for (int i : {3, 4}) {
        // The row is looked up by its stored id, which gives a second handle. The instance keeps
        // its own and learns of the deletion only when the list is checked.
        BackRecord other = BackRecFind(book.Sections(), SECTIONS_FIELD_ID, list[i]->storedId, 0);
        ASSERT_GT(other, 0);
        // The lock has to be held before the row can be deleted.
        ASSERT_EQ(BackRecLock(other), 1);
        ASSERT_TRUE(BackRecDelete(other));
        BackRecClose(other, 0);
    }
    kind.ClearCalls();
    ASSERT_TRUE(PumpAddEventEvent(book.Hwnd(), PUMP_MSG_SECTIONS_CHANGED, PUMP_APPEND, nullptr, SectOnSectionsChanged,
                                  nullptr));
    PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_SECTIONS_CHANGED, 0, 0, nullptr, nullptr);
    // B lost two rows, its head and its table row, yet the user sees one message for both.
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"__FRONTCOVER__", "A", "ATable", "__BACKCOVER__"}));
    EXPECT_EQ(kind.Count(PUMP_MSG_SECTION_GONE), 2u);
    // Nothing more is reported the next time.
    EXPECT_TRUE(SectDropDeletedSections(book.Hwnd()));
    EXPECT_EQ(boxes.Count(), 1u);
}

// For each instance freed, whether a handler of "sections loaded" still held it then.
struct GoneWatch {
    std::vector<std::pair<uintptr_t, bool>> gone;
};

int WatchGone(PumpMsg* msg, uintptr_t* data) {
    // The handler runs while the instance is being let go. It takes the address from lParam and
    // searches the caller words of the "sections loaded" chain for it, without following the
    // pointer.
    auto* watch = (GoneWatch*)data[0];
    const std::vector<uintptr_t> words = TesChainWords(msg->window, TES_TABLE_MESSAGE, PUMP_MSG_SECTIONS_LOADED);
    const bool held = std::find(words.begin(), words.end(), (uintptr_t)msg->lParam) != words.end();
    watch->gone.emplace_back((uintptr_t)msg->lParam, held);
    // Going on leaves the other handlers of this event undisturbed; the watcher just records.
    return PUMP_CONTINUE;
}

TEST(SectionDrop, ASectionDeletedElsewhereLeavesNoTabMenuBuilderOnItsFreedInstance) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    TesScriptedMessageBoxes boxes;
    book.AddCovers();
    AddSection(book, "A", 3);
    AddSection(book, "B", 5);
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    std::vector<SectionInstance*> list = book.Instances();
    ASSERT_EQ(list.size(), 6u);
    SectionInstance* a = list[1];
    SectionInstance* b = list[3];
    // Each divider's tab menus are built on "sections loaded" from its instance.
    ASSERT_TRUE(SectTabRegisterPageScope(book.Hwnd(), a));
    // A gets a menu builder as well, so that the drop has to pick out B's handler instead of
    // clearing the whole chain.
    ASSERT_TRUE(SectTabRegisterPageScope(book.Hwnd(), b));
    std::vector<uintptr_t> builders = TesChainWords(book.Hwnd(), TES_TABLE_MESSAGE, PUMP_MSG_SECTIONS_LOADED);
    // B's builder must be in the chain exactly once beforehand; otherwise finding none later would
    // prove nothing.
    ASSERT_EQ(std::count(builders.begin(), builders.end(), (uintptr_t)b), 1);

    for (int i : {3, 4}) {
        BackRecord other = BackRecFind(book.Sections(), SECTIONS_FIELD_ID, list[i]->storedId, 0);
        ASSERT_GT(other, 0);
        ASSERT_EQ(BackRecLock(other), 1);
        ASSERT_TRUE(BackRecDelete(other));
        BackRecClose(other, 0);
    }
    GoneWatch watch;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&watch};
    // The watcher is appended, so handlers added earlier for this event have already run when it
    // looks at the chain.
    ASSERT_TRUE(PumpAddEventEvent(book.Hwnd(), PUMP_MSG_SECTION_GONE, PUMP_APPEND, words, WatchGone, nullptr));
    EXPECT_TRUE(SectDropDeletedSections(book.Hwnd())) << UtilGetErrorCode();

    ASSERT_EQ(watch.gone.size(), 2u) << "B's divider and its table went";
    for (const auto& g : watch.gone) {
        EXPECT_NE(g.first, (uintptr_t)a);
        // A builder still in the chain at this moment would be called with a freed instance at the
        // next "sections loaded", so it has to be taken out before the instance goes.
        EXPECT_FALSE(g.second) << "a menu builder still held the instance as it was freed";
    }
    // The chain is read again because the first vector is a copy from before the drop.
    builders = TesChainWords(book.Hwnd(), TES_TABLE_MESSAGE, PUMP_MSG_SECTIONS_LOADED);
    for (const auto& g : watch.gone)
        EXPECT_EQ(std::count(builders.begin(), builders.end(), g.first), 0) << "nothing is left on a freed instance";
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"__FRONTCOVER__", "A", "ATable", "__BACKCOVER__"}));
}

} // namespace
