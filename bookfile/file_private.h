// Guards and small helpers shared by opening, attaching, closing and making books.
#pragma once

#include <windows.h>

#include "app_data.h"
#include "rovuvo.h"
#include "tsutil.h"

// The busy state for the life of a scope.
struct FileBusy {
    FileBusy() { UtilBeginWait(); }
    ~FileBusy() { UtilEndWait(); }
    FileBusy(const FileBusy&) = delete;
    FileBusy& operator=(const FileBusy&) = delete;
};

// A directory cache of the window's session, closed with the scope.
struct FileDirCache {
    BackDirCache cache = nullptr;
    ~FileDirCache() { Close(); }
    void Close() {
        if (cache) BackDirCacheClose(cache);
        cache = nullptr;
    }
};

// A file name object owned by the scope.
struct FileName {
    VIRTUALFILE vf = {};
    FileName() = default;
    FileName(const FileName&) = delete;
    FileName& operator=(const FileName&) = delete;
    ~FileName();
};

// Opens a book into the window as FileOpenIntoBook does; a new book its maker still holds open
// (made, or 0) is taken as the first attempt's file instead of being opened a second time, and
// is closed here when the open goes no further than the close of the book before it.
int FileOpenMadeBook(PumpMsg* msg, struct FileOpenRequest* request, BackFile made);
// Copies a file name object (the destination's old name is freed).
void FileCopyName(VIRTUALFILE* destination, const VIRTUALFILE* source);
void FileFreeName(VIRTUALFILE* name);
// Makes sure the window's store session exists; false when it cannot be had.
BOOL FileEnsureSession(HWND window, AppData* app);
// A message box of the resource library with the product name as caption.
int FileMessage(HWND window, UINT id, UINT flags, const char* argument = nullptr);
// The file's operating-system path into a buffer of MAX_PATH + 1; false when it has none.
BOOL FileGetOsPath(const VIRTUALFILE* name, BackDirCache cache, char* path);
