// Copying a section of another real book into this one: the copied rows carry the
// "included" bit and the given name and position, a failure leaves this book as it was.
#include <gtest/gtest.h>

#include "fake_section_kind.h"
#include "framework_window.h"
#include "message_boxes.h"
#include "other_book.h"
#include "section_kinds.h"
#include "sectlist_fixture.h"

namespace {

// Adds one row to the given Sections table. Rows that share a sequence number form one section: a
// kLeaf row with the section's name, then the rows for its contents.
void WriteRow(BackTable sections, DWORD type, const char* name, int sequence, DWORD flags) {
    BackRecord row = BackRecCreate(sections);
    ASSERT_GT(row, 0);
    int t = (int)type, f = (int)flags;
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_TABLE_NAME, name, -1));
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_TYPE, &t, 1));
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_SEQUENCE, &sequence, 1));
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_FLAGS, &f, 1));
    EXPECT_TRUE(BackRecWrite(row, 1));
    BackRecClose(row, 0);
}

DWORD RowFlags(BackRecord row) {
    const void* p = BackFieldGet(row, SECTIONS_FIELD_FLAGS, nullptr);
    // A missing field gives all bits set, which differs from the exact flag value the tests
    // compare with.
    return p ? *(const DWORD*)p : 0xffffffffu;
}

// Shared between a test and SeeInclude: the handler records what it was shown, and the test sets
// the answer beforehand to accept or refuse the copy.
struct IncludeSeen {
    int count = 0;
    std::string firstName;
    DWORD firstFlags = 0;
    BackRecord source = 0;
    int answer = PUMP_CONTINUE;
};

// Runs for PUMP_MSG_INCLUDE_DONE. data[0] is the address of the fixture's seen, passed as the
// first word at registration. lParam points to two records: the copied section's first row and the
// source row in the other book.
int SeeInclude(PumpMsg* msg, uintptr_t* data) {
    auto* seen = (IncludeSeen*)data[0];
    auto* rows = (const BackRecord*)msg->lParam;
    ++seen->count;
    seen->firstName = (const char*)BackFieldGet(rows[0], SECTIONS_FIELD_TABLE_NAME, nullptr);
    seen->firstFlags = *(const DWORD*)BackFieldGet(rows[0], SECTIONS_FIELD_FLAGS, nullptr);
    seen->source = rows[1];
    return seen->answer;
}

// Each test starts from four rows: the front cover, "Mine" and "MineTable" both at sequence 3, and
// the back cover. The failure tests compare against that count of 4.
class SectionCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        book.AddCovers();
        book.AddTable("MineTable");
        book.AddRow(kLeaf, "Mine", 3, 130);
        book.AddRow(kKind, "MineTable", 3);
        // The rows have to be stored before this, as the load builds the instance list from the
        // table.
        ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&seen};
        ASSERT_TRUE(PumpAddEventEvent(book.Hwnd(), PUMP_MSG_INCLUDE_DONE, PUMP_APPEND, words, SeeInclude, nullptr));
    }
    // The order of these members counts: kind needs the book's window and other needs its folder,
    // so book is built first and destroyed last.
    TesSectBook book;
    TesFakeSectionKind kind{book.Hwnd(), kKind};
    TesOtherBook other{book.Dir().File("Other.TS6")};
    IncludeSeen seen;
};

TEST_F(SectionCopyTest, TheCopiedSectionTakesItsNamePositionAndIncludedBit) {
    // A section whose only row names no table: nothing is attached.
    WriteRow(other.sections, kLeaf, "Shared", 3, 130);
    // The flag 0x10 is there to be kept: the copy adds the included bit 8 to it, which gives the
    // 0x18 checked below.
    WriteRow(other.sections, kKind, "", 3, 0x10);
    // This row has another sequence number, 5, so it belongs to the next section and must not be
    // copied along.
    WriteRow(other.sections, kLeaf, "Next", 5, 130);
    BackRecord source = other.TabRow(3);
    ASSERT_GT(source, 0);
    // Instance 2 is "MineTable", the last row of the section at 3, so the position found is 4,
    // right behind it.
    int position = SectNewSectionPosition(book.Hwnd(), book.Instances()[2]);
    ASSERT_EQ(position, 4);
    SectionInstance* made = nullptr;
    ASSERT_TRUE(SectCopySection(book.Hwnd(), book.Sections(), source, &other.name, position, nullptr, &position,
                                "Theirs", &made, TRUE))
        << UtilGetErrorCode();
    // The given name replaces "Shared" on the first row alone; the second keeps its empty name.
    // Both rows are stored with sequence 5, between Mine's 3 and the back cover.
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"__FRONTCOVER__", "Mine", "MineTable", "Theirs", "",
                                                      "__BACKCOVER__"}));
    EXPECT_EQ(book.Sequences(), (std::vector<int>{0, 3, 3, 5, 5, SECTIONS_LAST_SEQUENCE}));
    std::vector<SectionInstance*> list = book.Instances();
    EXPECT_EQ(made, list[3]);
    for (int i : {3, 4}) EXPECT_TRUE(RowFlags(list[i]->sectionRecord) & SECTION_FLAG_SKIP_8) << i;
    EXPECT_EQ(RowFlags(list[4]->sectionRecord), 0x18u);
    // One call for the whole section, although two rows were copied.
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.firstName, "Theirs");
    EXPECT_EQ(seen.source, source);
    // The other book keeps its rows.
    BackRecClose(source, 0);
    EXPECT_EQ(BackIndexGetCount(other.sections, SECTIONS_FIELD_SEQUENCE), 3);
}

TEST_F(SectionCopyTest, ARefusedCopyLeavesThisBookAsItWas) {
    WriteRow(other.sections, kLeaf, "Shared", 3, 130);
    WriteRow(other.sections, kKind, "", 3, 0);
    BackRecord source = other.TabRow(3);
    // The refusal comes from the handler, at a point where the rows are already copied. The count
    // of 1 proves that this point was reached, and the count of 4 stored rows that the copies were
    // taken out again.
    seen.answer = PUMP_FAIL;
    int position = 4;
    EXPECT_FALSE(SectCopySection(book.Hwnd(), book.Sections(), source, &other.name, position, nullptr, &position,
                                 nullptr, nullptr, TRUE));
    UtilClearError();
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(book.StoredRows().size(), 4u);
    EXPECT_EQ(book.Instances().size(), 4u);
    BackRecClose(source, 0);
}

TEST_F(SectionCopyTest, ATableThatCannotBeAttachedFailsTheCopyAndDropsTheCopiedRows) {
    // The other book has no table of that name: attaching it cannot succeed.
    WriteRow(other.sections, kLeaf, "Shared", 3, 130);
    WriteRow(other.sections, kKind, "NoSuchTable", 3, 0);
    BackRecord source = other.TabRow(3);
    int position = 4;
    EXPECT_FALSE(SectCopySection(book.Hwnd(), book.Sections(), source, &other.name, position, nullptr, &position,
                                 "Theirs", nullptr, TRUE));
    UtilClearError();
    // The attachment fails before the handlers are told, so none was called. The leaf row, which
    // needs no table, must still be removed with the rest.
    EXPECT_EQ(seen.count, 0);
    EXPECT_EQ(book.StoredRows().size(), 4u);
    EXPECT_FALSE(book.HasTable("NoSuchTable"));
    BackRecClose(source, 0);
}

TEST_F(SectionCopyTest, TheOtherBooksTablesAreAttachedByWholeNamesAndOnlyDetachedWhenRemoved) {
    // The longer name comes first in the rows. If names were compared by their beginning, "Work"
    // would count as already attached once "Work2" was, and its section would have no table.
    other.AddTable("Work2");
    other.AddTable("Work");
    WriteRow(other.sections, kLeaf, "Shared", 3, 130);
    WriteRow(other.sections, kKind, "Work2", 3, 0);
    // Its name is the start of the one before: it must be attached as well.
    WriteRow(other.sections, kKind, "Work", 3, 0);
    WriteRow(other.sections, kLeaf, "Next", 5, 130);
    BackRecord source = other.TabRow(3);
    ASSERT_GT(source, 0);
    int position = 4;
    SectionInstance* made = nullptr;
    ASSERT_TRUE(SectCopySection(book.Hwnd(), book.Sections(), source, &other.name, position, nullptr, &position,
                                "Theirs", &made, TRUE))
        << UtilGetErrorCode();
    BackRecClose(source, 0);
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"__FRONTCOVER__", "Mine", "MineTable", "Theirs", "Work2", "Work",
                                                      "__BACKCOVER__"}));
    std::vector<SectionInstance*> list = book.Instances();
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(made, list[3]);
    EXPECT_EQ(list[4]->type, kKind);
    EXPECT_EQ(list[5]->type, kKind);
    EXPECT_GT(list[4]->sectionTable, 0);
    EXPECT_GT(list[5]->sectionTable, 0);
    // This book reads the other book's entries.
    EXPECT_EQ(TesOtherBook::FirstEntry(book.File(), "Work"), "Work");
    EXPECT_EQ(TesOtherBook::FirstEntry(book.File(), "Work2"), "Work2");

    // Removing the included section detaches both tables; the other book keeps them.
    ASSERT_TRUE(SectRemoveSection(book.Hwnd(), made, FALSE)) << UtilGetErrorCode();
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"__FRONTCOVER__", "Mine", "MineTable", "__BACKCOVER__"}));
    // The tables are gone from this book but still readable in the other one, so the removal
    // detached them and did not delete their data.
    EXPECT_FALSE(book.HasTable("Work"));
    EXPECT_FALSE(book.HasTable("Work2"));
    EXPECT_EQ(TesOtherBook::FirstEntry(other.file, "Work"), "Work");
    EXPECT_EQ(TesOtherBook::FirstEntry(other.file, "Work2"), "Work2");
    EXPECT_TRUE(book.HasTable("MineTable"));
}

TEST_F(SectionCopyTest, AnIncludedSectionWhoseBookIsGoneLoadsAsADividerPageAfterTellingTheUser) {
    other.AddTable("Work");
    WriteRow(other.sections, kLeaf, "Shared", 3, 130);
    WriteRow(other.sections, kKind, "Work", 3, 0);
    BackRecord source = other.TabRow(3);
    int position = 4;
    ASSERT_TRUE(SectCopySection(book.Hwnd(), book.Sections(), source, &other.name, position, nullptr, &position,
                                "Theirs", nullptr, TRUE))
        << UtilGetErrorCode();
    BackRecClose(source, 0);

    // The book is opened again after the other book was deleted.
    book.FreeInstances();
    other.Close();
    ASSERT_TRUE(DeleteFileA(book.Dir().File("Other.TS6").c_str()));
    TesScriptedMessageBoxes boxes;
    // A missing source book is no failure of the load. It returns TRUE with no error pending,
    // after one message box for the user.
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE)) << UtilGetErrorCode();
    EXPECT_FALSE(UtilIsErrorPending());
    EXPECT_EQ(boxes.Count(), 1u);
    std::vector<SectionInstance*> list = book.Instances();
    ASSERT_EQ(list.size(), 6u);
    // Index 4 is the "Work" row, after the front cover, "Mine", "MineTable" and "Theirs". It takes
    // the divider type and has neither table nor file, so code that walks the list must expect
    // zeros here.
    EXPECT_EQ(list[4]->type, SECTION_TYPE_DIVIDER_PAGE);
    EXPECT_EQ(list[4]->sectionTable, 0);
    EXPECT_EQ(list[4]->bookFile, 0);
    // The book's own section is untouched.
    EXPECT_EQ(list[2]->type, kKind);
    EXPECT_EQ(list[2]->bookFile, book.File());

    // Removing the section lets go of the attachment too, so its name is free again.
    ASSERT_TRUE(SectRemoveSection(book.Hwnd(), list[3], FALSE)) << UtilGetErrorCode();
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"__FRONTCOVER__", "Mine", "MineTable", "__BACKCOVER__"}));
    // Creating a table of that name would fail if the broken attachment still held it.
    EXPECT_TRUE(BackTableCreate(book.File(), "Work", SECTION_TYPE_CALENDAR)) << "the name Work is free";
}

} // namespace
