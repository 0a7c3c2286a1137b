// Rendering services the main book window calls, until the painters and the
// in-place editor are built.
#include "render.h"

#include "tsutil.h"

BOOL RenderFillBackground(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RenderFillBackground");
    return TRUE; // draws nothing: the desk brush comes with the painters
}

int AppCloseModelessDialogs(HWND) {
    TES_NOT_YET_BUILT("AppCloseModelessDialogs");
    return 1; // no shared editor control exists yet
}
