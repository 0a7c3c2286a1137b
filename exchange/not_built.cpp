// The data exchange services that opening, attaching and closing a book and the program's
// shut-down call, while conversion, DDE topics, import, export, merge and archive are not
// written yet: converting says it is not available, no DDE topic is offered, the import and
// export commands are not registered, and no database library is ever loaded.
#include "exchange.h"
#include "exchange_handlers.h"

#include "pump.h"
#include "tsutil.h"

// ---- opening a book

int ConvOpenFile(HWND, BackSession, BackDirCache, PumpMsg*, VIRTUALFILE*, DWORD, const char*, int, int) {
    TES_NOT_YET_BUILT("ConvOpenFile");
    UtilRaiseError(1, "Converting books of another format is not available yet.");
    return 0;
}

BOOL ConvUpgradeFile(HWND, BackSession, BackDirCache, VIRTUALFILE**, char*) {
    TES_NOT_YET_BUILT("ConvUpgradeFile");
    UtilRaiseError(1, "Converting books of an earlier version is not available yet.");
    return FALSE;
}

BOOL DdeAddFileTopic(HWND, const VIRTUALFILE*) {
    TES_NOT_YET_BUILT("DdeAddFileTopic");
    return FALSE; // no topic is offered for the book
}

BOOL DdeRemoveFileTopic(HWND, const VIRTUALFILE*) {
    TES_NOT_YET_BUILT("DdeRemoveFileTopic");
    return FALSE;
}

// ---- import, export, merge and archive on the book window

BOOL ImpAttachToBookWindow(HWND) {
    TES_NOT_YET_BUILT("ImpAttachToBookWindow");
    return TRUE; // registers nothing: the import and export commands stay greyed
}

BOOL ImpDetachFromBookWindow(HWND) {
    TES_NOT_YET_BUILT("ImpDetachFromBookWindow");
    return TRUE;
}

int MergeRunDialog(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("MergeRunDialog");
    return PUMP_CONTINUE;
}

int ArchRunDialog(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("ArchRunDialog");
    return PUMP_CONTINUE;
}

// ---- the program's shut-down

void AppFreeOdbcLibraries(void) {
    TES_NOT_YET_BUILT("AppFreeOdbcLibraries");
    // No import or export has loaded a database library yet: nothing to free.
}
