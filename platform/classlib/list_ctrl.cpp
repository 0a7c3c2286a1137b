// The list, header and edit control wrappers: thin calls on the controls' messages,
// and the list's reflected owner-draw requests turned into virtual calls.
#include "tesctrl.h"

#include <vector>

namespace {

// The cast relies on this row standing only in the list's own table, so self is a CTesListCtrl or
// a class derived from it. DrawItem is virtual, so a derived list paints its rows by overriding
// it, without a message map of its own.
BOOL ListDrawItem(CTesCtrlWnd* self, WPARAM, LPARAM lParam, LRESULT* result) {
    static_cast<CTesListCtrl*>(self)->DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    // TRUE ends the message here even when DrawItem did nothing, so neither the base map nor the
    // window's own procedure gets it.
    return TRUE;
}

// The struct is passed on by pointer, not copied, so what an override of MeasureItem writes goes
// straight into the sender's request.
BOOL ListMeasureItem(CTesCtrlWnd* self, WPARAM, LPARAM lParam, LRESULT* result) {
    static_cast<CTesListCtrl*>(self)->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    *result = TRUE;
    return TRUE;
}

// The codes are 0 because draw and measure requests carry no notification code. The last row must
// stay, since message 0 is what ends the table.
const TesMsgRow kListRows[] = {
    {TES_REFLECT + WM_DRAWITEM, 0, ListDrawItem},
    {TES_REFLECT + WM_MEASUREITEM, 0, ListMeasureItem},
    {0, 0, nullptr},
};

// Holds just the end row: the header and edit wrappers handle nothing themselves and pass every
// message on to the base map.
const TesMsgRow kNoRows[] = {{0, 0, nullptr}};

}  // namespace

// ---- list ----

const TesMsgMap CTesListCtrl::messageMap = {&CTesCtrlWnd::messageMap, kListRows};

const TesMsgMap* CTesListCtrl::GetMessageMap() const { return &messageMap; }

// WS_CHILD is added to whatever style the caller gives. The wrapper must not hold a window yet, as
// CreateControl both makes the new one and subclasses it.
BOOL CTesListCtrl::Create(DWORD style, const RECT& rect, HWND parent, UINT id) {
    // The control's library loads at its first use, not at start.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
    // This registers the list view's window class, so it has to come before CreateControl, which
    // creates a window of that class by name.
    InitCommonControlsEx(&icc);
    return CreateControl(0, WC_LISTVIEWA, "", style | WS_CHILD, rect, parent, id);
}

// The base paints nothing, yet the request still counts as handled. An owner-drawn list without an
// override therefore shows blank rows.
void CTesListCtrl::DrawItem(const DRAWITEMSTRUCT*) {}

// The base leaves the struct as it came, so the row height already in it stands.
void CTesListCtrl::MeasureItem(MEASUREITEMSTRUCT*) {}

int CTesListCtrl::GetItemCount() const {
    return static_cast<int>(SendMessageA(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
}

// Answers the new column's index, or -1 on failure. A null heading becomes an empty one.
int CTesListCtrl::InsertColumn(int column, const char* heading, int format, int width) {
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
    col.fmt = format;
    col.cx = width;
    col.pszText = const_cast<char*>(heading ? heading : "");
    // Ties the column to the sub-item numbered like its insert position: a column inserted at 2
    // shows the text set for sub-item 2.
    col.iSubItem = column;
    return static_cast<int>(SendMessageA(m_hWnd, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column),
                                         reinterpret_cast<LPARAM>(&col)));
}

BOOL CTesListCtrl::DeleteColumn(int column) {
    return static_cast<BOOL>(SendMessageA(m_hWnd, LVM_DELETECOLUMN, static_cast<WPARAM>(column), 0));
}

// Answers the index the item really got, or -1. In a sorted list it can differ from the one asked
// for, so use the answer for later calls on the item.
int CTesListCtrl::InsertItem(int item, const char* text) {
    LVITEMA it = {};
    it.mask = LVIF_TEXT;
    it.iItem = item;
    it.pszText = const_cast<char*>(text ? text : "");
    return static_cast<int>(SendMessageA(m_hWnd, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)));
}

BOOL CTesListCtrl::DeleteItem(int item) {
    return static_cast<BOOL>(SendMessageA(m_hWnd, LVM_DELETEITEM, static_cast<WPARAM>(item), 0));
}

// The row travels in wParam and only the sub-item in the struct; sub-item 0 is the item's own
// label.
BOOL CTesListCtrl::SetItemText(int item, int subItem, const char* text) {
    LVITEMA it = {};
    it.iSubItem = subItem;
    it.pszText = const_cast<char*>(text ? text : "");
    return static_cast<BOOL>(
        SendMessageA(m_hWnd, LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}

// Asks again with a doubled buffer until the text fits with room to spare. A 300-character text
// fills the first buffer with 255 characters, which is not below 255, so the buffer grows to 512;
// then 300 is below 511 and the text is returned.
CTesString CTesListCtrl::GetItemText(int item, int subItem) const {
    // The control answers how much it copied; a full buffer may mean more is left.
    std::vector<char> buf(256);
    for (;;) {
        LVITEMA it = {};
        it.iSubItem = subItem;
        it.pszText = buf.data();
        it.cchTextMax = static_cast<int>(buf.size());
        int n = static_cast<int>(
            SendMessageA(m_hWnd, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
        // The size limit of 1,048,576 bytes ends the loop for huge texts, which come back cut to
        // what that buffer holds.
        if (n < static_cast<int>(buf.size()) - 1 || buf.size() >= (1u << 20)) {
            buf[buf.size() - 1] = 0;
            return CTesString(n > 0 ? it.pszText : "");
        }
        buf.resize(buf.size() * 2);
    }
}

// Reads through LVM_GETITEMA because LVM_GETITEMSTATE has no place for a sub-item. A failed read
// answers 0, the same as an item with none of the asked bits set.
UINT CTesListCtrl::GetItemState(int item, int subItem, UINT mask) const {
    LVITEMA it = {};
    it.mask = LVIF_STATE;
    it.iItem = item;
    it.iSubItem = subItem;
    it.stateMask = mask;
    if (!SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it))) return 0;
    return it.state & mask;
}

// Only the bits in mask change; state bits outside it are ignored. To clear a bit, name it in mask
// and leave it out of state.
BOOL CTesListCtrl::SetItemState(int item, int subItem, UINT state, UINT mask) {
    LVITEMA it = {};
    it.mask = LVIF_STATE;
    it.iItem = item;
    it.iSubItem = subItem;
    it.state = state;
    it.stateMask = mask;
    // Sub-item states go through LVM_SETITEM; LVM_SETITEMSTATE only sets whole items.
    if (subItem) return static_cast<BOOL>(SendMessageA(m_hWnd, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
    // Here the item comes from wParam, not from it.iItem, and -1 applies the change to all items.
    return static_cast<BOOL>(
        SendMessageA(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}

// Answers 0 for a missing item too, so a caller that stores 0 as data can't tell the two apart.
LPARAM CTesListCtrl::GetItemData(int item) const {
    LVITEMA it = {};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    if (!SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it))) return 0;
    return it.lParam;
}

BOOL CTesListCtrl::SetItemData(int item, LPARAM data) {
    LVITEMA it = {};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    it.lParam = data;
    return static_cast<BOOL>(SendMessageA(m_hWnd, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
}

// The search begins after start, so -1 includes the first item. To walk the selected items, pass
// LVNI_SELECTED and feed each answer back in until -1 comes.
int CTesListCtrl::GetNextItem(int start, UINT flags) const {
    return static_cast<int>(SendMessageA(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(start), MAKELPARAM(flags, 0)));
}

int CTesListCtrl::GetColumnWidth(int column) const {
    return static_cast<int>(SendMessageA(m_hWnd, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

BOOL CTesListCtrl::SetColumnWidth(int column, int width) {
    return static_cast<BOOL>(SendMessageA(m_hWnd, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0)));
}

int CTesListCtrl::GetColumnFormat(int column) const {
    LVCOLUMNA col = {};
    col.mask = LVCF_FMT;
    if (!SendMessageA(m_hWnd, LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col))) return -1;
    return col.fmt;
}

// The zero wParam means no mask: the whole extended style is replaced, and bits missing from style
// are switched off. Answers the previous style, so a caller can add bits to it and set it again.
DWORD CTesListCtrl::SetExtendedStyle(DWORD style) {
    return static_cast<DWORD>(SendMessageA(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
}

HWND CTesListCtrl::GetHeaderCtrl() const {
    return reinterpret_cast<HWND>(SendMessageA(m_hWnd, LVM_GETHEADER, 0, 0));
}

HWND CTesListCtrl::GetEditControl() const {
    return reinterpret_cast<HWND>(SendMessageA(m_hWnd, LVM_GETEDITCONTROL, 0, 0));
}

// The list needs the LVS_EDITLABELS style and the focus for this to work. The edit control lasts
// only as long as the editing, so its handle must not be kept.
HWND CTesListCtrl::EditLabel(int item) {
    return reinterpret_cast<HWND>(SendMessageA(m_hWnd, LVM_EDITLABELA, static_cast<WPARAM>(item), 0));
}

// The message reads its input from the rectangle it fills: top carries the sub-item and left the
// LVIR_* area. For sub-item 2 and LVIR_LABEL, top is 2 and left is LVIR_LABEL on the way in. Use
// the rectangle only after TRUE.
BOOL CTesListCtrl::GetSubItemRect(int item, int subItem, int area, RECT* rect) const {
    rect->top = subItem;
    rect->left = area;
    return static_cast<BOOL>(
        SendMessageA(m_hWnd, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)));
}

BOOL CTesListCtrl::GetItemRect(int item, RECT* rect, int area) const {
    rect->left = area;
    return static_cast<BOOL>(
        SendMessageA(m_hWnd, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)));
}

// The point is in the list's client coordinates. On a miss *subItem is set to -1 as well, so it
// never holds a stale column; subItem may be null.
int CTesListCtrl::SubItemHitTest(POINT point, int* subItem) const {
    LVHITTESTINFO info = {};
    info.pt = point;
    int item = static_cast<int>(SendMessageA(m_hWnd, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (subItem) *subItem = item < 0 ? -1 : info.iSubItem;
    return item;
}

int CTesListCtrl::GetTopIndex() const { return static_cast<int>(SendMessageA(m_hWnd, LVM_GETTOPINDEX, 0, 0)); }

COLORREF CTesListCtrl::GetBkColor() const {
    return static_cast<COLORREF>(SendMessageA(m_hWnd, LVM_GETBKCOLOR, 0, 0));
}

COLORREF CTesListCtrl::GetTextColor() const {
    return static_cast<COLORREF>(SendMessageA(m_hWnd, LVM_GETTEXTCOLOR, 0, 0));
}

BOOL CTesListCtrl::EnsureVisible(int item) {
    // FALSE refuses partial visibility: the list scrolls until the whole item shows.
    return static_cast<BOOL>(SendMessageA(m_hWnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE));
}

// ---- header ----

const TesMsgMap CTesHeaderCtrl::messageMap = {&CTesCtrlWnd::messageMap, kNoRows};

const TesMsgMap* CTesHeaderCtrl::GetMessageMap() const { return &messageMap; }

int CTesHeaderCtrl::GetItemCount() const { return static_cast<int>(SendMessageA(m_hWnd, HDM_GETITEMCOUNT, 0, 0)); }

BOOL CTesHeaderCtrl::GetItemRect(int index, RECT* rect) const {
    return static_cast<BOOL>(
        SendMessageA(m_hWnd, HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

// The array must have room for count entries, and count should be GetItemCount(). An order of 2,
// 0, 1 means that item 2 is displayed leftmost. A failure answers 0.
int CTesHeaderCtrl::GetOrderArray(int* order, int count) const {
    if (!SendMessageA(m_hWnd, HDM_GETORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order)))
        return 0;
    return count;
}

BOOL CTesHeaderCtrl::SetOrderArray(const int* order, int count) {
    return static_cast<BOOL>(SendMessageA(m_hWnd, HDM_SETORDERARRAY, static_cast<WPARAM>(count),
                                          reinterpret_cast<LPARAM>(const_cast<int*>(order))));
}

// ---- edit ----

const TesMsgMap CTesEdit::messageMap = {&CTesCtrlWnd::messageMap, kNoRows};

const TesMsgMap* CTesEdit::GetMessageMap() const { return &messageMap; }

void CTesEdit::SetPasswordChar(char ch) {
    // Going through unsigned char keeps characters above 127 from being sign-extended into a huge
    // WPARAM. A zero character makes the edit show its text plainly.
    SendMessageA(m_hWnd, EM_SETPASSWORDCHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 0);
}

char CTesEdit::GetPasswordChar() const {
    return static_cast<char>(SendMessageA(m_hWnd, EM_GETPASSWORDCHAR, 0, 0));
}

// SetSel(0, -1) selects all the text; a start of -1 removes the selection.
void CTesEdit::SetSel(int start, int end) { SendMessageA(m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), end); }
