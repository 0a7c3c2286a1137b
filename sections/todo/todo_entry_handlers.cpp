// The To Do's answers to a task changed in place (5474: the completion box, the priority
// picker, a paste) and to a task being deleted (5442). Both write through the repeat
// services with the task dialog's per-entry callback, so a repeating task is handled as a
// series, and both mark the section's pages stale.
#include "todo.h"

#include "app_data.h"
#include "refresh.h"
#include "app_state.h"
#include "cached_strings_res.h"
#include "book/book_handlers.h"
#include "bookfile/cost_codes.h"
#include "framework/section_instance.h"
#include "entry/alarms.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "sections/sect_alarm_undo.h"
#include "tsutil.h"
#include "util_busy.h"

namespace {

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

bool Usable(BackRecord record) { return record != 0 && record != -1; }

// Stale from the task's page on: the page count is unknown until the pages are counted again.
void MarkStale(SectionInstance* section, TodoState* state, BackRecord task) {
    TodoDropRowHeight(state, task);
    TodoInvalidatePages(state, task);
    section->pageCount = -1;
}

// Points at the caller's variable rather than copying it, so the handle freed is the one held
// there at the end, even if the save replaced it. The variable must be declared before the guard.
// Exceptions stop here, because one leaving a destructor would end the program.
struct AlarmGuard {
    HWND window;
    BackRecord* alarm;
    ~AlarmGuard() {
        if (alarm && Usable(*alarm)) {
            try {
                AlarmFreeHandle(window, nullptr, alarm);
            } catch (CTesException*) {
            }
        }
    }
};

int StoreTask(PumpMsg* msg, SectionInstance* section, TodoState* state, EntryCommitRequest* request) {
    HWND window = msg->window;
    BackRecord task = request->entry;
    // The request's alarm handle is taken over here and freed by the guard on return.
    INT_PTR alarm = (INT_PTR)request->zero[1];
    AlarmGuard guard{window, &alarm};
    UtilWaitScope busy;

    TodoSaveRequest save{section, task, &alarm, state, 0, request->noUndo};
    MarkStale(section, state, task);

    int32_t status = TODO_STATUS_MISSING;  // a task without a status gets one from its dates
    if (const void* value = BackFieldGet(task, TODO_FIELD_STATUS, nullptr)) status = *(const int32_t*)value;
    const bool completed = status == TODO_STATUS_COMPLETED;
    if (!completed) {
        // Computed at each store of an open task, since its dates may have changed. A completed
        // task keeps its status whatever its dates say.
        status = TodoComputeStatus(task);
        if (status == TODO_STATUS_MISSING) {
            UtilRaiseError(1, "The task's dates cannot be read.");
            return PUMP_FAIL;
        }
        if (!BackFieldSet(task, TODO_FIELD_STATUS, &status, 1)) return PUMP_FAIL;
    }
    AppData* app = AppGetData(window);
    if (g_App.StoreMode == 1 && app && app->UndoRunning && !SectMirrorAlarmForUndo(window, section, task, TODO_FIELD_ALARM))
        return PUMP_FAIL;
    if (g_App.StoreMode == 2 && BackFieldExists(task, TODO_FIELD_REPEAT)) {
        const void* value = BackFieldGet(task, TODO_FIELD_REPEAT, nullptr);
        // An absent repeat value is written as 0; an existing one is written back unchanged.
        int32_t repeat = value ? *(const int32_t*)value : 0;
        if (!BackFieldSet(task, TODO_FIELD_REPEAT, &repeat, 1)) return PUMP_FAIL;
    }
    INT_PTR rule = (INT_PTR)request->zero[0];
    const int result = TodoSaveThroughRepeats(window, task, &rule, &save, request->repeatFlag ? BACK_REPEAT_THIS : -1,
                                              nullptr, FALSE);
    if (result == 0) return PUMP_FAIL;
    // Leaves before the page work and without setting the message's result.
    if (result == 2) return PUMP_HANDLED;

    CostAddEntryNamesToFile(task, TODO_FIELD_COST_CODE, TODO_FIELD_COST_RATE);
    // Invalidated a second time because the save may have given the task another place in the
    // order.
    TodoInvalidatePages(state, task);
    // A completed task drops off the pages when they hide completed tasks: nothing to turn to.
    const bool shown = !completed || (state->options.options & TODO_OPTION_SHOW_COMPLETED);
    if (request->current && (state->options.options & TODO_OPTION_TURN_TO_SAVED) && shown) {
        state->paginatePending = 1;
        // The pending flag is set before the page is looked up, since the page counts were made
        // stale above.
        const int page = TodoFindPageOfEntry(window, section, task, 0);
        state->reposition = 1;
        // The last argument depends on the page's parity: page 4 gives 1, page 5 gives 0.
        if (!BookTurnTo(window, 0x3008, section, page, page % 2 == 0 ? 1 : 0)) return PUMP_FAIL;
        if (!request->noUndo) BookSelectEntry(window, task);
    } else if (!request->zero[2]) {
        state->reposition = 1;
        state->paginatePending = 1;
        AppQueueEntryRefresh(window, section);
    }
    msg->result = 1;
    return PUMP_CONTINUE;
}

}  // namespace

int TodoOnEntryChanged(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    TodoState* state = TodoGetState(section);
    auto* request = (EntryCommitRequest*)msg->lParam;
    if (!state || !request || !Usable(request->entry)) return PUMP_CONTINUE;
    if (BackRecGetTable(request->entry) != section->sectionTable) return PUMP_CONTINUE;
    try {
        return StoreTask(msg, section, state, request);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int TodoOnDeleteEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    TodoState* state = TodoGetState(section);
    auto* request = (EntryDeleteRequest*)msg->lParam;
    // A result already set means an earlier handler has answered, so the task is not deleted
    // again.
    if (msg->result || !state || !request || !Usable(request->entry)) return PUMP_CONTINUE;
    if (BackRecGetTable(request->entry) != section->sectionTable) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        BackRecord task = request->entry;
        // Done while the task still exists, because its page is found from the record.
        MarkStale(section, state, task);
        INT_PTR alarm = 0;
        AlarmGuard guard{window, &alarm};
        // The last member, which carries noUndo for a store, takes the request's passOn here.
        TodoSaveRequest save{section, task, &alarm, state, 0, (BOOL)request->passOn};
        INT_PTR rule = 0;
        const int result = TodoSaveThroughRepeats(window, task, &rule, &save,
                                                  request->repeatFlag ? BACK_REPEAT_SERIES : -1, nullptr, TRUE);
        // Freed before the result is examined, so failed and handled deletions release the rule as
        // well.
        if (Usable(rule)) RepeatFreeRule(window, task, &rule);
        if (result == 0) return PUMP_FAIL;
        if (result == 2) return PUMP_HANDLED;
        msg->result = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
