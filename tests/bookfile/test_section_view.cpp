// Finding the section that shows an entry on a real book: by the entry's table (its secondary
// table too), by its kind for another book's entry, with a head that names an instance
// behind it; and the list helpers of the link dialogs.
#include <gtest/gtest.h>

#include "entry/entry_handlers.h"
#include "fake_section_kind.h"
#include "section_kinds.h"
#include "sectlist_fixture.h"

namespace {

// Loads a small book with two sections behind dividers, then asks which loaded instance shows a
// given record. The fixture registers its kinds before it loads the sections and keeps the
// instances in book order, so the tests name them by index: 1 and 3 are the dividers, 2 and 4
// their sections. One test bends a divider's section pointer to see how the walk copes. The list
// helpers are tried on plain nodes, without a book.
const DWORD kCalendar = SECTION_TYPE_CALENDAR;

// front, leaf:Work, Work (+ Work_DN), leaf:Tasks, Tasks, back
class SectionView : public ::testing::Test {
protected:
    // Both kinds are built on the book's window before the body loads the rows; the member order
    // below makes sure the book exists first and goes last.
    SectionView() : kind(book.Hwnd(), kCalendar, "Fake", true), tasks(book.Hwnd(), 768, "Tasks", false) {
        book.AddCovers();
        book.AddRow(kLeaf, "Work", 3, 130);
        book.AddTable("Work", kCalendar);
        book.AddTable("Work_DN", kCalendar + 1);
        book.AddRow(kCalendar, "Work", 3, 0, "Work_DN");
        book.AddRow(kLeaf, "Tasks", 5, 130);
        book.AddTable("Tasks", 768);
        book.AddRow(768, "Tasks", 5);
        EXPECT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE)) << UtilGetErrorCode();
        list = book.Instances();
        EXPECT_EQ(list.size(), 6u);
    }
    // A record made in one of the instance's tables.
    BackRecord NewRecord(BackTable table) {
        // The record is left unwritten, as the lookups here need just its table. The caller closes
        // it.
        BackRecord r = BackRecCreate(table);
        EXPECT_GT(r, 0);
        return r;
    }
    TesSectBook book;
    TesFakeSectionKind kind;
    TesFakeSectionKind tasks;
    std::vector<SectionInstance*> list;
};

TEST_F(SectionView, AnEntryFindsTheSectionOfItsTableOrSecondaryTable) {
    SectionInstance* work = list[2];
    SectionInstance* tasksSection = list[4];
    ASSERT_GT(work->secondaryTable, 0);
    struct Row {
        BackTable table;
        SectionInstance* expected;
    } rows[] = {{work->sectionTable, work}, {work->secondaryTable, work}, {tasksSection->sectionTable, tasksSection}};
    for (const Row& row : rows) {
        BackRecord r = NewRecord(row.table);
        EXPECT_EQ((SectionInstance*)EntryFindSectionView(book.Hwnd(), r), row.expected);
        BackRecClose(r, 0);
    }
    EXPECT_EQ(EntryFindSectionView(book.Hwnd(), 0), nullptr);
    EXPECT_FALSE(UtilIsErrorPending()) << "the lookups raise nothing";
}

TEST_F(SectionView, AnotherBooksEntryFindsNoViewButTheSectionOfItsKind) {
    TesSectBook other;
    other.AddTable("Elsewhere", 768);
    BackTable table = BackTableOpen(other.File(), "Elsewhere");
    ASSERT_GT(table, 0);
    BackRecord r = NewRecord(table);
    EXPECT_EQ(EntryFindSectionView(book.Hwnd(), r), nullptr);
    // Both books use kind 768 for these tables, so the lookup by kind gives Tasks although the
    // lookup by table found nothing.
    EXPECT_EQ((SectionInstance*)EntryFindSectionViewByType(book.Hwnd(), r), list[4]);
    BackRecClose(r, 0);
    BackTableClose(table, 0);
}

TEST_F(SectionView, AHeadNamingAnInstanceBehindItEndsTheWalk) {
    auto* tasksLeaf = (SectionLeafData*)list[3]->ownerData;
    ASSERT_NE(tasksLeaf, nullptr);
    SectionInstance* kept = tasksLeaf->section;
    tasksLeaf->section = list[2]; // back to Work, compared already
    BackRecord r = NewRecord(list[4]->sectionTable);
    EXPECT_EQ((SectionInstance*)EntryFindSectionView(book.Hwnd(), r), list[4]) << "still found after the head";
    tasksLeaf->section = list[0];
    EXPECT_EQ((SectionInstance*)EntryFindSectionView(book.Hwnd(), r), list[4]);
    tasksLeaf->section = nullptr;
    EXPECT_EQ(EntryFindSectionView(book.Hwnd(), r), nullptr) << "an empty slot ends with no view";
    // The divider gets its own section back before the fixture is torn down.
    tasksLeaf->section = kept;
    BackRecClose(r, 0);
}

// The helpers get just a size and a key, so the layout carries the contract: the two links first,
// then the key, then the caller's data.
struct Node {
    Node* prev;
    Node* next;
    uintptr_t key;
    int payload;
};

TEST(EntryLists, NodesAreAddedFoundUnlinkedAndFreedAndMisuseRaises69) {
    Node* head = nullptr;
    auto* a = (Node*)EntryListAdd(&head, sizeof(Node), 0xA);
    auto* b = (Node*)EntryListAdd(&head, sizeof(Node), 0xB);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(head, a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->prev, a);
    EXPECT_EQ(b->payload, 0) << "zero-filled";
    EXPECT_EQ(EntryListFind(head, 0xB), b);
    EXPECT_EQ(EntryListFind(head, 0), nullptr);

    // Inserting after itself, explicitly or as the last node.
    struct Case {
        Node* after;
        Node* node;
    } misuse[] = {{a, a}, {nullptr, b}};
    // A null predecessor means the last node. That is b here, so inserting b would link it to
    // itself just as the first case does with a.
    for (const Case& c : misuse) {
        UtilTrap trap(69);
        EXPECT_EQ(EntryListInsertAfter(&head, c.after, c.node), 0);
        EXPECT_EQ(UtilGetErrorCode(), 69);
        UtilClearError();
    }
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, nullptr);

    // Into an empty list with no predecessor: the links stay as they were.
    Node* other = nullptr;
    // The link values are markers that are compared and not followed, so a helper that wrote prev
    // would show.
    Node loose = {(Node*)0x1, (Node*)0x2, 0, 0};
    EXPECT_EQ(EntryListInsertAfter(&other, nullptr, &loose), 1);
    EXPECT_EQ(other, &loose);
    EXPECT_EQ(loose.prev, (Node*)0x1);

    EXPECT_EQ(EntryListRemove(&head, a), 1);
    EXPECT_EQ(head, b);
    EXPECT_EQ(b->prev, nullptr);
    Node unlisted = {};
    {
        UtilTrap trap(69);
        // Unlink, not remove, since this node lives on the stack and must not be freed.
        EXPECT_EQ(EntryListUnlink(&head, &unlisted), 0);
        EXPECT_EQ(UtilGetErrorCode(), 69);
        UtilClearError();
    }
    EXPECT_EQ(EntryListRemove(&head, b), 1);
    EXPECT_EQ(head, nullptr);
}

} // namespace
