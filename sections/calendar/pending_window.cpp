// The Calendar section's start function, until the section is built: the kind is
// left out of the book window.
#include "calendar.h"

#include "tsutil.h"

BOOL CalSectionStart(HWND, SectionClass*) {
    TES_NOT_YET_BUILT("CalSectionStart");
    return FALSE;
}
