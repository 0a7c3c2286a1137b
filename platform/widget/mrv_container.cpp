// The container side of the rich-edit control class: the control's callback, the objects'
// storages, and the list of a record's objects ("OBJECT_LIST_300") that brings them back
// into the text when the record's field is loaded again.
#include "mrv_container.h"

#include <new>
#include <vector>

#include <wchar.h>

namespace {

// The interface id the control asks for when it takes the callback. QueryInterface compares
// against this local copy, so the code does not depend on a library that defines it.
const IID kIidRichEditOleCallback = { 0x00020D03, 0, 0, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };
// Structured storage demands exclusive sharing for elements opened inside another storage, so this
// mode serves both the objects' sub-storages and the list stream. STGM_CREATE is added only where
// an element is made.
const DWORD kStorageMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// A formats' name registered once.
CLIPFORMAT Registered(const char* name) { return (CLIPFORMAT)RegisterClipboardFormatA(name); }

// Formats the control takes by itself.
bool ControlTakes(CLIPFORMAT format) {
    return format == CF_TEXT || format == CF_UNICODETEXT || format == CF_ENHMETAFILE ||
           format == Registered("Rich Text Format");
}
// Pictures the control leaves to us: the system's control draws only bitmaps and enhanced
// metafiles of objects, so these come in as static picture objects.
bool IsPicture(CLIPFORMAT format) { return format == CF_DIB || format == CF_BITMAP || format == CF_METAFILEPICT; }

// The medium must match the format, or QueryGetData refuses it: a bitmap is a GDI handle and a
// metafile picture has its own medium. Everything else, CF_DIB included, travels in global memory.
TYMED PictureMedium(CLIPFORMAT format) {
    if (format == CF_BITMAP) return TYMED_GDI;
    if (format == CF_METAFILEPICT) return TYMED_MFPICT;
    return TYMED_HGLOBAL;
}

// Only S_OK counts as a yes. QueryGetData may answer with another success code such as S_FALSE, so
// a SUCCEEDED test would be too loose here. The -1 asks for the whole content rather than one page
// of it.
bool Offers(IDataObject* data, CLIPFORMAT format, TYMED medium) {
    FORMATETC f = { format, nullptr, DVASPECT_CONTENT, -1, (DWORD)medium };
    return data->QueryGetData(&f) == S_OK;
}

// The 32-bit layout of the control's object record, as the stored list keeps it.
#pragma pack(push, 1)
struct StoredObject {
    DWORD cbStruct;
    LONG cp;
    CLSID clsid;
    // The three interface pointers of REOBJECT, kept as 32-bit words whatever the pointer size of
    // this build. SaveStoredObjects leaves them zero and LoadStoredObjects ignores them, since a
    // pointer means nothing once stored.
    DWORD object;
    DWORD storage;
    DWORD site;
    LONG cx;
    LONG cy;
    DWORD aspect;
    DWORD flags;
    DWORD user;
};
#pragma pack(pop)
// Two words (8) and the class id (16) make 24, the three pointer words 36, the size 44, and
// aspect, flags and user 56. Any padding or added field would shift every later entry of the
// stored list, hence the packing and this check.
static_assert(sizeof(StoredObject) == MRV_STORED_REOBJECT_SIZE, "stored object record");

// A stream may succeed and still deliver fewer bytes at its end. Such a short read becomes an
// error here, so callers never work on a half-filled record.
HRESULT ReadExact(IStream* stream, void* into, ULONG size) {
    ULONG got = 0;
    HRESULT hr = stream->Read(into, size, &got);
    if (FAILED(hr)) return hr;
    return got == size ? S_OK : STG_E_READFAULT;
}

HRESULT WriteExact(IStream* stream, const void* from, ULONG size) {
    ULONG put = 0;
    HRESULT hr = stream->Write(from, size, &put);
    if (FAILED(hr)) return hr;
    return put == size ? S_OK : STG_E_WRITEFAULT;
}

// Clears the pointer as well as releasing it, so a second call on the same variable does nothing.
template <class T> void Drop(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

} // namespace

// ---- The callback ----

CMrvIRichEditOleCallbackImpl::~CMrvIRichEditOleCallbackImpl() { Drop(m_storage); }

// Makes the scratch storage used until a record's storage is set. TRUE ties the memory to the lock
// bytes, and the storage keeps its own reference to them, so releasing ours leaves the storage as
// the sole owner. Every failure is reported as E_OUTOFMEMORY.
HRESULT CMrvIRichEditOleCallbackImpl::MakeMemoryStorage(IStorage** out) {
    *out = nullptr;
    ILockBytes* bytes = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes))) return E_OUTOFMEMORY;
    HRESULT hr = StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | kStorageMode, 0, out);
    bytes->Release();
    return FAILED(hr) ? E_OUTOFMEMORY : S_OK;
}

STDMETHODIMP CMrvIRichEditOleCallbackImpl::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIidRichEditOleCallback)) {
        *out = static_cast<IRichEditOleCallback*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// The count is kept for COM's sake but never ends the object's life: the editor owns the callback
// and deletes it in EndUse. A Release that reaches zero therefore frees nothing, and failure paths
// in SetOleCallback must delete it themselves.
STDMETHODIMP_(ULONG) CMrvIRichEditOleCallbackImpl::AddRef() { return (ULONG)++m_refs; }
STDMETHODIMP_(ULONG) CMrvIRichEditOleCallbackImpl::Release() { return (ULONG)--m_refs; }

STDMETHODIMP CMrvIRichEditOleCallbackImpl::GetNewStorage(LPSTORAGE* out) {
    if (!out) return E_INVALIDARG;
    // Once a record's storage is the root, objects the control makes itself get their
    // "Obj#n" there, so the stored list can name them.
    if (m_rootSet && m_storage) {
        WCHAR name[32];
        // The counter goes up before use and is written in hexadecimal, so a counter of 9 yields
        // "Obj#a". MakeObjectStorage draws on the same counter and the same form, which keeps the
        // names of both sources apart.
        swprintf(name, 32, L"Obj#%lx", (unsigned long)++m_counter);
        HRESULT hr = m_storage->CreateStorage(name, STGM_CREATE | kStorageMode, 0, 0, out);
        return FAILED(hr) ? E_OUTOFMEMORY : S_OK;
    }
    return MakeMemoryStorage(out);
}

STDMETHODIMP CMrvIRichEditOleCallbackImpl::GetInPlaceContext(LPOLEINPLACEFRAME* frame, LPOLEINPLACEUIWINDOW* document,
                                                             LPOLEINPLACEFRAMEINFO info) {
    // Both answers are cleared first because the method can succeed without a frame. Callers must
    // look at the pointer and not only at the result, as MrvObjectSite::GetWindowContext does.
    if (frame) *frame = nullptr;
    if (document) *document = nullptr;
    // The frame window's in-place frame, kept on it by the widget library; without one
    // (in-place activation off, or a window that hosts no frame) objects open in their
    // own windows.
    IOleInPlaceFrame* shared = m_editor->InPlaceFrame();
    if (!shared || !frame) return S_OK;
    // InPlaceFrame hands out the pointer without a reference, while the receiver of this answer
    // will release it, so one is added here.
    shared->AddRef();
    *frame = shared;
    if (info) {
        info->cb = sizeof(OLEINPLACEFRAMEINFO);
        info->fMDIApp = FALSE;
        info->hwndFrame = nullptr;
        shared->GetWindow(&info->hwndFrame);
        // No accelerator table is offered to the object through this structure; the empty handle
        // and the zero count go together.
        info->haccel = nullptr;
        info->cAccelEntries = 0;
    }
    return S_OK;
}

STDMETHODIMP CMrvIRichEditOleCallbackImpl::ShowContainerUI(BOOL show) {
    if (!m_editor->m_inPlaceActivation) return S_OK;
    // Selection and link notifications are ignored while an object has the user interface and are
    // acted on again once the container is shown.
    m_editor->m_notifyOn = show ? TRUE : FALSE;
    // Hidden while an object is active in place (the book offers no menus of its own
    // meanwhile); shown again when it goes, with the frame's own menu back.
    m_editor->m_objectActive = show ? FALSE : TRUE;
    if (show) {
        if (IOleInPlaceFrame* shared = m_editor->InPlaceFrame()) shared->SetMenu(nullptr, nullptr, nullptr);
        m_editor->DeactivateInPlaceObjects();
    }
    return S_OK;
}

STDMETHODIMP CMrvIRichEditOleCallbackImpl::QueryAcceptData(LPDATAOBJECT data, CLIPFORMAT* format, DWORD,
                                                           BOOL really, HGLOBAL) {
    // When the control only asks whether data would be acceptable, the answer is yes and nothing
    // is made. An object is built only when the paste or drop really happens.
    if (!really || !data) return S_OK;
    CLIPFORMAT chosen = format ? *format : 0;
    if (chosen == 0) {
        // The control picks the format: let it when it offers one the control takes.
        static const struct {
            CLIPFORMAT format;
            TYMED medium;
        } taken[] = { { CF_UNICODETEXT, TYMED_HGLOBAL }, { CF_TEXT, TYMED_HGLOBAL },
                      { CF_ENHMETAFILE, TYMED_ENHMF } };
        // Text-like formats are tried before pictures, so data offering both rich text and a
        // bitmap is pasted by the control as text. A picture is chosen only when none of the
        // control's own formats is there.
        if (Offers(data, Registered("Rich Text Format"), TYMED_HGLOBAL)) return S_OK;
        for (const auto& t : taken)
            if (Offers(data, t.format, t.medium)) return S_OK;
        for (CLIPFORMAT picture : { (CLIPFORMAT)CF_DIB, (CLIPFORMAT)CF_BITMAP, (CLIPFORMAT)CF_METAFILEPICT })
            if (Offers(data, picture, PictureMedium(picture))) {
                chosen = picture;
                break;
            }
    }
    // S_OK hands the paste back to the control. Past this line the format is a picture, one the
    // control does not take, or still 0 because nothing known was offered.
    if (chosen && ControlTakes(chosen)) return S_OK;
    // A picture wins over the link choice: CF_DIB becomes a static object even after a link drop.
    // Other data becomes a link when GetDragDropEffect last settled on DROPEFFECT_LINK, and an
    // embedded object otherwise.
    const int mode = chosen && IsPicture(chosen) ? CMrvRichEdit::CREATE_STATIC
                     : m_editor->m_linkDrop       ? CMrvRichEdit::CREATE_LINK
                                                  : CMrvRichEdit::CREATE_EMBEDDED;
    HRESULT hr = m_editor->InsertFromData(data, mode, DVASPECT_CONTENT, FALSE);
    if (hr == E_OUTOFMEMORY) return hr;
    // Made (or its insertion failed): the control pastes nothing more. Not made: it tries itself.
    return SUCCEEDED(hr) || hr == E_FAIL ? S_FALSE : S_OK;
}

// E_NOTIMPL makes the control build its own data object for copy and cut, while a drag is refused
// outright with E_ACCESSDENIED.
STDMETHODIMP CMrvIRichEditOleCallbackImpl::GetClipboardData(CHARRANGE*, DWORD operation, LPDATAOBJECT* out) {
    if (out) *out = nullptr;
    if (operation == RECO_DRAG || operation == RECO_DROP) return E_ACCESSDENIED;
    return E_NOTIMPL;
}

STDMETHODIMP CMrvIRichEditOleCallbackImpl::GetDragDropEffect(BOOL drag, DWORD keys, LPDWORD effect) {
    if (drag) return E_NOTIMPL;
    if (!effect) return E_INVALIDARG;
    DWORD chosen = DROPEFFECT_NONE;
    // Control with Shift has to be tested before Control alone, which would match it too. With
    // both keys held and copy and link allowed (1 | 4 = 5), the effect becomes 4 and the answer
    // S_OK. If only copy is allowed, the effect stays 1 and E_NOTIMPL leaves the choice to the
    // control.
    if ((keys & MK_CONTROL) && (keys & MK_SHIFT)) chosen = DROPEFFECT_LINK;
    else if (keys & MK_CONTROL) chosen = DROPEFFECT_COPY;
    else if (keys & MK_ALT) chosen = DROPEFFECT_MOVE;
    HRESULT hr = E_NOTIMPL;
    if (chosen != DROPEFFECT_NONE && (*effect & chosen)) {
        *effect = chosen;
        hr = S_OK;
    }
    // Remembered for QueryAcceptData, which runs later and is not told the effect. Only an effect
    // of exactly link counts, so a mask that merely includes link does not.
    m_editor->m_linkDrop = (*effect == DROPEFFECT_LINK) ? TRUE : FALSE;
    return hr;
}

STDMETHODIMP CMrvIRichEditOleCallbackImpl::GetContextMenu(WORD type, LPOLEOBJECT object, CHARRANGE*, HMENU* menu) {
    if (!menu) return E_INVALIDARG;
    *menu = nullptr;
    if (type & GCM_RIGHTMOUSEDROP) return S_OK;
    REOBJECT selected = {};
    // Without exactly one selected object the menu stays empty and the answer is still S_OK, so no
    // pop-up appears. On success three references are held, and they are released only after the
    // menu has been built, because the menu procedure may be given the selected object.
    if (!m_editor->GetSelectedObject(&selected)) return S_OK;
    if (CMrvRichEdit::s_contextMenu) *menu = CMrvRichEdit::s_contextMenu(m_editor, object ? object : selected.poleobj);
    Drop(selected.poleobj);
    Drop(selected.pstg);
    Drop(selected.polesite);
    return S_OK;
}

// A static picture object: a data cache of the picture's class holding the picture, saved
// into its storage. The system's clipboard hands a picture out as a bitmap or a metafile
// picture even when a device-independent bitmap was put there, so each form is tried.
static HRESULT MakeStaticPicture(IDataObject* data, IStorage* storage, IOleObject** out) {
    *out = nullptr;
    // The order is the order of preference. The loop leaves `format` at the form that succeeded,
    // and the class choice and the cache below depend on that value.
    static const struct {
        CLIPFORMAT format;
        DWORD medium;
    } kForms[] = { { CF_DIB, TYMED_HGLOBAL }, { CF_BITMAP, TYMED_GDI }, { CF_METAFILEPICT, TYMED_MFPICT } };
    FORMATETC format = {};
    STGMEDIUM medium = {};
    HRESULT hr = DV_E_FORMATETC;
    for (const auto& form : kForms) {
        format = { form.format, nullptr, DVASPECT_CONTENT, -1, form.medium };
        hr = data->GetData(&format, &medium);
        if (SUCCEEDED(hr)) break;
    }
    if (FAILED(hr)) return hr;
    // Both bitmap forms are kept under the DIB picture class; only a metafile picture needs the
    // other one.
    const CLSID& clsid = format.cfFormat == CF_METAFILEPICT ? CLSID_Picture_Metafile : CLSID_Picture_Dib;
    IPersistStorage* persist = nullptr;
    IOleCache2* cache = nullptr;
    DWORD connection = 0;
    hr = OleCreateDefaultHandler(clsid, nullptr, IID_IPersistStorage, (void**)&persist);
    // The steps from here form a chain in which each one runs only if those before it succeeded.
    // InitNew must come first, since the handler needs its storage before it can cache or save
    // anything.
    if (SUCCEEDED(hr)) hr = persist->InitNew(storage);
    if (SUCCEEDED(hr)) hr = persist->QueryInterface(IID_IOleCache2, (void**)&cache);
    if (SUCCEEDED(hr)) hr = cache->Cache(&format, ADVF_PRIMEFIRST, &connection);
    // TRUE passes the medium to the cache, which then frees it, so it must not be released here
    // after success. When an earlier step failed the cache never received it, and the else branch
    // releases it.
    if (SUCCEEDED(hr)) hr = cache->SetData(&format, &medium, TRUE);
    else ReleaseStgMedium(&medium);
    // The class id has to be in the storage itself: OleLoad reads it from there to find the
    // handler when LoadStoredObjects brings the picture back.
    if (SUCCEEDED(hr)) hr = WriteClassStg(storage, clsid);
    if (SUCCEEDED(hr)) hr = persist->Save(storage, TRUE);
    // After Save the object may not write to its storage until SaveCompleted is called. A null
    // storage means it goes on with the one it has.
    if (SUCCEEDED(hr)) hr = persist->SaveCompleted(nullptr);
    if (SUCCEEDED(hr)) hr = persist->QueryInterface(IID_IOleObject, (void**)out);
    if (cache) cache->Release();
    if (persist) persist->Release();
    return hr;
}

// ---- Pastes the control does not take ----

static const char kEditorProperty[] = "MrvRichEdit";
// Both values live on the window because ContainerProc is a plain function and receives only a
// window handle. This one holds the procedure that was in place before it.
static const char kPreviousProperty[] = "MrvRichEditProc";

static bool ClipboardHolds(CLIPFORMAT format) { return IsClipboardFormatAvailable(format) != 0; }

// The system's control pastes only text, rich text and enhanced metafiles, and does not ask
// its callback about anything else: pictures become static objects and other data objects
// embedded ones, made here.
static bool PasteObject(CMrvRichEdit* editor, UINT message, WPARAM format) {
    // WM_PASTE names no format, so the whole clipboard decides: one text-like format is enough to
    // leave the paste to the control. EM_PASTESPECIAL carries the wanted format in wParam, and
    // then only that format is judged.
    if (message == WM_PASTE) {
        if (ClipboardHolds(CF_TEXT) || ClipboardHolds(CF_UNICODETEXT) || ClipboardHolds(CF_ENHMETAFILE) ||
            ClipboardHolds(Registered("Rich Text Format")))
            return false;
    } else if (format && ControlTakes((CLIPFORMAT)format)) {
        return false;
    }
    const bool picture = format ? IsPicture((CLIPFORMAT)format)
                                : ClipboardHolds(CF_DIB) || ClipboardHolds(CF_BITMAP) || ClipboardHolds(CF_METAFILEPICT);
    const bool object = ClipboardHolds(Registered("Embed Source")) || ClipboardHolds(Registered("Embedded Object"));
    if (!picture && !object) return false;
    IDataObject* data = nullptr;
    if (FAILED(OleGetClipboard(&data))) return false;
    // With both an embeddable object and a bitmap on the clipboard, a plain paste embeds the
    // object, while a special paste of CF_DIB makes a static picture.
    const int mode = object && !format ? CMrvRichEdit::CREATE_EMBEDDED : CMrvRichEdit::CREATE_STATIC;
    const HRESULT hr = editor->InsertFromData(data, mode, DVASPECT_CONTENT, FALSE);
    data->Release();
    // S_FALSE means that no object could be made. It counts as not handled, so the message goes on
    // to the control's own procedure.
    return hr == S_OK;
}

// The keys with which the control pastes by itself, never through WM_PASTE.
static bool PasteKey(WPARAM key) {
    // GetKeyState sets the high bit of a short while a key is down, so a negative value means
    // pressed. Alt rules a paste out because AltGr reports itself as Control with Alt, and AltGr+V
    // may type a character.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0, alt = GetKeyState(VK_MENU) < 0;
    return !alt && ((key == 'V' && ctrl && !shift) || (key == VK_INSERT && shift && !ctrl));
}

static LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* editor = (CMrvRichEdit*)GetPropA(window, kEditorProperty);
    auto previous = (WNDPROC)GetPropA(window, kPreviousProperty);
    if (editor && (message == WM_PASTE || message == EM_PASTESPECIAL) && PasteObject(editor, message, wParam))
        return 0;
    // The key is treated as a plain paste under the same rules as WM_PASTE. Answering 0 without
    // calling on keeps the control from pasting a second time.
    if (editor && message == WM_KEYDOWN && PasteKey(wParam) && PasteObject(editor, WM_PASTE, 0)) return 0;
    // A click in the text ends an object's activation in place.
    if (editor && message == WM_LBUTTONDOWN && editor->m_objectActive) editor->DeactivateInPlaceObjects();
    // The earlier procedure must be reached through CallWindowProcA, since the value from
    // GetWindowLongPtrA may be a handle rather than a callable address.
    return previous ? CallWindowProcA(previous, window, message, wParam, lParam)
                    : DefWindowProcA(window, message, wParam, lParam);
}

static void Subclass(HWND window, CMrvRichEdit* editor) {
    // A window that already has the property is left alone. Subclassing it twice would record
    // ContainerProc as its own predecessor, and each message would then call itself without end.
    if (GetPropA(window, kEditorProperty)) return;
    // Both properties are in place before the procedure is exchanged, because ContainerProc looks
    // them up from its very first message.
    SetPropA(window, kEditorProperty, editor);
    SetPropA(window, kPreviousProperty, (HANDLE)GetWindowLongPtrA(window, GWLP_WNDPROC));
    SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)ContainerProc);
}

static void Unsubclass(HWND window) {
    if (!window || !IsWindow(window) || !GetPropA(window, kEditorProperty)) return;
    auto previous = (WNDPROC)GetPropA(window, kPreviousProperty);
    // The old procedure goes back only while ours is still the current one, so a procedure
    // installed on top later is not overwritten.
    if ((WNDPROC)GetWindowLongPtrA(window, GWLP_WNDPROC) == ContainerProc && previous)
        SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)previous);
    RemovePropA(window, kEditorProperty);
    RemovePropA(window, kPreviousProperty);
}

// ---- The editor's container operations ----

IOleInPlaceFrame* CMrvRichEdit::InPlaceFrame() const {
    // The frame window is not owned here and may already be destroyed, so its handle is checked
    // before the property is read.
    if (!m_inPlaceActivation || !m_frame || !IsWindow(m_frame)) return nullptr;
    return static_cast<IOleInPlaceFrame*>(GetPropA(m_frame, MRV_INPLACE_FRAME_PROPERTY));
}

HRESULT CMrvRichEdit::SetOleCallback(HWND frame, HMENU frameMenu, void* pasteList, HWND window) {
    // A given window is the editor's only once the container is attached to it.
    HWND target = m_hWnd ? m_hWnd : window;
    if (!target) return E_FAIL;
    // Any earlier attachment is ended first, and it is not restored if a later step fails. EndUse
    // also clears the frame, menu and paste list, which is why the new values are stored only at
    // the end.
    EndUse(FALSE);
    auto* callback = new (std::nothrow) CMrvIRichEditOleCallbackImpl(this);
    if (!callback) return E_OUTOFMEMORY;
    m_linkDrop = FALSE;
    // The scratch storage lets objects be inserted before, or without, a call of SetRootStorage.
    HRESULT hr = CMrvIRichEditOleCallbackImpl::MakeMemoryStorage(&callback->m_storage);
    if (FAILED(hr)) {
        delete callback;
        return hr;
    }
    if (!SendMessageA(target, EM_SETOLECALLBACK, 0, (LPARAM) static_cast<IRichEditOleCallback*>(callback))) {
        delete callback;
        return E_FAIL;
    }
    IRichEditOle* ole = nullptr;
    // The control returns its interface with a reference added, which m_richOle holds until
    // EndUse. If it gives none, the callback is taken back from the control before being deleted,
    // so that the control is not left with a dangling pointer.
    if (!SendMessageA(target, EM_GETOLEINTERFACE, 0, (LPARAM)&ole) || !ole) {
        SendMessageA(target, EM_SETOLECALLBACK, 0, 0);
        delete callback;
        return E_NOINTERFACE;
    }
    m_hWnd = target;
    m_callback = callback;
    m_richOle = ole;
    m_frame = frame;
    m_frameMenu = frameMenu;
    m_pasteList = pasteList;
    m_linkClicked = FALSE;
    Subclass(m_hWnd, this);
    return S_OK;
}

void CMrvRichEdit::EndUse(BOOL) {
    if (!m_callback) return;
    // The order matters: the window stops reaching this editor, the control lets go of the
    // callback, the OLE interface is released, and only then is the callback deleted. Its
    // destructor releases the storage, root or scratch. Without a callback the call does nothing,
    // so it can be repeated.
    Unsubclass(m_hWnd);
    if (m_hWnd && IsWindow(m_hWnd)) SendMessageA(m_hWnd, EM_SETOLECALLBACK, 0, 0);
    Drop(m_richOle);
    delete m_callback;
    m_callback = nullptr;
    m_frame = nullptr;
    m_frameMenu = nullptr;
    m_pasteList = nullptr;
}

int CMrvRichEdit::ObjectCount() const { return m_richOle ? (int)m_richOle->GetObjectCount() : 0; }

// Takes over the caller's reference without adding one, so the caller must not release the storage
// after success. On E_FAIL, when no callback is installed, ownership stays with the caller. A null
// storage is accepted and changes nothing.
HRESULT CMrvRichEdit::SetRootStorage(IStorage* storage) {
    if (!storage) return S_OK;
    if (!m_callback) return E_FAIL;
    Drop(m_callback->m_storage);
    m_callback->m_storage = storage;
    m_callback->m_rootSet = TRUE;
    return S_OK;
}

// The scratch storage is deliberately not reported. Loading and saving test this answer, so both
// succeed without doing anything until a record's storage has been set.
IStorage* CMrvRichEdit::RootStorage() const {
    return m_callback && m_callback->m_rootSet ? m_callback->m_storage : nullptr;
}

LONG CMrvRichEdit::ObjectCounter() const { return m_callback ? m_callback->m_counter : 0; }

BOOL CMrvRichEdit::GetSelectedObject(REOBJECT* out) const {
    if (!m_richOle || !m_hWnd || !out) return FALSE;
    CHARRANGE range = {};
    SendMessageA(m_hWnd, EM_EXGETSEL, 0, (LPARAM)&range);
    // An embedded object takes up one character of the text. A selection from 5 to 6 can thus be
    // an object at position 5, while 5 to 7 or a bare caret cannot.
    if (range.cpMax - range.cpMin != 1) return FALSE;
    const int count = ObjectCount();
    for (int i = 0; i < count; ++i) {
        REOBJECT r = {};
        r.cbStruct = sizeof r;
        if (FAILED(m_richOle->GetObject(i, &r, REO_GETOBJ_ALL_INTERFACES))) continue;
        if (r.cp == range.cpMin) {
            *out = r;
            return TRUE;
        }
        // References of objects that do not match are given back on each turn; those of the match
        // go to the caller, who must release all three.
        Drop(r.poleobj);
        Drop(r.pstg);
        Drop(r.polesite);
    }
    return FALSE;
}

void CMrvRichEdit::ShutdownActiveObjects() {
    DeactivateInPlaceObjects();
    const int count = ObjectCount();
    CHARRANGE range = {};
    if (m_hWnd) SendMessageA(m_hWnd, EM_EXGETSEL, 0, (LPARAM)&range);
    for (int i = 0; i < count; ++i) {
        REOBJECT r = {};
        r.cbStruct = sizeof r;
        if (FAILED(m_richOle->GetObject(i, &r, REO_GETOBJ_POLEOBJ)) || !r.poleobj) continue;
        // The end of the selection is exclusive: a selection from 5 to 8 spares objects at 5, 6
        // and 7. Without a window the range stays empty and every object is closed.
        const bool selected = r.cp >= range.cpMin && r.cp < range.cpMax;
        if (!selected) r.poleobj->Close(OLECLOSE_SAVEIFDIRTY);
        r.poleobj->Release();
    }
    m_objectActive = FALSE;
}

void CMrvRichEdit::DeactivateInPlaceObjects() {
    // An object deactivating tells the control, which shows the container again: once.
    static bool busy = false;
    // InPlaceDeactivate can come back here through OnUIDeactivate and ShowContainerUI(TRUE). The
    // nested call returns at once instead of walking the objects again. The flag is static, so it
    // covers all editors together.
    if (busy || !m_richOle) return;
    busy = true;
    for (int i = 0, count = ObjectCount(); i < count; ++i) {
        REOBJECT r = {};
        r.cbStruct = sizeof r;
        if (FAILED(m_richOle->GetObject(i, &r, REO_GETOBJ_POLEOBJ)) || !r.poleobj) continue;
        IOleInPlaceObject* inPlace = nullptr;
        // Objects activated through our own site are not flagged by the control.
        if (((r.dwFlags & REO_INPLACEACTIVE) || m_objectActive) &&
            SUCCEEDED(r.poleobj->QueryInterface(IID_IOleInPlaceObject, (void**)&inPlace))) {
            inPlace->InPlaceDeactivate();
            inPlace->Release();
        }
        r.poleobj->Release();
    }
    busy = false;
}

// The name buffer must hold 32 characters. The caller keeps the name because it is needed to
// destroy the element again if no object can be made. A number is used up even when the creation
// fails.
HRESULT CMrvRichEdit::MakeObjectStorage(IStorage** out, WCHAR* name) {
    *out = nullptr;
    if (!m_callback || !m_callback->m_storage) return E_FAIL;
    swprintf(name, 32, L"Obj#%lx", (unsigned long)++m_callback->m_counter);
    HRESULT hr = m_callback->m_storage->CreateStorage(name, STGM_CREATE | kStorageMode, 0, 0, out);
    return FAILED(hr) ? E_OUTOFMEMORY : S_OK;
}

// ---- The objects' site

// The system's control gives its objects a client site whose in-place half does nothing
// (no window, no frame, no activation), so objects could only open in their own windows.
// Each object gets this site instead: the client half is the control's, the in-place
// half answers from the editor and its callback (the frame of GetInPlaceContext, the
// container hidden and shown again). The object's place is the control's client area:
// the control tells no container where it drew an object.
struct MrvObjectSite : IOleClientSite, IOleInPlaceSite {
    LONG refs = 1;
    IOleClientSite* inner;
    // A plain pointer without a reference, so the editor has to outlive the in-place calls made on
    // this site. After EndUse the editor has no callback, and the in-place methods that need one
    // answer E_UNEXPECTED.
    CMrvRichEdit* editor;
    MrvObjectSite(IOleClientSite* site, CMrvRichEdit* e) : inner(site), editor(e) { inner->AddRef(); }
    virtual ~MrvObjectSite() { inner->Release(); }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        // Two bases each carry an IUnknown, so the casts choose one explicitly, and IUnknown is
        // answered through the client-site half. Interfaces not implemented here are passed to the
        // control's site.
        if (iid == IID_IUnknown || iid == IID_IOleClientSite) *out = static_cast<IOleClientSite*>(this);
        else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) *out = static_cast<IOleInPlaceSite*>(this);
        else return inner->QueryInterface(iid, out);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&refs); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG n = InterlockedDecrement(&refs);
        if (n == 0) delete this;
        return (ULONG)n;
    }
    // IOleClientSite: the control's
    STDMETHODIMP SaveObject() override { return inner->SaveObject(); }
    STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** out) override {
        return inner->GetMoniker(assign, which, out);
    }
    STDMETHODIMP GetContainer(IOleContainer** out) override { return inner->GetContainer(out); }
    STDMETHODIMP ShowObject() override { return inner->ShowObject(); }
    STDMETHODIMP OnShowWindow(BOOL show) override { return inner->OnShowWindow(show); }
    STDMETHODIMP RequestNewObjectLayout() override { return inner->RequestNewObjectLayout(); }
    // IOleInPlaceSite: the editor's
    CMrvIRichEditOleCallbackImpl* Callback() const { return editor ? editor->Callback() : nullptr; }
    STDMETHODIMP GetWindow(HWND* out) override {
        if (!out) return E_INVALIDARG;
        *out = editor ? editor->GetSafeHwnd() : nullptr;
        return *out ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    // S_FALSE is the polite refusal: the object then opens in its own window. It is given when
    // activation in place is switched off or the frame window hosts no frame.
    STDMETHODIMP CanInPlaceActivate() override {
        return Callback() && editor->m_inPlaceActivation && editor->InPlaceFrame() ? S_OK : S_FALSE;
    }
    STDMETHODIMP OnInPlaceActivate() override { return Callback() ? S_OK : E_UNEXPECTED; }
    // Opens the cycle that OnUIDeactivate closes: the container is hidden and m_objectActive set
    // here, and both are undone there.
    STDMETHODIMP OnUIActivate() override { return Callback() ? Callback()->ShowContainerUI(FALSE) : E_UNEXPECTED; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                  RECT* clip, OLEINPLACEFRAMEINFO* info) override {
        if (!frame || !document || !position || !clip) return E_INVALIDARG;
        *frame = nullptr;
        *document = nullptr;
        if (!Callback()) return E_UNEXPECTED;
        HRESULT hr = Callback()->GetInPlaceContext(frame, document, info);
        if (FAILED(hr)) return hr;
        // GetInPlaceContext succeeds even without a frame, but an object cannot be active in place
        // without one, so the empty answer becomes a failure here.
        if (!*frame) return E_FAIL;
        GetClientRect(editor->GetSafeHwnd(), position);
        *clip = *position;
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override {
        return Callback() ? Callback()->ShowContainerUI(TRUE) : E_UNEXPECTED;
    }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }
};

HRESULT CMrvRichEdit::GetObjectSite(IOleClientSite** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!m_richOle) return E_FAIL;
    IOleClientSite* inner = nullptr;
    HRESULT hr = m_richOle->GetClientSite(&inner);
    if (FAILED(hr)) return hr;
    if (!inner) return E_FAIL;
    // The new site takes its own reference to the control's site, so the local one is released
    // whether or not the allocation worked. The site starts with a count of 1, which passes to the
    // caller.
    auto* site = new (std::nothrow) MrvObjectSite(inner, this);
    inner->Release();
    if (!site) return E_OUTOFMEMORY;
    *out = site;
    return S_OK;
}

// Puts a made object into the text at the selection, replacing a selected object.
HRESULT CMrvRichEdit::PutObject(IOleObject* object, IStorage* storage, DWORD aspect, BOOL show) {
    IOleClientSite* site = nullptr;
    HRESULT hr = GetObjectSite(&site);
    if (FAILED(hr)) return hr;
    REOBJECT r = {};
    r.cbStruct = sizeof r;
    r.cp = REO_CP_SELECTION;
    object->GetUserClassID(&r.clsid);
    r.poleobj = object;
    r.pstg = storage;
    r.polesite = site;
    r.dvaspect = aspect;
    r.dwFlags = REO_RESIZABLE;
    // The object gets its site before it is inserted and shown, so its first requests already
    // reach this editor's in-place half.
    object->SetClientSite(site);
    OleSetContainedObject(object, TRUE);
    // Inserting changes the selection and would raise notifications, so they are held off
    // meanwhile. The former value is put back instead of TRUE, because they may already have been
    // off.
    const BOOL notify = m_notifyOn;
    m_notifyOn = FALSE;
    hr = m_richOle->InsertObject(&r);
    m_notifyOn = notify;
    // The system's control does not count an inserted object as a change of its text.
    if (SUCCEEDED(hr)) SendMessageA(m_hWnd, EM_SETMODIFY, TRUE, 0);
    if (SUCCEEDED(hr) && show) object->DoVerb(OLEIVERB_SHOW, nullptr, site, 0, m_hWnd, nullptr);
    site->Release();
    return hr;
}

HRESULT CMrvRichEdit::InsertFromData(IDataObject* data, int mode, DWORD aspect, BOOL show) {
    if (!m_richOle || !data) return E_OUTOFMEMORY;
    IStorage* storage = nullptr;
    WCHAR name[32];
    HRESULT hr = MakeObjectStorage(&storage, name);
    if (FAILED(hr)) return hr;
    IOleObject* object = nullptr;
    if (mode == CREATE_STATIC) {
        hr = MakeStaticPicture(data, storage, &object);
    } else if (mode == CREATE_LINK) {
        hr = OleCreateLinkFromData(data, IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, storage, (void**)&object);
    } else {
        hr = OleCreateFromData(data, IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, storage, (void**)&object);
    }
    // The storage is released before its element is destroyed, as it is open exclusively. S_FALSE
    // tells the caller that nothing was made, as opposed to E_FAIL below, where the object existed
    // but could not be inserted.
    if (FAILED(hr) || !object) {
        storage->Release();
        if (m_callback->m_rootSet) m_callback->m_storage->DestroyElement(name);
        return S_FALSE;
    }
    hr = PutObject(object, storage, aspect, show);
    object->Release();
    storage->Release();
    return FAILED(hr) ? E_FAIL : S_OK;
}

HRESULT CMrvRichEdit::InsertNew(const CLSID* clsid, const WCHAR* file, BOOL link, BOOL asIcon, HGLOBAL iconPicture) {
    if (!m_richOle) return E_FAIL;
    IStorage* storage = nullptr;
    WCHAR name[32];
    HRESULT hr = MakeObjectStorage(&storage, name);
    if (FAILED(hr)) return hr;
    IOleObject* object = nullptr;
    // An icon needs an explicit format, so OLERENDER_FORMAT goes with the icon's FORMATETC.
    // OLERENDER_DRAW lets the object choose what it caches and takes no format.
    const DWORD render = asIcon ? OLERENDER_FORMAT : OLERENDER_DRAW;
    FORMATETC icon = { CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT };
    FORMATETC* format = asIcon ? &icon : nullptr;
    // A file takes precedence over a class: with both given, the class is ignored. Having neither
    // is an invalid argument, and the storage already made is removed again below.
    if (file && link) hr = OleCreateLinkToFile(file, IID_IOleObject, render, format, nullptr, storage, (void**)&object);
    else if (file) hr = OleCreateFromFile(CLSID_NULL, file, IID_IOleObject, render, format, nullptr, storage, (void**)&object);
    else if (clsid) hr = OleCreate(*clsid, IID_IOleObject, render, format, nullptr, storage, (void**)&object);
    else hr = E_INVALIDARG;
    (void)iconPicture; // the icon aspect draws the class's own icon
    if (FAILED(hr) || !object) {
        storage->Release();
        m_callback->m_storage->DestroyElement(name);
        return FAILED(hr) ? hr : E_FAIL;
    }
    // Only an object made from a class is asked to show itself, since it starts out empty and is
    // there to be filled in. One made from a file already has its content.
    hr = PutObject(object, storage, asIcon ? DVASPECT_ICON : DVASPECT_CONTENT, !file);
    object->Release();
    storage->Release();
    return hr;
}

HRESULT CMrvRichEdit::LoadStoredObjects() {
    IStorage* root = RootStorage();
    if (!root || !m_richOle) return S_OK;
    IStream* list = nullptr;
    // A record without a list simply has no objects, so a list that cannot be opened is not an
    // error.
    if (FAILED(root->OpenStream(MRV_OBJECT_LIST_STREAM, nullptr, kStorageMode, 0, &list))) return S_OK;
    STATSTG stat = {};
    list->Stat(&stat, STATFLAG_NONAME);
    const ULONGLONG size = stat.cbSize.QuadPart;
    // The list starts with the number of entries and the naming counter, eight bytes that
    // SaveStoredObjects writes in the same order.
    LONG head[2] = {};
    HRESULT hr = ReadExact(list, head, sizeof head);
    // The counts come from the file: a negative one, a name longer than a storage name
    // can be, or an entry running past the stream's end is damage, never a size to allocate.
    if (SUCCEEDED(hr) && head[0] < 0) hr = STG_E_DOCFILECORRUPT;
    // Restored so that new objects go on after the stored names. Starting again from 0 would
    // produce "Obj#1" a second time, and STGM_CREATE would replace the stored object of that name.
    if (SUCCEEDED(hr)) m_callback->m_counter = head[1];
    ULONGLONG at = sizeof head;
    IOleClientSite* site = nullptr;
    if (SUCCEEDED(hr)) hr = GetObjectSite(&site);
    for (LONG i = 0; SUCCEEDED(hr) && i < head[0]; ++i) {
        StoredObject stored = {};
        LONG length = 0;
        // The fixed part of an entry is 56 + 4 = 60 bytes. The first entry starts at 8, so a list
        // with one entry must be at least 68 bytes long before anything of it is read.
        if (at + sizeof stored + sizeof length > size) {
            hr = STG_E_DOCFILECORRUPT;
            break;
        }
        hr = ReadExact(list, &stored, sizeof stored);
        if (SUCCEEDED(hr) && stored.cbStruct != MRV_STORED_REOBJECT_SIZE) hr = STG_E_ACCESSDENIED;
        if (SUCCEEDED(hr)) hr = ReadExact(list, &length, sizeof length);
        // The length counts characters of two bytes each. For "Obj#1" it is 5, and the first entry
        // ends at 8 + 60 + 10 = 78. The 2ull keeps the sum in 64 bits.
        if (SUCCEEDED(hr) && (length < 0 || length > 32 || at + sizeof stored + sizeof length + 2ull * length > size))
            hr = STG_E_DOCFILECORRUPT;
        if (FAILED(hr)) break;
        // The stored name has no terminator, so one extra zero character is reserved for
        // OpenStorage, which needs one.
        std::vector<WCHAR> name((size_t)length + 1, 0);
        hr = ReadExact(list, name.data(), (ULONG)(2 * length));
        at += sizeof stored + sizeof length + 2ull * length;
        IStorage* storage = nullptr;
        if (SUCCEEDED(hr)) hr = root->OpenStorage(name.data(), nullptr, kStorageMode, nullptr, 0, &storage);
        IOleObject* object = nullptr;
        if (SUCCEEDED(hr)) hr = OleLoad(storage, IID_IOleObject, site, (void**)&object);
        if (SUCCEEDED(hr)) {
            REOBJECT r = {};
            r.cbStruct = sizeof r;
            r.cp = stored.cp;
            r.clsid = stored.clsid;
            r.poleobj = object;
            r.pstg = storage;
            r.polesite = site;
            r.sizel.cx = stored.cx;
            r.sizel.cy = stored.cy;
            r.dvaspect = stored.aspect;
            r.dwFlags = stored.flags;
            r.dwUser = stored.user;
            OleSetContainedObject(object, TRUE);
            const BOOL notify = m_notifyOn;
            m_notifyOn = FALSE;
            // The control takes its own references to what it inserts, so the local ones are
            // released below in either case. A failure ends the loop, but objects inserted before
            // it stay in the text.
            hr = m_richOle->InsertObject(&r);
            m_notifyOn = notify;
        }
        if (object) object->Release();
        if (storage) storage->Release();
    }
    if (site) site->Release();
    list->Release();
    return hr;
}

HRESULT CMrvRichEdit::SaveStoredObjects() {
    IStorage* root = RootStorage();
    if (!root || !m_richOle) return S_OK;
    IStream* list = nullptr;
    // STGM_CREATE replaces the earlier list, so the new one names just the objects now in the
    // text.
    HRESULT hr = root->CreateStream(MRV_OBJECT_LIST_STREAM, STGM_CREATE | kStorageMode, 0, 0, &list);
    if (FAILED(hr)) return hr;
    const LONG count = (LONG)ObjectCount();
    const LONG head[2] = { count, m_callback->m_counter };
    hr = WriteExact(list, head, sizeof head);
    for (LONG i = 0; SUCCEEDED(hr) && i < count; ++i) {
        REOBJECT r = {};
        r.cbStruct = sizeof r;
        hr = m_richOle->GetObject(i, &r, REO_GETOBJ_ALL_INTERFACES);
        if (FAILED(hr)) break;
        // An object without a storage could not be found again by name, so it fails the whole save
        // instead of being left out.
        if (!r.pstg) hr = E_FAIL;
        // The object writes itself into its storage before the list names it.
        IPersistStorage* persist = nullptr;
        if (SUCCEEDED(hr) && r.poleobj && SUCCEEDED(r.poleobj->QueryInterface(IID_IPersistStorage, (void**)&persist))) {
            hr = OleSave(persist, r.pstg, TRUE);
            // Called even when the save failed, because the object may not touch its storage again
            // until it has been told that saving is over.
            persist->SaveCompleted(nullptr);
            persist->Release();
            if (SUCCEEDED(hr)) hr = r.pstg->Commit(STGC_DEFAULT);
        }
        STATSTG stat = {};
        // The default flag asks for the name too, which is the "Obj#n" the list needs. The name is
        // allocated by the storage and freed below.
        if (SUCCEEDED(hr)) hr = r.pstg->Stat(&stat, STATFLAG_DEFAULT);
        if (SUCCEEDED(hr)) {
            StoredObject stored = {};
            stored.cbStruct = MRV_STORED_REOBJECT_SIZE;
            stored.cp = r.cp;
            stored.clsid = r.clsid;
            stored.cx = r.sizel.cx;
            stored.cy = r.sizel.cy;
            stored.aspect = r.dvaspect;
            stored.flags = r.dwFlags;
            stored.user = r.dwUser;
            const LONG length = (LONG)wcslen(stat.pwcsName);
            hr = WriteExact(list, &stored, sizeof stored);
            if (SUCCEEDED(hr)) hr = WriteExact(list, &length, sizeof length);
            // Written without its terminator, twice the length in bytes: "Obj#a" takes 10.
            // LoadStoredObjects supplies the terminator itself.
            if (SUCCEEDED(hr)) hr = WriteExact(list, stat.pwcsName, (ULONG)(2 * length));
            CoTaskMemFree(stat.pwcsName);
        }
        Drop(r.poleobj);
        Drop(r.pstg);
        Drop(r.polesite);
    }
    if (SUCCEEDED(hr)) hr = list->Commit(STGC_DEFAULT);
    list->Release();
    // An incomplete list is removed so that a later load does not take it for damage or for the
    // full set of objects. The stream is released first because it is open exclusively, and the
    // root is committed only after every object and the list have been written.
    if (FAILED(hr)) root->DestroyElement(MRV_OBJECT_LIST_STREAM);
    else hr = root->Commit(STGC_DEFAULT);
    return hr;
}
