// The frame side of embedded-object hosting: the frame's menu, the border space an
// in-place object takes from the frame's edges, the frame's accelerators, and the frame
// window that links them and answers the in-place object.
#include "mrv.h"
#include "mrv_private.h"

#include <cstring>

HRESULT CMrvFrameMenu::GetMenuInfo(HMENU* menu, int* count, LONG widths[6]) {
    if (menu) *menu = nullptr;
    if (count) *count = 0;
    if (widths) memset(widths, 0, 6 * sizeof(LONG));
    return E_NOTIMPL;
}

// ---- border space

HRESULT CMrvBorder::GetBorder(RECT* out) {
    if (!out) return E_INVALIDARG;
    if (!SiteWindow() || !GetClientRect(SiteWindow(), out)) return E_FAIL;
    return S_OK;
}

HRESULT CMrvBorder::RequestBorderSpace(const RECT* widths) {
    if (!widths) return E_INVALIDARG;
    RECT client;
    HRESULT hr = GetBorder(&client);
    if (FAILED(hr)) return hr;
    if (widths->left < 0 || widths->top < 0 || widths->right < 0 || widths->bottom < 0) return E_INVALIDARG;
    if (widths->left + widths->right > client.right - client.left ||
        widths->top + widths->bottom > client.bottom - client.top)
        return INPLACE_E_NOTOOLSPACE;
    return S_OK;
}

HRESULT CMrvBorder::SetBorderSpace(const RECT* widths) {
    if (!widths) {
        m_widths = {};
        return S_OK;
    }
    HRESULT hr = RequestBorderSpace(widths);
    if (FAILED(hr)) return hr;
    m_widths = *widths;
    return S_OK;
}

HRESULT CMrvBorder::Layout(int) {
    // The held widths stay; only a frame that became too small to hold them gives them up.
    RECT client;
    if (FAILED(GetBorder(&client))) return E_FAIL;
    if (m_widths.left + m_widths.right > client.right - client.left ||
        m_widths.top + m_widths.bottom > client.bottom - client.top)
        m_widths = {};
    return S_OK;
}

// ---- accelerators

HRESULT CMrvAccelerator::SetTable(HACCEL table, int count) {
    OnTerm();
    if (!table || count <= 0) return E_INVALIDARG;
    m_entries = static_cast<ACCEL*>(MrvAlloc(sizeof(ACCEL) * (size_t)count));
    if (!m_entries) return E_OUTOFMEMORY;
    m_count = CopyAcceleratorTableA(table, m_entries, count);
    if (m_count <= 0) {
        OnTerm();
        return E_FAIL;
    }
    m_table = table;
    return S_OK;
}

void CMrvAccelerator::Detach() {
    MrvTraceCall("Detach", this);
    m_table = nullptr;
}

void CMrvAccelerator::OnTerm() {
    MrvFree(m_entries);
    m_entries = nullptr;
    m_count = 0;
}

HRESULT CMrvAccelerator::Translate(HWND window, MSG* msg) {
    if (!m_table || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return S_FALSE;
    bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0, alt = GetKeyState(VK_MENU) < 0;
    for (int i = 0; i < m_count; ++i) {
        const ACCEL& a = m_entries[i];
        if (!(a.fVirt & FVIRTKEY) || a.key != (WORD)msg->wParam) continue;
        if (!!(a.fVirt & FCONTROL) != ctrl || !!(a.fVirt & FSHIFT) != shift || !!(a.fVirt & FALT) != alt) continue;
        // A command-0 entry only reserves its key for the frame: translating it would
        // swallow the key and send a command nobody answers.
        if (a.cmd == 0) return S_FALSE;
        return TranslateAcceleratorA(window, m_table, msg) ? S_OK : S_FALSE;
    }
    return S_FALSE;
}

// ---- frame window

CMrvFrameWindow::CMrvFrameWindow(MrvContext* context, HWND window, int) : CMrvObject(context, window) {}

HRESULT CMrvFrameWindow::Link(HWND window, int, int, CMrvFrameMenu* menu, CMrvBorder* border,
                              CMrvAccelerator* accelerators) {
    if (!window || !IsWindow(window) || !menu || !border || !accelerators) return E_INVALIDARG;
    m_window = window;
    m_menu = menu;
    m_border = border;
    m_accelerators = accelerators;
    m_initialized = true;
    return S_OK;
}

HRESULT CMrvFrameWindow::SetBorderSpace(const RECT* widths) {
    return m_border ? m_border->SetBorderSpace(widths) : E_UNEXPECTED;
}

HRESULT CMrvFrameWindow::TranslateAccelerator(MSG* msg) {
    return m_accelerators ? m_accelerators->Translate(m_window, msg) : S_FALSE;
}

HRESULT CMrvFrameWindow::GetMenuInfo(HMENU* menu, int* count, LONG widths[6]) {
    return m_menu ? m_menu->GetMenuInfo(menu, count, widths) : E_UNEXPECTED;
}

HWND CMrvFrameWindow::RestoreMenu(int) { return m_window; }
