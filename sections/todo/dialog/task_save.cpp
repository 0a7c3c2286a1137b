// Saving a task: the dialog into the record, OK and Add through the repeat services (a
// repeating task whose rule changed from a date is split there), the one callback through
// which every task is written, made as an instance or deleted, and the delete itself.
#include <string.h>

#include <string>

#include "pump_msgs.h"
#include "refresh.h"
#include "app_state.h"
#include "cached_strings_res.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "bookfile/bookfile_handlers.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "render/settings.h"
#include "sections/address/address.h"
#include "sections/sect_options.h"
#include "task_dialog_private.h"
#include "todo_dialog_res.h"
#include "tsutil.h"
#include "util_busy.h"
#include "util_controls.h"
#include "util_error.h"

using namespace todo_dlg;

namespace {

const DWORD kLinkNext = 0x80, kLinkPrevious = 0x100, kLinkRule = 0x200;
// Our repeat store keeps a rule's first date in field 6 and its last in field 7.
const int kRuleStart = 6, kRuleEnd = 7;
// Passed where -1 would have the user asked which instances to change; the split has already
// settled that.
const int kLaterScope = 55, kSplitScope = 104;
const int kTurnMode = 0x2008;
const int kGoneFlag = 0;

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

bool RaiseChangeBarrier(HWND window) {
    return PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr) != 0;
}

// Status 3 (data missing) is never stored: a task that cannot be classified fails its save.
bool StoreComputedStatus(BackRecord task, bool always) {
    int status = TodoTaskComputeStatus(task);
    // An error raised while the status was computed is kept; the general text is used only when
    // there is none.
    if (status < 0 || status == TODO_STATUS_MISSING) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The task's dates do not give it a status.");
        return false;
    }
    return SetIntIfChanged(task, TODO_FIELD_STATUS, status, always);
}

// Compares every byte, so a different time on the same day counts as a change. A field that cannot
// be read is written.
bool StoreDateIfChanged(BackRecord task, int field, const TesDateTime& value) {
    TesDateTime was{};
    if (GetDate(task, field, &was) && memcmp(&was, &value, sizeof was) == 0) return true;
    return SetDate(task, field, value);
}

// Compares the control's list with the stored one byte for byte and writes only a difference.
// "Home" and "Work" make 11 bytes: two names of 4 with a zero each, and the closing zero. An empty
// list is two zeros.
bool StoreCategories(TodoTaskDialogState* s) {
    HWND categories = GetDlgItem(s->window, IDC_TASK_CATEGORIES);
    BackRecord t = s->task;
    LRESULT length = SendMessageA(categories, UTIL_FIELD_TEXT_LENGTH, 0, 0);
    if (length == UTIL_CTL_FAIL) return false;
    // A list of names, each ended by a zero and the list by an empty name.
    std::string list(2, '\0');
    if (length > 0) {
        list.assign((size_t)length + 2, '\0');
        LRESULT got = SendMessageA(categories, UTIL_FIELD_GET_TEXT, (WPARAM)list.size(), (LPARAM)&list[0]);
        if (got == UTIL_CTL_FAIL) return false;
        list.resize((size_t)got < 2 ? 2 : (size_t)got);
    }
    int storedSize = BackFieldGetSize(t, TODO_FIELD_CATEGORIES);
    const void* now = storedSize > 0 ? BackFieldGet(t, TODO_FIELD_CATEGORIES, nullptr) : nullptr;
    // A stored task with no categories, or a single byte of them, already equals the empty list.
    // An unstored task does not pass that second test, so it gets the field written even when
    // empty.
    bool same = (now && (size_t)storedSize == list.size() && memcmp(now, list.data(), list.size()) == 0) ||
                (list.size() == 2 && storedSize < 2 && storedSize >= 0 && BackRecIsStored(t));
    if (same) return true;
    if (!BackFieldSet(t, TODO_FIELD_CATEGORIES, list.data(), 1)) return false;
    // Reached only when the list changed: names the book does not know yet are added to its
    // categories.
    return CatAddMissingNames(TodoTaskBook(s), list.data()) != FALSE;
}

// The first checked button wins, and none checked means no priority.
int CheckedPriority(HWND dialog) {
    static const int kRadios[] = {IDC_TASK_PRIORITY_0, IDC_TASK_PRIORITY_1, IDC_TASK_PRIORITY_2};
    for (int i = 0; i < 3; ++i)
        if (Checked(dialog, kRadios[i])) return i;
    return TODO_PRIORITY_NONE;
}

const char* const kBrokenSeries = "A repeat link leads to no task.";

// Step 7: a repeating task whose rule the user changed from a date.
int SaveSplit(TodoTaskDialogState* s, TodoSaveRequest* request, const TesDateTime& saveDate) {
    // Compares the rule's first date with the date the change applies from. Equal, or no first
    // date: an ordinary save. Rule starting later: the shown task is saved, then the last of the
    // series under a shortened rule. Rule starting earlier: the shown task is saved, then the
    // series is split from the first task after the rule's start.
    HWND book = TodoTaskBook(s);
    BackRecord rule = (BackRecord)s->rule;
    TesDateTime ruleStart{}, keptEnd{};
    if (!GetDate(rule, kRuleStart, &ruleStart) || UtilCompareDates(&ruleStart, &s->changeFrom) == 0)
        return TodoSaveThroughRepeats(book, s->task, &s->rule, request, -1, &saveDate, FALSE);
    GetDate(rule, kRuleEnd, &keptEnd);
    if (UtilCompareDates(&ruleStart, &s->changeFrom) > 0) {
        BackRecord last = LinkFollowToEnd(s->task, kLinkNext, kBrokenSeries);
        if (!last) return 0;
        TesDateTime lastStart{};
        if (!GetDate(last, TODO_FIELD_START, &lastStart)) {
            BackRecClose(last, 0);
            return 0;
        }
        // From here the change counts from the last task of the series, and the state keeps this
        // new date.
        s->changeFrom = lastStart;
        int result = TodoSaveThroughRepeats(book, s->task, &s->rule, request, -1, &saveDate, FALSE);
        if (result == 1) {
            // The last task's day with the old end's hour and minute: a last start of 20 May 8:00
            // and a rule end of 31 May 17:00 give a temporary end of 20 May 17:00.
            s->changeFrom.hour = keptEnd.hour, s->changeFrom.minute = keptEnd.minute;
            if (!SetDate(rule, kRuleEnd, s->changeFrom) || !BackRecWrite(rule, 0)) result = 0;
            if (result == 1) result = TodoSaveThroughRepeats(book, last, &s->rule, request, kLaterScope, &saveDate, FALSE);
            // The rule's own end is put back whether or not the save before it worked; if that
            // cannot be written, the whole save counts as failed.
            if (!SetDate(rule, kRuleEnd, keptEnd) || !BackRecWrite(rule, 0)) result = 0;
        }
        BackRecClose(last, 0);
        return result;
    }
    BackRecord first = LinkFollowToEnd(s->task, kLinkPrevious, kBrokenSeries);
    if (!first) return 0;
    BackRecord at = first;
    // Walks forward to the first task that starts after the rule does, or stays on the last one.
    // With a rule start of 5 May 9:00 and tasks on 1, 5 and 12 May at 9:00 it stops at 12 May,
    // since an equal start is passed over. A task whose start cannot be read is passed over too.
    for (;;) {
        TesDateTime start{};
        if (GetDate(at, TODO_FIELD_START, &start) && UtilCompareDateTimes(&start, &ruleStart) > 0) break;
        BackLink link = BackLinkOpenFirst(at, kLinkNext);
        if (link == -1) {
            BackRecClose(at, 0);
            return 0;
        }
        if (!link) break;
        BackRecord next = BackLinkOpenDestRec(link);
        BackLinkClose(link);
        if (!Usable(next)) {
            BackRecClose(at, 0);
            if (!UtilIsErrorPending()) UtilRaiseError(1, "A repeat link leads to no task.");
            return 0;
        }
        // The old task is closed only once the next is open, so exactly one handle, at, is held
        // and has to be closed on each way out.
        BackRecClose(at, 0);
        at = next;
    }
    // The shown task goes first; if that fails or the user cancels, the series is not split and
    // the result goes back as it is.
    int result = TodoSaveThroughRepeats(book, s->task, &s->rule, request, -1, &saveDate, FALSE);
    if (result == 1)
        result = BackRepeatUpdate(book, FileGetRepeatContext(book), at, &s->rule, "Appointment", TodoSaveEntryCallback,
                                  nullptr, request, kSplitScope, &s->changeFrom, 0);
    BackRecClose(at, 0);
    return result;
}

// Step 8: the pages follow the saved task.
bool AfterSave(TodoTaskDialogState* s) {
    HWND book = TodoTaskBook(s);
    SectionInstance* section = s->section;
    // Before the page is looked up, because the save can have moved the task to another page.
    TodoTaskPagesStale(section, true);
    int page = TodoTaskPageOf(book, section, s->task);
    // With this option the book turns to the task's page and selects it, and the refreshes below
    // are skipped.
    if (TodoTaskSectionOptions(section) & TODO_OPTION_TURN_TO_SAVED) {
        if (!BookTurnTo(book, kTurnMode, section, page, page % 2 == 0 ? 1 : 0)) return false;
        return BookSelectEntry(book, s->task) != 0;
    }
    if (!BookRefreshSectionPage(book, section, -1)) return false;
    if (!ShowThruRefreshShowingViews(book, s->task)) return false;
    if (!s->isNew && !AddrRefreshLinkPane(book, s->task)) return false;
    return true;
}

}  // namespace

// Copies the controls into the record in memory; nothing is written to the book here. The order
// matters: the status is computed from the record, so start and due must be in it first. A false
// return can leave the earlier fields already changed.
bool TodoTaskDlgStoreFields(TodoTaskDialogState* s) {
    HWND dialog = s->window;
    BackRecord t = s->task;
    // 1
    int length = GetWindowTextLengthA(GetDlgItem(dialog, IDC_TASK_TEXT));
    std::string text((size_t)length + 1, '\0');
    GetDlgItemTextA(dialog, IDC_TASK_TEXT, &text[0], length + 1);
    text.resize(strlen(text.c_str()));
    const char* stored = BackFieldGetText(t, TODO_FIELD_SUBJECT, 0);
    if ((!stored || strcmp(stored, text.c_str()) != 0) && !BackFieldSet(t, TODO_FIELD_SUBJECT, text.c_str(), -1))
        return false;
    // 2, 3
    if (Checked(dialog, IDC_TASK_DATES)) {
        TesDateTime startDay{}, dueDay{}, dayStart{}, dayEnd{}, start{}, due{};
        if (!TodoTaskReadDate(s->startField, &startDay) || !TodoTaskReadDate(s->dueField, &dueDay)) return false;
        // With the dates box checked, one blank date is refused rather than filled in from the
        // other.
        if (IsMarker(startDay) || IsMarker(dueDay)) {
            UtilRaiseError(86, "A task with dates needs a start and a due date.");
            return false;
        }
        if (!SectGetCalendarDayHours(s->section, &dayStart, &dayEnd)) return false;
        // The fields give days only; the Calendar's day hours supply the times, and a due date
        // before the start is raised to it.
        TodoTaskStoredDates(startDay, dueDay, dayStart, dayEnd, &start, &due);
        TesDateTime oldStart{};
        if ((!GetDate(t, TODO_FIELD_START, &oldStart) || UtilCompareDateTimes(&oldStart, &start) != 0) &&
            !SetDate(t, TODO_FIELD_START, start))
            return false;
        if (!StoreDateIfChanged(t, TODO_FIELD_DUE, due)) return false;
    } else {
        // A task without dates still has both fields filled, with the same value the completion
        // date gets when the task is not completed.
        TesDateTime today = TodayMarker();
        if (!StoreDateIfChanged(t, TODO_FIELD_START, today) || !StoreDateIfChanged(t, TODO_FIELD_DUE, today))
            return false;
    }
    // 4
    bool completed = Checked(dialog, IDC_TASK_COMPLETED);
    // A record not stored yet has its status written even if it equals what the field already
    // reads as.
    bool always = !BackRecIsStored(t);
    if (completed) {
        // The checked box decides by itself; the dates are consulted only for a task that is not
        // completed.
        if (!SetIntIfChanged(t, TODO_FIELD_STATUS, TODO_STATUS_COMPLETED, always)) return false;
    } else if (!StoreComputedStatus(t, always)) {
        return false;
    }
    // 5
    TesDateTime completion = TodayMarker();
    if (completed) {
        if (!TodoTaskReadDate(s->completionField, &completion)) return false;
        // Completed with the date left blank means completed today. The time is then cleared, so
        // the same day compares equal at the next save.
        if (IsMarker(completion)) UtilGetNow(&completion);
        completion.hour = completion.minute = completion.second = completion.hundredths = 0;
    }
    // Clearing the box replaces an earlier completion date too.
    if (!StoreDateIfChanged(t, TODO_FIELD_COMPLETION, completion)) return false;
    // 6
    if (!StoreCategories(s)) return false;
    // 7
    return SetIntIfChanged(t, TODO_FIELD_PRIVATE, Checked(dialog, IDC_TASK_PRIVATE) ? 1 : 0) &&
           SetIntIfChanged(t, TODO_FIELD_PRIORITY, CheckedPriority(dialog));
}

// Runs the whole save in a fixed order: fields into the record, the Undo barrier, the write
// through the repeat services, then links and pages. Any result but 1 ends it before the links and
// pages are touched.
int TodoTaskDlgSave(TodoTaskDialogState* s) {
    HWND dialog = s->window;
    HWND book = TodoTaskBook(s);
    UtilWaitScope busy;
    // 1
    if (!s->wasCompleted && Checked(dialog, IDC_TASK_COMPLETED) &&
        (TodoTaskSectionOptions(s->section) & TODO_OPTION_DELETE_DONE)) {
        // Checking the box in a section that deletes completed tasks ends here, before the fields
        // are read. A task never stored has nothing to delete and counts as saved. One that was
        // completed when the dialog opened does not come this way, so it can still be edited.
        if (!BackRecIsStored(s->task)) return 1;
        if (BackRecIsLocked(s->task)) BackRecUnlock(s->task);
        EntryDeleteRequest request = {(EntrySectionView*)s->section, s->task, FALSE, 0};
        return PumpRaiseEventEvent(book, PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) ? 1 : 0;
    }
    // 2
    if (!TodoTaskDlgStoreFields(s)) return 0;
    // 3
    TesDateTime saveDate{};
    if (!Checked(dialog, IDC_TASK_DATES) || !TodoTaskReadDate(s->startField, &saveDate) || IsMarker(saveDate))
        UtilGetNow(&saveDate);
    // The repeat services get a plain day: the start date when there is one, otherwise today.
    saveDate.hour = saveDate.minute = saveDate.second = saveDate.hundredths = 0;
    // 4
    if (!RaiseChangeBarrier(book)) return 0;
    // 5
    TodoSaveRequest request = {s->section, s->task, &s->alarm, TodoGetState(s->section), 0, FALSE};
    if (s->linkSource && Checked(dialog, IDC_TASK_LINK)) request.linkSource = (BackRecord)(uintptr_t)s->linkSource;
    // 6, 7
    bool split = UtilIsValidDate(&s->changeFrom) && s->hadRepeat && Usable(s->rule);
    int result = split ? SaveSplit(s, &request, saveDate)
                       : TodoSaveThroughRepeats(book, s->task, &s->rule, &request, -1, &saveDate, FALSE);
    if (result != 1) return result;
    // 8
    return TodoTaskLinkMadeAppointments(s) && AfterSave(s) ? 1 : 0;
}

namespace {

// Whether the task is one of a repeating series the book already holds.
bool InStoredSeries(BackRecord task) {
    // Any one of the three links is enough, so the first and last tasks of a series count although
    // one neighbour is missing.
    return BackRecIsStored(task) && (BackRecHasLinks(task, kLinkNext) || BackRecHasLinks(task, kLinkPrevious) ||
                                     BackRecHasLinks(task, kLinkRule));
}

// A task of a stored series changes the instances the user names (scope -1 asks), never a
// second series beside the first; the store's error stays pending for the caller to report.
int UpdateStoredSeries(HWND window, BackRecord task, INT_PTR* rule, const char* noun, TodoSaveRequest* request,
                       int scope, const TesDateTime* date) {
    HWND book = BookGetWindow(window);
    int result = BackRepeatUpdate(window, book ? FileGetRepeatContext(book) : 0, task, rule, noun, TodoSaveEntryCallback,
                                  RepeatAskScope, request, scope, date, 0);
    // A repeating task's change ends the pending Undo, whatever the store answered.
    if (!RaiseChangeBarrier(book ? book : window)) return 0;
    return result;
}

}  // namespace

int TodoSaveThroughRepeats(HWND window, BackRecord task, INT_PTR* rule, TodoSaveRequest* request, int scope,
                           const TesDateTime* date, BOOL remove) {
    const char* noun = AppGetCachedString(IDS_TODO_NOUN);
    INT_PTR own = 0;
    INT_PTR* used = rule ? rule : &own;
    // A fresh handle stands for the task's own rule, when it has one.
    bool opened = false;
    if (!Usable(*used) && BackRecIsStored(task) && GetInt(task, TODO_FIELD_REPEAT)) {
        if (!RepeatOpenRule(window, task, used, 0, nullptr)) return 0;
        // Remembered so that only a rule opened here is freed below; one the caller passed in
        // stays the caller's.
        opened = Usable(*used);
    }
    if (Usable(*used)) {
        // Three cases: a delete, a change within a series already stored, and a first save that
        // creates the series.
        int result = remove                ? RepeatRemoveInstances(window, task, used, noun, TodoSaveEntryCallback, request, scope, date)
                     : InStoredSeries(task) ? UpdateStoredSeries(window, task, used, noun, request, scope, date)
                                            : RepeatCreateInstances(window, task, used, noun, TodoSaveEntryCallback, request, scope, date);
        // Tested again because the services get the handle by address and may have cleared it.
        if (opened && Usable(*used)) RepeatFreeRule(window, task, used);
        return result;
    }
    *used = 0;
    // No rule: nothing to expand, so the task is the one call, in one write bracket.
    BackTable table = BackRecGetTable(task);
    // Without a usable table or file the task is still saved, only without the write bracket.
    BackFile file = Usable(table) ? BackTableGetFile(table) : 0;
    if (Usable(file) && !BackFileBeginWrite(file)) return 0;
    // Delete wins over the other two; a stored task is rewritten, and a record not stored yet is
    // written as new.
    int operation = remove ? TODO_OP_DELETE : BackRecIsStored(task) ? TODO_OP_REWRITE : TODO_OP_WRITE;
    INT_PTR got = TodoSaveEntryCallback(operation, 0, window, nullptr, nullptr, task, 0, request, 0, 0, 0);
    // The callback answers with a record handle: -1 becomes 0 (failed), 0 becomes 2 (cancelled),
    // and any real handle becomes 1.
    int result = got == -1 ? 0 : got == 0 ? 2 : 1;
    // A handle other than the task's is a reference of its own and is closed; the task's own
    // belongs to the caller.
    if (got != -1 && got != 0 && got != task) BackRecClose(got, 0);
    // The bracket is closed on failure and cancel too, and told which it was. If closing fails, a
    // success becomes a failure.
    if (Usable(file) && !BackFileEndWrite(file, result == 1)) result = 0;
    if (result == 1 && GetInt(task, TODO_FIELD_REPEAT) && !RaiseChangeBarrier(window)) return 0;
    return result;
}

namespace {

// For failures after the Undo step was set: the barrier ends that step, so it does not stand for a
// write that never finished.
INT_PTR Failed(HWND window) {
    RaiseChangeBarrier(window);
    return -1;
}

// Sets Undo before anything changes, and runs the page upkeep on both sides of the write, as the
// row can differ before and after. If Undo itself cannot be set, there is nothing to end yet and
// -1 is returned directly.
INT_PTR WriteTask(HWND window, TodoSaveRequest* r, int occurrence, BackRecord task, bool rewrite) {
    // 1
    if (!r->noUndo && !BookSetUndoWrite(window, task)) return -1;
    // 2
    TodoTaskPageUpkeep(r->section, task);
    if (rewrite) {
        // 3
        if (GetInt(task, TODO_FIELD_STATUS) != TODO_STATUS_COMPLETED && !StoreComputedStatus(task, false))
            return Failed(window);
        // 4
        if (!BackRecIsLocked(task) && !BookLockEntry(window, task, nullptr)) return Failed(window);
    }
    // 3 (5)
    if (r->alarm && !AlarmSaveEntryAlarm(window, task, *r->alarm, r->noUndo, occurrence))
        return Failed(window);
    if (!BackRecWrite(task, 1)) return Failed(window);
    // 4 (6)
    TodoTaskPageUpkeep(r->section, task);
    // 5
    // The link source is the set of entries the dialog was opened from.
    if (!rewrite && r->linkSource &&
        !LinkSelectionToEntry(window, task, (PumpObject*)(uintptr_t)r->linkSource, r->noUndo))
        return Failed(window);
    return task;
}

// Occurrence 0 is the task itself, given back with an added reference so that it can be closed
// like a copy. Occurrences 1 and 2 are copies that get the dates passed in and a status to match,
// unless completed. The copy is not written here.
INT_PTR MakeInstance(TodoSaveRequest*, int occurrence, const TesDateTime* start, const TesDateTime* end,
                     BackRecord task) {
    if (occurrence == 0) {
        BackRecAddRef(task);
        return task;
    }
    if (occurrence != 1 && occurrence != 2) {
        UtilRaiseError(1, "An instance of a repeating task has an unknown number.");
        return -1;
    }
    // Our store writes an instance only from a copy made in the task's own table.
    BackRecord made = BackRecCopy(BackRecGetTable(task), task, 0);
    if (!Usable(made)) return -1;
    // An instance needs both dates; a null one fails, and the copy is closed below.
    bool ok = start && end && SetDate(made, TODO_FIELD_START, *start) && SetDate(made, TODO_FIELD_DUE, *end);
    if (ok && GetInt(made, TODO_FIELD_STATUS) != TODO_STATUS_COMPLETED) ok = StoreComputedStatus(made, false);
    if (!ok) {
        BackRecClose(made, 0);
        return -1;
    }
    return made;
}

}  // namespace

// Turns each operation into a record handle or -1. Exceptions are caught here, so the repeat
// services that call it see -1 instead.
INT_PTR TodoSaveEntryCallback(int operation, int occurrence, HWND window, const TesDateTime* start,
                              const TesDateTime* end, INT_PTR record, INT_PTR, void* context, INT_PTR, INT_PTR,
                              INT_PTR) {
    auto* r = static_cast<TodoSaveRequest*>(context);
    if (!r || !r->section) {
        UtilRaiseError(1, "A task was saved without its section.");
        return -1;
    }
    try {
        switch (operation) {
        case TODO_OP_WRITE: return WriteTask(window, r, occurrence, record, false);
        // Returns the deleted task's handle because 0 would be read as cancelled.
        case TODO_OP_DELETE: return TodoDeleteTask(window, r->section, record, r->noUndo) ? record : -1;
        case TODO_OP_INSTANCE: return MakeInstance(r, occurrence, start, end, record);
        case TODO_OP_REWRITE: return WriteTask(window, r, occurrence, record, true);
        default: UtilRaiseError(1, "A task save was asked for an unknown operation."); return -1;
        }
    } catch (CTesException*) {
        return -1;
    }
}

// Upkeep and Undo come first, while the record can still be read. The task must then be locked, by
// the dialog already or here, before it is deleted.
BOOL TodoDeleteTask(HWND window, SectionInstance* section, BackRecord task, BOOL noUndo) {
    // 1
    TodoTaskPageUpkeep(section, task);
    // 2
    if (!noUndo && !BookSetUndoDelete(window, task)) return FALSE;
    // 3
    if (BackRecIsLocked(task) || BookLockEntry(window, task, nullptr)) {
        // The task leaves the selection only once the delete has worked.
        bool ok = BackRecDelete(task) && SelRemoveEntry(window, nullptr, (uintptr_t)task);
        if (ok) {
            TodoTaskPagesStale(section, false);
            ok = AppQueueEntryRefresh(window, section) && ShowThruRefreshShowingViews(window, task);
        }
        // The Undo step set above is ended when the delete or a refresh after it fails.
        if (!ok) RaiseChangeBarrier(window);
        return ok;
    }
    // 4: a task another user deleted: the user is told, and it counts as gone
    if (BackRecTestFlag(task, kGoneFlag)) {
        if (UtilIsErrorPending()) {
            UtilReportError(window, UtilGetError(), -1);
            // Cleared because the user has been told and the caller gets success, so no error may
            // stay pending.
            UtilClearError();
        }
        RaiseChangeBarrier(window);
        return TRUE;
    }
    // The task exists but could not be locked: nothing was deleted, and the pending Undo is ended.
    RaiseChangeBarrier(window);
    return FALSE;
}
