// The memory canvas: a 32-bit top-down DIB section selected into a memory DC.
#include "pixels.h"

TesCanvas::TesCanvas(int width, int height, COLORREF fill) : m_width(width), m_height(height) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, (void**)&m_bits, nullptr, 0);
    m_old = SelectObject(m_dc, m_bitmap);
    RECT r = { 0, 0, width, height };
    HBRUSH b = CreateSolidBrush(fill);
    FillRect(m_dc, &r, b);
    DeleteObject(b);
}

TesCanvas::~TesCanvas() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

COLORREF TesCanvas::Pixel(int x, int y) const {
    GdiFlush();
    DWORD v = m_bits[y * m_width + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

int TesCanvas::CountDifferences(const TesCanvas& other) const {
    if (other.m_width != m_width || other.m_height != m_height) return -1;
    GdiFlush();
    int n = 0;
    for (int i = 0; i < m_width * m_height; ++i) n += (m_bits[i] & 0xFFFFFF) != (other.m_bits[i] & 0xFFFFFF);
    return n;
}

int TesCanvas::CountColour(COLORREF colour, const RECT& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += Pixel(x, y) == colour;
    return n;
}
