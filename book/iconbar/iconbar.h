// The program's side of the icon bar: the table of the bars the control announced, the
// stored place of a floating bar, the room docked bars take from the book, hiding and
// showing every bar, the link-mode buttons and the launch commands. The arithmetic is
// kept apart from the windows so it is checked on its own.
#pragma once

#include <windows.h>

#include "pump.h"
#include "platform/iconbar/include/radadi90.h"

// The bars' table: 20 bars at most for the process.
enum { ICON_BAR_MAX_BARS = 20 };
enum { ICON_BAR_LEFT = 1, ICON_BAR_TOP = 2, ICON_BAR_RIGHT = 3, ICON_BAR_BOTTOM = 4, ICON_BAR_FLOATING = 5 };

struct IconBarEntry {
    DWORD barId;      // 0: free
    DWORD showAgain;  // shown before the bars were hidden
    BYTE side;        // the side it was last docked on
};

IconBarEntry* BookIconBarTable(void);
void BookIconBarClearTable(void);
// The entry of a bar, added when missing; none when the table is full.
IconBarEntry* BookIconBarFindOrAdd(DWORD barId);
// The side of a bar in the table; -1 (and side 2) when it is not there.
int BookIconBarFind(DWORD barId, BYTE* side);

// "GlyphTileRect" read as a floating bar's rectangle (stored top, left, bottom, right);
// an unreadable, empty, inverted or wholly off-screen rectangle gives the default
// (100, 100, 400, 400), since a bar placed there could not be reached again.
RECT BookIconBarReadRect(const char* text, const RECT* virtualScreen);
// "GlyphTileSize" as an image size: only 2 and 3 have images, anything else reads as 2.
BYTE BookIconBarImageSize(int stored);

// What one docked bar takes from the book's area.
struct IconBarPlacement {
    BYTE side;
    RECT rect;
};
// The book's area left by the docked bars; floating ones take no room.
RECT BookIconBarShrink(RECT area, const IconBarPlacement* bars, int count);

// The layout handler (13725) and the handlers of commands 3006 and 3007 live in the book
// window's tables; the control's messages are named here.
int BookIconBarLayout(PumpMsg* msg, uintptr_t* data);

// Test seam: how a companion program is started (path beside the program, arguments).
typedef BOOL (*IconBarStartProc)(HWND owner, const char* file, const char* args);
void BookLaunchSetStarter(IconBarStartProc start);
// Test seam: how the control's library is loaded (each path tried in turn); none: LoadLibraryA.
typedef HMODULE (*IconBarLoadProc)(const char* path);
void BookIconBarSetLoader(IconBarLoadProc load);

// The control's notification callback (the host record's seventh service): the book
// window, the control, the bar that calls, its code, a value and an out pointer.
LRESULT BookIconBarNotify(HWND window, HWND control, DWORD bar, int code, LPARAM value, void* out);

// The control's library and window class (the library registers the class when loaded).
#define ICON_BAR_LIBRARY_NAME "radadi90.dll"
#define ICON_BAR_CLASS GLYPH_CONTROL_CLASS
// The WM_COMMAND pre-handler at the head of the book window's chain, and the window it
// remembered for date and time insertion.
int BookIconBarCommandFilter(PumpMsg* msg, uintptr_t* data);
HWND BookIconBarRememberedWindow(void);
