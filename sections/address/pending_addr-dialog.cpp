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

