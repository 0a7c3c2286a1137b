// Services of the time grid that its view objects bind before they are built: the arrows'
// one-slot scroll is not handled yet.
#include "cal_grid.h"

#include "tsutil.h"

// ---- scrolling

int CalScrollUp(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("CalScrollUp");
    return PUMP_CONTINUE;
}

int CalScrollDown(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("CalScrollDown");
    return PUMP_CONTINUE;
}
