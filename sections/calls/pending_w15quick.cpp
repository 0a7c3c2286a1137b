// The Calls service the quick call line calls to link a call, until call saving is built:
// it refuses, so a line never links a call it could not complete.
#include "calls.h"

#include "tsutil.h"

BOOL CallLinkRecords(HWND, INT_PTR, INT_PTR, int) {
    TES_NOT_YET_BUILT("CallLinkRecords");
    UtilRaiseError(1, "CallLinkRecords is not available yet.");
    return FALSE;
}
