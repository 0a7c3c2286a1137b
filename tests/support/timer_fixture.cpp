// Timers fired on demand.
#include "timer_fixture.h"

// Sends WM_TIMER straight to the window, so a test need not wait, and detects a real timer by
// taking its messages off the queue.
LRESULT TesFireTimer(HWND window, UINT_PTR id) { return SendMessageA(window, WM_TIMER, id, 0); }

bool TesTimerIsRunning(HWND window, UINT_PTR id, DWORD milliseconds) {
    DWORD start = GetTickCount();
    for (;;) {
        MSG m;
        while (PeekMessageA(&m, window, WM_TIMER, WM_TIMER, PM_REMOVE))
            if (m.wParam == id) return true;
        // Checked after the queue, so even 0 milliseconds gets one look.
        if (GetTickCount() - start >= milliseconds) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_TIMER);
    }
}
