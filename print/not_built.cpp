// The print engine's handlers that the book window binds, until the print engine is built:
// none handles anything, and the set-up's clean-up frees the block it was given.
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
