// The appointment layer and its mask, and composing the layers onto the window through one
// temporary bitmap, so that the grid never shows half painted; also the outlines of
// resizes and column drags, drawn over a fresh composition instead of XOR-ed.
#include "app_data.h"
#include "grid_paint_private.h"

using namespace calpaint;

namespace {

// Edges count as half open here: a box that ends at y 40 and one that starts at 40 only touch and
// do not meet, and an empty rectangle meets nothing.
bool Meets(const RECT& a, const RECT& b) {
    RECT r;
    return IntersectRect(&r, &a, &b) != FALSE;
}

// Blits the part of src's rectangle (at x, y) that meets clip.
void BlitClipped(HDC target, const RECT& where, HDC src, int srcX, int srcY, const RECT& clip, DWORD rop) {
    RECT r;
    if (!IntersectRect(&r, &where, &clip)) return;
    // The source origin moves by what the clip cut off at the left and top: a marker at y 95 to
    // 105 clipped to start at 100 is read from source row srcY + 5, so the visible part keeps its
    // place in the picture.
    BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, src, srcX + (r.left - where.left),
           srcY + (r.top - where.top), rop);
}

// Null stands for no window, no focus state and nothing focused alike, so callers need a single
// test.
PumpObject* FocusedObject(HWND window) {
    PumpFocusState* focus = window ? PumpGetFocusState(window) : nullptr;
    return focus ? focus->focused : nullptr;
}

// Clamps into the grid, whose layers hold nothing beyond it; false when nothing is left.
bool ClampToGrid(const CalDayViewState* state, RECT* r) {
    RECT g = GridRect(state);
    if (r->top < g.top) r->top = g.top;
    if (r->bottom > g.bottom) r->bottom = g.bottom;
    if (r->left < g.left) r->left = g.left;
    if (r->right > g.right) r->right = g.right;
    // A rectangle wholly outside comes out inverted: with a grid from 100 to 500, one from 20 to
    // 60 becomes 100 to 60. The strict comparisons turn it away together with empty ones.
    return r->top < r->bottom && r->left < r->right;
}

// The date tracker lies over the pages: it is painted again where the grid was.
void RepaintDateTracker(HWND window, HDC dc, const RECT& r) {
    AppData* data = AppGetData(window);
    // Missing data, a tracker switched off and a page without one all end quietly, as there is
    // then nothing that the grid could have covered.
    if (!data || !data->DateTrackerAllowed) return;
    PumpObject* page = PumpGetObjectFromID(window, 0x80000200);
    PumpObject* tracker = page ? PumpGetChildObjectFromID(window, page, 3005) : nullptr;
    if (tracker && Meets(tracker->attributes->rect, r)) PumpPaintObjectDC(window, dc, tracker);
}

}  // namespace

namespace calpaint {

void PaintDotFrame(HDC dc, const CalDayViewState* state, const RECT& r, const RECT& bounds) {
    Selected brush(dc, state->dotBrush);
    // The pattern starts from the corner of bounds, not of r, so every frame drawn over one
    // composition shares one dot raster. A bounds corner at left 21 gives an origin of 5.
    SetBrushOrgEx(dc, bounds.left % 8, bounds.top % 8, nullptr);
    int w = r.right - r.left, h = r.bottom - r.top;
    // The top and bottom strips stop 3 pixels short at both ends because the side strips fill the
    // corners. A frame of 100 by 40 gets strips of 94 by 3 and 3 by 40, all inside r.
    PatBlt(dc, r.left + 3, r.top, w - 6, 3, PATCOPY);
    PatBlt(dc, r.left + 3, r.bottom - 3, w - 6, 3, PATCOPY);
    PatBlt(dc, r.left, r.top, 3, h, PATCOPY);
    PatBlt(dc, r.right - 3, r.top, 3, h, PATCOPY);
    // The DC goes on being used after the frame, so the brush origin returns to 0, 0.
    SetBrushOrgEx(dc, 0, 0, nullptr);
}

}  // namespace calpaint

// Paints the appointments that meet rect, either into the items layer over the key colour, which
// CalBuildItemsMask later tells apart, or over white into a target the caller gives. One
// appointment that fails to paint makes the result FALSE but does not keep the others from being
// painted.
BOOL CalPaintItemsLayer(HWND window, HDC target, PumpObject*, CalDayViewState* state, const RECT* rect,
                        PumpObject* excluded) {
    try {
        HDC dc = target ? target : state->itemsDC;
        HBRUSH made = nullptr;
        if (target) made = SolidBrush(CalColour(kWhite));
        else if (!LayerKeyIsExact(state)) made = SolidBrush(CalColour(kKeyFallback));
        // Takes charge of just the brush made here. The key colour brush belongs to the state and
        // is needed for later paints, which is why made stays null when that one is used.
        Owned madeGuard(made);
        HBRUSH brush = made ? made : state->keyColourBrush;
        RECT r = *rect;
        FillRect(dc, &r, brush);

        PumpObject* focused = FocusedObject(window);
        // Set when the focused object turns up among the column items and meets the rectangle. A
        // focused time slot or heading is thus not painted into the appointment layer.
        bool focusMet = false;
        BOOL ok = TRUE;
        // The counts are checked against the array sizes as well, so a count that is too large
        // cannot lead the walk out of columnItems.
        for (int c = 0; c < state->columnCount && c < CAL_GRID_MAX_COLUMNS; ++c) {
            for (int i = 0; i < state->itemCount[c] && i < CAL_GRID_MAX_ITEMS; ++i) {
                PumpObject* item = state->columnItems[c][i];
                if (!item || !Meets(item->attributes->rect, r)) continue;
                if (item == focused) {
                    focusMet = true;
                    continue;
                }
                if (item == excluded) continue;
                if (!PumpPaintObjectDC(window, dc, item)) ok = FALSE;
            }
        }
        // The focused appointment lies over its neighbours, the excluded (enlarged) one over all.
        if (focusMet && focused != excluded && !PumpPaintObjectDC(window, dc, focused)) ok = FALSE;
        if (excluded && !PumpPaintObjectDC(window, dc, excluded)) ok = FALSE;
        return ok;
    } catch (CTesException*) {
        return FALSE;
    }
}

// Must run after the items layer is painted for the same rect and with the same key colour. In a
// colour to monochrome copy GDI sets the bits whose source pixel equals the source's background
// colour and clears the rest, so the mask is 1 where no appointment was drawn.
BOOL CalBuildItemsMask(CalDayViewState* state, const RECT* rect) {
    COLORREF old = SetBkColor(state->itemsDC, LayerKeyColour(state));
    BOOL ok = BitBlt(state->itemsMaskDC, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                     state->itemsDC, rect->left, rect->top, SRCCOPY);
    SetBkColor(state->itemsDC, old);
    return ok;
}

BOOL CalBlitGhosts(HDC target, HDC source, CalDayViewState* state, const RECT* rect, BOOL silver) {
    // For a monochrome source GDI draws the 0 bits in the target's text colour, which makes the
    // ghosts silver. Without silver the current colour is read, so that the restore at the end
    // changes nothing.
    COLORREF old = silver ? SetTextColor(target, CalColour(kSilver)) : GetTextColor(target);
    for (int c = 0; c < state->columnCount && c < CAL_GRID_MAX_COLUMNS; ++c) {
        for (int i = 0; i < state->itemCount[c] && i < CAL_GRID_MAX_ITEMS; ++i) {
            PumpObject* item = state->columnItems[c][i];
            RECT r;
            if (!item || !IntersectRect(&r, &item->attributes->rect, rect)) continue;
            BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, source, r.left, r.top, SRCCOPY);
        }
    }
    // CalComposeLayers ANDs the monochrome items mask into this same DC next, and its 0 bits take
    // the text colour too: left at silver, they would let the grid shine through the appointments.
    SetTextColor(target, old);
    return TRUE;
}

// Stacks the layers from the bottom up: grid, ghosts, appointments, work hour markers. All blits
// use the same coordinates in source and target, so target has to map window coordinates, as the
// scratch DC does. A failed grid copy ends it, for nothing could lie properly over a missing
// ground.
BOOL CalComposeLayers(HDC target, PumpObject*, CalDayViewState* state, const RECT* rect, BOOL withGhosts,
                      BOOL withItems) {
    const RECT& r = *rect;
    int w = r.right - r.left, h = r.bottom - r.top;
    if (!BitBlt(target, r.left, r.top, w, h, state->gridDC, r.left, r.top, SRCCOPY)) return FALSE;
    if (withGhosts && state->ghostMaskDC) CalBlitGhosts(target, state->ghostMaskDC, state, rect, TRUE);
    if (withItems) {
        // Transparent copy: the mask keeps the grid where the layer shows the key colour.
        BitBlt(target, r.left, r.top, w, h, state->itemsDC, r.left, r.top, SRCINVERT);
        // For a grid pixel G and a layer pixel L the first XOR leaves G^L. Where the mask is 1 the
        // AND keeps that and the second XOR gives G back; where it is 0 the AND leaves 0 and the
        // XOR gives L.
        BitBlt(target, r.left, r.top, w, h, state->itemsMaskDC, r.left, r.top, SRCAND);
        BitBlt(target, r.left, r.top, w, h, state->itemsDC, r.left, r.top, SRCINVERT);
    }
    if (state->markerDC) {
        const RECT& work = state->workHoursRect;
        for (int y : {(int)work.top, (int)work.bottom}) {
            // Centres the marker on the line: with a height of 7 and y at 100 it runs from 97 to
            // 104. It may reach past r, hence the clipped blit.
            RECT marker = {work.left, y - state->markerHeight / 2, work.left + state->markerWidth,
                           y - state->markerHeight / 2 + state->markerHeight};
            BlitClipped(target, marker, state->markerDC, 0, 0, r, SRCCOPY);
        }
    }
    return TRUE;
}

BOOL CalRepaintGridRect(HWND window, HDC windowDC, PumpObject* grid, CalDayViewState* state, const RECT* rect,
                        BOOL skipFocus) {
    if (!rect || IsRectEmpty(rect)) return TRUE;
    RECT r = *rect;
    if (!ClampToGrid(state, &r)) return TRUE;
    try {
        {
            // The inner block ends the scratch bitmap's life before objects are painted straight
            // onto the window.
            Scratch scratch(windowDC, r);
            if (!CalComposeLayers(scratch.Dc(), grid, state, &r, FALSE, TRUE)) return FALSE;
            BitBlt(windowDC, r.left, r.top, r.right - r.left, r.bottom - r.top, scratch.Dc(), r.left, r.top, SRCCOPY);
        }
        PumpObject* focused = FocusedObject(window);
        RECT meet;
        // A focused slot is no column item, so no appointment layer shows it and the blit has just
        // covered it. It is painted again, clipped to the part that was refreshed, and the saved
        // DC state brings the old clip back.
        if (!skipFocus && focused && focused->attributes->type == CAL_CLASS_TIME_SLOT &&
            IntersectRect(&meet, &focused->attributes->rect, &r)) {
            int saved = SaveDC(windowDC);
            IntersectClipRect(windowDC, meet.left, meet.top, meet.right, meet.bottom);
            PumpPaintObjectDC(window, windowDC, focused);
            RestoreDC(windowDC, saved);
        }
        RepaintDateTracker(window, windowDC, r);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL CalGridPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    CalDayViewState* state = CalViewStateOf(object);
    if (!state) return TRUE;
    RECT update = {}, r = attr->rect;
    PumpGetUpdateRect(window, &update);
    // An empty update rectangle leaves r at the grid's whole box, so a paint asked for outside an
    // update covers everything. An update that misses the grid counts as done.
    if (!IsRectEmpty(&update) && !IntersectRect(&r, &update, &attr->rect)) return TRUE;
    return CalRepaintGridRect(window, dc, object, state, &r, TRUE);
}

BOOL CalDrawTrackingOutline(HWND window, HDC windowDC, CalDayViewState* state, const RECT* rects, int count,
                            const RECT* bounds, BOOL withFrame) {
    (void)window;
    RECT b = {};
    if (bounds) {
        b = *bounds;
    } else {
        // UnionRect ignores empty rectangles, so starting from zeros does not stretch the union to
        // the window's corner. With a count of 0 it stays empty and the clamp below ends the call.
        for (int i = 0; i < count; ++i) UnionRect(&b, &b, &rects[i]);
    }
    if (!ClampToGrid(state, &b)) return TRUE;
    try {
        Scratch scratch(windowDC, b);
        // The fresh composition wipes whatever outline stood within b. While an outline moves,
        // bounds must therefore cover its old place too; with withFrame FALSE the call just
        // erases.
        if (!CalComposeLayers(scratch.Dc(), state->gridObject, state, &b, FALSE, TRUE)) return FALSE;
        if (withFrame)
            for (int i = 0; i < count; ++i) PaintDotFrame(scratch.Dc(), state, rects[i], b);
        BitBlt(windowDC, b.left, b.top, b.right - b.left, b.bottom - b.top, scratch.Dc(), b.left, b.top, SRCCOPY);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL CalDrawColumnDragOutline(HWND window, HDC windowDC, CalDayViewState* state, const RECT* rect,
                              const RECT* unionRect, BOOL withFrame) {
    // The union covers the old outline too when it moves; else the column itself.
    RECT b = unionRect ? *unionRect : rect ? *rect : state->columnDragRect;
    // The dragged column reaches over the heading strip and the bars, so b is limited sideways to
    // the strip and not clamped to the grid.
    RECT strip = state->headerStrip ? state->headerStrip->attributes->rect : GridRect(state);
    if (b.left < strip.left) b.left = strip.left;
    if (b.right > strip.right) b.right = strip.right;
    // The dot pattern stays aligned when the left edge sits an even distance from the strip's.
    if ((b.left - strip.left) % 2) --b.left;
    if (IsRectEmpty(&b)) return TRUE;
    try {
        Scratch scratch(windowDC, b);
        if (!CalComposeLayers(scratch.Dc(), state->gridObject, state, &b, FALSE, TRUE)) return FALSE;
        // The layers hold nothing outside the grid, so these parts paint themselves into the
        // scratch bitmap, before the frame that must lie over them.
        for (PumpObject* part : {state->headerStrip, state->topBar, state->bottomBar})
            if (part) PumpPaintObjectDC(window, scratch.Dc(), part);
        if (withFrame && rect) PaintDotFrame(scratch.Dc(), state, *rect, b);
        BitBlt(windowDC, b.left, b.top, b.right - b.left, b.bottom - b.top, scratch.Dc(), b.left, b.top, SRCCOPY);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}
