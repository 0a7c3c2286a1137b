// Rich-text fields in their own editors, until the rich-text code is built: nothing is
// loaded or saved, and each says so.
#include "notepad_handlers.h"

#include "util_error.h"

BOOL RtfLoadField(HWND, CMrvRichEdit*, INT_PTR, int, int) {
    TES_NOT_YET_BUILT("RtfLoadField");
    UtilRaiseError(1, "RtfLoadField is not available yet.");
    return FALSE;
}

BOOL RtfSaveField(CMrvRichEdit*, INT_PTR, int, int) {
    TES_NOT_YET_BUILT("RtfSaveField");
    UtilRaiseError(1, "RtfSaveField is not available yet.");
    return FALSE;
}
