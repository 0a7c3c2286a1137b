// Services of the start-up, stock objects, settings and timer code that the
// book window's creation, start-up and destruction call (their own headers are
// exchange/exchange.h, book/splash.h, app/startup.h, render/stock.h,
// render/settings.h and app/timers.h), and the store calls it looks up in the
// store library at run time.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "app_state.h"
#include "pump.h"

// Data exchange server of the window.
BOOL DdeServerStart(HWND window);
int DdeServerStop(HWND window);
// The splash window, removed when start-up is finished.
BOOL BookDestroySplash(void);
// One step of every message loop; 0 when a modeless window or an accelerator took the message.
LRESULT AppDispatchMessage(HWND window, MSG* message);
// Stock objects and colours of the window.
int AppInitWindowColours(HWND window);
void BookDeleteStockObjects(HWND window, BOOL all);
// Settings and placement.
int AppSaveWindowPlacement(HWND window);
BOOL AppWriteSettingInt(HWND window, const char* key, const char* name, int value, int flag);
// Transient WM_TIMER handler of the rich-edit preload timer 107.
int AppRichEditPreload(PumpMsg* msg, uintptr_t* data);

// Store calls the shell needs that this store library may not offer yet; each
// is looked up by name and behaves as the standalone store when missing.
BOOL AppStoreHasAddressSection(void);
BOOL AppStoreRestrictSections(void);
// Gives the store the message-dispatch step; FALSE only when the store refused it.
BOOL AppStoreSetMessageDispatcher(LRESULT (*dispatch)(HWND, MSG*));
// The store's per-window set-up; FALSE when the store refused it.
BOOL AppStoreWindowInit(HWND window, int reserved);
