// Services of the Calendar section: its class start, the per-section state block that the
// book window and the Calendar's pages share, view formats and their page indexes, and the
// walks over the section list that find a calendar's columns and owner.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"
#include "rovuvo.h"
#include "util_base.h"
#include "framework/calendar_state.h"
#include "sections/sect_options.h"

struct SectionClass;
struct SectionInstance;
struct PumpObject;

// ---- class and binders

// Start function of the Calendar section kind.
BOOL CalSectionStart(HWND window, SectionClass* record);
// The static copy of the class record that stands for the year view (type 258).
SectionClass* CalYearViewClass(void);
// The number of the registered message "WM_TES_DOADDINCOMMAND"; 0 before the class starts.
UINT CalAddInCommandMessage(void);
// For tests: a hook asked before each registration of the class start (counting from 0);
// TRUE refuses that registration. Returns the previous hook.
typedef BOOL (*CalRegisterFaultProc)(int registration);
CalRegisterFaultProc CalSetRegisterFaultHook(CalRegisterFaultProc hook);
// Allocates (5454) and frees (5455) a calendar instance's state block.
int CalOnInstanceStart(PumpMsg* msg, uintptr_t* data);
int CalOnInstanceGone(PumpMsg* msg, uintptr_t* data);
// Fills a fresh state: today at midnight on both pages, no page indexes, one calendar column.
BOOL CalInitState(CalendarState* state);
// Frees the show-through day cache: the nodes of every day list with their record
// references, and the array (LocalFree).
void CalFreeDayLists(CalendarState* state);
// Section binder (5333), page binder (5430) and page release (5431).
int CalBindSection(PumpMsg* msg, uintptr_t* data);
int CalBindPage(PumpMsg* msg, uintptr_t* data);
int CalPageRelease(PumpMsg* msg, uintptr_t* data);

// ---- view formats and display periods

// Plain arithmetic of a format: the first date, the page index of a date (monthLayout: the
// left and right month pages' layout flags, format 6 only) and the first date of an index.
BOOL CalFormatFirstDate(int format, TesDateTime* out);
BOOL CalFormatLastDate(int format, TesDateTime* out);
int CalFormatIndexOfDate(int format, const TesDateTime* date, const int32_t monthLayout[2]);
BOOL CalFormatStartOfIndex(int format, int index, TesDateTime* out);
// The page count of a format: the smallest even number above its last page index.
int CalFormatPageCount(int format);
// The days a format's shown period spans for keeping today in view; 0 for the year view.
// Format 6 spans one month from the given date.
BOOL CalFormatPeriodEnd(int format, const TesDateTime* start, TesDateTime* end);
// Formats 2 and 5, and 0 and 1 with View Options bit 0x20.
BOOL CalUsesTimeGrid(const CalendarState* state);

// The same for a calendar instance in its current format.
BOOL CalPeriodIndexOfDate(SectionInstance* instance, const TesDateTime* date, int* index);
BOOL CalPeriodStartFromIndex(SectionInstance* instance, TesDateTime* out, int index);
BOOL CalSetPageCount(SectionInstance* instance);
// The date to keep in view when the format changes; TRUE on success.
BOOL CalFocusDate(HWND window, SectionInstance* instance, TesDateTime* out);
// The first appointment starting at or after the first date of the index; 0 when none.
BackRecord CalFirstEntryOfPeriod(SectionInstance* instance, int index);
// Commands 3050-3057 on calendar pages (caller data: the instance).
int CalViewFormatCommand(PumpMsg* msg, uintptr_t* data);
// The view-format menu button of a page heading (a pane builder of BookLayoutPaneColumns;
// callbackData the calendar instance).
int CalBuildViewFormatMenu(HWND window, void* data, const RECT* rect, uintptr_t argument1,
                           uintptr_t argument2, PumpObject** object, uintptr_t callbackData);

// The day offset from its page date that a day object (class 364) and the other dated page
// objects (374, 377, 379) carry in their attributes.
inline int CalObjectDayIndex(const struct PumpObjectAttributes* attr) { return (int)(intptr_t)attr->kindData[0]; }
// Page parts of the book window that calendar pages hang below.
#define CAL_LEFT_PAGE_PART   0x80000210u
#define CAL_RIGHT_PAGE_PART  0x80000220u
#define CAL_LEFT_PAGE_AREA   0x80000222u
#define CAL_RIGHT_PAGE_AREA  0x80000223u
// The key of a day object: the section with the day's date text (date style 2).
BOOL CalDayKeyText(const TesDateTime* date, char* buffer, int size);

// Double click on a day's header line (classes 366 and 368): a new appointment (command 4001).
int CalNewOnHeaderDoubleClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Double click on a time-grid container (class 374, formats 2 and 5): a new appointment in the
// calendar and on the day of the column under the pointer, at the focused time slot.
int CalNewOnDoubleClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Typing on a time-grid page (WM_CHAR; caller data: the section and the page area's id): Return
// on a focused time slot opens a new appointment at its time, other characters start one
// typed in place.
int CalTypeToCreate(PumpMsg* msg, uintptr_t* data);

// ---- navigation answers

// PUMP_MSG_TURN_TARGET (5456): today's page, or the year view's page in format 7.
int CalSectionStartPage(PumpMsg* msg, uintptr_t* data);
// PUMP_MSG_GO_TO_DATE (5444): on the shown pages (page scope) and from anywhere (section scope).
int CalGoToDateOnPage(PumpMsg* msg, uintptr_t* data);
int CalGoToDate(PumpMsg* msg, uintptr_t* data);
// The request of PUMP_MSG_GO_TO_DATE; a nonzero wParam asks for the quiet turn mode.
struct CalGoToDateRequest {
    SectionInstance* section;       // none: whichever section takes it
    TesDateTime date;
    int noSelect;                   // leave the focus where it is
};
// PUMP_MSG_SHOW_ENTRY (5452): turns to an appointment's start day and selects it.
int CalShowEntry(PumpMsg* msg, uintptr_t* data);
// The Go To dialog: the value kind (5485, a date), its set-up (5486: today, and the label)
// and the jump (5487: a chosen date, or a day key's text).
int CalGotoKind(PumpMsg* msg, uintptr_t* data);
int CalGotoPrepare(PumpMsg* msg, uintptr_t* data);
int CalGoto(PumpMsg* msg, uintptr_t* data);
// Find's walk over the appointments in start order (5466).
int CalFindScan(PumpMsg* msg, uintptr_t* data);
// The appointments starting in a date range, one 6436 each (6435).
int CalEnumRange(PumpMsg* msg, uintptr_t* data);
#define CAL_MSG_ENUM_RANGE      6435
#define CAL_MSG_ENUM_RANGE_ITEM 6436
// What 6435 carries; 6436 carries {section, appointment}.
struct CalEnumRangeRequest {
    SectionInstance* section;
    TesDateTime first;
    TesDateTime last;
};
// "WM_TES_DOADDINCOMMAND": command 11020 opens a new appointment; the add-in's parameter
// comes from another process and is ignored.
int CalAddinCommand(PumpMsg* msg, uintptr_t* data);
#define CAL_ADDIN_NEW_APPOINTMENT 11020

// ---- the section list

// The section instance of column n of the multi-calendar view whose first column is the
// given instance; none when there is no such column.
SectionInstance* CalFindParentView(SectionInstance* instance, int n);
// The Calendar section that owns a sub-view included into it; none when there is none.
SectionInstance* CalFindOwningSection(SectionInstance* instance);
// The column of a view that shows another instance, or an entry table; FALSE when none.
BOOL CalColumnOfSection(SectionInstance* instance, SectionInstance* other, int* column);
BOOL CalColumnOfTable(SectionInstance* instance, BackTable table, int* column);

// ---- handlers of the Calendar's pages and appointments that the binders bind

// Page building (5432, 5434), heading bars (5532-5535), the remembered page mode (5540) and
// the focused day sent to the date tracker (13724); page scope.
int CalBuildLeftPage(PumpMsg* msg, uintptr_t* data);
int CalBuildRightPage(PumpMsg* msg, uintptr_t* data);
int CalBuildLeftHeading(PumpMsg* msg, uintptr_t* data);
int CalBuildRightHeading(PumpMsg* msg, uintptr_t* data);
int CalFreeLeftHeading(PumpMsg* msg, uintptr_t* data);
int CalFreeRightHeading(PumpMsg* msg, uintptr_t* data);
int CalSavePageMode(PumpMsg* msg, uintptr_t* data);
int CalFocusDateToTracker(PumpMsg* msg, uintptr_t* data);
// The appointment dialog (5439 and 5367), deleting (5442), writing a changed appointment
// (5474) and finishing a copied one (5511); section scope.
int CalOpenAppointmentDialog(PumpMsg* msg, uintptr_t* data);
int CalOnDeleteEntry(PumpMsg* msg, uintptr_t* data);
int CalOnEntryChanged(PumpMsg* msg, uintptr_t* data);
int CalOnEntryCopied(PumpMsg* msg, uintptr_t* data);
// An entry of another section copied into this calendar becomes an appointment (5510,
// section scope; lParam the EntryCopyRequest): subject, times by its section's kind, and for
// a Planner event over several days a daily repeat rule handed back in passOn[0].
int CalAdaptCopiedEntry(PumpMsg* msg, uintptr_t* data);
// The first day of a Planner event of a day or more, at the event's hours (to 23:59 when it
// ends at an earlier hour than it starts), and the days from its first date to its last;
// FALSE for an event shorter than a day, which keeps its own times.
BOOL CalPlannerCopySpan(const TesDateTime* start, const TesDateTime* end, TesDateTime* appointmentEnd, int* days);
// Binds the in-tray's meeting-notice handlers for a calendar; 1 on success.
BOOL CalBindNoticeHandlers(HWND window, SectionInstance* section);
// The calendar's items of an entry's context menu (5491, section scope): meeting, no double
// booking, pencilled in. Their commands (caller data: section, menu, the item's id) flip
// the flag of every selected appointment.
int CalBindEntryCommands(PumpMsg* msg, uintptr_t* data);
int CalToggleNoDoubleBooking(PumpMsg* msg, uintptr_t* data);
int CalTogglePencilledIn(PumpMsg* msg, uintptr_t* data);
// The section's texts by kind (5446, section scope; its year view is answered for too), and
// the string each kind is: 0 for a kind without text.
int CalQuerySectionText(PumpMsg* msg, uintptr_t* data);
UINT CalSectionTextId(const CalendarState* state, uintptr_t kind);

// ---- other services

// Whether the mail section's scheduling data allow a meeting for the entry; running the
// meeting scheduling for it (data word 0 the entry), 2 when done.
INT_PTR CalQueryMailSection(HWND window, SectionInstance* current, INT_PTR entry);
int CalScheduleMeetingCommand(PumpMsg* msg, uintptr_t* data);

// ---- entry data: texts and clipboard data, show-through, import, export, archive, print

// PUMP_MSG_ENTRY_TEXT (5453) for appointments; base entries (table type 259) go through
// CalRenderNoticeEntry. Kinds: 1 subject, 2 one line, 3 clipboard data by format index or
// calendar format, 4 copy text by format index, 5 subject and start.
int CalRenderEntry(PumpMsg* msg, uintptr_t* data);
int CalRenderNoticeEntry(HWND window, struct EntryTextRequest* request);
#define CAL_BASE_ENTRY_TABLE 259u
// Row formatter of the copy text: the appointment's length in minutes, as a data block.
int CalEntryDurationText(HWND view, void* context, int pass, BackRecord record, const struct RecordTextField* row,
                         HGLOBAL* out);
// The show-through day cache: grown to a requested range (6236, 6244) and released (6237,
// 6245); the visitor words are {source, viewing section}.
int CalShowThruCollect(PumpMsg* msg, uintptr_t* data);
int CalShowThruRelease(PumpMsg* msg, uintptr_t* data);
// The show-through dialog's lists (5470).
int CalShowThruList(PumpMsg* msg, uintptr_t* data);
// Export (5498) and import (5504) starting, and each imported appointment (5509).
#define CAL_MSG_EXPORT_BEGIN      5498
#define CAL_MSG_EXPORT_END        5499
#define CAL_MSG_EXPORT_MAY_REMOVE 5503
#define CAL_MSG_IMPORT_BEGIN      5504
#define CAL_MSG_IMPORT_END        5505
#define CAL_MSG_IMPORT_ENTRY      5509
#define CAL_MSG_ARCHIVE_FIELD     5515
#define CAL_MSG_ARCHIVE_ENTRY     5516
struct CalExportBeginRequest {
    uintptr_t flags;                // set to 1 by the section that takes part
    SectionInstance* section;
};
struct CalImportBeginRequest {
    SectionInstance* section;
    uintptr_t flags;                // set to 16 by the section that takes part
};
struct CalImportEntryRequest {
    int32_t* result;                // set to 1 once the entry is accepted
    int32_t checkDuplicates;
    BackRecord entry;
};
int CalExportBegin(PumpMsg* msg, uintptr_t* data);
int CalImportBegin(PumpMsg* msg, uintptr_t* data);
int CalImportEntry(PumpMsg* msg, uintptr_t* data);
// An appointment of the section's table with the same start, end, subject, categories and
// private flag as the entry.
BOOL CalIsDuplicate(SectionInstance* section, BackRecord entry);
// Archiving: the date field (5515) and whether an appointment goes (5516).
struct CalArchiveFieldRequest {
    SectionInstance* section;
    uintptr_t field;
};
struct CalArchiveEntryRequest {
    SectionInstance* section;
    int32_t dateField;
    BackRecord entry;
    TesDateTime cutOff;             // the no-date marker: none
    int32_t archive;                // out
};
int CalArchiveField(PumpMsg* msg, uintptr_t* data);
int CalArchiveEntry(PumpMsg* msg, uintptr_t* data);
// Print layouts: the preview bitmap of a layout type (6051) and the frame style queries (6054).
struct CalLayoutPreviewRequest {
    HBITMAP* bitmap;
    DWORD sectionType;
    int layoutType;
    BOOL style;                     // FALSE: the plain picture, one id above the styled one
};
UINT CalLayoutPreviewBitmap(int layoutType, BOOL style);
int CalPrintPreviewBitmap(PumpMsg* msg, uintptr_t* data);
struct CalFrameStyleRequest {
    DWORD sectionType;
    uintptr_t frame;                // 0: the layout's main frame
    uintptr_t flags;
    uintptr_t fixed;                // the main frame keeps its flags
};
int CalFrameStyleMain(PumpMsg* msg, uintptr_t* data);
int CalFrameStyleOther(PumpMsg* msg, uintptr_t* data);
