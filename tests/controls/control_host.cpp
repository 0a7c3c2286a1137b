/*
 * Puts up a parent window for a control under test and logs what the control reports to it. The
 * constructor hands its own pointer to CreateWindowExA, Proc keeps it in the window's user data,
 * and a WM_COMMAND from a child is then stored in m_notices before onNotice sees it. Creating and
 * destroying windows ends with a pump, so posted work is done before the test reads results.
 */
#include "control_host.h"

#include <stdio.h>

namespace {
const char kHostClass[] = "TesControlTestHost";
}

TesControlHost::TesControlHost() {
    UtilControlsInit();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = kHostClass;
    // A later host in the same process registers the name again; that call fails, and the first
    // registration goes on serving.
    RegisterClassA(&wc);
    m_window = CreateWindowExA(0, kHostClass, "controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 520, 420,
                               nullptr, nullptr, wc.hInstance, this);
    Pump();
}

TesControlHost::~TesControlHost() {
    if (m_window) DestroyWindow(m_window);
    Pump();
}

HWND TesControlHost::Make(const char* cls, int id, DWORD style, int x, int y, int w, int h) {
    HWND made = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, m_window,
                                (HMENU)(INT_PTR)id, GetModuleHandleA(nullptr), nullptr);
    Pump();
    return made;
}

int TesControlHost::Count(int code) const {
    int n = 0;
    for (const TesNotice& notice : m_notices) n += notice.code == code;
    return n;
}

void TesControlHost::Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

LRESULT CALLBACK TesControlHost::Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Messages that come before WM_NCCREATE find a null pointer here, hence the check of self
    // below.
    if (msg == WM_NCCREATE) SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTA*)lParam)->lpCreateParams);
    TesControlHost* self = (TesControlHost*)GetWindowLongPtrA(window, GWLP_USERDATA);
    // A control passes its handle in lParam; menu and accelerator commands carry 0 and go to
    // DefWindowProcA.
    if (msg == WM_COMMAND && self && lParam) {
        self->m_notices.push_back({LOWORD(wParam), HIWORD(wParam)});
        if (self->onNotice) self->onNotice(self, LOWORD(wParam), HIWORD(wParam), (HWND)lParam);
        return 0;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

TesDateTime TesDate(int y, int mo, int d, int h, int mi) {
    TesDateTime t = {};
    UtilSetDateTime(&t, y, mo, d, h, mi, 0, 0);
    return t;
}

std::string TesDateText(const TesDateTime& d) {
    char text[40];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%02d", d.year, d.month, d.day, d.hour, d.minute,
             d.second, d.hundredths);
    return text;
}

std::string TesWindowText(HWND window) {
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string TesClassName(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

void TesKey(HWND window, WPARAM key) {
    SendMessageA(window, WM_KEYDOWN, key, 0);
    // Bits 30 and 31 mark a key that was down and is now being released.
    SendMessageA(window, WM_KEYUP, key, 0xC0000000);
}
