// The saved placement of the main window, as the start-up asks for it: where the window
// was left ("LastPos", "Maximized"), or the centred default while Ctrl is held.
#include "startup_internal.h"

#include "render/settings.h"

void AppStartupGetPlacement(AppStartPlacement* placement) {
    AppGetWindowPlacement(&placement->style, &placement->maximised, &placement->x, &placement->y, &placement->width,
                          &placement->height);
}
