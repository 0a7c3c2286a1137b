// Time-grid services the view handlers call before their own parts are built: no object
// belongs to a built view yet, the geometry cannot say where a column lies, and no appointment
// can be typed into the grid in place, and no grid is there to be brought up to date.
#include "cal_grid.h"

#include "sections/calendar/calendar.h"
#include "tsutil.h"

CalDayViewState* CalViewStateOf(PumpObject*) {
    TES_NOT_YET_BUILT("CalViewStateOf");
    return nullptr;
}

SectionInstance* CalViewSectionOf(PumpObject*) {
    TES_NOT_YET_BUILT("CalViewSectionOf");
    return nullptr;
}

int CalViewFormatOf(const CalendarState* state) {
    TES_NOT_YET_BUILT("CalViewFormatOf");
    return state ? state->options.displayMode : 0;
}

BOOL CalColumnRange(HWND, PumpObject*, const CalDayViewState*, int, int*, int*) {
    TES_NOT_YET_BUILT("CalColumnRange");
    return FALSE;
}

BOOL CalColumnAtX(HWND, PumpObject*, const CalDayViewState*, int, int*) {
    TES_NOT_YET_BUILT("CalColumnAtX");
    return FALSE;
}

int CalStartInPlaceText(PumpMsg*, const CalInPlaceRequest*, const TesDateTime*) {
    TES_NOT_YET_BUILT("CalStartInPlaceText");
    UtilRaiseError(1, "Typing a new appointment into the time grid is not available yet.");
    return 0;
}

BOOL CalIsInPlaceTextOpen(void) {
    TES_NOT_YET_BUILT("CalIsInPlaceTextOpen");
    return FALSE;
}

BOOL CalUpdateGrids(HWND, CalDayViewState*, SectionInstance*, DWORD, BackRecord, BOOL) {
    TES_NOT_YET_BUILT("CalUpdateGrids");
    return FALSE;
}
