// Services of the card view and the entry dialog that the section's page and entry handlers
// call, until those are built: nothing is measured, built or opened.
#include "address.h"

#include "pump.h"
#include "tsutil.h"

BOOL AddrMeasureCardLayout(HWND, AddrViewState*) {
    TES_NOT_YET_BUILT("AddrMeasureCardLayout");
    return FALSE;
}

BOOL AddrBuildCardPage(HWND, PumpObject*, SectionInstance*, int, int) {
    TES_NOT_YET_BUILT("AddrBuildCardPage");
    return FALSE;
}

int AddrEntryDialogOpen(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AddrEntryDialogOpen");
    return PUMP_CONTINUE;
}
