// Opening the task dialog (message 5439), the list of open task dialogs, and the
// appointments made from a task: asking the Calendar for one, linking it to the task when it
// is saved (message 5538), and taking them back on Cancel.
#include <string.h>

#include <string>

#include "pump_msgs.h"
#include "refresh.h"
#include "modeless.h"
#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "task_dialog_private.h"
#include "todo_dialog_res.h"
#include "tsutil.h"
#include "util_dialog.h"
#include "util_error.h"

using namespace todo_dlg;

namespace {

const DWORD kCalendarType = 256;
// Calendars shown as a year view's companion, or offering no group scheduling, take no
// appointments from tasks.
const DWORD kNoTaskAppointments = 0x8 | 0x4;
const DWORD kTakeDateFromRequest = 0x1;
const int kLinkExists = 84;

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Compares the pointer and never reads through it, so it can be asked about a state that may
// already be freed.
bool Listed(const TodoTaskDialogState* state) {
    for (TodoTaskDialogState* walk = *TodoTaskDialogs(); walk; walk = walk->next)
        if (walk == state) return true;
    return false;
}

// Links the task and an appointment both ways; a link already there is no failure.
bool LinkToTask(BackRecord task, BackRecord appointment) {
    BOOL linked = FALSE;
    bool existed = false;
    {
        // The error code is read while the trap stands and cleared only after it has gone. Just
        // the "link exists" error is cleared; any other is left for the caller to report.
        UtilTrap trap(kLinkExists);
        linked = BackLinkCreate(task, appointment, TODO_LINK_TASK_APPOINTMENT, TODO_LINK_TASK_APPOINTMENT);
        existed = !linked && UtilGetErrorCode() == kLinkExists;
    }
    if (existed) UtilClearError();
    return linked || existed;
}

void FreeMade(TodoTaskDialogState* s, TodoMadeAppointment* node) {
    if (node->prev) node->prev->next = node->next;
    else s->made = node->next;
    if (node->next) node->next->prev = node->prev;
    BackRecClose(node->appointment, 0);
    LocalFree(node);
}

}  // namespace

// Gives the address of the head, not the head, so that adding to an empty list and freeing the
// first state can replace it.
TodoTaskDialogState** TodoTaskDialogs(void) {
    static TodoTaskDialogState* head = nullptr;
    return &head;
}

// Appends at the tail. The key may be null, as it is when a dialog is being opened: the state then
// cannot be found by window until its window member is set.
TodoTaskDialogState* TodoTaskListAdd(HWND key) {
    auto* state = (TodoTaskDialogState*)LocalAlloc(LPTR, sizeof(TodoTaskDialogState));
    if (!state) {
        UtilRaiseError(3, (unsigned)sizeof(TodoTaskDialogState));
        return nullptr;
    }
    TodoTaskDialogState** head = TodoTaskDialogs();
    TodoTaskDialogState* last = *head;
    while (last && last->next) last = last->next;
    state->window = key;
    state->prev = last;
    if (last) last->next = state;
    else *head = state;
    return state;
}

// A null key must not match, because a state whose dialog is still being created has a null window
// too.
TodoTaskDialogState* TodoTaskListFind(HWND key) {
    if (!key) return nullptr;
    for (TodoTaskDialogState* walk = *TodoTaskDialogs(); walk; walk = walk->next)
        if (walk->window == key) return walk;
    return nullptr;
}

// Looks the state up before touching its links, so a stale pointer raises the error instead of
// being followed. Only the state's own memory is freed: its task reference and made appointments
// must be let go of by the caller beforehand.
BOOL TodoTaskListFree(TodoTaskDialogState* state) {
    if (!state || !Listed(state)) {
        UtilRaiseError(69);
        return FALSE;
    }
    TodoTaskDialogState** head = TodoTaskDialogs();
    if (state->prev) state->prev->next = state->next;
    else *head = state->next;
    if (state->next) state->next->prev = state->prev;
    LocalFree(state);
    return TRUE;
}

int TodoOpenTaskDialog(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* self = data ? (SectionInstance*)data[0] : nullptr;
    auto* request = (OpenEntryRequest*)msg->lParam;
    // A request for another section is passed on untouched, so that section's own handler can take
    // it.
    if (!self || !request || request->section != self) return PUMP_CONTINUE;
    try {
        TodoTaskDialogState* state = TodoTaskListAdd(nullptr);
        if (!state) return PUMP_FAIL;
        BackRecord task = (BackRecord)request->entry;
        state->section = self;
        state->task = task;
        state->linkCaption = request->linkCaption;
        state->linkSource = (PumpObject*)request->linkEntry;
        state->isNew = task == 0;
        // The dialog lets go of its task when it ends; the caller keeps its own reference.
        if (task) BackRecAddRef(task);
        HWND dialog = UtilCreateDialog(nullptr, "TODOITEM", request->owner ? request->owner : msg->window,
                                       TodoTaskDlgProc, (LPARAM)state);
        if (!dialog || !IsWindow(dialog)) {
            // A set-up that failed destroyed the dialog, which took the state with it.
            if (Listed(state)) {
                // The state is still listed, so nobody has let go of the task: the reference added
                // above is given back here, before the state that holds it is freed.
                if (Usable(state->task)) BackRecClose(state->task, 0);
                TodoTaskListFree(state);
            }
            // An error already pending names the real cause and is kept; the general one is raised
            // only when there is none.
            if (!UtilIsErrorPending()) UtilRaiseError(5, "UtilCreateDialog");
            return PUMP_FAIL;
        }
        AppAddModeless(dialog, (uintptr_t)self, (uintptr_t)state->task);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Takes the first match in the order of the book's section list. A section without a record is
// passed over, since its flags are read from that record. A null window gives none.
SectionInstance* TodoFindAppointmentCalendar(HWND window) {
    AppData* app = window ? AppGetData(window) : nullptr;
    for (SectionInstance* walk = app ? app->SectionInstances : nullptr; walk; walk = walk->next) {
        if (walk->type != kCalendarType || walk->leafWord || !walk->sectionRecord) continue;
        if ((DWORD)GetInt(walk->sectionRecord, SECTIONS_FIELD_FLAGS) & kNoTaskAppointments) continue;
        return walk;
    }
    return nullptr;
}

bool TodoTaskDlgMakeAppointment(TodoTaskDialogState* s) {
    HWND dialog = s->window;
    HWND book = TodoTaskBook(s);
    // 1
    SectionInstance* calendar = TodoFindAppointmentCalendar(book);
    // Having no Calendar to ask is not a failure: nothing is opened and the caller sees success.
    if (!calendar) return true;
    // 2
    int length = GetWindowTextLengthA(GetDlgItem(dialog, IDC_TASK_TEXT));
    std::string text((size_t)length + 1, '\0');
    GetDlgItemTextA(dialog, IDC_TASK_TEXT, &text[0], length + 1);
    // The length Windows reports can be larger than the text, so the string is cut at its real
    // terminator.
    text.resize(strlen(text.c_str()));
    char prefix[256] = "";
    LoadStringA(UtilGetResourceModule(), IDS_TASK_APPT_SUBJECT, prefix, sizeof prefix);
    std::string subject = TodoAppointmentSubject(prefix, text.c_str());
    // 3
    TesDateTime now{}, start{};
    UtilGetNow(&now);
    start = now;
    // The field supplies the day and the clock the time: a start of 12 May, asked for at 14:35:20,
    // proposes 12 May 14:35:20.
    if (Checked(dialog, IDC_TASK_DATES) && TodoTaskReadDate(s->startField, &start) && !IsMarker(start)) {
        start.hour = now.hour, start.minute = now.minute, start.second = now.second, start.hundredths = 0;
    } else {
        // Set again because the read may have put a marker or a partial date into start before the
        // test failed.
        start = now;
    }
    // 4
    OpenEntryRequest request{};
    request.section = calendar;
    request.owner = dialog;
    request.flags = kTakeDateFromRequest;
    // Points into the local string, so it holds only until this function returns.
    request.initialSubject = subject.c_str();
    request.notifySection = s->section;
    request.notifyWindow = dialog;
    request.defaultStart = start;
    return PumpRaiseEventEvent(book, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) != 0;
}

int TodoOnLinkedEntrySaved(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* self = data ? (SectionInstance*)data[0] : nullptr;
    // The notice is three words: the section to tell, the dialog's window and the saved
    // appointment.
    auto* notice = (const uintptr_t*)msg->lParam;
    if (!self || !notice || (SectionInstance*)notice[0] != self) return PUMP_CONTINUE;
    // The task dialog may have closed while the appointment's was open: the appointment is
    // saved all the same, and nothing is left to link it to.
    TodoTaskDialogState* s = TodoTaskListFind((HWND)notice[1]);
    if (!s) return PUMP_CONTINUE;
    BackRecord appointment = (BackRecord)notice[2];
    if (!Usable(appointment)) return PUMP_CONTINUE;
    try {
        auto* node = (TodoMadeAppointment*)LocalAlloc(LPTR, sizeof(TodoMadeAppointment));
        // The node is allocated before the link is made, so running out of memory cannot leave a
        // linked appointment that Cancel knows nothing of.
        if (!node) {
            UtilRaiseError(3, (unsigned)sizeof(TodoMadeAppointment));
            return PUMP_FAIL;
        }
        // A task not stored yet is linked when it is saved.
        if (Usable(s->task) && BackRecIsStored(s->task) && !LinkToTask(s->task, appointment)) {
            LocalFree(node);
            return PUMP_FAIL;
        }
        // The list keeps a reference of its own, which FreeMade closes.
        BackRecAddRef(appointment);
        node->appointment = appointment;
        TodoMadeAppointment* last = s->made;
        while (last && last->next) last = last->next;
        node->prev = last;
        if (last) last->next = node;
        else s->made = node;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Can run after every save: LinkToTask counts an existing link as success, so appointments linked
// earlier do no harm. It stops at the first failure, and a task not stored yet is no failure.
bool TodoTaskLinkMadeAppointments(TodoTaskDialogState* s) {
    if (!Usable(s->task) || !BackRecIsStored(s->task)) return true;
    for (TodoMadeAppointment* node = s->made; node; node = node->next)
        if (!LinkToTask(s->task, node->appointment)) return false;
    return true;
}

// Takes back the appointments made in this dialog. For a stored task the user is asked first; for
// one never stored they are removed without a question, as there is no task for them to belong to.
void TodoTaskDlgCancel(TodoTaskDialogState* s) {
    HWND dialog = s->window;
    HWND book = TodoTaskBook(s);
    if (!s->made) return;
    // 1
    bool stored = Usable(s->task) && BackRecIsStored(s->task);
    bool remove = true;
    if (stored) remove = UtilMessageBox(dialog, nullptr, nullptr, IDS_TASK_KEEP_APPTS, MB_YESNO | MB_ICONINFORMATION) == IDYES;
    // 2
    while (s->made) {
        TodoMadeAppointment* node = s->made;
        if (remove) {
            BackRecord appointment = node->appointment;
            if (stored) {
                // Both directions go, as LinkToTask made both. The results are not checked, so a
                // link that is already missing does not stop the delete. An unstored task was
                // never linked.
                BackLinkRemove(s->task, appointment, TODO_LINK_TASK_APPOINTMENT);
                BackLinkRemove(appointment, s->task, TODO_LINK_TASK_APPOINTMENT);
            }
            bool locked = BackRecIsLocked(appointment) || BookLockEntry(book, appointment, nullptr);
            // A failure ends the loop with this appointment and those after it still in the list.
            if (!locked || !BackRecDelete(appointment)) {
                if (!UtilIsErrorPending()) UtilRaiseError(1, "An appointment made from the task could not be deleted.");
                return;
            }
        }
        // Last, because it closes the record handle the delete needs. With remove false this is
        // the only step, and the appointment stays in the book.
        FreeMade(s, node);
    }
    // 3
    AppData* app = book ? AppGetData(book) : nullptr;
    if (app && app->LeftSection) AppQueueEntryRefresh(book, app->LeftSection);
    // The same section can be open on both sides and is then queued once.
    if (app && app->RightSection && app->RightSection != app->LeftSection) AppQueueEntryRefresh(book, app->RightSection);
}
