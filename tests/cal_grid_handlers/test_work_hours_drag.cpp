// Dragging the working day's markers and the slot lines of a day-per-page time grid in the
// running program: posted mouse messages to the book window, the cursors the time column
// shows, the options the book keeps and the facing page's grid following.
#include "pages_fixture.h"

#include "bookfile/bookfile.h"
#include "sections/calendar/grid/cal_grid.h"
#include "sections/calendar/grid/grid_work_hours.h"
#include "sections/sect_options.h"
#include "startup.h"

namespace {

// A slide clock that runs a whole second per reading, so that no wait of the snap slide
// ever spins.
DWORD g_fakeTicks = 0;
DWORD FastTicks() { return g_fakeTicks += 1000; }

class WorkHoursDrag : public CalendarOnScreen {
protected:
    void SetUp() override {
        CalendarOnScreen::SetUp();
        m_savedMode = g_App.StoreMode;
        CalSetMarkerSlideClockForTest(FastTicks);
    }
    void TearDown() override {
        CalSetMarkerSlideClockForTest(nullptr);
        g_App.StoreMode = m_savedMode;
        CalendarOnScreen::TearDown();
    }

    // A day per page on a time grid, 18 and 19 June 2025, with the given working day and slot.
    void ShowDays(int start, int end, int slot) {
        m_state->options.workDayStart = (int16_t)start;
        m_state->options.workDayEnd = (int16_t)end;
        m_state->options.timeSlot = (uint16_t)slot;
        m_state->options.viewOptions |= 0x20;
        Show(CAL_VIEW_DAY_PAGE, TesAt(2025, 6, 18));
        UpdateWindow(m_window);
        PumpPending();
        for (int side = 0; side < 2; ++side) {
            PumpObject* c = Find(Area(side), CAL_CLASS_GRID_CONTAINER, 0);
            m_views[side] = c ? CalViewStateOf(c) : nullptr;
        }
    }
    CalDayViewState* View(int side) const { return m_views[side]; }
    const RECT& GridRect(int side) const { return m_views[side]->gridObject->attributes->rect; }

    // A point of the handle strip, left of the time labels, at a height of the grid.
    POINT Handle(int side, int y) const { return POINT{GridRect(side).left + 2, y}; }

    void Mouse(UINT message, POINT pt) {
        POINT screen = pt;
        ClientToScreen(m_window, &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageA(m_window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        PumpPending();
    }
    void Drag(POINT from, POINT to) {
        Mouse(WM_LBUTTONDOWN, from);
        Mouse(WM_MOUSEMOVE, to);
        Mouse(WM_LBUTTONUP, to);
    }

    HCURSOR CursorAt(POINT pt) {
        PumpMsg answer = PumpMsg();
        PumpRaiseEventEvent(m_window, PUMP_MSG_QUERY_CURSOR, 0, 0, &pt, &answer);
        return (HCURSOR)answer.result;
    }
    static HCURSOR Kind(int kind) { return PrefsLoadCursor(UtilGetResourceModule(), kind); }

    CalOptionSet Stored() {
        CalOptionSet stored = {};
        EXPECT_TRUE(SectLoadCalendarOptions(m_calendar, &stored));
        return stored;
    }

    CalDayViewState* m_views[2] = {};
    int m_savedMode = 0;
};

// The resource library has the five cursors, and the time column shows them where the Part's
// handles are; the labels and a hosted store's markers show none of them.
TEST_F(WorkHoursDrag, TheTimeColumnShowsTheCursorOfTheHandleUnderThePointer) {
    for (int kind = CAL_CURSOR_SLOT_LINE; kind <= CAL_CURSOR_SLOT_SHORTEST; ++kind)
        ASSERT_TRUE(Kind(kind)) << "cursor kind " << kind;
    ShowDays(9 * 60, 17 * 60, 30);
    ASSERT_TRUE(View(0) && View(0)->gridObject);
    CalDayViewState* v = View(0);
    const int h = v->slotHeight;
    ASSERT_GT(h, 4);
    const RECT& g = GridRect(0);
    ASSERT_GT(v->workHoursRect.top, g.top + h) << "09:00 is on show below the top";
    const int line = v->workHoursRect.top + h;  // 09:30, no marker
    struct Row {
        POINT pt;
        int mode;
        HCURSOR cursor;
        const char* why;
    } const kRows[] = {
        {Handle(0, v->workHoursRect.top), 0, Kind(CAL_CURSOR_START_MARKER), "the start marker"},
        {Handle(0, v->workHoursRect.bottom), 0, Kind(CAL_CURSOR_END_MARKER), "the end marker"},
        {Handle(0, line + 1), 0, Kind(CAL_CURSOR_SLOT_LINE), "a slot line"},
        {Handle(0, v->workHoursRect.top), 1, Kind(CAL_CURSOR_SLOT_LINE), "hosted store: the marker's slot line"},
        {POINT{g.left + 12, line}, 0, nullptr, "the hour labels are no handle"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.why);
        g_App.StoreMode = row.mode;
        HCURSOR shown = CursorAt(row.pt);
        if (row.cursor) {
            EXPECT_EQ(shown, row.cursor);
        } else {
            for (int kind = CAL_CURSOR_SLOT_LINE; kind <= CAL_CURSOR_SLOT_SHORTEST; ++kind) EXPECT_NE(shown, Kind(kind));
        }
    }
    g_App.StoreMode = 0;
    for (int slot : {60, 5}) {
        ShowDays(9 * 60, 17 * 60, slot);
        v = View(0);
        ASSERT_TRUE(v && v->gridObject);
        EXPECT_EQ(CursorAt(Handle(0, v->workHoursRect.top + v->slotHeight)),
                  Kind(slot == 60 ? CAL_CURSOR_SLOT_LONGEST : CAL_CURSOR_SLOT_SHORTEST))
            << slot << " minutes";
    }
}

// A marker dragged and released is snapped to a slot line, kept in the options and the
// book's row, and the facing page's band follows; crossing the markers swaps them.
TEST_F(WorkHoursDrag, ReleasedMarkersSnapSaveAndTheFacingGridFollows) {
    struct Row {
        bool startMarker;
        int slotsMoved;  // whole slots from the marker's line
        int extra;       // pixels past it (half a slot or less snaps back)
        int start, end;  // minutes stored
        const char* why;
    };
    const Row kRows[] = {
        {true, 2, 0, 10 * 60, 13 * 60, "the start two slots down"},
        {false, -1, 0, 9 * 60, 12 * 60 + 30, "the end a slot up"},
        {true, 1, -1, 9 * 60 + 30, 13 * 60, "half a slot or less past a line snaps back"},
        {true, 1, 1, 10 * 60, 13 * 60, "more than half snaps on"},
        {true, 10, 0, 13 * 60, 14 * 60, "the start past the end: the two swap"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.why);
        ShowDays(9 * 60, 13 * 60, 30);
        CalDayViewState* v = View(0);
        ASSERT_TRUE(v && v->gridObject && View(1)) << "a grid on both pages";
        const int h = v->slotHeight;
        const int from = row.startMarker ? v->workHoursRect.top : v->workHoursRect.bottom;
        int extra = row.extra < 0 ? h / 2 : row.extra > 0 ? h / 2 + 1 : 0;
        const int to = from + row.slotsMoved * h + extra;
        ASSERT_LT(to, GridRect(0).bottom) << "the target is on show";
        Drag(Handle(0, from), Handle(0, to));
        EXPECT_EQ(m_state->options.workDayStart, row.start);
        EXPECT_EQ(m_state->options.workDayEnd, row.end);
        CalOptionSet stored = Stored();
        EXPECT_EQ(stored.workDayStart, row.start) << "kept in CalendarOptions";
        EXPECT_EQ(stored.workDayEnd, row.end);
        EXPECT_EQ((int)(v->viewFlags & 7), 0) << "tracking ended";
        EXPECT_EQ(GetCapture(), nullptr);
        CalDayViewState* other = View(1);
        EXPECT_EQ(other->workStart.hour * 60 + other->workStart.minute, row.start) << "the facing grid follows";
        EXPECT_EQ(other->workEnd.hour * 60 + other->workEnd.minute, row.end);
    }
}

// The end marker dragged onto the day's last line keeps the end of the day (1440); the
// next midnight as 0 would put the end before the start.
TEST_F(WorkHoursDrag, TheEndMarkerOnTheDaysLastLineStores1440) {
    ShowDays(21 * 60, 22 * 60, 60);
    CalDayViewState* v = View(0);
    ASSERT_TRUE(v && v->gridObject);
    const int last = CalDayEndY(v->gridObject, v);
    ASSERT_LT(last, GridRect(0).bottom) << "the day's last line is on show";
    Drag(Handle(0, v->workHoursRect.bottom), Handle(0, last));
    EXPECT_EQ(m_state->options.workDayStart, 21 * 60);
    EXPECT_EQ(m_state->options.workDayEnd, 1440);
    EXPECT_EQ(Stored().workDayEnd, 1440);
}

// Crossing the markers while dragging shows the other marker's cursor.
TEST_F(WorkHoursDrag, CrossingTheMarkersSwapsTheirCursors) {
    ShowDays(9 * 60, 11 * 60, 30);
    CalDayViewState* v = View(0);
    ASSERT_TRUE(v && v->gridObject);
    const int h = v->slotHeight, top = v->workHoursRect.top, bottom = v->workHoursRect.bottom;
    Mouse(WM_LBUTTONDOWN, Handle(0, top));
    Mouse(WM_MOUSEMOVE, Handle(0, bottom + h));
    EXPECT_EQ(GetCursor(), Kind(CAL_CURSOR_END_MARKER)) << "the start marker below the end";
    Mouse(WM_MOUSEMOVE, Handle(0, bottom - h));
    EXPECT_EQ(GetCursor(), Kind(CAL_CURSOR_START_MARKER)) << "back above it";
    Mouse(WM_LBUTTONUP, Handle(0, bottom - h));
    EXPECT_EQ(m_state->options.workDayStart, 10 * 60 + 30);
    EXPECT_EQ(m_state->options.workDayEnd, 11 * 60);
}

int g_commits = 0;
int CountCommit(PumpMsg*, uintptr_t*) {
    ++g_commits;
    return PUMP_CONTINUE;
}

// A press anywhere in the handle strip finishes the edit going on, even where it then drags
// nothing; on the labels it is not the strip's and finishes nothing.
TEST_F(WorkHoursDrag, APressInTheHandleStripFinishesTheEditEvenWhereNothingDrags) {
    ShowDays(10 * 60, 12 * 60, 30);
    CalDayViewState* v = View(0);
    ASSERT_TRUE(v && v->gridObject);
    const int h = v->slotHeight;
    ASSERT_GT(h, 8);
    const RECT& g = GridRect(0);
    const int between = v->workHoursRect.top + h + h / 2;  // halfway between two lines, no marker
    struct Row {
        POINT pt;
        int commits;
        const char* why;
    } const kRows[] = {
        {Handle(0, between), 1, "the strip between two slot lines"},
        {POINT{g.left + 12, between}, 0, "the hour labels"},
    };
    PumpHandler* counter = PumpAddEventEvent(m_window, CAL_MSG_COMMIT_EDIT, PUMP_FRONT, nullptr, CountCommit, nullptr);
    ASSERT_TRUE(counter);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.why);
        ASSERT_EQ(CalWorkZoneAt(v, &g, row.pt, TRUE), CAL_WORK_ZONE_NONE) << "no handle there";
        g_commits = 0;
        PumpMsg msg = PumpMsg();
        msg.window = m_window;
        msg.message = WM_LBUTTONDOWN;
        msg.lParam = MAKELPARAM(row.pt.x, row.pt.y);
        msg.pt = row.pt;
        EXPECT_EQ(CalWorkHoursPress(&msg, v->gridObject, v->gridObject->attributes), PUMP_CONTINUE);
        EXPECT_EQ(g_commits, row.commits);
        EXPECT_EQ((int)(v->viewFlags & 7), 0) << "no drag";
        EXPECT_EQ(GetCapture(), nullptr);
    }
    PumpRemoveEventEvent(m_window, CAL_MSG_COMMIT_EDIT, counter);
}

// In the hosted store mode the markers do not move: a press on one drags its slot line.
TEST_F(WorkHoursDrag, AHostedStoreKeepsItsWorkingHoursButSlotLinesStillDrag) {
    g_App.StoreMode = 1;
    for (int day = 0; day < 7; ++day) m_state->options.dayUsesWorkDay[day] = 1;  // no hours of their own
    ShowDays(9 * 60, 13 * 60, 30);
    CalDayViewState* v = View(0);
    ASSERT_TRUE(v && v->gridObject);
    const int top = v->workHoursRect.top;
    Drag(Handle(0, top), Handle(0, top + 2));
    EXPECT_EQ(m_state->options.workDayStart, 9 * 60) << "no marker drag";
    EXPECT_EQ(m_state->options.timeSlot, 60) << "the slot line dragged instead";
}

// A slot line dragged 2 pixels down from 30 minutes gives 60 (cursor 203), 10 up gives 5
// (cursor 204); the pressed line stays under the pointer; the release saves field 10 and the
// facing grid takes the new slot height.
TEST_F(WorkHoursDrag, ASlotLineDragStepsTheSlotLengthUnderThePointer) {
    struct Row {
        int dy;
        int slot;
        int cursor;
    } const kRows[] = {{2, 60, CAL_CURSOR_SLOT_LONGEST}, {-10, 5, CAL_CURSOR_SLOT_SHORTEST}};
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.slot);
        ShowDays(9 * 60, 17 * 60, 30);
        CalDayViewState* v = View(0);
        ASSERT_TRUE(v && v->gridObject && View(1));
        const int h30 = v->slotHeight;
        const int press = v->workHoursRect.top + 2 * h30;  // the 10:00 line
        TesDateTime before = {};
        ASSERT_TRUE(CalTimeAtY(v->gridObject, v, press, &before));
        ASSERT_EQ(before.hour * 60 + before.minute, 10 * 60);
        Mouse(WM_LBUTTONDOWN, Handle(0, press));
        EXPECT_TRUE(v->ghostMaskDC) << "the mask is made for the drag";
        Mouse(WM_MOUSEMOVE, Handle(0, press + row.dy));
        EXPECT_EQ(m_state->options.timeSlot, row.slot);
        EXPECT_EQ(GetCursor(), Kind(row.cursor));
        TesDateTime ten = v->topTime;
        ten.hour = 10;
        ten.minute = 0;
        const int y = CalYOfTime(v->gridObject, v, &ten, TRUE, nullptr);
        EXPECT_LE(y, press) << "the 10:00 line stays at or above the press";
        EXPECT_GT(y + v->slotHeight, press) << "within one slot of it";
        Mouse(WM_LBUTTONUP, Handle(0, press + row.dy));
        EXPECT_FALSE(v->ghostMaskDC) << "the mask goes with the release";
        EXPECT_EQ(Stored().timeSlot, row.slot) << "kept in CalendarOptions";
        EXPECT_EQ(View(1)->slotHeight, v->slotHeight) << "the facing grid follows";
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

}  // namespace
