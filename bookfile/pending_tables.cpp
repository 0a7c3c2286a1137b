// Handlers that the book window's tables register and that are not built yet: each
// answers "not handled", so the rest of its chain still runs.
#include "bookfile_handlers.h"

#include "util_base.h"

int SectDisableSectionMenu(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("SectDisableSectionMenu");
    return PUMP_CONTINUE;
}

int SectEnableSectionMenu(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("SectEnableSectionMenu");
    return PUMP_CONTINUE;
}

int AppOnQueryNewPalette(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppOnQueryNewPalette");
    return PUMP_CONTINUE;
}

int FileDropFiles(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("FileDropFiles");
    return PUMP_CONTINUE;
}

int FileOpenCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("FileOpenCommand");
    return PUMP_CONTINUE;
}

int FileExitCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("FileExitCommand");
    return PUMP_CONTINUE;
}

int FileUpgradeCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("FileUpgradeCommand");
    return PUMP_CONTINUE;
}

int GoTodayCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("GoTodayCommand");
    return PUMP_CONTINUE;
}

int FilterRunFiltersDialog(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("FilterRunFiltersDialog");
    return PUMP_CONTINUE;
}
