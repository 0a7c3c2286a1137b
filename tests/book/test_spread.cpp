// The spread model: page counts asked of the sections, which page faces which, and what
// each side counts as.
#include <gtest/gtest.h>

#include "book_handlers.h"
#include "spread_fixture.h"
#include "sections/calendar/calendar.h"

namespace {

// front, leaf:A, A (3 pages), leaf:B, B (no pages), leaf:H, H (hidden), leaf:C, C (2), back
const std::vector<TesSpreadSection> kBookWithEmptyAndHiddenSections = {
    {"A", 3}, {"B", 0}, {"H", 2, SECTION_FLAG_HIDDEN}, {"C", 2}};

// Each row names one side of a spread and asks BookFindTurnTarget for the position opposite. The
// side the given page lies on decides the direction: from the right (side 1) the partner is sought
// backward, from the left (side 0) forward. So A 2 faces A 1 when it lies on the right, but leaf:B
// 0 when it lies on the left. Another instance is entered at its near end, at its last page when
// walking back and at page 0 when walking forward.
TEST(BookSpread, PairingFindsTheFacingPageAcrossLeavesCoversAndSkippedSections) {
    TesSpreadBook book(kBookWithEmptyAndHiddenSections);
    // These are indexes into the book's order as At() takes them, so they must follow the list
    // above: a section gives a leaf and then its pages instance, also when it is hidden or empty.
    // NONE is one past BACK and is not passed to At(); it stands for a null instance.
    enum { FRONT = 0, LEAF_A, A, LEAF_B, B, LEAF_H, H, LEAF_C, C, BACK, NONE };
    struct Row {
        int instance, page, side;
        // Without a partner the page still tells the two ends apart: -1 before the front cover, 0
        // after the back cover.
        int other, otherPage;
    } rows[] = {
        {A, 0, 1, LEAF_A, 1},      // page 0 on the right faces its own leaf's last page
        {A, 2, 1, A, 1},           // a later right page faces the page before
        {A, 1, 0, A, 2},           // a left page faces the page after
        {A, 2, 0, LEAF_B, 0},      // the last page on the left faces the next instance's first
        {LEAF_A, 0, 1, FRONT, 1},  // the first leaf faces the front cover's inside
        {LEAF_C, 0, 1, LEAF_B, 1}, // walking back passes hidden H, its leaf, and empty B
        {LEAF_B, 1, 0, LEAF_C, 0}, // walking forward passes them too
        {C, 1, 0, BACK, 0},        // the last section's last page faces the back cover's inside
        {FRONT, 0, 1, NONE, -1},   // nothing before the front cover: the left side is empty
        {BACK, 1, 0, NONE, 0},     // nothing after the back cover
        {B, 0, 1, LEAF_B, 1},      // a turn naming an empty section still pairs it
    };
    for (const Row& row : rows) {
        // A count is kept once it is known, so all are set back to unknown here. Each row then has
        // to obtain the counts it needs and does not lean on what an earlier row left behind.
        for (SectionInstance* i = book.Front(); i; i = i->next) i->pageCount = -1;
        // Neither start value is an expected answer, so an output that the call leaves unwritten
        // shows up in the comparisons below.
        SectionInstance* other = (SectionInstance*)1;
        int otherPage = 99;
        ASSERT_TRUE(BookFindTurnTarget(book.Hwnd(), book.Data(), book.At(row.instance), row.page, &other, &otherPage,
                                       row.side))
            << book.Name(book.At(row.instance)) << " " << row.page;
        EXPECT_EQ(book.Name(other), row.other == NONE ? "none" : book.Name(book.At(row.other)))
            << book.Name(book.At(row.instance)) << " " << row.page << " side " << row.side;
        EXPECT_EQ(otherPage, row.otherPage) << book.Name(book.At(row.instance)) << " " << row.page;
    }
}

// A null instance is a success with an empty answer, not a failure. The outputs start as the front
// cover and 5 to prove that both are overwritten.
TEST(BookSpread, PairingWithoutDataOrInstanceAnswersNothing) {
    TesSpreadBook book(kBookWithEmptyAndHiddenSections);
    SectionInstance* other = book.Front();
    int page = 5;
    EXPECT_TRUE(BookFindTurnTarget(book.Hwnd(), book.Data(), nullptr, 0, &other, &page, 1));
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(page, 0);
}

TEST(BookSpread, PairingFailsWhenACountCannotBeHad) {
    TesSpreadBook book(kBookWithEmptyAndHiddenSections);
    // Both calls need a count that is not known yet. For A 0 on the left it decides whether A has
    // a page 1 to face; for leaf:B on the right the walk goes back to A, whose last page follows
    // from its count.
    book.Kind().SetAnswer(PUMP_MSG_PAGE_COUNT, PUMP_FAIL);
    SectionInstance* other = nullptr;
    int page = 0;
    EXPECT_FALSE(BookFindTurnTarget(book.Hwnd(), book.Data(), book.Pages(0), 0, &other, &page, 0));
    EXPECT_FALSE(BookFindTurnTarget(book.Hwnd(), book.Data(), book.Leaf(1), 0, &other, &page, 1));
}

// Two instances, 258 and 256, stand between the calendar's leaf and the leaf of X. Looking back
// from X's leaf must land on just one of them, chosen by the display mode held in the data of the
// 256 instance.
TEST(BookSpread, TheCalendarsYearViewGivesWayToItsSecondViewInstance) {
    TesSectBook sect;
    HWND window = sect.Hwnd();
    TesFakeSectionKind leaves(window, 768, "Fake", true);
    TesFakeSectionKind calendar(window, 256, "Cal", false);
    TesFakeSectionKind second(window, 258, "Cal2", false);
    sect.AddRow(SECTION_TYPE_FRONT_COVER, "__FRONTCOVER__", 0);
    sect.AddRow(SECTION_TYPE_DIVIDER_LEAF, "Calendar", 3, 130);
    sect.AddTable("TCal2", 258);
    sect.AddRow(258, "TCal2", 3);
    sect.AddTable("TCal", 256);
    sect.AddRow(256, "TCal", 4);
    sect.AddRow(SECTION_TYPE_DIVIDER_LEAF, "X", 5, 130);
    sect.AddTable("TX", 768);
    sect.AddRow(768, "TX", 5);
    sect.AddRow(SECTION_TYPE_BACK_COVER, "__BACKCOVER__", SECTIONS_LAST_SEQUENCE);
    ASSERT_TRUE(SectLoadSections(window, sect.Sections(), FALSE)) << UtilGetErrorCode();
    std::vector<SectionInstance*> list = sect.Instances();
    // The indexes 2, 3 and 4 used below hold only while the loaded order is exactly this one.
    ASSERT_EQ(sect.Types(), std::vector<DWORD>({SECTION_TYPE_FRONT_COVER, SECTION_TYPE_DIVIDER_LEAF, 258, 256,
                                                SECTION_TYPE_DIVIDER_LEAF, 768, SECTION_TYPE_BACK_COVER}));
    SectionInstance* second258 = list[2];
    SectionInstance* main256 = list[3];
    CalendarState view{};
    main256->sectionData = &view;
    // The counts are set by hand and differ, so the expected last page also tells which instance
    // answered: 4 - 1 = 3 for 258 and 6 - 1 = 5 for 256.
    second258->pageCount = 4;
    main256->pageCount = 6;
    struct Row {
        WORD view;
        SectionInstance* expected;
        // Mode 7 picks 258. Mode 6, its direct neighbour, still picks 256, which pins the switch
        // to that one value.
        int page;
    } rows[] = {{7, second258, 3}, {0, main256, 5}, {6, main256, 5}};
    for (const Row& row : rows) {
        view.options.displayMode = (int16_t)row.view;
        SectionInstance* other = nullptr;
        int page = 0;
        ASSERT_TRUE(BookFindTurnTarget(window, sect.Data(), list[4], 0, &other, &page, 1));
        EXPECT_EQ(other, row.expected) << "view " << row.view;
        EXPECT_EQ(page, row.page) << "view " << row.view;
    }
    // The view is a local declared after the book and is destroyed before it, so the pointer must
    // be gone before the book is torn down.
    main256->sectionData = nullptr;
}

TEST(BookSpread, APageCountIsAskedOnceThenKept) {
    TesSpreadBook book(kBookWithEmptyAndHiddenSections);
    HWND window = book.Hwnd();
    SectionInstance* a = book.Pages(0);
    book.Kind().ClearCalls();
    // The hint of 1 loses against the 3 that the section itself answers.
    EXPECT_EQ(BookGetPageCount(window, a, 1), 3);
    EXPECT_EQ(BookGetPageCount(window, a, 1), 3);
    EXPECT_EQ(book.Kind().Count(PUMP_MSG_PAGE_COUNT), 1u) << "a known count is not asked again";
    // A null instance gives -1 even though a hint is passed.
    EXPECT_EQ(BookGetPageCount(window, nullptr, 3), -1);
}

TEST(BookSpread, AnInstanceNoSectionCountsKeepsTheHintAsItsCount) {
    TesSpreadBook book({{"A", 3}});
    SectionInstance* a = book.Pages(0);
    // From here on the kind gives no count for A. The first hint, 6, is then stored like a real
    // count, so the later hint of 9 changes nothing and no second question is sent.
    book.Kind().ForgetPageCount(a);
    book.Kind().ClearCalls();
    EXPECT_EQ(BookGetPageCount(book.Hwnd(), a, 6), 6);
    EXPECT_EQ(BookGetPageCount(book.Hwnd(), a, 9), 6);
    EXPECT_EQ(book.Kind().Count(PUMP_MSG_PAGE_COUNT), 1u);
}

TEST(BookSpread, AFailedCountIsAskedAgainNextTime) {
    TesSpreadBook book({{"A", 3}});
    SectionInstance* a = book.Pages(0);
    book.Kind().SetAnswer(PUMP_MSG_PAGE_COUNT, PUMP_FAIL);
    // A failure is told apart from a missing answer: the hint of 2 is not used, and the count
    // stays at -1, the value for unknown. That is what lets the next call ask again and get 3.
    EXPECT_EQ(BookGetPageCount(book.Hwnd(), a, 2), -1);
    EXPECT_EQ(a->pageCount, -1);
    book.Kind().SetAnswer(PUMP_MSG_PAGE_COUNT, PUMP_CONTINUE);
    EXPECT_EQ(BookGetPageCount(book.Hwnd(), a, 2), 3);
}

TEST(BookSpread, SidesCountAsEmptyWhenFoldedOverOrShowingALeafOrACover) {
    TesSpreadBook book(kBookWithEmptyAndHiddenSections);
    AppData* d = book.Data();
    // Mode 1 empties the right side and mode 2 the left. The front cover counts as empty on the
    // left, where its inside shows, but not on the right, where it is the closed book; a null left
    // side is not empty either. The leaf flags are set for divider leaves and not for covers.
    struct Row {
        SectionInstance* left;
        SectionInstance* right;
        int mode;
        BOOL leftEmpty, rightEmpty, leftLeaf, rightLeaf;
    } rows[] = {
        {book.Pages(0), book.Pages(0), 0, FALSE, FALSE, FALSE, FALSE},
        {book.Pages(0), book.Pages(0), 1, FALSE, TRUE, FALSE, FALSE},
        {book.Pages(0), book.Pages(0), 2, TRUE, FALSE, FALSE, FALSE},
        {book.Front(), book.Leaf(0), 0, TRUE, TRUE, FALSE, TRUE},
        {book.Leaf(0), book.Pages(0), 0, TRUE, FALSE, TRUE, FALSE},
        {book.Pages(3), book.Back(), 0, FALSE, TRUE, FALSE, FALSE},
        {nullptr, book.Front(), 0, FALSE, FALSE, FALSE, FALSE},
    };
    for (const Row& row : rows) {
        // The fields are written directly, without a turn, because the four functions derive their
        // answers from this state alone.
        d->LeftSection = row.left;
        d->RightSection = row.right;
        d->PageMode = row.mode;
        std::string at = book.Spread() + " mode " + std::to_string(row.mode);
        EXPECT_EQ(BookLeftPageIsEmpty(d), row.leftEmpty) << at;
        EXPECT_EQ(BookRightPageIsEmpty(d), row.rightEmpty) << at;
        EXPECT_EQ(BookLeftPageFlag(book.Hwnd()), row.leftLeaf) << at;
        EXPECT_EQ(BookRightPageFlag(book.Hwnd()), row.rightLeaf) << at;
    }
}

TEST(BookSpread, APositionIsShownOnlyOnItsSideAndWithoutAPendingFold) {
    TesSpreadBook book(kBookWithEmptyAndHiddenSections);
    AppData* d = book.Data();
    d->LeftSection = book.Pages(0);
    d->LeftPage = 1;
    d->RightSection = book.Pages(0);
    d->RightPage = 2;
    EXPECT_TRUE(BookIsPositionShown(d, book.Pages(0), 2, 1));
    EXPECT_TRUE(BookIsPositionShown(d, book.Pages(0), 1, 0));
    // Page 1 is on show, but on the left, so asking for it on the right fails.
    EXPECT_FALSE(BookIsPositionShown(d, book.Pages(0), 1, 1));
    EXPECT_FALSE(BookIsPositionShown(d, book.Pages(3), 2, 1));
    EXPECT_FALSE(BookIsPositionShown(d, nullptr, 0, 1));
    EXPECT_FALSE(BookIsPositionShown(nullptr, book.Pages(0), 2, 1));
    // A requested fold that is still pending hides even the position that was found two checks
    // after the setup.
    d->RequestedPageMode = 2;
    EXPECT_FALSE(BookIsPositionShown(d, book.Pages(0), 2, 1));
}

} // namespace
