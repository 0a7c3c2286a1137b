// Services of the entry subsystem that the book window's creation and its
// section instances call.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"

// Registers the divider leaf kind and the entry-command state; 0 fails the window's creation.
BOOL EntryInitWindowState(HWND window);
// Handler of PUMP_MSG_PAGES_CHANGED registered per section instance.
int EntryInvalidatePageObjects(PumpMsg* msg, uintptr_t* data);
