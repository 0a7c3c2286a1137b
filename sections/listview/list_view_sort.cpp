// The list view's rows: their order (the header click cycle, the row compare that reads the
// records rather than the cells), the keys it leaves to the book, and how many fit on a page.
#include "list_view.h"

#include <string.h>

#include "render/stock.h"
#include "tsutil.h"

namespace {

// Variant -1 reads the field's own bytes as text; any other variant asks for the field formatted
// that way. A missing field gives an empty string, so such rows group together at one end of the
// order.
std::string SortText(const AddrListColumnDef& def, BackRecord record) {
    if (!BackFieldExists(record, def.field)) return std::string();
    const char* text = def.variant == -1 ? (const char*)BackFieldGet(record, def.field, nullptr)
                                         : BackFieldGetText(record, def.field, def.variant);
    return text ? text : "";
}

// A missing date is compared as an all-zero one, so both sides have a value to compare and two
// missing dates are handed over as the same value.
int CompareDates(const AddrListColumnDef& def, BackRecord a, BackRecord b) {
    TesDateTime none = {};
    const TesDateTime* x = BackFieldExists(a, def.field) ? (const TesDateTime*)BackFieldGet(a, def.field, nullptr) : nullptr;
    const TesDateTime* y = BackFieldExists(b, def.field) ? (const TesDateTime*)BackFieldGet(b, def.field, nullptr) : nullptr;
    return UtilCompareDateTimes(x ? x : &none, y ? y : &none);
}

}  // namespace

// Header item 0 is the row-number column, so item 3 means display column 2 and a click on item 0
// changes nothing. Repeated clicks on item 3 give order 1 (ascending), 2 (descending), then 0.
void AddrListViewClickSort(int headerIndex, int* sortColumn, int* sortOrder) {
    const int column = headerIndex - 1;
    if (column < 0) return;
    if (column == *sortColumn) {
        *sortOrder = *sortOrder == 1 ? 2 : *sortOrder == 2 ? 0 : 1;
    } else {
        *sortColumn = column;
        *sortOrder = 1;
    }
    // Order 0 and column -1 go together as "unsorted"; the next click on the same header then
    // starts again at ascending.
    if (*sortOrder == 0) *sortColumn = -1;
}

// Without a valid sort the rows go by their position. With one, equal values return 0 and position
// is not consulted, so the order of ties is up to the sort that calls this.
int AddrListViewCompareRows(const AddrListView* view, const AddrListRow& a, const AddrListRow& b) {
    if (view->sortOrder == 0 || view->sortColumn < 0 || view->sortColumn >= (int)view->display.size())
        return a.position < b.position ? -1 : a.position > b.position ? 1 : 0;
    // sortColumn counts displayed columns; the field and its kind are found through the catalogue
    // index stored there.
    const int catalogueIndex = view->display[view->sortColumn].column;
    if (catalogueIndex < 0 || catalogueIndex >= (int)view->catalogue.size()) return 0;
    const AddrListColumnDef& def = view->catalogue[catalogueIndex];
    const bool descending = view->sortOrder == 2;
    // Descending swaps the records instead of negating the result, so both kinds of compare below
    // serve either direction.
    BackRecord x = descending ? b.record : a.record, y = descending ? a.record : b.record;
    if (def.kind == LISTVIEW_KIND_DATE) return CompareDates(def, x, y);
    return lstrcmpA(SortText(def, x).c_str(), SortText(def, y).c_str());
}

// True hands the key to the book. The range from VK_END to VK_DOWN covers End, Home and the four
// arrows, which stay with the list.
bool AddrListViewKeyGoesToBook(int key, bool alt, int focusedRow, int rowCount) {
    if (alt) return false;
    if (key == VK_TAB || (key >= VK_END && key <= VK_DOWN)) return false;
    // Page Up leaves the list only from the first row or with no row focused.
    if (key == VK_PRIOR) return focusedRow <= 0;
    // In an empty list focusedRow may be -1 and rowCount - 1 is -1 too, so the test for >= 0 keeps
    // them from matching.
    if (key == VK_NEXT) return focusedRow >= 0 && focusedRow == rowCount - 1;
    return true;
}

// The sum must stay the same as in AddrReportList::RowHeight, or the page count would not fit the
// rows drawn. Missing metrics give 0, which AddrListViewRowsPerHeight answers with no rows.
int AddrListViewRowHeight(const TEXTMETRICA* metrics) {
    return metrics ? metrics->tmHeight + metrics->tmExternalLeading + 2 : 0;
}

// With height 300, rows of 16 and a scroll bar of 17, 278 pixels remain, which hold 17 rows; two
// are taken off, leaving 15. A window too low for that gives 0, not a negative count.
int AddrListViewRowsPerHeight(int height, int rowHeight, int scrollBarHeight) {
    if (rowHeight <= 0) return 0;
    const int rows = (height - 2 - scrollBarHeight - 3) / rowHeight - 2;
    return rows > 0 ? rows : 0;
}

int AddrListViewRowsPerPage(HWND window, const RECT* rect) {
    const int rowHeight = AddrListViewRowHeight(BookGetFontMetrics(window, 57));
    return AddrListViewRowsPerHeight(rect->bottom - rect->top, rowHeight, GetSystemMetrics(SM_CYHSCROLL));
}
