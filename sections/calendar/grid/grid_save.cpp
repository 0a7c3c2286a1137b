// Helpers of moving and saving appointments on a time grid: the feedback rectangle under
// the pointer, the selected appointments' rectangles, the slide onto the slot lines after a
// drop, and how a saved appointment is shown (the grids updated in place, or the book
// turned to its date).
#include "grid_view_private.h"

#include "app_data.h"
#include "book/book_handlers.h"
#include "sections/calendar/appointments/appointments.h"

namespace {

// Turns times and pointer positions into rectangles on the grid, and decides after a save whether
// the book must turn. The rectangle functions share one CalDayViewState: they read its grid
// object, slot height and column items, so the layout must be done before they run.
// CalCollectSelectedRects fills a list in that state, and CalAnimateSnapToGrid slides a list of
// rectangles to the lines CalSnapTop picks. CalGridUpdateEntry unpacks its flags for
// CalShowSavedEntry, which tests the record's start time against both open pages.
const int kStartField = 7;

// Compares the section with those on the two sides of the open book; a null section or a window
// without data counts as not shown.
bool IsShownSection(HWND window, SectionInstance* section) {
    AppData* app = AppGetData(window);
    return app && section && (app->LeftSection == section || app->RightSection == section);
}

// Whether a time lies in the days a page shows: seven from its date in the week format,
// else one.
bool OnPage(const CalendarState* calendar, const TesDateTime& pageDate, const TesDateTime& time) {
    TesDateTime first = pageDate, last = pageDate;
    // The range starts at midnight of the page's date and excludes its end. In the week format a
    // page dated the 3rd takes times from the 3rd at 0:00 up to, but not including, the 10th at
    // 0:00.
    first.hour = first.minute = first.second = first.hundredths = 0;
    last = first;
    const int days = CalGridFormat(calendar) == CAL_VIEW_WEEK_GRID ? 7 : 1;
    if (!UtilAddToDateTime(&last, 0, 0, days, 0, 0, 0, 0)) return false;
    return UtilCompareDateTimes(&time, &first) >= 0 && UtilCompareDateTimes(&time, &last) < 0;
}

}  // namespace

// Rounds a top edge to the nearest slot line, counted from gridTop. An edge exactly halfway goes
// to the line above: with slots of 20 pixels, an offset of 30 gives 20 and 31 gives 40.
int CalSnapTop(int top, int gridTop, int slotHeight) {
    if (slotHeight <= 0) return top;
    const int offset = top - gridTop;
    int slots = offset / slotHeight;
    int rest = offset % slotHeight;
    // C++ division rounds toward zero, so an edge above the grid needs its remainder made
    // positive. With a slot height of 20 an offset of -5 becomes slot -1 with rest 15, which
    // rounds to offset 0.
    if (rest < 0) {
        rest += slotHeight;
        --slots;
    }
    return gridTop + slotHeight * slots + (rest > slotHeight / 2 ? slotHeight : 0);
}

// Centres a span of the given minutes on the time under the pointer, then converts both ends to
// pixels. Without a grid, out is left untouched.
void CalEntryRectAtTime(HWND window, CalDayViewState* state, POINT pointer, int minutes, RECT* out) {
    PumpObject* grid = state->gridObject;
    if (!grid || !out) return;
    const RECT& g = grid->attributes->rect;
    TesDateTime at = {};
    // A pointer height that gives no time falls back to the time at the top of the grid.
    if (!CalTimeAtY(grid, state, pointer.y, &at)) at = state->topTime;
    TesDateTime start = at;
    // The end is counted from the start, so an odd length keeps its full duration: 45 minutes
    // begin 22 before the pointer's time and end 23 after it.
    UtilAddToDateTime(&start, 0, 0, 0, 0, -(minutes / 2), 0, 0);
    TesDateTime end = start;
    UtilAddToDateTime(&end, 0, 0, 0, 0, minutes, 0, 0);
    RECT r = {g.left + state->timeColumnWidth + 2, CalYOfTime(grid, state, &start, FALSE, nullptr),
              g.right - state->markerWidth / 2 - 2, CalYOfTime(grid, state, &end, FALSE, nullptr)};
    const CalendarState* calendar = CalGridCalendarOf(grid->attributes);
    const int format = CalGridFormat(calendar);
    // Formats with several columns narrow the rectangle to the column under the pointer. If no
    // column is found there, it keeps the width of the whole grid.
    if (format == CAL_VIEW_DAY_MULTI || format == CAL_VIEW_WEEK_GRID) {
        int column = 0, left = 0, right = 0;
        if (CalColumnAtX(window, grid, state, pointer.x, &column) &&
            CalColumnRange(window, grid, state, column, &left, &right)) {
            r.left = left;
            r.right = right;
        }
    }
    // Whole inside the grid, keeping its height.
    const LONG height = r.bottom - r.top;
    if (r.top < g.top) {
        r.top = g.top;
        r.bottom = r.top + height;
    } else if (r.bottom > g.bottom) {
        r.bottom = g.bottom;
        r.top = r.bottom - height;
    }
    *out = r;
}

// Copies the rectangles, so later changes to the list do not move the objects. Returns FALSE as
// soon as a counted item or its attributes are missing, with the list only partly filled.
BOOL CalCollectSelectedRects(CalDayViewState* state, PumpObject* dragged) {
    state->selectionRectCount = 0;
    for (int c = 0; c < state->columnCount && c < CAL_GRID_MAX_COLUMNS; ++c) {
        for (int i = 0; i < state->itemCount[c] && i < CAL_GRID_MAX_ITEMS; ++i) {
            PumpObject* item = state->columnItems[c][i];
            struct PumpObjectAttributes* a = item ? item->attributes : nullptr;
            if (!a) return FALSE;
            if (!(a->flags & CAL_VIEW_SELECTED)) continue;
            RECT* list = state->selectionRects;
            int& n = state->selectionRectCount;
            if (n >= CAL_GRID_MAX_COLUMNS * CAL_GRID_MAX_ITEMS) return TRUE;
            // With A and B listed, a dragged D gives D, B, A. If D is the first one found it lands
            // at index 0 without a swap.
            if (item == dragged && n > 0) {
                // The dragged one leads; the one it displaces goes to the end.
                list[n] = list[0];
                list[0] = a->rect;
            } else {
                list[n] = a->rect;
            }
            ++n;
        }
    }
    return TRUE;
}

// Moves the rectangles one after another, a pixel per step, and changes them in place, so on
// success each holds its snapped position.
BOOL CalAnimateSnapToGrid(HWND window, CalDayViewState* state, RECT* rects, int count) {
    return CalTrapped([&]() -> BOOL {
        PumpObject* grid = state->gridObject;
        if (!grid) return FALSE;
        CalWindowDc dc(window);
        if (!dc.Get()) {
            UtilRaiseError(6, "GetDC");
            return FALSE;
        }
        const int gridTop = grid->attributes->rect.top;
        for (int i = 0; i < count; ++i) {
            RECT& r = rects[i];
            const int target = CalSnapTop(r.top, gridTop, state->slotHeight);
            const int step = target > r.top ? 1 : -1;
            while (r.top != target) {
                const DWORD began = GetTickCount();
                RECT left = r;
                // The repaint joins the old place, grown by 1 pixel sideways and 3 up and down,
                // with the new one, to clear what the previous step drew.
                InflateRect(&left, 1, 3);
                OffsetRect(&r, 0, step);
                RECT both;
                UnionRect(&both, &left, &r);
                if (!CalRepaintGridRect(window, dc.Get(), grid, state, &both, FALSE)) {
                    if (!UtilIsErrorPending()) UtilRaiseError(6, "CalRepaintGridRect");
                    return FALSE;
                }
                // Holds each step for at least 16 ticks of the millisecond counter; the unsigned
                // subtraction stays right when the counter wraps.
                while (GetTickCount() - began < 16) {
                }
            }
        }
        return TRUE;
    });
}

BOOL CalShowSavedEntry(HWND window, SectionInstance* section, BackRecord entry, BOOL turn, BOOL select,
                       DWORD reason) {
    return CalTrapped([&]() -> BOOL {
        // A section that is not open has nothing to refresh, which counts as success.
        if (!IsShownSection(window, section)) return TRUE;
        CalendarState* calendar = CalGetState(section);
        if (!calendar) return TRUE;
        const auto* at = (const TesDateTime*)BackFieldGet(entry, kStartField, nullptr);
        if (!at) return FALSE;
        const TesDateTime start = *at;
        // The book turns only when asked to and when neither open page holds the start; otherwise
        // the grids are updated in place.
        if (turn && !OnPage(calendar, calendar->leftDate, start) && !OnPage(calendar, calendar->rightDate, start)) {
            int index = 0;
            if (!CalPeriodIndexOfDate(section, &start, &index)) return FALSE;
            // The last argument follows the parity of the period index: 1 for an even index, 0 for
            // an odd one.
            if (!BookTurnTo(window, 0x1008, section, index, index % 2 == 0 ? 1 : 0)) return FALSE;
            return !select || BookSelectEntry(window, entry);
        }
        return CalUpdateGrids(window, nullptr, section, reason, entry, select);
    });
}

BOOL CalGridUpdateEntry(HWND window, SectionInstance* section, BackRecord entry, int, DWORD flags,
                        DWORD changeKind) {
    return CalShowSavedEntry(window, section, entry, (flags & CAL_GRID_SAVE_GO_TO) != 0,
                             (flags & CAL_GRID_SAVE_SELECT) != 0, changeKind);
}
