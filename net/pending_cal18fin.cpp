// The in-tray's meeting-notice handlers that a calendar binds when its section starts, until
// the in-tray is built: without an in-tray no notice arrives, so there is nothing to bind.
#include "net.h"

#include "util_base.h"

BOOL NoticeRegisterHandlers(HWND, SectionInstance*) {
    TES_NOT_YET_BUILT("NoticeRegisterHandlers");
    return TRUE;
}
