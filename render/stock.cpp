// The stock object cache of a book window: made on first request from the tables,
// with the system black brush or system font standing in for a brush or font that
// cannot be made, and deleted as a group when the window's size, text size or life ends.
#include <string.h>

#include "app_data.h"
#include "settings.h"
#include "stock.h"
#include "stock_tables.h"
#include "tsutil.h"

namespace {

const COLORREF kTeal = PALETTERGB(0, 128, 128);

// The window's DC, taken at the first Get() and released on every path: taking it asks the
// window system about the display, and most stock objects (brushes, pictures, fixed fonts)
// are made without it. A refused DC raises error 5.
struct WindowDC {
    HWND window;
    HDC dc = nullptr;
    bool refused = false;
    explicit WindowDC(HWND w) : window(w) {}
    ~WindowDC() {
        if (dc) ReleaseDC(window, dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC Get() {
        if (!dc && !refused) {
            dc = GetDC(window);
            if (!dc) {
                refused = true;
                UtilRaiseError(5, "GetDC");
            }
        }
        return dc;
    }
};

AppData* DataOf(HWND window) {
    AppData* data = AppGetData(window);
    if (!data) UtilRaiseError(1, "The window has no book data block.");
    return data;
}

// Client height in points, rounded, as the scaled fonts measure it.
int ClientPoints(HWND window, HDC dc) {
    RECT client = {};
    GetClientRect(window, &client);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    if (dpi <= 0) dpi = 96;
    return ((client.bottom - client.top) * 72 + dpi / 2) / dpi;
}

HGDIOBJ MakeFont(AppData* data, HWND window, WindowDC& dc, int index) {
    const StockFontRow* row = StockFindFont(index);
    int size = StockTableSize(row->sizes, data->TextSize, row->step);
    const char* face = row->face;
    if (face == STOCK_FACE_BOOK) face = data->ScaleTextWithWindow ? "Arial" : "MS Sans Serif";
    if (row->scaled && data->ScaleTextWithWindow) {
        if (!dc.Get()) return nullptr;
        size = MulDiv(size, ClientPoints(window, dc.dc), 324);
    }
    return DrawCreateFontByFace(nullptr, face, size, row->style, FALSE);
}

HGDIOBJ MakeFixedFont(int index) {
    const StockFixedFontRow* row = StockFindFixedFont(index);
    LOGFONTA request;
    memset(&request, 0, sizeof request);
    request.lfHeight = row->height;
    request.lfWeight = row->weight;
    request.lfCharSet = ANSI_CHARSET;
    request.lfOutPrecision = OUT_DEFAULT_PRECIS;
    request.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    request.lfQuality = DEFAULT_QUALITY;
    request.lfPitchAndFamily = VARIABLE_PITCH | FF_MODERN;
    lstrcpynA(request.lfFaceName, row->face, LF_FACESIZE);
    return DrawCreateFontFromRequest(&request);
}

HBITMAP LoadResourceBitmap(UINT number) {
    return UtilLoadBitmap(UtilGetResourceModule(), number, 0);
}

HGDIOBJ MakeCheckerboard() {
    // Monochrome rows are word-aligned: one byte of pattern, one of padding.
    static const WORD kRows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    return CreateBitmap(8, 8, 1, 1, kRows);
}

HGDIOBJ MakeFrameRegion(HWND window, UINT id, int scale) {
    if (!PumpFindWindow(window)) return nullptr;
    PumpObject* object = PumpGetObjectFromID(window, id);
    if (!object) return nullptr;
    RECT rect = object->attributes->rect;
    HRGN region = UtilCreateRoundRegion(&rect, AppGetSystemValue(2) * scale, AppGetSystemValue(3) * scale);
    if (region) OffsetRgn(region, -rect.left, -rect.top);
    else UtilRaiseError(6, "UtilCreateRoundRegion");
    return region;
}

// Makes the object of a non-system index; 0 after raising when it cannot be made.
HGDIOBJ MakeObject(AppData* data, HWND window, WindowDC& dc, int index, int extra, const StockRow& row) {
    switch (row.kind) {
    case STOCK_BRUSH:
        return CreateSolidBrush(row.arg);
    case STOCK_BOOK_BRUSH:
        return CreateSolidBrush(data->BookColours[row.arg]);
    case STOCK_PATTERN_BRUSH: {
        HBITMAP pattern = (HBITMAP)BookGetStockObject(window, (int)row.arg, 0);
        return pattern ? CreatePatternBrush(pattern) : nullptr;
    }
    case STOCK_FONT:
        return MakeFont(data, window, dc, index);
    case STOCK_FIXED_FONT:
        return MakeFixedFont(index);
    case STOCK_BITMAP:
        return LoadResourceBitmap(row.arg);
    case STOCK_EXTRA_BITMAP:
        return LoadResourceBitmap((UINT)extra);
    case STOCK_MAPPED_BITMAP:
        return LoadImageA(UtilGetResourceModule(), MAKEINTRESOURCEA(row.arg), IMAGE_BITMAP, 0, 0,
                          LR_LOADMAP3DCOLORS);
    case STOCK_STRIP_BITMAP:
        // The whole twelve-frame strip, made for the window's display.
        return dc.Get() ? UtilCreateResourceBitmap(dc.dc, UtilGetResourceModule(), row.arg, 12, 1, 0, 11, 0) : nullptr;
    case STOCK_RECOLOURED: {
        HBITMAP loaded = LoadResourceBitmap(row.arg);
        if (!loaded) return nullptr;
        HBITMAP copy = UtilRecolorBitmap(loaded, kTeal, kTeal);
        DeleteObject(loaded);
        return copy;
    }
    case STOCK_CHECKERBOARD:
        return MakeCheckerboard();
    case STOCK_BITMAP_REGION: {
        HBITMAP shape = (HBITMAP)BookGetStockObject(window, (int)row.arg, 0);
        return shape ? UtilCreateBitmapRegion(shape, UTIL_KEY_TOPLEFT) : nullptr;
    }
    default:
        return nullptr;
    }
}

const char* MakerName(const StockRow& row) {
    switch (row.kind) {
    case STOCK_BRUSH:
    case STOCK_BOOK_BRUSH: return "CreateSolidBrush";
    case STOCK_PATTERN_BRUSH: return "CreatePatternBrush";
    case STOCK_FONT: return "DrawCreateFontByFace";
    case STOCK_FIXED_FONT: return "CreateFont";
    case STOCK_MAPPED_BITMAP: return "LoadImage";
    case STOCK_STRIP_BITMAP: return "UtilCreateResourceBitmap";
    case STOCK_RECOLOURED: return "UtilRecolorBitmap";
    case STOCK_CHECKERBOARD: return "CreateBitmap";
    case STOCK_BITMAP_REGION: return "UtilCreateBitmapRegion";
    default: return "UtilLoadBitmap";
    }
}

bool IsFont(int index) { return index >= STOCK_FONT_FIRST && index <= STOCK_FONT_LAST; }

// The DC a stock font is measured in, holding it for the font's life. It is of the display's
// depth: the display engine keeps the drawn letters of only the last few fonts no DC of that
// depth holds, and a page drawing in more fonts than that drew every letter afresh on every
// paint.
HDC MakeFontDC(HGDIOBJ font) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP pixel = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = pixel ? CreateCompatibleDC(nullptr) : nullptr;
    if (!dc || !SelectObject(dc, pixel) || !SelectObject(dc, font)) {
        if (dc) DeleteDC(dc);
        if (pixel) DeleteObject(pixel);
        return nullptr;
    }
    return dc;
}

void DeleteFontDC(HDC& dc) {
    if (!dc) return;
    HGDIOBJ pixel = GetCurrentObject(dc, OBJ_BITMAP);
    DeleteDC(dc);
    if (pixel) DeleteObject(pixel);
    dc = nullptr;
}

void DeleteEntry(AppData* data, int index) {
    HGDIOBJ object = data->StockObjects[index];
    if (!object) return;
    if (index >= STOCK_FONT_FIRST && index <= STOCK_METRICS_LAST) {
        // The font leaves the DC that measures in it before it goes.
        DeleteFontDC(data->FontMeasureDCs[index - STOCK_FONT_FIRST]);
    }
    if (IsFont(index)) UtilReleaseFont((HFONT)object);
    DeleteObject(object);
    data->StockObjects[index] = nullptr;
}

// Fonts kept for the window's life: their sizes do not follow the window or the text size.
bool IsFixedSizeFont(int index) { return index == 59 || index == 60 || index == 61 || index == 63; }

void ClearMetrics(AppData* data) { memset(data->FontMetrics, 0, sizeof data->FontMetrics); }

}  // namespace

HGDIOBJ BookGetStockObject(HWND window, int index, int extra) {
    AppData* data = DataOf(window);
    if (!data) return nullptr;
    if (index < 0 || index >= APP_STOCK_OBJECTS) {
        UtilRaiseError(1, "BookGetStockObject: undefined stock index.");
        return nullptr;
    }
    if (data->StockObjects[index]) return data->StockObjects[index];

    StockRow row = StockLookup(index);
    if (row.kind == STOCK_NONE) {
        UtilRaiseError(1, "BookGetStockObject: undefined stock index.");
        return nullptr;
    }
    if (row.kind == STOCK_SYSTEM) return data->StockObjects[index] = GetStockObject((int)row.arg);
    if (row.kind == STOCK_FRAME_REGION) {
        HGDIOBJ region = MakeFrameRegion(window, row.arg, (int)row.arg2);
        if (region) data->StockObjects[index] = region;
        return region;
    }

    WindowDC dc(window);
    HGDIOBJ made = MakeObject(data, window, dc, index, extra, row);
    if (dc.refused) {
        if (made) DeleteObject(made);
        return nullptr;
    }
    if (!made) {
        bool brush = row.kind == STOCK_BRUSH || row.kind == STOCK_BOOK_BRUSH || row.kind == STOCK_PATTERN_BRUSH;
        bool font = row.kind == STOCK_FIXED_FONT ||
                    (row.kind == STOCK_FONT && StockFindFont(index)->fallback);
        if (!brush && !font) {
            UtilRaiseError(6, MakerName(row));
            return nullptr;
        }
        {
            UtilTrap trap(6);
            UtilRaiseError(6, MakerName(row));
        }
        UtilClearError();
        made = GetStockObject(brush ? BLACK_BRUSH : SYSTEM_FONT);
    }
    if ((row.kind == STOCK_FONT || row.kind == STOCK_FIXED_FONT) && index >= STOCK_FONT_FIRST && index <= STOCK_METRICS_LAST)
        data->FontMeasureDCs[index - STOCK_FONT_FIRST] = MakeFontDC(made);
    return data->StockObjects[index] = made;
}

void BookDeleteStockObject(HWND window, int index) {
    AppData* data = AppGetData(window);
    if (!data || index < 0 || index >= APP_STOCK_OBJECTS) return;
    DeleteEntry(data, index);
}

void BookDeleteStockFonts(HWND window) {
    AppData* data = AppGetData(window);
    if (!data) return;
    for (int index = STOCK_FONT_FIRST; index <= STOCK_METRICS_LAST; ++index)
        if (!IsFixedSizeFont(index)) DeleteEntry(data, index);
    ClearMetrics(data);
}

void BookDeleteStockObjects(HWND window, BOOL all) {
    AppData* data = AppGetData(window);
    if (!data) return;
    // Objects made from others go first (the pattern brush before its bitmap).
    for (int index = APP_STOCK_OBJECTS - 1; index >= 17; --index)
        if (all || !IsFixedSizeFont(index)) DeleteEntry(data, index);
    ClearMetrics(data);
    if (data->MemoryDC) {
        DeleteDC(data->MemoryDC);
        data->MemoryDC = nullptr;
    }
}

const TEXTMETRICA* BookGetFontMetrics(HWND window, int index) {
    AppData* data = DataOf(window);
    if (!data) return nullptr;
    if (index < STOCK_FONT_FIRST || index > STOCK_METRICS_LAST) {
        UtilRaiseError(1, "BookGetFontMetrics: not a stock font.");
        return nullptr;
    }
    TEXTMETRICA* record = &data->FontMetrics[index - STOCK_FONT_FIRST];
    if (record->tmHeight != 0) return record;
    HFONT font = (HFONT)BookGetStockObject(window, index, 0);
    if (!font) return nullptr;
    WindowDC dc(window);
    if (!dc.Get()) return nullptr;
    HGDIOBJ previous = SelectObject(dc.dc, font);
    if (!previous || previous == HGDI_ERROR) {
        UtilRaiseError(6, "SelectObject");
        return nullptr;
    }
    TEXTMETRICA metrics;
    BOOL read = GetTextMetricsA(dc.dc, &metrics);
    SelectObject(dc.dc, previous);
    if (!read) {
        UtilRaiseError(6, "GetTextMetrics");
        return nullptr;
    }
    *record = metrics;
    return record;
}

HDC BookGetMemoryDC(HWND window) {
    AppData* data = DataOf(window);
    if (!data) return nullptr;
    if (data->MemoryDC) return data->MemoryDC;
    WindowDC dc(window);
    if (!dc.Get()) return nullptr;
    HDC memory = UtilCreateMemoryDC(dc.dc);
    if (!memory) {
        UtilRaiseError(6, "CreateCompatibleDC");
        return nullptr;
    }
    return data->MemoryDC = memory;
}

HDC BookGetFontMeasureDC(HWND window, int index) {
    if (index < STOCK_FONT_FIRST || index > STOCK_METRICS_LAST) return nullptr;
    AppData* data = DataOf(window);
    if (!data) return nullptr;
    HDC& kept = data->FontMeasureDCs[index - STOCK_FONT_FIRST];
    if (kept) return kept;
    HGDIOBJ font = BookGetStockObject(window, index, 0);
    if (!font) return nullptr;
    // Made with the font unless that failed.
    if (!kept) kept = MakeFontDC(font);
    return kept;
}

HFONT BookGetStrikeFont(HWND window, int index) {
    HFONT font = (HFONT)BookGetStockObject(window, index, 0);
    if (!font) return nullptr;
    LOGFONTA description;
    if (GetObjectA(font, sizeof description, &description) != (int)sizeof description) {
        UtilRaiseError(6, "GetObject");
        return nullptr;
    }
    description.lfStrikeOut = TRUE;
    HFONT strike = DrawCreateFontFromRequest(&description);
    if (!strike) UtilRaiseError(6, "CreateFontIndirect");
    return strike;
}
