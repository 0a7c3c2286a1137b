// The grips of the bars between a time grid and its show-through bands, which set the bands'
// height by a drag, and the small menu that asks where a right-button drag's height goes.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "cal_grid.h"

struct CalendarState;

// Commands of the split menu.
enum : UINT {
    CAL_SPLIT_CANCEL = 14000,
    CAL_SPLIT_THIS_DISPLAY = 14001,
    CAL_SPLIT_STORE = 14002,
};

// Handlers of the top bar (375) and the bottom bar (376): the cursor over a live grip, and a
// left or right button press on it, which starts the drag.
int CalGripCursorTop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalGripCursorBottom(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalGripPressTop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalGripPressBottom(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Inverts the split line across the grid at a point's height (twice puts it back).
BOOL CalDrawSplitLine(CalDayViewState* state, HDC dc, POINT pt);
// The bands' fraction (ten-thousandths of the container) for a line released at y.
int CalSplitFractionFromPoint(int top, int bottom, int barHeight, int y, BOOL topBar);
// The stored fraction of the view's format.
int16_t* CalSplitFractionField(CalendarState* calendar);
// Shows the split menu at a client point; TRUE with *choice set to the chosen command, or
// left as it was when the menu was dismissed.
BOOL CalSplitMenu(HWND window, POINT pt, UINT* choice);
