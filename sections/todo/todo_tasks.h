// What the To Do adds beyond its own pages: the Completed item of a task's context menu, the
// veto of a completed task's alarm, the archive rules, the options dialog and the priority
// list shared by the priority picker and the quick task line.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"
#include "rovuvo.h"

struct SectionInstance;
struct TodoState;

// Binds the handlers below for each To Do section (5333, class data the section class); they
// stay until the section goes.
int TodoBindTaskCommands(PumpMsg* msg, uintptr_t* data);

// The Completed item of a task's context menu (5491) and its command (caller data: the
// section, the menu, the command id).
int TodoBindEntryCommands(PumpMsg* msg, uintptr_t* data);
int TodoToggleCompleted(PumpMsg* msg, uintptr_t* data);
#define TODO_BUBBLE_COMPLETED 15418u

// An alarm goes off (5526): a completed task's alarm is consumed without being shown.
int TodoOnAlarmDue(PumpMsg* msg, uintptr_t* data);

// Archiving: the date field the cut-off is read from (5515) and whether a task goes (5516).
#define TODO_MSG_ARCHIVE_FIELD 5515u
#define TODO_MSG_ARCHIVE_ENTRY 5516u
struct TodoArchiveFieldRequest {
    SectionInstance* section;
    uintptr_t field;                // out
};
struct TodoArchiveEntryRequest {
    SectionInstance* section;
    int32_t dateField;
    BackRecord entry;
    TesDateTime cutOff;             // the no-date marker: none
    int32_t archive;                // out
};
int TodoArchiveField(PumpMsg* msg, uintptr_t* data);
int TodoArchiveEntry(PumpMsg* msg, uintptr_t* data);
// The archive rule alone: 1 archive, 0 keep, -1 a field cannot be read.
int TodoArchiveDecision(BackRecord task, int dateField, const TesDateTime* cutOff);

// The section's options dialog (5438, caller data the section).
int TodoOptionsDialog(PumpMsg* msg, uintptr_t* data);
// The entry of the dialog's view-by list of a view-by field; -1 for another field.
int TodoViewByListIndex(int viewBy);
// The line count a task's text keeps on the pages: 0 (all lines) for the first radio button
// and when neither is chosen, the typed number (1 to 999) for the second.
int32_t TodoDisplayLineCount(BOOL allLines, BOOL lines, const char* number);

// ---- the priority picker and the quick task line's list
#define TODO_MSG_PICKER_END  6248u   // wParam 1 commits the picker's choice, 0 abandons it
#define TODO_PICKER_LIST_ID  2001u
// Fills a select list: item 0 no priority, then one item per name of the section's scheme.
BOOL TodoFillPriorityList(HWND list, SectionInstance* section);
// Item 1 to 3 are priorities 0 to 2; any other item is none (3). And back.
int TodoPriorityOfPickerItem(int item);
int TodoPickerItemOfPriority(int priority);
// Writes only the task's priority and has its section store it: 2 when the section did, 1
// when no section took it, 0 on failure (the task unlocked).
int TodoApplyPriority(HWND window, BackRecord task, int32_t priority);
// The priority button's activation (entry the task, kind data word 0 the section): opens the
// list over the button, unless the task is read only (1). 2 open, 0 failure.
int TodoOpenPriorityPicker(PumpMsg* msg, PumpObject* button, struct PumpObjectAttributes* attr);
// While the list is open: its end (6248), the commit requests that end it (5437, WM_SIZE) and
// its notifications (control 2001).
int TodoPickerEnd(PumpMsg* msg, uintptr_t* data);
int TodoPickerCommit(PumpMsg* msg, uintptr_t* data);
int TodoPickerNotify(PumpMsg* msg, uintptr_t* data);

// ---- tasks shown through on a Calendar's pages
#define TODO_MSG_SHOWTHRU_COLLECT 6236u
#define TODO_MSG_SHOWTHRU_RELEASE 6237u   // lParam: the source section's word, then the viewer's
#define TODO_MSG_SHOWTHRU_ADD_ROWS 6233u  // lParam: the Calendar's day request
// What the viewing Calendar asks a source to collect: its days from start to end.
struct TodoShowThruCollectRequest {
    SectionInstance* source;
    SectionInstance* viewing;
    uintptr_t reserved[9];
    TesDateTime start;
    TesDateTime end;
};
int TodoShowThruCollect(PumpMsg* msg, uintptr_t* data);
int TodoShowThruRelease(PumpMsg* msg, uintptr_t* data);
// One row per task of the day asked for, appended to the asker's list below what it holds.
int TodoShowThruAddRows(PumpMsg* msg, uintptr_t* data);
struct CalShowThruDayRequest;
struct ElementTemplate;
// A task's row in the request's list, holding its own reference on the task: TRUE when made
// or not wanted (another section kind, mode 4), FALSE on failure.
BOOL TodoAddListRow(HWND window, SectionInstance* section, CalShowThruDayRequest* request, BackRecord task);
// The layout of the rows of an asker's mode: the task pane (1), month cells (1024), else
// single-line or word-wrapped rows; none for mode 4.
const ElementTemplate* TodoShowThruLayout(int mode, BOOL firstLine);
// The priority picture of a show-through row, its width and height when measured.
BOOL TodoViewTextPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// The task pane's rows: the focus frame one pixel inside, the selection inverted.
INT_PTR TodoPaintRowFocus(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, DWORD changed);
// The task pane's priority element: measured, it makes the button that opens the picker;
// painted, it fills with the task's priority picture.
BOOL TodoMakePriorityButton(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// Widens the state's per-day lists to the range (within one year; a range across the new
// year collects nothing) and fills the days added.
BOOL TodoCollectDays(SectionInstance* section, TodoState* state, const TesDateTime* first, const TesDateTime* last);
#ifdef __cplusplus
#include <vector>
// The tasks of a day, each with a reference of its own: from the lists when they cover the
// day, else read from the task table.
BOOL TodoDayTasks(SectionInstance* section, TodoState* state, const TesDateTime* day, std::vector<BackRecord>* out);
#endif

// The priority picture of a task row: its bitmap id, and in stock the book's cache index.
// Text size 2 takes the small set, any other the large one; priorities other than 0 to 2 show
// the picture of no priority.
UINT TodoPriorityBitmap(int priority, int style, int textSize, int* stock);
