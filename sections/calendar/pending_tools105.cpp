// The Calendar's meeting scheduling, which the quick command 11073 calls, until it is
// built: no entry may be scheduled and the command stays unhandled.
#include "calendar.h"

#include "util_base.h"

BOOL CalQueryMailSection(HWND, SectionInstance*, INT_PTR) {
    TES_NOT_YET_BUILT("CalQueryMailSection");
    return FALSE;
}

int CalScheduleMeetingCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("CalScheduleMeetingCommand");
    return PUMP_CONTINUE;
}
