// Which rows of a call item show, as one table over the sort field, the Show word and the
// layout flags.
#include <gtest/gtest.h>

#include "calls_fixture.h"

// Feeds CallItemRowShown a bare state holding just a sort field, a Show word and layout flags, and
// compares its answer for each row query with a table. No book or window is opened. A second table
// then asks about the note row alone and checks the line count handed back through the last
// argument.
TEST(CallsRows, TheRowsShownFollowTheSortFieldTheShowItemsAndTheLayoutFlags) {
    struct Row {
        const char* what;
        int32_t sortField, shown, layout;
        CallRowQuery row;
        BOOL want;
    };
    // Bit N of the Show word is item N, so none | 0x10000 turns on item 16 alone. The low 16 bits
    // hold the note's line count as a signed number: 0xFFFD is -3.
    const int32_t none = 0xFFFD;  // no items, three note lines
    const Row rows[] = {
        {"a hidden heading", 20, 0x1FFFFD, 24, {6, 20, FALSE, FALSE}, FALSE},
        {"names shown by item 16", 7, none | 0x10000, 24, {8, 19, FALSE, FALSE}, TRUE},
        {"names hidden without item 16", 7, none, 24, {8, 19, FALSE, FALSE}, FALSE},
        {"the sort field's row shows without its item", 20, none, 24, {0, 20, FALSE, FALSE}, TRUE},
        {"...but not a row with an object id", 3, none, 24, {0, 3, TRUE, FALSE}, FALSE},
        {"lower categories by item 22", 20, none | 0x400000, 24, {0, 3, TRUE, FALSE}, TRUE},
        {"upper categories by item 21", 20, none | 0x200000, 24, {0, 3, FALSE, FALSE}, TRUE},
        {"category marks by item 21", 20, none | 0x200000, 24, {8, 3, FALSE, TRUE}, TRUE},
        {"category marks hidden", 20, none | 0x400000, 24, {8, 3, FALSE, TRUE}, FALSE},
        {"company by item 17", 20, none | 0x20000, 24, {0, 21, FALSE, FALSE}, TRUE},
        {"number by item 18", 20, none | 0x40000, 24, {8, 18, FALSE, FALSE}, TRUE},
        {"date by item 19", 20, none | 0x80000, 24, {0, 7, TRUE, FALSE}, TRUE},
        {"status by item 20", 20, none | 0x100000, 24, {0, 22, FALSE, FALSE}, TRUE},
        {"completed box by item 20", 20, none, 24, {0, 24, FALSE, FALSE}, FALSE},
        {"cost by item 23", 20, none | 0x800000, 24, {8, 12, FALSE, FALSE}, TRUE},
        {"private icon by flag 32", 20, none, 24 | 32, {0, 1, FALSE, FALSE}, TRUE},
        {"alarm icon by flag 64", 20, none, 24, {0, 4, FALSE, FALSE}, FALSE},
        {"repeat icon by flag 128", 20, none, 24 | 128, {0, 10, FALSE, FALSE}, TRUE},
        {"the note always", 20, none, 24, {0, 9, FALSE, FALSE}, TRUE},
        {"space before icons by any icon flag", 20, none, 24 | 64, {12, 1, FALSE, FALSE}, TRUE},
        {"space before icons by item 22", 20, none | 0x400000, 24, {12, 1, FALSE, FALSE}, TRUE},
        {"space before icons: none", 20, none, 24, {12, 1, FALSE, FALSE}, FALSE},
        {"space after the names by item 16", 7, none | 0x10000, 24, {12, 21, FALSE, FALSE}, TRUE},
        {"space after the names: the company sort", 21, none, 24, {12, 21, FALSE, FALSE}, TRUE},
        {"space after the names: nothing above", 7, none, 24, {12, 21, FALSE, FALSE}, FALSE},
        {"space before the status by item 20", 20, none | 0x100000, 24, {12, 22, FALSE, FALSE}, TRUE},
        {"space before the cost", 20, none, 24, {12, 12, FALSE, FALSE}, FALSE},
    };
    // Each row gets a fresh zeroed state, so no setting carries over from the row before. The line
    // count is not asked for here, and the note row must accept the null pointer too.
    for (const Row& r : rows) {
        CallViewState state{};
        state.sortField = r.sortField;
        state.shown = r.shown;
        state.layout = r.layout;
        EXPECT_EQ(CallItemRowShown(&state, r.row, nullptr), r.want) << r.what;
    }
    // The note takes the options' line count.
    struct Lines {
        int32_t shown;
        int lines;
    };
    // The low word is sign-extended and the item bits above it must not leak in: 0x1003E7 gives
    // 0x03E7, which is 999, and 0x10FFF9 gives 0xFFF9, which is -7.
    const Lines counts[] = {{0x1FFFFD, -3}, {0x1003E7, 999}, {0x10FFF9, -7}};
    for (const Lines& l : counts) {
        CallViewState state{};
        state.sortField = 20;
        state.shown = l.shown;
        // No expected count is 0, so a call that leaves the count unwritten fails.
        int lines = 0;
        EXPECT_TRUE(CallItemRowShown(&state, CallRowQuery{0, 9, FALSE, FALSE}, &lines));
        EXPECT_EQ(lines, l.lines);
    }
}
