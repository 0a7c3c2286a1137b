// The Calls section's handlers of printing, which it binds with its other section handlers
// while its print layouts are not written yet: each answers "not handled", so the rest of its
// chain still runs.
#include "calls_private.h"

#include "util_base.h"

#define CALL_NOT_YET(name)                   \
    int name(PumpMsg*, uintptr_t*) {         \
        TES_NOT_YET_BUILT(#name);            \
        return PUMP_CONTINUE;                \
    }

CALL_NOT_YET(CallPrintFrameStyleNames)
CALL_NOT_YET(CallPrintFrameStyleFree)
CALL_NOT_YET(CallPrintFrameKind)
CALL_NOT_YET(CallPrintFrames)
CALL_NOT_YET(CallPrintFramePages)
CALL_NOT_YET(CallPrintRange)
