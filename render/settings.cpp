// The four settings wrappers over the utility library's profile calls (a write
// tells the window's handlers which key changed) and the program file's folder.
#include <string.h>

#include "settings.h"
#include "tsutil.h"

namespace {

const int kSettingsIniString = 9;  // the settings INI file's name in the resource library

// The INI file the utility library falls back on; NULL when the resource library lacks it.
const char* SettingsIniFile() {
    static char name[MAX_PATH];
    static bool read;
    if (!read) {
        HMODULE resources = UtilGetResourceModule();
        if (resources && LoadStringA(resources, kSettingsIniString, name, (int)sizeof name) <= 0) name[0] = 0;
        read = true;
    }
    return name[0] ? name : nullptr;
}

void AnnounceChange(HWND window, const char* key) {
    PumpRaiseEventEvent(window, PUMP_MSG_SETTING_CHANGED, 0, (LPARAM)key, nullptr, nullptr);
}

}  // namespace

int AppReadSettingInt(const char* key, const char* name, int def, int flag) {
    return UtilGetProfileInt(key, name, def, SettingsIniFile(), flag);
}

int AppReadSettingString(const char* key, const char* name, const char* def, char* buffer, int size, int flag) {
    return UtilGetProfileString(key, name, def, buffer, size, SettingsIniFile(), flag);
}

BOOL AppWriteSettingInt(HWND window, const char* key, const char* name, int value, int flag) {
    BOOL written = UtilWriteProfileInt(key, name, value, SettingsIniFile(), flag);
    AnnounceChange(window, key);
    return written;
}

BOOL AppWriteSettingString(HWND window, const char* key, const char* name, const char* text, int flag) {
    BOOL written = UtilWriteProfileString(key, name, text, SettingsIniFile(), flag);
    AnnounceChange(window, key);
    return written;
}

int AppGetProgramFolder(char* buffer, int size) {
    if (!buffer || size < 0) return 0;
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        buffer[0] = 0;
        return 0;
    }
    char* slash = strrchr(path, '\\');
    if (slash) *slash = 0;
    int copied = (int)strlen(path);
    if (copied > size) copied = size;
    memcpy(buffer, path, (size_t)copied);
    buffer[copied] = 0;
    return copied;
}
