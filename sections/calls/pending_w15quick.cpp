// Calls services the quick call line calls, until the Calls section is built: each
// refuses, so a line never stores or links a call it could not complete.
#include "calls.h"

#include "tsutil.h"

BOOL CallEnsureDateTime(HWND, INT_PTR) {
    TES_NOT_YET_BUILT("CallEnsureDateTime");
    UtilRaiseError(1, "CallEnsureDateTime is not available yet.");
    return FALSE;
}

BOOL CallLinkRecords(HWND, INT_PTR, INT_PTR, int) {
    TES_NOT_YET_BUILT("CallLinkRecords");
    UtilRaiseError(1, "CallLinkRecords is not available yet.");
    return FALSE;
}
