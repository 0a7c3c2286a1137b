// The rich-edit control class: its window, its OLE callback (which takes no embedded
// objects yet: anything dropped or pasted comes in as plain text), word wrap and bounds.
#include "mrv_richedit.h"

#include <new>

#include <ole2.h>
#include <richole.h>

namespace {
const IID kIidRichEditOleCallback = { 0x00020D03, 0, 0, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };
}

// The callback the control asks about embedded objects. Until the control holds objects it
// refuses every one and answers the rest with the control's defaults.
class CMrvRichEditCallback final : public IRichEditOleCallback {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIidRichEditOleCallback)) {
            *out = static_cast<IRichEditOleCallback*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&m_refs); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG left = InterlockedDecrement(&m_refs);
        if (left == 0) delete this;
        return (ULONG)left;
    }
    STDMETHODIMP GetNewStorage(LPSTORAGE*) override { return E_NOTIMPL; }
    STDMETHODIMP GetInPlaceContext(LPOLEINPLACEFRAME*, LPOLEINPLACEUIWINDOW*, LPOLEINPLACEFRAMEINFO) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP ShowContainerUI(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP QueryInsertObject(LPCLSID, LPSTORAGE, LONG) override { return S_FALSE; }
    STDMETHODIMP DeleteObject(LPOLEOBJECT) override { return S_OK; }
    // Only text: a drop or paste of anything else is taken as plain text.
    STDMETHODIMP QueryAcceptData(LPDATAOBJECT, CLIPFORMAT* format, DWORD, BOOL, HGLOBAL) override {
        if (format && *format == 0) *format = CF_TEXT;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(CHARRANGE*, DWORD, LPDATAOBJECT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDragDropEffect(BOOL, DWORD, LPDWORD) override { return S_OK; }
    STDMETHODIMP GetContextMenu(WORD, LPOLEOBJECT, CHARRANGE*, HMENU*) override { return E_NOTIMPL; }

private:
    LONG m_refs = 1;
};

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

HRESULT CMrvRichEdit::SetOleCallback(HWND frame, HMENU frameMenu, void* pasteList, HWND window) {
    if (!m_hWnd) return E_FAIL;
    auto* callback = new (std::nothrow) CMrvRichEditCallback();
    if (!callback) return E_OUTOFMEMORY;
    // The control takes its own reference when it accepts the callback.
    if (!SendMessageA(m_hWnd, EM_SETOLECALLBACK, 0, (LPARAM) static_cast<IRichEditOleCallback*>(callback))) {
        callback->Release();
        return E_FAIL;
    }
    if (m_callback) m_callback->Release();
    m_callback = callback;
    m_frame = frame;
    m_frameMenu = frameMenu;
    m_pasteList = pasteList;
    (void)window;
    return S_OK;
}

void CMrvRichEdit::EndUse(BOOL) {
    if (!m_callback) return;
    if (m_hWnd && IsWindow(m_hWnd)) SendMessageA(m_hWnd, EM_SETOLECALLBACK, 0, 0);
    m_callback->Release();
    m_callback = nullptr;
    m_frame = nullptr;
    m_frameMenu = nullptr;
    m_pasteList = nullptr;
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
    MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    SendMessageA(m_hWnd, EM_SETRECT, 0, 0);
}

BOOL CMrvRichEdit::GetParaFormat(PARAFORMAT* out) const {
    if (!m_hWnd || !out) return FALSE;
    ZeroMemory(out, sizeof *out);
    out->cbSize = sizeof *out;
    SendMessageA(m_hWnd, EM_GETPARAFORMAT, 0, (LPARAM)out);
    return TRUE;
}
