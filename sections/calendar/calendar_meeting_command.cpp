// Making an appointment a meeting, from its context menu or the book's meeting command: the
// in-tray's scheduling dialog takes the times and subject, the appointment is saved through
// the repeat services with its notices, and its attendees are linked to their contacts.
#include "calendar.h"

#include <string.h>

#include "refresh.h"
#include "appointments/appointments.h"
#include "appointments/appt_fields.h"
#include "book/book.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "net/net.h"
#include "tsutil.h"

using namespace appt;

namespace {

const int kCancelled = 2;

// What the command holds until it ends: the entry's lock, the dialog's subject, the
// directory cache and the repeat rule.
struct MeetingRun {
    HWND window;
    BackRecord entry;
    bool locked = false;
    char* subject = nullptr;
    BackDirCache cache = nullptr;
    INT_PTR rule = 0;
    MeetingRun(HWND w, BackRecord e) : window(w), entry(e) {}
    ~MeetingRun() {
        try {
            if (Usable(rule)) RepeatFreeRule(window, entry, &rule);
        } catch (CTesException*) {
        }
        if (subject) LocalFree(subject);
        if (cache) BackDirCacheClose(cache);
        if (locked && BackRecIsLocked(entry)) BackRecUnlock(entry);
    }
};

// The calendar that shows the entry: its year view stands for the calendar after it.
SectionInstance* CalendarOf(HWND window, BackRecord entry) {
    auto* view = (SectionInstance*)EntryFindSectionView(window, entry);
    if (view && view->type == CAL_YEAR_VIEW_TYPE) view = view->next;
    return view && view->type == CAL_SECTION_TYPE ? view : nullptr;
}

int Schedule(MeetingRun& run) {
    HWND window = run.window;
    BackRecord entry = run.entry;
    if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    SectionInstance* calendar = CalendarOf(window, entry);
    if (!calendar) return PUMP_CONTINUE;
    TesDateTime start{}, end{};
    if (!GetDate(entry, CAL_FIELD_START, &start) || !GetDate(entry, CAL_FIELD_END, &end)) {
        UtilRaiseError(1, "The appointment has no times.");
        return PUMP_FAIL;
    }
    const char* stored = BackFieldGetText(entry, CAL_FIELD_SUBJECT, 0);
    char subject[256] = "";
    lstrcpynA(subject, stored ? stored : "", sizeof subject);
    int lockResult = 0;
    if (!BookLockEntry(window, (INT_PTR)entry, &lockResult)) return PUMP_FAIL;
    run.locked = true;

    TesDateTime newStart = start, newEnd = end;
    SchedMeetingDetails details = {};
    int answer = SchedRunMeetingDialog(window, calendar, (INT_PTR)entry, &newStart, &newEnd, subject, &details,
                                       &run.subject);
    if (answer == -1) return PUMP_FAIL;
    if (answer == kCancelled) return PUMP_HANDLED;

    if (CompareDateTimes(newStart, start) != 0 && !SetDate(entry, CAL_FIELD_START, newStart)) return PUMP_FAIL;
    if (CompareDateTimes(newEnd, end) != 0 && !SetDate(entry, CAL_FIELD_END, newEnd)) return PUMP_FAIL;
    if (run.subject && run.subject[0] && strcmp(run.subject, subject) != 0 &&
        !BackFieldSet(entry, CAL_FIELD_SUBJECT, run.subject, -1))
        return PUMP_FAIL;

    run.cache = BackDirCacheOpen(calendar->session);
    if (!run.cache) return PUMP_FAIL;
    INT_PTR alarm = 0;
    CalSaveContext context = {};
    context.dirCache = run.cache;
    context.section = calendar;
    context.master = entry;
    context.alarm = &alarm;
    RepeatOpenRule(window, (INT_PTR)entry, &run.rule, 0, nullptr);
    int saved = CalSaveThroughRepeats(window, entry, &run.rule, &context, -1, nullptr, FALSE);
    if (saved == 0) return PUMP_FAIL;
    if (saved == kCancelled) return PUMP_HANDLED;
    AppQueueEntryRefresh(window, calendar);
    return CalLinkAttendeeContacts(window, &context, entry, 0) ? PUMP_HANDLED : PUMP_FAIL;
}

}  // namespace

int CalScheduleMeetingCommand(PumpMsg* msg, uintptr_t* data) {
    auto entry = (BackRecord)data[0];
    if (!Usable(entry)) return PUMP_CONTINUE;
    try {
        MeetingRun run(msg->window, entry);
        return Schedule(run);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
