// Painting the edge tab strips and their tabs in the colours of the sections: the strip
// takes the colour of the section a click on it would open, the tabs the colour of the
// section on the page beside them.
#include "edge_tabs.h"

#include <initializer_list>

#include "app_data.h"
#include "book_handlers.h"
#include "framework/section_instance.h"
#include "render/settings.h"
#include "render/stock.h"

namespace {

// Paints a strip and its dated tabs from five brushes kept in the EdgeTabSetData that the strip's
// kindWord points to. Either painter may run first: when the set is not valid it calls
// BookPrepareTabSetBrushes, which walks from the section beside the strip to the one to show and
// makes the brushes. EdgeTabDropBrushes empties the set, so the next paint makes them afresh. GDI
// failures are raised as errors; the painters catch CTesException and return FALSE, while scoped
// helpers put selected objects back.
const COLORREF kBinderKey = PALETTERGB(0, 128, 128);
const COLORREF kBlack = PALETTERGB(0, 0, 0);

// Holds a borrowed memory DC with a bitmap selected for one scope. The destructor selects the
// previous bitmap back before it returns the DC, which leaves this one free to be deleted by its
// owner.
struct MemoryDC {
    HDC dc;
    HGDIOBJ old = nullptr;
    MemoryDC(HDC ref, HGDIOBJ bitmap) : dc(UtilBorrowMemoryDC(ref)) {
        if (!dc) UtilRaiseError(6, "CreateCompatibleDC");
        old = SelectObject(dc, bitmap);
        if (!old) {
            // Raised errors return where a trap holds them: the DC must not go back twice.
            UtilReturnMemoryDC(dc);
            dc = nullptr;
            UtilRaiseError(6, "SelectObject");
        }
    }
    ~MemoryDC() {
        if (!dc) return;
        SelectObject(dc, old);
        UtilReturnMemoryDC(dc);
    }
};

struct Selection {
    HDC dc;
    HGDIOBJ old;
    Selection(HDC d, HGDIOBJ object) : dc(d), old(SelectObject(d, object)) {
        if (!old) UtilRaiseError(6, "SelectObject");
    }
    ~Selection() { SelectObject(dc, old); }
};

COLORREF SectionColour(SectionInstance* section) {
    const void* colour = section ? BackFieldGetFast(section->sectionRecord, SECTIONS_FIELD_PAGE_COLOUR) : nullptr;
    return colour ? *(const COLORREF*)colour : PALETTERGB(255, 255, 255);
}

HBRUSH Brush(COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) UtilRaiseError(6, "CreateSolidBrush");
    return brush;
}

// Empty or inverted rectangles draw nothing, so callers can pass computed lengths unchecked: on a
// tab 5 pixels high the side line of h - 6 comes to -1 and is skipped.
void Fill(HDC dc, LONG left, LONG top, LONG right, LONG bottom, HBRUSH brush) {
    RECT r = {left, top, right, bottom};
    if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, brush);
}

// A null or unreadable bitmap counts as 0 by 0, which BookPaintTabSet takes to mean that there are
// no corners to draw.
SIZE BitmapSize(HGDIOBJ bitmap) {
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

// The band between the corners, tiled from the strip's bitmap with the key colour left out.
void FillBand(HDC dc, const RECT& band, HBITMAP pattern) {
    const int w = band.right - band.left, h = band.bottom - band.top;
    if (w <= 0 || h <= 0) return;
    HBITMAP scratch = CreateCompatibleBitmap(dc, w, h);
    if (!scratch) UtilRaiseError(6, "CreateCompatibleBitmap");
    struct Owned {
        HBITMAP b;
        ~Owned() { DeleteObject(b); }
    } own{scratch};
    // Declared after `own`, so it is destroyed first: the scratch bitmap must be out of the DC
    // before DeleteObject, which fails on a selected bitmap.
    MemoryDC mem(dc, scratch);
    RECT all = {0, 0, w, h};
    UtilFillRectPattern(mem.dc, &all, pattern);
    UtilTransparentBlt(dc, band.left, band.top, w, h, mem.dc, 0, 0, kBinderKey);
}

} // namespace

void EdgeTabDropBrushes(EdgeTabSetData* data) {
    if (!data) return;
    if (data->valid)
        for (HBRUSH b : {data->faceBrush, data->lightBrush, data->darkBrush, data->tabBrush, data->tabShadowBrush})
            if (b) DeleteObject(b);
    *data = EdgeTabSetData{};
}

BOOL BookPrepareTabSetBrushes(HWND window, PumpObject* strip, EdgeTabSetData* data) {
    AppData* app = AppGetData(window);
    struct PumpObjectAttributes* attr = PumpObjectAttributes(strip);
    if (!app || !attr || !data) return FALSE;
    const int side = EdgeTabSideOf(attr);
    SectionInstance* own = side ? app->RightSection : app->LeftSection;
    // A side with nothing on it shows the colour of the cover it lies on.
    SectionInstance* shown = own ? own : (side ? app->BackCover : app->FrontCover);
    // The right side walks forward through next, the left side back through prev. The walk ends at
    // the cover on that side or at the first section with a leafWord that is not flagged hidden;
    // other sections are passed over. If it runs off the end, the function returns FALSE and
    // leaves the brushes in `data` as they were.
    while (shown) {
        if (shown->type == (side ? SECTION_TYPE_BACK_COVER : SECTION_TYPE_FRONT_COVER)) break;
        if (shown->leafWord) {
            const void* flags = BackFieldGet(shown->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr);
            if (!flags) return FALSE;
            if (!(*(const DWORD*)flags & SECTION_FLAG_HIDDEN)) break;
        }
        shown = side ? shown->next : shown->prev;
    }
    if (!shown) return FALSE;

    EdgeTabDropBrushes(data);
    data->shownSection = shown;
    data->sectionTabRecord = shown->leafWord ? (SectionLeafData*)shown->ownerData : nullptr;
    const COLORREF face = SectionColour(shown);
    const COLORREF tab = own ? SectionColour(own) : face;
    // Handles are collected here first, with null for those not made yet, so a failure halfway can
    // delete exactly the ones that exist before the error goes on to the painter.
    HBRUSH made[5] = {};
    try {
        made[0] = Brush(face);
        made[1] = Brush(EdgeTabLightShade(face));
        made[2] = Brush(EdgeTabDarkShade(face));
        made[3] = Brush(tab);
        made[4] = Brush(EdgeTabShadowShade(tab));
    } catch (CTesException*) {
        for (HBRUSH b : made)
            if (b) DeleteObject(b);
        data->shownSection = nullptr;
        data->sectionTabRecord = nullptr;
        throw;
    }
    data->faceBrush = made[0];
    data->lightBrush = made[1];
    data->darkBrush = made[2];
    data->tabBrush = made[3];
    data->tabShadowBrush = made[4];
    // Set last, because the painters use the brushes without further checks once this is TRUE, and
    // EdgeTabDropBrushes deletes them only then.
    data->valid = TRUE;
    return TRUE;
}

BOOL BookPaintTabSet(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    auto* data = attr ? (EdgeTabSetData*)attr->kindWord : nullptr;
    if (!data) return TRUE;
    try {
        const int side = EdgeTabSideOf(attr);
        HBITMAP stripBitmap = (HBITMAP)BookGetStockObject(window, side ? 206 : 205, 0);
        if (!stripBitmap) return TRUE;
        if (!data->valid && !BookPrepareTabSetBrushes(window, object, data)) return TRUE;
        const RECT& r = attr->rect;
        UtilDraw3DBox(dc, &r, data->faceBrush, data->lightBrush, data->darkBrush);

        PumpObject* sectionTab = data->sectionTabRecord ? data->sectionTabRecord->leftTab : nullptr;
        if (struct PumpObjectAttributes* t = PumpObjectAttributes(sectionTab)) {
            // The strip runs on into the section's tab on the book's edge.
            const LONG x = side ? r.right - 1 : r.left;
            Fill(dc, x, t->rect.top, x + 1, t->rect.bottom, data->faceBrush);
            const LONG page = side ? r.left : r.right - 1;
            Fill(dc, page, r.top + 1, page + 1, r.bottom - 1, (HBRUSH)GetStockObject(BLACK_BRUSH));
        }

        const int bw = BitmapSize(stripBitmap).cx;
        HGDIOBJ corner = BookGetStockObject(window, 208, 0);
        const SIZE cs = BitmapSize(corner);
        // The corner bitmap is read in quarters: the right half for the right strip, the lower
        // half for the bottom corner. At 16 by 20, the right strip's bottom corner is read from
        // (8, 10).
        const int hw = cs.cx / 2, hh = cs.cy / 2;
        const LONG x = side ? r.left : r.right - bw;
        if (corner && hh > 0) {
            MemoryDC mem(dc, corner);
            const int sx = side ? hw : 0;
            UtilTransparentBlt(dc, x, r.top, bw, hh, mem.dc, sx, 0, kBinderKey);
            UtilTransparentBlt(dc, x, r.bottom - hh, bw, hh, mem.dc, sx, hh, kBinderKey);
        }
        // Without a corner bitmap hh is 0 and the band takes the full height; in a strip shorter
        // than two corners it is empty or inverted and FillBand draws nothing.
        RECT band = {x, r.top + hh, x + bw, r.bottom - hh};
        FillBand(dc, band, stripBitmap);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL BookPaintDateTab(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    auto* node = attr ? (EdgeTabNode*)attr->kindWord : nullptr;
    PumpObject* strip = PumpGetObjectParent(window, object);
    struct PumpObjectAttributes* sa = PumpObjectAttributes(strip);
    auto* data = sa ? (EdgeTabSetData*)sa->kindWord : nullptr;
    if (!node || !data) return TRUE;
    try {
        if (!data->valid && !BookPrepareTabSetBrushes(window, strip, data)) return TRUE;
        const int side = EdgeTabSideOf(sa);
        Selection font(dc, BookGetStockObject(window, node->font, 0));
        Selection brush(dc, data->faceBrush);
        const RECT r = EdgeTabActiveRect(attr->rect, side, attr->flags & 1);
        if (r.right <= r.left || r.bottom <= r.top) return TRUE;
        FillRect(dc, &r, data->tabBrush);
        if (node->textColour) SetTextColor(dc, node->textColour);

        HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);
        const LONG w = r.right - r.left, h = r.bottom - r.top;
        // The outer side carries the rounded corners; the page side stays open.
        const LONG outer = side ? r.right - 1 : r.left;
        const int in = side ? -1 : 1; // steps from the outer side into the tab
        auto column = [&](LONG x, LONG y, LONG len, HBRUSH b) { Fill(dc, x, y, x + 1, y + len, b); };
        // `from` counts from the outer side, so the same calls draw both mirror images: row(y, 3,
        // 7) covers 3 to 10 from a left edge at 0, and 40 to 47 from a right edge at 50.
        auto row = [&](LONG y, LONG from, LONG len, HBRUSH b) {
            if (side) Fill(dc, r.right - from - len, y, r.right - from, y + 1, b);
            else Fill(dc, r.left + from, y, r.left + from + len, y + 1, b);
        };
        row(r.top, 3, w - 3, black);
        column(outer, r.top + 3, h - 6, black);
        row(r.bottom - 1, 3, w - 3, black);
        for (int k = 0; k < 3; ++k) {
            // Rounded corners cut in the strip's colour: rows of 3, 2 and 1 pixels.
            row(r.top + k, 0, 3 - k, data->faceBrush);
            row(r.bottom - 1 - k, 0, 3 - k, data->faceBrush);
        }
        // These pixels carry the outline round the corner: each lies just inside a cut row, at
        // offset 2 beside the two-pixel cut and at offset 1 beside the one-pixel cut.
        SetPixel(dc, outer + in * 2, r.top + 1, kBlack);
        SetPixel(dc, outer + in * 1, r.top + 2, kBlack);
        SetPixel(dc, outer + in * 2, r.bottom - 2, kBlack);
        SetPixel(dc, outer + in * 1, r.bottom - 3, kBlack);
        row(r.bottom - 2, 3, w - 3, data->tabShadowBrush);
        // Only the brush is cached, not its colour, so the shade for the two single pixels is read
        // back from it.
        LOGBRUSH shadow{};
        GetObjectA(data->tabShadowBrush, sizeof shadow, &shadow);
        SetPixel(dc, outer + in * 2, r.bottom - 3, shadow.lbColor);
        SetPixel(dc, outer + in * 1, r.bottom - 4, shadow.lbColor);

        const int oldMode = SetBkMode(dc, TRANSPARENT);
        RECT text = r;
        if (node->text) {
            if (node->vertical) UtilDrawTextEx(dc, node->text, &text, 0x125, side);
            else DrawTextA(dc, node->text, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        }
        SetBkMode(dc, oldMode);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}
