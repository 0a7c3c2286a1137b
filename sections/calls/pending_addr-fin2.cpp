// Dialling from an entry is not built yet: the command does nothing.
#include "calls_handlers.h"
#include "tsutil.h"

int PhoneDialFromEntry(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("PhoneDialFromEntry");
    return PUMP_CONTINUE;
}
