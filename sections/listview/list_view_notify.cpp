// What the list's control tells the book window: the header-click sort, whether a cell may be
// edited, a changed cell written back to its record, and column moves and widths that make
// the view dirty.
#include "list_view.h"
#include "list_view_dialogs_res.h"

#include "book.h"
#include "bookfile/entry_open_res.h"
#include "book_handlers.h"
#include "framework/section_instance.h"
#include "pump.h"
#include "pump_msgs.h"
#include "report_list.h"
#include "util_dialog.h"
#include "util_error.h"

namespace {

const AddrListColumnDef* DefOf(const AddrListView* view, int display) {
    if (display < 0 || display >= (int)view->display.size()) return nullptr;
    const int index = view->display[display].column;
    if (index < 0 || index >= (int)view->catalogue.size()) return nullptr;
    return &view->catalogue[index];
}

void ReportPending(AddrListView* view) {
    if (!UtilIsErrorPending()) return;
    UtilReportError(view->book, UtilGetError(), 0);
    UtilClearError();
}

// A date cell whose text is no date keeps what it had; the user hears why.
void TellNotADate(AddrListView* view, const std::string& typed) {
    UtilMessageBox(view->book, nullptr, nullptr, IDS_LISTVIEW_NOT_A_DATE, MB_OK | MB_ICONEXCLAMATION, typed.c_str());
}

// Writes one typed cell; a date that does not parse is refused and told.
BOOL WriteTypedCell(AddrListView* view, const AddrListColumnDef& def, BackRecord record, const std::string& typed) {
    if (AddrListViewWriteCell(def, record, typed)) return TRUE;
    if (def.kind == LISTVIEW_KIND_DATE && !UtilIsErrorPending()) TellNotADate(view, typed);
    return FALSE;
}

BackRecord RecordOfRow(AddrListView* view, int row) {
    const AddrListRow* data = AddrListViewRowData(view, row);
    return data ? data->record : 0;
}

void SetCurrentEntry(AddrListView* view, BackRecord record) {
    if (!view->screenObject) return;
    view->screenObject->attributes->entry = (uintptr_t)record;
    if (record) view->screenObject->attributes->flags |= PUMP_ATTR_FOCUSABLE;
}

// The new-entry row became data row `row`: a record made from its cells and stored. The commit
// may refresh the pages, rebuilding the rows (and freeing this row's data with them): after
// that the row index names nothing of ours, and the rebuilt rows show what the store holds.
void NewRowMade(AddrListView* view, int row) {
    AddrReportList* list = view->report;
    auto* section = view->screenObject ? (SectionInstance*)view->screenObject->attributes->kindData[0] : nullptr;
    if (!section || section->sectionTable <= 0) return;
    BackRecord record = BackRecCreate(section->sectionTable);
    if (!record || record == -1) {
        ReportPending(view);
        list->DeleteRow(row);
        return;
    }
    if (PumpRaiseEventEvent(view->book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr) == PUMP_FAIL) {
        BackRecClose(record, 0);
        list->DeleteRow(row);
        return;
    }
    auto* data = new AddrListRow{row, record};
    list->SetRowData(row, reinterpret_cast<LPARAM>(data));
    const unsigned rows = view->rowsCleared;
    BOOL stored = TRUE;
    bool undoRegistered = false;
    try {
        for (int c = 0; c < (int)view->display.size(); ++c) {
            const AddrListColumnDef* def = DefOf(view, c);
            const std::string text = list->GetCellText(row, c).c_str();
            if (!def || text.empty()) continue;
            // A cell the field refuses (a date that does not parse) is left unset and shown empty.
            if (!WriteTypedCell(view, *def, record, text)) list->SetCellText(row, c, "");
            else list->SetCellText(row, c, AddrListViewCellText(*def, record).c_str());
        }
        if (view->commit) {
            stored = view->commit(view->book, record, view->commitContext, 1, -1) != 0;
        } else {
            undoRegistered = BookSetUndoWrite(view->book, record) != 0;
            stored = BackRecWrite(record, 1);
        }
    } catch (CTesException*) {
        stored = FALSE;
    }
    if (!stored) {
        ReportPending(view);
        if (view->rowsCleared == rows) {
            list->SetRowData(row, 0);
            delete data;
            list->DeleteRow(row);
            if (BackRecIsLocked(record)) BackRecUnlock(record);
            BackRecClose(record, 0);
        }
        if (undoRegistered) PumpRaiseEventEvent(view->book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
    }
}

// A double click or Return: the focused row's entry opened, or a new one with no row selected.
void OpenEntry(AddrListView* view) {
    AddrReportList* list = view->report;
    const int selected = list->GetNextRow(-1, LVNI_SELECTED);
    const int focused = list->GetNextRow(-1, LVNI_FOCUSED);
    SectionOpenEntryRequest request = {};
    request.section = view->screenObject ? (SectionInstance*)view->screenObject->attributes->kindData[0] : nullptr;
    BackRecord record = selected >= 0 ? RecordOfRow(view, focused >= 0 ? focused : selected) : 0;
    if (!record) {
        PumpRaiseEventEvent(view->book, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
        return;
    }
    BackRecAddRef(record);
    int lockResult = 0;
    if (!BackRecIsLocked(record) && !BookLockEntry(view->book, record, &lockResult)) {
        BackRecClose(record, 0);
        ReportPending(view);
        return;
    }
    request.entry = (uintptr_t)record;
    const int answer = PumpRaiseEventEvent(view->book, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
    if (answer == 0 || answer == 2) {
        if (BackRecIsLocked(record)) BackRecUnlock(record);
        BackRecClose(record, 0);
    }
}

void ItemChanged(AddrListView* view, const NMLISTVIEW* nm) {
    AddrReportList* list = view->report;
    const int row = nm->iItem - list->leadingRows;
    if (row < 0 || !(nm->uChanged & LVIF_STATE)) return;
    BackRecord record = RecordOfRow(view, row);
    if (!record) return;
    const UINT gained = nm->uNewState & ~nm->uOldState, lost = nm->uOldState & ~nm->uNewState;
    if (gained & LVIS_FOCUSED) {
        SetCurrentEntry(view, record);
        if (view->screenObject) PumpSetFocusObject(view->book, view->screenObject);
        if (GetFocus() != list->GetSafeHwnd()) SetFocus(list->GetSafeHwnd());
    }
    if (gained & LVIS_SELECTED) {
        if ((nm->uNewState & LVIS_FOCUSED) && !SelClear(view->book, nullptr)) return;
        SelAddEntry(view->book, (uintptr_t)record, 0);
    } else if (lost & LVIS_SELECTED) {
        SelDeselectEntry(view->book, (uintptr_t)record);
    }
}

void KeyDown(AddrListView* view, const NMLVKEYDOWN* nm) {
    AddrReportList* list = view->report;
    const bool alt = GetKeyState(VK_MENU) < 0;
    const int focused = list->GetNextRow(-1, LVNI_FOCUSED);
    if (AddrListViewKeyGoesToBook(nm->wVKey, alt, focused, list->DataRowCount()))
        PostMessageA(view->book, WM_KEYDOWN, nm->wVKey, 0);
}

LPARAM PointOf(const POINT& pt) { return MAKELPARAM(pt.x, pt.y); }

// A changed cell committed. The key that ended the edit (Tab, an arrow) still moves on to the
// next cell: the answer is nonzero only when that move has nowhere to go. A commit that made
// the rows again (the owner's save refreshes the pages, in a new order) leaves the move to
// follow the edited entry to its new row; an entry no longer listed ends the move.
LRESULT CellChanged(AddrListView* view, int row, int display) {
    const AddrListRow* data = AddrListViewRowData(view, row);
    if (!data) return 0;
    // A reference of our own: the rows made again drop theirs.
    BackRecord record = data->record;
    BackRecAddRef(record);
    struct Release {
        BackRecord r;
        ~Release() { BackRecClose(r, 0); }
    } release{record};
    const unsigned rows = view->rowsCleared;
    AddrListViewCommitCell(view, row, display);
    if (view->rowsCleared == rows) return 0;
    AddrReportList* list = view->report;
    // A list released from its page has no rows left.
    const int count = list && list->GetSafeHwnd() ? list->DataRowCount() : 0;
    for (int r = 0; r < count; ++r) {
        const AddrListRow* now = AddrListViewRowData(view, r);
        if (now && PumpSameEntry((uintptr_t)now->record, (uintptr_t)record))
            return list->ShiftPendingMove(r - row) ? 0 : 1;
    }
    return 1;
}

}  // namespace

BOOL AddrListViewCommitCell(AddrListView* view, int row, int display) {
    AddrReportList* list = view->report;
    const AddrListColumnDef* def = DefOf(view, display);
    AddrListRow* data = AddrListViewRowData(view, row);
    if (!list || !def || !data || !data->record) return FALSE;
    BackRecord record = data->record;
    const std::string typed = list->GetCellText(row, display).c_str();
    const std::string before = AddrListViewCellText(*def, record);
    // The row's own record locked: the entry's dialog opened from this row holds it, and the
    // edit would write under the dialog and take its lock away.
    if (BackRecIsLocked(record)) {
        UtilMessageBox(view->book, nullptr, nullptr, IDS_ENTRY_OPEN_HERE, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    BackRecAddRef(record);
    // The entry's own lock as every edit takes it: an entry open in its dialog or elsewhere
    // is refused with a word to the user, and the record is read again before the change.
    int lockResult = 0;
    bool locked = false;
    try {
        locked = BookLockEntry(view->book, record, &lockResult) != 0;
    } catch (CTesException*) {
        locked = false;
    }
    if (!locked) {
        // A retry the user cancelled has been answered already.
        if (UtilGetErrorCode() == 10) UtilClearError();
        ReportPending(view);
        BackRecClose(record, 0);
        return FALSE;
    }
    BOOL stored = FALSE;
    bool undoRegistered = false;
    // The commit may refresh the pages, rebuilding the rows: `row` then names another
    // contact's row (or none), and the rebuilt rows already show what the store holds.
    const unsigned rows = view->rowsCleared;
    try {
        if (PumpRaiseEventEvent(view->book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr) != PUMP_FAIL) {
            // A value the field cannot take (a date that does not parse) is refused, not replaced.
            if (WriteTypedCell(view, *def, record, typed)) {
                if (view->commit) {
                    stored = view->commit(view->book, record, view->commitContext, 0, def->field) != 0;
                } else {
                    undoRegistered = BookSetUndoWrite(view->book, record) != 0;
                    stored = BackRecWrite(record, 1);
                }
            }
        }
    } catch (CTesException*) {
        // Reported below with the other failures; the record and the cell are put back.
        stored = FALSE;
    }
    const bool sameRows = view->rowsCleared == rows;
    if (!stored) {
        if (UtilIsErrorPending()) {
            UtilReportError(view->book, UtilGetError(), 0);
            UtilClearError();
        }
        BackRecRevert(record);
        if (sameRows) list->SetCellText(row, display, before.c_str());
        if (BackRecIsLocked(record)) BackRecUnlock(record);
        if (undoRegistered) PumpRaiseEventEvent(view->book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
    } else {
        // The cell shows what was stored (a date in its own format).
        if (sameRows) list->SetCellText(row, display, AddrListViewCellText(*def, record).c_str());
        if (BackRecIsLocked(record)) BackRecUnlock(record);
    }
    BackRecClose(record, 0);
    return stored;
}

BOOL AddrListViewOnNotify(AddrListView* view, const NMHDR* hdr, LRESULT* result) {
    AddrReportList* list = view->report;
    if (!list || !hdr || hdr->hwndFrom != list->GetSafeHwnd()) return FALSE;
    const int code = (int)hdr->code;
    const auto* nm = reinterpret_cast<const AddrReportNotify*>(hdr);
    *result = 0;
    switch (code) {
    case (int)LVN_COLUMNCLICK:
        AddrListViewHeaderClicked(view, reinterpret_cast<const NMLISTVIEW*>(hdr)->iSubItem);
        return TRUE;
    case ADDR_REPORT_BEGIN_EDIT: {
        const AddrListColumnDef* def = DefOf(view, nm->column);
        *result = !def || (def->flags & LISTVIEW_COLUMN_READ_ONLY);
        return TRUE;
    }
    case ADDR_REPORT_CELL_CHANGED:
        *result = CellChanged(view, nm->row, nm->column);
        return TRUE;
    case ADDR_REPORT_COLUMN_DROPPED:
        view->dirty = TRUE;
        return TRUE;
    case ADDR_REPORT_DIVIDER_DROPPED: {
        const int display = reinterpret_cast<const NMHEADERA*>(hdr)->iItem;
        if (display >= 0 && display < (int)view->display.size()) {
            view->display[display].widthType = 1;
            view->display[display].width = list->GetDataColumnWidth(display);
        }
        view->dirty = TRUE;
        return TRUE;
    }
    case ADDR_REPORT_NEW_ROW:
        NewRowMade(view, nm->row);
        return TRUE;
    case (int)LVN_KEYDOWN:
        KeyDown(view, reinterpret_cast<const NMLVKEYDOWN*>(hdr));
        return TRUE;
    case (int)LVN_ITEMCHANGED:
        ItemChanged(view, reinterpret_cast<const NMLISTVIEW*>(hdr));
        return TRUE;
    case (int)NM_DBLCLK:
    case (int)NM_RETURN:
        OpenEntry(view);
        return TRUE;
    case (int)NM_RCLICK: {
        // The book's own context menu, for the clicked row's entry (none outside the rows).
        const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
        SetCurrentEntry(view, RecordOfRow(view, item->iItem - list->leadingRows));
        POINT pt = item->ptAction;
        MapWindowPoints(list->GetSafeHwnd(), view->book, &pt, 1);
        WPARAM keys = MK_RBUTTON | ((item->uKeyFlags & LVKF_SHIFT) ? MK_SHIFT : 0) |
                      ((item->uKeyFlags & LVKF_CONTROL) ? MK_CONTROL : 0);
        PostMessageA(view->book, WM_RBUTTONDOWN, keys, PointOf(pt));
        return TRUE;
    }
    case (int)LVN_BEGINDRAG: {
        const auto* item = reinterpret_cast<const NMLISTVIEW*>(hdr);
        SetCurrentEntry(view, RecordOfRow(view, item->iItem - list->leadingRows));
        POINT pt = item->ptAction;
        MapWindowPoints(list->GetSafeHwnd(), view->book, &pt, 1);
        WPARAM keys = MK_LBUTTON | (GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0) | (GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0);
        PostMessageA(view->book, WM_LBUTTONDOWN, keys, PointOf(pt));
        return TRUE;
    }
    default:
        return FALSE;
    }
}
