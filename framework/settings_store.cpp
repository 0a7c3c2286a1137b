// The four settings wrappers over the utility library's profile calls: every floor reads and
// writes the program's settings through them, and a write tells the window's handlers which key
// changed.
#include "settings_store.h"

#include "pump.h"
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
