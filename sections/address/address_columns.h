// How an address record is cut into columns: the field access that import and export read and
// write through (two column sets, "Regular" and "Advanced"), and the catalogue of values the
// column list view can show with its five predefined views.
#pragma once

#include <windows.h>

#include "exchange/field_access.h"
#include "pump.h"

struct AddrViewState;

// The program's one Address field access object, bound to the section; made on first use.
CImpFieldAccess* AddrGetFieldAccess(SectionInstance* section);
// 5528: hands the asking Address section its field access.
int AddrOnGetFieldAccess(PumpMsg* msg, uintptr_t* data);
// The ordinal a column name is formatted with: phone kinds count within their kind, e-mail and
// web slots from 1, pages 0, 2, 3 and 1, 4, 5 each count 1, 2, 3.
int AddrColumnOrdinal(int field, int item);

// ---- The list view's catalogue of address values

enum AddrListLabelKind : int {
    ADDR_LABEL_FIELD,     // field label n
    ADDR_LABEL_PHONE,     // phone label n
    ADDR_LABEL_EXTENSION, // string 55013
    ADDR_LABEL_EMAIL,     // e-mail label n
    ADDR_LABEL_URL,       // web-address label n
    ADDR_LABEL_CUSTOM,    // custom label n
};
enum : int { ADDR_LIST_TYPE_TEXT = 6, ADDR_LIST_TYPE_DATE = 8, ADDR_LIST_TYPE_LIST_TEXT = 1030 };

struct AddrListColumn {
    UINT group;        // the group label's string id
    int labelKind;
    int labelIndex;
    int type;
    int field;
    int item;          // -1 the whole field
};
// Stored views keep indexes into this catalogue: its order never changes.
extern const AddrListColumn AddrListColumns[];
extern const int AddrListColumnCount;
// The columns a new list shows.
extern const int AddrListDefaultColumns[5];

// A predefined column view: its name and description strings and its columns in order.
struct AddrPredefinedView {
    UINT nameId;
    UINT descriptionId;
    const int* columns;
    int count;
};
extern const AddrPredefinedView AddrPredefinedViews[5];

// The column's label from the view's current label lists, its '&' marks removed.
std::string AddrListColumnLabel(AddrViewState* view, const AddrListColumn& column);

// ---- The section's list view object

struct AddrListView;
// The list control's id on the book window.
enum : UINT { ADDR_LIST_CONTROL_ID = 39013 };
// The section's list view, made and described (catalogue, default columns, option labels,
// callbacks) the first time it is needed; none after a failure.
AddrListView* AddrEnsureListView(HWND window, AddrViewState* view);
// 5543 for a new untitled book: the five predefined views that the book lacks, stored.
int AddrOnDefaultListViews(PumpMsg* msg, uintptr_t* data);
// 5542: the list's view menu under the item text the book hands the section.
int AddrOnSectionItems(PumpMsg* msg, uintptr_t* data);
// 5339: a book was attached; the list takes its views table and the section's current view.
int AddrOnListViewReload(PumpMsg* msg, uintptr_t* data);
// The sort bar's pane of the page's view menu (the bar's pane maker's form).
int AddrMakeListMenuPane(HWND window, void* data, const RECT* rect, uintptr_t parent, uintptr_t gone,
                         PumpObject** object, uintptr_t);
