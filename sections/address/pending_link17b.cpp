// The address card's link pane comes with the Address view handlers, not built yet: there is
// no pane to make again.
#include "address.h"

#include "util_base.h"

BOOL AddrRebuildLinkIcon(HWND, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("AddrRebuildLinkIcon");
    return FALSE;
}
