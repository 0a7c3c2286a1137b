/*
 * Stores the window rectangle as text and clears the maximised flag in the user's registry; a 1920
 * x 1080 screen gives "0,0,1440,810".
 */
#include "start_placement.h"

#include <windows.h>

#include <cstring>

void SaveLargeStartPlacement() {
    char lastPos[64];
    wsprintfA(lastPos, "0,0,%d,%d", GetSystemMetrics(SM_CXSCREEN) * 3 / 4, GetSystemMetrics(SM_CYSCREEN) * 3 / 4);
    HKEY key;
    if (RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Kelva\\Tessarine\\99.1\\Settings", &key) != ERROR_SUCCESS) return;
    // The added 1 stores the terminating null, which REG_SZ data includes.
    RegSetValueExA(key, "LastPos", 0, REG_SZ, (const BYTE*)lastPos, (DWORD)strlen(lastPos) + 1);
    DWORD zero = 0;
    RegSetValueExA(key, "Maximized", 0, REG_DWORD, (const BYTE*)&zero, sizeof zero);
    RegCloseKey(key);
}
