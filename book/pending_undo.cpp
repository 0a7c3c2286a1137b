// Locking an entry for editing belongs to the page-element handlers, not built yet: it
// refuses, so nothing is stored through a lock that was never taken.
#include "book.h"

#include "tsutil.h"
#include "util_error.h"

int BookLockEntry(HWND, INT_PTR, int* lockResult) {
    TES_NOT_YET_BUILT("BookLockEntry");
    if (lockResult) *lockResult = 0;
    UtilRaiseError(1, "BookLockEntry is not available yet.");
    return 0;
}
