// The busy state (wait cursor, nesting), progress windows with Cancel, and timers.
#pragma once

#include "util_base.h"

#ifdef __cplusplus
extern "C" {
#endif

// Busy state: nests; the wait cursor shows while any level is entered.
TESUTIL_API void UtilBeginWait(void);
// Called every few rounds of a long loop: keeps the wait cursor and lets waiting
// windows repaint (paint messages only, never input, so nothing re-enters).
TESUTIL_API void UtilContinueWait(int n);
TESUTIL_API void UtilEndWait(void);

// Progress windows. The handle is the progress window itself.
#define UTIL_PROGRESS_CANCEL 1           // flag: offer a Cancel button
#define UTIL_PROGRESS_NOTIFY_CANCEL 2    // callback notification: Cancel was pressed
typedef void (*UtilProgressCallback)(HANDLE progress, int notification, void* ctx);
TESUTIL_API HANDLE UtilProgressCreate(HWND owner, const char* title, int min, int max, UINT flags);
TESUTIL_API void UtilProgressSetPos(HANDLE progress, int pos);
// Nonzero once the user cancelled; callers then raise error 13.
TESUTIL_API BOOL UtilProgressCancelled(HANDLE progress);
TESUTIL_API void UtilProgressSetCallback(HANDLE progress, UtilProgressCallback cb, void* ctx);
TESUTIL_API void UtilShowStatusText(HANDLE progress, const char* text);
TESUTIL_API void UtilProgressDestroy(HANDLE progress);

// Window timers: nonzero when started. The last argument is reserved (0).
TESUTIL_API UINT_PTR UtilSetTimer(HWND window, UINT id, UINT milliseconds, void* reserved);
TESUTIL_API BOOL UtilKillTimer(HWND window, UINT id);

#ifdef __cplusplus
}

// Scope guard over UtilBeginWait/UtilEndWait.
class UtilWaitScope {
public:
    UtilWaitScope() { UtilBeginWait(); }
    ~UtilWaitScope() { UtilEndWait(); }
    UtilWaitScope(const UtilWaitScope&) = delete;
    UtilWaitScope& operator=(const UtilWaitScope&) = delete;
};
#endif
