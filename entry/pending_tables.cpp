// Handlers that the book window's tables register and that are not built yet: each
// answers "not handled", so the rest of its chain still runs.
#include "entry_handlers.h"

#include "util_base.h"

int ClipboardUpdateEditMenu(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("ClipboardUpdateEditMenu");
    return PUMP_CONTINUE;
}

int ClipboardRestoreFocus(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("ClipboardRestoreFocus");
    return PUMP_CONTINUE;
}

int ConflictRegisterHandler(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("ConflictRegisterHandler");
    return PUMP_CONTINUE;
}


int EntryDeleteUpdate(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("EntryDeleteUpdate");
    return PUMP_CONTINUE;
}

int EntryDeleteCommand(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("EntryDeleteCommand");
    return PUMP_CONTINUE;
}

int EntryCommandUpdate(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("EntryCommandUpdate");
    return PUMP_CONTINUE;
}

int EntryObjectCommand(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("EntryObjectCommand");
    return PUMP_CONTINUE;
}




int ConflictShowCommand(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("ConflictShowCommand");
    return PUMP_CONTINUE;
}
