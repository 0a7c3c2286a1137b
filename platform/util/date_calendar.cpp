// Calendar helpers: weekdays, the user's date settings (first day of the week,
// non-working days, clock), week numbers, month grids and zodiac signs.
#include "date_private.h"

#include <mutex>
#include <string.h>

namespace {

const char kSettingsKey[] = "Software\\Kelva\\Tessarine\\99.1\\International";
const char kFirstDayValue[] = "FirstDayOfWeek";
const WORD kDefaultWeekend = (1 << 0) | (1 << 6);  // Sunday and Saturday

std::mutex g_lock;
UtilDateSettings g_settings;
bool g_loaded = false;

void LocaleText(LCID locale, LCTYPE type, char* out, int size, const char* fallback) {
    if (GetLocaleInfoA(locale, type, out, size) <= 0) DateCopyText(out, size, fallback);
}

// The first day the user chose in the preferences, or -1 when none is stored.
int ReadStoredFirstDay() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return -1;
    DWORD value = 0, type = 0, size = sizeof(value);
    LONG rc = RegQueryValueExA(key, kFirstDayValue, nullptr, &type, (BYTE*)&value, &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == REG_DWORD && value <= 6 ? (int)value : -1;
}

BOOL StoreFirstDay(int firstDay) {
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return FALSE;
    DWORD value = (DWORD)firstDay;
    LONG rc = RegSetValueExA(key, kFirstDayValue, 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

// Caller holds g_lock.
void LoadSettings(LCID locale) {
    UtilDateSettings s;
    memset(&s, 0, sizeof(s));
    char buf[16];
    LocaleText(locale, LOCALE_ITIME, buf, sizeof(buf), "0");
    s.is24Hour = buf[0] == '1';
    LocaleText(locale, LOCALE_STIME, s.timeSep, sizeof(s.timeSep), ":");
    LocaleText(locale, LOCALE_SDATE, s.dateSep, sizeof(s.dateSep), "/");
    LocaleText(locale, LOCALE_S1159, s.amText, sizeof(s.amText), "AM");
    LocaleText(locale, LOCALE_S2359, s.pmText, sizeof(s.pmText), "PM");
    // The locale counts 0 = Monday; the program counts 0 = Sunday.
    LocaleText(locale, LOCALE_IFIRSTDAYOFWEEK, buf, sizeof(buf), "6");
    int localeFirst = buf[0] >= '0' && buf[0] <= '6' ? buf[0] - '0' : 6;
    s.firstDay = (WORD)((localeFirst + 1) % 7);
    int stored = ReadStoredFirstDay();
    if (stored >= 0) s.firstDay = (WORD)stored;
    s.weekendMask = kDefaultWeekend;
    g_settings = s;
    g_loaded = true;
}

UtilDateSettings Settings() {
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_loaded) LoadSettings(LOCALE_USER_DEFAULT);
    return g_settings;
}

bool ValidWeekday(int weekday) { return weekday >= 0 && weekday <= 6; }

int Weekday(const TesDateTime* d) { return DateWeekdayOfSerial(DateSerial(d->year, d->month, d->day)); }

// ISO 8601: weeks start on Monday and week 1 holds 4 January.
int IsoWeek(int year, int month, int day) {
    long serial = DateSerial(year, month, day);
    int isoDay = (DateWeekdayOfSerial(serial) + 6) % 7;  // 0 = Monday
    long thursday = serial - isoDay + 3;
    int ty, tm, td;
    DateFromSerial(thursday, &ty, &tm, &td);
    return (int)((thursday - DateSerial(ty, 1, 1)) / 7) + 1;
}

// Walks count days from start, handing each its grid column and row.
BOOL WalkGrid(long start, long count, int month, int firstDay, int monthOnly, UtilEnumDaysProc proc,
              void* context) {
    for (long i = 0; i < count; i++) {
        TesDateTime day = {};
        int y, m, d;
        DateFromSerial(start + i, &y, &m, &d);
        if (monthOnly && m != month) continue;
        day.year = (uint16_t)y;
        day.month = (uint8_t)m;
        day.day = (uint8_t)d;
        if (!proc(&day, UtilDayColumn(DateWeekdayOfSerial(start + i), firstDay), (int)(i / 7), context)) break;
    }
    return TRUE;
}

// First grid day of the date's month: the first day of the week on or before the 1st.
bool GridStart(const TesDateTime* date, int firstDay, long* start) {
    if (!UtilIsValidDate(date) || !ValidWeekday(firstDay)) return false;
    long first = DateSerial(date->year, date->month, 1);
    *start = first - UtilDayColumn(DateWeekdayOfSerial(first), firstDay);
    return true;
}

}  // namespace

void DateDesignator(int hour, bool always, char* out, int size) {
    UtilDateSettings s = Settings();
    if (s.is24Hour && !always) {
        DateCopyText(out, size, "");
        return;
    }
    DateCopyText(out, size, hour < 12 ? s.amText : s.pmText);
}

BOOL UtilGetDayOfWeek(const TesDateTime* date, int* out, int base) {
    if (!out || !UtilIsValidDate(date)) return FALSE;
    int w = Weekday(date);
    if (base == 0) {
        *out = w;  // Sunday 0 ... Saturday 6
    } else if (base == 1) {
        *out = w == 0 ? 7 : w;  // Monday 1 ... Sunday 7
    } else {
        return FALSE;
    }
    return TRUE;
}

BOOL UtilGetDateSettings(UtilDateSettings* out) {
    if (!out) return FALSE;
    *out = Settings();
    return TRUE;
}

BOOL UtilSetDateSettings(const UtilDateSettings* settings) {
    if (!settings || !ValidWeekday(settings->firstDay)) return FALSE;
    UtilDateSettings s = *settings;
    s.timeSep[sizeof(s.timeSep) - 1] = 0;
    s.dateSep[sizeof(s.dateSep) - 1] = 0;
    s.amText[sizeof(s.amText) - 1] = 0;
    s.pmText[sizeof(s.pmText) - 1] = 0;
    Settings();  // make sure a later lazy load cannot overwrite what is set here
    if (!StoreFirstDay(s.firstDay)) return FALSE;
    std::lock_guard<std::mutex> guard(g_lock);
    g_settings = s;
    return TRUE;
}

void UtilReloadDateSettings(LCID locale) {
    if (!locale) locale = LOCALE_USER_DEFAULT;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        LoadSettings(locale);
    }
    DateLoadTexts(locale);
}

int UtilGetFirstDayOfWeek(void) { return Settings().firstDay; }

int UtilDayColumn(int weekday, int firstDay) { return ((weekday - firstDay) % 7 + 7) % 7; }

BOOL UtilIsWeekendDay(int weekday) {
    if (!ValidWeekday(weekday)) return FALSE;
    return (Settings().weekendMask >> weekday) & 1;
}

// Rows of the month grid: from the week holding the 1st to the week holding the last day.
int UtilGetWeekIndex(const TesDateTime* date, int firstDay) {
    long start;
    if (!GridStart(date, firstDay, &start)) return 0;
    long last = DateSerial(date->year, date->month, DateMonthLength(date->year, date->month));
    return (int)((last - start) / 7) + 1;
}

// Only rule 1 (ISO 8601) is used by the program; it does not follow the user's first day.
int UtilGetWeekNumber(const TesDateTime* date, int rule, int* out) {
    int week = 0;
    if (rule == 1 && UtilIsValidDate(date)) week = IsoWeek(date->year, date->month, date->day);
    if (out) *out = week;
    return week;
}

BOOL UtilEnumDays(const TesDateTime* date, int firstDay, int monthOnly, UtilEnumDaysProc proc, void* context,
                  int reserved) {
    (void)reserved;
    long start;
    if (!proc || !GridStart(date, firstDay, &start)) return FALSE;
    return WalkGrid(start, UtilGetWeekIndex(date, firstDay) * 7L, date->month, firstDay, monthOnly, proc, context);
}

BOOL UtilEnumDaysEx(const TesDateTime* date, int firstDay, int monthOnly, UtilEnumDaysProc proc, void* context,
                    int reserved) {
    (void)reserved;
    long start;
    if (!proc || !GridStart(date, firstDay, &start)) return FALSE;
    return WalkGrid(start, 42, date->month, firstDay, monthOnly, proc, context);
}

// Tropical signs by the day each begins; 0 = Aries ... 11 = Pisces, 12 = none.
int UtilGetZodiacSign(const TesDateTime* date) {
    struct SignStart {
        int month, day, sign;
    };
    static const SignStart kStarts[] = {
        {1, 20, 10}, {2, 19, 11}, {3, 21, 0}, {4, 20, 1}, {5, 21, 2},  {6, 21, 3},
        {7, 23, 4},  {8, 23, 5},  {9, 23, 6}, {10, 23, 7}, {11, 22, 8}, {12, 22, 9},
    };
    if (!UtilIsValidDate(date)) return 12;
    int sign = 9;  // 1-19 January is still Capricorn
    for (const SignStart& s : kStarts) {
        if (date->month > s.month || (date->month == s.month && date->day >= s.day)) sign = s.sign;
    }
    return sign;
}
