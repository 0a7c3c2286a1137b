// Time-grid services the view handlers call before their own parts are built: no appointment
// can be typed into the grid in place, so none is ever open.
#include "cal_grid.h"

#include "sections/calendar/calendar.h"
#include "tsutil.h"

int CalStartInPlaceText(PumpMsg*, const CalInPlaceRequest*, const TesDateTime*) {
    TES_NOT_YET_BUILT("CalStartInPlaceText");
    UtilRaiseError(1, "Typing a new appointment into the time grid is not available yet.");
    return 0;
}

BOOL CalIsInPlaceTextOpen(void) {
    TES_NOT_YET_BUILT("CalIsInPlaceTextOpen");
    return FALSE;
}
