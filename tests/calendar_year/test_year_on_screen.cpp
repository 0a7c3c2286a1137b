// The year view in the running program: the months each page holds, empty pages at either
// end, six week rows where a month needs them, today's frame and the grey weekends on real
// pixels, the heading buttons, going to a date, and a double click back to the Calendar.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "pages_fixture.h"
#include "pixels.h"
#include "sections/calendar/year/year_view.h"

namespace {

// The year view is a section instance of its own beside m_calendar. Tests either turn straight to
// one of its pages with TurnTo, or reach it as the Calendar's format with ShowYearFormat, which
// also sets the display mode and the former view.
class YearViewOnScreen : public CalendarOnScreen {
protected:
    SectionInstance* Year() const { return CalYearViewOf(m_calendar); }

    // Turns to the spread of a year page (the right page of a year's spread).
    void TurnTo(int page) {
        ASSERT_TRUE(Year());
        // Odd pages go to side 0, the left, and even ones to side 1: page 2 is the right page of
        // 1801, and page 601 would be a left one.
        ASSERT_TRUE(BookTurnTo(m_window, 4104, Year(), page, page % 2 != 0 ? 0 : 1)) << UtilGetErrorCode();
        PumpPending();
    }
    // The year view as the Calendar's format, from the week spread, at the clock's date.
    void ShowYearFormat() {
        // Starting from the week spread gives previousView a known value, and the clock's date
        // decides which day the year view focuses, so a test that wants another day sets the clock
        // first.
        Show(CAL_VIEW_WEEK_SPREAD, m_clock->Now());
        SendMessageA(m_window, WM_COMMAND, 3057, 0);
        PumpPending();
        ASSERT_EQ(m_state->options.displayMode, CAL_VIEW_YEAR);
    }
    PumpObject* Day(int month, int day) const {
        PumpObject* block = Month(month);
        return block ? PumpGetChildObjectFromID(m_window, block, CAL_YEAR_ID_BASE + (UINT)day) : nullptr;
    }
    PumpObject* Month(int month) const {
        for (int side : {0, 1}) {
            PumpObject* area = Area(side);
            // A side may have no area at the ends of the book, so it is tested before the search;
            // a missing month then gives null instead of a failure here.
            if (PumpObject* block = area ? Find(area, CAL_YEAR_CLASS_MONTH, CAL_YEAR_ID_BASE + (UINT)month) : nullptr)
                return block;
        }
        return nullptr;
    }
    // The months shown on a side, in the order they were laid out.
    std::vector<int> Months(int side) const {
        std::vector<int> months;
        // Asks for each month number in turn, so the result is ascending and a missing block
        // simply leaves a gap.
        for (int m = 1; m <= 12; ++m) {
            PumpObject* area = Area(side);
            if (area && Find(area, CAL_YEAR_CLASS_MONTH, CAL_YEAR_ID_BASE + (UINT)m)) months.push_back(m);
        }
        return months;
    }
    int YearShown(int side) const {
        // Probes a range wider than the years with pages, 1801 to 2100, so that a heading for 1800
        // or 2101 would be found and reported; 0 means that no year heading is there.
        for (int y = 1790; y <= 2110; ++y)
            if (Area(side) && Find(Area(side), 10, CAL_YEAR_ID_BASE + (UINT)y)) return y;
        return 0;
    }
};

struct YearDay {
    int month;
    int day;
};

// Shrinks a rectangle on each side; by 1 it leaves out a one-pixel frame, so what remains is the
// cell's interior.
RECT Inside(const RECT& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

}  // namespace

TEST_F(YearViewOnScreen, EachSpreadHoldsOneYearAndThePagesPastEitherEndStayEmpty) {
    TurnTo(2);
    EXPECT_EQ(m_app->LeftSection, Year());
    EXPECT_EQ(YearShown(0), 1801);
    EXPECT_EQ(YearShown(1), 1801);
    EXPECT_EQ(Months(0), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Months(1), (std::vector<int>{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(m_state->leftPageIndex, 1);
    EXPECT_EQ(m_state->rightPageIndex, 2);

    // Page 0 is even and so falls on the right, with nothing built for it; page 601 is odd and
    // falls on the left.
    TurnTo(0);
    EXPECT_TRUE(Months(1).empty()) << "page 0 would show 1800";
    EXPECT_EQ(YearShown(1), 0);
    TurnTo(601);
    EXPECT_TRUE(Months(0).empty()) << "page 601 would show 2101";
    EXPECT_EQ(Months(1), (std::vector<int>{})) << "past the last page";

    // The last page, 600, is a right page; its spread starts at 599, which holds January to June
    // 2100.
    TurnTo(600);
    EXPECT_EQ(YearShown(0), 2100);
    EXPECT_EQ(Months(0).size(), 6u);
}

TEST_F(YearViewOnScreen, AMonthStartingOnTheLastWeekdayGetsSixWeekRowsInsideItsBlock) {
    // The 2025 month of 31 days whose 1st is the last column of the week.
    const int first = UtilGetFirstDayOfWeek();
    int month = 0;
    for (int m = 1; m <= 12 && !month; ++m) {
        TesDateTime d = TesAt(2025, m, 1);
        int weekday = -1;
        ASSERT_TRUE(UtilGetDayOfWeek(&d, &weekday, 0));
        // The last column's weekday is six after the first, modulo 7. With weeks from Sunday the
        // month found is March 2025, whose 1st is a Saturday: one day in the first row, 28 in the
        // next four, and the 30th and 31st in a sixth.
        if (weekday == (first + 6) % 7 && UtilDaysInMonth(&d) == 31) month = m;
    }
    // The year must contain such a month for the machine's first day of the week; without one the
    // rest has nothing to measure.
    ASSERT_NE(month, 0);
    TurnTo(CalYearPageOfYear(2025));
    PumpObject* block = Month(month);
    ASSERT_TRUE(block);
    const RECT laidOut = block->attributes->rect;
    // Days of one week share a top edge, so the number of distinct tops is the number of week
    // rows.
    std::set<LONG> rowTops;
    int days = 0;
    for (PumpObject* c = block->firstChild; c; c = c->next) {
        // The block has children besides its days, and those must count neither as days nor as
        // rows.
        if (c->attributes->type != CAL_YEAR_CLASS_DAY) continue;
        ++days;
        rowTops.insert(c->attributes->rect.top);
        EXPECT_LE(c->attributes->rect.bottom, laidOut.bottom) << "inside the block";
    }
    EXPECT_EQ(days, 31);
    EXPECT_EQ(rowTops.size(), 6u);
    PumpObject* firstDay = Day(month, 1);
    ASSERT_TRUE(firstDay);
    // The expected value is the weekday number of the last column, not a column index; the two
    // agree when the week's first day is number 0.
    EXPECT_EQ(firstDay->attributes->kindData[0], (uintptr_t)((first + 6) % 7)) << "the 1st sits in the last column";
    // A month of five rows keeps rows of the same height or taller.
    PumpObject* other = Day(month == 3 ? 4 : 3, 1);
    ASSERT_TRUE(other && Day(month, 2));
    // Six rows share the block's height, so a day here may not be taller than one in a month of
    // five rows.
    EXPECT_LE(firstDay->attributes->rect.bottom - firstDay->attributes->rect.top,
              other->attributes->rect.bottom - other->attributes->rect.top);
}

TEST_F(YearViewOnScreen, TodayIsFramedAndWeekendsAreGreyOnThePixels) {
    // Wednesday 18 June 2025; Saturday the 21st.
    TurnTo(CalYearPageOfYear(2025));
    RECT client;
    GetClientRect(m_window, &client);
    // The canvas is as large as the client area, so the objects' window rectangles can be used on
    // it unchanged when pixels are counted.
    TesCanvas canvas(client.right, client.bottom);
    PumpObject* june = Month(6);
    ASSERT_TRUE(june);
    // Paints the June block into the canvas, so the result does not depend on what covers the
    // window on the desktop.
    ASSERT_TRUE(PumpPaintObjectDC(m_window, canvas.Dc(), june));
    const COLORREF frame = RGB(255, 0, 0);
    const COLORREF grey = RGB(0xC0, 0xC0, 0xC0);
    const COLORREF black = RGB(0, 0, 0);
    struct Row {
        int day;
        bool framed;
        bool weekend;
    };
    int saturday = -1;
    TesDateTime sat = TesAt(2025, 6, 21);
    ASSERT_TRUE(UtilGetDayOfWeek(&sat, &saturday, 0));
    // Which days are weekend comes from the utility's answer, so the choice of the 21st is
    // confirmed before its colour is judged.
    ASSERT_TRUE(UtilIsWeekendDay(saturday)) << "the 21st is a weekend day here";
    // Today is set against the days on both sides of it, which must have no frame, and against a
    // weekend day, which must have grey digits and no black ones.
    const Row rows[] = {{18, true, false}, {17, false, false}, {21, false, true}, {19, false, false}};
    for (const Row& r : rows) {
        PumpObject* day = Day(6, r.day);
        ASSERT_TRUE(day) << r.day;
        const RECT cell = day->attributes->rect;
        // Bottom and right edges are exclusive, so this is the single row of pixels along the
        // cell's top.
        const RECT border = {cell.left, cell.top, cell.right, cell.top + 1};
        EXPECT_EQ(canvas.CountColour(frame, border) > 0, r.framed) << r.day;
        // Leaves the frame's pixels out, so just the cell's inside is searched for digit colours.
        const RECT inner = Inside(cell, 1);
        EXPECT_EQ(canvas.CountColour(grey, inner) > 0, r.weekend) << r.day << ": grey digits";
        EXPECT_EQ(canvas.CountColour(black, inner) > 0, !r.weekend) << r.day << ": black digits";
    }
}

TEST_F(YearViewOnScreen, TheWindowUnderTheDisplayShowsTodaysFrame) {
    TurnTo(CalYearPageOfYear(2025));
    // RDW_UPDATENOW has the window painted before the call returns, so the pixels read below are
    // from a fresh paint.
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPending();
    PumpObject* today = Day(6, 18);
    PumpObject* other = Day(6, 17);
    ASSERT_TRUE(today && other);
    HDC dc = GetDC(m_window);
    ASSERT_TRUE(dc);
    // Counts red pixels along the top edge as they stand in the window itself, unlike the canvas
    // test, which paints the month separately.
    auto redOnTopEdge = [&](const RECT& r) {
        int red = 0;
        for (LONG x = r.left; x < r.right; ++x)
            if (GetPixel(dc, x, r.top) == RGB(255, 0, 0)) ++red;
        return red;
    };
    const int framed = redOnTopEdge(today->attributes->rect);
    const int plain = redOnTopEdge(other->attributes->rect);
    ReleaseDC(m_window, dc);
    // Red on more than half of the edge is enough, so a few differing pixels do not fail the test,
    // while a stray red dot does not pass for a frame.
    EXPECT_GT(framed, (today->attributes->rect.right - today->attributes->rect.left) / 2);
    EXPECT_EQ(plain, 0);
}

TEST_F(YearViewOnScreen, TheHeadingBarsCarryTheFormatMenuAndTheDayCountButton) {
    ShowYearFormat();
    ASSERT_EQ(m_app->LeftSection, Year());
    ASSERT_TRUE(m_state->leftHeading[0]) << "the view-format menu";
    ASSERT_TRUE(m_state->leftHeading[1]);
    ASSERT_TRUE(m_state->rightHeading[1]);
    EXPECT_EQ(m_state->leftHeading[1]->attributes->id, CAL_YEAR_DAY_COUNT_BUTTON);
    // Both pages carry the day count button under the same id, whereas the format menu appears on
    // the left alone.
    EXPECT_EQ(m_state->rightHeading[1]->attributes->id, CAL_YEAR_DAY_COUNT_BUTTON);
    EXPECT_FALSE(m_state->rightHeading[0]) << "one format menu for the spread";
}

TEST_F(YearViewOnScreen, GoingToADateTurnsToItsYearAndFocusesTheDay) {
    ShowYearFormat();
    CalGoToDateRequest request = {};
    // The request names the Calendar, yet the year view must stay on screen: while it is the
    // format, going to a date turns its pages instead of leaving it.
    request.section = m_calendar;
    request.date = TesAt(2100, 5, 5);
    ASSERT_TRUE(PumpRaiseEventEvent(m_window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&request, nullptr, nullptr))
        << UtilGetErrorCode();
    PumpPending();
    EXPECT_EQ(m_app->LeftSection, Year());
    // The page of 2100 is the left one, 599; the year is the last in range, so this also checks
    // that the final spread fills both sides.
    EXPECT_EQ(m_app->LeftPage, CalYearPageOfYear(2100));
    EXPECT_EQ(YearShown(0), 2100) << "January to June 2100";
    EXPECT_EQ(YearShown(1), 2100);
    EXPECT_EQ(Months(1), (std::vector<int>{7, 8, 9, 10, 11, 12}));
    const PumpFocusState* focus = PumpGetFocusState(m_window);
    ASSERT_TRUE(focus && focus->focused);
    EXPECT_EQ(focus->focused, Day(5, 5));
}

// From a date of the year's second half the year view focuses that day on the right page;
// shown again while it is the format, it keeps the format it came from.
TEST_F(YearViewOnScreen, ADayOfTheSecondHalfIsFocusedAndShowingTheYearAgainKeepsTheFormerFormat) {
    // Must come before ShowYearFormat, which reads the clock to choose the date shown; September
    // puts the day on the right page.
    m_clock->Set(TesAt(2025, 9, 17, 10, 0));
    ShowYearFormat();
    const PumpFocusState* focus = PumpGetFocusState(m_window);
    ASSERT_TRUE(focus && focus->focused);
    EXPECT_EQ(focus->focused, Day(9, 17));
    // Choosing the format that is already shown must not store the year view as its own former
    // view, or a double click on a day would have no other format to return to.
    SendMessageA(m_window, WM_COMMAND, 3057, 0);
    PumpPending();
    EXPECT_EQ(m_state->options.displayMode, CAL_VIEW_YEAR);
    EXPECT_EQ(m_state->previousView, CAL_VIEW_WEEK_SPREAD);
}

TEST_F(YearViewOnScreen, ADoubleClickOnADayReturnsToTheLastFormatThere) {
    ShowYearFormat();
    ASSERT_EQ(m_state->previousView, CAL_VIEW_WEEK_SPREAD);
    PumpObject* day = Day(3, 15);
    ASSERT_TRUE(day);
    // Copied now, because the double click replaces the year view and its objects with it.
    const RECT cell = day->attributes->rect;
    // The pointer stands where the user clicks: the book reads the posted messages' position.
    POINT at = {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    POINT screen = at;
    ClientToScreen(m_window, &screen);
    SetCursorPos(screen.x, screen.y);
    // The order in which Windows delivers a double click: the second press arrives as
    // WM_LBUTTONDBLCLK and has its own release. Pumping after each message lets the book finish
    // one before the next.
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
        // The button flag is set while the button is down and is already clear in the release.
        PostMessageA(m_window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PumpPending();
    }
    PumpPending();
    EXPECT_EQ(m_state->options.displayMode, CAL_VIEW_WEEK_SPREAD);
    // Returning uses up the remembered format, so the field goes back to 0.
    EXPECT_EQ(m_state->previousView, 0);
    EXPECT_TRUE(m_app->LeftSection == m_calendar || m_app->RightSection == m_calendar);
    int index = -1;
    TesDateTime march15 = TesAt(2025, 3, 15);
    ASSERT_TRUE(CalPeriodIndexOfDate(m_calendar, &march15, &index));
    // The day's period may fall on either page of the spread, so both page numbers are accepted.
    EXPECT_TRUE(m_app->LeftPage == index || m_app->RightPage == index)
        << index;
    CalOptionSet stored = {};
    // Loads the options anew from the section rather than trusting m_state, which would show the
    // new format even if nothing had been saved.
    ASSERT_TRUE(SectLoadCalendarOptions(m_calendar, &stored));
    EXPECT_EQ(stored.displayMode, CAL_VIEW_WEEK_SPREAD) << "saved in the book";
}

TEST_F(YearViewOnScreen, On29FebruaryTheOtherYearsPagesStandFor28February) {
    m_clock->Set(TesAt(2024, 2, 29, 9, 0));
    // 2025 has no 29 February, so the page's date falls back to the 28th; 2028 below is a leap
    // year and keeps the clock's day.
    TurnTo(CalYearPageOfYear(2025));
    EXPECT_EQ(Months(0).size(), 6u) << "the page was built";
    EXPECT_EQ(m_state->leftDate.year, 2025);
    EXPECT_EQ(m_state->leftDate.month, 2);
    EXPECT_EQ(m_state->leftDate.day, 28);
    TurnTo(CalYearPageOfYear(2028));
    EXPECT_EQ(m_state->rightDate.day, 29) << "a leap year keeps the 29th";
}

namespace {

// Reads the flags from the section's record at the time of the call, so a change made by an event
// is seen at once; an absent field counts as no flags.
DWORD RowFlags(SectionInstance* section) {
    const void* value = BackFieldGet(section->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr);
    return value ? *(const DWORD*)value : 0;
}

}  // namespace

TEST_F(YearViewOnScreen, WhileItShowsTheCalendarsRowCarriesTheYearViewBitUntilTheSectionsAreRearranged) {
    ShowYearFormat();
    // The bit marks the one of the two sections that is not on screen: the Calendar's row while
    // the year view shows, the year view's row once the Calendar is back.
    EXPECT_TRUE(RowFlags(m_calendar) & 0x4);
    EXPECT_FALSE(RowFlags(Year()) & 0x4);
    // This event clears the bit from both rows and must also write the Calendar's record, which
    // would otherwise still count as modified.
    ASSERT_TRUE(PumpRaiseEventEvent(m_window, 5412, 0, 0, nullptr, nullptr)) << UtilGetErrorCode();
    EXPECT_FALSE(RowFlags(m_calendar) & 0x4);
    EXPECT_FALSE(RowFlags(Year()) & 0x4);
    EXPECT_FALSE(BackRecIsModified(m_calendar->sectionRecord)) << "the row was written";

    // Back on the calendar's own pages, the year view is the one marked.
    ShowYearFormat();
    // Leaves the year format for one of the Calendar's own, which moves the bit over to the year
    // view's row.
    SendMessageA(m_window, WM_COMMAND, 3053, 0);
    PumpPending();
    ASSERT_EQ(m_app->LeftSection, m_calendar);
    EXPECT_FALSE(RowFlags(m_calendar) & 0x4);
    EXPECT_TRUE(RowFlags(Year()) & 0x4);
}

TEST_F(YearViewOnScreen, TheEdgeTabsSpanTheViewsYearsAndTheDateTrackerFollowsTheFocus) {
    ShowYearFormat();
    struct Row {
        int side;
        int page;
        int year;
    };
    // A year has two pages counted from 1801, so 2025 starts at 2 * (2025 - 1801) + 1 = 449 and
    // ends at 450. Pages 1 and 600 are the two ends of the range.
    for (const Row& r : {Row{0, 449, 2025}, Row{1, 450, 2025}, Row{0, 1, 1801}, Row{1, 600, 2100}}) {
        EdgeTabRequest request = {};
        request.section = Year();
        request.side = r.side;
        request.page = r.page;
        PumpMsg msg = PumpMsg();
        ASSERT_TRUE(PumpRaiseEventEvent(m_window, PUMP_MSG_EDGE_TABS, 0, (LPARAM)&request, nullptr, &msg));
        EXPECT_EQ(request.kind, 1);
        // The span begins a year before the first page's 1801, while it ends in the last page's
        // year.
        EXPECT_EQ(request.firstDate.year, 1800);
        EXPECT_EQ(request.lastDate.year, 2100);
        EXPECT_EQ(request.lastDate.month, 12);
        // Both pages of a year give 1 January as their base date, the right one too, although it
        // starts with July.
        EXPECT_EQ(request.baseDate.year, r.year) << r.page;
        EXPECT_EQ(request.baseDate.month, 1);
        EXPECT_EQ(request.baseDate.day, 1);
    }
    ASSERT_TRUE(m_app->DateTrackerWindow);
    // One day from each page, so the tracker is seen to follow the focus on both sides of the
    // spread.
    for (YearDay s : {YearDay{3, 5}, YearDay{11, 20}}) {
        ASSERT_TRUE(BookFocusObject(m_window, Day(s.month, s.day)));
        PumpPending();
        TesDateTime shown = {};
        // The tracker copies its date into the structure passed; SendMessage returns after that,
        // so the fields can be read straight away.
        SendMessageA(m_app->DateTrackerWindow, 1027, 0, (LPARAM)&shown);
        EXPECT_EQ(shown.year, 2025);
        EXPECT_EQ(shown.month, s.month);
        EXPECT_EQ(shown.day, s.day);
    }
}
