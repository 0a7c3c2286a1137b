// Rendering services the main book window calls, until the in-place editor is built.
#include "render.h"

#include "tsutil.h"

int AppCloseModelessDialogs(HWND) {
    TES_NOT_YET_BUILT("AppCloseModelessDialogs");
    return 1; // no shared editor control exists yet
}
