// Entry services that the new-entry item calls, until they are built: each says it is not
// available.
#include "entry.h"

#include "util_base.h"
#include "util_error.h"

int AlarmEditEntryAlarm(HWND, INT_PTR, INT_PTR*, const void*, int, int, int) {
    TES_NOT_YET_BUILT("AlarmEditEntryAlarm");
    UtilRaiseError(1, "AlarmEditEntryAlarm is not available yet.");
    return 0;
}

