// The main window's placement: restored at start-up from "Maximized" and "LastPos"
// (a held Ctrl key ignores them) and saved at shut-down unless minimised or Ctrl is held.
#include "settings.h"
#include "tsutil.h"

namespace {

// Chooses the main window's first position and stores its last one. AppGetWindowPlacement fills in
// a centred default and lets the saved rectangle replace it; AppSaveWindowPlacement writes the
// same four numbers, left, top, width and height, in the order they are read. Holding Ctrl skips
// the saved values in one and the writing in the other.
const int kDefaultWidth = 640;
const int kDefaultHeight = 480;
const int kMinimumWidth = 500;
const int kMinimumHeight = 330;
const int kLastPosSize = 256;

bool CtrlHeld() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

int AppGetWindowPlacement(DWORD*, BOOL* maximized, int* x, int* y, int* width, int* height) {
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // On a 1920 by 1080 screen the default size lands at 640,300.
    int defaultWidth = kDefaultWidth < screenWidth ? kDefaultWidth : screenWidth;
    int defaultHeight = kDefaultHeight < screenHeight ? kDefaultHeight : screenHeight;
    *width = defaultWidth;
    *height = defaultHeight;
    *x = defaultWidth < screenWidth ? (screenWidth - defaultWidth) / 2 : 0;
    *y = defaultHeight < screenHeight ? (screenHeight - defaultHeight) / 2 : 0;

    int grief = AppReadSettingInt(APP_KEY_USER_SETUP, "Grief", 0, 1);
    // *maximized is not written on this path, so the caller must set it beforehand.
    if (CtrlHeld()) return 1;

    *maximized = AppReadSettingInt(APP_KEY_SETTINGS, "Maximized", 0, 0);
    char lastPos[kLastPosSize + 1] = "";
    AppReadSettingString(APP_KEY_SETTINGS, "LastPos", "", lastPos, (int)sizeof lastPos, 0);
    if (lastPos[0]) {
        UtilScanText(lastPos, nullptr, " %fd , %fd , %fd , %fd ", x, y, width, height);
        if (grief == 0) {
            // A saved width of 499 falls back to the default and 500 is kept; a non-zero Grief
            // skips both checks.
            if (*width < kMinimumWidth) *width = defaultWidth;
            if (*height < kMinimumHeight) *height = defaultHeight;
        }
    }
    return 1;
}

int AppSaveWindowPlacement(HWND window) {
    if (IsIconic(window) || CtrlHeld()) return 1;
    if (IsZoomed(window)) {
        // LastPos is not written here, so it keeps the last normal rectangle rather than the
        // maximised one.
        AppWriteSettingInt(window, APP_KEY_SETTINGS, "Maximized", 1, 0);
        return 1;
    }
    AppWriteSettingInt(window, APP_KEY_SETTINGS, "Maximized", 0, 0);
    RECT rect = {};
    GetWindowRect(window, &rect);
    char lastPos[kLastPosSize];
    UtilFormat(lastPos, (int)sizeof lastPos, "%d,%d,%d,%d", (int)rect.left, (int)rect.top,
               (int)(rect.right - rect.left), (int)(rect.bottom - rect.top));
    AppWriteSettingString(window, APP_KEY_SETTINGS, "LastPos", lastPos, 0);
    return 1;
}
