// The To Do service the quick task line calls for its priority list, until it is built: it
// refuses, so a line never stores a task it could not complete.
#include "todo.h"

#include "tsutil.h"

BOOL TodoSelectListKey(HWND, SectionInstance*) {
    TES_NOT_YET_BUILT("TodoSelectListKey");
    UtilRaiseError(1, "TodoSelectListKey is not available yet.");
    return FALSE;
}
