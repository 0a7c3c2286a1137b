// Helpers of the book file's handlers: file name objects, the store session and messages.
#include "file_private.h"

#include "render/settings.h"

// Runs on early returns and exceptions too, so a handler's local name needs no explicit free.
FileName::~FileName() { FileFreeName(&vf); }

void FileCopyName(VIRTUALFILE* destination, const VIRTUALFILE* source) {
    // Copying a name onto itself leaves it untouched.
    if (destination == source) return;
    AppCopyVirtualFile(destination, source);
}

void FileFreeName(VIRTUALFILE* name) { AppFreeVirtualFile(name); }

BOOL FileEnsureSession(HWND window, AppData* app) {
    if (!app) return FALSE;
    // Success needs both a result of 1 and a session; otherwise StoreSessionOpen keeps its earlier
    // value.
    if (BackSessionOpen(window, &app->StoreSession) != 1 || !app->StoreSession) return FALSE;
    app->StoreSessionOpen = TRUE;
    return TRUE;
}

int FileMessage(HWND window, UINT id, UINT flags, const char* argument) {
    return UtilMessageBox(window, nullptr, nullptr, id, flags, argument ? argument : "");
}

BOOL FileGetOsPath(const VIRTUALFILE* name, BackDirCache cache, char* path) {
    // Emptied first, so a conversion that writes nothing counts as failure; callers pass MAX_PATH
    // + 1 bytes.
    path[0] = 0;
    return VFToPlatformFile(name, cache, path) != nullptr && path[0] != 0;
}
