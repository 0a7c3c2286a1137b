// Finding a calendar instance's state block and its view format.
#include "calendar_state.h"

#include "section_instance.h"

CalendarState* CalGetState(const SectionInstance* instance) {
    if (!instance || instance->type != CAL_SECTION_TYPE) return nullptr;
    return (CalendarState*)instance->sectionData;
}

int CalGetViewFormat(const SectionInstance* instance) {
    // The year view stands just before its calendar and shows the calendar's format.
    if (instance && instance->type == CAL_YEAR_VIEW_TYPE) instance = instance->next;
    const CalendarState* state = CalGetState(instance);
    return state ? state->options.displayMode : 0;
}
