// The To Do pages: the page table and row-height cache of the pagination, the rules that
// cut the task list into pages, the group objects of the task rows with their painters and
// completion box, the page builders, footer bars, edge tabs and focus moves.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "element_template.h"
#include "pump.h"
#include "rovuvo.h"
#include "util_base.h"
#include "sections/todo/todo.h"

struct SectionInstance;

// The section's edge tabs are dropped before they are asked for again.
#define TODO_MSG_TABS_RESET 5484

// Object classes of To Do pages.
enum : UINT {
    TODO_CLASS_ROW = 869,
    TODO_CLASS_HEADING = 870,
    TODO_CLASS_GROUP = 871,
    TODO_CLASS_WEB_MARKER = 872,
    TODO_CLASS_COMPLETION_BOX = 4098,
};

// Book objects the pages are built in.
enum : UINT {
    TODO_ID_LEFT_AREA = 0x80000222,
    TODO_ID_RIGHT_AREA = 0x80000223,
    TODO_ID_LEFT_FOOTER = 0x80000229,
    TODO_ID_RIGHT_FOOTER = 0x8000022A,
};

// ---- Page table and row heights

// The entry of a page; FALSE beyond the stored pages.
BOOL TodoGetPageEntry(const TodoState* state, int page, TodoPageEntry* out);
// Stores a page's entry, growing the table; a table that cannot grow is dropped (error 4).
BOOL TodoStorePageEntry(TodoState* state, int page, const TodoPageEntry* entry);
// The first page whose entry is not computed (or the highest stored) and the position before
// its first task; that entry is marked unknown unless it is page 0.
int TodoFirstUnknownPage(TodoState* state, long* before);
// A task at a view position changes: the page holding it and its neighbours become unknown.
BOOL TodoInvalidatePosition(TodoState* state, long position);
// The cached height of a record id, 0 when none.
int TodoCachedRowHeight(const TodoState* state, const BYTE* id);
BOOL TodoCacheRowHeight(TodoState* state, const BYTE* id, int height, long indexCount);

// ---- Rules of the cut, without a store

// Whether a shown task stays on the page (the page-break rule of Options & 0xf00).
BOOL TodoKeepOnPage(int options, BOOL keyDiffers, BOOL pageHasRows, int page);
// Whether a shown task starts a group (draws its heading).
BOOL TodoStartsGroup(BOOL hasKey, BOOL firstOnPage, int page, int options, BOOL keyDiffers);

// What filling one page walks: the tasks from a position on, in view order. The store
// gives the real one; tests give rows of their own.
class TodoTaskWalk {
public:
    virtual ~TodoTaskWalk() = default;
    // Opens the task at a position (from 1): 1 opened, 0 past the end, -1 failure.
    virtual int Open(long position) = 0;
    // The opened task is not shown (completed while completed tasks are hidden).
    virtual BOOL Hidden() = 0;
    // The first position after the hidden stretch the opened task begins; -1 failure.
    virtual long SkipEnd(long position) = 0;
    virtual BOOL HasKey() = 0;
    // The opened task's key differs from the one of the last task taken.
    virtual BOOL KeyDiffers() = 0;
    // The opened task is now the previous one for the key comparison.
    virtual void Take() = 0;
    // The opened task's row height without its heading; -1 failure.
    virtual int Height() = 0;
    // Between two tasks in the background: FALSE ends the page now.
    virtual BOOL BetweenTasks() { return TRUE; }
};

struct TodoPageFill {
    long covered;     // positions covered, hidden ones included
    int rows;         // rows placed
    BOOL broke;       // a break rule ended the page
    BOOL interrupted; // the walk's BetweenTasks ended it
    BOOL failed;
    BOOL ended;       // the index ended on this page
};
// Fills one page of height (bottom - top) from the position after `before`.
TodoPageFill TodoFillPageRows(TodoTaskWalk* walk, int page, long before, int options, int top, int bottom,
                              int headingHeight);

// ---- Pagination over the store

// Builds the group objects of one page into the area; FALSE on failure.
BOOL TodoBuildPageRows(HWND window, PumpObject* area, SectionInstance* section, int page);
// The first task of a page, the caller's to close; 0 when none.
BackRecord TodoOpenPageFirstTask(HWND window, SectionInstance* section, int page);
// The task at a view position; the caller closes it. The store's -1 on failure.
BackRecord TodoOpenAtPosition(SectionInstance* section, TodoState* state, long position);

// ---- Task rows

extern const ElementTemplate kTodoRowTemplate[];
extern const ElementTemplate kTodoContentTemplate[];
extern const ElementTemplate kTodoSubjectTemplate[];

// Appends a task's group: the object, 2 when probe says it would show, 3 when it is not
// shown (completed, hidden), 0 on failure (as a pointer-sized word).
uintptr_t TodoAddTaskGroup(HWND window, SectionInstance* section, BackRecord task, TodoState* state,
                           PumpObject* parent, const RECT* rect, int y, BOOL startsGroup, DWORD extraFlags,
                           BOOL probe, long position);
int TodoRowFilter(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);
// The colour a task's text takes from its status; FALSE for status 3 or none.
BOOL TodoStatusColour(const TodoState* state, int status, COLORREF* out);
// The dates line of a task by view order and display bits; empty for none. Cut to size.
void TodoFormatDatesLine(int viewBy, int display, const TesDateTime* start, const TesDateTime* due, char* out,
                         int size);

BOOL TodoApplyStatusColour(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL TodoPaintSubject(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL TodoPaintDates(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL TodoPaintCompletionDate(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL TodoPaintCost(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL TodoPaintCategoryMarker(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL TodoPaintWebMarker(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL TodoPaintPriorityIcon(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL TodoMakeCompletionBox(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// The completion box of a Calendar task pane's row: at least a row high, its cell centred.
BOOL TodoMakeCompletionBoxAlt(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL TodoPaintCompletionBox(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL TodoPaintHeadingDate(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL TodoPaintHeadingPriority(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL TodoPaintHeadingStatus(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL TodoPaintHeadingCategory(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
INT_PTR TodoPaintHeadingFocus(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr,
                              DWORD changed);
int TodoToggleCompletion(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int TodoSetRowCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);

// ---- Pages, footer bars, edge tabs, focus

int TodoFooterObjectGone(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int TodoMakeViewByButton(HWND window, void* data, const RECT* rect, uintptr_t argument1, uintptr_t argument2,
                         PumpObject** object, uintptr_t callbackData);
// The skip-once flag of the focus moves (shared by every To Do page of the process).
BOOL TodoGetSkipOnce(void);
void TodoSetSkipOnce(BOOL on);
