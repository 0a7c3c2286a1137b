// A memory canvas to paint into and compare pixel by pixel.
#pragma once

#include <windows.h>

class TesCanvas {
public:
    TesCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255));
    ~TesCanvas();
    TesCanvas(const TesCanvas&) = delete;
    TesCanvas& operator=(const TesCanvas&) = delete;

    HDC Dc() const { return m_dc; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    COLORREF Pixel(int x, int y) const; // RGB
    // Pixels that differ from other's; -1 when the sizes differ.
    int CountDifferences(const TesCanvas& other) const;
    // Pixels of the given colour inside r.
    int CountColour(COLORREF colour, const RECT& r) const;

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    DWORD* m_bits = nullptr;
    int m_width, m_height;
};

// Pixels inside r, clipped to the canvas, for which the test holds.
int TesCountPixels(const TesCanvas& canvas, RECT r, bool (*test)(COLORREF));
// The window's client area as the screen shows it now, painted afresh, into the canvas.
void TesShootWindow(HWND window, TesCanvas* shot);
// Writes the canvas as a 24-bit bitmap file, for a person to look at; whether it was written.
bool TesSaveBitmap(const TesCanvas& canvas, const char* path);
