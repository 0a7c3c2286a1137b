// Where times and columns lie on the grid: the rows of times and back, the working-hours
// markers, snapping to slot lines, and the widths of wide and narrow week days.
#include <gtest/gtest.h>

#include "grid_book.h"

namespace {

TEST(CalGridGeometry, TimesMapToRowsAndBackAtTheScale) {
    TesGridBook book;
    CalDayViewState* s = book.State();
    // Nine hours are 18 half-hour slots, so this is row 360; the expectations below are measured
    // from it.
    int nine = book.Y(9, 0);
    EXPECT_EQ(nine, 18 * 20) << "18 slots of 20 pixels above 09:00";
    EXPECT_EQ(book.Y(9, 15) - nine, 10) << "a quarter hour is half a 20-pixel slot";
    TesDateTime at{};
    // Row 370 is 18.5 slots from the top, which reads back as 09:15. The way back therefore
    // resolves times inside a slot and does not round to its line.
    ASSERT_TRUE(CalTimeAtY(book.Grid(), s, nine + 10, &at));
    EXPECT_EQ(at.hour, 9);
    EXPECT_EQ(at.minute, 15);
    EXPECT_EQ(CalDayStartY(book.Grid(), s), 0);
    // A day has 48 half-hour slots, so its end lies at row 960, just below the last slot.
    EXPECT_EQ(CalDayEndY(book.Grid(), s), 48 * 20);
}

TEST(CalGridGeometry, ALaterTopTimeMovesEveryRowUp) {
    TesGridBook book;
    CalDayViewState* s = book.State();
    // Only the hour is changed, and each call below gives rows for the new top at once, with no
    // separate step to lay the grid out again.
    s->topTime.hour = 7;
    // From 07:00 to 09:00 there are four slots, so the row falls from 360 to 80. The day's start
    // moves by the same 14 slots to -280, above the visible area: negative rows are valid results.
    EXPECT_EQ(book.Y(9, 0), 4 * 20);
    EXPECT_EQ(CalDayStartY(book.Grid(), s), -14 * 20);
    TesDateTime at{};
    ASSERT_TRUE(CalTimeAtY(book.Grid(), s, 0, &at));
    EXPECT_EQ(at.hour, 7);
}

TEST(CalGridGeometry, InTheOneDayViewOtherDaysStopAtTheDaysEdges) {
    TesGridBook book;  // format 1
    CalDayViewState* s = book.State();
    TesDateTime before = TesAt(2025, 6, 8, 22, 0), after = TesAt(2025, 6, 10, 3, 0);
    // The day shown is 9 June. 22:00 on the 8th gives its first row and 03:00 on the 10th its end,
    // instead of rows counted across midnight.
    EXPECT_EQ(CalYOfTime(book.Grid(), s, &before, FALSE, nullptr), CalDayStartY(book.Grid(), s));
    EXPECT_EQ(CalYOfTime(book.Grid(), s, &after, FALSE, nullptr), CalDayEndY(book.Grid(), s));
    // Clamped, a box from the day before starts just inside the day.
    RECT box = {0, CalYOfTime(book.Grid(), s, &before, FALSE, nullptr) - 5, 10, 2000};
    // The box runs from row -5 to row 2000. Clamping changes it in place to 1 and 960: the top
    // goes one pixel inside the day, while the bottom goes exactly to the day's end.
    ASSERT_TRUE(CalClampItemRect(book.Grid(), s, &box));
    EXPECT_EQ(box.top, CalDayStartY(book.Grid(), s) + 1);
    EXPECT_EQ(box.bottom, CalDayEndY(book.Grid(), s));
}

TEST(CalGridGeometry, WorkingHoursSitOnSlotLines) {
    TesGridBook book;
    CalDayViewState* s = book.State();
    // Ten minutes past the hour lie inside the slot from 08:00 to 08:30, so the start has to move
    // back to row 320 and not on to the next line.
    s->workStart = TesAt(2025, 6, 9, 8, 10);
    s->workEnd = TesAt(2025, 6, 9, 17, 0);
    RECT r{};
    ASSERT_TRUE(CalComputeWorkHoursRect(book.Grid(), s, &r));
    EXPECT_EQ(r.top, book.Y(8, 0)) << "08:10 marks the 08:00 line";
    EXPECT_EQ(r.bottom, book.Y(17, 0));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 658);
    // A zeroed date and time counts as not set. The end is still 17:00, so a missing start is
    // enough on its own to make the call fail.
    s->workStart = TesDateTime{};
    EXPECT_FALSE(CalComputeWorkHoursRect(book.Grid(), s, &r)) << "no working start, no band";
}

TEST(CalGridGeometry, HalfASlotSnapsUpAndOnePixelMoreSnapsDown) {
    TesGridBook book;
    const struct {
        LONG y;
        LONG expected;
    } rows[] = {{60, 60}, {70, 60}, {71, 80}, {79, 80}, {0, 0}};
    for (const auto& r : rows) {
        // The rectangle has no height, so its top and bottom start on the same row and must land
        // on the same line.
        RECT rect = {0, r.y, 10, r.y};
        ASSERT_TRUE(CalSnapRectToSlots(book.State(), &rect));
        EXPECT_EQ(rect.top, r.expected) << "y " << r.y;
        EXPECT_EQ(rect.bottom, r.expected) << "y " << r.y;
    }
}

TEST(CalGridGeometry, NarrowAndWideColumnWidths) {
    TesGridShape week;
    // Format and column count are set before the book is constructed, because the book takes the
    // shape in its constructor.
    week.format = CAL_VIEW_WEEK_GRID;
    week.columns = 7;
    TesGridBook book(week);
    CalDayViewState* s = book.State();
    const struct {
        // A narrow column is this text width plus 11: 14 gives 25 pixels, 80 gives 91.
        int textWidth;            // "22" in the column font
        int narrow[7];
        // The slack is what whole-number division leaves over. Five columns of 110 and two of 25
        // fill 600 exactly, but seven of 85 make 595 and leave 5.
        int wide, narrowWidth, slack;
    } rows[] = {
        {14, {0, 0, 1, 0, 0, 1, 0}, 110, 25, 0},   // (600 - 2 x 25) / 5
        {80, {0, 0, 1, 0, 0, 1, 0}, 85, 85, 5},    // (600 - 2 x 91) / 5 = 83 is not wider: all 600 / 7
        {14, {1, 1, 1, 1, 1, 1, 1}, 85, 85, 5},    // every day narrow: nothing to divide by
        {14, {0, 0, 0, 0, 0, 0, 0}, 85, 85, 5},
        {14, {1, 1, 1, 1, 1, 1, 0}, 450, 25, 0},
    };
    for (const auto& r : rows) {
        CalSetNarrowTextWidthForTest(r.textWidth);
        // All seven flags are written for each row, since the rows share one book and flags of the
        // row before would otherwise stay set.
        for (int c = 0; c < 7; ++c) s->narrowColumn[c] = r.narrow[c];
        int wide = 0, narrow = 0;
        ASSERT_TRUE(CalColumnWidths(book.Hwnd(), 600, 0, s, &wide, &narrow));
        EXPECT_EQ(wide, r.wide) << "text " << r.textWidth << " first narrow " << r.narrow[0];
        EXPECT_EQ(narrow, r.narrowWidth);
        EXPECT_EQ(CalColumnSlack(600, 0, s, wide, narrow), r.slack);
    }
}

TEST(CalGridGeometry, MeasuredNarrowWidthIsTheTextPlusEleven) {
    TesGridShape week;
    week.format = CAL_VIEW_WEEK_GRID;
    week.columns = 7;
    TesGridBook book(week);
    CalDayViewState* s = book.State();
    s->narrowColumn[0] = 1;
    // Zero takes back the fixed width the test above sets, so that the text is really measured.
    // The result then depends on the font, which is why only bounds are checked.
    CalSetNarrowTextWidthForTest(0);
    int wide = 0, narrow = 0;
    ASSERT_TRUE(CalColumnWidths(book.Hwnd(), 600, 0, s, &wide, &narrow));
    EXPECT_GT(narrow, 11) << "the width of \"22\" in the column font, plus 11";
    EXPECT_LT(narrow, 60);
    // One column is narrow, so the other six share what it leaves, and the division drops the
    // remainder.
    EXPECT_EQ(wide, (600 - narrow) / 6);
}

TEST(CalGridGeometry, ColumnsAtXAndTheirRanges) {
    TesGridShape week;
    week.format = CAL_VIEW_WEEK_GRID;
    week.columns = 7;
    TesGridBook book(week);
    CalDayViewState* s = book.State();
    s->narrowColumn[5] = s->narrowColumn[6] = 1;
    // Columns from 52 to 652: 600 pixels, narrow 25, wide (600 - 50) / 5 = 110.
    const struct {
        int x;
        int column;
    } rows[] = {{10, 0}, {50, 0}, {161, 0}, {162, 1}, {601, 4}, {602, 5}, {626, 5}, {627, 6}, {900, 6}};
    // Column 1 starts at 52 + 110 = 162, column 5 at 52 + 550 = 602 and column 6 at 627, so each
    // pair of neighbouring x values tests one border. An x left of 52 still gives column 0 and one
    // beyond 652 gives column 6: the call answers with the nearest column and does not fail.
    for (const auto& r : rows) {
        int column = -1;
        ASSERT_TRUE(CalColumnAtX(book.Hwnd(), book.Grid(), s, r.x, &column));
        EXPECT_EQ(column, r.column) << "x " << r.x;
    }
    // Usable width 52 to 652: 600 pixels, wide 110, narrow 25; the last takes the slack.
    s->narrowColumn[5] = 0;
    s->narrowColumn[6] = 0;
    // With one narrow column the widths change to 95 and 25. They add up to 6 x 95 + 25 = 595, so
    // 5 pixels are left to give away.
    s->narrowColumn[2] = 1;
    int left = 0, right = 0;
    ASSERT_TRUE(CalColumnRange(book.Hwnd(), book.Grid(), s, 0, &left, &right));
    EXPECT_EQ(left, 52);
    EXPECT_EQ(right, 52 + 95);  // (600 - 25) / 6 = 95
    ASSERT_TRUE(CalColumnRange(book.Hwnd(), book.Grid(), s, 2, &left, &right));
    // Two wide columns lie before the narrow one, so it runs from 242 to 267.
    EXPECT_EQ(left, 52 + 190);
    EXPECT_EQ(right, 52 + 190 + 25);
    ASSERT_TRUE(CalColumnRange(book.Hwnd(), book.Grid(), s, 6, &left, &right));
    // The last column starts at 552 and ends at 652. It is 100 pixels wide, its own 95 and the
    // slack of 5.
    EXPECT_EQ(left, 52 + 5 * 95 + 25);
    EXPECT_EQ(right, 652) << "the last column ends at the usable right edge";
}

TEST(CalGridGeometry, APointerOverAColumnsRangeFindsThatColumn) {
    TesGridShape week;
    week.format = CAL_VIEW_WEEK_GRID;
    week.columns = 7;
    TesGridBook book(week);
    CalDayViewState* s = book.State();
    const struct {
        const char* what;
        int narrow[7];
    } rows[] = {
        {"seven wide days (the day area and the columns' span divide differently)", {0, 0, 0, 0, 0, 0, 0}},
        {"the weekend narrow", {0, 0, 0, 0, 0, 1, 1}},
        {"Wednesday narrow", {0, 0, 1, 0, 0, 0, 0}},
        {"every day narrow", {1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        for (int c = 0; c < 7; ++c) s->narrowColumn[c] = r.narrow[c];
        // Range and hit test are two calculations that have to agree at both edges of each column.
        // If they differed by a pixel, a pointer near a border would act on the neighbouring day.
        for (int c = 0; c < 7; ++c) {
            int left = 0, right = 0, first = -1, last = -1;
            ASSERT_TRUE(CalColumnRange(book.Hwnd(), book.Grid(), s, c, &left, &right));
            ASSERT_TRUE(CalColumnAtX(book.Hwnd(), book.Grid(), s, left, &first));
            // The right edge is exclusive: it is the first pixel of the next column, so the last
            // pixel of this one is right - 1.
            ASSERT_TRUE(CalColumnAtX(book.Hwnd(), book.Grid(), s, right - 1, &last));
            EXPECT_EQ(first, c) << "first pixel " << left;
            EXPECT_EQ(last, c) << "last pixel " << right - 1;
        }
    }
}

}  // namespace
