// The dates a drop gives an entry, as plain arithmetic: a day keeps the entry's time of day
// and its length (a dateless entry takes the whole day); the grid's shift keeps an entry only
// while both its ends stay within the column's day.
#include <gtest/gtest.h>

#include <string>

#include "sections/calendar/grid/grid_moves.h"
#include "test_dates.h"

namespace {

// Results are compared as text down to the minute, so a failed row prints both dates readably;
// anything finer than a minute goes unchecked.
std::string Text(const TesDateTime& t) {
    char text[48];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

// Fills every byte of the date with one value, giving a marker instead of a calendar date: the
// rows use 1 for no date and 2 for today.
TesDateTime Marker(BYTE value) {
    TesDateTime t;
    memset(&t, value, sizeof t);
    return t;
}

}  // namespace

TEST(DropDates, ADayKeepsTheTimeOfDayAndLengthAndADatelessEntryTakesTheWholeDay) {
    struct Row {
        TesDateTime start, end;
        const char* newStart;
        const char* newEnd;
        const char* why;
    };
    const TesDateTime thursday = TesAt(2025, 6, 19);
    // The second row lasts 180 minutes, so 22:00 on the 19th ends at 01:00 on the 20th. In the
    // last row the start's marker alone decides: the real end at 10:00 is ignored.
    const Row kRows[] = {
        {TesAt(2025, 6, 16, 9, 0), TesAt(2025, 6, 16, 10, 30), "2025-06-19 09:00", "2025-06-19 10:30", "a morning"},
        {TesAt(2025, 6, 16, 22, 0), TesAt(2025, 6, 17, 1, 0), "2025-06-19 22:00", "2025-06-20 01:00",
         "over midnight: the length carries into the next day"},
        {Marker(1), Marker(1), "2025-06-19 00:00", "2025-06-19 23:59", "no date"},
        {Marker(2), TesAt(2025, 6, 16, 10, 0), "2025-06-19 00:00", "2025-06-19 23:59", "the today marker"},
    };
    for (const Row& row : kRows) {
        // Cleared for each row, so a result left by the row before cannot satisfy this one.
        TesDateTime s = {}, e = {};
        ASSERT_TRUE(CalDropDates(&row.start, &row.end, &thursday, &s, &e)) << row.why;
        EXPECT_EQ(Text(s), row.newStart) << row.why;
        EXPECT_EQ(Text(e), row.newEnd) << row.why;
    }
}

TEST(DropDates, AShiftKeepsAnEntryOnlyWhileBothEndsStayInItsDay) {
    struct Row {
        TesDateTime start, end;
        // In minutes, negative for earlier.
        long shift;
        bool kept;
        const char* why;
    };
    const TesDateTime day = TesAt(2025, 6, 18);
    // An end exactly at midnight still counts as inside: 23:30 plus 30 is kept, while 23:15 plus
    // 60 gives 00:15 and is refused. In the fourth row the end lands on 00:00 of the day, so only
    // the start, at 23:30 the day before, refuses it. The marker row shifts by 0, so its refusal
    // comes from the missing date.
    const Row kRows[] = {
        {TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), 60, true, "within the day"},
        {TesAt(2025, 6, 18, 22, 30), TesAt(2025, 6, 18, 23, 15), 60, false, "its end would pass midnight"},
        {TesAt(2025, 6, 18, 23, 0), TesAt(2025, 6, 18, 23, 30), 30, true, "ending at midnight stays"},
        {TesAt(2025, 6, 18, 0, 30), TesAt(2025, 6, 18, 1, 0), -60, false, "its start would go to the day before"},
        {Marker(1), Marker(1), 0, false, "no date to shift"},
    };
    for (const Row& row : kRows) {
        TesDateTime s = {}, e = {};
        // Only the verdict is checked here, not the shifted dates in s and e.
        EXPECT_EQ(CalShiftWithinDay(&row.start, &row.end, row.shift, &day, &s, &e) != FALSE, row.kept) << row.why;
    }
}
