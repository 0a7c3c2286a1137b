// The time column's handles: the cursor over the working day's markers and the slot lines,
// and the three drags they start (the day's start, its end, the slot length). A drag writes
// the Calendar's options when the button comes up, and the facing page's grid follows.
#include "grid_work_hours.h"

#include "app_data.h"
#include "app_state.h"
#include "bookfile/bookfile.h"
#include "grid_view_private.h"
#include "sections/calendar/pages/cal_pages.h"
#include "sections/sect_options.h"

namespace {

// The one drag that may run: its view and the two handlers that live while it does.
struct WorkDrag {
    // Non-null only while a drag runs. CalWorkHoursPress checks it to refuse a second drag, and
    // EndDrag empties the record.
    CalDayViewState* state;
    SectionInstance* section;
    PumpHandler* move;
    PumpHandler* up;
};
WorkDrag g_drag;

// Null means GetTickCount is the clock.
DWORD (*g_tick)(void) = nullptr;
DWORD Tick() { return g_tick ? g_tick() : GetTickCount(); }

HCURSOR CursorOfKind(int kind) { return PrefsLoadCursor(UtilGetResourceModule(), kind); }
void ShowCursorOfKind(int kind) {
    if (HCURSOR c = CursorOfKind(kind)) SetCursor(c);
}

// The casts to short keep the sign: with the mouse captured, a pointer left of or above the window
// gives negative coordinates, and 0xFFFB must read as -5, not 65531.
POINT MousePoint(const PumpMsg* msg) { return POINT{(short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam)}; }

// Both loops stop at the array limits as well as at the stored counts, so a count larger than the
// arrays never reads past them.
bool OverAppointment(const CalDayViewState* state, POINT pt) {
    for (int c = 0; c < state->columnCount && c < CAL_GRID_MAX_COLUMNS; ++c)
        for (int i = 0; i < state->itemCount[c] && i < CAL_GRID_MAX_ITEMS; ++i) {
            PumpObject* item = state->columnItems[c][i];
            if (item && !PumpIsObjectRemoved(item) && PtInRect(&item->attributes->rect, pt)) return true;
        }
    return false;
}

// The zone under a point of the grid; -1 outside the handle strip or over an appointment.
int ZoneAt(PumpObject* grid, const CalDayViewState* state, POINT pt) {
    const RECT& g = grid->attributes->rect;
    // The strip test runs first, so the appointments are searched only for points that lie in the
    // strip.
    if (!CalInHandleStrip(state, &g, CalDayEndY(grid, state), pt) || OverAppointment(state, pt)) return -1;
    // In store mode 1 the markers are not offered as handles, so a point on one can only count as
    // a slot line or as nothing.
    return CalWorkZoneAt(state, &g, pt, g_App.StoreMode != 1);
}

int MinuteOfDay(const TesDateTime& t) { return t.hour * 60 + t.minute; }

// The bottom is a valid position here, since a marker may stand on the grid's last line.
int ClampToGrid(const RECT& g, int y) { return y < g.top ? (int)g.top : y > g.bottom ? (int)g.bottom : y; }

// Redraws the grid's surfaces and copies a part of them to the screen.
bool RepaintGrid(HWND window, CalDayViewState* state, const RECT& part) {
    // The surfaces must be painted before the copy below, which would otherwise put the old
    // picture on the screen.
    if (!CalPaintGridSurfaces(window, state)) return false;
    CalWindowDc dc(window);
    if (!dc.Get()) {
        UtilRaiseError(6, "GetDC");
        return false;
    }
    return CalRepaintGridRect(window, dc.Get(), state->gridObject, state, &part, FALSE) != FALSE;
}

// Returns a reference into workHoursRect, so assigning to it moves the band itself. The choice
// rests on the start bit, which therefore has to stay set until the release has finished.
LONG& MovedEdge(CalDayViewState* state) {
    return (state->viewFlags & CAL_WORK_TRACK_START) ? state->workHoursRect.top : state->workHoursRect.bottom;
}

// Puts the moved marker at y and repaints what changed.
bool MoveMarker(HWND window, CalDayViewState* state, int y) {
    const RECT& g = state->gridObject->attributes->rect;
    state->savedWorkHoursRect = state->workHoursRect;
    LONG& edge = MovedEdge(state);
    const int old = edge;
    edge = ClampToGrid(g, y);
    // The strip covers the old and the new picture. A start marker 12 high that moves from 100 to
    // 110 repaints 82 to 122: half a height plus a full one above, one full height below, then
    // clamped to the grid.
    const RECT strip = CalMarkerRepaintStrip(&g, old, edge, (state->viewFlags & CAL_WORK_TRACK_START) != 0,
                                             state->markerHeight);
    return RepaintGrid(window, state, strip);
}

// ---- the monochrome mask a slot-line drag keeps of the grid

void DropMask(CalDayViewState* state) {
    HDC& dc = state->ghostMaskDC;
    if (!dc) return;
    // savedBitmaps[4] holds the bitmap the DC was created with. Selecting it back hands over the
    // mask bitmap, which can be deleted only once no DC has it selected. With no mask DC the
    // function returns early, so calling it twice does no harm.
    HGDIOBJ own = state->savedBitmaps[4] ? SelectObject(dc, state->savedBitmaps[4]) : nullptr;
    if (own) DeleteObject(own);
    state->savedBitmaps[4] = nullptr;
    DeleteDC(dc);
    dc = nullptr;
}

// An earlier mask is dropped first, because its DC and saved bitmap would be overwritten below.
// Failures are raised as errors, and the press handler catches them to drop what was made.
void MakeMask(HWND window, CalDayViewState* state) {
    DropMask(state);
    const RECT& g = state->gridObject->attributes->rect;
    CalWindowDc screen(window);
    if (!screen.Get()) UtilRaiseError(6, "GetDC");
    HBITMAP bitmap = CreateBitmap(std::max(1, (int)(g.right - g.left)), std::max(1, (int)(g.bottom - g.top)), 1, 1,
                                  nullptr);
    if (!bitmap) UtilRaiseError(6, "CreateBitmap");
    HDC dc = CreateCompatibleDC(screen.Get());
    if (!dc) {
        // The bitmap is not yet selected into a DC that DropMask knows of, so it has to be freed
        // here.
        DeleteObject(bitmap);
        UtilRaiseError(6, "CreateCompatibleDC");
    }
    state->savedBitmaps[4] = (HBITMAP)SelectObject(dc, bitmap);
    state->ghostMaskDC = dc;
    // With this origin the mask takes the grid's own coordinates: for a grid at (40, 100), that
    // point lands on the bitmap's first pixel. The copy below can then use the same numbers for
    // source and target.
    SetWindowOrgEx(dc, g.left, g.top, nullptr);
    BitBlt(dc, g.left, g.top, g.right - g.left, g.bottom - g.top, state->gridDC, g.left, g.top, SRCCOPY);
}

// The anchor of a view for a press at a height above its grid's top.
void SetAnchor(CalDayViewState* view, const CalendarState* calendar, int offset) {
    const RECT& g = view->gridObject->attributes->rect;
    // With a top of 8:00 (480), 30-minute slots 20 pixels high and a press 50 pixels down, the
    // line above the press is at 40, so the anchor is 480 + 60 = 540, or 9:00.
    const int minutes = CalSlotAnchorMinutes(g.top + offset, g.top, MinuteOfDay(view->topTime),
                                             CalGridSlotMinutes(calendar), view->slotHeight);
    view->pointerTime = CalGridAtMinute(&view->topTime, minutes);
}

// A view's top after the slot length changed, from its own anchor.
bool FollowSlot(HWND window, CalDayViewState* view, const CalendarState* calendar, int offset) {
    // The slot height comes first because the new top is worked out from it. With the anchor at
    // 9:00, 15-minute slots 20 pixels high and a press 50 pixels down, two whole slots fit above
    // the press, so the top becomes 540 - 30 = 510 and the 9:00 line is again at 40.
    if (!CalComputeSlotHeight(window, view->gridObject, view)) return false;
    const RECT& g = view->gridObject->attributes->rect;
    const int top = CalTopMinutesForSlot(MinuteOfDay(view->pointerTime), CalGridSlotMinutes(calendar),
                                         view->slotHeight, g.top + offset, g.top);
    view->topTime = CalGridAtMinute(&view->topTime, top);
    return true;
}

// ---- ending a drag

void EndDrag(HWND window) {
    if (g_drag.move) PumpRemoveEventEvent(window, WM_MOUSEMOVE, g_drag.move);
    if (g_drag.up) PumpRemoveEventEvent(window, WM_LBUTTONUP, g_drag.up);
    // Only the three tracking bits are cleared; the view's other flags stay as they are.
    if (g_drag.state) g_drag.state->viewFlags &= (WORD) ~(CAL_WORK_TRACK_START | CAL_WORK_TRACK_END | CAL_WORK_TRACK_SLOT);
    // The record is emptied before ReleaseCapture, which sends WM_CAPTURECHANGED at once, so code
    // run by that message finds no drag.
    g_drag = WorkDrag();
    ReleaseCapture();
}

// The marker slides to its slot line a pixel at a time, slower as it nears it.
bool SlideMarker(HWND window, CalDayViewState* state) {
    const RECT& g = state->gridObject->attributes->rect;
    LONG& edge = MovedEdge(state);
    // For a grid top of 100 and 20-pixel slots, an edge at 131 is 11 past its line and goes on to
    // 140, while one at 130 is exactly half way and returns to 120.
    const int target = CalSnapMarker(edge, g.top, g.bottom, state->slotHeight);
    const int step = target > edge ? 1 : -1;
    // From 131 to 140 the nine steps wait 1, 2, 3, 5, 8, 12, 18, 27 and 32 ms, about 108 in all.
    // An edge already on its line skips the loop.
    for (int k = 1; edge != target; ++k) {
        const DWORD began = Tick();
        const int old = edge;
        edge += step;
        RECT strip = CalMarkerRepaintStrip(&g, old, edge, (state->viewFlags & CAL_WORK_TRACK_START) != 0,
                                           state->markerHeight);
        if (!RepaintGrid(window, state, strip)) return false;
        // The wait counts from before the repaint, so painting time is part of the delay. The
        // unsigned difference stays right when the tick count wraps to zero. No messages are
        // handled while the marker slides.
        while (Tick() - began < (DWORD)CalMarkerSlideDelay(k)) {
        }
    }
    return true;
}

// The marker is moved to the release point and snapped before the minutes are read from it, so the
// saved hours fall on slot lines.
bool ReleaseMarker(HWND window, CalDayViewState* state, SectionInstance* section, POINT pt) {
    CalendarState* calendar = CalGetState(section);
    if (!calendar || !MoveMarker(window, state, pt.y) || !SlideMarker(window, state)) return false;
    RECT& band = state->workHoursRect;
    if (band.bottom < band.top) {
        // The markers were dragged past each other. Swapping the edges makes the upper one the
        // start, so the start saved below is not later than the end.
        std::swap(band.top, band.bottom);
        if (!RepaintGrid(window, state, state->gridObject->attributes->rect)) return false;
    }
    const RECT& g = state->gridObject->attributes->rect;
    const int slot = CalGridSlotMinutes(calendar), topMinutes = MinuteOfDay(state->topTime);
    // With the top at 8:00, 30-minute slots 20 pixels high and an edge 40 pixels down, this gives
    // 480 + 60 = 540, or 9:00.
    const int start = CalWorkMinutesAt(band.top, g.top, topMinutes, slot, state->slotHeight);
    const int end = CalWorkMinutesAt(band.bottom, g.top, topMinutes, slot, state->slotHeight);
    if (g_App.StoreMode != 1) {
        calendar->options.workDayStart = (int16_t)start;
        calendar->options.workDayEnd = (int16_t)end;
    }
    const TesDateTime* date = CalGridPageDate(calendar, state->gridObject->attributes);
    state->workStart = CalGridAtMinute(date, start);
    state->workEnd = CalGridAtMinute(date, end);
    // The options are saved before the grids are updated; if saving fails, the update is skipped
    // and the release fails.
    if (!SectSaveCalendarOptions(section, &calendar->options)) return false;
    // viewFlags still carries the tracking bit here and is passed on as the update flags, so
    // EndDrag may clear it only after this call.
    return CalUpdateGrids(window, state, section, state->viewFlags, 0, FALSE) != FALSE;
}

bool ReleaseSlotLine(HWND window, CalDayViewState* state, SectionInstance* section) {
    // The mask goes first, so it is freed even when a later step fails. The new slot length is
    // already in the options, put there by the moves, and is only saved here.
    DropMask(state);
    CalendarState* calendar = CalGetState(section);
    if (!calendar || !CalRelayoutTimeSlots(window, section, state)) return false;
    if (!SectSaveCalendarOptions(section, &calendar->options)) return false;
    return CalUpdateGrids(window, state, section, state->viewFlags, 0, FALSE) != FALSE;
}

// ---- the drag's window handlers

int OnDragMove(PumpMsg* msg, uintptr_t*) {
    CalDayViewState* state = g_drag.state;
    if (!state || !state->gridObject) return PUMP_CONTINUE;
    HWND window = msg->window;
    const POINT pt = MousePoint(msg);
    return CalGuarded([&]() -> int {
        if (state->viewFlags & (CAL_WORK_TRACK_START | CAL_WORK_TRACK_END)) {
            // A copy from before the move, needed to tell whether this move made the markers cross
            // or uncross.
            const RECT before = state->workHoursRect;
            if (!MoveMarker(window, state, pt.y)) return PUMP_FAIL;
            const bool crossed = state->workHoursRect.bottom < state->workHoursRect.top;
            const bool was = before.bottom < before.top;
            const bool start = (state->viewFlags & CAL_WORK_TRACK_START) != 0;
            // The cursor changes only when the order of the markers flips. A start marker dragged
            // below the end becomes the end, and an end marker dragged above the start becomes the
            // start; uncrossing gives each its own cursor back.
            if (crossed != was)
                ShowCursorOfKind(crossed == start ? CAL_CURSOR_END_MARKER : CAL_CURSOR_START_MARKER);
            return PUMP_HANDLED;
        }
        if (!(state->viewFlags & CAL_WORK_TRACK_SLOT)) return PUMP_CONTINUE;
        CalendarState* calendar = CalGetState(g_drag.section);
        if (!calendar) return PUMP_HANDLED;
        int index = 0;
        // The step counts from the length and position at the press, not from the last move, so
        // moving back restores the length. From 15 minutes, 4 pixels down is two steps, to 30, and
        // 3 pixels is one step, to 20.
        const int length = CalSlotStepAfterMove(state->dragScale, pt.y - state->dragPointerY, &index);
        const int* steps = kCalSlotSteps;
        // A starting length outside the list gets index 0 whatever the movement, so the cursor is
        // left alone rather than shown as the shortest.
        if (std::find(steps, steps + CAL_WORK_SLOT_STEPS, state->dragScale) != steps + CAL_WORK_SLOT_STEPS)
            ShowCursorOfKind(index == CAL_WORK_SLOT_STEPS - 1 ? CAL_CURSOR_SLOT_LONGEST
                             : index == 0                     ? CAL_CURSOR_SLOT_SHORTEST
                                                              : CAL_CURSOR_SLOT_LINE);
        if (length == CalGridSlotMinutes(calendar)) return PUMP_HANDLED;
        // The option has to change before FollowSlot, which reads the slot length back from the
        // calendar.
        calendar->options.timeSlot = (uint16_t)length;
        // Measured from the grid's top, so the same offset can be applied to the facing page's
        // grid.
        const int offset = state->dragPointerY - state->gridObject->attributes->rect.top;
        if (!FollowSlot(window, state, calendar, offset)) return PUMP_FAIL;
        if (CalDayViewState* other = CalOtherPageView(window, state))
            if (other->gridObject && !FollowSlot(window, other, calendar, offset)) return PUMP_FAIL;
        // The markers' positions depend on the top and the slot height just changed, so they are
        // recalculated before the repaint.
        CalComputeWorkHoursRect(state->gridObject, state, &state->workHoursRect);
        return RepaintGrid(window, state, state->gridObject->attributes->rect) ? PUMP_HANDLED : PUMP_FAIL;
    });
}

int OnDragRelease(PumpMsg* msg, uintptr_t*) {
    CalDayViewState* state = g_drag.state;
    SectionInstance* section = g_drag.section;
    HWND window = msg->window;
    if (!state || !state->gridObject) {
        // With no grid left there is nothing to save, but the handlers and the capture still have
        // to go.
        EndDrag(window);
        return PUMP_CONTINUE;
    }
    int result = CalGuarded([&]() -> int {
        const bool ok = (state->viewFlags & CAL_WORK_TRACK_SLOT) ? ReleaseSlotLine(window, state, section)
                                                                 : ReleaseMarker(window, state, section, MousePoint(msg));
        return ok ? PUMP_CONTINUE : PUMP_FAIL;
    });
    // The flags and the capture go whatever the release did.
    if (!result) DropMask(state);
    // This must follow the release work, which reads the tracking bits to know which edge moved
    // and what to update.
    EndDrag(window);
    // The book's own button-up still runs, so that its press state ends as after any click.
    return result;
}

// Starts tracking one of the three drags: capture and the two handlers, all or nothing.
bool StartDrag(HWND window, CalDayViewState* state, SectionInstance* section, WORD flag) {
    if (!PumpBeginEventGroup(window)) return false;
    bool ok = false;
    try {
        g_drag = WorkDrag{state, section, nullptr, nullptr};
        // PUMP_FRONT puts the drag's handlers ahead of others for the window. The button-up
        // handler is tried only if this one was added.
        g_drag.move = PumpAddEventEvent(window, WM_MOUSEMOVE, PUMP_FRONT, nullptr, OnDragMove, nullptr);
        g_drag.up = g_drag.move ? PumpAddEventEvent(window, WM_LBUTTONUP, PUMP_FRONT, nullptr, OnDragRelease, nullptr)
                                : nullptr;
        ok = g_drag.up != nullptr;
    } catch (CTesException*) {
        ok = false;
    }
    PumpEndEventGroup(window, ok);
    if (!ok) {
        g_drag = WorkDrag();
        return false;
    }
    // The bit is set only once both handlers exist, so a failed start leaves the view's flags
    // untouched.
    state->viewFlags |= flag;
    // The capture keeps moves and the button-up coming to this window when the pointer leaves it;
    // without it a release outside would not end the drag.
    SetCapture(window);
    return true;
}

}  // namespace

void CalSetMarkerSlideClockForTest(DWORD (*tick)(void)) { g_tick = tick; }

int CalWorkHoursCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    CalDayViewState* state = CalViewOfAttr(attr);
    CalendarState* calendar = CalGridCalendarOf(attr);
    if (!state || !calendar || state->gridObject != object) return PUMP_CONTINUE;
    // A point outside the strip gives -1, raised here to the empty zone, whose kind is 0, so other
    // handlers choose the cursor.
    const int kind = CalWorkCursorKind(std::max(0, ZoneAt(object, state, msg->pt)), CalGridSlotMinutes(calendar));
    HCURSOR cursor = kind ? CursorOfKind(kind) : nullptr;
    if (!cursor) return PUMP_CONTINUE;
    msg->result = (LRESULT)cursor;
    return PUMP_HANDLED;
}

int CalWorkHoursPress(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    CalDayViewState* state = CalViewOfAttr(attr);
    SectionInstance* section = CalSectionOfAttr(attr);
    CalendarState* calendar = CalGetState(section);
    if (!state || !calendar || state->gridObject != object || g_drag.state) return PUMP_CONTINUE;
    HWND window = msg->window;
    const POINT pt = MousePoint(msg);
    const int zone = ZoneAt(object, state, pt);
    // Presses outside the strip or on an appointment pass on before the edit is committed.
    if (zone < 0) return PUMP_CONTINUE;
    return CalGuarded([&]() -> int {
        // Any press in the strip ends the edit going on, even where no handle lies.
        if (!PumpRaiseEventEvent(window, CAL_MSG_COMMIT_EDIT, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
        if (zone == CAL_WORK_ZONE_NONE) return PUMP_CONTINUE;
        if (zone == CAL_WORK_ZONE_START_MARKER || zone == CAL_WORK_ZONE_END_MARKER)
            return StartDrag(window, state, section, zone == CAL_WORK_ZONE_START_MARKER ? CAL_WORK_TRACK_START
                                                                                      : CAL_WORK_TRACK_END)
                       ? PUMP_HANDLED
                       : PUMP_FAIL;
        // A slot line: the mask, the press and the anchors on both pages.
        try {
            MakeMask(window, state);
        } catch (CTesException*) {
            DropMask(state);
            throw;
        }
        state->dragPointerY = pt.y;
        // Together with dragPointerY this is the fixed base from which every later move is
        // measured.
        state->dragScale = CalGridSlotMinutes(calendar);
        const int offset = pt.y - object->attributes->rect.top;
        // Both anchors must be taken now, while the slot length and heights are still those of the
        // press; the first step of the drag changes them.
        SetAnchor(state, calendar, offset);
        if (CalDayViewState* other = CalOtherPageView(window, state))
            if (other->gridObject) SetAnchor(other, calendar, offset);
        if (!RepaintGrid(window, state, object->attributes->rect) ||
            !StartDrag(window, state, section, CAL_WORK_TRACK_SLOT)) {
            // Without a running drag no release will come to free the mask, so it is dropped here.
            DropMask(state);
            return PUMP_FAIL;
        }
        return PUMP_HANDLED;
    });
}

void CalWorkHoursAttach(HWND window, PumpObject* grid) {
    if (!PumpAddObjectEvent(window, grid, PUMP_CHAIN_BEFORE, PUMP_FRONT, PUMP_MSG_QUERY_CURSOR, CalWorkHoursCursor) ||
        !PumpAddObjectEvent(window, grid, PUMP_CHAIN_BEFORE, PUMP_FRONT, WM_LBUTTONDOWN, CalWorkHoursPress))
        UtilRaiseError(1, "Pump failure in PumpAddObjectEvent");
}
