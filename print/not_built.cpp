// The print engine's handlers that the book window binds, while printing is not written yet:
// none handles anything, so the rest of each chain still runs, and the print set-up's
// clean-up frees the block it was given, as the set-up it stands for would.
#include "print.h"

#include "util_base.h"

int PrintSetupHandler(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("PrintSetupHandler");
    return PUMP_CONTINUE;
}

int PrintSetupRelease(HWND, uintptr_t* data) {
    TES_NOT_YET_BUILT("PrintSetupRelease");
    if (data && data[0]) LocalFree((HLOCAL)data[0]);
    return 1;
}

int PrintAttachBookCommands(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("PrintAttachBookCommands");
    return PUMP_CONTINUE;
}

int PrintFrameStyleNames(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("PrintFrameStyleNames");
    return PUMP_CONTINUE;
}

int PrintFrameStyleNamesFree(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("PrintFrameStyleNamesFree");
    return PUMP_CONTINUE;
}

int PrintFrameStyleQuery(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("PrintFrameStyleQuery");
    return PUMP_CONTINUE;
}
