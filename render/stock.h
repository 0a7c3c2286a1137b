// The book window's stock drawing objects: brushes, fonts, bitmaps, patterns and
// regions made on first request and kept in the window's data block until they are
// deleted as a group; the font metrics cache, the book's colours and the section
// type colours, the memory DC, and the font maker every font passes through.
#pragma once

#include <windows.h>

#define STOCK_INDEX_LAST 238        // highest index a caller may ask for
#define STOCK_FONT_FIRST 48
#define STOCK_FONT_LAST 78          // fonts handed to the font release when deleted
#define STOCK_METRICS_LAST 77       // fonts with a metrics record

// Font styles of DrawCreateFontByFace.
#define DRAW_FONT_BOLD 1
#define DRAW_FONT_ITALIC 2
#define DRAW_FONT_UNDERLINE 4
#define DRAW_FONT_STRIKEOUT 8

// The cached object of an index, made first when missing. extra names the bitmap of
// indices 218..225 (the first request decides); every other caller passes 0.
// The caller never deletes what it gets. Raises 1 (undefined index), 5 (no DC), 6.
HGDIOBJ BookGetStockObject(HWND window, int index, int extra);
void BookDeleteStockObject(HWND window, int index);
// The fonts that follow the text size and the window height, and all metrics records.
void BookDeleteStockFonts(HWND window);
// Every object from index 17 on and the memory DC; the fixed-size fonts only with all.
void BookDeleteStockObjects(HWND window, BOOL all);
const TEXTMETRICA* BookGetFontMetrics(HWND window, int index);
HDC BookGetMemoryDC(HWND window);
// A memory DC like the screen holding the stock font of index (48..77) for measuring texts in
// it without selecting it; made on first use, gone with the font. 0 for another index.
HDC BookGetFontMeasureDC(HWND window, int index);
// A new font: the stock font of index with strike-out; the caller deletes it.
HFONT BookGetStrikeFont(HWND window, int index);

COLORREF BookGetSectionColour(HWND window, UINT n);
COLORREF BookGetSectionColourSet(HWND window, UINT sectionType, BOOL light);
int AppInitWindowColours(HWND window);

// The program's one font request, filled for a face and consumed by the font maker.
void BookFillLogFont(const char* face);
LOGFONTA* BookGetLogFont(void);
// A new font the caller owns. dc may be 0 (the screen). size > 0 is points, else a
// pixel height as Windows reads it. vertical turns the text by 90 degrees.
HFONT DrawCreateFontByFace(HDC dc, const char* face, int size, int style, BOOL vertical);

// Every font of the book is made by this one call; tests put a recorder here.
typedef HFONT (*DrawCreateFontProc)(const LOGFONTA* request);
DrawCreateFontProc DrawSetCreateFontHook(DrawCreateFontProc hook);
// The minimum font size is read once per process; tests make it read again.
void DrawForgetMinimumFontSize(void);

// The symbol face the program draws zodiac signs and ticked boxes in, and the program's own
// font of that face, kept beside the program for systems without one.
#define DRAW_SYMBOL_FACE "WingDings"
#define DRAW_SYMBOL_FONT_FILE "tesdings.ttf"
// Whether the system lists a symbol-set face of that name.
BOOL DrawHasSymbolFace(void);
// Adds the program's own font for this process when the system has no such face; FALSE when
// it was needed and could not be added. Undone by DrawRemoveSymbolFont.
BOOL DrawAddSymbolFont(void);
void DrawRemoveSymbolFont(void);
// Whether the program's own font is the one in use.
BOOL DrawAddedSymbolFont(void);
