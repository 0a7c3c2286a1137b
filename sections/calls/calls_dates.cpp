// A call always carries a real start and end: one without them (or with a date marker in
// their place) takes the current time, and its end its start.
#include "calls.h"

#include "tsutil.h"

namespace {

bool HasRealDate(BackRecord call, int field) {
    const auto* date = (const TesDateTime*)BackFieldGet(call, field, nullptr);
    return date && UtilIsValidDate(date);
}

}  // namespace

BOOL CallEnsureDateTime(HWND, INT_PTR record) {
    auto call = (BackRecord)record;
    if (call <= 0) return FALSE;
    if (!HasRealDate(call, CALL_FIELD_START)) {
        TesDateTime now{};
        if (!UtilGetNow(&now) || !BackFieldSet(call, CALL_FIELD_START, &now, 1)) return FALSE;
    }
    if (!HasRealDate(call, CALL_FIELD_END)) {
        const void* start = BackFieldGet(call, CALL_FIELD_START, nullptr);
        if (!start || !BackFieldSet(call, CALL_FIELD_END, start, 1)) return FALSE;
    }
    return TRUE;
}
