// The section list operations, until they are built: each raises a clear "not
// available" error and answers failure.
#include "section_list.h"

#include <string>

#include "tsutil.h"

namespace {
// Puts the function's name before a fixed ending and raises the result as error 1:
// "SectAddSection" becomes "SectAddSection is not available yet." The joined string is a temporary
// that lives until the call returns, so the text pointer must not be kept past that.
void SectNotAvailable(const char* name) {
    UtilRaiseError(1, (std::string(name) + " is not available yet.").c_str());
}
} // namespace

SectionInstance* SectGetOrCreateInstance(HWND, BackRecord, SectionInstance*) {
    TES_NOT_YET_BUILT("SectGetOrCreateInstance");
    SectNotAvailable("SectGetOrCreateInstance");
    return nullptr;
}
BOOL SectLoadSections(HWND, BackTable, BOOL) {
    TES_NOT_YET_BUILT("SectLoadSections");
    SectNotAvailable("SectLoadSections");
    return FALSE;
}
// Answers 0 and raises nothing itself, unlike the functions that go through SectNotAvailable, so a
// caller gets no error text from it.
int SectOnTableChanged(HWND, INT_PTR, int, long, void*, int) {
    TES_NOT_YET_BUILT("SectOnTableChanged");
    return 0;
}
BOOL FileUpgradeSectionsTable(HWND, BackTable) {
    TES_NOT_YET_BUILT("FileUpgradeSectionsTable");
    SectNotAvailable("FileUpgradeSectionsTable");
    return FALSE;
}
// The 0 is a null table handle and comes with a raised error; test it before use.
BackTable SectCreateSectionsRecord(BackFile) {
    TES_NOT_YET_BUILT("SectCreateSectionsRecord");
    SectNotAvailable("SectCreateSectionsRecord");
    return 0;
}
int FileRebuildProgress(HWND, INT_PTR, INT_PTR, int) {
    TES_NOT_YET_BUILT("FileRebuildProgress");
    return 0;
}
BOOL SectFreeInstance(HWND, SectionInstance*) {
    TES_NOT_YET_BUILT("SectFreeInstance");
    SectNotAvailable("SectFreeInstance");
    return FALSE;
}
BOOL SectRenumberPositions(HWND) {
    TES_NOT_YET_BUILT("SectRenumberPositions");
    SectNotAvailable("SectRenumberPositions");
    return FALSE;
}
BOOL SectRebuildBookView(HWND) {
    TES_NOT_YET_BUILT("SectRebuildBookView");
    SectNotAvailable("SectRebuildBookView");
    return FALSE;
}
BOOL SectSaveAllSections(HWND) {
    TES_NOT_YET_BUILT("SectSaveAllSections");
    SectNotAvailable("SectSaveAllSections");
    return FALSE;
}
BOOL SectAddSection(HWND, const char*, DWORD, int) {
    TES_NOT_YET_BUILT("SectAddSection");
    SectNotAvailable("SectAddSection");
    return FALSE;
}
// The raised error, not the number, tells a caller that no position was worked out, since 0 could
// pass for one.
int SectNewSectionPosition(HWND, SectionInstance*) {
    TES_NOT_YET_BUILT("SectNewSectionPosition");
    SectNotAvailable("SectNewSectionPosition");
    return 0;
}
SectionInstance* SectReloadAfterChange(HWND, int, SectionInstance*) {
    TES_NOT_YET_BUILT("SectReloadAfterChange");
    SectNotAvailable("SectReloadAfterChange");
    return nullptr;
}
BOOL SectRemoveSection(HWND, SectionInstance*, BOOL) {
    TES_NOT_YET_BUILT("SectRemoveSection");
    SectNotAvailable("SectRemoveSection");
    return FALSE;
}
// Neither the int nor the SectionInstance out pointer is written, so callers must set their own
// variables before the call.
BOOL SectCopySection(HWND, BackTable, BackRecord, const VIRTUALFILE*, int, SectionInstance*, int*, const char*,
                     SectionInstance**, BOOL) {
    TES_NOT_YET_BUILT("SectCopySection");
    SectNotAvailable("SectCopySection");
    return FALSE;
}
// The -1 is nonzero, so a caller that tests the answer as a plain truth value would read it as
// yes; compare with the number.
int SectIsNameFree(HWND, const char*) {
    TES_NOT_YET_BUILT("SectIsNameFree");
    SectNotAvailable("SectIsNameFree");
    return -1;
}
BOOL SectDropDeletedSections(HWND) {
    TES_NOT_YET_BUILT("SectDropDeletedSections");
    SectNotAvailable("SectDropDeletedSections");
    return FALSE;
}
