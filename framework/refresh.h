// The deferred refresh queue (sections ask for their pages to be shown again; the book
// window drains the queue once, on message 5360) and the book-window handlers beside it:
// the paste check, the key handler of an open book, deleting the selected entries and the
// credits trigger.
#pragma once

#include <windows.h>

#include "pump.h"

struct SectionInstance;

// One node of the process-wide queue (a zero-filled local block).
struct DeferredRefresh {
    DeferredRefresh* prev;
    DeferredRefresh* next;
    SectionInstance* section;
    int key;     // a page of the section, or -1 for whatever page of it is on show
    DWORD flags; // passed on with the refresh (message 5441's wParam)
};

// Queues a refresh; the first request on an empty queue posts 5360 to the window.
int AppQueueRefresh(HWND window, SectionInstance* section, int key);
int AppQueueRefreshFlags(HWND window, SectionInstance* section, int key, DWORD flags);
// Waits while a mouse button is held in the active window, then queues with key -1.
int AppQueueEntryRefresh(HWND window, SectionInstance* section);
int AppQueueEntryRefreshFlags(HWND window, SectionInstance* section, DWORD flags);
// Drops the nodes of the section, or every node for none. Answers 1.
int AppCancelEntryRefresh(HWND window, SectionInstance* section);
// The first node of the queue, or none.
DeferredRefresh* AppGetRefreshQueue(void);

// Message 5360: refreshes each node in order; a failed refresh keeps it and the rest.
int AppDrainRefreshQueue(PumpMsg* msg, uintptr_t* data);

// The clipboard check that enables or disables pasting.
int AppPasteFormatsCheck(HWND window, BOOL update);
int AppOnDrawClipboard(PumpMsg* msg, uintptr_t* data);
// WM_KEYDOWN while a book is open.
int AppBookKeyDown(PumpMsg* msg, uintptr_t* data);

// The pair a section is asked with (message 5456) and answers in place: where to open it.
struct AppTurnTarget {
    SectionInstance* section;
    int page;
};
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
// Object event 5931 of the clipboard tool dropped on the trash.
int AppCreditsTrigger(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);

// Object id of the paste button.
#define APP_PASTE_BUTTON_ID 0x80000121u
// The clipboard text that starts the credits display.
#define APP_CREDITS_WORD "Uoucidly"
