// Turning a repeat rule into the days of its instances. Plain arithmetic on day numbers,
// so that it runs without a book.
#pragma once

#include <stdint.h>

#include <vector>

namespace store {

// Days counted from 1970-01-01 (negative before it).
long RepeatDayNumber(int year, int month, int day);
void RepeatCivilDate(long dayNumber, int* year, int* month, int* day);
int RepeatWeekday(long dayNumber);  // 0 Sunday ... 6 Saturday

struct RepeatRule {
    int kind = 0;              // 0 days, 1 weeks, 2 days of the month, 3 weekdays of the month, 4 years, 5 dates
    int interval = 1;          // every n units (field 4 + 1)
    std::vector<int> items;    // field 5
    long start = 0;            // field 6, as a day number
    long end = 0;              // field 7, inclusive
    int weekendOption = 0;     // field 11: 0 keep, 1 skip, 2 back to a working day, 3 on, 4 the nearer
    std::vector<long> dates;   // field 12
};

// Days never run past 2100-12-31 nor beyond this many instances.
constexpr int kRepeatMaxInstances = 10000;
long RepeatLastDay();

// The instance days of a rule in order, without duplicates. firstDay starts the weeks of
// kind 1; weekendMask has bit d set for each non-working weekday d.
std::vector<long> RepeatExpand(const RepeatRule& rule, int firstDay, unsigned weekendMask);

}  // namespace store
