// A call always carries a real start and an end not before it: a call without a start (or
// with a date marker in its place) takes the current time, one without an end ends when it
// starts, and one whose end is earlier than its start ends at 23:59:59 of its start's day.
#include "calls.h"

#include "tsutil.h"

namespace {

// The store's two date markers: year word 1 or 2 with every following byte the same.
bool IsMarker(const TesDateTime& d) {
    const BYTE* bytes = (const BYTE*)&d;
    if (d.year != 1 && d.year != 2) return false;
    for (int i = 2; i < 8; ++i)
        if (bytes[i] != d.year) return false;
    return true;
}

bool RealDate(BackRecord call, int field, TesDateTime* out) {
    const auto* date = (const TesDateTime*)BackFieldGet(call, field, nullptr);
    if (!date) return false;
    *out = *date;
    return UtilIsValidDate(date) && !IsMarker(*date);
}

}  // namespace

BOOL CallEnsureDateTime(HWND, INT_PTR record) {
    auto call = (BackRecord)record;
    if (call <= 0) return FALSE;
    // 1
    TesDateTime now{}, start{}, end{};
    UtilGetNow(&now);
    if (!RealDate(call, CALL_FIELD_START, &start)) {
        start = now;
        if (!BackFieldSet(call, CALL_FIELD_START, &start, 1)) return FALSE;
    }
    // 2
    if (!BackFieldGet(call, CALL_FIELD_END, nullptr)) {
        UtilRaiseError(1, "The call has no end field.");
        return FALSE;
    }
    // A call without an end lasted no time; one that ended before it began ends with its day.
    if (!RealDate(call, CALL_FIELD_END, &end)) {
        if (!BackFieldSet(call, CALL_FIELD_END, &start, 1)) return FALSE;
    } else if (UtilCompareDateTimes(&start, &end) == 1) {
        end = start;
        end.hour = 23, end.minute = 59, end.second = 59, end.hundredths = 0;
        if (!BackFieldSet(call, CALL_FIELD_END, &end, 1)) return FALSE;
    }
    // 3: no appointment kind, no alarm, no repeat (this store keeps the kind as a number)
    const int32_t zero = 0;
    return BackFieldSet(call, 5, &zero, 1) && BackFieldSet(call, 4, &zero, 1) &&
           BackFieldSet(call, CALL_FIELD_REPEAT, &zero, 1);
}
