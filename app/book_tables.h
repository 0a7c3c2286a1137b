// The book window's handler tables and its own handlers: what the window answers, how
// the start-up message registers it in one pass, and the road by which it closes.
#pragma once

#include <windows.h>

#include "pump.h"

// Registers the window's message, command and object-type tables, in order; 0 when any
// registration failed (the error is pending). The store mode decides the optional rows.
int AppRegisterBookHandlers(HWND window);
// The same for a given store mode: 1 hosted by the groupware store, 2 standalone.
int AppRegisterBookHandlersForMode(HWND window, int storeMode);
// Registers AppOnSettingChange, once the store session and the services have started.
int AppRegisterSettingChangeHandler(HWND window);

// ---- The window's own handlers ----
int AppOnClose(PumpMsg* msg, uintptr_t* data);
int AppOnQueryEndSession(PumpMsg* msg, uintptr_t* data);
int AppOnEndSession(PumpMsg* msg, uintptr_t* data);
int AppOnActivate(PumpMsg* msg, uintptr_t* data);
int AppOnFileOpened(PumpMsg* msg, uintptr_t* data);
int AppOnFileDetach(PumpMsg* msg, uintptr_t* data);
int AppOnSectionRemoved(PumpMsg* msg, uintptr_t* data);
int AppRefreshEntryPages(PumpMsg* msg, uintptr_t* data);
int AppHighlightRightPage(PumpMsg* msg, uintptr_t* data);
int AppHighlightLeftPage(PumpMsg* msg, uintptr_t* data);
int AppOnPaletteChanged(PumpMsg* msg, uintptr_t* data);
int AppOnStoreChange(PumpMsg* msg, uintptr_t* data);
int AppOnSettingChange(PumpMsg* msg, uintptr_t* data);
// Clean-up of the bubble-help command: releases the library kept in caller word 1.
int AppFreeBubbleLibrary(HWND window, uintptr_t* data);

// Object id of the section tab bar and the type of a section tab.
#define APP_SECTION_TAB_PARENT_ID 0x80000200u
#define APP_SECTION_TAB_TYPE 11u

// Whether a pointer that came with a message may be written for size bytes. Any process
// can send the window a message, so a handler that answers through a pointer checks it.
BOOL AppIsWritableBuffer(const void* pointer, size_t size);
