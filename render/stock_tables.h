// The tables behind the stock objects: what each index is made from. Private to render/.
#pragma once

#include <windows.h>

enum StockKind {
    STOCK_NONE = 0,      // not defined
    STOCK_SYSTEM,        // GetStockObject(arg)
    STOCK_BRUSH,         // solid brush of colour
    STOCK_BOOK_BRUSH,    // solid brush of book colour arg
    STOCK_PATTERN_BRUSH, // pattern brush of stock bitmap arg
    STOCK_FONT,          // font row of the font table
    STOCK_FIXED_FONT,    // fixed cell-height font row
    STOCK_BITMAP,        // resource bitmap arg
    STOCK_MAPPED_BITMAP, // resource bitmap arg with the 3-D greys mapped to system colours
    STOCK_STRIP_BITMAP,  // resource bitmap arg made for the window's DC
    STOCK_RECOLOURED,    // resource bitmap arg recoloured
    STOCK_EXTRA_BITMAP,  // the bitmap the caller names
    STOCK_CHECKERBOARD,  // 8 x 8 monochrome checkerboard
    STOCK_FRAME_REGION,  // rounded region over object arg; corner scale in arg2
    STOCK_BITMAP_REGION  // region of stock bitmap arg
};

struct StockRow {
    int kind;
    UINT arg;
    UINT arg2;
};

// The face of a font row: "Arial" when the book scales its fonts, else "MS Sans Serif".
#define STOCK_FACE_BOOK nullptr

enum StockSizeTable { STOCK_SIZES_MAIN, STOCK_SIZES_SMALL, STOCK_SIZES_SYMBOL, STOCK_SIZES_FIXED };

struct StockFontRow {
    int index;
    const char* face;
    int sizes;   // StockSizeTable
    int step;    // added to the text size; the fixed size for STOCK_SIZES_FIXED
    int style;
    BOOL scaled;
    BOOL fallback;
};

struct StockFixedFontRow {
    int index;
    const char* face;
    int height;  // pixels
    int weight;
};

// The row of an index (kind STOCK_NONE when not defined).
StockRow StockLookup(int index);
const StockFontRow* StockFindFont(int index);
const StockFixedFontRow* StockFindFixedFont(int index);
// Points of a size table at a text size plus step, clamped to the table.
int StockTableSize(int table, int textSize, int step);

// Creates a font from a full request through the test hook when one is set.
HFONT DrawCreateFontFromRequest(const LOGFONTA* request);
