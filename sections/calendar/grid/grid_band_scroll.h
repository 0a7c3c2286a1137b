// Scrolling the show-through bands of a time grid's columns by their up and down arrows.
#pragma once

#include <windows.h>

#include "cal_grid.h"

// The arrows' click handlers (object events of each band's two buttons); a disabled arrow
// does nothing.
int CalBandScrollDown(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalBandScrollUp(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Moves every row of a column's band by dy without invalidating anything.
BOOL CalMoveBandItems(HWND window, CalDayViewState* state, int dy, int column);
// Paints the band off screen from its first visible row and copies it to the window.
BOOL CalRepaintBand(HWND window, CalDayViewState* state, int column);
BOOL CalPaintBandItems(HWND window, HDC dc, CalDayViewState* state, const RECT* rect, int column);
// The up arrow is enabled while rows lie above, the down arrow until the last row is on top.
void CalUpdateBandButtons(HDC dc, HWND window, CalDayViewState* state, int column);
// A row that took the focus out of the band's sight scrolls the band one row towards it;
// CalBandRowFocused is the rows' focus handler that does it.
BOOL CalBandShowItem(HWND window, PumpObject* row);
int CalBandRowFocused(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
