// The book window's own handlers beside the refresh queue: draining the queue, the clipboard
// chain's paste check, turning to the neighbouring section and deleting the selected entries.
#pragma once

#include <windows.h>

#include "pump.h"
#include "refresh.h"

// Message 5360: refreshes each node in order; a failed refresh keeps it and the rest.
int AppDrainRefreshQueue(PumpMsg* msg, uintptr_t* data);
// WM_DRAWCLIPBOARD: passed on to the next viewer, then the paste check and the clipboard tool.
int AppOnDrawClipboard(PumpMsg* msg, uintptr_t* data);

// A turn of the book (the arguments of BookTurnTo after the window).
struct AppSectionTurn {
    int mode;
    SectionInstance* target;
    int page;
    int side;
};
// Where turning to the previous or next section goes: the neighbouring section's chosen
// page, or a cover when none lies that way. False when there is no current section or the
// section refused.
BOOL AppFindSectionTurn(HWND window, BOOL forward, AppSectionTurn* turn);

// Message 5930: deletes the selected entries, several in one write transaction.
int AppDeleteSelectedEntries(PumpMsg* msg, uintptr_t* data);

// Object id of the paste button.
#define APP_PASTE_BUTTON_ID 0x80000121u
// The clipboard text that starts the credits display.
#define APP_CREDITS_WORD "Uoucidly"
