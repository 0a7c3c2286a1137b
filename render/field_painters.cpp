// Screen painters that element rows of kind 8 name for fields the renderer table
// cannot show: list fields item by item or joined, category icon strips and an
// address field's custom label text.
#include "elements.h"

#include <string>
#include <vector>

#include "bookfile/bookfile.h"
#include "render_private.h"
#include "render_res.h"
#include "rovuvo.h"
#include "app_state.h"
#include "stock.h"
#include "tsutil.h"

namespace {

const UINT kEmptyItemString = IDS_RENDER_EMPTY_ITEM;

BackRecord Entry(const struct PumpObjectAttributes* attr) { return (BackRecord)attr->entry; }

// One line of the font, without reading the field, for a single-line row (or, for
// list fields, one of one line) whose width is given.
bool QuickMeasure(HWND window, HDC dc, const ElementTemplate* row, struct PumpObjectAttributes* attr,
                  bool oneLineCounts = true) {
    // A false return sends the caller on to its full path. A true return has changed only the
    // rectangle's bottom, so the width the row gave stays as it was.
    if (!RenderIsMeasuring(attr) || (row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT)) return false;
    if (!(row->textFormat & DT_SINGLELINE) && !(oneLineCounts && row->lines == 1)) return false;
    attr->rect.bottom = attr->rect.top + RenderLineHeight(window, dc, row);
    return true;
}

// Sets the row's colours for the life of the object, so that every early return in a painter still
// restores them. A painter that declares a RenderFontSelection after it has that object destroyed
// first, in reverse order of declaration.
struct ColoursOnly {
    HDC dc;
    const ElementTemplate* row;
    RenderSavedColours saved{};
    ColoursOnly(HDC d, const ElementTemplate* r) : dc(d), row(r) { RenderApplyObjectColoursOnly(dc, row, &saved); }
    ~ColoursOnly() { RenderRestoreObjectColoursOnly(dc, row, &saved); }
};

// Caps the height of a measured rectangle at the row's line count; a count of 0 or 1 sets no cap.
// With 3 lines of 16 pixels the cap is 48, so a height of 80 becomes 48 while 30 stays.
void LimitLines(HWND window, HDC dc, const ElementTemplate* row, RECT* rect) {
    if (row->lines <= 1) return;
    int most = row->lines * RenderLineHeight(window, dc, row);
    if (rect->bottom - rect->top > most) rect->bottom = rect->top + most;
}

// The icon numbers of the categories named in a list field.
std::vector<WORD> CategoryIcons(HWND window, const char* list) {
    std::vector<WORD> icons;
    // The list is a run of zero-terminated strings closed by an empty one. For "Home", "Work" the
    // pointer moves 5 bytes twice and then stands on the closing zero. A null list gives an empty
    // vector.
    for (const char* s = list; s && *s; s += lstrlenA(s) + 1) {
        WORD icon = CatFindByName(window, s);
        // A number outside the sheet is stored as CAT_ICON_NONE instead of being skipped, so the
        // result keeps one element per list item, in list order.
        icons.push_back(icon >= 1 && icon <= CAT_ICON_COLUMNS * CAT_ICON_ROWS ? icon : (WORD)CAT_ICON_NONE);
    }
    return icons;
}

struct IconSheet {
    HBITMAP bitmap = nullptr;
    SIZE cell{};
};

IconSheet LoadIconSheet(HWND window) {
    IconSheet sheet;
    sheet.bitmap = (HBITMAP)BookGetStockObject(window, 120, 0);
    BITMAP info{};
    if (sheet.bitmap && GetObjectA(sheet.bitmap, sizeof info, &info)) {
        // The cell size comes from the bitmap's own dimensions divided by the grid. It stays 0 by
        // 0 when there is no bitmap or its details can't be read.
        sheet.cell.cx = info.bmWidth / CAT_ICON_COLUMNS;
        sheet.cell.cy = info.bmHeight / CAT_ICON_ROWS;
    }
    return sheet;
}

void SizeToCells(RECT* rect, SIZE cell, int count) {
    rect->right = rect->left + cell.cx * count;
    rect->bottom = rect->top + cell.cy;
}

// The previous bitmap must go back into the memory DC before returning, because a bitmap can be
// selected into only one DC at a time.
BOOL DrawFromSheet(HWND window, HDC dc, const IconSheet& sheet, int left, int top, const WORD* icons, int count) {
    HDC memory = BookGetMemoryDC(window);
    HGDIOBJ old = SelectObject(memory, sheet.bitmap);
    if (!old || old == HGDI_ERROR) {
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    BOOL ok = RenderDrawCategoryStrip(dc, memory, sheet.cell, left, top, icons, count);
    SelectObject(memory, old);
    return ok;
}

}  // namespace

// Icon numbers start at 1 and run row by row, hence the subtraction. Icon 1 is column 0, row 0,
// and icon CAT_ICON_COLUMNS + 1 is column 0, row 1. The result counts cells, not pixels.
POINT RenderCategoryIconCell(int icon) {
    return POINT{ (icon - 1) % CAT_ICON_COLUMNS, (icon - 1) / CAT_ICON_COLUMNS };
}

BOOL RenderDrawCategoryStrip(HDC dc, HDC sheetDC, SIZE cell, int left, int top, const WORD* icons, int count) {
    BOOL ok = TRUE;
    int x = left;
    for (int i = 0; i < count; ++i, x += cell.cx) {
        // The loop header still advances x, so an item without an icon leaves a gap one cell wide.
        if (icons[i] == CAT_ICON_NONE) continue;
        POINT at = RenderCategoryIconCell(icons[i]);
        int sx = at.x * cell.cx, sy = at.y * cell.cy;
        // The top left pixel of each cell gives that cell's transparent colour, so icons on one
        // sheet can have different backgrounds.
        COLORREF key = GetPixel(sheetDC, sx, sy);
        // A failed icon makes the result FALSE, but the remaining ones are still drawn.
        if (!UtilTransparentBlt(dc, x, top, cell.cx, cell.cy, sheetDC, sx, sy, key)) ok = FALSE;
    }
    return ok;
}

BOOL RenderLayoutField(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    // This comes before the entry check, so a row of fixed line height can be measured without an
    // entry.
    if (QuickMeasure(window, dc, row, attr)) return TRUE;
    ColoursOnly colours(dc, row);
    RenderFontSelection font(window, dc, row);
    if (!attr->entry) return FALSE;
    const char* item = BackFieldGetItem(Entry(attr), row->fieldId, (long)attr->kindWords[1]);
    if (!item) return FALSE;
    const bool measuring = RenderIsMeasuring(attr);
    UINT format = row->textFormat | (measuring ? DT_CALCRECT : 0);
    // An empty item shows a resource string in its place, in both measuring and painting, so the
    // space reserved matches what is drawn.
    if (*item) {
        DrawTextA(dc, item, -1, &attr->rect, format);
    } else {
        char* empty = AppLoadString(UtilGetResourceModule(), kEmptyItemString);
        if (!empty) return FALSE;
        DrawTextA(dc, empty, -1, &attr->rect, format);
        LocalFree(empty);
    }
    if (measuring) LimitLines(window, dc, row, &attr->rect);
    return TRUE;
}

BOOL RenderLayoutFieldMulti(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row || !attr->entry) return FALSE;
    const char* list = (const char*)BackFieldGet(Entry(attr), row->fieldId, nullptr);
    if (!list) return FALSE;
    // An empty list counts as success and leaves the rectangle untouched, even when measuring.
    if (!*list) return TRUE;
    ColoursOnly colours(dc, row);
    if (QuickMeasure(window, dc, row, attr)) return TRUE;
    RenderFontSelection font(window, dc, row);
    std::string current;
    const char* leaveOut = nullptr;
    const bool isList = BackFieldIsList(BackRecGetTable(Entry(attr)), row->fieldId) != FALSE;
    // An entry reached through a list field's index shows that field without the item it was
    // reached by; any other field of it (a note) shows whole.
    if (BackRecGetKind(Entry(attr)) == 3 && isList) {
        const char* item = BackFieldGetItem(Entry(attr), row->fieldId, (long)attr->kindWords[1]);
        if (!item) return FALSE;
        // leaveOut points into this copy, so current has to outlive the RenderJoinList call.
        current = item;
        leaveOut = current.c_str();
    }
    // A plain text field (a call's note) is one string: walked as a list it would run on
    // past its end into whatever the store keeps after it.
    std::string text = isList ? RenderJoinList(list, leaveOut, UtilGetListSeparator(), "") : std::string(list);
    const bool measuring = RenderIsMeasuring(attr);
    UINT format = row->textFormat | DT_NOPREFIX | (measuring ? DT_CALCRECT : 0);
    // Right-aligned text wider than its rectangle would lose its beginning: 130 pixels in a width
    // of 100 would start 30 pixels too far left. Dropping DT_RIGHT keeps the start visible. The
    // probe is a copy because DT_CALCRECT overwrites the rectangle it is given.
    if (!measuring && (format & DT_RIGHT)) {
        RECT probe = attr->rect;
        DrawTextA(dc, text.c_str(), (int)text.size(), &probe, format | DT_CALCRECT);
        if (probe.right - probe.left > attr->rect.right - attr->rect.left) format &= ~DT_RIGHT;
    }
    DrawTextMeasured(dc, text.c_str(), (int)text.size(), &attr->rect, format,
                     (attr->flags & ELEM_ATTR_BLANK_LINE) != 0);
    return TRUE;
}

BOOL RenderCategoryIcons(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row || !attr->entry) return FALSE;
    const char* list = (const char*)BackFieldGet(Entry(attr), row->fieldId, nullptr);
    if (!list) return FALSE;
    IconSheet sheet = LoadIconSheet(window);
    if (!sheet.bitmap) return FALSE;
    // An empty list still measures as one cell.
    if (RenderIsMeasuring(attr) && !*list) {
        SizeToCells(&attr->rect, sheet.cell, 1);
        return TRUE;
    }
    std::vector<WORD> icons = CategoryIcons(window, list);
    if (RenderIsMeasuring(attr)) {
        // One real icon is enough to reserve a cell for every item, gaps included: three
        // categories with only the second having an icon take three cells. If none has an icon,
        // the rectangle is left alone.
        for (WORD icon : icons)
            if (icon != CAT_ICON_NONE) {
                SizeToCells(&attr->rect, sheet.cell, (int)icons.size());
                break;
            }
        return TRUE;
    }
    if (icons.empty()) return TRUE;
    return DrawFromSheet(window, dc, sheet, attr->rect.left, attr->rect.top, icons.data(), (int)icons.size());
}

BOOL RenderCategoryIcon(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    IconSheet sheet = LoadIconSheet(window);
    if (!sheet.bitmap) return FALSE;
    // Measuring needs only the sheet, so it is answered before the entry and the parent are
    // required.
    if (RenderIsMeasuring(attr)) {
        SizeToCells(&attr->rect, sheet.cell, 1);
        return TRUE;
    }
    if (!attr->entry || !object || !object->parent) return FALSE;
    const char* list = (const char*)BackFieldGet(Entry(attr), row->fieldId, nullptr);
    if (!list) return FALSE;
    // The parent object's id is the zero-based index of the list item to show. An id of 2 steps
    // over two names; an index past the end stops at the closing empty string and draws nothing,
    // which counts as success.
    UINT position = object->parent->attributes->id;
    const char* name = list;
    for (UINT i = 0; *name && i < position; ++i) name += lstrlenA(name) + 1;
    if (!*name) return TRUE;
    // The lookup runs from this name to the end of the list, but only the first result is used.
    std::vector<WORD> icon = CategoryIcons(window, name);
    if (icon.empty() || icon[0] == CAT_ICON_NONE) return TRUE;
    return DrawFromSheet(window, dc, sheet, attr->rect.left, attr->rect.top, icon.data(), 1);
}

BOOL RenderFieldCustomText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    // Passing false means that a row of one line without DT_SINGLELINE is measured from its real
    // text.
    if (QuickMeasure(window, dc, row, attr, false)) return TRUE;
    const bool measuring = RenderIsMeasuring(attr);
    ColoursOnly colours(dc, row);
    RenderFontSelection font(window, dc, row);
    if (!attr->entry) return FALSE;
    // Without a parent object, item 0 is used.
    int item = object && object->parent ? (int)object->parent->attributes->id : 0;
    const char* text = BackFieldGetText(Entry(attr), row->fieldId, item);
    if (!text) return FALSE;
    char buffer[64];
    // At most 63 characters are kept, plus the terminating zero; measuring and painting both use
    // the shortened text.
    lstrcpynA(buffer, text, sizeof buffer);
    if (!buffer[0]) return TRUE;
    UINT format = row->textFormat | DT_NOPREFIX | DT_EXPANDTABS | (measuring ? DT_CALCRECT : 0);
    DrawTextMeasured(dc, buffer, -1, &attr->rect, format, (attr->flags & ELEM_ATTR_BLANK_LINE) != 0);
    return TRUE;
}
