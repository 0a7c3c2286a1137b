// The page build protocol between the book and the section on each side: what the request
// carries back, the fold commands it offers, pages kept on a relayout, footers shown.
#include <gtest/gtest.h>

#include "book_handlers.h"
#include "spread_fixture.h"

namespace {

// Adds one for each recorded build whose message matches, as the comparison counts as 1 or 0.
// Tests compare such counts before and after a step.
size_t BuildsOf(const TesFakeSectionKind& kind, UINT message) {
    size_t n = 0;
    for (const auto& b : kind.Builds()) n += b.message == message;
    return n;
}

TEST(BookPageBuild, TheSectionsWordsDecideFoldingAndKeepingThePageMode) {
    // The first three words are what the section is made to answer, and offered is the outcome
    // expected from them. The third row shows that noFoldCommands wins over canFold.
    struct Row {
        BOOL canFold, keep, noFoldCommands;
        bool offered;
    } rows[] = {
        {TRUE, FALSE, FALSE, true},
        {TRUE, TRUE, FALSE, true},
        {TRUE, FALSE, TRUE, false},
        {FALSE, FALSE, FALSE, false},
    };
    for (const Row& row : rows) {
        TesSpreadBook book({{"A", 4}});
        HWND window = book.Hwnd();
        AppData* d = book.Data();
        book.Kind().SetBuildWords(row.canFold, row.keep, row.noFoldCommands);
        book.LayOut();
        // Turning to page 2 shows pages 1 and 2 side by side, so both sides get a page build and
        // both fold flags can be checked.
        ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 2, 1), 1);
        std::string at = std::to_string(row.canFold) + std::to_string(row.keep) + std::to_string(row.noFoldCommands);
        EXPECT_EQ(d->KeepPageMode, row.keep) << at;
        EXPECT_EQ(d->LeftCanFold != 0, row.offered) << at;
        EXPECT_EQ(d->RightCanFold != 0, row.offered) << at;
        for (UINT command : {13040u, 13041u, 13042u})
            EXPECT_EQ(PumpIsCommandRegistered(window, command) != 0, row.offered) << at << " " << command;
        if (!row.offered) continue;
        // The left page's commands go with its content; the right page's stay.
        PumpRaiseEventEvent(window, PUMP_MSG_LEFT_PAGE_END, 0, 0, nullptr, nullptr);
        EXPECT_FALSE(PumpIsCommandRegistered(window, 13041)) << at;
        EXPECT_TRUE(PumpIsCommandRegistered(window, 13040)) << at;
        // Folding the right page out through its command.
        SendMessageA(window, WM_COMMAND, 13040, 0);
        // SendMessageA returns only after the command is handled, so the new page mode and the
        // finished relayout can be checked at once.
        EXPECT_EQ(d->PageMode, 2) << at;
        EXPECT_EQ(d->RelayoutRunning, FALSE) << at;
    }
}

TEST(BookPageBuild, ARelayoutKeepsThePagesTheSectionKeeps) {
    TesSpreadBook book({{"A", 4}});
    HWND window = book.Hwnd();
    book.LayOut();
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 2, 1), 1);
    // Taken after the first turn, so the checks below measure only what the second layout adds.
    size_t left = BuildsOf(book.Kind(), PUMP_MSG_BUILD_LEFT_PAGE);
    size_t right = BuildsOf(book.Kind(), PUMP_MSG_BUILD_RIGHT_PAGE);
    // Only the left page gets a keep answer, so the right page is the one expected to be built
    // again.
    book.Kind().SetResult(PUMP_MSG_KEEP_LEFT_PAGE, 1);
    book.LayOut(820, 600);
    EXPECT_EQ(BuildsOf(book.Kind(), PUMP_MSG_BUILD_LEFT_PAGE), left) << "kept as it is";
    EXPECT_EQ(BuildsOf(book.Kind(), PUMP_MSG_BUILD_RIGHT_PAGE), right + 1) << "built again";
    // Calling back() on an empty list is undefined, so the test stops here if nothing was
    // recorded.
    ASSERT_FALSE(book.Kind().Builds().empty());
    EXPECT_EQ(book.Kind().Builds().back().page, 2);
    EXPECT_EQ(book.Kind().Builds().back().body, book.Data()->RightPageBody);
}

TEST(BookPageBuild, TheFooterFramePaintsUnlessTheSectionSaysNoFooter) {
    TesSpreadBook book({{"A", 4}});
    HWND window = book.Hwnd();
    AppData* d = book.Data();
    book.LayOut();
    // Set before the turn, since the turn builds the footers. Only the left footer answers -1,
    // which leaves the right one as the comparison.
    book.Kind().SetResult(PUMP_MSG_BUILD_LEFT_FOOTER, -1);
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 2, 1), 1);
    EXPECT_EQ(d->LeftFooterStrip->paint, nullptr);
    EXPECT_EQ(d->RightFooterStrip->paint, BookPaintFooterFrame);
    EXPECT_EQ(d->RightHeaderStrip->paint != nullptr, true) << "the header shows: the section gave no -1";
}

} // namespace
