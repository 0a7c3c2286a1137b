// Handlers that the book window's tables register and that are not built yet: each
// answers "not handled", so the rest of its chain still runs.
#include "net_handlers.h"

#include "util_base.h"

int LdapRunSearchDialog(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("LdapRunSearchDialog");
    return PUMP_CONTINUE;
}

int MapShowAddressMap(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("MapShowAddressMap");
    return PUMP_CONTINUE;
}

int MapRunDirectionsDialog(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("MapRunDirectionsDialog");
    return PUMP_CONTINUE;
}

// Web publishing is not built, so it has no status messages to register: nothing is
// registered and nothing failed.
int WebPubRegisterMessages(HWND) {
    TES_NOT_YET_BUILT("WebPubRegisterMessages");
    return 1;
}
