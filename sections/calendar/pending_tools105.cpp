// The Calendar's meeting scheduling command, which the quick command 11073 calls, until it
// is built: the command stays unhandled.
#include "calendar.h"

#include "util_base.h"

int CalScheduleMeetingCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("CalScheduleMeetingCommand");
    return PUMP_CONTINUE;
}
