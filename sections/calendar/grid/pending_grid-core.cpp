// Painters and surfaces of the time grid that its painting and view code provide. Until
// then appointment objects paint nothing of their own and a grid has no surfaces to paint.
#include "cal_grid.h"

#include "tsutil.h"

BOOL CalItemEraseBackground(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("CalItemEraseBackground");
    return TRUE;
}

INT_PTR CalPaintSelectionMark(HWND, HDC, PumpObject*, struct PumpObjectAttributes*, DWORD) {
    TES_NOT_YET_BUILT("CalPaintSelectionMark");
    return TRUE;
}

BOOL CalPaintItemFrame(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("CalPaintItemFrame");
    return TRUE;
}

BOOL CalPaintItemMarker(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("CalPaintItemMarker");
    return TRUE;
}

BOOL CalPaintGridSurfaces(HWND, CalDayViewState*) {
    TES_NOT_YET_BUILT("CalPaintGridSurfaces");
    UtilRaiseError(1, "The time grid cannot paint its surfaces yet.");
    return FALSE;
}
