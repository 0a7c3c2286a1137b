// Painting set-up and text helpers: the palette a paint DC needs on palette devices,
// vertical tab labels and text that starts at a point inside a rectangle.
#include "tsutil.h"

namespace {

// One halftone palette for the process, made the first time a palette device asks.
HPALETTE BookPalette(HDC dc) {
    static HPALETTE palette = nullptr;
    if (!palette) palette = CreateHalftonePalette(dc);
    return palette;
}

}  // namespace

extern "C" {

BOOL UtilPrepareDC(HDC dc, BOOL notFocused, int* paletteState) {
    if (paletteState) *paletteState = 0;
    if (!dc) return FALSE;
    if (!(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) return TRUE;
    HPALETTE palette = BookPalette(dc);
    if (!palette) return FALSE;
    SelectPalette(dc, palette, notFocused);
    UINT changed = RealizePalette(dc);
    if (paletteState && changed != GDI_ERROR) *paletteState = (int)changed;
    return TRUE;
}

// The palette stays selected in the paint DC, which EndPaint releases: nothing to undo.
void UtilFinishPaint(HWND, HWND, BOOL, int) {}

int UtilDrawTextEx(HDC dc, const char* text, RECT* rect, UINT dtFlags, int side) {
    if (!dc || !text || !rect) return 0;
    HFONT current = (HFONT)GetCurrentObject(dc, OBJ_FONT);
    LOGFONTA lf;
    if (!current || !GetObjectA(current, sizeof lf, &lf)) return 0;
    // The left side's labels read upwards, the right side's downwards.
    lf.lfEscapement = lf.lfOrientation = side ? 2700 : 900;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    HFONT turned = CreateFontIndirectA(&lf);
    if (!turned) return 0;
    int len = lstrlenA(text);
    SIZE ext = {0, 0};
    GetTextExtentPoint32A(dc, text, len, &ext);
    int w = rect->right - rect->left, h = rect->bottom - rect->top;
    // Along the text is vertical; the glyphs' height runs across the rectangle.
    int across = (dtFlags & DT_CENTER) ? (w - ext.cy) / 2 : 0;
    int along = (dtFlags & DT_VCENTER) ? (h - ext.cx) / 2 : 0;
    int x, y;
    if (side) {
        x = rect->left + across + ext.cy;
        y = rect->top + along;
    } else {
        x = rect->left + across;
        y = rect->bottom - along;
    }
    if (dtFlags & DT_CALCRECT) {
        rect->right = rect->left + ext.cy;
        rect->bottom = rect->top + ext.cx;
        DeleteObject(turned);
        return ext.cx;
    }
    HGDIOBJ old = SelectObject(dc, turned);
    UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    BOOL ok = ExtTextOutA(dc, x, y, ETO_CLIPPED, rect, text, (UINT)len, nullptr);
    SetTextAlign(dc, oldAlign);
    SelectObject(dc, old);
    DeleteObject(turned);
    return ok ? ext.cx : 0;
}

int UtilDrawTextAt(HDC dc, const char* text, int len, RECT* rect, UINT dtFlags, POINT offset, UINT) {
    if (!dc || !text || !rect) return 0;
    RECT r = {rect->left + offset.x, rect->top + offset.y, rect->right, rect->bottom};
    int height = DrawTextA(dc, text, len, &r, dtFlags | DT_PATH_ELLIPSIS | DT_NOPREFIX);
    if (dtFlags & DT_CALCRECT) *rect = r;
    return height;
}

}  // extern "C"
