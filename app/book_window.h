// The main book window ("PkBook"): its class procedure, its creation with the
// data block and the section kinds, the deferred start-up, the end of start-up
// and the destruction in order.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"
#include "timer_ids.h"

// Framework flags of the book window's record.
#define APP_BOOK_PUMP_FLAGS 0x3171

#define APP_BOOK_MIN_TRACK_WIDTH 542
#define APP_BOOK_MIN_TRACK_HEIGHT 440

LRESULT CALLBACK AppMainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL AppCreateBookWindow(HWND window);
// Handler of PUMP_MSG_POST_CREATE (wParam the show state, lParam the command line after the switch).
int AppOnStartupMessage(PumpMsg* msg, uintptr_t* data);
// Handler of PUMP_MSG_STARTUP_DONE, once.
int AppStartupFinish(PumpMsg* msg, uintptr_t* data);
void AppDestroyBookWindow(HWND window);
void AppSetTrackSize(HWND window, MINMAXINFO* info);
void AppChangeClipboardChain(HWND window, HWND leaving, HWND successor);

// The due count of the file-refresh timer from the tick count and the "FileRefresh" setting.
DWORD AppFileRefreshDue(DWORD ticks, int fileRefresh);
