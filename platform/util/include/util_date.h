// Dates and times: the 8-byte TesDateTime and its markers, calendar arithmetic,
// weeks and month grids, the user's date settings, and date text both ways.
#pragma once

#include "util_base.h"

// The date settings block. Filled from the system locale; the first day of the
// week is the user's own choice and is kept in the registry.
struct UtilDateSettings {
    int32_t is24Hour;      // nonzero: 24-hour clock
    char timeSep[4];       // time separator, zero-terminated
    char dateSep[4];       // date separator, zero-terminated
    char amText[5];        // morning designator
    char pmText[15];       // midday/afternoon designator
    WORD firstDay;         // first day of the week, 0 = Sunday ... 6 = Saturday
    WORD weekendMask;      // bit d set: weekday d is a non-working day
    BYTE reserved[28];
};
#ifdef __cplusplus
static_assert(sizeof(UtilDateSettings) == 64, "callers read the block by byte offset");
static_assert(offsetof(UtilDateSettings, pmText) == 17, "designator at byte 17");
static_assert(offsetof(UtilDateSettings, firstDay) == 32, "first day of the week at byte 32");
#endif

// Styles of UtilFormatDate: a date part, then a blank, then a time part.
enum {
    UTIL_DATE_LONG = 0x01,     // long date
    UTIL_DATE_SHORT = 0x02,    // short date
    UTIL_TIME_SECONDS = 0x10,  // time with seconds
    UTIL_TIME_SHORT = 0x20,    // hours and minutes
    UTIL_TIME_AMPM = 0x40,     // the AM/PM designator alone (empty on a 24-hour clock)
    UTIL_TIME_CELL = 0x80,     // compact time of month cells ("9:30a")
};

// Weekday arguments count 0 = Sunday ... 6 = Saturday unless a base says otherwise.
typedef BOOL (*UtilEnumDaysProc)(const TesDateTime* day, int column, int row, void* context);

// Replaces the clock behind UtilGetNow (tests fix "now" with it); NULL restores
// the system clock. The hook writes local time. Returns the previous hook.
typedef BOOL (*UtilClockHook)(TesDateTime* now);

#ifdef __cplusplus
// The two stored markers that stand for a date: all parts 1 (no date) or all parts 2 (today).
inline bool UtilIsDateMarker(const TesDateTime& t) {
    if (t.year != 1 && t.year != 2) return false;
    const uint8_t v = (uint8_t)t.year;
    return t.month == v && t.day == v && t.hour == v && t.minute == v && t.second == v && t.hundredths == v;
}
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Markers, validity, now.
TESUTIL_API BOOL UtilGetNow(TesDateTime* out);
TESUTIL_API UtilClockHook UtilSetClockHook(UtilClockHook hook);
TESUTIL_API BOOL UtilSetToday(TesDateTime* out);       // the "today" marker (all twos)
TESUTIL_API BOOL UtilClearDateTime(TesDateTime* out);  // the "no date" marker (all ones)
TESUTIL_API BOOL UtilSetDateTime(TesDateTime* out, int year, int month, int day, int hour, int minute,
                                 int second, int hundredths);
TESUTIL_API BOOL UtilIsValidDate(const TesDateTime* date);

// Arithmetic. Years and months are added first, clamping the day to the month's length.
TESUTIL_API BOOL UtilAddToDateTime(TesDateTime* date, int years, int months, int days, int hours, int minutes,
                                   int seconds, int hundredths);
TESUTIL_API BOOL UtilAddDays(TesDateTime* date, int days);
TESUTIL_API int UtilCompareDates(const TesDateTime* a, const TesDateTime* b);
TESUTIL_API int UtilCompareDateTimes(const TesDateTime* a, const TesDateTime* b);
TESUTIL_API int UtilCompareDateTimesEx(const TesDateTime* a, const TesDateTime* b);
TESUTIL_API BOOL UtilDateTimeDifference(const TesDateTime* from, const TesDateTime* to, int* days, int* hours,
                                        int* minutes, int* seconds);
TESUTIL_API long UtilDayNumber(int year, int month, int day);
TESUTIL_API int UtilDaysInMonth(const TesDateTime* date);
TESUTIL_API int UtilGetDateAttribute(const TesDateTime* date);
TESUTIL_API BOOL UtilDateTimeToUniversal(const TesDateTime* local, TesDateTime* out);
TESUTIL_API BOOL UtilDateTimeToLocal(const TesDateTime* universal, TesDateTime* out);

// Calendar: weekdays, weeks, month grids, settings.
TESUTIL_API BOOL UtilGetDayOfWeek(const TesDateTime* date, int* out, int base);
TESUTIL_API BOOL UtilGetDateSettings(struct UtilDateSettings* out);
TESUTIL_API BOOL UtilSetDateSettings(const struct UtilDateSettings* settings);
TESUTIL_API void UtilReloadDateSettings(LCID locale);  // 0 = the user's locale
TESUTIL_API int UtilGetFirstDayOfWeek(void);
TESUTIL_API int UtilDayColumn(int weekday, int firstDay);
TESUTIL_API BOOL UtilIsWeekendDay(int weekday);
TESUTIL_API int UtilGetWeekIndex(const TesDateTime* date, int firstDay);
TESUTIL_API int UtilGetWeekNumber(const TesDateTime* date, int rule, int* out);
TESUTIL_API BOOL UtilEnumDays(const TesDateTime* date, int firstDay, int monthOnly, UtilEnumDaysProc proc,
                              void* context, int reserved);
TESUTIL_API BOOL UtilEnumDaysEx(const TesDateTime* date, int firstDay, int monthOnly, UtilEnumDaysProc proc,
                                void* context, int reserved);
TESUTIL_API int UtilGetZodiacSign(const TesDateTime* date);

// Text.
TESUTIL_API const char* UtilFormatDate(const TesDateTime* date, const char* picture, char* buf, int style,
                                       int size);
TESUTIL_API BOOL UtilFormatStyleText(int style, char* buf, int size);
TESUTIL_API BOOL UtilParseDateTime(TesDateTime* out, const char* text);
TESUTIL_API BOOL UtilParseDate(const char* text, TesDateTime* out);
TESUTIL_API BOOL UtilConvertSqlDate(const char* text, TesDateTime* out);
TESUTIL_API BOOL UtilParseDateKey(const char* text, int* key);
TESUTIL_API char* UtilFormatOrdinal(int n, char* buf, int size);
TESUTIL_API BOOL UtilGetDayName(int weekday, int style, char* buf, int size);
TESUTIL_API BOOL UtilGetMonthName(int month, int style, char* buf, int size);
TESUTIL_API BOOL UtilGetZodiacName(int sign, char* buf, int style, int size);
TESUTIL_API int UtilGetZodiacSymbol(int sign);

#ifdef __cplusplus
}
#endif
