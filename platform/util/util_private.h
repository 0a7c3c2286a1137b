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
