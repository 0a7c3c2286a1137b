// The cost lists' additions, until the cost lists are built: they say so, and add nothing.
#include "bookfile.h"

#include "util_error.h"

BOOL CostAddCode(HWND, BackRecord, const char*) {
    TES_NOT_YET_BUILT("CostAddCode");
    UtilRaiseError(1, "CostAddCode is not available yet.");
    return FALSE;
}

BOOL CostAddCost(HWND, BackRecord, const char*) {
    TES_NOT_YET_BUILT("CostAddCost");
    UtilRaiseError(1, "CostAddCost is not available yet.");
    return FALSE;
}
