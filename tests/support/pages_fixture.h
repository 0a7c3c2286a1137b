// The program as it starts with its new book, turned to the Calendar section in a chosen
// view format and date, with a fixed clock; appointments are written into the calendar's
// own table.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app_data.h"
#include "framework/section_instance.h"
#include "clock.h"
#include "message_boxes.h"
#include "pump.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/pages/cal_pages.h"
#include "test_dates.h"
#include "tsutil.h"

// The entry list or time-slot list in a day object's body, or none.
PumpObject* CalDayListOf(PumpObject* day);

class CalendarOnScreen : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes an appointment into the calendar's table; the handle is the test's to release.
    BackRecord Add(const TesDateTime& start, const TesDateTime& end, const char* subject);
    // Shows the date's page in the format (View Options and Show Icons as given).
    void Show(int format, const TesDateTime& date);
    PumpObject* Area(int side) const;
    // The day object of a side by id (0x81000000 + n), searched through the whole area.
    PumpObject* DayOf(int side, UINT id) const;
    // The rows of a day object's list, top to bottom, with their records' subjects.
    std::vector<PumpObject*> Rows(PumpObject* day) const;
    std::string Subject(PumpObject* row) const;
    // The texts its painters show: the kind-8 children's paint callbacks, by painter.
    PumpObject* Find(PumpObject* under, UINT type, UINT id) const;
    void PumpPending();

    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_calendar = nullptr;
    CalendarState* m_state = nullptr;
    std::unique_ptr<TesFixedClock> m_clock;
    TesScriptedMessageBoxes m_boxes;
    std::vector<BackRecord> m_records;
};
