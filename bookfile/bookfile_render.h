// Services of the book file subsystem that opening a book by name calls.
#pragma once

#include <windows.h>

#include "pump.h"
#include "rovuvo.h"

// What FileOpenIntoBook opens: the file name object and the book type (0).
struct FileOpenRequest {
    VIRTUALFILE* file;
    int type;
};

// Turns a book name into the store's file name object; cache may be 0.
BOOL FileResolveRecentEntry(HWND window, BackDirCache cache, const char* name, VIRTUALFILE* file, int* second);
// Closes the current book (after asking) and opens the requested one into the window.
BOOL FileOpenIntoBook(PumpMsg* msg, FileOpenRequest* request);
// The data-file folder setting, into a buffer of MAX_PATH bytes.
BOOL PrefsGetDataFileFolder(HWND window, char* buffer);
