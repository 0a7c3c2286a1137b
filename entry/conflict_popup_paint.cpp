// Drawing the conflict pop-up's items: the 3-D face in the menu's own colours, the version's
// picture and its text, or the indented item that opens the dialog; measuring uses the same
// steps without drawing.
#include <string>

#include "conflicts.h"
#include "conflicts_res.h"
#include "entry.h"
#include "links_res.h"

#include "render/stock.h"
#include "tsutil.h"
#include "util_draw.h"

namespace {

const int kTextChars = 260;
const int kGap = 3;
enum { STOCK_FONT_ITEM = 48, STOCK_ARROW = 97 };

struct GdiObject {
    HGDIOBJ object = nullptr;
    ~GdiObject() {
        if (object) DeleteObject(object);
    }
};

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (bitmap) GetObjectA(bitmap, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

// Draws a picture vertically centred with the colour of its top-left pixel left out.
void DrawIcon(HDC dc, int x, const RECT& row, HBITMAP bitmap) {
    SIZE size = BitmapSize(bitmap);
    COLORREF key = CONFLICT_ICON_KEY;
    if (HDC source = CreateCompatibleDC(dc)) {
        HGDIOBJ old = SelectObject(source, bitmap);
        key = GetPixel(source, 0, 0);
        SelectObject(source, old);
        DeleteDC(source);
    }
    int top = row.top + (row.bottom - row.top - size.cy) / 2;
    RECT at = {x, top, x + size.cx, top + size.cy};
    UtilDrawTransparentBitmap(dc, &at, bitmap, 0, key);
}

std::string LoadedText(UINT id) {
    char text[512] = "";
    if (!LoadStringA(UtilGetResourceModule(), id, text, sizeof text)) UtilRaiseError(41, id);
    return text;
}

// A version's picture: its section's own when it is in no conflict group, else the mark of
// its side beside that picture.
HBITMAP ItemIcon(HWND window, const ConflictMenuItem* item) {
    if (item->kind == CONFLICT_ITEM_MISSING) return ConflictComposeIcon(window, ConflictMissingRole(item->entry), 0);
    int role = ConflictRole(item->version);
    if (role == CONFLICT_ROLE_NONE) return ConflictLoadKindBitmap(window, item->version);
    return ConflictComposeIcon(window, role, item->version);
}

} // namespace

void ConflictPaintItem(HWND window, HDC dc, RECT* rect, const ConflictMenuItem* item, BOOL selected, BOOL measuring) {
    if (!item) {
        UtilRaiseError(1, "");
        return;
    }
    if (!measuring) {
        COLORREF face = selected ? PALETTERGB(0x80, 0x80, 0x80) : PALETTERGB(0xc0, 0xc0, 0xc0);
        COLORREF white = PALETTERGB(0xff, 0xff, 0xff), black = PALETTERGB(0, 0, 0);
        GdiObject faceBrush, lightBrush, darkBrush;
        faceBrush.object = CreateSolidBrush(face);
        lightBrush.object = CreateSolidBrush(selected ? black : white);
        darkBrush.object = CreateSolidBrush(selected ? white : black);
        UtilDraw3DBox(dc, rect, (HBRUSH)faceBrush.object, (HBRUSH)lightBrush.object, (HBRUSH)darkBrush.object);
        SetBkColor(dc, face);
        SetTextColor(dc, selected ? white : black);
        SetBkMode(dc, TRANSPARENT);
    }
    HGDIOBJ oldFont = SelectObject(dc, BookGetStockObject(window, STOCK_FONT_ITEM, 0));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    const SIZE line = ConflictMenuLineSize();
    const SIZE arrow = BitmapSize((HBITMAP)BookGetStockObject(window, STOCK_ARROW, 0));
    int height = metrics.tmHeight + metrics.tmExternalLeading;
    if (arrow.cy + 1 > height) height = arrow.cy + 1;
    if (line.cy + 1 > height) height = line.cy + 1;
    height += kGap;

    std::string text;
    int indent = 0;
    GdiObject icon;
    switch (item->kind) {
    case CONFLICT_ITEM_VERSION: {
        char buffer[kTextChars + 1] = "";
        ConflictEntryText(window, item->version, buffer, sizeof buffer);
        text = buffer;
        icon.object = ItemIcon(window, item);
        break;
    }
    case CONFLICT_ITEM_MISSING:
        text = LoadedText(IDS_LINK_ROW_UNREADABLE);
        icon.object = ItemIcon(window, item);
        break;
    case CONFLICT_ITEM_DIALOG:
        text = LoadedText(IDS_CONFLICT_OPEN_DIALOG);
        indent = 2 * line.cx + kGap;
        break;
    default: SelectObject(dc, oldFont); UtilRaiseError(1, ""); return;
    }
    if (icon.object) {
        SIZE size = BitmapSize((HBITMAP)icon.object);
        if (!measuring) DrawIcon(dc, rect->left, *rect, (HBITMAP)icon.object);
        indent = size.cx + kGap;
    }
    RECT extent = {0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), -1, &extent, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    if (!measuring) {
        RECT at = *rect;
        at.left += indent;
        DrawTextA(dc, text.c_str(), -1, &at, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_LEFT);
    }
    SelectObject(dc, oldFont);
    if (measuring) {
        int width = indent + (extent.right - extent.left) + kGap;
        // The system adds room for a check mark to every item; the dialog item gives it back.
        if (item->kind == CONFLICT_ITEM_DIALOG) width -= GetSystemMetrics(SM_CXMENUCHECK);
        *rect = {0, 0, width < 1 ? 1 : width, height};
    }
}
