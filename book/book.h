// Services of the book window's own subsystem (covers and dividers, widget
// hosting, icon bar, bubble help, page building, section menus) that the main
// window's creation, start-up and destruction call.
#pragma once

#include <windows.h>

#include "pump.h"
#include "rovuvo.h"
#include "bookfile/book_read.h"
#include "bookfile/entry_lock.h"

// Page kinds registered at creation; 0 fails the window's creation.
BOOL BookRegisterDividerPages(HWND window);
BOOL BookRegisterFrontCover(HWND window);
BOOL BookRegisterBackCover(HWND window);
// The cover rows of a new book (and the front cover's own table); each adds 2 to the counter.
BOOL BookCreateFrontCover(BackFile file, BackTable sections, int* sequence, BackRecord* out);
BOOL BookCreateBackCover(BackFile file, BackTable sections, int* sequence);

// Faces of covers, divider pages and divider leaves. side 1 is the right-hand page (front
// face, "Front details"), 0 the left (back face, "Back details"); the face template shows
// when the face has no picture (none: nothing), on the page that facePage names.
struct SectionInstance;
struct ElementTemplate;
#define BOOK_FIELD_FRONT_DETAILS 17
#define BOOK_FIELD_BACK_DETAILS 18
#define BOOK_FIELD_DIVIDER_TEXT 19
BOOL BookBuildDividerPage(HWND window, SectionInstance* instance, int side, int facePage,
                          const ElementTemplate* faceTemplate);
// The outsides of the covers: textures of stock 143 (front) and 227 (back).
extern const ElementTemplate BookFrontCoverFace[];
extern const ElementTemplate BookBackCoverFace[];
// Painters of the faces, the front cover's note frame and the divider page's message.
BOOL BookPaintCoverBitmap(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL BookPaintCoverMetafile(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL BookPaintCoverFace(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL BookPaintCoverNoteFrame(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL BookPaintDividerText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// The size a picture of pw x ph shows at in a box of bw x bh under the details word;
// false when it shows nothing (a box or picture without area, or no usable scale).
BOOL BookFaceDisplaySize(DWORD details, int bw, int bh, int pw, int ph, SIZE* out);
// Where a picture of that size sits in its box under the details word's alignment bits.
RECT BookFacePlace(DWORD details, RECT box, SIZE size);
// The front cover's note box: its edit control comes and goes with object type 24.
int BookCoverNoteCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookCoverNoteDestroyed(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);

// In-place editing helpers on page objects.
class CMrvRichEdit;
// What a rich-text field object (type 26) keeps in its third kind data word: its own
// editor's window, whether the pointer's cursor is to be reset once, and the editor.
struct BookRichFieldControl {
    HWND window;
    BOOL cursorResetPending;
    CMrvRichEdit* editor;
};
// The object itself or the nearest ancestor with an entry that holds the focus, or none.
PumpObject* BookFindEditableAncestor(PumpObject* object);
// The state of a next-text-field walk: the walk starts after `start`.
struct BookFieldWalk {
    PumpObject* start;
    BOOL startPassed;
    PumpObject* result;
};
// Walk callback (PumpWalkObjectChildren or ...Backward) with a BookFieldWalk as user data.
int BookFindNextTextField(HWND window, PumpObject* object, void* user);
// The display text of the entry field a field object shows, or none when it cannot be read.
const char* BookGetEntryFieldText(const struct PumpObjectAttributes* attr, const ElementTemplate* row);

// Widget-library hosting of the book window.
BOOL BookInstallWidgetHandlers(HWND window);
void BookUninstallWidgetHandlers(HWND window);

// The icon bar and bubble help.
BOOL BookIconBarAttach(HWND window);
void BookIconBarDestroy(HWND window);
// The icon bar's button of a page tool (15500 to 15503) shown pressed or released.
BOOL BookIconBarSetLinkMode(HWND window, UINT tool, BOOL pressed);
BOOL BookBubbleHelpLoad(HWND window);
void BookBubbleHelpUnload(HWND window);

// The binder-edge bitmap behind the section tabs, made when missing; false on failure.
BOOL BookBuildEdgeBitmap(HWND window);

// Posts the deferred rebuild of the object tree (built with the handler tables' neighbours).
int BookPostDeferredRefresh(HWND window);

// Undo recorders: called before an entry is written, deleted, linked or unlinked; they
// register the reverse action on Undo (on Redo while an Undo runs). 0 with an error pending.
BOOL BookSetUndoWrite(HWND window, INT_PTR record);
BOOL BookSetUndoDelete(HWND window, INT_PTR record);
BOOL BookSetUndoLink(HWND window, INT_PTR first, INT_PTR second, DWORD kind, int flag);
BOOL BookSetUndoUnlink(HWND window, INT_PTR first, INT_PTR second, DWORD kind, int flag);

// The print commands of the section menus.
BOOL PrintAttachBookHandlers(HWND window);

// ---- Book window helpers offered to the sections ----

// A typed full name in its parts; every split empties all six first.
struct FullNameParts {
    char title[1024];
    char first[1024];
    char middle[1024];
    char last[1024];
    char suffix[1024];
    char email[1024];
};
// Splits text (null counts as empty) into its parts; answers 1.
int BookSplitFullName(FullNameParts* parts, const char* text);
// One row of a table describing how an entry becomes text (the sections own these).
struct RecordTextField;
// Supplies or vetoes a row's value: 0 fails the render, 1 skips the row, 3 gives the
// value in the global block put in *out (taken and freed), anything else goes on.
typedef int (*RecordTextProvider)(HWND view, void* context, int pass, BackRecord record,
                                  const RecordTextField* row, HGLOBAL* out);
enum {
    RECORD_TEXT_END_LINE = 0x1,      // end the line after this row
    RECORD_TEXT_KEEP_LABEL = 0x2,    // keep the label even when the value is empty
    RECORD_TEXT_LABEL_FIRST = 0x4,   // the label comes before the value
    RECORD_TEXT_NO_FIELD = 0x400,    // label only
    RECORD_TEXT_ALWAYS_LABEL = 0x800 // never drop the label
};
struct RecordTextField {
    int32_t fieldId;
    uint16_t dateStyle;
    const HMODULE* labelModule; // when set the label is a string id of that module
    const char* label;          // text, or the string id in its low 16 bits; null for none
    int16_t flags;
    RecordTextProvider provider;
};
// A table of rows as a section picks one by a list number.
struct RecordTextRows {
    const RecordTextField* rows;
    int count;
};
template <size_t N>
constexpr RecordTextRows BookTextRows(const RecordTextField (&rows)[N]) {
    return {rows, (int)N};
}
// The entry as one zero-terminated text in a moveable global block, its byte count with
// the zero in outSize; 0 on failure, with everything made freed.
HGLOBAL BookCopyEntriesToGlobal(HWND view, void* context, BackRecord record, int* outSize,
                                const RecordTextField* rows, int rowCount);
// The line telling where the calendar page's date lies in its year, cut to size; 1.
int BookFormatPageDate(HWND window, PumpObject* object, uintptr_t ignored, char* buffer, int size);
// The string id and the two words that line is formatted from (the days or weeks left
// second). Kept apart so the arithmetic is checked without a window; 0 for no line.
UINT BookPageDateLine(int viewKind, const TesDateTime* date, int* first, int* left);
// The open book's section instance with that stored id, or none.
struct SectionInstance* BookFindSectionInstance(HWND window, const void* sectionId);
struct SectionInstance* BookGetLeftSection(HWND window);
struct SectionInstance* BookGetRightSection(HWND window);
// The open book's file name copied into out; 1.
int BookGetFileRef(HWND window, VIRTUALFILE* out);
// Nonzero while the open book is an untitled temporary file.
BOOL BookGetFileFlag(HWND window);
// The first record of the record's table and index, at or after its position, that the
// window has not selected; 0 at the end, (BackRecord)-1 when the store or the test fails.
BackRecord BookNextUnselectedRecord(HWND window, BackRecord record);
// Paint callbacks of layout elements: an entry's status icon (a clock under it for
// entries with a time of day) and a date field in a date style, struck through by the
// row's colour flag 8; both size their element in the measure pass.
BOOL BookPaintTextElement(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL BookPaintStruckText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// The entry's start (7) and end (8) differ and the end is not at midnight.
BOOL BookEntryHasTimeOfDay(BackRecord record);
// The stock bitmap of a status icon id for the text size (2 large); 0 for an unknown id.
int BookIconStockIndex(int icon, int textSize);
