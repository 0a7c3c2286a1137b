// The busy state: a nesting count on the user-interface thread with the wait cursor.
#include "tsutil.h"

namespace {

int g_depth = 0;
HCURSOR g_before = nullptr;
DWORD g_lastBreath = 0;

}  // namespace

extern "C" {

void UtilBeginWait(void) {
    HCURSOR wait = LoadCursorA(nullptr, (LPCSTR)IDC_WAIT);
    HCURSOR previous = SetCursor(wait);
    if (g_depth++ == 0) {
        g_before = previous;
        g_lastBreath = GetTickCount();
    }
}

void UtilContinueWait(int) {
    if (g_depth <= 0) return;
    // Loops call this for every item, and setting the cursor is a round trip to the display:
    // it is put back only when something changed it.
    static HCURSOR wait = LoadCursorA(nullptr, (LPCSTR)IDC_WAIT);
    if (GetCursor() != wait) SetCursor(wait);
    DWORD now = GetTickCount();
    if (now - g_lastBreath < 250) return;
    g_lastBreath = now;
    // A window that does not validate would hand back WM_PAINT forever: bound the round.
    MSG msg;
    for (int i = 0; i < 64 && PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        DispatchMessageA(&msg);
}

void UtilEndWait(void) {
    // An end without a begin is ignored so one unbalanced caller cannot end another's wait.
    if (g_depth <= 0) return;
    if (--g_depth == 0) {
        SetCursor(g_before ? g_before : LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
        g_before = nullptr;
    }
}

}  // extern "C"
