// Menu-button services the Calendar's headings call before they are built here: each says
// that it is not available.
#include "entry.h"

#include "tsutil.h"

BOOL EntrySetMenuButtonText(HWND, PumpObject*, int (*)(HWND, PumpObject*, struct PumpObjectAttributes*, char*, int),
                            BOOL) {
    TES_NOT_YET_BUILT("EntrySetMenuButtonText");
    return FALSE;
}

int EntryPeriodCaptionText(HWND, PumpObject*, struct PumpObjectAttributes*, char* text, int size) {
    TES_NOT_YET_BUILT("EntryPeriodCaptionText");
    if (text && size > 0) text[0] = 0;
    return 0;
}
