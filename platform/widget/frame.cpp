// The frame side of embedded-object hosting: the frame's menu, the border space an
// in-place object takes from the frame's edges, the frame's accelerators, and the frame
// window that links them and answers the in-place object.
#include "mrv.h"
#include "mrv_private.h"

#include <cstring>
#include <new>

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

// ---- the in-place frame object

// What an in-place object holds of the frame: the window, its menu merged with the
// object's, the border space, the accelerators. It outlives the frame window when an
// object still holds it; it then answers E_UNEXPECTED.
struct CMrvFrameWindow::Com : IOleInPlaceFrame {
    LONG refs = 1;
    CMrvFrameWindow* owner;
    IOleInPlaceActiveObject* active = nullptr;
    HMENU shared = nullptr; // the merged menu the object set, its popups partly ours
    explicit Com(CMrvFrameWindow* o) : owner(o) {}
    virtual ~Com() { SetActive(nullptr); }

    void SetActive(IOleInPlaceActiveObject* object) {
        if (object) object->AddRef();
        if (active) active->Release();
        active = object;
    }
    HWND Window() const { return owner ? owner->m_window : nullptr; }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IOleInPlaceUIWindow ||
            iid == IID_IOleInPlaceFrame)
            *out = static_cast<IOleInPlaceFrame*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&refs); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG n = InterlockedDecrement(&refs);
        if (n == 0) delete this;
        return (ULONG)n;
    }
    // IOleWindow
    STDMETHODIMP GetWindow(HWND* out) override {
        if (!out) return E_INVALIDARG;
        *out = Window();
        return *out ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    // IOleInPlaceUIWindow
    STDMETHODIMP GetBorder(RECT* out) override {
        return owner && owner->m_border ? owner->m_border->GetBorder(out) : E_UNEXPECTED;
    }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS widths) override {
        return owner && owner->m_border ? owner->m_border->RequestBorderSpace(widths) : E_UNEXPECTED;
    }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override {
        return owner ? owner->SetBorderSpace(widths) : E_UNEXPECTED;
    }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override {
        SetActive(object);
        return S_OK;
    }
    // IOleInPlaceFrame
    // The frame's groups (File, Container, Window) go into the object's empty menu as
    // the frame's own popups, shared rather than copied: RemoveMenus takes them out
    // again without destroying them.
    STDMETHODIMP InsertMenus(HMENU menu, LPOLEMENUGROUPWIDTHS groups) override {
        if (!menu || !groups) return E_INVALIDARG;
        if (!owner) return E_UNEXPECTED;
        HMENU own = nullptr;
        int count = 0;
        LONG widths[6] = {};
        HRESULT hr = owner->GetMenuInfo(&own, &count, widths);
        if (FAILED(hr)) return hr;
        int position = 0;
        for (int group = 0; group < 6; ++group) {
            if (group % 2 == 1) {
                position += (int)widths[group];
                continue;
            }
            LONG inserted = 0;
            for (LONG i = 0; i < widths[group]; ++i, ++position) {
                char text[128] = "";
                MENUITEMINFOA item = {};
                item.cbSize = sizeof(item);
                item.fMask = MIIM_SUBMENU | MIIM_ID | MIIM_STRING | MIIM_FTYPE;
                item.dwTypeData = text;
                item.cch = sizeof(text);
                if (!own || !GetMenuItemInfoA(own, (UINT)position, TRUE, &item)) break;
                UINT flags = item.hSubMenu ? MF_POPUP : MF_STRING;
                UINT_PTR id = item.hSubMenu ? (UINT_PTR)item.hSubMenu : item.wID;
                if (!AppendMenuA(menu, flags, id, text)) return E_FAIL;
                ++inserted;
            }
            groups->width[group] = inserted;
        }
        return S_OK;
    }
    // A menu from the object becomes the window's, with the OLE menu descriptor routing
    // the object's commands to it; none gives the frame its own menu back.
    STDMETHODIMP SetMenu(HMENU menu, HOLEMENU descriptor, HWND objectWindow) override {
        HWND window = Window();
        if (!window) return E_UNEXPECTED;
        if (!menu) {
            OleSetMenuDescriptor(nullptr, window, nullptr, nullptr, nullptr);
            shared = nullptr;
            return owner->RestoreMenu(1) ? S_OK : E_FAIL;
        }
        if (!::SetMenu(window, menu)) return E_FAIL;
        shared = menu;
        DrawMenuBar(window);
        // Without a descriptor the object takes no commands through the frame.
        return descriptor ? OleSetMenuDescriptor(descriptor, window, objectWindow, this, active) : S_OK;
    }
    STDMETHODIMP RemoveMenus(HMENU menu) override {
        if (!menu) return E_INVALIDARG;
        HMENU own = nullptr;
        if (owner) owner->GetMenuInfo(&own, nullptr, nullptr);
        // Only our popups leave; the object's stay for it to destroy.
        for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
            if (!own) break;
            HMENU sub = GetSubMenu(menu, i);
            UINT id = GetMenuItemID(menu, i);
            for (int j = 0, n = GetMenuItemCount(own); j < n; ++j)
                if (sub ? GetSubMenu(own, j) == sub : !GetSubMenu(own, j) && GetMenuItemID(own, j) == id) {
                    RemoveMenu(menu, (UINT)i, MF_BYPOSITION);
                    break;
                }
        }
        return S_OK;
    }
    // The book has no status line to show an object's texts in.
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return E_FAIL; }
    STDMETHODIMP EnableModeless(BOOL enable) override {
        HWND window = Window();
        if (window) EnableWindow(window, enable);
        return S_OK;
    }
    STDMETHODIMP TranslateAccelerator(MSG* msg, WORD) override {
        return owner ? owner->TranslateAccelerator(msg) : S_FALSE;
    }
};

// ---- frame window

CMrvFrameWindow::CMrvFrameWindow(MrvContext* context, HWND window, int) : CMrvObject(context, window) {}

HRESULT CMrvFrameWindow::Link(HWND window, int, int, CMrvFrameMenu* menu, CMrvBorder* border,
                              CMrvAccelerator* accelerators) {
    if (!window || !IsWindow(window) || !menu || !border || !accelerators) return E_INVALIDARG;
    m_window = window;
    m_menu = menu;
    m_border = border;
    m_accelerators = accelerators;
    if (!m_com) {
        m_com = new (std::nothrow) Com(this);
        if (!m_com) return E_OUTOFMEMORY;
        if (!SetPropA(window, MRV_INPLACE_FRAME_PROPERTY, static_cast<IOleInPlaceFrame*>(m_com))) {
            OnShutdown(1);
            return E_FAIL;
        }
    }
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

IOleInPlaceFrame* CMrvFrameWindow::InPlaceFrame() { return m_com; }

void CMrvFrameWindow::OnShutdown(int) {
    if (!m_com) return;
    if (m_window && IsWindow(m_window) && GetPropA(m_window, MRV_INPLACE_FRAME_PROPERTY) == m_com)
        RemovePropA(m_window, MRV_INPLACE_FRAME_PROPERTY);
    m_com->owner = nullptr;
    m_com->Release();
    m_com = nullptr;
}
