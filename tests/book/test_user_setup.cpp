// Where a book opens, on a real window with a real book file: today for a new book's
// set-up record, the section and page where the user left off (page 0 when that page is gone,
// the front cover when the section is), a chosen section or the cover, and the section kind
// asked for on the command line.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "book_handlers.h"
#include "bookfile.h"
#include "bookfile/user_setup.h"
#include "spread_fixture.h"

namespace {

// front, leaf:A, A (3 pages), leaf:B, B (2 pages), back
const std::vector<TesSpreadSection> kTwoSectionBook = {{"A", 3}, {"B", 2}};
const UINT kGoToday = 13020;

// Counts a command and, for a section's show command, turns to the section's first page as
// the section tabs will.
struct CommandDouble {
    static int OnCommand(PumpMsg* msg, uintptr_t* data) {
        auto* self = (CommandDouble*)data[0];
        ++self->count;
        if (self->target) BookTurnTo(msg->window, 0x6208, self->target, 0, 1);
        return PUMP_CONTINUE;
    }
    CommandDouble(HWND window, UINT id, SectionInstance* target = nullptr) : target(target) {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)this};
        PumpAddCommandEvent(window, id, PUMP_APPEND, words, OnCommand, nullptr);
    }
    SectionInstance* target;
    int count = 0;
};

class UserSetupStart : public ::testing::Test {
protected:
    UserSetupStart() : book(kTwoSectionBook) {
        book.LayOut();
        book.Close();
        EXPECT_TRUE(UserSetupCreateRecord(book.Book().File()));
        EXPECT_TRUE(FileLoadUserSetup(book.Hwnd()));
        // The sections' show commands as the section tabs number them.
        for (size_t n = 0; n < kTwoSectionBook.size(); ++n)
            ((SectionLeafData*)book.Leaf(n)->ownerData)->turnToCommand = 5100 + (UINT)n;
    }
    ~UserSetupStart() override {
        UserSetupCloseTable(book.Hwnd());
        book.Data()->StartSectionType = 0;
    }

    // Writes the record's fields, then loads it into the window as the attach does.
    void Store(BYTE mode, const void* openTo, const void* last, DWORD page) {
        BackRecord row = BackRecOpenAt(book.Data()->UserSetupTable, 0, BACK_POS_FIRST);
        ASSERT_GT(row, 0);
        ASSERT_TRUE(BackRecLock(row));
        EXPECT_TRUE(BackFieldSet(row, USERSETUP_FIELD_OPEN_TO_TYPE, &mode, 1));
        EXPECT_TRUE(BackFieldSet(row, USERSETUP_FIELD_OPEN_TO, openTo, openTo ? 1 : 0));
        EXPECT_TRUE(BackFieldSet(row, USERSETUP_FIELD_SECTION, last, last ? 1 : 0));
        EXPECT_TRUE(BackFieldSet(row, USERSETUP_FIELD_PAGE, &page, 1));
        EXPECT_TRUE(BackRecWrite(row, 1));
        BackRecUnlock(row);
        BackRecClose(row, 0);
        EXPECT_TRUE(CustLoadUserSetup(book.Hwnd(), 1) || !openTo || !last);
    }

    TesSpreadBook book;
};

TEST_F(UserSetupStart, ANewBooksRecordOpensOnTodayAndStaysOnTheCoverWhileTodayIsNotBuilt) {
    CommandDouble today(book.Hwnd(), kGoToday);
    EXPECT_EQ(book.Data()->OpenToMode, 0);
    EXPECT_FALSE(CustLoadUserSetup(book.Hwnd(), 1)) << "fields 4, 7 and 8 are absent";
    EXPECT_TRUE(FileShowStartSection(book.Hwnd())) << "the cover is on show";
    EXPECT_EQ(today.count, 1);
    EXPECT_EQ(book.Spread(), "none 0 | front 0");
}

TEST_F(UserSetupStart, TheLastSectionOpensAtItsPageOrItsFirstPageOrTheCover) {
    BYTE gone[8] = {0xde, 0xad, 0xbe, 0xef, 1, 2, 3, 4};
    struct Case {
        const char* what;
        bool sectionKept;
        DWORD page;
        bool shown;
        const char* spread;
    } cases[] = {
        {"the page left", true, 2, true, "A 1 | A 2"},
        {"a page that is gone", true, 9, true, "leaf:A 1 | A 0"},
        {"a section that is gone", false, 2, false, "none -1 | front 0"},
    };
    for (const Case& c : cases) {
        book.Close();
        Store(1, book.Front()->storedId, c.sectionKept ? book.Pages(0)->storedId : gone, c.page);
        EXPECT_EQ(FileShowStartSection(book.Hwnd()), c.shown) << c.what;
        EXPECT_EQ(book.Spread(), c.spread) << c.what;
    }
}

TEST_F(UserSetupStart, AChosenSectionOrTheCoverOpensAndAnUnknownModeEndsOnTheCover) {
    CommandDouble showB(book.Hwnd(), 5101, book.Pages(1));
    book.Close();
    ASSERT_EQ(BookTurnTo(book.Hwnd(), 0x6208, book.Pages(0), 1, 1), 1);
    Store(2, book.Front()->storedId, book.Front()->storedId, 0);
    EXPECT_TRUE(FileShowStartSection(book.Hwnd()));
    EXPECT_EQ(book.Spread(), "none -1 | front 0");
    EXPECT_EQ(showB.count, 0);

    Store(2, book.Pages(1)->storedId, book.Front()->storedId, 0);
    EXPECT_TRUE(FileShowStartSection(book.Hwnd()));
    EXPECT_EQ(showB.count, 1);
    EXPECT_EQ(book.Spread(), "leaf:B 1 | B 0");

    Store(7, book.Pages(1)->storedId, book.Front()->storedId, 0);
    EXPECT_FALSE(FileShowStartSection(book.Hwnd())) << "an unknown mode fails and ends on the cover";
    EXPECT_EQ(book.Spread(), "none -1 | front 0");
    EXPECT_FALSE(UtilIsErrorPending());
}

TEST_F(UserSetupStart, TheCommandLinesKindWinsWhileTheBookHasOneElseTheOpenToModeDecides) {
    CommandDouble showA(book.Hwnd(), 5100, book.Pages(0));
    CommandDouble today(book.Hwnd(), kGoToday);
    Store(0, book.Front()->storedId, book.Front()->storedId, 0);

    book.Data()->StartSectionType = TesSpreadBook::kKind;
    EXPECT_TRUE(FileShowStartSection(book.Hwnd()));
    EXPECT_EQ(showA.count, 1);
    EXPECT_EQ(today.count, 0);
    EXPECT_EQ(book.Data()->StartSectionType, (int)TesSpreadBook::kKind) << "kept for the next open";

    book.Close();
    book.Data()->StartSectionType = 1024; // "/Contacts" on a book without an Address section
    FileShowStartSection(book.Hwnd());
    EXPECT_EQ(showA.count, 1);
    EXPECT_EQ(today.count, 1);
    EXPECT_EQ(book.Data()->StartSectionType, 0);
}

} // namespace
