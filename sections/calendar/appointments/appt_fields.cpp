// Reading and writing the appointment fields the dialog and the save work on.
#include "appt_fields.h"

#include <string.h>

#include "util_date.h"

namespace appt {

bool KindIs(BackRecord record, const char* kind) {
    // An entry without the field, or without text in it, matches no kind at all, so callers need
    // not check first.
    if (!BackFieldExists(record, CAL_FIELD_KIND)) return false;
    const char* text = BackFieldGetText(record, CAL_FIELD_KIND, 0);
    return text && lstrcmpA(text, kind) == 0;
}

bool SetKind(BackRecord record, const char* kind) {
    return BackFieldSetText(record, CAL_FIELD_KIND, 0, kind, -1) != FALSE;
}

bool IsPlaceholder(const TesDateTime& d) { return !UtilIsValidDate(&d); }

bool SameDay(const TesDateTime& a, const TesDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

int CompareDateTimes(const TesDateTime& a, const TesDateTime& b) { return UtilCompareDateTimes(&a, &b); }

TesDateTime AddMinutes(TesDateTime d, long minutes) {
    UtilAddToDateTime(&d, 0, 0, 0, 0, (int)minutes, 0, 0);
    return d;
}

}  // namespace appt

// Whole minutes from start to end: 1 day, 2 hours and 15 minutes give 1440 + 120 + 15 = 1575.
// Seconds are dropped, so a span of 30 seconds gives 0. A difference that cannot be worked out
// gives 0 too, and callers cannot tell it from equal times.
long CalMinutesBetween(const TesDateTime* start, const TesDateTime* end) {
    int days = 0, hours = 0, minutes = 0, seconds = 0;
    if (!UtilDateTimeDifference(start, end, &days, &hours, &minutes, &seconds)) return 0;
    return days * 1440L + hours * 60L + minutes;
}
