// The call timer "TesCallTimer": how long the call in progress has lasted, as h:mm:ss. It runs
// once started, a tick a second, and tells its dialog of each tick so the duration follows.
#include <stdio.h>
#include <stdlib.h>

#include "call_dialog_private.h"
#include "tsutil.h"

namespace {

const UINT_PTR kTickTimer = 1;
const UINT kTickMs = 1000;

// One block per window, made in WM_NCCREATE and freed in WM_NCDESTROY. All zero means 0:00:00 and
// stopped.
struct TimerValue {
    int hours;
    int minutes;
    int seconds;
    BOOL running;
};

// Null until WM_NCCREATE has stored the block and again once WM_NCDESTROY clears it, so handlers
// test the result before using it.
TimerValue* ValueOf(HWND window) { return (TimerValue*)GetWindowLongPtrA(window, 0); }

// SendMessage returns only after the parent has handled the tick, so the parent can read the new
// time from within its handler.
void Tell(HWND window) {
    HWND parent = GetParent(window);
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), CALL_TIMER_TICK), (LPARAM)window);
}

void Paint(HWND window, TimerValue* v) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    char text[32];
    snprintf(text, sizeof text, "%d:%02d:%02d", v->hours, v->minutes, v->seconds);
    // The font comes from the parent's WM_GETFONT; the old one is selected back before EndPaint.
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(GetParent(window), WM_GETFONT, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(v->running ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    EndPaint(window, &ps);
}

LRESULT CALLBACK TimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TimerValue* v = ValueOf(window);
    switch (message) {
    case WM_NCCREATE:
        v = (TimerValue*)calloc(1, sizeof(TimerValue));
        // FALSE here makes the window's creation fail.
        if (!v) return FALSE;
        SetWindowLongPtrA(window, 0, (LONG_PTR)v);
        break;
    case WM_NCDESTROY:
        KillTimer(window, kTickTimer);
        free(v);
        SetWindowLongPtrA(window, 0, 0);
        break;
    case CALL_TIMER_RESET:
        if (!v) return 0;
        KillTimer(window, kTickTimer);
        *v = TimerValue{};
        InvalidateRect(window, nullptr, TRUE);
        return 1;
    case CALL_TIMER_READ:
        // lParam points to three ints: hours, minutes, seconds. The result is 2 while running, 1
        // when stopped, 0 on failure.
        if (!v || !lParam) return 0;
        ((int*)lParam)[0] = v->hours, ((int*)lParam)[1] = v->minutes, ((int*)lParam)[2] = v->seconds;
        return v->running ? 2 : 1;
    case CALL_TIMER_SET:
        if (!v || !lParam) return 0;
        // Stored as given, running or not. Minutes and seconds must be 0 to 59, since a tick
        // carries only on reaching exactly 60.
        v->hours = ((const int*)lParam)[0], v->minutes = ((const int*)lParam)[1], v->seconds = ((const int*)lParam)[2];
        InvalidateRect(window, nullptr, TRUE);
        return 1;
    case CALL_TIMER_START:
        if (!v) return 0;
        // Counting goes on from the time held. Starting again while running replaces the same
        // timer, so the current second begins anew.
        v->running = SetTimer(window, kTickTimer, kTickMs, nullptr) != 0;
        InvalidateRect(window, nullptr, TRUE);
        return v->running;
    case WM_TIMER:
        if (!v || wParam != kTickTimer) break;
        // From 0:59:59, seconds reach 60 and wrap, then minutes do the same, giving 1:00:00.
        if (++v->seconds == 60) {
            v->seconds = 0;
            if (++v->minutes == 60) v->minutes = 0, ++v->hours;
        }
        InvalidateRect(window, nullptr, TRUE);
        Tell(window);
        return 0;
    case WM_PAINT:
        if (!v) break;
        Paint(window, v);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erase as done: Paint fills the whole client area itself, which avoids
        // flicker.
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

BOOL CallRegisterTimerClass(void) {
    WNDCLASSA existing;
    HINSTANCE module = GetModuleHandleA(nullptr);
    // Registering a name twice fails, so a repeated call succeeds here.
    if (GetClassInfoA(module, CALL_TIMER_CLASS, &existing)) return TRUE;
    WNDCLASSA c = {};
    c.style = CS_GLOBALCLASS;
    c.lpfnWndProc = TimerProc;
    // Room for the pointer that ValueOf reads at offset 0.
    c.cbWndExtra = sizeof(void*);
    c.hInstance = module;
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    c.lpszClassName = CALL_TIMER_CLASS;
    if (RegisterClassA(&c)) return TRUE;
    UtilRaiseError(5, "RegisterClass " CALL_TIMER_CLASS);
    return FALSE;
}
