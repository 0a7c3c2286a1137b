// The report list's look: rows drawn cell by cell (the new-entry row in its own colour with
// its button and hint), grid lines under the rows, and the measured row height.
#include <string>
#include <vector>

#include "report_list_handlers.h"

namespace {

// A COLORREF of all one bits, the cast -1, stands for "not set" here, in `gridColour` and in
// `hintColour`, so a caller can still choose any RGB value, black included.
COLORREF NewEntryColour(const AddrReportList* list) {
    return list->newEntryColour == static_cast<COLORREF>(-1) ? RGB(225, 225, 225) : list->newEntryColour;
}

COLORREF TextColour(const AddrReportList* list) {
    COLORREF c = list->GetTextColor();
    return c == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : c;
}

// Element i is the column displayed at place i, so the rows follow dragged headers. When the
// header will not give its order the columns count up from 0; with no columns the result is empty
// and no cell is drawn.
std::vector<int> HeaderOrder(const AddrReportList* list) {
    const int n = static_cast<int>(SendMessageA(list->GetHeaderCtrl(), HDM_GETITEMCOUNT, 0, 0));
    std::vector<int> order(n > 0 ? n : 0);
    if (n > 0 && !SendMessageA(list->GetHeaderCtrl(), HDM_GETORDERARRAY, static_cast<WPARAM>(n),
                               reinterpret_cast<LPARAM>(order.data()))) {
        for (int i = 0; i < n; ++i) order[i] = i;
    }
    return order;
}

// Looks at raw row 0, so it means something only while the list has a new-entry row. The leading
// columns are left out: a text there does not count as input.
bool NewEntryRowEmpty(const AddrReportList* list) {
    const int columns = list->DataColumnCount();
    for (int c = 0; c < columns; ++c) {
        if (list->GetItemText(0, c + list->leadingColumns).GetLength() > 0) return false;
    }
    return true;
}

void FillColour(HDC dc, const RECT& rc, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

}  // namespace

// Paints one raw row in layers: background, then the cells in display order, then selection and
// focus on top. The order matters because the selection inverts the pixels already there, text
// included.
void AddrReportList::DrawItem(const DRAWITEMSTRUCT* item) {
    const int row = static_cast<int>(item->itemID);
    HDC dc = item->hDC;
    const bool newEntry = leadingRows > 0 && row == 0;
    RECT rowRect = item->rcItem;
    if (newEntry) {
        FillColour(dc, rowRect, NewEntryColour(this));
    } else {
        RECT fill = rowRect;
        fill.top += 1;  // the grid line above stays
        COLORREF bk = GetBkColor();
        FillColour(dc, fill, bk == CLR_NONE ? GetSysColor(COLOR_WINDOW) : bk);
    }
    // The button belongs to raw row 0 and has to go when that row scrolls off the top. SW_SHOWNA
    // shows it without activating it, so a repaint does not take the focus from a running cell
    // edit.
    if (newEntryButton) ::ShowWindow(newEntryButton, GetTopIndex() == 0 ? SW_SHOWNA : SW_HIDE);

    const std::vector<int> order = HeaderOrder(this);
    // The hint gives way as soon as an edit is running or a data cell of the new-entry row holds
    // text; AddrReportOnBeginEdit and AddrReportOnEndEdit repaint the row for this.
    const bool drawHint = newEntry && editsInProgress == 0 && NewEntryRowEmpty(this);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, TextColour(this));
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
    for (size_t i = 0; i < order.size(); ++i) {
        const int column = order[i];
        RECT cell;
        // LVIR_LABEL is asked for because the bounds of column 0 would be those of the whole row.
        if (!GetSubItemRect(row, column, LVIR_LABEL, &cell)) continue;
        if (column < leadingColumns) {
            RECT wide = cell;
            // A leading cell is widened so that its side lines stand clear of the label. With a
            // label from 4 to 50 the cell becomes 0 to 52 and the lines fall at x = 0 and x = 51,
            // the last pixel inside.
            wide.left -= 4;
            wide.right += 2;
            HPEN pen = CreatePen(PS_SOLID, 1, gridColour == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_BTNFACE)
                                                                                       : gridColour);
            HGDIOBJ oldPen = SelectObject(dc, pen);
            MoveToEx(dc, wide.left, rowRect.top, nullptr);
            LineTo(dc, wide.left, rowRect.bottom);
            MoveToEx(dc, wide.right - 1, rowRect.top, nullptr);
            LineTo(dc, wide.right - 1, rowRect.bottom);
            SelectObject(dc, oldPen);
            DeleteObject(pen);
            if (newEntry && newEntryButton) {
                // The button is placed again whenever the new-entry row is drawn, which is how it
                // follows a changed width of the leading column. It uses the label's rectangle,
                // not the widened one.
                SetWindowPos(newEntryButton, nullptr, cell.left - 2, cell.top, cell.right - cell.left + 2,
                             cell.bottom - cell.top + 1, SWP_NOZORDER | SWP_NOACTIVATE);
            }
            cell = wide;
        }
        RECT text = cell;
        text.left += cellMargin;
        text.right -= cellMargin;
        text.top += 1;
        text.bottom -= 1;
        // The hint is drawn in the turn of the last displayed column, after the other cells, and
        // runs across the row from just right of the button to the client edge. Without a button
        // the width taken off is 0 and it starts 4 pixels in.
        if (drawHint && i + 1 == order.size()) {
            RECT hint = rowRect;
            RECT button = {};
            if (newEntryButton) GetWindowRect(newEntryButton, &button);
            hint.left = rowRect.left + (button.right - button.left) + 4;
            RECT client;
            GetClientRect(m_hWnd, &client);
            hint.right = client.right;
            SetTextColor(dc, hintColour == static_cast<COLORREF>(-1) ? TextColour(this) : hintColour);
            DrawTextA(dc, hintText.c_str(), -1, &hint, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            SetTextColor(dc, TextColour(this));
            continue;
        }
        CTesString value = GetItemText(row, column);
        std::string shown = value.c_str();
        // Marks are kept by data row and data column, so both leading counts come off the raw
        // indexes first.
        if (column >= leadingColumns && row >= 0 && GetMark(row - leadingRows, column - leadingColumns) ==
                                                         ADDR_REPORT_MARK_MASKED) {
            // One asterisk for each byte, so "abc" shows as "***" and the length of the value
            // remains visible.
            shown.assign(shown.size(), '*');
        }
        UINT align = DT_LEFT;
        // The mask drops the other format bits, such as image flags, which would make the
        // comparisons below fail. Leading columns are right-aligned whatever their format says.
        const int format = GetColumnFormat(column) & LVCFMT_JUSTIFYMASK;
        if (column < leadingColumns || format == LVCFMT_RIGHT) align = DT_RIGHT;
        else if (format == LVCFMT_CENTER) align = DT_CENTER;
        DrawTextA(dc, shown.c_str(), -1, &text, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX | DT_END_ELLIPSIS | align);
    }
    SelectObject(dc, oldFont);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);

    if (!newEntry && GetFocus() == m_hWnd) {
        const bool selected = (item->itemState & ODS_SELECTED) != 0;
        const bool focused = (item->itemState & ODS_FOCUS) != 0;
        // With `highlightFocusedRow` off, the focused row gets only its focus rectangle, while
        // other selected rows are still inverted. Nothing is marked while another window, such as
        // the cell edit, has the focus.
        if (selected && (!focused || highlightFocusedRow)) {
            PatBlt(dc, rowRect.left, rowRect.top + 1, rowRect.right - rowRect.left, rowRect.bottom - rowRect.top - 1,
                   DSTINVERT);
        }
        if (focused) DrawFocusRect(dc, &rowRect);
    }
}

// Besides the row size this renews the button's bold font from the list's font, so both follow a
// font change that makes the list measure again. The width counts data columns only.
void AddrReportList::MeasureItem(MEASUREITEMSTRUCT* item) {
    HDC dc = GetDC(m_hWnd);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    item->itemHeight = static_cast<UINT>(RowHeight(dc, font));
    ReleaseDC(m_hWnd, dc);
    int width = 0;
    for (int c = 0; c < DataColumnCount(); ++c) width += GetDataColumnWidth(c);
    item->itemWidth = static_cast<UINT>(width);
    if (newEntryButton) {
        LOGFONTA lf = {};
        GetObjectA(font, sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        HFONT bold = CreateFontIndirectA(&lf);
        // The button gets the new font before the old one is deleted, because a control goes on
        // using the font handle it was given and does not own it.
        SendMessageA(newEntryButton, WM_SETFONT, reinterpret_cast<WPARAM>(bold), TRUE);
        if (buttonFont) DeleteObject(buttonFont);
        buttonFont = bold;
    }
}

// Lines lie at each row's bottom edge, which is the top pixel row of the next one. For a row from
// 20 to 38 the line is at y = 38, and DrawItem fills the next data row from 39 on, leaving it
// alone.
void AddrReportList::DrawGrid(HDC dc) {
    if ((GetWindowLongA(m_hWnd, GWL_STYLE) & LVS_TYPEMASK) != LVS_REPORT) return;
    RECT client, head = {0, 0, 0, 0};
    GetClientRect(m_hWnd, &client);
    HWND h = GetHeaderCtrl();
    // The header's bottom edge in list coordinates is the upper limit for the lines; with no
    // visible header the limit stays 0.
    if (h && IsWindowVisible(h)) {
        GetWindowRect(h, &head);
        MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&head), 2);
    }
    const int top = head.bottom;
    auto line = [&](int y, COLORREF colour) {
        // Rows scrolled under the header or below the window still come through the loop, and
        // their lines are dropped here.
        if (y < top || y >= client.bottom) return;
        HPEN pen = CreatePen(PS_SOLID, 1, colour);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, client.left, y, nullptr);
        LineTo(dc, client.right, y);
        SelectObject(dc, old);
        DeleteObject(pen);
    };
    const COLORREF grid = gridColour == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_BTNFACE) : gridColour;
    const int count = GetItemCount();
    for (int raw = 0; raw < count; ++raw) {
        RECT rc;
        if (!GetItemRect(raw, &rc, LVIR_BOUNDS)) continue;
        // The new-entry row is set off from the data rows by a black line instead of a
        // grid-coloured one.
        line(rc.bottom, raw < leadingRows ? RGB(0, 0, 0) : grid);
    }
}

// The default painting must come first, or the rows would be painted over the lines. The lines
// need a DC of their own from GetDC: the default painting has ended by then, and this DC is not
// clipped to the area that was repainted.
BOOL AddrReportOnPaint(CTesCtrlWnd* self, WPARAM, LPARAM, LRESULT* result) {
    *result = self->Default();
    AddrReportList* list = static_cast<AddrReportList*>(self);
    HDC dc = GetDC(*list);
    list->DrawGrid(dc);
    ReleaseDC(*list, dc);
    return TRUE;
}
