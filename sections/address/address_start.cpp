// The Address kind's start: its type and the handlers that make its sections.
#include "address.h"

#include "sections/sect_create.h"
#include "section_class.h"

BOOL AddrRegisterSection(HWND window, SectionClass* record) {
    return SectStartStandardKind(window, record, SECTION_TYPE_ADDRESS, SectOnNewFileAddress, SectOnAddSectionAddress);
}
