// A rule in words: the store's sentence for each kind, the interval counted from the kind's
// own list, the chosen days joined in list order, and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rovuvo.h"
#include "tsutil.h"

// Calls BackRepeatDescribe directly with a kind, an interval index, the chosen items and two
// ready-made date texts, and compares the sentence it writes. The interval index counts from 0, so
// 20 reads as 21 days, and an index past the daily list reads as its first entry. The second test
// passes kinds and items outside the known ranges, which must return false, and then a buffer
// shorter than the sentence.
TEST(RepeatDescribe, EachKindReadsAsItsSentence) {
    struct Row {
        int kind, interval;
        std::vector<uint16_t> items;
        const char* expected;
    } rows[] = {
        {0, 0, {}, "The Appointment repeats every day, from 2/3 to 9/3."},
        {0, 20, {}, "The Appointment repeats every 21 days, from 2/3 to 9/3."},
        {0, 31, {}, "The Appointment repeats every day, from 2/3 to 9/3."},  // past the list
        {1, 1, {1, 3, 5}, "The Appointment repeats every 2 weeks on Monday, Wednesday and Friday, from 2/3 to 9/3."},
        {1, 0, {0}, "The Appointment repeats every week on Sunday, from 2/3 to 9/3."},
        {2, 0, {0, 31}, "The Appointment repeats every month on the 1st and the last day, from 2/3 to 9/3."},
        {2, 11, {22, 32}, "The Appointment repeats every 12 months on the 23rd and the 2nd-last day, from 2/3 to 9/3."},
        {3, 2, {8, 34}, "The Appointment repeats every 3 months on the 2nd Monday and the last Saturday, from 2/3 to 9/3."},
        {4, 9, {}, "The Appointment repeats every 10 years, from 2/3 to 9/3."},
        {5, 0, {0, 1}, "The Appointment repeats on the dates in the list, from 2/3 to 9/3."},
    };
    for (const Row& row : rows) {
        char text[1024] = "";
        ASSERT_TRUE(BackRepeatDescribe(text, sizeof text, "Appointment", row.kind, row.interval,
                                       row.items.empty() ? nullptr : row.items.data(), (int)row.items.size(), "2/3",
                                       "9/3"))
            << row.expected;
        EXPECT_STREQ(text, row.expected);
    }
}

TEST(RepeatDescribe, FailsOnAKindOrDayItDoesNotKnowAndKeepsWithinTheBuffer) {
    char text[1024] = "x";
    // Weekdays run from 0 for Sunday to 6, so 7 is the first value outside. The dialog lists 55
    // entries for kind 2, so 55 is the first past them.
    const uint16_t pastWeek = 7, pastMonth = 55;
    struct Row {
        int kind;
        const uint16_t* item;
    } rows[] = {{6, nullptr}, {-1, nullptr}, {1, &pastWeek}, {2, &pastMonth}};
    for (const Row& row : rows) {
        // A new trap for each row starts its count at zero, so a single hit belongs to that row
        // alone.
        UtilTrap trap(1);
        EXPECT_FALSE(BackRepeatDescribe(text, sizeof text, "Task", row.kind, 0, row.item, row.item ? 1 : 0, "a", "b"))
            << row.kind;
        EXPECT_EQ(trap.Hits(), 1) << row.kind;
        UtilClearError();
    }
    // Twelve bytes hold eleven characters and the terminator. The cut sentence still counts as
    // success.
    char small[12];
    ASSERT_TRUE(BackRepeatDescribe(small, sizeof small, "Task", 0, 0, nullptr, 0, "a", "b"));
    EXPECT_STREQ(small, "The Task re");
}
