// The report list's window, its leading row and column, and the operations that speak in
// data rows and data columns.
#include "report_list.h"

#include <shlwapi.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "report_list_handlers.h"

namespace {

BOOL OnSetFont(CTesCtrlWnd* self, WPARAM, LPARAM, LRESULT* result) {
    *result = self->Default();
    // The list measures its rows only when told its size changed.
    RECT rc;
    // The rectangle is in screen coordinates, but only its width and height are used, and
    // SWP_NOMOVE says the position did not change.
    GetWindowRect(*self, &rc);
    WINDOWPOS pos = {};
    pos.hwnd = *self;
    pos.cx = rc.right - rc.left;
    pos.cy = rc.bottom - rc.top;
    pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    SendMessageA(*self, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

// The default handling runs first, while the members are intact; the reset then leaves the object
// ready to create another window.
BOOL OnDestroy(CTesCtrlWnd* self, WPARAM, LPARAM, LRESULT* result) {
    *result = self->Default();
    static_cast<AddrReportList*>(self)->ResetMembers();
    return TRUE;
}

// The plain WM_NOTIFY rows come from the header, a child of the list. The reflected ones are those
// the list sends its parent and gets handed back. Both the A and W codes are listed because either
// may arrive, and the zero row ends the table.
const TesMsgRow kRows[] = {
    {WM_PAINT, 0, AddrReportOnPaint},
    {WM_SETFONT, 0, OnSetFont},
    {WM_DESTROY, 0, OnDestroy},
    {WM_LBUTTONDOWN, 0, AddrReportOnLButtonDown},
    {WM_COMMAND, BN_CLICKED, AddrReportOnButton},
    {WM_NOTIFY, HDN_ENDDRAG, AddrReportOnEndDrag},
    {WM_NOTIFY, HDN_ENDTRACKA, AddrReportOnEndTrack},
    {WM_NOTIFY, HDN_ENDTRACKW, AddrReportOnEndTrack},
    {TES_REFLECT + WM_NOTIFY, NM_CLICK, AddrReportOnClick},
    {TES_REFLECT + WM_NOTIFY, LVN_BEGINLABELEDITA, AddrReportOnBeginEdit},
    {TES_REFLECT + WM_NOTIFY, LVN_BEGINLABELEDITW, AddrReportOnBeginEdit},
    {TES_REFLECT + WM_NOTIFY, LVN_ENDLABELEDITA, AddrReportOnEndEdit},
    {TES_REFLECT + WM_NOTIFY, LVN_ENDLABELEDITW, AddrReportOnEndEdit},
    {0, 0, nullptr},
};

}  // namespace

const TesMsgMap AddrReportList::messageMap = {&CTesListCtrl::messageMap, kRows};

const TesMsgMap* AddrReportList::GetMessageMap() const { return &messageMap; }

AddrReportList::AddrReportList() : buttonText("+") {}

AddrReportList::~AddrReportList() {
    // Destroying the window here, not in a base destructor, keeps the object whole while OnDestroy
    // casts to it. That handler's reset also deletes the button font and clears it, so the next
    // line finds one only if no window was left to destroy.
    if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    if (buttonFont) DeleteObject(buttonFont);
}

// Keep this in step with the members: whatever is missing here carries over into the next window.
// The button is only forgotten, since Windows destroys child windows with their parent.
void AddrReportList::ResetMembers() {
    header.UnsubclassWindow();
    editor.UnsubclassWindow();
    rowNumberHeading = "";
    leadingColumns = 0;
    leadingRows = 0;
    firstRowNumber = 1;
    nextRowNumber = 1;
    cellMargin = 0;
    editRow = editColumn = -1;
    highlightFocusedRow = TRUE;
    // No RGB value uses the top byte, so -1 cannot be mistaken for a real colour.
    gridColour = static_cast<COLORREF>(-1);
    buttonText = "+";
    newEntryButton = nullptr;
    if (buttonFont) DeleteObject(buttonFont);
    buttonFont = nullptr;
    movePending = FALSE;
    moveRow = moveColumn = -1;
    hintText = "";
    editsInProgress = 0;
    newEntryColour = static_cast<COLORREF>(-1);
    hintColour = static_cast<COLORREF>(-1);
    skipNextEdit = FALSE;
    cellChangeAnswered = FALSE;
}

BOOL AddrReportList::AddrReportListCreate(const RECT& rect, HWND parent, UINT id) {
    if (!AddrReportListCreateReport(WS_VISIBLE | LVS_EDITLABELS, rect, parent, id)) return FALSE;
    SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_SUBITEMIMAGES);
    return TRUE;
}

// Builds the leading column and row before anything else. The data methods add leadingColumns and
// leadingRows to their indexes, so each count is raised only once its column or row exists.
// rowNumberHeading, firstRowNumber and buttonText must be set before this call to take effect.
BOOL AddrReportList::AddrReportListCreateReport(DWORD style, const RECT& rect, HWND parent, UINT id) {
    if (!Create(style | LVS_REPORT | LVS_OWNERDRAWFIXED, rect, parent, id)) return FALSE;
    if (InsertColumn(0, rowNumberHeading.c_str(), LVCFMT_RIGHT, 10) != 0) return FALSE;
    leadingColumns = 1;
    nextRowNumber = firstRowNumber;
    // Item 0 is the new-entry row; data row 0 is therefore item 1.
    if (CTesListCtrl::InsertItem(0, "") != 0) return FALSE;
    leadingRows = 1;
    SetColumnWidth(0, LVSCW_AUTOSIZE);
    cellMargin = 3 * GetSystemMetrics(SM_CXEDGE);
    // For a child window the menu argument is its id, here 1. The button starts with no size, so
    // it does not show until it is given one.
    newEntryButton = CreateWindowExA(0, "BUTTON", buttonText.c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0,
                                     0, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1)),
                                     GetModuleHandleA(nullptr), nullptr);
    if (!newEntryButton) return FALSE;
    if (!header.SubclassWindow(GetHeaderCtrl())) return FALSE;
    // Rows are measured (by the parent handing the request back) once the list is ours.
    SendMessageA(m_hWnd, WM_SETFONT, SendMessageA(m_hWnd, WM_GETFONT, 0, 0), FALSE);
    return TRUE;
}

int AddrReportList::DataRowCount() const {
    int n = GetItemCount() - leadingRows;
    return n > 0 ? n : 0;
}

int AddrReportList::DataColumnCount() const {
    int n = static_cast<int>(SendMessageA(GetHeaderCtrl(), HDM_GETITEMCOUNT, 0, 0)) - leadingColumns;
    return n > 0 ? n : 0;
}

// Takes and returns data column numbers: data column 0 is list column 1 once the row numbers'
// column is in place.
int AddrReportList::InsertDataColumn(int column, const char* heading, int format, int width) {
    int raw = InsertColumn(column + leadingColumns, heading, format, width);
    return raw < 0 ? -1 : raw - leadingColumns;
}

BOOL AddrReportList::DeleteDataColumn(int column) { return DeleteColumn(column + leadingColumns); }

// The number shown is a running count and not the row's place, so a row put in the middle needs
// Renumber afterwards. After 9 rows, "10" is longer than "9" and the column is fitted; 11 to 99
// leave it alone. The text goes into the first data column.
int AddrReportList::InsertRow(int row, const char* text) {
    char number[16];
    snprintf(number, sizeof number, "%d", nextRowNumber);
    int raw = CTesListCtrl::InsertItem(row + leadingRows, number);
    if (raw < 0) return -1;
    // The numbers' column is fitted again only when the numbers grow a digit: fitting reads
    // every row.
    if (nextRowNumber == firstRowNumber || strlen(number) > strlen(std::to_string(nextRowNumber - 1).c_str()))
        SetColumnWidth(0, LVSCW_AUTOSIZE);
    ++nextRowNumber;
    SetItemText(raw, leadingColumns, text);
    return raw;
}

BOOL AddrReportList::DeleteRow(int row) { return DeleteItem(row + leadingRows); }

BOOL AddrReportList::SetCellText(int row, int column, const char* text) {
    return SetItemText(row + leadingRows, column + leadingColumns, text);
}

CTesString AddrReportList::GetCellText(int row, int column) const {
    return GetItemText(row + leadingRows, column + leadingColumns);
}

LPARAM AddrReportList::GetRowData(int row) const { return GetItemData(row + leadingRows); }

BOOL AddrReportList::SetRowData(int row, LPARAM data) { return SetItemData(row + leadingRows, data); }

BOOL AddrReportList::SetRowState(int row, UINT state, UINT mask) {
    return SetItemState(row + leadingRows, 0, state, mask);
}

// A negative start searches from the top. To walk the matching rows, pass each result back as the
// next start and stop at -1, since passing -1 on would begin again.
int AddrReportList::GetNextRow(int start, UINT flags) const {
    int raw = GetNextItem(start < 0 ? -1 : start + leadingRows, flags);
    // The new-entry row is no data row: look on past it.
    while (raw >= 0 && raw < leadingRows) raw = GetNextItem(raw, flags);
    return raw < 0 ? -1 : raw - leadingRows;
}

int AddrReportList::GetDataColumnWidth(int column) const { return GetColumnWidth(column + leadingColumns); }

BOOL AddrReportList::SetDataColumnWidth(int column, int width) {
    return SetColumnWidth(column + leadingColumns, width);
}

int AddrReportList::GetDataColumnFormat(int column) const { return GetColumnFormat(column + leadingColumns); }

// Rewrites the numbers by place, starting at 1, for use after rows were deleted or inserted in the
// middle.
void AddrReportList::Renumber() {
    char number[16];
    const int n = DataRowCount();
    for (int i = 0; i < n; ++i) {
        snprintf(number, sizeof number, "%d", i + 1);
        SetItemText(i + leadingRows, 0, number);
    }
}

// Wine's list keeps no state for sub-items, so a cell's mark rides in the sub-item's image
// index; the list draws its rows itself, so no image ever shows.
void AddrReportList::SetMark(int row, int column, int mark) {
    LVITEMA it = {};
    it.mask = LVIF_IMAGE;
    it.iItem = row + leadingRows;
    it.iSubItem = column + leadingColumns;
    it.iImage = mark;
    SendMessageA(m_hWnd, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
}

// Marks run from 1 to 15. A failed read or an image index outside that range, such as a negative
// one, counts as 0, no mark.
int AddrReportList::GetMark(int row, int column) const {
    LVITEMA it = {};
    it.mask = LVIF_IMAGE;
    it.iItem = row + leadingRows;
    it.iSubItem = column + leadingColumns;
    if (!SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it))) return 0;
    return it.iImage > 0 && it.iImage < 16 ? it.iImage : 0;
}

void AddrReportList::Clear() {
    // All rows at once and the new-entry row made again: deleting a long list's rows one by
    // one has the list tell its parent and redo its layout for each of them.
    if (DataRowCount() > 0) {
        SendMessageA(m_hWnd, LVM_DELETEALLITEMS, 0, 0);
        // Deleting everything took the new-entry row too. It has to come back at once, since
        // leadingRows still counts it.
        CTesListCtrl::InsertItem(0, "");
    }
    while (DataColumnCount() > 0) DeleteDataColumn(0);
    // Numbering starts afresh, so the next inserted row is also treated as the first and fits the
    // numbers' column again.
    nextRowNumber = firstRowNumber;
}

// Selects the old font back in, so the caller's device context is left as it was and the font can
// be deleted later. Keep the sum equal to AddrListViewRowHeight.
int AddrReportList::RowHeight(HDC dc, HFONT font) {
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    return tm.tmHeight + tm.tmExternalLeading + 2;
}

// The message is sent, not posted, so the structure on the stack is valid only until the parent
// returns; a parent that needs it later must copy it. The parent's answer is passed back.
LRESULT AddrReportList::SendParent(int code, int row, int column) {
    AddrReportNotify nm = {};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_hWnd));
    nm.hdr.code = static_cast<UINT>(code);
    nm.row = row;
    nm.column = column;
    return SendMessageA(GetParent(m_hWnd), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// The row here is the list's own item index, with the new-entry row counted. The item's bounds end
// with its last column, so the rectangle is widened to the whole client area.
void AddrReportList::RepaintRow(int row) {
    RECT rc;
    if (GetItemRect(row, &rc, LVIR_BOUNDS)) {
        RECT client;
        GetClientRect(m_hWnd, &client);
        rc.left = client.left;
        rc.right = client.right;
        InvalidateRect(m_hWnd, &rc, TRUE);
    }
}

// FALSE also covers a library that cannot be loaded, has no DllGetVersion or fails to answer.
BOOL AddrReportList::CommonControlsAreWindows() {
    HMODULE lib = LoadLibraryA("comctl32.dll");
    if (!lib) return FALSE;
    typedef HRESULT(CALLBACK * GetVersionProc)(DLLVERSIONINFO*);
    auto proc = reinterpret_cast<GetVersionProc>(reinterpret_cast<void*>(GetProcAddress(lib, "DllGetVersion")));
    BOOL windows = FALSE;
    if (proc) {
        DLLVERSIONINFO info;
        memset(&info, 0, sizeof info);
        // DllGetVersion requires the size to be filled in before the call, since it tells which
        // version of the structure is meant.
        info.cbSize = sizeof info;  // 20 bytes
        if (SUCCEEDED(proc(&info))) windows = info.dwPlatformID == DLLVER_PLATFORM_WINDOWS;
    }
    FreeLibrary(lib);
    return windows;
}
