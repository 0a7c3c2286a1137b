// Handlers of the Calendar's pages and appointments that the section and page binders bind,
// until they are built: each leaves the request to whoever else answers it.
#include "calendar.h"

#include "tsutil.h"

// Without an in-tray no meeting notice can arrive, so there is nothing to bind.
BOOL CalBindNoticeHandlers(HWND, SectionInstance*) {
    TES_NOT_YET_BUILT("CalBindNoticeHandlers");
    return TRUE;
}
