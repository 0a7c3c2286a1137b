// An appointment's times changed by dragging the edges of its box on the week's grid in the
// running program: the bands the edges answer in, the cursor over them, a bottom edge dragged
// onto slot lines or (Ctrl) to the pixel, a top edge dragged past the bottom turning the box
// over, the second day of a two-day appointment changing only its end and a day between
// changing nothing, and a click on an edge without moving that changes nothing, now or later.
#include "moves_fixture.h"

#include "bookfile/bookfile.h"
#include "sections/calendar/appointments/appointments.h"

namespace {

class EdgeDrag : public GridMoves {
protected:
    // Presses on an edge of the appointment's box (bottom: 2 pixels above it, top: 1 below),
    // moves by dy and releases, Ctrl held for the release when asked.
    void DragEdge(BackRecord entry, bool bottom, int dy, bool ctrl = false) {
        PumpObject* item = ItemOf(entry);
        ASSERT_TRUE(item) << Times(entry);
        const RECT r = item->attributes->rect;
        POINT from = {(r.left + r.right) / 2 + (m_nudge += 4) % 12, bottom ? r.bottom - 2 : r.top + 1};
        Press(from);
        MoveTo({from.x, from.y + dy / 2});
        MoveTo({from.x, from.y + dy});
        BYTE saved[256] = {};
        GetKeyboardState(saved);
        if (ctrl) {
            BYTE held[256];
            memcpy(held, saved, sizeof held);
            held[VK_CONTROL] |= 0x80;
            SetKeyboardState(held);
        }
        Release({from.x, from.y + dy}, ctrl ? MK_CONTROL : 0);
        SetKeyboardState(saved);
        Pump();
    }
    // The edge's own answer to a press at a point of an appointment's box, asked of it alone.
    int PressAnswer(HWND window, PumpObject* item, POINT pt) {
        PumpMsg msg = PumpMsg();
        msg.window = window;
        msg.message = PUMP_MSG_PRESS_QUERY;
        msg.pt = pt;
        return CalItemEdgePress(&msg, item, item->attributes);
    }
    // No resize goes on: no capture, no resize flag, and a move and release change nothing.
    void ExpectNoResize(BackRecord entry, POINT pt, const char* before) {
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_FALSE(View()->viewFlags & 0x20);
        Release({pt.x, pt.y + 2 * View()->slotHeight});
        Pump();
        EXPECT_EQ(Stored(), std::vector<std::string>{before}) << Times(entry);
    }
    // The box of the entry's day in a week column, whatever its place in the column.
    PumpObject* BoxIn(int column) const {
        CalDayViewState* v = View();
        for (int i = 0; i < v->itemCount[column]; ++i)
            if (v->columnItems[column][i]) return v->columnItems[column][i];
        return nullptr;
    }
    // Scrolls the grid until midnight is at its top.
    void ScrollToMidnight() {
        for (int i = 0; i < 30 && !(View()->moreAboveArrow->attributes->flags & CAL_ARROW_DISABLED); ++i)
            Click(Centre(View()->moreAboveArrow));
        ASSERT_EQ(Minutes(View()->topTime), 0) << "midnight at the top";
    }
    int m_nudge = 0;
};

}  // namespace

TEST(EdgeBands, ABoxAnswersFourPixelsAtEachEdgeAndHalfOfAShortOne) {
    struct Row {
        RECT box;
        int y;
        int edge;
    };
    const Row kRows[] = {
        {{0, 100, 50, 140}, 100, CAL_EDGE_TOP},    {{0, 100, 50, 140}, 103, CAL_EDGE_TOP},
        {{0, 100, 50, 140}, 104, CAL_EDGE_NONE},   {{0, 100, 50, 140}, 135, CAL_EDGE_NONE},
        {{0, 100, 50, 140}, 136, CAL_EDGE_BOTTOM}, {{0, 100, 50, 140}, 139, CAL_EDGE_BOTTOM},
        {{0, 100, 50, 140}, 140, CAL_EDGE_NONE},
        // A box 6 pixels high has bands of 3.
        {{0, 100, 50, 106}, 102, CAL_EDGE_TOP},    {{0, 100, 50, 106}, 103, CAL_EDGE_BOTTOM},
        {{0, 100, 50, 106}, 105, CAL_EDGE_BOTTOM},
    };
    for (const Row& row : kRows) EXPECT_EQ(CalItemEdgeAt(&row.box, {10, row.y}), row.edge) << "y " << row.y;
    const RECT box = {0, 100, 50, 140};
    EXPECT_EQ(CalItemEdgeAt(&box, {50, 100}), CAL_EDGE_NONE) << "beside the box";
}

TEST(EdgeBands, AReleasedEdgeGoesToTheNearestSlotLineAndHalfASlotGoesUp) {
    struct Row {
        int y;
        int bottom;
        int line;
    };
    // Slots of 20 pixels from 100.
    const Row kRows[] = {{100, 300, 100}, {109, 300, 100}, {110, 300, 100}, {111, 300, 120}, {119, 300, 120},
                         {295, 300, 300}, {292, 295, 280}};
    for (const Row& row : kRows)
        EXPECT_EQ(CalEdgeSnapY(row.y, 100, row.bottom, 20), row.line) << "y " << row.y << ", grid to " << row.bottom;
}

TEST_F(EdgeDrag, TheCursorOverAnEdgeIsTheResizeCursor) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "Review");
    Week(TesAt(2025, 6, 18));
    PumpObject* item = ItemOf(entry);
    ASSERT_TRUE(item);
    const RECT r = item->attributes->rect;
    const LRESULT edge = (LRESULT)PrefsLoadCursor(UtilGetResourceModule(), CAL_CURSOR_EDGE);
    ASSERT_NE(edge, 0);
    struct Row {
        int y;
        bool resize;
    };
    const Row kRows[] = {{(int)r.top + 1, true}, {(int)(r.top + r.bottom) / 2, false}, {(int)r.bottom - 1, true}};
    for (const Row& row : kRows) {
        PumpMsg msg = PumpMsg();
        POINT pt = {(r.left + r.right) / 2, row.y};
        PumpRaiseEventEvent(m_window, PUMP_MSG_QUERY_CURSOR, 0, 0, &pt, &msg);
        EXPECT_EQ(msg.result == edge, row.resize) << "y " << row.y;
    }
}

TEST_F(EdgeDrag, ABottomEdgeGoesOntoSlotLinesOrWithCtrlToThePixel) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "Review");
    Week(TesAt(2025, 6, 18));
    ASSERT_EQ(View()->slotHeight, 18) << "the pixel times below are for 18-pixel slots";
    struct Row {
        int dy;
        bool ctrl;
        const char* after;
    };
    // The grid's top is 07:00; an edge 12 pixels down is two thirds of a slot.
    const Row kRows[] = {
        {36, false, "2025-06-18 09:00-11:00 Review"},
        {12 - 36, false, "2025-06-18 09:00-10:30 Review"},
    };
    for (const Row& row : kRows) {
        DragEdge(entry, true, row.dy, row.ctrl);
        EXPECT_EQ(Stored(), std::vector<std::string>{row.after}) << "by " << row.dy << (row.ctrl ? " with Ctrl" : "");
    }
    // With Ctrl the end is the time at the box's new bottom, off the slot lines.
    PumpObject* item = ItemOf(entry);
    ASSERT_TRUE(item);
    const int bottom = item->attributes->rect.bottom - 6;
    const int minutes = 7 * 60 + MulDiv(bottom - Grid()->attributes->rect.top, 30, View()->slotHeight);
    ASSERT_NE(minutes % 30, 0);
    DragEdge(entry, true, -6, true);
    char after[64];
    snprintf(after, sizeof after, "2025-06-18 09:00-%02d:%02d Review", minutes / 60, minutes % 60);
    EXPECT_EQ(Stored(), std::vector<std::string>{after}) << "6 pixels up with Ctrl";
}

TEST_F(EdgeDrag, ATopEdgeDraggedPastTheBottomTurnsTheBoxOver) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "Review");
    Week(TesAt(2025, 6, 18));
    const int h = View()->slotHeight;
    DragEdge(entry, false, 3 * h);
    EXPECT_EQ(Stored(), std::vector<std::string>{"2025-06-18 10:00-10:30 Review"}) << "the old end is the start";
}

TEST_F(EdgeDrag, OnTheSecondDayOfATwoDayAppointmentOnlyTheEndChanges) {
    Add(TesAt(2025, 6, 18, 22, 0), TesAt(2025, 6, 19, 2, 0), "Night shift");
    Week(TesAt(2025, 6, 18));
    for (int i = 0; i < 30 && !(View()->moreAboveArrow->attributes->flags & CAL_ARROW_DISABLED); ++i)
        Click(Centre(View()->moreAboveArrow));
    ASSERT_EQ(Minutes(View()->topTime), 0) << "midnight at the top";
    // Thursday's box is the second day's: 00:00 to 02:00.
    PumpObject* thursday = nullptr;
    CalDayViewState* v = View();
    for (int i = 0; i < v->itemCount[3]; ++i)
        if (v->columnItems[3][i]) thursday = v->columnItems[3][i];
    ASSERT_TRUE(thursday) << "Thursday shows the appointment";
    const RECT r = thursday->attributes->rect;
    POINT from = {(r.left + r.right) / 2, r.bottom - 2};
    Press(from);
    MoveTo({from.x, from.y + v->slotHeight});
    Release({from.x, from.y + v->slotHeight});
    Pump();
    // The start stays on Wednesday at 22:00; the end moves a slot.
    EXPECT_EQ(Stored(), std::vector<std::string>{"2025-06-18 22:00-02:30 Night shift"});
}

// The entry held open through another handle of this book: the lock is refused (the user is
// told), the drag changes nothing and leaves the mouse free; once let go, the same drag writes.
TEST_F(EdgeDrag, ARefusedLockChangesNothing) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "Review");
    Week(TesAt(2025, 6, 18));
    const int h = View()->slotHeight;
    BackRecord holder = BackRecOpenAt(m_calendar->sectionTable, 0, 1);
    ASSERT_GT(holder, 0);
    ASSERT_EQ(BackRecLock(holder), 1);
    {
        TesScriptedMessageBoxes boxes;
        DragEdge(entry, true, 2 * h);
        EXPECT_EQ(boxes.Count(), 1u) << "the lock tells why";
    }
    EXPECT_EQ(Stored(), std::vector<std::string>{"2025-06-18 09:00-10:00 Review"});
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(View()->viewFlags & 0x20) << "no resize goes on";
    BackRecUnlock(holder);
    BackRecClose(holder, 0);
    DragEdge(entry, true, 2 * h);
    EXPECT_EQ(Stored(), std::vector<std::string>{"2025-06-18 09:00-11:00 Review"}) << "the lock let go";
}

// An appointment shown enlarged is only looked at: its edges answer a press as handled and
// start nothing.
TEST_F(EdgeDrag, APressOnAnEnlargedAppointmentsEdgeIsAnsweredAndStartsNothing) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "Review");
    Week(TesAt(2025, 6, 18));
    PumpObject* item = ItemOf(entry);
    ASSERT_TRUE(item);
    const RECT r = item->attributes->rect;
    const POINT pt = {(r.left + r.right) / 2, r.bottom - 2};
    item->attributes->flags |= CAL_ITEM_ENLARGED;
    EXPECT_EQ(PressAnswer(m_window, item, pt), PUMP_HANDLED);
    item->attributes->flags &= ~CAL_ITEM_ENLARGED;
    ExpectNoResize(entry, pt, "2025-06-18 09:00-10:00 Review");
    // The same press on the box shown plainly does start a resize.
    EXPECT_EQ(PressAnswer(m_window, item, pt), PUMP_HANDLED);
    EXPECT_EQ(GetCapture(), m_window);
    Release(pt);
    Pump();
}

// In full screen the button that leads back floats over the pages; a press on it over an
// appointment's edge is the button's, not a resize.
TEST_F(EdgeDrag, APressOnTheFullScreenButtonOverAnEdgeIsLeftToTheButton) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "Review");
    Week(TesAt(2025, 6, 18));
    SendMessageA(m_window, WM_COMMAND, 3005, 0);
    Pump();
    ASSERT_TRUE(m_app->FullScreen);
    PumpObject* button = PumpGetObjectFromID(m_window, 3005);
    ASSERT_TRUE(button) << "the full-screen button";
    PumpObject* item = ItemOf(entry);
    ASSERT_TRUE(item);
    const RECT r = item->attributes->rect;
    const POINT pt = {(r.left + r.right) / 2, r.bottom - 2};
    // The user moves the button onto the appointment's bottom edge.
    const RECT b = button->attributes->rect;
    ASSERT_TRUE(PumpMoveObject(m_window, button, pt.x - (b.left + b.right) / 2, pt.y - (b.top + b.bottom) / 2, TRUE));
    ASSERT_TRUE(PtInRect(&button->attributes->rect, pt));
    EXPECT_EQ(PressAnswer(m_window, item, pt), PUMP_CONTINUE);
    ExpectNoResize(entry, pt, "2025-06-18 09:00-10:00 Review");
    SendMessageA(m_window, WM_COMMAND, 3005, 0);
    Pump();
    EXPECT_FALSE(m_app->FullScreen);
}

// A window that gives no device context: error 6, and the press is passed on, not failed.
TEST_F(EdgeDrag, ARefusedDeviceContextRaisesError6AndPassesThePress) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "Review");
    Week(TesAt(2025, 6, 18));
    PumpObject* item = ItemOf(entry);
    ASSERT_TRUE(item);
    const RECT r = item->attributes->rect;
    const POINT pt = {(r.left + r.right) / 2, r.bottom - 2};
    HWND gone = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(gone);
    DestroyWindow(gone);
    ASSERT_EQ(GetDC(gone), nullptr) << "a window that is gone gives no DC";
    UtilClearError();
    EXPECT_EQ(PressAnswer(gone, item, pt), PUMP_CONTINUE);
    EXPECT_EQ(UtilGetErrorCode(), 6);
    UtilClearError();
    ExpectNoResize(entry, pt, "2025-06-18 09:00-10:00 Review");
}

// Only the edge dragged moves: the other keeps the entry's own time, off the slot lines.
TEST_F(EdgeDrag, OnlyTheDraggedEdgeGoesOntoASlotLine) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 10, 10), TesAt(2025, 6, 18, 11, 20), "Review");
    Week(TesAt(2025, 6, 18));
    const int h = View()->slotHeight;
    struct Row {
        bool bottom;
        int dy;
        const char* after;
    };
    const Row kRows[] = {
        {true, h, "2025-06-18 10:10-12:00 Review"},
        {false, -h, "2025-06-18 09:30-12:00 Review"},
    };
    for (const Row& row : kRows) {
        DragEdge(entry, row.bottom, row.dy);
        EXPECT_EQ(Stored(), std::vector<std::string>{row.after}) << (row.bottom ? "bottom" : "top") << " by " << row.dy;
    }
}

// A press on the bottom edge and a release where it was pressed change nothing; the clicks and
// drags after it are their own: another appointment dragged to Thursday moves, the first stays,
// and after the week is turned a click on the grid finds nothing of the resize left.
TEST_F(EdgeDrag, AClickOnAnEdgeWithoutMovingChangesNothingThenOrLater) {
    BackRecord review = Add(TesAt(2025, 6, 18, 10, 10), TesAt(2025, 6, 18, 11, 20), "Review");
    BackRecord lunch = Add(TesAt(2025, 6, 18, 14, 0), TesAt(2025, 6, 18, 15, 0), "Lunch");
    Week(TesAt(2025, 6, 18));
    PumpObject* item = ItemOf(review);
    ASSERT_TRUE(item);
    const RECT r = item->attributes->rect;
    Click({(r.left + r.right) / 2, r.bottom - 2});
    Pump();
    EXPECT_EQ(Stored(), (std::vector<std::string>{"2025-06-18 10:10-11:20 Review", "2025-06-18 14:00-15:00 Lunch"}))
        << "the click changed nothing";
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(View()->viewFlags & 0x20) << "no resize goes on";
    // A click on the empty grid, on Friday at the box's height.
    Click({ColumnX(4), (r.top + r.bottom) / 2});
    EXPECT_EQ(Stored(), (std::vector<std::string>{"2025-06-18 10:10-11:20 Review", "2025-06-18 14:00-15:00 Lunch"}))
        << "a later click rewrites nothing";
    item = ItemOf(lunch);
    ASSERT_TRUE(item);
    const RECT l = item->attributes->rect;
    Drag({(l.left + l.right) / 2, (l.top + l.bottom) / 2}, {ColumnX(3), (l.top + l.bottom) / 2});
    EXPECT_EQ(Stored(), (std::vector<std::string>{"2025-06-18 10:10-11:20 Review", "2025-06-19 14:00-15:00 Lunch"}))
        << "the dragged appointment moves to Thursday; the other stays";
    Week(TesAt(2025, 6, 25));
    const RECT g = Grid()->attributes->rect;
    Click({ColumnX(2), (g.top + g.bottom) / 2});
    MoveTo({ColumnX(3), (g.top + g.bottom) / 2 + View()->slotHeight}, 0);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"2025-06-18 10:10-11:20 Review", "2025-06-19 14:00-15:00 Lunch"}))
        << "a click on the next week changes nothing";
}

// On the days between the first and the last of an appointment of several days its box runs
// from midnight to midnight and stands for neither its start nor its end: a drag there writes
// nothing.
TEST_F(EdgeDrag, ADragOnADayBetweenTheFirstAndTheLastWritesNothing) {
    Add(TesAt(2025, 6, 17, 22, 0), TesAt(2025, 6, 19, 2, 0), "Night shift");
    Week(TesAt(2025, 6, 18));
    ScrollToMidnight();
    if (HasFatalFailure()) return;
    // Wednesday's box is a day between.
    PumpObject* wednesday = BoxIn(2);
    ASSERT_TRUE(wednesday) << "Wednesday shows the appointment";
    const RECT r = wednesday->attributes->rect;
    const POINT from = {(r.left + r.right) / 2, r.top + 1};
    Press(from);
    MoveTo({from.x, from.y + 2 * View()->slotHeight});
    Release({from.x, from.y + 2 * View()->slotHeight});
    Pump();
    EXPECT_EQ(Stored(), std::vector<std::string>{"2025-06-17 22:00-02:00 Night shift"});
    EXPECT_EQ(GetCapture(), nullptr);
}
