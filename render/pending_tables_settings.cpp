// Opening the book named on the command line, not built yet in this tree: the handler
// answers "not handled".
#include "render_handlers.h"

#include "util_base.h"

int AppOpenCommandLineFile(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppOpenCommandLineFile");
    return PUMP_CONTINUE;
}
