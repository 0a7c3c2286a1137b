// Services of the other Address parts that the entry dialog calls, until they are built:
// none of them claims what it did not do.
#include "address.h"

#include "pump.h"
#include "tsutil.h"

int AddrGroupDialogOpen(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AddrGroupDialogOpen");
    UtilRaiseError(1, "AddrGroupDialogOpen");
    return PUMP_FAIL;
}

int AddrSimilarAddressLookup(HWND, AddrEntryDialog*) {
    TES_NOT_YET_BUILT("AddrSimilarAddressLookup");
    return 1;  // nothing looked up: the dialog goes on as without a match
}

BOOL AddrRebuildLinkIcon(HWND, BackRecord) {
    TES_NOT_YET_BUILT("AddrRebuildLinkIcon");
    return TRUE;  // no link pane exists to re-create
}
