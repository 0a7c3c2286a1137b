// Store calls that the book file's open, attach, new-book and section code use and that
// are not built yet: each raises a clear "not available" error and answers failure.
#include "store_private.h"

#include "util_error.h"

namespace {
// Raises error 1 with a text such as "BackFileSetFlag is not available yet." The joined string is
// a temporary that lives until the call returns, so its pointer holds for that long. It only
// reports: each caller still has to return its own failure value.
void StoreNotAvailable(const char* name) {
    UtilRaiseError(1, (std::string(name) + " is not available yet.").c_str());
}
} // namespace

// The arguments are unnamed and never looked at, so a stale book handle gets the same error as a
// valid one.
BOOL BackFileAttachWindow(HWND, BackFile) {
    TES_NOT_YET_BUILT("BackFileAttachWindow");
    StoreNotAvailable("BackFileAttachWindow");
    return FALSE;
}
BOOL BackSessionAttachFile(BackSession, BackFile) {
    TES_NOT_YET_BUILT("BackSessionAttachFile");
    StoreNotAvailable("BackSessionAttachFile");
    return FALSE;
}
BOOL BackSessionDetachFile(BackSession, BackFile) {
    TES_NOT_YET_BUILT("BackSessionDetachFile");
    StoreNotAvailable("BackSessionDetachFile");
    return FALSE;
}
// Answers 0 as its failure. The hook is not kept, so it is never called from here, and the int
// behind the last pointer is left as it was.
INT_PTR BackFileSetProgressHook(BackFile, BackProgressProc, HWND, int*) {
    TES_NOT_YET_BUILT("BackFileSetProgressHook");
    StoreNotAvailable("BackFileSetProgressHook");
    return 0;
}
BOOL BackFilePrepareNew(HWND, const VIRTUALFILE*, BackSession, BackDirCache) {
    TES_NOT_YET_BUILT("BackFilePrepareNew");
    StoreNotAvailable("BackFilePrepareNew");
    return FALSE;
}
BOOL BackFileSetFlag(BackFile, int) {
    TES_NOT_YET_BUILT("BackFileSetFlag");
    StoreNotAvailable("BackFileSetFlag");
    return FALSE;
}
// FALSE comes with a raised error whatever format is passed, so it does not mean that this
// particular format was examined and turned down.
BOOL BackFileCanConvert(DWORD) {
    TES_NOT_YET_BUILT("BackFileCanConvert");
    StoreNotAvailable("BackFileCanConvert");
    return FALSE;
}
// Fails with INVALID_HANDLE_VALUE, as CreateFile does, so a test against null would miss it.
HANDLE BackOsFileOpen(const VIRTUALFILE*, BackDirCache, int) {
    TES_NOT_YET_BUILT("BackOsFileOpen");
    StoreNotAvailable("BackOsFileOpen");
    return INVALID_HANDLE_VALUE;
}
BOOL BackOsFileCreate(const VIRTUALFILE*, BackDirCache) {
    TES_NOT_YET_BUILT("BackOsFileCreate");
    StoreNotAvailable("BackOsFileCreate");
    return FALSE;
}
// Has no answer to give and, unlike its neighbours, does not call StoreNotAvailable.
void BackOsFileClose(HANDLE) {
    TES_NOT_YET_BUILT("BackOsFileClose");
}
BOOL BackOsFileDelete(const VIRTUALFILE*, BackDirCache) {
    TES_NOT_YET_BUILT("BackOsFileDelete");
    StoreNotAvailable("BackOsFileDelete");
    return FALSE;
}
BOOL BackTableAttach(BackFile, const VIRTUALFILE*, const char*) {
    TES_NOT_YET_BUILT("BackTableAttach");
    StoreNotAvailable("BackTableAttach");
    return FALSE;
}
BOOL BackSectionTableCreate(BackFile, const char*, DWORD, const char*, const char*, int, INT_PTR) {
    TES_NOT_YET_BUILT("BackSectionTableCreate");
    StoreNotAvailable("BackSectionTableCreate");
    return FALSE;
}
// The caller's block is not written, so after FALSE it holds only what the caller put there.
BOOL BackTableReadDefaults(BackFile, void*) {
    TES_NOT_YET_BUILT("BackTableReadDefaults");
    StoreNotAvailable("BackTableReadDefaults");
    return FALSE;
}
BOOL BackTableWriteDefaults(BackFile, const void*) {
    TES_NOT_YET_BUILT("BackTableWriteDefaults");
    StoreNotAvailable("BackTableWriteDefaults");
    return FALSE;
}
// Answers -1 rather than 0; store handles are never either value, so it cannot be mistaken for an
// open table.
BackTable BackOpenMailInTable(BackFile, int, const char*) {
    TES_NOT_YET_BUILT("BackOpenMailInTable");
    StoreNotAvailable("BackOpenMailInTable");
    return -1;
}
