// Where times and columns lie on a time grid: the y of a date-time and back, the rows of
// the shown day, the working-hours band, snapping to slot lines, and the widths of wide
// and narrow columns.
#include "cal_grid.h"

#include <string.h>

#include "render/stock.h"
#include "render/gdi_guard.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"

namespace {

const int kColumnFont = 49;
const char kNarrowSample[] = "22";
const int kNarrowPadding = 11;

int g_narrowTextWidth = 0;

// The window's DC, released on every path.
struct WindowDC {
    HWND window;
    HDC dc;
    explicit WindowDC(HWND w) : window(w), dc(GetDC(w)) {}
    ~WindowDC() {
        if (dc) ReleaseDC(window, dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    operator HDC() const { return dc; }
};

const RECT& GridRect(PumpObject* grid) { return grid->attributes->rect; }

int ScaleOf(PumpObject* grid) { return CalViewScale(CalViewCalendarOf(grid)); }

bool OneDayFormat(PumpObject* grid) {
    int format = CalViewFormatOf(CalViewCalendarOf(grid));
    return format != CAL_VIEW_DAY_MULTI && format != CAL_VIEW_WEEK_GRID;
}

TesDateTime Midnight(TesDateTime d) {
    d.hour = d.minute = d.second = d.hundredths = 0;
    return d;
}

// Minutes from one date-time to another, days included unless told otherwise.
bool MinutesBetween(const TesDateTime* from, const TesDateTime* to, bool ignoreDays, int* out) {
    int days = 0, hours = 0, minutes = 0, seconds = 0;
    if (!UtilDateTimeDifference(from, to, &days, &hours, &minutes, &seconds)) return false;
    *out = hours * 60 + minutes + (ignoreDays ? 0 : days * 1440);
    return true;
}

int Columns(const CalDayViewState* state) {
    int n = state->columnCount;
    if (n < 1) return 1;
    return n > CAL_GRID_MAX_COLUMNS ? CAL_GRID_MAX_COLUMNS : n;
}

int NarrowCount(const CalDayViewState* state) {
    int count = 0;
    for (int c = 0; c < Columns(state); ++c)
        if (state->narrowColumn[c]) ++count;
    return count;
}

// The width of "22" in the column font on the window's DC; error 6 when the DC fails.
bool MeasureNarrowText(HWND window, int* width) {
    if (g_narrowTextWidth) {
        *width = g_narrowTextWidth;
        return true;
    }
    WindowDC dc(window);
    if (!dc) {
        UtilRaiseError(6, "GetDC");
        return false;
    }
    DcSelect font(dc, BookGetStockObject(window, kColumnFont, 0));
    if (!font.Ok()) {
        UtilRaiseError(6, "SelectObject");
        return false;
    }
    SIZE size = {};
    GetTextExtentPoint32A(dc, kNarrowSample, (int)strlen(kNarrowSample), &size);
    *width = size.cx;
    return true;
}

int WidthOf(const CalDayViewState* state, int column, int wide, int narrow) {
    return state->narrowColumn[column] ? narrow : wide;
}

// Where the columns lie: from the time column's right plus 2 to the day area's right less 1.
void UsableSpan(PumpObject* grid, const CalDayViewState* state, int* left, int* right) {
    const RECT& r = GridRect(grid);
    *left = r.left + state->timeColumnWidth + 2;
    *right = r.right - state->markerWidth / 2 - 2;
}

}  // namespace

void CalSetNarrowTextWidthForTest(int width) { g_narrowTextWidth = width; }

int CalYOfTime(PumpObject* grid, const CalDayViewState* state, const TesDateTime* time, BOOL ignoreDays,
               const TesDateTime* baseDate) {
    const RECT& r = GridRect(grid);
    TesDateTime base = state->topTime;
    if (baseDate) {
        base = Midnight(*baseDate);
        base.hour = state->topTime.hour;
        base.minute = state->topTime.minute;
    }
    TesDateTime at = *time;
    // One day on show: other days reach only as far as the day's own edges.
    if (OneDayFormat(grid)) {
        int order = UtilCompareDates(&at, &base);
        if (order < 0) {
            at = Midnight(at);
            UtilAddDays(&at, 1);
        } else if (order > 0) {
            at = Midnight(at);
        }
    }
    int minutes = 0;
    int scale = ScaleOf(grid);
    if (!MinutesBetween(&base, &at, ignoreDays != 0, &minutes) || state->slotHeight <= 0) return r.top;
    return r.top + MulDiv(minutes, state->slotHeight, scale);
}

BOOL CalTimeAtY(PumpObject* grid, const CalDayViewState* state, int y, TesDateTime* out) {
    int minutes = state->slotHeight > 0 ? MulDiv(y - GridRect(grid).top, ScaleOf(grid), state->slotHeight) : 0;
    *out = state->topTime;
    UtilAddToDateTime(out, 0, 0, 0, 0, minutes, 0, 0);
    return TRUE;
}

int CalDayStartY(PumpObject* grid, const CalDayViewState* state) {
    TesDateTime start = Midnight(state->topTime);
    return CalYOfTime(grid, state, &start, FALSE, nullptr);
}

int CalDayEndY(PumpObject* grid, const CalDayViewState* state) {
    TesDateTime end = Midnight(state->topTime);
    UtilAddDays(&end, 1);
    return CalYOfTime(grid, state, &end, FALSE, nullptr);
}

BOOL CalComputeWorkHoursRect(PumpObject* grid, const CalDayViewState* state, RECT* out) {
    const RECT& r = GridRect(grid);
    int scale = ScaleOf(grid);
    int toStart = 0, toEnd = 0;
    if (!MinutesBetween(&state->topTime, &state->workStart, false, &toStart) ||
        !MinutesBetween(&state->topTime, &state->workEnd, false, &toEnd))
        return FALSE;
    // Whole slots only, so that the markers sit on slot lines.
    out->left = r.left;
    out->right = r.right;
    out->top = r.top + toStart / scale * state->slotHeight;
    out->bottom = r.top + toEnd / scale * state->slotHeight;
    return TRUE;
}

BOOL CalSnapRectToSlots(const CalDayViewState* state, RECT* rect) {
    int top = state->gridObject ? GridRect(state->gridObject).top : 0;
    int h = state->slotHeight;
    if (h <= 0) return TRUE;
    auto snap = [&](LONG y) {
        int offset = y - top;
        int line = top + h * (offset / h);
        // Exactly half a slot stays on the upper line.
        if ((offset % h) * 2 > h) line += h;
        return (LONG)line;
    };
    rect->top = snap(rect->top);
    rect->bottom = snap(rect->bottom);
    return TRUE;
}

BOOL CalClampItemRect(PumpObject* grid, const CalDayViewState* state, RECT* rect) {
    int start = CalDayStartY(grid, state), end = CalDayEndY(grid, state);
    if (rect->top < start) rect->top = start + 1;
    if (rect->bottom > end) rect->bottom = end;
    return TRUE;
}

BOOL CalColumnWidths(HWND window, int right, int left, const CalDayViewState* state, int* wide, int* narrow) {
    int text = 0;
    try {
        if (!MeasureNarrowText(window, &text)) return FALSE;
    } catch (CTesException*) {
        return FALSE;
    }
    int narrowWidth = text + kNarrowPadding;
    int columns = Columns(state), narrowCount = NarrowCount(state);
    // With every column narrow (a stored choice) nothing is left to divide: all get the
    // equal width, as they do when the wide ones would come out no wider than narrow.
    if (narrowCount > 0 && narrowCount < columns) {
        int w = (right - left - narrowCount * narrowWidth) / (columns - narrowCount);
        if (w > narrowWidth) {
            *wide = w;
            *narrow = narrowWidth;
            return TRUE;
        }
    }
    int equal = (right - left) / columns;
    *wide = *narrow = equal;
    return TRUE;
}

int CalColumnSlack(int right, int left, const CalDayViewState* state, int wide, int narrow) {
    int used = 0;
    for (int c = 0; c < Columns(state); ++c) used += WidthOf(state, c, wide, narrow);
    return right - left - used;
}

BOOL CalColumnAtX(HWND window, PumpObject* grid, const CalDayViewState* state, int x, int* column) {
    // Columns lie where their ranges put them (their boxes and separators are drawn there),
    // so that a pointer over a column's first pixels finds that column.
    int left = 0, right = 0, wide = 0, narrow = 0;
    UsableSpan(grid, state, &left, &right);
    if (!CalColumnWidths(window, right, left, state, &wide, &narrow)) return FALSE;
    int columns = Columns(state);
    for (int c = 0; c < columns - 1; ++c) {
        left += WidthOf(state, c, wide, narrow);
        if (x < left) {
            *column = c;
            return TRUE;
        }
    }
    *column = columns - 1;
    return TRUE;
}

BOOL CalColumnRange(HWND window, PumpObject* grid, const CalDayViewState* state, int column, int* left,
                    int* right) {
    int usableLeft = 0, usableRight = 0;
    UsableSpan(grid, state, &usableLeft, &usableRight);
    int wide = 0, narrow = 0;
    if (!CalColumnWidths(window, usableRight, usableLeft, state, &wide, &narrow)) return FALSE;
    int columns = Columns(state);
    if (column < 0) column = 0;
    if (column >= columns) column = columns - 1;
    int x = usableLeft;
    for (int c = 0; c < column; ++c) x += WidthOf(state, c, wide, narrow);
    *left = x;
    // The last column takes what the division left over.
    *right = column == columns - 1 ? usableRight : x + WidthOf(state, column, wide, narrow);
    return TRUE;
}

BOOL CalColumnDate(const CalDayViewState* state, int format, int column, TesDateTime* out) {
    *out = Midnight(state->topTime);
    if (format == CAL_VIEW_WEEK_GRID && column > 0) return UtilAddDays(out, column);
    return TRUE;
}
