// Entry services that dropping entries on a page and the new-entry item call, until the
// entry services are built: each says it is not available.
#include "entry.h"

#include "util_base.h"
#include "util_error.h"

BOOL ClipboardPutEntries(HWND, ClipboardPutRequest*) {
    TES_NOT_YET_BUILT("ClipboardPutEntries");
    UtilRaiseError(1, "ClipboardPutEntries is not available yet.");
    return FALSE;
}

int AlarmEditEntryAlarm(HWND, INT_PTR, INT_PTR*, const void*, int, int, int) {
    TES_NOT_YET_BUILT("AlarmEditEntryAlarm");
    UtilRaiseError(1, "AlarmEditEntryAlarm is not available yet.");
    return 0;
}

