// View formats as page indexes over the whole supported range: every date's page starts its
// period, the two-page formats split their periods where the spreads do, the month format
// picks its page by weekday and layout, and the page counts keep the last date on a page.
#include <gtest/gtest.h>

#include "calendar_fixture.h"

namespace {

std::string DayText(const TesDateTime& d) {
    char buf[32];
    snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

bool SameDay(const TesDateTime& a, const TesDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// The date is taken by value, so the caller's copy stays put while a loop steps on. A failed step
// is recorded but does not end the test. The callers also step one day past either end of the
// range, to the day before a first page's start and the day after a last date, so UtilAddDays has
// to accept those too.
TesDateTime Plus(TesDateTime d, int days) {
    EXPECT_TRUE(UtilAddDays(&d, days));
    return d;
}

}  // namespace

TEST(CalendarPeriods, EveryDateFrom1801To2100LiesOnAPageThatStartsItsPeriod) {
    const int32_t noLayout[2] = {0, 0};
    for (int format = 0; format < CAL_VIEW_FORMATS; ++format) {
        if (format == CAL_VIEW_MONTH) continue;  // its own test below
        TesDateTime first, last;
        ASSERT_TRUE(CalFormatFirstDate(format, &first));
        ASSERT_TRUE(CalFormatLastDate(format, &last));
        const int count = CalFormatPageCount(format);
        int failures = 0;
        // Walks every single day, about 109,500 per format. The cap of five failures ends a broken
        // format early instead of printing a message for each day.
        for (TesDateTime d = first; UtilCompareDates(&d, &last) <= 0 && failures < 5; d = Plus(d, 1)) {
            const int index = CalFormatIndexOfDate(format, &d, noLayout);
            TesDateTime start;
            ASSERT_TRUE(CalFormatStartOfIndex(format, index, &start));
            const bool onPage = index >= 0 && index < count;
            const bool startsBefore = UtilCompareDates(&start, &d) <= 0;
            // The start date must map back to the index it came from, which ties the two
            // conversions together as inverses.
            const bool samePage = CalFormatIndexOfDate(format, &start, noLayout) == index;
            const TesDateTime before = Plus(start, -1);
            // The day before a start must lie on another page, otherwise the period really began
            // earlier. The format's first date is exempt because earlier dates are clamped: in
            // format 1 a date in 1750 gives index 0, the same as 1801-01-01.
            const bool firstOfPeriod =
                SameDay(start, first) || CalFormatIndexOfDate(format, &before, noLayout) != index;
            if (!(onPage && startsBefore && samePage && firstOfPeriod)) {
                ++failures;
                ADD_FAILURE() << "format " << format << " " << DayText(d) << ": index " << index << " of " << count
                              << " starts " << DayText(start);
            }
        }
    }
}

TEST(CalendarPeriods, MonthPagesStartOnTheFirstOfTheMonthWhicheverPageTheWeekdayOrLayoutPicks) {
    // The order matches expected[] below: no layout lets the weekday choose, then the left page is
    // forced, then the right one.
    const int32_t layouts[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    TesDateTime first, last;
    ASSERT_TRUE(CalFormatFirstDate(CAL_VIEW_MONTH, &first));
    ASSERT_TRUE(CalFormatLastDate(CAL_VIEW_MONTH, &last));
    const int count = CalFormatPageCount(CAL_VIEW_MONTH);
    int failures = 0;
    for (TesDateTime d = first; UtilCompareDates(&d, &last) <= 0 && failures < 5; d = Plus(d, 1)) {
        // Months counted from January 1801 as 0. June 2025 is 12 * 224 + 5 = 2693, which puts its
        // left page at 2 * 2693 - 1 = 5385 and its right page at 5386.
        const int m = 12 * (d.year - 1801) + d.month - 1;
        int weekday = 0;
        ASSERT_TRUE(UtilGetDayOfWeek(&d, &weekday, 1));
        const int expected[3] = {weekday <= 3 ? 2 * m - 1 : 2 * m, 2 * m - 1, 2 * m};
        for (int l = 0; l < 3; ++l) {
            const int index = CalFormatIndexOfDate(CAL_VIEW_MONTH, &d, layouts[l]);
            TesDateTime start;
            ASSERT_TRUE(CalFormatStartOfIndex(CAL_VIEW_MONTH, index, &start));
            // January 1801 has m = 0, so its left page would be -1. It is clamped to 0, and both
            // choices share the first page there.
            const int want = expected[l] < 0 ? 0 : expected[l];
            if (index != want || index >= count || start.year != d.year || start.month != d.month || start.day != 1) {
                ++failures;
                ADD_FAILURE() << DayText(d) << " layout " << l << ": index " << index << " (want " << want
                              << ") starts " << DayText(start);
            }
        }
    }
}

TEST(CalendarPeriods, KnownDatesLandOnTheirPagesAndPagesStartWhereTheSpreadsStart) {
    const int32_t noLayout[2] = {0, 0};
    // The indexes follow from the spreads. In format 0 the day numbered n from 1801-01-01 as 1 has
    // indexes 2n - 1 and 2n, and the lookup gives the odd one. In format 7 a year has 2 * (year -
    // 1801) + 2, so 2025 gives 2 * 224 + 2 = 450.
    const struct {
        int format;
        TesDateTime date;
        int index;
        TesDateTime start;
    } rows[] = {
        {0, TesDay(1801, 1, 1), 1, TesDay(1801, 1, 1)},
        {0, TesDay(1801, 1, 2), 3, TesDay(1801, 1, 2)},
        {1, TesDay(1801, 1, 31), 30, TesDay(1801, 1, 31)},
        {1, TesDay(1750, 6, 1), 0, TesDay(1801, 1, 1)},      // before 1801: the first page
        {3, TesDay(1801, 1, 1), 0, TesDay(1801, 1, 1)},      // a Thursday: the week's second page
        {3, TesDay(1801, 1, 5), 1, TesDay(1801, 1, 5)},      // Monday to Wednesday on the left
        {3, TesDay(1801, 1, 7), 1, TesDay(1801, 1, 5)},
        {3, TesDay(1801, 1, 8), 2, TesDay(1801, 1, 8)},      // Thursday to Sunday on the right
        {3, TesDay(1801, 1, 11), 2, TesDay(1801, 1, 8)},
        {4, TesDay(1801, 1, 1), 0, TesDay(1800, 12, 29)},    // Thursday in the week from Monday
        {4, TesDay(1801, 1, 5), 1, TesDay(1801, 1, 5)},
        {5, TesDay(1800, 12, 30), 0, TesDay(1800, 12, 29)},
        {6, TesDay(1801, 1, 5), 0, TesDay(1801, 1, 1)},      // a Monday in January 1801: not -1
        {6, TesDay(1801, 1, 1), 0, TesDay(1801, 1, 1)},
        {6, TesDay(2025, 6, 2), 5385, TesDay(2025, 6, 1)},   // Monday: the left month page
        {6, TesDay(2025, 6, 5), 5386, TesDay(2025, 6, 1)},   // Thursday: the right one
        {7, TesDay(1801, 3, 1), 2, TesDay(1801, 1, 1)},
        {7, TesDay(2025, 6, 15), 450, TesDay(2025, 1, 1)},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(CalFormatIndexOfDate(r.format, &r.date, noLayout), r.index) << r.format << " " << DayText(r.date);
        TesDateTime start;
        // Starts from the table's index, not the computed one, so each direction is checked on its
        // own.
        ASSERT_TRUE(CalFormatStartOfIndex(r.format, r.index, &start));
        EXPECT_EQ(DayText(start), DayText(r.start)) << r.format << " index " << r.index;
    }
    // Both page indexes of a day spread show the same day.
    TesDateTime start;
    ASSERT_TRUE(CalFormatStartOfIndex(0, 2, &start));
    EXPECT_EQ(DayText(start), "1801-01-01");
}

TEST(CalendarPeriods, PageCountsAreTheSmallestEvenNumberAboveTheLastDatesPage) {
    // In format 7 the year 2100 is at 2 * 299 + 2 = 600, so the count is 602. In format 0 the last
    // index is odd, 219145, and the next number is already even: 219146.
    const struct {
        int format;
        int count;
    } rows[] = {{0, 219146}, {1, 109574}, {2, 109574}, {3, 31308}, {4, 15602}, {5, 15602}, {6, 7200}, {7, 602}};
    for (const auto& r : rows) {
        EXPECT_EQ(CalFormatPageCount(r.format), r.count) << "format " << r.format;
        TesDateTime last;
        ASSERT_TRUE(CalFormatLastDate(r.format, &last));
        // Forces the right month page, the higher of the two. For December 2100 that is 2 * 3599 =
        // 7198, still below 7200.
        const int32_t right[2] = {0, 1};
        EXPECT_LT(CalFormatIndexOfDate(r.format, &last, right), r.count) << "the last date keeps its page";
    }
    TesDateTime last;
    // Format 4 ends a year before format 3. The week of 2099-12-31 has index 15601, hence the
    // count of 15602; running to the end of 2100 would take 15654.
    ASSERT_TRUE(CalFormatLastDate(4, &last));
    EXPECT_EQ(DayText(last), "2099-12-31");
    EXPECT_EQ(CalFormatPageCount(8), 0) << "no such format";
}

TEST(CalendarPeriods, TimeGridFormatsAreTwoAndFiveAndTheDayFormatsWithTheGridOption) {
    // Only bit 0x20 matters, and only for formats 0 and 1: 0x1F sets all the bits below it and
    // still gives no grid. Formats 2 and 5 have the grid with no option set.
    const struct {
        int format;
        int viewOptions;
        BOOL grid;
    } rows[] = {{0, 0, FALSE}, {0, 0x20, TRUE}, {1, 0x20, TRUE}, {1, 0x1F, FALSE}, {2, 0, TRUE},
                {3, 0x20, FALSE}, {4, 0x20, FALSE}, {5, 0, TRUE},  {6, 0x20, FALSE}, {7, 0x20, FALSE}};
    for (const auto& r : rows) {
        CalendarState state{};
        state.options.displayMode = (int16_t)r.format;
        state.options.viewOptions = r.viewOptions;
        EXPECT_EQ(CalUsesTimeGrid(&state), r.grid) << r.format << " " << r.viewOptions;
    }
}
