// The grid's offscreen surfaces: the marker bitmap's DC, the grid layer, the appointment
// layer and its monochrome mask, each the size of the grid, and their painting as a whole.
#include "grid_view_private.h"

namespace {

// Each surface with the slot that keeps the bitmap it held before the view selected its own.
struct Surface {
    HDC CalDayViewState::*dc;
    int saved;
};
const Surface kSurfaces[] = {
    {&CalDayViewState::markerDC, 0},
    {&CalDayViewState::gridDC, 1},
    {&CalDayViewState::itemsDC, 2},
    {&CalDayViewState::itemsMaskDC, 3},
    {&CalDayViewState::ghostMaskDC, 4},
    {&CalDayViewState::spareDC, 5},
};

void FreeSurface(CalDayViewState* state, const Surface& s) {
    HDC& dc = state->*(s.dc);
    if (!dc) return;
    HGDIOBJ own = state->savedBitmaps[s.saved] ? SelectObject(dc, state->savedBitmaps[s.saved]) : nullptr;
    if (own) DeleteObject(own);
    state->savedBitmaps[s.saved] = nullptr;
    DeleteDC(dc);
    dc = nullptr;
}

void MakeSurface(CalDayViewState* state, const Surface& s, HDC screen, HBITMAP bitmap) {
    if (!bitmap) UtilRaiseError(6, "CreateCompatibleBitmap");
    HDC dc = CreateCompatibleDC(screen);
    if (!dc) {
        DeleteObject(bitmap);
        UtilRaiseError(6, "CreateCompatibleDC");
    }
    state->savedBitmaps[s.saved] = (HBITMAP)SelectObject(dc, bitmap);
    state->*(s.dc) = dc;
}

}  // namespace

void CalFreeGridSurfaces(CalDayViewState* state) {
    for (int i = (int)(sizeof kSurfaces / sizeof kSurfaces[0]) - 1; i >= 0; --i) FreeSurface(state, kSurfaces[i]);
}

BOOL CalMakeGridSurfaces(HWND window, CalDayViewState* state) {
    PumpObject* grid = state->gridObject;
    if (!grid) return FALSE;
    CalFreeGridSurfaces(state);
    const RECT& g = grid->attributes->rect;
    const int w = std::max(1, (int)(g.right - g.left));
    const int h = std::max(1, (int)(g.bottom - g.top));
    CalWindowDc screen(window);
    if (!screen.Get()) {
        UtilRaiseError(6, "GetDC");
        return FALSE;
    }
    try {
        HBITMAP marker = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(CAL_BITMAP_MARKER));
        if (!marker) UtilRaiseError(5, "LoadBitmap");
        BITMAP info = {};
        GetObjectA(marker, sizeof info, &info);
        state->markerWidth = info.bmWidth;
        state->markerHeight = info.bmHeight;
        MakeSurface(state, kSurfaces[0], screen.Get(), marker);
        MakeSurface(state, kSurfaces[1], screen.Get(), CreateCompatibleBitmap(screen.Get(), w, h));
        MakeSurface(state, kSurfaces[2], screen.Get(), CreateCompatibleBitmap(screen.Get(), w, h));
        MakeSurface(state, kSurfaces[3], screen.Get(), CreateBitmap(w, h, 1, 1, nullptr));
        for (HDC dc : {state->gridDC, state->itemsDC, state->itemsMaskDC}) SetWindowOrgEx(dc, g.left, g.top, nullptr);
        return TRUE;
    } catch (CTesException*) {
        CalFreeGridSurfaces(state);
        return FALSE;
    }
}

BOOL CalPaintGridSurfaces(HWND window, CalDayViewState* state) {
    PumpObject* grid = state->gridObject;
    if (!grid || !state->gridDC || !state->itemsDC) return FALSE;
    const RECT r = grid->attributes->rect;
    return CalPaintGridBackground(grid, state, &r) && CalPaintGridLines(window, grid, state, &r) &&
           CalPaintItemsLayer(window, nullptr, grid, state, &r, nullptr) && CalBuildItemsMask(state, &r);
}
