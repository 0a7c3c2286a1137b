// Appointments dragged with the mouse on the week's time grid: onto another day's column a
// drop keeps the time of day; within the own day the selection moves by the pointer's
// distance to the minute; Ctrl copies, the copy starting without reminder, invitation,
// repeat rule or meeting id; an entry the shift would take out of its day is left alone.
#include "moves_fixture.h"

#include "pixels.h"

#include "book/book_handlers.h"
#include "book/book_input.h"
#include "bookfile/bookfile.h"
#include "sections/calendar/appointments/appointments.h"

namespace {

class GridDrop : public GridMoves {
protected:
    // The middle of an appointment's box, its item shown.
    POINT On(BackRecord entry) {
        PumpObject* item = ItemOf(entry);
        EXPECT_TRUE(item) << Times(entry);
        return item ? Centre(item) : POINT{};
    }
    // The appointment object of a subject (starting at the hour, when given) in the view.
    PumpObject* Named(const char* subject, int hour = -1) const {
        CalDayViewState* v = View();
        for (int c = 0; v && c < v->columnCount; ++c)
            for (int i = 0; i < v->itemCount[c]; ++i) {
                PumpObject* item = v->columnItems[c][i];
                auto entry = item ? (BackRecord)item->attributes->entry : 0;
                const char* text = entry ? (const char*)BackFieldGet(entry, 9, nullptr) : nullptr;
                const auto* start = entry ? (const TesDateTime*)BackFieldGet(entry, 7, nullptr) : nullptr;
                if (text && strcmp(text, subject) == 0 && (hour < 0 || (start && start->hour == hour))) return item;
            }
        return nullptr;
    }
    static std::string Field(BackRecord r, int field) {
        const char* text = (const char*)BackFieldGetText(r, field, 0);
        return text ? text : "";
    }
};

}  // namespace

TEST_F(GridDrop, AnAppointmentDraggedToAnotherDaysColumnKeepsItsTimeOfDay) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 30), "Review");
    Week(TesAt(2025, 6, 18));
    POINT from = On(entry);
    // Wednesday is column 2 of a week from Monday; Thursday is 3.
    Drag(from, {ColumnX(3), from.y});
    EXPECT_EQ(Stored(), std::vector<std::string>{"2025-06-19 09:00-10:30 Review"});
}

// Resting on a bar scrolls the grid; letting go there leaves the appointment where it was.
TEST_F(GridDrop, AnAppointmentLetGoOnABarStaysWhereItWas) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 30), "Review");
    Week(TesAt(2025, 6, 18));
    int nudge = 0;
    for (bool top : {true, false}) {
        PumpObject* bar = top ? View()->topBar : View()->bottomBar;
        ASSERT_TRUE(bar) << (top ? "top" : "bottom");
        POINT from = On(entry);
        from.x += (nudge += 8);
        // Over Tuesday's column: the scroll arrows sit in the bars' middle.
        Drag(from, {ColumnX(1), Centre(bar).y});
        EXPECT_EQ(Stored(), std::vector<std::string>{"2025-06-18 09:00-10:30 Review"}) << (top ? "top" : "bottom");
    }
}

TEST_F(GridDrop, WithinItsDayAnAppointmentMovesByThePointersDistanceToTheMinute) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 30), "Review");
    Week(TesAt(2025, 6, 18));
    const int h = View()->slotHeight;
    POINT from = On(entry);
    struct Row {
        int dy;
        const char* after;
    };
    // Two slots down is an hour; then a pixel up is a fraction of a slot, to the minute.
    const Row kRows[] = {
        {2 * h, "2025-06-18 10:00-11:30 Review"},
        {-h, "2025-06-18 09:30-11:00 Review"},
    };
    int nudge = 0;
    for (const Row& row : kRows) {
        // Not where the last drag let go: a press there would be a double click.
        from = On(entry);
        from.x += (nudge += 8);
        Drag(from, {from.x, from.y + row.dy});
        EXPECT_EQ(Stored(), std::vector<std::string>{row.after}) << "moved by " << row.dy;
    }
}

TEST_F(GridDrop, ACtrlCopyOnTheGridStartsWithoutReminderInvitationRepeatOrMeetingId) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "Review");
    ASSERT_TRUE(BackRecLock(entry) >= 0);
    const int32_t alarm = 15;
    ASSERT_TRUE(BackFieldSet(entry, CAL_FIELD_ALARM, &alarm, 1));
    ASSERT_TRUE(BackFieldSet(entry, CAL_FIELD_KIND, "3", -1));
    ASSERT_TRUE(BackFieldSet(entry, CAL_FIELD_MESSAGE_ID, "<meeting-1@example.org>", -1));
    ASSERT_TRUE(BackRecWrite(entry, 1));
    Week(TesAt(2025, 6, 18));
    const int h = View()->slotHeight;
    POINT from = On(entry);
    Drag(from, {from.x, from.y + 2 * h}, true);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"2025-06-18 09:00-10:00 Review", "2025-06-18 10:00-11:00 Review"}));
    for (long pos = 1;; ++pos) {
        BackRecord r = BackRecOpenAt(m_calendar->sectionTable, 0, pos);
        if (r <= 0) break;
        const auto* start = (const TesDateTime*)BackFieldGet(r, CAL_FIELD_START, nullptr);
        if (start && start->hour == 10) {
            EXPECT_EQ(Field(r, CAL_FIELD_ALARM), "0");
            EXPECT_EQ(Field(r, CAL_FIELD_KIND), "0");
            EXPECT_EQ(Field(r, CAL_FIELD_REPEAT), "0");
            EXPECT_EQ(Field(r, CAL_FIELD_MESSAGE_ID), "") << "the copy claims no meeting";
        } else {
            EXPECT_EQ(Field(r, CAL_FIELD_MESSAGE_ID), "<meeting-1@example.org>") << "the original keeps it";
        }
        BackRecClose(r, 0);
    }
    UtilClearError();
}

TEST_F(GridDrop, AnEntryTheShiftWouldTakeOutOfItsDayIsLeftOutAndTheRestMove) {
    Add(TesAt(2025, 6, 18, 21, 0), TesAt(2025, 6, 18, 22, 0), "Evening");
    Add(TesAt(2025, 6, 18, 22, 30), TesAt(2025, 6, 18, 23, 15), "Late");
    Week(TesAt(2025, 6, 18));
    const int h = View()->slotHeight;
    // The day's end in sight: both appointments on the grid.
    for (int i = 0; i < 60 && !(View()->moreBelowArrow->attributes->flags & CAL_ARROW_DISABLED); ++i)
        Click(Centre(View()->moreBelowArrow));
    struct Row {
        bool ctrl;
        std::vector<std::string> after;
        const char* why;
    };
    const Row kRows[] = {
        {true,
         {"2025-06-18 21:00-22:00 Evening", "2025-06-18 22:00-23:00 Evening", "2025-06-18 22:30-23:15 Late"},
         "a copy: the late one is not copied onto itself"},
        {false, {"2025-06-18 22:00-23:00 Evening", "2025-06-18 22:00-23:00 Evening", "2025-06-18 22:30-23:15 Late"},
         "a move: the late one keeps its times"},
    };
    int nudge = 0;
    for (const Row& row : kRows) {
        // Late, then Evening added with Ctrl; the drag takes Evening two slots down.
        // By subject: the records the test made are the selection's while it lasts.
        PumpObject* lateItem = Named("Late");
        PumpObject* eveningItem = Named("Evening", 21);
        ASSERT_TRUE(lateItem && eveningItem) << row.why;
        POINT a = Centre(lateItem), b = Centre(eveningItem);
        a.x += (nudge += 5);
        b.x += nudge;
        Click(a);
        BYTE saved[256] = {};
        GetKeyboardState(saved);
        BYTE held[256];
        memcpy(held, saved, sizeof held);
        held[VK_CONTROL] |= 0x80;
        SetKeyboardState(held);
        Click(b, MK_CONTROL);
        SetKeyboardState(saved);
        ASSERT_EQ(SelCountEntries(m_window), 2) << row.why;
        b.x += 3;
        Drag(b, {b.x, b.y + 2 * h}, row.ctrl);
        EXPECT_EQ(Stored(), row.after) << row.why;
    }
}

TEST_F(GridDrop, AnotherDaysAppointmentIsRefusedByTheGridAndGoesToTheDay) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "Review");
    Week(TesAt(2025, 6, 18));
    PumpObject* item = ItemOf(entry);
    ASSERT_TRUE(item);
    ASSERT_TRUE(BookSelectEntry(m_window, entry));
    // Over Friday's column the grid passes, so the day takes it with its own time of day.
    PumpMsg over = PumpMsg();
    POINT friday = {ColumnX(4), Centre(item).y + 3 * View()->slotHeight};
    over.pt = friday;
    PumpEventCountedRaise(m_window, PUMP_MSG_DROP_QUERY, 0, 0, Grid(), &over);
    EXPECT_EQ(over.result, 0) << "the grid refuses another day's appointment";
    PumpMsg own = PumpMsg();
    own.pt = {ColumnX(2), friday.y};
    PumpEventCountedRaise(m_window, PUMP_MSG_DROP_QUERY, 0, 0, Grid(), &own);
    EXPECT_EQ(own.result, (LRESULT)Grid()) << "its own day's column takes it";
    EXPECT_EQ(own.wParam, (WPARAM)PrefsLoadCursor(UtilGetResourceModule(), 70));
    Drag(Centre(item), friday);
    EXPECT_EQ(Stored(), std::vector<std::string>{"2025-06-20 09:00-10:00 Review"});
}

TEST_F(GridDrop, AnAppointmentDroppedOnTheHeaderTakesTheTimeOfDayItIsNow) {
    // The fixture's clock says Wednesday 18 June 2025, 10:00.
    BackRecord entry = Add(TesAt(2025, 6, 18, 14, 0), TesAt(2025, 6, 18, 15, 0), "Call");
    Week(TesAt(2025, 6, 18));
    PumpObject* item = ItemOf(entry);
    ASSERT_TRUE(item && View()->headerStrip);
    ASSERT_TRUE(BookSelectEntry(m_window, entry));
    struct PumpObjectAttributes* attr = item->attributes;
    uintptr_t words[PUMP_CALLER_WORDS] = {0, 0, (uintptr_t)attr, BOOK_DRAG_ENTRIES, (uintptr_t)item};
    View()->columnGrabOffset = 0;
    const RECT& strip = View()->headerStrip->attributes->rect;
    POINT pt = {ColumnX(2), (strip.top + strip.bottom) / 2};
    PointTo(pt);
    PostMessageA(m_window, WM_NULL, 0, 0);
    MSG m;
    PeekMessageA(&m, m_window, WM_NULL, WM_NULL, PM_REMOVE);  // the drop reads the pointer of the last message
    PumpMsg drop = PumpMsg();
    PumpEventCountedRaise(m_window, PUMP_MSG_DROP, 0, (LPARAM)words, View()->headerStrip, &drop);
    EXPECT_EQ(Stored(), std::vector<std::string>{"2025-06-18 10:00-11:00 Call"});
}

// Another day's appointment dragged onto Wednesday's heading goes to Wednesday at the time it
// is now, keeping its length, not to Wednesday at its own time of day.
TEST_F(GridDrop, AnotherDaysAppointmentDraggedOntoAHeadingTakesThatDayAndTheTimeItIsNow) {
    // The fixture's clock says Wednesday 18 June 2025, 10:00.
    BackRecord entry = Add(TesAt(2025, 6, 16, 14, 0), TesAt(2025, 6, 16, 15, 30), "Call");
    Week(TesAt(2025, 6, 18));
    PumpObject* item = ItemOf(entry);
    ASSERT_TRUE(item && View()->headerStrip);
    const RECT& strip = View()->headerStrip->attributes->rect;
    Drag(Centre(item), {ColumnX(2), (strip.top + strip.bottom) / 2});
    EXPECT_EQ(Stored(), std::vector<std::string>{"2025-06-18 10:00-11:30 Call"});
}

// Several appointments dropped at once, within their day and onto another day's column: the
// grid paints the changed columns' appointments once, when the drop ends, and the window then
// shows what freshly painted layers show from where the later box was to where it went (the
// pressed box keeps the focus's own look).
TEST_F(GridDrop, AfterADropOfSeveralTheWindowShowsTheFreshlyPaintedGrid) {
    struct Row {
        int columns, slots;  // how far the drag goes
        std::vector<std::string> after;
        const char* why;
    };
    const Row kRows[] = {
        {0, 2, {"2025-06-18 10:00-11:00 Early", "2025-06-18 12:00-13:00 Late"}, "two slots down"},
        {1, 0, {"2025-06-19 09:00-10:00 Early", "2025-06-19 11:00-12:00 Late"}, "to Thursday"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.why);
        BackRecord early = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "Early");
        BackRecord late = Add(TesAt(2025, 6, 18, 11, 0), TesAt(2025, 6, 18, 12, 0), "Late");
        Week(TesAt(2025, 6, 18));
        SetForegroundWindow(m_window);
        RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        const int h = View()->slotHeight;
        PumpObject* earlyItem = ItemOf(early);
        PumpObject* lateItem = ItemOf(late);
        ASSERT_TRUE(earlyItem && lateItem);
        const RECT lateWas = lateItem->attributes->rect;
        Click(Centre(lateItem));
        BYTE saved[256] = {};
        GetKeyboardState(saved);
        BYTE held[256];
        memcpy(held, saved, sizeof held);
        held[VK_CONTROL] |= 0x80;
        SetKeyboardState(held);
        Click(Centre(earlyItem), MK_CONTROL);
        SetKeyboardState(saved);
        ASSERT_EQ(SelCountEntries(m_window), 2);
        POINT from = Centre(earlyItem);
        from.x += 3;
        Drag(from, {from.x + row.columns * (ColumnX(3) - ColumnX(2)), from.y + row.slots * h});
        ASSERT_EQ(Stored(), row.after);
        UpdateWindow(m_window);
        CalDayViewState* view = View();
        EXPECT_EQ(view->viewFlags & (CAL_VIEW_SURFACES_HELD | CAL_VIEW_SURFACES_DUE), 0) << "nothing held";
        lateItem = ItemOf(late);
        ASSERT_TRUE(lateItem);
        const RECT& g = Grid()->attributes->rect;
        const RECT band = {g.left, lateWas.top + 1, g.right, std::max(lateWas.bottom, lateItem->attributes->rect.bottom) + 2};
        const int w = band.right - band.left, bh = band.bottom - band.top;
        TesCanvas shown(w, bh), fresh(w, bh), blank(w, bh);
        {
            HDC dc = GetDC(m_window);
            BitBlt(shown.Dc(), 0, 0, w, bh, dc, band.left, band.top, SRCCOPY);
            ReleaseDC(m_window, dc);
        }
        ASSERT_TRUE(CalPaintGridSurfaces(m_window, view));
        SetWindowOrgEx(fresh.Dc(), band.left, band.top, nullptr);
        ASSERT_TRUE(CalComposeLayers(fresh.Dc(), Grid(), view, &band, FALSE, TRUE));
        SetWindowOrgEx(fresh.Dc(), 0, 0, nullptr);
        EXPECT_GT(fresh.CountDifferences(blank), w) << "the band holds the grid's lines and a box";
        EXPECT_EQ(shown.CountDifferences(fresh), 0) << "no box left where the later one was, and it shows where it went";
        // The next row starts from a book without them.
        for (BackRecord r : {early, late}) EXPECT_TRUE(BackRecDelete(r)) << UtilGetErrorCode();
    }
}
