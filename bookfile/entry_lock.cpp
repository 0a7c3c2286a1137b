// Locking an entry for editing: an entry being edited elsewhere is offered a retry, one
// already open in a window of this program has that window brought forward.
#include "entry_lock.h"

#include "entry_open_res.h"
#include "modeless.h"
#include "rovuvo.h"
#include "tsutil.h"
#include "util_error.h"

namespace {

enum { LOCK_FAILED = 0, LOCK_TAKEN = 1, LOCK_ELSEWHERE = 2, LOCK_OPEN_HERE = 3 };

int LockLoop(HWND window, BackRecord record, int* last) {
    for (;;) {
        *last = BackRecLock(record);
        switch (*last) {
        case LOCK_TAKEN: return 1;
        case LOCK_ELSEWHERE:
            if (UtilMessageBox(window, nullptr, nullptr, IDS_ENTRY_IN_USE, MB_RETRYCANCEL | MB_ICONEXCLAMATION) ==
                IDRETRY)
                continue;
            UtilRaiseError(10);
            return 0;
        case LOCK_OPEN_HERE:
            if (!AppActivateModeless(window, (uintptr_t)record))
                UtilMessageBox(window, nullptr, nullptr, IDS_ENTRY_OPEN_HERE, MB_ICONINFORMATION);
            return 0;
        default: return 0;
        }
    }
}

}  // namespace

int BookLockEntry(HWND window, INT_PTR entry, int* lockResult) {
    auto record = (BackRecord)entry;
    // A record gone from the store meanwhile is refused, not an error of its own.
    UtilTrap trap(85);
    if (!BackRecIsStored(record)) return 1;
    int last = LOCK_FAILED;
    int ok = 0;
    try {
        ok = LockLoop(window, record, &last);
    } catch (CTesException*) {
        if (lockResult) *lockResult = last;
        throw;
    }
    if (!ok && lockResult) *lockResult = last;
    return ok;
}
