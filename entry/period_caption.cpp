// The caption of a Calendar heading's button: how much of the year is left after the
// date the page shows, in days, weeks or months by the view format.
#include "entry.h"

#include "app_data.h"
#include "book/window_helpers_res.h"
#include "framework/section_instance.h"
#include "period_caption_res.h"
#include "render/settings.h"
#include "framework/calendar_state.h"
#include "tsutil.h"

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int WeekOf(const TesDateTime& date) {
    int week = 0;
    UtilGetWeekNumber(&date, 1, &week);
    return week;
}


// The weeks of the year left after the date's week; a late December date already in week 1
// counts in the next year.
int WeeksLeft(const TesDateTime& date, int week) {
    TesDateTime end{};
    end.year = (uint16_t)(date.year + (week == 1 && date.month == 12 ? 1 : 0));
    end.month = 12;
    end.day = 31;
    int last = WeekOf(end);
    for (int i = 0; last < 52 && i < 7 && UtilAddDays(&end, -1); ++i) last = WeekOf(end);
    return last - week;
}

}  // namespace

// The string and its numbers for a view kind and the page's date: 0 when the kind has none.
UINT EntryPeriodCaptionLine(int viewKind, const TesDateTime* date, int* ordinal, int* count) {
    *ordinal = *count = 0;
    const int n = (int)(UtilDayNumber(date->year, date->month, date->day) - UtilDayNumber(date->year, 1, 1));
    const int days = IsLeapYear(date->year) ? 366 : 365;
    switch (viewKind) {
    case 0:
        *count = days - n;
        return *count == 1 ? IDS_PERIOD_DAY_LEFT : IDS_PERIOD_DAYS_LEFT;
    case 1:
    case 2:
        *ordinal = n + 1;
        *count = days - *ordinal;
        return *count == 1 ? IDS_PAGE_DATE_DAY_ONE_LEFT : IDS_PAGE_DATE_DAYS_LEFT;
    case 3:
        *count = WeeksLeft(*date, WeekOf(*date));
        return *count == 1 ? IDS_PERIOD_WEEK_LEFT : IDS_PERIOD_WEEKS_LEFT;
    case 4:
    case 5:
        *ordinal = WeekOf(*date);
        *count = WeeksLeft(*date, *ordinal);
        return *count == 1 ? IDS_PAGE_DATE_WEEK_ONE_LEFT : IDS_PAGE_DATE_WEEKS_LEFT;
    case 6:
        *count = 12 - date->month;
        return *count == 1 ? IDS_PERIOD_MONTH_LEFT : IDS_PERIOD_MONTHS_LEFT;
    default:
        return 0;
    }
}

int EntryPeriodCaptionText(HWND window, PumpObject*, struct PumpObjectAttributes*, char* text, int size) {
    if (!text || size <= 0) return 1;
    text[0] = 0;
    AppData* app = AppGetData(BookGetWindow(window));
    if (!app) return 1;
    SectionInstance* section = app->RightSection;
    const CalendarState* data = section ? CalGetState(section) : nullptr;
    const TesDateTime* date = data ? &data->rightDate : nullptr;
    if (data && data->options.displayMode == 3 && !UtilIsDateMarker(data->leftDate)) date = &data->leftDate;
    if (!data && section && section->leafWord && app->LeftSection) {
        data = CalGetState(app->LeftSection);
        date = data ? &data->leftDate : nullptr;
    }
    if (!data) return 1;
    int ordinal = 0, count = 0;
    const UINT id = EntryPeriodCaptionLine(data->options.displayMode, date, &ordinal, &count);
    if (!id) return 1;
    char format[512];
    if (LoadStringA(UtilGetResourceModule(), id, format, sizeof format) <= 0) {
        UtilRaiseError(41, id);
        return 1;
    }
    if (ordinal > 0) {
        char ordinalText[16];
        UtilFormatOrdinal(ordinal, ordinalText, 10);
        UtilFormatText(text, size, format, ordinalText, (uintptr_t)count);
    } else {
        UtilFormatText(text, size, format, (uintptr_t)count);
    }
    return 1;
}
