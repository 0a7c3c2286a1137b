// The fake embedded object of the object commands' tests.
#include "fake_object.h"

#include <richedit.h>
#include <richole.h>

#include "mrv_richedit.h"

namespace {

// Stands in for an OLE server, so that objects can be inserted, run, activated in place and
// updated as links within the test process. FakeClassRegistration puts the class in the registry
// and registers a factory that makes FakeObjects, while FakeInsert places one directly in an
// editor. What the objects are asked to do is recorded in statics reached through accessor
// functions, and two of these accessors let a test choose the result of a save or a link update.
// The statics live as long as the process and nothing here resets them, so counts carry over from
// one test to the next.
LRESULT CALLBACK FakeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// One object with a single reference count behind all its interfaces. Where two bases declare the
// same method, one body serves both: GetWindow, for example, answers for the in-place object and
// for the active object.
class FakeObject : public IOleObject,
                   public IPersistStorage,
                   public IOleLink,
                   public IDataObject,
                   public IOleInPlaceObject,
                   public IOleInPlaceActiveObject {
public:
    explicit FakeObject(REFCLSID clsid, bool link = false) : m_clsid(clsid), m_link(link) {}

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        // IUnknown is always answered with the IOleObject base, since COM compares IUnknown
        // pointers to tell whether two interfaces belong to one object. The link and data
        // interfaces are offered only when m_link is set, so an embedded object does not pass for
        // a link.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleObject)) *out = static_cast<IOleObject*>(this);
        else if (IsEqualIID(iid, IID_IPersistStorage) || IsEqualIID(iid, IID_IPersist))
            *out = static_cast<IPersistStorage*>(this);
        else if (m_link && IsEqualIID(iid, IID_IOleLink)) *out = static_cast<IOleLink*>(this);
        else if (m_link && IsEqualIID(iid, IID_IDataObject)) *out = static_cast<IDataObject*>(this);
        else if (IsEqualIID(iid, IID_IOleInPlaceObject) || IsEqualIID(iid, IID_IOleWindow))
            *out = static_cast<IOleInPlaceObject*>(this);
        else if (IsEqualIID(iid, IID_IOleInPlaceActiveObject)) *out = static_cast<IOleInPlaceActiveObject*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override {
        // The count is copied first because m_refs no longer exists once the object has deleted
        // itself.
        const ULONG left = --m_refs;
        if (!left) {
            if (m_site) m_site->Release();
            delete this;
        }
        return left;
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override {
        // The new site is counted before the old one is released, so setting the same site again
        // cannot destroy it in between.
        if (site) site->AddRef();
        if (m_site) m_site->Release();
        m_site = site;
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** out) override {
        *out = m_site;
        // With no site set the caller gets null and still S_OK.
        if (m_site) m_site->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD) override { return S_OK; }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND window, LPCRECT) override {
        // Recorded before the result is decided, so a verb that fails is in the list too.
        FakeVerbsRun().push_back({ verb, window });
        // Verb 2 fails, as a server that cannot start does.
        if (verb == 2) return E_FAIL;
        // OLEIVERB_PRIMARY is 0, the verb registered as Edit, so Edit activates in place while
        // Open, verb 1, is only recorded.
        if (verb == OLEIVERB_PRIMARY || verb == OLEIVERB_INPLACEACTIVATE || verb == OLEIVERB_UIACTIVATE)
            ActivateInPlace();
        return S_OK;
    }

    // In place: the site's frame, a window of ours over the site's, our menu merged with
    // the frame's ("Fake object" after the container group); a container that offers no
    // frame gets the object in no window of its own (it records the verb only).
    void ActivateInPlace() {
        // An object that already has its window stays as it is, so a second Edit adds no
        // activation.
        if (m_inPlaceWindow || !m_site) return;
        IOleInPlaceSite* site = nullptr;
        if (FAILED(m_site->QueryInterface(IID_IOleInPlaceSite, (void**)&site))) return;
        if (site->CanInPlaceActivate() != S_OK) {
            site->Release();
            return;
        }
        IOleInPlaceFrame* frame = nullptr;
        IOleInPlaceUIWindow* document = nullptr;
        RECT position = {}, clip = {};
        OLEINPLACEFRAMEINFO info = { sizeof info };
        HWND parent = nullptr;
        // The order matters and the first failure stops the chain: the site is told of the
        // activation, then gives its frame and position, then its window, which becomes the
        // parent.
        if (FAILED(site->OnInPlaceActivate()) ||
            FAILED(site->GetWindowContext(&frame, &document, &position, &clip, &info)) || !frame ||
            FAILED(site->GetWindow(&parent))) {
            if (frame) frame->Release();
            site->Release();
            return;
        }
        // The document window is not used, so its reference goes back at once. The site and frame
        // references are kept in members until deactivation.
        if (document) document->Release();
        m_inPlaceSite = site;
        m_frame = frame;
        // Besides noting the frame window, this call registers the TesFakeInPlace class on first
        // use, so it has to come before CreateWindowExA.
        FakeInPlace().frameWindow = info.hwndFrame;
        m_inPlaceWindow = CreateWindowExA(0, "TesFakeInPlace", "", WS_CHILD | WS_VISIBLE, position.left, position.top,
                                          position.right - position.left, position.bottom - position.top, parent,
                                          nullptr, GetModuleHandleA(nullptr), nullptr);
        // FakeWindowProc finds the object through this pointer, which holds no reference. Messages
        // sent during creation see 0 here and get default handling.
        SetWindowLongPtrA(m_inPlaceWindow, GWLP_USERDATA, (LONG_PTR)this);
        site->OnUIActivate();
        frame->SetActiveObject(static_cast<IOleInPlaceActiveObject*>(this), L"Fake");
        m_menu = CreateMenu();
        OLEMENUGROUPWIDTHS groups = {};
        // The frame puts its own popups in the empty menu and reports in groups how many it added.
        frame->InsertMenus(m_menu, &groups);
        HMENU popup = CreatePopupMenu();
        AppendMenuA(popup, MF_STRING, 900, "Fake command");
        InsertMenuA(m_menu, (UINT)(groups.width[0] + groups.width[2]), MF_BYPOSITION | MF_POPUP, (UINT_PTR)popup,
                    "Fake object");
        groups.width[1] = 1;
        m_descriptor = OleCreateMenuDescriptor(m_menu, &groups);
        frame->SetMenu(m_menu, m_descriptor, m_inPlaceWindow);
        SetFocus(m_inPlaceWindow);
        FakeInPlace().activations++;
        FakeInPlace().window = m_inPlaceWindow;
    }

    // IOleWindow
    STDMETHODIMP GetWindow(HWND* out) override {
        *out = m_inPlaceWindow;
        return m_inPlaceWindow ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    // IOleInPlaceObject
    STDMETHODIMP InPlaceDeactivate() override {
        // The site pointer doubles as the sign of being active, so a repeated call returns here
        // and is not counted twice.
        if (!m_inPlaceSite) return S_OK;
        // The menus and frame go first, while m_inPlaceSite is still set, because UIDeactivate
        // reports to it.
        UIDeactivate();
        DestroyWindow(m_inPlaceWindow);
        m_inPlaceWindow = nullptr;
        IOleInPlaceSite* site = m_inPlaceSite;
        // Cleared before the site is called, so that a site calling back into InPlaceDeactivate
        // finds nothing left to do.
        m_inPlaceSite = nullptr;
        site->OnInPlaceDeactivate();
        site->Release();
        FakeInPlace().deactivations++;
        FakeInPlace().window = nullptr;
        return S_OK;
    }
    STDMETHODIMP UIDeactivate() override {
        if (!m_frame) return S_OK;
        IOleInPlaceFrame* frame = m_frame;
        // Cleared before the frame is called, so a nested call returns at once and the menus are
        // taken down once.
        m_frame = nullptr;
        frame->SetActiveObject(nullptr, nullptr);
        frame->SetMenu(nullptr, nullptr, nullptr);
        // The frame must take its popups out before DestroyMenu, which destroys every submenu
        // still attached. Our own popup is left in and goes with the menu.
        frame->RemoveMenus(m_menu);
        OleDestroyMenuDescriptor(m_descriptor);
        DestroyMenu(m_menu);
        m_menu = nullptr;
        m_descriptor = nullptr;
        frame->Release();
        if (m_inPlaceSite) m_inPlaceSite->OnUIDeactivate(FALSE);
        return S_OK;
    }
    STDMETHODIMP SetObjectRects(LPCRECT, LPCRECT) override { return S_OK; }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
    // IOleInPlaceActiveObject
    STDMETHODIMP TranslateAccelerator(LPMSG) override { return S_FALSE; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    // The verbs come from the registry keys that FakeClassRegistration writes, not from a list
    // kept here.
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** out) override { return OleRegEnumVerbs(m_clsid, out); }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* out) override {
        *out = m_clsid;
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD form, LPOLESTR* out) override { return OleRegGetUserType(m_clsid, form, out); }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
    STDMETHODIMP GetExtent(DWORD, SIZEL* size) override {
        // Extents are in hundredths of a millimetre, so 1000 is one centimetre each way, the same
        // size that FakeInsert gives.
        size->cx = size->cy = 1000;
        return S_OK;
    }
    // The sink is not kept, so no notices are ever sent to it; the cookie is a fixed 1.
    STDMETHODIMP Advise(IAdviseSink*, DWORD* cookie) override {
        *cookie = 1;
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD) override { return S_OK; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
        *status = 0;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IPersistStorage: the fake keeps no data of its own beyond its class and format.
    STDMETHODIMP GetClassID(CLSID* out) override {
        *out = m_clsid;
        return S_OK;
    }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP InitNew(IStorage*) override { return S_OK; }
    STDMETHODIMP Load(IStorage* storage) override {
        CLSID stored = CLSID_NULL;
        // The class marked in the storage replaces the one given at creation, and the verbs and
        // user type then follow it. A storage without a mark reads as CLSID_NULL and changes
        // nothing.
        if (SUCCEEDED(ReadClassStg(storage, &stored)) && !IsEqualCLSID(stored, CLSID_NULL)) m_clsid = stored;
        return S_OK;
    }
    // Nothing is written; the test decides what the save reports.
    STDMETHODIMP Save(IStorage*, BOOL) override { return FakeSaveResult(); }
    STDMETHODIMP SaveCompleted(IStorage*) override { return S_OK; }
    STDMETHODIMP HandsOffStorage() override { return S_OK; }

    // IOleLink: a link to a made-up file, its update option kept.
    STDMETHODIMP SetUpdateOptions(DWORD option) override {
        m_option = option;
        return S_OK;
    }
    STDMETHODIMP GetUpdateOptions(DWORD* option) override {
        *option = m_option;
        return S_OK;
    }
    STDMETHODIMP SetSourceMoniker(IMoniker*, REFCLSID) override { return E_NOTIMPL; }
    STDMETHODIMP GetSourceMoniker(IMoniker** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP SetSourceDisplayName(LPCOLESTR) override { return E_NOTIMPL; }
    STDMETHODIMP GetSourceDisplayName(LPOLESTR* out) override {
        static const WCHAR kSource[] = L"C:\\sources\\drawing.tfd";
        *out = (LPOLESTR)CoTaskMemAlloc(sizeof kSource);
        // The caller frees the string with CoTaskMemFree, so it must come from the COM allocator.
        // The size copied includes the closing null.
        if (!*out) return E_OUTOFMEMORY;
        memcpy(*out, kSource, sizeof kSource);
        return S_OK;
    }
    STDMETHODIMP BindToSource(DWORD, IBindCtx*) override { return E_NOTIMPL; }
    STDMETHODIMP BindIfRunning() override { return S_OK; }
    STDMETHODIMP GetBoundSource(IUnknown** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP UnbindSource() override { return S_OK; }
    STDMETHODIMP Update(IBindCtx*) override {
        // Counted before the result is returned, so updates that are set to fail count as well.
        ++FakeLinkUpdates();
        return FakeLinkUpdateResult();
    }

    // IDataObject: the link's picture, a blue 16 x 16 device-independent bitmap.
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (format->cfFormat != CF_DIB || !(format->tymed & TYMED_HGLOBAL)) return DV_E_FORMATETC;
        const int side = 16;
        // Room for the header and 16 * 16 * 4 = 1024 bytes of pixels. At 32 bits each row is
        // already a multiple of four bytes and needs no padding.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + side * side * 4);
        auto* header = (BITMAPINFOHEADER*)GlobalLock(block);
        header->biSize = sizeof *header;
        header->biWidth = side;
        header->biHeight = side;
        header->biPlanes = 1;
        header->biBitCount = 32;
        auto* pixels = (DWORD*)(header + 1);
        // A 32-bit pixel holds blue in its lowest byte, so 0xFF is full blue.
        for (int i = 0; i < side * side; ++i) pixels[i] = 0x000000FF;
        GlobalUnlock(block);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        // Null here means that whoever receives the medium frees the block, through
        // ReleaseStgMedium.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC* format) override {
        return format->cfFormat == CF_DIB ? S_OK : DV_E_FORMATETC;
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** out) override {
        *out = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    // Private, so that outside code has to end the object through Release and cannot delete it or
    // put it on the stack.
    virtual ~FakeObject() = default;
    CLSID m_clsid;
    bool m_link;
    DWORD m_option = OLEUPDATE_ALWAYS;
    // A new object already counts its creator, who owes one Release.
    ULONG m_refs = 1;
    IOleClientSite* m_site = nullptr;
    IOleInPlaceSite* m_inPlaceSite = nullptr;
    IOleInPlaceFrame* m_frame = nullptr;
    HWND m_inPlaceWindow = nullptr;
    HMENU m_menu = nullptr;
    HOLEMENU m_descriptor = nullptr;
};

// Escape in the object's window ends its activation, as a server's own window does.
LRESULT CALLBACK FakeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE)
        if (auto* object = (FakeObject*)GetWindowLongPtrA(window, GWLP_USERDATA)) {
            // Deactivation calls the site and frame, which may drop their references. The extra
            // one keeps the object alive until the call returns.
            object->AddRef();
            static_cast<IOleInPlaceObject*>(object)->InPlaceDeactivate();
            object->Release();
            // The window has been destroyed by now, so the key is not passed on to the default
            // procedure.
            return 0;
        }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Makes embedded objects only, because m_link keeps its default of false. Links come from
// FakeInsert.
class FakeFactory : public IClassFactory {
public:
    explicit FakeFactory(REFCLSID clsid) : m_clsid(clsid) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --m_refs;
        if (!left) delete this;
        return left;
    }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* object = new FakeObject(m_clsid);
        const HRESULT hr = object->QueryInterface(iid, out);
        // Drops the creator's reference. After a successful query the count goes from 2 to 1 and
        // the caller owns the object; after a failed one it goes from 1 to 0 and the object is
        // deleted.
        object->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    virtual ~FakeFactory() = default;
    CLSID m_clsid;
    ULONG m_refs = 1;
};

// Sets a key's default value and creates missing parent keys on the way, so writing Verb\0 also
// makes Verb. A key that cannot be opened is skipped without a report.
void SetValue(const std::string& key, const char* value) {
    HKEY opened = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(opened, nullptr, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
    RegCloseKey(opened);
}

std::string ClassKey(REFCLSID clsid) {
    WCHAR wide[64];
    StringFromGUID2(clsid, wide, 64);
    char text[64];
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return std::string("CLSID\\") + text;
}

// Works from the leaves up, because RegDeleteKeyA refuses a key that still has subkeys.
void DeleteTree(const std::string& key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return;
    char name[256];
    for (;;) {
        // Reset on every turn, since the call overwrites it with the length of the name found.
        DWORD size = sizeof name;
        // The index stays 0 because each deletion moves the next subkey to the front.
        if (RegEnumKeyExA(opened, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        DeleteTree(key + "\\" + name);
    }
    RegCloseKey(opened);
    RegDeleteKeyA(HKEY_CLASSES_ROOT, key.c_str());
}

} // namespace

int& FakeLinkUpdates() {
    static int updates = 0;
    return updates;
}

// Shared by all fake objects: a failure set here applies to every later save until the test puts
// S_OK back.
HRESULT& FakeSaveResult() {
    static HRESULT result = S_OK;
    return result;
}

HRESULT& FakeLinkUpdateResult() {
    static HRESULT result = S_OK;
    return result;
}

std::vector<FakeVerbRun>& FakeVerbsRun() {
    static std::vector<FakeVerbRun> runs;
    return runs;
}

// Registering a name again returns the same number, so every call agrees on the format.
CLIPFORMAT FakeFormat() { return (CLIPFORMAT)RegisterClipboardFormatA("Tes Fake Drawing Data"); }

// The registration lasts as long as this object, so a test has to keep it while the class is in
// use.
FakeClassRegistration::FakeClassRegistration(const FakeClass& fake) : m_key(ClassKey(fake.clsid)) {
    SetValue(m_key, fake.name);
    SetValue(m_key + "\\AuxUserType\\2", fake.shortName);
    // Each value holds the verb's name, its menu flags and its attributes, where 2 puts it on the
    // container's menu. The key's number is what DoVerb receives, so Fail arrives there as 2.
    SetValue(m_key + "\\Verb\\0", "&Edit,0,2");
    SetValue(m_key + "\\Verb\\1", "&Open,0,2");
    SetValue(m_key + "\\Verb\\2", "&Fail,0,2");
    // A null leaves the key out, and the class then declares no readable formats.
    if (fake.reads) SetValue(m_key + "\\Conversion\\Readable\\Main", fake.reads);
    SetValue(m_key + "\\Insertable", "");
    if (fake.control) SetValue(m_key + "\\Control", "");
    auto* factory = new FakeFactory(fake.clsid);
    CoRegisterClassObject(fake.clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie);
    // COM holds its own reference to the factory from the registration, so ours can go; revoking
    // the class gives up COM's.
    factory->Release();
}

FakeClassRegistration::~FakeClassRegistration() {
    if (m_cookie) CoRevokeClassObject(m_cookie);
    DeleteTree(m_key);
}

FakeInPlaceState& FakeInPlace() {
    static FakeInPlaceState state;
    static bool registered = false;
    // The flag turns true only when registration succeeds, so a failed attempt is repeated at the
    // next call.
    if (!registered) {
        WNDCLASSA c = {};
        c.lpfnWndProc = FakeWindowProc;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "TesFakeInPlace";
        registered = RegisterClassA(&c) != 0;
    }
    return state;
}

// Builds the object and its storage by hand and inserts them, without going through the class
// factory. The result is that of InsertObject, or of the first step that stopped it.
HRESULT FakeInsert(CMrvRichEdit* editor, REFCLSID clsid, DWORD flags) {
    IRichEditOle* ole = editor->RichEditOle();
    if (!ole) return E_NOINTERFACE;
    IStorage* storage = nullptr;
    // With no name given this makes a temporary file, which is deleted when the last reference to
    // the storage goes.
    HRESULT hr = StgCreateDocfile(nullptr,
                                  STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE, 0,
                                  &storage);
    if (FAILED(hr)) return hr;
    WriteClassStg(storage, clsid);
    LPOLESTR name = nullptr;
    // The name is read from the registry, so the class should be registered before an object is
    // inserted.
    OleRegGetUserType(clsid, USERCLASSTYPE_FULL, &name);
    WriteFmtUserTypeStg(storage, FakeFormat(), name);
    CoTaskMemFree(name);
    // The site the container gives the objects it makes itself.
    IOleClientSite* site = nullptr;
    editor->GetObjectSite(&site);
    // REO_LINK in the flags also switches on the object's link interfaces, so the editor's record
    // and the object agree.
    auto* object = new FakeObject(clsid, (flags & REO_LINK) != 0);
    object->SetClientSite(site);
    REOBJECT r = {};
    r.cbStruct = sizeof r;
    // The object goes in at the selection, so the caller chooses the place by setting it first.
    r.cp = REO_CP_SELECTION;
    r.clsid = clsid;
    r.poleobj = object;
    r.pstg = storage;
    r.polesite = site;
    r.sizel = { 1000, 1000 };
    r.dvaspect = DVASPECT_CONTENT;
    r.dwFlags = REO_RESIZABLE | flags;
    hr = ole->InsertObject(&r);
    // The editor counts the references it keeps, so those taken here are released whether or not
    // the insertion succeeded.
    object->Release();
    storage->Release();
    if (site) site->Release();
    return hr;
}
