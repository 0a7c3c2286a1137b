// The rich-edit control class: its window, word wrap and bounds. Its container side (the
// callback, the objects' storages and their stored list) is in mrv_container.cpp.
#include "mrv_richedit.h"

#include "mrv_container.h"

CMrvRichEdit::ContextMenuProc CMrvRichEdit::s_contextMenu = nullptr;

CMrvRichEdit::~CMrvRichEdit() {
    EndUse(TRUE);
    DestroyRichEditWindow();
}

BOOL CMrvRichEdit::CreateRichEditWindow(HWND parent, UINT id, HINSTANCE instance, DWORD style, const char* text) {
    if (m_hWnd) return FALSE;
    HWND made = CreateWindowExA(0, "RICHEDIT20A", text ? text : "", style | WS_CHILD, 0, 0, 0, 0, parent,
                                (HMENU)(uintptr_t)id, instance, nullptr);
    if (!made) return FALSE;
    m_hWnd = made;
    m_style = style | WS_CHILD;
    m_previousProc = (WNDPROC)GetWindowLongPtrA(made, GWLP_WNDPROC);
    m_ownsWindow = TRUE;
    m_wordWrap = WRAP_UNKNOWN;
    return TRUE;
}

void CMrvRichEdit::DestroyRichEditWindow() {
    if (!m_hWnd || !m_ownsWindow) return;
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    m_ownsWindow = FALSE;
    m_previousProc = nullptr;
}

void CMrvRichEdit::SetWordWrap(BOOL on) {
    int wanted = on ? WRAP_ON : WRAP_OFF;
    if (!m_hWnd || m_wordWrap == wanted) return;
    // Target device none: line width 0 wraps at the window's edge, 1 never wraps.
    SendMessageA(m_hWnd, EM_SETTARGETDEVICE, 0, on ? 0 : 1);
    m_wordWrap = wanted;
}

void CMrvRichEdit::SetBounds(const RECT* rect) {
    if (!m_hWnd || !rect) return;
    SetWindowPos(m_hWnd, nullptr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                 SWP_NOACTIVATE | SWP_NOZORDER);
    SendMessageA(m_hWnd, EM_SETRECT, 0, 0);
}

BOOL CMrvRichEdit::GetParaFormat(PARAFORMAT* out) const {
    if (!m_hWnd || !out) return FALSE;
    ZeroMemory(out, sizeof *out);
    out->cbSize = sizeof *out;
    SendMessageA(m_hWnd, EM_GETPARAFORMAT, 0, (LPARAM)out);
    return TRUE;
}
