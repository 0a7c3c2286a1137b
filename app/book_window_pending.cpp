// Extension libraries of the book window, until the extension host is built: a
// machine without extensions starts normally; one that lists extensions is told
// they cannot be loaded yet.
#include "book_window_links.h"

#include "tsutil.h"

int ExtLoadAll(HWND) {
    TES_NOT_YET_BUILT("ExtLoadAll");
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, APP_EXTENSION_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
    DWORD subkeys = 0;
    LONG rc = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr);
    RegCloseKey(key);
    if (rc == ERROR_SUCCESS && subkeys == 0) return 1;
    UtilRaiseError(1, "Extension libraries cannot be loaded yet.");
    return 0;
}
