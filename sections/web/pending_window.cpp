// The Web addresses section's start function, until the section is built: the kind is
// left out of the book window.
#include "web.h"

#include "tsutil.h"

BOOL UrlSectionClassInit(HWND, SectionClass*) {
    TES_NOT_YET_BUILT("UrlSectionClassInit");
    return FALSE;
}
