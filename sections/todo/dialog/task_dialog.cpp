// The task dialog "TODOITEM": setting its controls up, loading a task into them or
// starting a new one, keeping the buttons in step, one function per command, and letting
// go of everything when it ends.
#include <string.h>

#include <string>

#include "pump_msgs.h"
#include "app_state.h"
#include "modeless.h"
#include "cached_strings_res.h"
#include "app_data.h"
#include "bookfile/bookfile.h"
#include "bookfile/cost_codes.h"
#include "framework/section_instance.h"
#include "entry/alarms.h"
#include "entry/entry.h"
#include "render/render.h"
#include "render/settings.h"
#include "sections/sect_options.h"
#include "task_dialog_private.h"
#include "todo_dialog_res.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_dialog.h"
#include "util_error.h"

using namespace todo_dlg;

namespace {

// Set-up words of the four fields: the inner control's id in the high byte, the kind low.
const WPARAM kStartSetup = 0x504, kDueSetup = 0x604, kCompletionSetup = 0x704, kCategorySetup = 0x802;
const LPARAM kCategoryStyle = 16;  // owner-drawn rows
const UINT kTextLimit = 29999;
const int kCaptionChars = 127;
const WORD kFieldActivated = 300;
const WORD kDatePicked = UTIL_NOTIFY_CHANGED, kFieldError = UTIL_NOTIFY_ERROR;
const int kPriorityRadios[] = {IDC_TASK_PRIORITY_0, IDC_TASK_PRIORITY_1, IDC_TASK_PRIORITY_2, IDC_TASK_PRIORITY_NONE};

TodoTaskDialogState* StateOf(HWND dialog) { return TodoTaskListFind(dialog); }

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
void SetEnabled(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on); }

// A missing string gives an empty text and raises no error here, and one longer than 511
// characters is cut.
std::string LoadText(UINT id) {
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// A failure inside a command is reported and the dialog stays.
void Report(HWND dialog) {
    // A command that returns false without raising an error passes through here silently.
    if (!UtilIsErrorPending()) return;
    UtilReportError(dialog, UtilGetError(), -1);
    UtilClearError();
}

// The message carries a writable pointer, so a copy goes out and the caller's date stays as it
// was. A null inner control counts as failure.
bool SetInnerDate(HWND inner, const TesDateTime& d) {
    TesDateTime value = d;
    return inner && SendMessageA(inner, UTIL_DATE_SET, 0, (LPARAM)&value) != UTIL_CTL_FAIL;
}

// The field's date kept while it is blank; a field shown again gets it back (today when it
// never held one), so switching No dates on and off loses nothing.
TesDateTime* KeptDate(TodoTaskDialogState* s, HWND inner) {
    if (inner == s->startField) return &s->keptStart;
    if (inner == s->dueField) return &s->keptDue;
    // Any handle other than the two above lands here, so callers must pass one of the three inner
    // fields.
    return &s->keptCompletion;
}

// Reads the date before the text is emptied, since afterwards it would be gone. A marker is not
// stored, so blanking a field twice does not overwrite the date kept the first time.
bool BlankField(TodoTaskDialogState* s, int id, HWND inner) {
    TesDateTime d{};
    if (TodoTaskReadDate(inner, &d) && !IsMarker(d)) *KeptDate(s, inner) = d;
    return SendDlgItemMessageA(s->window, id, UTIL_FIELD_SET_TEXT, 0, (LPARAM) "") != UTIL_CTL_FAIL;
}

// A field that already holds a real date is only refreshed. One holding the marker first gets its
// kept date, or today at midnight when none was kept.
bool ShowField(TodoTaskDialogState* s, int id, HWND inner) {
    TesDateTime d{};
    if (!TodoTaskReadDate(inner, &d)) return false;
    if (IsMarker(d)) {
        d = *KeptDate(s, inner);
        // Year 0 catches a date that was only zeroed and never filled in, which the marker test
        // alone might let through.
        if (IsMarker(d) || d.year == 0) {
            UtilGetNow(&d);
            d.hour = d.minute = d.second = d.hundredths = 0;
        }
        if (!SetInnerDate(inner, d)) return false;
    }
    return SendDlgItemMessageA(s->window, id, UTIL_FIELD_REFRESH, 0, 0) != UTIL_CTL_FAIL;
}

// The No dates button decides, so callers set the choice first and then call this to bring both
// fields in line with it.
bool ShowDateFields(TodoTaskDialogState* s) {
    if (Checked(s->window, IDC_TASK_NO_DATES))
        return BlankField(s, IDC_TASK_START, s->startField) && BlankField(s, IDC_TASK_DUE, s->dueField);
    return ShowField(s, IDC_TASK_START, s->startField) && ShowField(s, IDC_TASK_DUE, s->dueField);
}

bool ShowCompletionField(TodoTaskDialogState* s) {
    if (Checked(s->window, IDC_TASK_COMPLETED)) return ShowField(s, IDC_TASK_COMPLETION, s->completionField);
    return BlankField(s, IDC_TASK_COMPLETION, s->completionField);
}

// CheckDlgButton neither clears the other radio button nor sends a click, so both are set here and
// callers update the date fields themselves.
void SetDatesChoice(HWND dialog, bool dated) {
    Check(dialog, IDC_TASK_NO_DATES, !dated);
    Check(dialog, IDC_TASK_DATES, dated);
}

// Both 0 and UTIL_CTL_FAIL become null, so callers need only one test.
HWND InnerOf(HWND dialog, int id) {
    LRESULT inner = SendDlgItemMessageA(dialog, id, UTIL_FIELD_INNER, 0, 0);
    return inner && inner != UTIL_CTL_FAIL ? (HWND)inner : nullptr;
}

// Works from the text control, the radio buttons, the record and the rule, so it has to run again
// after a change to any of them. Without a usable record it stops early and leaves the No dates,
// Repeat and Alarm controls as they are.
void UpdateButtons(TodoTaskDialogState* s) {
    HWND dialog = s->window;
    BOOL empty = GetWindowTextLengthA(GetDlgItem(dialog, IDC_TASK_TEXT)) == 0;
    BOOL stored = Usable(s->task) && BackRecIsStored(s->task);
    // 1
    BOOL add = TodoTaskCanAdd(empty, stored);
    ShowWindow(GetDlgItem(dialog, IDC_TASK_ADD), add ? SW_SHOW : SW_HIDE);
    SetEnabled(dialog, IDC_TASK_ADD, add != FALSE);
    SetEnabled(dialog, IDOK, !empty);
    // 2
    if (!Usable(s->task)) return;
    // 3: a repeating task must have dates
    bool repeats = GetInt(s->task, TODO_FIELD_REPEAT) != 0 || Usable(s->rule);
    // The rule handle is tested as well as the field because a repeat chosen in this dialog may so
    // far exist only in s->rule.
    SetEnabled(dialog, IDC_TASK_NO_DATES, !repeats);
    // 4
    TesDateTime start{};
    bool undated = !GetDate(s->task, TODO_FIELD_START, &start) || IsMarker(start);
    // The record can still lack a start while the user has already chosen dates in the window. The
    // radio button therefore overrules the record, and Repeat and Alarm become available before
    // the task is saved.
    if (undated && !Checked(dialog, IDC_TASK_DATES)) {
        SetEnabled(dialog, IDC_TASK_REPEAT, false);
        SetEnabled(dialog, IDC_TASK_ALARM, false);
        return;
    }
    // 5
    if (GetInt(s->task, TODO_FIELD_REPEAT) == 0) SetEnabled(dialog, IDC_TASK_REPEAT, true);
    SetEnabled(dialog, IDC_TASK_ALARM, true);
}

// Runs before any task data goes in. It stores the window first because the helpers reach the
// controls through s->window, and each false return has raised an error.
bool SetUpControls(HWND dialog, TodoTaskDialogState* s) {
    // 1
    s->window = dialog;
    UtilClearDateTime(&s->changeFrom);
    // The kept dates start out cleared, which ShowField takes as nothing kept and answers with
    // today.
    UtilClearDateTime(&s->keptStart);
    UtilClearDateTime(&s->keptDue);
    UtilClearDateTime(&s->keptCompletion);
    SendDlgItemMessageA(dialog, IDC_TASK_TEXT, EM_LIMITTEXT, kTextLimit, 0);
    // 2
    HWND link = GetDlgItem(dialog, IDC_TASK_LINK);
    if (s->linkCaption) {
        SetWindowTextA(link, s->linkCaption);
        Check(dialog, IDC_TASK_LINK, true);
    } else {
        ShowWindow(link, SW_HIDE);
        // Hiding alone is not enough: the keyboard shortcut of a hidden control still works unless
        // the control is disabled too.
        EnableWindow(link, FALSE);
    }
    // 3
    int style = TodoTaskPriorityStyle(s->section);
    char list[128] = "";
    // The priority style picks one of several consecutive strings, so style 1 loads
    // IDS_TASK_PRIORITY_WORDS + 1. That one string holds all three captions.
    if (!LoadStringA(UtilGetResourceModule(), IDS_TASK_PRIORITY_WORDS + style, list, sizeof list)) {
        UtilRaiseError(41, IDS_TASK_PRIORITY_WORDS + style);
        return false;
    }
    char captions[3][10];
    TodoPriorityCaptions(list, captions);
    // Only the first three radio buttons are renamed; the fourth, for no priority, keeps the
    // caption from the dialog template.
    for (int i = 0; i < 3; ++i) SetDlgItemTextA(dialog, kPriorityRadios[i], captions[i]);
    // 4
    struct FieldSetup {
        int id;
        WPARAM word;
        LPARAM style;
    };
    static const FieldSetup kFields[] = {
        {IDC_TASK_START, kStartSetup, 0},
        {IDC_TASK_DUE, kDueSetup, 0},
        {IDC_TASK_COMPLETION, kCompletionSetup, 0},
        {IDC_TASK_CATEGORIES, kCategorySetup, kCategoryStyle},
    };
    for (const FieldSetup& f : kFields)
        if (SendDlgItemMessageA(dialog, f.id, UTIL_FIELD_SETUP, f.word, f.style) == UTIL_CTL_FAIL) {
            UtilRaiseError(5, "TodoTaskDlgInit");
            return false;
        }
    // The inner controls are asked for only after the set-up message has gone to each field. A
    // missing category list is tolerated, but the three date controls are required because later
    // code reads and writes dates through them.
    if (HWND list = InnerOf(dialog, IDC_TASK_CATEGORIES)) CatFillListBox(list);
    s->dueField = InnerOf(dialog, IDC_TASK_DUE);
    s->startField = InnerOf(dialog, IDC_TASK_START);
    s->completionField = InnerOf(dialog, IDC_TASK_COMPLETION);
    if (!s->dueField || !s->startField || !s->completionField) {
        UtilRaiseError(5, "TodoTaskDlgInit");
        return false;
    }
    return true;
}

// Fills the controls from the record and notes how the task stood before editing. The choices and
// inner dates are set first and the fields shown last, because ShowField would put today into a
// field that is still blank.
bool LoadTask(TodoTaskDialogState* s) {
    HWND dialog = s->window;
    BackRecord t = s->task;
    // A task without the fields the dialog shows cannot be loaded.
    static const int kNeeded[] = {TODO_FIELD_START, TODO_FIELD_DUE, TODO_FIELD_COMPLETION, TODO_FIELD_STATUS,
                                  TODO_FIELD_PRIORITY};
    for (int field : kNeeded)
        if (!HasField(t, field)) {
            UtilRaiseError(1, "The task is missing one of its fields.");
            return false;
        }
    s->hadRepeat = GetInt(t, TODO_FIELD_REPEAT) != 0;
    const char* text = BackFieldGetText(t, TODO_FIELD_SUBJECT, 0);
    SetDlgItemTextA(dialog, IDC_TASK_TEXT, text ? text : "");
    // A field of one byte has room for a terminator at most, so there is nothing to show.
    if (BackFieldGetSize(t, TODO_FIELD_CATEGORIES) > 1) {
        const void* categories = BackFieldGet(t, TODO_FIELD_CATEGORIES, nullptr);
        if (categories) SendDlgItemMessageA(dialog, IDC_TASK_CATEGORIES, UTIL_FIELD_SET_TEXT, 0, (LPARAM)categories);
    }
    int priority = GetInt(t, TODO_FIELD_PRIORITY);
    // The priority is also the index into kPriorityRadios, so a negative or too large value must
    // become "none" before it is used.
    if (priority < 0 || priority > TODO_PRIORITY_NONE) priority = TODO_PRIORITY_NONE;
    Check(dialog, kPriorityRadios[priority], true);
    s->wasCompleted = GetInt(t, TODO_FIELD_STATUS) == TODO_STATUS_COMPLETED;
    Check(dialog, IDC_TASK_COMPLETED, s->wasCompleted != FALSE);
    Check(dialog, IDC_TASK_PRIVATE, GetInt(t, TODO_FIELD_PRIVATE) != 0);
    TesDateTime start{}, due{}, completion{};
    GetDate(t, TODO_FIELD_START, &start);
    GetDate(t, TODO_FIELD_DUE, &due);
    GetDate(t, TODO_FIELD_COMPLETION, &completion);
    // The start date alone decides whether the task counts as dated; the due date is then loaded
    // along with it.
    bool dated = !IsMarker(start);
    SetDatesChoice(dialog, dated);
    if (dated && (!SetInnerDate(s->startField, start) || !SetInnerDate(s->dueField, due))) return false;
    // The completion date is loaded even when the task is not completed. ShowCompletionField then
    // blanks the field but keeps the date, and ticking Completed brings it back.
    if (!IsMarker(completion) && !SetInnerDate(s->completionField, completion)) return false;
    return ShowDateFields(s) && ShowCompletionField(s);
}

// The name the user gave the section lives on its tab's row, which a rename rewrites; the
// section's own row keeps the table's name.
std::string SectionName(TodoTaskDialogState* s) {
    SectionInstance* named = s->section ? PageGetEntryObject(TodoTaskBook(s), s->section) : nullptr;
    const char* name = named && named->sectionRecord
                           ? BackFieldGetText(named->sectionRecord, SECTIONS_FIELD_TABLE_NAME, 0)
                           : nullptr;
    // A missing section, tab row or name gives an empty text, so the caption is still set.
    return name ? name : "";
}

bool SetCaption(TodoTaskDialogState* s) {
    std::string pattern = LoadText(s->isNew ? IDS_TASK_NEW_CAPTION : IDS_TASK_EDIT_CAPTION);
    // The name is put in by plain replacement and not by a format call, so a percent sign in a
    // section's name stays ordinary text. Only the first %1 is replaced.
    size_t at = pattern.find("%1");
    if (at != std::string::npos) pattern.replace(at, 2, SectionName(s));
    char caption[kCaptionChars + 1];
    // lstrcpynA cuts a long caption to 127 characters and always terminates it.
    lstrcpynA(caption, pattern.c_str(), sizeof caption);
    return SetWindowTextA(s->window, caption) != FALSE;
}

bool Init(HWND dialog, TodoTaskDialogState* s) {
    if (!SetUpControls(dialog, s)) return false;
    // 5
    bool loaded = s->task ? LoadTask(s) : TodoTaskDlgReset(s);
    if (!loaded) return false;
    // 6, 7
    if (!SetCaption(s)) return false;
    UpdateButtons(s);
    // 8
    SetEnabled(dialog, IDC_TASK_MAKE_APPT, TodoFindAppointmentCalendar(TodoTaskBook(s)) != nullptr);
    return true;
}

// ---- commands

bool OnText(TodoTaskDialogState* s, WORD code) {
    if (code == EN_CHANGE) UpdateButtons(s);
    return true;
}

// Serves both radio buttons: ShowDateFields reads the current choice, so OnNoDates ends here too.
bool OnDatesGiven(TodoTaskDialogState* s, WORD) {
    if (!ShowDateFields(s)) return false;
    UpdateButtons(s);
    return true;
}

// No dates: a task with an alarm loses it, when the user agrees.
bool OnNoDates(TodoTaskDialogState* s, WORD code) {
    HWND dialog = s->window;
    if (Usable(s->task) && GetInt(s->task, TODO_FIELD_ALARM)) {
        if (UtilMessageBox(dialog, nullptr, nullptr, IDS_TASK_DROP_ALARM, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            // The click has already moved the radio button, so a refusal has to move it back. The
            // date fields are still untouched at this point because they are blanked only at the
            // end.
            SetDatesChoice(dialog, true);
            SetFocus(GetDlgItem(dialog, IDC_TASK_DATES));
            return true;
        }
        HWND book = TodoTaskBook(s);
        BackRecord alarm = 0;
        // The alarm record is fetched before the task's field is cleared, so a failure here leaves
        // the task as it was. From here on each way out must close that record if it is usable.
        if (!AlarmGetEntryAlarm(book, s->task, &alarm, 0, nullptr)) return false;
        if (!SetIntIfChanged(s->task, TODO_FIELD_ALARM, 0)) {
            if (Usable(alarm)) BackRecClose(alarm, 0);
            return false;
        }
        if (Usable(alarm)) {
            AppData* app = AppGetData(book);
            // The order matters: the delete is tried only once the lock is held and the book's
            // data is found.
            bool deleted = BackRecLock(alarm) == 1 && app && BackAlarmDelete(app->ReminderTable, alarm);
            if (BackRecIsLocked(alarm)) BackRecUnlock(alarm);
            BackRecClose(alarm, 0);
            if (!deleted) {
                // An error already raised by the store is kept, and the general text is used only
                // when there is none.
                if (!UtilIsErrorPending()) UtilRaiseError(1, "The task's alarm could not be deleted.");
                return false;
            }
        }
        // The handle in the state is separate from the record closed above and has to be freed on
        // its own.
        if (s->alarm) AlarmFreeHandle(book, nullptr, &s->alarm);
        s->alarm = 0;
    }
    return OnDatesGiven(s, code);
}

// A date field: typing into it or entering it while No dates is chosen chooses dates.
bool OnDateField(TodoTaskDialogState* s, int id, WORD code) {
    HWND dialog = s->window;
    // Read once at the start, because the branches below change the choice.
    bool undated = Checked(dialog, IDC_TASK_NO_DATES);
    bool ok = true;
    if (code == kFieldError) {
        ok = false;
        if (!UtilIsErrorPending()) UtilRaiseError(86, "The date is not one the field can read.");
    } else if (code == EN_CHANGE && undated) {
        char text[64] = "";
        GetDlgItemTextA(dialog, id, text, sizeof text);
        // One or two characters do not switch the choice yet: "3/" leaves No dates alone, while
        // "3/1" chooses dates. An emptied field therefore cannot turn dates back on either.
        if (strlen(text) > 2) {
            SetDatesChoice(dialog, true);
            // Only the other field is filled in. Showing the one being typed into could replace
            // the user's text with a kept date.
            int other = id == IDC_TASK_START ? IDC_TASK_DUE : IDC_TASK_START;
            ok = ShowField(s, other, other == IDC_TASK_START ? s->startField : s->dueField);
        }
    } else if ((code == kFieldActivated || code == EN_SETFOCUS) && undated) {
        // Nothing has been typed yet when the field is merely entered, so both fields can be
        // filled.
        SetDatesChoice(dialog, true);
        ok = ShowDateFields(s);
    }
    UpdateButtons(s);
    return ok;
}

bool OnStartField(TodoTaskDialogState* s, WORD code) { return OnDateField(s, IDC_TASK_START, code); }
bool OnDueField(TodoTaskDialogState* s, WORD code) { return OnDateField(s, IDC_TASK_DUE, code); }

// A picked start or due date keeps the due date on or after the start.
bool OnDatePicked(TodoTaskDialogState* s, WORD code) {
    if (code == kFieldError) {
        if (!UtilIsErrorPending()) UtilRaiseError(86, "The date is not one the field can read.");
        return false;
    }
    if (code != kDatePicked) return true;
    TesDateTime start{}, due{};
    if (!TodoTaskReadDate(s->startField, &start) || !TodoTaskReadDate(s->dueField, &due)) return false;
    // With either field blank there is no pair to compare.
    if (IsMarker(start) || IsMarker(due)) return true;
    // Only the days should count. With a start at 14:00 and a due time of 9:00 on the same day,
    // the due date would otherwise look earlier than the start.
    start.hour = start.minute = start.second = 0;
    due.hour = due.minute = due.second = 0;
    // False means the due date can stand; otherwise due now holds the date to write back.
    if (!TodoDueFollowsStart(start, &due)) return true;
    return SetInnerDate(s->dueField, due) &&
           SendDlgItemMessageA(s->window, IDC_TASK_DUE, UTIL_FIELD_REFRESH, 0, 0) != UTIL_CTL_FAIL;
}

bool OnCompleted(TodoTaskDialogState* s, WORD) { return ShowCompletionField(s); }

bool OnCompletionPicked(TodoTaskDialogState* s, WORD code) {
    if (code == kFieldError) {
        if (!UtilIsErrorPending()) UtilRaiseError(86, "The date is not one the field can read.");
        return false;
    }
    if (code != kDatePicked) return true;
    // Picking a completion date implies that the task is completed, so the box is ticked before
    // ShowCompletionField reads it. Unticked, the field would be blanked and the pick would vanish
    // from view.
    if (!Checked(s->window, IDC_TASK_COMPLETED)) Check(s->window, IDC_TASK_COMPLETED, true);
    return ShowCompletionField(s);
}

bool OnCompletionField(TodoTaskDialogState* s, WORD code) {
    if (code == kFieldError) {
        if (!UtilIsErrorPending()) UtilRaiseError(86, "The date is not one the field can read.");
        return false;
    }
    if (code != kFieldActivated && code != EN_SETFOCUS) return true;
    // With the box already ticked the field is showing its date, so entering it again changes
    // nothing.
    if (Checked(s->window, IDC_TASK_COMPLETED)) return true;
    Check(s->window, IDC_TASK_COMPLETED, true);
    return ShowField(s, IDC_TASK_COMPLETION, s->completionField);
}

bool OnOk(TodoTaskDialogState* s, WORD) {
    // The save answers 0 for failure and 1 for saved; with any other answer the dialog stays open
    // without a message. OnAdd treats 2 the same way.
    int result = TodoTaskDlgSave(s);
    if (result == 0) {
        // The edits stay for the user to mend or cancel.
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The task was not saved.");
        return false;
    }
    // DestroyWindow sends WM_DESTROY at once and Destroy lets go of the state, so s must not be
    // used after this call.
    if (result == 1) DestroyWindow(s->window);
    return true;
}

bool OnCancel(TodoTaskDialogState* s, WORD) {
    TodoTaskDlgCancel(s);
    // An error is reported while the dialog still exists to own the message. Returning true then
    // keeps Inner from reporting to a window that is gone.
    Report(s->window);
    DestroyWindow(s->window);
    return true;
}

bool OnAdd(TodoTaskDialogState* s, WORD) {
    HWND dialog = s->window;
    int result = TodoTaskDlgSave(s);
    if (result == 0) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The task was not saved.");
        return false;
    }
    if (result == 2) return true;
    // The appointments made so far belong to the task just saved (which linked them), and
    // stay in the book.
    while (s->made) {
        TodoMadeAppointment* next = s->made->next;
        // Closing gives up only this dialog's handle to the record. Emptying the list also keeps
        // Destroy from closing the same records again.
        BackRecClose(s->made->appointment, 0);
        LocalFree(s->made);
        s->made = next;
    }
    // The task itself is saved by now, so a failed reset is reported here and the command still
    // counts as done.
    bool ok = TodoTaskDlgReset(s);
    if (!ok) Report(dialog);
    // The saved task can no longer be cancelled, so the button now offers to close the dialog.
    SetDlgItemTextA(dialog, IDCANCEL, LoadText(IDS_TASK_CLOSE).c_str());
    UpdateButtons(s);
    return true;
}

bool OnAlarm(TodoTaskDialogState* s, WORD) {
    TesDateTime date{}, dayStart{}, dayEnd{};
    if (!TodoTaskReadDate(s->startField, &date)) return false;
    if (!SectGetCalendarDayHours(s->section, &dayStart, &dayEnd)) return false;
    // A task without a start date has its alarm based on today.
    if (IsMarker(date)) UtilGetNow(&date);
    date.hour = dayStart.hour, date.minute = dayStart.minute, date.second = dayStart.second;
    TesDateTime dates[3] = {date, dayStart, dayEnd};
    // With a work day from 8:30 to 17:00 the call receives 8 * 60 + 30 = 510 as the starting
    // minute and 17 - 8 = 9 as the number of hours. The minutes of the end time do not enter that
    // last figure.
    int answer = AlarmEditEntryAlarm(s->window, s->task, &s->alarm, dates, dayStart.hour * 60 + dayStart.minute, 5,
                                     dayEnd.hour - dayStart.hour);
    UpdateButtons(s);
    // Both 0 and -1 come back as failure, but the user sees a message only when an error is
    // pending.
    return answer != -1 && answer != 0;
}

bool OnRepeat(TodoTaskDialogState* s, WORD) {
    TesDateTime date{};
    if (!TodoTaskReadDate(s->startField, &date)) return false;
    date.hour = date.minute = date.second = date.hundredths = 0;
    // The rule and the change date are passed by address, so what the repeat dialog sets stays in
    // the state after it closes.
    int answer = RepeatRunDialog(s->window, s->task, &s->rule, &date, AppGetCachedString(IDS_TODO_NOUN), FALSE, &s->changeFrom,
                                 s->hadRepeat);
    if (answer == -1 || answer == 0) return false;
    // A usable rule makes No dates unavailable, so the buttons are worked out again.
    UpdateButtons(s);
    return true;
}

bool OnCost(TodoTaskDialogState* s, WORD) { return CostRunCostDialog(s->window, s->task) != 0; }

bool OnMakeAppointment(TodoTaskDialogState* s, WORD) { return TodoTaskDlgMakeAppointment(s); }

struct CommandRow {
    int id;
    // Receives the notification code from the high word of wParam. False makes Inner report the
    // pending error, and the dialog stays open.
    bool (*run)(TodoTaskDialogState* s, WORD code);
};

// The outer date fields and their inner controls have separate rows: typing and focus arrive from
// the outer ones, picked dates from the inner ones.
static const CommandRow kCommands[] = {
    {IDOK, OnOk},
    {IDCANCEL, OnCancel},
    {IDC_TASK_START_INNER, OnDatePicked},
    {IDC_TASK_DUE_INNER, OnDatePicked},
    {IDC_TASK_COMPLETION_INNER, OnCompletionPicked},
    {IDC_TASK_COMPLETED, OnCompleted},
    {IDC_TASK_TEXT, OnText},
    {IDC_TASK_NO_DATES, OnNoDates},
    {IDC_TASK_DATES, OnDatesGiven},
    {IDC_TASK_START, OnStartField},
    {IDC_TASK_DUE, OnDueField},
    {IDC_TASK_COMPLETION, OnCompletionField},
    {IDC_TASK_ADD, OnAdd},
    {IDC_TASK_ALARM, OnAlarm},
    {IDC_TASK_REPEAT, OnRepeat},
    {IDC_TASK_COST, OnCost},
    {IDC_TASK_MAKE_APPT, OnMakeAppointment},
};

// Ending: every handle the dialog held goes, the task's unsaved changes with it.
void Destroy(TodoTaskDialogState* s) {
    // The book is found through the dialog's owner, so it is looked up while the window still
    // exists. The rule is freed before the task is closed because RepeatFreeRule takes the task as
    // well.
    HWND book = TodoTaskBook(s);
    // 1
    if (s->linkSource) EntryReleaseTempRecord(book, s->linkSource);
    s->linkSource = nullptr;
    // 2
    if (Usable(s->rule)) RepeatFreeRule(book, s->task, &s->rule);
    if (s->alarm) AlarmFreeHandle(book, nullptr, &s->alarm);
    // 3
    if (Usable(s->task)) {
        // Reverting comes before the lock is given up. A record that was never stored has no
        // earlier state to return to and is simply closed.
        if (BackRecIsStored(s->task)) BackRecRevert(s->task);
        if (BackRecIsLocked(s->task)) BackRecUnlock(s->task);
        BackRecClose(s->task, 0);
    }
    s->task = 0;
    // 4
    if (HWND list = InnerOf(s->window, IDC_TASK_CATEGORIES)) CatReleaseListItems(list);
    // 5
    SectionInstance* section = s->section;
    // The section is told only after the task has been unlocked and closed, so its handlers do not
    // meet a record this dialog still holds.
    if (book) PumpRaiseEventEvent(book, PUMP_MSG_SECTION_IDLE, 0, (LPARAM)section, nullptr, nullptr);
    // 6
    for (TodoMadeAppointment* node = s->made; node;) {
        // The next pointer is read before LocalFree takes the node away.
        TodoMadeAppointment* next = node->next;
        BackRecClose(node->appointment, 0);
        LocalFree(node);
        node = next;
    }
    s->made = nullptr;
    HWND dialog = s->window;
    TodoTaskListFree(s);
    AppRemoveModeless(dialog);
}

INT_PTR CALLBACK Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message's number is known only at run time, so it cannot be a case label. Without a
    // state the topic for a new task is used.
    if (message == UtilGetHelpMessage()) {
        TodoTaskDialogState* s = StateOf(dialog);
        return UtilAnswerDialogHelp(dialog, lParam, TodoTaskHelpTopic(s ? s->isNew : TRUE));
    }
    switch (message) {
    case WM_INITDIALOG: {
        // The state comes in through lParam here; later messages look it up by window instead.
        auto* s = (TodoTaskDialogState*)lParam;
        bool ok = false;
        try {
            ok = Init(dialog, s);
        } catch (...) {
            // The half-built dialog is taken down first, then the error travels on to the caller.
            DestroyWindow(dialog);
            throw;
        }
        if (!ok) DestroyWindow(dialog);
        return FALSE;
    }
    case WM_COMMAND: {
        TodoTaskDialogState* s = StateOf(dialog);
        // Controls can send commands while no state is registered for the window; those go to the
        // default handling.
        if (!s) break;
        for (const CommandRow& row : kCommands)
            if (row.id == LOWORD(wParam)) {
                if (!row.run(s, HIWORD(wParam))) Report(dialog);
                // Returns straight after the handler, which may have destroyed the dialog and its
                // state.
                return TRUE;
            }
        break;
    }
    case WM_DRAWITEM:
        CatDrawListItem(dialog, (const DRAWITEMSTRUCT*)lParam);
        return TRUE;
    case WM_MEASUREITEM:
        CatMeasureListItem(dialog, (MEASUREITEMSTRUCT*)lParam);
        return TRUE;
    case WM_DESTROY:
        if (TodoTaskDialogState* s = StateOf(dialog)) Destroy(s);
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

}  // namespace

// A blank field is not a failure: the call succeeds and the date is a marker, which callers test
// for separately.
bool TodoTaskReadDate(HWND inner, TesDateTime* out) {
    return inner && SendMessageA(inner, UTIL_DATE_GET, 0, (LPARAM)out) != UTIL_CTL_FAIL;
}

// Falls back to the owner itself when no book window is found for it, and gives null when the
// dialog has no owner.
HWND TodoTaskBook(const TodoTaskDialogState* s) {
    HWND owner = GetWindow(s->window, GW_OWNER);
    HWND book = owner ? BookGetWindow(owner) : nullptr;
    return book ? book : owner;
}

// Empties the dialog and gives it a fresh record, both at start-up for a new task and after Add
// has saved one. A false return can leave the state without a task, which the other functions
// allow for by testing Usable.
bool TodoTaskDlgReset(TodoTaskDialogState* s) {
    HWND dialog = s->window;
    HWND book = TodoTaskBook(s);
    // 1
    SetDlgItemTextA(dialog, IDC_TASK_TEXT, "");
    // Set before ShowDateFields reads it. Blanking keeps the dates shown until now, so choosing
    // dates for the next task offers them again.
    SetDatesChoice(dialog, false);
    SendDlgItemMessageA(dialog, IDC_TASK_CATEGORIES, UTIL_FIELD_SET_TEXT, 0, (LPARAM) "");
    for (int id : kPriorityRadios) Check(dialog, id, id == IDC_TASK_PRIORITY_NONE);
    Check(dialog, IDC_TASK_COMPLETED, false);
    Check(dialog, IDC_TASK_PRIVATE, false);
    SetFocus(GetDlgItem(dialog, IDC_TASK_TEXT));
    // 2
    if (!ShowDateFields(s) || !ShowCompletionField(s)) return false;
    // 3: the record of the task saved before belongs to the book now
    if (Usable(s->task)) {
        if (BackRecIsLocked(s->task)) BackRecUnlock(s->task);
        BackRecClose(s->task, 0);
    }
    s->task = BackRecCreate(s->section->sectionTable);
    if (!Usable(s->task)) {
        // An unusable handle is reset to 0, so later tests see plainly that there is no task.
        s->task = 0;
        if (!UtilIsErrorPending()) UtilRaiseError(1, "No new task could be made.");
        return false;
    }
    s->isNew = TRUE;
    s->wasCompleted = FALSE;
    s->hadRepeat = FALSE;
    UtilClearDateTime(&s->changeFrom);
    // 4
    if (Usable(s->rule)) RepeatFreeRule(book, s->task, &s->rule);
    // The rule and the alarm belonged to the previous task and must not carry over to the new
    // record.
    s->rule = 0;
    if (s->alarm) AlarmFreeHandle(book, nullptr, &s->alarm);
    s->alarm = 0;
    // 5
    SetEnabled(dialog, IDC_TASK_REPEAT, false);
    // A fresh task has no dates yet, and both commands need them; UpdateButtons turns them on once
    // dates are chosen.
    SetEnabled(dialog, IDC_TASK_ALARM, false);
    return true;
}

INT_PTR CALLBACK TodoTaskDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, Inner);
}
