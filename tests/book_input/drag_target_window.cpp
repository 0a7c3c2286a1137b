// Another program's window for the drag-out test: a plain visible window at the screen
// rectangle the command line gives ("x y width height"), living until it is closed or
// half a minute has passed, so a test that dies never leaves it behind for long.
#include <windows.h>
#include <stdio.h>

namespace {

const char kClass[] = "TesDragTargetWindow";
const UINT_PTR kLifeTimer = 1;
const UINT kLifeMs = 30000;

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER: DestroyWindow(hwnd); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int x = 500, y = 350, width = 200, height = 150;
    if (argc >= 5) {
        x = atoi(argv[1]);
        y = atoi(argv[2]);
        width = atoi(argv[3]);
        height = atoi(argv[4]);
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = kClass;
    if (!RegisterClassA(&wc)) return 1;
    HWND hwnd = CreateWindowExA(WS_EX_TOPMOST, kClass, "drag target", WS_POPUP | WS_VISIBLE, x, y, width, height,
                                nullptr, nullptr, wc.hInstance, nullptr);
    if (!hwnd) return 2;
    SetTimer(hwnd, kLifeTimer, kLifeMs, nullptr);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return 0;
}
