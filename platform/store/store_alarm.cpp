// Alarm records of "__REMINDER": when each one falls due (kept in field 11 so that the due
// index answers the minute tick and the missed-alarm check), and the lists of due alarms.
#include "store_private.h"

#include <map>
#include <string.h>

namespace store {

namespace {

const char kReminderName[] = "__REMINDER";

enum AlarmField {
    ALARM_ENTRY_COPY = 1,
    ALARM_REFERENCE = 3,
    ALARM_OFF = 4,
    ALARM_LEAD = 5,
    ALARM_BEFORE = 6,
    ALARM_DUE = 11,
    ALARM_UNIT = 12,
};

enum LeadUnit { LEAD_MINUTES, LEAD_HOURS, LEAD_DAYS, LEAD_MONTHS, LEAD_YEARS };

const int kFirstDueYear = 1801;
const int kLastDueYear = 2100;

// Days since 1 Mar of year 0 of the proleptic Gregorian calendar, and back.
long long DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

void CivilFromDays(long long z, int* y, int* m, int* d) {
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    *d = (int)(doy - (153 * mp + 2) / 5 + 1);
    *m = (int)(mp < 10 ? mp + 3 : mp - 9);
    *y = (int)(yoe + era * 400 + (*m <= 2));
}

int MonthLength(int y, int m) {
    static const int kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kLength[m - 1];
}

bool IsRealDate(const TesDateTime& t) {
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= MonthLength(t.year, t.month) && t.hour < 24 &&
           t.minute < 60 && t.year > 2;
}

// A moment as minutes counted from the calendar's origin (seconds kept apart).
long long MinuteOf(const TesDateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 1440 + t.hour * 60 + t.minute;
}

TesDateTime FromMinute(long long minute, const TesDateTime& keep) {
    long long days = minute / 1440, rest = minute % 1440;
    if (rest < 0) rest += 1440, --days;
    int y, m, d;
    CivilFromDays(days, &y, &m, &d);
    TesDateTime t = keep;
    t.year = (uint16_t)y;
    t.month = (uint8_t)m;
    t.day = (uint8_t)d;
    t.hour = (uint8_t)(rest / 60);
    t.minute = (uint8_t)(rest % 60);
    return t;
}

TesDateTime FirstDue() {
    TesDateTime t{(uint16_t)kFirstDueYear, 1, 1, 0, 0, 0, 0};
    return t;
}

TesDateTime LastDue() {
    TesDateTime t{(uint16_t)kLastDueYear, 12, 31, 23, 59, 59, 99};
    return t;
}

int ReadInt(BackRecord alarm, int id) {
    DWORD type = BackFieldGetType(BackRecGetTable(alarm), id) & 0xff;
    const void* p = BackFieldGet(alarm, id, nullptr);
    if (!p) return 0;
    if (type == BACK_KIND_I16) return *(const uint16_t*)p;
    if (type == BACK_KIND_U8) return *(const uint8_t*)p;
    return *(const int32_t*)p;
}

// The list state of the minute tick: per alarm table handle, the last minute it covered.
std::map<BackTable, long long>& TickMinutes() {
    static std::map<BackTable, long long> minutes;
    return minutes;
}

// Keeps the waiting alarms of a found range, closing the rest; 0 when none is left.
BackRecord* KeepWaiting(BackRecord* list) {
    if (!list || list == (BackRecord*)-1) return list;
    BackRecord* out = list;
    for (BackRecord* p = list; *p; ++p) {
        if (*p != -1 && ReadInt(*p, ALARM_OFF) == 0) {
            *out++ = *p;
            continue;
        }
        if (*p != -1) BackRecClose(*p, 0);
    }
    *out = 0;
    if (out == list) {
        GlobalFree(list);
        return nullptr;
    }
    return list;
}

BackRecord* ListDueBetween(BackTable table, const TesDateTime& low, const TesDateTime& high) {
    BackRecord* found = BackRecFindRange(table, ALARM_DUE, &low, &high, nullptr);
    if (found == (BackRecord*)-1) return found;
    return KeepWaiting(found);
}

// Due moment of a reference time and its lead; months and years step by the calendar (the
// day clamped to the month's length), and the result stays within the years the book shows.
TesDateTime AlarmDueFrom(const TesDateTime& reference, int lead, int unit, bool before) {
    if (!IsRealDate(reference)) return reference;
    long long signedLead = before ? -(long long)lead : lead;
    TesDateTime due = reference;
    long long minute = 0;
    if (unit == LEAD_MONTHS || unit == LEAD_YEARS) {
        long long months = reference.year * 12LL + (reference.month - 1) + signedLead * (unit == LEAD_YEARS ? 12 : 1);
        if (months < kFirstDueYear * 12LL) return FirstDue();
        if (months > kLastDueYear * 12LL + 11) return LastDue();
        due.year = (uint16_t)(months / 12);
        due.month = (uint8_t)(months % 12 + 1);
        int length = MonthLength(due.year, due.month);
        if (due.day > length) due.day = (uint8_t)length;
        minute = MinuteOf(due);
    } else {
        static const long long kUnitMinutes[] = {1, 60, 1440};
        long long size = unit >= LEAD_MINUTES && unit <= LEAD_DAYS ? kUnitMinutes[unit] : 1;
        minute = MinuteOf(reference) + signedLead * size;
    }
    if (minute < MinuteOf(FirstDue())) return FirstDue();
    if (minute > MinuteOf(LastDue())) return LastDue();
    return FromMinute(minute, reference);
}

} // namespace

} // namespace store

using namespace store;

BackTable BackAlarmTableOpen(BackFile file, const char* name) {
    BackTable table = BackTableOpen(file, name ? name : kReminderName);
    if (table && table != -1) TickMinutes().erase(table);
    return table;
}

void BackAlarmTableClose(BackTable table, int reserved) {
    TickMinutes().erase(table);
    BackTableClose(table, reserved);
}

BackRecord BackAlarmCreate(BackTable table, BackRecord entry) {
    BackRecord alarm = BackRecCreate(table);
    if (!alarm || alarm == -1) return alarm;
    if (entry && BackFieldExists(entry, ALARM_ENTRY_COPY)) {
        int size = BackFieldGetSize(entry, ALARM_ENTRY_COPY);
        const void* value = BackFieldGet(entry, ALARM_ENTRY_COPY, nullptr);
        if (value && size > 0 && !BackFieldSet(alarm, ALARM_ENTRY_COPY, value, size)) {
            BackRecClose(alarm, 0);
            return -1;
        }
    }
    return alarm;
}

BackRecord BackAlarmCopy(BackTable table, BackRecord source, int snooze, BackRecord entry) {
    (void)snooze;  // a snoozed copy differs only in what the caller writes next
    BackRecord alarm = BackAlarmCreate(table, entry);
    if (!alarm || alarm == -1) return alarm;
    for (int id = 1; BackFieldExists(table, id); ++id) {
        if (id == 2 || id == ALARM_REFERENCE || id == ALARM_DUE) continue;
        if (id == ALARM_ENTRY_COPY && entry) continue;
        int size = BackFieldGetSize(source, id);
        const void* value = BackFieldGet(source, id, nullptr);
        if (!value || size <= 0) continue;
        if (!BackFieldSet(alarm, id, value, size)) {
            BackRecClose(alarm, 0);
            return -1;
        }
    }
    return alarm;
}

BOOL BackAlarmFieldSet(BackTable table, BackRecord alarm, int id, const void* value, int count) {
    (void)table;
    return BackFieldSet(alarm, id, value, count);
}

const void* BackAlarmFieldGet(BackTable table, BackRecord alarm, int id, int reserved) {
    (void)table;
    (void)reserved;
    return BackFieldGet(alarm, id, nullptr);
}

BOOL BackAlarmCommit(BackTable table, BackRecord alarm) {
    (void)table;
    const void* reference = BackFieldGet(alarm, ALARM_REFERENCE, nullptr);
    if (!reference) return FALSE;
    TesDateTime ref;
    memcpy(&ref, reference, sizeof ref);
    TesDateTime due = AlarmDueFrom(ref, ReadInt(alarm, ALARM_LEAD) & 0xffff, ReadInt(alarm, ALARM_UNIT) & 0xffff,
                                   ReadInt(alarm, ALARM_BEFORE) == 1);
    return BackFieldSet(alarm, ALARM_DUE, &due, 1);
}

BOOL BackAlarmDelete(BackTable table, BackRecord alarm) {
    (void)table;
    return BackRecDelete(alarm);
}

BOOL BackAlarmIsFixedTime(BackTable table, BackRecord alarm) {
    (void)table;
    return ReadInt(alarm, ALARM_LEAD) == 0;
}

BOOL BackAlarmIsOff(BackTable table, BackRecord alarm) {
    (void)table;
    return ReadInt(alarm, ALARM_OFF) != 0;
}

BackRecord* BackAlarmListDue(BackTable table, const TesDateTime* now, int missed) {
    if (!now || !IsRealDate(*now))
        return Guarded((BackRecord*)-1, []() -> BackRecord* { Fail(1, "BackAlarmListDue: no such moment"); });
    long long minute = MinuteOf(*now);
    TesDateTime end = FromMinute(minute, *now);
    end.second = 59;
    end.hundredths = 99;
    if (missed) return ListDueBetween(table, FirstDue(), end);
    // A tick covers the minutes after the one the previous tick covered, so that a tick the
    // timer skipped loses no alarm.
    auto& minutes = TickMinutes();
    auto last = minutes.find(table);
    long long from = last != minutes.end() ? last->second + 1 : minute;
    if (from > minute) return nullptr;  // this minute was listed already
    TesDateTime start = FromMinute(from, *now);
    start.second = 0;
    start.hundredths = 0;
    BackRecord* list = ListDueBetween(table, start, end);
    if (list != (BackRecord*)-1) minutes[table] = minute;
    return list;
}

BackRecord* BackAlarmListAll(BackTable table) { return BackRecFindRange(table, 0, nullptr, nullptr, nullptr); }

void BackAlarmRelease(BackRecord alarm) {
    // Due moments live in the record itself, so a handle holds nothing more to drop.
    (void)alarm;
}
