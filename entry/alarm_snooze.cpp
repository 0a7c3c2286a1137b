// What the pop-up's buttons do to an alarm: snooze it (a yearly entry's alarm through a
// snoozed copy), dismiss it, and the on/off flip that Undo and the settings use.
#include "alarms.h"
#include "tsutil.h"

namespace {

enum AlarmField {
    ALARM_REFERENCE = 3,
    ALARM_OFF = 4,
    ALARM_LEAD = 5,
    ALARM_BEFORE = 6,
    ALARM_UNIT = 12,
    ALARM_SNOOZED = 13,
};
const DWORD kLinkAlarmEntry = 32;

// The alarm's lock, taken unless the program holds it already, given up on every way out.
struct HeldLock {
    BackRecord record;
    bool taken = false;
    explicit HeldLock(BackRecord r) : record(r) {}
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool Take() {
        if (BackRecIsLocked(record)) return true;
        if (BackRecLock(record) != 1) {
            if (!UtilGetErrorCode()) UtilRaiseError(1, "the alarm is in use");
            return false;
        }
        return taken = true;
    }
    ~HeldLock() {
        if (taken && BackRecIsLocked(record)) BackRecUnlock(record);
    }
};

// A field never written reads as 0; one the store cannot read fails.
bool ReadNumber(BackRecord record, int id, int* out) {
    const void* value = BackFieldGet(record, id, nullptr);
    *out = value ? *(const int32_t*)value : 0;
    return value || !UtilGetErrorCode();
}

// The alarm table's write bracket: rolled back unless it was kept.
struct WriteBracket {
    BackTable table;
    bool begun = false, keep = false;
    explicit WriteBracket(BackTable t) : table(t) { begun = BackTableBeginWrite(t) != FALSE; }
    WriteBracket(const WriteBracket&) = delete;
    WriteBracket& operator=(const WriteBracket&) = delete;
    bool End() {
        begun = false;
        return BackTableEndWrite(table, 1) != FALSE;
    }
    ~WriteBracket() {
        if (begun) BackTableEndWrite(table, 0);
    }
};

}  // namespace

BOOL AlarmSnooze(BackRecord alarm, int amount, int unit) {
    if (unit < 0) return FALSE;
    TesDateTime now;
    if (!UtilGetNow(&now)) return FALSE;
    now.second = 0;
    now.hundredths = 0;
    TesDateTime when;
    if (!AlarmComputeTime(&now, 0, amount, unit, &when, nullptr, nullptr))
        return UtilRaiseError(1, "AlarmSnooze"), FALSE;
    HeldLock lock(alarm);
    if (!lock.Take()) return FALSE;
    const int off = 0, before = 1, snoozed = 1;
    const WORD lead = 0, leadUnit = 0;
    return BackFieldSet(alarm, ALARM_OFF, &off, 1) && BackFieldSet(alarm, ALARM_LEAD, &lead, 1) &&
           BackFieldSet(alarm, ALARM_UNIT, &leadUnit, 1) && BackFieldSet(alarm, ALARM_BEFORE, &before, 1) &&
           BackFieldSet(alarm, ALARM_SNOOZED, &snoozed, 1) && BackFieldSet(alarm, ALARM_REFERENCE, &when, 1) &&
           BackAlarmCommit(BackRecGetTable(alarm), alarm) && BackRecWrite(alarm, 1);
}

BOOL AlarmSnoozeYearly(BackRecord* alarm, BackRecord entry, int amount, int unit) {
    int snoozed = 0;
    if (!ReadNumber(*alarm, ALARM_SNOOZED, &snoozed)) return FALSE;
    if (snoozed) return AlarmSnooze(*alarm, amount, unit);
    if (unit < 0) return FALSE;
    BackTable table = BackRecGetTable(*alarm);
    // Moving this year's alarm on and storing its snoozed copy are one change: should the
    // copy not be stored, the alarm keeps this year's time.
    WriteBracket write(table);
    if (!write.begun) return FALSE;
    BackRecord copy = 0;
    bool ok = false;
    try {
        copy = BackAlarmCopy(table, *alarm, -1, entry);
        ok = copy > 0 && AlarmAdvanceYear(*alarm) && AlarmSnooze(copy, amount, unit) &&
             BackLinkCreate(copy, entry, kLinkAlarmEntry, kLinkAlarmEntry) && write.End();
    } catch (CTesException*) {
        ok = false;  // the store's error stays pending for the caller
    }
    if (!ok) {
        if (copy > 0) BackRecClose(copy, 0);
        return FALSE;  // the bracket is rolled back as it goes
    }
    *alarm = copy;
    return TRUE;
}

BOOL AlarmDismiss(BackRecord alarm, BackRecord entry) {
    HeldLock lock(alarm);
    if (!lock.Take()) return FALSE;
    if (AlarmIsYearly(entry)) {
        int snoozed = 0;
        if (!ReadNumber(alarm, ALARM_SNOOZED, &snoozed)) return FALSE;
        if (snoozed) {
            if (!BackAlarmDelete(BackRecGetTable(alarm), alarm)) return FALSE;
            lock.taken = false;  // the record is gone, and its lock with it
            return TRUE;
        }
        return AlarmAdvanceYear(alarm);
    }
    const int off = 1;
    return BackFieldSet(alarm, ALARM_OFF, &off, 1) && BackRecWrite(alarm, 1);
}

BOOL AlarmToggleEnabled(HWND, BackRecord alarm) {
    int off = 0;
    if (!ReadNumber(alarm, ALARM_OFF, &off)) return FALSE;
    HeldLock lock(alarm);
    if (!lock.Take()) return FALSE;
    const int flipped = off ? 0 : 1;
    return BackFieldSet(alarm, ALARM_OFF, &flipped, 1) && BackAlarmCommit(BackRecGetTable(alarm), alarm) &&
           BackRecWrite(alarm, 1);
}
