// Menu buttons: a text in a flat grey face on a page that can pop up a menu when
// clicked (view choosers, page numbers, option buttons). Objects of type 4097 with a
// record of their own; the entry services paint them and answer their clicks.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"

class CTesGdiObject;

// Attribute flags of a menu button.
enum : DWORD {
    MENU_BUTTON_HAS_MENU = 0x2,
    MENU_BUTTON_CENTRE = 0x4,
    MENU_BUTTON_RIGHT = 0x8,
    MENU_BUTTON_PRESSED = 0x10,
    MENU_BUTTON_PROVIDED = 0x20 // the text comes from the provider at every paint
};

#define MENU_BUTTON_TEXT_MAX 255

// Fills the button's text (at most size characters and the NUL).
typedef int (*MenuButtonTextProc)(HWND window, PumpObject* object, struct PumpObjectAttributes* attr,
                                  char* buffer, int size);

struct MenuButtonData {
    MenuButtonTextProc provider;
    PumpHandler* timerHandler; // the owner's WM_TIMER handler for the button, or none
    HMENU menu;
    char text[MENU_BUTTON_TEXT_MAX + 1];
    CTesGdiObject* font;
    int fontOwned;
    HWND window;
};

// The face, its light and dark shades and the text colour, fixed for the process.
struct MenuButtonColours {
    COLORREF face, light, dark, text;
};
const MenuButtonColours* RenderMenuButtonColours(void);

// A new button under parent; none after an error 5 naming the failed step, and then
// neither the object nor its record is left behind.
PumpObject* RenderPopupMenuObject(HWND window, PumpObject* parent, uintptr_t owner, UINT id, DWORD flags,
                                  const RECT* rect);
// The button's record, or none for another object.
MenuButtonData* RenderMenuButtonData(PumpObject* object);
// Fixes the text (at most 255 characters) and, with redraw, draws it at once.
int RenderMenuUpdate(HWND window, PumpObject* object, const char* text, BOOL redraw);
// Draws the button's text in rect by flags; false when the text is empty.
BOOL RenderDrawButtonFace(MenuButtonData* data, PumpObject* object, HDC dc, const RECT* rect, DWORD flags);
// The pressed face: a dark line along the top and left, the rest the face colour.
void RenderDrawShadedFrame(HDC dc, const RECT* rect);
// PUMP_MSG_OBJECT_DESTROYED of a button: its children and its record go; answers 1.
int RenderMenuButtonDestroy(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Releases what the record holds: the menu, the timer handler, an owned font.
void RenderMenuButtonRelease(MenuButtonData* data);

// Test seams: a step the hook refuses fails as the real step would; the count of
// button records alive.
typedef BOOL (*RenderMenuButtonStepHook)(const char* step);
RenderMenuButtonStepHook RenderSetMenuButtonStepHook(RenderMenuButtonStepHook hook);
int RenderMenuButtonRecordCount(void);
