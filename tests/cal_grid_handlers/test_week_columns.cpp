// A week day folded narrow and opened again through the command its focused heading takes,
// in the running program: the choice is kept in the book and the week is built again with
// the day about as wide as "22".
#include "pages_fixture.h"

#include "sections/calendar/grid/cal_grid.h"
#include "sections/sect_options.h"

namespace {

class WeekColumns : public CalendarOnScreen {
protected:
    CalDayViewState* ShowWeek() {
        Show(CAL_VIEW_WEEK_GRID, TesAt(2025, 6, 18));
        UpdateWindow(m_window);
        PumpPending();
        return Current();
    }
    CalDayViewState* Current() {
        for (int side = 0; side < 2; ++side)
            if (PumpObject* c = Find(Area(side), CAL_CLASS_GRID_CONTAINER, 0)) return CalViewStateOf(c);
        return nullptr;
    }
    int Width(CalDayViewState* view, int column) {
        int left = 0, right = 0;
        EXPECT_TRUE(CalColumnRange(m_window, view->gridObject, view, column, &left, &right));
        return right - left;
    }
    // The day's heading takes the focus and the command comes as from the menu.
    void Command(CalDayViewState* view, int day, UINT id) {
        ASSERT_TRUE(view->columnHeadings[day]);
        ASSERT_TRUE(PumpSetFocusObject(m_window, view->columnHeadings[day]));
        PumpPending();
        PostMessageA(m_window, WM_COMMAND, id, 0);
        PumpPending();
    }
    bool StoredNarrow(int day) {
        CalOptionSet stored = {};
        EXPECT_TRUE(SectLoadCalendarOptions(m_calendar, &stored));
        return stored.minimized[day] != 0;
    }
};

TEST_F(WeekColumns, ANarrowedDayIsRebuiltNarrowAndWidensAgain) {
    CalDayViewState* view = ShowWeek();
    ASSERT_TRUE(view && view->gridObject);
    const int wideBefore = Width(view, 4);
    Command(view, 4, 3011);
    EXPECT_TRUE(m_state->options.minimized[4]);
    EXPECT_TRUE(StoredNarrow(4)) << "kept in CalendarOptions";
    view = Current();
    ASSERT_TRUE(view && view->gridObject);
    EXPECT_TRUE(view->narrowColumn[4]) << "the week was built again";
    int wide = 0, narrow = 0;
    ASSERT_TRUE(CalColumnWidths(m_window, 400, 0, view, &wide, &narrow));
    EXPECT_LT(Width(view, 4), wideBefore);
    EXPECT_LE(std::abs(Width(view, 4) - narrow), 2) << "about as wide as \"22\" and 11 pixels";
    Command(view, 4, 3010);
    EXPECT_FALSE(m_state->options.minimized[4]);
    EXPECT_FALSE(StoredNarrow(4));
    view = Current();
    ASSERT_TRUE(view && view->gridObject);
    EXPECT_FALSE(view->narrowColumn[4]);
    EXPECT_EQ(Width(view, 4), wideBefore);
}

}  // namespace
