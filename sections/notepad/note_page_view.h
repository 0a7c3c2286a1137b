// The page view's objects: their types and ids, the templates that lay them out, and the
// handlers the Notepad's class registers for their types.
#pragma once

#include <windows.h>

#include "pump.h"
#include "render/element_template.h"
#include "rovuvo.h"

struct SectionInstance;

enum : UINT {
    NOTE_TYPE_TEXT_AREA = 1397,
    NOTE_TYPE_TEXT_OBJECT = 1398,
    NOTE_TYPE_LINKS_LIST = 1399,
    NOTE_TYPE_PAGE_BODY = 1401,
    NOTE_TYPE_TITLE_LINE = 1407,
    NOTE_TYPE_TITLE_TEXT = 1409,
};
enum : UINT {
    NOTE_ID_PAGE_NUMBER = 0x81000001,
    NOTE_ID_INNER_LAYOUT = 0x81000002,
    NOTE_ID_LINKS_AREA = 0x81000004,
    NOTE_ID_TITLE_TEXT = 0x81000005,
    NOTE_ID_BODY_LAYOUT = 0x81000006,
    NOTE_ID_LINKS_BODY = 0x81000007,
    NOTE_ID_PAGE_BODY = 0x81000008,
    NOTE_ID_TEXT_AREA = 0x8100000b,
    NOTE_ID_SCROLLER = 0x8100000c,
    NOTE_ID_TEXT_OBJECT = 0x8100000d,
    NOTE_ID_LINKS_LIST = 0x8100000e,
    NOTE_ID_TITLE_LINE = 0x8100000f,
    NOTE_ID_RICH_TEXT = 0x80000195,
    // The book window's objects a page hangs under.
    NOTE_ID_LEFT_PAGE = 0x80000210,
    NOTE_ID_RIGHT_PAGE = 0x80000220,
    NOTE_ID_LEFT_BODY = 0x80000222,
    NOTE_ID_RIGHT_BODY = 0x80000223,
    NOTE_ID_LEFT_TITLE_AREA = 0x80000226,
    NOTE_ID_RIGHT_TITLE_AREA = 0x80000228,
    NOTE_ID_LEFT_HEADER_BAR = 0x80000229,
    NOTE_ID_RIGHT_HEADER_BAR = 0x8000022a,
    NOTE_ID_BOOK_AREA = 0x800002c0,
};
// Posted by a links page's first paint: the section lays its pages out again.
enum : UINT { NOTE_MSG_REFRESH_PAGES = 6536 };

// A text area's own block, kept in its kindData[2] until it dies.
struct NoteTextArea {
    PumpObject* scroller;
    PumpObject* text;
    PumpObject* inner;
};

// Page objects carry the page record (entry), the section state (keyData), the section
// instance (selectionValue), the page's index position (kindWords[1]) and, on the page body
// and the text's inner layout, the page colour (kindData[1]).
extern const ElementTemplate* NoteBodyTemplate;
extern const ElementTemplate* NoteLinksBodyTemplate;
extern const ElementTemplate* NoteTitleTemplateLeft;
extern const ElementTemplate* NoteTitleTemplateRight;
extern const ElementTemplate* NotePageNumberTemplate;
extern const ElementTemplate* NoteTextTemplate;
// A links page's rows: with the link marks for an entry that links on, else without.
extern const ElementTemplate* NoteLinkRowIconTemplate;
extern const ElementTemplate* NoteLinkRowTemplate;

// Builds the page's objects under the book's body object of that side (0 left, 1 right).
BOOL NoteBuildPage(HWND window, SectionInstance* section, int page, int side, PumpObject* body);
BOOL NoteBuildPageTitle(HWND window, SectionInstance* section, BackRecord record, long position, int side,
                        bool links);
BOOL NoteBuildPageNumber(HWND window, SectionInstance* section, BackRecord record, long position, int side);
BOOL NoteAttachRepaintOnce(HWND window, PumpObject* object, SectionInstance* section);
// The web form of a web page's text object; the attributes are the inner layout's.
BOOL NoteBuildWebForm(HWND window, PumpObject* text, struct PumpObjectAttributes* inner);

int NoteViewRowFilter(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* parent);
BOOL NotePaintTitle(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL NotePaintPageNumber(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// The same number on a contents line, in the line's font.
BOOL NotePaintContentsPageNumber(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL NotePaintHeaderRule(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);

int NoteOnTextAreaCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnTextAreaDestroyed(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnTextAreaPlaced(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnTextObjectCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnTextObjectPlaced(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnLinksListCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnTextAreaScroll(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL NotePaintLinkedEntry(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// A scroller over the text area, kept in its block; the text object to come ends at its left.
BOOL NoteAddTextScroller(HWND window, PumpObject* area, NoteTextArea* block, struct PumpObjectAttributes* text);
// The scroller's range from the text object's height, a line of font 48 a step.
BOOL NoteSetTextScrollRange(HWND window, NoteTextArea* block);
int NoteGetDocumentName(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnEditorRectQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteMoveFocus(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnPageRepaintOnce(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnFirstFocusPage(PumpMsg* msg, uintptr_t* data);
// The x where the right page starts.
int NoteSpineX(HWND window);
PumpObject* NoteFocusScan(HWND window, PumpObject* from, int x, int y, int dx, int dy);
// The rich-text element of the page's note on the shown side that shows the page, or none.
PumpObject* NoteFindPageText(HWND window, BackRecord page);
// 5452 naming this section: turns the book to the page's book page and selects it unless the
// request says not to.
int NoteOnShowEntry(PumpMsg* msg, uintptr_t* data);
// Registers the page objects' type bases and type events; FALSE after an error.
BOOL NoteRegisterPageTypes(HWND window);

// Page scope (bound while the section is on show).
int NoteOnBuildLeftPage(PumpMsg* msg, uintptr_t* data);
int NoteOnBuildRightPage(PumpMsg* msg, uintptr_t* data);
int NoteOnLeftPageClosed(PumpMsg* msg, uintptr_t* data);
int NoteOnRightPageClosed(PumpMsg* msg, uintptr_t* data);
int NoteOnPageContentChanged(PumpMsg* msg, uintptr_t* data);
int NoteOnPageLeft(PumpMsg* msg, uintptr_t* data);
int NoteOnRefreshSectionPages(PumpMsg* msg, uintptr_t* data);
int NoteOnFieldEditOpen(PumpMsg* msg, uintptr_t* data);
// The header bar's panes over the pages (5532, 5533) and their removal (5534, 5535).
int NoteOnBuildLeftHeader(PumpMsg* msg, uintptr_t* data);
int NoteOnBuildRightHeader(PumpMsg* msg, uintptr_t* data);
int NoteOnDropLeftHeader(PumpMsg* msg, uintptr_t* data);
int NoteOnDropRightHeader(PumpMsg* msg, uintptr_t* data);
