// The Calls kind's start: its type and the handlers that make its sections.
#include "calls.h"

#include "sections/sect_create.h"
#include "section_class.h"

BOOL CallSectionClassInit(HWND window, SectionClass* record) {
    return SectStartStandardKind(window, record, SECTION_TYPE_CALLS, SectOnNewFileCalls, SectOnAddSectionCalls);
}
