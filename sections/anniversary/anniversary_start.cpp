// The Anniversary kind's start: its type and the handlers that make its sections.
#include "anniversary.h"

#include "sections/sect_create.h"
#include "section_class.h"

BOOL AnnSectionStart(HWND window, SectionClass* record) {
    return SectStartStandardKind(window, record, SECTION_TYPE_ANNIVERSARY, SectOnNewFileAnniversary,
                                 SectOnAddSectionAnniversary);
}
