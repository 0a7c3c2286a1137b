// Services of the time grid that its view objects bind before they are built: the column
// commands of the header buttons are not handled yet.
#include "cal_grid.h"

#include "tsutil.h"

// ---- column commands

int CalAddCalendarCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("CalAddCalendarCommand");
    return PUMP_CONTINUE;
}

int CalRemoveCalendarCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("CalRemoveCalendarCommand");
    return PUMP_CONTINUE;
}

int CalWidenDay(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("CalWidenDay");
    return PUMP_CONTINUE;
}

int CalNarrowDay(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("CalNarrowDay");
    return PUMP_CONTINUE;
}
