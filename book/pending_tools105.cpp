// The date tool bar's notifications, which the tools column registers when it makes the
// tool bar, until they are built: they pass every notification on.
#include "book_handlers.h"

#include "util_base.h"

int BookDateTrackerNotify(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookDateTrackerNotify");
    return PUMP_CONTINUE;
}
