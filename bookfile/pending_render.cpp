// Book file services that opening a book by name needs. The book file subsystem
// builds them; until then each says it is not available and does nothing.
#include "bookfile_render.h"
#include "tsutil.h"

BOOL FileResolveRecentEntry(HWND, BackDirCache, const char*, VIRTUALFILE*, int*) {
    TES_NOT_YET_BUILT("FileResolveRecentEntry");
    UtilRaiseError(1, "FileResolveRecentEntry is not available yet.");
    return FALSE;
}

BOOL FileOpenIntoBook(PumpMsg*, FileOpenRequest*) {
    TES_NOT_YET_BUILT("FileOpenIntoBook");
    UtilRaiseError(1, "FileOpenIntoBook is not available yet.");
    return FALSE;
}

BOOL PrefsGetDataFileFolder(HWND, char*) {
    TES_NOT_YET_BUILT("PrefsGetDataFileFolder");
    UtilRaiseError(1, "PrefsGetDataFileFolder is not available yet.");
    return FALSE;
}
