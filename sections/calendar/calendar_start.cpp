// The Calendar kind's start: its type and the handlers that make its sections.
#include "calendar.h"

#include "sections/sect_create.h"
#include "section_class.h"

BOOL CalSectionStart(HWND window, SectionClass* record) {
    return SectStartStandardKind(window, record, SECTION_TYPE_CALENDAR, SectOnNewFileCalendar,
                                 SectOnAddSectionCalendar);
}
