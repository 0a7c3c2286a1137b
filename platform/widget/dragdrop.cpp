// Drag and drop with other programs: a drag source over the system's DoDragDrop with the
// library's data object, and a drop target registered for a window. The program's
// overrides decide; no exception of theirs crosses into the system.
#include "mrv.h"

#include <shlobj.h>

namespace {
// The aspect and the medium are bit masks, so one shared bit in each is enough: an entry offering
// TYMED_HGLOBAL | TYMED_ISTREAM matches a request for TYMED_HGLOBAL alone. lindex and ptd are not
// compared.
bool SameFormat(const FORMATETC& a, const FORMATETC& b) {
    return a.cfFormat == b.cfFormat && (a.dwAspect & b.dwAspect) && (a.tymed & b.tymed);
}
}  // namespace

// ---- drag source

struct CMrvDragSource::Com : IDropSource, IDataObject {
    // The first reference is the drag source's own, held in m_com and given up in OnShutdown(1).
    LONG refs = 1;
    // Not counted. The final OnShutdown clears it, because COM callers may hold this object longer
    // than the drag source lives; methods that use it must allow for null.
    CMrvDragSource* owner;
    explicit Com(CMrvDragSource* o) : owner(o) {}
    virtual ~Com() = default;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        // The two bases have different addresses, and COM identity needs one fixed pointer for
        // IUnknown, so it is answered through IDropSource every time.
        if (iid == IID_IUnknown || iid == IID_IDropSource) *out = static_cast<IDropSource*>(this);
        else if (iid == IID_IDataObject) *out = static_cast<IDataObject*>(this);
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
    // IDropSource
    STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keys) override {
        try {
            return owner ? owner->QueryDragContinue(escape, keys) : DRAGDROP_S_CANCEL;
        } catch (...) {
            // An exception from an override ends the drag as a cancel instead of unwinding through
            // the system's drag loop.
            return DRAGDROP_S_CANCEL;
        }
    }
    STDMETHODIMP GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
    // IDataObject
    const MrvFormatSet* Formats() const { return owner ? owner->m_dragFormats : nullptr; }
    STDMETHODIMP QueryGetData(FORMATETC* f) override {
        const MrvFormatSet* set = Formats();
        if (!f || !set) return DV_E_FORMATETC;
        for (int i = 0; i < set->count; ++i)
            if (SameFormat(set->entries[i], *f)) return S_OK;
        return DV_E_FORMATETC;
    }
    STDMETHODIMP GetData(FORMATETC* f, STGMEDIUM* medium) override {
        if (!medium) return E_POINTER;
        // This check also guards the owner: S_OK needs a format set, and Formats() gives one only
        // while owner is set, so the call below needs no null test.
        if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
        try {
            return owner->GetData(f, medium);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        const MrvFormatSet* set = Formats();
        if (!out) return E_POINTER;
        *out = nullptr;
        if (direction != DATADIR_GET || !set) return E_NOTIMPL;
        return SHCreateStdEnumFmtEtc((UINT)set->count, set->entries, out);
    }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

CMrvDragSource::CMrvDragSource(MrvContext* context, HWND window, int) : CMrvObject(context, window) {}

// The object is made on first use and shared with DropSource(). The returned pointer carries no
// reference of its own, so a caller that keeps it must call AddRef.
IDataObject* CMrvDragSource::DataObject() {
    if (!m_com) m_com = new (std::nothrow) Com(this);
    return m_com ? static_cast<IDataObject*>(m_com) : nullptr;
}

IDropSource* CMrvDragSource::DropSource() {
    if (!m_com) m_com = new (std::nothrow) Com(this);
    return m_com ? static_cast<IDropSource*>(m_com) : nullptr;
}

// m_dragFormats is set only while RunDragLoop is running, so this answers true only during this
// source's own drag.
bool CMrvDragSource::IsOwnData(IDataObject* data) const {
    return data && m_com && m_dragFormats && data == static_cast<IDataObject*>(m_com);
}

HRESULT CMrvDragSource::QueryDragContinue(BOOL escape, DWORD keyState) {
    if (escape) return DRAGDROP_S_CANCEL;
    // The drop comes when both buttons are up: MK_CONTROL alone drops, while MK_RBUTTON |
    // MK_CONTROL keeps dragging.
    if (!(keyState & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
    return S_OK;
}

HRESULT CMrvDragSource::RunDragLoop(DWORD allowed, DWORD* effect) {
    DWORD chosen = DROPEFFECT_NONE;
    if (effect) *effect = chosen;
    MrvFormatSet* formats = QueryFormatSet();
    if (!formats || formats->count <= 0) return DRAGDROP_S_CANCEL;
    IDataObject* data = DataObject();
    if (!data) return E_OUTOFMEMORY;
    // Opens the data object for the length of the loop, since its methods read the formats through
    // this pointer. DoDragDrop returns only when the drag is over; clearing the pointer afterwards
    // makes a data object that someone still holds answer DV_E_FORMATETC.
    m_dragFormats = formats;
    HRESULT hr = DoDragDrop(data, DropSource(), allowed, &chosen);
    m_dragFormats = nullptr;
    if (effect) *effect = chosen;
    return hr;
}

void CMrvDragSource::OnShutdown(int final) {
    m_dragFormats = nullptr;
    if (final && m_com) {
        // Cut the link before releasing: if others still hold references, the object lives on and
        // must not reach the destroyed owner.
        m_com->owner = nullptr;
        m_com->Release();
        m_com = nullptr;
    }
}

// ---- drop target

struct CMrvDropTarget::Com : IDropTarget {
    LONG refs = 1;
    CMrvDropTarget* owner;
    // The data being dragged over the window, with a counted reference from DragEnter until
    // DragLeave or Drop. It is kept because DragOver is not handed the data object.
    IDataObject* current = nullptr;
    explicit Com(CMrvDropTarget* o) : owner(o) {}
    virtual ~Com() = default;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDropTarget) {
            *out = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&refs); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG n = InterlockedDecrement(&refs);
        if (n == 0) {
            Forget();
            delete this;
        }
        return (ULONG)n;
    }
    void Forget() {
        if (current) current->Release();
        current = nullptr;
    }
    // Shared by DragEnter and DragOver, which have checked owner and catch what the overrides
    // throw. On entry *effect holds the effects the source allows, so it is read before being
    // overwritten; HitTest runs first, and Effect sees the offered effect last and can change it.
    void Over(POINTL pt, DWORD* effect) {
        POINT screen = { pt.x, pt.y };
        DWORD allowed = *effect;
        owner->HitTest(screen);
        *effect = owner->OfferedEffect(current, allowed);
        owner->Effect(effect);
    }
    STDMETHODIMP DragEnter(IDataObject* data, DWORD, POINTL pt, DWORD* effect) override {
        if (!effect) return E_INVALIDARG;
        Forget();
        if (!owner) {
            *effect = DROPEFFECT_NONE;
            return S_OK;
        }
        current = data;
        if (current) current->AddRef();
        try {
            // Tells the owner that the drag began in its linked source before the first hit test
            // and effect are worked out.
            if (owner->m_source && owner->m_source->IsOwnData(data)) owner->OnOwnDrag();
            Over(pt, effect);
        } catch (...) {
            *effect = DROPEFFECT_NONE;
        }
        return S_OK;
    }
    STDMETHODIMP DragOver(DWORD, POINTL pt, DWORD* effect) override {
        if (!effect) return E_INVALIDARG;
        if (!owner) {
            *effect = DROPEFFECT_NONE;
            return S_OK;
        }
        try {
            Over(pt, effect);
        } catch (...) {
            *effect = DROPEFFECT_NONE;
        }
        return S_OK;
    }
    STDMETHODIMP DragLeave() override {
        Forget();
        return S_OK;
    }
    STDMETHODIMP Drop(IDataObject* data, DWORD, POINTL pt, DWORD* effect) override {
        if (!effect) return E_INVALIDARG;
        // The hover ends here, as no DragLeave follows a Drop; OnDrop works with the data passed
        // in, not the kept one.
        Forget();
        if (!owner || !data) {
            *effect = DROPEFFECT_NONE;
            return S_OK;
        }
        try {
            POINT screen = { pt.x, pt.y };
            owner->OnDrop(data, screen, effect);
        } catch (...) {
            *effect = DROPEFFECT_NONE;
        }
        return S_OK;
    }
};

CMrvDropTarget::CMrvDropTarget(MrvContext* context, HWND window, int) : CMrvObject(context, window) {}

IDropTarget* CMrvDropTarget::Target() {
    if (!m_com) m_com = new (std::nothrow) Com(this);
    return m_com;
}

HRESULT CMrvDropTarget::Link(HWND window, CMrvDragSource* source, MrvFormatList* formats) {
    if (!window || !IsWindow(window) || !formats) return E_INVALIDARG;
    IDropTarget* target = Target();
    if (!target) return E_OUTOFMEMORY;
    m_window = window;
    m_source = source;
    m_formats = formats;
    // The system takes its own reference to the target, which RevokeDragDrop gives back. If this
    // fails, m_registered stays as it was, and shutdown revokes only when it is set.
    HRESULT hr = RegisterDragDrop(window, target);
    if (FAILED(hr)) return hr;
    m_registered = true;
    m_initialized = true;
    return S_OK;
}

// One listed format that the data can supply is enough, and the result is a single effect, copy
// before move before link: allowed copy | move (3) gives copy (1), move | link (6) gives move (2).
DWORD CMrvDropTarget::OfferedEffect(IDataObject* data, DWORD allowed) const {
    if (!data || !m_formats) return DROPEFFECT_NONE;
    for (int i = 0; i < m_formats->count; ++i) {
        // QueryGetData takes a non-const pointer, so it gets a copy and the list stays untouched.
        FORMATETC f = m_formats->entries[i].format;
        if (data->QueryGetData(&f) != S_OK) continue;
        if (allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
        if (allowed & DROPEFFECT_MOVE) return DROPEFFECT_MOVE;
        return allowed & DROPEFFECT_LINK;
    }
    return DROPEFFECT_NONE;
}

// The default takes nothing and reports no effect to the source; an override does the real drop.
int CMrvDropTarget::OnDrop(IDataObject*, POINT, DWORD* effect) {
    if (effect) *effect = DROPEFFECT_NONE;
    return 0;
}

void CMrvDropTarget::OnShutdown(int final) {
    // Every shutdown unregisters the window, but only a final one lets go of the COM object, so
    // after another kind Link can register the same object again.
    if (m_registered && m_window) RevokeDragDrop(m_window);
    m_registered = false;
    if (final && m_com) {
        m_com->Forget();
        m_com->owner = nullptr;
        m_com->Release();
        m_com = nullptr;
    }
}
