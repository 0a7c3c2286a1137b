// Entry services that an open book registers and that are not built yet: each answers
// "not handled", so the rest of its chain still runs.
#include "entry_handlers.h"

#include "util_base.h"

int LinkToolCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("LinkToolCommand");
    return PUMP_CONTINUE;
}

int LinkToolNotifyIconBar(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("LinkToolNotifyIconBar");
    return PUMP_CONTINUE;
}
