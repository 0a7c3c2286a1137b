// What the Notepad section's files share: the per-section state block, the page record's
// fields, the sort orders and page-break modes, and the handlers the binders register.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "notepad.h"
#include "pump.h"
#include "rovuvo.h"
#include "tsutil.h"

struct SectionInstance;
struct PumpObject;

// The kinds of a Notepad's two section rows.
enum : DWORD { NOTE_PAGES_TYPE = 1296, NOTE_CONTENTS_TYPE = 1282 };

// Fields of the page record.
enum {
    NOTE_F_CATEGORIES = 3,
    NOTE_F_TITLE = 7,
    NOTE_F_NOTE = 8,
    NOTE_F_SEQUENCE = 9,
    NOTE_F_COLOUR = 10,
    NOTE_F_STYLE = 11,
    NOTE_F_CREATED = 12,
    NOTE_F_EXCLUDE = 13,
    NOTE_F_TYPE = 14,
    NOTE_F_URL_UPDATED = 15,
    NOTE_F_URL = 16,
};

// What a page is (Type, field 14).
enum : WORD { NOTE_PAGE_KIND_TEXT = 0, NOTE_PAGE_KIND_WEB = 1 };

// Page style bits.
enum : WORD { NOTE_STYLE_OPTION = 0x1, NOTE_STYLE_BREAK = 0x2, NOTE_STYLE_STORED = 0x4 };

// Sort orders (options field "Notepad Order By").
enum { NOTE_ORDER_SEQUENCE = 0, NOTE_ORDER_CATEGORIES = 1, NOTE_ORDER_CREATED = 2, NOTE_ORDER_TITLE = 3 };

// Page-break modes: bits 0-2 of the preferences.
enum : DWORD { NOTE_BREAK_MASK = 0x7, NOTE_BREAK_CONTINUOUS = 1, NOTE_BREAK_ODD = 2, NOTE_BREAK_EVEN = 4 };

// The other preference bits.
enum : DWORD {
    NOTE_PREF_LAYOUT_MASK = 0x78,  // contents layout 8, 16, 32 or 64
    NOTE_PREF_GROUP_NUMBERS = 0x80,
    NOTE_PREF_MARKERS = 0x100,
    NOTE_PREF_TURN_TO_SAVED = 0x200,
};

// View flags.
enum : WORD { NOTE_VIEW_TITLE = 1, NOTE_VIEW_CATEGORIES = 2, NOTE_VIEW_CATEGORIES_ALT = 4 };

// Options of a section without an options record: Sequence order, continuous pages with
// contents layout 8, title and both category lines shown.
#define NOTE_DEFAULT_ORDER 0
#define NOTE_DEFAULT_VIEW 7
#define NOTE_DEFAULT_PREFERENCES 9u
// A page's colour when none is set: white.
#define NOTE_DEFAULT_PAGE_COLOUR 0x02FFFFFFu

// One per Notepad pages section, reached from the instance's state pointer.
struct NotepadState {
    HGLOBAL groupStarts;      // positions where a group starts, ended by -1; 0 when not built
    HGLOBAL contents;         // the contents pages' rows; 0 when not built
    int leftContentsPage;
    int rightContentsPage;
    int targetPage;           // the page a contents line chose (command 3080)
    WORD sortOrder;
    WORD viewFlags;
    DWORD preferences;
    int printPageTop;
    PumpObject* leftPanes[3];
    PumpObject* rightPanes[3];
    int printPageNumber;
};

// ---- State and registration ----
// The state of a Notepad pages section, or none for another instance.
NotepadState* NoteGetState(const SectionInstance* section);
// The contents section of a pages section: the instance just before it, when it is one.
SectionInstance* NoteContentsOf(SectionInstance* pages);
// Allocates the state zero-filled, hangs it on the instance and reads the options into it.
BOOL NoteCreateState(SectionInstance* section);
int NoteBindSection(PumpMsg* msg, uintptr_t* data);
int NoteBindContents(PumpMsg* msg, uintptr_t* data);
int NoteBindPage(PumpMsg* msg, uintptr_t* data);
int NoteOpenSection(PumpMsg* msg, uintptr_t* data);
int NoteCloseSection(PumpMsg* msg, uintptr_t* data);
int NoteOnClosing(PumpMsg* msg, uintptr_t* data);
// Handlers whose work is not built yet: each passes the message on.
int NoteNotYetBuilt(PumpMsg* msg, uintptr_t* data);

// A test hook: refuses the numbered registration of the class start (counting from 0), to
// show that a failed start leaves nothing behind. Answers the hook it replaces.
typedef BOOL (*NoteRegisterFaultProc)(int registration);
NoteRegisterFaultProc NoteSetRegisterFaultHook(NoteRegisterFaultProc hook);

// ---- Options ----
BOOL NoteReadOptions(SectionInstance* section, NotepadState* state);
BOOL NoteWriteOptions(SectionInstance* section, int firstChapterPage, BOOL writeFirstChapter);
int NoteOnOpenOptions(PumpMsg* msg, uintptr_t* data);

// ---- Page index ----
// The store index of a sort order; raises 1 for another value.
int NoteIndexOfOrder(int order);
BOOL NoteKeepSortIndex(SectionInstance* section, NotepadState* state);
int NoteGetPageCount(SectionInstance* section);
BOOL NoteBuildGroupStarts(SectionInstance* section);
BOOL NoteIsGroupStart(SectionInstance* section, BackRecord record, char* key, BOOL* flag, long position);
BOOL NotePageOfPosition(SectionInstance* section, long position, int* groupCount, long* groupStart, int* pageBase,
                        int* page);
int NotePageOfRecord(SectionInstance* section, BackRecord record, long position);
BackRecord NoteFindPageIndexEntry(SectionInstance* section, int page, long* position);
long NotePositionOfPage(SectionInstance* section, int page);
BOOL NoteMovePage(HWND window, SectionInstance* section, BackRecord record, long oldPlace, long newPlace);
BOOL NoteFreeGroupStarts(NotepadState* state);
// Frees the contents pages' block (error 37 when the free fails).
BOOL NoteFreeContents(NotepadState* state);
int NoteOnInvalidatePages(PumpMsg* msg, uintptr_t* data);
int NoteOnPageCount(PumpMsg* msg, uintptr_t* data);
int NoteOnSaveEntry(PumpMsg* msg, uintptr_t* data);
int NoteOnDeleteEntry(PumpMsg* msg, uintptr_t* data);
// Find's step (5466) over the section's pages in their sort order.
int NoteFindRecordStep(PumpMsg* msg, uintptr_t* data);

// ---- Requests ----
// 5456 naming the pages section: the turn goes to the contents section's page 0.
int NoteOnStartPage(PumpMsg* msg, uintptr_t* data);
// The sort menu's commands: sets the order, writes the options and refreshes both sections;
// the order the section already has changes and writes nothing. FALSE on failure.
BOOL NoteChangeSortOrder(HWND window, SectionInstance* section, int order);
// Go To: the target kind by the sort order (5485) and the turn to the page found (5487), for
// the pages section or the contents section before it.
int NoteOnGoToKind(PumpMsg* msg, uintptr_t* data);
int NoteOnGoTo(PumpMsg* msg, uintptr_t* data);
// The pages section a Go To request naming it or its contents section is for; none else.
SectionInstance* NoteGoToPages(SectionInstance* own, SectionInstance* named);
// An entry of another section copied in (5510): its title and note from the source's
// renderings; a page of another Notepad keeps them and goes last. 5511 mends the page's fields.
int NoteOnConvertCopiedEntry(PumpMsg* msg, uintptr_t* data);
int NoteOnRepairCopiedEntry(PumpMsg* msg, uintptr_t* data);
// 5515: the field an archive run goes by (Creation Date).
struct NoteArchiveFieldRequest {
    SectionInstance* section;
    uintptr_t field;
};
// 5516: whether one page goes to the archive: without a cut-off every page, else one dated
// before it (archive set to 1).
struct NoteArchiveEntryRequest {
    SectionInstance* section;
    int32_t dateField;
    BackRecord entry;
    TesDateTime cutOff;  // the no-date marker: none
    int32_t archive;     // out
};
int NoteOnArchiveIndex(PumpMsg* msg, uintptr_t* data);
int NoteOnArchiveTest(PumpMsg* msg, uintptr_t* data);
// 6051: a print layout's preview picture for the Notepad kind.
struct NoteLayoutBitmapRequest {
    HBITMAP* bitmap;
    DWORD sectionType;
    int layoutKind;
    BOOL option;  // the first picture of the layout's pair
};
UINT NoteLayoutBitmapId(int layoutKind, BOOL option);
int NoteOnLayoutBitmap(PumpMsg* msg, uintptr_t* data);
// 5446: the section's texts by kind, copied when they fit, else error 80 with the size needed.
int NoteOnEntryKindText(PumpMsg* msg, uintptr_t* data);
// 5453 kinds 1, 2 and 5: the page's title (the kind's default title when it has none).
int NoteOnRenderEntry(PumpMsg* msg, uintptr_t* data);
// 5453 kinds 3 and 4: the page as text through the render table's list (kind 3 the format,
// kind 4 format + 2); the block and its size go into the request. A list past the table passes.
struct EntryTextRequest;
struct RecordTextField;
int NoteRenderPageText(HWND window, EntryTextRequest* request, BackRecord record, int list);
// The note row's renderer: a web page's stored text, else the rich text's plain text; 3 with
// the block given, 1 when the note is empty, 0 on failure.
int NotePageTextRenderer(HWND view, void* context, int pass, BackRecord record, const RecordTextField* row,
                         HGLOBAL* out);
// 5486: the Go To dialog's input filled by the sort order (a number 1 to the page count, the
// distinct categories or titles, or today) and its label set.
int NoteOnGoToFill(PumpMsg* msg, uintptr_t* data);
// 5491: "edit the page's appearance" on an entry's context menu, greyed for a page that is not
// stored or not writable; its command runs the appearance dialog over the page.
int NoteOnContextMenu(PumpMsg* msg, uintptr_t* data);
// The item's command (caller words: section, record, menu).
int NoteOnEditAppearance(PumpMsg* msg, uintptr_t* data);

// Export (5498, until 5499) and import (5504, until 5505): the note travels as plain text and
// comes back as rich text, and a "1" in Type makes an imported page a web page.
struct NoteExchangeBeginRequest {
    uintptr_t capability;  // low 16 bits: 3 an export, 0x30 an import
    SectionInstance* section;
};
// One column the section adds (5501, 5507).
struct NoteExchangeColumn {
    int32_t reserved[2];
    int32_t field;
    int32_t size;  // characters at most
    int32_t flags;
};
struct NoteExchangeColumnsRequest {
    SectionInstance* section;
    NoteExchangeColumn* columns;  // room for the count the section gave
};
// 5502: a field of a page as text into the buffer.
struct NoteExportTextRequest {
    BackRecord page;
    int32_t converted;  // out: 1 when written
    int32_t field;
    int32_t size;       // bytes of the buffer
    char* text;
};
// 5508: a field of an imported page set from its text.
struct NoteImportTextRequest {
    BackRecord page;
    int32_t reserved;
    int32_t field;
    int32_t reserved2;
    const char* text;
};
// 5509: an imported page, not stored yet.
struct NoteImportEntryRequest {
    int32_t accept;  // out: 1 keeps the page
    int32_t skipDuplicates;
    uintptr_t reserved;
    BackRecord page;
    const int32_t* fields;
};
int NoteOnExportBegin(PumpMsg* msg, uintptr_t* data);
int NoteOnImportBegin(PumpMsg* msg, uintptr_t* data);
// A stored page of the section with the page's Creation Date, title, note, private flag and
// categories.
BOOL NoteIsDuplicatePage(SectionInstance* section, BackRecord page);

// What 6054 carries: may the print dialog's range buttons be used for a layout.
struct NoteLayoutQueryRequest {
    uintptr_t layout;
    uintptr_t sectionType;
    uintptr_t flag;
    int* answer;
};
// 6054: with the flag clear the first answers 1 for layout 0; with it set the second answers 0.
int NoteOnLayoutQuery(PumpMsg* msg, uintptr_t* data);
int NoteOnLayoutQueryFlagged(PumpMsg* msg, uintptr_t* data);

// A test hook of the move: refuses the numbered rewrite of a record (counting from 1), to show
// that a failure midway commits nothing. Answers the hook it replaces.
typedef BOOL (*NoteMoveFaultProc)(int rewrite);
NoteMoveFaultProc NoteSetMoveFaultHook(NoteMoveFaultProc hook);

// ---- Page dialog ----
// 5439 naming the pages section: the modeless page dialog for the request's page, or a new one.
int NoteOpenPageDialog(PumpMsg* msg, uintptr_t* data);
// A page without a usable creation date gets now, one whose colour is not set gets white.
BOOL NoteEnsurePageFields(HWND window, SectionInstance* pages, BackRecord page);
// The first open page dialog of a pages section, or none.
HWND NoteFindPageDialog(SectionInstance* pages);

// ---- Appearance dialogs ----
BOOL NoteAlignmentDialog(HWND owner, int flags, int* result, BOOL horizontal, BOOL vertical);
// The appearance dialog for a stored page (stored must be 1): on OK its colour and style are
// written and the page stored. 1 OK, 2 cancelled, 0 failed (error pending).
int NoteEditAppearance(HWND window, SectionInstance* pages, BackRecord page, int stored);

// The page dialog's page-kind list (item 0 a text page, item 1 a web page): measured as a
// section list's items, each drawn as its picture and its name; false with an error pending
// when a picture or the names cannot be loaded.
BOOL NotePageKindMeasure(HWND dialog, MEASUREITEMSTRUCT* item);
BOOL NotePageKindDraw(DRAWITEMSTRUCT* item);

// ---- Drag, drop and paste ----
// Where a drop goes in an order other than Sequence, and after the last page: the Sequence
// index's count plus 1; -1 after an error.
long NoteDropEndPosition(SectionInstance* section);
// A new page titled with the default title at the position (the one before it with before
// set; Sequence order only), handed to the page dialog.
BOOL NoteInsertNewPage(HWND window, SectionInstance* section, long position, BOOL before);
// The window's selected entries moved (copied with Ctrl) into the section at the position:
// its own pages renumbered, other sections' entries made pages there. A drop from the
// contents page (fromContents) counts the position as the moved page's own place shifts it.
BOOL NoteMoveSelectedEntries(HWND window, SectionInstance* section, long position, BOOL current,
                             BOOL fromContents);
// 5465 while a paste runs: each pasted entry becomes a page of the drop's section.
int NoteOnPasteEntry(PumpMsg* msg, uintptr_t* data);
int NoteOnDragOver(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnDropOnPage(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnDropOnTitle(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnPageDropQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnMoveToPage(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The contents page's line list and drop zones: tools dropped, pages moved to a place (Sequence
// order only, writable books only) and the insertion mark while a drag passes.
int NoteOnDropOnLine(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnDropOnZone(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnReorderHit(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnMoveToLine(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnMoveToZone(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnLineFeedback(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnZoneFeedback(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The insertion mark of a drag over the contents page, drawn inverting: twice restores.
BOOL NoteDrawInsertMark(HWND window, int left, int right, int y);
// Registers the drag and drop events of the page body and title line types.
BOOL NoteRegisterDropTypes(HWND window);
