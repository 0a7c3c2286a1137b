// Editing the report list in place: clicks that pick a cell, the list's own label edit kept
// over a sub-item and given the cell's text, the keys that move to another cell, the
// new-entry row turned into a data row, and the header's drops and divider drags.
#include <string.h>

#include <string>
#include <vector>

#include "report_list_handlers.h"

namespace {

// Gives the column shown at each place from left to right, which is what Tab has to follow after
// headers were dragged. Falls back to 0, 1, 2 and so on when the header refuses.
std::vector<int> HeaderOrder(HWND header) {
    const int n = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
    std::vector<int> order(n > 0 ? n : 0);
    if (n > 0 && !SendMessageA(header, HDM_GETORDERARRAY, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(order.data()))) {
        for (int i = 0; i < n; ++i) order[i] = i;
    }
    return order;
}

// The text that came back from an edit, whichever character set the list used; false when
// the edit was cancelled.
bool EditedText(const NMHDR* hdr, std::string* text) {
    if (hdr->code == LVN_ENDLABELEDITW) {
        const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(hdr);
        if (!info->item.pszText) return false;
        // Passing -1 as the length makes the size include the terminator: "abc" gives 4, and the
        // resize below cuts the string back to 3. A failed conversion gives 0 and ends as an empty
        // text, which still counts as an edit and not as a cancel.
        int n = WideCharToMultiByte(CP_ACP, 0, info->item.pszText, -1, nullptr, 0, nullptr, nullptr);
        std::string s(n > 0 ? n : 1, '\0');
        WideCharToMultiByte(CP_ACP, 0, info->item.pszText, -1, &s[0], n, nullptr, nullptr);
        s.resize(strlen(s.c_str()));
        *text = s;
        return true;
    }
    const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(hdr);
    if (!info->item.pszText) return false;
    *text = info->item.pszText;
    return true;
}

// Sends a copy, so the header's own structure stays as it was for the default handling. The parent
// sees the list as sender and a data column as item: with one leading column, raw column 3 arrives
// as 2 and the leading column as -1.
void ForwardHeader(AddrReportList* list, const NMHEADERA* given, int code) {
    NMHEADERA nm = *given;
    nm.hdr.hwndFrom = *list;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(*list));
    nm.hdr.code = static_cast<UINT>(code);
    nm.iItem -= list->leadingColumns;
    SendMessageA(GetParent(*list), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// A column change under a running edit would leave the edit box over the old place.
void EndRunningEdit(AddrReportList* list) {
    // Taking the focus from the label edit ends it, and AddrReportOnEndEdit runs before SetFocus
    // returns. Callers rely on that: the cell's text is stored by the next statement. With no edit
    // running the focus is left where it is.
    if (list->editsInProgress > 0) SetFocus(*list);
}

// ---- the header

BOOL HeaderOnButtonUp(CTesCtrlWnd* self, WPARAM, LPARAM lParam, LRESULT*) {
    // Returns FALSE so the header still finishes the drag; the point has to be recorded before
    // that, since AddrReportOnEndDrag reads it. The casts to short keep the sign: a release 5
    // pixels left of the header arrives as 0xFFFB and becomes -5.
    auto* header = static_cast<AddrReportHeader*>(self);
    header->lastUp.x = static_cast<short>(LOWORD(lParam));
    header->lastUp.y = static_cast<short>(HIWORD(lParam));
    return FALSE;
}

const TesMsgRow kHeaderRows[] = {{WM_LBUTTONUP, 0, HeaderOnButtonUp}, {0, 0, nullptr}};

// ---- the cell editor

BOOL EditOnPosChanging(CTesCtrlWnd* self, WPARAM, LPARAM lParam, LRESULT* result) {
    // Whatever place the list wants for its label edit, the box is held at the cell's corner. It
    // may grow past the cell with its text but never gets smaller: for a cell 80 wide, a request
    // for 50 becomes 80 and one for 120 stays.
    auto* edit = static_cast<AddrReportCellEdit*>(self);
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    RECT before;
    GetWindowRect(*edit, &before);
    HWND list = GetParent(*edit);
    // A child's WINDOWPOS is in its parent's coordinates, so the old rectangle is brought into the
    // same system.
    MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&before), 2);
    const int width = edit->cell.right - edit->cell.left;
    const int height = edit->cell.bottom - edit->cell.top;
    pos->x = edit->cell.left;
    pos->y = edit->cell.top;
    // With SWP_NOSIZE the sizes in the structure carry no meaning. They are filled from the
    // current window because the flag is cleared further down and they then take effect.
    if (pos->flags & SWP_NOSIZE) {
        pos->cx = before.right - before.left;
        pos->cy = before.bottom - before.top;
    }
    if (pos->cx < width) pos->cx = width;
    if (pos->cy < height) pos->cy = height;
    pos->flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
    *result = self->Default();
    RECT after = {pos->x, pos->y, pos->x + pos->cx, pos->y + pos->cy};
    InvalidateRect(list, &before, TRUE);
    InvalidateRect(list, &after, TRUE);
    // What the edit covers outside its cell is shown at once, not at the next idle paint.
    RECT outside;
    // SubtractRect yields a single rectangle. A box 0 to 120 over a cell 0 to 80 of equal height
    // leaves the strip 80 to 120; a box larger in both directions is returned whole. Nothing is
    // redrawn when the box fits the cell.
    if (SubtractRect(&outside, &after, &edit->cell)) {
        MapWindowPoints(list, GetParent(list), reinterpret_cast<POINT*>(&outside), 2);
        RedrawWindow(GetParent(list), &outside, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    return TRUE;
}

// Up, Down and Tab are swallowed even when there is no cell to go to, so the edit simply stays
// open at the end of the list. Other keys go on to the edit control.
BOOL EditOnKeyDown(CTesCtrlWnd* self, WPARAM wParam, LPARAM, LRESULT* result) {
    auto* edit = static_cast<AddrReportCellEdit*>(self);
    const int key = static_cast<int>(wParam);
    if (key != VK_UP && key != VK_DOWN && key != VK_TAB) return FALSE;
    AddrReportList* list = edit->owner;
    const std::vector<int> order = HeaderOrder(list->GetHeaderCtrl());
    int toRow = -1, toColumn = -1;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (AddrReportNextCell(order.data(), static_cast<int>(order.size()), list->leadingColumns, list->GetItemCount(),
                           edit->row, edit->column, key, shift, &toRow, &toColumn)) {
        // This ends the edit whose key is being handled and may attach the same editor object to
        // the next cell, so `edit` must not be taken for the old cell afterwards.
        list->EditCell(toRow, toColumn);
    }
    *result = 0;
    return TRUE;
}

// A Tab key press also arrives as a character after its key-down; it is dropped here so that it
// does not reach the text.
BOOL EditOnChar(CTesCtrlWnd*, WPARAM wParam, LPARAM, LRESULT* result) {
    if (wParam != '\t') return FALSE;
    *result = 0;
    return TRUE;
}

const TesMsgRow kEditRows[] = {
    {WM_WINDOWPOSCHANGING, 0, EditOnPosChanging},
    {WM_KEYDOWN, 0, EditOnKeyDown},
    {WM_CHAR, 0, EditOnChar},
    {0, 0, nullptr},
};

}  // namespace

const TesMsgMap AddrReportHeader::messageMap = {&CTesHeaderCtrl::messageMap, kHeaderRows};
const TesMsgMap* AddrReportHeader::GetMessageMap() const { return &messageMap; }
const TesMsgMap AddrReportCellEdit::messageMap = {&CTesEdit::messageMap, kEditRows};
const TesMsgMap* AddrReportCellEdit::GetMessageMap() const { return &messageMap; }

// Works on plain numbers and leaves the outputs untouched when it returns false. With display
// order 0, 2, 1 and one leading column, Tab goes from column 2 to 1 and from there to column 2 of
// the next row; Shift+Tab from column 2 goes to column 1 of the row above.
bool AddrReportNextCell(const int* order, int columns, int leadingColumns, int rows, int row, int column, int key,
                        bool shift, int* toRow, int* toColumn) {
    if (key == VK_UP || key == VK_DOWN) {
        const int to = key == VK_UP ? row - 1 : row + 1;
        if (to < 0 || to >= rows) return false;
        *toRow = to;
        *toColumn = column;
        return true;
    }
    if (key != VK_TAB || columns <= 0) return false;
    int at = -1;
    for (int i = 0; i < columns; ++i) {
        if (order[i] == column) at = i;
    }
    // A column that is not in the display order has no neighbours, so Tab moves nowhere.
    if (at < 0) return false;
    auto isData = [&](int i) { return order[i] >= leadingColumns; };
    if (!shift) {
        for (int i = at + 1; i < columns; ++i) {
            if (isData(i)) {
                *toRow = row;
                *toColumn = order[i];
                return true;
            }
        }
        // Tab does not wrap from the last row to the top, just as Shift+Tab below stops at raw row
        // 0.
        if (row + 1 >= rows) return false;
        for (int i = 0; i < columns; ++i) {
            if (isData(i)) {
                *toRow = row + 1;
                *toColumn = order[i];
                return true;
            }
        }
        return false;
    }
    // Only the direct left neighbour is looked at: if it is a leading column, the row's first data
    // cell has been reached and the step goes to the row above.
    if (at > 0 && isData(at - 1)) {
        *toRow = row;
        *toColumn = order[at - 1];
        return true;
    }
    if (row <= 0) return false;
    for (int i = columns - 1; i >= 0; --i) {
        if (isData(i)) {
            *toRow = row - 1;
            *toColumn = order[i];
            return true;
        }
    }
    return false;
}

void AddrReportList::EditCell(int row, int column) {
    // The move is recorded before the running edit is ended, since AddrReportOnEndEdit looks for
    // it to learn which cell comes next.
    movePending = TRUE;
    moveRow = row;
    moveColumn = column;
    // The running edit ends (taking the pending cell as the next) before the new one starts;
    // its parent may have moved the pending cell meanwhile (its rows made again).
    EndRunningEdit(this);
    // If an edit was running, its end has already copied the move to `editRow` and cleared the
    // flag. Otherwise the move is still pending and AddrReportOnBeginEdit takes it over. Going
    // from row 2 to row 3, the first path finds `editRow` at 3.
    EditLabel(movePending ? moveRow : editRow);
}

// Meant to be usable while the parent handles ADDR_REPORT_CELL_CHANGED, which is sent before the
// pending move is consumed. A refused shift leaves the move as it was: row 2 shifted by -3 would
// be -1 and returns FALSE.
BOOL AddrReportList::ShiftPendingMove(int rows) {
    if (!movePending) return FALSE;
    const int to = moveRow + rows;
    if (to < 0 || to >= GetItemCount()) return FALSE;
    moveRow = to;
    return TRUE;
}

void AddrReportList::MakeNewEntry() {
    if (leadingRows <= 0) return;
    const int columns = DataColumnCount();
    bool any = false;
    for (int c = 0; c < columns && !any; ++c) any = GetItemText(0, c + leadingColumns).GetLength() > 0;
    if (!any) return;
    // The data row count as position appends the row. InsertRow takes a data row but answers with
    // a raw index, which is why the calls below use `raw` directly and the notification subtracts
    // the leading rows.
    const int raw = InsertRow(DataRowCount(), GetItemText(0, leadingColumns).c_str());
    // If the insertion fails, the new-entry row keeps its texts and the parent hears nothing.
    if (raw < 0) return;
    for (int c = 0; c < columns; ++c) {
        // Each text is copied before its source is emptied. The new row is complete and raw row 0
        // blank by the time the parent is told, so the parent can read the row in its handler.
        SetItemText(raw, c + leadingColumns, GetItemText(0, c + leadingColumns).c_str());
        SetItemText(0, c + leadingColumns, "");
    }
    RepaintRow(0);
    SendParent(ADDR_REPORT_NEW_ROW, raw - leadingRows, -1);
}

BOOL AddrReportOnLButtonDown(CTesCtrlWnd* self, WPARAM, LPARAM lParam, LRESULT*) {
    auto* list = static_cast<AddrReportList*>(self);
    list->clickPoint.x = static_cast<short>(LOWORD(lParam));
    list->clickPoint.y = static_cast<short>(HIWORD(lParam));
    return FALSE;
}

BOOL AddrReportOnClick(CTesCtrlWnd* self, WPARAM, LPARAM lParam, LRESULT*) {
    auto* list = static_cast<AddrReportList*>(self);
    const auto* act = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
    int column = -1;
    // The list's label edit knows only a row, so the column clicked is remembered here for
    // AddrReportOnBeginEdit. A click outside the rows sets both to -1, which makes a following
    // edit refuse itself.
    int row = list->SubItemHitTest(act->ptAction, &column);
    list->editRow = row;
    list->editColumn = row < 0 ? -1 : column;
    if (row >= 0 && row < list->leadingRows) {
        // Picking the new-entry row takes the selection off the data rows; the search goes on from
        // the row just cleared.
        for (int r = list->GetNextItem(-1, LVNI_SELECTED); r >= 0; r = list->GetNextItem(r, LVNI_SELECTED)) {
            if (r >= list->leadingRows) list->SetItemState(r, 0, 0, LVIS_SELECTED);
        }
        // In the new-entry row a data cell opens for editing at once, while a click on a leading
        // column enters the row just as the button does.
        if (list->editColumn >= list->leadingColumns) list->EditCell(row, list->editColumn);
        else if (list->editColumn >= 0) list->MakeNewEntry();
    }
    // The parent may want the click as well.
    return FALSE;
}

BOOL AddrReportOnBeginEdit(CTesCtrlWnd* self, WPARAM, LPARAM lParam, LRESULT* result) {
    auto* list = static_cast<AddrReportList*>(self);
    const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
    // EditCell also comes this way when no edit was running, because then no end of an edit has
    // taken the move.
    if (list->movePending) {  // the running edit had ended without the list telling us
        list->editRow = list->moveRow;
        list->editColumn = list->moveColumn;
        list->movePending = FALSE;
    }
    *result = TRUE;
    // TRUE in the result refuses the edit, and it stands until the checks have passed. This test
    // also catches the -1 of a click that hit no cell.
    if (list->editColumn < list->leadingColumns) return TRUE;
    // Set when the parent answered ADDR_REPORT_CELL_CHANGED with nonzero during a move; it stops
    // that one edit and is used up by it.
    if (list->skipNextEdit) {
        list->skipNextEdit = FALSE;
        return TRUE;
    }
    const int row = info->item.iItem;
    // The parent gets data indexes, so with one leading row an edit in the new-entry row is
    // announced as row -1.
    if (list->SendParent(ADDR_REPORT_BEGIN_EDIT, row - list->leadingRows, list->editColumn - list->leadingColumns))
        return TRUE;
    // Counted only after the parent has agreed, so that each count has an end of edit to take it
    // back. The repaint of a leading row comes after it, since the count is what hides the hint.
    ++list->editsInProgress;
    list->editRow = row;
    if (row < list->leadingRows) list->RepaintRow(row);
    HWND edit = list->GetEditControl();
    if (edit) {
        const bool masked =
            row >= list->leadingRows &&
            list->GetMark(row - list->leadingRows, list->editColumn - list->leadingColumns) == ADDR_REPORT_MARK_MASKED;
        if (masked) {
            SetWindowLongA(edit, GWL_STYLE, GetWindowLongA(edit, GWL_STYLE) | ES_PASSWORD);
            // An edit control that already exists takes its password character through this
            // message. The new-entry row is left out of the masking.
            SendMessageA(edit, EM_SETPASSWORDCHAR, '*', 0);
        }
        // One editor object serves each edit in turn, so it lets go of the earlier window first.
        // Its cell must be filled in before it is attached, because from then on EditOnPosChanging
        // places the box by it.
        list->editor.UnsubclassWindow();
        list->editor.owner = list;
        list->editor.row = row;
        list->editor.column = list->editColumn;
        list->GetSubItemRect(row, list->editColumn, LVIR_LABEL, &list->editor.cell);
        list->editor.SubclassWindow(edit);
        // The list opens the edit with the row's first text, whichever column was picked; the
        // picked cell's text replaces it.
        SetWindowTextA(edit, list->GetItemText(row, list->editColumn).c_str());
    }
    *result = FALSE;
    return TRUE;
}

BOOL AddrReportOnEndEdit(CTesCtrlWnd* self, WPARAM, LPARAM lParam, LRESULT* result) {
    auto* list = static_cast<AddrReportList*>(self);
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    const int row = reinterpret_cast<const NMLVDISPINFOA*>(lParam)->item.iItem;
    // Read now, because the pending move overwrites `editColumn` further down.
    const int column = list->editColumn;
    if (list->editsInProgress > 0) --list->editsInProgress;
    std::string text;
    bool answered = false;
    bool changed = false;
    if (EditedText(hdr, &text) && column >= list->leadingColumns) {
        // A cancelled edit or one that leaves the text as it was counts as no change: nothing is
        // written and the parent is not told.
        changed = text != list->GetItemText(row, column).c_str();
    }
    if (changed) {
        // Stored before the parent is told, so its handler can read the new text. Changes in the
        // new-entry row are not reported; MakeNewEntry announces them as a whole row.
        list->SetItemText(row, column, text.c_str());
        if (row >= list->leadingRows) {
            answered = list->SendParent(ADDR_REPORT_CELL_CHANGED, row - list->leadingRows,
                                        column - list->leadingColumns) != 0;
        }
    } else if (row >= 0 && row < list->leadingRows) {
        // With the edit no longer counted, the hint may show again in an empty new-entry row.
        list->RepaintRow(row);
    }
    // Tested after the notification, since the parent may have shifted the move by then. A nonzero
    // answer matters only when a move is waiting: the cell is still taken over, but its edit will
    // be refused.
    if (list->movePending) {
        list->editRow = list->moveRow;
        list->editColumn = list->moveColumn;
        list->movePending = FALSE;
        if (answered) list->skipNextEdit = TRUE;
    } else {
        list->editRow = list->editColumn = -1;
    }
    list->editor.UnsubclassWindow();
    // The list itself must not write the text into the row's first cell.
    *result = FALSE;
    return TRUE;
}

BOOL AddrReportOnEndDrag(CTesCtrlWnd* self, WPARAM, LPARAM lParam, LRESULT* result) {
    auto* list = static_cast<AddrReportList*>(self);
    const auto* nh = reinterpret_cast<const NMHEADERA*>(lParam);
    if (nh->hdr.hwndFrom != list->GetHeaderCtrl()) return FALSE;
    EndRunningEdit(list);
    RECT first = {};
    SendMessageA(nh->hdr.hwndFrom, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    // Keeps the leading column in front: it cannot be dragged, and nothing may be dropped left of
    // the middle of column 0. If that column spans 0 to 40, a release at 15 is refused and one at
    // 25 goes through. Both values are in header coordinates.
    if (nh->iItem < list->leadingColumns || list->header.lastUp.x < (first.left + first.right) / 2) {
        *result = TRUE;
        return TRUE;
    }
    *result = self->Default();
    InvalidateRect(*list, nullptr, TRUE);
    ForwardHeader(list, nh, ADDR_REPORT_COLUMN_DROPPED);
    return TRUE;
}

BOOL AddrReportOnEndTrack(CTesCtrlWnd* self, WPARAM, LPARAM lParam, LRESULT* result) {
    auto* list = static_cast<AddrReportList*>(self);
    const auto* nh = reinterpret_cast<const NMHEADERA*>(lParam);
    if (nh->hdr.hwndFrom != list->GetHeaderCtrl()) return FALSE;
    // The edit box is held to a cell rectangle taken when the edit began, which a new column width
    // would make wrong.
    EndRunningEdit(list);
    if (AddrReportList::CommonControlsAreWindows()) InvalidateRect(*list, nullptr, TRUE);
    else list->RepaintRow(0);
    // No column is filtered out here: with one leading column, its divider reaches the parent as
    // item -1.
    ForwardHeader(list, nh, ADDR_REPORT_DIVIDER_DROPPED);
    // The list still handles the end of the drag itself.
    *result = self->Default();
    return TRUE;
}

BOOL AddrReportOnButton(CTesCtrlWnd* self, WPARAM wParam, LPARAM, LRESULT* result) {
    if (LOWORD(wParam) != 1) return FALSE;
    auto* list = static_cast<AddrReportList*>(self);
    // The focus goes to the list first, so that an edit still running stores its text in the
    // new-entry row before MakeNewEntry reads it.
    SetFocus(*list);
    list->MakeNewEntry();
    *result = 0;
    return TRUE;
}
