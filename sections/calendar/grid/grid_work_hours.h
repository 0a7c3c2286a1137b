// Dragging the working day's markers and the slot lines in the time column of a time grid:
// the arithmetic of the zones, the snap, the slide and the slot lengths (plain numbers, no
// window), and the grid's cursor and press handlers that run the three drags.
#pragma once

#include <windows.h>

#include "cal_grid.h"

// What lies under a point of the time column.
enum CalWorkZone {
    CAL_WORK_ZONE_NONE = 0,
    CAL_WORK_ZONE_START_MARKER = 1,
    CAL_WORK_ZONE_END_MARKER = 2,
    CAL_WORK_ZONE_SLOT_LINE = 4,
};

// Tracking bits of the view's viewFlags while a drag runs (also the update flags the
// facing grid gets when it ends).
enum : WORD {
    CAL_WORK_TRACK_START = 0x1,
    CAL_WORK_TRACK_END = 0x2,
    CAL_WORK_TRACK_SLOT = 0x4,
};

// Cursor kinds of the resource library over the time column.
enum {
    CAL_CURSOR_SLOT_LINE = 200,
    CAL_CURSOR_START_MARKER = 201,
    CAL_CURSOR_END_MARKER = 202,
    CAL_CURSOR_SLOT_LONGEST = 203,
    CAL_CURSOR_SLOT_SHORTEST = 204,
};

// The slot lengths a slot-line drag steps through, shortest first.
#define CAL_WORK_SLOT_STEPS 6
extern const int kCalSlotSteps[CAL_WORK_SLOT_STEPS];

// Whether a point lies in the handle strip: the time column (from the grid's left edge to
// left + 8 + the time column's width) without the label area. dayEndY is where the next
// day's 00:00 would be.
BOOL CalInHandleStrip(const CalDayViewState* state, const RECT* grid, int dayEndY, POINT pt);
// The zone of a point already known to be in the handle strip and over no appointment; the
// markers count only when they may move (not in the groupware-hosted store mode).
int CalWorkZoneAt(const CalDayViewState* state, const RECT* grid, POINT pt, BOOL markersMove);
// The cursor kind of a zone at a slot length; 0 lets other handlers choose.
int CalWorkCursorKind(int zone, int slotMinutes);
// Where a released marker comes to rest: the slot line at or above it, the next one when it
// lies more than half a slot past, never below the grid's bottom.
int CalSnapMarker(int edge, int gridTop, int gridBottom, int slotHeight);
// Milliseconds the snap slide waits after pixel k (1 first): 1, 2, 3, 5, 8, ... up to 32.
int CalMarkerSlideDelay(int k);
// The minute of the day at a marker position: 0 to 1440 (the day's last line is 1440, not
// the next day's 00:00).
int CalWorkMinutesAt(int edge, int gridTop, int topMinutes, int slotMinutes, int slotHeight);
// The slot-length step after the pointer moved dy pixels from the press (one step per 2
// pixels); *index gets the step. A length not in the list steps to the shortest.
int CalSlotStepAfterMove(int slotAtPress, int dy, int* index);
// The minute under the slot line at or above a press.
int CalSlotAnchorMinutes(int pressY, int gridTop, int topMinutes, int slotMinutes, int slotHeight);
// The grid's new top minute after a slot length change, keeping the anchor's line under the
// pressed point: n whole new slots above the press, never before 00:00.
int CalTopMinutesForSlot(int anchorMinutes, int newSlotMinutes, int newSlotHeight, int pressY, int gridTop);
// The strip a marker move repaints, across the grid's full width and clamped to it.
RECT CalMarkerRepaintStrip(const RECT* grid, int oldEdge, int newEdge, BOOL startMarker, int markerHeight);

// The grid's handlers (registered on the grid object when it is made): the cursor over the
// time column (PUMP_MSG_QUERY_CURSOR) and the left-button press (WM_LBUTTONDOWN).
int CalWorkHoursCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalWorkHoursPress(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Registers both on a grid that was just made; raises error 1 when the framework refuses.
void CalWorkHoursAttach(HWND window, PumpObject* grid);
// For tests: the millisecond clock the snap slide waits on (none: the system's).
void CalSetMarkerSlideClockForTest(DWORD (*tick)(void));
