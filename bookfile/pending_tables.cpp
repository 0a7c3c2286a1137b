// Handlers that the book window's tables register and that are not built yet: each
// answers "not handled", so the rest of its chain still runs.
#include "bookfile_handlers.h"
#include "filters.h"

#include "util_base.h"

int FileDropFiles(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("FileDropFiles");
    // Stops the chain: the open handler behind it would open whatever name was pending.
    return PUMP_HANDLED;
}

int FileOpenCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("FileOpenCommand");
    // Stops the chain: without the dialog no book was chosen, and the open handler behind
    // it would close the open book for the name that happens to be pending.
    return PUMP_HANDLED;
}

int FileUpgradeCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("FileUpgradeCommand");
    return PUMP_CONTINUE;
}

int FilterRunFiltersDialog(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("FilterRunFiltersDialog");
    return PUMP_CONTINUE;
}

// Without the prompt dialog an ask-marker value cannot be answered: the filter is not applied.
int FilterPrompt(HWND, const char*, char*, int) {
    TES_NOT_YET_BUILT("FilterPrompt");
    return 2;
}
