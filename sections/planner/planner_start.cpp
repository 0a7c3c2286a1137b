// The Planner kind's start: its type and the handlers that make its sections.
#include "planner.h"

#include "sections/sect_create.h"
#include "section_class.h"

BOOL PlanSectionStart(HWND window, SectionClass* record) {
    return SectStartStandardKind(window, record, SECTION_TYPE_PLANNER, SectOnNewFilePlanner, SectOnAddSectionPlanner);
}
