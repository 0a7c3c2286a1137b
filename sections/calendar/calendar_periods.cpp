// View formats as page indexes: which page of a calendar section shows a date, the first
// date of each page's period, and how many pages a format has. Plain arithmetic first,
// then the same for a calendar instance in its current format.
#include "calendar.h"

#include "framework/section_instance.h"
#include "tsutil.h"

namespace {

// Weeks of the week-per-page formats run Monday to Sunday, so they start on the Monday
// before the other formats' first day (Thursday 1801-01-01).
struct FormatRow {
    int firstYear, firstMonth, firstDay;
    int lastYear;       // the last supported date is December 31 of this year
};

static const FormatRow kFormats[CAL_VIEW_FORMATS] = {
    {1801, 1, 1, 2100},    // 0 day spread
    {1801, 1, 1, 2100},    // 1 day page
    {1801, 1, 1, 2100},    // 2 day, several calendars
    {1801, 1, 1, 2100},    // 3 week spread
    {1800, 12, 29, 2099},  // 4 week page
    {1800, 12, 29, 2099},  // 5 week grid
    {1801, 1, 1, 2100},    // 6 month
    {1801, 1, 1, 2100},    // 7 year
};

bool ValidFormat(int format) { return format >= 0 && format < CAL_VIEW_FORMATS; }

// Division rounding towards minus infinity, so that indexes below 0 keep their periods.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

long DayOf(const TesDateTime* date) { return UtilDayNumber(date->year, date->month, date->day); }

void SetDay(TesDateTime* out, int year, int month, int day) {
    *out = TesDateTime{};
    out->year = (uint16_t)year;
    out->month = (uint8_t)month;
    out->day = (uint8_t)day;
}

// Formats 0 to 5 count days from their first date.
int IndexOfDayCount(int format, int d) {
    switch (format) {
        case CAL_VIEW_DAY_SPREAD: return 2 * d + 1;
        case CAL_VIEW_DAY_PAGE:
        case CAL_VIEW_DAY_MULTI: return d;
        case CAL_VIEW_WEEK_SPREAD: return 2 * (d / 7) + (d % 7 > 3 ? 1 : 0);
        default: return d / 7;  // 4 and 5
    }
}

// The month page index before any weekday or layout choice: 2m, m months after January 1801.
int MonthBaseIndex(int year, int month) { return 2 * (12 * (year - 1801) + (month - 1)); }

}  // namespace

BOOL CalFormatFirstDate(int format, TesDateTime* out) {
    if (!out || !ValidFormat(format)) return FALSE;
    const FormatRow& row = kFormats[format];
    SetDay(out, row.firstYear, row.firstMonth, row.firstDay);
    return TRUE;
}

BOOL CalFormatLastDate(int format, TesDateTime* out) {
    if (!out || !ValidFormat(format)) return FALSE;
    SetDay(out, kFormats[format].lastYear, 12, 31);
    return TRUE;
}

int CalFormatIndexOfDate(int format, const TesDateTime* date, const int32_t monthLayout[2]) {
    TesDateTime first;
    if (!date || !CalFormatFirstDate(format, &first)) return 0;
    // A date before the first date shows the first page.
    TesDateTime day = *date;
    long a = DayOf(&day);
    const long b = DayOf(&first);
    if (a < b) {
        day = first;
        a = b;
    }
    const int d = (int)(a - b);
    if (format <= CAL_VIEW_WEEK_GRID) return IndexOfDayCount(format, d);
    if (format == CAL_VIEW_YEAR) return 2 * day.year - 3600;

    // Month pages: each month has 2m - 1 and 2m; the weekday picks the one that shows its
    // column unless a layout flag fixes the page.
    int index = MonthBaseIndex(day.year, day.month);
    const bool rightFixed = monthLayout && monthLayout[1];
    const bool leftFixed = monthLayout && monthLayout[0];
    if (!rightFixed) {
        int weekday = 0;
        UtilGetDayOfWeek(&day, &weekday, 1);
        if (leftFixed || (weekday >= 1 && weekday <= 3)) --index;
    }
    // January 1801's left page would be -1, which also means "no page".
    return index < 0 ? 0 : index;
}

BOOL CalFormatStartOfIndex(int format, int index, TesDateTime* out) {
    if (!out || !CalFormatFirstDate(format, out)) return FALSE;
    int days = 0;
    switch (format) {
        case CAL_VIEW_DAY_SPREAD: days = FloorDiv(index, 2) - (index % 2 == 0 ? 1 : 0); break;
        case CAL_VIEW_DAY_PAGE:
        case CAL_VIEW_DAY_MULTI: days = index; break;
        case CAL_VIEW_WEEK_SPREAD: days = 7 * FloorDiv(index, 2) + (index % 2 != 0 ? 4 : 0); break;
        case CAL_VIEW_WEEK_PAGE:
        case CAL_VIEW_WEEK_GRID: days = 7 * index; break;
        case CAL_VIEW_MONTH: {
            int m = FloorDiv(index + 1, 2);
            if (m < 0) m = 0;
            SetDay(out, 1801 + m / 12, m % 12 + 1, 1);
            return TRUE;
        }
        case CAL_VIEW_YEAR: {
            int y = 1801 + FloorDiv(index - 2, 2);
            SetDay(out, y < 1801 ? 1801 : y, 1, 1);
            return TRUE;
        }
    }
    return days == 0 || UtilAddDays(out, days);
}

int CalFormatPageCount(int format) {
    TesDateTime last;
    if (!CalFormatLastDate(format, &last)) return 0;
    // The last date's highest index: in the month format that is the right page 2m.
    const int32_t rightPage[2] = {0, 1};
    const int index = CalFormatIndexOfDate(format, &last, rightPage);
    // The smallest even number above the last index, so that the last page is a page.
    return index + 2 - index % 2;
}

BOOL CalFormatPeriodEnd(int format, const TesDateTime* start, TesDateTime* end) {
    if (!start || !end || !ValidFormat(format)) return FALSE;
    *end = *start;
    switch (format) {
        case CAL_VIEW_DAY_SPREAD:
        case CAL_VIEW_DAY_PAGE:
        case CAL_VIEW_DAY_MULTI: return UtilAddDays(end, 1);
        case CAL_VIEW_WEEK_SPREAD: return UtilAddDays(end, 7);
        case CAL_VIEW_WEEK_PAGE:
        case CAL_VIEW_WEEK_GRID: return UtilAddDays(end, 14);
        case CAL_VIEW_MONTH: return UtilAddToDateTime(end, 0, 1, 0, 0, 0, 0, 0);
        default: return TRUE;  // the year view keeps no span
    }
}

BOOL CalUsesTimeGrid(const CalendarState* state) {
    if (!state) return FALSE;
    switch (state->options.displayMode) {
        case CAL_VIEW_DAY_MULTI:
        case CAL_VIEW_WEEK_GRID: return TRUE;
        case CAL_VIEW_DAY_SPREAD:
        case CAL_VIEW_DAY_PAGE: return (state->options.viewOptions & 0x20) != 0;
        default: return FALSE;
    }
}

BOOL CalPeriodIndexOfDate(SectionInstance* instance, const TesDateTime* date, int* index) {
    const CalendarState* state = CalGetState(instance);
    if (!state || !date || !index) return TRUE;
    if (!ValidFormat(state->options.displayMode)) return TRUE;  // the output stays as it is
    *index = CalFormatIndexOfDate(state->options.displayMode, date, state->monthLayout);
    return TRUE;
}

BOOL CalPeriodStartFromIndex(SectionInstance* instance, TesDateTime* out, int index) {
    const CalendarState* state = CalGetState(instance);
    if (!state || !out) return FALSE;
    return CalFormatStartOfIndex(state->options.displayMode, index, out);
}

BOOL CalSetPageCount(SectionInstance* instance) {
    const CalendarState* state = CalGetState(instance);
    if (!state) return FALSE;
    const int count = CalFormatPageCount(state->options.displayMode);
    if (count <= 0) {
        UtilRaiseError(1, "CalSetPageCount: unknown view format");
        return FALSE;
    }
    instance->pageCount = count;
    return TRUE;
}
