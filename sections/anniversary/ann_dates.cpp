// Dates of the Anniversary section: which months a page of the date views shows and which page
// shows a date, the entry's sort key, and the repair that keeps its derived date fields together.
#include <string.h>

#include "ann_private.h"
#include "framework/section_instance.h"

namespace {

// Both end years are included, so the date views cover 300 years.
const int kFirstYear = 1801;
const int kLastYear = 2100;

// The page arithmetic below needs pagesPerYear times monthsPerPage to make 12 in every row. A view
// without a row here is not a date view, and DateView answers null for it.
struct DateViewRow {
    int view;
    int pagesPerYear;
    int monthsPerPage;
};

static const DateViewRow kDateViews[] = {
    {ANN_VIEW_QUARTER, 4, 3},
    {ANN_VIEW_HALF_YEAR, 2, 6},
};

const DateViewRow* DateView(int view) {
    for (const DateViewRow& r : kDateViews)
        if (r.view == view) return &r;
    return nullptr;
}

int ViewOf(const void* viewData) { return viewData ? ((const AnnSectionState*)viewData)->view : -1; }

bool SameDate(const TesDateTime* a, const TesDateTime* b) { return memcmp(a, b, sizeof *a) == 0; }

// Writes a field only when its stored value differs.
template <typename T>
BOOL SetIfChanged(BackRecord record, int field, const T& value) {
    // The size is compared before the bytes, so memcmp never reads past a shorter stored value. A
    // field with no value is written.
    const void* stored = BackFieldGet(record, field, nullptr);
    if (stored && BackFieldGetSize(record, field) == (int)sizeof value && memcmp(stored, &value, sizeof value) == 0)
        return TRUE;
    return BackFieldSet(record, field, &value, 1);
}

// Leaves the output untouched when the field has no value.
bool ReadDate(BackRecord record, int field, TesDateTime* out) {
    const void* value = BackFieldGet(record, field, nullptr);
    if (!value) return false;
    memcpy(out, value, sizeof *out);
    return true;
}

}  // namespace

// Two more than the highest page AnnDateViewPage can give: the quarter view counts 4 * 300 + 2 =
// 1202, while December 2100 is on page 1200. A view that is not a date view gives -1.
int AnnDateViewPageCount(int view) {
    const DateViewRow* row = DateView(view);
    return row ? row->pagesPerYear * (kLastYear - kFirstYear + 1) + 2 : -1;
}

// Pages count from 1. In the quarter view page 6 gives year 1801 + 5 / 4 = 1802 and month 1 + (5 %
// 4) * 3 = 4, so it starts on 1 April 1802. Another view gives an all-zero date.
TesDateTime AnnDateViewPageStart(int view, int page) {
    TesDateTime d{};
    const DateViewRow* row = DateView(view);
    if (!row) return d;
    if (page < 1) page = 1;
    d.year = (uint16_t)(kFirstYear + (page - 1) / row->pagesPerYear);
    d.month = (uint8_t)(1 + ((page - 1) % row->pagesPerYear) * row->monthsPerPage);
    d.day = 1;
    return d;
}

// The inverse of AnnDateViewPageStart, for a month from 1 to 12: May 1802 in the quarter view
// gives 4 / 3 + 4 * 1 + 1 = 6.
int AnnDateViewPage(int view, int year, int month) {
    const DateViewRow* row = DateView(view);
    if (!row) return -1;
    // A yearly entry of 1750 is still shown in 1801: its Show and Go To land on its month there.
    if (year < kFirstYear) year = kFirstYear;
    if (year > kLastYear) year = kLastYear;
    return (month - 1) / row->monthsPerPage + row->pagesPerYear * (year - kFirstYear) + 1;
}

// Outside the date views no page has a date: the output is zeroed, and only page 0 answers 1.
int AnnPageToDate(const void* viewData, int page, TesDateTime* out) {
    const int view = ViewOf(viewData);
    if (!DateView(view)) {
        memset(out, 0, sizeof *out);
        return page == 0 ? 1 : -1;
    }
    *out = AnnDateViewPageStart(view, page);
    return 1;
}

int AnnDateToPage(const TesDateTime* date, const void* viewData) {
    const int view = ViewOf(viewData);
    if (!DateView(view)) {
        UtilRaiseError(1, "AnnDateToPage");
        return -1;
    }
    // Declared outside the branch because date may point at it until the return; a null date means
    // today.
    TesDateTime today{};
    if (!date) {
        if (!UtilGetNow(&today)) return -1;
        date = &today;
    }
    return AnnDateViewPage(view, date->year, date->month);
}

// Month, day, a mark for entries that are not yearly, and year, from the high bits down, so
// unsigned order runs through the calendar year first and puts yearly entries first within a day.
// A yearly 25 December 1990 gives 0xC19007C6, otherwise 0xC19107C6.
uint32_t AnnMakeKey(const TesDateTime& date, bool yearly) {
    return ((uint32_t)date.month << 28) | ((uint32_t)date.day << 20) | (yearly ? 0u : 0x10000u) | (uint32_t)date.year;
}

BOOL AnnWriteDateFields(BackRecord record, const TesDateTime& date, bool yearly) {
    TesDateTime start = date;
    start.hour = start.minute = start.second = start.hundredths = 0;
    const int sign = UtilGetZodiacSign(&start);
    // Checked before the first write, so a date without a sign changes no field.
    if (sign < 0 || sign >= ANN_NO_SIGN) {
        UtilRaiseError(1, "The date has no zodiac sign.");
        return FALSE;
    }
    TesDateTime end = start;
    end.hour = 23;
    end.minute = 59;
    end.second = 59;
    end.hundredths = date.hundredths;
    // The widths matter: SetIfChanged compares the stored size with the size of the value it is
    // given.
    const int16_t sign16 = (int16_t)sign;
    const uint32_t key = AnnMakeKey(start, yearly);
    const int32_t yearlyMark = yearly ? 1 : 0;
    return SetIfChanged(record, ANN_F_START, start) && SetIfChanged(record, ANN_F_END, end) &&
           SetIfChanged(record, ANN_F_SIGN, sign16) && SetIfChanged(record, ANN_F_YEARLY, yearlyMark) &&
           SetIfChanged(record, ANN_F_KEY, key);
}

// The start is settled first because the end, sign and key are all derived from it. Returns 0 at
// the first step that fails, which can leave earlier fields already set.
int AnnRepairEntryRecord(HWND, BackRecord record) {
    TesDateTime now{};
    if (!UtilGetNow(&now)) return 0;
    TesDateTime start{};
    if (!ReadDate(record, ANN_F_START, &start) || !UtilIsValidDate(&start) || UtilIsDateMarker(start)) {
        start = now;
        if (!BackFieldSet(record, ANN_F_START, &start, 1)) return 0;
    }
    TesDateTime end{};
    // An absent end is an error, whereas one that is present but invalid, a marker or before the
    // start is rebuilt from the start's day.
    if (!ReadDate(record, ANN_F_END, &end)) {
        UtilRaiseError(1, "The entry has no end date.");
        return 0;
    }
    if (!UtilIsValidDate(&end) || UtilIsDateMarker(end) || UtilCompareDateTimes(&start, &end) > 0) {
        end = start;
        end.hour = 23;
        end.minute = 59;
        end.second = 59;
        if (!SameDate(&end, &start) && !BackFieldSet(record, ANN_F_END, &end, 1)) return 0;
    }
    const int16_t sign = (int16_t)UtilGetZodiacSign(&start);
    if (!BackFieldSet(record, ANN_F_SIGN, &sign, 1)) return 0;
    const void* yearly = BackFieldGet(record, ANN_F_YEARLY, nullptr);
    if (!yearly) {
        UtilRaiseError(1, "The entry has no yearly mark.");
        return 0;
    }
    const uint32_t key = AnnMakeKey(start, *(const int32_t*)yearly != 0);
    if (!BackFieldSet(record, ANN_F_KEY, &key, 1)) return 0;
    // Field 5 is a text in books of the groupware store and a number in the others.
    const int32_t zero = 0, one = 1;
    const BackTable table = BackRecGetTable(record);
    const bool text = table > 0 && (BackFieldGetType(table, ANN_F_TYPE) & 0xff) == BACK_KIND_TEXT;
    const BOOL typed = text ? BackFieldSet(record, ANN_F_TYPE, "1", -1) : BackFieldSet(record, ANN_F_TYPE, &one, 1);
    // Reminder and repeat are set to zero whatever they held.
    return typed && BackFieldSet(record, ANN_F_REMINDER, &zero, 1) && BackFieldSet(record, ANN_F_REPEAT, &zero, 1);
}
