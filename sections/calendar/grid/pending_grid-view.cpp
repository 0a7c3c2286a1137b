// Services of the time grid's other builders that its view objects, updates and save path
// call before those are built: geometry knows no scale yet, columns load nothing, painters
// draw nothing, entry updates find nothing to place, and the column commands and the
// arrows' scroll are not handled.
#include "cal_grid.h"

#include "tsutil.h"

// ---- geometry

int CalYOfTime(PumpObject* grid, const CalDayViewState*, const TesDateTime*, BOOL, const TesDateTime*) {
    TES_NOT_YET_BUILT("CalYOfTime");
    return grid ? grid->attributes->rect.top : 0;
}

BOOL CalTimeAtY(PumpObject*, const CalDayViewState*, int, TesDateTime*) {
    TES_NOT_YET_BUILT("CalTimeAtY");
    return FALSE;
}

int CalDayEndY(PumpObject* grid, const CalDayViewState*) {
    TES_NOT_YET_BUILT("CalDayEndY");
    return grid ? grid->attributes->rect.top : 0;
}

BOOL CalComputeWorkHoursRect(PumpObject*, const CalDayViewState*, RECT* out) {
    TES_NOT_YET_BUILT("CalComputeWorkHoursRect");
    if (out) SetRectEmpty(out);
    return FALSE;
}

BOOL CalColumnWidths(HWND, int, int, const CalDayViewState*, int* wide, int* narrow) {
    TES_NOT_YET_BUILT("CalColumnWidths");
    if (wide) *wide = 0;
    if (narrow) *narrow = 0;
    return TRUE;
}

int CalColumnSlack(int, int, const CalDayViewState*, int, int) {
    TES_NOT_YET_BUILT("CalColumnSlack");
    return 0;
}

BOOL CalColumnAtX(HWND, PumpObject*, const CalDayViewState*, int, int*) {
    TES_NOT_YET_BUILT("CalColumnAtX");
    return FALSE;
}

BOOL CalColumnRange(HWND, PumpObject*, const CalDayViewState*, int, int*, int*) {
    TES_NOT_YET_BUILT("CalColumnRange");
    return FALSE;
}

COLORREF CalColour(int) {
    TES_NOT_YET_BUILT("CalColour");
    return 0x02000000;
}

// ---- loading and placement

BOOL CalLoadColumn(HWND, PumpObject*, struct PumpObjectAttributes*, CalDayViewState*, int) {
    TES_NOT_YET_BUILT("CalLoadColumn");
    return TRUE;
}

BOOL CalRefitItems(HWND, CalDayViewState*, int, int, int) {
    TES_NOT_YET_BUILT("CalRefitItems");
    return TRUE;
}

BOOL CalGridAddEntry(HWND, PumpObject*, PumpObject*, BackRecord, BOOL, BOOL* repaint) {
    TES_NOT_YET_BUILT("CalGridAddEntry");
    if (repaint) *repaint = FALSE;
    return TRUE;
}

BOOL CalGridChangeEntry(HWND, PumpObject*, PumpObject*, BackRecord, BOOL, BOOL* repaint) {
    TES_NOT_YET_BUILT("CalGridChangeEntry");
    if (repaint) *repaint = FALSE;
    return TRUE;
}

BOOL CalGridRemoveEntry(HWND, PumpObject*, PumpObject*, BackRecord, BOOL, BOOL* repaint) {
    TES_NOT_YET_BUILT("CalGridRemoveEntry");
    if (repaint) *repaint = FALSE;
    return TRUE;
}

// ---- painting

BOOL CalPaintGridBackground(PumpObject*, CalDayViewState*, const RECT*) {
    TES_NOT_YET_BUILT("CalPaintGridBackground");
    return TRUE;
}

BOOL CalPaintGridLines(HWND, PumpObject*, CalDayViewState*, const RECT*) {
    TES_NOT_YET_BUILT("CalPaintGridLines");
    return TRUE;
}

BOOL CalPaintItemsLayer(HWND, HDC, PumpObject*, CalDayViewState*, const RECT*, PumpObject*) {
    TES_NOT_YET_BUILT("CalPaintItemsLayer");
    return TRUE;
}

BOOL CalBuildItemsMask(CalDayViewState*, const RECT*) {
    TES_NOT_YET_BUILT("CalBuildItemsMask");
    return TRUE;
}

BOOL CalRepaintGridRect(HWND, HDC, PumpObject*, CalDayViewState*, const RECT*, BOOL) {
    TES_NOT_YET_BUILT("CalRepaintGridRect");
    return TRUE;
}

BOOL CalGridPaint(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("CalGridPaint");
    return TRUE;
}

BOOL CalTopBarPaint(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("CalTopBarPaint");
    return TRUE;
}

BOOL CalBottomBarPaint(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("CalBottomBarPaint");
    return TRUE;
}

BOOL CalBandPaint(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("CalBandPaint");
    return TRUE;
}

INT_PTR CalPaintSelectionMark(HWND, HDC, PumpObject*, struct PumpObjectAttributes*, DWORD) {
    TES_NOT_YET_BUILT("CalPaintSelectionMark");
    return TRUE;
}

int CalHoverMove(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("CalHoverMove");
    return PUMP_CONTINUE;
}

// ---- column commands and scrolling

int CalAddCalendarCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("CalAddCalendarCommand");
    return PUMP_CONTINUE;
}

int CalRemoveCalendarCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("CalRemoveCalendarCommand");
    return PUMP_CONTINUE;
}

int CalWidenDay(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("CalWidenDay");
    return PUMP_CONTINUE;
}

int CalNarrowDay(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("CalNarrowDay");
    return PUMP_CONTINUE;
}

int CalScrollUp(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("CalScrollUp");
    return PUMP_CONTINUE;
}

int CalScrollDown(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("CalScrollDown");
    return PUMP_CONTINUE;
}
