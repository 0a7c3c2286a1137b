// Services of the Web addresses section that the main book window's creation calls.
#pragma once

#include <windows.h>

#include "pump.h"
#include "rovuvo.h"

struct SectionClass;

// Start function of the Web addresses section kind.
BOOL UrlSectionClassInit(HWND window, SectionClass* record);
// Shows the web page attached to an entry; 0 when it cannot be shown.
BOOL WebShowEntryPage(HWND window, BackRecord entry);
// Paint callback of an element that shows the address of an entry's attached web page.
BOOL WebPaintPageField(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
