// Services of the entry subsystem that the book window's creation and its
// section instances call.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"

// Registers the divider leaf kind and the entry-command state; 0 fails the window's creation.
BOOL EntryInitWindowState(HWND window);
// Handler of PUMP_MSG_PAGES_CHANGED registered per section instance.
int EntryInvalidatePageObjects(PumpMsg* msg, uintptr_t* data);

struct AppData;
// The object's attribute flags gain set and lose clear.
void EntrySetItemFlags(HWND window, PumpObject* object, DWORD set, DWORD clear);
// The whole part of value, plus 1 when its fraction is one half or more.
int EntryRoundHalfUp(double value);
// Handler of 5490 on the page objects: the page's context menu.
int EntryPageMenuHandler(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Rebuilds the link menu of the current entry; nonzero on success.
BOOL LinkFillLinkMenu(HWND window);
// Refreshes the link markers of every page object that shows the record.
BOOL LinkUpdateEntryMarkers(HWND window, INT_PTR record);
// Flips an alarm record's on/off flag.
BOOL AlarmToggleEnabled(HWND window, INT_PTR alarm);
// Updates the fold menu item (command 3002) for the page mode; 1 on success.
int LinkSetModeMenuText(HWND window, AppData* data);
// The section type and kind of the program's own entry format on the clipboard. Opens the
// clipboard: error 17 when another program holds it, 1 when the format is missing or short.
BOOL ClipboardReadPrivateRef(HWND window, DWORD* sectionType, int* kind);
// The raised face of a menu button in the button face colours.
void DrawFrame3dFill(HDC dc, const RECT* rect);
// Paint callback of menu buttons: the face, the text and, with a menu, the drop arrow.
BOOL EntryMenuButtonPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
