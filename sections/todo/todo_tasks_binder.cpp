// Binds, for each To Do section, what it answers beyond its own pages: the Completed item of a
// task's menu, a due alarm, the archive's questions and the options dialog. They stay until
// the section goes.
#include "todo.h"
#include "todo_tasks.h"

#include "framework/section_instance.h"
#include "tsutil.h"

namespace {

struct Binding {
    UINT message;
    PumpHandlerProc handler;
};

static const Binding kBindings[] = {
    {PUMP_MSG_ENTRY_MENU, TodoBindEntryCommands},
    {PUMP_MSG_ALARM_VETO, TodoOnAlarmDue},
    {TODO_MSG_ARCHIVE_FIELD, TodoArchiveField},
    {TODO_MSG_ARCHIVE_ENTRY, TodoArchiveEntry},
    {PUMP_MSG_SECTION_OPTIONS, TodoOptionsDialog},
    {TODO_MSG_SHOWTHRU_COLLECT, TodoShowThruCollect},
    {TODO_MSG_SHOWTHRU_RELEASE, TodoShowThruRelease},
    {TODO_MSG_SHOWTHRU_ADD_ROWS, TodoShowThruAddRows},
};

}  // namespace

int TodoBindTaskCommands(PumpMsg* msg, uintptr_t*) {
    auto* instance = (SectionInstance*)msg->lParam;
    if (!instance || instance->type != TODO_SECTION_TYPE) return PUMP_CONTINUE;
    HWND window = msg->window;
    if (!PumpBeginEventGroup(window)) return PUMP_FAIL;
    BOOL ok = TRUE;
    for (const Binding& b : kBindings) {
        const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance};
        if (ok)
            ok = PumpAddTransientEventEvent(window, b.message, PUMP_APPEND, words, b.handler, nullptr,
                                            PUMP_MSG_SECTION_REMOVED) != 0;
    }
    PumpEndEventGroup(window, ok);
    return ok ? PUMP_CONTINUE : PUMP_FAIL;
}
