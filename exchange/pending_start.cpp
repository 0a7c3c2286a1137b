// The data exchange services the start-up and shut-down call, until the data exchange
// subsystem is built: the server cannot start, and no database library is ever loaded.
#include "exchange.h"

#include "tsutil.h"

BOOL DdeServerStart(HWND) {
    TES_NOT_YET_BUILT("DdeServerStart");
    UtilRaiseError(1, "The DDE server is not available yet.");
    return FALSE;
}

int DdeServerStop(HWND) {
    TES_NOT_YET_BUILT("DdeServerStop");
    return 1;  // nothing was started, so nothing is left to stop
}

void AppFreeOdbcLibraries(void) {
    TES_NOT_YET_BUILT("AppFreeOdbcLibraries");
    // No import or export has loaded a database library yet: nothing to free.
}
