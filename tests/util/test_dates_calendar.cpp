// Calendar helpers: weekdays in both bases, ISO week numbers, month grids and their
// walks, the date settings block with the user's first day of the week, zodiac signs.
#include <gtest/gtest.h>

#include <vector>

#include "date_values.h"
#include "tsutil.h"

namespace {

// Holds plain copies of the fields, so a test can compare cells after the walk has returned,
// whatever became of the date the callback was handed.
struct GridCell {
    int year, month, day, column, row;
};

// Context must point to a std::vector<GridCell>, because the cast checks nothing. The answer is
// TRUE for each day, so the walk runs to its natural end.
BOOL Collect(const TesDateTime* day, int column, int row, void* context) {
    static_cast<std::vector<GridCell>*>(context)->push_back({day->year, day->month, day->day, column, row});
    return TRUE;
}

// Answers TRUE after the first and second cell and FALSE after the third, which is still stored.
// The count is the vector's size, so the vector must start empty: with 28 old cells the first call
// would already answer FALSE.
BOOL StopAfterThree(const TesDateTime* day, int column, int row, void* context) {
    auto* cells = static_cast<std::vector<GridCell>*>(context);
    cells->push_back({day->year, day->month, day->day, column, row});
    return cells->size() < 3;
}

const char kSettingsKey[] = "Software\\Kelva\\Tessarine\\99.1\\International";

// A key that does not exist means nothing was stored, so the early return already leaves the
// wanted state. The result of the delete is ignored for the same reason: an absent value is fine.
// This works on the settings of the user who runs the tests.
void ForgetStoredFirstDay() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, "FirstDayOfWeek");
    RegCloseKey(key);
}

// Each settings test starts from the English locale with no stored first day.
class DateSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The stored value goes before the reload, since a chosen first day outranks the locale's
        // own and would otherwise survive into the test.
        ForgetStoredFirstDay();
        UtilReloadDateSettings(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT));
    }
    void TearDown() override {
        // A test may have stored a day through UtilSetDateSettings, so the value is deleted again
        // before the settings are reloaded.
        ForgetStoredFirstDay();
        UtilReloadDateSettings(0);
    }
};

}  // namespace

// Base 0 numbers Sunday 0 to Saturday 6, base 1 numbers Monday 1 to Sunday 7. The two therefore
// differ on Sundays alone: 2 January 2000 gives 0 and 7, while 3 January gives 1 in both.
TEST(DateWeekday, BaseOneCountsFromMondayAndBaseZeroFromSunday) {
    struct Row {
        TesDateTime date;
        int base0, base1;
    };
    const Row rows[] = {
        {D(2000, 1, 1), 6, 6},   {D(2000, 1, 2), 0, 7},   {D(2000, 1, 3), 1, 1},  {D(2015, 2, 1), 0, 7},
        {D(2015, 8, 1), 6, 6},   {D(2008, 12, 31), 3, 3}, {D(1800, 1, 1), 3, 3},  {D(2100, 12, 31), 5, 5},
        {D(1601, 1, 1), 1, 1},   {D(2024, 2, 29), 4, 4},
    };
    for (const Row& r : rows) {
        // -1 is no weekday in either base, so a call that succeeds without writing its output
        // fails the comparison.
        int w0 = -1, w1 = -1;
        ASSERT_TRUE(UtilGetDayOfWeek(&r.date, &w0, 0));
        ASSERT_TRUE(UtilGetDayOfWeek(&r.date, &w1, 1));
        EXPECT_EQ(w0, r.base0) << r.date.year << "-" << (int)r.date.month << "-" << (int)r.date.day;
        EXPECT_EQ(w1, r.base1) << r.date.year << "-" << (int)r.date.month << "-" << (int)r.date.day;
    }
    int w;
    TesDateTime d = D(2000, 1, 1);
    // Only bases 0 and 1 exist; another base is refused even for a good date.
    EXPECT_FALSE(UtilGetDayOfWeek(&d, &w, 2));
}

// The column is the distance from the first day to the weekday, wrapped at seven: (weekday -
// firstDay + 7) % 7. Wednesday (3) in a week that starts on Saturday (6) gives (3 - 6 + 7) % 7 =
// 4.
TEST(DateWeekday, DayColumnCountsFromTheFirstDayOfTheWeek) {
    struct Row {
        int weekday, firstDay, column;
    };
    const Row rows[] = {{0, 0, 0}, {6, 0, 6}, {0, 1, 6}, {1, 1, 0}, {6, 1, 5}, {3, 6, 4}, {5, 6, 6}, {6, 6, 0}};
    for (const Row& r : rows) EXPECT_EQ(UtilDayColumn(r.weekday, r.firstDay), r.column) << r.weekday << "/" << r.firstDay;
}

// An ISO week belongs to the year that holds its Thursday. Wednesday 31 December 2008 has its
// Thursday on 1 January 2009 and so is week 1, while Sunday 3 January 2010 has its Thursday on 31
// December 2009 and stays in week 53.
TEST(DateWeekNumber, RuleOneIsIsoWeeks) {
    struct Row {
        TesDateTime date;
        int week;
    };
    const Row rows[] = {
        {D(2008, 12, 31), 1},  {D(2008, 12, 28), 52}, {D(2008, 12, 29), 1}, {D(2009, 1, 4), 1},
        {D(2009, 1, 5), 2},    {D(2009, 12, 31), 53}, {D(2010, 1, 3), 53},  {D(2010, 1, 4), 1},
        {D(2005, 1, 1), 53},   {D(2005, 1, 2), 53},   {D(2005, 1, 3), 1},   {D(2007, 1, 1), 1},
        {D(2012, 12, 31), 1},  {D(2015, 12, 31), 53}, {D(2016, 1, 3), 53},  {D(2016, 6, 15), 24},
        {D(2000, 2, 29), 9},   {D(2021, 1, 3), 53},   {D(2021, 1, 4), 1},
    };
    for (const Row& r : rows) {
        // The week comes back twice, as the return value and through the pointer, and both must
        // agree.
        int out = -1;
        EXPECT_EQ(UtilGetWeekNumber(&r.date, 1, &out), r.week) << r.date.year << "-" << (int)r.date.month << "-"
                                                               << (int)r.date.day;
        EXPECT_EQ(out, r.week);
    }
}

TEST(DateWeekNumber, LastWeekFoundByStepBackFromDecember31) {
    // The way the position line finds the last week of a year: step back from
    // 31 December while the week number is below 52.
    struct Row {
        int year, lastWeek;
    };
    const Row rows[] = {{2008, 52}, {2009, 53}, {2015, 53}, {2012, 52}, {2020, 53}, {2019, 52}};
    for (const Row& r : rows) {
        // 31 December 2008 is in week 1, as are the 30th and 29th, so three steps reach the 28th
        // in week 52. 2009 ends in week 53 and takes no step. Three steps are the most needed,
        // because 28 December is always in the last ISO week.
        TesDateTime e = D(r.year, 12, 31);
        while (UtilGetWeekNumber(&e, 1, nullptr) < 52) ASSERT_TRUE(UtilAddDays(&e, -1));
        EXPECT_EQ(UtilGetWeekNumber(&e, 1, nullptr), r.lastWeek) << r.year;
    }
}

// The result is the column of the 1st plus the days of the month, divided by seven and rounded up.
// February 2015 starts on a Sunday: with Sunday first that is (0 + 28) / 7 = 4 rows, with Monday
// first (6 + 28) / 7 rounds up to 5. The day within the month plays no part, as the rows for the
// 14th and 20th show.
TEST(DateMonthGrid, WeekIndexCountsTheRowsOfTheMonth) {
    struct Row {
        TesDateTime date;
        int firstDay, rows;
    };
    const Row rows[] = {
        {D(2015, 2, 1), 0, 4}, {D(2015, 2, 14), 1, 5}, {D(2015, 8, 20), 1, 6}, {D(2015, 8, 1), 0, 6},
        {D(2010, 2, 1), 1, 4}, {D(2010, 2, 1), 0, 5},  {D(2000, 1, 1), 1, 6},  {D(2000, 1, 31), 6, 5},
        {D(2021, 2, 1), 1, 4}, {D(2016, 5, 1), 0, 5},
    };
    for (const Row& r : rows)
        EXPECT_EQ(UtilGetWeekIndex(&r.date, r.firstDay), r.rows) << r.date.year << "-" << (int)r.date.month
                                                                 << " first " << r.firstDay;
    // The today marker, an impossible date and a first day above 6 all answer 0, which cannot be
    // mistaken for a real count because a month has at least four rows.
    TesDateTime today, bad = D(2001, 2, 29);
    UtilSetToday(&today);
    EXPECT_EQ(UtilGetWeekIndex(&today, 0), 0);
    EXPECT_EQ(UtilGetWeekIndex(&bad, 0), 0);
    TesDateTime good = D(2015, 2, 1);
    EXPECT_EQ(UtilGetWeekIndex(&good, 7), 0);
}

TEST(DateMonthGrid, EnumerationWalksWholeWeeksFromTheWeekOfTheFirst) {
    std::vector<GridCell> cells;
    TesDateTime jan2000 = D(2000, 1, 15);
    // The arguments after the date are the first day of the week (1, Monday) and the month-only
    // switch (0, off). Starting from the 15th shows that the walk begins at the month's first week
    // and not at the given day.
    ASSERT_TRUE(UtilEnumDays(&jan2000, 1, 0, Collect, &cells, 0));
    ASSERT_EQ(cells.size(), 42u);  // six weeks
    EXPECT_EQ(cells.front().year, 1999);
    EXPECT_EQ(cells.front().month, 12);
    EXPECT_EQ(cells.front().day, 27);
    EXPECT_EQ(cells.back().year, 2000);
    EXPECT_EQ(cells.back().month, 2);
    EXPECT_EQ(cells.back().day, 6);
    // Cells arrive in reading order, so a cell's index alone gives its place: index 36, 1
    // February, is column 1 of row 5.
    for (size_t i = 0; i < cells.size(); i++) {
        EXPECT_EQ(cells[i].column, (int)(i % 7));
        EXPECT_EQ(cells[i].row, (int)(i / 7));
    }
    // 1 January 2000 is a Saturday: column 5 with Monday first.
    EXPECT_EQ(cells[5].day, 1);
    EXPECT_EQ(cells[5].month, 1);

    // Feb 2015 with Sunday first is exactly four weeks and no neighbours.
    cells.clear();
    TesDateTime feb2015 = D(2015, 2, 1);
    ASSERT_TRUE(UtilEnumDays(&feb2015, 0, 0, Collect, &cells, 0));
    ASSERT_EQ(cells.size(), 28u);
    EXPECT_EQ(cells.front().day, 1);
    EXPECT_EQ(cells.back().day, 28);
}

// With the month-only switch on, the callback is skipped for neighbouring days but the places are
// still counted from the start of the week. 1 January keeps column 5, and 31 January is the 36th
// cell, index 35, hence column 0 of row 5.
TEST(DateMonthGrid, MonthOnlySkipsNeighboursButKeepsTheirCells) {
    std::vector<GridCell> cells;
    TesDateTime jan2000 = D(2000, 1, 1);
    ASSERT_TRUE(UtilEnumDays(&jan2000, 1, 1, Collect, &cells, 0));
    ASSERT_EQ(cells.size(), 31u);
    EXPECT_EQ(cells.front().day, 1);
    EXPECT_EQ(cells.front().column, 5);
    EXPECT_EQ(cells.front().row, 0);
    EXPECT_EQ(cells.back().day, 31);  // a Monday, first cell of the sixth row
    EXPECT_EQ(cells.back().column, 0);
    EXPECT_EQ(cells.back().row, 5);
}

TEST(DateMonthGrid, FixedGridAlwaysHasFortyTwoDaysAndAZeroAnswerStops) {
    std::vector<GridCell> cells;
    TesDateTime feb2015 = D(2015, 2, 10);
    // February 2015 fills four rows with Sunday first, yet the fixed grid goes on to six: 42 - 28
    // = 14 days of March follow.
    ASSERT_TRUE(UtilEnumDaysEx(&feb2015, 0, 0, Collect, &cells, 0));
    ASSERT_EQ(cells.size(), 42u);
    EXPECT_EQ(cells.front().day, 1);
    EXPECT_EQ(cells.back().month, 3);
    EXPECT_EQ(cells.back().day, 14);
    EXPECT_EQ(cells.back().row, 5);

    // StopAfterThree counts what is in the vector, so the 42 cells of the first walk must go
    // first.
    cells.clear();
    // A walk stopped by its callback still counts as a success. With Monday first, Sunday 1
    // February sits in column 6, so the walk begins six days earlier, on 26 January.
    ASSERT_TRUE(UtilEnumDays(&feb2015, 1, 0, StopAfterThree, &cells, 0));
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].month, 1);
    EXPECT_EQ(cells[0].day, 26);
    EXPECT_EQ(cells[2].day, 28);
}

TEST_F(DateSettingsTest, BlockComesFromTheLocaleWithSundayCountedZero) {
    UtilDateSettings s;
    ASSERT_TRUE(UtilGetDateSettings(&s));
    EXPECT_EQ(s.firstDay, 0);  // the US locale starts on Sunday
    EXPECT_EQ(UtilGetFirstDayOfWeek(), 0);
    EXPECT_EQ(s.is24Hour, 0);
    EXPECT_STREQ(s.timeSep, ":");
    EXPECT_STREQ(s.amText, "AM");
    EXPECT_STREQ(s.pmText, "PM");
    // Callers read the block by byte offset.
    const BYTE* raw = reinterpret_cast<const BYTE*>(&s);
    // These offsets pin the layout of UtilDateSettings: inserting or resizing a field ahead of
    // byte 17 or byte 32 breaks callers that read raw bytes.
    EXPECT_STREQ(reinterpret_cast<const char*>(raw + 17), "PM");
    EXPECT_EQ(*reinterpret_cast<const WORD*>(raw + 32), 0);

    // A locale whose week starts on Monday (the locale counts that as 0) reads 1 here.
    UtilReloadDateSettings(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT));
    ASSERT_TRUE(UtilGetDateSettings(&s));
    EXPECT_EQ(s.firstDay, 1);
    EXPECT_NE(s.is24Hour, 0);
}

// The German locale would give 1, so a 6 after the reload proves that the chosen day wins over the
// locale's.
TEST_F(DateSettingsTest, ChosenFirstDayIsKeptAndOutlivesALocaleReload) {
    UtilDateSettings s;
    ASSERT_TRUE(UtilGetDateSettings(&s));
    s.firstDay = 6;
    ASSERT_TRUE(UtilSetDateSettings(&s));
    EXPECT_EQ(UtilGetFirstDayOfWeek(), 6);
    UtilReloadDateSettings(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT));
    EXPECT_EQ(UtilGetFirstDayOfWeek(), 6);

    // First days run from 0 to 6. The refused block must leave the earlier choice in force.
    s.firstDay = 7;
    EXPECT_FALSE(UtilSetDateSettings(&s));
    EXPECT_EQ(UtilGetFirstDayOfWeek(), 6);
}

// Each weekday has one bit in weekendMask, with Sunday as bit 0. The default behaves as bits 0 and
// 6, and 1 << 5 leaves Friday alone. Numbers outside 0 to 6 are never weekend days.
TEST_F(DateSettingsTest, SaturdayAndSundayAreTheNonWorkingDaysByDefault) {
    const bool weekend[7] = {true, false, false, false, false, false, true};
    for (int d = 0; d < 7; d++) EXPECT_EQ(UtilIsWeekendDay(d) != 0, weekend[d]) << d;
    EXPECT_FALSE(UtilIsWeekendDay(7));
    EXPECT_FALSE(UtilIsWeekendDay(-1));

    UtilDateSettings s;
    UtilGetDateSettings(&s);
    s.weekendMask = 1 << 5;  // Friday only
    ASSERT_TRUE(UtilSetDateSettings(&s));
    EXPECT_TRUE(UtilIsWeekendDay(5));
    EXPECT_FALSE(UtilIsWeekendDay(0));
    EXPECT_FALSE(UtilIsWeekendDay(6));
}

// Signs count from Aries as 0, starting on 21 March. The sign that starts on 22 December runs over
// the new year, so both 31 December and 1 January give 9. A date that does not exist gives 12, one
// past the last sign.
TEST(DateZodiac, SignsChangeOnTheirFirstDays) {
    struct Row {
        TesDateTime date;
        int sign;
    };
    const Row rows[] = {
        {D(2000, 1, 1), 9},   {D(2000, 1, 19), 9},  {D(2000, 1, 20), 10}, {D(2000, 2, 18), 10},
        {D(2000, 2, 19), 11}, {D(2000, 3, 20), 11}, {D(2000, 3, 21), 0},  {D(2000, 4, 19), 0},
        {D(2000, 4, 20), 1},  {D(2000, 5, 21), 2},  {D(2000, 6, 21), 3},  {D(2000, 7, 22), 3},
        {D(2000, 7, 23), 4},  {D(2000, 8, 23), 5},  {D(2000, 9, 23), 6},  {D(2000, 10, 23), 7},
        {D(2000, 11, 21), 7}, {D(2000, 11, 22), 8}, {D(2000, 12, 21), 8}, {D(2000, 12, 22), 9},
        {D(2000, 12, 31), 9}, {D(2001, 2, 29), 12},
    };
    for (const Row& r : rows)
        EXPECT_EQ(UtilGetZodiacSign(&r.date), r.sign) << (int)r.date.month << "-" << (int)r.date.day;
}
