// The grid layer of a time grid: its background shading and its lines and time labels,
// painted into the view's gridDC in window coordinates.
#include <stdio.h>

#include "grid_paint_private.h"
#include "render/stock.h"
#include "sections/calendar/calendar.h"

using namespace calpaint;

namespace {

// Stock object indexes that SelectFont passes to BookGetStockObject; the AM/PM text shares the
// minute font.
const int kHourFont = 49;
const int kMinuteFont = 57;

// A null rect means the whole grid, which is an empty rectangle while the view has no grid object.
RECT RectOrGrid(const CalDayViewState* state, const RECT* rect) { return rect ? *rect : GridRect(state); }

// Puts back what the label painting changes in a DC.
class TextState {
public:
    // Only reads the DC, so the font is borrowed and never deleted here.
    explicit TextState(HDC dc)
        : m_dc(dc), m_align(GetTextAlign(dc)), m_back(GetBkColor(dc)), m_text(GetTextColor(dc)),
          m_font(GetCurrentObject(dc, OBJ_FONT)) {}
    // Runs on early returns and on a throw as well, so the label code can change the DC freely.
    ~TextState() {
        SetTextAlign(m_dc, m_align);
        SetBkColor(m_dc, m_back);
        SetTextColor(m_dc, m_text);
        SelectObject(m_dc, m_font);
    }
    TextState(const TextState&) = delete;
    TextState& operator=(const TextState&) = delete;

private:
    HDC m_dc;
    UINT m_align;
    COLORREF m_back, m_text;
    HGDIOBJ m_font;
};

// The previous font is not handed back, so the caller needs a TextState around its calls. A
// missing font counts as a refused selection and raises.
void SelectFont(HWND window, HDC dc, int index) {
    HGDIOBJ font = BookGetStockObject(window, index, 0);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    if (!old || old == HGDI_ERROR) Refused("SelectObject");
}

bool Advance(TesDateTime* t, int minutes) { return UtilAddToDateTime(t, 0, 0, 0, 0, minutes, 0, 0) != FALSE; }

}  // namespace

// Paints in layers: the key colour brush over the whole rectangle, white over the part in the time
// column, then the off-hours pattern on that white. The day area keeps the first layer.
BOOL CalPaintGridBackground(PumpObject* grid, CalDayViewState* state, const RECT* rect) {
    try {
        HDC dc = state->gridDC;
        RECT r = RectOrGrid(state, rect);
        RECT g = grid->attributes->rect;
        int limit = r.bottom;
        // The limit is exclusive, so the extra 1 keeps the row at the day's end itself in the
        // shading: an end at 349 gives 350.
        int dayEnd = CalDayEndY(grid, state) + 1;
        if (dayEnd < limit) limit = dayEnd;

        {
            Selected brush(dc, state->keyColourBrush);
            // The pattern is anchored to the grid's corner and not to the rectangle, so its phase
            // does not depend on which part is repainted; a grid left of 83 gives 3.
            SetBrushOrgEx(dc, g.left % 8, g.top % 8, nullptr);
            PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
        }
        int timeRight = g.left + state->timeColumnWidth;
        // Clips to the time column. With a column from 10 to 70 and a rectangle starting at 100,
        // left is 100 and right 70, so nothing is left to paint.
        int left = r.left > g.left ? r.left : g.left;
        int right = r.right < timeRight ? r.right : timeRight;
        if (right <= left) {
            SetBrushOrgEx(dc, 0, 0, nullptr);
            return TRUE;
        }
        PatBlt(dc, left, r.top, right - left, r.bottom - r.top, WHITENESS);

        // Off hours: the time column above the working start and below the working end.
        Selected brush(dc, state->offHoursBrush);
        SetBrushOrgEx(dc, 0, CalDayStartY(grid, state) % 8, nullptr);
        // A monochrome pattern brush draws its 0 bits in the DC's text colour.
        COLORREF oldText = SetTextColor(dc, CalColour(kSilver));
        // Both edges are clamped to the rectangle. For rows 100 to 400, a limit of 350 and working
        // hours from 160 to 300, rows 100 to 159 and 300 to 349 are shaded.
        int before = state->workHoursRect.top < limit ? state->workHoursRect.top : limit;
        if (before > r.top) PatBlt(dc, left, r.top, right - left, before - r.top, PATCOPY);
        int after = state->workHoursRect.bottom > r.top ? state->workHoursRect.bottom : r.top;
        if (limit > after) PatBlt(dc, left, after, right - left, limit - after, PATCOPY);
        SetTextColor(dc, oldText);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

// Lines follow the labels so that text starting at the same height cannot cover them. A FALSE
// return can leave the earlier steps painted.
BOOL CalPaintGridLines(HWND window, PumpObject* grid, CalDayViewState* state, const RECT* rect) {
    BOOL is24Hour = TRUE;
    char separator[4] = {};
    if (!UtilGetIntlSettings(&is24Hour, separator)) return FALSE;
    try {
        HDC dc = state->gridDC;
        RECT r = RectOrGrid(state, rect);
        RECT g = grid->attributes->rect;
        CalendarState* calendar = CalViewCalendarOf(grid);
        int scale = CalViewScale(calendar);
        int format = CalViewFormatOf(calendar);
        int timeRight = g.left + state->timeColumnWidth;
        int dayRight = DayAreaRight(state);
        int dayEnd = CalDayEndY(grid, state);
        COLORREF grey = CalColour(kGrey), black = CalColour(kBlack), silver = CalColour(kSilver);
        TextState restore(dc);

        // 1. Grey lines down the grid's left, the time column's right and the day area's right.
        for (int x : {(int)g.left, timeRight, dayRight}) FillLine(dc, x, r.top, x + 1, r.bottom, grey);

        // 2. Black separators between the columns of a week or of several calendars.
        if (format == 2 || format == 5) {
            // Starts at 1 because the time column's line already bounds column 0. A column
            // starting at 200 gets its separator at 199.
            for (int c = 1; c < state->columnCount; ++c) {
                int left = 0, right = 0;
                if (!CalColumnRange(window, grid, state, c, &left, &right)) return FALSE;
                FillLine(dc, left - 1, r.top, left, r.bottom, black);
            }
        }

        // 3. Hour labels, from the hour that holds the rectangle's top.
        TesDateTime hour;
        if (!CalTimeAtY(grid, state, r.top, &hour)) return FALSE;
        // Cutting back to the full hour can put y above the rectangle, so an hour label that is
        // only partly inside is still drawn.
        hour.minute = hour.second = hour.hundredths = 0;
        int y = CalYOfTime(grid, state, &hour, FALSE, nullptr);
        // Scale is the minutes in a slot and must divide 60 for the labels to stay aligned: 15
        // minutes at 12 pixels gives 48.
        int hourStep = state->slotHeight * (60 / scale);
        SelectFont(window, dc, kHourFont);
        TEXTMETRICA hourMetrics = {};
        GetTextMetricsA(dc, &hourMetrics);
        SetBkColor(dc, CalColour(kWhite));
        SetTextColor(dc, black);
        char text[64];
        while (y < r.bottom && y < dayEnd) {
            if (!UtilFormatDate(&hour, is24Hour ? "HH" : "h", text, 0, sizeof text)) return FALSE;
            SetTextAlign(dc, TA_RIGHT | TA_TOP);
            // Selected anew for each hour because the AM/PM branch leaves the minute font in the
            // DC.
            SelectFont(window, dc, kHourFont);
            TextOutA(dc, g.left + 8 + state->hourLabelWidth, y, text, lstrlenA(text));
            // On a 12-hour clock, a 30-minute scale marks only midnight and noon, while a
            // 10-minute scale marks every hour.
            if (!is24Hour && (hour.hour == 0 || hour.hour == 12 || scale < 15)) {
                if (!UtilFormatDate(&hour, nullptr, text, UTIL_TIME_AMPM, sizeof text)) return FALSE;
                SelectFont(window, dc, kMinuteFont);
                TextOutA(dc, g.left + 8 + state->hourLabelWidth, y + hourMetrics.tmHeight, text, lstrlenA(text));
            }
            if (!Advance(&hour, 60)) return FALSE;
            y += hourStep;
        }

        // 4. Minute labels, one per slot from the rectangle's top.
        TesDateTime slot;
        if (!CalTimeAtY(grid, state, r.top, &slot)) return FALSE;
        SelectFont(window, dc, kMinuteFont);
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        int minuteX = timeRight - state->minuteLabelWidth - 2;
        // Steps from the rectangle's top itself, so labels meet their slots only when that top is
        // a slot's top.
        for (y = r.top; y < r.bottom && y < dayEnd; y += state->slotHeight) {
            // With a colon as separator, minute 5 becomes ":05".
            int n = snprintf(text, sizeof text, "%s%02d", separator, slot.minute);
            TextOutA(dc, minuteX, y, text, n);
            if (!Advance(&slot, scale)) return FALSE;
            if (state->slotHeight <= 0) break;
        }

        // 5. Slot lines; the first at or below the day's end is grey and the last.
        if (!CalTimeAtY(grid, state, r.top, &slot)) return FALSE;
        // The slot time was read again because the label loop moved it on. With 20-pixel slots
        // from 100 and a day end at 150, lines fall at 100, 120 and 140, and the closing one at
        // 160.
        for (y = r.top; y < r.bottom; y += state->slotHeight) {
            if (y >= dayEnd) {
                FillLine(dc, g.left, y, dayRight, y + 1, grey);
                break;
            }
            if (slot.minute == 0) {
                FillLine(dc, g.left, y, dayRight, y + 1, black);
            } else {
                FillLine(dc, g.left, y, g.left + (slot.minute == 30 ? 6 : 4), y + 1, grey);
                // Starts one pixel past the time column's right so that its grey vertical line
                // stays unbroken between hours.
                FillLine(dc, timeRight + 1, y, dayRight, y + 1, silver);
            }
            if (!Advance(&slot, scale)) return FALSE;
            if (state->slotHeight <= 0) break;
        }
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}
