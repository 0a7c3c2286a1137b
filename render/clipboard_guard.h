// Holds the clipboard open for a window and closes it on every way out.
#pragma once

#include <windows.h>

class ClipboardGuard {
public:
    explicit ClipboardGuard(HWND window) : m_open(OpenClipboard(window) != FALSE) {}
    ~ClipboardGuard() {
        if (m_open) CloseClipboard();
    }
    ClipboardGuard(const ClipboardGuard&) = delete;
    ClipboardGuard& operator=(const ClipboardGuard&) = delete;
    bool Open() const { return m_open; }

private:
    bool m_open;
};
