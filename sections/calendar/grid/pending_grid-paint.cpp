// View-record and geometry services the grid's painters call before the view state and
// geometry are built: the least that lets a painter reach its record and place a time
// row; week columns are not available yet.
#include "cal_grid.h"

#include "sections/calendar/calendar.h"
#include "tsutil.h"

// Finds the view record, section and calendar state behind a grid object, and converts between
// times and pixel rows. The record and the section come straight from the object's attributes; the
// calendar state is reached through the section, and the slot length in minutes through the state.
// CalYOfTime and CalTimeAtY are opposite mappings over the same topTime, slotHeight and slot
// length, so a change to one has to be matched in the other. The two day-edge functions are
// CalYOfTime applied to midnights.
CalDayViewState* CalViewStateOf(PumpObject* object) {
    TES_NOT_YET_BUILT("CalViewStateOf");
    return object ? (CalDayViewState*)object->attributes->keyData : nullptr;
}

SectionInstance* CalViewSectionOf(PumpObject* object) {
    TES_NOT_YET_BUILT("CalViewSectionOf");
    return object ? (SectionInstance*)object->attributes->selectionValue : nullptr;
}

CalendarState* CalViewCalendarOf(PumpObject* object) {
    TES_NOT_YET_BUILT("CalViewCalendarOf");
    SectionInstance* section = CalViewSectionOf(object);
    return section ? CalGetState(section) : nullptr;
}

int CalViewFormatOf(const CalendarState* state) {
    TES_NOT_YET_BUILT("CalViewFormatOf");
    return state ? state->options.displayMode : 0;
}

int CalViewScale(const CalendarState* state) {
    TES_NOT_YET_BUILT("CalViewScale");
    // Without a state a slot counts as 30 minutes. The floor of 5 also keeps the value usable as a
    // divisor in CalYOfTime: a stored 0 becomes 5.
    int scale = state ? state->options.timeSlot : 30;
    return scale < 5 ? 5 : scale;
}

// Only the entries whose colours the painters rely on; every other entry is not available.
COLORREF CalColour(int entry) {
    TES_NOT_YET_BUILT("CalColour");
    static const struct {
        int entry;
        COLORREF colour;
    } kKnown[] = {
        {0, PALETTERGB(255, 255, 255)},   {3, PALETTERGB(255, 255, 208)}, {15, PALETTERGB(255, 255, 255)},
        {18, PALETTERGB(255, 255, 128)},  {50, PALETTERGB(255, 255, 0)},  {70, PALETTERGB(0, 255, 255)},
        {95, PALETTERGB(192, 192, 192)},  {133, PALETTERGB(0, 130, 80)},  {142, PALETTERGB(194, 0, 65)},
        {159, PALETTERGB(128, 128, 128)}, {165, PALETTERGB(0, 64, 35)},   {190, PALETTERGB(98, 0, 18)},
        {226, PALETTERGB(210, 176, 106)}, {255, PALETTERGB(0, 0, 0)},
    };
    // Searched by entry number, not by position in the table; an unlisted number such as 1 falls
    // through to CLR_INVALID.
    for (const auto& k : kKnown)
        if (k.entry == entry) return k.colour;
    return CLR_INVALID;
}

int CalYOfTime(PumpObject* grid, const CalDayViewState* state, const TesDateTime* time, BOOL ignoreDays,
               const TesDateTime* baseDate) {
    TES_NOT_YET_BUILT("CalYOfTime");
    int top = grid->attributes->rect.top;
    TesDateTime base = state->topTime;
    if (baseDate) {
        // The day comes from baseDate but the hour and minute stay those of the top row, so the
        // top of the grid means the same clock time on the other day.
        base = *baseDate;
        base.hour = state->topTime.hour;
        base.minute = state->topTime.minute;
    }
    int days = 0, hours = 0, minutes = 0, seconds = 0;
    if (!UtilDateTimeDifference(&base, time, &days, &hours, &minutes, &seconds)) return top;
    minutes += hours * 60 + (ignoreDays ? 0 : days * 1440);
    int scale = CalViewScale(CalViewCalendarOf(grid));
    // With topTime 08:00, a time of 09:30, 30-minute slots and a slotHeight of 20, 90 minutes give
    // 60 pixels below the top.
    return top + MulDiv(minutes, state->slotHeight, scale);
}

BOOL CalTimeAtY(PumpObject* grid, const CalDayViewState* state, int y, TesDateTime* out) {
    TES_NOT_YET_BUILT("CalTimeAtY");
    int scale = CalViewScale(CalViewCalendarOf(grid));
    // slotHeight is the divisor below; on this failure the output is left untouched.
    if (state->slotHeight <= 0) return FALSE;
    *out = state->topTime;
    return UtilAddToDateTime(out, 0, 0, 0, 0, MulDiv(y - grid->attributes->rect.top, scale, state->slotHeight), 0, 0);
}

int CalDayStartY(PumpObject* grid, const CalDayViewState* state) {
    TES_NOT_YET_BUILT("CalDayStartY");
    TesDateTime midnight = state->topTime;
    midnight.hour = midnight.minute = midnight.second = midnight.hundredths = 0;
    return CalYOfTime(grid, state, &midnight, FALSE, nullptr);
}

int CalDayEndY(PumpObject* grid, const CalDayViewState* state) {
    TES_NOT_YET_BUILT("CalDayEndY");
    TesDateTime midnight = state->topTime;
    midnight.hour = midnight.minute = midnight.second = midnight.hundredths = 0;
    UtilAddDays(&midnight, 1);
    // Days must count here: with topTime at 00:00 the next midnight is one day and zero hours
    // away, which without the 1440 minutes would land on the top row.
    return CalYOfTime(grid, state, &midnight, FALSE, nullptr);
}

BOOL CalColumnRange(HWND, PumpObject*, const CalDayViewState*, int, int*, int*) {
    TES_NOT_YET_BUILT("CalColumnRange");
    return FALSE;
}

BOOL CalColumnAtX(HWND, PumpObject*, const CalDayViewState*, int, int* column) {
    TES_NOT_YET_BUILT("CalColumnAtX");
    if (column) *column = 0;
    return FALSE;
}
