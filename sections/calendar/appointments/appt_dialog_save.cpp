// OK and Add of the appointment dialog: the controls into the record, the question for a
// past date, the save through the repeat services (with a repeat start chosen in the repeat
// dialog, the series is split there), the refresh and, for Add, the next new appointment.
#include "appt_dialog_private.h"

#include <string.h>

#include <string>

#include "pump_msgs.h"
#include "appointments_res.h"
#include "appt_fields.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "entry/alarms.h"
#include "entry/entry.h"
#include "sections/address/address.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"
#include "util_busy.h"
#include "util_controls.h"
#include "util_dialog.h"
#include "util_error.h"
#include "util_life.h"

using namespace appt;

namespace {

// Link kinds of the repeat chain that SaveSeries walks: back to the first entry of a series, and
// on from entry to entry.
const DWORD kLinkNext = 0x80, kLinkPrevious = 0x100;
// Field numbers of the repeat rule record. They are read and written on s->rule, not on the
// appointment, whose own dates sit in the CAL_FIELD fields.
const int kRuleStart = 6, kRuleEnd = 7;
const int kSplitFlags = 0x68, kLaterFlags = 55;
const int kPreferGoTo = 0x4;

// Folds a missing control and the UTIL_CTL_FAIL answer into one false, so callers can chain
// requests with || and stop at the first that fails.
bool Ask(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    return control && SendMessageA(control, message, wParam, lParam) != UTIL_CTL_FAIL;
}

int CompareDatesOnly(const TesDateTime& a, const TesDateTime& b) { return UtilCompareDates(&a, &b); }

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Step 1: what the controls hold goes into the record, each field only when it changed.
bool StoreControls(CalApptDialogState* s) {
    HWND dialog = s->dialog;
    BackRecord r = s->record;
    // The buffer has one character more than the reported length for the closing zero, which the
    // resize below cuts off again: "Lunch" reports 5, takes a buffer of 6 and ends as a string of
    // 5. Windows may report more than the real length, so the final size comes from strlen.
    int length = GetWindowTextLengthA(GetDlgItem(dialog, IDC_APPT_SUBJECT));
    std::string subject((size_t)length + 1, '\0');
    GetDlgItemTextA(dialog, IDC_APPT_SUBJECT, &subject[0], length + 1);
    subject.resize(strlen(subject.c_str()));
    const char* stored = BackFieldGetText(r, CAL_FIELD_SUBJECT, 0);
    if ((!stored || strcmp(stored, subject.c_str()) != 0) && !BackFieldSet(r, CAL_FIELD_SUBJECT, subject.c_str(), -1))
        return false;
    TesDateTime start{}, end{}, was{};
    // Both ends are read before either is written, so a failing control cannot leave a new start
    // beside an old end.
    if (!Ask(s->spanControl, UTIL_TRACK_GET_START, 0, (LPARAM)&start) ||
        !Ask(s->spanControl, UTIL_TRACK_GET_END, 0, (LPARAM)&end))
        return false;
    // A date that cannot be read from the record counts as changed and is written.
    if ((!GetDate(r, CAL_FIELD_START, &was) || CompareDateTimes(was, start) != 0) && !SetDate(r, CAL_FIELD_START, start))
        return false;
    if ((!GetDate(r, CAL_FIELD_END, &was) || CompareDateTimes(was, end) != 0) && !SetDate(r, CAL_FIELD_END, end))
        return false;
    // Taken from the controls' values and needed below: a length of 0 minutes makes the
    // appointment pencilled whatever the check box says.
    long minutes = CalMinutesBetween(&start, &end);
    // Categories come as a list of names, each ended by a zero and the list by an empty name.
    HWND categories = GetDlgItem(dialog, IDC_APPT_CATEGORIES);
    LRESULT catLength = SendMessageA(categories, UTIL_FIELD_TEXT_LENGTH, 0, 0);
    if (catLength > 0 && catLength != UTIL_CTL_FAIL) {
        std::string list((size_t)catLength + 2, '\0');
        LRESULT got = SendMessageA(categories, UTIL_FIELD_GET_TEXT, (WPARAM)list.size(), (LPARAM)&list[0]);
        if (got == UTIL_CTL_FAIL) return false;
        // Cut to the bytes the control says it copied, since the comparison below is by exact size
        // and content, zeros included.
        list.resize((size_t)got);
        int storedSize = BackFieldGetSize(r, CAL_FIELD_CATEGORIES);
        const void* now = storedSize > 0 ? BackFieldGet(r, CAL_FIELD_CATEGORIES, nullptr) : nullptr;
        // A two-byte list cannot hold a name, because even a one-letter name needs three bytes
        // with its own zero and the list's. It therefore equals a stored field of less than two
        // bytes, and an empty list does not rewrite an empty field.
        bool same = (now && (size_t)storedSize == list.size() && memcmp(now, list.data(), list.size()) == 0) ||
                    (list.size() == 2 && storedSize < 2);
        if (!same) {
            if (!BackFieldSet(r, CAL_FIELD_CATEGORIES, list.data(), 1)) return false;
            if (!CatAddMissingNames(CalApptBook(s), list.data())) return false;
        }
    }
    bool pencilled = Checked(dialog, IDC_APPT_PENCILLED);
    // The chain stops at the first field that fails. Busy follows the check box alone: a
    // zero-length appointment with the box clear is stored as pencilled and still as busy.
    return SetIntIfChanged(r, CAL_FIELD_PRIVATE, Checked(dialog, IDC_APPT_PRIVATE)) &&
           SetIntIfChanged(r, CAL_FIELD_PENCILLED, pencilled || minutes == 0) &&
           SetIntIfChanged(r, CAL_FIELD_NO_DOUBLE_BOOK, Checked(dialog, IDC_APPT_NO_DOUBLE)) &&
           SetIntIfChanged(r, CAL_FIELD_BUSY, pencilled ? 0 : 1);
}

const char* const kBrokenSeries = "A repeat link leads to no appointment.";

// A repeat link whose far record is gone: whatever the store said, the series is broken.
BackRecord BrokenLink() {
    // The store's own error is dropped first so that the message raised next is the one left
    // pending. The 0 returned serves both as no record and as the failed result of SaveSeries.
    UtilClearError();
    UtilRaiseError(1, kBrokenSeries);
    return 0;
}

// The record a link leads to, or none when it is gone; the link is closed.
BackRecord FarRecord(BackLink link) {
    BackRecord found = 0;
    try {
        found = BackLinkOpenDestRec(link);
    } catch (CTesException*) {
        found = 0;
    }
    BackLinkClose(link);
    return found;
}

// Step 5: through the repeat services, in one of three ways by the repeat start.
int SaveSeries(CalApptDialogState* s, CalSaveContext* context) {
    HWND book = CalApptBook(s);
    BackRecord r = s->record;
    TesDateTime ruleEnd{}, ruleStart{};
    // The series is split when a rule exists, the chosen repeat start is a valid date, the dialog
    // is repeating and that start is not on the day the rule ends. With a rule ending 31 May, a
    // start of 31 May is saved the ordinary way, 10 June takes the branch after the end and 10 May
    // the one before it.
    bool split = Usable(s->rule) && UtilIsValidDate(&s->repeatStart) && s->repeating &&
                 GetDate(s->rule, kRuleEnd, &ruleEnd) && !SameDay(s->repeatStart, ruleEnd);
    if (!split) return CalSaveThroughRepeats(book, r, &s->rule, context, -1, &s->repeatStart, FALSE);
    if (CompareDateTimes(s->repeatStart, ruleEnd) > 0) {
        // After the rule's end: the series goes on from the first entry that starts after it.
        BackRecord first = LinkFollowToEnd(r, kLinkPrevious, kBrokenSeries);
        if (!first) return 0;
        RecordRef firstRef(first);
        // The walk closes each record it leaves, and the first one is also closed by firstRef, so
        // the walk needs a reference of its own.
        BackRecAddRef(first);
        BackRecord at = first;
        for (;;) {
            TesDateTime start{};
            if (GetDate(at, CAL_FIELD_START, &start) && CompareDatesOnly(start, ruleEnd) > 0) break;
            BackLink link = BackLinkOpenFirst(at, kLinkNext);
            if (link == -1) {
                BackRecClose(at, 0);
                return 0;
            }
            // At the end of the chain the walk keeps the last entry, even if it does not start
            // after the rule's end.
            if (!link) break;
            BackRecord next = FarRecord(link);
            if (!Usable(next)) {
                // A broken chain must not pass for a saved series.
                BackRecClose(at, 0);
                return (int)BrokenLink();
            }
            BackRecClose(at, 0);
            at = next;
        }
        RecordRef atRef(at);
        INT_PTR noRule = 0;
        // The edited entry is saved first, without a rule. Unless that gives 1, the result goes
        // straight back and the rule is not applied to the later entries.
        int result = CalSaveThroughRepeats(book, r, &noRule, context, -1, nullptr, FALSE);
        if (result != 1) return result;
        return BackRepeatUpdate(book, s->repeatContext, at, &s->rule, "Appointment", CalSaveAppointment, nullptr,
                                context, kSplitFlags, &s->repeatStart, 0);
    }
    // Before the rule's end: the series is made again up to the last entry.
    if (!GetDate(s->rule, kRuleStart, &ruleStart)) return 0;
    TesDateTime keptStart = ruleStart;
    BackRecord last = LinkFollowToEnd(r, kLinkNext, kBrokenSeries);
    if (!last) return 0;
    RecordRef lastRef(last);
    TesDateTime lastStart{};
    if (!GetDate(last, CAL_FIELD_START, &lastStart)) return 0;
    // The repeat start takes the day of the last entry but keeps its own time of day.
    s->repeatStart.year = lastStart.year, s->repeatStart.month = lastStart.month, s->repeatStart.day = lastStart.day;
    INT_PTR noRule = 0;
    int result = CalSaveThroughRepeats(book, r, &noRule, context, -1, nullptr, FALSE);
    if (result != 1) return result;
    TesDateTime at = s->repeatStart;
    // The rule's start moves for the length of one save: its own time on the last entry's day. A
    // rule from 4 March 09:30 with a last entry on 20 May 14:00 becomes 20 May 09:30.
    at.hour = keptStart.hour, at.minute = keptStart.minute;
    if (!SetDate(s->rule, kRuleStart, at) || !BackRecWrite(s->rule, 0)) return 0;
    result = CalSaveThroughRepeats(book, last, &s->rule, context, kLaterFlags, &s->repeatStart, FALSE);
    // The old start goes back before the result is looked at, so it is restored after a result of
    // 0 or 2 as well. If the restore fails, the whole save counts as failed.
    if (!SetDate(s->rule, kRuleStart, keptStart) || !BackRecWrite(s->rule, 0)) return 0;
    return result;
}

// Closes the directory cache on each way out of the save block, early returns included.
struct DirCacheGuard {
    BackDirCache cache = nullptr;
    ~DirCacheGuard() {
        if (cache) BackDirCacheClose(cache);
    }
};

}  // namespace

// Runs the save in a fixed order: controls into the record, undo barrier, question for a past
// date, the save itself, refresh, notice to the caller's window, then close or start anew. A false
// return before the last step leaves the dialog open with its record. For Add the answer is that
// of CalApptLoad for the next appointment.
bool CalApptSave(CalApptDialogState* s, bool add) {
    HWND dialog = s->dialog;
    HWND book = CalApptBook(s);
    // 1
    if (!StoreControls(s)) return false;
    // 2
    if (!PumpRaiseEventEvent(book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return false;
    // 3
    TesDateTime start{}, today{};
    UtilGetNow(&today);
    // Days are compared, not times: at 15:00 a new appointment for 09:00 today raises no question,
    // one for yesterday does. Appointments that already existed are not asked about.
    if (s->isNew && GetDate(s->record, CAL_FIELD_START, &start) && CompareDatesOnly(start, today) < 0) {
        // The || binds tighter than the ?:, so either sign of a repeat picks the text for a
        // series.
        UINT question = s->repeating || Usable(s->rule) ? IDS_APPT_PAST_REPEAT : IDS_APPT_PAST_DATE;
        if (UtilMessageBox(dialog, nullptr, nullptr, question, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    }
    // 4
    BOOL storedBefore = BackRecIsStored(s->record);
    int result = 0;
    {
        // The block ends the wait state and closes the cache before any message or refresh below.
        UtilWaitScope busy;
        DirCacheGuard cache;
        cache.cache = BackDirCacheOpen(s->section->session);
        if (!cache.cache) return false;
        CalSaveContext context = {};
        context.dirCache = cache.cache;
        context.section = s->section;
        context.master = s->record;
        // The context points at the dialog's own alarm handle, so a change made through it is seen
        // when Add frees the handle.
        context.alarm = &s->alarm;
        if (s->linkSource && IsDlgButtonChecked(dialog, IDC_APPT_LINK) == BST_CHECKED)
            context.linkSelection = s->linkSource;
        // 5
        result = SaveSeries(s, &context);
    }
    // 6
    if (result == 0) {
        // A more exact error from a deeper step is kept; the general text is raised when none is
        // pending.
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The appointment was not saved.");
        return false;
    }
    // A result of 2 stops here without raising an error, and the dialog stays open.
    if (result == 2) return false;
    // 7
    CalendarState* state = s->calendar;
    BOOL goTo = state && (state->options.preferences & kPreferGoTo);
    if (!CalRefreshAfterSave(book, s->section, s->record, -1, goTo, goTo,
                             storedBefore ? CAL_CHANGE_CHANGED : CAL_CHANGE_ADDED))
        return false;
    if (!s->isNew && !AddrRefreshLinkPane(book, s->record)) return false;
    // 8
    if (s->notifySection && s->notifyWindow) {
        // The three words live on the stack, so their address is good for the length of this call.
        uintptr_t notice[3] = {(uintptr_t)s->notifySection, (uintptr_t)s->notifyWindow, (uintptr_t)s->record};
        if (!PumpRaiseEventEvent(book, PUMP_MSG_LINK_NEW_ENTRY, 0, (LPARAM)notice, nullptr, nullptr)) return false;
    }
    // 9
    if (!add) {
        // DestroyWindow runs the window's destroy messages before it returns, so the state is not
        // touched after it.
        DestroyWindow(dialog);
        return true;
    }
    if (!s->closeCaptionSet) {
        char text[128] = "";
        LoadStringA(UtilGetResourceModule(), IDS_APPT_CLOSE, text, sizeof text);
        SetDlgItemTextA(dialog, IDCANCEL, text);
        s->closeCaptionSet = TRUE;
    }
    // The rule, the alarm and the schedule go first because freeing the rule and the schedule
    // needs the record still open. The lock is released before the close for the same reason, and
    // the handle is then zeroed so that the state does not keep a closed record.
    if (Usable(s->rule)) RepeatFreeRule(book, s->record, &s->rule);
    if (s->alarm) AlarmFreeHandle(book, nullptr, &s->alarm);
    CalReleaseSchedule(book, s->section, s->record);
    if (BackRecIsLocked(s->record)) BackRecUnlock(s->record);
    BackRecClose(s->record, 0);
    s->record = 0;
    s->isNew = TRUE;
    s->needsLoad = TRUE;
    s->initialSubject = nullptr;
    return CalApptLoad(s, true);
}
