// Handlers that the book window's tables register and that are not built yet: each
// answers "not handled", so the rest of its chain still runs.
#include "entry_handlers.h"

#include "entry.h"
#include "util_base.h"
#include "util_error.h"

int ConflictRegisterHandler(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("ConflictRegisterHandler");
    return PUMP_CONTINUE;
}









int LinkShowLinksCommand(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("LinkShowLinksCommand");
    return PUMP_CONTINUE;
}

int LinkMenuUpdate(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("LinkMenuUpdate");
    return PUMP_CONTINUE;
}

int ConflictShowCommand(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("ConflictShowCommand");
    return PUMP_CONTINUE;
}

// A new entry of the target section linked to the selected entries: built with the links dialogs.
int EntryCreateLinkedEntry(HWND, SectionInstance*) {
    TES_NOT_YET_BUILT("EntryCreateLinkedEntry");
    UtilRaiseError(1, "A new entry linked to the selection is not available yet.");
    return 0;
}
