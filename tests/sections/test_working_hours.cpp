// Working-hours texts, time slots that the views can divide the hour by, and the per-day
// hours of a calendar profile.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "sections/sect_options.h"

namespace {

struct RangeCase {
    const char* text;
    int parsed;
    int start;
    int end;
};

const RangeCase kRanges[] = {
    {"9:00:00 AM - 5:00:00 PM", 1, 540, 1020},
    {"Monday 8:30:00 - 12:00:00; 13:00:00 - 17:30:00", 1, 510, 1050},
    {"12:15:00 PM - 1:00:00 PM", 1, 735, 780},
    // Twelve in the morning is just after midnight, not noon.
    {"12:15:00 AM - 1:00:00 AM", 1, 15, 60},
    {"12:00:00 am - 12:30:00 pm", 1, 0, 750},
    {"Tuesday 7:05:00 - 11:45:00", 1, 425, 705},
    {"8:00:00 - 20:00:00", 1, 480, 1200},
    // The afternoon mark only adds 12 to morning hours.
    {"13:00:00 PM - 14:00:00 PM", 1, 780, 840},
    // A time lacks a colon, or there is no second time.
    {"9 - 5", 0, -1, -1},
    {"9:00 - 17:00", 0, -1, -1},
    {"9:00:00 AM", 0, -1, -1},
    {"9:00:00 - 17", 0, -1, -1},
    {"8:00:00 - 12:00:00; 13:00:00", 0, -1, -1},
    {"8:00:00 - 12:00:00; 13:00:00 - 17", 0, -1, -1},
    {"", 0, -1, -1},
};

TEST(WorkingHoursText, ParsesRangesAndRejectsTextsWithoutTheirColons) {
    for (const RangeCase& c : kRanges) {
        char text[128];
        strcpy(text, c.text);
        int start = -1, end = -1;
        EXPECT_EQ(SectParseTimeRange(text, &start, &end), c.parsed) << c.text;
        if (c.parsed) {
            EXPECT_EQ(start, c.start) << c.text;
            EXPECT_EQ(end, c.end) << c.text;
        }
    }
}

TEST(WorkingHoursText, SecondRangeSuffixDoesNotTurnTheFirstTimeIntoTheAfternoon) {
    // Only the end carries "PM"; the start must stay in the morning.
    char text[] = "9:00:00 - 5:00:00 PM";
    int start = 0, end = 0;
    ASSERT_EQ(SectParseTimeRange(text, &start, &end), 1);
    EXPECT_EQ(start, 540);
    EXPECT_EQ(end, 1020);
}

struct SlotCase {
    uint16_t stored;
    uint16_t loaded;
};

// A slot is made to divide the hour; 0 and values above an hour would leave the views
// dividing by zero and load as the default 30 and as a whole hour.
const SlotCase kSlots[] = {
    {25, 30}, {45, 60}, {13, 15}, {7, 7}, {30, 30}, {60, 60}, {1, 1}, {0, 30}, {61, 60}, {600, 60}, {65535, 60},
};

TEST(CalendarTimeSlot, StoredSlotsLoadAsUsableOnes) {
    for (const SlotCase& c : kSlots) EXPECT_EQ(SectValidTimeSlot(c.stored), c.loaded) << c.stored;
}

TEST(CalendarProfile, DaysWithHoursUseThemAndEmptyDaysFollowTheWorkDay) {
    CalProfileBlock profile{};
    strcpy(profile.dayHours[1], "9:00:00 AM - 5:00:00 PM");
    strcpy(profile.dayHours[5], "Saturday 10:00:00 - 12:00:00; 13:00:00 - 14:30:00");
    profile.defaultDuration = 45;
    CalOptionSet set{};
    SectSetCalendarDefaults(&set, TRUE);
    set.workDayStart = 420;
    set.workDayEnd = 900;
    SectApplyCalendarProfile(&set, &profile);
    for (int d = 0; d < 7; ++d) {
        if (d == 1) {
            EXPECT_EQ(set.dayStart[d], 540);
            EXPECT_EQ(set.dayEnd[d], 1020);
            EXPECT_EQ(set.dayUsesWorkDay[d], 0);
        } else if (d == 5) {
            EXPECT_EQ(set.dayStart[d], 600);
            EXPECT_EQ(set.dayEnd[d], 870);
            EXPECT_EQ(set.dayUsesWorkDay[d], 0);
        } else {
            EXPECT_EQ(set.dayStart[d], 420) << d;
            EXPECT_EQ(set.dayEnd[d], 900) << d;
            EXPECT_EQ(set.dayUsesWorkDay[d], 1) << d;
        }
    }
    EXPECT_EQ(set.defaultDuration, 45);
    // The block's texts are the store's; parsing works on a copy.
    EXPECT_STREQ(profile.dayHours[1], "9:00:00 AM - 5:00:00 PM");

    profile.defaultDuration = 0;
    SectApplyCalendarProfile(&set, &profile);
    EXPECT_EQ(set.defaultDuration, 60) << "a profile without a duration gives an hour";
}

TEST(CalendarProfile, DefaultsLeaveTheLeadingWordAlone) {
    CalOptionSet set;
    memset(&set, 0x5a, sizeof set);
    set.leading = 0x1234;
    SectSetCalendarDefaults(&set, FALSE);
    EXPECT_EQ(set.leading, 0x1234u);
    EXPECT_EQ(set.displayMode, 3);
    EXPECT_EQ(set.viewOptions, 32);
    EXPECT_EQ(set.weekStart, 1);
    EXPECT_EQ(set.workDayStart, 480);
    EXPECT_EQ(set.workDayEnd, 1080);
    EXPECT_EQ(set.timeSlot, 30);
    EXPECT_EQ(set.defaultDuration, 60);
    EXPECT_EQ(set.showIcons, 232);
    EXPECT_EQ(set.preferences, 0) << "a section without a row has preferences 0";
    const int16_t showThru[7] = {1, 1, 2500, 1250, 2500, 0, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(set.showThru[i], showThru[i]) << i;
    for (BOOL flag : set.minimized) EXPECT_EQ(flag, FALSE);
    SectSetCalendarDefaults(&set, TRUE);
    EXPECT_EQ(set.preferences, 4) << "a row without the field has preferences 4";
}

}  // namespace
