// The memory canvas: a 32-bit top-down DIB section selected into a memory DC.
#include "pixels.h"

#include "util_dib.h"

#include <stdio.h>

#include <vector>

// Rows run from the top and 32-bit pixels need no row padding, so pixel (x, y) is at m_bits[y *
// width + x].
TesCanvas::TesCanvas(int width, int height, COLORREF fill) : m_width(width), m_height(height) {
    BITMAPINFO bi = UtilTopDownDib32(width, height);
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, (void**)&m_bits, nullptr, 0);
    m_old = SelectObject(m_dc, m_bitmap);
    RECT r = { 0, 0, width, height };
    HBRUSH b = CreateSolidBrush(fill);
    FillRect(m_dc, &r, b);
    DeleteObject(b);
}

TesCanvas::~TesCanvas() {
    // A bitmap cannot be deleted while selected into a DC, so the original one goes back first.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

COLORREF TesCanvas::Pixel(int x, int y) const {
    // GDI may batch drawing calls; without the flush the bits could be read before earlier
    // painting has reached them.
    GdiFlush();
    DWORD v = m_bits[y * m_width + x];
    // The DIB keeps red in the high colour byte, while a COLORREF keeps it in the low one:
    // 0xFF8000 in memory becomes RGB(255, 128, 0).
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

int TesCanvas::CountDifferences(const TesCanvas& other) const {
    if (other.m_width != m_width || other.m_height != m_height) return -1;
    GdiFlush();
    int n = 0;
    // The top byte is not part of the colour, so it is masked off before comparing.
    for (int i = 0; i < m_width * m_height; ++i) n += (m_bits[i] & 0xFFFFFF) != (other.m_bits[i] & 0xFFFFFF);
    return n;
}

// r is not clipped here and must lie inside the canvas; its right and bottom edges are excluded.
int TesCanvas::CountColour(COLORREF colour, const RECT& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += Pixel(x, y) == colour;
    return n;
}

int TesCountPixels(const TesCanvas& canvas, RECT r, bool (*test)(COLORREF)) {
    int n = 0;
    // A rectangle from -5 to 10 is counted from 0 to 10. One wholly outside ends up empty, so the
    // loops do not run and the result is 0.
    r.left = r.left < 0 ? 0 : r.left;
    r.top = r.top < 0 ? 0 : r.top;
    r.right = r.right > canvas.Width() ? canvas.Width() : r.right;
    r.bottom = r.bottom > canvas.Height() ? canvas.Height() : r.bottom;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += test(canvas.Pixel(x, y));
    return n;
}

void TesShootWindow(HWND window, TesCanvas* shot) {
    // RDW_UPDATENOW has the painting done before the call returns, so the copy below does not pick
    // up stale content.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    // The copy is taken from the screen, so a window lying over this one would appear in the shot.
    HDC screen = GetDC(nullptr);
    BitBlt(shot->Dc(), 0, 0, shot->Width(), shot->Height(), screen, origin.x, origin.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
}

bool TesSaveBitmap(const TesCanvas& canvas, const char* path) {
    // Bitmap file rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes
    // 16.
    const int w = canvas.Width(), h = canvas.Height(), stride = (w * 3 + 3) & ~3;
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = (DWORD)(stride * h);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::vector<BYTE> bits(info.biSizeImage);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A positive biHeight means the bottom row is stored first, so file row 0 comes from
            // canvas row h - 1. The bytes go in the order blue, green, red.
            const COLORREF c = canvas.Pixel(x, h - 1 - y);
            BYTE* p = &bits[(size_t)(y * stride + x * 3)];
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
        }
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    const bool ok = fwrite(&file, sizeof file, 1, f) == 1 && fwrite(&info, sizeof info, 1, f) == 1 &&
                    fwrite(bits.data(), bits.size(), 1, f) == 1;
    // fclose stands first so that the file is closed even after a failed write; its own failure
    // counts too, as buffered data may be written only then.
    return fclose(f) == 0 && ok;
}
