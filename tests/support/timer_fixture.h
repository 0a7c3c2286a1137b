// Timers fired on demand: a test lets the code start its window timers as usual, checks
// that one is running, and runs its WM_TIMER handling when it chooses.
#pragma once

#include <windows.h>

// Delivers WM_TIMER for the timer id to the window now, as the message loop would.
LRESULT TesFireTimer(HWND window, UINT_PTR id);
// Waits up to `milliseconds` for a real WM_TIMER of the id and takes it off the queue
// without handling it: true when the timer is running.
bool TesTimerIsRunning(HWND window, UINT_PTR id, DWORD milliseconds = 2000);
