// The settings wrappers every floor reads and writes the program's settings through; a write is
// announced to the window's handlers.
#pragma once

#include <windows.h>

#define APP_KEY_SETTINGS "Software\\Kelva\\Tessarine\\99.1\\Settings"
#define APP_KEY_USER_SETUP "Software\\Kelva\\Tessarine\\99.1\\UserSetup"

// The flag goes to the utility library unchanged (it says where the setting lives).
int AppReadSettingInt(const char* key, const char* name, int def, int flag);
int AppReadSettingString(const char* key, const char* name, const char* def, char* buffer, int size, int flag);
// Writes, then raises PUMP_MSG_SETTING_CHANGED on window with lParam = key (also
// when the write failed, so that readers look again). Answers the write's result.
BOOL AppWriteSettingInt(HWND window, const char* key, const char* name, int value, int flag);
BOOL AppWriteSettingString(HWND window, const char* key, const char* name, const char* text, int flag);
