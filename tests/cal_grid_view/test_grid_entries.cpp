// Appointments on the shown grids: refitted to their own times when the slot length changes,
// and a saved one placed in its column without the page being built again.
#include "pages_fixture.h"

#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/grid/cal_grid.h"

namespace {

// Tests on day pages, reading the live view state that hangs off each page's container object.
// Days puts a date on the left page and the day after it on the right; the tests then change an
// option or save an entry and look at that same view again.
class GridEntries : public CalendarOnScreen {
protected:
    void SetUp() override {
        UnregisterClassA("PkBook", GetModuleHandleA(nullptr));
        CalendarOnScreen::SetUp();
    }
    CalDayViewState* View(int side) const {
        PumpObject* c = Find(Area(side), 374, 0);
        return c ? (CalDayViewState*)c->attributes->keyData : nullptr;
    }
    void Days(const TesDateTime& date) {
        // Must be set before Show, so that the day pages are built with the time grid and View
        // finds a container on both sides.
        m_state->options.viewOptions |= 0x20;
        Show(CAL_VIEW_DAY_PAGE, date);
        ASSERT_EQ(m_state->leftDate.day, date.day);
        ASSERT_TRUE(View(0) && View(1));
    }
    static std::string SubjectOf(PumpObject* item) {
        auto* text = (const char*)BackFieldGet((BackRecord)item->attributes->entry, 9, nullptr);
        return text ? text : "";
    }
};

}  // namespace

TEST_F(GridEntries, AppointmentsKeepTheirTimesWhenTheSlotGetsShorter) {
    const TesDateTime starts[] = {TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 14, 30)};
    Add(starts[0], TesAt(2025, 6, 18, 10, 0), "nine");
    Add(starts[1], TesAt(2025, 6, 18, 15, 30), "half past two");
    Days(TesAt(2025, 6, 18));
    CalDayViewState* view = View(0);
    ASSERT_EQ(view->itemCount[0], 2);
    // Takes each expected top from CalYOfTime with the view as it is now, so it holds for any slot
    // height. Items are matched by subject because their order in the column is not relied on.
    auto checkTimes = [&](const char* when) {
        for (int i = 0; i < view->itemCount[0]; ++i) {
            PumpObject* item = view->columnItems[0][i];
            const TesDateTime& start = SubjectOf(item) == "nine" ? starts[0] : starts[1];
            EXPECT_EQ(item->attributes->rect.top, CalYOfTime(view->gridObject, view, &start, FALSE, nullptr))
                << SubjectOf(item) << " " << when;
        }
    };
    checkTimes("at 30 minutes");
    const LONG gap30 = view->columnItems[0][1]->attributes->rect.top - view->columnItems[0][0]->attributes->rect.top;
    m_state->options.timeSlot = 15;
    ASSERT_TRUE(CalUpdateGrids(m_window, nullptr, m_calendar, CAL_UPDATE_TIME_SLOT, 0, FALSE)) << UtilGetErrorCode();
    ASSERT_EQ(view->itemCount[0], 2);
    checkTimes("at 15 minutes");
    // 9:00 to 14:30 is 330 minutes: 11 slots of 30 minutes, 22 of 15. The slot height may change
    // as well, so only a larger gap is asked for, not a doubled one.
    const LONG gap15 = view->columnItems[0][1]->attributes->rect.top - view->columnItems[0][0]->attributes->rect.top;
    EXPECT_GT(std::abs(gap15), std::abs(gap30)) << "twice the slots between them";
}

TEST_F(GridEntries, ASavedAppointmentAppearsInItsColumnOfTheSameGrid) {
    Days(TesAt(2025, 6, 18));
    CalDayViewState* right = View(1);
    PumpObject* grid = right->gridObject;
    ASSERT_EQ(right->itemCount[0], 0);
    // The left page shows the 18th, so the 19th belongs to the right one.
    BackRecord entry = Add(TesAt(2025, 6, 19, 14, 30), TesAt(2025, 6, 19, 15, 30), "Thursday");
    ASSERT_TRUE(CalRefreshAfterSave(m_window, m_calendar, entry, -1, FALSE, FALSE, CAL_CHANGE_ADDED))
        << UtilGetErrorCode();
    PumpPending();
    ASSERT_EQ(View(1), right) << "the same view";
    EXPECT_EQ(right->gridObject, grid);
    ASSERT_EQ(right->itemCount[0], 1);
    EXPECT_EQ(SubjectOf(right->columnItems[0][0]), "Thursday");
    EXPECT_EQ(View(0)->itemCount[0], 0) << "not on the other day";
}
