// Store calls of the book window that the store library may not export yet: each
// is found by name in the loaded store library, and while it is missing the
// window behaves as with the standalone store (every section kind, no dispatch
// step, no per-window set-up).
#include "book_window_links.h"

#include "rovuvo.h"
#include "tsutil.h"

static FARPROC StoreProc(const char* name) {
    HMODULE store = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            (LPCSTR)(void*)&BackInit, &store))
        return nullptr;
    return GetProcAddress(store, name);
}

BOOL AppStoreHasAddressSection(void) {
    auto proc = (BOOL(*)(void))(void*)StoreProc("BackHasAddressSection");
    if (!proc) {
        TES_NOT_YET_BUILT("BackHasAddressSection");
        return TRUE;
    }
    return proc();
}

BOOL AppStoreRestrictSections(void) {
    auto proc = (BOOL(*)(void))(void*)StoreProc("BackRestrictSections");
    if (!proc) {
        TES_NOT_YET_BUILT("BackRestrictSections");
        return FALSE;
    }
    return proc();
}

BOOL AppStoreSetMessageDispatcher(LRESULT (*dispatch)(HWND, MSG*)) {
    auto proc = (BOOL(*)(LRESULT (*)(HWND, MSG*)))(void*)StoreProc("BackSetMessageDispatcher");
    if (!proc) {
        TES_NOT_YET_BUILT("BackSetMessageDispatcher");
        return TRUE; // the store runs no message loop of its own to hand it to
    }
    return proc(dispatch);
}

BOOL AppStoreWindowInit(HWND window, int reserved) {
    auto proc = (int (*)(HWND, int))(void*)StoreProc("BackWindowInit");
    if (!proc) {
        TES_NOT_YET_BUILT("BackWindowInit");
        return TRUE; // the store keeps no per-window state
    }
    return proc(window, reserved) != 0;
}
