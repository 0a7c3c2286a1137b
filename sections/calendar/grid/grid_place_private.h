// What the placement and the appointment updates share inside the grid: steps that raise
// their error (the services catch it and answer 0 with the error pending).
#pragma once

#include "cal_grid.h"

enum GridClamp {
    GRID_CLAMP_NONE,     // where the times put it
    GRID_CLAMP_DAY,      // inside the day's rows: start row + 1 to end row; the same after
                         // an update as at the page build, so a box never jumps by two rows
};

[[noreturn]] void GridRaise(const char* text);
// What the boxes of one column share: its range, its date and the day's first and last rows.
struct GridColumnFrame {
    int left, right;
    TesDateTime date;
    int dayStart, dayEnd;
};
GridColumnFrame GridColumnFrameOf(HWND window, CalDayViewState* state, int column);
// The box of an appointment in a column: the column's full width, its times' rows.
RECT GridItemBox(CalDayViewState* state, const GridColumnFrame& frame, BackRecord entry, GridClamp clamp);
void GridFitText(HWND window, CalDayViewState* state, PumpObject* item, bool firstTime);
void GridApplyRect(HWND window, CalDayViewState* state, PumpObject* item, const RECT& rect, bool force);
// Lays out a column again; forced is refitted even when its rectangle stays.
void GridLayoutColumn(HWND window, CalDayViewState* state, int column, PumpObject* forced);
// Inserts an object for the entry (the object takes the caller's reference); its index.
int GridInsert(HWND window, CalDayViewState* state, int column, BackRecord entry);
bool GridSameEntry(BackRecord a, BackRecord b);
