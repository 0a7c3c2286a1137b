// The appointment dialog "APPOINTMENT": setting its controls up, loading the record into
// them, keeping OK and Add in step with the subject, one function per command, and letting
// go of everything when it ends.
#include "appt_dialog_private.h"

#include <string.h>

#include <string>

#include "pump_msgs.h"
#include "app_state.h"
#include "modeless.h"
#include "appointments_res.h"
#include "appt_fields.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "bookfile/cost_codes.h"
#include "framework/section_instance.h"
#include "entry/alarms.h"
#include "entry/entry.h"
#include "net/net.h"
#include "render/settings.h"
#include "sections/calendar/calendar.h"
#include "sections/sect_options.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_dialog.h"
#include "util_error.h"
#include "util_life.h"

using namespace appt;

namespace {

// The high byte of each setup value is the inner id and the low byte the rest of the setup: 12804
// = 50 * 256 + 4. A changed inner id must be changed here, in kDateInner or kSpanInner, and so in
// the command table.
const WPARAM kDateSetup = 12804;      // inner id 50, a date field
const WPARAM kSpanSetup = 13057;      // inner id 51, a time span
const LPARAM kSpanStyle = 32;
const WPARAM kCategorySetup = 13314;  // inner id 52, a category list
const LPARAM kCategoryFill = 16;
const UINT kDateInner = 50, kSpanInner = 51;
// OnMeeting sizes its subject buffer from this limit plus one for the terminator, so the two must
// stay in step.
const UINT kSubjectLimit = 29999;
const int kCaptionChars = 80;
const int kMinWriteAccess = 3;
const UINT kMailCheckMenuItem = 1025;
const DWORD kNoGroupScheduling = 0x8;

// Controls a read-only dialog disables; 118, 120 and 125 stay usable.
const int kReadOnlyDisabled[] = {IDC_APPT_SUBJECT, IDC_APPT_DATE, IDC_APPT_SPAN, IDC_APPT_DURATION,
                                 IDC_APPT_CATEGORIES, IDC_APPT_PENCILLED, IDC_APPT_NO_DOUBLE, IDC_APPT_PRIVATE,
                                 IDC_APPT_LINK, IDC_APPT_TODAY, IDC_APPT_ADD, IDC_APPT_REPEAT, IDOK};

// Null for a dialog that is not in the list; the callers in Inner test for that.
CalApptDialogState* StateOf(HWND dialog) { return CalApptListFind(*CalApptDialogs(), dialog); }

// Folds a missing control and a control's failure answer into one false, so that setup steps can
// be chained with ||. It suits only messages that report failure as UTIL_CTL_FAIL.
bool Ask(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    return control && SendMessageA(control, message, wParam, lParam) != UTIL_CTL_FAIL;
}
bool GetControlDate(HWND control, UINT message, TesDateTime* out) { return Ask(control, message, 0, (LPARAM)out); }
// The date is taken by value, so the pointer sent refers to a local copy that lives only until
// SendMessageA returns.
bool SetControlDate(HWND control, UINT message, TesDateTime d) { return Ask(control, message, 0, (LPARAM)&d); }

// Minutes after midnight. Without calendar options the workday runs from 480 (8:00) to 1080
// (18:00) and an appointment lasts 60 minutes.
int WorkDayStart(const CalApptDialogState* s) { return s->calendar ? s->calendar->options.workDayStart : 480; }
int WorkDayEnd(const CalApptDialogState* s) { return s->calendar ? s->calendar->options.workDayEnd : 1080; }
int DefaultDuration(const CalApptDialogState* s) { return s->calendar ? s->calendar->options.defaultDuration : 60; }

// Keeps the day and replaces the time: 510 becomes hour 8, minute 30. Minutes must lie from 0 to
// 1439 to give an hour of that same day.
TesDateTime AtMinutes(TesDateTime day, int minutes) {
    day.hour = (uint8_t)(minutes / 60);
    day.minute = (uint8_t)(minutes % 60);
    day.second = day.hundredths = 0;
    return day;
}

std::string LoadText(UINT id) {
    // The buffer starts empty, so a string that cannot be loaded comes back as empty text.
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// The section's name as its section row keeps it.
std::string SectionName(const CalApptDialogState* s) {
    const char* name = s->section && s->section->sectionRecord
                           ? BackFieldGetText(s->section->sectionRecord, SECTIONS_FIELD_TABLE_NAME, 0)
                           : nullptr;
    return name ? name : "";
}

// Sets up the outer fields first, because their inner windows are asked for only after that. False
// means the dialog cannot be used, and Inner then destroys it.
bool SetUpControls(HWND dialog, CalApptDialogState* s) {
    SendDlgItemMessageA(dialog, IDC_APPT_SUBJECT, EM_LIMITTEXT, kSubjectLimit, 0);
    HWND date = GetDlgItem(dialog, IDC_APPT_DATE), span = GetDlgItem(dialog, IDC_APPT_SPAN);
    HWND duration = GetDlgItem(dialog, IDC_APPT_DURATION), categories = GetDlgItem(dialog, IDC_APPT_CATEGORIES);
    // The bounds are minutes, 1440 being a full day of 24 * 60; the section's default duration
    // goes in with them.
    UtilNumFieldRange range = {0, 1440, DefaultDuration(s), 5};
    if (!Ask(date, UTIL_FIELD_SETUP, kDateSetup, 0) || !Ask(span, UTIL_FIELD_SETUP, kSpanSetup, kSpanStyle) ||
        !Ask(duration, UTIL_NUM_SET_RANGE, 0, (LPARAM)&range) ||
        !Ask(categories, UTIL_FIELD_SETUP, kCategorySetup, 0))
        return false;
    // Later date messages go straight to these inner windows, not to the outer fields. A failure
    // code comes back in place of a handle, which is why both null and UTIL_CTL_FAIL are tested
    // below.
    s->spanControl = (HWND)SendMessageA(span, UTIL_FIELD_INNER, 0, 0);
    s->dateControl = (HWND)SendMessageA(date, UTIL_FIELD_INNER, 0, 0);
    s->durationControl = duration;
    if (!s->spanControl || (LRESULT)s->spanControl == UTIL_CTL_FAIL || !s->dateControl ||
        (LRESULT)s->dateControl == UTIL_CTL_FAIL)
        return false;
    // The controls are brought into step around a date; loading puts the record's in.
    TesDateTime today{};
    UtilGetNow(&today);
    if (!SetControlDate(s->dateControl, UTIL_DATE_SET, today)) return false;
    if (!BookSyncDateTracker(dialog, s->spanControl, s->dateControl, s->durationControl, nullptr, TRUE)) return false;
    if (!Ask(categories, UTIL_FIELD_SETUP, kCategorySetup, kCategoryFill)) return false;
    HWND list = (HWND)SendMessageA(categories, UTIL_FIELD_INNER, 0, 0);
    // End hands the same list to CatReleaseListItems, so what is filled in here has its release
    // there.
    if (list && (LRESULT)list != UTIL_CTL_FAIL) CatFillListBox(list);
    HWND link = GetDlgItem(dialog, IDC_APPT_LINK);
    if (s->linkCaption) {
        SetWindowTextA(link, s->linkCaption);
        CheckDlgButton(dialog, IDC_APPT_LINK, BST_CHECKED);
    } else {
        ShowWindow(link, SW_HIDE);
    }
    return true;
}

void SetEnabled(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on); }

// The flag matters as much as the disabled controls: CalApptCanSave reads it, and without it the
// next subject change would enable OK again. Calling this twice does no harm.
void MakeReadOnly(HWND dialog, CalApptDialogState* s) {
    s->readOnly = TRUE;
    for (int id : kReadOnlyDisabled) SetEnabled(dialog, id, false);
}

// A new record of the section, starting at the default start or today at the workday start.
BackRecord MakeRecord(CalApptDialogState* s, bool afterAdd) {
    // The caller owns the record returned; 0 means it could not be made.
    BackRecord record = BackRecCreate(s->section->sectionTable);
    if (!Usable(record)) return 0;
    TesDateTime start{};
    // The default start serves only the first record. After an Add the next one starts today at
    // the workday start, for example 8:00, and with 60 minutes ends at 9:00.
    if (UtilIsValidDate(&s->defaultStart) && !afterAdd) {
        start = s->defaultStart;
    } else {
        UtilGetNow(&start);
        start = AtMinutes(start, WorkDayStart(s));
    }
    TesDateTime end = AddMinutes(start, DefaultDuration(s));
    // A new appointment starts out protected from double-booking. The field must be present in any
    // case, since the conflict search fails on a record that lacks it.
    int32_t one = 1;
    if (!SetDate(record, CAL_FIELD_START, start) || !SetDate(record, CAL_FIELD_END, end) ||
        !BackFieldSet(record, CAL_FIELD_NO_DOUBLE_BOOK, &one, 1)) {
        // The half-filled record has no other owner yet, so it is closed here before failing.
        BackRecClose(record, 0);
        return 0;
    }
    return record;
}

// Prepares what depends on the record being new or stored: caption, Add button, write access and
// repeat context. It leaves the field contents to CalApptLoad, which calls it only while needsLoad
// is set.
bool LoadState(HWND dialog, CalApptDialogState* s, bool afterAdd) {
    std::string name = SectionName(s);
    char caption[kCaptionChars + 1] = "";
    if (s->isNew) {
        CalApptFormatCaption(LoadText(IDS_APPT_NEW_CAPTION).c_str(), name.c_str(), caption, sizeof caption);
        SetWindowTextA(dialog, caption);
        // A record that the state already holds is kept; one is made only when there is none.
        if (!s->record) {
            s->record = MakeRecord(s, afterAdd);
            if (!s->record) return false;
        }
        // Access 0 fails the load, 1 and 2 open the dialog read-only, and 3 or more allows Add.
        int access = BackRecGetAccess(s->record);
        if (access == 0) return false;
        if (access >= kMinWriteAccess) {
            ShowWindow(GetDlgItem(dialog, IDC_APPT_ADD), SW_SHOW);
            SetEnabled(dialog, IDC_APPT_ADD, true);
            s->noAdd = FALSE;
        } else {
            MakeReadOnly(dialog, s);
        }
    } else {
        CalApptFormatCaption(LoadText(IDS_APPT_EDIT_CAPTION).c_str(), name.c_str(), caption, sizeof caption);
        SetWindowTextA(dialog, caption);
        SetEnabled(dialog, IDC_APPT_ADD, false);
        ShowWindow(GetDlgItem(dialog, IDC_APPT_ADD), SW_HIDE);
        // Hiding the button is not enough: noAdd also stops CalApptUpdateButtons from enabling it
        // with each subject change.
        s->noAdd = TRUE;
        if (BackRecGetAccess(s->record) < kMinWriteAccess) MakeReadOnly(dialog, s);
    }
    // Covers a dialog whose state was marked read-only beforehand although the record's access
    // would allow writing; the flag alone disables no control.
    if (s->readOnly) MakeReadOnly(dialog, s);
    s->repeatContext = FileGetRepeatContext(CalApptBook(s));
    // Cleared only at the end, so a load that failed part way is still marked as due.
    s->needsLoad = FALSE;
    return true;
}

}  // namespace

// Finds the book window through the dialog's owner and falls back to the owner itself. The result
// is null when the dialog has no owner.
HWND CalApptBook(const CalApptDialogState* s) {
    HWND owner = GetWindow(s->dialog, GW_OWNER);
    HWND book = owner ? BookGetWindow(owner) : nullptr;
    return book ? book : owner;
}

// Puts the name in place of the first %1 only: "%1 - New" with "Work" gives "Work - New". A
// pattern without %1 stays as it is, and a text too long for the buffer is cut to size - 1
// characters and still terminated.
void CalApptFormatCaption(const char* pattern, const char* name, char* out, size_t size) {
    if (!out || !size) return;
    std::string text = pattern ? pattern : "";
    size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, name ? name : "");
    lstrcpynA(out, text.c_str(), (int)size);
}

int CalApptHelpTopic(BOOL isNew) { return isNew ? HELP_ID_APPT_NEW : HELP_ID_APPT_STORED; }

BOOL CalApptCanSave(BOOL subjectEmpty, BOOL readOnly) { return !subjectEmpty && !readOnly; }

// Only the length of the subject counts, so a single space is enough to enable saving. Add follows
// OK unless noAdd is set.
void CalApptUpdateButtons(CalApptDialogState* s) {
    BOOL empty = GetWindowTextLengthA(GetDlgItem(s->dialog, IDC_APPT_SUBJECT)) == 0;
    BOOL can = CalApptCanSave(empty, s->readOnly);
    SetEnabled(s->dialog, IDOK, can);
    if (!s->noAdd) SetEnabled(s->dialog, IDC_APPT_ADD, can);
}

// Brings the controls in line with the record, making that record first if needed. With afterAdd
// true the date, span and duration controls keep what they show, and the record's dates are not
// read.
bool CalApptLoad(CalApptDialogState* s, bool afterAdd) {
    HWND dialog = s->dialog;
    // 1
    if (s->needsLoad && !LoadState(dialog, s, afterAdd)) return false;
    // Read only now, because LoadState may just have created the record.
    BackRecord r = s->record;
    // 2
    if (s->isNew && s->initialSubject) {
        SetDlgItemTextA(dialog, IDC_APPT_SUBJECT, s->initialSubject);
        // Equal start and end select nothing and put the caret behind the prefilled subject, ready
        // for typing on.
        int length = (int)strlen(s->initialSubject);
        SendDlgItemMessageA(dialog, IDC_APPT_SUBJECT, EM_SETSEL, length, length);
    } else {
        const char* subject = BackFieldGetText(r, CAL_FIELD_SUBJECT, 0);
        SetDlgItemTextA(dialog, IDC_APPT_SUBJECT, subject ? subject : "");
    }
    // 3
    if (!afterAdd) {
        TesDateTime start{}, end{};
        if (!GetDate(r, CAL_FIELD_START, &start) || !GetDate(r, CAL_FIELD_END, &end)) {
            UtilRaiseError(1, "The appointment has no start or end.");
            return false;
        }
        // Whole hours of the workday: (1080 - 480) / 60 = 10. A workday shorter than an hour, or
        // one that ends before it starts, is shown as one hour.
        int hours = (WorkDayEnd(s) - WorkDayStart(s)) / 60;
        // The date first: the span may only show the days around it.
        if (!SetControlDate(s->dateControl, UTIL_DATE_SET, start) ||
            !BookSyncDateTracker(dialog, s->spanControl, s->dateControl, s->durationControl, s->dateControl, TRUE))
            return false;
        // The shown stretch begins at the workday start of the appointment's day, not at the
        // appointment itself.
        if (!SetControlDate(s->spanControl, UTIL_TRACK_SET_SHOWN, AtMinutes(start, WorkDayStart(s))) ||
            !Ask(s->spanControl, UTIL_TRACK_SET_HOURS, (WPARAM)(hours > 0 ? hours : 1), 0) ||
            !SetControlDate(s->spanControl, UTIL_TRACK_SET_START, start) ||
            !SetControlDate(s->spanControl, UTIL_TRACK_SET_END, end))
            return false;
        // The second sync names the span as the changed control, because its start and end were
        // set after the first one.
        if (!BookSyncDateTracker(dialog, s->spanControl, s->dateControl, s->durationControl, s->spanControl, TRUE))
            return false;
    }
    // 4
    s->repeating = GetInt(r, CAL_FIELD_REPEAT) != 0;
    if (BackFieldGetSize(r, CAL_FIELD_CATEGORIES) > 1) {
        const void* categories = BackFieldGet(r, CAL_FIELD_CATEGORIES, nullptr);
        if (categories) SendDlgItemMessageA(dialog, IDC_APPT_CATEGORIES, UTIL_FIELD_SET_TEXT, 0, (LPARAM)categories);
    }
    CheckDlgButton(dialog, IDC_APPT_PRIVATE, GetInt(r, CAL_FIELD_PRIVATE) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_APPT_PENCILLED, GetInt(r, CAL_FIELD_PENCILLED) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_APPT_NO_DOUBLE, GetInt(r, CAL_FIELD_NO_DOUBLE_BOOK) ? BST_CHECKED : BST_UNCHECKED);
    // 5
    memset(&s->shownDay, 0, sizeof s->shownDay);
    // 6
    bool meeting = BackSchedIsMeeting(r) != FALSE;
    if (meeting) {
        // The rule is fetched only to learn whether one exists. Its handle is closed at once and
        // repeatingMeeting keeps the answer.
        BackRecord rule = 0;
        if (s->repeatContext && BackRepeatGetRule(s->repeatContext, r, &rule, 0, nullptr) && Usable(rule)) {
            s->repeatingMeeting = TRUE;
            BackRecClose(rule, 0);
        }
        SetDlgItemTextA(dialog, IDC_APPT_MEETING, LoadText(IDS_APPT_MEETING_BUTTON).c_str());
        SetEnabled(dialog, IDC_APPT_PRIVATE, false);
    }
    // 7
    SetEnabled(dialog, IDC_APPT_MEETING, !s->repeating);
    // Meeting and repeating exclude each other: a repeating appointment loses the Meeting button,
    // a meeting the Repeat button. The read-only test keeps this line from enabling a button that
    // MakeReadOnly disabled.
    if (!s->readOnly) SetEnabled(dialog, IDC_APPT_REPEAT, !meeting);
    SetFocus(GetDlgItem(dialog, IDC_APPT_SUBJECT));
    // Comes after the subject is filled in and readOnly and noAdd are settled, since the buttons
    // depend on all three.
    CalApptUpdateButtons(s);
    return true;
}

namespace {

// The busy times follow the day the span shows.
bool RefreshBusyTimes(CalApptDialogState* s) {
    // The controls notify while they are set up, before a record is loaded into them.
    if (!Usable(s->record)) return true;
    TesDateTime start{};
    if (!GetControlDate(s->spanControl, UTIL_TRACK_GET_START, &start)) return false;
    // A move within the same day needs no new query. Loading zeroes shownDay, so the first refresh
    // after a load does not stop here.
    if (SameDay(start, s->shownDay)) return true;
    if (!CalFillBusyTimes(s->spanControl, s->record, &start)) return false;
    // Remembered only after the fill succeeded, so that a failed one is tried again at the next
    // change.
    s->shownDay = start;
    return true;
}

bool OnSubject(CalApptDialogState* s, WORD code) {
    if (code == EN_CHANGE) CalApptUpdateButtons(s);
    return true;
}

// The sync must come first: the busy times are looked up for the span's start, which follows a
// change in the date control only through the sync.
bool OnTimesChanged(CalApptDialogState* s, HWND changed) {
    if (!BookSyncDateTracker(s->dialog, s->spanControl, s->dateControl, s->durationControl, changed, TRUE))
        return false;
    return RefreshBusyTimes(s);
}

// Scrolls the span to today's workday start; the appointment's own start and end are not set.
bool OnToday(CalApptDialogState* s) {
    TesDateTime today{};
    UtilGetNow(&today);
    return SetControlDate(s->spanControl, UTIL_TRACK_SET_SHOWN, AtMinutes(today, WorkDayStart(s)));
}

bool OnAlarm(CalApptDialogState* s) {
    TesDateTime start{}, day{};
    if (!GetControlDate(s->spanControl, UTIL_TRACK_GET_START, &start) ||
        !GetControlDate(s->dateControl, UTIL_DATE_GET, &day))
        return false;
    // The day comes from the date control and the time of day from the span.
    start.year = day.year, start.month = day.month, start.day = day.day;
    TesDateTime dates[3] = {start, {}, {}};
    if (!SectGetCalendarDayHours(s->section, &dates[1], &dates[2])) return false;
    int hours = (WorkDayEnd(s) - WorkDayStart(s)) / 60;
    int answer = AlarmEditEntryAlarm(s->dialog, s->record, &s->alarm, dates, WorkDayStart(s), 5, hours);
    // Answers -1 and 0 count as failure and 2 leaves the record's alarm field alone; any other
    // answer sets it to 1. The alarm handle stays in the state until End frees it.
    if (answer == -1 || answer == 0) return false;
    if (answer != 2) return SetIntIfChanged(s->record, CAL_FIELD_ALARM, 1);
    return true;
}

bool OnRepeat(CalApptDialogState* s) {
    TesDateTime start{};
    if (!GetControlDate(s->spanControl, UTIL_TRACK_GET_START, &start)) return false;
    // The start goes in by pointer and is read back on answer 1, when the span is moved to it. Any
    // other answer except 0 and -1 changes no control.
    int answer = RepeatEditRule(s->dialog, s->record, &s->rule, &start, AppGetCachedString(70));
    if (answer == 0 || answer == -1) return false;
    if (answer == 1) {
        if (!SetControlDate(s->spanControl, UTIL_TRACK_MOVE_START, start)) return false;
        // As long as a usable rule is held, the appointment cannot be turned into a meeting.
        SetEnabled(s->dialog, IDC_APPT_MEETING, !Usable(s->rule));
    }
    return true;
}

bool OnCost(CalApptDialogState* s) { return CostRunCostDialog(s->dialog, s->record) != 0; }

// Works in three steps: make sure the section can schedule, wait out a running mail check, then
// run the meeting dialog. A refusal that was explained to the user, or a cancelled prompt, returns
// true; false is left for failures.
bool OnMeeting(CalApptDialogState* s) {
    HWND dialog = s->dialog;
    HWND book = CalApptBook(s);
    // 1
    if (!CalQueryMailSection(book, s->section, 0)) {
        DWORD flags = (DWORD)GetInt(s->section->sectionRecord, SECTIONS_FIELD_FLAGS);
        if (flags & kNoGroupScheduling) {
            UtilMessageBox(dialog, nullptr, nullptr, IDS_APPT_NO_SCHED_SECTION, MB_OK | MB_ICONEXCLAMATION);
            return true;
        }
        if (BackFileGetAccess(s->section->bookFile) <= kMinWriteAccess) {
            UtilMessageBox(dialog, nullptr, nullptr, IDS_APPT_NO_SCHED_ACCESS, MB_OK | MB_ICONEXCLAMATION);
            return true;
        }
        if (!CalHasInTray(book, s->section)) {
            UtilMessageBox(dialog, nullptr, nullptr, IDS_APPT_NO_INTRAY, MB_OK | MB_ICONEXCLAMATION);
            return true;
        }
        if (UtilMessageBox(dialog, nullptr, nullptr, IDS_APPT_SCHED_SETUP, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return true;
        if (PumpRaiseEventEvent(book, CAL_MSG_SCHEDULE_OPTIONS, (WPARAM)GetParent(dialog), (LPARAM) "SCHEDULEOPTIONS",
                                nullptr, nullptr) != PUMP_HANDLED)
            return true;
        SetFocus(GetDlgItem(dialog, IDC_APPT_MEETING));
        // Asked again, because a handled options request does not prove that the section was set
        // up for mail.
        if (!CalQueryMailSection(book, s->section, 0)) return true;
    }
    // 2
    HMENU menu = GetMenu(book);
    if (menu && (GetMenuState(menu, kMailCheckMenuItem, MF_BYCOMMAND) & MF_CHECKED)) {
        UtilMessageBox(dialog, nullptr, nullptr, IDS_APPT_MAIL_CHECKING, MB_OK | MB_ICONINFORMATION);
        return true;
    }
    // 3
    TesDateTime start{}, end{};
    if (!GetControlDate(s->spanControl, UTIL_TRACK_GET_START, &start) ||
        !GetControlDate(s->spanControl, UTIL_TRACK_GET_END, &end))
        return false;
    char subject[kSubjectLimit + 1];
    GetDlgItemTextA(dialog, IDC_APPT_SUBJECT, subject, sizeof subject);
    char* out = nullptr;
    SchedMeetingDetails details = {};
    int answer = SchedRunMeetingDialog(dialog, s->section, s->record, &start, &end, subject, &details, &out);
    // Freed before the answer is looked at, so each return below is covered.
    if (out) LocalFree(out);
    // Answer 2 ends without touching the controls and counts as success; -1 and 0 are failures.
    if (answer == -1 || answer == 2 || answer == 0) return answer != -1 && answer != 0;
    if (!SetControlDate(s->spanControl, UTIL_TRACK_SET_START, start) ||
        !SetControlDate(s->spanControl, UTIL_TRACK_SET_END, end))
        return false;
    SetDlgItemTextA(dialog, IDC_APPT_SUBJECT, subject);
    CalApptUpdateButtons(s);
    // The object is opened only to learn whether the record has become a meeting. Only a result of
    // 0 leaves Repeat enabled.
    INT_PTR object = BackSchedOpen(s->record);
    SetEnabled(dialog, IDC_APPT_REPEAT, object == 0);
    if (Usable(object)) BackSchedClose(object);
    return true;
}

// Ending: every handle the dialog held goes, the record's unsaved changes with it.
void End(CalApptDialogState* s) {
    // Taken first, as the releases below go through the book window and s->dialog is out of reach
    // once the state is freed.
    HWND book = CalApptBook(s);
    if (s->linkSource && book) EntryReleaseTempRecord(book, s->linkSource);
    s->linkSource = nullptr;
    if (Usable(s->rule)) RepeatFreeRule(book, s->record, &s->rule);
    if (s->alarm) AlarmFreeHandle(book, nullptr, &s->alarm);
    if (Usable(s->record)) {
        CalReleaseSchedule(book, s->section, s->record);
        // A stored record is reverted and unlocked while its handle is still open; closing comes
        // last. A record that was not stored has nothing to go back to and is just closed.
        if (BackRecIsStored(s->record)) {
            BackRecRevert(s->record);
            if (BackRecIsLocked(s->record)) BackRecUnlock(s->record);
        }
        BackRecClose(s->record, 0);
        s->record = 0;
    }
    // The list can still answer here: a parent gets WM_DESTROY before its child windows are
    // destroyed.
    HWND list = (HWND)SendDlgItemMessageA(s->dialog, IDC_APPT_CATEGORIES, UTIL_FIELD_INNER, 0, 0);
    if (list && (LRESULT)list != UTIL_CTL_FAIL) CatReleaseListItems(list);
    // Copied out because CalApptListFree lets go of the state, and both values are needed after
    // it.
    SectionInstance* section = s->section;
    HWND dialog = s->dialog;
    CalApptListFree(CalApptDialogs(), s);
    AppRemoveModeless(dialog);
    if (book) PumpRaiseEventEvent(book, PUMP_MSG_SECTION_IDLE, 0, (LPARAM)section, nullptr, nullptr);
}

// Ties a control id to its function; code is the notification from the high word of wParam.
struct CommandRow {
    int id;
    bool (*run)(CalApptDialogState* s, WORD code);
};

// Notifications other than a change are ignored and count as handled. The control passed on tells
// the sync which side the user changed.
bool RunDateChange(CalApptDialogState* s, WORD code) {
    return code != UTIL_NOTIFY_CHANGED || OnTimesChanged(s, s->dateControl);
}
bool RunSpanChange(CalApptDialogState* s, WORD code) {
    return code != UTIL_NOTIFY_CHANGED || OnTimesChanged(s, s->spanControl);
}
bool RunDurationChange(CalApptDialogState* s, WORD code) {
    return code != EN_CHANGE || OnTimesChanged(s, s->durationControl);
}
bool RunMeeting(CalApptDialogState* s, WORD) { return OnMeeting(s); }
bool RunToday(CalApptDialogState* s, WORD) { return OnToday(s); }
bool RunAlarm(CalApptDialogState* s, WORD) { return OnAlarm(s); }
bool RunRepeat(CalApptDialogState* s, WORD) { return OnRepeat(s); }
bool RunCost(CalApptDialogState* s, WORD) { return OnCost(s); }
bool RunOk(CalApptDialogState* s, WORD) {
    CalApptSave(s, false);
    return true;
}
bool RunAdd(CalApptDialogState* s, WORD) {
    CalApptSave(s, true);
    return true;
}
// DestroyWindow sends WM_DESTROY before it returns, and End frees the state there, so s must not
// be used after this call.
bool RunCancel(CalApptDialogState* s, WORD) {
    DestroyWindow(s->dialog);
    return true;
}

// The date and span fields are listed under their inner ids, 50 and 51, not under their outer
// control ids. Inner runs the first row that matches.
static const CommandRow kCommands[] = {
    {IDC_APPT_SUBJECT, OnSubject},
    {kDateInner, RunDateChange},
    {kSpanInner, RunSpanChange},
    {IDC_APPT_DURATION, RunDurationChange},
    {IDC_APPT_MEETING, RunMeeting},
    {IDC_APPT_TODAY, RunToday},
    {IDC_APPT_ALARM, RunAlarm},
    {IDC_APPT_REPEAT, RunRepeat},
    {IDC_APPT_COST, RunCost},
    {IDOK, RunOk},
    {IDC_APPT_ADD, RunAdd},
    {IDCANCEL, RunCancel},
};

INT_PTR CALLBACK Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message is fetched at run time, so it cannot be a case label of the switch.
    if (message == UtilGetHelpMessage()) {
        CalApptDialogState* s = StateOf(dialog);
        return UtilAnswerDialogHelp(dialog, lParam, CalApptHelpTopic(s ? s->isNew : TRUE));
    }
    switch (message) {
    case WM_INITDIALOG: {
        auto* s = (CalApptDialogState*)lParam;
        // The state arrives in lParam and gets its window handle here; later messages find it
        // through StateOf.
        s->dialog = dialog;
        bool ok = false;
        try {
            // Loading needs the inner control handles that setup stores, so it runs only when
            // setup succeeded.
            ok = SetUpControls(dialog, s) && CalApptLoad(s, false);
        } catch (...) {
            // The window is destroyed before the exception goes on, so no half-built dialog stays
            // on screen.
            DestroyWindow(dialog);
            throw;
        }
        if (!ok) DestroyWindow(dialog);
        // FALSE tells Windows to leave the focus alone; CalApptLoad has already put it on the
        // subject.
        return FALSE;
    }
    case WM_COMMAND: {
        CalApptDialogState* s = StateOf(dialog);
        if (!s) break;
        for (const CommandRow& row : kCommands)
            if (row.id == LOWORD(wParam)) {
                // The function's result is not used, and s is not touched afterwards because
                // Cancel may have freed it.
                row.run(s, HIWORD(wParam));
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
        // Every way of closing passes through here, a failed start included, so the cleanup sits
        // in this one place. A dialog without a listed state skips it.
        if (CalApptDialogState* s = StateOf(dialog)) End(s);
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

}  // namespace

// Hands each message to UtilOuterDialogProc together with Inner, which holds the dialog's own
// handling.
INT_PTR CALLBACK CalApptDialogOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, Inner);
}
