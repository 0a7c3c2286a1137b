// Booking conflicts: before an appointment is written at a new time, the other appointments
// of its calendar that overlap it are looked for; an overlap matters only when one of the two
// must not be double-booked. The same day query gives the time span control its busy times.
#include "appointments.h"

#include <string.h>

#include "query_by_date.h"
#include "appt_fields.h"
#include "framework/section_instance.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_error.h"

using namespace appt;

namespace {

TesDateTime StartOfDay(TesDateTime d) {
    d.hour = d.minute = d.second = d.hundredths = 0;
    return d;
}

TesDateTime DayAfter(TesDateTime d) {
    d = StartOfDay(d);
    UtilAddDays(&d, 1);
    return d;
}

// Frees the row list of a day query on every exit.
struct RowList {
    BackRecord* rows = nullptr;
    ~RowList() {
        if (rows && rows != (BackRecord*)-1) BackRecListFree(rows);
    }
    bool Failed() const { return rows == (BackRecord*)-1; }
};

// The field as a number; false when the record lacks it.
bool ReadFlag(BackRecord record, int field, int* out) {
    int flag = 0;
    const void* value = BackFieldGet(record, field, &flag);
    if (!value && !BackFieldExists(record, field)) {
        UtilRaiseError(1, "An appointment lacks its don't-double-book field.");
        return false;
    }
    *out = value ? *(const int32_t*)value : 0;
    return true;
}

int RunCheckAttendees(INT_PTR object);

// Two handles on one stored record: their identities (field 0) are equal.
bool SameRecord(BackRecord a, BackRecord b) {
    if (!BackRecIsStored(a) || !BackRecIsStored(b)) return false;
    const void* ia = BackFieldGet(a, 0, nullptr);
    const void* ib = BackFieldGet(b, 0, nullptr);
    return ia && ib && memcmp(ia, ib, 8) == 0;
}

// The in-tray's scheduling object of the master, asked for with 6142.
int RunCheckRemote(HWND window, CalSaveContext* context) {
    INT_PTR request[7] = {(INT_PTR)context->section, (INT_PTR)context->master, 1, 1, 0, 0, 0};
    int answer = PumpRaiseEventEvent(window, CAL_MSG_SCHED_OBJECT, 0, (LPARAM)request, nullptr, nullptr);
    if (answer == PUMP_FAIL) return -1;
    if (answer == PUMP_HANDLED && request[4]) return RunCheckAttendees(request[4]);
    return 0;
}

// The attendees are walked so that one without information fails the search; none of them
// reports a conflict of its own.
int RunCheckAttendees(INT_PTR object) {
    INT_PTR attendee = BackSchedAttendeeFirst(object);
    while (attendee) {
        if (attendee == -1) return -1;
        if (!BackSchedGetAttendeeInfo(attendee)) return -1;
        attendee = BackSchedAttendeeNext(object);
    }
    return 0;
}

}  // namespace

int CalCheckRemoteConflicts(HWND window, CalSaveContext* context) { return RunCheckRemote(window, context); }

int CalCheckAttendees(INT_PTR object) { return RunCheckAttendees(object); }

int CalFindConflicts(HWND window, CalConflictPass* pass, BackRecord entry, CalConflictProc callback,
                     const TesDateTime* start, const TesDateTime* end, CalSaveContext* context) {
    if (!start || !end || !context) {
        UtilRaiseError(1, "A conflict search needs its times and context.");
        return -1;
    }
    SectionInstance* owner = context->section ? CalFindOwningSection(context->section) : nullptr;
    if (!owner) owner = context->section;
    // Every day the appointment covers is searched, not only its first: a long appointment
    // meets one that is booked on a later day of it.
    TesDateTime day = StartOfDay(*start);
    TesDateTime after = DayAfter(CompareDateTimes(*end, *start) > 0 ? *end : *start);
    RowList list;
    list.rows = AppQueryRowsByDate(BackRecGetTable(entry), CAL_FIELD_START, &day, &after, nullptr);
    if (list.Failed()) return -1;
    int own = 0;
    bool ownRead = false;
    int found = 0;
    for (BackRecord* p = list.rows; p && *p; ++p) {
        if (*p == (BackRecord)-1) continue;
        int overlap = BackConflictTest(entry, *p, start, end);
        if (overlap == -1) return -1;
        if (!(overlap & 1)) continue;
        int other = 0;
        if (!ReadFlag(*p, CAL_FIELD_NO_DOUBLE_BOOK, &other)) return -1;
        if (!ownRead) {
            if (!ReadFlag(entry, CAL_FIELD_NO_DOUBLE_BOOK, &own)) return -1;
            ownRead = true;
        }
        if (!other && !own) continue;
        found = 1;
        if (!callback) return 1;
        if (!callback(window, pass, *p, nullptr)) return -1;
    }
    int attendees = 0;
    if (!context->noticeMode && owner && CalQueryMailSection(window, owner, entry))
        attendees = RunCheckRemote(window, context);
    else if (context->schedBlock && context->schedBlock->object)
        attendees = RunCheckAttendees(context->schedBlock->object);
    if (attendees == -1) return -1;
    return found || attendees ? 1 : 0;
}

int CalCheckAndWrite(HWND window, BackRecord entry, BackRecord previous, int mode, CalSaveContext* context) {
    TesDateTime start{}, end{};
    if (!GetDate(entry, CAL_FIELD_START, &start) || !GetDate(entry, CAL_FIELD_END, &end)) {
        UtilRaiseError(1, "An appointment without its dates cannot be checked for conflicts.");
        return -1;
    }
    if (mode == 3 && Usable(previous)) {
        TesDateTime s0{}, e0{};
        if (GetDate(previous, CAL_FIELD_START, &s0) && GetDate(previous, CAL_FIELD_END, &e0) &&
            CompareDateTimes(s0, start) == 0 && CompareDateTimes(e0, end) == 0)
            return 1;
    }
    int conflicts = CalFindConflicts(window, nullptr, entry, nullptr, &start, &end, context);
    if (conflicts == -1) return -1;
    if (conflicts == 0) return 1;
    int answer = CalRunConflictDialog(window, entry, &start, &end, context);
    if (answer == -1) return -1;
    if (answer == 2) return 0;
    if (!SetDate(entry, CAL_FIELD_START, start) || !SetDate(entry, CAL_FIELD_END, end)) return -1;
    return 1;
}

BOOL CalFillBusyTimes(HWND spanControl, BackRecord entry, const TesDateTime* date) {
    if (!date) return FALSE;
    TesDateTime day = StartOfDay(*date), next = DayAfter(*date);
    if (SendMessageA(spanControl, UTIL_TRACK_CLEAR_BUSY, 0, 0) == UTIL_CTL_FAIL) return FALSE;
    RowList list;
    list.rows = AppQueryRowsByDate(BackRecGetTable(entry), CAL_FIELD_START, &day, &next, nullptr);
    if (list.Failed()) return FALSE;
    int index = 0;
    for (BackRecord* p = list.rows; p && *p; ++p) {
        if (*p == (BackRecord)-1) continue;
        if (SameRecord(*p, entry)) continue;
        UtilBusyBlock block{};
        TesDateTime rowEnd{};
        if (!GetDate(*p, CAL_FIELD_START, &block.start) || !GetDate(*p, CAL_FIELD_END, &rowEnd)) continue;
        if (CompareDateTimes(block.start, next) > 0) break;
        block.minutes = (int)CalMinutesBetween(&block.start, &rowEnd);
        if (SendMessageA(spanControl, UTIL_TRACK_ADD_BUSY, ++index, (LPARAM)&block) == UTIL_CTL_FAIL) return FALSE;
    }
    return TRUE;
}
