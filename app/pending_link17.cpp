// Opening web addresses belongs to the application shell, not built yet: it says so.
#include "app_handlers.h"

#include "tsutil.h"

BOOL AppOpenUrl(HWND, const char*) {
    TES_NOT_YET_BUILT("AppOpenUrl");
    UtilRaiseError(1, "Opening web addresses is not available yet.");
    return FALSE;
}
