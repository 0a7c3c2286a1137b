// The binder-edge picture that the section tabs run along: a band twice the binder width,
// as long as the tab pattern plus the longest section name, with its key-colour mask.
#include <algorithm>

#include "book_handlers.h"
#include "edge_tabs.h"

#include "app_data.h"
#include "framework/section_instance.h"
#include "section_class.h"
#include "stock.h"
#include "util_draw.h"
#include "util_error.h"

namespace {

// Builds the binder-edge picture and its mask once and stores them in the window's AppData. It
// measures the visible divider names in the tab font to find the length, paints the band and its
// lines, then lays the two halves of a stock pattern at the ends. EdgeDrawing owns the drawing
// objects until the finished bitmap is handed over, so an early return or a raised error stores
// nothing. The steps after each UtilRaiseError call count on it not returning.
const int kPatternStock = 95;
// The high byte 2 marks a palette-relative RGB value, here red 0, green 128, blue 128; pixels of
// this colour are the key for the mask.
const COLORREF kEdgeKey = 0x02808000;

// The drawing objects taken for the picture, given back in reverse order on every exit.
struct EdgeDrawing {
    HWND window = nullptr;
    HDC screen = nullptr;
    HDC memory = nullptr;
    HDC source = nullptr;
    HGDIOBJ oldFont = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    HGDIOBJ oldSource = nullptr;
    HBITMAP bitmap = nullptr;
    // Each object is deselected before anything is deleted, as GDI does not delete a bitmap that
    // is still selected. The stock pattern is only deselected, because it is not owned here. Null
    // members are skipped, so a half-finished build unwinds too.
    ~EdgeDrawing() {
        if (source) {
            if (oldSource) SelectObject(source, oldSource);
            DeleteDC(source);
        }
        if (memory) {
            if (oldBitmap) SelectObject(memory, oldBitmap);
            DeleteDC(memory);
        }
        if (bitmap) DeleteObject(bitmap);
        if (screen) {
            if (oldFont) SelectObject(screen, oldFont);
            ReleaseDC(window, screen);
        }
    }
};

void Fill(HDC dc, int x, int y, int width, int height, COLORREF colour) {
    RECT r = {x, y, x + width, y + height};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

} // namespace

BOOL BookBuildEdgeBitmap(HWND window) {
    AppData* data = AppGetData(window);
    if (!data) return FALSE;
    // Later changes to names or settings have no effect on the picture until EdgeBitmap is
    // cleared.
    if (data->EdgeBitmap) return TRUE;
    HBITMAP pattern = (HBITMAP)BookGetStockObject(window, kPatternStock, 0);
    BITMAP patternInfo = {};
    if (!pattern || !GetObjectA(pattern, sizeof patternInfo, &patternInfo)) UtilRaiseError(6, "GetObject");

    bool bigNames = false;
    int overlap = 0;  // the share of a tab that the next one covers, in per cent
    // Both 0 and -1 mean that there is no settings row; the smaller font number and an overlap of
    // 0 then apply.
    if (data->BookSettingsRow && data->BookSettingsRow != -1) {
        const void* value = BackFieldGet(data->BookSettingsRow, 8, nullptr);
        bigNames = value && *(const short*)value != 0;
        const void* overlaps = BackFieldGet(data->BookSettingsRow, 6, nullptr);
        const void* share = BackFieldGet(data->BookSettingsRow, 7, nullptr);
        if (overlaps && *(const DWORD*)overlaps && share) overlap = *(const WORD*)share;
    }
    EdgeDrawing d;
    d.window = window;
    d.screen = GetDC(window);
    if (!d.screen) UtilRaiseError(6, "GetDC");
    d.oldFont = SelectObject(d.screen, BookGetStockObject(window, bigNames ? 58 : 54, 0));
    if (!d.oldFont) UtilRaiseError(6, "SelectObject");
    // Starts at -1 to tell "no visible divider" from a divider whose name is empty or missing,
    // which measures 0 and still gets a picture.
    int longest = -1;
    SectionInstance* first = data->FrontCover ? data->FrontCover : data->SectionInstances;
    for (SectionInstance* walk = first; walk; walk = walk->next) {
        if (walk->type != SECTION_TYPE_DIVIDER_LEAF) continue;
        DWORD flags = 0;
        if (!SectReadFlags(walk, &flags)) return FALSE;
        if (flags & SECTION_FLAG_HIDDEN) continue;
        const char* name = (const char*)BackFieldGet(walk->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
        SIZE size = {0, 0};
        if (name) GetTextExtentPoint32A(d.screen, name, lstrlenA(name), &size);
        longest = std::max<int>(longest, size.cx);
    }
    // Success without a picture: EdgeBitmap stays null, and the next call measures again.
    if (longest < 0) return TRUE;
    int W = BookGetBinderWidth(window);
    if (W <= 0) return FALSE;
    // As long as the longest name's tab, so that a name-sized tab never outgrows its face.
    int width = 2 * W, height = EdgeTabSectionTabLength(longest, patternInfo.bmHeight, overlap);

    // Made compatible with the screen, not the memory DC, which starts out with a monochrome
    // bitmap and would give a monochrome band.
    d.bitmap = CreateCompatibleBitmap(d.screen, width, height);
    if (!d.bitmap) UtilRaiseError(6, "CreateBitmap");
    d.memory = CreateCompatibleDC(d.screen);
    if (!d.memory) UtilRaiseError(6, "CreateCompatibleDC");
    d.oldBitmap = SelectObject(d.memory, d.bitmap);
    if (!d.oldBitmap) UtilRaiseError(6, "SelectObject");
    const COLORREF white = RGB(255, 255, 255), light = RGB(192, 192, 192), grey = RGB(128, 128, 128);
    Fill(d.memory, 0, 0, width, height, white);
    Fill(d.memory, 1, 1, width - 2, 1, light);
    // The later grey fill covers the middle two of these four columns. With W = 20, columns 18 to
    // 21 turn light, then 19 and 20 grey, leaving one light line on each side.
    Fill(d.memory, W - 2, 0, 4, height, light);
    Fill(d.memory, 1, 0, width - 2, 1, grey);
    Fill(d.memory, 1, height - 2, width - 2, 1, grey);
    Fill(d.memory, 1, height - 1, width - 2, 1, RGB(0, 0, 0));
    Fill(d.memory, W - 1, 0, 2, height, grey);

    d.source = CreateCompatibleDC(d.screen);
    if (!d.source) UtilRaiseError(6, "CreateCompatibleDC");
    d.oldSource = SelectObject(d.source, pattern);
    if (!d.oldSource) UtilRaiseError(6, "SelectObject");
    int pw = patternInfo.bmWidth, ph = patternInfo.bmHeight;
    int sourceX = 0, shown = pw;
    if (pw > width) {
        // Too wide for the band: keep W - 1 pixels each side of the pattern's centre.
        sourceX = pw / 2 - (W - 1);
        shown = 2 * (W - 1);
    }
    int x = W - shown / 2;
    BitBlt(d.memory, x, 0, shown, ph / 2, d.source, sourceX, 0, SRCCOPY);
    // Takes the odd row when the height is odd: of 31 rows, 15 go to the top and 16 end flush with
    // the bottom.
    BitBlt(d.memory, x, height - (ph - ph / 2), shown, ph - ph / 2, d.source, sourceX, ph / 2, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so it is released here before the mask
    // is made from it. Clearing oldBitmap keeps the destructor from selecting again.
    SelectObject(d.memory, d.oldBitmap);
    d.oldBitmap = nullptr;

    HBITMAP mask = UtilCreateColoredBitmap(d.bitmap, kEdgeKey);
    if (!mask) UtilRaiseError(6, "CreateBitmap");
    data->EdgeBitmap = d.bitmap;
    data->EdgeBitmapMask = mask;
    data->EdgeBitmapHeight = height;
    data->EdgePatternHeight = ph;
    // AppData owns the bitmap from here on; without this the destructor would delete the picture
    // just stored.
    d.bitmap = nullptr;
    return TRUE;
}
