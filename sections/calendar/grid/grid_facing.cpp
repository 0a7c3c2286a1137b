// The time-grid view on the facing page: drags that change the Calendar's options on one
// page carry the change over to the grid the other page shows.
#include "grid_view_private.h"

#include "sections/calendar/pages/cal_pages.h"

CalDayViewState* CalOtherPageView(HWND window, CalDayViewState* state) {
    if (!state || !state->gridObject) return nullptr;
    UINT facing = 0;
    for (PumpObject* o = state->gridObject; o && !facing; o = o->parent) {
        if (o->attributes->id == CAL_PART_LEFT_AREA) facing = CAL_PART_RIGHT_AREA;
        else if (o->attributes->id == CAL_PART_RIGHT_AREA) facing = CAL_PART_LEFT_AREA;
    }
    PumpObject* other = facing ? PumpGetObjectFromID(window, facing) : nullptr;
    PumpObject* container = other ? other->firstChild : nullptr;
    if (!container || container->attributes->type != CAL_CLASS_GRID_CONTAINER) return nullptr;
    if (!container->firstChild) {
        UtilRaiseError(86, "");
        return nullptr;
    }
    return CalViewOfAttr(container->firstChild->attributes);
}
