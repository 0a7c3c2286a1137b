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

// The section type and kind of the program's own entry format on the clipboard. Opens the
// clipboard: error 17 when another program holds it, 1 when the format is missing or short.
BOOL ClipboardReadPrivateRef(HWND window, DWORD* sectionType, int* kind);
