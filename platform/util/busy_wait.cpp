// The busy state: a nesting count on the user-interface thread with the wait cursor.
#include "tsutil.h"

namespace {

int g_depth = 0;
HCURSOR g_before = nullptr;
DWORD g_lastBreath = 0;

// The system's cursors are shared and live as long as the process: each is looked up once,
// as a look-up asks the display for the cursor size every time.
HCURSOR WaitCursor() {
    static HCURSOR wait = nullptr;
    if (!wait) wait = LoadCursorA(nullptr, (LPCSTR)IDC_WAIT);
    return wait;
}

HCURSOR ArrowCursor() {
    static HCURSOR arrow = nullptr;
    if (!arrow) arrow = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    return arrow;
}

}  // namespace

extern "C" {

void UtilBeginWait(void) {
    HCURSOR previous = SetCursor(WaitCursor());
    if (g_depth++ == 0) {
        g_before = previous;
        g_lastBreath = GetTickCount();
    }
}

void UtilContinueWait(int) {
    if (g_depth <= 0) return;
    // Loops call this for every item, and setting the cursor is a round trip to the display:
    // it is put back only when something changed it.
    HCURSOR wait = WaitCursor();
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
        SetCursor(g_before ? g_before : ArrowCursor());
        g_before = nullptr;
    }
}

}  // extern "C"
