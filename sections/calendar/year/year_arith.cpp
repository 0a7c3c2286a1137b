// The year view's arithmetic: which year a page shows, the date a page stands for, and the
// day-count caption under the heading bars.
#include "year_view.h"

#include "calendar_year_res.h"
#include "tsutil.h"

int CalYearOfPage(int page, BOOL right) { return right ? page / 2 + 1800 : (page + 1) / 2 + 1800; }

BOOL CalYearIsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

BOOL CalYearPageDate(const TesDateTime* now, int year, TesDateTime* out) {
    if (!now || !out) return FALSE;
    *out = *now;
    out->year = (uint16_t)year;
    // Today's 29 February has no day in a year without it: the page takes the 28th.
    if (out->month == 2 && out->day == 29 && !CalYearIsLeap(year)) out->day = 28;
    return UtilIsValidDate(out);
}

int CalYearDayOfYear(const TesDateTime* date) {
    return (int)(UtilDayNumber(date->year, date->month, date->day) - UtilDayNumber(date->year, 1, 1)) + 1;
}

BOOL CalYearCountCaption(const TesDateTime* today, BOOL right, char* buffer, int size) {
    if (!today || !buffer || size <= 0) return FALSE;
    const int n = CalYearDayOfYear(today);
    char format[256] = "";
    if (!right) {
        char ordinal[20] = "";
        UtilFormatOrdinal(n, ordinal, sizeof ordinal);
        if (LoadStringA(UtilGetResourceModule(), IDS_CAL_YEAR_DAY_ORDINAL, format, sizeof format) <= 0) return FALSE;
        UtilFormat(buffer, size, format, ordinal);
        return TRUE;
    }
    const UINT id = today->month == 1 && today->day == 1 ? IDS_CAL_YEAR_DAYS_LEFT_FIRST : IDS_CAL_YEAR_DAYS_LEFT;
    if (LoadStringA(UtilGetResourceModule(), id, format, sizeof format) <= 0) return FALSE;
    UtilFormat(buffer, size, format, 365 + (CalYearIsLeap(today->year) ? 1 : 0) - n);
    return TRUE;
}
