// The Calls section's start function, until the section is built: the kind is
// left out of the book window.
#include "calls.h"

#include "tsutil.h"

BOOL CallSectionClassInit(HWND, SectionClass*) {
    TES_NOT_YET_BUILT("CallSectionClassInit");
    return FALSE;
}
