// The rich-edit preload, not built yet: it says it is not available.
#include "notepad_handlers.h"

#include "util_error.h"

BOOL RtfLoadRichEditLibrary(void) {
    TES_NOT_YET_BUILT("RtfLoadRichEditLibrary");
    UtilRaiseError(1, "RtfLoadRichEditLibrary is not available yet.");
    return FALSE;
}
