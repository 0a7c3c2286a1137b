// What each side's builder decides from the view format and the book's page modes, the
// month grid's cells, the page titles and the duration text: plain arithmetic, no window.
#include <gtest/gtest.h>

#include <string>

#include "sections/calendar/calendar.h"
#include "sections/calendar/pages/cal_pages.h"
#include "tsutil.h"

namespace {

// A calendar day at midnight: the fields not set here stay zero, so two results for the same date
// compare equal. Months count from 1.
TesDateTime Day(int y, int m, int d) {
    TesDateTime t = {};
    t.year = (uint16_t)y;
    t.month = (uint8_t)m;
    t.day = (uint8_t)d;
    return t;
}

// One side of the spread: the input up to turnSide, then the plan expected for it. In each row
// below, bound is true exactly when foldIn equals foldOut: a side that wants its fold state
// changed is not bound yet, and nothing of its content is planned. Folded-out grid rows therefore
// come in pairs, first asking (false in, true out, unbound), then building (true in, true out,
// bound).
struct FoldRow {
    const char* what;
    int format;
    bool right;
    int pageMode, thirdMode, page;
    bool foldIn;
    int turnSide;
    // expected
    bool bound, content, foldOut, layout;
};

TEST(CalendarPagePlan, EachFormatAndPageModeBuildsFoldsOrLeavesTheSide) {
    // Only the day spread row that passes this same index as its page meets the last-index case;
    // the other rows use small indexes, well clear of it.
    const int last = 100;
    static const FoldRow kRows[] = {
        {"week spread, left", 3, false, 0, 0, 5, false, 0, true, true, false, true},
        {"week spread, right", 3, true, 0, 0, 6, false, 0, true, true, false, true},
        {"week grid both pages, left builds nothing", 5, false, 0, 1, 5, false, 0, true, false, false, true},
        {"week grid both pages, right asks to fold", 5, true, 0, 1, 6, false, 0, false, false, true, false},
        {"week grid, no third mode: the left asks to fold", 5, false, 0, 0, 5, false, 0, false, false, true, false},
        {"week grid turned to the right: the left leaves the fold to it", 5, false, 0, 0, 5, false, 1, true, false, false, true},
        {"week grid turned to the right: the right asks to fold", 5, true, 0, 0, 6, false, 1, false, false, true, false},
        {"week grid folded out to the right builds it", 5, true, 2, 1, 6, true, 0, true, true, true, true},
        {"day spread, the last index has no left page", 0, false, 0, 0, last, false, 0, true, false, false, true},
        {"day spread, the left page of another index", 0, false, 0, 0, 7, false, 0, true, true, false, true},
        {"day spread, right page of index 0 gets no panes", 0, true, 0, 0, 0, false, 0, true, true, false, false},
        {"day spread, right page of index 2 gets panes", 0, true, 0, 0, 2, false, 0, true, true, false, true},
        {"a fold asked for on a template page is undone", 3, false, 1, 0, 5, true, 0, false, false, false, false},
        {"month both pages, right asks to fold", 6, true, 0, 1, 2, false, 0, false, false, true, false},
        {"month folded out to the left builds the whole month", 6, false, 1, 0, 1, true, 0, true, true, true, true},
        {"month, left without a fold builds nothing", 6, false, 0, 1, 1, false, 0, true, false, false, true},
    };
    for (const FoldRow& row : kRows) {
        CalPageBuildInput in = {};
        in.format = row.format;
        in.rightSide = row.right;
        // Format 6 is left out although its plan is wide as well: wide covers one format more than
        // usesGrid, as the last check in this loop shows.
        in.usesGrid = row.format == 2 || row.format == 5;
        in.pageMode = row.pageMode;
        in.thirdMode = row.thirdMode;
        in.page = row.page;
        in.lastPage = last;
        in.foldRequest = row.foldIn;
        in.turnSide = row.turnSide;
        CalPageBuildPlan plan = CalPlanPageBuild(&in);
        EXPECT_EQ(plan.bound != 0, row.bound) << row.what;
        EXPECT_EQ(plan.content != 0, row.content) << row.what;
        EXPECT_EQ(plan.foldRequest != 0, row.foldOut) << row.what;
        EXPECT_EQ(plan.layoutHandler != 0, row.layout) << row.what;
        // Computed from the format instead of listed in the table, because it holds for unbound
        // sides too: a side that still asks to fold already reports its width.
        EXPECT_EQ(plan.wide != 0, row.format == 2 || row.format == 5 || row.format == 6) << row.what;
    }
}

TEST(CalendarPagePlan, AGridPageRemembersItsFoldFromThePageModeOfItsFormat) {
    CalPageBuildInput in = {};
    in.format = 1;
    in.usesGrid = TRUE;
    // pageMode and foldRequest stay zero here, so the remembered mode is the only fold state the
    // input carries; it has to come back as previousMode.
    in.remembered = 1;
    in.page = 3;
    in.lastPage = 10;
    CalPageBuildPlan plan = CalPlanPageBuild(&in);
    EXPECT_FALSE(plan.bound) << "the book is told to fold first";
    EXPECT_EQ(plan.previousMode, 1);
    // The same input is used again for the right side: format, grid flag and page numbers carry
    // over from above, and only the side, the remembered mode and the third mode change.
    in.rightSide = TRUE;
    in.remembered = 2;
    in.thirdMode = 1;
    plan = CalPlanPageBuild(&in);
    EXPECT_FALSE(plan.bound);
    EXPECT_EQ(plan.previousMode, 2);
}

// June 2025 begins on a Sunday: the Monday-first grid's first row holds six days of May
// and the 1st in the Sunday half of the shared column.
TEST(CalendarMonthGrid, AMonthStartingOnSundayPutsTheFirstInTheSundayHalfCell) {
    TesDateTime june = Day(2025, 6, 1);
    // Six days of May and 30 of June make 36 cells, one more than five rows of seven hold.
    EXPECT_EQ(CalMonthRows(&june), 6);
    CalMonthCell cells[42];
    // The numbers are the first column and how many columns, not days: 0 and 6 cover Monday to
    // Friday plus the shared weekend column, which gives two cells a row, hence seven. The last
    // argument is the room in the array.
    int n = CalMonthCells(&june, 0, 6, cells, 42);
    ASSERT_EQ(n, 42) << "six rows of seven days";
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(cells[i].row, 0);
        // dayIndex is the distance from the 1st of the month, negative before it: cell 0 is -6,
        // the 26th of May, and cell 6 is 0, the 1st.
        EXPECT_EQ(cells[i].dayIndex, i - 6) << i;
        EXPECT_EQ(cells[i].id, 0x81000000u + (UINT)i);
    }
    EXPECT_EQ(cells[5].column, 5);
    EXPECT_FALSE(cells[5].lowerHalf) << "Saturday the 31st of May above";
    EXPECT_TRUE(cells[6].lowerHalf) << "Sunday the 1st below";
    TesDateTime february = Day(2021, 2, 1);  // a Monday, 28 days
    EXPECT_EQ(CalMonthRows(&february), 4);
    // Starting at column 3 and taking three columns gives four cells a row. The array still holds
    // June's cells beyond the first 16, so only those below n belong to February.
    n = CalMonthCells(&february, 3, 3, cells, 42);
    EXPECT_EQ(n, 4 * 4) << "Thursday, Friday and the shared column over four rows";
    EXPECT_EQ(cells[0].dayIndex, 3) << "Thursday the 4th";
}

TEST(CalendarPageTitle, ARunOfDaysNamesBothEndsOnlyWhenTheyDiffer) {
    struct Row {
        TesDateTime start;
        int days;
        const char* expected;
    };
    // days is added to the start to find the other end: 30 December plus 6 is 5 January, so both
    // years are named; 30 June plus 3 is 3 July, where one year serves both months.
    const Row kRows[] = {
        {Day(2024, 12, 30), 6, "Dec 2024 - Jan 2025"},
        {Day(2025, 6, 9), 6, "June 2025"},
        {Day(2025, 6, 30), 3, "June - July 2025"},
        {Day(2025, 6, 30), 0, "June 2025"},
    };
    for (const Row& row : kRows) {
        char text[80] = "";
        CalFormatPageTitle(&row.start, row.days, text, sizeof text);
        EXPECT_STREQ(text, row.expected) << row.expected;
    }
    // Eight bytes hold seven characters and the terminator, so the full title of the first row is
    // cut in the middle of its year.
    char small[8] = "";
    CalFormatPageTitle(&kRows[0].start, 6, small, sizeof small);
    EXPECT_STREQ(small, "Dec 202") << "cut to the buffer, still ended";
}

TEST(CalendarEntryRows, TheDurationCountsDaysAsHoursAndStaysInItsBuffer) {
    char text[16] = "";
    // Two days of 24 hours plus 3 make 51 hours; the minutes are passed through.
    CalFormatDuration("%d:%02d", 2, 3, 5, text, sizeof text);
    EXPECT_STREQ(text, "51:05");
    char tiny[4] = "";
    // 40 days are 960 hours, so the full text would be 960:00; four bytes leave room for the three
    // digits and the terminator.
    CalFormatDuration("%d:%02d", 40, 0, 0, tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "960");
}

TEST(CalendarShowThru, TheRangeOfAPageWidensByItsFormat) {
    struct Row {
        int format;
        TesDateTime start, end, wideStart, wideEnd;
    };
    // Monday 2 June shows the rule: format 1 keeps its range, while 3 and 4 move the end on to the
    // Sunday of its week. Format 6 goes back to the Monday on or before the 1st and ends 42 days
    // later, 26 May to 7 July, the day after a six-row grid's last cell.
    const Row kRows[] = {
        {1, Day(2025, 6, 2), Day(2025, 6, 3), Day(2025, 6, 2), Day(2025, 6, 3)},
        {3, Day(2025, 6, 2), Day(2025, 6, 5), Day(2025, 6, 2), Day(2025, 6, 8)},
        {4, Day(2025, 6, 2), Day(2025, 6, 9), Day(2025, 6, 2), Day(2025, 6, 15)},
        {6, Day(2025, 6, 1), Day(2025, 6, 1), Day(2025, 5, 26), Day(2025, 7, 7)},
    };
    for (const Row& row : kRows) {
        // The range is widened in place, so the call works on copies and the table's own dates
        // stay as they are.
        TesDateTime a = row.start, b = row.end;
        ASSERT_TRUE(CalShowThruWidenRange(row.format, &a, &b));
        EXPECT_EQ(UtilCompareDates(&a, &row.wideStart), 0) << row.format;
        EXPECT_EQ(UtilCompareDates(&b, &row.wideEnd), 0) << row.format;
    }
}

}  // namespace
