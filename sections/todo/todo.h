// Services of the To Do section: its class start and binders, the per-section state block,
// the task record's fields and status values, the "TodoOptions" set, task status and field
// texts, and the handlers that page building, pagination and the task dialog share.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"
#include "rovuvo.h"
#include "util_base.h"

struct SectionClass;
struct SectionInstance;
struct PumpObject;
struct RecordTextField;

#define TODO_SECTION_TYPE 768u   // a To Do section instance and its task table
#define TODO_OPTIONS_TYPE 769u   // its "TodoOptions" table

// Fields of a task record.
#define TODO_FIELD_PRIVATE     1
#define TODO_FIELD_CATEGORIES  3
#define TODO_FIELD_ALARM       4
#define TODO_FIELD_KIND        5
#define TODO_FIELD_START       7    // "StartDateTime"
#define TODO_FIELD_DUE         8    // "EndDateTime"
#define TODO_FIELD_SUBJECT     9
#define TODO_FIELD_REPEAT      10
#define TODO_FIELD_COST        11
#define TODO_FIELD_COST_CODE   12
#define TODO_FIELD_COST_RATE   13
#define TODO_FIELD_PRIORITY    18   // 0, 1, 2; 3 none
#define TODO_FIELD_COMPLETION  19
#define TODO_FIELD_STATUS      20

// Task status (field 20). 3 is never stored: the dates could not be read.
enum TodoStatus {
    TODO_STATUS_OVERDUE = 0,
    TODO_STATUS_CURRENT = 1,
    TODO_STATUS_PLANNED = 2,
    TODO_STATUS_MISSING = 3,
    TODO_STATUS_COMPLETED = 4,
};
#define TODO_PRIORITY_NONE 3

// Fields of a "TodoOptions" record.
#define TODO_OPT_SECTION_ID      3
#define TODO_OPT_VIEW_BY         4
#define TODO_OPT_DISPLAY         5
#define TODO_OPT_OPTIONS         6
#define TODO_OPT_PRIORITY_AS     7
#define TODO_OPT_OVERDUE_COLOR   8
#define TODO_OPT_CURRENT_COLOR   9
#define TODO_OPT_COMPLETED_COLOR 10
#define TODO_OPT_PLANNED_COLOR   11

// Display: the low 16 bits the number of text lines of a task (0 all), then what a row shows.
#define TODO_DISPLAY_LINES       0xFFFFu
#define TODO_DISPLAY_START       0x10000u
#define TODO_DISPLAY_DUE         0x20000u
#define TODO_DISPLAY_PRIORITY    0x40000u
#define TODO_DISPLAY_CATEGORIES  0x80000u
#define TODO_DISPLAY_COMPLETION  0x100000u
#define TODO_DISPLAY_CAT_MARKER  0x200000u
#define TODO_DISPLAY_COST_CODE   0x400000u
#define TODO_DISPLAY_MAX_LINES   999

// Options bits.
#define TODO_OPTION_TURN_TO_SAVED   0x01u
#define TODO_OPTION_KEY_TABS        0x02u
#define TODO_OPTION_PRIVATE_MARKER  0x04u
#define TODO_OPTION_ALARM_ICON      0x08u
#define TODO_OPTION_REPEAT_ICON     0x10u
#define TODO_OPTION_SHOW_COMPLETED  0x20u
#define TODO_OPTION_DELETE_DONE     0x40u
#define TODO_OPTION_STRIKE_DONE     0x80u
#define TODO_OPTION_BREAK_MASK      0xF00u
#define TODO_OPTION_BREAK_NONE      0x100u
#define TODO_OPTION_BREAK_GROUP     0x200u
#define TODO_OPTION_BREAK_ODD       0x400u
#define TODO_OPTION_BREAK_EVEN      0x800u

// One To Do section's options as its pages read them; each mirrors a "TodoOptions" field.
struct TodoOptionSet {
    int32_t viewBy;           // 3, 7, 8, 18, 19 or 20: the field the tasks are sorted and grouped by
    int32_t display;
    int32_t options;
    uint16_t priorityAs;      // 0 to 2: the priority words and bitmaps
    COLORREF overdueColour;   // palette colours 0x02BBGGRR
    COLORREF currentColour;
    COLORREF plannedColour;
    COLORREF completedColour;
};

// One entry of the page table (16 bytes): the index position before the page's first task,
// the positions it covers (-1 not computed, 0 empty) and the first task's record id.
struct TodoPageEntry {
    int32_t firstPosition;
    int32_t count;
    BYTE firstId[8];
};
static_assert(sizeof(TodoPageEntry) == 16, "page table entries are 16 bytes");

// One entry of the row-height cache (12 bytes): record id and height (0 = free).
#pragma pack(push, 4)
struct TodoRowHeight {
    BYTE id[8];
    int32_t height;
};
#pragma pack(pop)
static_assert(sizeof(TodoRowHeight) == 12, "row-height entries are 12 bytes");

// One node of a day's task list of the show-through cache; it holds a reference on its task.
struct TodoDayNode {
    TodoDayNode* prev;
    TodoDayNode* next;
    BackRecord record;
};

// The per-instance block of a To Do section (the instance's section data), zero-filled.
struct TodoState {
    HGLOBAL pageTable;            // TodoPageEntry per page; freed whenever the layout is stale
    HGLOBAL rowHeights;           // TodoRowHeight per index position, locked while held
    TodoRowHeight* rowHeightsLocked;
    int32_t pageTableSize;        // highest page index stored; 0 when freed
    int32_t rowHeightCount;       // entries of the row-height cache; 0 when freed
    TodoOptionSet options;
    PumpObject* leftFooter[3];    // footer bar panes: view-by button, page label, empty
    PumpObject* rightFooter[3];
    int32_t leftPage;             // page index shown on the left, -1 none
    int32_t rightPage;
    int32_t reposition;           // the pages must be laid out again
    int32_t paginatePending;      // page breaks still to be (re)computed
    int32_t minimised;            // the window is minimised
    TesDateTime showThruFirst;    // cached show-through range
    TesDateTime showThruLast;
    int32_t dayCount;
    TodoDayNode** dayLists;       // per day of the range (LocalAlloc)
    SectionInstance* owner;       // the instance this block belongs to
};

// The state of a To Do instance; none for any other instance or one without its block.
TodoState* TodoGetState(const SectionInstance* instance);

// ---- class and binders

// Start function of the To Do section kind.
BOOL TodoSectionStart(HWND window, SectionClass* record);
// For tests: a hook asked before each registration of the class start (counting from 0);
// TRUE refuses that registration. Returns the previous hook.
typedef BOOL (*TodoRegisterFaultProc)(int registration);
TodoRegisterFaultProc TodoSetRegisterFaultHook(TodoRegisterFaultProc hook);
// Allocates (5454) and frees (5455) a To Do instance's state block.
int TodoOnInstanceStart(PumpMsg* msg, uintptr_t* data);
int TodoOnInstanceGone(PumpMsg* msg, uintptr_t* data);
// Section binder (5333) and page binder (5430).
int TodoBindSection(PumpMsg* msg, uintptr_t* data);
int TodoBindPage(PumpMsg* msg, uintptr_t* data);

// Section-scope handlers of the page data (caller data: the instance).
int TodoOnPageCount(PumpMsg* msg, uintptr_t* data);        // 5436
int TodoOnPaginate(PumpMsg* msg, uintptr_t* data);         // 6355, posted
int TodoOnFileClosing(PumpMsg* msg, uintptr_t* data);      // 5330
int TodoOnFileOpened(PumpMsg* msg, uintptr_t* data);       // 5339
int TodoOnDayChanged(PumpMsg* msg, uintptr_t* data);       // 5521
int TodoOnRefreshSection(PumpMsg* msg, uintptr_t* data);   // 5441, at the head
int TodoOnSize(PumpMsg* msg, uintptr_t* data);             // WM_SIZE
// Section texts (5446), print layout previews (6051), frame styles (6054) and the
// show-through sources (5470).
int TodoOnSectionText(PumpMsg* msg, uintptr_t* data);
int TodoOnLayoutPreview(PumpMsg* msg, uintptr_t* data);
int TodoOnFrameStyleQuery(PumpMsg* msg, uintptr_t* data);
int TodoOnListShowThru(PumpMsg* msg, uintptr_t* data);
// What EV_PRINT_LAYOUT_PREVIEW (6051) carries.
struct TodoLayoutPreviewRequest {
    HBITMAP* bitmap;
    DWORD sectionType;
    int layoutType;
    BOOL style;
};
// The preview bitmap id of a print layout type; the style flag picks the base id.
UINT TodoLayoutPreviewBitmap(int layoutType, BOOL style);
// What PUMP_MSG_FRAME_STYLE_QUERY (6054) carries.
struct TodoFrameStyleRequest {
    uintptr_t content;
    uintptr_t kindOrType;
    uintptr_t kindFlag;
    int* editable;
};

// Frees the page table and the row-height cache, clearing their size and count; error 37
// when a free fails.
BOOL TodoFreePageTable(TodoState* state);
BOOL TodoFreeRowHeights(TodoState* state);
// Frees the show-through day lists, releasing each node's task.
void TodoFreeDayLists(TodoState* state);

// ---- options and the view-by choice

// The options of a section without a record.
void TodoSetDefaultOptions(TodoOptionSet* set);
// Brings read values into range: PriorityAs outside 0-2 reads 0, ViewBy outside the six
// fields reads 20, a line count above 999 reads 0.
void TodoValidateOptions(TodoOptionSet* set);
// Loads the section's "TodoOptions" record (the table is made first when missing); a missing
// field takes its default. Then applies the index deferral.
BOOL TodoLoadOptions(SectionInstance* section, TodoState* state);
// Writes the state's options into the section's record; TRUE without writing when read only.
BOOL TodoWriteOptions(SectionInstance* section);
// Keeps the view-by index current and defers the task table's other indexes.
BOOL TodoApplyIndexDeferral(SectionInstance* section, TodoState* state);
// Commands 3050 to 3055 (caller data: the instance).
int TodoSetViewBy(PumpMsg* msg, uintptr_t* data);
// The view-by field of a command 3050-3055, and back; -1 / 0 for others.
int TodoViewByOfCommand(UINT command);
UINT TodoCommandOfViewBy(int viewBy);
#define TODO_CMD_VIEW_BY_FIRST 3050u
#define TODO_CMD_VIEW_BY_LAST  3055u

// ---- task status and field texts

// 0 overdue, 1 current, 2 planned, 3 the dates cannot be read; never 4.
int TodoComputeStatus(BackRecord task);
// The same against the caller's date, with 4 for a completed task and 3 without a Status.
int TodoClassifyTask(BackRecord task, const TesDateTime* today);
// Moves current and planned tasks whose dates say otherwise; inside one table write bracket.
BOOL TodoRefreshStatuses(BackTable table);
// The text of the task's view-by field (item: the category's index when that is 3).
BOOL TodoFormatColumnText(BackRecord task, const TodoState* state, char* buffer, int size, int item);
// The size of that text with its terminator, or -1.
int TodoMeasureColumnText(BackRecord task, const TodoState* state, int item);
// String 1400 + priority, 1404 + status; status 3 gives FALSE and no text. The buffer holds
// at least TODO_TEXT_SIZE characters.
#define TODO_TEXT_SIZE 256
BOOL TodoGetPriorityText(BackRecord task, char* buffer);
BOOL TodoGetStatusText(BackRecord task, char* buffer);
// 1 when the date field falls on the day of date, 0 when not, -1 when it cannot be read; with
// todayFlag the today marker reads as the current date.
int TodoGetDateOrToday(BackRecord task, const TesDateTime* date, int field, BOOL todayFlag);
// Ends the text at its first line break.
void TodoCutAtLineBreak(char* text);
// Whether two tasks have the same key of the view-by field (item: the category positions).
// A missing value differs; an unknown field compares equal.
BOOL TodoSameKey(BackRecord a, int itemA, BackRecord b, int itemB, int viewBy);
// Date markers: every component 1 (no date) or 2 (today, floating).
BOOL TodoIsNoDateMarker(const TesDateTime* date);
BOOL TodoIsTodayMarker(const TesDateTime* date);
BOOL TodoIsDateMarker(const TesDateTime* date);

// ---- task change and delete (caller data: the instance)

int TodoOnEntryChanged(PumpMsg* msg, uintptr_t* data);   // 5474
int TodoOnDeleteEntry(PumpMsg* msg, uintptr_t* data);    // 5442

// What every task write hands the repeat services' per-entry callback.
struct TodoSaveRequest {
    SectionInstance* section;
    BackRecord task;
    INT_PTR* alarm;           // the alarm handle's address
    TodoState* state;
    BackRecord linkSource;    // link each written task to it; 0 none
    BOOL noUndo;
};

// ---- built by the task pages, rows and pagination

// Page scope (bound by TodoBindPage): release, footer bars, the two pages, edge tabs and
// index tab clicks.
int TodoPageRelease(PumpMsg* msg, uintptr_t* data);
int TodoBuildLeftFooter(PumpMsg* msg, uintptr_t* data);
int TodoBuildRightFooter(PumpMsg* msg, uintptr_t* data);
int TodoFreeLeftFooter(PumpMsg* msg, uintptr_t* data);
int TodoFreeRightFooter(PumpMsg* msg, uintptr_t* data);
int TodoBuildLeftPage(PumpMsg* msg, uintptr_t* data);
int TodoBuildRightPage(PumpMsg* msg, uintptr_t* data);
int TodoBuildIndexTabs(PumpMsg* msg, uintptr_t* data);
int TodoIndexTabClick(PumpMsg* msg, uintptr_t* data);
// Focus moves of task rows and group headings (classes 869, 870: 13678) and a click on a
// row's web page marker (class 872: 5372).
int TodoFocusNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int TodoOnWebMarkerClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The page count (even, at least 2), -1 when a count reached the wanted count, 0 on failure.
int TodoPaginate(HWND window, PumpObject* parent, SectionInstance* section, TodoState* state, BOOL counting);
// The page that holds the task; 0 when it cannot be found.
int TodoFindPageOfEntry(HWND window, SectionInstance* section, BackRecord task, int position);
// Before and after a task is written or deleted: the page table from the task's page on is
// unknown, and its cached row height is dropped.
void TodoInvalidatePages(TodoState* state, BackRecord task);
void TodoDropRowHeight(TodoState* state, BackRecord task);

// ---- built by the task dialog

// PUMP_MSG_OPEN_ENTRY (5439) and PUMP_MSG_LINK_NEW_ENTRY (5538); caller data the instance.
int TodoOpenTaskDialog(PumpMsg* msg, uintptr_t* data);
int TodoOnLinkedEntrySaved(PumpMsg* msg, uintptr_t* data);
// The per-entry callback of the repeat services for tasks; context a TodoSaveRequest.
INT_PTR TodoSaveEntryCallback(int action, int subCode, HWND window, const TesDateTime* start, const TesDateTime* end,
                              INT_PTR record, INT_PTR rule, void* context, INT_PTR word1, INT_PTR word2,
                              INT_PTR word3);
// Deletes one task with its alarm and links.
BOOL TodoDeleteTask(HWND window, SectionInstance* section, BackRecord task, BOOL noUndo);
// Runs the per-entry callback for a task through the repeat services (a fresh rule handle
// stands for the task's own rule); without a rule the task is the one call, in one write
// bracket of its book. 0 failed, 1 done, 2 cancelled.
int TodoSaveThroughRepeats(HWND window, BackRecord task, INT_PTR* rule, TodoSaveRequest* request, int scope,
                           const TesDateTime* date, BOOL remove);

// ---- changes, copies and texts of tasks for the rest of the program (caller data: the instance)

// An entry of another section copied into this one: adapted to a task (5510) and completed
// (5511); the request is the EntryCopyRequest.
#define TODO_MSG_ADAPT_COPY 5510
int TodoOnAdaptCopiedEntry(PumpMsg* msg, uintptr_t* data);
int TodoOnFinishCopiedEntry(PumpMsg* msg, uintptr_t* data);
// A task as text or clipboard data (5453, an EntryTextRequest): kinds 1 subject, 2 find text,
// 3 clipboard data by format index or calendar format, 4 copy text, 5 subject and date.
int TodoRenderEntry(PumpMsg* msg, uintptr_t* data);
// Callbacks of the composition lists: 0 failure, 1 leave the row out, 2 the field's own
// text, 3 a text in a new global block.
int TodoFieldText(HWND view, void* context, int pass, BackRecord task, const struct RecordTextField* row,
                  HGLOBAL* out);
int TodoStartIfNoDue(HWND view, void* context, int pass, BackRecord task, const struct RecordTextField* row,
                     HGLOBAL* out);
int TodoCalendarObjectText(HWND view, void* context, int pass, BackRecord task, const struct RecordTextField* row,
                           HGLOBAL* out);
// A find text into a buffer of size bytes: line breaks become blanks; in a buffer of more
// than 43 bytes a text over 40 characters is cut to 39 and "...", in any buffer it is cut
// to size - 1. Empty stays empty.
void TodoCutFindText(const char* text, char* buffer, int size);

// ---- priority words

#define TODO_PRIORITY_NAME_SIZE 32
// The index-th name of a comma-separated list, cut to size - 1; FALSE when the list is short.
BOOL TodoPriorityName(const char* names, int index, char* buffer, int size);
// That name put into the format (one %s), cut to size - 1.
BOOL TodoFormatPriorityName(const char* format, const char* names, int index, char* buffer, int size);
// The priority text of a task in the section's priority style, cut to size - 1; FALSE
// without a Priority.
BOOL TodoFormatPriority(BackRecord task, const TodoState* state, char* buffer, int size);
// The priority an exchanged word names in any of the three lists (bare or formatted, any
// case, trailing blanks ignored); 3 when none does.
int TodoMatchPriorityWord(const char* text, const char* const lists[3], const char* format);
// The same with the resource library's lists and format; -1 when they cannot be loaded.
int TodoParsePriorityWord(const char* text);

// ---- Go To, going to dates and tasks, Find (caller data: the instance)

int TodoGotoKind(PumpMsg* msg, uintptr_t* data);          // 5485
int TodoGotoPrepare(PumpMsg* msg, uintptr_t* data);       // 5486
int TodoGoto(PumpMsg* msg, uintptr_t* data);              // 5487
int TodoGoToDate(PumpMsg* msg, uintptr_t* data);          // 5444, section scope
int TodoGoToDateOnPage(PumpMsg* msg, uintptr_t* data);    // 5444, page scope, at the head
int TodoShowEntry(PumpMsg* msg, uintptr_t* data);         // 5452
int TodoFindScan(PumpMsg* msg, uintptr_t* data);          // 5466
// The key kind of a view-by field: 1 categories, 3 dates, 4 priority and status; 0 others.
int TodoGotoKindOfViewBy(int viewBy);
// Fills a combo box with the distinct keys of the view-by field in index order, each item's
// data the task's value of the field; the first item selected. FALSE on failure.
BOOL TodoFillGotoList(HWND window, SectionInstance* section, HWND list);
// What 5444 carries (the Calendar's shape).
// A nonzero wParam asks for the quiet turn, as the Calendar reads it.
struct TodoGoToDateRequest {
    SectionInstance* section;       // none: whichever section takes it
    TesDateTime date;
    int noSelect;                   // leave the focus where it is
};

// ---- import and export (caller data: the instance)

#define TODO_MSG_EXPORT_BEGIN       5498
#define TODO_MSG_EXPORT_END         5499
#define TODO_MSG_EXPORT_FIELD_COUNT 5500
#define TODO_MSG_EXPORT_FIELDS      5501
#define TODO_MSG_EXPORT_FIELD_TEXT  5502
#define TODO_MSG_EXPORT_MAY_REMOVE  5503
#define TODO_MSG_IMPORT_BEGIN       5504
#define TODO_MSG_IMPORT_END         5505
#define TODO_MSG_IMPORT_FIELD_COUNT 5506
#define TODO_MSG_IMPORT_FIELDS      5507
#define TODO_MSG_IMPORT_FIELD_TEXT  5508
#define TODO_MSG_IMPORT_ENTRY       5509
#define TODO_IMPORT_FIELDS_END      14      // the end marker of an imported field list
// 5498 and 5504: the section that takes part sets its capability word.
struct TodoExchangeBeginRequest {
    uintptr_t capability;           // low 16 bits: 3 an export, 0x30 an import
    SectionInstance* section;
};
// One column the section adds (20 bytes).
struct TodoExchangeColumn {
    int32_t reserved[2];
    int32_t field;
    int32_t size;
    int32_t flags;
};
// 5500, 5506: lParam the section, the count into the result. 5501, 5507: the columns.
struct TodoExchangeColumnsRequest {
    SectionInstance* section;
    TodoExchangeColumn* columns;    // room for the count the section gave
};
// 5502: a field's word into the buffer.
struct TodoExportTextRequest {
    BackRecord task;
    int32_t converted;              // out: 1 when the word was written
    int32_t field;
    int32_t size;                   // bytes of the buffer
    char* text;
};
// 5508: a field set from its word.
struct TodoImportTextRequest {
    BackRecord task;
    int32_t reserved;
    int32_t field;
    int32_t reserved2;
    const char* text;
};
// 5509: a task read from the file, not stored yet.
struct TodoImportEntryRequest {
    int32_t accept;                 // out: 1 keeps the task
    int32_t skipDuplicates;
    uintptr_t reserved;
    BackRecord task;
    const int32_t* fields;          // the imported field ids, ended by TODO_IMPORT_FIELDS_END
};
int TodoExportBegin(PumpMsg* msg, uintptr_t* data);
int TodoImportBegin(PumpMsg* msg, uintptr_t* data);
// A stored task of the section equal to the task in dates, subject, priority, completion,
// categories and private flag; FALSE also for a task without a start.
BOOL TodoIsDuplicate(SectionInstance* section, BackRecord task);

// ---- the quick task line's services

// Completes a task before it is stored: an invalid date becomes the today marker, a due date
// before the start the start, an open task's status its dates' one; no alarm, no repeat.
// FALSE when a date field is missing or a write fails.
BOOL TodoNormalizeDates(HWND window, INT_PTR record);
