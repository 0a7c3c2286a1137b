// Entries of other sections copied into a calendar (a drop, a paste, a move between
// sections) become appointments: the copy gets a subject, a start and an end by the kind of
// section it came from, and a Planner event over several days repeats daily instead.
#include "calendar.h"

#include "appointments/appointments.h"
#include "appointments/appt_fields.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "tsutil.h"
#include "util_error.h"

using namespace appt;

namespace {

// Table types of the sections an entry can come from.
const DWORD kCalendarTable = 256, kPlannerTable = 512, kTodoTable = 768, kAnniversaryTable = 1536,
            kCallsTable = 1792;
const int kPlannerRow = 18;  // the Planner's row, kept as the appointment's field 18

// Fields of a repeat rule record, and the values that make a daily series over a count of days.
enum : int {
    kRuleKind = 3, kRuleInterval = 4, kRuleStart = 6, kRuleEnd = 7, kRuleEndMode = 8, kRuleCount = 9,
    kRuleCountUnit = 10, kRuleOption = 11,
};

// A repeat rule made here, given back unless the request takes it.
struct RuleGuard {
    HWND window = nullptr;
    INT_PTR rule = 0;
    ~RuleGuard() {
        if (Usable(rule)) RepeatFreeRule(window, 0, &rule);
    }
};

bool SetSubject(BackRecord copy, const char* text) {
    // Without a rendering the copy keeps the subject it was copied with.
    if (!text) return true;
    return BackFieldSet(copy, CAL_FIELD_SUBJECT, text, -1) != FALSE;
}

bool ReadSourceDate(BackRecord source, int field, TesDateTime* out) {
    if (GetDate(source, field, out)) return true;
    UtilRaiseError(1, "The entry copied into the calendar has no date.");
    return false;
}

TesDateTime AtMinuteOfDay(TesDateTime day, int minutes) {
    day.hour = (uint8_t)(minutes / 60);
    day.minute = (uint8_t)(minutes % 60);
    return day;
}

bool SetTimes(BackRecord copy, const TesDateTime& start, const TesDateTime& end) {
    return SetDate(copy, CAL_FIELD_START, start) && SetDate(copy, CAL_FIELD_END, end);
}

TesDateTime Today() {
    TesDateTime now{};
    UtilGetNow(&now);
    now.second = now.hundredths = 0;
    return now;
}

// A copy of a meeting carries none of the meeting's scheduling state.
bool AdaptAppointment(BackRecord source, BackRecord copy) {
    if (!BackFieldExists(source, CAL_FIELD_MESSAGE_ID)) return true;
    const char* id = BackFieldGetText(source, CAL_FIELD_MESSAGE_ID, 0);
    if (!id || !*id) return true;
    return CalClearScheduleFields(copy) != FALSE;
}

bool AdaptPlannerEvent(HWND window, EntryCopyRequest* request, BackRecord source, BackRecord copy) {
    if (!SetSubject(copy, request->text0)) return false;
    // The store answers a field never written with its default: that is no row either.
    int unset = 0;
    if (!BackFieldGet(source, kPlannerRow, &unset) || unset) {
        UtilRaiseError(1, "The Planner event copied into the calendar has no row.");
        return false;
    }
    if (!EntryFieldSetIntIfChanged(copy, CAL_FIELD_PENCILLED, EntryFieldGetInt(source, kPlannerRow), true))
        return false;
    TesDateTime start{}, end{};
    if (!ReadSourceDate(source, CAL_FIELD_START, &start) || !ReadSourceDate(source, CAL_FIELD_END, &end)) return false;
    TesDateTime appointmentEnd{};
    int days = 0;
    if (!CalPlannerCopySpan(&start, &end, &appointmentEnd, &days)) return true;
    RuleGuard made;
    made.window = window;
    if (!RepeatOpenRule(window, 0, &made.rule, 1, &start) || !Usable(made.rule)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "No repeat rule could be made for the Planner event.");
        return false;
    }
    const uint16_t zero = 0, one = 1, count = (uint16_t)(days + 1);
    BackRecord rule = (BackRecord)made.rule;
    if (!BackFieldSet(rule, kRuleKind, &zero, 1) || !BackFieldSet(rule, kRuleInterval, &zero, 1) ||
        !BackFieldSet(rule, kRuleStart, &start, 1) || !BackFieldSet(rule, kRuleEnd, &end, 1) ||
        !BackFieldSet(rule, kRuleEndMode, &one, 1) || !BackFieldSet(rule, kRuleCount, &count, 1) ||
        !BackFieldSet(rule, kRuleCountUnit, &zero, 1) || !BackFieldSet(rule, kRuleOption, &zero, 1))
        return false;
    if (!SetDate(copy, CAL_FIELD_END, appointmentEnd)) return false;
    request->passOn[0] = (uintptr_t)made.rule;
    made.rule = 0;
    return true;
}

bool AdaptTask(BackRecord source, BackRecord copy, const CalOptionSet& options) {
    TesDateTime date{};
    if (!ReadSourceDate(source, CAL_FIELD_START, &date)) return false;
    if (UtilIsDateMarker(date)) {
        date = Today();
    } else if (!UtilIsValidDate(&date)) {
        UtilRaiseError(1, "The task's date cannot be read.");
        return false;
    }
    date.second = date.hundredths = 0;
    TesDateTime start = AtMinuteOfDay(date, options.workDayStart);
    return SetTimes(copy, start, AddMinutes(start, options.workDayEnd - options.workDayStart));
}

bool AdaptAnniversary(BackRecord source, BackRecord copy, const CalOptionSet& options) {
    TesDateTime date{};
    if (!ReadSourceDate(source, CAL_FIELD_START, &date)) return false;
    TesDateTime start = AtMinuteOfDay(date, options.workDayStart);
    return SetTimes(copy, start, AddMinutes(start, options.defaultDuration));
}

bool AdaptOther(EntryCopyRequest* request, BackRecord copy, const CalOptionSet& options) {
    if (!SetSubject(copy, request->text0)) return false;
    TesDateTime start = AtMinuteOfDay(Today(), options.workDayStart);
    return SetTimes(copy, start, AddMinutes(start, options.defaultDuration));
}

bool Adapt(HWND window, SectionInstance* self, EntryCopyRequest* request) {
    auto source = (BackRecord)request->source;
    auto copy = (BackRecord)request->copy;
    BackTable table = BackRecGetTable(source);
    if (!Usable(table) || !Usable(copy)) {
        UtilRaiseError(1, "The entry copied into the calendar has no table.");
        return false;
    }
    const CalendarState* state = CalGetState(self);
    if (!state) {
        UtilRaiseError(1, "The calendar has no state.");
        return false;
    }
    switch (BackTableGetType(table)) {
    case kCalendarTable:
        return AdaptAppointment(source, copy);
    case kPlannerTable:
        return AdaptPlannerEvent(window, request, source, copy);
    case kTodoTable:
        return AdaptTask(source, copy, state->options);
    case kAnniversaryTable:
        return AdaptAnniversary(source, copy, state->options);
    case kCallsTable:
        return SetSubject(copy, request->text0);
    default:
        return AdaptOther(request, copy, state->options);
    }
}

}  // namespace

BOOL CalPlannerCopySpan(const TesDateTime* start, const TesDateTime* end, TesDateTime* appointmentEnd, int* days) {
    int wholeDays = 0, hours = 0, minutes = 0, seconds = 0;
    if (!UtilDateTimeDifference(start, end, &wholeDays, &hours, &minutes, &seconds) || wholeDays < 1) return FALSE;
    *days = (int)(UtilDayNumber(end->year, end->month, end->day) - UtilDayNumber(start->year, start->month, start->day));
    // The appointment covers the first day at the event's hours; an event that ends at an
    // earlier hour than it starts runs to the end of that day instead of ending before it begins.
    TesDateTime last = *start;
    last.hour = end->hour;
    last.minute = end->minute;
    last.second = end->second;
    last.hundredths = end->hundredths;
    if (CompareDateTimes(last, *start) < 0) {
        last.hour = 23;
        last.minute = 59;
        last.second = last.hundredths = 0;
    }
    *appointmentEnd = last;
    return TRUE;
}

int CalAdaptCopiedEntry(PumpMsg* msg, uintptr_t* data) {
    auto* self = data ? (SectionInstance*)data[0] : nullptr;
    auto* request = (EntryCopyRequest*)msg->lParam;
    if (!self || !request || request->target != self) return PUMP_CONTINUE;
    try {
        return Adapt(msg->window, self, request) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
