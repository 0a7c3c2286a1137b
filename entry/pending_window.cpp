// Entry services the book window calls, until the entry subsystem is built: no page
// object to invalidate.
#include "entry.h"

#include "tsutil.h"

int EntryInvalidatePageObjects(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("EntryInvalidatePageObjects");
    return PUMP_CONTINUE;
}
