// The clipboard's copy and clear handlers that the selection binds to Cut, Copy and Clear,
// until the clipboard's own land: each answers "not handled".
#include "entry_handlers.h"

#include "util_base.h"

int ClipboardCopyEntries(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("ClipboardCopyEntries");
    return PUMP_CONTINUE;
}

int ClipboardDeleteSelection(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("ClipboardDeleteSelection");
    return PUMP_CONTINUE;
}
