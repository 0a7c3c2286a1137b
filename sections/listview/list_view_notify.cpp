// What the list's control tells the book window: the header-click sort, whether a cell may be
// edited, a changed cell written back to its record, and column moves and widths that make
// the view dirty.
#include "list_view.h"

#include "book.h"
#include "pump.h"
#include "pump_msgs.h"
#include "report_list.h"
#include "util_error.h"

namespace {

const AddrListColumnDef* DefOf(const AddrListView* view, int display) {
    if (display < 0 || display >= (int)view->display.size()) return nullptr;
    const int index = view->display[display].column;
    if (index < 0 || index >= (int)view->catalogue.size()) return nullptr;
    return &view->catalogue[index];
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
    BackRecAddRef(record);
    if (BackRecLock(record) != 1) {
        BackRecClose(record, 0);
        return FALSE;
    }
    BOOL stored = FALSE;
    bool undoRegistered = false;
    if (PumpRaiseEventEvent(view->book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr) != PUMP_FAIL) {
        // A value the field cannot take (a date that does not parse) is refused, not replaced.
        if (AddrListViewWriteCell(*def, record, typed)) {
            if (view->commit) {
                stored = view->commit(view->book, record, view->commitContext, 0, def->field) != 0;
            } else {
                undoRegistered = BookSetUndoWrite(view->book, record) != 0;
                stored = BackRecWrite(record, 1);
            }
        }
    }
    if (!stored) {
        if (UtilIsErrorPending()) {
            UtilReportError(view->book, UtilGetError(), 0);
            UtilClearError();
        }
        BackRecRevert(record);
        list->SetCellText(row, display, before.c_str());
        if (BackRecIsLocked(record)) BackRecUnlock(record);
        if (undoRegistered) PumpRaiseEventEvent(view->book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
    } else {
        // The cell shows what was stored (a date in its own format).
        list->SetCellText(row, display, AddrListViewCellText(*def, record).c_str());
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
        *result = AddrListViewCommitCell(view, nm->row, nm->column) ? 1 : 0;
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
    default:
        return FALSE;
    }
}
