// The list view's rows and columns on its report list: the control made with the list's
// colours, columns from the view or the defaults, rows holding their records, fitting, the
// header-click sort and selecting a record's row.
#include "list_view.h"

#include "report_list.h"

#include <string>
#include <unordered_map>

namespace {

// Null until the list has both its object and a live window, so the functions here can treat a
// view with no window as one with no rows.
AddrReportList* Control(AddrListView* view) {
    return view->report && view->report->GetSafeHwnd() ? view->report : nullptr;
}

// Goes from a display position to its catalogue entry, checking both indexes. A sortColumn of -1
// therefore comes back as null and needs no test of its own.
const AddrListColumnDef* Def(const AddrListView* view, int display) {
    if (display < 0 || display >= (int)view->display.size()) return nullptr;
    const int index = view->display[display].column;
    if (index < 0 || index >= (int)view->catalogue.size()) return nullptr;
    return &view->catalogue[index];
}

// Any alignment other than 1 or 2 falls back to left.
int FormatOf(int alignment) {
    return alignment == 1 ? LVCFMT_RIGHT : alignment == 2 ? LVCFMT_CENTER : LVCFMT_LEFT;
}

// A new row's cells carry no mark yet: only a masked one is marked.
void SetCell(AddrListView* view, AddrReportList* list, int row, int display, BackRecord record, bool fresh) {
    const AddrListColumnDef* def = Def(view, display);
    if (!def) return;
    list->SetCellText(row, display, AddrListViewCellText(*def, record).c_str());
    const bool masked = (def->flags & LISTVIEW_COLUMN_MASKED) && view->mask && view->mask(view, record, def->field);
    // With fresh false the mark is written either way, so one left from an earlier value is
    // cleared.
    if (masked || !fresh) list->SetMark(row, display, masked ? ADDR_REPORT_MARK_MASKED : 0);
}

// A text sort's keys, read from each row's record once before the rows are sorted: a sort
// compares each row many times.
struct SortKeys {
    const AddrListView* view;
    // Keyed by the address of the row data, which stays the same while the sort moves rows about.
    // An empty map sends each comparison to AddrListViewCompareRows.
    std::unordered_map<const AddrListRow*, std::string> text;
};

int CALLBACK CompareItems(LPARAM a, LPARAM b, LPARAM context) {
    const auto* keys = reinterpret_cast<const SortKeys*>(context);
    const auto* x = reinterpret_cast<const AddrListRow*>(a);
    const auto* y = reinterpret_cast<const AddrListRow*>(b);
    // The new-entry row carries no row data and stays on top.
    if (!x || !y) return x ? 1 : y ? -1 : 0;
    if (!keys->text.empty()) {
        auto i = keys->text.find(x), j = keys->text.find(y);
        if (i != keys->text.end() && j != keys->text.end()) {
            // Descending swaps the operands: with x "Adams", y "Baker" and order 2, "Baker" is
            // compared with "Adams", the answer is positive and x goes below y.
            const bool descending = keys->view->sortOrder == 2;
            return lstrcmpA((descending ? j : i)->second.c_str(), (descending ? i : j)->second.c_str());
        }
    }
    return AddrListViewCompareRows(keys->view, *x, *y);
}

// The sort column's stored or display texts when it is a text column; none otherwise.
void ReadSortKeys(AddrListView* view, AddrReportList* list, SortKeys* keys) {
    // Unsorted views and date columns leave the map empty.
    if (view->sortOrder == 0) return;
    const AddrListColumnDef* def = Def(view, view->sortColumn);
    if (!def || def->kind == LISTVIEW_KIND_DATE) return;
    const int rows = list->DataRowCount();
    keys->text.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        const auto* data = reinterpret_cast<const AddrListRow*>(list->GetRowData(r));
        if (!data) continue;
        const char* text = nullptr;
        // Variant -1 reads the stored text itself, any other variant the field's text in that
        // form.
        if (BackFieldExists(data->record, def->field))
            text = def->variant == -1 ? (const char*)BackFieldGet(data->record, def->field, nullptr)
                                      : BackFieldGetText(data->record, def->field, def->variant);
        // A missing field gets an empty key instead of none, so each row with data has a key and
        // one sort does not mix two ways of comparing.
        keys->text.emplace(data, text ? text : "");
    }
}

}  // namespace

// May be called again for the same view: object and window are each made only when missing, while
// hint and colours are set each time. After a failed create the object stays without a window, and
// the next call tries again.
BOOL AddrListViewEnsureControl(AddrListView* view, UINT id) {
    if (!view->report) view->report = new AddrReportList();
    AddrReportList* list = view->report;
    if (!list->GetSafeHwnd()) {
        RECT empty = {0, 0, 0, 0};
        if (!list->AddrReportListCreate(empty, view->book, id)) return FALSE;
        // Made hidden and with no size; PaintScreen gives it its place and AddrListViewShow shows
        // it.
        ShowWindow(*list, SW_HIDE);
    }
    list->highlightFocusedRow = FALSE;
    list->hintText = view->hint.c_str();
    SendMessageA(*list, LVM_SETTEXTCOLOR, 0, PALETTERGB(0, 0, 0));
    SendMessageA(*list, LVM_SETBKCOLOR, 0, PALETTERGB(255, 255, 255));
    SendMessageA(*list, LVM_SETTEXTBKCOLOR, 0, PALETTERGB(255, 255, 255));
    list->newEntryColour = PALETTERGB(225, 225, 225);
    list->hintColour = PALETTERGB(128, 128, 128);
    return TRUE;
}

BOOL AddrListViewInsertColumns(AddrListView* view) {
    AddrReportList* list = Control(view);
    if (!list) return FALSE;
    if (view->display.empty()) {
        for (int index : view->defaults) {
            // A default outside the catalogue is dropped: with five catalogue entries, defaults 0,
            // 7, 2 give two columns, for 0 and 2.
            if (index < 0 || index >= (int)view->catalogue.size()) continue;
            AddrListViewColumn column;
            column.column = index;
            column.heading = view->catalogue[index].heading;
            view->display.push_back(column);
        }
    }
    for (size_t i = 0; i < view->display.size(); ++i) {
        const AddrListViewColumn& c = view->display[i];
        if (list->InsertDataColumn((int)i, c.heading.c_str(), FormatOf(c.alignment), c.width) < 0) return FALSE;
    }
    return TRUE;
}

// Returns the new data row's index, or -1 when nothing was added. view->display must be filled
// first, which AddrListViewInsertColumns does from the defaults if need be.
int AddrListViewAddRow(AddrListView* view, BackRecord record) {
    AddrReportList* list = Control(view);
    if (!list || view->catalogue.empty() || view->display.empty() || !record) return -1;
    const int row = list->DataRowCount();
    const AddrListColumnDef* first = Def(view, 0);
    const int raw = list->InsertRow(row, first ? AddrListViewCellText(*first, record).c_str() : "");
    if (raw < 0) return -1;
    // The row holds its own reference, taken only once the row exists, so a failed insert leaves
    // the count alone. AddrListViewClearRows gives it back.
    BackRecAddRef(record);
    list->SetRowData(row, reinterpret_cast<LPARAM>(new AddrListRow{row, record}));
    // The first cell holds its text already.
    for (int c = 0; c < (int)view->display.size(); ++c) {
        if (c == 0 && first) {
            const bool masked =
                (first->flags & LISTVIEW_COLUMN_MASKED) && view->mask && view->mask(view, record, first->field);
            if (masked) list->SetMark(row, 0, ADDR_REPORT_MARK_MASKED);
            continue;
        }
        SetCell(view, list, row, c, record, true);
    }
    return row;
}

// The pointer belongs to the row and dies in AddrListViewClearRows, so fetch it again after
// anything that may rebuild the rows, such as a commit. Null also for a row without data.
AddrListRow* AddrListViewRowData(AddrListView* view, int row) {
    AddrReportList* list = Control(view);
    if (!list || row < 0 || row >= list->DataRowCount()) return nullptr;
    return reinterpret_cast<AddrListRow*>(list->GetRowData(row));
}

void AddrListViewSortRows(AddrListView* view) {
    AddrReportList* list = Control(view);
    if (!list) return;
    SortKeys keys{view, {}};
    ReadSortKeys(view, list, &keys);
    // SendMessage returns only when the sort is done, so CompareItems can use the keys on this
    // stack frame.
    SendMessageA(*list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&keys), reinterpret_cast<LPARAM>(&CompareItems));
    list->Renumber();
}

void AddrListViewFitColumns(AddrListView* view) {
    AddrReportList* list = Control(view);
    if (!list) return;
    const int rows = list->DataRowCount();
    for (int c = 0; c < (int)view->display.size(); ++c) {
        AddrListViewColumn& column = view->display[c];
        // A width type of 1, as set when the user drags a divider, keeps its stored width; the
        // others are measured again.
        if (column.widthType == 1) {
            list->SetDataColumnWidth(c, column.width);
            continue;
        }
        bool anyText = false;
        for (int r = 0; r < rows && !anyText; ++r) anyText = list->GetCellText(r, c).GetLength() > 0;
        if (anyText) {
            list->SetDataColumnWidth(c, LVSCW_AUTOSIZE);
        } else {
            const int text = (int)SendMessageA(*list, LVM_GETSTRINGWIDTHA, 0, (LPARAM)column.heading.c_str());
            // Autosize looks at the cell texts, so a column with none is sized by its heading: a
            // text 40 wide with a margin of 6 gives 52.
            list->SetDataColumnWidth(c, text + 2 * list->cellMargin);
        }
        // Read back from the control, because LVSCW_AUTOSIZE is a request and not a width.
        column.width = list->GetDataColumnWidth(c);
    }
    // Fitting also sorts, so call it after the rows are in.
    if (view->sortOrder != 0) AddrListViewSortRows(view);
}

void AddrListViewHeaderClicked(AddrListView* view, int headerIndex) {
    if (headerIndex <= 0) return;  // the row numbers sort nothing
    AddrListViewClickSort(headerIndex, &view->sortColumn, &view->sortOrder);
    for (int c = 0; c < (int)view->display.size(); ++c) {
        // Keeps the columns' own flags in step with the sort; at most one column is marked sorted.
        // AddrListViewBuild turns such flags back into a sort: column 2 sorted and not ascending
        // gives sortColumn 2, sortOrder 2.
        view->display[c].sorted = c == view->sortColumn;
        view->display[c].ascending = view->sortOrder != 2;
    }
    AddrListViewSortRows(view);
    view->dirty = TRUE;
}

// Takes the first matching row; with no match it returns FALSE and leaves the selection as it was.
BOOL AddrListSelectRecord(AddrListView* view, BackRecord record) {
    AddrReportList* list = Control(view);
    if (!list || !record) return FALSE;
    const int rows = list->DataRowCount();
    for (int r = 0; r < rows; ++r) {
        const AddrListRow* data = reinterpret_cast<const AddrListRow*>(list->GetRowData(r));
        // The same entry, whichever handle holds it (a position is no identity).
        if (!data || !PumpSameEntry((uintptr_t)data->record, (uintptr_t)record)) continue;
        // The one selected row: a row selected before (the page's current entry) lets go.
        for (int q = list->GetNextRow(-1, LVNI_SELECTED); q >= 0; q = list->GetNextRow(q, LVNI_SELECTED))
            if (q != r) list->SetRowState(q, 0, LVIS_SELECTED);
        // The control reports this change with LVN_ITEMCHANGED, through which ItemChanged updates
        // the book's current entry and selection.
        list->SetRowState(r, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // EnsureVisible counts the leading rows, SetRowState does not: with one leading row, data
        // row 3 is item 4.
        list->EnsureVisible(r + list->leadingRows);
        return TRUE;
    }
    return FALSE;
}

// Must run while the list window still exists, since the row data is reached only through it.
void AddrListViewClearRows(AddrListView* view) {
    AddrReportList* list = Control(view);
    if (!list) return;
    const int rows = list->DataRowCount();
    for (int r = 0; r < rows; ++r) {
        auto* data = reinterpret_cast<AddrListRow*>(list->GetRowData(r));
        if (!data) continue;
        BackRecClose(data->record, 0);
        delete data;
    }
    // The rows go together right after: no row is read in between.
    list->Clear();
    // Tells code holding a row index that the rows are gone: AddrListViewCommitCell, CellChanged
    // and NewRowMade compare this count before and after a commit.
    ++view->rowsCleared;
}
