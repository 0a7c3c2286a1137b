// The time grid's offscreen surfaces come with its view code; until then a grid has no
// surfaces to paint.
#include "cal_grid.h"

#include "tsutil.h"

BOOL CalPaintGridSurfaces(HWND, CalDayViewState*) {
    TES_NOT_YET_BUILT("CalPaintGridSurfaces");
    UtilRaiseError(1, "The time grid cannot paint its surfaces yet.");
    return FALSE;
}
