// The section as the task dialog sees it: the options it follows, the status it stores, and
// the page table that a written or deleted task makes stale.
#include "framework/section_instance.h"
#include "task_dialog_private.h"

DWORD TodoTaskSectionOptions(SectionInstance* section) {
    TodoState* state = TodoGetState(section);
    return state ? (DWORD)state->options.options : 0;
}

int TodoTaskPriorityStyle(SectionInstance* section) {
    TodoState* state = TodoGetState(section);
    int style = state ? state->options.priorityAs : 0;
    // The style picks a string: one outside the three known reads as the first.
    return style >= 0 && style <= 2 ? style : 0;
}

int TodoTaskComputeStatus(BackRecord task) { return TodoComputeStatus(task); }

void TodoTaskPageUpkeep(SectionInstance* section, BackRecord task) {
    TodoState* state = TodoGetState(section);
    if (!state) return;
    // A task never stored holds no place on the pages yet: the count is all that changes.
    if (!BackRecIsStored(task)) {
        state->paginatePending = 1;
        return;
    }
    TodoDropRowHeight(state, task);
    TodoInvalidatePages(state, task);
}

void TodoTaskPagesStale(SectionInstance* section, bool reposition) {
    TodoState* state = TodoGetState(section);
    if (state) {
        if (reposition) state->reposition = 1;
        state->paginatePending = 1;
    }
    if (section && reposition) section->pageCount = -1;
}

int TodoTaskPageOf(HWND window, SectionInstance* section, BackRecord task) {
    return TodoFindPageOfEntry(window, section, task, 0);
}
