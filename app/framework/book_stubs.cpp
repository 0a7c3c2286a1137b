// Services of the book window that the framework's answer handlers call. They
// belong to the book window's helpers and are built with them; until then each
// says it is not available.
#include "pump_private.h"

char* BookQueryObjectText(HWND, PumpObject*, int) {
    TES_NOT_YET_BUILT("BookQueryObjectText");
    UtilRaiseError(1, "BookQueryObjectText is not available yet.");
    return nullptr;
}
