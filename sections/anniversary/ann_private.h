// What the Anniversary section's files share: the per-section state block, the options'
// defaults, the walk of one date's entries, and the handlers the binders register.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <string>

#include "anniversary.h"
#include "pump.h"
#include "render/element_template.h"

struct SectionInstance;
struct PageBuildRequest;
struct EdgeTabRequest;
struct ElementTemplate;

// Object types of the section's pages.
enum : UINT {
    ANN_CLASS_BLOCK = 1642,   // a month of a date view's page
    ANN_CLASS_HEADER = 1643,  // the month's name over it
    ANN_CLASS_ENTRY = 1644,   // an anniversary in its month
    ANN_CLASS_SCROLL_AREA = 1637,  // the month's room under its name, with arrows when full
    ANN_CLASS_CONTENT = 1638,      // the month's entries stacked in it
};

// Defaults of a section without an options record.
#define ANN_DEFAULT_DISPLAY 0x40000u
#define ANN_DEFAULT_LAYOUT 18u
#define ANN_DEFAULT_COLOUR 0x02000080u

// Display flags: bits 0-15 the subject's line limit (0 none), then what rows show.
enum : DWORD {
    ANN_SHOW_CATEGORY_NAMES = 0x10000,
    ANN_SHOW_CATEGORY_COLOURS = 0x20000,
    ANN_SHOW_DATES = 0x40000,
    ANN_SHOW_COST_CODES = 0x80000,
};

// Layout flags: bits 0-3 the list views' group break rule, then marks and behaviour.
enum : DWORD {
    ANN_LAYOUT_BREAK_MASK = 0xf,
    ANN_LAYOUT_EDGE_TABS = 0x10,
    ANN_LAYOUT_PRIVATE_MARK = 0x20,
    ANN_LAYOUT_ALARM_MARK = 0x40,
    ANN_LAYOUT_REPEAT_MARK = 0x80,
    ANN_LAYOUT_TURN_TO_STORED = 0x100,
};

// Rows of an entry in a month, with the end row.
enum { ANN_MONTH_ENTRY_ROWS = 11 };

// One entry of a day in the show-through cache; the node holds its own record reference.
struct AnnDayNode {
    AnnDayNode* prev;
    AnnDayNode* next;
    BackRecord record;
    BYTE id[8];  // the record's identifier as the store keeps it in field 0
};

struct AnnSectionState {
    HGLOBAL pageTable;        // (first position, count) pairs of the list views
    HGLOBAL heightCache;      // (record id, height) rows of the list views
    WORD view;
    DWORD displayFlags;
    DWORD layoutFlags;
    COLORREF textColour;
    int listPageCount;
    int heightRows;
    PumpObject* leftPanes[3];
    PumpObject* rightPanes[3];
    int leftPage;             // -1 when none is shown
    int rightPage;
    BOOL pageBinding;
    uintptr_t printJob[2];
    TesDateTime cacheFirst;   // show-through day cache
    TesDateTime cacheLast;
    int cacheDays;
    AnnDayNode** dayLists;
    int spare;
    SectionInstance* owner;
    // A date view page's entries are made from these rows, their margins in the font's space
    // measured once a page; the day numbers' width likewise.
    ElementTemplate monthRows[ANN_MONTH_ENTRY_ROWS];
    SIZE dayDigits;
    // The widths of the printable ASCII characters in the entries' font, read with the rows:
    // a subject that plainly fits its line is one line high without the driver measuring it.
    HGDIOBJ widthsFont;       // the font they were read in; none when not read
    int widthsFontIndex;
    int widthsSlack;          // kept free at the line's end for the driver's own rounding
    int charWidths[0x7f - 0x20];
};

// The state of an Anniversary instance, or none for another kind.
AnnSectionState* AnnGetState(const SectionInstance* instance);
// Reads the section's options record (or the defaults) into the state, then its indexes.
BOOL AnnReadOptions(SectionInstance* section, AnnSectionState* state);
// Which of the table's indexes the store keeps current follows the view.
BOOL AnnApplyIndexes(SectionInstance* section, const AnnSectionState* state);
// Drops the list views' page table and height cache (counts to 0).
BOOL AnnFreePageTable(AnnSectionState* state);
BOOL AnnFreeHeightCache(AnnSectionState* state);
// Frees the show-through day lists with their record references.
void AnnFreeDayLists(AnnSectionState* state);

// ---- The walk of one date's entries through the key index

// Filter: 0 skip, negative stop, positive keep. Row callback: negative stops; otherwise the
// callback owns the record reference it was given.
typedef int (*AnnWalkFilter)(const TesDateTime* date, BackRecord record, int count);
typedef int (*AnnWalkRow)(void* user, BackRecord record, int number);

struct AnnDateWalker {
    BackTable table;
    const TesDateTime* date;   // may point at nextDate
    const AnnWalkFilter* filters;  // zero-ended, or none
    void* user;
    AnnWalkRow row;
    TesDateTime nextDate;      // the next date with entries, when the walk found one
    BackRecord held;           // the first record after the date, kept for the next walk
    uint32_t heldKey;
};
// 1 when the walk ran through, 0 on a store error or a negative callback answer.
int AnnWalkDate(AnnDateWalker* walker);
// Releases the walker's held record.
void AnnWalkerRelease(AnnDateWalker* walker);
// The month's entries in the order the month walk gives them (yearly before one-off on a
// day); each record is handed to the row callback. One range of the key index in either store
// mode; the walk by days is the same list a date at a time.
int AnnWalkMonth(BackTable table, int year, int month, void* user, AnnWalkRow row);
int AnnWalkMonthByRange(BackTable table, int year, int month, void* user, AnnWalkRow row);
int AnnWalkMonthByDays(BackTable table, int year, int month, void* user, AnnWalkRow row);

// ---- Registered handlers

// A test hook that may refuse any registration of the class start by its number.
typedef BOOL (*AnnRegisterFaultProc)(int registration);
AnnRegisterFaultProc AnnSetRegisterFaultHook(AnnRegisterFaultProc hook);

// Class level.
int AnnBindSection(PumpMsg* msg, uintptr_t* data);
int AnnOnInstanceStart(PumpMsg* msg, uintptr_t* data);
int AnnFreeState(PumpMsg* msg, uintptr_t* data);
// Section scope (caller word 0: the instance).
int AnnBindPage(PumpMsg* msg, uintptr_t* data);
int AnnOnGoToDate(PumpMsg* msg, uintptr_t* data);
int AnnOnShowEntry(PumpMsg* msg, uintptr_t* data);
// 5491: the repeated-yearly item of an entry's context menu.
int AnnOnContextMenu(PumpMsg* msg, uintptr_t* data);
// 5466: Find along the view's index.
int AnnOnFind(PumpMsg* msg, uintptr_t* data);
int AnnOnFillGoTo(PumpMsg* msg, uintptr_t* data);
int AnnOnGoToTarget(PumpMsg* msg, uintptr_t* data);
// Builds page p of the section's view into the page area: 1, or 0 with the error raised.
int AnnBuildPage(HWND window, PumpObject* area, SectionInstance* section, int page, PageBuildRequest* request);
int AnnOnGoToKind(PumpMsg* msg, uintptr_t* data);
int AnnOnTodayPage(PumpMsg* msg, uintptr_t* data);
int AnnOnResize(PumpMsg* msg, uintptr_t* data);
int AnnOnSectionText(PumpMsg* msg, uintptr_t* data);
int AnnOnLayoutBitmap(PumpMsg* msg, uintptr_t* data);
int AnnOnLayoutQuery(PumpMsg* msg, uintptr_t* data);
int AnnOnPageCount(PumpMsg* msg, uintptr_t* data);
int AnnOnEntriesChanged(PumpMsg* msg, uintptr_t* data);
int AnnOnListSections(PumpMsg* msg, uintptr_t* data);
int AnnOnArchiveField(PumpMsg* msg, uintptr_t* data);
int AnnOnArchiveTest(PumpMsg* msg, uintptr_t* data);
int AnnOnShowThroughDraw(PumpMsg* msg, uintptr_t* data);
int AnnOnShowThroughPrepare(PumpMsg* msg, uintptr_t* data);
int AnnOnShowThroughDrop(PumpMsg* msg, uintptr_t* data);
int AnnOnDescribeEntry(PumpMsg* msg, uintptr_t* data);
int AnnOnStoreEntry(PumpMsg* msg, uintptr_t* data);
// Rows of the section's scope that later work brings; they answer "not mine" until then.
int AnnNotYetBuilt(PumpMsg* msg, uintptr_t* data);

// What 6051 carries: the preview bitmap of a print layout type.
struct AnnLayoutBitmapRequest {
    HBITMAP* bitmap;
    DWORD sectionType;
    int layoutType;
    BOOL variant;  // the first picture of the layout's pair
};
// The preview picture of a print layout type.
UINT AnnLayoutBitmapId(int layoutType, BOOL variant);
// What 6054 carries: may the print dialog's range buttons be used for a layout.
struct AnnLayoutQueryRequest {
    uintptr_t layout;
    uintptr_t sectionType;
    uintptr_t flag;
    int* answer;
};
// The section's page count in its view (date views fixed, list views laid out).
int AnnPageCount(HWND window, SectionInstance* section, AnnSectionState* state);

// ---- Storing entries through the repeat service

// What the save call-back is given: the section, the entry, the alarm handle's address, the
// state, the entry to link each written one to (none: 0), and whether Undo is recorded.
struct AnnSaveRequest {
    SectionInstance* section;
    BackRecord record;
    INT_PTR* alarm;
    AnnSectionState* state;
    BackRecord linkTarget;
    BOOL noUndo;
};
enum { ANN_OP_STORE = 0, ANN_OP_DELETE = 1, ANN_OP_OCCURRENCE = 2, ANN_OP_STORE_OCCURRENCE = 3 };
// The repeat service's call-back for every record it stores: the record stored, or -1.
INT_PTR AnnSaveCallback(int operation, int argument, HWND window, const TesDateTime* date, const TesDateTime* end,
                        INT_PTR record, INT_PTR rule, void* context, INT_PTR, INT_PTR, INT_PTR);
// Stores (or with remove deletes) the entry and its occurrences: 1 done, 2 stopped by the
// user, 0 failed. ask is the repeat service's question (101 this one or all), or -1.
int AnnSaveThroughRepeats(HWND window, BackRecord record, INT_PTR* rule, AnnSaveRequest* request, int ask,
                          const TesDateTime* date, BOOL remove);
// Deletes the entry: Undo, the delete, the pages and the selection; true when all succeeded.
BOOL AnnDeleteEntryRecord(HWND window, SectionInstance* section, BackRecord record, BOOL noUndo);
// Cuts the list views' page table back at the record and forgets its height; both do nothing
// in the date views.
void AnnCutPageTable(AnnSectionState* state, BackRecord record);
void AnnForgetEntryHeight(AnnSectionState* state, BackRecord record);

int AnnOnDeleteEntry(PumpMsg* msg, uintptr_t* data);
int AnnOnCopyInEntry(PumpMsg* msg, uintptr_t* data);
int AnnOnRepairCopiedEntry(PumpMsg* msg, uintptr_t* data);
// The short description of an entry from its rows' text: line breaks as blanks, and cut to
// 39 characters and "..." when longer than 40 and the caller's buffer holds 44 bytes or more.
std::string AnnShortDescription(const std::string& text, size_t bufferSize);
// ---- Options

// Writes the section's options record from its state (a reader's book keeps them in memory
// only) and applies the view's indexes.
BOOL AnnWriteOptions(SectionInstance* section);
// A test hook: answering TRUE makes the next options write fail.
typedef BOOL (*AnnWriteFaultProc)();
AnnWriteFaultProc AnnSetWriteFaultHook(AnnWriteFaultProc hook);
// The page of the date being looked at: the focused entry's or month header's, else the page
// shown, else today's; 0 in the list views.
int AnnCurrentPage(HWND window, SectionInstance* section, AnnSectionState* state);
int AnnOnOpenOptions(PumpMsg* msg, uintptr_t* data);
// 5439: the modeless entry dialog for the request's entry, or a new one.
int AnnOpenEntryDialog(PumpMsg* msg, uintptr_t* data);
// Commands 3050-3053: by quarter, by half year, by zodiac sign, by category.
int AnnOnViewCommand(PumpMsg* msg, uintptr_t* data);
// ---- Month blocks

// The first day of a month block's month.
BOOL AnnBlockDate(const struct PumpObjectAttributes* block, TesDateTime* out);
// Moves the entry's date into the block's month, its day stepped back to the month's last
// when the month is shorter; nothing changes on page 0.
BOOL AnnMoveEntryToMonth(BackRecord record, const struct PumpObjectAttributes* block);
// A month block's creation: its double click and click handlers go after its children's.
int AnnOnMonthBlockCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// 515 and 13709 on a month block: a new entry dated in its month, in the entry dialog.
int AnnOnMonthDoubleClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// 13651 on a month block: the block takes the selected entries in a book that may be written.
int AnnOnMonthDropQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// 13652 on a month block: the selected entries move into its month, or copies with Ctrl.
int AnnOnMonthDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The page of an entry in the section's view, or -1.
int AnnEntryToPage(HWND window, SectionInstance* section, BackRecord record, const long* position);
// ---- The list views' pages

// Object types of the zodiac and category lists.
enum : UINT {
    ANN_CLASS_LIST_HEADING = 1640,  // the name of its group over an entry
    ANN_CLASS_LIST_ITEM = 1641,     // an anniversary of a list with the rule below it
};

// A page of a list: the entries at index positions first + 1 to first + count; a count of -1
// marks a page to lay out again.
struct AnnListPair {
    int32_t first;
    int32_t count;
};
// The group of an entry: its sign (zodiac view) or its category item (category view).
struct AnnGroupKey {
    bool has = false;
    int sign = 0;
    std::string text;
};
// Two keys differ when either is missing, or by sign, or by text compared with case.
bool AnnGroupKeysDiffer(int view, const AnnGroupKey& a, const AnnGroupKey& b);
// Whether an entry shows its group's heading: a page's first entry on page 0, a left page or
// (rule 8) any page; any other when its group differs from the one before.
bool AnnListShowsHeading(int page, int placed, int rule, bool differs);
// Whether the group break rule ends the page before an entry: 2 each group on a new page,
// 4 on a new left page, 8 on a new right page, anything else never.
bool AnnListBreaksBefore(int rule, int page, int placed, bool differs);
// The gap above an entry: none for a page's first entry under its heading.
int AnnListEntryGap(int placed, bool heading);

// What the layout asks about the entries of the view's index.
struct AnnListSource {
    long total;
    int view;
    int rule;
    int headingHeight;
    // The group key at a position: false on a store error.
    bool (*key)(void* context, long position, AnnGroupKey* out);
    // The height of the entry at a position without its heading: negative on failure.
    int (*height)(void* context, long position, int page);
    // The top and bottom of a page's room for entries.
    void (*bounds)(void* context, int page, LONG* top, LONG* bottom);
    void* context;
};
// Lays out pages from where the table needs it up to lastPage (compared unsigned: -1 all):
// the page count (even, at least 2), -1 when entries remain, 0 on failure.
int AnnLayoutListPages(AnnSectionState* state, const AnnListSource& source, int lastPage);
// The pair of a laid-out page; false for a page not laid out.
BOOL AnnGetListPair(const AnnSectionState* state, int page, AnnListPair* out);
// The laid-out page that shows an index position, or -1.
int AnnListPageOfPosition(const AnnSectionState* state, long position);
// Marks the page of the position and the page before it to be laid out again.
void AnnCutListTable(AnnSectionState* state, long position);
// The height cache of the list entries, by the record's identifier (field 0).
BOOL AnnCachedHeight(AnnSectionState* state, const BYTE id[8], int* height);
BOOL AnnCacheHeight(AnnSectionState* state, const BYTE id[8], int height);
void AnnForgetCachedHeight(AnnSectionState* state, const BYTE id[8]);

// The list views on a window: the page count laid out in the page area (5436), a page of
// entries under their headings, and the heading text of an entry's group.
int AnnPaginate(HWND window, PumpObject* area, SectionInstance* section, AnnSectionState* state);
int AnnBuildListPage(HWND window, PumpObject* area, SectionInstance* section, int page);
int AnnHeadingTextSize(BackRecord record, const AnnSectionState* state, long position);
int AnnHeadingText(BackRecord record, const AnnSectionState* state, char* buffer, int size, long position);
// The first entry shown on a page, 0 for none, -1 on a store error.
BackRecord AnnPageToRecord(HWND window, SectionInstance* section, int page);
// The list views' edge tabs: a sign's (zodiac) or a letter's (category) first entry's page.
int AnnOnListTab(PumpMsg* msg, uintptr_t* data);
// The list views' page count, laid out in the right page's area (2 without one), and the page
// of an entry, laid out up to it when needed; -1 on a store error.
int AnnListPageCount(HWND window, SectionInstance* section, AnnSectionState* state);
int AnnListEntryToPage(HWND window, SectionInstance* section, AnnSectionState* state, BackRecord record,
                       const long* position);
// The footer strips under the pages (5532, 5533) with the view menu, and their clearing
// (5534, 5535).
int AnnOnLeftFooter(PumpMsg* msg, uintptr_t* data);
int AnnOnRightFooter(PumpMsg* msg, uintptr_t* data);
int AnnOnClearLeftFooter(PumpMsg* msg, uintptr_t* data);
int AnnOnClearRightFooter(PumpMsg* msg, uintptr_t* data);
// Marks the view shown in the footers' view menu, where the footers outlived a view change.
BOOL AnnCheckViewMenu(HWND window, AnnSectionState* state);
// 5445 on a month's area: its entries move with the arrows' position.
int AnnOnMonthScroll(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// 13680 on an entry of a month: a focused entry outside the month's room scrolls into it.
int AnnScrollEntryIntoView(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// 13678 on an entry, a month's name or a list heading: the object the key moves the focus to.
int AnnOnNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The object a key code moves the focus to from the object (the object itself when none),
// or -1 with error 1 raised for an unknown code.
PumpObject* AnnNavigate(HWND window, PumpObject* object, int code, bool listView);
// A double click on a month's name makes a new entry (command 4001), dated in its month.
int AnnOnHeaderDoubleClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The list views' edge tabs: the twelve signs (zodiac) or the letters (category).
int AnnDescribeListTabs(HWND window, SectionInstance* section, AnnSectionState* state, EdgeTabRequest* request);
// Marks the tab of a list page by its first entry.
void AnnShowListPageTab(HWND window, SectionInstance* section, const AnnSectionState* state, BackRecord first,
                        long position);
// A list heading gives back the record it names its group from when it goes.
int AnnReleaseHeadingRecord(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// ---- Export, import and archiving

struct AnnExportBeginRequest {
    uintptr_t flags;  // set to 1 by the section that takes part
    SectionInstance* section;
};
struct AnnImportBeginRequest {
    SectionInstance* section;
    uintptr_t flags;  // set to 16 by the section that takes part
};
struct AnnImportEntryRequest {
    int32_t* result;  // set to 1 once the entry is taken
    int32_t checkDuplicates;
    BackRecord entry;
};
struct AnnArchiveFieldRequest {
    SectionInstance* section;
    uintptr_t field;
};
struct AnnArchiveEntryRequest {
    SectionInstance* section;
    int32_t dateField;
    BackRecord entry;
    TesDateTime cutOff;  // the no-date marker: none
    int32_t archive;     // out
};
// 5498: the section takes part in an export; 5504: in an import, each entry by 5509.
int AnnOnImportPrepare(PumpMsg* msg, uintptr_t* data);
int AnnOnImportBegin(PumpMsg* msg, uintptr_t* data);
int AnnOnImportRecord(PumpMsg* msg, uintptr_t* data);
// An anniversary of the table with the same date, subject, private mark, categories and
// yearly mark.
BOOL AnnIsDuplicate(BackTable table, BackRecord entry);
// The book's tools dropped on a month: the new-entry tool (4001) and the clipboard tool.
int AnnOnMonthToolQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AnnOnMonthToolDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Pastes the clipboard's entries into the block's month; 2 pasted, 0 failed.
int AnnPasteOnMonth(HWND window, const struct PumpObjectAttributes* block);
// 5465 while a paste onto a month runs: the pasted entry copied in, moved and stored.
int AnnOnPasteEntry(PumpMsg* msg, uintptr_t* data);
// Whether the options show an element of an entry's field: the date, the category names, the
// cost code and the marks by their flags, anything else always.
bool AnnElementShown(const AnnSectionState* state, int field, UINT id = 0);
// The entry templates' creation filter: 1 shown, 0 left out, -1 without a section state.
int AnnFilterElement(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* parent);
// Painters of an entry's texts in the section's text colour: the subject and cost code, the
// date, the category names; and that colour for an element.
BOOL AnnPaintText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AnnPaintDate(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AnnPaintCategoryNames(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
COLORREF AnnTextColour(const struct PumpObjectAttributes* attr);
// The categories' colour mark, nothing for an entry without categories.
BOOL AnnPaintCategoryMark(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
