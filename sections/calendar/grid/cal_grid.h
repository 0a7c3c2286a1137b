// The Calendar's time grid: day, multi-calendar and week views drawn on a vertical time
// scale. One CalDayViewState is shared by every object of a view (container 374, grid 370,
// slot labels 372, appointments 373, header strip 378 and headings 379, bars 375/376, bands
// 371); it is reached through the data word (keyData) of each object's attributes, and the
// owning section instance through its owner word (selectionValue).
#pragma once

#include <windows.h>
#include <stdint.h>

#include "element_template.h"
#include "pump.h"
#include "rovuvo.h"
#include "util_base.h"

struct CalendarState;
struct SectionInstance;

// Object classes of a time-grid view.
enum : UINT {
    CAL_CLASS_TIME_GRID = 370,
    CAL_CLASS_SHOWTHRU_BAND = 371,
    CAL_CLASS_TIME_SLOT = 372,
    CAL_CLASS_GRID_ITEM = 373,
    CAL_CLASS_TOP_BAR = 375,
    CAL_CLASS_BOTTOM_BAR = 376,
    CAL_CLASS_HEADER_STRIP = 378,
    CAL_CLASS_COLUMN_HEADING = 379,
    CAL_CLASS_GRID_ITEM_ALT = 385,
    CAL_CLASS_BITMAP_BUTTON = 4097,
};

#define CAL_GRID_MAX_COLUMNS 20
#define CAL_GRID_MAX_ITEMS 64       // appointment objects and band items per column
#define CAL_GRID_MAX_SLOTS 288      // 24 hours of 5-minute slots
#define CAL_GRID_ADD_LIMIT 62       // a column this full silently refuses an added appointment

// Attribute flags of appointment objects.
#define CAL_ITEM_TEXT_TALL    0x4u       // text taller than the room in the box
#define CAL_ITEM_TEXT_WIDE    0x10u      // text wider than the room
#define CAL_ITEM_ENLARGED     0x40u      // shown enlarged (hover); cannot be dragged
#define CAL_ITEM_SHORT        0x80u      // shorter than one slot: no text
#define CAL_ITEM_NO_REPAINT   0x10000u   // the framework leaves it unpainted while it moves

// Timers of a view.
#define CAL_TIMER_AUTOSCROLL 2024
#define CAL_TIMER_HOVER 2025

// viewFlags while a drop writes several entries: each saved entry moves its objects, and the
// grid's surfaces, painted whole, wait until the drop ends (DUE: one was asked for meanwhile).
#define CAL_VIEW_SURFACES_HELD 0x100
#define CAL_VIEW_SURFACES_DUE 0x200

// Update flags of the grids (low 16 bits; callers may use the high ones).
enum : DWORD {
    CAL_UPDATE_WORK_START = 0x1,
    CAL_UPDATE_WORK_END = 0x2,
    CAL_UPDATE_TIME_SLOT = 0x4,
    CAL_UPDATE_BANDS_TOP = 0x8,
    CAL_UPDATE_BANDS_BOTTOM = 0x10,
    CAL_UPDATE_ENTRY_CHANGED = 0x20,
    CAL_UPDATE_ENTRY_ADDED = 0x40,
    CAL_UPDATE_ENTRY_REMOVED = 0x80,
};

// The shared record of one view; zero-filled when made, fields in this order.
struct CalDayViewState {
    int columnDragPos;
    int columnDragActive;
    int moreAboveShown;
    int moreBelowShown;
    int gripReleasing;
    int resizeFlipped;
    int autoScrollTimerOn;
    int hoverTimerOn;
    int scrollingIntoView;
    int narrowColumn[CAL_GRID_MAX_COLUMNS];
    int columnGrabOffset;
    int slotHeight;
    int timeColumnWidth;
    int headerLeftWidth;
    int minuteLabelWidth;
    int hourLabelWidth;
    int itemCount[CAL_GRID_MAX_COLUMNS];
    int bandItemCount[CAL_GRID_MAX_COLUMNS];
    int bandFirstVisible[CAL_GRID_MAX_COLUMNS];
    int slotObjectCount;
    int dragPointerY;
    int dragScale;
    int lastScrollDelta;
    int selectionRectCount;
    TesDateTime workStart;
    TesDateTime workEnd;
    TesDateTime topTime;
    TesDateTime pointerTime;
    HDC gridDC;
    HDC markerDC;
    HDC ghostMaskDC;
    HDC itemsDC;
    HDC itemsMaskDC;
    HDC spareDC;
    HBRUSH keyColourBrush;
    HBRUSH dotBrush;
    HBRUSH hatchBrush;
    HBRUSH offHoursBrush;
    HBRUSH edgeBrushA;
    HBRUSH edgeBrushB;
    RECT workHoursRect;
    RECT savedWorkHoursRect;
    RECT trackRect;
    RECT selectionRects[CAL_GRID_MAX_COLUMNS * CAL_GRID_MAX_ITEMS];
    RECT columnDragRect;
    RECT hoverRestoreRect;
    int hoverKeepSize;
    int markerWidth;
    int markerHeight;
    int dateTextWidth;
    int dateTextHeight;
    WORD viewFlags;
    int columnCount;
    HBITMAP savedBitmaps[6];
    PumpObject* bandObjects[CAL_GRID_MAX_COLUMNS];
    PumpObject* bandListObjects[CAL_GRID_MAX_COLUMNS];
    PumpObject* bandUpButtons[CAL_GRID_MAX_COLUMNS];
    PumpObject* bandDownButtons[CAL_GRID_MAX_COLUMNS];
    PumpObject* bandItems[CAL_GRID_MAX_COLUMNS][CAL_GRID_MAX_ITEMS];
    PumpObject* headerStrip;
    PumpObject* columnHeadings[CAL_GRID_MAX_COLUMNS];
    PumpObject* headerObjects[3];
    PumpObject* gridObject;
    PumpObject* slotObjects[CAL_GRID_MAX_SLOTS];
    PumpObject* columnItems[CAL_GRID_MAX_COLUMNS][CAL_GRID_MAX_ITEMS];
    PumpObject* topBar;
    PumpObject* moreAboveArrow;
    PumpObject* bottomBar;
    PumpObject* moreBelowArrow;
    PumpHandler* hoverTimerHandler;
    PumpHandler* hoverMoveHandler;
    PumpHandler* hoverEndHandler;
    POINT gripDragStart;
    POINT gripDragPoint;
    POINT hoverAnchor;
    PumpObject* enlargedItem;
    int ignoreNextPress;  // the press that ended an in-place editor starts nothing here
    int pressedColumn;    // 1 + the column a press last focused a slot in; 0 for none
    TesDateTime sweepStart;  // the slot a press on the grid began on: a sweep's first time
    RECT newEntryBox;        // the box the new-entry object would make, while it is shown
    int newEntryShown;
};

// ==== view state, colours and appointment templates (grid_state.cpp, grid_templates.cpp)

// The view of any object of a time-grid view, and the CalendarState of its owning section;
// none when the object is not (or no longer) part of a view.
CalDayViewState* CalViewStateOf(PumpObject* object);
CalendarState* CalViewCalendarOf(PumpObject* object);
SectionInstance* CalViewSectionOf(PumpObject* object);
// The view format the grid shows, its scale (minutes per slot, at least 5) and whether the
// view lies on the left page.
int CalViewFormatOf(const CalendarState* state);
int CalViewScale(const CalendarState* state);
// Entry n (0-255) of the view colour table, in PALETTERGB form.
COLORREF CalColour(int entry);
extern ElementTemplate CalItemContentTemplate[];  // writable: see CalEntryRowFilter
extern const ElementTemplate CalItemMarkerTemplate[];

// ==== geometry (grid_geometry.cpp)

int CalYOfTime(PumpObject* grid, const CalDayViewState* state, const TesDateTime* time, BOOL ignoreDays,
               const TesDateTime* baseDate);
BOOL CalTimeAtY(PumpObject* grid, const CalDayViewState* state, int y, TesDateTime* out);
int CalDayStartY(PumpObject* grid, const CalDayViewState* state);
int CalDayEndY(PumpObject* grid, const CalDayViewState* state);
BOOL CalComputeWorkHoursRect(PumpObject* grid, const CalDayViewState* state, RECT* out);
BOOL CalSnapRectToSlots(const CalDayViewState* state, RECT* rect);
BOOL CalClampItemRect(PumpObject* grid, const CalDayViewState* state, RECT* rect);
BOOL CalColumnWidths(HWND window, int right, int left, const CalDayViewState* state, int* wide, int* narrow);
int CalColumnSlack(int right, int left, const CalDayViewState* state, int wide, int narrow);
BOOL CalColumnAtX(HWND window, PumpObject* grid, const CalDayViewState* state, int x, int* column);
// The horizontal range of column c inside the usable width of the grid (left + time column
// + 2 to right - marker/2 - 2), the last column taking the slack.
BOOL CalColumnRange(HWND window, PumpObject* grid, const CalDayViewState* state, int column, int* left, int* right);
// For tests: the width of "22" in the column font, instead of measuring it; 0 measures.
void CalSetNarrowTextWidthForTest(int width);
// The first date a column shows: the grid's first date, plus the column in the week format.
BOOL CalColumnDate(const CalDayViewState* state, int format, int column, TesDateTime* out);

// ==== loading and placement (grid_load.cpp, grid_place.cpp)

BOOL CalLoadColumn(HWND window, PumpObject* grid, struct PumpObjectAttributes* gridAttr, CalDayViewState* state,
                   int column);
BOOL CalCreateItemObject(HWND window, PumpObject* grid, struct PumpObjectAttributes* gridAttr,
                         CalDayViewState* state, BackRecord entry, int slot, int column);
void CalSortColumns(CalDayViewState* state);
int CalShowThruReload(PumpMsg* msg, uintptr_t* data);
// Lays out every appointment of one column (vertical extent, lanes, text fit).
BOOL CalLayoutColumn(HWND window, CalDayViewState* state, int column);
// Moves objects first..last of a column to where their times put them now and measures
// their text again (after a time slot change or a neighbour's change).
BOOL CalRefitItems(HWND window, CalDayViewState* state, int column, int first, int last);
// The appointment updates 0x40, 0x20 and 0x80 on one grid; *repaint tells the caller to
// repaint the grid. pageObject is the page part (0x80000222 or 0x80000223) holding it.
BOOL CalGridAddEntry(HWND window, PumpObject* grid, PumpObject* pageObject, BackRecord entry, BOOL focus,
                     BOOL* repaint);
BOOL CalGridChangeEntry(HWND window, PumpObject* grid, PumpObject* pageObject, BackRecord entry, BOOL focus,
                        BOOL* repaint);
BOOL CalGridRemoveEntry(HWND window, PumpObject* grid, PumpObject* pageObject, BackRecord entry,
                        BOOL unconditional, BOOL* repaint);
// Whether a date-time lies in the page shown by a page part (7 days in format 5, else 1).
BOOL CalPageRangeContains(const CalendarState* calendar, BOOL leftPage, const TesDateTime* time);
// The measured size of an appointment object's text (set when its text is fitted).
inline int CalItemTextWidth(const struct PumpObjectAttributes* item) { return (int)(intptr_t)item->kindData[0]; }
inline int CalItemTextHeight(const struct PumpObjectAttributes* item) { return (int)(intptr_t)item->kindData[1]; }
// One working record of the lane pass over the boxes of one column.
struct CalLaneBox {
    int lane;
    PumpObject* object;
    RECT rect;
    int height;
    BOOL placed;
};
// Whether two boxes share time (at least 2 pixels) and whether they share a pixel sideways.
BOOL CalBoxesOverlapInTime(const RECT* a, const RECT* b);
BOOL CalBoxesOverlapSideways(const RECT* a, const RECT* b);
// Puts overlapping boxes side by side in lanes of basis / (lanes) pixels, cuts each box back
// to its right neighbour's left and leaves a 1-pixel gap left of a moved box. Boxes that
// overlap nothing keep their rectangles. The records end up sorted by top, shorter first.
void CalLanePass(CalLaneBox* boxes, int count, int basis);
// The offset of lane k of lanes lanes in a basis, the remainder handed one pixel per lane.
int CalLaneOffset(int basis, int lanes, int k);
// The days (day numbers) an appointment covers: its start's day to its end's day, not the
// end's day when it ends at 00:00 on a later day. FALSE when a date is missing.
BOOL CalEntryDaySpan(BackRecord entry, long* firstDay, long* lastDay);

// ==== painting (grid_paint.cpp, grid_layers.cpp, grid_item_paint.cpp, grid_hover.cpp)

BOOL CalPaintGridBackground(PumpObject* grid, CalDayViewState* state, const RECT* rect);
BOOL CalPaintGridLines(HWND window, PumpObject* grid, CalDayViewState* state, const RECT* rect);
BOOL CalPaintItemsLayer(HWND window, HDC target, PumpObject* grid, CalDayViewState* state, const RECT* rect,
                        PumpObject* excluded);
BOOL CalBuildItemsMask(CalDayViewState* state, const RECT* rect);
BOOL CalComposeLayers(HDC target, PumpObject* grid, CalDayViewState* state, const RECT* rect, BOOL withGhosts,
                      BOOL withItems);
BOOL CalRepaintGridRect(HWND window, HDC windowDC, PumpObject* grid, CalDayViewState* state, const RECT* rect,
                        BOOL skipFocus);
BOOL CalGridPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalTopBarPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalBottomBarPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalBandPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalDrawTrackingOutline(HWND window, HDC windowDC, CalDayViewState* state, const RECT* rects, int count,
                            const RECT* bounds, BOOL withFrame);
BOOL CalDrawColumnDragOutline(HWND window, HDC windowDC, CalDayViewState* state, const RECT* rect,
                              const RECT* unionRect, BOOL withFrame);
BOOL CalBlitGhosts(HDC target, HDC source, CalDayViewState* state, const RECT* rect, BOOL silver);
// Appointment objects: first paint (white), frame child, border, enlarged frame, marker.
BOOL CalItemEraseBackground(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintItemFrame(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintItemBorder(HWND window, HDC dc, PumpObject* frame, CalDayViewState* state, BackRecord entry,
                        const RECT* rect);
BOOL CalPaintEnlargedFrame(HWND window, HDC dc, CalDayViewState* state, const RECT* rect, BackRecord entry);
PumpObject* CalFindItemAncestor(PumpObject* object);
// The free/busy bar of CalItemMarkerTemplate (element kind 8): its stock bitmap index in the
// row's font word, 217 for a meeting (field 5 "3").
BOOL CalPaintItemMarker(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
INT_PTR CalPaintSelectionMark(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr,
                              DWORD changed);
BOOL CalPaintFocusFrame(HWND window, HDC dc, CalDayViewState* state, const RECT* rect);
// Hover enlargement of cut-off appointments.
int CalHoverMove(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalEnlargeItem(HWND window, PumpObject* item, CalDayViewState* state);
BOOL CalShrinkItem(HWND window, PumpObject* item, CalDayViewState* state);
// Window handlers the hover registers (caller word 0: the view): WM_TIMER 2025 while armed,
// WM_MOUSEMOVE and PUMP_MSG_EDIT_BEGIN while an appointment is enlarged.
int CalHoverTimer(PumpMsg* msg, uintptr_t* data);
int CalEnlargedMouseMove(PumpMsg* msg, uintptr_t* data);
int CalEnlargedBeginEdit(PumpMsg* msg, uintptr_t* data);
// Stops timer 2025 and removes its handler.
void CalStopHoverTimer(HWND window, CalDayViewState* state);
// When the grid goes: the timer stopped and every hover handler removed, nothing repainted.
void CalEndHover(HWND window, CalDayViewState* state);
// The enlarged appointment is going away: its two handlers leave the chains they were
// added to, and nothing is reshaped or repainted.
void CalForgetEnlarged(HWND window, CalDayViewState* state);
// Where an appointment object keeps its measured text size (kindData words).
#define CAL_ITEM_TEXT_WIDTH_WORD 0
#define CAL_ITEM_TEXT_HEIGHT_WORD 1

// ==== view objects (grid_view.cpp, grid_create.cpp, grid_header.cpp)

int CalDayViewCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalDayViewDestroy(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalTimeGridCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalTimeGridDestroy(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalHeaderBandMenu(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalScrollObjectIntoView(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalEntryRepaintOffscreen(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalBindWeekColumnCommands(HWND window, PumpObject* focused, struct PumpObjectAttributes* columnAttr);
// The header strip's headings (day names or calendar names) and their painters.
BOOL CalLayoutHeadings(HWND window, CalDayViewState* state);
BOOL CalPaintHeaderStrip(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintHeading(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// The view on the facing page when it is a time grid too; none otherwise.
CalDayViewState* CalOtherPageView(HWND window, CalDayViewState* state);
// The calendars a view shows side by side: its own and those included after it, at most
// CAL_GRID_MAX_COLUMNS however many the book includes.
int CalCountViewCalendars(SectionInstance* section);
// A stored work day as the grid can use it: both ends inside the day (0-1440 minutes) and
// the start not after the end.
void CalClampWorkDay(int* startMinutes, int* endMinutes);
// The show-through band's height for a working height, a size in ten-thousandths and the
// arrow bitmap's height: never so tall that the two bars lose their room.
int CalBandHeight(int height, int size, int arrowHeight);

// Commands 3010 and 3011 of the column buttons (multi-calendar view: include or remove a
// calendar; week view: widen or narrow a day; caller data: the CalendarState, the section
// and the day) and the arrows' one-slot scroll.
int CalAddCalendarCommand(PumpMsg* msg, uintptr_t* data);
int CalRemoveCalendarCommand(PumpMsg* msg, uintptr_t* data);
int CalWidenDay(PumpMsg* msg, uintptr_t* data);
int CalNarrowDay(PumpMsg* msg, uintptr_t* data);
int CalScrollUp(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalScrollDown(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);

// ==== updates (grid_update.cpp, grid_slots.cpp, grid_bands.cpp, grid_surfaces.cpp)

// Updates the shown grids: with no view, the left page part's then the right one's; with a
// view, only the other page part's.
BOOL CalUpdateGrids(HWND window, CalDayViewState* view, SectionInstance* section, DWORD flags, BackRecord entry,
                    BOOL focus);
BOOL CalUpdatePagePart(HWND window, PumpObject* pagePart, SectionInstance* section, DWORD flags,
                       BackRecord entry, BOOL focus, BOOL* repainted);
BOOL CalComputeSlotHeight(HWND window, PumpObject* grid, CalDayViewState* state);
// The slot height from the heights it is made of: font 48's height, b = font 65's height +
// font 57's height - font 65's internal leading, and the minutes of a slot.
int CalSlotHeightFromMetrics(int font48Height, int labelHeight, int slotMinutes);
// Time labels a day needs at a slot length: 24 hours of slots.
int CalSlotLabelCount(int slotMinutes);
BOOL CalRelayoutTimeSlots(HWND window, SectionInstance* section, CalDayViewState* state);
BOOL CalRelayoutBandsTop(HWND window, HDC dc, CalDayViewState* state, int size);
BOOL CalRelayoutBandsBottom(HWND window, HDC dc, CalDayViewState* state, int size);
BOOL CalBuildColumnBand(HWND window, CalDayViewState* state, int column);
// The show-through size of the current format (ten-thousandths of the column height).
int CalShowThruSize(const CalendarState* calendar);
// The grid's offscreen surfaces and marker bitmap: made anew for the grid's size, freed,
// and painted whole (background, lines, appointments and mask).
BOOL CalMakeGridSurfaces(HWND window, CalDayViewState* state);
void CalFreeGridSurfaces(CalDayViewState* state);
BOOL CalPaintGridSurfaces(HWND window, CalDayViewState* state);

// ==== view handlers (grid_handlers.cpp, time_tracker.cpp)

int CalTimeGridDragStart(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalTimeGridPress(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalColumnHeadingDragStart(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalItemDragStart(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalHeaderBandCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalHeaderBandClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalCreateTimeTracker(PumpMsg* msg, uintptr_t* data);
// The small answers of the view's object classes: the object hit at a point (13722, 6250),
// nothing (13714), a drop passed on to the parent (375, 376), an in-place edit finished before
// a heading click (377), the date keys of headings (377) and week-column headings (379), and
// the editable child of a day object under the pointer (364).
int CalAnswerObjectHit(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalObjectNoOp(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalForwardToParent(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalHeadingFinishEdit(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalHeadingDateKey(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalColumnDateKey(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalDayEditableChild(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The week view's collapse boxes: 7 pixels wide at each column's left edge. The column whose
// box holds x, or -1; whether a click on a column's box toggles it (the last expanded column
// stays expanded).
#define CAL_COLLAPSE_BOX_WIDTH 7
int CalCollapseBoxAt(const int* columnLefts, int count, int x);
BOOL CalMayToggleColumn(const BOOL* minimized, int count, int column);
// The TimeTracker control's id and the notification that the user moved its span.
#define CAL_TIME_TRACKER_ID 39011

// ==== questions asked of the shown grids (grid_queries.cpp)

// The two sides of the book; an object's side (its page area, page or heading), -1 none;
// whether the book's page mode shows a side; the view of a side's time grid, none without.
enum { CAL_GRID_LEFT = 0, CAL_GRID_RIGHT = 1 };
int CalGridSideOf(PumpObject* object);
BOOL CalGridSideShows(HWND window, int side);
CalDayViewState* CalGridSideView(HWND window, int side);
// First and last appointment (band item) of a view: of the first column that has any, of
// the last one that has any; the one before or after another, going on across columns.
PumpObject* CalGridFirstItem(const CalDayViewState* state);
PumpObject* CalGridLastItem(const CalDayViewState* state);
PumpObject* CalGridStepItem(const CalDayViewState* state, PumpObject* item, BOOL forward);
PumpObject* CalGridFirstBandItem(const CalDayViewState* state);
PumpObject* CalGridLastBandItem(const CalDayViewState* state);
PumpObject* CalGridStepBandItem(const CalDayViewState* state, PumpObject* item, BOOL forward);
// The slot at the view's top time; the slot above or below one; the slot whose row (one slot
// high from its label's top) holds y.
PumpObject* CalGridTopSlot(const CalDayViewState* state);
PumpObject* CalGridStepSlot(const CalDayViewState* state, PumpObject* slot, BOOL forward);
PumpObject* CalGridSlotAt(const CalDayViewState* state, int y);
// Nearest to a height on a side (none when the page mode hides it): the slot, appointment
// or band item whose top is closest to y.
PumpObject* CalGridNearestSlot(HWND window, int side, int y);
PumpObject* CalGridNearestItem(HWND window, int side, int y);
PumpObject* CalGridNearestBandItem(HWND window, int side, int y);
// The last slot of the right side's grid, or of the left one's with the left page folded out.
PumpObject* CalGridLastSlot(HWND window);
// Column headings of a view (none without a header strip): first, last, the one before or
// after another, the one of the column under x.
PumpObject* CalGridFirstHeading(const CalDayViewState* state);
PumpObject* CalGridLastHeading(const CalDayViewState* state);
PumpObject* CalGridStepHeading(const CalDayViewState* state, PumpObject* heading, BOOL forward);
PumpObject* CalGridHeadingAtX(HWND window, const CalDayViewState* state, int x);
// The heading button of a side; none when the page mode hides the side.
PumpObject* CalGridHeadingButton(HWND window, int side);
// The day an object lies in: its day object, or the time-grid view (374) it belongs to; and
// that of the focused object. None outside a day.
PumpObject* CalGridDayOfObject(PumpObject* object);
PumpObject* CalGridFocusedDay(HWND window);
// The column of a grid a focused object stands for: a time slot the column last pressed (the
// first when none was), anything else the column under its left edge; 0 outside a grid.
// Typing and pasting onto the week's grid both go to this column's day.
int CalGridColumnOfFocus(HWND window, PumpObject* object);

// ==== keyboard moves on time-grid pages (grid_navigation.cpp)

// The answers to PUMP_MSG_NAVIGATE of heading buttons (377), column headings (379), time
// slots (372), appointments (373, 385) and band items (367 on a grid page).
int CalNavHeadingButtonNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalNavColumnNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalNavSlotNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalNavItemNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalNavBandNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);

// ==== in-place appointment text (the day view's editor)

// What starts an in-place editor: the page part it lies in, the view object and whether the
// editor opens at once.
struct CalInPlaceRequest {
    UINT pagePart;
    PumpObject* view;
    BOOL open;
};
// Starts an editor for a new appointment at start (msg->wParam the typed character); 1 done
// or nothing to do, 0 failure.
int CalStartInPlaceText(PumpMsg* msg, const CalInPlaceRequest* request, const TesDateTime* start);
// Whether an in-place editor is open.
BOOL CalIsInPlaceTextOpen(void);
// The open editor's handlers, all ended by 6240: the end itself (wParam 1 keeps the text,
// lParam 1 when a size change ended it), a pending action's ask (5437), a size change of the
// book window, and a press anywhere in it (6249, forwarded from the button presses).
int CalInPlaceTextEnd(PumpMsg* msg, uintptr_t* data);
int CalInPlaceTextCommitOnAsk(PumpMsg* msg, uintptr_t* data);
int CalInPlaceTextCommitOnSize(PumpMsg* msg, uintptr_t* data);
int CalInPlaceTextOnPress(PumpMsg* msg, uintptr_t* data);

// ==== saving and moving helpers (grid_save.cpp)

void CalEntryRectAtTime(HWND window, CalDayViewState* state, POINT pointer, int minutes, RECT* out);
BOOL CalCollectSelectedRects(CalDayViewState* state, PumpObject* dragged);
BOOL CalAnimateSnapToGrid(HWND window, CalDayViewState* state, RECT* rects, int count);
BOOL CalShowSavedEntry(HWND window, SectionInstance* section, BackRecord entry, BOOL turn, BOOL select,
                       DWORD reason);
// Where a rectangle's top lands on the slot grid: down to the boundary above, or to the one
// below when it lies more than half a slot past the boundary.
int CalSnapTop(int top, int gridTop, int slotHeight);
