// The deferred refresh queue (sections ask for their pages to be shown again; the book
// window drains the queue once, on message 5360), the turn request sections answer, and the
// book-window handlers beside the queue that the book and its files register: the paste
// check, the key handler of an open book and the credits trigger. Their code is the shell's,
// as it reaches into the book's section records and pages (app/refresh.cpp, refresh_handlers.cpp).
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

// The clipboard check that enables or disables pasting.
int AppPasteFormatsCheck(HWND window, BOOL update);
// WM_KEYDOWN while a book is open.
int AppBookKeyDown(PumpMsg* msg, uintptr_t* data);

// The pair a section is asked with (message 5456) and answers in place: where to open it.
struct AppTurnTarget {
    SectionInstance* section;
    int page;
};

// Object event 5931 of the clipboard tool dropped on the trash.
int AppCreditsTrigger(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
