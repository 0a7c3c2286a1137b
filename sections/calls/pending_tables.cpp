// Handlers that the book window's tables register and that are not built yet: each
// answers "not handled", so the rest of its chain still runs.
#include "calls_handlers.h"

#include "util_base.h"

int PhoneDialCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("PhoneDialCommand");
    return PUMP_CONTINUE;
}
