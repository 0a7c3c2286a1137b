// What the time grid's scrolling, edge resizing and drops share with each other and with
// their tests: the tick source the slides wait on, the program-wide animation mode, the
// one-slot scroll's steps, the edge resize's handlers and the drop handlers of the view's
// object classes.
#pragma once

#include <windows.h>

#include "cal_grid.h"

// ==== ticks and the scroll animation mode (grid_scroll.cpp)

// The millisecond tick count the slides wait on: the system's unless a test put its own.
typedef DWORD (*CalTickProc)(void);
CalTickProc CalSetTickSource(CalTickProc source);
DWORD CalTicks(void);
// Waits until the tick count has moved on by at least ms (by any amount for 0).
void CalWaitTicks(DWORD ms);
// 0 not measured yet, 1 slide, 2 jump in one step; one value for the whole program.
enum { CAL_SCROLL_UNMEASURED = 0, CAL_SCROLL_SLIDE = 1, CAL_SCROLL_JUMP = 2 };
int CalScrollAnimationMode(void);
void CalSetScrollAnimationMode(int mode);
// The first scroll measured at this many milliseconds or more jumps from then on.
#define CAL_SCROLL_SLOW_MS 800

// Stock pictures of the scroll arrows: nothing hidden, appointments hidden that way.
enum {
    CAL_STOCK_MORE_ABOVE = 121,
    CAL_STOCK_MORE_BELOW = 122,
    CAL_STOCK_HIDDEN_ABOVE = 176,
    CAL_STOCK_HIDDEN_BELOW = 177,
};
#define CAL_ARROW_DISABLED 0x400u

// One scroll step's parts, in the order a scroll runs them.
BOOL CalMoveSlotObjects(HWND window, CalDayViewState* state, int dy);
BOOL CalMoveItemObjects(HWND window, CalDayViewState* state, int dy);
BOOL CalScrollLayers(HWND window, CalDayViewState* state, int dy, RECT* uncovered);
BOOL CalAnimateScroll(HWND window, HDC windowDC, PumpObject* grid, CalDayViewState* state, int dy,
                      const RECT* uncovered, BOOL lastStep);
BOOL CalUpdateArrowStates(HDC windowDC, HWND window, PumpObject* grid, CalDayViewState* state);
BOOL CalUpdateMoreIndicators(HDC windowDC, HWND window, PumpObject* grid, CalDayViewState* state);
// Paints one object now, into the DC given or into one taken for the purpose.
BOOL CalPaintObjectNow(HDC windowDC, HWND window, PumpObject* object);
// The minutes one scroll step covers at a scale: an hour at 60, else the scale.
int CalScrollStepMinutes(int scale);

// ==== drops on days and on the grid (grid_drop.cpp, grid_drop_objects.cpp)

// Entry drags: accepting over a day, a container or a bar, and dropping on a day or a
// container; the grid's own accept, drop and feedback.
int CalDayAcceptEntries(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalDayDropEntries(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalGridAcceptEntries(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalGridDropEntries(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalGridDropFeedback(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Hovering a drag over a bar scrolls the grid every 100 ms (timer 2024).
int CalBarDragHover(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalBarHoverTimer(PumpMsg* msg, uintptr_t* data);
// Object drags: the new-entry and clipboard objects accepted and dropped on a day or the grid.
int CalAcceptObject(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Over the grid the new-entry object shows the box it would make, from the pointer's slot.
int CalGridNewEntryFeedback(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalDayDropObject(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalGridDropObject(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The page's share of Paste: pasted entries go to the focused day (page scope, 5519).
int CalPasteIntoFocusedDay(PumpMsg* msg, uintptr_t* data);
// Registers the drop handlers of the view's object classes (class scope, once per window).
BOOL CalRegisterDropHandlers(HWND window);

// Where a drop on an object goes (at the pointer: the column's calendar in the several-
// calendars view), and whether that calendar's file takes changes.
SectionInstance* CalDropTargetSection(HWND window, PumpObject* object, POINT pt);
BOOL CalDropTargetWritable(const SectionInstance* section);

// A press-and-drag over the grid's slots (not on an appointment) sweeps a span of time: the
// press notes its slot, the grid takes the drag while it is over it, and the drag leaving the
// grid (the release among others) makes the span's appointment and opens its editor.
void CalSweepNoteStart(HWND window, CalDayViewState* state, PumpObject* object, int y);
int CalGridAcceptSweep(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalGridSweepTarget(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalGridDropSweep(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);

// What an entry dropped on a day becomes: the day's date with its own time of day and
// duration, or the whole day when it had no date. FALSE when a date cannot be made.
BOOL CalDropDates(const TesDateTime* start, const TesDateTime* end, const TesDateTime* day, TesDateTime* newStart,
                  TesDateTime* newEnd);
// A grid drop's shift of an entry: its new times, and whether both stay within the day
// (an entry the shift would take out of its day is left as it is).
BOOL CalShiftWithinDay(const TesDateTime* start, const TesDateTime* end, long shiftMinutes, const TesDateTime* day,
                       TesDateTime* newStart, TesDateTime* newEnd);
// The copy made by a drop in its own section: no reminder, invitation "0", no repeat rule,
// no group message id.
BOOL CalClearCopyFields(BackRecord copy);
// A series the copy of another section's entry brought (a Planner event of several days)
// starts where the copy now does: its first and last days move by the days from `from` to
// `to`. TRUE without a rule.
BOOL CalMoveRuleWithCopy(uintptr_t rule, const TesDateTime* from, const TesDateTime* to);

// ==== changing an appointment's times by its edges (grid_resize.cpp)

// The edge band a point lies in on an appointment's box: 1 top, 2 bottom, 0 neither. A band
// is 4 pixels, or half the box when it is less than 8 pixels high.
enum { CAL_EDGE_NONE = 0, CAL_EDGE_TOP = 1, CAL_EDGE_BOTTOM = 2 };
int CalItemEdgeAt(const RECT* box, POINT pt);
// The slot line a released edge goes to: the nearest (exactly half a slot goes up), one
// slot higher when that line lies below the grid's bottom.
int CalEdgeSnapY(int y, int gridTop, int gridBottom, int slotHeight);
// The appointment's cursor over its edges (cursor 205) and a press there, which tracks the
// edge until the button comes up and then writes the new time.
int CalItemEdgeCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalItemEdgePress(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
#define CAL_CURSOR_EDGE 205
