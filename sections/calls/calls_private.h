// What the Calls section's own files share: its object classes, the message numbers it
// answers that the framework names nowhere else, and the handlers its tables register.
#pragma once

#include "calls.h"

struct PumpObjectAttributes;

// Object classes of the Calls pages.
#define CALL_CLASS_BODY    1893u   // a call's body
#define CALL_CLASS_HEADING 1894u   // a group heading
#define CALL_CLASS_ITEM    1895u   // a call item: heading and body together

// Messages without a framework name.
#define CALL_MSG_PRINT_FRAME_KIND   6049
#define CALL_MSG_PRINT_FRAMES       6045
#define CALL_MSG_PRINT_FRAME_PAGES  6047
#define CALL_MSG_PRINT_RANGE        6239
#define CALL_MSG_DIAL_FIELD         5520
#define CALL_MSG_DIAL_FILL          5514
#define CALL_MSG_DIAL_REQUEST       5481
#define CALL_MSG_DIAL_DONE          5482
#define CALL_MSG_SHOW_THRU_PLACE    6233
#define CALL_MSG_SHOW_THRU_COLLECT  6236
#define CALL_MSG_SHOW_THRU_RELEASE  6237
#define CALL_MSG_SHOW_THRU_DAY      6246
#define CALL_MSG_CONVERT_ENTRY      5510
#define CALL_CMD_NEW_CALL           6004

// Print hooks: answered "not handled" until the Calls print layouts come.
int CallPrintFrameStyleNames(PumpMsg* msg, uintptr_t* data);   // 6055
int CallPrintFrameStyleFree(PumpMsg* msg, uintptr_t* data);    // 6056
int CallPrintFrameKind(PumpMsg* msg, uintptr_t* data);         // 6049
int CallPrintFrames(PumpMsg* msg, uintptr_t* data);            // 6045
int CallPrintFramePages(PumpMsg* msg, uintptr_t* data);        // 6047
int CallPrintRange(PumpMsg* msg, uintptr_t* data);             // 6239

// Commands, dialling and the context menu.
int CallAnswerNumberField(PumpMsg* msg, uintptr_t* data);  // 5520
int CallFillDialDialog(PumpMsg* msg, uintptr_t* data);     // 5514
int CallDialShiftNewCall(PumpMsg* msg, uintptr_t* data);   // 5481
int CallLogDialledCall(PumpMsg* msg, uintptr_t* data);     // 5482
int CallNewCallCommand(PumpMsg* msg, uintptr_t* data);     // command 6004
int CallContextMenuItems(PumpMsg* msg, uintptr_t* data);   // 5491
// Calls shown in other sections: likewise.
int CallOnShowThruPlace(PumpMsg* msg, uintptr_t* data);    // 6233
int CallOnShowThruDay(PumpMsg* msg, uintptr_t* data);      // 6246
int CallOnListShowThru(PumpMsg* msg, uintptr_t* data);     // 5470
int CallOnShowThruCollect(PumpMsg* msg, uintptr_t* data);  // 6236
int CallOnShowThruRelease(PumpMsg* msg, uintptr_t* data);  // 6237
// The call dialog and the entry services: likewise.
int CallOpenEntryDialog(PumpMsg* msg, uintptr_t* data);    // 5439
int CallOnLinkedEntrySaved(PumpMsg* msg, uintptr_t* data); // 5538
int CallOnDeleteEntry(PumpMsg* msg, uintptr_t* data);      // 5442
int CallOnStoreEntry(PumpMsg* msg, uintptr_t* data);       // 5474
int CallOnConvertEntry(PumpMsg* msg, uintptr_t* data);     // 5510
int CallOnFinishConverted(PumpMsg* msg, uintptr_t* data);  // 5511

// Pages, navigation, options and entry data.
int CallBindPage(PumpMsg* msg, uintptr_t* data);           // 5430
int CallOnSize(PumpMsg* msg, uintptr_t* data);             // WM_SIZE
int CallOnPageCount(PumpMsg* msg, uintptr_t* data);        // 5436
int CallOnRefreshSection(PumpMsg* msg, uintptr_t* data);   // 5441
int CallOnOptions(PumpMsg* msg, uintptr_t* data);          // 5438
int CallOnShowEntry(PumpMsg* msg, uintptr_t* data);        // 5452
int CallOnGoToDate(PumpMsg* msg, uintptr_t* data);         // 5444
int CallOnJumpKind(PumpMsg* msg, uintptr_t* data);         // 5485
int CallOnJump(PumpMsg* msg, uintptr_t* data);             // 5487
int CallOnJumpSetup(PumpMsg* msg, uintptr_t* data);        // 5486
int CallOnFind(PumpMsg* msg, uintptr_t* data);             // 5466
int CallOnEntryText(PumpMsg* msg, uintptr_t* data);        // 5453
// Page scope: the edge tab kind (5461), a letter tab chosen (5462), a date on the pages (5444).
int CallOnEdgeTabKind(PumpMsg* msg, uintptr_t* data);
int CallOnEdgeTabChosen(PumpMsg* msg, uintptr_t* data);
int CallOnGoToDateOnPage(PumpMsg* msg, uintptr_t* data);
// The first call of the sort index whose key does not start with an ASCII letter (for the
// name order: one name alone that does not, or a first name that does not, or a first name
// that does with a last name that does not), or whose key is empty (both names for the name
// order, company and both names for the company order); a new reference, 0 none, -1 failed.
BackRecord CallFindFirstNonLetter(BackTable table, int sortField, long* position);
BackRecord CallFindFirstEmptyKey(BackTable table, int sortField, long* position);
// Fills the Go To combo box with the distinct keys of the sort field in index order; with
// values each item carries the field's value and the first is selected.
BOOL CallFillGoToList(SectionInstance* section, HWND list, BOOL withValues);
// Marks on the page edge the tab of the call opening a page.
BOOL CallSelectPageTab(HWND window, SectionInstance* section, BackRecord call, long position);
// Key moves of call bodies and group headings (13678): the object a move of the kind (0 to
// 14) from the object reaches; the object itself where the move stays, none for no change
// (or on error, the object standing on no page).
PumpObject* CallFocusTarget(HWND window, PumpObject* object, int kind, POINT pt, SectionInstance* section);
int CallFocusNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
