// The main window opens where it was left: the saved rectangle, maximised, or centred at
// its default size while Ctrl is held.
#include <gtest/gtest.h>

#include <windows.h>

#include "message_boxes.h"
#include "start_fixture.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// Each case writes both settings under the current user's key, starts the program, copies what the
// window looks like and shuts it down before checking. The registry values and the thread's key
// state outlast a start, so each case sets the settings again and the test's end removes the saved
// place.
const char kSettingsKey[] = "Software\\Kelva\\Tessarine\\99.1\\Settings";

void SetPlacement(const char* lastPos, int maximized) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kSettingsKey, &key), ERROR_SUCCESS);
    // The length takes in the closing null, which REG_SZ data must carry. A null lastPos deletes
    // the value, so the next start finds no saved place.
    if (lastPos) RegSetValueExA(key, "LastPos", 0, REG_SZ, (const BYTE*)lastPos, (DWORD)strlen(lastPos) + 1);
    else RegDeleteValueA(key, "LastPos");
    DWORD value = (DWORD)maximized;
    RegSetValueExA(key, "Maximized", 0, REG_DWORD, (const BYTE*)&value, sizeof value);
    RegCloseKey(key);
}

void HoldCtrl(bool held) {
    BYTE state[256];
    GetKeyboardState(state);
    // The high bit, 0x80, means the key is down. SetKeyboardState changes the calling thread's
    // table only, so the start must run on this same thread.
    state[VK_CONTROL] = held ? 0x80 : 0;
    SetKeyboardState(state);
}

struct Opened {
    RECT rect;
    BOOL zoomed;
};

Opened StartAndLook() {
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    Opened seen = {};
    EXPECT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNORMAL, &window), 1);
    if (window) {
        GetWindowRect(window, &seen.rect);
        seen.zoomed = IsZoomed(window);
        AppShutdown(GetModuleHandleA(nullptr), window);
    }
    StartCleanUp();
    return seen;
}

}  // namespace

TEST(StartupPlacement, TheWindowOpensWhereItWasLeftMaximisedOrCentredWithCtrl) {
    SetPlacement("10,20,700,500", 0);
    Opened left = StartAndLook();
    EXPECT_EQ(left.rect.left, 10);
    EXPECT_EQ(left.rect.top, 20);
    // The saved text holds a width and height, not a far corner: 10 and 700 put the right edge at
    // 710.
    EXPECT_EQ(left.rect.right - left.rect.left, 700);
    EXPECT_EQ(left.rect.bottom - left.rect.top, 500);
    EXPECT_FALSE(left.zoomed);

    SetPlacement("10,20,700,500", 1);
    EXPECT_TRUE(StartAndLook().zoomed);

    // Ctrl held: the saved place is ignored and the default size is centred on the screen.
    SetPlacement("10,20,700,500", 1);
    HoldCtrl(true);
    Opened centred = StartAndLook();
    HoldCtrl(false);
    EXPECT_FALSE(centred.zoomed);
    int width = centred.rect.right - centred.rect.left, height = centred.rect.bottom - centred.rect.top;
    EXPECT_NE(centred.rect.left, 10);
    // One pixel of slack covers rounding when the space left over is odd.
    EXPECT_LE(abs(centred.rect.left - (GetSystemMetrics(SM_CXSCREEN) - width) / 2), 1);
    EXPECT_LE(abs(centred.rect.top - (GetSystemMetrics(SM_CYSCREEN) - height) / 2), 1);
    SetPlacement(nullptr, 0);
}
