// Handlers that the book window's tables register and that are not built yet: each
// answers "not handled", so the rest of its chain still runs.
#include "app_handlers.h"

#include "util_base.h"

int AppProductUpdateCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppProductUpdateCommand");
    return PUMP_CONTINUE;
}

int AppUpdateSettingsCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppUpdateSettingsCommand");
    return PUMP_CONTINUE;
}

