// Commands of the book file and settings that the quick commands run, until they are
// built: each leaves the command unhandled.
#include "bookfile.h"

#include "util_base.h"

int SectRunAddDialog(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("SectRunAddDialog");
    return PUMP_CONTINUE;
}
