// Services of the task dialog that the section's binders and handlers call, until it is
// built: each answers "not handled" or "not available" and changes nothing.
#include "todo.h"

#include "tsutil.h"

int TodoOpenTaskDialog(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("TodoOpenTaskDialog");
    return PUMP_CONTINUE;
}

int TodoOnLinkedEntrySaved(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("TodoOnLinkedEntrySaved");
    return PUMP_CONTINUE;
}

// Refuses every entry, so no task is written or deleted half-way.
INT_PTR TodoSaveEntryCallback(int, int, HWND, const TesDateTime*, const TesDateTime*, INT_PTR, INT_PTR, void*,
                              INT_PTR, INT_PTR, INT_PTR) {
    TES_NOT_YET_BUILT("TodoSaveEntryCallback");
    UtilRaiseError(1, "TodoSaveEntryCallback is not available yet.");
    return -1;
}

BOOL TodoDeleteTask(HWND, SectionInstance*, BackRecord, BOOL) {
    TES_NOT_YET_BUILT("TodoDeleteTask");
    UtilRaiseError(1, "TodoDeleteTask is not available yet.");
    return FALSE;
}
