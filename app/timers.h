// The book window's timers: the minute clock (aligned to the start of a minute), the
// periodic re-reading of the book file and the one-shot rich-edit preload.
#pragma once

#include <windows.h>

#include "pump.h"
#include "timer_ids.h"

// Object id of the book frame, repainted when the day changes.
#define APP_BOOK_FRAME_ID 0x800002C0u

// The re-read interval: a base in seconds and the "FileRefresh" spread (default 120 and
// 1200); start-up sets them from the settings.
void AppSetFileRefreshInterval(DWORD base, DWORD spread);
// The count of seconds at which the book is next re-read: tick modulo the spread, plus
// the base. A spread of 0 means no spread.
DWORD AppFileRefreshNextDue(DWORD tickCount);

// Starts the minute-aligning and file-refresh timers and sets the first due count.
int AppStartBookTimers(HWND window);
// Registers the preload (ended by message 5539) and starts its 30-second timer.
int AppStartRichEditPreload(HWND window);

// WM_TIMER handlers: each answers 1 for another timer id.
int AppMinuteAlignTimer(PumpMsg* msg, uintptr_t* data);
int AppMinuteTimer(PumpMsg* msg, uintptr_t* data);
int AppFileRefreshTimer(PumpMsg* msg, uintptr_t* data);
int AppRichEditPreload(PumpMsg* msg, uintptr_t* data);
