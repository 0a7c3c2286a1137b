// Window wrappers: attaching existing windows, the handle map, the main frame.
#include "tesclass.h"

#include <map>

namespace {

// Wrappers by window, for the user-interface thread; entries do not own.
std::map<HWND, CTesWnd*>& HandleMap() {
    static std::map<HWND, CTesWnd*> map;
    return map;
}

}  // namespace

CTesWnd::CTesWnd() : m_hWnd(nullptr) {}

CTesWnd::~CTesWnd() { Detach(); }

// Each live window has at most one wrapper and each wrapper at most one window: a null, dead or
// already mapped handle is refused, as is a second attach.
BOOL CTesWnd::Attach(HWND window) {
    if (!window || m_hWnd || !IsWindow(window)) return FALSE;
    auto& map = HandleMap();
    if (map.count(window)) return FALSE;
    map[window] = this;
    m_hWnd = window;
    return TRUE;
}

// Gives the handle back without destroying the window; a second call finds null and returns null.
HWND CTesWnd::Detach() {
    HWND window = m_hWnd;
    if (window) {
        auto& map = HandleMap();
        auto it = map.find(window);
        if (it != map.end() && it->second == this) map.erase(it);
    }
    m_hWnd = nullptr;
    return window;
}

CTesWnd* CTesWnd::FromHandlePermanent(HWND window) {
    auto& map = HandleMap();
    auto it = map.find(window);
    return it == map.end() ? nullptr : it->second;
}

BOOL CTesWnd::DestroyWindow() {
    // Detaching first clears the map entry, so FromHandlePermanent no longer finds this wrapper
    // while the window handles its destruction messages.
    HWND window = Detach();
    return window ? ::DestroyWindow(window) : FALSE;
}

CTesString CTesWnd::GetWindowText() const {
    CTesString s;
    s.FromWindow(m_hWnd);
    return s;
}

CMainFrame::CMainFrame(HWND window) { Attach(window); }

CMainFrame::~CMainFrame() { Detach(); }
