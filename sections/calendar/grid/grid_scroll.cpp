// Scrolling the time grid by one slot from its arrows: the objects move without being
// invalidated, the layers scroll and only the uncovered band is painted, the window's
// picture slides in shrinking steps (or jumps on a machine found too slow), and the arrows
// show whether the day goes on and whether appointments lie out of sight.
#include "grid_moves.h"

#include "grid_paint_private.h"
#include "grid_view_private.h"
#include "render/stock.h"
#include "sections/calendar/pages/cal_pages.h"

using namespace calpaint;

namespace {

CalTickProc g_ticks = nullptr;
int g_animationMode = CAL_SCROLL_UNMEASURED;

TesDateTime MidnightOf(TesDateTime t) {
    t.hour = t.minute = t.second = t.hundredths = 0;
    return t;
}

int MinutesOfDay(const TesDateTime& t) { return t.hour * 60 + t.minute; }

bool LeftButtonHeld() { return GetKeyState(VK_LBUTTON) < 0; }

PumpObject* FocusedObject(HWND window) {
    PumpFocusState* focus = PumpGetFocusState(window);
    return focus ? focus->focused : nullptr;
}

// Moves an object (and what it holds) without having the framework repaint it.
void MoveQuietly(HWND window, PumpObject* object, int dy) {
    struct PumpObjectAttributes* a = object->attributes;
    a->flags |= CAL_ITEM_NO_REPAINT;
    PumpMoveObject(window, object, 0, dy, FALSE);
    a->flags &= ~CAL_ITEM_NO_REPAINT;
}

// Copies rows of the composed band into the part of the grid the slide has exposed so far.
void ShowExposed(HDC windowDC, HDC band, const RECT& grid, const RECT& uncovered, int moved, bool down) {
    const int width = uncovered.right - uncovered.left;
    const int height = uncovered.bottom - uncovered.top;
    if (moved > height) moved = height;
    if (down) {
        // Content moves down: the grid's top rows show the band's last rows.
        BitBlt(windowDC, uncovered.left, grid.top, width, moved, band, uncovered.left, uncovered.bottom - moved,
               SRCCOPY);
    } else {
        BitBlt(windowDC, uncovered.left, grid.bottom - moved, width, moved, band, uncovered.left, uncovered.top,
               SRCCOPY);
    }
}

// One slide step of the window's grid area; what the scroll uncovered beyond the exposed
// band (a window laid over it) is left to the next paint.
void SlideStep(HWND window, HDC windowDC, const RECT& grid, int step, const RECT& exposed) {
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    if (!update) Refused("CreateRectRgn");
    ScrollDC(windowDC, 0, step, &grid, &grid, update, nullptr);
    HRGN band = CreateRectRgnIndirect(&exposed);
    if (band) {
        CombineRgn(update, update, band, RGN_DIFF);
        DeleteObject(band);
    }
    RECT box;
    if (GetRgnBox(update, &box) != NULLREGION) InvalidateRgn(window, update, FALSE);
    DeleteObject(update);
}

// The bitmap word of an arrow: the stock picture for whether something is hidden its way.
bool SetArrowPicture(HWND window, HDC windowDC, PumpObject* arrow, int index) {
    HGDIOBJ picture = BookGetStockObject(window, index, 0);
    if (!picture) return false;
    arrow->attributes->cursor = (uintptr_t)picture;
    return CalPaintObjectNow(windowDC, window, arrow) != FALSE;
}

// What one scroll did to the top time: the minutes moved, and whether it was the last step.
struct ScrollStep {
    int minutes;
    bool last;
};

// Runs the parts of a scroll that moved the top time by step.minutes (up when positive).
int RunScroll(HWND window, PumpObject* arrow, CalDayViewState* state, const TesDateTime& before, bool up,
              bool last) {
    PumpObject* grid = state->gridObject;
    int minutes = 0;
    {
        int days = 0, hours = 0, m = 0, seconds = 0;
        const TesDateTime& from = up ? state->topTime : before;
        const TesDateTime& to = up ? before : state->topTime;
        UtilDateTimeDifference(&from, &to, &days, &hours, &m, &seconds);
        minutes = days * 1440 + hours * 60 + m;
    }
    const int scale = CalViewScale(CalViewCalendarOf(grid));
    // A whole step moves a slot; the step to midnight or to 23:59 moves what it covers.
    int pixels = minutes == CalScrollStepMinutes(scale) ? state->slotHeight : MulDiv(minutes, state->slotHeight, scale);
    const int dy = up ? pixels : -pixels;
    CalWindowDc dc(window);
    if (!dc.Get()) {
        UtilRaiseError(6, "GetDC");
        return PUMP_FAIL;
    }
    state->lastScrollDelta = dy;
    CalComputeWorkHoursRect(grid, state, &state->workHoursRect);
    RECT uncovered = {};
    if (!CalMoveSlotObjects(window, state, dy) || !CalMoveItemObjects(window, state, dy) ||
        !CalScrollLayers(window, state, dy, &uncovered) ||
        !CalAnimateScroll(window, dc.Get(), grid, state, dy, &uncovered, last) ||
        !CalUpdateArrowStates(dc.Get(), window, grid, state) || !CalUpdateMoreIndicators(dc.Get(), window, grid, state))
        return PUMP_FAIL;
    (void)arrow;
    return PUMP_HANDLED;
}

// Steps 1 and 2 of both directions: nothing for a disabled arrow, a pending edit ended.
// PUMP_CONTINUE goes on; anything else is the answer.
int ScrollPrologue(HWND window, PumpObject* arrow, CalDayViewState* state) {
    state->lastScrollDelta = 0;
    if (arrow->attributes->flags & CAL_ARROW_DISABLED) return PUMP_HANDLED;
    if (!state->gridObject || state->slotHeight <= 0) return PUMP_HANDLED;
    if (!PumpRaiseEventEvent(window, CAL_MSG_COMMIT_EDIT, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    return PUMP_CONTINUE;
}

}  // namespace

CalTickProc CalSetTickSource(CalTickProc source) {
    CalTickProc old = g_ticks;
    g_ticks = source;
    return old;
}

DWORD CalTicks(void) { return g_ticks ? g_ticks() : GetTickCount(); }

void CalWaitTicks(DWORD ms) {
    const DWORD start = CalTicks();
    for (;;) {
        DWORD now = CalTicks();
        if (now != start && now - start >= ms) return;
        if (!g_ticks) Sleep(1);
    }
}

int CalScrollAnimationMode(void) { return g_animationMode; }
void CalSetScrollAnimationMode(int mode) { g_animationMode = mode; }

int CalScrollStepMinutes(int scale) { return scale >= 60 ? 60 : scale; }

BOOL CalPaintObjectNow(HDC windowDC, HWND window, PumpObject* object) {
    if (!object) return TRUE;
    if (windowDC) return PumpPaintObjectDC(window, windowDC, object) ? TRUE : FALSE;
    CalWindowDc dc(window);
    if (!dc.Get()) {
        UtilRaiseError(6, "GetDC");
        return FALSE;
    }
    return PumpPaintObjectDC(window, dc.Get(), object) ? TRUE : FALSE;
}

BOOL CalMoveSlotObjects(HWND window, CalDayViewState* state, int dy) {
    for (int i = 0; i < state->slotObjectCount && i < CAL_GRID_MAX_SLOTS; ++i)
        if (PumpObject* slot = state->slotObjects[i]) MoveQuietly(window, slot, dy);
    return TRUE;
}

BOOL CalMoveItemObjects(HWND window, CalDayViewState* state, int dy) {
    for (int c = 0; c < state->columnCount && c < CAL_GRID_MAX_COLUMNS; ++c)
        for (int i = 0; i < state->itemCount[c] && i < CAL_GRID_MAX_ITEMS; ++i)
            if (PumpObject* item = state->columnItems[c][i]) MoveQuietly(window, item, dy);
    return TRUE;
}

BOOL CalScrollLayers(HWND window, CalDayViewState* state, int dy, RECT* uncovered) {
    PumpObject* grid = state->gridObject;
    if (!grid || !state->gridDC || !state->itemsDC) return FALSE;
    const RECT g = grid->attributes->rect;
    const int height = g.bottom - g.top;
    const int band = dy < 0 ? -dy : dy;
    *uncovered = g;
    if (band >= height) {
        // Nothing of the old picture stays: the whole grid is painted again.
    } else if (dy > 0) {
        uncovered->bottom = g.top + band;
    } else {
        uncovered->top = g.bottom - band;
    }
    if (dy == 0) {
        SetRectEmpty(uncovered);
        return TRUE;
    }
    ScrollDC(state->gridDC, 0, dy, &g, &g, nullptr, nullptr);
    if (!CalPaintGridBackground(grid, state, uncovered)) return FALSE;
    // Lines and labels from the slot line at or above the band, so that a label cut by the
    // band's edge comes out whole.
    RECT lines = *uncovered;
    if (state->slotHeight > 0) lines.top -= (lines.top - g.top) % state->slotHeight;
    if (!CalPaintGridLines(window, grid, state, &lines)) return FALSE;
    ScrollDC(state->itemsDC, 0, dy, &g, &g, nullptr, nullptr);
    if (!CalPaintItemsLayer(window, nullptr, grid, state, uncovered, nullptr)) return FALSE;
    // An appointment across the band's edge is painted whole: the mask follows all of it.
    if (state->itemsMaskDC) {
        ScrollDC(state->itemsMaskDC, 0, dy, &g, &g, nullptr, nullptr);
        if (!CalBuildItemsMask(state, &g)) return FALSE;
    }
    return TRUE;
}

BOOL CalAnimateScroll(HWND window, HDC windowDC, PumpObject* grid, CalDayViewState* state, int dy,
                      const RECT* uncovered, BOOL lastStep) {
    if (dy == 0 || !uncovered || IsRectEmpty(uncovered)) return TRUE;
    return CalTrapped([&]() -> BOOL {
        const RECT g = grid->attributes->rect;
        const bool fast = (LeftButtonHeld() && !(state->viewFlags & 0x20)) || state->scrollingIntoView;
        const int total = dy < 0 ? -dy : dy;
        const bool down = dy > 0;
        Scratch band(windowDC, *uncovered);
        if (!CalComposeLayers(band.Dc(), grid, state, uncovered, FALSE, TRUE)) return FALSE;
        const bool measure = g_animationMode == CAL_SCROLL_UNMEASURED && (!fast || lastStep);
        const DWORD started = measure ? CalTicks() : 0;
        int step = (g_animationMode == CAL_SCROLL_JUMP || (fast && !lastStep)) ? total : total / 3;
        if (step < 1) step = 1;
        int moved = 0;
        while (moved < total) {
            if (step > total - moved) step = total - moved;
            const DWORD stepStart = CalTicks();
            moved += step;
            RECT exposed = g;
            if (down) exposed.bottom = g.top + moved;
            else exposed.top = g.bottom - moved;
            SlideStep(window, windowDC, g, down ? step : -step, exposed);
            ShowExposed(windowDC, band.Dc(), g, *uncovered, moved, down);
            if (moved < total) {
                while (CalTicks() == stepStart)
                    if (!g_ticks) Sleep(0);
            }
            step /= 2;
            if (step < 1) step = 1;
        }
        if (measure)
            g_animationMode = CalTicks() - started < CAL_SCROLL_SLOW_MS ? CAL_SCROLL_SLIDE : CAL_SCROLL_JUMP;
        // The focus frame of a slot lies over the grid's picture.
        PumpObject* focused = FocusedObject(window);
        RECT meet;
        if (focused && focused->attributes->type == CAL_CLASS_TIME_SLOT &&
            IntersectRect(&meet, &focused->attributes->rect, &g)) {
            int saved = SaveDC(windowDC);
            IntersectClipRect(windowDC, meet.left, meet.top, meet.right, meet.bottom);
            PumpPaintObjectDC(window, windowDC, focused);
            RestoreDC(windowDC, saved);
        }
        return TRUE;
    });
}

BOOL CalUpdateArrowStates(HDC windowDC, HWND window, PumpObject* grid, CalDayViewState* state) {
    const RECT& g = grid->attributes->rect;
    struct Arrow {
        PumpObject* object;
        bool enabled;
    };
    const Arrow arrows[2] = {
        {state->moreAboveArrow, MinutesOfDay(state->topTime) > 0},
        {state->moreBelowArrow, g.bottom < CalDayEndY(grid, state)},
    };
    for (const Arrow& a : arrows) {
        if (!a.object) continue;
        DWORD& flags = a.object->attributes->flags;
        const bool disabled = (flags & CAL_ARROW_DISABLED) != 0;
        if (disabled != a.enabled) continue;
        flags ^= CAL_ARROW_DISABLED;
        if (!CalPaintObjectNow(windowDC, window, a.object)) return FALSE;
    }
    return TRUE;
}

BOOL CalUpdateMoreIndicators(HDC windowDC, HWND window, PumpObject* grid, CalDayViewState* state) {
    const RECT& g = grid->attributes->rect;
    int above = 0, below = 0;
    for (int c = 0; c < state->columnCount && c < CAL_GRID_MAX_COLUMNS; ++c)
        for (int i = 0; i < state->itemCount[c] && i < CAL_GRID_MAX_ITEMS; ++i) {
            PumpObject* item = state->columnItems[c][i];
            if (!item || PumpIsObjectRemoved(item)) continue;
            const RECT& r = item->attributes->rect;
            if (r.bottom <= g.top + 1) above = 1;
            if (r.top >= g.bottom - 1) below = 1;
        }
    if (above != state->moreAboveShown && state->moreAboveArrow) {
        if (!SetArrowPicture(window, windowDC, state->moreAboveArrow,
                             above ? CAL_STOCK_HIDDEN_ABOVE : CAL_STOCK_MORE_ABOVE))
            return FALSE;
        state->moreAboveShown = above;
    }
    if (below != state->moreBelowShown && state->moreBelowArrow) {
        if (!SetArrowPicture(window, windowDC, state->moreBelowArrow,
                             below ? CAL_STOCK_HIDDEN_BELOW : CAL_STOCK_MORE_BELOW))
            return FALSE;
        state->moreBelowShown = below;
    }
    return TRUE;
}

int CalScrollUp(PumpMsg* msg, PumpObject* arrow, struct PumpObjectAttributes* attr) {
    CalDayViewState* state = CalViewOfAttr(attr);
    if (!state) return PUMP_CONTINUE;
    HWND window = msg->window;
    return CalGuarded([&]() -> int {
        int r = ScrollPrologue(window, arrow, state);
        if (r != PUMP_CONTINUE) return r;
        const TesDateTime before = state->topTime;
        if (state->topTime.minute == 59) UtilAddToDateTime(&state->topTime, 0, 0, 0, 0, 1, 0, 0);
        const int m = MinutesOfDay(state->topTime);
        const int scale = CalViewScale(CalViewCalendarOf(state->gridObject));
        bool last = false;
        if (m == 0 && MinutesOfDay(before) == 0) return PUMP_HANDLED;
        if (m > 0 && m <= CalScrollStepMinutes(scale)) {
            state->topTime = MidnightOf(state->topTime);
            last = true;
        } else {
            UtilAddToDateTime(&state->topTime, 0, 0, 0, 0, -CalScrollStepMinutes(scale), 0, 0);
        }
        return RunScroll(window, arrow, state, before, true, last);
    });
}

int CalScrollDown(PumpMsg* msg, PumpObject* arrow, struct PumpObjectAttributes* attr) {
    CalDayViewState* state = CalViewOfAttr(attr);
    if (!state) return PUMP_CONTINUE;
    HWND window = msg->window;
    return CalGuarded([&]() -> int {
        int r = ScrollPrologue(window, arrow, state);
        if (r != PUMP_CONTINUE) return r;
        PumpObject* grid = state->gridObject;
        const RECT& g = grid->attributes->rect;
        const bool last = g.bottom + state->slotHeight >= CalDayEndY(grid, state);
        const TesDateTime before = state->topTime;
        const int scale = CalViewScale(CalViewCalendarOf(grid));
        UtilAddToDateTime(&state->topTime, 0, 0, 0, 0, CalScrollStepMinutes(scale), 0, 0);
        // The top of a day's last slot is 23:59, never the next day's midnight.
        if (UtilCompareDates(&state->topTime, &before) != 0)
            UtilAddToDateTime(&state->topTime, 0, 0, 0, 0, -1, 0, 0);
        return RunScroll(window, arrow, state, before, false, last);
    });
}
