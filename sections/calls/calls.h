// Services of the Calls section that the main book window's creation calls.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

#include <string>

struct SectionClass;
struct EntrySectionView;

// Start function of the Calls section kind.
BOOL CallSectionClassInit(HWND window, SectionClass* record);

// Sets a call's missing or placeholder date fields 7 and 8 to now; 0 when a write fails.
BOOL CallEnsureDateTime(HWND window, INT_PTR record);
// Links a call and a contact both ways (link kind 1) and writes both; 0 on failure.
BOOL CallLinkRecords(HWND window, INT_PTR call, INT_PTR contact, int reserved);

// ---- What the dialling dialogs and the sections exchange about a contact

// Room for phone field ids in a contact block; the fields after them sit where the call
// dialog reads them.
#define CONTACT_PHONE_FIELD_ROOM 513
#define CONTACT_PHONE_NUMBER_TEXTS 40

// A contact and its numbers: the block of message 6338 and of the answer to 5514 (zero-filled
// before use).
struct ContactPhoneBlock {
    HWND targetWindow;                         // the dialog the block is meant for
    INT_PTR contactRecord;                     // the contact's address record
    WORD phoneFieldIds[CONTACT_PHONE_FIELD_ROOM];  // phone fields to offer, phoneFieldCount of them
    WORD countryFieldId;                       // the contact's country field
    DWORD phoneFieldCount;
    DWORD addressPage;                         // the address page whose country is meant
    struct EntrySectionView* sectionView;      // the section view that answered
    DWORD selectedSlot;                        // the phone slot to preselect
    const char* numberTexts[CONTACT_PHONE_NUMBER_TEXTS];  // slots 0-19, then their extensions; 0 = the record's
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(ContactPhoneBlock, countryFieldId) == 1034, "the call dialog reads the country field id here");
static_assert(offsetof(ContactPhoneBlock, sectionView) == 1044, "the call dialog reads the section view here");
static_assert(offsetof(ContactPhoneBlock, selectedSlot) == 1048, "the call dialog reads the selected slot here");
#endif

// The lParam of message 5514 raised by the dial dialog (zero-filled before use): the section
// view of the entry, the dialog's controls the answering section fills, and the contact.
struct EntryNumbersRequest {
    struct EntrySectionView* sectionView;
    HWND nameBox;       // 104
    HWND company;       // 109
    HWND country;       // 216
    HWND areaCode;      // 213
    HWND number;        // 101
    HWND useCodes;      // 222
    HWND extension;     // 227
    ContactPhoneBlock phones;  // contactRecord the entry; selectedSlot and numberTexts prefilled
    HWND numberCombo;   // 209
};

// ---- the Calls section: its record, options, per-instance state and answers

#include "pump.h"
#include "rovuvo.h"
#include "util_base.h"

struct SectionInstance;
struct PumpObject;

#define CALL_SECTION_TYPE 1792u   // a Calls section instance and its call table
#define CALL_OPTIONS_TYPE 1793u   // its "PhoneLogOptions" table

// Fields of a call record.
#define CALL_FIELD_CATEGORIES  3
#define CALL_FIELD_START       7    // when the call happened
#define CALL_FIELD_END         8    // start plus its duration
#define CALL_FIELD_NOTE        9    // the call's note text
#define CALL_FIELD_REPEAT      10
#define CALL_FIELD_COST        11   // 1 when a cost code or a cost is present
#define CALL_FIELD_COST_CODE   12
#define CALL_FIELD_COST_RATE   13
#define CALL_FIELD_NUMBER      18
#define CALL_FIELD_FIRST_NAME  19
#define CALL_FIELD_LAST_NAME   20
#define CALL_FIELD_COMPANY     21
#define CALL_FIELD_STATUS      22
#define CALL_FIELD_DIAL_FLAGS  23
#define CALL_FIELD_COMPLETED   24
#define CALL_FIELD_AREA_CODE   25
#define CALL_FIELD_COUNTRY     26
#define CALL_FIELD_USE_CODES   27
#define CALL_FIELD_EXTENSION   28

// Fields of a "PhoneLogOptions" record.
#define CALL_OPT_SECTION_ID     3
#define CALL_OPT_ORDER_BY       4
#define CALL_OPT_SHOW           5
#define CALL_OPT_PREFERENCES    6
#define CALL_OPT_EXTRA_STATUSES 7

// Show: the low 16 bits the note lines (999 all, else minus the count), then the items.
#define CALL_SHOW_LINES          0xFFFFu
#define CALL_SHOW_ALL_LINES      999
#define CALL_MAX_NOTE_LINES      999  // the most note lines a call shows when not all
#define CALL_SHOW_NAMES          0x10000u
#define CALL_SHOW_COMPANY        0x20000u
#define CALL_SHOW_NUMBER         0x40000u
#define CALL_SHOW_DATE           0x80000u
#define CALL_SHOW_STATUS         0x100000u
#define CALL_SHOW_CATEGORIES     0x200000u
#define CALL_SHOW_CATEGORY_LOWER 0x400000u
#define CALL_SHOW_COST           0x800000u

// Preferences: the group mode, then the marks and page choices.
#define CALL_PREF_GROUP_MASK     0xFu
#define CALL_PREF_GROUP_NONE     1u   // no group breaks
#define CALL_PREF_GROUP_PAGE     2u   // each group on a new page
#define CALL_PREF_GROUP_LEFT     4u   // each group on a left-hand (odd) page
#define CALL_PREF_GROUP_RIGHT    8u   // each group on a right-hand (even) page
#define CALL_PREF_EDGE_TABS      0x10u
#define CALL_PREF_PRIVATE_ICON   0x20u
#define CALL_PREF_ALARM_ICON     0x40u
#define CALL_PREF_REPEAT_ICON    0x80u
#define CALL_PREF_TURN_TO_SAVED  0x100u
#define CALL_PREF_HIDE_COMPLETED 0x200u
#define CALL_PREF_STRIKE_OUT     0x400u

// What a section without a record (or with a damaged one) reads.
#define CALL_DEFAULT_ORDER_BY    20
#define CALL_DEFAULT_SHOW        0x1FFFFD
#define CALL_DEFAULT_PREFERENCES 24

// One page entry of the page table: the index position before its first call and how many
// positions it covers.
struct CallPageEntry {
    int32_t firstPosition;
    int32_t count;
};

// The per-instance block of a Calls section (the instance's section data), zero-filled.
struct CallViewState {
    HGLOBAL pageTable;            // CallPageEntry per page; none = not computed
    int32_t sortField;            // options field 4
    int32_t shown;                // options field 5
    int32_t layout;               // options field 6
    char* extraStatuses;          // a copy of options field 7 (LocalAlloc), ended by an empty text
    int32_t extraStatusesSize;
    int32_t computedPages;        // page entries filled
    PumpObject* leftHeader[3];    // header bar objects of each page
    PumpObject* rightHeader[3];
    int32_t printWords[2];        // the print layouts' own counting
    int32_t leftPage;             // page numbers last built on each side; -1 none
    int32_t rightPage;
    int32_t minimised;
    TesDateTime showThruFirst;    // the range whose calls are cached by day
    TesDateTime showThruLast;
    int32_t dayCount;
    void** dayLists;
    SectionInstance* owner;
    int32_t layoutHeight;         // the list height the page table was laid out for
};

// The state of a Calls instance; none for any other instance or one without its block.
CallViewState* CallGetState(const SectionInstance* instance);

// For tests: a hook asked before each registration of the class start (counting from 0);
// TRUE refuses that registration. Returns the previous hook.
typedef BOOL (*CallRegisterFaultProc)(int registration);
CallRegisterFaultProc CallSetRegisterFaultHook(CallRegisterFaultProc hook);

// The section binder (5333): binds the section's handlers until the section goes.
int CallStartSection(PumpMsg* msg, uintptr_t* data);
// The instance's state: made with its options (5454), freed (5455).
int CallOnInstanceStart(PumpMsg* msg, uintptr_t* data);
int CallOnInstanceGone(PumpMsg* msg, uintptr_t* data);

// ---- options

// The options of a section without a record.
void CallSetDefaultOptions(CallViewState* state);
// Brings read values into range: Order By outside the seven sort fields reads 20, a line
// count other than 999 or -1 to -999 reads -3, a layout without a group bit gets 8.
void CallValidateOptions(CallViewState* state);
// Reads the section's "PhoneLogOptions" record into the state; a missing field keeps its
// default. Then applies the index upkeep.
BOOL CallLoadOptions(SectionInstance* section, CallViewState* state);
// Keeps the sort field's index current and defers the call table's other indexes.
BOOL CallApplyIndexUpkeep(SectionInstance* section, const CallViewState* state);
// The n-th text of a list of texts of the given size (each ended by a zero, the list by an
// empty one); none past its end.
const char* CallStatusListNth(const char* list, int size, int n);
// Whether a field is one of the seven sort fields.
BOOL CallIsSortField(int32_t field);

// ---- open calls of past days move to today

// Inside one update of the table: every open call dated before today's date gets today's
// date on its start and end, keeping their times. A call that cannot be locked stops the
// pass and nothing is kept. TRUE when done or the table is read only.
BOOL CallCarryForward(BackTable table);
int CallOnFileOpened(PumpMsg* msg, uintptr_t* data);   // 5339
int CallOnDayChanged(PumpMsg* msg, uintptr_t* data);   // 5521

// ---- what the section tells the rest of the program

int CallOnSectionText(PumpMsg* msg, uintptr_t* data);    // 5446
int CallOnAlarmVeto(PumpMsg* msg, uintptr_t* data);      // 5526
int CallOnLayoutPreview(PumpMsg* msg, uintptr_t* data);  // 6051
int CallOnFrameStyle(PumpMsg* msg, uintptr_t* data);     // 6054
// The preview bitmap of a print layout kind; the variant flag clear gives the plain one.
UINT CallLayoutPreviewBitmap(int layoutKind, BOOL variant);
struct CallLayoutPreviewRequest {
    HBITMAP* bitmap;
    DWORD sectionType;
    int layoutType;
    BOOL style;
};
struct CallFrameStyleRequest {
    uintptr_t answered;           // set: another handler answered already
    uintptr_t sectionType;
    uintptr_t option;             // set: the result word stays
    int* result;
};

// ---- import and archiving

#define CALL_MSG_EXPORT_BEGIN      5498
#define CALL_MSG_EXPORT_END        5499
#define CALL_MSG_EXPORT_MAY_REMOVE 5503
#define CALL_MSG_IMPORT_BEGIN      5504
#define CALL_MSG_IMPORT_END        5505
#define CALL_MSG_IMPORT_ENTRY      5509
#define CALL_MSG_ARCHIVE_FIELD     5515
#define CALL_MSG_ARCHIVE_ENTRY     5516
struct CallExportBeginRequest {
    uintptr_t flags;              // set to 1 by the section that takes part
    SectionInstance* section;
};
struct CallImportBeginRequest {
    SectionInstance* section;
    uintptr_t flags;              // set to 16 by the section that takes part
};
struct CallImportEntryRequest {
    int32_t* result;              // set to 1 once the call is taken
    int32_t checkDuplicates;
    BackRecord entry;
};
struct CallArchiveFieldRequest {
    SectionInstance* section;
    uintptr_t field;
};
struct CallArchiveEntryRequest {
    SectionInstance* section;
    int32_t dateField;
    BackRecord entry;
    TesDateTime cutOff;           // the no-date marker: none
    int32_t archive;              // out
};
int CallExportBegin(PumpMsg* msg, uintptr_t* data);
int CallImportBegin(PumpMsg* msg, uintptr_t* data);
int CallImportEntry(PumpMsg* msg, uintptr_t* data);
int CallArchiveField(PumpMsg* msg, uintptr_t* data);
int CallArchiveEntry(PumpMsg* msg, uintptr_t* data);
// A call of the table with the same start and the same names, company, number, note,
// status and completion.
BOOL CallIsDuplicate(BackTable table, BackRecord call);

// ---- call texts

struct RecordTextField;
// The composed number: "+code (area) number x extension" by the use-codes flag; an absent
// field counts as empty. The buffer always ends with a zero, the text cut to fit.
BOOL CallFormatPhoneNumber(BackRecord call, char* buffer, int size);
// The name and company line of a call.
std::string CallNameLineText(BackRecord call);
// The name heading: first and last name; without either, a heading shows the company or the
// no-name text (noName set), a body's row nothing.
std::string CallNameHeadingText(BackRecord call, bool heading, bool* noName);
// The group key of the view's sort field (position: the index position, for categories)
// into the buffer, and its size with the zero; FALSE / -1 when the call lacks the field.
BOOL CallFieldText(BackRecord call, const CallViewState* state, char* buffer, int size, long position);
int CallFieldTextLength(BackRecord call, const CallViewState* state, long position);
BOOL CallGroupKeyText(BackRecord call, int sortField, long position, std::string* out);
// 1 when the call starts on the date's day, 0 when not, -1 without a start.
int CallCompareDate(BackRecord call, const TesDateTime* date);
// The call's completed flag; FALSE when the field is missing.
BOOL CallIsCompleted(BackRecord call, BOOL* completed);
// The call's length in whole minutes.
BOOL CallDurationMinutes(BackRecord call, long* minutes);
// Row provider of the conversion text: the end field gives the duration in minutes.
int CallDurationText(HWND view, void* context, int pass, BackRecord call, const RecordTextField* row, HGLOBAL* out);
// Copies the text cut to the buffer, always ended.
BOOL CallCopyText(const std::string& text, char* buffer, int size);
// A description for the Find list: line breaks as blanks; with more than 43 bytes of room,
// a text over 40 characters is cut to 39 and "...".
std::string CallDescriptionCut(std::string text, int room);

// ---- pages

// What pagination lays the calls out with: the section's table and state, the page height
// and the measure of one call item with its heading shown (its height, -1 on failure).
typedef int (*CallMeasureProc)(void* context, BackRecord call, long position);
struct CallPageLayout {
    BackTable table;
    CallViewState* state;
    int pageHeight;
    CallMeasureProc measure;
    void* context;
};
// Lays out pages from the last one laid out up to lastWanted (-1 all), filling the page
// table. The page count (even, at least 2), -1 when calls remain, 0 on failure.
int CallPaginate(const CallPageLayout& layout, int lastWanted);
// A page's entry; an entry never filled reads as an empty page.
CallPageEntry CallGetPageEntry(const CallViewState* state, int page);
// Stores a page's entry, growing the table to the next 2048 bytes at every 256th page.
BOOL CallSetPageEntry(CallViewState* state, int page, const CallPageEntry& entry);
// Frees the page table and clears the computed pages; error 37 when the free fails.
BOOL CallFreePageTable(CallViewState* state);
// The page whose entry holds the index position; -1 when none does.
int CallFindPageOfPosition(const CallViewState* state, long position);

// ---- options written back, extra statuses and the view commands

#define CALL_CMD_ORDER_FIRST 3050u
#define CALL_CMD_ORDER_LAST  3056u
// The sort field of a view command 3050-3056, and back; -1 / 0 for others.
int CallOrderOfCommand(UINT command);
UINT CallCommandOfOrder(int field);
// Whether a change of order crosses between the number and completion orders and the others.
BOOL CallOrderChangeResizes(int oldField, int newField);
// Writes the section's options record (made when missing); TRUE without writing when the
// user may only read the book.
BOOL CallWriteOptions(SectionInstance* section);
// Adds a status the built-in ones and the list lack, in the order added.
BOOL CallAddExtraStatus(CallViewState* state, const char* text);
// Drops the page table and has the book show the section's pages again.
BOOL CallRedisplay(HWND window, SectionInstance* section);
// Commands 3050 to 3056 (caller data: the instance).
int CallSetOrderBy(PumpMsg* msg, uintptr_t* data);
// The Show word from the dialog's eight item boxes and its note lines.
int32_t CallShowWord(const BOOL items[8], BOOL allLines, int lineCount);
// The Preferences word from the group combo's index, the five boxes (edge tabs, three marker
// icons, turn to a saved call), show completed and strike out.
int32_t CallPreferencesWord(int groupIndex, const BOOL boxes[5], BOOL showCompleted, BOOL strikeOut);
// The Go To key kind of a sort field: 1 text, 3 date, 4 value list; 0 for a field that is none.
int CallKeyKindOfSortField(int sortField);

// ---- call item rows

// What decides whether a row of the call item shows: its kind, its field, whether it carries
// an object id, and whether it is the category marks row.
struct CallRowQuery {
    int kind;
    int field;
    BOOL hasObjectId;
    BOOL categoryMarks;
};
// Whether the row shows under the view's options; for the note row, lines gets the note's
// line count (999 all, -N that many).
BOOL CallItemRowShown(const CallViewState* state, const CallRowQuery& row, int* lines);

// ---- call item layout and painting

struct ElementTemplate;
// The rows of one call item: its group heading (shown or hidden) for the sort field and its
// box, whose rows are struck out when struck is set. The rows are laid down once and never
// written, so every item keeps the look it was built with.
const ElementTemplate* CallItemTemplate(int sortField, BOOL headingShown, BOOL struck);
// Whether a call's rows are struck out: a completed call under layout flag 1024.
BOOL CallItemStruck(const CallViewState* state, BackRecord call);
// The creation filter of the rows that show by the view's options.
int CallRowFilter(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);

// Painters of the item's rows; the object's entry is the call, its selection value the
// section instance.
BOOL CallPaintItemBox(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CallSetStrikeOut(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
INT_PTR CallPaintItemFocus(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr,
                           DWORD changed);
BOOL CallPaintNumber(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CallPaintNameHeading(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// The name and company line of a call (show-through rows).
BOOL CallPaintNameCompany(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CallPaintCompletedHeading(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CallPaintCost(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CallPaintCategoryMarks(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
INT_PTR CallPaintHeading(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr,
                         DWORD changed);

// ---- the pages on screen

// A call item under a page's list at the vertical position, its heading shown or left out;
// the item holds a reference on the call. None when it cannot be made.
PumpObject* CallCreateItemObject(HWND window, PumpObject* list, SectionInstance* section, BackRecord call,
                                 long position, int y, BOOL headingShown, DWORD flags);
// Lays out the section's pages on the list given (none: the right page's) up to lastWanted
// (-1 all); the page count as CallPaginate answers it.
int CallCountPages(HWND window, SectionInstance* section, int lastWanted, PumpObject* on = nullptr);
// The count the book is told while calls remain past the pages laid out: the pages so far
// (even) and one spread more, so that turning on reaches the calls after them.
int CallPagesSoFar(const CallViewState* state);
// Before a page is filled on the list: lays the calls out through its spread when they are
// not laid out that far or were laid out on a list of another height, and tells the book the
// count, the real one once the calls end. FALSE on failure.
BOOL CallExtendPages(HWND window, SectionInstance* section, int page, PumpObject* list);
// The page's calls as items under the list, from its entry in the page table. A call gone
// from the index drops the table and has the book show the section again.
BOOL CallFillPage(HWND window, PumpObject* list, SectionInstance* section, int page);
// The bars under the pages (5532/5533 build, 5534/5535 with wParam 1 take down) and the
// forget callback that clears a remembered bar object the book destroys.
int CallBuildLeftBar(PumpMsg* msg, uintptr_t* data);
int CallBuildRightBar(PumpMsg* msg, uintptr_t* data);
int CallRemoveLeftBar(PumpMsg* msg, uintptr_t* data);
int CallRemoveRightBar(PumpMsg* msg, uintptr_t* data);
int CallForgetHeaderObject(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Marks the section's order on the sort button under the pages (its text and its menu's
// tick): the bars stay while the pages are laid out again in another order. FALSE on failure.
BOOL CallShowOrderOnSortButton(HWND window, SectionInstance* section);
// The page that shows the call (position: its sort-index position, 0 to look it up); the
// pages are counted again once when none holds it, and then the last page is taken.
int CallPageOfRecord(HWND window, SectionInstance* section, BackRecord call, long position);

// ---- the call dialog and the call save (what the Calls commands and entry services use)

// Opens the call dialog for a 5439 request of this section (caller data: the instance): the
// request's entry is the call to edit (0 new); callKind chooses the status to preselect (2 and
// 3 start the call timer, 3 is a dialled call); callLink is, with an entry, the entry to link the
// call to, and without one a DialInfo to prefill from; linkCaption labels the link box for the
// entries selected on the page object linkEntry. 1 when not this section's or opened, 0 failed.
int CallOpenEntryDialog(PumpMsg* msg, uintptr_t* data);
// Keeps an entry created from the call dialog with that window (the 5538 answer): linked to the
// call at once when the call is stored, else when it is saved; Cancel deletes it again.
// 1 kept, 0 failed (error raised), -1 when no call dialog has that window.
int CallDialogAddCreatedEntry(HWND dialog, BackRecord entry);

// What the repeat-aware save hands back to CallSaveInstance for each instance of a call.
struct CallSaveContext {
    SectionInstance* section;
    BackRecord record;
    INT_PTR* alarm;           // the call's alarm handle
    long position;            // where the page table goes stale, 0 from the record's own place
    PumpObject* pageObject;   // the page object the dialog was opened from
    BOOL noUndo;
    BackRecord linkEntry;     // the entry of linked mode when its box is ticked
    BackRecord contact;       // the resolved contact, 0 none
    BOOL linkSelection;       // link the page object's selected entries
    BOOL contactFromPage;     // the contact was taken from the page object's selection
    BOOL removing;            // a deletion: the entry the change concerns goes too
};
// The per-instance callback of the repeat services for calls: operation 0 save with links, 1
// delete, 2 make an instance, 3 save without links (delete while the context is removing). The record to go on with, -1 failed.
INT_PTR CallSaveInstance(int operation, int mode, HWND window, const TesDateTime* start, const TesDateTime* end,
                         INT_PTR record, INT_PTR rule, void* context, INT_PTR word1, INT_PTR word2, INT_PTR word3);
// Whether the call is one of a repeating series the book already holds: a change to it goes to
// the instances the user names, never out as a second series.
BOOL CallInStoredSeries(BackRecord call);
// Deletes one call: its Undo step, lock, delete, deselection and refreshes; 5359 on failure.
BOOL CallDeleteInstance(HWND window, SectionInstance* section, BackRecord record, BOOL noUndo);
// Marks the page table stale from the page holding the call (its index place, or position
// when that is nonzero and earlier) or holding position.
void CallMarkPageTableStale(HWND window, CallViewState* state, BackRecord record, long position);
void CallMarkPageTableStaleAt(HWND window, CallViewState* state, long position);
// Splits a typed number into its "+" country digits, its "(...)" area code and the rest, each
// out holding size characters.
void CallSplitPhoneNumber(const char* text, char* country, char* area, char* local, int size);

// ---- calls shown on a Calendar's days

// The rows of a call on a Calendar asker's view kind (mode): the day panes' list row (1),
// month cells (1024), else one line (variant) or two; none for mode 4. Struck: the text rows
// are drawn struck out.
const ElementTemplate* CallShowThruTemplate(int mode, BOOL variant, BOOL struck);
// Caches the calls of a range by day (both ends in one year; else nothing is cached), growing
// a cache the range extends; FALSE when the store failed.
BOOL CallCollectShowThru(SectionInstance* section, CallViewState* state, const TesDateTime* first,
                         const TesDateTime* last);
// Frees the day cache, leaving no day count behind.
void CallReleaseShowThru(CallViewState* state);
// The calls the cache holds for a day; -1 when the cache does not cover it.
int CallDayCachedCount(const CallViewState* state, const TesDateTime* day);
// What 6246 asks of a source: the day's items as blocks appended to a growing array (each
// allocated with malloc, its entry holding one reference), for the asker to place itself.
struct CallShowThruItemsRequest {
    SectionInstance* source;
    TesDateTime day;
    int mode;                     // the asker's view kind
    BOOL variant;
    struct CalQueuedItem*** items;
    int* count;
    uintptr_t context;            // handed on in each block
};
int CallOnShowThruDay(PumpMsg* msg, uintptr_t* data);  // 6246
// The completed cell of a day pane's row: makes its box when measured.
BOOL CallCompletedBox(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CallPaintCompletedBox(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// The box's activation: marks the call completed (open) through 5474; on any answer but a
// stored change the box turns back. 2 handled, 1 not allowed, 0 failed.
int CallToggleCompletedFromBox(HWND window, PumpObject* box, struct PumpObjectAttributes* attr);

// ---- entry services

// The telephone slot a contact page's "Visible Fields" text names in its first two digits;
// -1 when they are no digits or name a slot past the twenty a contact has.
int CallPhoneIndex(const char* visibleFields);
// Rewrites a call copied from an entry of another section (the source, of its table type)
// into a call: number, dates, names and status by the source's kind. FALSE when a write fails.
BOOL CallConvertEntryFields(BackRecord call, BackRecord source, DWORD sourceType, const char* text);

// ---- commands

// Raises 5439 for the section: the call to edit (0 new), the start kind and, with a call, the
// entry to link it to, without one the DialInfo to prefill. 1 opened, 2 a dialog of the
// section was open already (nothing opened), 0 failed.
int CallOpenNew(HWND window, SectionInstance* section, int callKind, BackRecord record, uintptr_t link);
// A follow-up of the call: a copy dated now, open, with the follow-up status, in the dialog
// linked to the call. 2 opened or handled elsewhere, 0 failed.
int CallFollowUp(HWND window, SectionInstance* section, BackRecord call);
// Marks every selected call completed (or open again when the item was checked) and stores it;
// entries of other sections are left alone. 1 done, 2 handled elsewhere, 0 stopped.
int CallToggleCompletedSelection(HWND window, BOOL wasChecked);
