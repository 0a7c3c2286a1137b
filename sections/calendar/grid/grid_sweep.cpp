// A press on the empty time grid dragged over its slots sweeps a span of time. The grid is
// the sweep's only target; while the drag is over it nothing is written, and when the drag
// leaves it (the release raises the leave too) the span between the pressed slot and the
// slot under the pointer becomes a new appointment whose text is typed in place.
#include "grid_moves.h"

#include "book/book_input.h"
#include "grid_view_private.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/pages/cal_pages.h"

namespace {

const UINT kEndInPlaceEdit = PUMP_MSG_QUICK_ENTRY_END;  // 6240

// Whether the drag is a sweep: the grid or one of its time labels was pressed.
bool IsSweep(const PumpMsg* msg) {
    const auto* drag = (const uintptr_t*)msg->lParam;
    if (!drag || drag[BOOK_DRAG_OFFSET] != BOOK_DRAG_ENTRIES) return false;
    const auto* dragged = (PumpObject*)drag[BOOK_DRAG_OBJECT];
    if (!dragged || !dragged->attributes) return false;
    const UINT type = dragged->attributes->type;
    return type == CAL_CLASS_TIME_GRID || type == CAL_CLASS_TIME_SLOT;
}

// The page part (left or right) an object lies in; 0 outside both.
UINT PagePartOf(PumpObject* object) {
    for (PumpObject* a = object; a; a = a->parent) {
        const UINT id = a->attributes->id;
        if (id == CAL_PART_LEFT_AREA || id == CAL_PART_RIGHT_AREA) return id;
    }
    return 0;
}

PumpObject* ContainerOf(PumpObject* object) {
    PumpObject* a = object;
    while (a && a->attributes->type != CAL_CLASS_GRID_CONTAINER) a = a->parent;
    return a;
}

// Where the pointer is, held inside the grid: a sweep dragged past the grid's top or bottom
// ends on its first or last slot.
POINT PointerInGrid(HWND window, PumpObject* grid) {
    POINT pt = {};
    GetCursorPos(&pt);
    ScreenToClient(window, &pt);
    const RECT& g = grid->attributes->rect;
    if (pt.x < g.left) pt.x = g.left;
    if (pt.x >= g.right) pt.x = g.right - 1;
    if (pt.y < g.top) pt.y = g.top;
    if (pt.y >= g.bottom) pt.y = g.bottom - 1;
    return pt;
}

}  // namespace

void CalSweepNoteStart(HWND, CalDayViewState* state, PumpObject* object, int y) {
    UtilClearDateTime(&state->sweepStart);
    CalendarState* calendar = CalViewCalendarOf(object);
    PumpObject* slot = CalGridSlotAt(state, y);
    if (!calendar || !slot) return;
    TesDateTime at = PagePartOf(object) == CAL_PART_LEFT_AREA ? calendar->leftDate : calendar->rightDate;
    if (!UtilIsValidDate(&at)) return;
    at.hour = (uint8_t)(slot->attributes->id & 0xff);
    at.minute = (uint8_t)((slot->attributes->id >> 16) & 0xff);
    at.second = at.hundredths = 0;
    state->sweepStart = at;
}

int CalGridAcceptSweep(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    if (!IsSweep(msg)) return PUMP_CONTINUE;
    CalDayViewState* state = CalViewStateOf(object);
    if (!state || object != state->gridObject) return PUMP_CONTINUE;
    return CalGuarded([&]() -> int {
        // A read-only calendar takes no sweep; nothing else takes one either.
        if (!CalDropTargetWritable(CalDropTargetSection(msg->window, object, msg->pt))) {
            msg->result = 0;
            return PUMP_HANDLED;
        }
        msg->result = (LRESULT)object;
        return PUMP_HANDLED;
    });
}

int CalGridSweepTarget(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    if (!IsSweep(msg)) return PUMP_CONTINUE;
    CalDayViewState* state = CalViewStateOf(object);
    if (!state || !state->gridObject) return PUMP_CONTINUE;
    HWND window = msg->window;
    return CalGuarded([&]() -> int {
        const bool wasOver = state->columnDragPos != 0;
        state->columnDragPos = (int)msg->wParam;
        state->columnDragActive = (int)msg->wParam;
        if (msg->wParam) {
            // An editor left open elsewhere ends before the new span is swept.
            PumpRaiseEventEvent(window, kEndInPlaceEdit, 1, 0, nullptr, nullptr);
            return PUMP_HANDLED;
        }
        if (!wasOver || !UtilIsValidDate(&state->sweepStart)) return PUMP_HANDLED;
        const UINT part = PagePartOf(object);
        if (!part) return PUMP_HANDLED;
        PumpMsg start = PumpMsg();
        start.window = window;
        start.pt = PointerInGrid(window, state->gridObject);
        const CalInPlaceRequest request = {part, ContainerOf(object), TRUE};
        const TesDateTime from = state->sweepStart;
        return CalStartInPlaceText(&start, &request, &from) ? PUMP_HANDLED : PUMP_FAIL;
    });
}

int CalGridDropSweep(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    // The sweep's appointment was made as the drag left the grid, just before the drop.
    return IsSweep(msg) ? PUMP_HANDLED : PUMP_CONTINUE;
}
