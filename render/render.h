// Painters and page helpers of the rendering subsystem that the main book
// window's creation, section start and destruction call.
#pragma once

#include <windows.h>

#include "pump.h"
#include "rovuvo.h"

struct SectionInstance;

// Paint callback of the window's root object: the desk behind everything.
BOOL RenderFillBackground(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// Painters of the book's furniture (paint signature; 1 done, also when not visible; 0 failed).
BOOL RenderPaintNothing(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintBookArea(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintPageSideLeft(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintPageSideRight(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintBookFrame(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintSpineTop(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintSpineBottom(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintSpineMiddle(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintRing(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintHole(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// Second callbacks of rings and holes: their shape regions (stock 237 and 236).
INT_PTR RenderRingRegion(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, DWORD changed);
INT_PTR RenderHoleRegion(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, DWORD changed);
BOOL RenderPaintSectionTabLeft(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintSectionTabRight(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintSectionTab(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintNoticesTool(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintMailTool(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintClipboardTool(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderPaintTrash(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// Text provider of a page-number menu button: "page n of m" of the side's section; 0 on failure.
int RenderPageNumberText(HWND window, PumpObject* object, char* buffer, int size);

// The light (+96) or dark (-96) shade of a colour, each channel held within 0..255.
COLORREF RenderShadeColour(COLORREF colour, BOOL light);
// A page too dark for the ring's grey: no channel above 128.
BOOL RenderIsDarkColour(COLORREF colour);
// A number field of up to 32 bits (0 when empty); false when the record does not define it.
BOOL RenderReadRecordNumber(BackRecord record, int field, DWORD* out);
// The desk the open book asks for; false when no book is open or its "__BOOK" row lacks the desk.
struct RenderDesk {
    COLORREF colour; // face colour when there is no picture
    UINT picture;    // desk picture number (bitmap 900 + n), 0 none
};
BOOL RenderReadDesk(HWND window, RenderDesk* desk);
// The desk changed: the tools build their faces again over it at their next paint.
void RenderNoteDeskChanged(void);
// The book's binder texture changed: the book area forgets the picture it keeps, and it
// and the tools' faces load the new one at their next paint.
void RenderDropBookAreaTexture(HWND window);
void RenderDropToolFacesIfDeskChanged(HWND window);

// What the clipboard holds decides the clipboard tool's overlay icon and drag cursor.
struct RenderClipboardChoice {
    BOOL draw;        // false: the tool shows no overlay
    UINT icon;        // resource bitmap of the overlay (0: the section class's icon)
    HMODULE module;   // where the icon lives
    UINT cursor;      // the tool's drag cursor id
    int toolStock;    // stock bitmap of the tool (89, or 211 for a move)
};
// What the clipboard offers, in the order the tool looks at it.
struct RenderClipboardHolds {
    BOOL own;          // the program's own entry format, with its section type and kind
    DWORD type;
    int kind;
    BOOL bitmap, metafile, vcard, vcalendar, text;
};
// The overlay and cursor for what the clipboard holds; 0 after error 86 (own format of kind 0).
int RenderChooseClipboardOverlay(HWND window, const RenderClipboardHolds* holds, RenderClipboardChoice* out);
// Reads the clipboard once (on a clipboard change, never while painting) and keeps the
// choice on the clipboard tool; 1 on success, also when there is no tool.
int RenderUpdateClipboardTool(HWND window);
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
