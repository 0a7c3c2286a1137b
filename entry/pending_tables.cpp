// Handlers that the book window's tables register and that are not built yet: each
// answers "not handled", so the rest of its chain still runs.
#include "entry_handlers.h"

#include "util_base.h"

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
