// Keyboard moves between the days and rows of Calendar pages: the day a move lands on in
// each view format, as plain arithmetic, and the answers of day headers and entry rows to
// the book's navigation question in the running program.
#include "pages_fixture.h"

#include "book/book_handlers.h"
#include "book/book_input.h"
#include "sections/calendar/grid/cal_grid.h"

namespace {

const int L = CAL_GRID_LEFT;
const int R = CAL_GRID_RIGHT;

TEST(DayMoves, EachFormatLandsOnItsNeighbouringDay) {
    struct Row {
        int format;
        BOOL onePage;
        int side, n, direction;
        int toSide, to;
        const char* why;
    };
    const Row kRows[] = {
        {3, FALSE, L, 2, 11, R, 0, "week over two pages: Tab from Wednesday goes to Thursday"},
        {3, FALSE, R, 3, 2, L, 2, "week over two pages: Left from Sunday goes to Wednesday"},
        {3, FALSE, R, 1, 2, L, 1, "week over two pages: Left from Friday goes to Tuesday"},
        {3, FALSE, L, 2, 5, L, 2, "week over two pages: Down from Wednesday stays"},
        {3, FALSE, R, 2, 5, R, 3, "week over two pages: Down from Saturday goes to Sunday"},
        {3, FALSE, R, 0, 10, L, 2, "week over two pages: back from Thursday goes to Wednesday"},
        {4, FALSE, R, 0, 10, L, 6, "week per page: back from Monday goes to the left page's Sunday"},
        {5, FALSE, R, 0, 7, L, 6, "week on a grid: previous from Monday goes to the left page's Sunday"},
        {4, FALSE, L, 6, 11, R, 0, "week per page: on from Sunday goes to the right page's Monday"},
        {4, FALSE, L, 0, 4, L, 0, "week per page: Up from Monday stays"},
        {1, FALSE, L, 0, 11, R, 0, "day per page: on goes to the right page"},
        {1, FALSE, L, 0, 4, L, 0, "day per page: Up stays"},
        {1, FALSE, L, 0, 1, R, 0, "End: the right page's day"},
        {6, FALSE, R, 12, 4, R, 6, "month: Up from Saturday goes to the previous week's Sunday"},
        {6, FALSE, R, 13, 4, R, 12, "month: Up from Sunday goes to the Saturday above it"},
        {6, FALSE, R, 13, 5, R, 19, "month: Down from Sunday goes to the next week's Saturday"},
        {6, FALSE, L, 9, 4, L, 2, "month: Up from Wednesday goes a week back"},
        {6, FALSE, R, 5, 4, R, 5, "month: Up from the first week's Saturday stays"},
        {6, FALSE, L, 2, 3, R, 3, "month over two pages: Right from Wednesday goes to Thursday's page"},
        {6, TRUE, L, 2, 3, L, 3, "one-page month: Right from Wednesday stays on its page"},
        {6, FALSE, R, 3, 2, L, 2, "month over two pages: Left from Thursday goes to Wednesday's page"},
        {6, FALSE, R, 13, 2, R, 11, "month: Left from Sunday goes to Friday"},
        {6, FALSE, R, 12, 3, R, 12, "month: Right from Saturday stays"},
        {6, FALSE, R, 6, 11, L, 7, "month over two pages: on from Sunday goes to Monday's page"},
        {6, FALSE, L, 0, 1, R, 34, "month: End is the last cell of five weeks"},
    };
    for (const Row& row : kRows) {
        CalNavDayPlace place = {-1, -1};
        ASSERT_TRUE(CalNavAdjacentDayIndex(row.format, row.onePage, 5, row.side, row.n, row.direction, &place))
            << row.why;
        EXPECT_EQ(place.side, row.toSide) << row.why;
        EXPECT_EQ(place.index, row.to) << row.why;
    }
    CalNavDayPlace place = {};
    for (int direction : {-1, 15, 86}) EXPECT_FALSE(CalNavAdjacentDayIndex(3, FALSE, 5, L, 0, direction, &place));
}

class DayNavigation : public CalendarOnScreen {
protected:
    PumpObject* Header(int side, int n) const {
        PumpObject* day = DayOf(side, CAL_ID_DAY + (UINT)n);
        EXPECT_TRUE(day) << "side " << side << " day " << n;
        PumpObject* header = day ? CalNavDayHeaderOf(day) : nullptr;
        EXPECT_TRUE(header) << "side " << side << " day " << n;
        return header;
    }

    // The object the navigation question from an object answers with.
    // The direction as the answer left it comes back in turned.
    PumpObject* Move(PumpObject* from, int direction, int* answer = nullptr, int* turned = nullptr) {
        PumpMsg msg = PumpMsg();
        int r = PumpEventCountedRaise(m_window, PUMP_MSG_NAVIGATE, (WPARAM)direction, 0, from, &msg);
        if (answer) *answer = r;
        if (turned) *turned = (int)msg.wParam;
        return (PumpObject*)msg.result;
    }

    // The focused object after a key reaches the book window.
    PumpObject* Key(PumpObject* from, UINT key, bool shift = false) {
        EXPECT_TRUE(PumpSetFocusObject(m_window, from));
        BYTE saved[256] = {}, held[256] = {};
        GetKeyboardState(saved);
        memcpy(held, saved, sizeof held);
        if (shift) held[VK_SHIFT] |= 0x80;
        SetKeyboardState(held);
        SendMessageA(m_window, WM_KEYDOWN, key, 1);
        SetKeyboardState(saved);
        PumpPending();
        return PumpGetFocusState(m_window)->focused;
    }
};

TEST_F(DayNavigation, AWeekOverTwoPagesTabsFromWednesdayToThursdayAndGoesLeftFromSundayToWednesday) {
    Show(CAL_VIEW_WEEK_SPREAD, TesAt(2025, 6, 18));
    PumpObject* wednesday = Header(L, 2);
    PumpObject* thursday = Header(R, 0);
    PumpObject* sunday = Header(R, 3);
    ASSERT_TRUE(wednesday && thursday && sunday);
    EXPECT_EQ(Move(wednesday, 11), thursday) << "Tab";
    EXPECT_EQ(Move(sunday, 2), wednesday) << "Left";
    EXPECT_EQ(Move(thursday, 10), wednesday) << "Shift+Tab";
    // With the keys themselves.
    EXPECT_EQ(Key(wednesday, VK_TAB), thursday);
    EXPECT_EQ(Key(sunday, VK_LEFT), wednesday);
}

TEST_F(DayNavigation, AWeekPerPageGoesBackFromMondayOnTheRightToSundayOnTheLeft) {
    Show(CAL_VIEW_WEEK_PAGE, TesAt(2025, 6, 18));
    PumpObject* monday = Header(R, 0);
    PumpObject* sunday = Header(L, 6);
    ASSERT_TRUE(monday && sunday);
    EXPECT_EQ(Move(monday, 10), sunday);
    EXPECT_EQ(Move(monday, 7), sunday) << "Sunday has no rows: its header";
    EXPECT_EQ(Key(monday, VK_TAB, true), sunday) << "Shift+Tab";
}

TEST_F(DayNavigation, AMonthGoesUpFromSaturdayToThePreviousWeeksSundayHalf) {
    Show(CAL_VIEW_MONTH, TesAt(2025, 6, 18));
    // June 2025: the third week's Saturday (7 x 2 + 5) and the second week's Sunday (7 x 1 + 6).
    const int side = DayOf(R, CAL_ID_DAY + 19) ? R : L;
    PumpObject* saturday = Header(side, 19);
    PumpObject* sunday = Header(side, 13);
    ASSERT_TRUE(saturday && sunday);
    EXPECT_EQ(Move(saturday, 4), sunday);
}

// Up from a day's first row goes to its header, Up again to the previous day's last row.
TEST_F(DayNavigation, UpFromAFirstRowGoesToItsHeaderAndThenToThePreviousDaysLastRow) {
    Add(TesAt(2025, 6, 17, 9, 0), TesAt(2025, 6, 17, 10, 0), "Tuesday first");
    Add(TesAt(2025, 6, 17, 11, 0), TesAt(2025, 6, 17, 12, 0), "Tuesday last");
    Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "Wednesday first");
    Show(CAL_VIEW_WEEK_SPREAD, TesAt(2025, 6, 18));
    std::vector<PumpObject*> wednesday = Rows(DayOf(L, CAL_ID_DAY + 2));
    ASSERT_FALSE(wednesday.empty());
    ASSERT_EQ(Subject(wednesday.front()), "Wednesday first");
    PumpObject* header = Move(wednesday.front(), 4);
    EXPECT_EQ(header, Header(L, 2));
    ASSERT_TRUE(header);
    PumpObject* last = Move(header, 4);
    ASSERT_TRUE(last);
    EXPECT_EQ(Subject(last), "Tuesday last");
    EXPECT_EQ(Move(header, 5), wednesday.front()) << "Down from the header is the day's first row";
    // The keys do the same.
    EXPECT_EQ(Key(wednesday.front(), VK_UP), header);
    EXPECT_EQ(Key(header, VK_UP), last);
}

// Where no other day lies above (a day per page, a week's first day), Up from a day's header
// comes round to the same day's last row; a day without rows answers its own header and
// turns the move into a backward one.
TEST_F(DayNavigation, UpFromAHeaderWithNoDayAboveGoesToTheSameDaysLastRow) {
    Add(TesAt(2025, 6, 16, 9, 0), TesAt(2025, 6, 16, 10, 0), "Monday first");
    Add(TesAt(2025, 6, 16, 11, 0), TesAt(2025, 6, 16, 12, 0), "Monday last");
    Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "Wednesday first");
    Add(TesAt(2025, 6, 18, 11, 0), TesAt(2025, 6, 18, 12, 0), "Wednesday last");
    struct Row {
        int format;
        TesDateTime date;
        int side, n;
        const char* last;  // the subject of the row Up lands on; none: the header itself
        const char* why;
    };
    const Row kRows[] = {
        {CAL_VIEW_DAY_PAGE, TesAt(2025, 6, 18), L, 0, "Wednesday last", "a day per page"},
        {CAL_VIEW_DAY_SPREAD, TesAt(2025, 6, 18), L, 0, "Wednesday last", "a day over two pages"},
        {CAL_VIEW_WEEK_SPREAD, TesAt(2025, 6, 18), L, 0, "Monday last", "a week over two pages, Monday"},
        {CAL_VIEW_WEEK_PAGE, TesAt(2025, 6, 16), R, 0, "Monday last", "a week per page, Monday"},
        {CAL_VIEW_DAY_PAGE, TesAt(2025, 6, 20), L, 0, nullptr, "a day per page without rows"},
    };
    m_state->options.viewOptions &= ~0x20;  // the day formats as lists, not time grids
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.why);
        Show(row.format, row.date);
        PumpObject* header = Header(row.side, row.n);
        ASSERT_TRUE(header);
        int answer = -1, turned = -1;
        PumpObject* found = Move(header, 4, &answer, &turned);
        EXPECT_NE(answer, 0);
        if (row.last) {
            ASSERT_TRUE(found);
            EXPECT_EQ(Subject(found), row.last);
            EXPECT_EQ(turned, 4) << "a row found: the move stays Up";
        } else {
            EXPECT_EQ(found, header);
            EXPECT_EQ(turned, 10) << "no row: the move turns backward";
        }
    }
}

// After an entry goes, the focus moves to the next unselected entry of its day; past the
// day's entries it goes up instead.
TEST_F(DayNavigation, AfterARemovalTheNextEntryOfTheDayTakesTheFocusElseTheOneAbove) {
    Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 9, 30), "A");
    Add(TesAt(2025, 6, 18, 10, 0), TesAt(2025, 6, 18, 10, 30), "B");
    Add(TesAt(2025, 6, 18, 11, 0), TesAt(2025, 6, 18, 11, 30), "C");
    Add(TesAt(2025, 6, 19, 9, 0), TesAt(2025, 6, 19, 9, 30), "Thursday");
    Show(CAL_VIEW_WEEK_SPREAD, TesAt(2025, 6, 18));
    std::vector<PumpObject*> rows = Rows(DayOf(L, CAL_ID_DAY + 2));
    ASSERT_EQ(rows.size(), 3u);
    struct Row {
        size_t removed;
        const char* focus;
    };
    for (const Row& row : {Row{0, "B"}, Row{2, "B"}}) {
        PumpObject* going = rows[row.removed];
        ASSERT_TRUE(BookSelectEntry(m_window, (BackRecord)going->attributes->entry));
        PumpObject* next = Move(going, 12);
        ASSERT_TRUE(next) << Subject(going);
        EXPECT_EQ(Subject(next), row.focus) << Subject(going);
    }
}

// The day test after a removal asks about the row's own day: an appointment that runs on
// from the day before is followed by the next entry of this day, not sent up.
TEST_F(DayNavigation, AfterRemovingARowCarriedFromTheDayBeforeTheNextEntryOfThisDayTakesTheFocus) {
    Add(TesAt(2025, 6, 17, 22, 0), TesAt(2025, 6, 18, 2, 0), "Overnight");
    Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "Morning");
    Show(CAL_VIEW_WEEK_SPREAD, TesAt(2025, 6, 18));
    std::vector<PumpObject*> rows = Rows(DayOf(L, CAL_ID_DAY + 2));
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(Subject(rows[0]), "Overnight");
    ASSERT_EQ(Subject(rows[1]), "Morning");
    ASSERT_TRUE(BookSelectEntry(m_window, (BackRecord)rows[0]->attributes->entry));
    PumpObject* next = Move(rows[0], 12);
    ASSERT_TRUE(next);
    EXPECT_EQ(next, rows[1]) << "Wednesday's next entry";
}

TEST_F(DayNavigation, ACodeNoMoveNamesFailsWithError86OnDaysAndRows) {
    Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "Row");
    Show(CAL_VIEW_WEEK_SPREAD, TesAt(2025, 6, 18));
    std::vector<PumpObject*> rows = Rows(DayOf(L, CAL_ID_DAY + 2));
    ASSERT_FALSE(rows.empty());
    for (PumpObject* from : {rows.front(), Header(L, 2)}) {
        int answer = -1;
        EXPECT_EQ(Move(from, 86, &answer), nullptr);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(UtilGetErrorCode(), 86);
        UtilClearError();
    }
    // The section-level codes have no answer here, and no error.
    int answer = -1;
    EXPECT_EQ(Move(rows.front(), 13, &answer), nullptr);
    EXPECT_NE(answer, 0);
}

// The first object of a page is its first day's header; both sides on show, the left one's.
TEST_F(DayNavigation, TheFirstFocusOfAPageIsTheHeaderOfItsFirstDay) {
    Show(CAL_VIEW_WEEK_SPREAD, TesAt(2025, 6, 18));
    PumpMsg msg = PumpMsg();
    ASSERT_TRUE(PumpRaiseEventEvent(m_window, PUMP_MSG_FIRST_FOCUS, 0, 0, nullptr, &msg));
    EXPECT_EQ((PumpObject*)msg.result, Header(L, 0));
    struct Row {
        UINT area;
        int side;
    };
    for (const Row& row : {Row{CAL_PART_LEFT_AREA, L}, Row{CAL_PART_RIGHT_AREA, R}}) {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_calendar, row.area};
        PumpMsg ask = PumpMsg();
        ask.window = m_window;
        EXPECT_EQ(CalNavFirstFocus(&ask, words), PUMP_HANDLED);
        EXPECT_EQ((PumpObject*)ask.result, Header(row.side, 0));
    }
}

}  // namespace
