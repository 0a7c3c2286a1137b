// The heading menu button that the Calendar's headings ask for, before it is built here:
// no button is made.
#include "notepad.h"

#include "tsutil.h"

int NoteMakeMenuItem(HWND, void*, const RECT*, uintptr_t, uintptr_t, PumpObject** object, uintptr_t) {
    TES_NOT_YET_BUILT("NoteMakeMenuItem");
    if (object) *object = nullptr;
    return 0;
}
