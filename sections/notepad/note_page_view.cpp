// A notepad page on a book page: the page body in the page's colour, the title line over it,
// the optional page number in the header bar, and the body's text area holding the page's
// rich text above its categories and marker icon. The page objects' type events live here too.
#include <stdio.h>
#include <string.h>

#include <richedit.h>

#include "note_private.h"
#include "note_page_view.h"
#include "note_page_view_res.h"
#include "note_web.h"

#include "book/book.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "framework/section_instance.h"
#include "render/elements.h"
#include "render/gdi_guard.h"
#include "render/stock.h"
#include "util_draw.h"
#include "sections/notepad/richtext/richtext.h"

namespace {

// The large bold title font of every section's page title.
const int kTitleFont = 56;
const int kTextFont = 48;
const int kSmallFont = 57;
const int kContentsNumberFont = 48;  // a contents line's number is in the line's own font
const int kMarkerBitmap = 127;
// Win32 reads a COLORREF whose high byte is 2 as a palette-relative RGB; the low three bytes here
// give red 0, green 255 and blue 255.
const COLORREF kLinkKey = 0x02FFFF00;

// A page's objects carry their context in their attributes: keyData holds the NotepadState and
// selectionValue the section. The NoteBuild functions below set both, and children get them by
// copying. Either can be null, so painters and filters test before use.
NotepadState* StateOf(const struct PumpObjectAttributes* attr) { return (NotepadState*)attr->keyData; }
SectionInstance* SectionOf(const struct PumpObjectAttributes* attr) {
    return (SectionInstance*)attr->selectionValue;
}

// ---- Painters

BOOL PaintCategories(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    BackRecord page = (BackRecord)attr->entry;
    // Stays null for a page without a record, so that the measure pass below still works and only
    // the drawing is skipped.
    const char* text = page ? BackFieldGetDisplay(page, NOTE_F_CATEGORIES) : nullptr;
    DcSelect font(dc, BookGetStockObject(window, kSmallFont, 0));
    // Measuring comes before the test for empty text, so a page without categories keeps a line of
    // the same height as the others. With a font 13 high and no external leading the line is 15;
    // without metrics it is 14 + 2 = 16.
    if (attr->flags & ELEM_ATTR_MEASURE) {
        const TEXTMETRICA* tm = BookGetFontMetrics(window, kSmallFont);
        attr->rect.bottom = attr->rect.top + (tm ? tm->tmHeight + tm->tmExternalLeading : 14) + 2;
        return TRUE;
    }
    if (!text || !*text) return TRUE;
    RECT r = attr->rect;
    // Takes back the 2 pixels of height the measure pass added, one above and one below the text.
    InflateRect(&r, -2, -1);
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_VCENTER);
    SetBkMode(dc, mode);
    return TRUE;
}

// A page without a category list shows no icons rather than failing its line.
BOOL PaintCategoryIcons(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const BackRecord page = (BackRecord)attr->entry;
    // Holds for the measure pass too: the rectangle then goes back exactly as it came in.
    if (!page || !BackFieldGet(page, NOTE_F_CATEGORIES, nullptr)) return TRUE;
    return RenderCategoryIcons(window, dc, object, attr);
}

// Draws the marker bitmap when the first byte of field 1 is not zero. The height does not depend
// on that byte, so marked and unmarked pages leave the text area above the same room.
BOOL PaintMarker(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    BackRecord page = (BackRecord)attr->entry;
    const BYTE* flag = page ? (const BYTE*)BackFieldGet(page, 1, nullptr) : nullptr;
    HBITMAP bitmap = (HBITMAP)BookGetStockObject(window, kMarkerBitmap, 0);
    // Zeroed so that a missing bitmap reads as height 0 and the measure pass falls back to 16 + 2
    // = 18.
    BITMAP info{};
    if (bitmap) GetObjectA(bitmap, sizeof info, &info);
    if (attr->flags & ELEM_ATTR_MEASURE) {
        attr->rect.bottom = attr->rect.top + (info.bmHeight > 0 ? info.bmHeight : 16) + 2;
        return TRUE;
    }
    if (!flag || !*flag || !bitmap) return TRUE;
    // The icon sits one pixel below the row's top. With a bitmap 20 high the row measures 22,
    // which leaves one pixel under it as well.
    RECT at = {attr->rect.left + 2, attr->rect.top + 1, attr->rect.left + 2 + info.bmWidth,
               attr->rect.top + 1 + info.bmHeight};
    return UtilDrawTransparentBitmap(dc, &at, bitmap, 0, 0x02FFFF00);
}

// ---- Templates

struct Row : ElementTemplate {
    // Zeroes the whole base, so a setter that is not called leaves its member at 0. Row must stay
    // the size of ElementTemplate, with no members or virtual functions of its own: arrays of Row
    // are handed out below as ElementTemplate pointers, and stepping through them relies on the
    // same stride.
    explicit Row(int field = 0) {
        memset(static_cast<ElementTemplate*>(this), 0, sizeof(ElementTemplate));
        fieldId = field;
    }
    Row& Kind(UINT k) { kind = k; return *this; }
    Row& Type(UINT t) { attributes.type = t; return *this; }
    Row& Id(UINT id) { attributes.id = id; return *this; }
    Row& Flags(DWORD f) { attributes.flags = f; return *this; }
    Row& Place(WORD p) { placeFlags = p; return *this; }
    Row& Size(WORD s, int w, int h) { sizeFlags = s; width = w; height = h; return *this; }
    Row& Font(int f) { font = f; return *this; }
    Row& Text(UINT f) { textFormat = f; return *this; }
    Row& Paint(PumpPaintProc p) { paint = p; return *this; }
    Row& Focus(PumpPaint2Proc p) { paintData = p; return *this; }
    // Puts the row under NoteViewRowFilter, which reads the notepad's view flags and preferences.
    // A row without this call has a null filter.
    Row& Shown() { filter = NoteViewRowFilter; return *this; }
    Row& Colour(COLORREF c) { textColour = c; return *this; }
};
// The closing row of the templates here, told by its field id of -1. A new template needs it as
// its last row.
const Row kEnd(-1);
const WORD kFillLine = ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_OF_LINE;
// For rows whose painter answers the height: PaintMarker and PaintCategories set rect.bottom when
// ELEM_ATTR_MEASURE is on.
const WORD kLineHigh = ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT;

// From the bottom up: marker icon, categories (either form), then the text area in what is left.
const Row kBody[] = {
    Row(1).Kind(ELEM_KIND_PAINT).Id(0x81000009).Place(ELEM_PLACE_NEW_LINE | ELEM_PLACE_BOTTOM)
        .Size(kLineHigh, 100, 0).Paint(PaintMarker).Shown(),
    // The category line in colour: the categories' icons side by side.
    Row(NOTE_F_CATEGORIES).Kind(ELEM_KIND_PAINT).Id(0x81000003).Place(ELEM_PLACE_NEW_LINE | ELEM_PLACE_BOTTOM)
        .Size(ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT, 0, 0).Paint(PaintCategoryIcons).Shown(),
    // The plain category line: their names.
    Row(NOTE_F_CATEGORIES).Kind(ELEM_KIND_PAINT).Id(0x8100000a).Place(ELEM_PLACE_NEW_LINE | ELEM_PLACE_BOTTOM)
        .Size(kLineHigh, 100, 0).Font(kSmallFont).Paint(PaintCategories).Shown(),
    Row(0).Type(NOTE_TYPE_TEXT_AREA).Id(NOTE_ID_TEXT_AREA).Place(ELEM_PLACE_NEW_LINE).Size(kFillLine, 100, 100),
    kEnd,
};
// A links page: the same, its text area holding the linked entries, which scroll inside it.
const Row kLinksBody[] = {
    kBody[0],
    kBody[1],
    kBody[2],
    Row(0).Type(NOTE_TYPE_TEXT_AREA).Id(NOTE_ID_LINKS_AREA).Flags(PUMP_ATTR_CLIPPED).Place(ELEM_PLACE_NEW_LINE)
        .Size(kFillLine, 100, 100),
    kEnd,
};
// The page's link marks (shown when the page has links) beside the title: after the title's
// left edge on the left page, at the outer right edge on the right page.
const WORD kContentSized = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT;
const Row kLinkMark = Row(0).Kind(19).Type(19).Id(0x80000181).Size(kContentSized, 0, 0).Font(186).Colour(kLinkKey);
const Row kSecondMark = Row(0).Kind(9).Type(19).Id(0x80000180).Size(kContentSized, 0, 0).Font(152).Colour(kLinkKey);
// Both title lines share this row. Its id is how the focus handlers find a page's title, and
// PUMP_ATTR_FOCUSABLE is what lets NoteFocusScan stop on it.
const Row kTitleText = Row(NOTE_F_TITLE).Type(NOTE_TYPE_TITLE_TEXT).Id(NOTE_ID_TITLE_TEXT)
        .Flags(PUMP_ATTR_TRANSPARENT | PUMP_ATTR_SELECTABLE | PUMP_ATTR_FOCUSABLE).Size(kFillLine, 100, 100).Font(kTitleFont)
        .Text(DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX).Paint(NotePaintTitle).Focus(BookPaintFocusFrame).Shown();
const Row kTitleLeft[] = {kLinkMark, kSecondMark, kTitleText, kEnd};
// Place changes a temporary copy of each mark, so the constants that the left line uses keep their
// own placing.
const Row kTitleRight[] = {Row(kLinkMark).Place(ELEM_PLACE_RIGHT), Row(kSecondMark).Place(ELEM_PLACE_RIGHT), kTitleText,
                           kEnd};
// The row has no filter: NoteBuildPageNumber decides whether the number exists at all, before this
// template is used.
const Row kPageNumber[] = {
    Row(0).Kind(ELEM_KIND_PAINT).Place(ELEM_PLACE_NEW_LINE).Size(kFillLine, 100, 100).Font(kSmallFont)
        .Text(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX).Paint(NotePaintPageNumber),
    kEnd,
};
// Used for pages of kind 0 only. NoteOnTextObjectCreatedBody reaches the rich text as the first
// child of this layout, so a row put before it would break that lookup.
const Row kText[] = {
    Row(NOTE_F_NOTE).Kind(ELEM_KIND_RICH_TEXT).Type(RTF_OBJECT_TYPE).Id(NOTE_ID_RICH_TEXT).Place(ELEM_PLACE_NEW_LINE)
        .Size(kFillLine, 100, 100).Font(kTextFont),
    kEnd,
};


// Every ancestor of the object up to and including stop takes the page as its record.
void SetRecordUpTo(PumpObject* object, PumpObject* stop, BackRecord page) {
    // With a null stop, or one that is not above the object, the walk goes on to the root and
    // every ancestor takes the record.
    for (PumpObject* walk = object; walk; walk = walk->parent) {
        walk->attributes->entry = (uintptr_t)page;
        if (walk == stop) break;
    }
}

// Answers the page colour event that NoteBuildPage registers. data holds the two words given
// there: data[0] the section, data[1] the page's colour.
int OnPageBrush(PumpMsg* msg, uintptr_t* data) {
    HBRUSH brush = CreateSolidBrush((COLORREF)data[1]);
    if (!brush) {
        // The raised error is caught here so that it does not pass into the framework that called
        // the handler; PUMP_FAIL reports it instead.
        try {
            UtilRaiseError(6, "CreateSolidBrush");
        } catch (CTesException*) {
        }
        return PUMP_FAIL;
    }
    // The book's page painter takes the brush and the colour from the answer, and owns the brush.
    msg->wParam = (WPARAM)brush;
    msg->lParam = (LPARAM)data[1];
    return PUMP_CONTINUE;
}

// Appends a child and turns a null result into a raised error, unless one is already pending,
// which is left as the first cause. In that case the null comes back to the caller, so callers
// must still test the result.
PumpObject* Append(HWND window, PumpObject* parent, struct PumpObjectAttributes* a, PumpPaintProc paint = nullptr,
                   PumpPaint2Proc focus = nullptr) {
    PumpObject* child = PumpAppendChildObject(window, parent, a, paint, focus);
    if (!child && !UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
    return child;
}

}  // namespace

const ElementTemplate* NoteBodyTemplate = kBody;
// kLinksBody copies its first three rows from kBody while it is being built, so kBody must stay
// defined above it, and a row inserted at the front of kBody changes the links page too.
const ElementTemplate* NoteLinksBodyTemplate = kLinksBody;
// Both title lines centre their title; a title wider than its line is drawn from its left.
const ElementTemplate* NoteTitleTemplateLeft = kTitleLeft;
const ElementTemplate* NoteTitleTemplateRight = kTitleRight;
const ElementTemplate* NotePageNumberTemplate = kPageNumber;
const ElementTemplate* NoteTextTemplate = kText;

// Decides whether a template row is made, from the state in the parent's keyData. Without a state
// all flags count as off, which hides the marker, category and title rows.
int NoteViewRowFilter(HWND, const ElementTemplate* row, struct PumpObjectAttributes* parent) {
    const NotepadState* state = StateOf(parent);
    const WORD view = state ? state->viewFlags : 0;
    const DWORD prefs = state ? state->preferences : 0;
    switch (row->fieldId) {
    case 1: return (prefs & NOTE_PREF_MARKERS) != 0;
    case NOTE_F_CATEGORIES:
        // Two rows share the categories field and only the id tells them apart. With
        // NOTE_VIEW_CATEGORIES_ALT alone the icons row is made and the names row is not; with both
        // flags on, both are made.
        return row->attributes.id == 0x81000003 ? (view & NOTE_VIEW_CATEGORIES_ALT) != 0
                                                : (view & NOTE_VIEW_CATEGORIES) != 0;
    case NOTE_F_TITLE: return (view & NOTE_VIEW_TITLE) != 0;
    default:
        // Rows of type 23 need a page record that has a style field; other rows that reach this
        // point are always made.
        if (row->attributes.type == 23) {
            BackRecord page = (BackRecord)parent->entry;
            return page && BackFieldGet(page, NOTE_F_STYLE, nullptr) != nullptr;
        }
        return 1;
    }
}

// Measures or draws the title with the font and format of the row the object was made from,
// falling back to kTitleFont and centring when it has no row. A page without a title text answers
// FALSE.
static BOOL NotePaintTitleBody(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    BackRecord page = (BackRecord)attr->entry;
    const char* title = page ? BackFieldGetText(page, NOTE_F_TITLE, 0) : nullptr;
    if (!title) return FALSE;
    const ElementTemplate* row = RenderGetObjectRow(attr);
    HGDIOBJ font = BookGetStockObject(window, row ? row->font : kTitleFont, 0);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    // Covers two cases at once: no font to select, and a selection that failed. Nothing has been
    // changed in the DC at this point, so there is nothing to restore.
    if (!old) {
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    // DT_NOPREFIX makes an ampersand in a title show as itself instead of underlining the next
    // letter.
    UINT format = (row ? row->textFormat : DT_CENTER) | DT_NOPREFIX | DT_EXPANDTABS;
    RECT r = attr->rect;
    if (attr->flags & ELEM_ATTR_MEASURE) {
        DrawTextA(dc, title, -1, &r, format | DT_CALCRECT);
        attr->rect.right = r.right;
        attr->rect.bottom = r.bottom;
    } else {
        // The width is worked out in a copy because DT_CALCRECT overwrites its rectangle, and r is
        // still needed for drawing. A title 260 wide on a line of 200 would, if centred, start 30
        // pixels left of the line and lose its beginning, so centring is dropped.
        RECT need = r;
        DrawTextA(dc, title, -1, &need, (format & ~DT_CENTER) | DT_CALCRECT);
        if (need.right - need.left > r.right - r.left) format &= ~DT_CENTER;
        const int mode = SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, title, -1, &r, format);
        SetBkMode(dc, mode);
    }
    SelectObject(dc, old);
    return TRUE;
}

// Shared by the header's page number and the contents lines, which differ only in the font passed
// in. Builds the text first, by group or by page, and then measures or draws it.
static BOOL NotePaintPageNumberBody(HWND window, HDC dc, struct PumpObjectAttributes* attr, int font) {
    NotepadState* state = StateOf(attr);
    SectionInstance* section = SectionOf(attr);
    if (!state || !section) return TRUE;
    // The position in the page index, stored by NoteBuildPageNumber for the header's number.
    const long position = (long)attr->kindWords[1];
    char text[65] = "";
    if (state->preferences & NOTE_PREF_GROUP_NUMBERS) {
        int groupCount = 0, base = 0, page = 0;
        long groupStart = 0;
        if (!NotePageOfPosition(section, position, &groupCount, &groupStart, &base, &page)) return FALSE;
        // No group applies to this position, so the position itself is the number shown.
        if (groupCount == 0) {
            snprintf(text, sizeof text, "%ld", position);
        } else {
            char format[64] = "";
            // The resource string is used as the format and must take two ints in this order: the
            // group, then the page within it. A group starting at position 12 gives position 14
            // the page number 14 - 12 + 1 = 3.
            LoadStringA(UtilGetResourceModule(), IDS_NOTE_GROUP_PAGE, format, sizeof format);
            snprintf(text, sizeof text, format, groupCount, (int)(position - groupStart + 1));
        }
    } else {
        const int page = NotePageOfRecord(section, (BackRecord)attr->entry, position);
        // A record that is on no page gets no number, but the paint still succeeds. Found pages
        // count from 0, so page 0 is shown as 1.
        if (page == -1) return TRUE;
        snprintf(text, sizeof text, "%ld", (long)page + 1);
    }
    // DcSelect keeps the font selected until it goes out of scope, which covers both the measuring
    // return and the drawing below.
    DcSelect selected(dc, BookGetStockObject(window, font, 0));
    RECT r = attr->rect;
    // The row places the number; a row that says nothing puts it at the right.
    const ElementTemplate* row = RenderGetObjectRow(attr);
    const UINT format = (row && row->textFormat ? row->textFormat : DT_SINGLELINE | DT_RIGHT | DT_VCENTER) | DT_NOPREFIX;
    if (attr->flags & ELEM_ATTR_MEASURE) {
        DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        if (r.right - r.left < attr->rect.right - attr->rect.left) attr->rect.left -= 1;
        attr->rect.bottom = r.bottom;
        return TRUE;
    }
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, -1, &r, format);
    SetBkMode(dc, mode);
    return TRUE;
}

// Draws a black line one pixel high along the bottom of the object. A rectangle's bottom edge is
// exclusive, so with bottom 40 the line lies at y = 39. BLACKNESS needs no brush.
BOOL NotePaintHeaderRule(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const RECT& r = attr->rect;
    return PatBlt(dc, r.left, r.bottom - 1, r.right - r.left, 1, BLACKNESS);
}

// ---- Type events

static int NoteOnTextAreaCreatedBody(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    // LPTR gives zeroed memory, so scroller reads as null in NoteOnTextAreaPlaced when no scroller
    // was added.
    auto* block = (NoteTextArea*)LocalAlloc(LPTR, sizeof(NoteTextArea));
    if (!block) {
        UtilRaiseError(3, (int)sizeof(NoteTextArea));
        return PUMP_FAIL;
    }
    // From here the block belongs to the area object, and NoteOnTextAreaDestroyed frees it; the
    // failing returns below must not free it themselves.
    attr->kindData[2] = (uintptr_t)block;
    struct PumpObjectAttributes a = *attr;
    // The child starts as a copy of the area's attributes. Its copy of the block pointer is
    // cleared because the area alone owns the block.
    a.kindData[2] = 0;
    const bool links = attr->id == NOTE_ID_LINKS_AREA;
    a.type = links ? NOTE_TYPE_LINKS_LIST : NOTE_TYPE_TEXT_OBJECT;
    a.id = links ? NOTE_ID_LINKS_LIST : NOTE_ID_TEXT_OBJECT;
    // The page's text is an entry object: it takes the focus and the selection, so that a
    // click on it focuses the page and opens its editor.
    if (!links) a.flags = attr->flags | PUMP_ATTR_FOCUSABLE;
    block->text = PumpAppendChildObject(window, object, &a, nullptr, links ? nullptr : BookPaintFocusFrame);
    if (block->text) return PUMP_CONTINUE;
    // A links list too long for the page marked the area: it is made again, at its full
    // height, beside a scroller that moves it.
    if (!(attr->flags & 0x8) || UtilIsErrorPending()) {
        // Without the 0x8 mark, a second attempt is not called for. An error already pending is
        // kept; only a silent failure gets a new one.
        if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
        return PUMP_FAIL;
    }
    if (!NoteAddTextScroller(window, object, block, &a)) return PUMP_FAIL;
    block->text = Append(window, object, &a, nullptr, BookPaintFocusFrame);
    // The scroll range comes last because it works on the block, whose text pointer must already
    // name the new list.
    return block->text && NoteSetTextScrollRange(window, block) ? PUMP_CONTINUE : PUMP_FAIL;
}

int NoteOnTextAreaDestroyed(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    // The pointer is null when creation failed before storing a block. It is cleared after the
    // free so that the attributes hold no dangling pointer.
    if (auto* block = (NoteTextArea*)attr->kindData[2]) LocalFree(block);
    attr->kindData[2] = 0;
    return PUMP_CONTINUE;
}

static int NoteOnTextObjectCreatedBody(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    // Builds what lies inside the text object according to the page's type field: 0 gives the rich
    // text layout, 1 the web form, and any other value raises an error. A missing record, colour
    // or type fails before anything is made.
    BackRecord page = (BackRecord)attr->entry;
    if (!page) return PUMP_FAIL;
    const void* colour = BackFieldGet(page, NOTE_F_COLOUR, nullptr);
    const void* type = BackFieldGet(page, NOTE_F_TYPE, nullptr);
    if (!colour || !type) return PUMP_FAIL;
    WORD kind = 0;
    // Copied out of the field's bytes rather than read through a cast pointer, which would need
    // the data to be aligned.
    memcpy(&kind, type, sizeof kind);
    struct PumpObjectAttributes a = {};
    a.type = ELEM_TYPE_BLOCK;
    a.id = NOTE_ID_INNER_LAYOUT;
    a.flags = 0x2001000;
    a.rect = attr->rect;
    a.entry = attr->entry;
    a.keyData = attr->keyData;
    a.selectionValue = attr->selectionValue;
    a.kindWords[1] = attr->kindWords[1];
    // The stored colour goes whole into kindData[1]; only the editor's background message below
    // gets it cut to its low 24 bits.
    COLORREF c = 0;
    memcpy(&c, colour, sizeof c);
    a.kindData[1] = c;
    if (kind == 0) {
        a.kindWord = (uintptr_t)NoteTextTemplate;
        PumpObject* inner = Append(msg->window, object, &a, nullptr, BookPaintFocusFrame);
        if (!inner) return PUMP_FAIL;
        // A layout without a child is accepted and the page stays as it is. Otherwise the rich
        // text also answers where its editor goes, through NoteOnEditorRectQuery.
        if (PumpObject* rich = PumpGetObject(msg->window, inner, PUMP_REL_FIRST_CHILD)) {
            PumpAddObjectEvent(msg->window, rich, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_EDITOR_RECT,
                               NoteOnEditorRectQuery);
            // The text lies on the page's own colour, not on the editor's white.
            if (auto* control = (BookRichFieldControl*)rich->attributes->kindData[2])
                if (control->window) SendMessageA(control->window, EM_SETBKGNDCOLOR, 0, (LPARAM)(c & 0x00FFFFFF));
        }
        return PUMP_CONTINUE;
    }
    if (kind == 1) return NoteBuildWebForm(msg->window, object, &a) ? PUMP_CONTINUE : PUMP_FAIL;
    UtilRaiseError(1, "Unexpected page type");
    return PUMP_FAIL;
}

// Fits the text or the links list to the area after a layout. Raising the measure event on the
// child carries the change down: for a text object it runs NoteOnTextObjectPlaced, which does the
// same for the inner layout and its rows.
int NoteOnTextAreaPlaced(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    const bool links = attr->id == NOTE_ID_LINKS_AREA;
    PumpObject* text = PumpGetChildObjectFromID(window, object, links ? NOTE_ID_LINKS_LIST : NOTE_ID_TEXT_OBJECT);
    if (!text) return PUMP_CONTINUE;
    RECT to = attr->rect;
    RECT& from = text->attributes->rect;
    // A links list keeps its own height (its rows, or all of them beside the scroller) and
    // the scroller's column.
    if (links) {
        // The height is taken from the list's present rectangle before anything moves. The right
        // edge then gives up the scroller's width: an area ending at 300 with a scroller 16 wide
        // leaves the list ending at 284.
        to.bottom = to.top + (from.bottom - from.top);
        auto* block = (NoteTextArea*)attr->kindData[2];
        if (block && block->scroller) to.right -= block->scroller->attributes->rect.right - block->scroller->attributes->rect.left;
    }
    // Move first, then set the far edges: from refers to the child's live rectangle, and edges set
    // earlier would be shifted by the move. From (10,10,110,60) to (30,20,230,220) the move is 20
    // right and 10 down, then right becomes 230 and bottom 220.
    PumpMoveObject(window, text, to.left - from.left, to.top - from.top, 1);
    from.right = to.right;
    from.bottom = to.bottom;
    PumpMsg measure = PumpMsg();
    return PumpEventCountedRaise(window, PUMP_MSG_MEASURE, 0, 0, text, &measure) == PUMP_FAIL ? PUMP_FAIL
                                                                                                : PUMP_CONTINUE;
}

int NoteOnTextObjectPlaced(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (PumpObject* inner = PumpGetChildObjectFromID(msg->window, object, NOTE_ID_INNER_LAYOUT)) {
        const RECT& to = attr->rect;
        RECT& from = inner->attributes->rect;
        // Here the new size is set first, measured from the old corner, and the move then carries
        // the whole rectangle to its place. Using the target's own right and bottom at this point
        // would add the move's distance twice.
        from.right = from.left + (to.right - to.left);
        from.bottom = from.top + (to.bottom - to.top);
        PumpMoveObject(msg->window, inner, to.left - from.left, to.top - from.top, 1);
        // Its rows, the page's text among them, are laid out again in the new rectangle.
        PumpMsg measure = PumpMsg();
        if (PumpEventCountedRaise(msg->window, PUMP_MSG_MEASURE, 0, 0, inner, &measure) == PUMP_FAIL) return PUMP_FAIL;
    }
    // Called whether or not an inner layout was found, so a web browser on the page follows the
    // text object's new rectangle.
    NotePlaceWebBrowser(msg->window, object);
    return PUMP_CONTINUE;
}

// Copies the page's title into the caller's buffer: lParam is the buffer and wParam its size,
// terminator included. lstrcpynA cuts a long title and still ends it, so with size 8 "Shopping
// list" becomes "Shoppin". No title or no usable buffer answers PUMP_FAIL.
int NoteGetDocumentName(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    BackRecord page = (BackRecord)attr->entry;
    const char* title = page ? BackFieldGetText(page, NOTE_F_TITLE, 0) : nullptr;
    char* buffer = (char*)msg->lParam;
    const int size = (int)msg->wParam;
    if (!title || !buffer || size <= 0) return PUMP_FAIL;
    lstrcpynA(buffer, title, size);
    return PUMP_CONTINUE;
}

static int NoteOnEditorRectQueryBody(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    // The asker passes the rectangle to fill in wParam. With none there is nothing to answer, and
    // other handlers may go on.
    RECT* out = (RECT*)msg->wParam;
    if (!out) return PUMP_CONTINUE;
    RECT r = {};
    if (!PumpGetLargestBoundingRect(msg->window, object, &r)) {
        UtilRaiseError(1, "Pump failure in PumpGetLargestBoundingRect");
        return PUMP_FAIL;
    }
    // Keeps the editor one pixel inside the object on each side: (10,10,110,60) becomes
    // (11,11,109,59).
    InflateRect(&r, -1, -1);
    *out = r;
    // Tells the asker that the rectangle was filled in.
    msg->result = 1;
    return PUMP_CONTINUE;
}

// Offers the title of the area named by data[1] as the first object to take the focus. Without
// that area or title the event is passed on unanswered.
int NoteOnFirstFocusPage(PumpMsg* msg, uintptr_t* data) {
    PumpObject* area = PumpGetObjectFromID(msg->window, (UINT)data[1]);
    PumpObject* title = area ? PumpGetChildObjectFromID(msg->window, area, NOTE_ID_TITLE_TEXT) : nullptr;
    if (!title) return PUMP_CONTINUE;
    msg->result = (LRESULT)title;
    return PUMP_HANDLED;
}

static int NoteMoveFocusBody(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    // Chooses the object that takes the focus next, from the direction code in wParam. The title
    // codes look the title up by id; the sideways and up or down codes probe the window from the
    // object's edge with NoteFocusScan. The answer goes into msg->result, which is left alone when
    // there is none.
    HWND window = msg->window;
    const int code = (int)msg->wParam;
    // Without a right page NoteSpineX answers the largest int, so the object counts as lying on
    // the left.
    const bool right = attr->rect.left >= NoteSpineX(window);
    auto titleOf = [window](UINT area) -> PumpObject* {
        PumpObject* a = PumpGetObjectFromID(window, area);
        return a ? PumpGetChildObjectFromID(window, a, NOTE_ID_TITLE_TEXT) : nullptr;
    };
    PumpObject* answer = nullptr;
    const RECT& r = attr->rect;
    switch (code) {
    case 0: case 8: answer = titleOf(NOTE_ID_LEFT_TITLE_AREA); break;
    case 1: case 9: answer = titleOf(NOTE_ID_RIGHT_TITLE_AREA); break;
    // The scan starts just outside the object. A rectangle's left edge belongs to it, hence r.left
    // - 1; its right edge does not, so the next case can start at r.right itself.
    case 2: case 7: answer = NoteFocusScan(window, object, r.left - 1, r.top, -4, 0); break;
    case 3: case 6: answer = NoteFocusScan(window, object, r.right, r.top, 4, 0); break;
    case 4:
        // The title is the topmost stop on a page, so moving up from it keeps the focus there.
        answer = attr->type == NOTE_TYPE_TITLE_TEXT ? object
                                                     : NoteFocusScan(window, object, (r.left + r.right) / 2, r.top - 1, 0, -4);
        break;
    case 5: answer = NoteFocusScan(window, object, (r.left + r.right) / 2, r.bottom, 0, 4); break;
    // These two codes cross to the other page's title. From a page already on the wanted side they
    // give no answer.
    case 10: if (right) answer = titleOf(NOTE_ID_LEFT_TITLE_AREA); break;
    case 11: if (!right) answer = titleOf(NOTE_ID_RIGHT_TITLE_AREA); break;
    // Known codes that get no answer here; listed so that they do not fall into the error below.
    case 12: case 13: case 14: break;
    default:
        UtilRaiseError(1, "Unexpected focus direction");
        return PUMP_FAIL;
    }
    if (answer) msg->result = (LRESULT)answer;
    return PUMP_CONTINUE;
}

int NoteSpineX(HWND window) {
    RECT r = {};
    PumpObject* right = PumpGetObjectFromID(window, NOTE_ID_RIGHT_PAGE);
    if (right) r = right->attributes->rect;
    return right ? r.left : 0x7FFFFFFF;
}

// Steps from (x, y) by (dx, dy) inside the book area and returns the first focusable object hit
// other than from. When the scan leaves the area, finds nothing or cannot ask, it returns from, so
// the focus stays put. With steps of 4 pixels, anything thinner can fall between two probes.
PumpObject* NoteFocusScan(HWND window, PumpObject* from, int x, int y, int dx, int dy) {
    PumpObject* book = PumpGetObjectFromID(window, NOTE_ID_BOOK_AREA);
    if (!book) return from;
    const RECT area = book->attributes->rect;
    POINT p = {x, y};
    while (PtInRect(&area, p)) {
        // The window's hit test at the point: the pages do not hang under the book area,
        // which only bounds the scan.
        PumpMsg asked = PumpMsg();
        // The message is made afresh for each probe, so an earlier probe's result cannot be taken
        // for this one.
        if (!PumpRaiseEventEvent(window, PUMP_MSG_SELECT_QUERY, 0, 0, &p, &asked)) return from;
        auto* hit = (PumpObject*)asked.result;
        if (hit && hit != from && (hit->attributes->flags & PUMP_ATTR_FOCUSABLE)) return hit;
        p.x += dx;
        p.y += dy;
        // A step of zero would test the same point for ever, so it gets one probe only.
        if (!dx && !dy) break;
    }
    return from;
}

// The handlers the framework calls: a raised error answers failure.
int NoteOnTextAreaCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    try {
        return NoteOnTextAreaCreatedBody(msg, object, attr);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteOnTextObjectCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    try {
        return NoteOnTextObjectCreatedBody(msg, object, attr);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteOnEditorRectQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    try {
        return NoteOnEditorRectQueryBody(msg, object, attr);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteMoveFocus(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    try {
        return NoteMoveFocusBody(msg, object, attr);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

BOOL NotePaintTitle(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    try {
        return NotePaintTitleBody(window, dc, object, attr);
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL NotePaintPageNumber(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    try {
        return NotePaintPageNumberBody(window, dc, attr, kSmallFont);
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL NotePaintContentsPageNumber(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    try {
        return NotePaintPageNumberBody(window, dc, attr, kContentsNumberFont);
    } catch (CTesException*) {
        return FALSE;
    }
}

// ---- Building a page

BOOL NoteBuildPage(HWND window, SectionInstance* section, int page, int side, PumpObject* body) {
    // Builds one page in steps: the coloured body, the page number, the background brush event,
    // the layout for text or links, and last the title. Pages without a record or without style
    // and type stop early with success.
    NotepadState* state = NoteGetState(section);
    if (!state || !body) return FALSE;
    long position = 0;
    BackRecord record = NoteFindPageIndexEntry(section, page, &position);
    // -1 means the lookup failed. A record of 0 is different: the page exists but has no entry,
    // and still gets its body and number.
    if (record == -1) return FALSE;
    // Closes the record on the returns before the layout takes it over. Setting r to 0 disarms it,
    // and so does a page without a record.
    struct Release {
        BackRecord r;
        ~Release() { if (r > 0) BackRecClose(r, 0); }
    } release{record};
    const bool right = side != 0;
    PumpObject* bookPage = PumpGetObjectFromID(window, right ? NOTE_ID_RIGHT_PAGE : NOTE_ID_LEFT_PAGE);

    struct PumpObjectAttributes a = {};
    a.type = NOTE_TYPE_PAGE_BODY;
    a.id = NOTE_ID_PAGE_BODY;
    a.entry = (uintptr_t)record;
    a.selectionValue = (uintptr_t)section;
    a.keyData = (uintptr_t)state;
    a.kindWords[1] = (uintptr_t)position;
    a.rect = body->attributes->rect;
    COLORREF colour = NOTE_DEFAULT_PAGE_COLOUR;
    const void* stored = record > 0 ? BackFieldGet(record, NOTE_F_COLOUR, nullptr) : nullptr;
    if (stored) memcpy(&colour, stored, sizeof colour);
    a.kindData[1] = colour;
    PumpObject* pageBody = Append(window, body, &a);
    if (!pageBody) return FALSE;
    // Built before the test for a record, so that an empty page can show its number too.
    if (!NoteBuildPageNumber(window, section, record, position, side)) return FALSE;
    if (record <= 0) return TRUE;
    // A page without a record uses the default colour, but a real record must have one stored.
    if (!stored) return FALSE;

    // The order matters: OnPageBrush reads the colour from the second word.
    const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section, (uintptr_t)colour};
    if (!PumpAddTransientEventEvent(window, right ? PUMP_MSG_RIGHT_PAGE_COLOUR : PUMP_MSG_LEFT_PAGE_COLOUR,
                                    PUMP_FRONT, words, OnPageBrush, nullptr,
                                    right ? PUMP_MSG_RIGHT_PAGE_END : PUMP_MSG_LEFT_PAGE_END))
        return FALSE;
    // Has the book page painted again, so that the newly registered colour shows.
    if (bookPage) PumpInvalidateObject(window, bookPage);

    const void* style = BackFieldGet(record, NOTE_F_STYLE, nullptr);
    const void* type = BackFieldGet(record, NOTE_F_TYPE, nullptr);
    if (!style || !type) return TRUE;
    WORD styleBits = 0;
    memcpy(&styleBits, style, sizeof styleBits);
    const bool links = (styleBits & NOTE_STYLE_OPTION) != 0;

    // Cleared before reuse so that the body's own values, such as the colour in kindData[1], do
    // not carry over into the layout.
    a = {};
    a.type = ELEM_TYPE_BLOCK;
    a.flags = 0x2000000;
    a.rect = body->attributes->rect;
    a.entry = (uintptr_t)record;
    a.keyData = (uintptr_t)state;
    a.selectionValue = (uintptr_t)section;
    a.kindWords[1] = (uintptr_t)position;
    a.id = links ? NOTE_ID_LINKS_BODY : NOTE_ID_BODY_LAYOUT;
    a.kindWord = (uintptr_t)(links ? NoteLinksBodyTemplate : NoteBodyTemplate);
    // The body layout keeps the record open for as long as it lives and closes it when it goes.
    release.r = 0;
    PumpObject* layout = Append(window, pageBody, &a);
    if (!layout) {
        // The guard was disarmed before the append, so without a layout to hold the record it must
        // be closed by hand.
        BackRecClose(record, 0);
        return FALSE;
    }
    // On a text page the body and its ancestors up to the book page take the record as their
    // entry. A links page leaves them alone.
    if (!links) body->attributes->entry = (uintptr_t)record;

    if (!NoteBuildPageTitle(window, section, record, position, side, links)) return FALSE;
    if (links) {
        if (!NoteAttachRepaintOnce(window, layout, section)) return FALSE;
    } else {
        SetRecordUpTo(body, bookPage, record);
    }
    return TRUE;
}

BOOL NoteBuildPageTitle(HWND window, SectionInstance* section, BackRecord record, long position, int side,
                        bool links) {
    const bool right = side != 0;
    PumpObject* area = PumpGetObjectFromID(window, right ? NOTE_ID_RIGHT_TITLE_AREA : NOTE_ID_LEFT_TITLE_AREA);
    PumpObject* bookPage = PumpGetObjectFromID(window, right ? NOTE_ID_RIGHT_PAGE : NOTE_ID_LEFT_PAGE);
    // A book without a title area is not an error; the page is simply built without a title.
    if (!area) return TRUE;
    struct PumpObjectAttributes a = {};
    a.type = NOTE_TYPE_TITLE_LINE;
    a.id = NOTE_ID_TITLE_LINE;
    a.flags = 0x2001000;
    a.rect = area->attributes->rect;
    a.rect.left += 2;
    a.rect.right -= 2;
    a.entry = (uintptr_t)record;
    a.keyData = (uintptr_t)NoteGetState(section);
    a.selectionValue = (uintptr_t)section;
    a.kindWords[1] = (uintptr_t)position;
    a.kindWord = (uintptr_t)(right ? NoteTitleTemplateRight : NoteTitleTemplateLeft);
    PumpObject* line = Append(window, area, &a);
    if (!line) return FALSE;
    if (links) {
        if (!NoteAttachRepaintOnce(window, line, section)) return FALSE;
    } else {
        SetRecordUpTo(area, bookPage, record);
    }
    PumpSetObjectPaint(window, area, NotePaintHeaderRule);
    return TRUE;
}

BOOL NoteBuildPageNumber(HWND window, SectionInstance* section, BackRecord record, long position, int side) {
    NotepadState* state = NoteGetState(section);
    // The number in the header exists only with group numbering on. Otherwise nothing is built,
    // and that counts as success.
    if (!state || !(state->preferences & NOTE_PREF_GROUP_NUMBERS)) return TRUE;
    PumpObject* bar = PumpGetObjectFromID(window, side ? NOTE_ID_RIGHT_HEADER_BAR : NOTE_ID_LEFT_HEADER_BAR);
    if (!bar) return TRUE;
    struct PumpObjectAttributes a = {};
    a.type = ELEM_TYPE_BLOCK;
    a.id = NOTE_ID_PAGE_NUMBER;
    a.flags = 0x2001000;
    a.rect = bar->attributes->rect;
    // May be 0 on a page without an entry; group numbering works from the position alone.
    a.entry = (uintptr_t)record;
    a.keyData = (uintptr_t)state;
    a.selectionValue = (uintptr_t)section;
    a.kindWords[1] = (uintptr_t)position;
    a.kindWord = (uintptr_t)NotePageNumberTemplate;
    return Append(window, bar, &a) != nullptr;
}

int NoteOnPageRepaintOnce(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    // The first paint of a links page asks the section to lay its pages out again, once; the
    // mark lives in the object's own word, so each built page asks once.
    if (attr->kindData[0] & 0x80000000u) return PUMP_CONTINUE;
    // Set before posting, so further paints that arrive before the message is handled do not post
    // again. The mark belongs to one object: a links page's layout and its title line each have
    // their own.
    attr->kindData[0] |= 0x80000000u;
    // Posted, not sent, so the request is handled after this paint has returned rather than in the
    // middle of it.
    PostMessageA(msg->window, NOTE_MSG_REFRESH_PAGES, 0, (LPARAM)attr->selectionValue);
    return PUMP_CONTINUE;
}

// The section is not used here: the handler reads it from the object's selectionValue, which must
// therefore be set before the object is passed in.
BOOL NoteAttachRepaintOnce(HWND window, PumpObject* object, SectionInstance*) {
    // 5366: the object is painted.
    return PumpAddObjectEvent(window, object, PUMP_CHAIN_BEFORE, PUMP_APPEND, 5366, NoteOnPageRepaintOnce) != nullptr;
}

// Finds the rich text object of a page now on show, trying the left body and then the right.
// Returns null when the page is on neither side or has no such object.
PumpObject* NoteFindPageText(HWND window, BackRecord page) {
    for (UINT area : {NOTE_ID_LEFT_BODY, NOTE_ID_RIGHT_BODY}) {
        PumpObject* at = PumpGetObjectFromID(window, area);
        at = at ? PumpGetChildObjectFromID(window, at, NOTE_ID_PAGE_BODY) : nullptr;
        if (!at || !PumpSameEntry(at->attributes->entry, (uintptr_t)page)) continue;
        // Follows the nesting in which the objects were built, so a change there must be made here
        // too. A links page fails at the first step, because its layout has the id
        // NOTE_ID_LINKS_BODY.
        for (UINT id : {NOTE_ID_BODY_LAYOUT, NOTE_ID_TEXT_AREA, NOTE_ID_TEXT_OBJECT, NOTE_ID_INNER_LAYOUT,
                        NOTE_ID_RICH_TEXT}) {
            at = PumpGetChildObjectFromID(window, at, id);
            if (!at) break;
        }
        if (at) return at;
    }
    return nullptr;
}

namespace {

int OnShowEntryBody(PumpMsg* msg, SectionInstance* section, BookShowEntryRecord* request) {
    auto record = (BackRecord)request->entryOrNumber;
    // An entry from another table is left for other handlers, while a page of this section that
    // cannot be found is a failure.
    if (record <= 0 || BackRecGetTable(record) != section->sectionTable) return PUMP_CONTINUE;
    long position = 0;
    const int page = NotePageOfRecord(section, record, position);
    if (page < 0) return PUMP_FAIL;
    // An even page number is a right page.
    if (!BookTurnTo(msg->window, 4104, section, page, page % 2 == 0 ? 1 : 0)) return PUMP_FAIL;
    // With flag set the book only turns to the page; otherwise the entry is selected as well,
    // after the turn.
    if (!request->flag && !BookSelectEntry(msg->window, record)) return PUMP_FAIL;
    msg->result = 1;
    return PUMP_HANDLED;
}

}  // namespace

// data[0] is the section the handler was registered for. A request meant for another section
// passes through unanswered, so several notepad sections can each listen for the same message.
int NoteOnShowEntry(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (BookShowEntryRecord*)msg->lParam;
    if (!NoteGetState(section) || !request || (SectionInstance*)request->viewOrKey != section) return PUMP_CONTINUE;
    try {
        return OnShowEntryBody(msg, section, request);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
