// A Planner section's pages: dates and pages both ways in both views, the page counts, the
// date tabs, and going to dates before and after the pages' years.
#include <gtest/gtest.h>

#include <string.h>

#include "book/edge_tabs.h"
#include "clock.h"
#include "message_boxes.h"
#include "plan_program.h"

namespace {

// Checks the arithmetic between dates and page numbers, first with plain functions and then in the
// running program. The plain tests need no window: a zeroed section state with its view filled in
// is enough for the page functions, and tables supply the dates and pages. The last test asks the
// date tab handler directly and then turns the real Planner to dates inside and outside its years,
// reading the shown page and the focused day.
PlanSectionState StateOf(int view) {
    PlanSectionState state;
    memset(&state, 0, sizeof state);
    state.view = (WORD)view;
    return state;
}

// Both page numbers are the left page of a spread, so they are even.
struct DatePageCase {
    TesDateTime date;
    int quarterPage;
    int yearPage;
};

// A year takes eight pages by quarter and two by year. 29 February 2024 is 223 years after 1801:
// 223 * 8 = 1784 and 223 * 2 = 446. 5 October 1801 is in the fourth quarter, so 3 * 2 = 6.
const DatePageCase kDatePages[] = {
    {TesAt(1801, 1, 1), 0, 0},      {TesAt(2100, 12, 31), 2398, 598}, {TesAt(1800, 1, 1), 0, 0},
    {TesAt(1800, 12, 31), 0, 0},    {TesAt(1750, 6, 1), 0, 0},        {TesAt(2150, 3, 1), 2398, 598},
    {TesAt(1801, 10, 5), 6, 0},     {TesAt(1802, 1, 1), 8, 2},        {TesAt(2024, 2, 29), 1784, 446},
};

struct PageDateCase {
    int view;
    int page;
    TesDateTime first;
};

// Odd pages give the same date as the even page before them: quarter page 5 belongs with 4, the
// third quarter, and year page 3 with 2, the year 1802.
const PageDateCase kPageDates[] = {
    {PLAN_VIEW_QUARTER, 0, TesAt(1801, 1, 1)},  {PLAN_VIEW_QUARTER, 5, TesAt(1801, 7, 1)},
    {PLAN_VIEW_QUARTER, 6, TesAt(1801, 10, 1)}, {PLAN_VIEW_QUARTER, 8, TesAt(1802, 1, 1)},
    {PLAN_VIEW_YEAR, 0, TesAt(1801, 1, 1)},     {PLAN_VIEW_YEAR, 3, TesAt(1802, 1, 1)},
    {PLAN_VIEW_YEAR, 598, TesAt(2100, 1, 1)},
};

// Ignores the time of day.
bool SameDay(const TesDateTime& a, const TesDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

}  // namespace

TEST(PlanPages, DatesMapToTheSpreadsPagesAndAnyDateOutsideTheYearsToTheEnds) {
    const PlanSectionState quarter = StateOf(PLAN_VIEW_QUARTER), year = StateOf(PLAN_VIEW_YEAR);
    for (const DatePageCase& c : kDatePages) {
        EXPECT_EQ(PlanDateToPage(&c.date, &quarter), c.quarterPage) << c.date.year << "-" << (int)c.date.month;
        EXPECT_EQ(PlanDateToPage(&c.date, &year), c.yearPage) << c.date.year << "-" << (int)c.date.month;
    }
    // 300 years, 1801 to 2100, of four spreads or one, at two pages each.
    EXPECT_EQ(PlanPageCount(&quarter), 2400);
    EXPECT_EQ(PlanPageCount(&year), 600);
    // A view that is neither of the two gives -1, which cannot be taken for page 0.
    const PlanSectionState unknown = StateOf(7);
    EXPECT_EQ(PlanDateToPage(&kDatePages[0].date, &unknown), -1);
    EXPECT_EQ(PlanMonthColumns(&unknown), -1);
}

TEST(PlanPages, APageShowsThePeriodOfItsSpread) {
    for (const PageDateCase& c : kPageDates) {
        const PlanSectionState state = StateOf(c.view);
        TesDateTime first{};
        ASSERT_TRUE(PlanPageToDate(&state, c.page, &first));
        EXPECT_TRUE(SameDay(first, c.first)) << c.view << "/" << c.page << ": " << first.year << "-"
                                             << (int)first.month;
    }
    const PlanSectionState quarter = StateOf(PLAN_VIEW_QUARTER);
    TesDateTime first{}, last{};
    ASSERT_TRUE(PlanPageSpan(&quarter, 6, &first, &last));
    EXPECT_TRUE(SameDay(last, TesAt(1801, 12, 31)));
}

TEST_F(PlanInProgram, DateTabsOfTheLeftPageNameItsSpreadAndGoToClampsToThePages) {
    TesFixedClock clock(TesAt(2024, 5, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    EdgeTabRequest tabs{};
    tabs.section = m_planner;
    tabs.page = 5;
    PumpMsg msg = {};
    msg.window = m_window;
    msg.lParam = (LPARAM)&tabs;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_planner};
    EXPECT_EQ(PlanOnDateTabs(&msg, words), PUMP_HANDLED);
    // Asked about page 5, the handler answers for the quarter of page 6, which starts on 1
    // October, although PlanPageToDate puts page 5 itself in the July quarter.
    EXPECT_EQ(tabs.kind, 6);
    EXPECT_TRUE(SameDay(tabs.baseDate, TesAt(1801, 10, 1)));
    // The limits are those of all the pages, whatever page was asked about.
    EXPECT_TRUE(SameDay(tabs.firstDate, TesAt(1801, 1, 1)));
    EXPECT_TRUE(SameDay(tabs.lastDate, TesAt(2100, 12, 31)));

    // Dates of other years come from other sections: the Planner turns to its first or last spread.
    EXPECT_NE(GoTo(TesAt(1750, 6, 1)), PUMP_FAIL);
    EXPECT_EQ(m_state->shownPage, 0);
    EXPECT_NE(GoTo(TesAt(2150, 6, 1)), PUMP_FAIL);
    EXPECT_EQ(m_state->shownPage, 2398);
    // The day of the date has the focus.
    EXPECT_EQ(GoTo(TesAt(2024, 2, 29)), PUMP_HANDLED);
    EXPECT_EQ(m_state->shownPage, 1784);
    PumpObject* cell = Cell(TesAt(2024, 2, 29));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->attributes->key);
    const PumpFocusState* focus = PumpGetFocusState(m_window);
    ASSERT_TRUE(focus && focus->focused);
    EXPECT_EQ(focus->focused->attributes->type, (UINT)PLAN_OBJ_DAY);
    // Compares ids, which are built from the date, so the focus must be on that very day and not
    // just on some day cell.
    EXPECT_EQ(focus->focused->attributes->id, PlanDateId(TesAt(2024, 2, 29)));
}
