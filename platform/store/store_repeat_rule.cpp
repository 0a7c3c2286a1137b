// Instance days of a repeat rule.
#include "store_repeat_rule.h"

#include <algorithm>

namespace store {

// Turns a repeat rule into sorted, distinct day numbers. For the periodic kinds RepeatExpand steps
// through days, weeks, months or years from the rule's start, names candidate days in each, moves
// or drops those on non-working days where the kind allows it, and keeps what lies between start
// and end. The work runs on plain day counts; nothing is kept between calls.
long RepeatDayNumber(int year, int month, int day) {
    // Days from the civil date, counting years from March so that leap days come last.
    long y = year - (month <= 2 ? 1 : 0);
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long m = month;
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void RepeatCivilDate(long dayNumber, int* year, int* month, int* day) {
    long z = dayNumber + 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    // The three corrections take out the leap days so that the division yields 0 to 399. On the
    // last day of an era 146096 - 100 + 4 - 1 = 145999, and 145999 / 365 is 399; without the last
    // term it would be 400.
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    long d = doy - (153 * mp + 2) / 5 + 1;
    long m = mp + (mp < 10 ? 3 : -9);
    *year = (int)(yoe + era * 400 + (m <= 2 ? 1 : 0));
    *month = (int)m;
    *day = (int)d;
}

int RepeatWeekday(long dayNumber) {
    // 1970-01-01 was a Thursday.
    long w = (dayNumber + 4) % 7;
    // The remainder of a negative number is negative here: day -5 gives -1, which becomes 6, a
    // Saturday.
    return (int)(w < 0 ? w + 7 : w);
}

long RepeatLastDay() { return RepeatDayNumber(2100, 12, 31); }

namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

bool IsWeekend(long day, unsigned mask) { return (mask >> RepeatWeekday(day)) & 1u; }

// Where an instance on a non-working day goes; -1 drops it. A week of only non-working
// days keeps the day where it is.
long MoveOffWeekend(long day, int option, unsigned mask) {
    // With all seven weekday bits set the two loops below would never end, so such a mask returns
    // early.
    if (option == 0 || !IsWeekend(day, mask) || (mask & 0x7f) == 0x7f) return day;
    if (option == 1) return -1;
    long back = day, on = day;
    while (IsWeekend(back, mask)) --back;
    while (IsWeekend(on, mask)) ++on;
    if (option == 2) return back;
    if (option == 3) return on;
    // A tie goes back. With Saturday and Sunday off, a Saturday is 1 day from Friday and 2 from
    // Monday, so it goes back; a Sunday goes on.
    return day - back <= on - day ? back : on;
}

// Days of one month that the chosen items of kind 2 or 3 name.
void MonthDays(const RepeatRule& rule, int year, int month, std::vector<long>& out) {
    int length = DaysInMonth(year, month);
    long first = RepeatDayNumber(year, month, 1);
    for (int item : rule.items) {
        if (rule.kind == 2) {
            if (item >= 0 && item <= 30) {
                if (item + 1 <= length) out.push_back(first + item);  // a missing 31st is skipped
            } else if (item >= 31 && item <= 54) {
                // Item 54 lies 23 days before the last, so even a 28-day February has it, as the
                // 5th.
                out.push_back(first + length - 1 - (item - 31));
            }
        } else if (item >= 0 && item < 35) {
            int ordinal = item / 7, weekday = item % 7;
            if (ordinal < 4) {
                // In a month that starts on a Wednesday, item 8 (ordinal 1, Monday) gives 5 + 7 =
                // 12 days past the first, the 13th.
                long day = first + (weekday - RepeatWeekday(first) + 7) % 7 + 7 * ordinal;
                out.push_back(day);
            } else {
                long last = first + length - 1;
                out.push_back(last - (RepeatWeekday(last) - weekday + 7) % 7);
            }
        }
    }
}

}  // namespace

std::vector<long> RepeatExpand(const RepeatRule& rule, int firstDay, unsigned weekendMask) {
    std::vector<long> days;
    long end = std::min(rule.end, RepeatLastDay());
    if (rule.start > end) return days;
    int step = rule.interval < 1 ? 1 : rule.interval;
    bool moves = rule.kind == 0 || rule.kind == 2 || rule.kind == 4;
    auto take = [&](long day) {
        if (moves) day = MoveOffWeekend(day, rule.weekendOption, weekendMask);
        // Tested after the move, so a day pushed past either bound is dropped.
        if (day >= rule.start && day <= end) days.push_back(day);
    };
    // Each period adds at most a few dozen days; stop once enough are found.
    auto full = [&] { return (int)days.size() >= kRepeatMaxInstances + 64; };
    int sy, sm, sd;
    RepeatCivilDate(rule.start, &sy, &sm, &sd);
    switch (rule.kind) {
    case 0:
        for (long day = rule.start; day <= end && !full(); day += step) take(day);
        break;
    case 1: {
        // Weeks count from the one holding the start, as firstDay draws them. Days of that week
        // before the start fall out in take.
        long weekStart = rule.start - (RepeatWeekday(rule.start) - firstDay + 7) % 7;
        for (long week = weekStart; week <= end && !full(); week += 7L * step) {
            std::vector<int> columns;
            for (int item : rule.items)
                if (item >= 0 && item <= 6) columns.push_back((item - firstDay + 7) % 7);
            std::sort(columns.begin(), columns.end());
            for (int column : columns) take(week + column);
        }
        break;
    }
    case 2:
    case 3:
        for (long k = 0;; k += step) {
            // For a start in November and a step of 3, k = 3 gives months = 13, February of the
            // next year.
            long months = (long)(sm - 1) + k;
            int year = sy + (int)(months / 12), month = (int)(months % 12) + 1;
            if (RepeatDayNumber(year, month, 1) > end || full()) break;
            std::vector<long> month_days;
            MonthDays(rule, year, month, month_days);
            std::sort(month_days.begin(), month_days.end());
            month_days.erase(std::unique(month_days.begin(), month_days.end()), month_days.end());
            for (long day : month_days) take(day);
        }
        break;
    case 4:
        for (int year = sy;; year += step) {
            if (RepeatDayNumber(year, 1, 1) > end || full()) break;
            if (sd <= DaysInMonth(year, sm)) take(RepeatDayNumber(year, sm, sd));  // 29 Feb skipped
        }
        break;
    case 5:
        for (long day : rule.dates)
            if (day >= rule.start && day <= end) days.push_back(day);
        break;
    default:
        break;
    }
    // Dates of kind 5 come in the rule's own order and moved days can coincide; unique drops only
    // neighbours, so the sort comes first.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    if ((int)days.size() > kRepeatMaxInstances) days.resize(kRepeatMaxInstances);
    return days;
}

}  // namespace store
