// One row of the static layout tables through which the views describe an entry block:
// which field it shows, how it is measured and placed, and who paints it on screen and
// in print. Arrays end with a row whose field id is -1; rows are read, never written,
// while pages are built.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "pump.h"

struct ElementTemplate;
struct RenderContext;

// Print renderer: (book window, job context, the object's attribute block) -> nonzero on success.
typedef BOOL (*RenderPrintProc)(HWND window, RenderContext* context, struct PumpObjectAttributes* attr);
// Creation filter: -1 stops building, 0 skips the row, anything else creates it.
typedef int (*RenderFilterProc)(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* parent);

// placeFlags
enum {
    ELEM_PLACE_NEW_LINE = 0x1,
    ELEM_PLACE_NEW_COLUMN = 0x2,
    ELEM_PLACE_RIGHT = 0x10,
    ELEM_PLACE_CENTRE_H = 0x40,
    ELEM_PLACE_BOTTOM = 0x80,
    ELEM_PLACE_CENTRE_V = 0x100,
};

// sizeFlags
enum {
    ELEM_SIZE_X_PERCENT = 0x1,
    ELEM_SIZE_Y_PERCENT = 0x2,
    ELEM_SIZE_WIDTH_PERCENT = 0x4,
    ELEM_SIZE_HEIGHT_PERCENT = 0x8,
    ELEM_SIZE_X_OF_LINE = 0x10,
    ELEM_SIZE_Y_OF_LINE = 0x20,
    ELEM_SIZE_WIDTH_OF_LINE = 0x40,
    ELEM_SIZE_HEIGHT_OF_LINE = 0x80,
    ELEM_SIZE_WIDTH_CONTENT = 0x100,
    ELEM_SIZE_HEIGHT_CONTENT = 0x200,
    ELEM_SIZE_NO_FLOW = 0x8000,
};

struct ElementTemplate {
    int fieldId; // -1 ends the array
    UINT kind;   // 6: a placeholder that creates no object
    int subKind;
    int x;
    int y;
    int width;
    int height;
    WORD placeFlags;
    WORD sizeFlags;
    struct PumpObjectAttributes attributes; // type 0 becomes 14
    int font;        // stock font index; bitmap kinds a stock bitmap, kind 3 a stock brush
    UINT textFormat; // DrawText flags
    int lines;
    uintptr_t format; // a format string, text, string id, key colour or flag bits, by kind
    PumpPaintProc paint;
    PumpPaint2Proc paintData; // the created object's second callback
    RenderPrintProc print;
    RenderFilterProc filter;
    DWORD colourFlags; // 1 text colour, 2 back colour, 4 back mode, 8 strike-out font
    COLORREF textColour;
    COLORREF backColour;
    int backMode;
    int marginLeft;
    int marginTop;
    int marginRight;
    int marginBottom;
};
