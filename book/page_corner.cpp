// The dog-eared page corner: it folds the page out over the spread and back. Page building
// places it; its class handlers pick the picture by the side and the page mode, and fold.
#include "page_elements.h"

#include "app_data.h"
#include "book_handlers.h"
#include "layout_private.h"
#include "tsutil.h"
#include "util_error.h"

namespace {

const BookPageCornerKind kCorners[] = {
    {0x80000198, FALSE, TRUE, 1802, 0},
    {0x80000199, TRUE, TRUE, 1803, 0},
    {0x8000019a, FALSE, FALSE, 1800, 1},
    {0x8000019b, TRUE, FALSE, 1801, 2},
};

const UINT kLeftPage = 0x80000210;
const UINT kRightPage = 0x80000220;
// Hidden until BookUpdatePageCornerObject finds a section whose entries it can move.
const DWORD kCornerHidden = 0x10000400;
// The pictures' transparent colour, palette-relative cyan.
const uintptr_t kKeyColour = 0x02FFFF00;

// The page the corner stands on, by its first page ancestor.
PumpObject* PageOf(PumpObject* object) {
    for (PumpObject* p = object ? object->parent : nullptr; p; p = p->parent) {
        UINT id = p->attributes->id;
        if (id == kLeftPage || id == kRightPage) return p;
    }
    return nullptr;
}

void FreeBitmap(struct PumpObjectAttributes* attr) {
    if (attr->cursor) DeleteObject((HBITMAP)attr->cursor);
    attr->cursor = 0;
}

// Picks kind and picture from the side and the page mode and loads the picture.
void ChooseBitmap(HWND window, PumpObject* object, struct PumpObjectAttributes* attr) {
    PumpObject* page = PageOf(object);
    if (!page) UtilRaiseError(1, "The page corner stands on no page.");
    AppData* data = AppGetData(window);
    int mode = data ? data->PageMode : 0;
    const BookPageCornerKind* corner = BookPageCornerFor(page->attributes->id == kRightPage, mode);
    HBITMAP bitmap = UtilLoadBitmap(UtilGetResourceModule(), corner->bitmap, 0);
    if (!bitmap) UtilRaiseError(1, "The page corner's picture does not load.");
    attr->cursor = (uintptr_t)bitmap;
    attr->kindWords[1] = corner->kind;
}

// The corner shows nothing while no section on show offers it (its flags 0x10000400 take
// it out of the pointer's way but would leave it painted), nor before its class has chosen
// a picture for it.
BOOL PaintCorner(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    if ((attr->flags & kCornerHidden) == kCornerHidden || !attr->cursor) return TRUE;
    return BookPaintBitmapElement(window, dc, object, attr);
}

// The window forgets its corner when the corner goes, with its page or the whole tree.
int OnCornerGone(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    AppData* data = AppGetData(msg->window);
    if (data && data->PageCornerObject == object) data->PageCornerObject = nullptr;
    return PUMP_CONTINUE;
}

} // namespace

const BookPageCornerKind* BookPageCornerFor(BOOL rightPage, int pageMode) {
    BOOL folded = pageMode != 0;
    for (const BookPageCornerKind& row : kCorners)
        if (!row.rightPage == !rightPage && row.folded == folded) return &row;
    return &kCorners[0];
}

const BookPageCornerKind* BookPageCornerByKind(uintptr_t kind) {
    for (const BookPageCornerKind& row : kCorners)
        if (row.kind == kind) return &row;
    return nullptr;
}

int BookPageCornerSetBitmap(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    try {
        ChooseBitmap(msg->window, object, attr);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int BookPageCornerUpdate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    // The page mode may have changed since the picture was chosen.
    FreeBitmap(attr);
    return BookPageCornerSetBitmap(msg, object, attr);
}

int BookPageCornerFreeBitmap(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    FreeBitmap(attr);
    return PUMP_CONTINUE;
}

int BookPageCornerClick(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    AppData* data = AppGetData(msg->window);
    if (!data) return PUMP_FAIL;
    try {
        data->RelayoutRunning = TRUE;
        const BookPageCornerKind* corner = BookPageCornerByKind(attr->kindWords[1]);
        if (!corner) UtilRaiseError(1, "Unknown page corner kind.");
        // The click is the corner's: passed on, it would reach the edge strip under the corner,
        // which would turn the page, or the corner the fold puts in its place.
        return BookFoldPage(msg->window, corner->clickMode) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

void BookPlacePageCorner(HWND window, int pageMode) {
    using namespace booklayout;
    AppData* data = AppGetData(window);
    if (!data) return;
    PumpObject* page = pageMode == 1 ? data->LeftPageObject : data->RightPageObject;
    if (!page) return;
    SIZE size = BitmapSize(BOOK_PAGE_CORNER_BITMAP);
    RECT p = PumpObjectAttributes(page)->rect;
    // The outer bottom corner: the right page's right, the spread-wide left page's left.
    RECT rect = pageMode == 1 ? RECT{p.left, p.bottom - size.cy, p.left + size.cx, p.bottom}
                              : RECT{p.right - size.cx, p.bottom - size.cy, p.right, p.bottom};
    PumpObject* corner = data->PageCornerObject;
    if (corner && corner->parent != page) {
        PumpRemoveObject(window, corner);
        corner = data->PageCornerObject = nullptr;
    }
    if (!corner) {
        struct PumpObjectAttributes tpl = {};
        tpl.type = BOOK_CLASS_PAGE_CORNER;
        tpl.id = BOOK_PAGE_CORNER_ID;
        // Transparent: the page paints under it, so neither its picture's key colour nor,
        // while hidden, its empty square lets the desk behind show through.
        tpl.flags = kCornerHidden | PUMP_ATTR_TRANSPARENT;
        tpl.rect = rect;
        tpl.kindWords[0] = kKeyColour;
        corner = PumpAppendChildObject(window, page, &tpl, PaintCorner, nullptr);
        if (!corner) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
        data->PageCornerObject = corner;
        OnObjectEvent(window, corner, PUMP_MSG_OBJECT_DESTROYED, OnCornerGone);
        if (!BookUpdatePageCornerObject(window, 0)) UtilRaiseError(1, "BookUpdatePageCornerObject");
    } else {
        PumpObjectAttributes(corner)->rect = rect;
        // Same page, perhaps another mode: the corner picks its picture again.
        PumpMsg measure = PumpMsg();
        if (PumpEventCountedRaise(window, PUMP_MSG_MEASURE, 0, 0, corner, &measure) == PUMP_FAIL)
            UtilRaiseError(1, "Pump failure in PumpEventCountedRaise");
        PumpInvalidateObject(window, corner);
    }
    // Above the page's strips and tab sets, which are made again on every layout.
    PumpMoveObjectToEnd(window, corner);
}
