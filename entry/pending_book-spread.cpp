// Entry and link services that page building and turning call, until the entry
// subsystem builds them: each does nothing and says so.
#include "entry.h"

#include "tsutil.h"

int EntryPageMenuHandler(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("EntryPageMenuHandler");
    return PUMP_CONTINUE;
}

BOOL LinkFillLinkMenu(HWND) {
    TES_NOT_YET_BUILT("LinkFillLinkMenu");
    return TRUE;
}
