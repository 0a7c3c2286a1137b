// The rich-text field renderer, until the rich-text fields are built: draws nothing
// and measures nothing.
#include "notepad.h"

#include "tsutil.h"

BOOL RtfPaintField(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RtfPaintField");
    return TRUE;
}
