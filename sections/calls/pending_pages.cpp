// Handlers of the Calls pages, their navigation, options and entry data that are not built
// yet: each answers "not handled", so the rest of its chain still runs.
#include "calls_private.h"

#include "util_base.h"

#define CALL_NOT_YET(name)                   \
    int name(PumpMsg*, uintptr_t*) {         \
        TES_NOT_YET_BUILT(#name);            \
        return PUMP_CONTINUE;                \
    }

CALL_NOT_YET(CallOnGoToDate)
CALL_NOT_YET(CallOnJump)
CALL_NOT_YET(CallOnJumpSetup)

int CallFocusNavigate(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("CallFocusNavigate");
    return PUMP_CONTINUE;
}
