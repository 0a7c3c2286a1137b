// Book window painters the section tabs name that are not built yet: they draw nothing.
#include "render.h"

#include "tsutil.h"

BOOL RenderPaintSectionTabLeft(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RenderPaintSectionTabLeft");
    return TRUE; // nothing drawn: the section tab painters come with the book painters
}

BOOL RenderPaintSectionTabRight(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RenderPaintSectionTabRight");
    return TRUE;
}
