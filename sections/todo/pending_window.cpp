// The To Do section's start function, until the section is built: the kind is
// left out of the book window.
#include "todo.h"

#include "tsutil.h"

BOOL TodoSectionStart(HWND, SectionClass*) {
    TES_NOT_YET_BUILT("TodoSectionStart");
    return FALSE;
}
