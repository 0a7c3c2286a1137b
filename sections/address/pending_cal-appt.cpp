// The Address pane's link display, which the appointment dialog refreshes after a save,
// until the Address pane is built: there is no pane to lay out again.
#include "address.h"

#include "tsutil.h"

BOOL AddrRefreshLinkPane(HWND, INT_PTR) {
    TES_NOT_YET_BUILT("AddrRefreshLinkPane");
    return TRUE;
}
