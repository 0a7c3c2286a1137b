// The Anniversary section's start function, until the section is built: the kind is
// left out of the book window.
#include "anniversary.h"

#include "tsutil.h"

BOOL AnnSectionStart(HWND, SectionClass*) {
    TES_NOT_YET_BUILT("AnnSectionStart");
    return FALSE;
}
