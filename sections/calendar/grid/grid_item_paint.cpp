// What an appointment of a time grid looks like: its white ground, the five-colour border
// with the marks of entries running on from or into another day, the cut-off mark, the
// enlarged frame, the free/busy marker bar, and the selection and focus marks.
#include <string.h>

#include "book/book.h"
#include "grid_paint_private.h"
#include "print/print.h"
#include "render/elements.h"
#include "render/stock.h"

using namespace calpaint;

namespace {

const int kMarkerBitmap = 216;
const int kMeetingMarkerBitmap = 217;
const int kRunsOnBitmap = 226;
const int kSystemGreyBrush = 1;
const int kWeekFormat = 5;

const DWORD kCutOff = CAL_ITEM_TEXT_TALL | CAL_ITEM_TEXT_WIDE;

// Gives false for a null entry or a missing field and then leaves the output untouched. The value
// is copied, so callers hold no pointer into the record.
bool EntryDate(BackRecord entry, int field, TesDateTime* out) {
    const void* p = entry ? BackFieldGet(entry, field, nullptr) : nullptr;
    if (!p) return false;
    memcpy(out, p, sizeof *out);
    return true;
}

// Brush origins inside a layer count from the grid's corner, so pieces repainted apart
// line up; elsewhere they count from the DC's.
int OriginOf(HDC dc, const CalDayViewState* state, int v, bool vertical) {
    // The patterns repeat every 8 pixels, so only the remainder matters. Adding 8 brings a
    // negative one back into range: with the grid's left edge at 53, a v of 0 gives -53, then -5,
    // and at last 3.
    if (!IsLayer(state, dc)) return v % 8;
    RECT g = GridRect(state);
    int o = v - (vertical ? g.top : g.left);
    return ((o % 8) + 8) % 8;
}

HBITMAP StockBitmap(HWND window, int index) {
    HBITMAP b = (HBITMAP)BookGetStockObject(window, index, 0);
    // A bitmap that cannot be had goes to Refused, so the painters do not test for null
    // themselves.
    if (!b) Refused("LoadBitmap");
    return b;
}

SIZE BitmapSize(HBITMAP bitmap) {
    // Zeroed first, so a failed query yields a size of 0 by 0 and not stray values.
    BITMAP bm = {};
    GetObjectA(bitmap, sizeof bm, &bm);
    return {bm.bmWidth, bm.bmHeight};
}

// The date of the column a box lies in: the grid's first date, plus in the week format the
// column under the box's middle.
bool ColumnDayOf(HWND window, CalDayViewState* state, const RECT& box, TesDateTime* day) {
    *day = state->topTime;
    // In the other formats the first date stands for the whole grid. In the week format a box from
    // 210 to 310 is looked up at 260, and column 3 gives the first date plus three days.
    if (CalViewFormatOf(CalViewCalendarOf(state->gridObject)) != kWeekFormat) return true;
    int column = 0;
    if (!CalColumnAtX(window, state->gridObject, state, (box.left + box.right) / 2, &column)) return false;
    UtilAddDays(day, column);
    return true;
}

}  // namespace

// The search begins with the object itself, so an item finds itself, while its frame or marker
// finds the item above it. The result is null when no item encloses the object.
PumpObject* CalFindItemAncestor(PumpObject* object) {
    for (PumpObject* o = object; o; o = o->parent) {
        UINT type = o->attributes->type;
        if (type == CAL_CLASS_GRID_ITEM || type == CAL_CLASS_GRID_ITEM_ALT) return o;
    }
    return nullptr;
}

BOOL CalItemEraseBackground(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const RECT& r = attr->rect;
    return PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, WHITENESS);
}

BOOL CalPaintItemBorder(HWND window, HDC dc, PumpObject*, CalDayViewState* state, BackRecord entry, const RECT* rect) {
    try {
        COLORREF topOuter = CalColour(kTopOuter), topInner = CalColour(kTopInner);
        COLORREF bottomInner = CalColour(kBottomInner), bottomOuter = CalColour(kBottomOuter);
        // An entry from Monday 22:00 to Tuesday 2:00 gets a silver bottom edge in Monday's column,
        // where it starts, and a silver top edge in Tuesday's. An entry whose start cannot be read
        // is treated like the second case.
        if (entry && CalEntryRunsPastMidnight(entry)) {
            // The column's own day decides which end runs on into another day.
            TesDateTime columnDay = {}, start = {};
            if (!ColumnDayOf(window, state, *rect, &columnDay)) return FALSE;
            COLORREF silver = CalColour(kSilver);
            if (EntryDate(entry, 7, &start) && UtilCompareDates(&start, &columnDay) == 0)
                bottomInner = bottomOuter = silver;
            else
                topOuter = topInner = silver;
        }
        Owned b1(SolidBrush(topOuter)), b2(SolidBrush(topInner)), b3(SolidBrush(bottomInner)),
            b4(SolidBrush(bottomOuter)), b5(SolidBrush(CalColour(kGrey)));
        const RECT& r = *rect;
        // The strips meet without overlapping. For a box of 50 by 20 at the origin, the rows at 0
        // and 19 run the full width, those at 1 and 18 are one pixel shorter at each end, and the
        // sides fill rows 1 to 18. Their order must match the brushes below.
        RECT rows[] = {
            {r.left, r.top, r.right, r.top + 1},
            {r.left + 1, r.top + 1, r.right - 1, r.top + 2},
            {r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1},
            {r.left, r.bottom - 1, r.right, r.bottom},
            {r.left, r.top + 1, r.left + 1, r.bottom - 1},
            {r.right - 1, r.top + 1, r.right, r.bottom - 1},
        };
        HBRUSH brushes[] = {(HBRUSH)b1.Get(), (HBRUSH)b2.Get(), (HBRUSH)b3.Get(),
                            (HBRUSH)b4.Get(), (HBRUSH)b5.Get(), (HBRUSH)b5.Get()};
        // In a very small box some strips have no area left, and those are skipped.
        for (int i = 0; i < 6; ++i)
            if (!IsRectEmpty(&rows[i])) FillRect(dc, &rows[i], brushes[i]);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL CalPaintEnlargedFrame(HWND window, HDC dc, CalDayViewState* state, const RECT* rect, BackRecord entry) {
    try {
        HBRUSH frame = (HBRUSH)BookGetStockObject(window, kSystemGreyBrush, 0);
        if (frame) FrameRect(dc, rect, frame);
        TesDateTime start = {}, end = {}, day = {};
        // The enlarged box may reach over other columns: its day is that of the box it grew from.
        const RECT& home = state->enlargedItem ? state->hoverRestoreRect : *rect;
        if (EntryDate(entry, 7, &start) && EntryDate(entry, 8, &end) && state->gridObject) {
            // The day is needed to place the times; if no column can be found, painting fails here
            // with the outer frame already drawn.
            if (!ColumnDayOf(window, state, home, &day)) return FALSE;
            // The lines show the entry's real span on that day inside the larger box.
            int top = CalYOfTime(state->gridObject, state, &start, FALSE, &day);
            int bottom = CalYOfTime(state->gridObject, state, &end, FALSE, &day);
            // Times beyond the box are cut to it. In a box from 90 to 200, an entry whose times
            // lie at 120 and 260 is marked from 120 to 200.
            if (top < rect->top) top = rect->top;
            if (bottom > rect->bottom) bottom = rect->bottom;
            COLORREF grey = CalColour(kGrey);
            int left = rect->left, right = rect->right - 1;
            FillLine(dc, left, top, left + 1, bottom, grey);
            FillLine(dc, right, top, right + 1, bottom, grey);
            // Short ticks close the span at both ends, each 6 pixels long. In a box from 10 to 110
            // they cover 10 to 16 and 104 to 110. The lower tick sits on the last row inside the
            // span.
            for (int y : {top, bottom - 1}) {
                FillLine(dc, left, y, left + 6, y + 1, grey);
                FillLine(dc, right - 5, y, right + 1, y + 1, grey);
            }
        }
        SetBkColor(dc, CalColour(kWhite));
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL CalPaintItemFrame(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    CalDayViewState* state = CalViewStateOf(object);
    PumpObject* item = CalFindItemAncestor(object);
    if (!state) return TRUE;
    BackRecord entry = (BackRecord)attr->entry;
    RECT r = attr->rect;
    // CalPaintSelectionMark shrinks its rectangle by the same pixel, so the marks fall on the
    // border drawn here.
    InflateRect(&r, -1, -1);
    // An enlarged item leaves at this point and so gets neither the hatching nor the cut-off mark.
    if (item && (item->attributes->flags & CAL_ITEM_ENLARGED)) return CalPaintEnlargedFrame(window, dc, state, &r, entry);
    if (!CalPaintItemBorder(window, dc, object, state, entry, &r)) return FALSE;
    try {
        // The cut-off flags count whether they are set on the frame or on the item, while the
        // hatching below looks at the frame's own flags alone.
        DWORD flags = attr->flags | (item ? item->attributes->flags : 0);
        if ((attr->flags & CAL_ITEM_SHORT) && state->hatchBrush) {
            RECT h = r;
            InflateRect(&h, -1, -1);
            Selected brush(dc, state->hatchBrush);
            SetBrushOrgEx(dc, OriginOf(dc, state, 0, false), OriginOf(dc, state, 0, true), nullptr);
            PatBlt(dc, h.left, h.top, h.right - h.left, h.bottom - h.top, PATCOPY);
            // The origin belongs to the DC and outlives the brush, so it is put back to zero
            // before other patterns are drawn.
            SetBrushOrgEx(dc, 0, 0, nullptr);
        }
        if ((flags & kCutOff) && state->edgeBrushA && state->edgeBrushB) {
            // The cut-off mark: a white last row, then the ragged band of the two edge brushes.
            int w = r.right - r.left;
            // With a bottom of 40, row 39 is whitened first and the band then covers rows 36 to
            // 39. The order counts, because the band is combined with what is already there.
            PatBlt(dc, r.left, r.bottom - 1, w, 1, WHITENESS);
            int top = r.bottom - 4;
            {
                // The inner block puts the first brush back before the second is selected.
                Selected brush(dc, state->edgeBrushA);
                SetBrushOrgEx(dc, 0, OriginOf(dc, state, top, true), nullptr);
                PatBlt(dc, r.left, top, w, 4, 0xFA0089);
            }
            Selected brush(dc, state->edgeBrushB);
            SetBrushOrgEx(dc, 0, OriginOf(dc, state, top, true), nullptr);
            SetTextColor(dc, CalColour(kGrey));
            PatBlt(dc, r.left, top, w, 4, 0xA000C9);
            // The grey text colour serves the second brush only; black is set again for whatever
            // is drawn next in this DC.
            SetTextColor(dc, CalColour(kBlack));
            SetBrushOrgEx(dc, 0, 0, nullptr);
        }
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL CalPaintItemMarker(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    try {
        const ElementTemplate* row = RenderGetObjectRow(attr);
        if (!row) return TRUE;
        BackRecord entry = (BackRecord)attr->entry;
        // The template's font number serves here as a bitmap number, with a default when it is
        // zero. An entry whose field 5 reads "3" overrides both.
        int index = row->font ? row->font : kMarkerBitmap;
        const char* kind = entry ? BackFieldGetText(entry, 5, 0) : nullptr;
        if (kind && strcmp(kind, "3") == 0) index = kMeetingMarkerBitmap;
        HBITMAP bitmap = StockBitmap(window, index);
        SIZE size = BitmapSize(bitmap);
        RECT& r = attr->rect;
        if (attr->flags & ELEM_ATTR_MEASURE) {
            // As wide as the bitmap and a line, as tall as the appointment less 2 pixels each end.
            PumpObject* item = CalFindItemAncestor(object);
            // An item 100 pixels tall gives a marker of 96, and one under 4 pixels gives 0 and not
            // a negative height. Without an enclosing item the bitmap's own height is used.
            int height = item ? item->attributes->rect.bottom - item->attributes->rect.top - 4 : size.cy;
            r.right = r.left + size.cx + 1;
            r.bottom = r.top + (height > 0 ? height : 0);
            return TRUE;
        }
        RenderSavedColours saved = {};
        RenderApplyObjectColoursOnly(dc, row, &saved);
        if (row->colourFlags & 2) {
            Owned fill(SolidBrush(row->backColour));
            FillRect(dc, &r, (HBRUSH)fill.Get());
        }
        // The marker begins 2 pixels below the top and is one bitmap tall, cut at the bottom edge
        // when the box is shorter.
        RECT piece = {r.left, r.top + 2, r.right, r.top + 2 + size.cy};
        if (piece.bottom > r.bottom) piece.bottom = r.bottom;
        UtilFillRectPattern(dc, &piece, bitmap);
        if (entry && CalEntryRunsPastMidnight(entry)) {
            HBITMAP runs = StockBitmap(window, kRunsOnBitmap);
            int h = BitmapSize(runs).cy;
            // One mark follows the marker and another ends 2 pixels above the bottom. In a box
            // from 0 to 60, with a marker 12 tall and marks 6 tall, the marker covers 2 to 14 and
            // the marks 14 to 20 and 52 to 58.
            RECT below = {r.left, piece.bottom, r.right, piece.bottom + h};
            RECT last = {r.left, r.bottom - 2 - h, r.right, r.bottom - 2};
            UtilFillRectPattern(dc, &below, runs);
            UtilFillRectPattern(dc, &last, runs);
        }
        RenderRestoreObjectColoursOnly(dc, row, &saved);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL CalPaintFocusFrame(HWND, HDC dc, CalDayViewState* state, const RECT* rect) {
    if (!state || !state->dotBrush) return TRUE;
    try {
        Selected brush(dc, state->dotBrush);
        // The pattern must start at the same place when the frame is drawn and when it is drawn
        // again to remove it, or dots would be left behind. Inside a layer it is therefore counted
        // from the grid's corner.
        if (IsLayer(state, dc))
            SetBrushOrgEx(dc, OriginOf(dc, state, 0, false), OriginOf(dc, state, 0, true), nullptr);
        else
            SetBrushOrgEx(dc, 0, 0, nullptr);
        const RECT& r = *rect;
        int w = r.right - r.left, h = r.bottom - r.top;
        // The horizontal lines leave out the corners, which belong to the vertical ones. A corner
        // inverted by both would cancel itself and stay unmarked.
        PatBlt(dc, r.left + 1, r.top, w - 2, 1, PATINVERT);
        PatBlt(dc, r.left + 1, r.bottom - 1, w - 2, 1, PATINVERT);
        PatBlt(dc, r.left, r.top, 1, h, PATINVERT);
        PatBlt(dc, r.right - 1, r.top, 1, h, PATINVERT);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

INT_PTR CalPaintSelectionMark(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr,
                              DWORD changed) {
    CalDayViewState* state = CalViewStateOf(object);
    RECT r = attr->rect;
    InflateRect(&r, -1, -1);
    bool focused = (attr->flags & PUMP_ATTR_FOCUSED) != 0;
    bool selected = (attr->flags & PUMP_ATTR_SELECTED) != 0;
    auto invert = [&] { PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, DSTINVERT); };
    // Both marks are their own inverses: painting a change twice restores the picture.
    if (!changed) {
        // Focus outranks selection: an item with both shows the dotted frame and is not inverted.
        // The cases below rely on this.
        if (focused) return CalPaintFocusFrame(window, dc, state, &r);
        if (selected) invert();
        return TRUE;
    }
    if (changed & PUMP_ATTR_FOCUSED) {
        if (!CalPaintFocusFrame(window, dc, state, &r)) return FALSE;
        // When a selected item loses the focus, the second frame removes the first and the
        // inversion appears. When it gains the focus, the frame appears and the inversion is
        // undone.
        if (selected) invert();
    } else if ((changed & PUMP_ATTR_SELECTED) && !focused) {
        // Applies just to an item without focus; on a focused one a change of selection alters
        // nothing on screen.
        invert();
    }
    return TRUE;
}
