// Services of the card view that the section's page handlers call, until it is built:
// nothing is measured or built.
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
