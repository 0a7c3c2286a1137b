// A top-level window under Xvfb that holds one control at a time and records the
// WM_COMMAND notifications its children send it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tsutil.h"

struct TesNotice {
    int id;
    int code;
    bool operator==(const TesNotice& o) const { return id == o.id && code == o.code; }
};

class TesControlHost {
public:
    TesControlHost();
    ~TesControlHost();
    TesControlHost(const TesControlHost&) = delete;
    TesControlHost& operator=(const TesControlHost&) = delete;

    HWND Hwnd() const { return m_window; }
    // A child of the host's class `cls` with id and style (WS_CHILD | WS_VISIBLE added).
    HWND Make(const char* cls, int id, DWORD style, int x, int y, int w, int h);
    // Notifications received, oldest first; Clear forgets them.
    const std::vector<TesNotice>& Notices() const { return m_notices; }
    void Clear() { m_notices.clear(); }
    int Count(int code) const;
    // Pumps posted and sent messages until the queue is empty.
    static void Pump();
    // Called on each notification (for re-entry tests); may be empty.
    void (*onNotice)(TesControlHost* host, int id, int code, HWND from) = nullptr;
    void* user = nullptr;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND m_window = nullptr;
    std::vector<TesNotice> m_notices;
};

// Builds a TesDateTime.
TesDateTime TesDate(int y, int mo, int d, int h = 0, int mi = 0);
std::string TesDateText(const TesDateTime& d);
std::string TesWindowText(HWND window);
std::string TesClassName(HWND window);
// A key pressed and released, sent to the window.
void TesKey(HWND window, WPARAM key);
