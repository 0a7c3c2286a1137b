// The installation texts: who the program is registered to, the version line and where it
// is installed. The program's own machine settings come first; the system's registration
// stands in for a set-up that wrote none.
#include "tsutil.h"

#include <string.h>

namespace {

const char kSettingsKey[] = "Software\\Kelva\\Tessarine\\99.1\\Settings";
const char kSystemKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion";
const char kVersionLine[] = "Version 99.1";

bool ReadMachineText(const char* key, const char* name, char* buffer, int size) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    // Read whole, then cut to the caller's buffer.
    char value[1024] = "";
    DWORD type = 0, bytes = sizeof value - 1;
    LONG read = RegQueryValueExA(handle, name, nullptr, &type, (BYTE*)value, &bytes);
    RegCloseKey(handle);
    if (read != ERROR_SUCCESS || type != REG_SZ || !value[0]) return false;
    lstrcpynA(buffer, value, size);
    return true;
}

}  // namespace

extern "C" int UtilGetInstallInfo(HMODULE, int kind, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    switch (kind) {
    case 0:
        if (!ReadMachineText(kSettingsKey, "UserName", buffer, size))
            ReadMachineText(kSystemKey, "RegisteredOwner", buffer, size);
        break;
    case 1:
        if (!ReadMachineText(kSettingsKey, "Organization", buffer, size))
            ReadMachineText(kSystemKey, "RegisteredOrganization", buffer, size);
        break;
    case 2: lstrcpynA(buffer, kVersionLine, size); break;
    case 3: {
        char path[MAX_PATH];
        DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
        if (n == 0 || n >= sizeof path) break;
        if (char* slash = strrchr(path, '\\')) slash[1] = 0;
        lstrcpynA(buffer, path, size);
        break;
    }
    default: break;
    }
    return (int)strlen(buffer);
}
