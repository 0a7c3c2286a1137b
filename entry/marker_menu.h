// The owner-drawn pop-up menus that an entry's markers drop down (its links, its conflicting
// versions): the measuring and drawing of their items through one painter, the line picture
// their items are laid out by, and the handlers that live until the menu's end message.
#pragma once

#include <windows.h>

#include "pump.h"

// Paints an item's rectangle, or with measure set only sets its size into rect.
typedef void (*MarkerMenuPaint)(HWND window, HDC dc, RECT* rect, const void* item, BOOL selected, BOOL measure);

// The book window's answers to WM_MEASUREITEM and WM_DRAWITEM of a menu item (others pass).
int MarkerMenuMeasure(PumpMsg* msg, MarkerMenuPaint paint);
int MarkerMenuDraw(PumpMsg* msg, MarkerMenuPaint paint);
// The size of the menu line picture (bitmap 118); raises 86 when it is missing.
SIZE MarkerMenuLineSize(void);
// A handler that only answers handled.
int MarkerMenuAnswerHandled(PumpMsg* msg, uintptr_t* data);
// A handler of the window's message that lives until the menu's end message.
void MarkerMenuAddTransient(HWND window, UINT message, PumpHandlerProc handler, UINT end);
