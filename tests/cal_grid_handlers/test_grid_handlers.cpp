// The time-grid views' answers in the running program: drags refused and started, the week
// view's collapse boxes, the TimeTracker of an appointment edited in place, and new
// appointments made by typing Return on a time slot or double clicking the grid.
#include "pages_fixture.h"

#include "render/field_edit.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/appointments/appt_fields.h"
#include "sections/calendar/grid/cal_grid.h"
#include "util_controls.h"

namespace {

// ---- the week view's collapse boxes, as plain arithmetic

TEST(CollapseBoxes, AColumnsBoxIsTheSevenPixelsAtItsLeftEdge) {
    // Only the left edges are given, so a box is found from its own edge and the fixed width:
    // column 0 answers for x 30 to 36.
    const int lefts[] = {30, 100, 170};
    struct Row {
        int x;
        int column;
    };
    // Neighbouring x values pin both ends of a box, and -1 stands for no column.
    const Row kRows[] = {{29, -1}, {30, 0}, {36, 0}, {37, -1}, {99, -1}, {100, 1}, {106, 1}, {170, 2}, {176, 2},
                         {177, -1}, {400, -1}};
    for (const Row& row : kRows) EXPECT_EQ(CalCollapseBoxAt(lefts, 3, row.x), row.column) << "x " << row.x;
}

TEST(CollapseBoxes, TheLastExpandedColumnCannotCollapseAndACollapsedOneExpands) {
    struct Row {
        // Nonzero means collapsed. The rule counts the columns still expanded, so a collapsed
        // column may toggle in any state.
        BOOL minimized[7];
        int column;
        BOOL toggles;
        const char* why;
    };
    const Row kRows[] = {
        {{0, 0, 0, 0, 0, 0, 0}, 3, TRUE, "an expanded column among others collapses"},
        {{1, 1, 0, 1, 1, 1, 1}, 2, FALSE, "the last expanded column stays"},
        {{1, 1, 0, 1, 1, 1, 1}, 0, TRUE, "a collapsed column expands"},
        {{1, 0, 0, 1, 1, 1, 1}, 1, TRUE, "one of two expanded columns collapses"},
        {{0, 0, 0, 0, 0, 0, 0}, -1, FALSE, "no box under the pointer"},
        {{0, 0, 0, 0, 0, 0, 0}, 7, FALSE, "past the last column"},
    };
    // The column is checked against 0 and the count before the array is read; -1 is what
    // CalCollapseBoxAt gives beside the boxes, so its answer can be passed straight on.
    for (const Row& row : kRows) EXPECT_EQ(CalMayToggleColumn(row.minimized, 7, row.column), row.toggles) << row.why;
}

// ---- in the program

class GridHandlers : public CalendarOnScreen {
protected:
    // Runs after a failed assertion as well, so a dialog left open does not reach the next test.
    // The loop reads the head of the list anew each time and ends only because destroying a dialog
    // takes it off that list.
    void TearDown() override {
        while (CalApptDialogState* s = *CalApptDialogs()) DestroyWindow(s->dialog);
        CalendarOnScreen::TearDown();
    }

    // The time-grid container of the shown page.
    PumpObject* Container() const {
        // Looks at the direct children of each page area only, left page first; an area may be
        // null.
        for (int side = 0; side < 2; ++side)
            for (PumpObject* c = Area(side) ? Area(side)->firstChild : nullptr; c; c = c->next)
                if (c->attributes->type == CAL_CLASS_GRID_CONTAINER) return c;
        return nullptr;
    }

    // Puts a hand-made object into the page so that a handler can be tried on it. The rectangle is
    // in the same coordinates as the parent's, not relative to it.
    PumpObject* AppendChild(PumpObject* parent, UINT type, UINT id, DWORD flags, const RECT& rect) {
        struct PumpObjectAttributes a = {};
        a.type = type;
        a.id = id;
        a.flags = flags;
        a.rect = rect;
        // The child takes over the parent's key data, which ties it to the same view as the
        // objects the page built itself.
        a.keyData = parent->attributes->keyData;
        a.selectionValue = (uintptr_t)m_calendar;
        return PumpAppendChildObject(m_window, parent, &a, nullptr, nullptr);
    }

    // Uses EXPECT because the ASSERT macros need a function returning void; after a failed read
    // the test goes on with whatever t holds.
    static TesDateTime Field(BackRecord record, int field) {
        TesDateTime t = {};
        EXPECT_TRUE(appt::GetDate(record, field, &t)) << "field " << field;
        return t;
    }

    // The start of the appointment in the open dialog; the dialog must be open.
    TesDateTime DialogStart() {
        CalApptDialogState* s = *CalApptDialogs();
        EXPECT_TRUE(s) << "the appointment dialog is open";
        // Without a dialog the failure is already recorded, and a zero time is returned rather
        // than a null pointer followed.
        return s ? Field(s->record, CAL_FIELD_START) : TesDateTime{};
    }

    // The time slot label of a time on the shown page: the grid's own when it has one.
    PumpObject* SlotLabel(PumpObject* container, int hour, int minute) {
        // The slot's time is packed into its id, minute in the high word and hour in the low one:
        // 14:30 is 0x001E000E.
        UINT id = (UINT)minute << 16 | (UINT)hour;
        if (PumpObject* slot = Find(container, CAL_CLASS_TIME_SLOT, id)) return slot;
        const RECT& r = container->attributes->rect;
        return AppendChild(container, CAL_CLASS_TIME_SLOT, id, PUMP_ATTR_FOCUSABLE,
                           {r.left, r.top + 40, r.left + 40, r.top + 60});
    }
};

// Dates are compared as text so that a failure prints both readably; seconds are left out.
std::string Text(const TesDateTime& t) {
    char text[48];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

TEST_F(GridHandlers, AnEnlargedAppointmentIsNotDraggedAndAnotherOneIs) {
    Show(CAL_VIEW_WEEK_GRID, TesAt(2025, 6, 18));
    PumpObject* container = Container();
    ASSERT_TRUE(container) << "a week on a time grid";
    const RECT& r = container->attributes->rect;
    struct Row {
        DWORD flags;
        int answer;
        const char* why;
    };
    const Row kRows[] = {
        {CAL_ITEM_ENLARGED, PUMP_HANDLED, "enlarged: the drag is refused and nothing else runs"},
        {0, PUMP_CONTINUE, "a plain appointment goes on to the drag"},
    };
    for (const Row& row : kRows) {
        PumpObject* item = AppendChild(container, CAL_CLASS_GRID_ITEM, 0, row.flags,
                                       {r.left + 60, r.top + 100, r.left + 160, r.top + 140});
        ASSERT_TRUE(item);
        PumpMsg msg = PumpMsg();
        // The point lies 20 pixels right of and 10 below the item's corner, inside its rectangle.
        msg.pt = {r.left + 80, r.top + 110};
        // Set to nonzero beforehand, so the check for 0 below proves that the handler cleared it.
        msg.result = 1;
        EXPECT_EQ(PumpEventCountedRaise(m_window, PUMP_MSG_DRAG_BEGIN, 0, 0, item, &msg), row.answer) << row.why;
        if (row.flags & CAL_ITEM_ENLARGED) {
            EXPECT_EQ(msg.result, 0) << "no drag cursor: no drag";
        }
        // Both rows use the same rectangle, so the first item has to go before the second is
        // added.
        ASSERT_TRUE(PumpRemoveObject(m_window, item));
    }
}

// An appointment of this calendar, edited in place on a day page.
class TimeTracker : public GridHandlers {
protected:
    void SetUp() override {
        GridHandlers::SetUp();
        // A fatal failure in the base SetUp returns only from that function; without this check
        // the lines below would run on a half-built fixture.
        ASSERT_FALSE(HasFatalFailure());
        m_entry = Add(TesAt(2025, 6, 18, 10, 0), TesAt(2025, 6, 18, 11, 0), "Review");
        Show(CAL_VIEW_DAY_PAGE, TesAt(2025, 6, 18));
        // The record's address travels in the begin event's lParam; as a member it outlives the
        // whole edit.
        m_edit.section = m_calendar;
        m_edit.entry = m_entry;
    }

    // Raises the edit event directly, with no field editor involved. The icon bits are set first
    // because the handler decides by them whether the tracker appears.
    int BeginEdit(DWORD showIcons) {
        m_state->options.showIcons = (int32_t)showIcons;
        return PumpRaiseEventEvent(m_window, PUMP_MSG_EDIT_BEGIN, 0, (LPARAM)&m_edit, nullptr, nullptr);
    }
    // A store of 0 cancels the edit and 1 keeps it. The end event gets a fresh record in which
    // only the entry is filled in.
    int EndEdit(WPARAM store) {
        FieldEditEntryRecord end = {};
        end.entry = m_entry;
        return PumpRaiseEventEvent(m_window, PUMP_MSG_EDIT_END, store, (LPARAM)&end, nullptr, nullptr);
    }
    // Found by control id among the window's children, so null means that no tracker exists.
    HWND Tracker() const { return GetDlgItem(m_window, CAL_TIME_TRACKER_ID); }

    BackRecord m_entry = 0;
    FieldEditEntryRecord m_edit = {};
};

TEST_F(TimeTracker, DoesNotAppearWithoutShowIconsBit0x80) {
    // 0x7F sets each lower bit, so bit 0x80 alone accounts for the missing tracker.
    EXPECT_EQ(BeginEdit(0x7F), PUMP_CONTINUE) << "the edit goes on";
    EXPECT_FALSE(Tracker());
    // The end event must also pass through when the edit had no tracker to close.
    EXPECT_EQ(EndEdit(1), PUMP_CONTINUE);
}

TEST_F(TimeTracker, ShowsTheAppointmentsSpanOverTheRings) {
    ASSERT_EQ(BeginEdit(0x80), PUMP_CONTINUE);
    HWND tracker = Tracker();
    ASSERT_TRUE(tracker) << "control 39011 over the rings";
    EXPECT_TRUE(IsWindowVisible(tracker));
    char name[32] = "";
    GetClassNameA(tracker, name, sizeof name);
    EXPECT_STREQ(name, UTIL_CLASS_TIME_TRACKER);
    TesDateTime start = {}, end = {};
    ASSERT_NE(SendMessageA(tracker, UTIL_TRACK_GET_START, 0, (LPARAM)&start), UTIL_CTL_FAIL);
    ASSERT_NE(SendMessageA(tracker, UTIL_TRACK_GET_END, 0, (LPARAM)&end), UTIL_CTL_FAIL);
    EXPECT_EQ(Text(start), "2025-06-18 10:00");
    EXPECT_EQ(Text(end), "2025-06-18 11:00");
    // Centred over the rings.
    RECT rings = {}, placed = {};
    ASSERT_TRUE(PumpGetObjectRectByID(m_window, 0x80000300, &rings));
    GetWindowRect(tracker, &placed);
    // GetWindowRect gives screen coordinates while the rings are in the window's own; the count of
    // 2 maps both corners of the rectangle.
    MapWindowPoints(nullptr, m_window, (POINT*)&placed, 2);
    // Only the horizontal centre is checked, with 2 pixels allowed for the halving of odd widths.
    EXPECT_NEAR((placed.left + placed.right) / 2, (rings.left + rings.right) / 2, 2);
    EXPECT_EQ(EndEdit(1), PUMP_CONTINUE);
    EXPECT_FALSE(Tracker()) << "the control goes with the edit";
}

// The user moves the span (notification 200): the appointment's start and end follow; a
// cancelled edit takes them back, a kept one keeps them.
TEST_F(TimeTracker, ItsMoveWritesStartAndEndWhichACancelledEditTakesBack) {
    struct Row {
        WPARAM store;
        const char* start;
        const char* end;
    };
    // The order matters: the cancelled edit puts 10:00 back, so the kept one starts from the same
    // time. The other way round the second row would start at 10:15 and fail.
    const Row kRows[] = {{0, "2025-06-18 10:00", "2025-06-18 11:00"}, {1, "2025-06-18 10:15", "2025-06-18 11:15"}};
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.store ? "kept" : "cancelled");
        ASSERT_EQ(BeginEdit(0x80), PUMP_CONTINUE);
        HWND tracker = Tracker();
        ASSERT_TRUE(tracker);
        // SendMessage returns only after the key is handled, so the new times can be read at once,
        // while the edit is still open. One step is 15 minutes.
        SendMessageA(tracker, WM_KEYDOWN, VK_RIGHT, 0);  // one step later, span kept
        EXPECT_EQ(Text(Field(m_entry, CAL_FIELD_START)), "2025-06-18 10:15");
        EXPECT_EQ(Text(Field(m_entry, CAL_FIELD_END)), "2025-06-18 11:15");
        EXPECT_EQ(EndEdit(row.store), PUMP_CONTINUE);
        EXPECT_FALSE(Tracker());
        EXPECT_EQ(Text(Field(m_entry, CAL_FIELD_START)), row.start);
        EXPECT_EQ(Text(Field(m_entry, CAL_FIELD_END)), row.end);
        if (row.store) {
            EXPECT_TRUE(BackRecWrite(m_entry, 1));
        }
    }
}

// Return on a focused time slot of the grid opens the dialog at the slot's time on the page's
// date; the keys that mean nothing there leave it.
TEST_F(GridHandlers, ReturnOnATimeSlotOpensANewAppointmentAtItsTime) {
    Show(CAL_VIEW_DAY_MULTI, TesAt(2025, 6, 18));
    PumpObject* container = Container();
    ASSERT_TRUE(container) << "a day on a time grid";
    PumpObject* slot = SlotLabel(container, 14, 30);
    ASSERT_TRUE(slot);
    // The character message goes to the window and names no object; the focused slot is what gives
    // the new appointment its time.
    ASSERT_TRUE(PumpSetFocusObject(m_window, slot));
    for (WPARAM key : {VK_BACK, VK_TAB, VK_ESCAPE}) {
        SendMessageA(m_window, WM_CHAR, key, 0);
        // Lets posted work run before the check, so a dialog opened late would be noticed too.
        PumpPending();
        EXPECT_FALSE(*CalApptDialogs()) << "key " << key << " opens nothing";
    }
    SendMessageA(m_window, WM_CHAR, VK_RETURN, 0);
    PumpPending();
    ASSERT_TRUE(*CalApptDialogs());
    // A day view can stand on either page, so the expected date comes from the side that holds the
    // container: right unless its parent is the left area.
    TesDateTime page = m_state->rightDate;
    if (container->parent == Area(0)) page = m_state->leftDate;
    EXPECT_EQ(Text(DialogStart()), Text(TesAt(page.year, page.month, page.day, 14, 30)));
}

// Return with the focus elsewhere than a time slot is not the grid's.
TEST_F(GridHandlers, ReturnWithoutAFocusedTimeSlotOpensNothing) {
    Show(CAL_VIEW_DAY_MULTI, TesAt(2025, 6, 18));
    PumpObject* container = Container();
    ASSERT_TRUE(container);
    const RECT& r = container->attributes->rect;
    // The id is the one a 14:30 slot would have and the object is focusable too; only its type
    // differs, so the type must be what turns Return away.
    PumpObject* other = AppendChild(container, CAL_CLASS_GRID_ITEM, 0x0E | 30 << 16, PUMP_ATTR_FOCUSABLE,
                                    {r.left + 60, r.top + 40, r.left + 100, r.top + 60});
    ASSERT_TRUE(other);
    ASSERT_TRUE(PumpSetFocusObject(m_window, other));
    SendMessageA(m_window, WM_CHAR, VK_RETURN, 0);
    PumpPending();
    EXPECT_FALSE(*CalApptDialogs());
}

}  // namespace

namespace {

// The menu of a day asks for its editable child: the focusable object under the point.
TEST_F(GridHandlers, ADayNamesItsFocusableChildUnderThePointer) {
    Add(TesAt(2025, 6, 19, 9, 0), TesAt(2025, 6, 19, 10, 0), "Standup");
    Show(CAL_VIEW_WEEK_SPREAD, TesAt(2025, 6, 18));
    PumpObject* thursday = DayOf(1, CAL_ID_DAY);
    ASSERT_TRUE(thursday);
    std::vector<PumpObject*> rows = Rows(thursday);
    PumpObject* row = nullptr;
    // Rows without an entry are passed over, and if several qualify the last one is used.
    for (PumpObject* r : rows)
        if (r->attributes->entry && (r->attributes->flags & PUMP_ATTR_FOCUSABLE)) row = r;
    ASSERT_TRUE(row) << "the appointment's row";
    const RECT& r = row->attributes->rect;
    PumpMsg msg = PumpMsg();
    msg.pt = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The event is raised on the day, not on the row, so the handler has to find the child from
    // the point; it hands the object back through msg.result.
    EXPECT_EQ(PumpEventCountedRaise(m_window, PUMP_MSG_MENU_TARGET, 0, 0, thursday, &msg), PUMP_HANDLED);
    auto* answer = (PumpObject*)msg.result;
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->attributes->flags & PUMP_ATTR_FOCUSABLE);
    // The answer need not be the row itself: a focusable object that contains the point is enough.
    EXPECT_TRUE(PtInRect(&answer->attributes->rect, msg.pt));
}

}  // namespace
