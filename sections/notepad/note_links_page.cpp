// A links page's body: one row per entry the page links to, each with its section's small
// picture and its one-line text, the link marks of entries that link on, and a scroller when
// the rows do not all fit. Also the rows' own events and the scrolling of a page's text area.
#include <string.h>

#include "note_private.h"
#include "note_page_view.h"
#include "note_page_view_res.h"

#include "section_class.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "book/page_elements.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "render/elements.h"
#include "render/gdi_guard.h"
#include "render/stock.h"
#include "util_draw.h"

namespace {

const DWORD kEntryLinks = 1;
const int kRowFont = 48;
const COLORREF kPictureKey = 0x02FFFF00;
const int kTextSize = 128;
// Set on a text area by a links list that did not fit: the area makes it again beside a scroller.
const DWORD kListOverflowed = 0x8;

bool Usable(INT_PTR handle) { return handle && handle != -1; }

// The linked entry's picture marks, placed from the right edge, then its text in the rest.
const ElementTemplate kIconRow[] = {
    {.kind = 19, .placeFlags = ELEM_PLACE_RIGHT, .sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT,
     .attributes = {.type = 19, .id = 0x80000181}, .font = 185, .textColour = kPictureKey},
    {.kind = 9, .placeFlags = ELEM_PLACE_RIGHT, .sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT,
     .attributes = {.type = 19, .id = 0x80000180}, .font = 150, .textColour = kPictureKey},
    {.kind = ELEM_KIND_PAINT, .width = 100, .height = 100, .sizeFlags = ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT,
     .font = kRowFont, .textFormat = DT_WORDBREAK, .paint = NotePaintLinkedEntry},
    {.fieldId = -1}};
BOOL PaintStandIn(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// An entry without links of its own: an invisible stand-in as wide as the link mark keeps its
// text in line with the others.
const ElementTemplate kPlainRow[] = {
    {.kind = ELEM_KIND_PAINT, .height = 100, .placeFlags = ELEM_PLACE_RIGHT,
     .sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_PERCENT, .font = 150, .paint = PaintStandIn},
    {.kind = ELEM_KIND_PAINT, .width = 100, .height = 100, .sizeFlags = ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT,
     .font = kRowFont, .textFormat = DT_WORDBREAK, .paint = NotePaintLinkedEntry},
    {.fieldId = -1}};

// The section picture of a linked entry's row: the kind names it in one of two slots.
HBITMAP SectionPicture(const SectionInstance* view) {
    const SectionClass* kind = view ? view->sectionClass : nullptr;
    if (!kind) return nullptr;
    for (UINT id : {kind->secondStringId, kind->resourceId})
        if (id)
            if (HBITMAP bitmap = UtilLoadBitmap(kind->resourceModule, id, 0)) return bitmap;
    return nullptr;
}

SIZE PictureSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (bitmap) GetObjectA(bitmap, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

// Measured as the stock picture of its row; drawn as nothing. (A hidden element would lose its
// hidden mark with its measuring.)
BOOL PaintStandIn(HWND window, HDC, PumpObject*, struct PumpObjectAttributes* attr) {
    if (!(attr->flags & ELEM_ATTR_MEASURE)) return TRUE;
    const ElementTemplate* row = RenderGetObjectRow(attr);
    const SIZE size = PictureSize((HBITMAP)BookGetStockObject(window, row ? row->font : 150, 0));
    attr->rect.right = attr->rect.left + size.cx;
    return TRUE;
}

struct OwnedBitmap {
    HBITMAP bitmap;
    ~OwnedBitmap() {
        if (bitmap) DeleteObject(bitmap);
    }
};

SectionInstance* RowView(HWND window, const struct PumpObjectAttributes* attr) {
    auto* view = (SectionInstance*)attr->selectionValue;
    if (!view) view = (SectionInstance*)EntryFindSectionViewByType(window, (BackRecord)attr->entry);
    return view;
}

BOOL PaintLinkedEntryBody(HWND window, HDC dc, struct PumpObjectAttributes* attr) {
    auto record = (BackRecord)attr->entry;
    SectionInstance* view = RowView(window, attr);
    OwnedBitmap picture{SectionPicture(view)};
    const SIZE size = PictureSize(picture.bitmap);
    HGDIOBJ font = BookGetStockObject(window, kRowFont, 0);
    DcSelect selected(dc, font);
    if (!font || !selected.Ok()) {
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    if (attr->flags & ELEM_ATTR_MEASURE) {
        TEXTMETRICA tm = {};
        GetTextMetricsA(dc, &tm);
        const int text = tm.tmHeight + tm.tmInternalLeading;
        attr->rect.bottom = attr->rect.top + (size.cy + 3 > text ? size.cy + 3 : text);
        return TRUE;
    }
    char* buffer = (char*)LocalAlloc(LPTR, kTextSize);
    if (!buffer) {
        UtilRaiseError(3, kTextSize);
        return FALSE;
    }
    EntryTextRequest request = {};
    request.view = (EntrySectionView*)view;
    request.record = record;
    request.text = buffer;
    request.size = kTextSize - 1;
    request.format = 2;
    if (Usable(record)) PumpRaiseEventEvent(window, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr);
    UtilClearError();
    RECT r = attr->rect;
    if (picture.bitmap) {
        RECT at = {r.left, r.top + (r.bottom - r.top - size.cy) / 2, r.left + size.cx, 0};
        at.bottom = at.top + size.cy;
        UtilDrawTransparentBitmap(dc, &at, picture.bitmap, 0, kPictureKey);
        r.left += size.cx;
    }
    r.left += 3;
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, buffer, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
    SetBkMode(dc, mode);
    LocalFree(buffer);
    return TRUE;
}

// ---- The rows' own events

int OnLinkedEntryOpen(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    if (msg->result) return PUMP_CONTINUE;
    BookShowEntryRecord show = {attr->selectionValue, attr->entry, 0};
    if (PumpRaiseEventEvent(msg->window, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)&show, nullptr, nullptr) == PUMP_FAIL)
        return PUMP_FAIL;
    msg->result = 1;
    return PUMP_HANDLED;
}

int OnLinkedEntryBubble(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    auto* query = (BubbleQuery*)msg->lParam;
    if (msg->result || !query) return PUMP_CONTINUE;
    query->hasText = 1;
    query->module = UtilGetResourceModule();
    query->stringId = IDS_NOTE_LINKED_ENTRY_BUBBLE;
    msg->result = (LRESULT)object;
    return PUMP_HANDLED;
}

// A row is neither selected nor dragged: a double click opens its entry instead.
int OnLinkedEntryClick(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    msg->wParam = 0;
    msg->result = 0;
    return PUMP_HANDLED;
}

int OnLinkedRowDestroyed(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    auto record = (BackRecord)attr->entry;
    attr->entry = 0;
    if (Usable(record)) BackRecClose(record, 0);
    return PUMP_CONTINUE;
}

// In front of the events a selectable block gets when it is made: a row shows its entry
// where another block would open it for editing.
struct RowEvent {
    int chain;
    int where;
    UINT message;
    PumpObjectHandlerProc handler;
};
const RowEvent kRowEvents[] = {
    {PUMP_CHAIN_BEFORE, PUMP_FRONT, WM_LBUTTONDBLCLK, OnLinkedEntryOpen},
    {PUMP_CHAIN_BEFORE, PUMP_FRONT, PUMP_MSG_BUBBLE_QUERY, OnLinkedEntryBubble},
    {PUMP_CHAIN_BEFORE, PUMP_FRONT, PUMP_MSG_DRAG_BEGIN, OnLinkedEntryClick},
    {PUMP_CHAIN_BEFORE, PUMP_FRONT, PUMP_MSG_DROP_QUERY, OnLinkedEntryClick},
    {PUMP_CHAIN_AFTER, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, OnLinkedRowDestroyed},
};

// One linked entry's row at y across the list; takes over the record. None after an error.
PumpObject* AppendRow(HWND window, PumpObject* list, const struct PumpObjectAttributes* attr, BackRecord linked,
                      LONG y) {
    struct PumpObjectAttributes a = {};
    a.type = ELEM_TYPE_BLOCK;
    a.flags = 0x2600000;
    a.rect = {attr->rect.left, y, attr->rect.right, y};
    a.entry = (uintptr_t)linked;
    a.keyData = attr->keyData;
    a.selectionValue = (uintptr_t)EntryFindSectionView(window, linked);
    a.kindWords[1] = attr->kindWords[1];
    // An entry that links on to more than the page shows its link marks.
    a.kindWord = (uintptr_t)(BackLinkCount(linked, nullptr) > 1 ? NoteLinkRowIconTemplate : NoteLinkRowTemplate);
    PumpObject* row = PumpAppendChildObject(window, list, &a, nullptr, BookPaintFocusFrame);
    if (!row) {
        BackRecClose(linked, 0);
        if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
        return nullptr;
    }
    for (const RowEvent& e : kRowEvents)
        if (!PumpAddObjectEvent(window, row, e.chain, e.where, e.message, e.handler)) {
            if (e.message == PUMP_MSG_OBJECT_DESTROYED) BackRecClose(linked, 0);
            UtilRaiseError(5, "PumpAddObjectEvent");
        }
    return row;
}

int LinksListCreatedBody(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    auto page = (BackRecord)attr->entry;
    PumpObject* area = object->parent;
    if (!area) return PUMP_FAIL;
    const bool beside = (area->attributes->flags & kListOverflowed) != 0;
    const LONG bottom = area->attributes->rect.bottom;
    LONG y = attr->rect.top;
    if (Usable(page)) {
        for (BackLink link = BackLinkOpenFirst(page, kEntryLinks); link; link = BackLinkOpenNext(page)) {
            if (link == -1) return PUMP_FAIL;
            BackRecord linked = BackLinkOpenDestRecEx(link, 1);
            BackLinkClose(link);
            if (linked == -1) return PUMP_FAIL;
            // A link whose entry is gone shows no row.
            if (!linked) {
                UtilClearError();
                continue;
            }
            PumpObject* row = AppendRow(window, object, attr, linked, y);
            if (!row) return PUMP_FAIL;
            y = row->attributes->rect.bottom;
            if (!beside && y > bottom) {
                // Too many for the page: the area makes the list again beside a scroller.
                area->attributes->flags |= kListOverflowed;
                return PUMP_FAIL;
            }
        }
    }
    attr->rect.bottom = y;
    return PUMP_CONTINUE;
}

}  // namespace

const ElementTemplate* NoteLinkRowIconTemplate = kIconRow;
const ElementTemplate* NoteLinkRowTemplate = kPlainRow;

BOOL NotePaintLinkedEntry(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    try {
        return PaintLinkedEntryBody(window, dc, attr);
    } catch (CTesException*) {
        return FALSE;
    }
}

int NoteOnLinksListCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    try {
        return LinksListCreatedBody(msg, object, attr);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

BOOL NoteAddTextScroller(HWND window, PumpObject* area, NoteTextArea* block, struct PumpObjectAttributes* text) {
    struct PumpObjectAttributes a = {};
    a.type = BOOK_CLASS_SCROLLER;
    a.id = NOTE_ID_SCROLLER;
    a.rect = area->attributes->rect;
    PumpObject* scroller = PumpAppendChildObject(window, area, &a, nullptr, nullptr);
    if (!scroller) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
        return FALSE;
    }
    block->scroller = scroller;
    text->rect.right = scroller->attributes->rect.left;
    return TRUE;
}

BOOL NoteSetTextScrollRange(HWND window, NoteTextArea* block) {
    auto* scroll = block->scroller ? (ScrollState*)block->scroller->attributes->kindData[2] : nullptr;
    if (!scroll || !block->text) return TRUE;
    const TEXTMETRICA* tm = BookGetFontMetrics(window, kRowFont);
    const RECT& list = block->text->attributes->rect;
    scroll->minimum = 0;
    scroll->position = scroll->previous = 0;
    scroll->step = tm ? tm->tmHeight + tm->tmExternalLeading : 16;
    scroll->maximum = list.bottom - list.top - scroll->step;
    if (scroll->maximum < 0) scroll->maximum = 0;
    return BookUpdateScrollArrows(window, scroll, FALSE);
}

namespace {

int TextAreaScrollBody(PumpMsg* msg, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    auto* block = (NoteTextArea*)attr->kindData[2];
    auto* scroll = (ScrollState*)msg->lParam;
    if (!block || !block->scroller || !scroll || (ScrollState*)block->scroller->attributes->kindData[2] != scroll)
        return PUMP_CONTINUE;
    PumpObject* moved = block->inner ? block->inner : block->text;
    if (!moved) return PUMP_CONTINUE;
    const int distance = scroll->previous - scroll->position;
    const int dx = scroll->horizontal ? distance : 0;
    const int dy = scroll->horizontal ? 0 : distance;
    RECT shown = {};
    if (block->inner) {
        shown = block->text->attributes->rect;
    } else {
        IntersectRect(&shown, &attr->rect, &block->text->attributes->rect);
        shown.bottom = attr->rect.bottom;
        shown.right = block->text->attributes->rect.right;
    }
    // A focused text object gives up its highlight while it moves.
    const bool focused = block->inner && (block->text->attributes->flags & PUMP_ATTR_FOCUSED);
    if (focused) block->text->attributes->flags &= ~PUMP_ATTR_FOCUSED;
    const int ok = PumpMoveObject(window, moved, dx, dy, 0);
    if (focused) block->text->attributes->flags |= PUMP_ATTR_FOCUSED;
    HDC dc = GetDC(window);
    if (!dc) {
        UtilRaiseError(6, "GetDC");
        return PUMP_FAIL;
    }
    COLORREF colour = NOTE_DEFAULT_PAGE_COLOUR;
    auto page = (BackRecord)attr->entry;
    if (const void* stored = Usable(page) ? BackFieldGet(page, NOTE_F_COLOUR, nullptr) : nullptr)
        memcpy(&colour, stored, sizeof colour);
    // A dithered page colour would tear when its pixels moved: the rectangle is painted again.
    const COLORREF solid = colour & 0x00FFFFFF;
    if (GetNearestColor(dc, solid) == solid) {
        HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
        ScrollDC(dc, dx, dy, &shown, &shown, uncovered, nullptr);
        InvalidateRgn(window, uncovered, FALSE);
        if (uncovered) DeleteObject(uncovered);
    } else {
        InvalidateRect(window, &shown, FALSE);
    }
    ReleaseDC(window, dc);
    UpdateWindow(window);
    return ok ? PUMP_CONTINUE : PUMP_FAIL;
}

}  // namespace

int NoteOnTextAreaScroll(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    try {
        return TextAreaScrollBody(msg, attr);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
