// Keyboard moves on time-grid pages in the running program: what the heading buttons,
// column headings, time slots and appointments answer for each direction, the first object
// of a page side, and the direction no grid object knows.
#include "moves_fixture.h"

#include "sections/calendar/pages/cal_pages.h"

namespace {

// The tests ask for moves by raising the navigation message from a chosen object, without key
// presses or a focus change of their own. A move has up to three answers: the object it leads to,
// the return value of the raise, and the direction as the handlers left it in the message.
class GridNavigation : public GridMoves {
protected:
    // The direction travels in wParam and the starting object goes in as the raise's object
    // argument. The message starts zeroed for each call, so a handler that sets no result yields
    // null. wParam is read back after the raise because a handler may rewrite it for those asked
    // later.
    PumpObject* Move(PumpObject* from, int direction, int* answer = nullptr, WPARAM* after = nullptr) {
        PumpMsg msg = PumpMsg();
        int r = PumpEventCountedRaise(m_window, PUMP_MSG_NAVIGATE, (WPARAM)direction, 0, from, &msg);
        if (answer) *answer = r;
        if (after) *after = msg.wParam;
        return (PumpObject*)msg.result;
    }

    // Slot ids pack the minute in the high word and the hour in the low one: 10:30 is 30 << 16 |
    // 10, or 0x001E000A. A side without a view, or a time with no slot starting at it, gives null,
    // so callers assert before use.
    PumpObject* Slot(int side, int hour, int minute) const {
        const UINT id = (UINT)minute << 16 | (UINT)hour;
        CalDayViewState* v = View(side);
        for (int i = 0; v && i < v->slotObjectCount; ++i)
            if (v->slotObjects[i]->attributes->id == id) return v->slotObjects[i];
        return nullptr;
    }

    // Turns an object into its type and id so that a failed comparison prints something readable
    // instead of a bare pointer. Null becomes "none", which lets a row expect that a move leads
    // nowhere.
    std::string Name(PumpObject* o) const {
        if (!o) return "none";
        char text[64];
        snprintf(text, sizeof text, "class %u id %08X", o->attributes->type, o->attributes->id);
        return text;
    }
};

// The week on a grid: appointments on Wednesday at 9 and 11, no show-through bands above.
TEST_F(GridNavigation, TheWeekGridsObjectsAnswerEachDirection) {
    BackRecord nine = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "Nine");
    BackRecord eleven = Add(TesAt(2025, 6, 18, 11, 0), TesAt(2025, 6, 18, 12, 0), "Eleven");
    // The row for Down from the last appointment relies on this: with no bands to go to, that
    // appointment answers itself.
    m_state->options.showThru[0] = 0;
    Week(TesAt(2025, 6, 18), 30);
    CalDayViewState* v = View();
    PumpObject* first = ItemOf(nine);
    PumpObject* second = ItemOf(eleven);
    // A missing object has to stop the test here, since Name would turn it into "none" and a row
    // could then match for the wrong reason.
    ASSERT_TRUE(first && second);
    PumpObject* const* heading = v->columnHeadings;
    ASSERT_TRUE(heading[0] && heading[1] && heading[2] && heading[6]);
    PumpObject* ten = Slot(m_side, 10, 0);
    PumpObject* tenThirty = Slot(m_side, 10, 30);
    PumpObject* nineThirty = Slot(m_side, 9, 30);
    PumpObject* nineSlot = Slot(m_side, 9, 0);
    PumpObject* lastSlot = v->slotObjects[v->slotObjectCount - 1];
    ASSERT_TRUE(ten && tenThirty && nineThirty && nineSlot);
    struct Row {
        PumpObject* from;
        int direction;
        PumpObject* to;
        const char* why;
    };
    // Each row passes its own starting object, so no row depends on where the one before it led.
    const Row kRows[] = {
        {second, 4, first, "Up from an appointment: the one before it"},
        {first, 4, heading[2], "Up from the first appointment: its day's heading"},
        {first, 5, second, "Down: the next appointment"},
        {second, 5, second, "Down from the last, no bands below to go to: itself"},
        {first, 2, nineSlot, "Left: the slot nearest its top"},
        {first, 0, heading[0], "Home: the first column heading"},
        {first, 1, lastSlot, "End: the last slot"},
        {first, 10, nullptr, "Shift+Tab: no heading follows a grid object"},
        {heading[0], 3, heading[1], "Right from a heading: the next one"},
        {heading[0], 2, nullptr, "Left from the first heading: none"},
        {heading[6], 3, heading[6], "Right from the last heading: the last"},
        {heading[1], 1, heading[6], "End from a heading: the last heading"},
        {heading[1], 11, heading[2], "Tab from a heading: the next one"},
        {heading[1], 5, first, "Down from a heading: the first appointment"},
        {heading[4], 4, heading[4], "Up from a heading: itself"},
        {ten, 5, tenThirty, "Down from a slot: the slot below"},
        {ten, 4, nineThirty, "Up from a slot: the slot above"},
        {ten, 0, heading[0], "Home from a slot: the first column heading"},
        {ten, 14, lastSlot, "Ctrl+End: the last slot"},
        {ten, 3, first, "Right from a slot: the appointment nearest its top"},
        {lastSlot, 5, lastSlot, "Down from the last slot: itself"},
    };
    for (const Row& row : kRows) {
        int answer = -1;
        EXPECT_EQ(Name(Move(row.from, row.direction, &answer)), Name(row.to)) << row.why;
        // Checked even where the target is null: Left from the first heading is a known direction
        // that leads nowhere, and that differs from the 0 given for an unknown direction.
        EXPECT_NE(answer, 0) << row.why;
    }
    // After a removal an appointment answers as for Up, and says so to those asked after it.
    WPARAM after = 0;
    // Nothing is removed here; direction 12 is simply raised from the second appointment. It gives
    // the same object as the first row's direction 4, and wParam comes back changed from 12 to 4.
    EXPECT_EQ(Move(second, 12, nullptr, &after), first);
    EXPECT_EQ(after, 4u);
}

// A direction the grid objects do not know answers 0 and raises nothing.
TEST_F(GridNavigation, AnUnknownDirectionAnswersZeroWithoutAnError) {
    Week(TesAt(2025, 6, 18), 30);
    for (PumpObject* from : {Slot(m_side, 10, 0), View()->columnHeadings[0]}) {
        ASSERT_TRUE(from);
        int answer = -1;
        // A null object alone would also fit a known move with no target, so the answer of 0 below
        // is what marks the direction as unknown.
        EXPECT_EQ(Move(from, 86, &answer), nullptr);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(UtilGetErrorCode(), 0);
    }
}

// The week folds out to one page: the hidden side offers no first object, the shown one its
// first column heading.
TEST_F(GridNavigation, AHiddenSideOffersNoFirstObject) {
    Week(TesAt(2025, 6, 18), 30);
    // With both pages on show neither side would be hidden, and the first row below would expect
    // the wrong thing.
    ASSERT_NE(m_app->PageMode, 0) << "the week folds out to one page";
    const UINT shown = m_side ? CAL_PART_RIGHT_AREA : CAL_PART_LEFT_AREA;
    const UINT hidden = m_side ? CAL_PART_LEFT_AREA : CAL_PART_RIGHT_AREA;
    struct Row {
        UINT area;
        int answer;
        PumpObject* first;
    };
    for (const Row& row : {Row{hidden, PUMP_CONTINUE, nullptr}, Row{shown, PUMP_HANDLED, View()->columnHeadings[0]}}) {
        // The handler is called directly, so its caller words are built by hand: the calendar,
        // then the area asked about, the rest zero.
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_calendar, row.area};
        // A fresh message for each area keeps one side's result from showing up as the other's.
        PumpMsg ask = PumpMsg();
        ask.window = m_window;
        EXPECT_EQ(CalNavFirstFocus(&ask, words), row.answer) << std::hex << row.area;
        EXPECT_EQ((PumpObject*)ask.result, row.first) << std::hex << row.area;
    }
    // The same question now goes through the window: the hidden side's PUMP_CONTINUE must leave
    // room for the shown side's answer.
    PumpMsg msg = PumpMsg();
    ASSERT_TRUE(PumpRaiseEventEvent(m_window, PUMP_MSG_FIRST_FOCUS, 0, 0, nullptr, &msg));
    EXPECT_EQ((PumpObject*)msg.result, View()->columnHeadings[0]);
}

// Day pages with a grid on both sides: the heading buttons lead each page, and Left and
// Right cross between the two grids.
TEST_F(GridNavigation, DayGridsOnBothPagesCrossBetweenTheirSlotsAndHeadingButtons) {
    Days(TesAt(2025, 6, 18), 30);
    ASSERT_TRUE(View(0) && View(1));
    ASSERT_EQ(m_app->PageMode, 0);
    PumpObject* leftButton = CalGridHeadingButton(m_window, CAL_GRID_LEFT);
    PumpObject* rightButton = CalGridHeadingButton(m_window, CAL_GRID_RIGHT);
    ASSERT_TRUE(leftButton && rightButton);
    // If both calls gave one button, the Tab rows between the two would pass without crossing a
    // page.
    ASSERT_NE(leftButton, rightButton);
    PumpObject* leftTen = Slot(0, 10, 0);
    PumpObject* rightTen = Slot(1, 10, 0);
    ASSERT_TRUE(leftTen && rightTen);
    PumpObject* leftTop = CalGridTopSlot(View(0));
    ASSERT_TRUE(leftTop);
    struct Row {
        PumpObject* from;
        int direction;
        PumpObject* to;
        const char* why;
    };
    // The day is left without added appointments because Right from a slot prefers one, as the
    // week's rows show. Home also differs from the week: here it leads to the page's heading
    // button, not to a column heading.
    const Row kRows[] = {
        {leftTen, 3, rightTen, "Right from a left slot, no appointments: the right grid's slot at its height"},
        {rightTen, 2, leftTen, "Left from a right slot: the left grid's slot at its height"},
        {leftTen, 2, leftTen, "Left from a left slot: itself"},
        {leftTen, 0, leftButton, "Home: the left heading button"},
        {leftTen, 11, rightButton, "Tab from the left grid: the right heading button"},
        {rightTen, 11, nullptr, "Tab from the right grid: none"},
        {leftButton, 4, leftButton, "Up from a heading button: itself"},
        {leftButton, 5, leftTop, "Down from a heading button: the top slot"},
        {leftButton, 11, rightButton, "Tab from the left heading button: the right one"},
        {rightButton, 11, nullptr, "Tab from the right heading button: none"},
        {rightButton, 10, leftButton, "Shift+Tab from the right heading button: the left one"},
    };
    for (const Row& row : kRows) EXPECT_EQ(Name(Move(row.from, row.direction)), Name(row.to)) << row.why;
    PumpMsg msg = PumpMsg();
    ASSERT_TRUE(PumpRaiseEventEvent(m_window, PUMP_MSG_FIRST_FOCUS, 0, 0, nullptr, &msg));
    EXPECT_EQ((PumpObject*)msg.result, leftButton) << "both pages on show: the left page's button first";
}

}  // namespace
