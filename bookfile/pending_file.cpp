// Book file handlers that an open book registers and that are not built yet: each answers
// "not handled", so the rest of its chain still runs and a command with no other handler
// does nothing.
#include "bookfile_handlers.h"

#include "util_base.h"

int PrefsRunSetupDialog(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("PrefsRunSetupDialog");
    return PUMP_CONTINUE;
}
