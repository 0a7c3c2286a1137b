// The small interactive pieces on the book's pages: the dog-eared page corner, the arrow
// buttons of scrollers and of overflowing page areas, and the records they keep. The
// arithmetic lives in plain functions so it can be checked without a window.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"

// ---- Page corner (object class 23) ----
enum : UINT {
    BOOK_CLASS_PAGE_CORNER = 23,
    BOOK_PAGE_CORNER_ID = 0x8000022b,
    BOOK_PAGE_CORNER_BITMAP = 1800 // sets the corner's size; the four pictures share it
};
// One corner of the table: where it sits, when it shows, its picture and what a click folds to.
struct BookPageCornerKind {
    uintptr_t kind;
    BOOL rightPage;
    BOOL folded;    // shown while the page mode is 1 or 2, else while it is 0
    UINT bitmap;
    int clickMode;  // the page mode a click sets
};
// The corner of a side for a page mode; never none.
const BookPageCornerKind* BookPageCornerFor(BOOL rightPage, int pageMode);
// The row of a kind word, or none for a word that is no corner kind.
const BookPageCornerKind* BookPageCornerByKind(uintptr_t kind);
// Makes or moves the page corner to the outer bottom corner of the right page (of the
// left page in mode 1), kept in PageCornerObject; raises on failure.
void BookPlacePageCorner(HWND window, int pageMode);

// ---- Scrollers and their arrow buttons ----
enum : UINT {
    BOOK_CLASS_SCROLLER = 18,
    BOOK_CLASS_PAGER = 22,
    BOOK_CLASS_OVERFLOW_AREA = 27,
    BOOK_SCROLL_BUTTON_ID = 0x80000502,
    BOOK_OVERFLOW_AREA_ID = 0x80000503,       // the content is its template's class
    BOOK_OVERFLOW_ENTRY_AREA_ID = 0x80000504  // the content is a templated block of the area's entry
};
// One per scroller, owned by the scroller object.
struct ScrollState {
    int32_t minimum;
    int32_t maximum;
    int32_t previous;
    int32_t position;
    int32_t step;
    PumpObject* backButton;
    PumpObject* forwardButton;
    int32_t horizontal;
};
// An overflow area's kind word holds its element template row, read as: `format` the
// content's class (for an entry area, id 0x80000504, the content block's rows), `font` the
// stock font of its lines (0 for font 48), and `filter` its optional set-up callback, run
// with the area's attributes before the content is made (-1 fails the area).
// One per overflow area, owned by the area.
struct OverflowPair {
    PumpObject* scroller;
    PumpObject* content;
};
// What a click on an arrow did to the state.
struct ScrollStepResult {
    BOOL moved;         // the position changed; nothing else happened when it did not
    BOOL enableBack;    // the back arrow became usable
    BOOL enableForward;
    BOOL disableBack;   // the arrow reached its end
    BOOL disableForward;
};
// One click on the back or forward arrow: moves the position by a step and clamps it.
ScrollStepResult BookScrollStep(ScrollState* state, BOOL forward);
// The largest position of an overflow area's scroller: the content's overhang less one
// line, or, for a template with a set-up callback, the part below the area.
int32_t BookOverflowMaximum(const RECT& area, const RECT& content, int32_t step, BOOL hasSetup);
// Sets the arrows' disabled flags from the state, invalidating them with redraw; 1.
int BookUpdateScrollArrows(HWND window, ScrollState* state, BOOL redraw);
// Object handlers: a scroll arrow's click, and the destroy event of a scroller.
int BookScrollButtonClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookFreeScrollState(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The arrows of an Address or Web addresses area: the back arrow takes the press after the
// page's edit is finished; the forward arrow starts editing in place first.
int BookObjectActivate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookObjectEditF2(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);

// ---- Page-element handlers ----
// A double click on a page body makes a new entry in its section.
int BookPageAreaDoubleClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Where a click on the book body turns: -1 front cover, 1 back cover, 0 nowhere.
int BookCoverClickSide(const RECT& body, int margin, int x);

// ---- View switches ----
// The window rectangle whose client area is `client` for that style and menu.
RECT BookFullScreenWindowRect(const RECT& client, DWORD style, DWORD exStyle, BOOL hasMenu);
