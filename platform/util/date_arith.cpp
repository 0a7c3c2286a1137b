// Date arithmetic: markers, validity, the clock, adding, comparing and
// subtracting date-times, serial days and the local/universal conversion.
#include "date_private.h"

#include <string.h>

namespace {

const int kFirstYear = 1601;  // the system's own time functions start here
const int kLastYear = 9999;
// 24 * 60 * 60 * 100. The long long type makes products with a day serial 64-bit, which they need:
// the last day of 9999 is near serial 3.65 million, about 3.2e13 hundredths.
const long long kHundredthsPerDay = 8640000LL;

// While null, UtilGetNow reads the system's local clock.
UtilClockHook g_clock = nullptr;

// Used with 1 and 2 to write the markers. Both put the year below kFirstYear, so a marker can't
// collide with a valid date.
void SetAll(TesDateTime* out, int value) {
    out->year = (uint16_t)value;
    out->month = out->day = out->hour = out->minute = out->second = out->hundredths = (uint8_t)value;
}

bool SameAll(const TesDateTime* d, int value) {
    return d->year == value && d->month == value && d->day == value && d->hour == value && d->minute == value &&
           d->second == value && d->hundredths == value;
}

// Hundredths since midnight: 01:02:03.04 gives ((60 + 2) * 60 + 3) * 100 + 4 = 372304.
long long TimeOfDay(const TesDateTime* d) {
    return ((d->hour * 60LL + d->minute) * 60 + d->second) * 100 + d->hundredths;
}

// Hundredths since the start of serial day 0.
long long Stamp(const TesDateTime* d) {
    return DateSerial(d->year, d->month, d->day) * kHundredthsPerDay + TimeOfDay(d);
}

// Inverse of Stamp. It writes out only after the year has passed the range check, so a false
// result leaves out unchanged.
bool FromStamp(long long stamp, TesDateTime* out) {
    // Division and % truncate toward zero, so a negative stamp would give negative time parts.
    if (stamp < 0) return false;
    long serial = (long)(stamp / kHundredthsPerDay);
    long long rest = stamp % kHundredthsPerDay;
    int y, m, d;
    DateFromSerial(serial, &y, &m, &d);
    if (y < kFirstYear || y > kLastYear) return false;
    out->year = (uint16_t)y;
    out->month = (uint8_t)m;
    out->day = (uint8_t)d;
    // Peels units off from the smallest up: 372304 leaves 4 hundredths, then 3723 seconds give 3
    // s, 62 minutes give 2 min, and 1 hour remains.
    out->hundredths = (uint8_t)(rest % 100);
    rest /= 100;
    out->second = (uint8_t)(rest % 60);
    rest /= 60;
    out->minute = (uint8_t)(rest % 60);
    out->hour = (uint8_t)(rest / 60);
    return true;
}

int Sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

void ToSystemTime(const TesDateTime* d, SYSTEMTIME* st) {
    // Also zeroes wDayOfWeek, for which TesDateTime has no field.
    memset(st, 0, sizeof(*st));
    st->wYear = d->year;
    st->wMonth = d->month;
    st->wDay = d->day;
    st->wHour = d->hour;
    st->wMinute = d->minute;
    st->wSecond = d->second;
    st->wMilliseconds = (WORD)(d->hundredths * 10);
}

void FromSystemTime(const SYSTEMTIME* st, TesDateTime* d) {
    d->year = st->wYear;
    d->month = (uint8_t)st->wMonth;
    d->day = (uint8_t)st->wDay;
    d->hour = (uint8_t)st->wHour;
    d->minute = (uint8_t)st->wMinute;
    d->second = (uint8_t)st->wSecond;
    // The last digit of the milliseconds is dropped, not rounded: 987 becomes 98.
    d->hundredths = (uint8_t)(st->wMilliseconds / 10);
}

}  // namespace

bool DateIsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateMonthLength(int year, int month) {
    static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A length of 0 makes UtilIsValidDate reject every day of an impossible month.
    if (month < 1 || month > 12) return 0;
    return month == 2 && DateIsLeapYear(year) ? 29 : kLengths[month - 1];
}

// The year is counted from March, which puts the leap day at its end. Day is not range-checked and
// simply counts on from the first of the month. For 1 January of year 1, y becomes 0, doy is 306,
// and 306 - 305 gives serial 1.
long DateSerial(int year, int month, int day) {
    // Months outside 1-12 carry into the year so callers may step across year ends.
    long y = year + (month - 1) / 12;
    int m = (month - 1) % 12;
    // The remainder keeps the sign of month - 1: month 0 gives -1, which becomes December of the
    // year before.
    if (m < 0) {
        m += 12;
        y -= 1;
    }
    m += 1;
    // Days from 1 March of year 0, shifted so that 1 January of year 1 is day 1.
    if (m <= 2) y -= 1;
    // An era is 400 years, or 146097 days. Subtracting 399 first rounds negative years down, so
    // yoe stays within 0-399.
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before a month: 0 for March,
    // 31 for April, 61 for May.
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 305;
}

// Inverse of DateSerial, using the same March-based year. Serial 1 gives z = 306, yoe 0, doy 306
// and mp 10, which is 1 January of year 1.
void DateFromSerial(long serial, int* year, int* month, int* day) {
    long z = serial + 305;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the era's final
    // day: doe 146096 gives 145999 / 365 = 399, where without it the result would be 400.
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = yoe + era * 400;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    *day = (int)(doy - (153 * mp + 2) / 5 + 1);
    *month = (int)(mp < 10 ? mp + 3 : mp - 9);
    *year = (int)(y + (*month <= 2 ? 1 : 0));
}

// Returns 0 for Sunday to 6 for Saturday. Negative serials are shifted up by 7, so -1 is a
// Saturday.
int DateWeekdayOfSerial(long serial) {
    long w = serial % 7;  // day 1 is a Monday
    return (int)(w < 0 ? w + 7 : w);
}

bool DateIsNoDate(const TesDateTime* date) { return SameAll(date, 1); }
bool DateIsTodayMarker(const TesDateTime* date) { return SameAll(date, 2); }
bool DateIsMarker(const TesDateTime* date) { return DateIsNoDate(date) || DateIsTodayMarker(date); }

// Returns the hook it replaces so that a caller can put it back; null goes back to the system
// clock.
UtilClockHook UtilSetClockHook(UtilClockHook hook) {
    UtilClockHook previous = g_clock;
    g_clock = hook;
    return previous;
}

BOOL UtilGetNow(TesDateTime* out) {
    if (!out) return FALSE;
    // The hook's own result is passed on, so this function can fail while a hook is set.
    if (g_clock) return g_clock(out);
    SYSTEMTIME st;
    GetLocalTime(&st);
    FromSystemTime(&st, out);
    return TRUE;
}

// Stores the floating marker, not the current date; UtilCompareDateTimesEx resolves it when
// comparing.
BOOL UtilSetToday(TesDateTime* out) {
    if (!out) return FALSE;
    SetAll(out, 2);
    return TRUE;
}

BOOL UtilClearDateTime(TesDateTime* out) {
    if (!out) return FALSE;
    SetAll(out, 1);
    return TRUE;
}

BOOL UtilIsValidDate(const TesDateTime* d) {
    if (!d) return FALSE;
    if (d->year < kFirstYear || d->year > kLastYear) return FALSE;  // also rules out both markers
    // This also catches a bad month, since its length is 0.
    if (d->day < 1 || d->day > DateMonthLength(d->year, d->month)) return FALSE;
    return d->hour <= 23 && d->minute <= 59 && d->second <= 59 && d->hundredths <= 99;
}

BOOL UtilSetDateTime(TesDateTime* out, int year, int month, int day, int hour, int minute, int second,
                     int hundredths) {
    if (!out) return FALSE;
    // The checks run on the ints before they are narrowed; a month of 257 would otherwise turn
    // into 1.
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || hundredths < 0 || hundredths > 99)
        return FALSE;
    TesDateTime d = {(uint16_t)year, (uint8_t)month, (uint8_t)day, (uint8_t)hour,
                     (uint8_t)minute, (uint8_t)second, (uint8_t)hundredths};
    // Catches days the month lacks, such as 31 April. The caller's value is written only after
    // this passes.
    if (!UtilIsValidDate(&d)) return FALSE;
    *out = d;
    return TRUE;
}

// Years and months are applied first, then the rest as one span. 31 January 2024 plus one month
// and one day goes to 29 February, then 1 March. Markers are refused, and on failure the date
// stays as it was.
BOOL UtilAddToDateTime(TesDateTime* date, int years, int months, int days, int hours, int minutes, int seconds,
                       int hundredths) {
    if (!UtilIsValidDate(date)) return FALSE;
    TesDateTime d = *date;
    if (years || months) {
        // Counts months from year 0, so negative steps borrow correctly: January 2024 is 24288,
        // and one month less, 24287, splits into 2023 and December.
        long long index = d.year * 12LL + (d.month - 1) + years * 12LL + months;
        if (index < kFirstYear * 12LL || index > kLastYear * 12LL + 11) return FALSE;
        int y = (int)(index / 12), m = (int)(index % 12) + 1;
        int length = DateMonthLength(y, m);
        d.year = (uint16_t)y;
        d.month = (uint8_t)m;
        if (d.day > length) d.day = (uint8_t)length;
    }
    // Each factor is long long, so no product is computed in int. Parts may be negative or exceed
    // their usual range.
    long long delta = days * kHundredthsPerDay + hours * 360000LL + minutes * 6000LL + seconds * 100LL + hundredths;
    if (!FromStamp(Stamp(&d) + delta, &d)) return FALSE;
    *date = d;
    return TRUE;
}

BOOL UtilAddDays(TesDateTime* date, int days) { return UtilAddToDateTime(date, 0, 0, days, 0, 0, 0, 0); }

// Raw order of the fields, so "no date" < "today" marker < every real date.
int UtilCompareDates(const TesDateTime* a, const TesDateTime* b) {
    // Builds a yyyymmdd number, so 5 March 2024 compares as 20240305.
    long long ka = (a->year * 100LL + a->month) * 100 + a->day;
    long long kb = (b->year * 100LL + b->month) * 100 + b->day;
    return Sign(ka - kb);
}

int UtilCompareDateTimes(const TesDateTime* a, const TesDateTime* b) {
    int c = UtilCompareDates(a, b);
    return c ? c : Sign(TimeOfDay(a) - TimeOfDay(b));
}

// As UtilCompareDateTimes, with the floating "today" read as the current moment.
int UtilCompareDateTimesEx(const TesDateTime* a, const TesDateTime* b) {
    TesDateTime now, ra = *a, rb = *b;
    // The clock is read once for both sides, so two "today" markers compare equal. If the read
    // fails, the markers keep their raw order.
    if ((DateIsTodayMarker(a) || DateIsTodayMarker(b)) && UtilGetNow(&now)) {
        if (DateIsTodayMarker(a)) ra = now;
        if (DateIsTodayMarker(b)) rb = now;
    }
    return UtilCompareDateTimes(&ra, &rb);
}

// Whole seconds from -> to; every part carries the sign of the span.
BOOL UtilDateTimeDifference(const TesDateTime* from, const TesDateTime* to, int* days, int* hours, int* minutes,
                            int* seconds) {
    if (!UtilIsValidDate(from) || !UtilIsValidDate(to)) return FALSE;
    // Each side is cut to whole seconds before subtracting, so 10:00:00.90 to 10:00:01.10 counts
    // as 1 second, not 0.
    long long span = Stamp(to) / 100 - Stamp(from) / 100;
    int sign = span < 0 ? -1 : 1;
    long long a = span < 0 ? -span : span;
    if (seconds) *seconds = sign * (int)(a % 60);
    a /= 60;
    if (minutes) *minutes = sign * (int)(a % 60);
    a /= 60;
    if (hours) *hours = sign * (int)(a % 24);
    // Days take all that remains. Null outputs are skipped, but the divisions above still run for
    // the later parts.
    if (days) *days = sign * (int)(a / 24);
    return TRUE;
}

long UtilDayNumber(int year, int month, int day) { return DateSerial(year, month, day); }

int UtilDaysInMonth(const TesDateTime* date) {
    // Only the month matters beyond this point; an impossible day is not noticed.
    if (!date || DateIsMarker(date)) return 0;
    return DateMonthLength(date->year, date->month);
}

int UtilGetDateAttribute(const TesDateTime* date) { return UtilDaysInMonth(date); }

BOOL UtilDateTimeToUniversal(const TesDateTime* local, TesDateTime* out) {
    if (!local || !out) return FALSE;
    // Markers name no moment in time, so they pass through unconverted.
    if (DateIsMarker(local)) {
        *out = *local;
        return TRUE;
    }
    if (!UtilIsValidDate(local)) return FALSE;
    SYSTEMTIME lt, ut;
    ToSystemTime(local, &lt);
    // The null argument selects the time zone currently active on the system.
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &lt, &ut)) return FALSE;
    FromSystemTime(&ut, out);
    out->hundredths = local->hundredths;
    return TRUE;
}

BOOL UtilDateTimeToLocal(const TesDateTime* universal, TesDateTime* out) {
    if (!universal || !out) return FALSE;
    if (DateIsMarker(universal)) {
        *out = *universal;
        return TRUE;
    }
    // Must follow the marker test, because markers fail validation.
    if (!UtilIsValidDate(universal)) return FALSE;
    SYSTEMTIME ut, lt;
    ToSystemTime(universal, &ut);
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &ut, &lt)) return FALSE;
    FromSystemTime(&lt, out);
    out->hundredths = universal->hundredths;
    return TRUE;
}

// Cuts text to size - 1 bytes and terminates it. Callers also use size to take a prefix: 4 keeps
// three bytes. text must not be null.
void DateCopyText(char* out, int size, const char* text) {
    if (!out || size <= 0) return;
    int n = (int)strlen(text);
    if (n > size - 1) n = size - 1;
    memcpy(out, text, n);
    out[n] = 0;
}
