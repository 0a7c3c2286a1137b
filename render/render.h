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

// Painters of the book window's objects: the book area, the frame and spine, rings and
// ring holes with their shapes, the page sides, the section tab strip, and nothing.
BOOL RenderPaintBookArea(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintBookFrame(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintSpineTop(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintSpineMiddle(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintSpineBottom(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintRing(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
INT_PTR RenderRingRegion(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, DWORD changed);
BOOL RenderPaintHole(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
INT_PTR RenderHoleRegion(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, DWORD changed);
BOOL RenderPaintPageSideLeft(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintPageSideRight(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintSectionTab(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintNothing(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
