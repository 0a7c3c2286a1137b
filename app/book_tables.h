// The book window's handler tables and timers: one call registers every table
// on the window at start-up.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"

// Registers the handlers of the book window's tables in their order and under
// their store-mode conditions; 0 when a registration failed.
int AppRegisterBookHandlers(HWND window);
// WM_SETTINGCHANGE handler of the book window.
int AppOnSettingChange(PumpMsg* msg, uintptr_t* data);
// Transient WM_TIMER handler of the rich-edit preload timer 107.
int AppRichEditPreload(PumpMsg* msg, uintptr_t* data);
