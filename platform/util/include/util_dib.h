// The header of a 32-bit top-down device-independent bitmap: rows in reading order, one
// word a pixel. Made inline where it is used, by the library and by its callers alike.
#pragma once

#include <windows.h>

inline BITMAPINFO UtilTopDownDib32(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}
