// The book window's procedure until the main book window is built: the window only
// shows its menu, answers nothing itself and ends the message loop when destroyed.
#include "book_window.h"

#include "tsutil.h"

LRESULT CALLBACK AppMainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TES_NOT_YET_BUILT("AppMainWndProc");
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
