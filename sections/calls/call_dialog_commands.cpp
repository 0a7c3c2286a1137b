// The call dialog's commands: OK and Cancel, Save and New, the follow-up call, the Calendar
// appointment about the call and the entries it made, the alarm, repeat and cost buttons,
// and the call timer with the duration it keeps.
#include <string.h>

#include <string>

#include "app_data.h"
#include "pump_msgs.h"
#include "refresh.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/cost_codes.h"
#include "framework/section_instance.h"
#include "call_dialog_private.h"
#include "entry/alarms.h"
#include "entry/entry.h"
#include "sections/sect_options.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_dialog.h"
#include "util_tapi.h"
#include "app_state.h"

namespace {

// Turns the control notifications of the dialog into work on one CallDialogState.
// CallEntryDialogCommand picks the handler by control id; the saving commands resolve the typed
// name first, then act on what CallSaveDialogEntry returns. Entries made from the call hang in the
// doubly linked createdEntries list, which is either kept (nodes freed, entries left) or undone
// (entries deleted). The duration lives in durationMinutes and moves both ways between the
// duration field and the timer. Failures are left as a pending error that CallReportError shows
// and clears.
const DWORD kCalendarType = 256;
// Either of these two bits in the flags of a calendar section makes CallScheduleAppointment pass
// it over.
const DWORD kNoCallAppointments = 0x8 | 0x4;
const DWORD kTakeDateFromRequest = 0x1;
const WORD kFieldChanged = UTIL_NOTIFY_CHANGED, kFieldError = UTIL_NOTIFY_ERROR;

// Both 0 and -1 count as no handle, so a record is tested here before it is closed or unlocked.
bool Usable(INT_PTR h) { return h != 0 && h != -1; }

// Raises the general message only when no error is pending, so the more exact cause set deeper
// down is the one shown.
void Report(CallDialogState* s) {
    if (!UtilIsErrorPending()) UtilRaiseError(1, "The call could not be saved.");
    CallReportError(s->window);
}

void SyncTracker(CallDialogState* s, HWND changed) {
    BookSyncDateTracker(s->window, s->timeInner, s->dateInner, CallItem(s, IDC_CALL_DURATION), changed, FALSE);
}

// Unlinks the node before freeing it, so the list is whole after each call and a caller can loop
// on its head. Closing the handle does not delete the entry; the node itself goes to LocalFree and
// so must come from LocalAlloc.
void FreeNode(CallDialogState* s, CallCreatedEntry* node) {
    if (node->prev) node->prev->next = node->next;
    else s->createdEntries = node->next;
    if (node->next) node->next->prev = node->prev;
    if (Usable(node->entry)) BackRecClose(node->entry, 0);
    LocalFree(node);
}

// The name typed is resolved first, unless the directory already knows it.
bool ResolveBeforeSave(CallDialogState* s) {
    if (BackNameBoxGetDir(s->nameBox)) return true;
    // With prompt TRUE an unknown name opens a modal dialog, and the call dialog may be closed
    // while that runs. A caller that gets false must check CallFindDialog before it touches the
    // state again.
    return CallResolveContactName(s, TRUE, FALSE) != FALSE;
}

void OnOk(CallDialogState* s) {
    // The window is copied first because the state may be gone by the time it is needed.
    HWND dialog = s->window;
    if (!ResolveBeforeSave(s)) {
        if (CallFindDialog(dialog) == s) Report(s);
        return;
    }
    // The result is 0 for a failed save and 2 for a save after which the command does nothing
    // more; other values go on to close the dialog.
    int result = CallSaveDialogEntry(s);
    // A save that failed keeps the dialog and its call for the user to mend or cancel.
    if (result == 0) {
        Report(s);
        return;
    }
    if (result == 2) return;
    // Telephony is shut down for this window while its handle is still valid, so before
    // DestroyWindow.
    UtilTapiShutdown(dialog, 0);
    DestroyWindow(dialog);
}

void OnCancel(CallDialogState* s) {
    HWND dialog = s->window;
    // A failed undo is reported, but the dialog closes all the same.
    if (!CallUndoCreatedEntries(s)) CallReportError(dialog);
    UtilTapiShutdown(dialog, 0);
    DestroyWindow(dialog);
}

void OnSaveAndNew(CallDialogState* s) {
    HWND dialog = s->window;
    if (!ResolveBeforeSave(s)) {
        if (CallFindDialog(dialog) == s) Report(s);
        return;
    }
    int result = CallSaveDialogEntry(s);
    if (result == 2) return;
    // A save that failed keeps the call in the dialog rather than starting over without it.
    if (result == 0) {
        Report(s);
        return;
    }
    // The entries made from the saved call stay linked to it.
    CallKeepCreatedEntries(s);
    // The saved record is unlocked before its handle is closed, and the field is then zeroed so
    // that no later step uses the closed handle.
    if (Usable(s->callRecord)) {
        if (BackRecIsLocked(s->callRecord)) BackRecUnlock(s->callRecord);
        BackRecClose(s->callRecord, 0);
    }
    s->callRecord = 0;
    if (!CallResetDialogForNew(s, FALSE)) CallReportError(dialog);
    // The call is stored by now, so the button can only close the dialog and no longer cancel that
    // call.
    SetDlgItemTextA(dialog, IDCANCEL, CallLoadText(IDS_CALL_CLOSE).c_str());
    UtilTapiShutdown(dialog, 0);
    // The contact is taken before the list is filled, because it sets contactPhones, from which
    // CallFillPhoneList builds its items.
    if (s->hasLinkLabel && !CallTakeContactFromPage(s)) CallReportError(dialog);
    if (CallFillPhoneList(s)) CallApplyPhoneChoice(s);
    else CallReportError(dialog);
    UtilSelectTabPage(GetDlgItem(dialog, IDC_CALL_TABS), 0);
    SetFocus(s->nameBox);
}

void OnDuration(CallDialogState* s, int code) {
    if (code != EN_CHANGE) return;
    SyncTracker(s, CallItem(s, IDC_CALL_DURATION));
    BOOL ok = FALSE;
    int minutes = (int)GetDlgItemInt(CallPage(s, 1), IDC_CALL_DURATION, &ok, FALSE);
    // An empty field, or text that is not a plain unsigned number, counts as 0 minutes.
    if (!ok) minutes = 0;
    s->durationMinutes = minutes;
    CallSetTimerMinutes(s, minutes);
}

void OnAlarm(CallDialogState* s) {
    TesDateTime at{}, dayStart{}, dayEnd{};
    if (SendMessageA(s->timeInner, UTIL_TRACK_GET_START, 0, (LPARAM)&at) == UTIL_CTL_FAIL) return;
    if (!SectGetCalendarDayHours(s->section, &dayStart, &dayEnd)) {
        CallReportError(s->window);
        return;
    }
    TesDateTime dates[3] = {at, dayStart, dayEnd};
    // The day is passed as a start in minutes and a length in whole hours: 8:30 to 17:00 gives 8 *
    // 60 + 30 = 510 and 17 - 8 = 9. The minutes of the two ends play no part in the length.
    int answer = AlarmEditEntryAlarm(s->window, s->callRecord, &s->alarm, dates, dayStart.hour * 60 + dayStart.minute,
                                     1, dayEnd.hour - dayStart.hour);
    if (answer == 0 || answer == -1) CallReportError(s->window);
}

void OnRepeat(CallDialogState* s) {
    TesDateTime date{};
    if (SendMessageA(s->dateInner, UTIL_DATE_GET, 0, (LPARAM)&date) == UTIL_CTL_FAIL) return;
    // Only the day matters to the repeat rule, so the time of day is zeroed before the date is
    // handed over.
    date.hour = date.minute = date.second = date.hundredths = 0;
    int answer = RepeatRunDialog(s->window, s->callRecord, &s->rule, &date, AppGetCachedString(73), FALSE,
                                 &s->repeatDate, s->repeatFlag);
    if (answer == 0 || answer == -1) {
        CallReportError(s->window);
        return;
    }
    // The date goes back to the control on an answer of 1 alone; other answers that are no failure
    // leave the control as it was.
    if (answer == 1) SendMessageA(s->dateInner, UTIL_DATE_SET, 0, (LPARAM)&date);
}

}  // namespace

// Splits the minutes into hours, minutes and seconds for the timer: 135 becomes 2, 15, 0. The
// seconds restart at 0 each time.
void CallSetTimerMinutes(CallDialogState* s, int minutes) {
    int value[3] = {minutes / 60, minutes % 60, 0};
    SendMessageA(CallItem(s, IDC_CALL_TIMER), CALL_TIMER_SET, 0, (LPARAM)value);
}

// Seconds are dropped, so a timer at 1:05:40 gives 65 minutes. The field is written only when the
// whole minute has changed, not at each tick.
void CallOnTimerTick(CallDialogState* s) {
    int value[3] = {0, 0, 0};
    if (!SendMessageA(CallItem(s, IDC_CALL_TIMER), CALL_TIMER_READ, 0, (LPARAM)value)) return;
    int minutes = value[0] * 60 + value[1];
    if (minutes == s->durationMinutes) return;
    s->durationMinutes = minutes;
    SetDlgItemInt(CallPage(s, 1), IDC_CALL_DURATION, (UINT)minutes, FALSE);
}

void CallKeepCreatedEntries(CallDialogState* s) {
    while (s->createdEntries) FreeNode(s, s->createdEntries);
}

// Returns TRUE when the list is empty, when the user chooses to keep the entries and when all were
// deleted. After a failure the entries already deleted stay deleted and the rest are kept; the
// list is empty on each way out.
BOOL CallUndoCreatedEntries(CallDialogState* s) {
    HWND book = s->book;
    if (!s->createdEntries) return TRUE;
    // 1
    bool stored = Usable(s->callRecord) && BackRecIsStored(s->callRecord);
    // Only a stored call asks the user; entries made from a call that was never stored are deleted
    // without a question.
    if (stored &&
        UtilMessageBox(s->window, nullptr, nullptr, IDS_CALL_DELETE_MADE, MB_YESNO | MB_ICONINFORMATION) != IDYES) {
        CallKeepCreatedEntries(s);
        return TRUE;
    }
    // 2
    BOOL ok = TRUE;
    // Works on the head each time and frees a node only after its entry is deleted, so a break
    // leaves the failing node and those after it in the list.
    while (s->createdEntries) {
        CallCreatedEntry* node = s->createdEntries;
        BackRecord entry = node->entry;
        // A call never stored was never linked to the entries.
        if (stored && (!BackLinkRemove(s->callRecord, entry, CALL_LINK_CREATED_ENTRY) ||
                       !BackLinkRemove(entry, s->callRecord, CALL_LINK_CREATED_ENTRY))) {
            ok = FALSE;
            break;
        }
        // Deleting needs the lock: one already held will do, otherwise it is taken now, and any
        // answer but 1 stops the undo.
        bool locked = BackRecIsLocked(entry) || BackRecLock(entry) == 1;
        if (!locked || !BackRecDelete(entry)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "An entry made from the call could not be deleted.");
            ok = FALSE;
            break;
        }
        FreeNode(s, node);
    }
    // 3
    AppData* app = book ? AppGetData(book) : nullptr;
    // The refresh is queued even after a failure, since some entries may already be gone. A
    // section shown on both sides is queued once.
    if (app && app->LeftSection) AppQueueEntryRefresh(book, app->LeftSection);
    if (app && app->RightSection && app->RightSection != app->LeftSection) AppQueueEntryRefresh(book, app->RightSection);
    if (!ok) CallKeepCreatedEntries(s);
    return ok;
}

// Saves the call and then turns the same dialog into a new call linked to it. Returns 1 when the
// follow-up is ready, 0 on failure, or the save's own result when that was neither.
int CallStartFollowUp(CallDialogState* s) {
    HWND dialog = s->window;
    // 1
    ShowWindow(dialog, SW_HIDE);
    UpdateWindow(s->book);
    int result = 0;
    try {
        if (!CallResolveContactName(s, TRUE, FALSE)) {
            result = 0;
        } else {
            // 3
            result = CallSaveDialogEntry(s);
            // A call that could not be saved stays in the dialog: the follow-up waits for it.
            if (result == 1) {
                // 4
                if (Usable(s->linkedEntry)) BackRecClose(s->linkedEntry, 0);
                // The handle moves from callRecord to linkedEntry, which now owns it; the entry
                // linked before was closed just above.
                s->linkedEntry = s->callRecord;
                if (BackRecIsLocked(s->linkedEntry)) BackRecUnlock(s->linkedEntry);
                BackRecord made = BackRecCreate(s->section->sectionTable);
                if (!Usable(made)) {
                    // Without this both fields would hold the same handle and it could be closed
                    // twice.
                    s->callRecord = 0;
                    if (!UtilIsErrorPending()) UtilRaiseError(1, "No follow-up call could be made.");
                    result = 0;
                } else {
                    s->callRecord = made;
                    s->linkedMode = TRUE;
                    s->newRecord = TRUE;
                    s->position = -1;
                    // These entries belong to the call just saved. Emptying the list keeps a later
                    // Cancel of the follow-up from deleting them.
                    CallKeepCreatedEntries(s);
                    CallShowItem(s, IDC_CALL_FOLLOW_UP, FALSE);
                    CallShowItem(s, IDC_CALL_SAVE_NEW, FALSE);
                    // 5
                    CallLabelLinkBox(s);
                    // 6
                    TesDateTime now{};
                    UtilGetNow(&now);
                    TesDateTime before = now;
                    UtilAddToDateTime(&before, 0, 0, 0, -1, 0, 0, 0);
                    // The time and date controls each get a copy of their own, so a change one
                    // makes to its copy cannot reach the other.
                    TesDateTime at = now, day = now;
                    SendMessageA(s->timeInner, UTIL_TRACK_SET_START, 0, (LPARAM)&at);
                    SendMessageA(s->timeInner, UTIL_TRACK_SET_SHOWN, 0, (LPARAM)&before);
                    SendMessageA(s->timeInner, UTIL_TRACK_SET_DURATION, 0, 0);
                    SendMessageA(s->dateInner, UTIL_DATE_SET, 0, (LPARAM)&day);
                    s->durationMinutes = 0;
                    SetDlgItemInt(CallPage(s, 1), IDC_CALL_DURATION, 0, FALSE);
                    SetWindowTextA(CallItem(s, IDC_CALL_STATUS), CallLoadText(IDS_CALL_STATUS_FOLLOW_UP).c_str());
                    SetWindowTextA(dialog, CallLoadText(IDS_CALL_LINKED_CAPTION).c_str());
                    CallCheck(s, IDC_CALL_COMPLETED, FALSE);
                    result = 1;
                }
            }
        }
    } catch (CTesException*) {
        // Turning the exception into a result lets control reach the step below, which shows the
        // hidden dialog again.
        result = 0;
    }
    // 7
    if (CallFindDialog(dialog) == s) {
        // Resolving the name may have let the dialog close, so it is shown only if it still
        // belongs to this state.
        ShowWindow(dialog, SW_SHOW);
        SetFocus(GetDlgItem(dialog, IDOK));
    }
    return result;
}

// Takes the first calendar section that is fit for call appointments and asks for a new entry
// there. With no such calendar it returns TRUE, so the button does nothing and no error appears.
BOOL CallScheduleAppointment(CallDialogState* s) {
    AppData* app = AppGetData(s->book);
    SectionInstance* calendar = nullptr;
    for (SectionInstance* walk = app ? app->SectionInstances : nullptr; walk && !calendar; walk = walk->next) {
        if (walk->type != kCalendarType || walk->leafWord || !walk->sectionRecord) continue;
        const void* flags = BackFieldGet(walk->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr);
        int32_t word = 0;
        // A section without a flags field keeps the word at 0 and is therefore accepted.
        if (flags) memcpy(&word, flags, sizeof word);
        if (!((DWORD)word & kNoCallAppointments)) calendar = walk;
    }
    if (!calendar) return TRUE;
    std::string name = CallItemText(s, IDC_CALL_NAME);
    // A call without a person is named after its company; with neither, the subject ends in an
    // empty pair of quotes.
    if (name.empty()) {
        char company[257] = "";
        SendMessageA(CallItem(s, IDC_CALL_COMPANY), UTIL_FIELD_GET_TEXT, sizeof company, (LPARAM)company);
        name = company;
    }
    std::string subject = CallLoadText(IDS_CALL_APPT_SUBJECT) + "\"" + name + "\" ";
    OpenEntryRequest request{};
    request.section = calendar;
    request.entry = 0;
    request.owner = s->window;
    request.flags = kTakeDateFromRequest;
    // Points into subject, which lives only until this method returns, so a receiver that needs
    // the text longer must copy it.
    request.initialSubject = subject.c_str();
    request.notifySection = s->section;
    request.notifyWindow = s->window;
    SendMessageA(s->timeInner, UTIL_TRACK_GET_START, 0, (LPARAM)&request.defaultStart);
    return PumpRaiseEventEvent(s->book, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) != 0;
}

// Several commands can destroy the dialog, so each case returns at once and does not use the state
// after its handler. Ids not listed are ignored.
void CallEntryDialogCommand(CallDialogState* s, int id, HWND control, int code) {
    switch (id) {
    case IDOK: OnOk(s); return;
    case IDCANCEL: OnCancel(s); return;
    case IDC_CALL_DATE:
    case IDC_CALL_TIME:
        if (code == kFieldChanged) SyncTracker(s, id == IDC_CALL_TIME ? s->timeInner : s->dateInner);
        else if (code == kFieldError) CallReportError(s->window);
        return;
    case IDC_CALL_NUMBER:
        if (code == EN_CHANGE) CallRefreshDialButton(s);
        return;
    case IDC_CALL_NAME:
        if (code == EN_KILLFOCUS) {
            HWND dialog = s->window;
            // Leaving the box looks the name up without a prompt, and a failure is cleared instead
            // of shown; OK and Save and New take up an unknown name again with the prompt.
            if (!CallResolveContactName(s, FALSE, FALSE) && CallFindDialog(dialog) == s) UtilClearError();
        }
        return;
    case IDC_CALL_PICKER:
        // The frame's box of the same number only keeps its tick.
        if (control && control == GetDlgItem(CallPage(s, 0), IDC_CALL_PICKER)) CallOpenPicker(s);
        return;
    case IDC_CALL_FOLLOW_UP:
        // Only 0 is reported; a save that ended with 2 stays silent here as it does for OK.
        if (CallStartFollowUp(s) == 0) Report(s);
        return;
    case IDC_CALL_COST:
        if (!CostRunCostDialog(s->window, s->callRecord)) CallReportError(s->window);
        return;
    case IDC_CALL_DURATION: OnDuration(s, code); return;
    case IDC_CALL_TIMER:
        if (code == CALL_TIMER_TICK) CallOnTimerTick(s);
        return;
    case IDC_CALL_SAVE_NEW: OnSaveAndNew(s); return;
    case IDC_CALL_DIAL:
        if (!CallDialFromDialog(s)) Report(s);
        return;
    case IDC_CALL_ALARM: OnAlarm(s); return;
    case IDC_CALL_REPEAT: OnRepeat(s); return;
    case IDC_CALL_APPOINTMENT:
        if (!CallScheduleAppointment(s)) CallReportError(s->window);
        return;
    case IDC_CALL_CONFIGURE:
    case IDC_CALL_NUMBERS:
    case IDC_CALL_LOCATION:
    case IDC_CALL_PROPERTIES:
    case IDC_CALL_LINES:
    case IDC_CALL_USE_CODES: CallNumberCommand(s, id, code); return;
    }
}
