// What the options dialogs read back from their controls, without a dialog.
#include <gtest/gtest.h>

#include "sections/calendar/options/cal_options.h"
#include "test_dates.h"

// Checks by table how control contents become option values: a time turns into minutes from a
// given day's midnight, and a line count into 0 or a number from 1 to 999.
TEST(CalendarOptionValues, WorkingDayTimesCountFromTheDaysMidnightAndTheNextMidnightIs1440) {
    struct Row {
        TesDateTime at;
        int minutes;
    };
    const TesDateTime day = TesAt(2025, 6, 18);
    // 17:30 is 17 * 60 + 30 = 1050; 03:00 on the next day would be 1620 and is held at 1440.
    const Row rows[] = {
        {TesAt(2025, 6, 18, 0, 0), 0},    {TesAt(2025, 6, 18, 8, 0), 480},  {TesAt(2025, 6, 18, 17, 30), 1050},
        {TesAt(2025, 6, 18, 23, 30), 1410}, {TesAt(2025, 6, 19, 0, 0), 1440}, {TesAt(2025, 6, 19, 3, 0), 1440},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CalOptionsMinutesOfDay(&day, &r.at), r.minutes) << (int)r.at.day << " " << (int)r.at.hour;
}

TEST(CalendarOptionValues, ShowLinesIsZeroWithoutLinesOrWithAnEmptyNumberElseOneTo999) {
    struct Row {
        BOOL lines;
        const char* number;
        int expected;
    };
    // With lines on, 1500 is cut to 999 and a typed 0 becomes 1.
    const Row rows[] = {{TRUE, "", 0}, {TRUE, "3", 3}, {TRUE, "999", 999}, {FALSE, "7", 0}, {FALSE, "", 0},
                        {TRUE, "1500", 999}, {TRUE, "0", 1}};
    for (const Row& r : rows) EXPECT_EQ(CalOptionsShowLines(r.lines, r.number), r.expected) << r.number;
}
