// Link markers and alarm switching belong to the entry services, not built yet: they
// report that nothing was done.
#include "entry.h"

#include "tsutil.h"

BOOL LinkUpdateEntryMarkers(HWND, INT_PTR) {
    TES_NOT_YET_BUILT("LinkUpdateEntryMarkers");
    return FALSE;
}

BOOL AlarmToggleEnabled(HWND, INT_PTR) {
    TES_NOT_YET_BUILT("AlarmToggleEnabled");
    return FALSE;
}
