// Bitmap helpers: recoloured copies, monochrome masks, blits through a mask or a key
// colour, and regions cut from a bitmap's pixels.
#include "tsutil.h"
#include "util_dib.h"
#include "util_private.h"

#include <string.h>

#include <vector>

namespace {

// Colours may come palette-relative (high byte 2); pixels compare by RGB only.
COLORREF Rgb(COLORREF c) { return c & 0x00FFFFFF; }

// Guards for GDI objects and DCs, so every exit releases them.
struct ScreenDC {
    HDC dc = GetDC(nullptr);
    ~ScreenDC() { if (dc) ReleaseDC(nullptr, dc); }
};
// A memory DC compatible with ref; with none, one like the screen's: enough to read a
// bitmap's pixels, and far cheaper to have than the screen's own DC.
struct MemDC {
    HDC dc;
    HGDIOBJ old = nullptr;
    explicit MemDC(HDC ref) : dc(UtilBorrowMemoryDC(ref)) {}
    void Select(HGDIOBJ obj) { HGDIOBJ prev = SelectObject(dc, obj); if (!old) old = prev; }
    ~MemDC() { if (dc) { if (old) SelectObject(dc, old); UtilReturnMemoryDC(dc); } }
};
struct GdiObject {
    HGDIOBJ obj;
    explicit GdiObject(HGDIOBJ o) : obj(o) {}
    ~GdiObject() { if (obj) DeleteObject(obj); }
};

// The bitmap's pixels as COLORREFs, top row first.
bool ReadPixels(HBITMAP bitmap, std::vector<COLORREF>& px, int& w, int& h) {
    BITMAP bm;
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
    w = bm.bmWidth;
    h = bm.bmHeight;
    BITMAPINFO bi = UtilTopDownDib32(w, h);
    std::vector<DWORD> raw((size_t)w * h);
    MemDC screen(nullptr);
    if (!screen.dc) return false;
    if (GetDIBits(screen.dc, bitmap, 0, h, raw.data(), &bi, DIB_RGB_COLORS) != h) return false;
    px.resize(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        DWORD v = raw[i];
        px[i] = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    return true;
}

// A screen-compatible bitmap holding the pixels.
HBITMAP WritePixels(const std::vector<COLORREF>& px, int w, int h) {
    std::vector<DWORD> raw(px.size());
    for (size_t i = 0; i < px.size(); ++i)
        raw[i] = (GetRValue(px[i]) << 16) | (GetGValue(px[i]) << 8) | GetBValue(px[i]);
    BITMAPINFO bi = UtilTopDownDib32(w, h);
    // A memory DC reports the screen's depth without asking the window system about the
    // display; only a palettised display needs the copy made compatible with the screen's own
    // DC (a memory DC's would be the monochrome bitmap it holds).
    MemDC memory(nullptr);
    if (!memory.dc) return nullptr;
    HDC screen = (GetDeviceCaps(memory.dc, RASTERCAPS) & RC_PALETTE) ? GetDC(nullptr) : nullptr;
    HDC dc = screen ? screen : memory.dc;
    HBITMAP out = UtilCreateScratchBitmap(dc, w, h);
    if (out && SetDIBits(dc, out, 0, h, raw.data(), &bi, DIB_RGB_COLORS) != h) {
        DeleteObject(out);
        out = nullptr;
    }
    if (screen) ReleaseDC(nullptr, screen);
    return out;
}

struct ColourSwap {
    COLORREF from, to;
};

HBITMAP Recolour(HBITMAP bitmap, const ColourSwap* swaps, int count) {
    std::vector<COLORREF> px;
    int w, h;
    if (!ReadPixels(bitmap, px, w, h)) return nullptr;
    for (COLORREF& c : px)
        for (int i = 0; i < count; ++i)
            if (c == Rgb(swaps[i].from)) {
                c = Rgb(swaps[i].to);
                break;
            }
    return WritePixels(px, w, h);
}

COLORREF TopLeftPixel(HBITMAP bitmap) {
    MemDC mem(nullptr);
    mem.Select(bitmap);
    return GetPixel(mem.dc, 0, 0);
}

COLORREF ResolveKey(HBITMAP bitmap, COLORREF key) { return key == UTIL_KEY_TOPLEFT ? TopLeftPixel(bitmap) : Rgb(key); }

// Monochrome mask: bit 1 (white) where the pixel is the key colour.
HBITMAP MaskOf(HBITMAP bitmap, COLORREF key) {
    std::vector<COLORREF> px;
    int w, h;
    if (!ReadPixels(bitmap, px, w, h)) return nullptr;
    key = ResolveKey(bitmap, key);
    int stride = ((w + 15) / 16) * 2;
    std::vector<BYTE> bits((size_t)stride * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[(size_t)y * w + x] == key) bits[(size_t)y * stride + x / 8] |= (BYTE)(0x80 >> (x % 8));
    return CreateBitmap(w, h, 1, 1, bits.data());
}

// A DC holding a bitmap at least as large as the last blit asked for, kept for the next.
struct KeptDC {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    int w = 0, h = 0;
};

// The shapes a kept scratch serves: blits up to kKeptSideLimit on both sides, and strips at
// most kStripAcross across (a frame's side, a band of a pattern) up to kStripAlong long.
enum KeptShape { SHAPE_BLOCK, SHAPE_TALL, SHAPE_WIDE, SHAPE_COUNT };

// The transparent blits' scratch DCs. Making a DC and its bitmap costs more than the blits
// themselves (a new DC selects its default font and objects), and a page draws hundreds of
// pictures through a key colour: the UI thread keeps one of each for the next blit, one for
// each shape. Another thread, or a blit onto a palette display or a printer, makes its own.
struct BlitScratch {
    DWORD thread = 0;
    KeptDC mask[SHAPE_COUNT], colour[SHAPE_COUNT], pattern[SHAPE_COUNT];
} g_scratch;

void DropKept(KeptDC& k) {
    if (!k.dc) return;
    SelectObject(k.dc, k.old);
    DeleteObject(k.bitmap);
    DeleteDC(k.dc);
    k = KeptDC{};
}

// A kept scratch grows to the widest and the tallest blit of its shape it served; a blit of
// no shape gets a scratch of its own size. A frame's side one pixel across and a page high
// kept in a block's scratch would grow it to a page's area, and the blit down its column
// would touch a fresh page of memory for every row: strips have scratches of their own.
const int kKeptSideLimit = 256;
const int kStripAcross = 16;
const int kStripAlong = 4096;

int ShapeOf(int w, int h) {
    if (w <= kKeptSideLimit && h <= kKeptSideLimit) return SHAPE_BLOCK;
    if (w <= kStripAcross && h <= kStripAlong) return SHAPE_TALL;
    if (h <= kStripAcross && w <= kStripAlong) return SHAPE_WIDE;
    return -1;
}

HDC TakeKept(KeptDC& k, int w, int h, bool mono) {
    if (k.dc && (k.w < w || k.h < h)) {
        // A larger bitmap takes the old one's place in the same DC.
        w = w > k.w ? w : k.w;
        h = h > k.h ? h : k.h;
        HBITMAP grown = mono ? CreateBitmap(w, h, 1, 1, nullptr) : UtilCreateScratchBitmap(nullptr, w, h);
        if (!grown || !SelectObject(k.dc, grown)) {
            if (grown) DeleteObject(grown);
            DropKept(k);
            return nullptr;
        }
        DeleteObject(k.bitmap);
        k.bitmap = grown;
        k.w = w;
        k.h = h;
        return k.dc;
    }
    if (!k.dc) {
        HBITMAP bitmap = mono ? CreateBitmap(w, h, 1, 1, nullptr) : UtilCreateScratchBitmap(nullptr, w, h);
        HDC dc = bitmap ? CreateCompatibleDC(nullptr) : nullptr;
        HGDIOBJ old = dc ? SelectObject(dc, bitmap) : nullptr;
        if (!old) {
            if (dc) DeleteDC(dc);
            if (bitmap) DeleteObject(bitmap);
            return nullptr;
        }
        k.dc = dc;
        k.bitmap = bitmap;
        k.old = old;
        k.w = w;
        k.h = h;
    }
    return k.dc;
}

// The kept scratch, when this blit onto dc may use it.
BlitScratch* ScratchFor(HDC dc) {
    if (GetDeviceCaps(dc, TECHNOLOGY) != DT_RASDISPLAY || (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) return nullptr;
    DWORD self = GetCurrentThreadId();
    if (g_scratch.thread == 0) g_scratch.thread = self;
    return g_scratch.thread == self ? &g_scratch : nullptr;
}

// A scratch of at least w by h for drawing onto dc: the kept one of its kind and shape when
// the drawing may use it, else one made for this use alone and freed as it is dropped; false
// when none can be had.
typedef KeptDC KeptShapes[SHAPE_COUNT];

bool TakeScratch(HDC dc, KeptShapes BlitScratch::*which, int w, int h, bool mono, UtilScratchSurface* out) {
    *out = UtilScratchSurface{};
    BlitScratch* scratch = ScratchFor(dc);
    int shape = ShapeOf(w, h);
    if (scratch && shape >= 0) out->dc = TakeKept((scratch->*which)[shape], w, h, mono);
    if (out->dc) return true;
    out->ownBitmap = mono ? CreateBitmap(w, h, 1, 1, nullptr) : UtilCreateScratchBitmap(dc, w, h);
    out->ownDC = out->ownBitmap ? UtilBorrowMemoryDC(dc) : nullptr;
    out->ownOld = out->ownDC ? SelectObject(out->ownDC, out->ownBitmap) : nullptr;
    if (!out->ownOld) {
        UtilDropScratch(out);
        return false;
    }
    out->dc = out->ownDC;
    return true;
}

// A scratch dropped however the blit ends.
struct HeldScratch {
    UtilScratchSurface surface = {};
    ~HeldScratch() { UtilDropScratch(&surface); }
};

// Draws src (w×h at sx, sy) onto dc where the monochrome mask is black; the mask is
// read at (mx, my). The destination keeps its pixels exactly where the mask is white.
BOOL BlitThroughMask(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy, HDC mask, int mx, int my) {
    HeldScratch scratch;
    if (!TakeScratch(dc, &BlitScratch::colour, w, h, false, &scratch.surface)) return FALSE;
    HDC work = scratch.surface.dc;
    // The source with its masked pixels turned black...
    BOOL ok = BitBlt(work, 0, 0, w, h, src, sx, sy, SRCCOPY);
    SetTextColor(work, RGB(0, 0, 0));
    SetBkColor(work, RGB(255, 255, 255));
    ok = ok && BitBlt(work, 0, 0, w, h, mask, mx, my, 0x00220326 /* DSna */);
    // ...the destination cleared where the source will go, then the two combined.
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
    ok = ok && BitBlt(dc, x, y, w, h, mask, mx, my, SRCAND);
    ok = ok && BitBlt(dc, x, y, w, h, work, 0, 0, SRCPAINT);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
    return ok;
}

}  // namespace

bool UtilTakePatternScratch(HDC dc, int w, int h, UtilScratchSurface* out) {
    return TakeScratch(dc, &BlitScratch::pattern, w, h, false, out);
}

void UtilDropScratch(UtilScratchSurface* s) {
    if (s->ownDC) {
        if (s->ownOld) SelectObject(s->ownDC, s->ownOld);
        UtilReturnMemoryDC(s->ownDC);
    }
    if (s->ownBitmap) DeleteObject(s->ownBitmap);
    *s = UtilScratchSurface{};
}

extern "C" {

HBITMAP UtilCreateResourceBitmap(HDC dc, HMODULE module, UINT id, int columns, int rows, int first, int last,
                                 UINT) {
    if (columns <= 0 || rows <= 0 || first < 0 || last < first || last >= columns * rows) return nullptr;
    GdiObject strip(UtilLoadBitmap(module, id, 0));
    BITMAP info = {};
    if (!strip.obj || !GetObjectA(strip.obj, sizeof info, &info)) return nullptr;
    int cellW = info.bmWidth / columns, cellH = info.bmHeight / rows;
    if (cellW <= 0 || cellH <= 0) return nullptr;
    ScreenDC screen;
    HDC ref = dc ? dc : screen.dc;
    int count = last - first + 1;
    HBITMAP made = CreateCompatibleBitmap(ref, cellW * count, cellH);
    if (!made) return nullptr;
    BOOL ok;
    {
        MemDC src(ref), dst(ref);
        ok = src.dc && dst.dc;
        if (ok) {
            src.Select(strip.obj);
            dst.Select(made);
        }
        for (int i = 0; ok && i < count; ++i) {
            int cell = first + i;
            ok = BitBlt(dst.dc, i * cellW, 0, cellW, cellH, src.dc, cell % columns * cellW, cell / columns * cellH,
                        SRCCOPY);
        }
    }
    if (!ok) {
        DeleteObject(made);
        return nullptr;
    }
    return made;
}

HBITMAP UtilRecolorBitmap(HBITMAP bitmap, COLORREF from, COLORREF to) {
    ColourSwap swap = {from, to};
    return Recolour(bitmap, &swap, 1);
}

HBITMAP UtilCreateShadeBitmap(HBITMAP bitmap, COLORREF white, COLORREF light, COLORREF dark) {
    const ColourSwap swaps[] = {
        {RGB(255, 255, 255), white},
        {RGB(192, 192, 192), light},
        {RGB(128, 128, 128), dark},
    };
    return Recolour(bitmap, swaps, 3);
}

HBITMAP UtilCreateColoredBitmap(HBITMAP bitmap, COLORREF key) { return MaskOf(bitmap, key); }

HBITMAP UtilCreateGlyph(HBITMAP bitmap, COLORREF key) { return MaskOf(bitmap, key); }

BOOL UtilBltBitmap(HDC dc, int x, int y, int w, int h, HBITMAP bitmap, HBITMAP mask, int sx, int sy) {
    if (!dc || !bitmap) return FALSE;
    MemDC src(dc);
    if (!src.dc) return FALSE;
    src.Select(bitmap);
    if (!mask) return BitBlt(dc, x, y, w, h, src.dc, sx, sy, SRCCOPY);
    MemDC m(dc);
    if (!m.dc) return FALSE;
    m.Select(mask);
    return BlitThroughMask(dc, x, y, w, h, src.dc, sx, sy, m.dc, sx, sy);
}

BOOL UtilTransparentBlt(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy, COLORREF key) {
    if (!dc || !src || w <= 0 || h <= 0) return FALSE;
    // Colour to monochrome: pixels of the source's background colour become white.
    HeldScratch scratch;
    if (!TakeScratch(dc, &BlitScratch::mask, w, h, true, &scratch.surface)) return FALSE;
    HDC bits = scratch.surface.dc;
    COLORREF oldBk = SetBkColor(src, Rgb(key));
    BOOL ok = BitBlt(bits, 0, 0, w, h, src, sx, sy, SRCCOPY);
    SetBkColor(src, oldBk);
    return ok && BlitThroughMask(dc, x, y, w, h, src, sx, sy, bits, 0, 0);
}

BOOL UtilDrawBitmapMasked(HDC dc, const RECT* rect, HBITMAP bitmap, HBITMAP mask, COLORREF key) {
    BITMAP bm;
    if (!dc || !rect || !bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return FALSE;
    int w = bm.bmWidth < rect->right - rect->left ? bm.bmWidth : rect->right - rect->left;
    int h = bm.bmHeight < rect->bottom - rect->top ? bm.bmHeight : rect->bottom - rect->top;
    if (w <= 0 || h <= 0) return TRUE;
    if (mask) return UtilBltBitmap(dc, rect->left, rect->top, w, h, bitmap, mask, 0, 0);
    return UtilDrawTransparentBitmap(dc, rect, bitmap, 0, key);
}

BOOL UtilDrawTransparentBitmap(HDC dc, const RECT* rect, HBITMAP bitmap, int, COLORREF key) {
    BITMAP bm;
    if (!dc || !rect || !bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return FALSE;
    int w = bm.bmWidth < rect->right - rect->left ? bm.bmWidth : rect->right - rect->left;
    int h = bm.bmHeight < rect->bottom - rect->top ? bm.bmHeight : rect->bottom - rect->top;
    if (w <= 0 || h <= 0) return TRUE;
    COLORREF k = ResolveKey(bitmap, key);
    MemDC src(dc);
    if (!src.dc) return FALSE;
    src.Select(bitmap);
    return UtilTransparentBlt(dc, rect->left, rect->top, w, h, src.dc, 0, 0, k);
}

HRGN UtilCreateBitmapRegion(HBITMAP bitmap, COLORREF key) {
    std::vector<COLORREF> px;
    int w, h;
    if (!ReadPixels(bitmap, px, w, h)) return nullptr;
    key = ResolveKey(bitmap, key);
    // One rectangle per run of non-key pixels in a row.
    std::vector<RECT> runs;
    for (int y = 0; y < h; ++y) {
        int x = 0;
        while (x < w) {
            while (x < w && px[(size_t)y * w + x] == key) ++x;
            int start = x;
            while (x < w && px[(size_t)y * w + x] != key) ++x;
            if (x > start) runs.push_back(RECT{start, y, x, y + 1});
        }
    }
    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
    RGNDATA* rd = (RGNDATA*)data.data();
    rd->rdh.dwSize = sizeof(RGNDATAHEADER);
    rd->rdh.iType = RDH_RECTANGLES;
    rd->rdh.nCount = (DWORD)runs.size();
    rd->rdh.nRgnSize = (DWORD)(runs.size() * sizeof(RECT));
    rd->rdh.rcBound = RECT{0, 0, w, h};
    if (!runs.empty()) memcpy(rd->Buffer, runs.data(), runs.size() * sizeof(RECT));
    return ExtCreateRegion(nullptr, (DWORD)data.size(), rd);
}

HRGN UtilCreateRoundRegion(const RECT* rect, int ellipseW, int ellipseH) {
    if (!rect) return nullptr;
    return CreateRoundRectRgn(rect->left, rect->top, rect->right, rect->bottom, ellipseW, ellipseH);
}

}  // extern "C"

HBITMAP UtilScratchCopyOf(HBITMAP bitmap) {
    BITMAP bm = {};
    DIBSECTION dib;
    if (!bitmap || GetObjectA(bitmap, sizeof dib, &dib) == (int)sizeof dib) return bitmap;
    if (!GetObjectA(bitmap, sizeof bm, &bm) || bm.bmBitsPixel != 32 || bm.bmPlanes != 1) return bitmap;
    HBITMAP copy = UtilCreateScratchBitmap(nullptr, bm.bmWidth, bm.bmHeight);
    if (!copy) return bitmap;
    BOOL ok;
    {
        MemDC from(nullptr), to(nullptr);
        ok = from.dc && to.dc;
        if (ok) {
            from.Select(bitmap);
            to.Select(copy);
            ok = BitBlt(to.dc, 0, 0, bm.bmWidth, bm.bmHeight, from.dc, 0, 0, SRCCOPY);
        }
    }
    if (!ok) {
        DeleteObject(copy);
        return bitmap;
    }
    DeleteObject(bitmap);
    return copy;
}

namespace {

// Bits per pixel of the display, read once: a scratch bitmap draws the same on any display,
// so a later change of depth leaves the bitmaps already loaded right.
int DisplayBits() {
    static const int bits = [] {
        ScreenDC screen;
        return screen.dc ? GetDeviceCaps(screen.dc, BITSPIXEL) * GetDeviceCaps(screen.dc, PLANES) : 0;
    }();
    return bits;
}

}  // namespace

// The system's loader makes a display bitmap through a display DC of its own and the copy
// into a scratch bitmap takes two more; each asks the window system about the display.
// Our pictures are all 24-bit, and their pixels go into the scratch bitmap as they are.
HBITMAP UtilLoadTrueColourBitmap(HMODULE module, UINT id) {
    if (DisplayBits() != 32) return nullptr;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), (LPCSTR)RT_BITMAP);
    HGLOBAL block = found ? LoadResource(module, found) : nullptr;
    const BYTE* data = block ? (const BYTE*)LockResource(block) : nullptr;
    DWORD bytes = found ? SizeofResource(module, found) : 0;
    BITMAPINFOHEADER info;
    if (!data || bytes < sizeof info) return nullptr;
    memcpy(&info, data, sizeof info);
    if (info.biSize != sizeof info || info.biPlanes != 1 || info.biBitCount != 24 || info.biCompression != BI_RGB ||
        info.biClrUsed != 0 || info.biWidth <= 0 || info.biWidth > 0x7fff || info.biHeight <= 0 ||
        info.biHeight > 0x7fff)
        return nullptr;
    int w = info.biWidth, h = info.biHeight;
    size_t stride = ((size_t)w * 3 + 3) & ~(size_t)3;
    if (bytes - sizeof info < stride * h) return nullptr;
    HBITMAP made = UtilCreateScratchBitmap(nullptr, w, h);
    DIBSECTION dib;
    if (!made || GetObjectA(made, sizeof dib, &dib) != (int)sizeof dib || !dib.dsBm.bmBits) {
        if (made) DeleteObject(made);
        return nullptr;
    }
    // Both are bottom-up: the rows go across in their order.
    const BYTE* rows = data + sizeof info;
    BYTE* out = (BYTE*)dib.dsBm.bmBits;
    for (int y = 0; y < h; ++y) {
        const BYTE* from = rows + stride * y;
        DWORD* to = (DWORD*)(out + (size_t)dib.dsBm.bmWidthBytes * y);
        for (int x = 0; x < w; ++x, from += 3) to[x] = from[0] | (DWORD)from[1] << 8 | (DWORD)from[2] << 16;
    }
    return made;
}
