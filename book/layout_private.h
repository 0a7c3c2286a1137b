// Geometry the window layout and the page building share.
#pragma once

#include <windows.h>

#include "pump.h"

struct AppData;

namespace booklayout {
// Ids of the book window's objects.
enum : UINT {
    ID_BOOK_AREA = 0x80000200,
    ID_MINIMISE = 3008,
    ID_TOOLS = 0x80000100,
    ID_FRAME = 0x800002c0,
    ID_SPINE = 0x800002c1,
    ID_SPINE_TOP = 0x800002c2,
    ID_SPINE_MIDDLE = 0x800002c3,
    ID_SPINE_BOTTOM = 0x800002c4,
    ID_RINGS = 0x80000300,
    ID_RING_FIRST = 0x80000301,
    ID_HOLE_FIRST = 0x80000340,
    ID_LEFT_BINDER = 0x80000230,
    ID_RIGHT_BINDER = 0x80000280,
    ID_LEFT_PAGE = 0x80000210,
    ID_RIGHT_PAGE = 0x80000220,
    ID_LEFT_TABS = 0x80000224,
    ID_RIGHT_TABS = 0x80000225,
    ID_LEFT_HEADER = 0x80000226,
    ID_RIGHT_HEADER = 0x80000228,
    ID_LEFT_FOOTER = 0x80000229,
    ID_RIGHT_FOOTER = 0x8000022a,
    ID_LEFT_BODY = 0x80000222,
    ID_RIGHT_BODY = 0x80000223,
    ID_FULL_SCREEN = 3005,
};
// The child of that id under the parent, placed at rect (clamped to no room at the least),
// made with the paint callbacks when missing; made tells which.
PumpObject* PlaceObject(HWND window, PumpObject* parent, UINT id, UINT type, DWORD flags, RECT rect,
                        PumpPaintProc paint, PumpPaint2Proc paint2, bool* made);
// Adds an after-event handler to the object; raises error 1 when refused.
void OnObjectEvent(HWND window, PumpObject* object, UINT message, PumpObjectHandlerProc handler);
// A stock font's line height: character height plus external leading; raises when unmeasured.
int LineHeight(HWND window, int font);
// Width and height of a resource bitmap (0 when it does not load), kept for the process.
SIZE BitmapSize(UINT number);
} // namespace booklayout
