// Entry services the book window calls, until the entry subsystem is built: the
// divider leaf kind has nothing to register yet, and no page object to invalidate.
#include "entry.h"

#include "tsutil.h"

BOOL EntryInitWindowState(HWND) {
    TES_NOT_YET_BUILT("EntryInitWindowState");
    return TRUE; // nothing registered: the divider leaf kind does not exist yet
}

int EntryInvalidatePageObjects(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("EntryInvalidatePageObjects");
    return PUMP_CONTINUE;
}
