// Completing and reopening tasks from their context menu, the silence of a completed task's
// alarm, and which tasks the archive takes. Each changed task is stored by the section's own
// store handler, so its status, pages and refresh follow as for any other change.
#include "todo.h"
#include "todo_tasks.h"

#include <vector>

#include "book/book.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "todo_tasks_res.h"
#include "tsutil.h"

namespace {

const int kMinWriteAccess = 3;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }
bool Usable(BackRecord record) { return record != 0 && record != -1; }

// On false *out is left unset, so callers must test the result before they use the number.
bool ReadInt(BackRecord record, int field, int32_t* out) {
    const void* value = BackFieldGet(record, field, nullptr);
    if (!value) return false;
    *out = *(const int32_t*)value;
    return true;
}

BOOL Append(HMENU menu, UINT flags, UINT id, const char* text) {
    if (!AppendMenuA(menu, flags, id, text)) {
        UtilRaiseError(5, "AppendMenu");
        return FALSE;
    }
    return TRUE;
}

// Ids other than the bound one are passed on, so that another handler can answer for its own item.
int AnswerBubble(PumpMsg* msg, uintptr_t* data) {
    if ((UINT)msg->wParam != (UINT)data[0]) return PUMP_CONTINUE;
    msg->result = TODO_BUBBLE_COMPLETED;
    return PUMP_HANDLED;
}

// One entry's change: reopen (checked item) or complete. The lock is released on failure.
int ChangeOne(HWND window, SectionInstance* section, BackRecord task, bool reopen) {
    const TodoState* state = TodoGetState(section);
    // Reopening never deletes, and a section without state completes its tasks in the ordinary
    // way.
    if (!reopen && state && (state->options.options & TODO_OPTION_DELETE_DONE)) {
        EntryDeleteRequest request = {};
        request.view = (EntrySectionView*)section;
        request.entry = task;
        return PumpRaiseEventEvent(window, PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) ? PUMP_CONTINUE
                                                                                                          : PUMP_FAIL;
    }
    int lockResult = 0;
    if (!BookLockEntry(window, (INT_PTR)task, &lockResult)) return PUMP_FAIL;
    // Covers every early return below, exceptions included, until handed is set. The test for a
    // held lock keeps it from unlocking a record that is no longer locked.
    struct Unlock {
        BackRecord task;
        bool handed = false;
        ~Unlock() {
            if (!handed && BackRecIsLocked(task)) BackRecUnlock(task);
        }
    } unlock{task};
    TesDateTime completion{};
    int32_t status;
    if (reopen) {
        UtilSetToday(&completion);
        // Worked out before either field is written, so a task with unreadable dates fails
        // unchanged.
        status = TodoComputeStatus(task);
        if (status == TODO_STATUS_MISSING) {
            // An error already pending is kept, since it tells more about the cause than this
            // general text.
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The task's dates cannot be read.");
            return PUMP_FAIL;
        }
    } else {
        if (!UtilGetNow(&completion)) return PUMP_FAIL;
        // Midnight to the hundredth, as the completion box stores it: dates are keys.
        completion.hour = completion.minute = completion.second = completion.hundredths = 0;
        status = TODO_STATUS_COMPLETED;
    }
    if (!BackFieldSet(task, TODO_FIELD_COMPLETION, &completion, 1) || !BackFieldSet(task, TODO_FIELD_STATUS, &status, 1))
        return PUMP_FAIL;
    EntryCommitRequest request = {};
    request.entry = task;
    request.current = 1;
    unlock.handed = true;  // the store releases the lock, on success and failure alike
    return PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) ? PUMP_CONTINUE
                                                                                                    : PUMP_FAIL;
}

}  // namespace

int TodoBindEntryCommands(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EntryMenuRequest*)msg->lParam;
    if (!section || !request || request->section != section || !request->build || !request->build->menu)
        return PUMP_CONTINUE;
    auto entry = (BackRecord)request->entry;
    if (!Usable(entry)) return PUMP_CONTINUE;
    HWND window = msg->window;
    // From here each path, a caught exception included, must reach PumpEndEventGroup, which is
    // told through ok whether the additions succeeded as a whole.
    if (!PumpBeginEventGroup(window)) return PUMP_FAIL;
    BOOL ok = FALSE;
    try {
        ContextMenuBuild* build = request->build;
        int32_t status;
        if (Append(build->menu, MF_SEPARATOR, 0, nullptr) && ReadInt(entry, TODO_FIELD_STATUS, &status)) {
            // A task that fails either test still gets the item, greyed, but no command is bound
            // to it. With access 2 a completed task shows a greyed item with a check mark.
            const bool enabled = BackRecIsStored(entry) && BackRecGetAccess(entry) >= kMinWriteAccess;
            char label[256] = "";
            LoadStringA(UtilGetResourceModule(), IDS_TODO_MENU_COMPLETED, label, sizeof label);
            const UINT id = build->nextId;
            const UINT flags = MF_STRING | (enabled ? 0 : MF_GRAYED) | (status == TODO_STATUS_COMPLETED ? MF_CHECKED : 0);
            if (Append(build->menu, flags, id, label)) {
                // The id is used up only once the item is in the menu.
                build->nextId++;
                const uintptr_t bubble[PUMP_CALLER_WORDS] = {id};
                // Bound for greyed items too, so their help bubble still works. Both bindings last
                // until the build's end message.
                ok = PumpAddTransientEventEvent(window, PUMP_MSG_COMMAND_BUBBLE, PUMP_FRONT, bubble, AnswerBubble,
                                                nullptr, build->endMessage) != 0;
                if (ok && enabled) {
                    const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section, (uintptr_t)build->menu, id};
                    ok = PumpAddTransientCommandEvent(window, id, PUMP_APPEND, words, TodoToggleCompleted, nullptr,
                                                      build->endMessage) != 0;
                }
            }
        }
    } catch (CTesException*) {
        ok = FALSE;
    }
    if (ok) msg->result = 1;
    PumpEndEventGroup(window, ok);
    return ok ? PUMP_CONTINUE : PUMP_FAIL;
}

int TodoToggleCompleted(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    auto menu = (HMENU)data[1];
    const UINT id = (UINT)data[2];
    // Must come before any change: a failure or a handled answer ends the command here with the
    // tasks and the selection untouched.
    const int commit = PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
    if (commit == PUMP_FAIL) return PUMP_FAIL;
    if (commit == PUMP_HANDLED) return PUMP_HANDLED;
    const UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    // GetMenuState gives -1 for an item it cannot find. That value has every bit set, MF_CHECKED
    // among them, so without the first test a missing item would read as checked. The one answer
    // serves the whole selection, so a mixed selection ends up all completed or all reopened.
    const bool reopen = state != (UINT)-1 && (state & MF_CHECKED);
    if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    if (!SelMarkAllEntries(window, nullptr)) return PUMP_FAIL;
    // The entries first, each with a reference: storing one may change the selection.
    std::vector<std::pair<BackRecord, SectionInstance*>> tasks;
    int result = PUMP_CONTINUE;
    try {
        SelectionNode* node = nullptr;
        for (SelGetFirstEntry(window, nullptr, &node); node; SelGetNextEntry(window, nullptr, &node)) {
            auto entry = (BackRecord)node->entry;
            auto* view = Usable(entry) ? (SectionInstance*)EntryFindSectionView(window, entry) : nullptr;
            if (!view) {
                // An entry without a view fails the command before the first task is changed,
                // because changes start only after this loop.
                result = PUMP_FAIL;
                break;
            }
            if (view->type != TODO_SECTION_TYPE) continue;
            BackRecAddRef(entry);
            tasks.push_back({entry, view});
        }
        // Stops at the first failure; tasks changed before it are not put back here.
        for (size_t i = 0; result != PUMP_FAIL && i < tasks.size(); ++i)
            if (ChangeOne(window, tasks[i].second, tasks[i].first, reopen) == PUMP_FAIL) result = PUMP_FAIL;
    } catch (CTesException*) {
        result = PUMP_FAIL;
    }
    // Runs after a failure as well, to give back each reference taken above.
    for (auto& t : tasks) BackRecClose(t.first, 0);
    SelClear(window, nullptr);
    return result;
}

int TodoOnAlarmDue(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto entry = (BackRecord)msg->lParam;
    if (!section || !Usable(entry)) return PUMP_CONTINUE;
    try {
        if (BackRecGetTable(entry) != section->sectionTable) return PUMP_CONTINUE;
        int32_t status;
        if (!ReadInt(entry, TODO_FIELD_STATUS, &status)) return PUMP_FAIL;
        if (status == TODO_STATUS_COMPLETED) msg->result = 1;
        // An own task is handled whatever its status; only a completed one sets the result.
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int TodoArchiveField(PumpMsg* msg, uintptr_t* data) {
    auto* request = (TodoArchiveFieldRequest*)msg->lParam;
    if (request && request->section == Own(data)) request->field = TODO_FIELD_DUE;
    return PUMP_CONTINUE;
}

// Gives 1 to archive, 0 to keep and -1 when a field cannot be read. Without a valid cut-off every
// task goes, open ones too. With a cut-off of 1 March, a completed task dated 28 February gives 1,
// one dated 1 March gives 0, and an open task gives 0 at any date.
int TodoArchiveDecision(BackRecord task, int dateField, const TesDateTime* cutOff) {
    if (!cutOff || !UtilIsValidDate(cutOff)) return 1;
    const auto* date = (const TesDateTime*)BackFieldGet(task, dateField, nullptr);
    int32_t status;
    if (!date || !ReadInt(task, TODO_FIELD_STATUS, &status)) return -1;
    if (status != TODO_STATUS_COMPLETED) return 0;
    // A marker stands for no calendar day to compare, so a completed task with one is taken at
    // once.
    if (TodoIsDateMarker(date)) return 1;
    return UtilCompareDateTimes(date, cutOff) == -1 ? 1 : 0;
}

int TodoArchiveEntry(PumpMsg* msg, uintptr_t* data) {
    auto* request = (TodoArchiveEntryRequest*)msg->lParam;
    if (!request || request->section != Own(data) || !Usable(request->entry)) return PUMP_CONTINUE;
    try {
        const int decision = TodoArchiveDecision(request->entry, request->dateField, &request->cutOff);
        if (decision < 0) return PUMP_FAIL;
        // A decision of 0 leaves the request's flag as it was.
        if (decision == 1) request->archive = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
