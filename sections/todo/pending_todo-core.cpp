// Services of the To Do pages, rows, pagination and task dialog that the section's binders
// and handlers call, until those are built: each answers "not handled" or "not available"
// and changes nothing.
#include "todo.h"

#include "tsutil.h"

int TodoPageRelease(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("TodoPageRelease");
    return PUMP_CONTINUE;
}

int TodoBuildLeftFooter(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("TodoBuildLeftFooter");
    return PUMP_CONTINUE;
}

int TodoBuildRightFooter(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("TodoBuildRightFooter");
    return PUMP_CONTINUE;
}

int TodoFreeLeftFooter(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("TodoFreeLeftFooter");
    return PUMP_CONTINUE;
}

int TodoFreeRightFooter(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("TodoFreeRightFooter");
    return PUMP_CONTINUE;
}

int TodoBuildLeftPage(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("TodoBuildLeftPage");
    return PUMP_CONTINUE;
}

int TodoBuildRightPage(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("TodoBuildRightPage");
    return PUMP_CONTINUE;
}

int TodoBuildIndexTabs(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("TodoBuildIndexTabs");
    return PUMP_CONTINUE;
}

int TodoIndexTabClick(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("TodoIndexTabClick");
    return PUMP_CONTINUE;
}

int TodoFocusNavigate(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("TodoFocusNavigate");
    return PUMP_CONTINUE;
}

int TodoOnWebMarkerClick(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("TodoOnWebMarkerClick");
    return PUMP_CONTINUE;
}

// No count: the caller falls back to the least page count a section has.
int TodoPaginate(HWND, PumpObject*, SectionInstance*, TodoState*, BOOL) {
    TES_NOT_YET_BUILT("TodoPaginate");
    return 0;
}

int TodoFindPageOfEntry(HWND, SectionInstance*, BackRecord, int) {
    TES_NOT_YET_BUILT("TodoFindPageOfEntry");
    return 0;
}

// Nothing cached yet, so nothing to drop.
void TodoInvalidatePages(TodoState*, BackRecord) { TES_NOT_YET_BUILT("TodoInvalidatePages"); }

void TodoDropRowHeight(TodoState*, BackRecord) { TES_NOT_YET_BUILT("TodoDropRowHeight"); }
