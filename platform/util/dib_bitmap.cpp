// Device-independent bitmaps in global blocks (header, colours, bits): read from
// .bmp files, stored records and resources, converted to and from bitmaps, drawn.
// Outside data is checked so a short or lying header cannot make us read past it.
#include "tsutil.h"
#include "util_private.h"

#include <stdio.h>
#include <string.h>
#include <vector>

namespace {

const uint64_t kMaxDibBytes = 256u * 1024 * 1024;

// Sizes of a packed DIB's parts, from its header; false when the header is not sound.
struct DibLayout {
    DWORD headerSize;
    DWORD colourBytes;
    DWORD bitsBytes;
    DWORD Total() const { return headerSize + colourBytes + bitsBytes; }
};

bool Layout(const BITMAPINFOHEADER* bi, uint64_t available, DibLayout* out) {
    if (available < sizeof(BITMAPINFOHEADER)) return false;
    if (bi->biSize < sizeof(BITMAPINFOHEADER) || bi->biSize > available) return false;
    if (bi->biWidth <= 0 || bi->biHeight == 0 || bi->biPlanes != 1) return false;
    int bpp = bi->biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    uint64_t colours = bi->biClrUsed ? bi->biClrUsed : (bpp <= 8 ? (1u << bpp) : 0);
    if (bpp <= 8 && colours > (1u << bpp)) return false;
    if (colours > 256) return false;
    uint64_t colourBytes = colours * sizeof(RGBQUAD);
    if (bi->biCompression == BI_BITFIELDS && bi->biSize == sizeof(BITMAPINFOHEADER)) colourBytes += 3 * sizeof(DWORD);
    uint64_t height = bi->biHeight < 0 ? -(int64_t)bi->biHeight : bi->biHeight;
    uint64_t bits;
    if (bi->biCompression == BI_RGB || bi->biCompression == BI_BITFIELDS)
        bits = (((uint64_t)bi->biWidth * bpp + 31) / 32) * 4 * height;
    else if (bi->biCompression == BI_RLE8 || bi->biCompression == BI_RLE4)
        bits = bi->biSizeImage;
    else
        return false;
    uint64_t total = (uint64_t)bi->biSize + colourBytes + bits;
    if (bits == 0 || total > kMaxDibBytes) return false;
    out->headerSize = bi->biSize;
    out->colourBytes = (DWORD)colourBytes;
    out->bitsBytes = (DWORD)bits;
    return true;
}

// A fresh movable block holding the given bytes.
HGLOBAL BlockOf(const void* a, DWORD na, const void* b, DWORD nb) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)na + nb);
    if (!h) return nullptr;
    BYTE* p = (BYTE*)GlobalLock(h);
    memcpy(p, a, na);
    if (nb) memcpy(p + na, b, nb);
    GlobalUnlock(h);
    return h;
}

// Locks a DIB block for the guard's life and knows where its parts are.
class DibLock {
public:
    explicit DibLock(HGLOBAL dib) : m_dib(dib) {
        if (!dib) return;
        m_bi = (BITMAPINFO*)GlobalLock(dib);
        if (m_bi && !Layout(&m_bi->bmiHeader, GlobalSize(dib), &m_layout)) {
            GlobalUnlock(dib);
            m_bi = nullptr;
        }
        if (m_bi && m_layout.Total() > GlobalSize(dib)) {
            GlobalUnlock(dib);
            m_bi = nullptr;
        }
    }
    ~DibLock() { if (m_bi) GlobalUnlock(m_dib); }
    DibLock(const DibLock&) = delete;
    DibLock& operator=(const DibLock&) = delete;
    bool Ok() const { return m_bi != nullptr; }
    BITMAPINFO* Info() const { return m_bi; }
    const void* Bits() const { return (const BYTE*)m_bi + m_layout.headerSize + m_layout.colourBytes; }
    int Width() const { return m_bi->bmiHeader.biWidth; }
    int Height() const { return m_bi->bmiHeader.biHeight < 0 ? -m_bi->bmiHeader.biHeight : m_bi->bmiHeader.biHeight; }
    const DibLayout& Parts() const { return m_layout; }
private:
    HGLOBAL m_dib;
    BITMAPINFO* m_bi = nullptr;
    DibLayout m_layout = {};
};

struct ScreenDC {
    HDC dc = GetDC(nullptr);
    ~ScreenDC() { if (dc) ReleaseDC(nullptr, dc); }
};

}  // namespace

// Used by the stored-picture helpers: the stored size of a DIB block, 0 when it is none.
DWORD UtilDibStoredSize(HGLOBAL dib) {
    DibLock lock(dib);
    return lock.Ok() ? lock.Parts().Total() : 0;
}

extern "C" {

HGLOBAL UtilCopyStoredDib(const void* stored, DWORD size) {
    if (!stored) return nullptr;
    const BITMAPINFOHEADER* bi = (const BITMAPINFOHEADER*)stored;
    // Without a size the header is trusted to describe the block (resources, our own records).
    DibLayout layout;
    if (!Layout(bi, size ? size : kMaxDibBytes, &layout)) return nullptr;
    if (size && layout.Total() > size) return nullptr;
    return BlockOf(stored, layout.Total(), nullptr, 0);
}

HGLOBAL UtilCopyResourceDib(const void* lockedResource) { return UtilCopyStoredDib(lockedResource, 0); }

HGLOBAL UtilLoadDibFile(const char* path) {
    if (!path) return nullptr;
    std::vector<BYTE> data;
    if (!UtilReadWholeFile(path, kMaxDibBytes, data)) return nullptr;
    if (data.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) || data[0] != 'B' || data[1] != 'M')
        return nullptr;
    const BITMAPFILEHEADER* fh = (const BITMAPFILEHEADER*)data.data();
    const BITMAPINFOHEADER* bi = (const BITMAPINFOHEADER*)(data.data() + sizeof(BITMAPFILEHEADER));
    uint64_t rest = data.size() - sizeof(BITMAPFILEHEADER);
    DibLayout layout;
    if (!Layout(bi, rest, &layout)) return nullptr;
    // The bits start where the file header says, which may leave a gap after the colours.
    uint64_t head = (uint64_t)layout.headerSize + layout.colourBytes;
    uint64_t bitsAt = fh->bfOffBits ? fh->bfOffBits : sizeof(BITMAPFILEHEADER) + head;
    if (bitsAt < sizeof(BITMAPFILEHEADER) + head || bitsAt + layout.bitsBytes > data.size()) return nullptr;
    return BlockOf(bi, (DWORD)head, data.data() + bitsAt, layout.bitsBytes);
}

HBITMAP UtilDibToBitmap(HGLOBAL dib) {
    DibLock lock(dib);
    if (!lock.Ok()) return nullptr;
    ScreenDC screen;
    return CreateDIBitmap(screen.dc, &lock.Info()->bmiHeader, CBM_INIT, lock.Bits(), lock.Info(), DIB_RGB_COLORS);
}

HGLOBAL UtilBitmapToDib(HBITMAP bitmap) {
    BITMAP bm;
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
    // Up to 8 bits keep their colour table; deeper bitmaps become 24-bit, which holds every RGB value.
    int bpp = bm.bmBitsPixel * bm.bmPlanes;
    bpp = bpp <= 1 ? 1 : bpp <= 4 ? 4 : bpp <= 8 ? 8 : 24;
    DWORD colours = bpp <= 8 ? (1u << bpp) : 0;
    DWORD stride = (((DWORD)bm.bmWidth * bpp + 31) / 32) * 4;
    DWORD bits = stride * bm.bmHeight;
    DWORD head = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (SIZE_T)head + bits);
    if (!h) return nullptr;
    BITMAPINFO* bi = (BITMAPINFO*)GlobalLock(h);
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = bm.bmWidth;
    bi->bmiHeader.biHeight = bm.bmHeight;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = (WORD)bpp;
    bi->bmiHeader.biCompression = BI_RGB;
    bi->bmiHeader.biSizeImage = bits;
    bi->bmiHeader.biClrUsed = colours;
    ScreenDC screen;
    int rows = GetDIBits(screen.dc, bitmap, 0, bm.bmHeight, (BYTE*)bi + head, bi, DIB_RGB_COLORS);
    // GetDIBits may rewrite the header; keep the layout this block was sized for.
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biClrUsed = colours;
    bi->bmiHeader.biCompression = BI_RGB;
    GlobalUnlock(h);
    if (rows != bm.bmHeight) {
        GlobalFree(h);
        return nullptr;
    }
    return h;
}

BOOL UtilGetDibInfo(HGLOBAL dib, int* width, int* height) {
    DibLock lock(dib);
    if (!lock.Ok()) return FALSE;
    if (width) *width = lock.Width();
    if (height) *height = lock.Height();
    return TRUE;
}

HPALETTE UtilCreateDibPalette(HGLOBAL dib) {
    DibLock lock(dib);
    if (!lock.Ok() || lock.Info()->bmiHeader.biBitCount > 8) return nullptr;
    DWORD n = lock.Parts().colourBytes / sizeof(RGBQUAD);
    if (n == 0) return nullptr;
    std::vector<BYTE> buf(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
    LOGPALETTE* lp = (LOGPALETTE*)buf.data();
    lp->palVersion = 0x300;
    lp->palNumEntries = (WORD)n;
    for (DWORD i = 0; i < n; ++i) {
        const RGBQUAD& q = lock.Info()->bmiColors[i];
        lp->palPalEntry[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
    }
    return CreatePalette(lp);
}

BOOL UtilStretchDib(HDC dc, int x, int y, int w, int h, HGLOBAL dib, int sx, int sy, int sw, int sh, DWORD rop) {
    DibLock lock(dib);
    if (!dc || !lock.Ok()) return FALSE;
    // Source rows count from the top for callers; a bottom-up DIB counts them from its last row.
    int srcY = lock.Info()->bmiHeader.biHeight > 0 ? lock.Height() - sy - sh : sy;
    int old = SetStretchBltMode(dc, COLORONCOLOR);
    int rows = StretchDIBits(dc, x, y, w, h, sx, srcY, sw, sh, lock.Bits(), lock.Info(), DIB_RGB_COLORS, rop);
    SetStretchBltMode(dc, old);
    return rows != 0 && rows != (int)GDI_ERROR;
}

BOOL UtilDrawDib(HDC dc, int x, int y, int w, int h, HGLOBAL dib, int sx, int sy, DWORD rop) {
    return UtilStretchDib(dc, x, y, w, h, dib, sx, sy, w, h, rop);
}

void UtilFreeDib(HGLOBAL dib) {
    if (dib) GlobalFree(dib);
}

}  // extern "C"
