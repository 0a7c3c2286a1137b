// A calendar book for the appointment tests: one calendar section loaded as an instance,
// appointments made on its table, the refresh queue read back, and a fake in-tray that
// answers the calendar's group-scheduling requests and keeps what it was asked.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar_fixture.h"
#include "sections/calendar/appointments/appointments.h"

// What the fake in-tray answers and what it saw.
struct TesFakeInTray {
    bool present = true;         // answers 6144 with a context
    DWORD mailFlags = 0x4;       // 6145's flags: tell the user nothing
    std::vector<int> noticeKinds;  // kinds of the 6143 requests, in order
    std::vector<INT_PTR> noticeObjects;
    int mailSectionAsks = 0;
    bool answersSchedObject = true;  // 6142: the master's scheduling object
    std::vector<INT_PTR> schedObjects;  // handed out by 6142, closed at tear-down
};

class TesAppointmentBook : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Hwnd() const { return m_book->Hwnd(); }
    SectionInstance* Calendar() const { return m_calendar; }
    // A new appointment on the calendar's table, not stored.
    BackRecord NewAppointment(const TesDateTime& start, const TesDateTime& end, const char* subject = "Visit");
    // Stored through the save with no rule; the record stays open for the test (closed at tear-down).
    BackRecord StoredAppointment(const TesDateTime& start, const TesDateTime& end, const char* subject = "Visit");
    // Makes the stored entry a meeting the user chairs, sent or not.
    void MakeMeeting(BackRecord entry, bool sent);
    // Runs the save for the entry: 1 done, 2 cancelled, 0 failed.
    int Save(BackRecord entry, BOOL remove = FALSE);
    // The refresh queue as (period, flags) pairs of the calendar, in order; emptied after.
    std::vector<std::pair<int, DWORD>> TakeQueue();
    long StoredCount();
    void SetViewFormat(int format);
    void InstallInTray();

    TesCalendarBook* m_book = nullptr;
    SectionInstance* m_calendar = nullptr;
    std::vector<BackRecord> m_open;
    TesFakeInTray m_inTray;
    std::vector<PumpHandler*> m_handlers;
};

TesDateTime TesAt(int year, int month, int day, int hour, int minute);
// The pending error's code and text, for failure messages.
std::string TesErrorText();
