// The Planner section's start function, until the section is built: the kind is
// left out of the book window.
#include "planner.h"

#include "tsutil.h"

BOOL PlanSectionStart(HWND, SectionClass*) {
    TES_NOT_YET_BUILT("PlanSectionStart");
    return FALSE;
}
