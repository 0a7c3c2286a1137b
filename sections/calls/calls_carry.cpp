// Open calls of past days move to today, keeping their times: when a book opens and when
// the day changes at midnight. A book the user may only read is left as it is on both.
#include "calls.h"

#include <string.h>

#include "framework/section_instance.h"
#include "sections/sect_private.h"
#include "tsutil.h"

namespace {

const int kWriteAccess = 3;

struct ListGuard {
    BackRecord* list;
    ~ListGuard() {
        if (list) BackRecListFree(list);
    }
};

// The day of the date-time, for ordering by day alone.
long DayKey(const TesDateTime& d) { return (long)d.year * 10000L + (long)d.month * 100L + (long)d.day; }

bool ReadDate(BackRecord call, int field, TesDateTime* out) {
    const void* value = BackFieldGet(call, field, nullptr);
    if (!value) return false;
    memcpy(out, value, sizeof *out);
    return true;
}

void TakeDay(TesDateTime* date, const TesDateTime& today) {
    date->year = today.year;
    date->month = today.month;
    date->day = today.day;
}

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

int CarryForSection(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* instance = Own(data);
    if (!CallGetState(instance)) return PUMP_CONTINUE;
    try {
        if (!CallCarryForward(instance->sectionTable)) return PUMP_FAIL;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

}  // namespace

BOOL CallCarryForward(BackTable table) {
    if (table == 0 || table == -1) return FALSE;
    // A reader may not change the book, at open or at midnight alike.
    if (BackTableGetAccess(table) < kWriteAccess) return TRUE;
    TesDateTime today{};
    if (!UtilGetNow(&today)) return FALSE;
    sect::TableWrite write(table);
    if (!write.IsOpen()) return FALSE;
    // Only open calls can move: the completed ones, most of a book's, are not read at all.
    const int32_t open = 0;
    int count = 0;
    ListGuard guard{BackRecFindRange(table, CALL_FIELD_COMPLETED, &open, &open, &count)};
    if (!guard.list) return UtilIsErrorPending() ? FALSE : write.End(TRUE);
    for (int i = 0; i < count; ++i) {
        BackRecord call = guard.list[i];
        const void* completed = BackFieldGet(call, CALL_FIELD_COMPLETED, nullptr);
        TesDateTime start{}, end{};
        // Ended without commit, the bracket takes back every call moved before.
        if (!completed || !ReadDate(call, CALL_FIELD_START, &start) || !ReadDate(call, CALL_FIELD_END, &end)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "A call lacks its completed flag or its dates.");
            return FALSE;
        }
        if (*(const int32_t*)completed != 0 || DayKey(start) >= DayKey(today)) continue;
        if (BackRecLock(call) != 1) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "A call is in use elsewhere.");
            return FALSE;
        }
        TakeDay(&start, today);
        TakeDay(&end, today);
        if (!BackFieldSet(call, CALL_FIELD_START, &start, 1) || !BackFieldSet(call, CALL_FIELD_END, &end, 1) ||
            !BackRecWrite(call, 1))
            return FALSE;
    }
    return write.End(TRUE);
}

int CallOnFileOpened(PumpMsg* msg, uintptr_t* data) { return CarryForSection(msg, data); }

int CallOnDayChanged(PumpMsg* msg, uintptr_t* data) { return CarryForSection(msg, data); }
