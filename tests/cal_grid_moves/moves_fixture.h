// The running program on a day page with the time grid: the left page's view, its grid and
// arrows, mouse presses posted to the book window, and a tick source the slides wait on that
// moves on by a set step at every reading, so that no test sleeps.
#pragma once

#include "pages_fixture.h"

#include <string>
#include <vector>

#include "sections/calendar/grid/cal_grid.h"
#include "sections/calendar/grid/grid_moves.h"

class GridMoves : public CalendarOnScreen {
public:
    // The sound events the program asked for.
    static std::vector<int> s_sounds;

protected:
    void SetUp() override;
    void TearDown() override;

    // Day pages with the time grid at a slot length, the date on the left page.
    void Days(const TesDateTime& date, int slotMinutes = 30);
    // The week of the date on a time grid, folded out to the one page that shows it.
    void Week(const TesDateTime& date, int slotMinutes = 30);
    PumpObject* Container(int side = -1) const;
    CalDayViewState* View(int side = -1) const;
    PumpObject* Grid(int side = -1) const;
    // Drags with the left button from one point to another through a middle point, Ctrl
    // held when asked (in the messages and in the keyboard state the handlers read).
    void Drag(POINT from, POINT to, bool ctrl = false);
    // A press and release of the left button at a point of the book window, handled.
    void Click(POINT pt, WPARAM keys = 0);
    void PointTo(POINT pt);
    // Handles what is waiting, a bounded number of messages.
    void Pump();
    void Press(POINT pt, WPARAM keys = 0);
    void MoveTo(POINT pt, WPARAM keys = MK_LBUTTON);
    void Release(POINT pt, WPARAM keys = 0);
    static POINT Centre(PumpObject* object);
    // The appointment object of an entry in the left view, or none.
    PumpObject* ItemOf(BackRecord entry, int side = -1) const;
    // The x of a week column's middle.
    int ColumnX(int column) const;
    // The records of the calendar's table, by start time text "yyyy-mm-dd hh:mm-hh:mm subject".
    std::vector<std::string> Stored() const;
    static std::string Times(BackRecord r);
    static int Minutes(const TesDateTime& t) { return t.hour * 60 + t.minute; }

    // Every reading of the tick source moves it on by this many milliseconds.
    static DWORD s_tickStep;
    static DWORD s_tick;
    static int s_tickReads;
    static DWORD Ticks();


    int m_side = 0;  // the side whose view the tests work on

private:
    CalTickProc m_oldTicks = nullptr;
};
