// The burn effect: a short animation played from a strip bitmap at a point.
//
// The callers pass (dc, point, module, 53, 12, 1, 2, 12, 55, 0x02808000, 0, 0, 1). We read
// these as: strip bitmap 53 of 12 columns by 1 row; cells 2 up to (not including) 12
// played in turn; 55 ms per cell; the strip's key colour (0, 128, 128) left transparent;
// no offset from the point; and 1 = give the background back when the animation ends.
#include "tsutil.h"

namespace {

struct Dc {
    HDC dc;
    HGDIOBJ old = nullptr;
    explicit Dc(HDC ref) : dc(UtilBorrowMemoryDC(ref)) {}
    ~Dc() {
        if (old) SelectObject(dc, old);
        UtilReturnMemoryDC(dc);
    }
    void Select(HGDIOBJ obj) {
        HGDIOBJ prev = SelectObject(dc, obj);
        if (!old) old = prev;
    }
};

struct Bitmap {
    HBITMAP bmp;
    explicit Bitmap(HBITMAP b) : bmp(b) {}
    ~Bitmap() {
        if (bmp) DeleteObject(bmp);
    }
};

}  // namespace

extern "C" BOOL UtilDrawResourceText(HDC dc, POINT point, HMODULE module, UINT id, int columns, int rows, int first,
                                     int end, int frameMs, COLORREF key, int dx, int dy, int restore) {
    if (!dc || columns <= 0 || rows <= 0 || first < 0 || end <= first || end > columns * rows) return FALSE;
    Bitmap strip(UtilLoadBitmap(module, id, 0));
    BITMAP info = {};
    if (!strip.bmp || !GetObjectA(strip.bmp, sizeof info, &info)) return FALSE;
    int w = info.bmWidth / columns, h = info.bmHeight / rows;
    if (w <= 0 || h <= 0) return FALSE;
    int x = point.x + dx - w / 2, y = point.y + dy - h / 2;
    // Keep what lies under the animation to put back between cells and at the end.
    Bitmap saved(CreateCompatibleBitmap(dc, w, h));
    Dc under(dc), cells(dc);
    if (!saved.bmp || !under.dc || !cells.dc) return FALSE;
    under.Select(saved.bmp);
    cells.Select(strip.bmp);
    if (!BitBlt(under.dc, 0, 0, w, h, dc, x, y, SRCCOPY)) return FALSE;
    // Palette-relative colours name the same RGB.
    COLORREF transparent = key & 0x00FFFFFF;
    BOOL ok = TRUE;
    for (int cell = first; ok && cell < end; ++cell) {
        if (cell > first) ok = BitBlt(dc, x, y, w, h, under.dc, 0, 0, SRCCOPY);
        ok = ok && UtilTransparentBlt(dc, x, y, w, h, cells.dc, cell % columns * w, cell / columns * h, transparent);
        GdiFlush();
        if (frameMs > 0) Sleep((DWORD)frameMs);
    }
    if (restore) ok = BitBlt(dc, x, y, w, h, under.dc, 0, 0, SRCCOPY) && ok;
    return ok;
}
