// The saved placement of the main window, as the start-up asks for it.
#include "startup_internal.h"

#include "tsutil.h"

void AppStartupGetPlacement(AppStartPlacement* placement) {
    TES_NOT_YET_BUILT("AppGetWindowPlacement");
    // The settings helpers that keep the placement are not built yet: the presets stand.
    (void)placement;
}
