// A time grid without its view code: a real calendar book and window, a page object holding
// a time-grid container and its class 370 grid, and a view record filled by hand as the
// view's creation fills it. Shared by the grid's test areas through tes_test_fixtures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "calendar_fixture.h"
#include "sections/calendar/grid/cal_grid.h"
#include "test_dates.h"

// The numbers of a grid: slot 30 minutes at 20 pixels, a 50-pixel time column and an
// 8-pixel marker on a grid from x 0 to 658, so that the usable width is 600 (52 to 652).
struct TesGridShape {
    int format = CAL_VIEW_DAY_PAGE;
    int scale = 30;
    int slotHeight = 20;
    int columns = 1;
    LONG right = 658;
    // The grid's top edge: room above it for a header strip and a bar.
    LONG top = 0;
    // A second calendar, "Home", shown in Work's view through the included "Team".
    bool withHome = false;
};

class TesGridBook {
public:
    explicit TesGridBook(const TesGridShape& shape = TesGridShape(), TesDateTime first = TesDay(2025, 6, 9));
    ~TesGridBook();

    HWND Hwnd() const { return m_book.Hwnd(); }
    SectionInstance* Section() const { return m_section; }
    SectionInstance* Home() const { return m_home; }
    CalendarState* Calendar() const { return CalGetState(m_section); }
    CalDayViewState* State() const { return m_state.get(); }
    PumpObject* Grid() const { return m_grid; }
    PumpObject* Page() const { return m_page; }
    PumpObject* Container() const { return m_container; }

    // A stored appointment (of Work, or of another calendar); the caller closes it.
    BackRecord Appointment(TesDateTime start, TesDateTime end, const char* subject = "Meeting",
                           SectionInstance* calendar = nullptr);
    // A stored appointment handed back to the store (closed).
    void Store(TesDateTime start, TesDateTime end, const char* subject = "Meeting");
    // The start of an appointment object's record, "hh:mm" on its day number.
    static std::string StartOf(PumpObject* item);
    // The y of a time of the grid's first day.
    int Y(int hour, int minute) const;

private:
    TesCalendarBook m_book;
    SectionInstance* m_section = nullptr;
    SectionInstance* m_home = nullptr;
    std::unique_ptr<CalDayViewState> m_state;
    PumpObject* m_page = nullptr;
    PumpObject* m_container = nullptr;
    PumpObject* m_grid = nullptr;
};

