// The program's modeless windows (editors, pickers): their dialog keys come first in every
// message loop, and operations that need the book to themselves close them first. Every
// dialog that runs a loop of its own takes its messages through the same step.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"

BOOL AppAddModeless(HWND window, uintptr_t ownerData, uintptr_t cookie);
int AppRemoveModeless(HWND window);
BOOL AppActivateModeless(HWND any, uintptr_t cookie);
BOOL AppHasModeless(void);
// Handler of PUMP_MSG_PREPARE_CHANGE on the book window: 1 go on, 2 stop. Asks to close
// the modeless windows when asked.
int AppCloseModelessQuery(PumpMsg* msg, uintptr_t* data);

// One step of every message loop for a message taken by GetMessage or PeekMessage:
// modeless dialogs first, then the book's accelerators; 0 when one of them took it.
LRESULT AppDispatchMessage(HWND bookWindow, MSG* msg);
// Runs the book's messages while a dialog waits on a modeless window of its own (a picker):
// until the dialog is gone, waiting(dialog, state) answers FALSE, or a quit comes (posted
// again for the outer loop). Touches nothing of a dialog that is gone.
void AppRunWhileWaiting(HWND bookWindow, HWND dialog, BOOL (*waiting)(HWND dialog, void* state), void* state);
