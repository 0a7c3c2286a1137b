// The year view's arithmetic without a window: the year of each page, the date a page
// stands for, and the day-count captions.
#include <gtest/gtest.h>

#include <string>

#include "sections/calendar/year/calendar_year_res.h"
#include "sections/calendar/year/year_view.h"
#include "test_dates.h"
#include "tsutil.h"

namespace {

// Builds the expected caption from the same resource the program uses. The arguments after the id
// must fit the placeholders of that text, as nothing checks their types.
std::string Formatted(UINT id, ...) {
    char format[256] = "", text[256] = "";
    EXPECT_GT(LoadStringA(UtilGetResourceModule(), id, format, sizeof format), 0) << id;
    va_list args;
    va_start(args, id);
    wvsprintfA(text, format, args);
    va_end(args);
    return text;
}

}  // namespace

// A year has an odd left page and the even right page after it, so 599 and 600 both show 2100 and
// 601 begins 2101. Page 0 is a right page alone, for 1800.
TEST(YearViewPages, EachPageShowsItsHalfOfItsYear) {
    struct Row {
        int page;
        BOOL right;
        int year;
    };
    const Row rows[] = {
        {0, TRUE, 1800},  {1, FALSE, 1801}, {2, TRUE, 1801},   {3, FALSE, 1802},
        {599, FALSE, 2100}, {600, TRUE, 2100}, {601, FALSE, 2101},
    };
    for (const Row& r : rows) EXPECT_EQ(CalYearOfPage(r.page, r.right), r.year) << r.page;
    // The page given for a year is its right one: (2100 - 1800) * 2 = 600.
    EXPECT_EQ(CalYearPageOfYear(2100), 600);
    EXPECT_EQ(CalYearPageOfYear(1801), 2);
}

TEST(YearViewPages, ThePageDateIsTodayInThePagesYearAnd29FebruaryFallsBackInShortYears) {
    struct Row {
        TesDateTime now;
        int year;
        TesDateTime expected;
    };
    // 1900 is divisible by 100 but not by 400 and so has no 29 February, while 2000 has one. The
    // time of day is kept throughout.
    const Row rows[] = {
        {TesAt(2024, 2, 29, 10, 5), 2025, TesAt(2025, 2, 28, 10, 5)},
        {TesAt(2024, 2, 29, 10, 5), 1900, TesAt(1900, 2, 28, 10, 5)},
        {TesAt(2024, 2, 29, 10, 5), 2000, TesAt(2000, 2, 29, 10, 5)},
        {TesAt(2024, 2, 29, 10, 5), 2028, TesAt(2028, 2, 29, 10, 5)},
        {TesAt(2025, 6, 18, 9, 0), 1801, TesAt(1801, 6, 18, 9, 0)},
        {TesAt(2025, 3, 1), 2024, TesAt(2024, 3, 1)},
    };
    for (const Row& r : rows) {
        TesDateTime out = {};
        ASSERT_TRUE(CalYearPageDate(&r.now, r.year, &out)) << r.year;
        EXPECT_EQ(UtilCompareDateTimes(&out, &r.expected), 0)
            << r.year << ": " << out.year << "-" << (int)out.month << "-" << (int)out.day;
    }
}

// The right page counts the days left without today: 18 June 2025 is day 169, and 365 - 169 = 196.
// The left page gives the day's ordinal, 366 at the end of a leap year.
TEST(YearViewPages, TheDayCountsTellTheDayOfTheYearAndTheDaysLeft) {
    struct Row {
        TesDateTime today;
        BOOL right;
        std::string expected;
    };
    char ordinal366[20] = "", ordinal1[20] = "";
    UtilFormatOrdinal(366, ordinal366, sizeof ordinal366);
    UtilFormatOrdinal(1, ordinal1, sizeof ordinal1);
    const Row rows[] = {
        {TesAt(2025, 1, 1), TRUE, Formatted(IDS_CAL_YEAR_DAYS_LEFT_FIRST, 364)},
        {TesAt(2024, 1, 1), TRUE, Formatted(IDS_CAL_YEAR_DAYS_LEFT_FIRST, 365)},
        {TesAt(2025, 6, 18), TRUE, Formatted(IDS_CAL_YEAR_DAYS_LEFT, 196)},
        {TesAt(2024, 12, 31), FALSE, Formatted(IDS_CAL_YEAR_DAY_ORDINAL, ordinal366)},
        {TesAt(2025, 1, 1), FALSE, Formatted(IDS_CAL_YEAR_DAY_ORDINAL, ordinal1)},
    };
    for (const Row& r : rows) {
        char caption[64] = "";
        ASSERT_TRUE(CalYearCountCaption(&r.today, r.right, caption, sizeof caption));
        EXPECT_EQ(std::string(caption), r.expected);
    }
    // Both texts get the same number, so a difference can only come from the wording.
    EXPECT_NE(Formatted(IDS_CAL_YEAR_DAYS_LEFT_FIRST, 1), Formatted(IDS_CAL_YEAR_DAYS_LEFT, 1))
        << "New Year's Day has its own text";
    // The caption is cut to the caller's buffer.
    char small[6];
    memset(small, 'x', sizeof small);
    TesDateTime day = TesAt(2025, 6, 18);
    // The size passed is one less than the array: four characters and the terminator fit, and the
    // sixth byte must keep its 'x'.
    ASSERT_TRUE(CalYearCountCaption(&day, TRUE, small, 5));
    EXPECT_EQ(strlen(small), 4u);
    EXPECT_EQ(small[5], 'x');
}
