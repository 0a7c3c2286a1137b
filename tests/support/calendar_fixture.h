// A book window with the Calendar class started on it and a real book in a temp folder
// whose calendar sections are made as the program makes them, then loaded as instances.
#pragma once

#include "kind_book.h"
#include "sections/calendar/calendar.h"
#include "sections/sect_create.h"

class TesCalendarBook : public TesKindBook {
public:
    // With start false the class is left for the test to start.
    explicit TesCalendarBook(bool start = true)
        : TesKindBook(CalSectionStart, SectCreateCalendarSection, CAL_SECTION_TYPE, start) {}

    // A calendar section as a new book or Add Section makes it: tab, year view and calendar rows.
    void AddCalendar(const char* name) { AddSection(name); }
    // The calendar (type 256) instances in book order.
    std::vector<SectionInstance*> Calendars() const { return SectionsOfKind(); }
};
