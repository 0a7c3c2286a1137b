// Helpers shared by the utility library's own files; not part of its interface.
#pragma once

#include <stdarg.h>
#include <stdint.h>
#include <vector>
#include "tsutil.h"

void UtilFillError(CTesException* ex, int code, va_list args);
HMODULE UtilGetResourceModuleIfLoaded();
int UtilShowMessage(HWND owner, const char* text, const char* caption, UINT flags);

// The window registered as the program's main window, or 0; default owner of the
// library's message boxes.
HWND UtilGetAppWindowInternal();

// The formatter's arguments once taken from a va_list: kind 'w' machine word,
// 'f' double, 'q' 64-bit integer.
#define UTIL_FORMAT_MAX_ARGS 32
struct UtilFormatArg {
    char kind;
    uintptr_t word;
    double real;
    long long wide;
};
int UtilFormatArgs(char* buf, int size, const char* fmt, const UtilFormatArg* args, int count);
int UtilCollectFormatArgs(const char* fmt, va_list args, UtilFormatArg* out);

// The locale's thousands separator (one character), read with the other locale settings.
char UtilGetThousandSeparatorInternal();

// Reads a whole file into data, refusing one larger than maxBytes; false when it cannot be read.
bool UtilReadWholeFile(const char* path, uint64_t maxBytes, std::vector<BYTE>& data);

// A scratch bitmap of w x h for drawing that is copied on at once: a 32-bit DIB section where
// `like` is a true-colour device, else one compatible with it. Under the X display a
// device-dependent bitmap asks the window manager about the display each time it is
// selected into a DC; a DIB section does not, and a true-colour device copies it unchanged.
HBITMAP UtilCreateScratchBitmap(HDC like, int w, int h);
// A colour scratch of at least w x h to draw in and copy onto dc at once: the UI thread's
// kept pattern scratch of its shape (a block, or a strip down or across), else one made for
// this use and freed as it is dropped. Its pixels are left from the last use.
struct UtilScratchSurface {
    HDC dc;
    HDC ownDC;
    HBITMAP ownBitmap;
    HGDIOBJ ownOld;
};
bool UtilTakePatternScratch(HDC dc, int w, int h, UtilScratchSurface* out);
void UtilDropScratch(UtilScratchSurface* s);
// The bitmap itself when it is not a true-colour device-dependent one, else a DIB section
// with its pixels that takes its place (the bitmap is deleted): loaded pictures are selected
// into a DC at every paint.
HBITMAP UtilScratchCopyOf(HBITMAP bitmap);

// A 24-bit bitmap resource read straight into a scratch bitmap on a 32-bit display, or none
// (any other resource, or another display) for the system's loader to make.
HBITMAP UtilLoadTrueColourBitmap(HMODULE module, UINT id);
