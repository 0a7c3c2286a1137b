// The bubble library's entry points as the program fetches them by name (plain C calls).
#pragma once

#include <windows.h>

extern "C" {
// 1 when the owner window was taken on (a window may register once; again answers 1).
typedef int (*BubbleRegisterProc)(HWND owner);
// The font of the bubbles of every owner; 0 goes back to the system's tooltip font.
typedef int (*BubbleSetFontProc)(HFONT font);
// Shows text at the owner's client point (x, y), moved to stay on the screen; 1 when shown.
// reserved1, placement and reserved2 are kept for callers that pass them.
typedef int (*BubbleHelpProc)(HWND owner, const char* text, int reserved1, int x, int y, int placement,
                              int reserved2);
// Removes the owner's bubble, if one shows.
typedef int (*BubbleEndProc)(HWND owner);
typedef int (*BubbleUnregisterProc)(HWND owner);
}

// The window class of the bubble, for those who look for it on the screen.
#define BUBBLE_WINDOW_CLASS "TesBubble"
// Text wider than this wraps.
#define BUBBLE_WRAP_WIDTH 300
