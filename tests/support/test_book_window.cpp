// The test book window: a framework window that owns a zero-filled book data block.
#include "test_book_window.h"

#include <stdlib.h>

namespace {

// The book window class name, which the program looks windows up by.
const char kClassName[] = "PkBook";

// The program's own start registers its class under the same name, and the start-up tests'
// clean-up unregisters it: register ours whenever the name is free, not only the first time.
void RegisterWhenFree(WNDPROC proc) {
    WNDCLASSA known;
    if (GetClassInfoA(GetModuleHandleA(nullptr), kClassName, &known)) return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = 2 * sizeof(LONG_PTR);
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
}

}  // namespace

TesBookWindow::TesBookWindow() {
    RegisterWhenFree(OwnProc);
    m_hwnd = CreateWindowExA(0, kClassName, "book window test", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    if (!m_hwnd) return;
    m_data = (AppData*)calloc(1, sizeof(AppData));
    SetWindowLongPtrA(m_hwnd, 0, (LONG_PTR)this);
    SetWindowLongPtrA(m_hwnd, APP_DATA_WORD, (LONG_PTR)m_data);
    if (PumpCreateWindow(m_hwnd, PUMP_CREATE_SELECTION)) PumpSubclassWindow(m_hwnd);
}

TesBookWindow::~TesBookWindow() {
    if (m_hwnd) DestroyWindow(m_hwnd);
    free(m_data);
}

PumpWindow* TesBookWindow::Record() const {
    PumpWindowLink* link = PumpFindWindow(m_hwnd);
    return link ? link->record : nullptr;
}

int TesBookWindow::TakePosted(UINT message) {
    int n = 0;
    MSG m;
    while (PeekMessageA(&m, m_hwnd, message, message, PM_REMOVE)) ++n;
    return n;
}

LRESULT CALLBACK TesBookWindow::OwnProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = (TesBookWindow*)GetWindowLongPtrA(hwnd, 0);
    if (self) {
        self->m_log.push_back(message);
        if (message == WM_DESTROY) {
            PumpDestroyWindow(hwnd);
            SetWindowLongPtrA(hwnd, 0, 0);
            self->m_hwnd = nullptr;
            return 0;
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
