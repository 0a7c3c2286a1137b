// Handlers that the book window's tables register and that are not built yet: each
// answers "not handled", so the rest of its chain still runs.
#include "entry_handlers.h"

#include "entry.h"
#include "util_base.h"
#include "util_error.h"

int ConflictRegisterHandler(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("ConflictRegisterHandler");
    return PUMP_CONTINUE;
}

int ConflictShowCommand(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("ConflictShowCommand");
    return PUMP_CONTINUE;
}
