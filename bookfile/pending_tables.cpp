// Handlers that the book window's tables register and that are not built yet: each
// answers "not handled", so the rest of its chain still runs.
#include "bookfile_handlers.h"

#include "util_base.h"

int CatOnFileOpened(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("CatOnFileOpened");
    return PUMP_CONTINUE;
}

int CostOnFileOpened(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("CostOnFileOpened");
    return PUMP_CONTINUE;
}

int FilterOnFileOpened(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("FilterOnFileOpened");
    return PUMP_CONTINUE;
}

int ListViewOnFileOpened(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("ListViewOnFileOpened");
    return PUMP_CONTINUE;
}

int CatOnNewFile(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("CatOnNewFile");
    return PUMP_CONTINUE;
}

int CostOnNewFile(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("CostOnNewFile");
    return PUMP_CONTINUE;
}

int FilterOnNewFile(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("FilterOnNewFile");
    return PUMP_CONTINUE;
}

int UserSetupOnNewFile(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("UserSetupOnNewFile");
    return PUMP_CONTINUE;
}

int ListViewOnNewFile(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("ListViewOnNewFile");
    return PUMP_CONTINUE;
}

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

int FileOpenIntoBook(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("FileOpenIntoBook");
    return PUMP_CONTINUE;
}

int FileNewBook(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("FileNewBook");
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
