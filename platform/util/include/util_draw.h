// Drawing helpers: memory DCs, recoloured copies and masks of bitmaps, transparent
// blits with a key colour, pattern fills, 3-D boxes and edges, regions, and
// device-independent bitmaps and metafile pictures held in global blocks.
#pragma once

#include "util_base.h"

#ifdef __cplusplus
extern "C" {
#endif

// A key colour of 0xFFFFFFFF (-1) means "the bitmap's top-left pixel".
#define UTIL_KEY_TOPLEFT 0xFFFFFFFFu

// Sets up a paint DC: on palette devices selects and realises the book's palette
// (in the background when notFocused); *paletteState > 0 when colours changed.
TESUTIL_API BOOL UtilPrepareDC(HDC dc, BOOL notFocused, int* paletteState);
TESUTIL_API void UtilFinishPaint(HWND window, HWND focusWindow, BOOL focused, int reserved);

// A memory DC compatible with ref (0 = the screen); raises 6 on failure.
TESUTIL_API HDC UtilCreateMemoryDC(HDC ref);
// A memory DC compatible with ref (0 = the screen), null when none can be made; given back
// with UtilReturnMemoryDC, never deleted. One like the screen's comes from the calling
// thread's store and goes back to it with every change made to it undone.
TESUTIL_API HDC UtilBorrowMemoryDC(HDC ref);
TESUTIL_API void UtilReturnMemoryDC(HDC dc);
// The library keeps no font selected anywhere, so releasing one has nothing to undo.
TESUTIL_API void UtilReleaseFont(HFONT font);

// A bitmap for dc made from resource bitmap id of module, read as a strip of columns x rows
// equal cells: cells first to last (in reading order) side by side in one row. flags is
// reserved (0). Null when the resource is missing or the range lies outside the strip.
TESUTIL_API HBITMAP UtilCreateResourceBitmap(HDC dc, HMODULE module, UINT id, int columns, int rows, int first,
                                             int last, UINT flags);
// Copies of a bitmap: one colour replaced; white, light grey and dark grey replaced.
TESUTIL_API HBITMAP UtilRecolorBitmap(HBITMAP bitmap, COLORREF from, COLORREF to);
TESUTIL_API HBITMAP UtilCreateShadeBitmap(HBITMAP bitmap, COLORREF white, COLORREF light, COLORREF dark);
// Monochrome masks: white (1) where the bitmap has the key colour, black elsewhere.
TESUTIL_API HBITMAP UtilCreateColoredBitmap(HBITMAP bitmap, COLORREF key);
TESUTIL_API HBITMAP UtilCreateGlyph(HBITMAP bitmap, COLORREF key);

// Copies w×h of bitmap from (sx, sy) to (x, y), leaving the destination where the mask is white.
TESUTIL_API BOOL UtilBltBitmap(HDC dc, int x, int y, int w, int h, HBITMAP bitmap, HBITMAP mask, int sx, int sy);
// The whole bitmap into the rectangle's top-left corner, through mask or, without one, the key colour.
TESUTIL_API BOOL UtilDrawBitmapMasked(HDC dc, const RECT* rect, HBITMAP bitmap, HBITMAP mask, COLORREF key);
// Copies from a DC, leaving the destination untouched where the source has the key colour.
TESUTIL_API BOOL UtilTransparentBlt(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy, COLORREF key);
// The bitmap at the rectangle's top-left, clipped to it, with key colour transparent.
TESUTIL_API BOOL UtilDrawTransparentBitmap(HDC dc, const RECT* rect, HBITMAP bitmap, int reserved, COLORREF key);

// Fills with a brush or tiles a bitmap, the pattern aligned to the rectangle's corner.
TESUTIL_API BOOL UtilFillRectBrush(HDC dc, const RECT* rect, HBRUSH brush);
TESUTIL_API BOOL UtilFillRectPattern(HDC dc, const RECT* rect, HBITMAP pattern);
// A one-pixel frame of the tiled pattern; pattern pixels of the key colour are not drawn.
TESUTIL_API BOOL UtilFrameRect(HDC dc, const RECT* rect, HBITMAP pattern, COLORREF key);

// A raised box: face fill, light top and left lines, dark bottom and right lines.
TESUTIL_API BOOL UtilDraw3DBox(HDC dc, const RECT* rect, HBRUSH face, HBRUSH light, HBRUSH dark);
#define UTIL_EDGE_LEFT 1
#define UTIL_EDGE_TOP 2
#define UTIL_EDGE_RIGHT 4
#define UTIL_EDGE_BOTTOM 8
// One-pixel edges on the chosen sides, inside the rectangle.
TESUTIL_API BOOL UtilDraw3DEdges(HDC dc, const RECT* rect, COLORREF topLeft, COLORREF bottomRight, UINT sides);

// A label turned on its side in the DC's font (TrueType): side 0 reads upwards, 1
// downwards; DT_CENTER and DT_VCENTER centre it. Answers the label's length in pixels.
TESUTIL_API int UtilDrawTextEx(HDC dc, const char* text, RECT* rect, UINT dtFlags, int side);
// Text from the rectangle's corner plus offset, shortened with an ellipsis to fit;
// with DT_CALCRECT the rectangle is measured instead. The last argument is reserved.
TESUTIL_API int UtilDrawTextAt(HDC dc, const char* text, int len, RECT* rect, UINT dtFlags, POINT offset, UINT reserved);

// The region of the bitmap's pixels that are not the key colour (origin at the bitmap's corner).
TESUTIL_API HRGN UtilCreateBitmapRegion(HBITMAP bitmap, COLORREF key);
TESUTIL_API HRGN UtilCreateRoundRegion(const RECT* rect, int ellipseW, int ellipseH);

// Device-independent bitmaps ("DIB"): a global block holding BITMAPINFOHEADER,
// colours and bits, as on the clipboard (CF_DIB) and as stored in records.
// Metafile pictures: a global block holding METAFILEPICT, as on the clipboard
// (CF_METAFILEPICT); stored as three int32 (mapping mode, x and y extent) and the metafile bits.
TESUTIL_API HGLOBAL UtilLoadDibFile(const char* path);
TESUTIL_API HGLOBAL UtilLoadMetafileFile(const char* path);
TESUTIL_API HGLOBAL UtilCopyStoredDib(const void* stored, DWORD size);
TESUTIL_API HGLOBAL UtilCopyStoredMetafile(const void* stored, DWORD size);
TESUTIL_API HGLOBAL UtilCopyResourceDib(const void* lockedResource);
TESUTIL_API HBITMAP UtilDibToBitmap(HGLOBAL dib);
TESUTIL_API HGLOBAL UtilBitmapToDib(HBITMAP bitmap);
TESUTIL_API BOOL UtilGetDibInfo(HGLOBAL dib, int* width, int* height);
TESUTIL_API BOOL UtilGetPictureInfo(HGLOBAL picture, int* width, int* height);
TESUTIL_API HPALETTE UtilCreateDibPalette(HGLOBAL dib);
TESUTIL_API BOOL UtilDrawDib(HDC dc, int x, int y, int w, int h, HGLOBAL dib, int sx, int sy, DWORD rop);
TESUTIL_API BOOL UtilStretchDib(HDC dc, int x, int y, int w, int h, HGLOBAL dib, int sx, int sy, int sw, int sh,
                                DWORD rop);
TESUTIL_API BOOL UtilDrawPicture(HDC dc, const RECT* rect, HGLOBAL picture);
TESUTIL_API void UtilFreeDib(HGLOBAL dib);
TESUTIL_API void UtilFreeMetafile(HGLOBAL picture);
// The stored form of a DIB or a metafile picture: its size, and writing it into a block of that size.
TESUTIL_API DWORD UtilStoredPictureSize(HGLOBAL picture);
TESUTIL_API BOOL UtilWriteStoredPicture(HGLOBAL picture, void* dst);

#ifdef __cplusplus
}
#endif
