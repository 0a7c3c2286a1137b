// Owner-drawn category list boxes: filled with the open book's categories in name order,
// each item holding its category record, and drawn as the category's symbol cell from the
// symbol sheet followed by its name.
#include "bookfile.h"

#include "app_data.h"
#include "book_settings_res.h"
#include "categories_private.h"
#include "render/gdi_guard.h"
#include "render/settings.h"
#include "render/stock.h"
#include "app_state.h"
#include "tsutil.h"

namespace {

const int kSymbolSheet = 120; // stock index of the symbol sheet (resource bitmap 160)

// Goes from the list box to its book window and from there to the table; 0 when the book has no
// data, which CatFillListBox answers with FALSE.
BackTable TableOf(HWND window) {
    AppData* app = AppGetData(BookGetWindow(window));
    return app ? app->CategoriesTable : 0;
}

// Releases the DC of a window on every path.
struct WindowDc {
    HWND window;
    HDC dc;
    ~WindowDc() {
        if (dc) ReleaseDC(window, dc);
    }
};

// A control that was never given a font answers WM_GETFONT with null and draws in the system font,
// so that one is used here too.
HFONT FontOf(HWND window) {
    HFONT font = (HFONT)SendMessageA(window, WM_GETFONT, 0, 0);
    return font ? font : (HFONT)GetStockObject(SYSTEM_FONT);
}

// Leaves *cell untouched on failure. The measuring code relies on this and keeps its 0 by 0 cell,
// while the drawing code gives up.
bool SheetCells(HBITMAP sheet, SIZE* cell) {
    BITMAP info = {};
    if (!sheet || !GetObjectA(sheet, sizeof info, &info)) return false;
    CatSymbolCellSize(info.bmWidth, info.bmHeight, cell);
    return true;
}

// Starts the name 5 pixels right of the symbol column. The column is kept even for items without a
// symbol, so all names line up.
void DrawName(HDC dc, const RECT& item, int cellWidth, const char* name) {
    RECT text = item;
    text.left += cellWidth + 5;
    DrawTextA(dc, name, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
}

} // namespace

void CatSymbolCellSize(int sheetWidth, int sheetHeight, SIZE* cell) {
    // Whole-number division: a 128 by 176 sheet gives cells of 16 by 16, and pixels left over at
    // the right or bottom belong to no cell.
    cell->cx = sheetWidth / CAT_SYMBOL_COLUMNS;
    cell->cy = sheetHeight / CAT_SYMBOL_ROWS;
}

BOOL CatSymbolCellOrigin(WORD symbol, SIZE cell, POINT* origin) {
    // 0 means no symbol and has no cell. Symbol 88 is the last one, at column 87 mod 8 = 7, row 87
    // div 8 = 10; 89 is refused.
    if (symbol < 1 || symbol > CAT_SYMBOL_COLUMNS * CAT_SYMBOL_ROWS) return FALSE;
    origin->x = ((symbol - 1) % CAT_SYMBOL_COLUMNS) * cell.cx;
    origin->y = ((symbol - 1) / CAT_SYMBOL_COLUMNS) * cell.cy;
    return TRUE;
}

// Adds one item per category and hands each open record over to its item; the caller has to run
// CatReleaseListItems before the list box goes. On failure the items added so far stay, with their
// records.
BOOL CatFillListBox(HWND listBox) {
    BackTable table = TableOf(listBox);
    if (!table || !BackTableBeginRead(table)) return FALSE;
    int count = 0;
    BackRecord* list = BackRecFindRange(table, CAT_FIELD_NAME, nullptr, nullptr, &count);
    BackTableEndRead(table);
    // -1 is a failed search, while null just means no categories and counts as success with an
    // empty list.
    if (list == (BackRecord*)-1) return FALSE;
    if (!list) return TRUE;
    BOOL ok = TRUE;
    for (int i = 0; i < count; ++i) {
        BackRecord record = list[i];
        int absent = 0;
        const char* name = (const char*)BackFieldGet(record, CAT_FIELD_NAME, &absent);
        // A category without a name still gets a row, with empty text, so its record has an owner.
        LRESULT item = SendMessageA(listBox, LB_ADDSTRING, 0, (LPARAM)(name && !absent ? name : ""));
        if (item == LB_ERR || item == LB_ERRSPACE) {
            ok = FALSE;
            break;
        }
        SendMessageA(listBox, LB_SETITEMDATA, (WPARAM)item, (LPARAM)record);
        // The list box owns the record now: the array must not release it.
        BackRecListRemove(list, record);
    }
    // After an early break the array still holds the record that failed and those after it, and
    // they are released with it.
    BackRecListFree(list);
    return ok;
}

// Closes the records but leaves the rows. The data is set to 0 afterwards, so a second call finds
// nothing left to close.
int CatReleaseListItems(HWND listBox) {
    LRESULT count = SendMessageA(listBox, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT data = SendMessageA(listBox, LB_GETITEMDATA, (WPARAM)i, 0);
        if (data && data != LB_ERR) {
            BackRecClose((BackRecord)data, 0);
            SendMessageA(listBox, LB_SETITEMDATA, (WPARAM)i, 0);
        }
    }
    return 1;
}

// Makes a row as high as the taller of a text line and the symbol cell plus 2 pixels: text 16 and
// cell 16 give 18, text 20 gives 20.
void CatMeasureListItem(HWND window, MEASUREITEMSTRUCT* item) {
    WindowDc dc{window, GetDC(window)};
    if (!dc.dc) {
        UtilRaiseError(5, "GetDC");
        return;
    }
    // Declared after dc and so destroyed before it, while the device context is still held.
    DcSelect font(dc.dc, FontOf(window));
    if (!font.Ok()) {
        UtilRaiseError(6, "SelectObject");
        return;
    }
    TEXTMETRICA metrics = {};
    if (!GetTextMetricsA(dc.dc, &metrics)) {
        UtilRaiseError(6, "GetTextMetricsA");
        return;
    }
    SIZE cell = {};
    // The result is ignored on purpose: without a sheet the cell stays 0 high and the text
    // decides.
    SheetCells((HBITMAP)BookGetStockObject(BookGetWindow(window), kSymbolSheet, 0), &cell);
    const int text = metrics.tmHeight + metrics.tmExternalLeading;
    item->itemHeight = (UINT)(text > cell.cy + 2 ? text : cell.cy + 2);
}

void CatDrawListItem(HWND window, const DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    // A pure focus change only toggles the frame: DrawFocusRect inverts pixels, so drawing it a
    // second time on the same rectangle removes it.
    if (item->itemAction == ODA_FOCUS) {
        DrawFocusRect(dc, &item->rcItem);
        return;
    }
    HWND book = BookGetWindow(window);
    HBITMAP sheet = (HBITMAP)BookGetStockObject(book, kSymbolSheet, 0);
    SIZE cell = {};
    // Without a readable sheet or a real item the row is left unpainted, background included.
    if (!SheetCells(sheet, &cell) || item->itemData == (ULONG_PTR)-1 || item->itemID == (UINT)-1) return;

    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    COLORREF oldText = 0;
    COLORREF oldBack = 0;
    if (selected) {
        GdiOwned brush(CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT)));
        FillRect(dc, &item->rcItem, (HBRUSH)brush.Get());
        oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        oldBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    } else {
        HBRUSH brush = (HBRUSH)SendMessageA(GetParent(item->hwndItem), WM_CTLCOLORLISTBOX, (WPARAM)dc,
                                            (LPARAM)item->hwndItem);
        FillRect(dc, &item->rcItem, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
    }
    DcSelect font(dc, FontOf(window));
    const int oldMode = SetBkMode(dc, TRANSPARENT);

    // Item data 0 marks the row for no category, drawn with the "none" text.
    if (item->itemData == 0) {
        char* none = AppLoadString(UtilGetResourceModule(), IDS_CAT_NONE);
        if (none) {
            DrawName(dc, item->rcItem, cell.cx, none);
            LocalFree(none);
        } else {
            UtilClearError();
        }
    } else {
        BackRecord record = (BackRecord)item->itemData;
        int absent = 0;
        const char* name = (const char*)BackFieldGet(record, CAT_FIELD_NAME, &absent);
        if (name && !absent) {
            const void* value = BackFieldGet(record, CAT_FIELD_SYMBOL, &absent);
            WORD symbol = value && !absent ? *(const WORD*)value : 0;
            POINT from = {};
            HDC memory = BookGetMemoryDC(book);
            // A missing or out-of-range symbol skips the picture only; the name is still drawn
            // below.
            if (memory && CatSymbolCellOrigin(symbol, cell, &from)) {
                DcSelect picture(memory, sheet);
                if (picture.Ok()) {
                    // Centres the cell in the row: height 18 and cell 16 leave 1 pixel above.
                    const int top = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - cell.cy) / 2;
                    UtilTransparentBlt(dc, item->rcItem.left, top, cell.cx, cell.cy, memory, from.x, from.y,
                                       GetPixel(memory, from.x, from.y));
                }
            }
            DrawName(dc, item->rcItem, cell.cx, name);
        }
    }
    // The device context belongs to the control, so mode and colours are put back; the old colours
    // were saved only for a selected row.
    SetBkMode(dc, oldMode);
    if (selected) {
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
    }
}
