// The Calendar heading button's caption: the string and numbers by view kind and date, and
// which page's date the caption reads, formatted from the resource library and cut.
#include <gtest/gtest.h>

#include <string.h>

#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/period_caption_res.h"
#include "book/window_helpers_res.h"
#include "sections/calendar/calendar.h"
#include "test_book_window.h"
#include "tsutil.h"

namespace {

// Checks the caption in two stages. EntryPeriodCaptionLine is given a view number and a date and
// must pick a string id and two numbers, and EntryPeriodCaptionText must choose the page, choose
// one of its dates and format the result into a caller's buffer. The first test calls the line
// function on plain dates. The second hangs hand-built section instances on a test book window, so
// its expected texts rest on the numbers the first test establishes. Dates are built with the
// remaining parts zero, since only year, month and day matter here.
TesDateTime Date(int y, int m, int d) {
    TesDateTime t{};
    t.year = (uint16_t)y;
    t.month = (uint8_t)m;
    t.day = (uint8_t)d;
    return t;
}

// The day count depends on the view: view 0 counts the day itself, so 31 December gives 1, while
// views 1 and 2 leave it out and give 0. Week counts follow the year that owns the week: 15 June
// 2016 lies in week 24 of 52, giving 28. A count of 0 takes the plural string, and view 7 must
// still write 0 to both numbers.
TEST(PeriodCaption, StringAndNumbersFollowTheViewKindAndTheDate) {
    const struct {
        int view;
        TesDateTime date;
        UINT string;
        int ordinal, count;
    } rows[] = {
        {0, Date(2023, 12, 31), IDS_PERIOD_DAY_LEFT, 0, 1},  // today counted
        {0, Date(2023, 1, 1), IDS_PERIOD_DAYS_LEFT, 0, 365},
        {0, Date(2024, 1, 1), IDS_PERIOD_DAYS_LEFT, 0, 366},
        {1, Date(2023, 12, 30), IDS_PAGE_DATE_DAY_ONE_LEFT, 364, 1},
        {2, Date(2023, 12, 30), IDS_PAGE_DATE_DAY_ONE_LEFT, 364, 1},
        {2, Date(2024, 12, 30), IDS_PAGE_DATE_DAY_ONE_LEFT, 365, 1},  // leap year
        {1, Date(2023, 12, 31), IDS_PAGE_DATE_DAYS_LEFT, 365, 0},
        {3, Date(2016, 6, 15), IDS_PERIOD_WEEKS_LEFT, 0, 28},
        {3, Date(2009, 12, 21), IDS_PERIOD_WEEK_LEFT, 0, 1},     // 2009 has 53 weeks
        {3, Date(2008, 12, 29), IDS_PERIOD_WEEKS_LEFT, 0, 52},   // week 1 of 2009, counted in 2009
        {4, Date(2008, 12, 29), IDS_PAGE_DATE_WEEKS_LEFT, 1, 52},
        {5, Date(2009, 12, 21), IDS_PAGE_DATE_WEEK_ONE_LEFT, 52, 1},
        {6, Date(2023, 11, 15), IDS_PERIOD_MONTH_LEFT, 0, 1},
        {6, Date(2023, 12, 1), IDS_PERIOD_MONTHS_LEFT, 0, 0},
        {7, Date(2023, 3, 15), 0, 0, 0},  // the year view has none
    };
    for (const auto& r : rows) {
        // Both start at -1, a value no row expects, so a row expecting 0 passes only if the
        // function really wrote the number.
        int ordinal = -1, count = -1;
        // Month and day are 8-bit fields, which a stream would print as characters; the casts keep
        // the failure message readable.
        EXPECT_EQ(EntryPeriodCaptionLine(r.view, &r.date, &ordinal, &count), r.string)
            << r.view << " " << r.date.year << "-" << (int)r.date.month << "-" << (int)r.date.day;
        EXPECT_EQ(ordinal, r.ordinal) << r.view << " " << r.date.year << "-" << (int)r.date.month;
        EXPECT_EQ(count, r.count) << r.view << " " << r.date.year << "-" << (int)r.date.month;
    }
}

// The row order matters less than the dates: each state's two dates would give different captions,
// so reading the wrong one shows. For the first row the second date gives day 364 with 1 left,
// where the first date, 1 January, would give day 1 with 364 left.
TEST(PeriodCaption, ReadsTheRightPageOrPastAHeadInstanceTheLeftPage) {
    TesBookWindow window;
    const TesDateTime noDate = {1, 1, 1, 1, 1, 1, 1};  // every part 1
    // Builds a state holding just the view and the two dates; the options that are not set stay
    // zero.
    auto state = [](int view, TesDateTime leftDate, TesDateTime rightDate) {
        CalendarState s{};
        s.options.displayMode = (int16_t)view;
        s.leftDate = leftDate;
        s.rightDate = rightDate;
        return s;
    };
    CalendarState right = state(1, Date(2023, 1, 1), Date(2023, 12, 30));
    // November leaves 1 month and December leaves 0, so the text "1 month left" shows that the
    // first date was read.
    CalendarState left = state(6, Date(2023, 11, 3), Date(2023, 12, 31));
    CalendarState weeks = state(3, Date(2016, 6, 15), Date(2009, 12, 21));
    // Same second date as the state above but no usable first date, so the week view has to go on
    // to 21 December 2009, which is week 52 of 53 and leaves 1.
    CalendarState weeksNoFirst = state(3, noDate, Date(2009, 12, 21));
    // The instance keeps a pointer to the state and not a copy, so the state must outlive every
    // use of the instance.
    auto calendarOf = [](CalendarState* s) {
        SectionInstance instance{};
        instance.type = CAL_SECTION_TYPE;
        instance.sectionData = s;
        return instance;
    };
    SectionInstance calendar = calendarOf(&right);
    SectionInstance other = calendarOf(&left);
    SectionInstance head{};
    // This flag is what marks the instance as a head; it has no type and no state, so the caption
    // has to come from the left page or be empty.
    head.leafWord = TRUE;
    SectionInstance weekly = calendarOf(&weeks);
    SectionInstance weeklyNoFirst = calendarOf(&weeksNoFirst);
    // A missing right section gives an empty caption even with a Calendar on the left; it takes a
    // head instance on the right to pass the question on to the left page.
    const struct {
        SectionInstance* left;
        SectionInstance* right;
        int size;
        const char* text;
    } rows[] = {
        {&other, &calendar, 200, "364th day of the year, 1 day left"},  // the right page's second date
        {&other, &head, 200, "1 month left in the year"},              // the left page's first date
        {nullptr, &head, 200, ""},
        {&other, nullptr, 200, ""},
        {nullptr, &weekly, 200, "28 weeks left in the year"},           // week views read the first date
        {nullptr, &weeklyNoFirst, 200, "1 week left in the year"},      // unless it is no date
        {&other, &calendar, 6, "364th"},                                // cut to the buffer
    };
    for (const auto& r : rows) {
        window.Data()->LeftSection = r.left;
        window.Data()->RightSection = r.right;
        char buffer[200];
        // Filling the buffer with a visible character means a missing terminator, or an empty
        // caption that was never written, fails the comparison below.
        memset(buffer, 'x', sizeof buffer);
        // The answer is 1 in each row, also where the caption is empty or cut. A size of 6 leaves
        // room for the five characters of "364th" and the terminator.
        EXPECT_EQ(EntryPeriodCaptionText(window.Hwnd(), nullptr, nullptr, buffer, r.size), 1);
        EXPECT_STREQ(buffer, r.text) << r.size;
    }
    // The instances are destroyed before the window, which was declared first, so the window must
    // not keep pointers to them while it is torn down.
    window.Data()->LeftSection = window.Data()->RightSection = nullptr;
}

}  // namespace
