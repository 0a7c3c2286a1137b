// What the bubble code's files share: its states, the clock seams and the steps that the
// hover check and the menu handlers both take.
#pragma once

#include "bubble.h"

// Per book window, from loading to the window's end (six words, zero-filled local memory).
struct BubbleMenuState {
    DWORD restStart;
    BOOL shown;
    UINT item;
    POINT at;
    BOOL menuTimer;
    BOOL selectAfterRest;   // the handler showing the next items at once is in place
};

// Made each time bubble help is turned on (zero-filled local memory).
struct BubbleHoverState {
    DWORD restStart;
    BOOL shown;
    POINT at;
};

DWORD BubbleNow();
POINT BubblePointer();
// Item 9002 is checked; raises error 5 when the window has no menu.
BOOL BubbleIsOn(HWND window);
// Fetches an entry point; raises error 5 naming it when missing.
FARPROC BubbleEntry(HMODULE library, const char* name);
// Shows text at the client point (y already below the pointer); raises 1 when refused.
void BubbleShow(HWND window, HMODULE library, const char* text, POINT client);
// The bubble text of the object under a client point: 5495, then a string or 5496. A
// LocalAlloc'd text the caller frees, or none.
char* BubbleObjectText(HWND window, POINT client, PumpObject* only);
// The text of a menu item's bubble, or none (LocalAlloc'd).
char* BubbleMenuItemText(HWND window, UINT item);
// A list command's item of its section's list (text kind 8); a LocalAlloc text or null.
char* BubbleListItemText(HWND window, PumpObject* object, UINT id);
// Sends 1029 or 1031 to the date tool bar when there is one.
void BubbleTellDateTracker(HWND window, UINT message, WPARAM wParam);
// The WM_MENUSELECT handler and the menu's end (5374), with caller data {state, library}.
int BubbleMenuSelect(PumpMsg* msg, uintptr_t* data);
int BubbleMenuEnd(PumpMsg* msg, uintptr_t* data);
