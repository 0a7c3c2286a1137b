// The running program on a day page with the time grid: the left page's view, its grid and
// arrows, mouse presses posted to the book window, and a tick source the slides wait on that
// moves on by a set step at every reading, so that no test sleeps.
#pragma once

#include "pages_fixture.h"

#include "sections/calendar/grid/cal_grid.h"
#include "sections/calendar/grid/grid_moves.h"

class GridMoves : public CalendarOnScreen {
protected:
    void SetUp() override;
    void TearDown() override;

    // Day pages with the time grid at a slot length, the date on the left page.
    void Days(const TesDateTime& date, int slotMinutes = 30);
    PumpObject* Container(int side = 0) const { return Find(Area(side), 374, 0); }
    CalDayViewState* View(int side = 0) const;
    PumpObject* Grid(int side = 0) const;
    // A press and release of the left button at a point of the book window, handled.
    void Click(POINT pt, WPARAM keys = 0);
    void Press(POINT pt, WPARAM keys = 0);
    void MoveTo(POINT pt, WPARAM keys = MK_LBUTTON);
    void Release(POINT pt, WPARAM keys = 0);
    static POINT Centre(PumpObject* object);
    // The appointment object of an entry in the left view, or none.
    PumpObject* ItemOf(BackRecord entry, int side = 0) const;
    static int Minutes(const TesDateTime& t) { return t.hour * 60 + t.minute; }

    // Every reading of the tick source moves it on by this many milliseconds.
    static DWORD s_tickStep;
    static DWORD s_tick;
    static int s_tickReads;
    static DWORD Ticks();

private:
    CalTickProc m_oldTicks = nullptr;
};
