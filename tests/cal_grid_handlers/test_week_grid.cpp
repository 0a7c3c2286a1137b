// The handlers on a week grid the program built: the collapse boxes of the heading band, the
// drag of an appointment and a double click on the grid.
#include "pages_fixture.h"

#include "book/book_handlers.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/appointments/appt_fields.h"
#include "sections/calendar/grid/cal_grid.h"
#include "sections/sect_options.h"

namespace {

const UINT kWeekFormatCommand = 3055;

class WeekGrid : public CalendarOnScreen {
protected:
    void TearDown() override {
        while (CalApptDialogState* s = *CalApptDialogs()) DestroyWindow(s->dialog);
        CalendarOnScreen::TearDown();
    }

    // The week of 16 June 2025 on its grid (the book folds out to the page that shows it).
    CalDayViewState* ShowWeek() {
        Show(CAL_VIEW_WEEK_GRID, TesAt(2025, 6, 18));
        // Painted once, so that its objects take the pointer.
        UpdateWindow(m_window);
        PumpPending();
        for (int side = 0; side < 2; ++side)
            if (PumpObject* c = Find(Area(side), CAL_CLASS_GRID_CONTAINER, 0)) {
                m_container = c;
                m_page = side ? m_state->rightDate : m_state->leftDate;
                return CalViewStateOf(c);
            }
        return nullptr;
    }

    // A point in the collapse box of a column, inside the heading band.
    POINT BoxPoint(CalDayViewState* view, int column) {
        int left = 0, right = 0;
        EXPECT_TRUE(CalColumnRange(m_window, view->gridObject, view, column, &left, &right));
        const RECT& band = view->headerStrip->attributes->rect;
        return {left + CAL_COLLAPSE_BOX_WIDTH / 2, (band.top + band.bottom) / 2};
    }

    int ClickBand(CalDayViewState* view, POINT at) {
        PumpMsg msg = PumpMsg();
        msg.pt = at;
        return PumpEventCountedRaise(m_window, PUMP_MSG_BUTTON_CLICK, 0, 0, view->headerStrip, &msg);
    }

    // Whether the week view's rebuild was posted; takes it off the queue.
    bool TakeRebuild() {
        MSG msg;
        bool posted = false;
        while (PeekMessageA(&msg, m_window, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            if (LOWORD(msg.wParam) == kWeekFormatCommand) posted = true;
        return posted;
    }

    // The minimized flags stored in the calendar's "CalendarOptions" row.
    std::vector<int> StoredMinimized() {
        CalOptionSet stored = {};
        EXPECT_TRUE(SectLoadCalendarOptions(m_calendar, &stored));
        return std::vector<int>(stored.minimized, stored.minimized + 7);
    }

    PumpObject* m_container = nullptr;
    TesDateTime m_page = {};
};

// A click on an expanded column's box collapses it, on a collapsed one's expands it; the
// options are stored and the week view made again. The last expanded column stays.
TEST_F(WeekGrid, TheLastExpandedColumnCannotCollapseAndACollapsedOneExpands) {
    struct Row {
        std::vector<int> before;
        int column;
        std::vector<int> after;
        bool rebuilt;
        const char* why;
    };
    const Row kRows[] = {
        {{0, 0, 0, 0, 0, 0, 0}, 3, {0, 0, 0, 1, 0, 0, 0}, true, "an expanded column among others collapses"},
        {{1, 1, 0, 1, 1, 1, 1}, 2, {1, 1, 0, 1, 1, 1, 1}, false, "the last expanded column stays"},
        {{1, 1, 0, 1, 1, 1, 1}, 0, {0, 1, 0, 1, 1, 1, 1}, true, "a collapsed column expands"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.why);
        for (int c = 0; c < 7; ++c) m_state->options.minimized[c] = row.before[c];
        ASSERT_TRUE(SectSaveCalendarOptions(m_calendar, &m_state->options));
        CalDayViewState* view = ShowWeek();
        ASSERT_TRUE(view && view->headerStrip && view->gridObject);
        ASSERT_EQ(view->columnCount, 7);
        TakeRebuild();
        EXPECT_EQ(ClickBand(view, BoxPoint(view, row.column)), PUMP_HANDLED);
        std::vector<int> now(m_state->options.minimized, m_state->options.minimized + 7);
        EXPECT_EQ(now, row.after);
        EXPECT_EQ(StoredMinimized(), row.after) << "kept in CalendarOptions";
        EXPECT_EQ(TakeRebuild(), row.rebuilt) << "command 3055 posted";
    }
}

// Over a box the band shows the default pointer, elsewhere the arrow; a click beside the
// boxes changes nothing.
TEST_F(WeekGrid, OnlyTheBoxesCollapseColumns) {
    CalDayViewState* view = ShowWeek();
    ASSERT_TRUE(view && view->headerStrip);
    POINT box = BoxPoint(view, 4), beside = {box.x + 20, box.y};
    PumpMsg cursor = PumpMsg();
    cursor.pt = beside;
    ASSERT_NE(PumpEventCountedRaise(m_window, PUMP_MSG_QUERY_CURSOR, 0, 0, view->headerStrip, &cursor), 0);
    EXPECT_EQ((HCURSOR)cursor.result, LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
    cursor = PumpMsg();
    cursor.pt = box;
    ASSERT_NE(PumpEventCountedRaise(m_window, PUMP_MSG_QUERY_CURSOR, 0, 0, view->headerStrip, &cursor), 0);
    EXPECT_NE((HCURSOR)cursor.result, LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
    TakeRebuild();
    EXPECT_EQ(ClickBand(view, beside), PUMP_HANDLED);
    for (int c = 0; c < 7; ++c) EXPECT_FALSE(m_state->options.minimized[c]) << c;
    EXPECT_FALSE(TakeRebuild());
}

// Dragging an appointment keeps where it was taken; an enlarged one does not drag.
TEST_F(WeekGrid, AnAppointmentDragKeepsItsGrabOffsetAndAnEnlargedOneDoesNotDrag) {
    Add(TesAt(2025, 6, 18, 10, 0), TesAt(2025, 6, 18, 11, 0), "Review");
    m_state->options.viewOptions |= 0x20;  // days on a time grid
    Show(CAL_VIEW_DAY_PAGE, TesAt(2025, 6, 18));
    UpdateWindow(m_window);
    PumpObject* container = Find(Area(0), CAL_CLASS_GRID_CONTAINER, 0);
    CalDayViewState* view = container ? CalViewStateOf(container) : nullptr;
    ASSERT_TRUE(view);
    ASSERT_EQ(view->itemCount[0], 1) << "the appointment is on the grid";
    PumpObject* item = view->columnItems[0][0];
    ASSERT_TRUE(item);
    const RECT r = item->attributes->rect;
    PumpMsg drag = PumpMsg();
    drag.pt = {(r.left + r.right) / 2, r.top + 7};
    EXPECT_EQ(PumpEventCountedRaise(m_window, PUMP_MSG_DRAG_BEGIN, 0, 0, item, &drag), PUMP_CONTINUE);
    EXPECT_EQ(view->columnGrabOffset, 7);
    item->attributes->flags |= CAL_ITEM_ENLARGED;
    drag = PumpMsg();
    drag.pt = {(r.left + r.right) / 2, r.top + 3};
    EXPECT_EQ(PumpEventCountedRaise(m_window, PUMP_MSG_DRAG_BEGIN, 0, 0, item, &drag), PUMP_HANDLED);
    EXPECT_EQ(drag.result, 0);
    EXPECT_EQ(view->columnGrabOffset, 7) << "untouched";
    item->attributes->flags &= ~CAL_ITEM_ENLARGED;
}

// What a double click on the grid asked the Calendar to open.
int g_openedOffset = -1;
int RecordOpen(PumpMsg* msg, uintptr_t*) {
    if (auto* request = (const OpenEntryRequest*)msg->lParam) g_openedOffset = request->dayOffset;
    return PUMP_CONTINUE;
}

// A press and a double click at Thursday 14:30 on the week grid: the new appointment's
// request carries Thursday's column as its day offset, and the dialog starts there.
TEST_F(WeekGrid, ADoubleClickOnTheGridOpensANewAppointmentInItsColumnAtItsSlot) {
    CalDayViewState* view = ShowWeek();
    ASSERT_TRUE(view && view->gridObject);
    int left = 0, right = 0;
    ASSERT_TRUE(CalColumnRange(m_window, view->gridObject, view, 3, &left, &right));
    TesDateTime at = m_page;
    ASSERT_TRUE(UtilAddDays(&at, 3));
    at.hour = 14;
    at.minute = 30;
    POINT pt = {(left + right) / 2, CalYOfTime(view->gridObject, view, &at, TRUE, nullptr) + 2};
    ASSERT_TRUE(PtInRect(&view->gridObject->attributes->rect, pt)) << "14:30 is on show";
    uintptr_t words[PUMP_CALLER_WORDS] = {};
    PumpHandler* recorder = PumpAddEventEvent(m_window, PUMP_MSG_OPEN_ENTRY, PUMP_FRONT, words, RecordOpen, nullptr);
    ASSERT_TRUE(recorder);
    g_openedOffset = -1;
    POINT screen = pt;
    ClientToScreen(m_window, &screen);
    SetCursorPos(screen.x, screen.y);
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
        PostMessageA(m_window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        PumpPending();
    }
    PumpRemoveEventEvent(m_window, PUMP_MSG_OPEN_ENTRY, recorder);
    EXPECT_EQ(g_openedOffset, 3) << "Thursday's column";
    CalApptDialogState* dialog = *CalApptDialogs();
    ASSERT_TRUE(dialog) << "the appointment dialog is open";
    TesDateTime start = {};
    ASSERT_TRUE(appt::GetDate(dialog->record, CAL_FIELD_START, &start));
    EXPECT_EQ(appt::CompareDateTimes(start, at), 0)
        << (int)start.month << "-" << (int)start.day << " " << (int)start.hour << ":" << (int)start.minute;
}

}  // namespace
