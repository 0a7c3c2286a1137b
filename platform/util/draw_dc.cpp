// Device contexts and plain painting helpers: memory DCs, aligned pattern fills,
// pattern frames and 3-D boxes and edges.
#include "tsutil.h"
#include "util_private.h"

namespace {

// The rectangle's corner in device units, where a brush pattern must start.
POINT DeviceCorner(HDC dc, const RECT* rect) {
    POINT p = {rect->left, rect->top};
    LPtoDP(dc, &p, 1);
    return p;
}

// The brush origin is DC state kept in device units, so the old one is put back after the fill.
// The pattern's first pixel lands on the rectangle's corner wherever that lies on the surface.
BOOL FillAligned(HDC dc, const RECT* rect, HBRUSH brush) {
    POINT corner = DeviceCorner(dc, rect);
    POINT old;
    SetBrushOrgEx(dc, corner.x, corner.y, &old);
    BOOL ok = FillRect(dc, rect, brush) != 0;
    SetBrushOrgEx(dc, old.x, old.y, nullptr);
    return ok;
}

// An opaque ExtTextOutA with no characters paints the rectangle in the background colour, which
// saves making a brush. An empty rectangle counts as success.
BOOL FillSolid(HDC dc, int l, int t, int r, int b, COLORREF colour) {
    RECT rc = {l, t, r, b};
    if (rc.right <= rc.left || rc.bottom <= rc.top) return TRUE;
    COLORREF old = SetBkColor(dc, colour);
    BOOL ok = ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    SetBkColor(dc, old);
    return ok;
}

}  // namespace

extern "C" {

HDC UtilCreateMemoryDC(HDC ref) {
    HDC dc = CreateCompatibleDC(ref);
    if (!dc) UtilRaiseError(6, "CreateCompatibleDC");
    return dc;
}

void UtilReleaseFont(HFONT) {}

BOOL UtilFillRectBrush(HDC dc, const RECT* rect, HBRUSH brush) {
    if (!dc || !rect || !brush) return FALSE;
    return FillAligned(dc, rect, brush);
}

// The temporary brush is deleted here; the pattern bitmap stays the caller's.
BOOL UtilFillRectPattern(HDC dc, const RECT* rect, HBITMAP pattern) {
    if (!dc || !rect || !pattern) return FALSE;
    HBRUSH brush = CreatePatternBrush(pattern);
    if (!brush) return FALSE;
    BOOL ok = FillAligned(dc, rect, brush);
    DeleteObject(brush);
    return ok;
}

// The ring is one unit thick and lies inside the rectangle. key must be a real colour:
// UtilTransparentBlt does not look up UTIL_KEY_TOPLEFT.
BOOL UtilFrameRect(HDC dc, const RECT* rect, HBITMAP pattern, COLORREF key) {
    if (!dc || !rect || !pattern) return FALSE;
    int w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0) return TRUE;
    BITMAP info = {};
    if (!GetObjectA(pattern, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return FALSE;
    HBRUSH brush = CreatePatternBrush(pattern);
    if (!brush) return FALSE;
    // Each side of the ring is the pattern tiled from the rectangle's corner, copied with the
    // key colour left out. A side is drawn in a scratch of a strip's shape, and a side out of
    // the clip in none: a frame round a whole page is mostly inside.
    const RECT sides[4] = {
        {0, 0, w, 1}, {0, h - 1, w, h}, {0, 1, 1, h - 1}, {w - 1, 1, w, h - 1},
    };
    BOOL ok = TRUE;
    for (const RECT& s : sides) {
        int sw = s.right - s.left, sh = s.bottom - s.top;
        // The upright sides leave the corners to the top and bottom rows, so at a height of 1 or 2
        // they are empty. After a failure the remaining sides are passed over, but the brush is
        // still deleted.
        if (!ok || sw <= 0 || sh <= 0) continue;
        RECT onScreen = {rect->left + s.left, rect->top + s.top, rect->left + s.right, rect->top + s.bottom};
        if (!RectVisible(dc, &onScreen)) continue;
        UtilScratchSurface side;
        if (!UtilTakePatternScratch(dc, sw, sh, &side)) {
            ok = FALSE;
            continue;
        }
        RECT all = {0, 0, sw, sh};
        POINT oldOrg;
        // Shifts the pattern so the scratch's first pixel shows what the whole tiling has at this
        // side. With a pattern 8 wide and s.left 20, the origin is (8 - 4) % 8 = 4, and scratch
        // column 0 shows pattern column 4, which is 20 % 8. The outer remainder turns 8 into 0.
        SetBrushOrgEx(side.dc, (info.bmWidth - s.left % info.bmWidth) % info.bmWidth,
                      (info.bmHeight - s.top % info.bmHeight) % info.bmHeight, &oldOrg);
        ok = FillRect(side.dc, &all, brush) != 0;
        // The scratch DC may be a kept one that serves later blits, so it goes back with its own
        // origin.
        SetBrushOrgEx(side.dc, oldOrg.x, oldOrg.y, nullptr);
        ok = ok && UtilTransparentBlt(dc, onScreen.left, onScreen.top, sw, sh, side.dc, 0, 0, key);
        UtilDropScratch(&side);
    }
    DeleteObject(brush);
    return ok;
}

// A null brush leaves its part undrawn. The light lines stop one short and the dark ones run full
// length, so the top-right and bottom-left corners are dark.
BOOL UtilDraw3DBox(HDC dc, const RECT* rect, HBRUSH face, HBRUSH light, HBRUSH dark) {
    if (!dc || !rect) return FALSE;
    const RECT& r = *rect;
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    if (face) FillRect(dc, &r, face);
    RECT top = {r.left, r.top, r.right - 1, r.top + 1};
    RECT left = {r.left, r.top, r.left + 1, r.bottom - 1};
    RECT bottom = {r.left, r.bottom - 1, r.right, r.bottom};
    RECT right = {r.right - 1, r.top, r.right, r.bottom};
    if (light) {
        FillRect(dc, &top, light);
        FillRect(dc, &left, light);
    }
    if (dark) {
        FillRect(dc, &bottom, dark);
        FillRect(dc, &right, dark);
    }
    return TRUE;
}

BOOL UtilDraw3DEdges(HDC dc, const RECT* rect, COLORREF topLeft, COLORREF bottomRight, UINT sides) {
    if (!dc || !rect) return FALSE;
    const RECT& r = *rect;
    BOOL ok = TRUE;
    // Later sides paint over earlier ones where they meet: with all four, only the top-left corner
    // keeps topLeft. A failed side does not stop the others.
    if (sides & UTIL_EDGE_LEFT) ok &= FillSolid(dc, r.left, r.top, r.left + 1, r.bottom, topLeft);
    if (sides & UTIL_EDGE_TOP) ok &= FillSolid(dc, r.left, r.top, r.right, r.top + 1, topLeft);
    if (sides & UTIL_EDGE_RIGHT) ok &= FillSolid(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
    if (sides & UTIL_EDGE_BOTTOM) ok &= FillSolid(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
    return ok;
}

}  // extern "C"

HBITMAP UtilCreateScratchBitmap(HDC like, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    if (like && (GetDeviceCaps(like, RASTERCAPS) & RC_PALETTE)) return CreateCompatibleBitmap(like, w, h);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A positive height makes the rows bottom-up, and UtilLoadTrueColourBitmap copies resource
    // rows in that same order; a negative one would turn its pictures upside down.
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
}
