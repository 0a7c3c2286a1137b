// The Planner section: a book section of events shown as coloured bars on a year planner
// spread. What its files share: the section state, the page and date arithmetic, the spread's
// objects and the handlers the class start and the binders register.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"
#include "rovuvo.h"
#include "sections/sect_options.h"
#include "tsutil.h"

struct SectionClass;
struct SectionInstance;

// Start function of the Planner section kind.
BOOL PlanSectionStart(HWND window, SectionClass* record);

// ---- Section state, pages and navigation, spread, bars, interaction, show-through

#define PLAN_SECTION_TYPE 512u
#define PLAN_KINDS 15

// Fields of an event record.
enum {
    PLAN_F_START = 7,
    PLAN_F_END = 8,
    PLAN_F_SUBJECT = 9,
    PLAN_F_STORED_FLAG = 10,
    PLAN_F_ROW = 18,
    PLAN_F_KEY_ID = 19,
    PLAN_F_ZORDER = 20,
};

// Views.
enum { PLAN_VIEW_QUARTER = 0, PLAN_VIEW_YEAR = 1 };

// Preferences bits.
enum : DWORD {
    PLAN_PREF_KEY_BOX = 0x1,
    PLAN_PREF_SPREAD = 0x2,
    PLAN_PREF_TURN_TO_SAVED = 0x4,
};

// Object types of the spread.
enum : UINT {
    PLAN_OBJ_GRID = 613,
    PLAN_OBJ_MONTH_COLUMN = 614,
    PLAN_OBJ_WEEKDAYS = 615,
    PLAN_OBJ_KEY_BOX = 616,
    PLAN_OBJ_YEAR_ROWS = 618,
    PLAN_OBJ_MONTH_ROW = 619,
    PLAN_OBJ_QUARTER_ROWS = 620,
    PLAN_OBJ_DAY = 621,
    PLAN_OBJ_BAR = 622,
    PLAN_OBJ_KEY_ENTRY = 623,
    PLAN_OBJ_BARS_LAYER = 624,
    PLAN_OBJ_OVERLAP_LAYER = 625,
    PLAN_OBJ_OVERLAP = 626,
    PLAN_OBJ_STATUS = 627,
    PLAN_OBJ_SHOWTHRU_LAYER = 628,
    PLAN_OBJ_TIME_MARK = 629,
    PLAN_OBJ_BANNER_TEXT = 630,
    PLAN_OBJ_BANNER = 367,
};

// Segment bits of a bar's attribute flags.
enum : DWORD {
    PLAN_BAR_NOT_OWNER = 0x1,
    PLAN_BAR_LEFT = 0x2,
    PLAN_BAR_RIGHT = 0x4,
    PLAN_BAR_END_RESIZE = 0x400,
    PLAN_BAR_START_RESIZE = 0x800,
};

// One event of a day in the show-through cache; the node holds its own record reference.
struct PlanDayNode {
    PlanDayNode* prev;
    PlanDayNode* next;
    BackRecord record;
};

struct PlanSectionState {
    WORD view;
    DWORD preferences;
    WORD dayStartMinutes;
    WORD dayEndMinutes;
    WORD dayStartHour;
    WORD dayEndHour;
    PlanKeyLabelSet keys;         // every slot holds a text, at least " "
    COLORREF showThruColour;
    PumpObject* footerPanes[3];
    int armedKind;                // -1 none
    BOOL pageBound;
    PumpObjectEvent* pendingLeftEvent;
    BOOL disarmedByRefresh;
    BOOL layoutPending;
    int shownPage;                // -1 none
    // ---- owned by the view
    BOOL drawErased;              // a drawing gesture erased its bars after a refresh
    SectionInstance* owner;
    TesDateTime cacheFirst;       // show-through day cache
    TesDateTime cacheLast;
    int cacheDays;
    PlanDayNode** dayLists;
    int lastWord;                 // -1 at creation
};

// The state of a Planner instance, or none for another kind.
PlanSectionState* PlanGetState(const SectionInstance* instance);
// A new state with the defaults of a section without options; freed by PlanFreeState.
PlanSectionState* PlanCreateState(SectionInstance* section);
void PlanFreeState(PlanSectionState* state);
// The kind a stored KeyID stands for: 0..14, anything else reads as 14.
int PlanKindOf(int keyId);
// A kind's bar colour (palette-relative) and the colour of text drawn on it.
COLORREF PlanKindColour(int kind);
COLORREF PlanKindTextColour(int kind);
// A kind's key label; never null.
const char* PlanKindLabel(const PlanSectionState* state, int kind);

// Page arithmetic of the two views.
int PlanMonthColumns(const PlanSectionState* state);
int PlanMonthsPerSpread(const PlanSectionState* state);
int PlanRowsPerMonth(const PlanSectionState* state);
int PlanBarHeight(const PlanSectionState* state);
BOOL PlanPageToDate(const PlanSectionState* state, int page, TesDateTime* out);
int PlanDateToPage(const TesDateTime* date, const PlanSectionState* state);
int PlanPageCount(const PlanSectionState* state);
int PlanEntryPage(BackRecord record, const PlanSectionState* state);
// The first and last day of a page's spread.
BOOL PlanPageSpan(const PlanSectionState* state, int page, TesDateTime* first, TesDateTime* last);
// The date a view change keeps in sight.
BOOL PlanGetFocusDate(HWND window, SectionInstance* section, TesDateTime* out);
// Turns the book to the page of a date: 1, or 0 when the turn failed.
int PlanTurnToDate(HWND window, SectionInstance* section, const TesDateTime* date, int flags);

// Messages of the spread: a bar drag's hit test and drop (answered by day cells), a status
// line's new text.
enum : UINT {
    PLAN_MSG_SHOWTHRU_MARKS = 6435,
    PLAN_MSG_SHOWTHRU_ENTRY = 6436,
    PLAN_MSG_BAR_HIT = 6437,
    PLAN_MSG_BAR_DROP = 6438,
    PLAN_MSG_STATUS_TEXT = 6439,
    PLAN_MSG_KIND_LABEL = 6440,
    PLAN_MSG_LABEL_KIND = 6441,
    PLAN_MSG_LABEL_WIDTH = 6442,
};

// Rows of the class start and binders for work still to come: "not mine".
int PlanNotYetBuilt(PumpMsg* msg, uintptr_t* data);

// Handlers of the class start and the binders.
int PlanBindSection(PumpMsg* msg, uintptr_t* data);
int PlanBindPage(PumpMsg* msg, uintptr_t* data);
int PlanOpenSection(PumpMsg* msg, uintptr_t* data);
int PlanCloseSection(PumpMsg* msg, uintptr_t* data);
int PlanOnGoToDate(PumpMsg* msg, uintptr_t* data);
int PlanOnPageGoToDate(PumpMsg* msg, uintptr_t* data);
int PlanOnGoToKind(PumpMsg* msg, uintptr_t* data);
int PlanOnGoToFill(PumpMsg* msg, uintptr_t* data);
int PlanOnGoTo(PumpMsg* msg, uintptr_t* data);
int PlanOnStartPage(PumpMsg* msg, uintptr_t* data);
int PlanOnDateTabs(PumpMsg* msg, uintptr_t* data);
int PlanOnBuildLeftPage(PumpMsg* msg, uintptr_t* data);
int PlanOnBuildRightPage(PumpMsg* msg, uintptr_t* data);
int PlanOnPageLeft(PumpMsg* msg, uintptr_t* data);
int PlanOnPageRefresh(PumpMsg* msg, uintptr_t* data);
int PlanOnFocusChanged(PumpMsg* msg, uintptr_t* data);
int PlanOnBuildPageParts(PumpMsg* msg, uintptr_t* data);
int PlanOnDropPageParts(PumpMsg* msg, uintptr_t* data);
int PlanOnViewQuarter(PumpMsg* msg, uintptr_t* data);
int PlanOnViewYear(PumpMsg* msg, uintptr_t* data);
int PlanOnPageCountQuery(PumpMsg* msg, uintptr_t* data);
// Brings an event above the others on its layer; writes only when its order changes and the
// book may be written.
BOOL PlanRaiseZOrder(HWND window, BackRecord record, PumpObject* parent);

// ---- The spread
int PlanBuildPage(HWND window, PumpObject* area, SectionInstance* section, int page);
int PlanMonthColumnWidth(HWND window);
BOOL PlanPageRange(const PumpObject* object, TesDateTime* first, TesDateTime* last);
PumpObject* PlanFirstDayCell(PumpObject* object);
PumpObject* PlanLastDayCell(PumpObject* object);
// The grid's rectangle for a running rectangle: C columns of floor(width / C) plus one pixel,
// M month rows of a whole number of U-unit pitches plus one pixel each, centred.
BOOL PlanGridRect(const RECT& running, int columns, int months, int units, RECT* grid);
// The state, section and page words every spread object carries.
PlanSectionState* PlanObjectState(const struct PumpObjectAttributes* attr);
SectionInstance* PlanObjectSection(const struct PumpObjectAttributes* attr);
int PlanObjectPage(const struct PumpObjectAttributes* attr);
// The date an object id carries (zero time).
TesDateTime PlanIdDate(UINT id);
UINT PlanDateId(const TesDateTime& date);
int PlanOnGridCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnContainerCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnMonthRowCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnKeyBoxCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnStatusText(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnStatusDestroyed(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The key box's entry of a kind, repainted at once.
void PlanInvalidateKeyEntry(HWND window, PumpObject* area, int kind);

// ---- Event bars
int PlanPlaceEvents(HWND window, SectionInstance* section, PumpObject* bars, PumpObject* grid);
int PlanPlaceEvent(HWND window, SectionInstance* section, PumpObject* bars, PumpObject* grid, BackRecord record);
int PlanCompareZOrder(const void* a, const void* b);
PumpObject* PlanFindDayCell(HWND window, PumpObject* object, const TesDateTime& date);
BOOL PlanBarRect(const PlanSectionState* state, const RECT& startCell, const RECT& endCell, RECT* out, int viewRow);
int PlanMarkOverlaps(HWND window, PumpObject* bars, PumpObject* overlaps);
int PlanShowThroughMarks(HWND window, PumpObject* layer, PumpObject* grid);
int PlanOnShowThroughEntry(PumpMsg* msg, uintptr_t* data);
// A time mark's rectangle in a day cell, or FALSE when none shows (also when the window has
// no length).
BOOL PlanTimeMarkRect(const RECT& cell, const TesDateTime& from, const TesDateTime& to, int windowStart,
                      int windowLength, RECT* out);
int PlanOnBarDestroyed(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL PlanPaintBarState(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, DWORD changed);
INT_PTR PlanPaintBarState2(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr,
                           DWORD changed);
// The first segment of a record on the bars layer.
PumpObject* PlanFindBarOfRecord(PumpObject* bars, BackRecord record);
// Removes every segment of the record from the bars layer, keeping the record.
BOOL PlanRemoveBarsOfRecord(HWND window, PumpObject* bars, BackRecord record);
PumpObject* PlanFindBarsLayer(PumpObject* object);
PumpObject* PlanFindStatusLine(PumpObject* object);

// ---- Page interaction and drag editing (object handlers)
int PlanSetResultOnce(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnObjectState(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnBarEditable(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnBarCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnBarDoubleClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnCellDoubleClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnCellNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnBarNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnCellMouseMove(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnCellCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnCellAcceptDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnCellDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnCellCommandQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnCellCommandDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// A new event on the cell's day in the entry dialog (a book that may be written only).
int PlanNewEventOnDay(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnKeyEntryMouseMove(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnKeyEntryClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnKeyEntryDoubleClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The hover text of a day's bars: "<sep> label - subject" per bar; null when a subject could
// not be read. The caller frees it with free().
char* PlanEventsAtCell(HWND window, PumpObject* cell);
int PlanOnCellDrawQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnCellDrawMove(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnCellDrawDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnContainerDrawMove(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnContainerDrawDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnBarPress(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnContainerResizeClip(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnRowResizeClip(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnCellResizeClip(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnCellResizeMove(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnContainerResizeMove(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnCellResizeEnd(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnContainerResizeEnd(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int PlanOnRowResizeMove(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);

// ---- Show-through into other sections
int PlanOnShowThroughDay(PumpMsg* msg, uintptr_t* data);
int PlanOnShowThroughRange(PumpMsg* msg, uintptr_t* data);
int PlanOnShowThroughRelease(PumpMsg* msg, uintptr_t* data);
void PlanReleaseDayCache(PlanSectionState* state);
int PlanCacheAddEvent(PlanSectionState* state, BackRecord record, const TesDateTime& start, const TesDateTime& end);

// ---- Event records, entry commands, the event dialog, options and key

// The event record's other fields.
enum {
    PLAN_F_PRIVATE = 1,
    PLAN_F_CATEGORIES = 3,
    PLAN_F_REMINDER = 4,
    PLAN_F_TYPE = 5,
    PLAN_F_REPEAT = 10,
    PLAN_F_COST = 11,
    PLAN_F_COST_CODE = 12,
    PLAN_F_COST_RATE = 13,
    PLAN_F_BUSY = 15,
};

// Reads the section's "PlannerOptions" record (or the defaults) into its state.
BOOL PlanReadOptions(SectionInstance* section);
// Writes the state's options; on a book the user may only read, reports success unwritten.
BOOL PlanWriteOptions(SectionInstance* section);
// Fills the 15 labels from a NUL-separated list (up to its first empty text) padded with
// " ", or with the default labels when there is no list.
BOOL PlanSetKeyLabelList(PlanSectionState* state, const char* list);
// Runs PLANNERKEY on 15 labels edited in place; with write set, the section's options and key
// record follow.
BOOL PlanRunKeyDialog(HWND owner, SectionInstance* section, char* labels[PLAN_KINDS], BOOL write);
int PlanOnOpenOptions(PumpMsg* msg, uintptr_t* data);      // 5438
int PlanOnShowThruOptions(PumpMsg* msg, uintptr_t* data);  // 5472
int PlanOnShowThruList(PumpMsg* msg, uintptr_t* data);     // 5470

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

int PlanOnShowEntry(PumpMsg* msg, uintptr_t* data);      // 5452, front
int PlanOnDeleteEntry(PumpMsg* msg, uintptr_t* data);    // 5442
int PlanOnSaveEntry(PumpMsg* msg, uintptr_t* data);      // 5474
int PlanOnRefresh(PumpMsg* msg, uintptr_t* data);        // 5441, front
int PlanOnEntryKindText(PumpMsg* msg, uintptr_t* data);  // 5446
int PlanOnLayoutBitmap(PumpMsg* msg, uintptr_t* data);   // 6051
int PlanOnLayoutQuery(PumpMsg* msg, uintptr_t* data);    // 6054
// Deletes one event (not its series); false with 5359 raised on a failure.
BOOL PlanDeleteEvent(HWND window, SectionInstance* section, BackRecord record, BOOL noUndo);

int PlanOnEditEntry(PumpMsg* msg, uintptr_t* data);  // 5439
// The dialog's row from a stored row and back, by view.
int PlanRowToView(int row, int view);
int PlanRowFromView(int row, int view);

// What the instance callback of the store's repeat layer is given: the section, the event,
// the alarm handle's address, the entry to link each stored event to (none: 0) and whether
// the event was stored before (no Undo of a creation is recorded then).
struct PlanSaveContext {
    SectionInstance* section;
    BackRecord record;
    INT_PTR* alarm;
    BackRecord linkTarget;
    BOOL existing;
};
// The instance callback: action 0 store, 1 delete, 2 make an instance, 3 store a changed
// instance. The record stored or made, or -1 (with 5359 raised for actions 0, 1 and 3).
INT_PTR PlanRepeatCallback(int action, int instance, HWND window, const TesDateTime* start, const TesDateTime* end,
                           INT_PTR record, INT_PTR, void* context, INT_PTR, INT_PTR, INT_PTR);
// Stores (or with remove, deletes) the event through the repeat layer; an event without a
// rule is the one call inside one write bracket. 0 failure, 1 done, 2 cancelled by the user.
int PlanSaveThroughRepeats(HWND window, BackRecord record, INT_PTR* rule, PlanSaveContext* context, int ask,
                           const TesDateTime* date, BOOL remove);
// A test's fault in the callback's store, asked after the event was written: true fails it.
typedef bool (*PlanStoreFaultProc)(int action);
PlanStoreFaultProc PlanSetStoreFaultHook(PlanStoreFaultProc hook);

// The key-label questions, answered for whichever Planner section the request names.
// 6440: the label of a kind into the text buffer (of size bytes).
struct PlanKindLabelRequest {
    SectionInstance* section;
    const int* kind;
    BOOL found;
    char* text;
    int size;
};
// 6442: the longest label's length plus 1, and the number of labels.
struct PlanLabelWidthRequest {
    SectionInstance* section;
    int widest;
    int count;
};
int PlanOnKindLabel(PumpMsg* msg, uintptr_t* data);   // 6440
int PlanOnLabelKind(PumpMsg* msg, uintptr_t* data);   // 6441 (FilterPlannerKindRequest)
int PlanOnLabelWidth(PumpMsg* msg, uintptr_t* data);  // 6442
