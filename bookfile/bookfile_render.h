// Services of the book file subsystem that opening a book by name calls.
#pragma once

#include <windows.h>

#include "bookfile.h"
#include "pump.h"
#include "rovuvo.h"

// Turns a book name into the store's file name object; cache may be 0.
BOOL FileResolveRecentEntry(HWND window, BackDirCache cache, const char* name, VIRTUALFILE* file, int* second);
// The data-file folder setting, into a buffer of MAX_PATH bytes.
BOOL PrefsGetDataFileFolder(HWND window, char* buffer);
