// Bubble help: the short texts that appear below the pointer after it rests a second on
// an object of the book window or on a highlighted menu item, and the F1 topic of a menu
// item. What decides a text is kept apart from the windows so it is checked on its own.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"

// Where a menu item's bubble text comes from.
enum BubbleTextSource {
    BUBBLE_TEXT_NONE = 0,     // no bubble
    BUBBLE_TEXT_STRING,       // the resource string given
    BUBBLE_TEXT_LIST_OBJECT,  // the list-command object with the item's id gives it
    BUBBLE_TEXT_ASK_SECTION,  // the section on show answers 5518
};

// What of the book a menu item's text depends on.
struct BubbleMenuFacts {
    DWORD currentType;     // type of the current section, 0 for none
    BOOL minimizeToolBar;  // the option command 3008 toggles
    int viewKind;          // view kind of the section the view commands act on, -1 none
    DWORD viewType;        // type of that section, 0 none
};

BubbleTextSource BookBubbleMenuSource(UINT item, const BubbleMenuFacts* facts, UINT* stringId);
// A section's answer 15410 to 15414 refined by its kind text, given as its index among
// strings 70 to 76 (-1 when it matches none).
UINT BookBubbleRefineAnswer(UINT answer, int kindIndex);
// The help topic of F1 on a menu item; focusedType is the type of the section holding
// the focused entry (0 when none).
int BookBubbleHelpTopic(UINT item, DWORD focusedType);

// Loads the bubble library: the "Program Path" folder of the icon palette settings, else
// the bare name; raises error 38 with the name when neither loads.
HMODULE BookBubbleLoadLibrary(void);
#define BUBBLE_LIBRARY_NAME "VIRARE12.DLL"

// Removes the bubble on show; caller data word 1 holds the library. 0 on failure.
int AppBubbleEnd(PumpMsg* msg, uintptr_t* data);
// Bubble text of list-command objects (5496), and whether an id is one of the window's.
int BookBubbleTextFromList(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL BookIsListCommandId(HWND window, UINT id);

// Test seams: the tick count the rest is timed by, and the pointer's screen position.
typedef DWORD (*BubbleTickProc)(void);
typedef BOOL (*BubblePointProc)(POINT* out);
void BookBubbleSetClock(BubbleTickProc ticks, BubblePointProc point);

// The timers of the hover check and of a menu's rest.
enum { BUBBLE_TIMER_MENU = 201, BUBBLE_TIMER_HOVER = 202 };
#define BUBBLE_REST_MS 1000
#define BUBBLE_BELOW_POINTER 19
