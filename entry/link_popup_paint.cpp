// Drawing the links menu's cells: the 3-D face in the menu's own colours, the row's picture
// and its description, the "..." cell and the submenu arrow; measuring uses the same steps.
#include <string>

#include "entry.h"
#include "entry_handlers.h"
#include "link_popup.h"
#include "links_res.h"

#include "framework/section_instance.h"
#include "render/stock.h"
#include "section_class.h"
#include "tsutil.h"
#include "util_draw.h"

namespace {

// RowText puts its terminator at index 41, so an entry's description shows at most 41 characters
// although the buffer there is larger.
const int kDescriptionSize = 42;
enum { BMP_FILE = 120, BMP_WEB = 122, BMP_MISSING = 190, BMP_ATTACHMENT = 1910 };
enum { STOCK_SUBMENU_ARROW = 97, STOCK_FONT_ROW = 48, STOCK_FONT_EDIT = 49 };

// Both 0 and -1 count as no handle.
bool Usable(INT_PTR handle) { return handle && handle != -1; }

// Owns one GDI object until the scope ends. The brushes and the row's picture go in here; what
// BookGetStockObject returns is not deleted in this file and must stay out.
struct GdiObject {
    HGDIOBJ object = nullptr;
    ~GdiObject() {
        if (object) DeleteObject(object);
    }
};

// A null bitmap measures 0 by 0, so a missing arrow adds nothing to a cell's height.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (bitmap) GetObjectA(bitmap, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

// Draws a picture with the colour of its top-left pixel left out.
void DrawIcon(HDC dc, int x, int y, int height, HBITMAP bitmap) {
    SIZE size = BitmapSize(bitmap);
    HDC source = CreateCompatibleDC(dc);
    if (!source) return;
    HGDIOBJ old = SelectObject(source, bitmap);
    COLORREF key = GetPixel(source, 0, 0);
    // The bitmap is taken out again before it is drawn, because GDI lets a bitmap be selected into
    // only one DC at a time.
    SelectObject(source, old);
    DeleteDC(source);
    // Centred vertically: a picture 16 high in a cell of 20 starts 2 below y and ends at y + 18.
    RECT at = {x, y + (height - size.cy) / 2, x + size.cx, y + (height - size.cy) / 2 + size.cy};
    UtilDrawTransparentBitmap(dc, &at, bitmap, 0, key);
}

// The caller owns the result; LinkMenuPaintCell hands it to a GdiObject.
HBITMAP LoadResourceBitmap(HMODULE module, UINT id) {
    return module ? UtilLoadBitmap(module, id, 0) : nullptr;
}

// The picture of a row: the link kind's own, or for entries the one their section shows.
HBITMAP RowBitmap(HWND window, const LinkMenuNode* node) {
    HMODULE resources = UtilGetResourceModule();
    switch (node->kind) {
    case LINK_ROW_FILE: return LoadResourceBitmap(resources, BMP_FILE);
    case LINK_ROW_WEB: return LoadResourceBitmap(resources, BMP_WEB);
    case LINK_ROW_ATTACHMENT: return LoadResourceBitmap(resources, BMP_ATTACHMENT);
    case LINK_ROW_MISSING: return LoadResourceBitmap(resources, BMP_MISSING);
    default: break;
    }
    if (!Usable(node->destination)) return nullptr;
    auto* view = (SectionInstance*)EntryFindSectionView(window, node->destination);
    const SectionClass* cls = view ? view->sectionClass : nullptr;
    if (!cls) return nullptr;
    // Both fields serve as bitmap ids here, whatever their names. A zero id or a failed load moves
    // on to the next one, and null means the row is drawn without a picture.
    for (UINT id : {cls->secondStringId, cls->resourceId})
        if (id)
            if (HBITMAP bitmap = LoadResourceBitmap(cls->resourceModule, id)) return bitmap;
    return nullptr;
}

// Fixed rows take their text from string resources; rows with a destination ask for it by raising
// PUMP_MSG_ENTRY_TEXT, whose handler writes into the local buffer through the request. With no
// answer the text stays empty.
std::string RowText(HWND window, const LinkMenuNode* node) {
    UINT id = 0;
    switch (node->kind) {
    case LINK_ROW_EDIT: return "...";
    case LINK_ROW_MORE: id = IDS_LINK_MORE; break;
    case LINK_ROW_UNREADABLE: id = IDS_LINK_ROW_UNREADABLE; break;
    case LINK_ROW_MISSING: id = IDS_LINK_ROW_MISSING; break;
    default: break;
    }
    char text[256] = "";
    if (id) {
        if (!LoadStringA(UtilGetResourceModule(), id, text, sizeof text)) UtilRaiseError(41, id);
        return text;
    }
    EntryTextRequest request = {};
    request.view = EntryFindSectionView(window, node->destination);
    request.record = node->destination;
    request.text = text;
    request.size = kDescriptionSize;
    request.format = 2;
    PumpRaiseEventEvent(window, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr);
    text[kDescriptionSize - 1] = 0;
    return text;
}

} // namespace

// When measuring, rect is only an output and nothing is painted; when drawing, it is the cell to
// fill and is left unchanged. Both passes share the font and indent steps, so a change to one must
// keep the measured width matching what is drawn.
void LinkMenuPaintCell(HWND window, HDC dc, RECT* rect, const LinkMenuNode* node, BOOL selected, BOOL measuring) {
    if (!measuring) {
        COLORREF face = selected ? PALETTERGB(0x80, 0x80, 0x80) : PALETTERGB(0xc0, 0xc0, 0xc0);
        COLORREF white = PALETTERGB(0xff, 0xff, 0xff), black = PALETTERGB(0, 0, 0);
        GdiObject faceBrush, lightBrush, darkBrush;
        faceBrush.object = CreateSolidBrush(face);
        lightBrush.object = CreateSolidBrush(selected ? black : white);
        // Selection swaps the light and dark edges, which makes the raised box look pressed in.
        darkBrush.object = CreateSolidBrush(selected ? white : black);
        UtilDraw3DBox(dc, rect, (HBRUSH)faceBrush.object, (HBRUSH)lightBrush.object, (HBRUSH)darkBrush.object);
        SetBkColor(dc, face);
        SetTextColor(dc, selected ? white : black);
        SetBkMode(dc, TRANSPARENT);
    }
    HFONT rowFont = (HFONT)BookGetStockObject(window, STOCK_FONT_ROW, 0);
    HBITMAP arrow = (HBITMAP)BookGetStockObject(window, STOCK_SUBMENU_ARROW, 0);
    SIZE arrowSize = BitmapSize(arrow);
    // The DC belongs to the caller, so each return below first puts the old font back.
    HGDIOBJ oldFont = SelectObject(dc, node && node->kind == LINK_ROW_EDIT ? BookGetStockObject(window, STOCK_FONT_EDIT, 0)
                                                                   : (HGDIOBJ)rowFont);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    const SIZE line = LinkMenuLineSize();
    // The tallest of picture line, arrow and font decides, plus 3. With line.cy 13, an arrow 11
    // high and a font of 16, the candidates are 14, 12 and 16, giving 19.
    int height = line.cy + 1;
    if (arrowSize.cy + 1 > height) height = arrowSize.cy + 1;
    if (metrics.tmHeight + metrics.tmExternalLeading > height) height = metrics.tmHeight + metrics.tmExternalLeading;
    height += 3;
    // Windows adds the check mark's width to the width reported for an owner-drawn item, so the
    // holder and "more" rows subtract it beforehand.
    const int checkWidth = GetSystemMetrics(SM_CXMENUCHECK);
    if (!node) {
        // An empty cell: only its box, as high as the rows beside it.
        SelectObject(dc, oldFont);
        if (measuring) *rect = {0, 0, 3, height};
        return;
    }

    int indent = 2;
    int width = 0;
    std::string text;
    GdiObject icon;
    switch (node->kind) {
    case LINK_ROW_HOLDER:
        if (measuring) {
            // This can fall below zero: an arrow 10 wide and a check mark of 15 give -2, which the
            // last line raises to 1.
            width = arrowSize.cx - checkWidth + 3;
        } else {
            RECT at = {rect->right - arrowSize.cx, rect->top + (rect->bottom - rect->top - arrowSize.cy) / 2,
                       rect->right, 0};
            at.bottom = at.top + arrowSize.cy;
            // The arrow's transparent colour is fixed as cyan, unlike the row pictures, whose key
            // is read from their corner pixel.
            UtilDrawTransparentBitmap(dc, &at, arrow, 0, PALETTERGB(0x00, 0xff, 0xff));
            // The system draws no arrow of its own over ours.
            ExcludeClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
        }
        break;
    case LINK_ROW_MORE:
    case LINK_ROW_UNREADABLE:
        // These rows have no picture, so they leave the room of one: with line.cx 16 the text
        // starts at 21, level with a row whose picture is 16 wide.
        indent += line.cx + 3;
        text = RowText(window, node);
        break;
    case LINK_ROW_EDIT: text = "..."; break;
    case LINK_ROW_MISSING:
    case LINK_ROW_ENTRY:
    case LINK_ROW_FILE:
    case LINK_ROW_WEB:
    case LINK_ROW_ATTACHMENT: {
        text = RowText(window, node);
        icon.object = RowBitmap(window, node);
        if (icon.object) {
            SIZE size = BitmapSize((HBITMAP)icon.object);
            if (!measuring) DrawIcon(dc, rect->left + indent, rect->top, rect->bottom - rect->top, (HBITMAP)icon.object);
            indent += size.cx + 3;
        }
        break;
    }
    default: SelectObject(dc, oldFont); UtilRaiseError(1, ""); return;
    }
    if (node->kind != LINK_ROW_HOLDER) {
        RECT extent = {0, 0, 0, 0};
        // DT_CALCRECT only fills in the extent. DT_NOPREFIX keeps an ampersand in a description as
        // a plain character, and must be the same in both calls.
        DrawTextA(dc, text.c_str(), -1, &extent, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        width = indent + (extent.right - extent.left) + 3;
        if (node->kind == LINK_ROW_MORE) width -= checkWidth;
        if (!measuring) {
            RECT at = *rect;
            at.left += indent;
            DrawTextA(dc, text.c_str(), -1, &at, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_LEFT);
        }
    }
    SelectObject(dc, oldFont);
    if (measuring) *rect = {0, 0, width < 1 ? 1 : width, height};
}

