// The show-through bands of a grid's columns: each band's list of the other sections'
// items for its day with its two arrows, and the bands' new height when their size changes.
#include "grid_view_private.h"
#include "grid_band_scroll.h"

#include <stdlib.h>
#include <string.h>

#include "book/book_input.h"
#include "framework/section_instance.h"
#include "bookfile/show_thru.h"
#include "render/elements.h"
#include "render/stock.h"
#include "sections/calendar/pages/cal_pages.h"

namespace {

const DWORD kListFlags = 0x20000000;
const DWORD kUpArrowFlags = 0x1C00;
const DWORD kDownArrowFlags = 0x1800;

// Makes the pair of arrows as children of the band, not of its list, so a walk over the list's
// children meets only item rows. Pass 0 makes the up arrow, pass 1 the down arrow; before is true
// for a band standing above the grid. With a band from 100 to 160 and pictures 10 high, the arrows
// span 101 to 111 and 150 to 160 when before is true, otherwise 100 to 110 and 149 to 159.
void AddBandArrows(HWND window, CalDayViewState* state, int column, bool before) {
    PumpObject* band = state->bandObjects[column];
    const RECT& b = band->attributes->rect;
    for (int i = 0; i < 2; ++i) {
        HBITMAP picture = (HBITMAP)BookGetStockObject(window, i == 0 ? CAL_STOCK_UP_ARROW : CAL_STOCK_DOWN_ARROW, 0);
        if (!picture) UtilRaiseError(5, "BookGetStockObject");
        BITMAP info = {};
        GetObjectA(picture, sizeof info, &info);
        // A third of the bitmap's width is the button's width, so a 36 pixel bitmap gives a 12
        // pixel button.
        const int w = info.bmWidth / 3;
        RECT r = {b.right - w - 1, 0, b.right - 1, 0};
        if (i == 0) {
            r.top = b.top + (before ? 1 : 0);
            r.bottom = r.top + info.bmHeight;
        } else {
            r.bottom = b.bottom - (before ? 0 : 1);
            r.top = r.bottom - info.bmHeight;
        }
        struct PumpObjectAttributes a = {};
        a.type = CAL_CLASS_BITMAP_BUTTON;
        a.id = CAL_VIEW_ARROW_ID;
        a.flags = i == 0 ? kUpArrowFlags : kDownArrowFlags;
        a.rect = r;
        // The picture's handle travels in the cursor field, while the column and the view state go
        // along in kindData and keyData.
        a.cursor = (uintptr_t)picture;
        a.kindWords[0] = 0x02FFFF00;
        a.kindData[2] = (uintptr_t)column;
        a.keyData = (uintptr_t)state;
        a.selectionValue = band->attributes->selectionValue;
        PumpObject* arrow = PumpAppendChildObject(window, band, &a, BookPaintBitmapElement, nullptr);
        if (!arrow) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
        if (!PumpAddObjectEvent(window, arrow, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BUBBLE_QUERY, AppHelpIdQuery) ||
            !PumpAddObjectEvent(window, arrow, PUMP_CHAIN_BEFORE, PUMP_FRONT, PUMP_MSG_BUTTON_CLICK,
                                i == 0 ? CalBandScrollUp : CalBandScrollDown))
            UtilRaiseError(1, "Pump failure in PumpAddObjectEvent");
        (i == 0 ? state->bandUpButtons : state->bandDownButtons)[column] = arrow;
    }
}

// Items a source queued instead of adding them: appended below what the list holds.
void AppendQueued(HWND window, CalShowThruDayRequest* request) {
    // The list's bottom edge serves as the running end of its content: each queued item is placed
    // there and then pushes it down. From a bottom of 120, two items 14 high land at 120 to 134
    // and 134 to 148.
    struct PumpObjectAttributes* list = request->listAttr;
    for (int i = 0; i < request->queuedCount; ++i) {
        CalQueuedItem* item = request->queued ? request->queued[i] : nullptr;
        if (!item) continue;
        // A copy, because the queued item itself is freed at the end of this pass.
        struct PumpObjectAttributes a = item->attr;
        const LONG height = a.rect.bottom - a.rect.top;
        // Only the height of the queued rectangle counts; the sides come from the list, and a
        // negative height becomes zero.
        a.rect = {list->rect.left, list->rect.bottom, list->rect.right, list->rect.bottom + (height > 0 ? height : 0)};
        PumpObject* object = PumpAppendChildObject(window, request->list, &a, item->paint, item->paint2);
        if (object && object->attributes->rect.bottom > list->rect.bottom) list->rect.bottom = object->attributes->rect.bottom;
        else if (!object && a.entry) BackRecClose((BackRecord)a.entry, 0);
        free(item);
        request->queued[i] = nullptr;
    }
    // The emptied request holds no stale pointers, so a second call on it would find nothing to
    // add or free.
    free(request->queued);
    request->queued = nullptr;
    request->queuedCount = 0;
}

// The list area and arrows of each band follow the band's rectangle.
void FitBandContents(HWND window, CalDayViewState* state, int column, bool before) {
    PumpObject* band = state->bandObjects[column];
    PumpObject* list = state->bandListObjects[column];
    if (!band || !list) return;
    const RECT& b = band->attributes->rect;
    RECT& l = list->attributes->rect;
    // The distance is taken before the list's top changes, and rows and list shift by the same
    // amount, which keeps the current scroll position.
    const LONG dy = b.top + (before ? 3 : 0) - l.top;
    // The items keep their place in the list.
    for (PumpObject* item = list->firstChild; dy && item; item = item->next) PumpMoveObject(window, item, 0, dy, FALSE);
    l.top += dy;
    // In a very low band the list collapses to zero height instead of having its bottom above its
    // top.
    l.bottom = std::max(l.top, (LONG)(b.bottom - 3));
    if (PumpObject* up = state->bandUpButtons[column]) {
        RECT& r = up->attributes->rect;
        const LONG h = r.bottom - r.top;
        r.top = b.top + (before ? 1 : 0);
        r.bottom = r.top + h;
    }
    if (PumpObject* down = state->bandDownButtons[column]) {
        RECT& r = down->attributes->rect;
        const LONG h = r.bottom - r.top;
        r.bottom = b.bottom - 1;
        r.top = r.bottom - h;
    }
    // A band that had no arrows gets them once shrinking hides the end of its last row. A single
    // row never brings arrows, however low the band is.
    if (!state->bandUpButtons[column] && state->bandItemCount[column] > 1) {
        PumpObject* last = state->bandItems[column][state->bandItemCount[column] - 1];
        if (last && last->attributes->rect.bottom > l.bottom) AddBandArrows(window, state, column, before);
    }
}

// Resizes every band, then moves the neighbouring bar to the bands' new edge, and finally fits the
// grid to that bar. The size is in ten-thousandths of the available height. FALSE means a missing
// grid, container or bar, or a failure on the way; a view without bands counts as success.
BOOL RelayoutBands(HWND window, CalDayViewState* state, int size, bool atTop) {
    PumpObject* grid = state->gridObject;
    PumpObject* container = grid ? grid->parent : nullptr;
    if (!grid || !container || !state->topBar || !state->bottomBar) return FALSE;
    return CalGuarded([&]() -> int {
        const RECT& c = container->attributes->rect;
        const int arrow = CalStockBitmapSize(window, CAL_STOCK_UP_ARROW, FALSE).cy;
        // This height is always kept free of the band: room for two arrows and two pixels more.
        const int a = 2 * arrow + 2;
        const LONG headerBottom = state->headerStrip ? state->headerStrip->attributes->rect.bottom : c.top;
        const int height = atTop ? (int)(c.bottom - c.top) : (int)(c.bottom - headerBottom);
        // With a height of 600 and arrows 10 high, 22 pixels are reserved: a size of 2500 gives a
        // band of 150, while 9900 would give 594 and is cut to 578.
        const int band = MulDiv(height, size, 10000) < height - a ? MulDiv(height, size, 10000) : height - a;
        LONG edge = 0;
        for (int col = 0; col < state->columnCount; ++col) {
            PumpObject* object = state->bandObjects[col];
            if (!object) continue;
            RECT& r = object->attributes->rect;
            if (atTop) {
                // The band's outer edge stays put and only the edge facing the grid moves. The
                // second limit matters when the band starts below the container's top.
                r.bottom = std::min((LONG)(r.top + band), (LONG)(c.bottom - a));
                edge = r.bottom;
            } else {
                r.top = std::max((LONG)(r.bottom - band), (LONG)(headerBottom + a));
                edge = r.top;
            }
            FitBandContents(window, state, col, atTop);
        }
        // Still zero when no column has a band, in which case bars and grid stay as they are.
        if (!edge) return PUMP_CONTINUE;
        // The bars and the grid fill what the bands leave.
        RECT& top = state->topBar->attributes->rect;
        RECT& bottom = state->bottomBar->attributes->rect;
        RECT& g = grid->attributes->rect;
        if (atTop) {
            const LONG dy = edge - top.top;
            PumpMoveObject(window, state->topBar, 0, dy, FALSE);
            if (state->moreAboveArrow) PumpMoveObject(window, state->moreAboveArrow, 0, dy, FALSE);
            // Read through the reference after the bar has moved, so the grid starts at the bar's
            // new lower edge; setting it earlier would use the old position.
            g.top = top.bottom;
            // The grid's contents keep their times: they move with its top.
            for (int i = 0; i < state->slotObjectCount; ++i)
                if (dy && state->slotObjects[i]) PumpMoveObject(window, state->slotObjects[i], 0, dy, FALSE);
            // Inside this loop c is a column index and hides the container rectangle of the same
            // name.
            for (int c = 0; c < state->columnCount; ++c)
                for (int i = 0; dy && i < state->itemCount[c]; ++i)
                    if (state->columnItems[c][i]) PumpMoveObject(window, state->columnItems[c][i], 0, dy, FALSE);
        } else {
            // Here the grid's top does not change, so slots and items need no shift; only the bar,
            // its arrow and the grid's lower edge follow.
            const LONG dy = edge - bottom.bottom;
            PumpMoveObject(window, state->bottomBar, 0, dy, FALSE);
            if (state->moreBelowArrow) PumpMoveObject(window, state->moreBelowArrow, 0, dy, FALSE);
            g.bottom = bottom.top;
        }
        // The work hours and the surfaces depend on the grid's rectangle, so they are redone after
        // it is final and before the container is invalidated.
        CalComputeWorkHoursRect(grid, state, &state->workHoursRect);
        if (!CalMakeGridSurfaces(window, state) || !CalPaintGridSurfaces(window, state)) return PUMP_FAIL;
        PumpInvalidateObject(window, container);
        return PUMP_CONTINUE;
    }) != PUMP_FAIL;
}

}  // namespace

// Views other than the day spread and the multiple day view share one setting; without a calendar
// the size is 0.
int CalShowThruSize(const CalendarState* calendar) {
    if (!calendar) return 0;
    switch (calendar->options.displayMode) {
    case CAL_VIEW_DAY_SPREAD: return calendar->options.showThru[3];
    case CAL_VIEW_DAY_MULTI: return calendar->options.showThru[4];
    default: return calendar->options.showThru[2];
    }
}

// Fills one column's band: an empty list block is added, the show-through sources put their rows
// in it, and the rows are then recorded in the view state for scrolling. A column without a band
// or calendar has nothing to build and returns TRUE.
BOOL CalBuildColumnBand(HWND window, CalDayViewState* state, int column) {
    PumpObject* band = state->bandObjects[column];
    PumpObject* grid = state->gridObject;
    CalendarState* calendar = grid ? CalGridCalendarOf(grid->attributes) : nullptr;
    if (!band || !calendar) return TRUE;
    return CalGuarded([&]() -> int {
        const bool before = calendar->options.showThru[0] != 0;
        const RECT b = band->attributes->rect;
        const int arrowWidth = CalStockBitmapSize(window, CAL_STOCK_UP_ARROW, TRUE).cx;
        // Room for the arrows is kept free at the right even if none are needed later. For a band
        // from 10 to 210, an arrow width of 12 and a marker width of 8, the list runs from 14 to
        // 192.
        RECT area = {b.left + 4, b.top + 3, b.right - arrowWidth - state->markerWidth / 2 - 2, b.bottom};
        if (!before) {
            area.top = b.top;
            area.bottom = b.bottom - 3;
            area.right -= 1;
        }
        struct PumpObjectAttributes a = {};
        a.type = ELEM_TYPE_BLOCK;
        a.flags = kListFlags;
        a.rect = area;
        a.rect.bottom = a.rect.top;  // the sources grow it to their items' extent
        a.keyData = (uintptr_t)state;
        a.selectionValue = band->attributes->selectionValue;
        PumpObject* list = PumpAppendChildObject(window, band, &a, nullptr, nullptr);
        if (!list) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
        state->bandListObjects[column] = list;

        // Works on a copy, so the page's own date is untouched; the time is cleared and the column
        // number added to reach the column's day.
        TesDateTime day = *CalGridPageDate(calendar, grid->attributes);
        day.hour = day.minute = day.second = day.hundredths = 0;
        if (!UtilAddToDateTime(&day, 0, 0, column, 0, 0, 0, 0)) return PUMP_FAIL;
        CalShowThruDayRequest request;
        // Zeroing leaves the queue empty, which AppendQueued relies on when no source queues
        // anything.
        memset(&request, 0, sizeof request);
        request.viewing = (SectionInstance*)band->attributes->selectionValue;
        request.list = list;
        request.listAttr = list->attributes;
        request.day = day;
        request.firstLine = calendar->options.showThru[1];
        request.mode = CalShowThruMode(calendar->options.displayMode, FALSE);
        const BOOL filled = ShowThruForEachSource(window, CAL_MSG_SHOWTHRU_ADD_ROWS, (uintptr_t*)&request);
        // Runs before the result is checked, so that queued items are released even when a source
        // failed.
        AppendQueued(window, &request);
        if (!filled) return PUMP_FAIL;

        // The grown bottom tells how far the rows reach, and must be saved before the visible area
        // is put back. With an area ending at 160 and rows reaching 187, arrows are added.
        const LONG reached = list->attributes->rect.bottom;
        list->attributes->rect = area;
        if (reached > area.bottom) AddBandArrows(window, state, column, before);
        int n = 0;
        // Rows are recorded in list order, from the top down, and the limit keeps the index within
        // bandItems.
        for (PumpObject* item = list->firstChild; item && n < CAL_GRID_MAX_ITEMS; item = item->next) {
            state->bandItems[column][n++] = item;
            // Lets a row that gains the focus out of sight scroll its band.
            if (!PumpAddObjectEvent(window, item, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_FOCUS_GAINED, CalBandRowFocused))
                UtilRaiseError(1, "Pump failure in PumpAddObjectEvent");
        }
        state->bandItemCount[column] = n;
        state->bandFirstVisible[column] = 0;
        return PUMP_CONTINUE;
    }) != PUMP_FAIL;
}

BOOL CalRelayoutBandsTop(HWND window, HDC, CalDayViewState* state, int size) {
    return RelayoutBands(window, state, size, true);
}

BOOL CalRelayoutBandsBottom(HWND window, HDC, CalDayViewState* state, int size) {
    return RelayoutBands(window, state, size, false);
}
