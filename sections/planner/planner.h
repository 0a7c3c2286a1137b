// Services of the Planner section: the kind's start, the section's state, its event records
// and the handlers its binder wires to the book's messages.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "rovuvo.h"
#include "tsutil.h"

struct SectionClass;
struct SectionInstance;
struct PumpMsg;
struct PumpObject;

// Start function of the Planner section kind.
BOOL PlanSectionStart(HWND window, SectionClass* record);

#define PLAN_SECTION_TYPE 512
#define PLAN_KINDS 15

// Fields of an event record.
enum {
    PLAN_F_PRIVATE = 1,
    PLAN_F_CATEGORIES = 3,
    PLAN_F_REMINDER = 4,
    PLAN_F_TYPE = 5,
    PLAN_F_START = 7,
    PLAN_F_END = 8,
    PLAN_F_SUBJECT = 9,
    PLAN_F_REPEAT = 10,
    PLAN_F_COST = 11,
    PLAN_F_COST_CODE = 12,
    PLAN_F_COST_RATE = 13,
    PLAN_F_BUSY = 15,
    PLAN_F_BODY = 16,
    PLAN_F_ROW = 18,
    PLAN_F_KIND = 19,
    PLAN_F_ZORDER = 20,
};

// Views and preference bits of a section.
enum { PLAN_VIEW_QUARTER = 0, PLAN_VIEW_YEAR = 1 };
#define PLAN_PREF_KEY_BOX 0x1u
#define PLAN_PREF_SPREAD  0x2u
#define PLAN_PREF_TURN_TO_SAVED 0x4u

// One started Planner section's state, reached from the instance's sectionData.
struct PlanSectionState {
    WORD viewMode;
    DWORD preferences;
    WORD dayStartMinutes;
    WORD dayEndMinutes;
    WORD dayStartHour;
    WORD dayEndHour;
    char* keyLabels[PLAN_KINDS];  // LocalAlloc'd; every slot holds a text, at least " "
    COLORREF showThruColour;
    PumpObject* footerPanes[3];
    int32_t armedKind;            // -1 when none
    DWORD pageBound;
    void* pendingLeftEvent;
    DWORD disarmedByRefresh;
    DWORD layoutPending;
    int32_t shownPage;            // -1 when none
    uintptr_t viewWords[8];       // the views' own; the last two are the show-through day cache
};

// The state of a Planner instance, or none for another kind (the instance's own type word,
// read without the instance's header so this stays a header-only look-up).
PlanSectionState* PlanGetState(const SectionInstance* instance);

// ---- Options and key labels
// Reads the section's "PlannerOptions" record (or the defaults) into its state.
BOOL PlanReadOptions(SectionInstance* section);
// Writes the state's options; on a book the user may only read, reports success unwritten.
BOOL PlanWriteOptions(SectionInstance* section);
// Fills the 15 labels from a NUL-separated list (up to its first empty text) padded with
// " ", or with the default labels when there is no list.
BOOL PlanSetKeyLabelList(PlanSectionState* state, const char* list);
// Frees the state's labels.
void PlanFreeStateLabels(PlanSectionState* state);
// The label of a kind, a kind outside 0..14 reading as 14.
const char* PlanKindLabel(const PlanSectionState* state, int kind);
// A kind outside 0..14 is 14.
inline int PlanClampKind(int kind) { return kind >= 0 && kind < PLAN_KINDS ? kind : PLAN_KINDS - 1; }
// Runs PLANNERKEY on 15 labels edited in place; with write set, the section's options and key
// record follow.
BOOL PlanRunKeyDialog(HWND owner, SectionInstance* section, char* labels[PLAN_KINDS], BOOL write);
int PlanOnOpenOptions(PumpMsg* msg, uintptr_t* data);      // 5438
int PlanOnShowThruOptions(PumpMsg* msg, uintptr_t* data);  // 5472
int PlanOnShowThruList(PumpMsg* msg, uintptr_t* data);     // 5470

// ---- Event records
// Makes an incoming record a sound event: dates, kind, row and the fixed fields.
BOOL PlanRepairEventRecord(HWND window, BackRecord record);
// The first event at or after the first date of the page, or 0 (-1 on failure).
BackRecord PlanFindEventAtDate(SectionInstance* section, int page);
// True when another event has the same start, end, subject and kind.
BOOL PlanFindDuplicate(HWND window, SectionInstance* section, BackRecord record);
int PlanFindRecordStep(PumpMsg* msg, uintptr_t* data);       // 5466
int PlanOnRenderEntry(PumpMsg* msg, uintptr_t* data);        // 5453
int PlanOnConvertCopiedEntry(PumpMsg* msg, uintptr_t* data); // 5510
int PlanOnRepairCopiedEntry(PumpMsg* msg, uintptr_t* data);  // 5511
int PlanOnExportBegin(PumpMsg* msg, uintptr_t* data);        // 5498
int PlanOnImportBegin(PumpMsg* msg, uintptr_t* data);        // 5504
int PlanOnArchiveIndex(PumpMsg* msg, uintptr_t* data);       // 5515
int PlanOnArchiveTest(PumpMsg* msg, uintptr_t* data);        // 5516
int PlanOnGetFieldAccess(PumpMsg* msg, uintptr_t* data);     // 5528
int PlanOnKindLabel(PumpMsg* msg, uintptr_t* data);          // 6440, any Planner section
int PlanOnLabelKind(PumpMsg* msg, uintptr_t* data);          // 6441, any Planner section
int PlanOnLabelWidth(PumpMsg* msg, uintptr_t* data);         // 6442, any Planner section

// ---- Entry commands
int PlanOnShowEntry(PumpMsg* msg, uintptr_t* data);      // 5452, front
int PlanOnDeleteEntry(PumpMsg* msg, uintptr_t* data);    // 5442
int PlanOnSaveEntry(PumpMsg* msg, uintptr_t* data);      // 5474
int PlanOnRefresh(PumpMsg* msg, uintptr_t* data);        // 5441, front
int PlanOnEntryKindText(PumpMsg* msg, uintptr_t* data);  // 5446
int PlanOnLayoutBitmap(PumpMsg* msg, uintptr_t* data);   // 6051
int PlanOnLayoutQuery(PumpMsg* msg, uintptr_t* data);    // 6054
// Deletes one event (not its series); false with 5359 raised on a failure.
BOOL PlanDeleteEvent(HWND window, SectionInstance* section, BackRecord record, BOOL noUndo);

// ---- The event dialog
int PlanOnEditEntry(PumpMsg* msg, uintptr_t* data);  // 5439
// The dialog's row from a stored row and back, by view.
int PlanRowToView(int row, int view);
int PlanRowFromView(int row, int view);

// ---- Pages and dates (built with the pages and navigation; declared here for the records,
// commands and dialogs that turn to an event)
// The first date of the period a page shows; -1 when the date arithmetic fails.
int PlanPageToDate(const PlanSectionState* state, int page, TesDateTime* out);
// The right-hand (even) page of the spread that shows the date; -1 for an unknown view.
int PlanDateToPage(const TesDateTime* date, const PlanSectionState* state);
// The section's page count.
int PlanPageCount(const PlanSectionState* state);
// The page of the record's start date, -1 when it has none.
int PlanEntryPage(BackRecord record, const PlanSectionState* state);
// The date a view change keeps in sight.
BOOL PlanGetFocusDate(HWND window, SectionInstance* section, TesDateTime* out);
