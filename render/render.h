// Painters and page helpers of the rendering subsystem that the main book
// window's creation, section start and destruction call.
#pragma once

#include <windows.h>

#include "pump.h"

struct SectionInstance;

// Paint callback of the window's root object: the desk behind everything.
BOOL RenderFillBackground(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// The palette changed: the desk builds the faces of its tool objects again at the next paint.
void RenderMarkDeskChanged(HWND window);
// From the given instance towards the front, the first divider leaf; none for a cover.
SectionInstance* PageGetEntryObject(HWND window, SectionInstance* instance);
// Paint callbacks of the section tabs on the left and right binder edges.
BOOL RenderPaintSectionTabLeft(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintSectionTabRight(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// Destroys the in-place editor's shared control; 1.
int AppCloseModelessDialogs(HWND window);
