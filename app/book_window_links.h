// Services of the start-up, stock objects and settings code that the book
// window's creation, start-up and destruction call, and the store calls it
// looks up in the store library at run time.
#pragma once

#include <windows.h>

// Data exchange server of the window.
int DdeServerStart(HWND window);
void DdeServerStop(HWND window);
// The splash window, removed when start-up is finished.
void BookDestroySplash(void);
// One step of every message loop; 0 when a modeless window or an accelerator took the message.
int AppDispatchMessage(HWND window, MSG* message);
// Stock objects and colours of the window.
int AppInitWindowColours(HWND window);
void BookDeleteStockObjects(HWND window, int all);
// Settings and placement.
void AppSaveWindowPlacement(HWND window);
BOOL AppWriteSettingInt(HWND window, const char* key, const char* name, int value, int flag);

// Extension libraries listed under "Software\Kelva\Tessarine\Extension"; 0 fails the start-up.
int ExtLoadAll(HWND window);

// Store calls the shell needs that this store library may not offer yet; each
// is looked up by name and behaves as the standalone store when missing.
BOOL AppStoreHasAddressSection(void);
BOOL AppStoreRestrictSections(void);
// Gives the store the message-dispatch step; FALSE only when the store refused it.
BOOL AppStoreSetMessageDispatcher(int (*dispatch)(HWND, MSG*));
// The store's per-window set-up; FALSE when the store refused it.
BOOL AppStoreWindowInit(HWND window, int reserved);

#define APP_SETTINGS_KEY "Software\\Kelva\\Tessarine\\99.1\\Settings"
#define APP_USERSETUP_KEY "Software\\Kelva\\Tessarine\\99.1\\UserSetup"
#define APP_EXTENSION_KEY "Software\\Kelva\\Tessarine\\Extension"
