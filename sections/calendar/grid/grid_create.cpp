// The time grid (class 370): its first time at the top, working hours, label widths and
// brushes, the time labels, the two scroll arrows, the columns' appointments and bands,
// and the surfaces it paints from; taken apart again when the grid goes.
#include "grid_view_private.h"
#include "grid_work_hours.h"

#include <stdio.h>
#include <string.h>

#include "book/book_input.h"
#include "framework/section_instance.h"
#include "render/gdi_guard.h"
#include "render/stock.h"

namespace {

const int kStartField = 7;  // StartDateTime, also the start-time index

// Builds a brush from an 8 by 8 monochrome pattern. Each WORD is one row, because the rows of a
// device bitmap are word-aligned, and just its low byte carries pixels. A monochrome pattern brush
// has no colours of its own: 0 bits are painted in the DC's text colour and 1 bits in its
// background colour, so whoever fills with it must set both first.
HBRUSH MakePatternBrush(const WORD rows[8]) {
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
    if (!pattern) UtilRaiseError(6, "CreateBitmap");
    HBRUSH brush = CreatePatternBrush(pattern);
    // The brush keeps its own copy of the pattern, so the bitmap goes here, before the check, and
    // is released on both outcomes.
    DeleteObject(pattern);
    if (!brush) UtilRaiseError(6, "CreatePatternBrush");
    return brush;
}

// Maps an index from 0 to 5 to a brush field, so that making and deleting can loop. The order must
// match the rows of kPatterns in MakeBrushes; i is not range-checked.
HBRUSH* BrushSlot(CalDayViewState* state, int i) {
    HBRUSH* slots[6] = {&state->offHoursBrush, &state->edgeBrushA, &state->edgeBrushB,
                        &state->dotBrush,      &state->keyColourBrush, &state->hatchBrush};
    return slots[i];
}

// Skips empty slots and empties the ones it deletes, so it also serves a set that MakeBrushes left
// half made, and a second call does nothing. This relies on unmade slots being null.
void DeleteBrushes(CalDayViewState* state) {
    for (int i = 5; i >= 0; --i) {
        HBRUSH* b = BrushSlot(state, i);
        if (*b) DeleteObject(*b);
        *b = nullptr;
    }
}

void MakeBrushes(CalDayViewState* state) {
    static const WORD kPatterns[6][8] = {
        {0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF},  // time outside working hours
        {0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // cut edge, arrow
        {0xE7, 0xDB, 0xBD, 0x7E, 0xFF, 0xFF, 0xFF, 0xFF},  // cut edge, open arrow
        {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},  // dotted frames
        {0, 0, 0, 0, 0, 0, 0, 0},                          // (solid key colour)
        {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77},  // short appointments
    };
    // Each brush is stored as soon as it exists, so a failure in a later round leaves the earlier
    // ones where DeleteBrushes finds them. Index 4 is the one solid brush; its pattern row is just
    // a placeholder that keeps the indexes aligned.
    for (int i = 0; i < 6; ++i) {
        HBRUSH brush = i == 4 ? CreateSolidBrush(0x02D0FFFF) : MakePatternBrush(kPatterns[i]);
        if (!brush) UtilRaiseError(6, "CreateSolidBrush");
        *BrushSlot(state, i) = brush;
    }
}

// The text extent of a string in the DC's font.
SIZE Measure(HDC dc, const char* text) {
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    return size;
}

// The first time of the grid: an hour before the work day's start hour (midnight for a
// work day starting before 01:00), earlier when an appointment of a shown day starts earlier.
void InitialTime(CalDayViewState* state, SectionInstance* section, const CalendarState* calendar,
                 const TesDateTime* pageDate) {
    int start = 0, end = 0;
    CalGridWorkMinutes(calendar, pageDate, &start, &end);
    // Whole hours, rounded down: work from 08:30 is minute 510, hour 8, so the grid starts at
    // 07:00. Work from 00:30 gives hour 0, which is raised to 1 so that the subtraction ends at
    // midnight and not before it.
    int hour = start / 60;
    if (hour == 0) hour = 1;
    state->topTime = CalGridAtMinute(pageDate, (hour - 1) * 60);

    const int format = CalGridFormat(calendar);
    // Looks up one appointment per column. In the several-calendars view a column is another
    // calendar on the same date; in the week grid it is the same calendar c days later. Other
    // formats keep the section and the page's date.
    for (int c = 0; c < state->columnCount; ++c) {
        SectionInstance* shown = section;
        TesDateTime day = *pageDate;
        if (format == CAL_VIEW_DAY_MULTI) {
            shown = CalFindParentView(section, c);
            if (!shown) UtilRaiseError(86, "");
        } else if (format == CAL_VIEW_WEEK_GRID && !UtilAddToDateTime(&day, 0, 0, c, 0, 0, 0, 0)) {
            break;
        }
        if (!shown->sectionTable) continue;
        // The search key is midnight of the column's day. The record found may still lie on
        // another date, which is why the dates are compared below.
        day.hour = day.minute = day.second = day.hundredths = 0;
        BackRecord first = BackRecSeek(shown->sectionTable, kStartField, &day, 0, nullptr);
        // A failed search does not stop the grid from being made: the error is cleared and the top
        // time reached so far stands. A result of 0 just moves on to the next column.
        if (first == -1) {
            UtilClearError();
            break;
        }
        if (!first) continue;
        // The time is copied out before the record is closed, as the field pointer belongs to the
        // record. After the close, the pointer is merely tested for null.
        const auto* at = (const TesDateTime*)BackFieldGet(first, kStartField, nullptr);
        TesDateTime found = at ? *at : TesDateTime{};
        BackRecClose(first, 0);
        if (!at) break;
        // The grid's top stays on the page's date: a later column's day compares by its time.
        const int topMinutes = state->topTime.hour * 60 + state->topTime.minute;
        // The top can move earlier but not later, because each column is compared with the time
        // the previous ones left. With a top of 07:00 (420), an appointment at 05:45 (345) moves
        // it to 05:00, the start of its hour.
        if (UtilCompareDates(&found, &day) == 0 && found.hour * 60 + found.minute < topMinutes)
            state->topTime = CalGridAtMinute(pageDate, found.hour * 60);
    }
}

// Turns the FALSE of the label code into an exception, so that the catch in CalTimeGridCreate
// undoes the work.
void AddSlots(HWND window, PumpObject* grid, CalDayViewState* state, const CalendarState* calendar) {
    if (!CalSyncTimeLabels(window, grid, state, CalSlotLabelCount(CalGridSlotMinutes(calendar))))
        throw UtilGetError();
}

// Puts the arrows beside the grid, as children of its parent where it has one, one in the top bar
// and one in the bottom bar. It reads timeColumnWidth and topTime, so the labels must have been
// measured and the first time chosen before.
void AddScrollArrows(HWND window, PumpObject* grid, CalDayViewState* state) {
    PumpObject* parent = grid->parent ? grid->parent : grid;
    const RECT& top = state->topBar->attributes->rect;
    const RECT& bottom = state->bottomBar->attributes->rect;
    const RECT& g = grid->attributes->rect;
    static const int kPictures[2] = {CAL_STOCK_UP_ARROW, CAL_STOCK_DOWN_ARROW};
    for (int i = 0; i < 2; ++i) {
        HBITMAP picture = (HBITMAP)BookGetStockObject(window, kPictures[i], 0);
        if (!picture) UtilRaiseError(5, "BookGetStockObject");
        BITMAP info = {};
        GetObjectA(picture, sizeof info, &info);
        // One button is a third of the picture's width.
        const int w = info.bmWidth / 3;
        const int l = top.left + state->timeColumnWidth;
        // The arrow's right edge stands at the middle of the space right of the time column. With
        // l = 50, g.right = 451, no marker width and w = 20, left is 50 + 200 - 20 = 230, and the
        // arrow ends at 250.
        const int left = l + (g.right - l - 1 - state->markerWidth / 2) / 2 - w;
        RECT r = i == 0 ? RECT{left, top.top, left + w, top.bottom - 1} : RECT{left, bottom.top + 1, left + w, bottom.bottom};
        struct PumpObjectAttributes a = {};
        a.type = CAL_CLASS_BITMAP_BUTTON;
        a.id = CAL_VIEW_ARROW_ID;
        a.flags = CAL_VIEW_ARROW_FLAGS;
        // An arrow with nowhere to scroll starts disabled: up when the grid already begins at
        // midnight, down when the end of the day already lies within the grid.
        if (i == 0 && state->topTime.hour == 0 && state->topTime.minute == 0) a.flags |= CAL_VIEW_DISABLED;
        if (i == 1 && CalDayEndY(grid, state) <= g.bottom) a.flags |= CAL_VIEW_DISABLED;
        a.rect = r;
        // The button's picture handle travels in the cursor word, and keyData carries the view's
        // state.
        a.cursor = (uintptr_t)picture;
        a.kindWords[0] = 0x02FFFF00;
        a.keyData = (uintptr_t)state;
        a.selectionValue = grid->attributes->selectionValue;
        PumpObject* arrow = PumpAppendChildObject(window, parent, &a, BookPaintBitmapElement, nullptr);
        if (!arrow) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
        (i == 0 ? state->moreAboveArrow : state->moreBelowArrow) = arrow;
        // The arrow is already stored in the state at this point, so RemoveArrows can take it away
        // if adding a handler fails.
        if (!PumpAddObjectEvent(window, arrow, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BUTTON_CLICK,
                                i == 0 ? CalScrollUp : CalScrollDown) ||
            !PumpAddObjectEvent(window, arrow, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BUBBLE_QUERY, AppHelpIdQuery))
            UtilRaiseError(1, "Pump failure in PumpAddObjectEvent");
    }
}

// Accepts a pair of which one or none was made, and clears both pointers so that a repeated call
// removes nothing twice.
void RemoveArrows(HWND window, CalDayViewState* state) {
    PumpObject** arrows[2] = {&state->moreAboveArrow, &state->moreBelowArrow};
    for (PumpObject** a : arrows) {
        if (*a) PumpRemoveObject(window, *a);
        *a = nullptr;
    }
}

// Removes from the last to the first and resets the count; the array's old pointers stay, so
// slotObjectCount is what says which entries are valid.
void RemoveSlots(HWND window, CalDayViewState* state) {
    for (int i = state->slotObjectCount - 1; i >= 0; --i)
        if (state->slotObjects[i]) PumpRemoveObject(window, state->slotObjects[i]);
    state->slotObjectCount = 0;
}

// Working hours, label widths, brushes, surfaces and arrows; released again on failure.
void InitState(HWND window, PumpObject* grid, CalDayViewState* state, SectionInstance* section,
               const CalendarState* calendar, const TesDateTime* pageDate) {
    // The order matters: the first time and the column widths must be set before AddScrollArrows,
    // which places the arrows by the widths and disables them by the time.
    InitialTime(state, section, calendar, pageDate);
    int start = 0, end = 0;
    CalGridWorkMinutes(calendar, pageDate, &start, &end);
    state->workStart = CalGridAtMinute(pageDate, start);
    state->workEnd = CalGridAtMinute(pageDate, end);
    try {
        if (!CalComputeSlotHeight(window, grid, state) ||
            !CalTimeGridMeasureLabels(window, state, calendar, pageDate))
            throw UtilGetError();
        CalComputeWorkHoursRect(grid, state, &state->workHoursRect);
        MakeBrushes(state);
        if (!CalMakeGridSurfaces(window, state)) throw UtilGetError();
        AddScrollArrows(window, grid, state);
    } catch (CTesException*) {
        // Undoes whichever steps were reached, then passes the exception on. Time labels are not
        // touched, since CalTimeGridCreate adds them after this function has returned.
        RemoveArrows(window, state);
        CalFreeGridSurfaces(state);
        DeleteBrushes(state);
        throw;
    }
}

}  // namespace

// Sizes the time column from the widest texts it can show, using the user's clock format and
// separator. Results go into the state; FALSE means an error and may leave some widths already
// updated.
BOOL CalTimeGridMeasureLabels(HWND window, CalDayViewState* state, const CalendarState* calendar,
                              const TesDateTime* pageDate) {
    return CalTrapped([&]() -> BOOL {
        BOOL is24 = TRUE;
        char separator[4] = ":";
        if (!UtilGetIntlSettings(&is24, separator)) return FALSE;
        CalWindowDc dc(window);
        if (!dc.Get()) {
            UtilRaiseError(6, "GetDC");
            return FALSE;
        }
        char text[64];
        {
            DcSelect font(dc.Get(), BookGetStockObject(window, CAL_STOCK_FONT_MINUTES, 0));
            if (!font.Ok()) {
                UtilRaiseError(6, "SelectObject");
                return FALSE;
            }
            UtilFormatDate(pageDate, nullptr, text, UTIL_TIME_SHORT, sizeof text);
            SIZE date = Measure(dc.Get(), text);
            state->dateTextWidth = date.cx;
            state->dateTextHeight = date.cy;
            const int slot = CalGridSlotMinutes(calendar);
            int widest = 0;
            // Measures each minute label of an hour: a slot of 15 gives 00, 15, 30 and 45, each
            // after the separator. The slot must not be zero.
            for (int i = 0; i < 60 / slot; ++i) {
                snprintf(text, sizeof text, "%s%02d", separator, i * slot);
                widest = std::max(widest, (int)Measure(dc.Get(), text).cx);
            }
            state->minuteLabelWidth = widest;
        }
        int marks = 0;
        // On a 12-hour clock the marks for midnight and noon are measured too. They use the
        // minutes font but share the hour column, which is therefore made wide enough for either.
        if (!is24) {
            DcSelect font(dc.Get(), BookGetStockObject(window, CAL_STOCK_FONT_MINUTES, 0));
            for (int hour : {0, 12}) {
                TesDateTime t = CalGridAtMinute(pageDate, hour * 60);
                UtilFormatDate(&t, nullptr, text, UTIL_TIME_AMPM, sizeof text);
                marks = std::max(marks, (int)Measure(dc.Get(), text).cx);
            }
        }
        {
            DcSelect font(dc.Get(), BookGetStockObject(window, CAL_STOCK_FONT_HOURS, 0));
            if (!font.Ok()) {
                UtilRaiseError(6, "SelectObject");
                return FALSE;
            }
            int widest = 0;
            // Twelve hours are enough for a 12-hour clock, as the afternoon repeats the same
            // numbers.
            for (int hour = 0; hour < (is24 ? 24 : 12); ++hour) {
                TesDateTime t = CalGridAtMinute(pageDate, hour * 60);
                UtilFormatDate(&t, is24 ? "HH" : "h", text, 0, sizeof text);
                widest = std::max(widest, (int)Measure(dc.Get(), text).cx);
            }
            state->hourLabelWidth = std::max(widest, marks);
        }
        // With hour labels of 20 and minute labels of 18 the column is 50 wide. In views with a
        // column header it is widened to headerLeftWidth if that is larger, so the header's left
        // part fits above it.
        state->timeColumnWidth = state->hourLabelWidth + state->minuteLabelWidth + 12;
        const int format = CalGridFormat(calendar);
        if ((format == CAL_VIEW_DAY_MULTI || format == CAL_VIEW_WEEK_GRID) && state->timeColumnWidth < state->headerLeftWidth)
            state->timeColumnWidth = state->headerLeftWidth;
        return TRUE;
    });
}

BOOL CalTimeGridPlaceWeekBands(HWND window, CalDayViewState* state) {
    return CalTrapped([&]() -> BOOL {
        PumpObject* grid = state->gridObject;
        // Without a grid or a first band there is nothing to place, which counts as success.
        if (!grid || !state->bandObjects[0]) return TRUE;
        const RECT& g = grid->attributes->rect;
        // Each band stands over its day's column of the grid, from the separator on.
        for (int c = 0; c < state->columnCount; ++c) {
            PumpObject* band = state->bandObjects[c];
            if (!band) continue;
            int left = 0, right = 0;
            if (!CalColumnRange(window, grid, state, c, &left, &right)) return FALSE;
            RECT& r = band->attributes->rect;
            // The band starts one pixel before the column to cover the separator. The last band
            // stops half a marker width short of the grid's right edge instead of at its column's
            // end.
            r.left = left - 1;
            r.right = c == state->columnCount - 1 ? g.right - state->markerWidth / 2 : right;
            band->state &= (WORD)~PUMP_OBJ_INVALIDATED;
        }
        return TRUE;
    });
}

int CalTimeGridCreate(PumpMsg* msg, PumpObject* grid, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    CalDayViewState* state = CalViewOfAttr(attr);
    SectionInstance* section = CalSectionOfAttr(attr);
    CalendarState* calendar = CalGetState(section);
    if (!CalViewMadeByContainer(state) || !calendar) return PUMP_CONTINUE;
    // Set before the rest, because CalTimeGridPlaceWeekBands reads the grid from the state and not
    // from a parameter.
    state->gridObject = grid;
    return CalGuarded([&]() -> int {
        const TesDateTime* pageDate = CalGridPageDate(calendar, attr);
        // Stays outside the inner try because InitState releases its own work on failure; the
        // catch below covers the steps after it, and undoes InitState's results as well.
        InitState(window, grid, state, section, calendar, pageDate);
        try {
            AddSlots(window, grid, state, calendar);
            CalWorkHoursAttach(window, grid);
            if (CalGridFormat(calendar) == CAL_VIEW_WEEK_GRID && !CalTimeGridPlaceWeekBands(window, state))
                throw UtilGetError();
            for (int c = 0; c < state->columnCount; ++c) {
                // A column's appointments are loaded before its band is built, and all columns
                // before the surfaces are painted.
                if (!CalLoadColumn(window, grid, attr, state, c)) throw UtilGetError();
                if (state->bandObjects[c] && !CalBuildColumnBand(window, state, c)) throw UtilGetError();
            }
            HDC surfaces[3] = {state->gridDC, state->itemsDC, state->itemsMaskDC};
            // Shifts the origin so that drawing code can use window coordinates on the surfaces.
            // With the grid at (100, 80), the point (130, 95) lands on the surface pixel (30, 15).
            // This must precede the first painting.
            for (HDC dc : surfaces)
                if (dc) SetWindowOrgEx(dc, attr->rect.left, attr->rect.top, nullptr);
            if (!CalPaintGridSurfaces(window, state)) throw UtilGetError();
        } catch (CTesException*) {
            RemoveSlots(window, state);
            RemoveArrows(window, state);
            CalFreeGridSurfaces(state);
            DeleteBrushes(state);
            throw;
        }
        return PUMP_CONTINUE;
    });
}

int CalTimeGridDestroy(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    CalDayViewState* state = CalViewOfAttr(attr);
    if (!CalViewMadeByContainer(state)) return PUMP_CONTINUE;
    try {
        // The timer and the handlers are registered with the window, which can outlive the grid,
        // so they are taken off before the state they work on is freed.
        if (state->hoverTimerOn) {
            KillTimer(window, CAL_TIMER_HOVER);
            if (state->hoverTimerHandler) PumpRemoveEventEvent(window, WM_TIMER, state->hoverTimerHandler);
            state->hoverTimerHandler = nullptr;
            state->hoverTimerOn = 0;
        }
        if (state->hoverMoveHandler) PumpRemoveEventEvent(window, WM_MOUSEMOVE, state->hoverMoveHandler);
        if (state->hoverEndHandler) PumpRemoveEventEvent(window, PUMP_MSG_EDIT_BEGIN, state->hoverEndHandler);
    } catch (CTesException*) {
        // The record goes in any case.
    }
    state->hoverMoveHandler = state->hoverEndHandler = nullptr;
    // Late events on the appointments must find no view.
    for (int c = 0; c < CAL_GRID_MAX_COLUMNS; ++c)
        for (int i = 0; i < state->itemCount[c] && i < CAL_GRID_MAX_ITEMS; ++i)
            if (state->columnItems[c][i]) state->columnItems[c][i]->attributes->keyData = 0;
    // Surfaces and brushes are reached through the state, so they go before it. The grid's own
    // keyData is cleared too, so that it does not keep a pointer to freed memory.
    CalFreeGridSurfaces(state);
    DeleteBrushes(state);
    attr->keyData = 0;
    LocalFree(state);
    return PUMP_CONTINUE;
}

// ---- focus handlers of slots and appointments

int CalScrollObjectIntoView(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (msg->result) return PUMP_CONTINUE;
    CalDayViewState* state = CalViewOfAttr(attr);
    if (!state || !state->gridObject) return PUMP_CONTINUE;
    HWND window = msg->window;
    RECT g = state->gridObject->attributes->rect;
    RECT overlap;
    // Any overlap with the grid counts as in view, so a partly visible object causes no scrolling.
    if (IntersectRect(&overlap, &attr->rect, &g)) return PUMP_CONTINUE;
    return CalGuarded([&]() -> int {
        state->scrollingIntoView = 1;
        int result = PUMP_CONTINUE;
        const bool up = attr->rect.top < g.top;
        PumpObject* arrow = up ? state->moreAboveArrow : state->moreBelowArrow;
        // Clicks the fitting arrow in code until the object's near edge is inside the grid. The
        // direction is fixed beforehand, and the step limit bounds the loop.
        for (int steps = 0; arrow && steps < CAL_GRID_MAX_SLOTS; ++steps) {
            g = state->gridObject->attributes->rect;
            const int distance = up ? g.top - attr->rect.top : attr->rect.bottom - g.bottom;
            if (distance <= 0) break;
            // The flag is dropped for the last step, so that this scroll runs as an ordinary one.
            // With slots of 20 and steps of one slot, a distance of 50 scrolls with the flag set
            // at 50 and 30, and without it at 10.
            if (distance <= state->slotHeight) state->scrollingIntoView = 0;
            const LONG before = object->attributes->rect.top;
            // Works on a copy, so the message being handled keeps its own number, parameters and
            // result. The scroll handler is called directly, so its effect can be measured
            // straight after.
            PumpMsg step = *msg;
            step.message = PUMP_MSG_BUTTON_CLICK;
            step.wParam = 2;
            step.result = 0;
            int r = up ? CalScrollUp(&step, arrow, arrow->attributes) : CalScrollDown(&step, arrow, arrow->attributes);
            if (r == PUMP_FAIL) {
                result = PUMP_FAIL;
                break;
            }
            // A scroll that moved nothing will not move anything the next time either.
            if (object->attributes->rect.top == before) break;
        }
        // Needed for the exits that leave the flag set, such as a failed step or one that moved
        // nothing.
        state->scrollingIntoView = 0;
        (void)window;
        return result;
    });
}

// Refreshes one object in the offscreen appointment layer without repainting the whole layer. It
// does nothing while that layer does not exist.
int CalEntryRepaintOffscreen(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    CalDayViewState* state = CalViewOfAttr(attr);
    if (!state || !state->itemsDC) return PUMP_CONTINUE;
    return CalGuarded([&]() -> int {
        if (!PumpPaintObjectDC(msg->window, state->itemsDC, object)) return PUMP_FAIL;
        // The mask follows the painting, and is rebuilt just within the object's rectangle.
        if (state->itemsMaskDC && !CalBuildItemsMask(state, &attr->rect)) return PUMP_FAIL;
        return PUMP_CONTINUE;
    });
}
