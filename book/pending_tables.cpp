// Handlers that the book window's tables register and that are not built yet: each
// answers "not handled", so the rest of its chain still runs.
#include "book_handlers.h"

#include "util_base.h"

int BookShowAbout(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookShowAbout");
    return PUMP_CONTINUE;
}
