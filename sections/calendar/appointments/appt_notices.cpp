// Meeting notices around a save: a moved or re-pencilled meeting asks the in-tray to tell
// its attendees, a deleted one to cancel it; the chairperson's mail options say what the
// user is told afterwards.
#include "appointments.h"

#include "appointments_res.h"
#include "appt_fields.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"
#include "util_dialog.h"
#include "util_error.h"

using namespace appt;

namespace {

const WPARAM kUndoCommand = 2001;

// Set when a past occurrence was left without a cancellation; the next cancellation that
// asks the mail options tells the user once.
bool g_pastOccurrence = false;

// Closes the scheduling object on each way out; 0 and the error answer -1 are left alone.
struct SchedGuard {
    INT_PTR object = 0;
    ~SchedGuard() {
        if (Usable(object)) BackSchedClose(object);
    }
};

struct NoticeGuard {
    INT_PTR notice = 0;
    ~NoticeGuard() {
        if (Usable(notice)) BackSchedNoticeFree(notice);
    }
};

// Raises a request to the in-tray: 2 handled, 1 nobody took it, 0 failed.
int RaiseToInTray(HWND window, UINT message, void* request) {
    return PumpRaiseEventEvent(window, message, 0, (LPARAM)request, nullptr, nullptr);
}

// The chairperson value goes in as the text argument of the message. The answer is true whatever
// happens, so callers can return it as their own.
bool ShowChairMessage(HWND window, UINT text, INT_PTR chair) {
    UtilMessageBox(window, nullptr, nullptr, text, MB_OK | MB_ICONINFORMATION, (const char*)chair);
    return true;
}

// Asks the mail options of the meeting's in-tray and tells the user unless they say not to:
// false on failure or missing chairperson information.
bool TellAfterSend(HWND window, SectionInstance* section, INT_PTR chair, UINT text) {
    CalMailOptionsRequest options = {section, 4, {0, 0}, 0};
    // Nobody taking the request counts as failure here, just like an error.
    if (RaiseToInTray(window, CAL_MSG_MAIL_OPTIONS, &options) != PUMP_HANDLED) return false;
    // Checked before the chairperson, so a user who wants no messages gets true even when that
    // information is missing.
    if (options.flags & CAL_MAIL_QUIET) return true;
    if (!chair) return false;
    return ShowChairMessage(window, text, chair);
}

// After a failure that the in-tray already saw: the change is undone.
void UndoAfterFailedNotice(HWND window) {
    PumpRaiseEventEvent(window, WM_COMMAND, kUndoCommand, 0, nullptr, nullptr);
    PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
}

// Works out what changed against the stored state, sends one notice to the in-tray and then
// follows its answer. True means that the save may go on, also when there was nothing to tell. The
// raised flag is set just before the request leaves, so the caller knows whether a failure came
// after the in-tray may have acted.
bool NoticeStep(HWND window, CalSaveContext* c, BackRecord entry, BackRecord attached, BackRecord rule,
                int occurrence, INT_PTR w1, INT_PTR w2, INT_PTR w3, bool* raised) {
    // 1: only a scheduled meeting's stored state tells what changed.
    bool kept = Usable(attached) && KindIs(attached, "3");
    bool timeChanged = false, pencilChanged = false;
    int pencil = 0;
    if (kept) {
        TesDateTime s1{}, e1{}, s0{}, e0{};
        bool have = GetDate(entry, CAL_FIELD_START, &s1) && GetDate(entry, CAL_FIELD_END, &e1) &&
                    GetDate(attached, CAL_FIELD_START, &s0) && GetDate(attached, CAL_FIELD_END, &e0);
        // A date that cannot be read on either side counts as a moved meeting.
        timeChanged = !have || CompareDateTimes(s1, s0) != 0 || CompareDateTimes(e1, e0) != 0;
        pencil = GetInt(entry, CAL_FIELD_PENCILLED);
        // The pencilled state is compared just when the time is the same, so a move outranks it
        // and the two flags are not both set.
        if (!timeChanged && pencil != GetInt(attached, CAL_FIELD_PENCILLED)) pencilChanged = true;
    }
    // 2
    SchedGuard sched;
    // A meeting already stored has its own scheduling object; any other entry uses that of the
    // master being saved.
    sched.object = BackSchedOpen(kept ? entry : c->master);
    if (sched.object == -1) return false;
    if (sched.object) {
        const char* id = BackFieldExists(entry, CAL_FIELD_MESSAGE_ID) ? BackFieldGetText(entry, CAL_FIELD_MESSAGE_ID, 0)
                                                                       : nullptr;
        // An id is made when the field is there but empty. An entry without the field is left
        // without one.
        if (id && !*id) {
            char made[81] = "";
            int flag = 0;
            if (!BackSchedMakeMessageId(sched.object, made, &flag) ||
                !BackFieldSetText(entry, CAL_FIELD_MESSAGE_ID, 0, made, -1))
                return false;
        }
    } else if (!timeChanged && !pencilChanged) {
        // No scheduling object and no change: an ordinary appointment ends here. A stored meeting
        // that did change goes on without an object, since the in-tray may supply one.
        return true;
    }
    // A rewrite that changed neither time nor pencilled state has nothing to tell.
    if (kept && !timeChanged && !pencilChanged) return true;
    // 3
    if (kept && sched.object && BackSchedWasSent(sched.object)) {
        BOOL userIsChair = FALSE;
        if (!BackSchedGetChair(sched.object, &userIsChair)) return false;
        if (userIsChair) {
            // Once the notice was sent, the chairperson's change of the pencilled state is
            // announced as a move, so pencilling alone gives CAL_NOTICE_MOVED. For other users a
            // change of time is dropped and a change of the pencilled state is what can remain.
            timeChanged = timeChanged || pencilChanged;
            pencilChanged = false;
        } else {
            timeChanged = false;
        }
        if (!timeChanged && !pencilChanged) return true;
    }
    // 4
    NoticeGuard notice;
    // The rule goes along for entries that were not yet a meeting; a notice about an existing one
    // gets none.
    notice.notice = BackSchedNoticeCreate(entry, kept ? 0 : rule, w1, w2);
    if (!Usable(notice.notice)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The meeting notice could not be made.");
        return false;
    }
    CalNoticeRequest request = {};
    request.window = window;
    request.section = c->section;
    request.master = c->master;
    request.entry = entry;
    request.notice = notice.notice;
    request.schedObject = sched.object;
    // A move comes first, then the pencilled state by its new value: 1 gives CAL_NOTICE_PENCILLED,
    // 0 gives CAL_NOTICE_CONFIRMED. With neither flag set the meeting is new.
    request.kind = timeChanged ? CAL_NOTICE_MOVED : pencilChanged ? (pencil ? CAL_NOTICE_PENCILLED : CAL_NOTICE_CONFIRMED)
                                                                  : CAL_NOTICE_NEW;
    request.passOn = (uintptr_t)w3;
    request.occurrence = occurrence;
    request.withRule = Usable(rule);
    *raised = true;
    int answer = RaiseToInTray(window, CAL_MSG_MEETING_NOTICE, &request);
    if (answer == PUMP_FAIL) return false;
    // Nobody took the request: the save goes on and the entry's kind stays as it was.
    if (answer != PUMP_HANDLED) return true;
    // 5: the in-tray may have opened or replaced the scheduling object.
    if (request.schedObject != sched.object) {
        // The old object moves to a guard that closes it at the end of this block, while sched
        // takes over the new one. Each is thus closed once.
        SchedGuard replaced;
        replaced.object = sched.object;
        sched.object = request.schedObject;
    }
    // Without an object after a handled request the entry is no meeting, so its kind becomes "0".
    // Kind "3" is what the next save looks for in step 1 to compare times.
    if (!sched.object) return SetKind(entry, "0");
    if (!SetKind(entry, "3")) return false;
    BOOL userIsChair = FALSE;
    INT_PTR chair = BackSchedGetChair(sched.object, &userIsChair);
    if (!chair) return false;
    // The user is told about a move at occurrence 0 alone, so occurrences 1, 2 and on of a series
    // add no further messages. Notice mode and suppressed notices keep it quiet as well.
    bool tell = timeChanged && !c->noticeMode && !c->noNotices && occurrence == 0;
    if (userIsChair) {
        if (tell && !TellAfterSend(window, c->section, chair, IDS_APPT_MOVED_SENT)) return false;
        // Resources are booked for the chairperson whether or not a message was shown. The stored
        // state goes along when there was one.
        if (!CalBookResources(window, entry, kept ? attached : 0, sched.object, c)) return false;
    } else if (timeChanged) {
        if (tell) {
            CalMailOptionsRequest options = {c->section, 4, {0, 0}, 0};
            if (RaiseToInTray(window, CAL_MSG_MAIL_OPTIONS, &options) != PUMP_HANDLED) return false;
            if (!(options.flags & CAL_MAIL_QUIET) && !BackSchedGetOptions(sched.object))
                ShowChairMessage(window, IDS_APPT_ONLY_CHAIR_MOVES, chair);
        }
        // Only the chairperson moves a meeting: the entry keeps its stored time.
        TesDateTime s0{}, e0{};
        // Both stored dates are read before either is set, and they are back in the entry before
        // it is shown and selected below.
        if (!Usable(attached) || !GetDate(attached, CAL_FIELD_START, &s0) || !GetDate(attached, CAL_FIELD_END, &e0) ||
            !SetDate(entry, CAL_FIELD_START, s0) || !SetDate(entry, CAL_FIELD_END, e0))
            return false;
        SectionOpenEntryRequest show = {c->section, (uintptr_t)entry};
        if (!PumpRaiseEventEvent(window, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)&show, nullptr, nullptr)) return false;
        BookSelectEntry(window, entry);
    }
    return true;
}

}  // namespace

BOOL CalSendMeetingNotices(HWND window, CalSaveContext* context, BackRecord entry, BackRecord attached,
                           BackRecord rule, int occurrence, INT_PTR word1, INT_PTR word2, INT_PTR word3) {
    bool raised = false;
    // A failure before the request went out has nothing to undo. After that point the change is
    // undone, since the in-tray may already have dealt with the notice.
    bool ok = NoticeStep(window, context, entry, attached, rule, occurrence, word1, word2, word3, &raised);
    if (!ok && raised) UndoAfterFailedNotice(window);
    return ok;
}

BOOL CalSendCancelNotices(HWND window, CalSaveContext* c, BackRecord entry, BackRecord, BackRecord, int occurrence,
                          INT_PTR word1, INT_PTR word2) {
    // 1: a meeting that is over is not cancelled.
    TesDateTime end{}, now{};
    UtilGetNow(&now);
    // An end date that is a placeholder does not count as past. TRUE lets the deletion go on
    // without a notice, and the flag remembers this for the first occurrence outside notice mode.
    if (GetDate(entry, CAL_FIELD_END, &end) && !IsPlaceholder(end) && CompareDateTimes(end, now) < 0) {
        if (occurrence == 0 && !c->noticeMode) g_pastOccurrence = true;
        return TRUE;
    }
    // An entry that is no meeting has nobody to tell.
    SchedGuard sched;
    sched.object = BackSchedOpen(entry);
    if (sched.object == -1) return FALSE;
    if (!sched.object) return TRUE;
    // 2
    NoticeGuard notice;
    notice.notice = BackSchedNoticeCreate(entry, 0, word1, word2);
    if (!Usable(notice.notice)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The meeting notice could not be made.");
        return FALSE;
    }
    CalNoticeRequest request = {};
    request.window = window;
    request.section = c->section;
    request.master = c->master;
    request.entry = entry;
    request.notice = notice.notice;
    request.schedObject = sched.object;
    request.kind = CAL_NOTICE_CANCELLED;
    request.contextNotice = c->notice;
    request.occurrence = occurrence;
    int answer = RaiseToInTray(window, CAL_MSG_MEETING_NOTICE, &request);
    if (answer == PUMP_FAIL) return FALSE;
    if (request.schedObject != sched.object) {
        SchedGuard replaced;
        replaced.object = sched.object;
        sched.object = request.schedObject;
    }
    // With nobody answering, or no scheduling object left, there is no chairperson to ask about
    // and the deletion goes on.
    if (answer != PUMP_HANDLED || !sched.object) return TRUE;
    // 3
    BOOL userIsChair = FALSE;
    INT_PTR chair = BackSchedGetChair(sched.object, &userIsChair);
    bool quietCase = occurrence != 0 || c->noticeMode || c->noNotices;
    if (userIsChair) {
        // The flag outranks the quiet case once. If occurrence 0 is over, it sets the flag;
        // occurrence 1 is still to come, so it asks the mail options and clears the flag;
        // occurrence 2 then ends here.
        if (!g_pastOccurrence && quietCase) return TRUE;
        g_pastOccurrence = false;
        if (!CalAskMailOptions(window, c->section, chair, sched.object, 1)) return FALSE;
        return CalUnbookResources(window, entry, c->master, sched.object, c);
    }
    // For other users too the flag brings the question even in a quiet case, and it is cleared
    // before asking so that it works once.
    if (g_pastOccurrence) {
        g_pastOccurrence = false;
        return CalAskMailOptions(window, c->section, chair, sched.object, 0);
    }
    if (quietCase) return TRUE;
    return CalAskMailOptions(window, c->section, chair, sched.object, 0);
}

// With reminder set, the reminder text is shown and the object is not used. Without it, the
// cancellation text is shown when BackSchedGetOptions gives 0. A quiet setting ends both cases
// with TRUE before the chairperson is checked.
BOOL CalAskMailOptions(HWND window, SectionInstance* section, INT_PTR chair, INT_PTR object, int reminder) {
    CalMailOptionsRequest options = {section, 4, {0, 0}, 0};
    if (RaiseToInTray(window, CAL_MSG_MAIL_OPTIONS, &options) != PUMP_HANDLED) return FALSE;
    if (options.flags & CAL_MAIL_QUIET) return TRUE;
    if (!chair) return FALSE;
    if (reminder) return ShowChairMessage(window, IDS_APPT_REMINDER_SENT, chair);
    if (!BackSchedGetOptions(object)) ShowChairMessage(window, IDS_APPT_CANCEL_SENT, chair);
    return TRUE;
}

BOOL CalReleaseSchedule(HWND, SectionInstance*, BackRecord entry) {
    // No usable entry, like an entry without a scheduling object, counts as success; an error
    // while opening the object gives FALSE.
    if (!Usable(entry)) return TRUE;
    INT_PTR object = BackSchedOpen(entry);
    if (object == -1) return FALSE;
    return !object || BackSchedClose(object);
}

BOOL CalLinkAttendeeContacts(HWND, CalSaveContext* c, BackRecord entry, BackRecord attached) {
    if (Usable(attached) && !KindIs(entry, "3")) return TRUE;
    INT_PTR object = BackSchedOpen(Usable(attached) ? entry : c->master);
    if (object == -1) return FALSE;
    // Attendees with address-book references come with the scheduling dialog; a meeting
    // has none to link before then.
    if (object) BackSchedClose(object);
    return TRUE;
}
