// Entry services the address entry dialog calls for the entries it was opened to link,
// until they are built: nothing is linked, and there is nothing to drop.
#include "entry.h"

#include "tsutil.h"

BOOL LinkSelectionToEntry(HWND, INT_PTR, PumpObject*, BOOL) {
    TES_NOT_YET_BUILT("LinkSelectionToEntry");
    UtilRaiseError(1, "LinkSelectionToEntry");
    return FALSE;
}

int EntryReleaseTempRecord(HWND, PumpObject*) {
    TES_NOT_YET_BUILT("EntryReleaseTempRecord");
    return 1;
}
