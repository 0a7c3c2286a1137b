// Alarm switching belongs to the entry services, not built yet: it reports that nothing
// was done.
#include "entry.h"

#include "tsutil.h"

BOOL AlarmToggleEnabled(HWND, INT_PTR) {
    TES_NOT_YET_BUILT("AlarmToggleEnabled");
    return FALSE;
}
