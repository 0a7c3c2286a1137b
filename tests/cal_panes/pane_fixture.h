// The running program turned to the Calendar's day over two pages, whose right page holds the
// To Do and Calls panes; a stand-in Calls source gives the Calls pane its rows (the Calls do not
// show their own there yet).
#pragma once

#include <vector>

#include "pages_fixture.h"
#include "sections/calendar/grid/grid_panes.h"

class PaneFixture : public CalendarOnScreen {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows 18 June 2025 (or the date) with that many stand-in calls in the Calls pane; the
    // first calls carry the given records as their entries.
    void ShowDay(int calls = 0, const TesDateTime& date = TesAt(2025, 6, 18));
    void GiveCallsEntries(const std::vector<BackRecord>& records);
    CalPaneLayout* Layout() const { return CalFindPaneData(m_window); }
    // The rows of a pane's list, fillers left out.
    std::vector<PumpObject*> RowsOf(PumpObject* pane) const;
    // The object a key move from the row lands on.
    PumpObject* Move(PumpObject* row, int direction, bool shift = false);
    static void SetKey(int key, bool down);

    SectionInstance* m_todo = nullptr;
    SectionInstance* m_calls = nullptr;
    PumpHandler* m_fake = nullptr;
};
