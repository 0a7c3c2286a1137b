// Services of the book window that the framework's answer handlers call. They
// belong to the book window's helpers and are built with them; until then each
// says it is not available.
#include "pump_private.h"

char* BookQueryObjectText(HWND, PumpObject*, int) {
    // No object gives a text yet: null is the answer for "none", so the menus that
    // follow the sections stay as they are instead of failing every turn.
    TES_NOT_YET_BUILT("BookQueryObjectText");
    return nullptr;
}
