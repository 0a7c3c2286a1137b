// What the view objects, their updates and the save helpers of the time grid share: the
// attribute words they set, the view of an object and its calendar, and small guards.
#pragma once

#include <windows.h>

#include <algorithm>
#include <initializer_list>

#include "cal_grid.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"

// Attribute flags of the view's objects.
enum : DWORD {
    CAL_VIEW_LEFT_PAGE = 0x1,            // the view stands on the left page and takes its date
    CAL_VIEW_GRID_FLAGS = 0x22000000,    // grid, header band and bands
    CAL_VIEW_BAR_FLAGS = 0x2000000,
    CAL_VIEW_SLOT_FLAGS = 0x82400000,
    CAL_VIEW_HEADING_FLAGS = 0x82400000,
    CAL_VIEW_HEADER_IMAGE_FLAGS = 0x400,
    CAL_VIEW_BUTTON_FLAGS = 0x3000,
    CAL_VIEW_ARROW_FLAGS = 0x1800,
    CAL_VIEW_DISABLED = 0x400,
    CAL_VIEW_HEADING_LAID_OUT = 0x400000,
    CAL_VIEW_SELECTED = 0x80000,
};

enum : UINT {
    CAL_VIEW_ARROW_ID = 0x80000502,
    CAL_CMD_ADD_COLUMN = 3010,           // include a calendar / widen a day
    CAL_CMD_REMOVE_COLUMN = 3011,        // remove a calendar / narrow a day
    CAL_CMD_REBUILD_WEEK = 3055,
};

// Stock objects of the book window the view uses.
enum {
    CAL_STOCK_UP_ARROW = 121,
    CAL_STOCK_DOWN_ARROW = 122,
    CAL_STOCK_ADD_BUTTON = 187,
    CAL_STOCK_REMOVE_BUTTON = 188,
    CAL_STOCK_FONT_TEXT = 48,
    CAL_STOCK_FONT_HEADING = 49,
    CAL_STOCK_FONT_MINUTES = 57,
    CAL_STOCK_FONT_HOURS = 65,
    CAL_STOCK_BRUSH_DAY = 30,
    CAL_STOCK_BRUSH_TODAY = 31,
};

// Resource library bitmaps: the header image of a multi-calendar view and the grip marker.
#define CAL_BITMAP_HEADER_IMAGE 2731
#define CAL_BITMAP_MARKER 2722

// The view of an object of this view, none when it has been detached.
inline CalDayViewState* CalViewOfAttr(const struct PumpObjectAttributes* attr) {
    return attr ? (CalDayViewState*)attr->keyData : nullptr;
}
inline SectionInstance* CalSectionOfAttr(const struct PumpObjectAttributes* attr) {
    return attr ? (SectionInstance*)attr->selectionValue : nullptr;
}
// Whether a view record was made by its container (which makes the bars before the grid);
// a grid made with a record of its own is left to whoever made it.
inline bool CalViewMadeByContainer(const CalDayViewState* state) {
    return state && state->topBar && state->bottomBar;
}
// The view format and slot length the grid works with (a slot is at least 5 minutes, so a
// day never needs more than CAL_GRID_MAX_SLOTS labels).
int CalGridFormat(const CalendarState* calendar);
int CalGridSlotMinutes(const CalendarState* calendar);
// The page date of a view object by its page bit.
const TesDateTime* CalGridPageDate(const CalendarState* calendar, const struct PumpObjectAttributes* attr);
// Work day start and end (minutes) for a date: the day's own hours in the hosted store mode.
void CalGridWorkMinutes(const CalendarState* calendar, const TesDateTime* date, int* start, int* end);
// The date at a minute of the day.
TesDateTime CalGridAtMinute(const TesDateTime* date, int minutes);
// The calendar of the section a view object belongs to.
CalendarState* CalGridCalendarOf(const struct PumpObjectAttributes* attr);

// Width and height of a stock bitmap (a strip of three states: one cell wide when asked).
SIZE CalStockBitmapSize(HWND window, int index, BOOL oneCell);

// Time labels: places them under the grid from 00:00 a slot apart, and makes or removes
// labels until the day's count is reached (used when the grid is made and after a slot
// length change).
BOOL CalPlaceTimeLabels(HWND window, CalDayViewState* state);
BOOL CalSyncTimeLabels(HWND window, PumpObject* grid, CalDayViewState* state, int count);
// The label widths and the time column's width.
BOOL CalTimeGridMeasureLabels(HWND window, CalDayViewState* state, const CalendarState* calendar,
                              const TesDateTime* pageDate);
// The headings of the header strip, made once the strip exists.
BOOL CalCreateHeadings(HWND window, CalDayViewState* state);
// The column band of each column, their arrows; placed for the week's column widths.
BOOL CalTimeGridPlaceWeekBands(HWND window, CalDayViewState* state);

// The screen DC of a window, released on every path.
class CalWindowDc {
public:
    explicit CalWindowDc(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    ~CalWindowDc() {
        if (m_dc) ReleaseDC(m_window, m_dc);
    }
    CalWindowDc(const CalWindowDc&) = delete;
    CalWindowDc& operator=(const CalWindowDc&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// A service body whose raised error stays pending and becomes a FALSE answer, so that no
// caller has to expect an exception from it.
template <typename F> BOOL CalTrapped(F body) {
    try {
        return body() ? TRUE : FALSE;
    } catch (CTesException*) {
        return FALSE;
    }
}

// A handler body whose raised error becomes a failed answer: nothing is thrown across the
// framework's callbacks.
template <typename F> int CalGuarded(F body) {
    try {
        return body();
    } catch (CTesException*) {
        return 0;
    }
}
