// The date a calendar keeps in view when its format changes: today while the shown period
// holds it, else the shown page's date; a selected appointment's day comes first.
#include <gtest/gtest.h>

#include "calendar_fixture.h"
#include "clock.h"

namespace {

const TesDateTime kFocusNow = {2025, 6, 11, 16, 5, 0, 0};  // Wednesday
const TesDateTime kNoDate = {0x0101, 1, 1, 1, 1, 1, 1};
const TesDateTime kToday = {0x0202, 2, 2, 2, 2, 2, 2};

std::string MinuteText(const TesDateTime& d) {
    char buf[40];
    snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", d.year, d.month, d.day, d.hour, d.minute);
    return buf;
}

}  // namespace

TEST(CalendarFocusDate, TodayWhileTheShownPeriodHoldsItElseTheShownPagesDate) {
    TesFixedClock clock(kFocusNow);
    TesCalendarBook book;
    book.AddCalendar("Work");
    ASSERT_TRUE(book.Load());
    SectionInstance* calendar = book.Calendars().at(0);
    CalendarState* state = CalGetState(calendar);
    const struct {
        int format;
        TesDateTime left, right;
        int rightIndex;
        const char* expected;
    } rows[] = {
        {3, TesDay(2025, 6, 9), TesDay(2025, 6, 12), 5, "2025-06-11 00:00"},   // the shown week holds today
        {4, TesDay(2025, 6, 9), TesDay(2025, 6, 12), 5, "2025-06-11 00:00"},   // switched to a week page
        {4, TesDay(2025, 6, 2), TesDay(2025, 6, 5), 5, "2025-06-11 00:00"},    // two weeks from the 2nd
        {4, TesDay(2025, 5, 26), TesDay(2025, 5, 29), 5, "2025-05-26 00:00"},  // ... but not from the 26th
        {3, TesDay(2025, 1, 6), TesDay(2025, 1, 9), 5, "2025-01-06 00:00"},    // another week: its date
        {1, TesDay(2025, 6, 10), TesDay(2025, 6, 20), 0, "2025-06-20 00:00"},  // right index 0: the right page
        {1, TesDay(2025, 6, 10), TesDay(2025, 6, 20), 7, "2025-06-10 00:00"},
        {6, kNoDate, TesDay(2025, 3, 3), 7, "2025-03-03 00:00"},              // no left date: the right page
        {6, TesDay(2025, 6, 1), TesDay(2025, 6, 1), 7, "2025-06-11 00:00"},   // the month holds today
        {3, kNoDate, kToday, 7, "2100-12-31 00:00"},                          // no dates: the last page
        {3, kNoDate, kNoDate, 0, "1801-01-01 00:00"},                         // ... or the first
        {4, kToday, kNoDate, 7, "2099-12-31 00:00"},
        {7, TesDay(2025, 1, 1), TesDay(2025, 1, 1), 7, "2025-01-01 00:00"},   // the year view keeps no span
    };
    for (const auto& r : rows) {
        state->options.displayMode = (int16_t)r.format;
        state->leftDate = r.left;
        state->rightDate = r.right;
        state->rightPageIndex = r.rightIndex;
        TesDateTime focus{};
        ASSERT_TRUE(CalFocusDate(book.Hwnd(), calendar, &focus));
        EXPECT_EQ(MinuteText(focus), r.expected) << "format " << r.format << " left " << MinuteText(r.left);
        // The year view reads the same pages.
        ASSERT_TRUE(CalFocusDate(book.Hwnd(), calendar->prev, &focus));
        EXPECT_EQ(MinuteText(focus), r.expected) << "year view";
    }
}

TEST(CalendarFocusDate, ASelectedAppointmentOfTheCalendarGivesItsDay) {
    TesFixedClock clock(kFocusNow);
    TesCalendarBook book;
    book.AddCalendar("Work");
    book.AddCalendar("Home");
    ASSERT_TRUE(book.Load());
    SectionInstance* work = book.Calendars().at(0);
    SectionInstance* home = book.Calendars().at(1);
    CalendarState* state = CalGetState(work);
    state->leftDate = state->rightDate = TesDay(2025, 1, 6);
    state->rightPageIndex = 5;
    BackRecord entry = BackRecCreate(home->sectionTable);
    ASSERT_GT(entry, 0);
    TesDateTime start = {2024, 12, 24, 18, 0, 0, 0};
    ASSERT_TRUE(BackFieldSet(entry, 7, &start, 1));
    ASSERT_TRUE(BackRecWrite(entry, 1));
    ASSERT_TRUE(SelSelectEntry(book.Hwnd(), (uintptr_t)entry, 0));
    TesDateTime focus{};
    ASSERT_TRUE(CalFocusDate(book.Hwnd(), work, &focus));
    EXPECT_EQ(MinuteText(focus), "2025-01-06 00:00") << "another calendar's appointment does not count";
    ASSERT_TRUE(CalFocusDate(book.Hwnd(), home, &focus));
    EXPECT_EQ(MinuteText(focus), "2024-12-24 00:00") << "its own appointment's day, at midnight";
    SelClear(book.Hwnd(), nullptr);
    BackRecClose(entry, 0);
}

TEST(CalendarFocusDate, TheFirstAppointmentOfAPeriodStartsOnOrAfterItsFirstDay) {
    TesCalendarBook book;
    book.AddCalendar("Work");
    ASSERT_TRUE(book.Load());
    SectionInstance* work = book.Calendars().at(0);
    const TesDateTime starts[] = {{2025, 6, 8, 23, 0, 0, 0}, {2025, 6, 10, 9, 0, 0, 0}, {2025, 6, 12, 8, 0, 0, 0}};
    for (const TesDateTime& s : starts) {
        BackRecord entry = BackRecCreate(work->sectionTable);
        ASSERT_GT(entry, 0);
        ASSERT_TRUE(BackFieldSet(entry, 7, &s, 1));
        ASSERT_TRUE(BackRecWrite(entry, 1));
        BackRecClose(entry, 0);
    }
    const int32_t none[2] = {0, 0};
    const struct {
        TesDateTime date;
        const char* expected;
    } rows[] = {
        {TesDay(2025, 6, 9), "2025-06-10 09:00"},   // Monday to Wednesday's page
        {TesDay(2025, 6, 12), "2025-06-12 08:00"},  // Thursday to Sunday's page
        {TesDay(2025, 6, 16), ""},                  // nothing after
    };
    for (const auto& r : rows) {
        BackRecord first = CalFirstEntryOfPeriod(work, CalFormatIndexOfDate(3, &r.date, none));
        if (!r.expected[0]) {
            EXPECT_EQ(first, 0);
            continue;
        }
        ASSERT_GT(first, 0) << r.expected;
        TesDateTime start{};
        memcpy(&start, BackFieldGet(first, 7, nullptr), sizeof start);
        EXPECT_EQ(MinuteText(start), r.expected);
        BackRecClose(first, 0);
    }
}
