// The Notepad's contents pages: how their lines fall onto book pages.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "rovuvo.h"

struct NoteContentsLayout {
    int layout;             // 8 grouped, 32 groups, 64 plain list
    int sortOrder;
    RECT area;              // the book page's body area
    int lineHeight;
    int groupLineHeight;    // layout 32
    int headingHeight;      // layout 8 outside sequence order
    long positions;         // positions of the sort index
    long groupCount;        // layout 32: groups of the last position
    const long* groupStarts;  // ascending, ended by -1; none for one group
    bool (*listed)(void* context, long position);
    void* context;
};

// Paginates into *block (pairs of first position or group and count, one per contents page);
// the number of pages, or -1 after an error (the block is then freed when growing failed).
int NoteContentsPaginate(const NoteContentsLayout* layout, HGLOBAL* block);
// Stores a page's pair, growing the block by 2048 bytes at every 256th page (error 4).
BOOL NoteContentsStorePage(HGLOBAL* block, int page, long first, long count);
// A contents page's pair; FALSE (and 0, 0) when the block holds none for it.
BOOL NoteContentsPagePair(HGLOBAL block, int page, long* first, long* count);

struct SectionInstance;
struct PumpObject;
struct PumpMsg;
struct PumpObjectAttributes;

// The contents page's object types.
enum : UINT {
    NOTE_TYPE_CONTENTS_LIST = 1402,
    NOTE_TYPE_CONTENTS_ZONE = 1403,
    NOTE_TYPE_CONTENTS_GROUP_BODY = 1404,
    NOTE_TYPE_CONTENTS_LINE_BODY = 1405,
    NOTE_TYPE_CONTENTS_LINE = 1406,
    NOTE_TYPE_CONTENTS_HEADING = 1408,
};
enum : UINT { NOTE_ID_CONTENTS_PART = 0x81000000 };

// Contents layouts (preference bits 3-6).
enum { NOTE_LAYOUT_GROUPED = 8, NOTE_LAYOUT_NONE = 16, NOTE_LAYOUT_GROUPS = 32, NOTE_LAYOUT_LIST = 64 };
int NoteContentsLayoutOf(const struct NotepadState* state);

// A page is listed on the contents when it starts a chapter or has a title.
BOOL NoteIsListedEntry(BackRecord page);
// Paginates the contents of the pages section into its state's contents block over the page
// area; the number of contents pages (before rounding), -1 after an error.
int NoteContentsPaginateSection(HWND window, SectionInstance* pages, const RECT* area);
// The body area of a contents page as the book lays its pages out.
BOOL NoteContentsPageArea(HWND window, SectionInstance* contents, RECT* area);
// Builds the lines of a contents page (0-based) into the body object.
BOOL NoteBuildContentsPage(HWND window, SectionInstance* contents, int page, PumpObject* body);

// Contents section handlers (bound by NoteBindContents) and page handlers.
int NoteBindContentsPage(PumpMsg* msg, uintptr_t* data);
int NoteOnContentsInvalidate(PumpMsg* msg, uintptr_t* data);
int NoteOnContentsPageCount(PumpMsg* msg, uintptr_t* data);
int NoteOpenPageDialogFromContents(PumpMsg* msg, uintptr_t* data);
int NoteOnContentsResize(PumpMsg* msg, uintptr_t* data);
int NoteOnContentsKindText(PumpMsg* msg, uintptr_t* data);
int NoteOnContentsGoToKind(PumpMsg* msg, uintptr_t* data);
int NoteOnContentsGoTo(PumpMsg* msg, uintptr_t* data);
// Command 3080 ("Go to Contents"): turns to the first page of the Notepad's contents.
int NoteGoToPage(PumpMsg* msg, uintptr_t* data);
// The contents lines' object events.
int NoteOnContentsLineOpen(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteContentsMoveFocus(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int NoteOnContentsPartDestroyed(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL NoteRegisterContentsTypes(HWND window);

// Painters of the contents page.
BOOL NotePaintContentsCaption(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL NotePaintContentsEntry(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL NotePaintGroupHeading(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL NotePaintDotLeader(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// The text a group heading shows for the page at the index position, by the sort order.
BOOL NoteGroupHeadingText(SectionInstance* pages, BackRecord page, long position, char* buffer, int size);

// The header panes of the pages and the contents section: the sort menu (a pane factory of
// BookLayoutPaneColumns; data the pages or the contents section) and its four commands.
int NoteMakeSortMenu(HWND window, void* data, const RECT* rect, uintptr_t argument1, uintptr_t argument2,
                     PumpObject** object, uintptr_t callbackData);
int NoteOnSortCommand(PumpMsg* msg, uintptr_t* data);
// Moves the check mark of the sort menus on show to the state's order.
BOOL NoteCheckSortMenus(HWND window, struct NotepadState* state);
// Builds a header bar's panes for the section shown on that side (pages or contents).
int NoteBuildHeaderPanes(PumpMsg* msg, SectionInstance* shown, int side, bool contents);
BOOL NoteDropLeftHeader(HWND window, struct NotepadState* state);
BOOL NoteDropRightHeader(HWND window, struct NotepadState* state);
// A side's header bar taken down (wParam 1 of 5534, 5535) for the pages section.
int NoteDropHeader(PumpMsg* msg, SectionInstance* pages, int side);

// One handler of a section of the Notepad while its pages are on show.
struct NoteShownBinding {
    UINT message;
    int where;
    PumpHandlerProc handler;
};
// Binds the handlers to the section on show (the pages, or their contents) and the pages' Go To
// and sort commands, all until the sections leave, in one group; a PUMP_ result.
int NoteBindShown(HWND window, SectionInstance* shown, SectionInstance* pages, const NoteShownBinding* bindings,
                  size_t count);
int NoteOnHeaderObjectGone(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
