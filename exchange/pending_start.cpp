// The data exchange services the start-up and shut-down call, until the data exchange
// subsystem is built: no database library is ever loaded.
#include "exchange.h"

#include "tsutil.h"

void AppFreeOdbcLibraries(void) {
    TES_NOT_YET_BUILT("AppFreeOdbcLibraries");
    // No import or export has loaded a database library yet: nothing to free.
}
