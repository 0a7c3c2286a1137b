// The columns of the headed time-grid views: the week days' narrow and wide toggles, adding
// and removing calendars of a view of several, and dragging a calendar's heading elsewhere.
#pragma once

#include <windows.h>

#include "cal_grid.h"

// Cursor kinds of a heading drag (the resource library's).
enum {
    CAL_DROP_CURSOR_FIXED = 10,  // the first column's heading does not move
    CAL_DROP_CURSOR_HERE = 22,   // the column takes the place of the one under the pointer
    CAL_DROP_CURSOR_LEFT = 23,   // ... goes left of it
    CAL_DROP_CURSOR_RIGHT = 24,  // ... right of it; over the first column: no place
    CAL_DROP_CURSOR_FIRST = 24,
};

// One-shot runners of messages 6241 and 6242: the include and remove dialogs for the view's
// calendar; caller words: the CalendarState and the section.
int CalRunIncludeCalendar(PumpMsg* msg, uintptr_t* data);
int CalRunRemoveCalendar(PumpMsg* msg, uintptr_t* data);

// The slot a dragged column's outline at x would drop into: the whole column widths left of
// it, one more past half a width or inside the first column.
int CalDropSlot(int x, int stripLeft, int wide);
// The cursor kind for a drop slot, the column under the pointer and the dragged column.
int CalHeadingDropKind(int slot, int pointerColumn, int ownColumn);
// The heading's column outline (columnDragRect); FALSE when the heading is not the view's.
BOOL CalColumnDragRect(HWND window, CalDayViewState* state, PumpObject* heading);
int CalHeadingDropCursor(HWND window, CalDayViewState* state, int x, int pointerX, PumpObject* heading);
// Moves the dragged heading's calendar to the slot columnDragRect's left names, in one
// write of the book; FALSE (error pending) when the move or the save failed.
BOOL CalReorderCalendars(HWND window, CalDayViewState* state, PumpObject* heading);

// The header strip as the drop target of a dragged heading (both drag kinds' queries and
// drops), and a heading's answer to a press in a view of several calendars.
int CalHeaderStripDropQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalHeaderStripDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// One-shot runner of message 6243, posted by a heading's drop: moves the dropped heading's
// calendar; caller words: the header strip and the heading.
int CalMoveDroppedHeading(PumpMsg* msg, uintptr_t* data);
// The strip entered (wParam 1) or left by a dragged heading: its column's outline shown at the
// pointer, or taken away.
int CalHeaderStripDragTarget(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The heading of this view that a drag carries, or none.
PumpObject* CalDraggedHeading(const PumpMsg* msg, const CalDayViewState* state);
int CalHeadingPress(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
