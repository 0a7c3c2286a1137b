// The day page's pane area (format 0's right page): the To Do and Calls panes over the clip
// area, sized by two percentages of the area's height, with a splitter bar under each pane.
// The arithmetic is kept apart from the objects so that it can be checked on its own.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "util_base.h"

#define CAL_PANE_SPLITTER_HEIGHT 7
#define CAL_PANE_PERCENT_STORED  0xFFFFu   // take the stored percentage
#define CAL_PANE_TODO_SCROLL_STEP 26      // the task pane's line: the row-icon height (25) and 1

// The percentages a build uses: a shown pane's 0 becomes its default (To Do 40 and Calls 30
// side by side, 50 alone), a hidden pane gets 0, and together they stay at 90 or below with
// neither lowered under 10.
void CalPaneChoosePercents(BOOL todoShown, BOOL callsShown, uint16_t* todo, uint16_t* calls);

// The rectangles of the parts of a container, all of its full width; a part not shown is
// empty.
struct CalPaneRects {
    RECT todo;
    RECT todoSplitter;
    RECT calls;
    RECT callsSplitter;
    RECT clip;
};
void CalPaneSplitRects(const RECT& container, uint16_t todo, uint16_t calls, CalPaneRects* out);

// Where the parts stand when a splitter is dropped, and the flags the split leaves.
struct CalPaneSplit {
    RECT container;
    BOOL todoShown, callsShown;
    int todoTop;              // the To Do pane's top
    int callsTop;             // the Calls pane's top
    int callsSplitterBottom;  // with a Calls splitter
    int todoMinimum, callsMinimum, clipMinimum;   // heights, splitters counted in the panes'
    BOOL todoAtMinimum, callsAtMinimum, clipSqueezed;   // out
};
// The two percentages after the To Do splitter (todoSplitter TRUE) or the Calls splitter was
// dropped with its bottom edge at height y, each the nearest whole percentage.
void CalPaneSplitToPercent(CalPaneSplit* split, BOOL todoSplitter, int y, uint16_t* todo, uint16_t* calls);

// ---- The pane area's objects

struct PumpMsg;
struct PumpObject;
struct PumpObjectAttributes;
struct SectionInstance;
struct ElementTemplate;

// Object classes and ids of the pane area.
enum : UINT {
    CAL_CLASS_PANE_SPLITTER = 381,
    CAL_CLASS_TODO_LIST = 382,
    CAL_CLASS_CALLS_LIST = 383,
    CAL_ID_TODO_SPLITTER = 0x81000037,
    CAL_ID_CALLS_SPLITTER = 0x81000038,
    CAL_ID_TODO_PANE = 0x8100003a,
    CAL_ID_CALLS_PANE = 0x8100003b,
    CAL_ID_TODO_HEADER_ICON = 0x81000032,
    CAL_ID_TODO_STATE_ICON = 0x81000033,
    CAL_ID_TODO_CAPTION = 0x81000034,
    CAL_ID_NEW_TASK_CAPTION = 0x8100003c,
    CAL_ID_CALLS_HEADER_ICON = 0x81000035,
    CAL_ID_CALLS_CAPTION = 0x81000036,
    CAL_ID_NEW_CALL_CAPTION = 0x8100003d,
    CAL_ID_PANE_LIST_AREA = 0x80000503,
    CAL_ID_PANE_FILLER = 0x81000039,
    CAL_ID_CLIP_PART = 0x8100003f,
};

// Section types the panes show.
enum : DWORD { CAL_PANE_TODO_TYPE = 768, CAL_PANE_CALLS_TYPE = 1792 };

// The pane container's record (its data word), made when the container is created.
struct CalPaneLayout {
    PumpObject* todoPane;
    PumpObject* todoSplitter;
    PumpObject* callsPane;
    PumpObject* callsSplitter;
    PumpObject* clip;
    int32_t callsAtMinimum;
    int32_t todoAtMinimum;
    int32_t clipSqueezed;
    uint16_t callsMinimum;
    uint16_t todoMinimum;
    uint16_t clipMinimum;
    uint16_t dragFlags;       // 0x100 the To Do splitter is dragged, 0x200 the Calls splitter
    PumpObject* container;    // the container itself
    SectionInstance* calendar;  // the Calendar whose page shows the area
};

// One per splitter, owned by it: the inverted bar a drag moves.
struct CalSplitFeedback {
    int32_t width, height;
    int32_t left, top;
    int32_t startLeft, startTop;
    int32_t grabOffset;
    int32_t active;
    int32_t upper, lower;     // limits of the bar's top and bottom; -1 none
    HBRUSH brush;
};

// The container (class 380).
int CalPaneCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalPaneDestroy(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Builds the container's children; CAL_PANE_PERCENT_STORED takes the stored percentage, and
// with store the percentages used are written back to the Calendar's state.
BOOL CalPaneBuild(HWND window, PumpObject* container, SectionInstance* calendar, CalPaneLayout* layout,
                  uint16_t todo, uint16_t calls, BOOL store);
// Finishes an edit, takes the children down and builds them again.
BOOL CalPaneRebuild(HWND window, CalPaneLayout* layout, uint16_t todo, uint16_t calls, BOOL displayOnly);
// The pane area's layout of a window's right page; none.
CalPaneLayout* CalFindPaneData(HWND window);

// The splitters (class 381).
int CalPaneSplitterCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalPaneSplitterPress(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalPaneSplitterPressRight(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaneSplitterPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// What a dropped splitter's height gives, from the objects as they stand.
void CalPaneSplitFromObjects(CalPaneLayout* layout, BOOL todoSplitter, int y, uint16_t* todo, uint16_t* calls);

// The panes' element tables and painters.
extern const ElementTemplate kCalTodoPaneTable[];
extern const ElementTemplate kCalCallsPaneTable[];
extern const ElementTemplate kCalTodoFillerTable[];
extern const ElementTemplate kCalCallsFillerTable[];
BOOL CalPaneTitleFramePaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalTodoPaneFramePaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalCallsPaneFramePaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaneTitlePaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaneHeaderPaintIcon(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaneHeaderPaintText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalTodoHeaderIconPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalTodoHeaderTextPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalCallsHeaderIconPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalCallsHeaderTextPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaneFillerPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// The To Do section's display state (0 to 2) the state icon shows.
int CalPaneTodoDisplayState(HWND window);

// The lists (classes 382 and 383): filled from the sources shown through, then blank fillers.
int CalTodoListCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalCallsListCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalTodoPaneFillRows(HWND window, const TesDateTime* date, SectionInstance* calendar, PumpObject* list);
BOOL CalCallsPaneFillRows(HWND window, const TesDateTime* date, SectionInstance* calendar, PumpObject* list);
// Keyboard moves between the panes' rows and the clip part, and the first focus of the page.
int CalTodoRowNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalCallsRowNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalPaneFirstFocus(PumpMsg* msg, uintptr_t* data);
int CalPaneRowFocusGained(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalPaneCommitOpenItem(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalPaneRowTextRect(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Scrolls the list of the entry's type until its row is in view; 0 none.
int CalPaneScrollToEntry(HWND window, uintptr_t entry, DWORD type);
// The rows of a pane's list (fillers left out), in order.
int CalPaneListRows(PumpObject* list, PumpObject** rows, int max);
// The list container's scroll range: the list's overhang, and a positive line step.
int CalPaneSetScrollRange(HWND window, PumpObject* list, int step);
// The list of a pane; none.
PumpObject* CalPaneListOf(PumpObject* pane);
// 1 and the width of the object with that id when it is built from a template row.
int CalGetRangeLength(HWND window, UINT id, int* width);

// The day note's least form until the note pad exists: one line of the page's font holding the
// focusable part the keys reach.
PumpObject* ClipCreateObject(HWND window, PumpObject* parent, const RECT* rect, SectionInstance* calendar,
                             CalPaneLayout* layout);
// Appends a pane over the rectangle with its bindings; none after a failure.
PumpObject* CalPaneAppend(HWND window, PumpObject* container, const RECT& rect, CalPaneLayout* layout, BOOL todo);

// Entries made, opened, dropped and pasted on the panes.
int CalTodoPaneNewItem(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalCallsPaneNewItem(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalTodoHeaderCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalCallsHeaderCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Whether the pane's new-entry editor of that section type is open.
BOOL CalPaneEditorOpen(DWORD type);
int CalPaneOpenNewEntry(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalPaneAcceptClipboardDrag(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalPaneClipboardDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalPaneDragCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalPaneDropEntries(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
