// To Do services the quick task line calls, until the To Do section is built: each
// refuses, so a line never stores a task it could not complete.
#include "todo.h"

#include "tsutil.h"

BOOL TodoSelectListKey(HWND, SectionInstance*) {
    TES_NOT_YET_BUILT("TodoSelectListKey");
    UtilRaiseError(1, "TodoSelectListKey is not available yet.");
    return FALSE;
}

BOOL TodoNormalizeDates(HWND, INT_PTR) {
    TES_NOT_YET_BUILT("TodoNormalizeDates");
    UtilRaiseError(1, "TodoNormalizeDates is not available yet.");
    return FALSE;
}
