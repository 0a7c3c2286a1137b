// Date arithmetic: markers, validity, the clock, adding with clamping and carries,
// ordering, differences, serial days and local/universal time.
#include <gtest/gtest.h>

#include "date_values.h"
#include "tsutil.h"

namespace {

// Compares the raw bytes, so every field counts down to the hundredths. It works on the markers
// too, which are not valid dates.
bool Same(const TesDateTime& a, const TesDateTime& b) { return memcmp(&a, &b, sizeof(a)) == 0; }

// The moment FixedClock reports. A test sets it before reading the clock through the hook.
TesDateTime g_fixedNow;
// Copies g_fixedNow at each call, so time stands still for as long as this hook is installed.
BOOL FixedClock(TesDateTime* now) {
    *now = g_fixedNow;
    return TRUE;
}

}  // namespace

TEST(DateMarkers, MarkersAreAllOnesAndAllTwosAndNeverValid) {
    TesDateTime none, today;
    ASSERT_TRUE(UtilClearDateTime(&none));
    ASSERT_TRUE(UtilSetToday(&today));
    // The marker fills every field, the year included, with 1, and the today marker does the same
    // with 2. Years 1 and 2 lie far below 1601, the first valid year, so no real date can be
    // mistaken for either.
    EXPECT_TRUE(Same(none, D(1, 1, 1, 1, 1, 1, 1)));
    EXPECT_TRUE(Same(today, D(2, 2, 2, 2, 2, 2, 2)));
    EXPECT_FALSE(UtilIsValidDate(&none));
    EXPECT_FALSE(UtilIsValidDate(&today));
}

TEST(DateMarkers, OperationsOnMarkersFailAndLeaveThemAlone) {
    TesDateTime markers[2];
    UtilClearDateTime(&markers[0]);
    UtilSetToday(&markers[1]);
    for (TesDateTime m : markers) {
        // The failing calls work on a copy, so m still holds the original marker to compare with
        // afterwards.
        TesDateTime copy = m;
        EXPECT_FALSE(UtilAddDays(&copy, 1));
        EXPECT_FALSE(UtilAddToDateTime(&copy, 0, 1, 0, 0, 0, 0, 0));
        EXPECT_TRUE(Same(copy, m));
        TesDateTime real = D(2000, 1, 1);
        int days = 99;
        // The hours, minutes and seconds are passed as null because a caller may leave out the
        // parts it does not want.
        EXPECT_FALSE(UtilDateTimeDifference(&m, &real, &days, nullptr, nullptr, nullptr));
        // Functions that return a number rather than success have their own answer for a marker: 0
        // for the month length and the week number, 12 for the zodiac sign.
        EXPECT_EQ(UtilDaysInMonth(&m), 0);
        int weekday;
        EXPECT_FALSE(UtilGetDayOfWeek(&m, &weekday, 0));
        EXPECT_EQ(UtilGetWeekNumber(&m, 1, nullptr), 0);
        EXPECT_EQ(UtilGetZodiacSign(&m), 12);
        // Conversions carry markers through untouched.
        TesDateTime out = D(2000, 1, 1);
        EXPECT_TRUE(UtilDateTimeToUniversal(&m, &out));
        EXPECT_TRUE(Same(out, m));
        EXPECT_TRUE(UtilDateTimeToLocal(&m, &out));
        EXPECT_TRUE(Same(out, m));
    }
}

TEST(DateValidity, RejectsImpossibleDatesAndTimes) {
    struct Row {
        TesDateTime date;
        bool valid;
    };
    // The rows sit on both sides of each limit. 1900 and 2100 divide by 100 but not by 400, so
    // they have no 29 February, while 2000 has one. The years run from 1601 to 9999.
    const Row rows[] = {
        {D(2000, 2, 29), true},         {D(1900, 2, 29), false},          {D(2001, 2, 29), false},
        {D(2004, 2, 29), true},         {D(2100, 2, 29), false},          {D(1800, 1, 1), true},
        {D(1601, 1, 1), true},          {D(1600, 12, 31), false},         {D(9999, 12, 31, 23, 59, 59, 99), true},
        {D(2000, 4, 31), false},        {D(2000, 0, 10), false},          {D(2000, 13, 1), false},
        {D(2000, 1, 0), false},         {D(2000, 1, 1, 24, 0), false},    {D(2000, 1, 1, 0, 60), false},
        {D(2000, 1, 1, 0, 0, 60), false}, {D(2000, 1, 1, 0, 0, 0, 100), false},
    };
    // The != 0 turns the BOOL into a bool, so any non-zero success matches the table's true.
    for (const Row& r : rows) EXPECT_EQ(UtilIsValidDate(&r.date) != 0, r.valid) << Show(r.date);
}

TEST(DateValidity, SetDateTimeRefusesWhatIsNotADateAndKeepsTheOldValue) {
    TesDateTime d = D(2010, 5, 6);
    EXPECT_FALSE(UtilSetDateTime(&d, 2001, 2, 29, 0, 0, 0, 0));
    EXPECT_FALSE(UtilSetDateTime(&d, 2001, 1, 1, -1, 0, 0, 0));
    // The hundredths are stored in one byte, where 300 would wrap to 44 and look valid. The range
    // therefore has to be checked on the int, before it is narrowed.
    EXPECT_FALSE(UtilSetDateTime(&d, 2001, 1, 1, 0, 0, 0, 300));
    EXPECT_TRUE(Same(d, D(2010, 5, 6)));
    EXPECT_TRUE(UtilSetDateTime(&d, 2024, 2, 29, 13, 45, 7, 9));
    EXPECT_TRUE(Same(d, D(2024, 2, 29, 13, 45, 7, 9)));
}

TEST(DateClock, NowComesFromTheInjectedClockAndFallsBackToTheSystem) {
    g_fixedNow = D(2015, 8, 17, 9, 30, 0, 0);
    // Installing a hook returns the one it replaces, which is put back below so that later
    // readings no longer see the fixed time.
    UtilClockHook previous = UtilSetClockHook(FixedClock);
    TesDateTime now;
    ASSERT_TRUE(UtilGetNow(&now));
    EXPECT_TRUE(Same(now, g_fixedNow));
    UtilSetClockHook(previous);

    SYSTEMTIME before;
    GetLocalTime(&before);
    ASSERT_TRUE(UtilGetNow(&now));
    EXPECT_TRUE(UtilIsValidDate(&now));
    // Only the year is compared, because the clock moves on between the two readings and the finer
    // fields may differ.
    EXPECT_EQ(now.year, before.wYear);
}

TEST(DateAdd, YearsAndMonthsClampTheDayToTheMonth) {
    struct Row {
        TesDateTime from;
        int years, months;
        TesDateTime to;
    };
    // The month is moved first and the day then cut to that month's length. 31 May 2009 less 25
    // months is April 2007, which has 30 days, so the result is 30 April. The time of day is kept,
    // as the last row shows.
    const Row rows[] = {
        {D(2008, 2, 29), 1, 0, D(2009, 2, 28)},   {D(2008, 2, 29), 4, 0, D(2012, 2, 29)},
        {D(2008, 2, 29), -1, 0, D(2007, 2, 28)},  {D(2009, 1, 31), 0, 1, D(2009, 2, 28)},
        {D(2008, 1, 31), 0, 1, D(2008, 2, 29)},   {D(2008, 3, 31), 0, -1, D(2008, 2, 29)},
        {D(2008, 12, 15), 0, 1, D(2009, 1, 15)},  {D(2009, 1, 15), 0, -1, D(2008, 12, 15)},
        {D(2009, 5, 31), 0, 13, D(2010, 6, 30)},  {D(2009, 5, 31), 0, -25, D(2007, 4, 30)},
        {D(2000, 8, 31, 10, 20), 0, 1, D(2000, 9, 30, 10, 20)},
    };
    for (const Row& r : rows) {
        TesDateTime d = r.from;
        ASSERT_TRUE(UtilAddToDateTime(&d, r.years, r.months, 0, 0, 0, 0, 0)) << Show(r.from);
        EXPECT_TRUE(Same(d, r.to)) << Show(r.from) << " + " << r.years << "y " << r.months << "m gave " << Show(d);
    }
}

TEST(DateAdd, DaysAndTimeCarryAcrossMonthAndYearEnds) {
    struct Row {
        TesDateTime from;
        int days, hours, minutes, seconds, hundredths;
        TesDateTime to;
    };
    // 60 * 24 * 366 minutes are the 366 days of the leap year 2000, so they end exactly on 1
    // January 2001. The years 2000 to 2099 hold 25 leap days, 36525 days in all, so adding 36524
    // reaches the last day of 2099.
    const Row rows[] = {
        {D(2000, 1, 1), -1, 0, 0, 0, 0, D(1999, 12, 31)},
        {D(2000, 3, 1), -1, 0, 0, 0, 0, D(2000, 2, 29)},
        {D(2001, 3, 1), -1, 0, 0, 0, 0, D(2001, 2, 28)},
        {D(2009, 5, 1, 8), -1, 0, 0, 0, 0, D(2009, 4, 30, 8)},
        {D(1999, 12, 31), 1, 0, 0, 0, 0, D(2000, 1, 1)},
        {D(1999, 12, 31, 23, 59, 59, 99), 0, 0, 0, 0, 1, D(2000, 1, 1)},
        {D(2000, 1, 1), 0, 0, 0, 0, -1, D(1999, 12, 31, 23, 59, 59, 99)},
        {D(2000, 1, 1, 0, 30), 0, -1, 0, 0, 0, D(1999, 12, 31, 23, 30)},
        {D(2000, 1, 1), 0, 0, 60 * 24 * 366, 0, 0, D(2001, 1, 1)},
        {D(2000, 2, 28, 22), 0, 3, 0, 0, 0, D(2000, 2, 29, 1)},
        {D(2000, 1, 1), 36524, 0, 0, 0, 0, D(2099, 12, 31)},
    };
    for (const Row& r : rows) {
        TesDateTime d = r.from;
        ASSERT_TRUE(UtilAddToDateTime(&d, 0, 0, r.days, r.hours, r.minutes, r.seconds, r.hundredths))
            << Show(r.from);
        EXPECT_TRUE(Same(d, r.to)) << Show(r.from) << " gave " << Show(d) << ", wanted " << Show(r.to);
        TesDateTime e = r.from;
        // Rows that move by whole days alone are run again through UtilAddDays from a fresh copy,
        // so both functions must agree.
        if (!r.hours && !r.minutes && !r.seconds && !r.hundredths) {
            ASSERT_TRUE(UtilAddDays(&e, r.days));
            EXPECT_TRUE(Same(e, r.to)) << Show(r.from);
        }
    }
}

TEST(DateAdd, LeavingTheSupportedYearsFailsAndKeepsTheDate) {
    TesDateTime d = D(9999, 12, 31);
    EXPECT_FALSE(UtilAddDays(&d, 1));
    // The failed call before left d at the last supported day, so this one starts from the same
    // date and would reach the year 10000.
    EXPECT_FALSE(UtilAddToDateTime(&d, 1, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(Same(d, D(9999, 12, 31)));
    d = D(1601, 1, 1);
    EXPECT_FALSE(UtilAddDays(&d, -1));
    // One month before 1 January 1601 is December 1600, just below the first valid year.
    EXPECT_FALSE(UtilAddToDateTime(&d, 0, -1, 0, 0, 0, 0, 0));
    EXPECT_TRUE(Same(d, D(1601, 1, 1)));
}

TEST(DateCompare, DatesCompareByDayAndDateTimesByMoment) {
    struct Row {
        TesDateTime a, b;
        int byDay, byMoment;
    };
    TesDateTime none, today;
    UtilClearDateTime(&none);
    UtilSetToday(&today);
    // byDay ignores the time: 23:00 against 01:00 on the same day gives 0 by day but 1 by moment.
    const Row rows[] = {
        {D(2000, 1, 1, 23), D(2000, 1, 1, 1), 0, 1},
        {D(2000, 1, 1), D(2000, 1, 2), -1, -1},
        {D(2000, 2, 1), D(2000, 1, 31, 23, 59), 1, 1},
        {D(2001, 1, 1), D(2000, 12, 31), 1, 1},
        {D(2000, 1, 1, 0, 0, 0, 1), D(2000, 1, 1), 0, 1},
        {D(2000, 1, 1, 12, 30, 15), D(2000, 1, 1, 12, 30, 15), 0, 0},
        // Markers are not resolved: no date < today marker < any real date.
        {none, today, -1, -1},
        {today, D(1601, 1, 1), -1, -1},
        {none, none, 0, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(UtilCompareDates(&r.a, &r.b), r.byDay) << Show(r.a) << " vs " << Show(r.b);
        // Swapping the arguments must give the exact negative, so the results are -1, 0 or 1 and
        // not just any number of the right sign.
        EXPECT_EQ(UtilCompareDates(&r.b, &r.a), -r.byDay) << Show(r.a) << " vs " << Show(r.b);
        EXPECT_EQ(UtilCompareDateTimes(&r.a, &r.b), r.byMoment) << Show(r.a) << " vs " << Show(r.b);
        EXPECT_EQ(UtilCompareDateTimes(&r.b, &r.a), -r.byMoment) << Show(r.a) << " vs " << Show(r.b);
    }
}

TEST(DateCompare, ExtendedCompareReadsTheTodayMarkerAsNow) {
    g_fixedNow = D(2015, 8, 17, 9, 30);
    UtilClockHook previous = UtilSetClockHook(FixedClock);
    TesDateTime today;
    UtilSetToday(&today);
    // Both dates are placed around the fixed 9:30: half an hour before it on the same day, and the
    // following midnight. The first would compare as equal if only the day were looked at.
    TesDateTime earlier = D(2015, 8, 17, 9, 0), later = D(2015, 8, 18);
    EXPECT_EQ(UtilCompareDateTimesEx(&today, &earlier), 1);
    EXPECT_EQ(UtilCompareDateTimesEx(&later, &today), 1);
    EXPECT_EQ(UtilCompareDateTimesEx(&today, &later), -1);
    // Equality can be expected only because the fixed clock does not advance between setting the
    // time and comparing.
    EXPECT_EQ(UtilCompareDateTimesEx(&today, &g_fixedNow), 0);
    UtilSetClockHook(previous);
}

TEST(DateDifference, PartsCarryTheSignOfTheSpan) {
    struct Row {
        TesDateTime from, to;
        int days, hours, minutes, seconds;
    };
    // Whole days are counted by elapsed time, not by calendar date: 23:00 to 01:00 across New Year
    // is 0 days and 2 hours. From 10:30:00 back to 10:29:30 is -30 seconds, never -1 minute and
    // +30 seconds.
    const Row rows[] = {
        {D(2000, 1, 1), D(2000, 1, 2, 3, 4, 5), 1, 3, 4, 5},
        {D(2000, 1, 2, 3, 4, 5), D(2000, 1, 1), -1, -3, -4, -5},
        {D(1999, 12, 31, 23), D(2000, 1, 1, 1), 0, 2, 0, 0},
        {D(2000, 2, 28), D(2000, 3, 1), 2, 0, 0, 0},
        {D(2001, 2, 28), D(2001, 3, 1), 1, 0, 0, 0},
        {D(2000, 1, 1, 10, 30), D(2000, 1, 1, 10, 29, 30), 0, 0, 0, -30},
        {D(2000, 1, 1), D(2000, 1, 1), 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        // 99 appears nowhere in the table, so a part the function fails to write shows up as a
        // mismatch.
        int days = 99, hours = 99, minutes = 99, seconds = 99;
        ASSERT_TRUE(UtilDateTimeDifference(&r.from, &r.to, &days, &hours, &minutes, &seconds));
        EXPECT_EQ(days, r.days) << Show(r.from) << " -> " << Show(r.to);
        EXPECT_EQ(hours, r.hours) << Show(r.from) << " -> " << Show(r.to);
        EXPECT_EQ(minutes, r.minutes) << Show(r.from) << " -> " << Show(r.to);
        EXPECT_EQ(seconds, r.seconds) << Show(r.from) << " -> " << Show(r.to);
    }
}

TEST(DateDifference, MovingByTheDifferenceReachesTheOtherEnd) {
    // The first two pairs are the same span in both directions, so negative parts are added back
    // as well.
    const TesDateTime pairs[][2] = {
        {D(2008, 2, 29, 7, 15), D(2011, 11, 3, 22, 40)},
        {D(2011, 11, 3, 22, 40), D(2008, 2, 29, 7, 15)},
        {D(1800, 1, 1), D(2100, 12, 31, 23, 59)},
    };
    for (const auto& p : pairs) {
        int days, hours, minutes;
        // The seconds can be left out because every date here falls on a whole minute, so nothing
        // is lost when the parts are added back.
        ASSERT_TRUE(UtilDateTimeDifference(&p[0], &p[1], &days, &hours, &minutes, nullptr));
        TesDateTime moved = p[0];
        ASSERT_TRUE(UtilAddToDateTime(&moved, 0, 0, days, hours, minutes, 0, 0));
        EXPECT_TRUE(Same(moved, p[1])) << Show(p[0]) << " -> " << Show(p[1]) << " gave " << Show(moved);
    }
}

TEST(DateSerial, DayNumbersCountDaysConsistently) {
    // Only differences are checked, so the tests do not fix which day the numbering starts from.
    EXPECT_EQ(UtilDayNumber(2001, 12, 30) - UtilDayNumber(2001, 1, 1), 363);
    EXPECT_EQ(UtilDayNumber(2000, 12, 31) - UtilDayNumber(2000, 1, 1), 365);
    EXPECT_EQ(UtilDayNumber(2000, 3, 1) - UtilDayNumber(2000, 2, 28), 2);
    EXPECT_EQ(UtilDayNumber(1900, 3, 1) - UtilDayNumber(1900, 2, 28), 1);
    EXPECT_EQ(UtilDayNumber(2000, 1, 1) - UtilDayNumber(1999, 12, 31), 1);
    EXPECT_EQ(UtilDayNumber(2001, 1, 1) - UtilDayNumber(1601, 1, 1), 146097);  // 400 Gregorian years
    // Consecutive days across the program's whole range differ by one.
    long previous = UtilDayNumber(1800, 1, 1);
    // The loop steps with UtilAddDays and ends when the year turns to 2101. It thus checks the
    // stepping and the numbering against each other over every month end and leap day between.
    for (TesDateTime d = D(1800, 1, 2); d.year <= 2100; UtilAddDays(&d, 1)) {
        long n = UtilDayNumber(d.year, d.month, d.day);
        // An assertion rather than an expectation, so the first break in the sequence ends the
        // test instead of repeating itself for the days after it.
        ASSERT_EQ(n, previous + 1) << Show(d);
        previous = n;
    }
}

TEST(DateSerial, DaysInMonthFollowTheLeapYearRule) {
    struct Row {
        int year, month, days;
    };
    const Row rows[] = {{2000, 2, 29}, {1900, 2, 28}, {2004, 2, 29}, {2003, 2, 28}, {2100, 2, 28},
                        {2000, 1, 31}, {2000, 4, 30}, {2000, 6, 30}, {2000, 9, 30}, {2000, 11, 30},
                        {2000, 12, 31}, {2000, 7, 31}, {2000, 8, 31}};
    for (const Row& r : rows) {
        TesDateTime d = D(r.year, r.month, 1);
        EXPECT_EQ(UtilDaysInMonth(&d), r.days) << r.year << "-" << r.month;
        // For these dates UtilGetDateAttribute has to return the month's length too, the same
        // number as UtilDaysInMonth.
        EXPECT_EQ(UtilGetDateAttribute(&d), r.days) << r.year << "-" << r.month;
    }
}

TEST(DateUniversal, LocalAndUniversalTimeConvertBothWays) {
    // January and July dates are both used so that a zone with daylight time is tried in each half
    // of the year. The seconds and hundredths in the second date must survive the round trip.
    const TesDateTime dates[] = {D(2015, 1, 15, 12, 0), D(2015, 7, 15, 12, 0, 30, 45), D(1999, 12, 31, 23, 59),
                                 D(2000, 1, 1, 0, 1)};
    TIME_ZONE_INFORMATION tz;
    GetTimeZoneInformation(&tz);
    for (const TesDateTime& local : dates) {
        TesDateTime utc, back;
        ASSERT_TRUE(UtilDateTimeToUniversal(&local, &utc)) << Show(local);
        ASSERT_TRUE(UtilIsValidDate(&utc));
        int days, hours, minutes;
        ASSERT_TRUE(UtilDateTimeDifference(&utc, &local, &days, &hours, &minutes, nullptr));
        // The parts share one sign, so they add up to a signed offset in minutes: a zone eight
        // hours behind gives -8 hours, hence -480, for a bias of 480.
        int offset = days * 1440 + hours * 60 + minutes;
        // Local = UTC - bias (in minutes), the daylight bias included or not.
        EXPECT_TRUE(offset == -tz.Bias || offset == -(tz.Bias + tz.DaylightBias)) << Show(local);
        ASSERT_TRUE(UtilDateTimeToLocal(&utc, &back));
        EXPECT_TRUE(Same(back, local)) << Show(local) << " came back as " << Show(back);
    }
    // Unlike the markers, which the conversions pass through, a date that does not exist is
    // refused in both directions.
    TesDateTime bad = D(2001, 2, 29), out;
    EXPECT_FALSE(UtilDateTimeToUniversal(&bad, &out));
    EXPECT_FALSE(UtilDateTimeToLocal(&bad, &out));
}
