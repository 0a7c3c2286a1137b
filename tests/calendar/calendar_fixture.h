// A book window with the Calendar class started on it and a real book in a temp folder
// whose calendar sections are made as the program makes them, then loaded as instances.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bookfile/section_instance.h"
#include "message_boxes.h"
#include "rovuvo.h"
#include "section_class.h"
#include "sections/calendar/calendar.h"
#include "temp_dir.h"
#include "test_book_window.h"
#include "tsutil.h"

class TesCalendarBook {
public:
    // With start false the class is left for the test to start.
    explicit TesCalendarBook(bool start = true);
    ~TesCalendarBook();
    TesCalendarBook(const TesCalendarBook&) = delete;
    TesCalendarBook& operator=(const TesCalendarBook&) = delete;

    HWND Hwnd() const { return m_window.Hwnd(); }
    AppData* Data() const { return m_window.Data(); }
    BackFile File() const { return m_file; }
    // The book file on disk.
    std::string Path() const { return m_dir.File("Book.TS6"); }
    SectionClass* Class() { return &m_class; }

    // A calendar section as a new book or Add Section makes it: tab, year view and calendar rows.
    void AddCalendar(const char* name);
    // Builds the instances of every row (5454, then 5333 for each).
    bool Load();
    void FreeInstances();
    // The calendar (type 256) instances in book order.
    std::vector<SectionInstance*> Calendars() const;

private:
    TesScriptedMessageBoxes m_boxes;  // none is expected; each one shown fails the test
    TesTempDir m_dir;
    TesBookWindow m_window;
    SectionClass m_class{};
    BackFile m_file = 0;
    BackTable m_sections = 0;
    int m_sequence = 1;
};

// A date at midnight.
TesDateTime TesDay(int year, int month, int day);
