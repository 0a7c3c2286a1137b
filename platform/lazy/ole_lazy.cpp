// OLE's library and the remote-call and object libraries it brings in take milliseconds to
// load and nothing before the book window's set-up calls them: the modules that call OLE link
// this instead of its import library.
#include "lazy_import.h"

#include <ole2.h>

namespace {

// Passed by name to each entry below, whose stub calls it while its slot is still unbound. Once
// LazyBind has filled a slot, calls through it no longer come here, so this runs about once for
// each OLE function used, not once for each call.
HMODULE Ole() {
    // The static makes the load happen once, and threads arriving together wait for the first to
    // finish. A null result is kept too: after a failed load no stub tries again, and each goes on
    // giving its failure answer until the process ends. The handle is not freed here because bound
    // slots hold addresses inside the library. As this loads a library, a first call must not come
    // from a DllMain, which runs under the loader lock.
    static HMODULE library = LoadLibraryA("ole32.dll");
    return library;
}

}  // namespace

// The number in each entry is the size of its arguments on the 32-bit stack and forms part of the
// slot's link name there: two pointers make CLSIDFromString 8, giving __imp__CLSIDFromString@8,
// and seven arguments of four bytes make OleCreate 28. A wrong number names a slot that no 32-bit
// caller refers to; 64-bit builds ignore it. The argument list must repeat the parameters in
// order. When binding fails, E_FAIL comes back and the out parameters are left unwritten, so
// callers must test the result first; the void entries simply do nothing.
TES_LAZY(Ole, HRESULT, OleInitialize, 4, E_FAIL, (LPVOID reserved), (reserved))
TES_LAZY_VOID(Ole, OleUninitialize, 0, (void), ())
TES_LAZY(Ole, HRESULT, CLSIDFromString, 8, E_FAIL, (LPCOLESTR text, LPCLSID clsid), (text, clsid))
TES_LAZY_VOID(Ole, CoTaskMemFree, 4, (LPVOID p), (p))
TES_LAZY(Ole, HRESULT, CreateILockBytesOnHGlobal, 12, E_FAIL, (HGLOBAL h, BOOL release, ILockBytes** out),
         (h, release, out))
TES_LAZY(Ole, HRESULT, GetHGlobalFromILockBytes, 8, E_FAIL, (ILockBytes* bytes, HGLOBAL* out), (bytes, out))
TES_LAZY(Ole, HRESULT, StgCreateDocfileOnILockBytes, 16, E_FAIL,
         (ILockBytes* bytes, DWORD mode, DWORD reserved, IStorage** out), (bytes, mode, reserved, out))
TES_LAZY(Ole, HRESULT, StgOpenStorageOnILockBytes, 24, E_FAIL,
         (ILockBytes* bytes, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved, IStorage** out),
         (bytes, priority, mode, exclude, reserved, out))
TES_LAZY(Ole, HRESULT, OleCreate, 28, E_FAIL,
         (REFCLSID clsid, REFIID iid, DWORD render, LPFORMATETC format, LPOLECLIENTSITE site, LPSTORAGE storage,
          LPVOID* out),
         (clsid, iid, render, format, site, storage, out))
TES_LAZY(Ole, HRESULT, OleCreateDefaultHandler, 16, E_FAIL,
         (REFCLSID clsid, LPUNKNOWN outer, REFIID iid, LPVOID* out), (clsid, outer, iid, out))
TES_LAZY(Ole, HRESULT, OleCreateFromData, 28, E_FAIL,
         (LPDATAOBJECT data, REFIID iid, DWORD render, LPFORMATETC format, LPOLECLIENTSITE site, LPSTORAGE storage,
          LPVOID* out),
         (data, iid, render, format, site, storage, out))
TES_LAZY(Ole, HRESULT, OleCreateFromFile, 32, E_FAIL,
         (REFCLSID clsid, LPCOLESTR file, REFIID iid, DWORD render, LPFORMATETC format, LPOLECLIENTSITE site,
          LPSTORAGE storage, LPVOID* out),
         (clsid, file, iid, render, format, site, storage, out))
TES_LAZY(Ole, HRESULT, OleCreateLinkFromData, 28, E_FAIL,
         (LPDATAOBJECT data, REFIID iid, DWORD render, LPFORMATETC format, LPOLECLIENTSITE site, LPSTORAGE storage,
          LPVOID* out),
         (data, iid, render, format, site, storage, out))
TES_LAZY(Ole, HRESULT, OleCreateLinkToFile, 28, E_FAIL,
         (LPCOLESTR file, REFIID iid, DWORD render, LPFORMATETC format, LPOLECLIENTSITE site, LPSTORAGE storage,
          LPVOID* out),
         (file, iid, render, format, site, storage, out))
TES_LAZY(Ole, HRESULT, OleGetClipboard, 4, E_FAIL, (LPDATAOBJECT* out), (out))
TES_LAZY(Ole, HRESULT, OleLoad, 16, E_FAIL, (LPSTORAGE storage, REFIID iid, LPOLECLIENTSITE site, LPVOID* out),
         (storage, iid, site, out))
TES_LAZY(Ole, HRESULT, OleRegGetUserType, 12, E_FAIL, (REFCLSID clsid, DWORD form, LPOLESTR* out), (clsid, form, out))
TES_LAZY(Ole, HRESULT, OleSave, 12, E_FAIL, (LPPERSISTSTORAGE object, LPSTORAGE storage, BOOL same),
         (object, storage, same))
TES_LAZY(Ole, HRESULT, OleSetContainedObject, 8, E_FAIL, (LPUNKNOWN object, BOOL contained), (object, contained))
TES_LAZY(Ole, HRESULT, OleSetMenuDescriptor, 20, E_FAIL,
         (HOLEMENU menu, HWND frame, HWND active, LPOLEINPLACEFRAME inPlaceFrame, LPOLEINPLACEACTIVEOBJECT object),
         (menu, frame, active, inPlaceFrame, object))
TES_LAZY(Ole, HRESULT, ReadFmtUserTypeStg, 12, E_FAIL, (LPSTORAGE storage, CLIPFORMAT* format, LPOLESTR* type),
         (storage, format, type))
TES_LAZY(Ole, HRESULT, WriteFmtUserTypeStg, 12, E_FAIL, (LPSTORAGE storage, CLIPFORMAT format, LPOLESTR type),
         (storage, format, type))
TES_LAZY(Ole, HRESULT, WriteClassStg, 8, E_FAIL, (LPSTORAGE storage, REFCLSID clsid), (storage, clsid))
TES_LAZY(Ole, HRESULT, SetConvertStg, 8, E_FAIL, (LPSTORAGE storage, BOOL convert), (storage, convert))
TES_LAZY_VOID(Ole, ReleaseStgMedium, 4, (LPSTGMEDIUM medium), (medium))
TES_LAZY(Ole, HRESULT, DoDragDrop, 16, E_FAIL, (LPDATAOBJECT data, LPDROPSOURCE source, DWORD allowed, LPDWORD effect),
         (data, source, allowed, effect))
TES_LAZY(Ole, HRESULT, RegisterDragDrop, 8, E_FAIL, (HWND window, LPDROPTARGET target), (window, target))
TES_LAZY(Ole, HRESULT, RevokeDragDrop, 4, E_FAIL, (HWND window), (window))
