// The field block's handlers that the book window's tables register for its creation and
// its end, while field blocks are not drawn yet: each answers "not handled", so the rest of
// its chain still runs.
#include "render_handlers.h"

#include "util_base.h"

int RenderFieldBlockPaint(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RenderFieldBlockPaint");
    return PUMP_CONTINUE;
}

int RenderNoOp(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RenderNoOp");
    return PUMP_CONTINUE;
}
