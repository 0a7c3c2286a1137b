// Handlers that the book window's tables register and that are not built yet: each
// answers "not handled", so the rest of its chain still runs.
#include "bookfile_handlers.h"
#include "filters.h"

#include "util_base.h"

int FilterRunFiltersDialog(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("FilterRunFiltersDialog");
    return PUMP_CONTINUE;
}

// Without the prompt dialog an ask-marker value cannot be answered: the filter is not applied.
int FilterPrompt(HWND, const char*, char*, int) {
    TES_NOT_YET_BUILT("FilterPrompt");
    return 2;
}
