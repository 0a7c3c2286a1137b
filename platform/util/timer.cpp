// Window timers for the program's windows (ids are the callers').
#include "tsutil.h"

extern "C" {

UINT_PTR UtilSetTimer(HWND window, UINT id, UINT milliseconds, void*) {
    return SetTimer(window, id, milliseconds, nullptr);
}

BOOL UtilKillTimer(HWND window, UINT id) { return KillTimer(window, id); }

}  // extern "C"
