// The conditions grid "TesFilterGrid": lines of cells under column headings, one cell current
// at a time with its column's editor over it. Choice columns edit in an edit whose list drops
// below the cell (F4, Alt+Down or a double click); the value column edits as text or as a date.
#include "controls_private.h"

#include <string.h>

namespace {

const int kCellText = 128;  // a cell holds what a 128-byte buffer reads back
const int kMaxLines = 100;
// A dropped list grows with its items up to this many rows; a longer one keeps this height and
// scrolls.
const int kListRows = 8;
const char kChoiceListProp[] = "TesFilterGridList";

// One column. A choice column owns an editor and a list; the other columns leave both null and use
// the grid's one valueEdit.
struct GridColumn {
    int widthChars = -1;  // -1: a share of what the fixed columns leave
    bool choice = false;
    int minWidth = 0;
    std::string heading;
    HWND editor = nullptr;  // choice columns: an edit whose 1027 gives the list
    HWND list = nullptr;
};

struct Grid {
    HWND self = nullptr;
    int lines = 0;
    std::vector<GridColumn> columns;
    std::vector<std::string> cells;
    int current = -1;
    int top = 0;  // first line shown
    int valueStyle = UTIL_GRID_VALUE_TEXT;
    HWND valueEdit = nullptr;  // the value column's editor (an edit, or a date edit)
    HFONT font = nullptr;
    bool loading = false;  // the editor is being given its cell's text
};

// The plain edit procedure EditorProc hands messages on to. All grids share it.
WNDPROC g_editBase = nullptr;

// Text height plus 6 pixels of air. The heading and the cell lines share this height, so painting,
// hit testing and editor placement agree as long as they ask here.
int LineHeight(Grid* g) {
    HDC dc = GetDC(g->self);
    HGDIOBJ old = g->font ? SelectObject(dc, g->font) : nullptr;
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(g->self, dc);
    return tm.tmHeight + 6;
}

// Falls back to 6 pixels when the font reports no average width, so a fixed column does not shrink
// to nothing.
int AverageChar(Grid* g) {
    HDC dc = GetDC(g->self);
    HGDIOBJ old = g->font ? SelectObject(dc, g->font) : nullptr;
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(g->self, dc);
    return tm.tmAveCharWidth ? tm.tmAveCharWidth : 6;
}

// The columns' left edges and the right edge after the last, across the client width.
std::vector<int> ColumnEdges(Grid* g) {
    RECT r;
    GetClientRect(g->self, &r);
    int n = (int)g->columns.size();
    std::vector<int> widths(n, 0);
    int fixed = 0, shared = 0;
    for (int i = 0; i < n; ++i) {
        if (g->columns[i].widthChars > 0) {
            widths[i] = g->columns[i].widthChars * AverageChar(g);
            fixed += widths[i];
        } else {
            ++shared;
        }
    }
    int rest = r.right - fixed;
    for (int i = 0; i < n; ++i)
        if (widths[i] == 0) widths[i] = shared ? rest / shared : 0;
    // A column's least width is taken from the shared ones after it.
    for (int i = 0; i < n; ++i)
        if (widths[i] < g->columns[i].minWidth) {
            // The missing width comes from the shared columns, starting with the last, and each
            // gives at most a third of what it has. If the second column of 140 needs 180, the
            // third can give up to 46 and gives 40, so the widths become 180 and 100. When the
            // others cannot give enough, the columns together grow wider than the client area.
            int need = g->columns[i].minWidth - widths[i];
            widths[i] += need;
            for (int j = n - 1; j >= 0 && need > 0; --j)
                if (j != i && g->columns[j].widthChars <= 0) {
                    int give = widths[j] / 3 < need ? widths[j] / 3 : need;
                    widths[j] -= give;
                    need -= give;
                }
        }
    std::vector<int> edges(n + 1, 0);
    for (int i = 0; i < n; ++i) edges[i + 1] = edges[i] + widths[i];
    return edges;
}

// Counts whole lines below the heading: with a client height of 200 and lines of 19 pixels, (200 -
// 19) / 19 = 9. The answer is at least 1, so paging and scrolling still move in a very low window.
int VisibleLines(Grid* g) {
    RECT r;
    GetClientRect(g->self, &r);
    int h = LineHeight(g);
    int n = (r.bottom - h) / h;
    return n < 1 ? 1 : n;
}

bool CellRect(Grid* g, int cell, RECT* out) {
    int n = (int)g->columns.size();
    if (!n || cell < 0 || cell >= g->lines * n) return false;
    int line = cell / n, column = cell % n;
    std::vector<int> edges = ColumnEdges(g);
    int h = LineHeight(g);
    *out = {edges[column], h + (line - g->top) * h, edges[column + 1], h + (line - g->top + 1) * h};
    return line >= g->top && line < g->top + VisibleLines(g);
}

// Columns without a choice list share the one value editor, so changing its style changes it for
// all of them.
HWND EditorOf(Grid* g, int column) {
    if (column < 0 || column >= (int)g->columns.size()) return nullptr;
    return g->columns[column].choice ? g->columns[column].editor : g->valueEdit;
}

void HideList(Grid* g) {
    for (GridColumn& c : g->columns)
        if (c.list) ShowWindow(c.list, SW_HIDE);
}

// What the current cell's editor holds goes back into the cell.
void Commit(Grid* g) {
    if (g->current < 0 || g->columns.empty()) return;
    HWND editor = EditorOf(g, g->current % (int)g->columns.size());
    if (!editor) return;
    std::string text = UtilControlText(editor);
    if (text.size() >= (size_t)kCellText) text.resize(kCellText - 1);
    g->cells[g->current] = text;
}

void UpdateScroll(Grid* g) {
    // With a page size set, Windows ends the thumb's way at lines - page: 100 lines with 9 visible
    // stop at top 91, the same limit WM_VSCROLL applies. When all lines fit, the bar disappears.
    SCROLLINFO si = {(UINT)sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, g->lines - 1, (UINT)VisibleLines(g), g->top, 0};
    SetScrollInfo(g->self, SB_VERT, &si, TRUE);
}

// Puts the current cell's editor over it with the cell's text; the other editors hide.
void PlaceEditor(Grid* g) {
    HideList(g);
    int n = (int)g->columns.size();
    HWND shown = g->current >= 0 && n ? EditorOf(g, g->current % n) : nullptr;
    for (GridColumn& c : g->columns)
        if (c.editor && c.editor != shown) ShowWindow(c.editor, SW_HIDE);
    if (g->valueEdit && g->valueEdit != shown) ShowWindow(g->valueEdit, SW_HIDE);
    RECT r;
    // No current cell, or one scrolled out of view, leaves no editor showing.
    if (!shown || !CellRect(g, g->current, &r)) {
        if (shown) ShowWindow(shown, SW_HIDE);
        return;
    }
    // SetWindowTextA makes an edit send EN_CHANGE at once. The flag keeps WM_COMMAND from taking
    // that for typing and committing.
    g->loading = true;
    SetWindowTextA(shown, g->cells[g->current].c_str());
    g->loading = false;
    // The editor starts one pixel in, so the grid lines at the cell's left and top stay visible.
    SetWindowPos(shown, HWND_TOP, r.left + 1, r.top + 1, r.right - r.left - 1, r.bottom - r.top - 1, SWP_SHOWWINDOW);
}

// Makes a cell current: the old one keeps its editor's text, the parent hears code 101.
bool Select(Grid* g, int cell, bool notify) {
    int n = (int)g->columns.size();
    if (!n || cell < 0 || cell >= g->lines * n) return false;
    Commit(g);
    bool changed = cell != g->current;
    g->current = cell;
    int line = cell / n;
    if (line < g->top) g->top = line;
    if (line >= g->top + VisibleLines(g)) g->top = line - VisibleLines(g) + 1;
    UpdateScroll(g);
    PlaceEditor(g);
    InvalidateRect(g->self, nullptr, TRUE);
    if (changed && notify) UtilControlNotify(g->self, UTIL_GRID_CELL_CHANGED);
    return true;
}

// Does nothing unless the current cell is in a choice column and in view.
void DropList(Grid* g) {
    int n = (int)g->columns.size();
    if (g->current < 0 || !n) return;
    GridColumn& c = g->columns[g->current % n];
    RECT r;
    if (!c.choice || !c.list || !CellRect(g, g->current, &r)) return;
    RECT client;
    GetClientRect(g->self, &client);
    int rowHeight = (int)SendMessageA(c.list, LB_GETITEMHEIGHT, 0, 0);
    int count = (int)SendMessageA(c.list, LB_GETCOUNT, 0, 0);
    // Between 1 and 8 rows: 3 items of 13 pixels give 3 * 13 + 2 = 41 pixels, 20 items give 8 * 13
    // + 2 = 106. An empty list still opens one row high. The 2 is for the border.
    int rows = count < kListRows ? (count < 1 ? 1 : count) : kListRows;
    int height = rows * (rowHeight > 0 ? rowHeight : 14) + 2;
    int top = r.bottom;
    // Opens above the cell when there is no room below and the whole height fits above; otherwise
    // it stays below, even if the window cuts it off.
    if (top + height > client.bottom && r.top - height >= 0) top = r.top - height;
    std::string text = UtilControlText(c.editor);
    // Marks the item equal to the editor's text, without regard to case. If none matches, the
    // index -1 clears the old selection.
    LRESULT at = SendMessageA(c.list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text.c_str());
    SendMessageA(c.list, LB_SETCURSEL, at == LB_ERR ? (WPARAM)-1 : (WPARAM)at, 0);
    SetWindowPos(c.list, HWND_TOP, r.left, top, r.right - r.left, height, SWP_SHOWWINDOW);
    // With the focus in the list its arrow keys move the choice, and losing the focus sends the
    // LBN_KILLFOCUS that closes it.
    SetFocus(c.list);
}

// The list's choice goes into the cell's editor.
void TakeChoice(Grid* g, HWND list) {
    for (GridColumn& c : g->columns) {
        if (c.list != list) continue;
        LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (at != LB_ERR) {
            LRESULT length = SendMessageA(list, LB_GETTEXTLEN, (WPARAM)at, 0);
            // LB_GETTEXTLEN does not count the zero byte that LB_GETTEXT writes, hence one more;
            // the resize afterwards takes it off again.
            std::string text(length > 0 ? (size_t)length + 1 : 1, '\0');
            SendMessageA(list, LB_GETTEXT, (WPARAM)at, (LPARAM)&text[0]);
            text.resize(strlen(text.c_str()));
            SetWindowTextA(c.editor, text.c_str());
            Commit(g);
        }
        ShowWindow(list, SW_HIDE);
        SetFocus(c.editor);
        InvalidateRect(g->self, nullptr, TRUE);
        return;
    }
}

// Keys the editors pass to the grid: Up and Down move a line, F4 and Alt+Down drop the list.
bool EditorKey(Grid* g, WPARAM key) {
    int n = (int)g->columns.size();
    if (g->current < 0 || !n) return false;
    bool alt = GetKeyState(VK_MENU) < 0;
    if (key == VK_F4 || (alt && key == VK_DOWN)) {
        DropList(g);
        return true;
    }
    if (key == VK_UP && g->current >= n) return Select(g, g->current - n, true);
    if (key == VK_DOWN && g->current + n < g->lines * n) return Select(g, g->current + n, true);
    return false;
}

// Works for the direct children of the grid, which the editors and the lists are.
Grid* GridOf(HWND child) { return UtilControlState<Grid>(GetParent(child)); }

// The editors: edits that hand the grid its keys; a choice column's also gives its list (1027).
LRESULT CALLBACK EditorProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
    Grid* g = GridOf(edit);
    switch (msg) {
    case UTIL_GRID_CHOICE_LIST:
        // The property is set on choice editors alone, so the value editor answers 0 here.
        return (LRESULT)GetPropA(edit, kChoiceListProp);
    case WM_GETDLGCODE:
        // Without this flag a dialog would use the arrow keys to move between its controls, and
        // EditorKey would not get Up and Down.
        return CallWindowProcA(g_editBase, edit, msg, wParam, lParam) | DLGC_WANTARROWS;
    case WM_KEYDOWN:
    // Windows sends keys pressed together with Alt as WM_SYSKEYDOWN, so Alt+Down arrives here.
    case WM_SYSKEYDOWN:
        if (g && EditorKey(g, wParam)) return 0;
        break;
    case WM_LBUTTONDBLCLK:
        if (g && GetPropA(edit, kChoiceListProp)) {
            DropList(g);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        // Window properties have to be removed before their window is gone.
        RemovePropA(edit, kChoiceListProp);
        break;
    }
    return CallWindowProcA(g_editBase, edit, msg, wParam, lParam);
}

// The list box procedure behind ListProc, taken from the first list made and shared by all grids.
WNDPROC g_listBase = nullptr;

// Whether a release at the point (client coordinates) lies on one of the list's items.
bool OnItem(HWND list, LPARAM point) {
    RECT client;
    GetClientRect(list, &client);
    // The casts to short keep negative coordinates, which occur when the button is released
    // outside while the list holds the mouse.
    POINT p = {(short)LOWORD(point), (short)HIWORD(point)};
    if (!PtInRect(&client, p)) return false;
    LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, point);
    // A non-zero high word means the point is off the items. The comparison with the count also
    // turns down an empty list, where no index is below 0.
    return HIWORD(hit) == 0 && (int)LOWORD(hit) < (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
}

// A dropped list takes Enter as its choice and Escape as none, before the dialog sees them. A
// click takes the item it lands on: the list tells its selection only once the button is up.
LRESULT CALLBACK ListProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam) {
    Grid* g = GridOf(list);
    switch (msg) {
    case WM_LBUTTONUP: {
        LRESULT r = CallWindowProcA(g_listBase, list, msg, wParam, lParam);
        // Messages sent during the base call can already have taken the choice and hidden the
        // list, so visibility is tested again. A release off the items leaves the list open.
        if (g && IsWindowVisible(list) && OnItem(list, lParam)) TakeChoice(g, list);
        return r;
    }
    case WM_GETDLGCODE:
        // Without this a dialog would turn Enter into its default button and Escape into Cancel.
        return CallWindowProcA(g_listBase, list, msg, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (g && wParam == VK_RETURN) {
            TakeChoice(g, list);
            return 0;
        }
        // Escape touches neither editor nor cell, so the old text remains.
        if (g && wParam == VK_ESCAPE) {
            ShowWindow(list, SW_HIDE);
            for (GridColumn& c : g->columns)
                if (c.list == list) SetFocus(c.editor);
            return 0;
        }
        break;
    }
    return CallWindowProcA(g_listBase, list, msg, wParam, lParam);
}

// Makes an editor hidden; PlaceEditor sizes and shows it. Null means the window could not be made.
HWND MakeEditor(Grid* g, const char* cls, int id) {
    HWND edit = CreateWindowExA(0, cls, "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 10, 10, g->self, (HMENU)(INT_PTR)id,
                                UtilControlsModule(), nullptr);
    if (!edit) return nullptr;
    // Has to be read before the window gets EditorProc, or EditorProc would call itself. WM_CREATE
    // makes a plain text editor first, so the stored procedure is that of the EDIT class.
    if (!g_editBase) g_editBase = (WNDPROC)GetWindowLongPtrA(edit, GWLP_WNDPROC);
    // A date edit keeps its own procedure, which already is an edit's.
    if ((WNDPROC)GetWindowLongPtrA(edit, GWLP_WNDPROC) == g_editBase)
        SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)EditorProc);
    SendMessageA(edit, EM_LIMITTEXT, kCellText - 1, 0);
    if (g->font) SendMessageA(edit, WM_SETFONT, (WPARAM)g->font, FALSE);
    return edit;
}

// The value column's editor for a style: 6 text, 4 a date.
bool SetValueStyle(Grid* g, int style) {
    if (style != UTIL_GRID_VALUE_TEXT && style != UTIL_GRID_VALUE_DATE) return false;
    if (style == g->valueStyle && g->valueEdit) return true;
    Commit(g);
    HWND made = MakeEditor(g, style == UTIL_GRID_VALUE_DATE ? UTIL_CLASS_DATE_EDIT : "EDIT", 3);
    if (!made) return false;
    if (g->valueEdit) DestroyWindow(g->valueEdit);
    g->valueEdit = made;
    g->valueStyle = style;
    PlaceEditor(g);
    return true;
}

// Reads words 1, 2 and 4 as width, choice flag and least width, so the caller must pass at least
// five ints. Answers the new column's index, or -1.
int AddColumn(Grid* g, const int* words) {
    if (!words) return -1;
    GridColumn c;
    c.widthChars = words[1];
    c.choice = words[2] != 0;
    c.minWidth = words[4];
    int index = (int)g->columns.size();
    if (c.choice) {
        c.editor = MakeEditor(g, "EDIT", 100 + index);
        c.list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY,
                                 0, 0, 10, 10, g->self, (HMENU)(INT_PTR)(200 + index), UtilControlsModule(), nullptr);
        if (!c.editor || !c.list) return -1;
        if (g->font) SendMessageA(c.list, WM_SETFONT, (WPARAM)g->font, FALSE);
        if (!g_listBase) g_listBase = (WNDPROC)GetWindowLongPtrA(c.list, GWLP_WNDPROC);
        SetWindowLongPtrA(c.list, GWLP_WNDPROC, (LONG_PTR)ListProc);
        // Links the editor to its list: EditorProc answers UTIL_GRID_CHOICE_LIST from this
        // property and opens the list on a double click only where it is set.
        SetPropA(c.editor, kChoiceListProp, c.list);
    }
    g->columns.push_back(c);
    // One more column changes where each line starts in the flat array, so all cells start again
    // empty: 10 lines going from 2 to 3 columns means 30 cells instead of 20. Columns therefore
    // have to be added before texts are set.
    g->cells.assign((size_t)g->lines * g->columns.size(), std::string());
    return index;
}

// The column's texts of the used lines (up to the last line with any text), each ended by a
// zero byte and the list by an empty text.
std::string ColumnList(Grid* g, int column) {
    Commit(g);
    int n = (int)g->columns.size();
    int used = 0;
    for (int line = 0; line < g->lines; ++line)
        for (int c = 0; c < n; ++c)
            if (!g->cells[line * n + c].empty()) used = line + 1;
    std::string list;
    for (int line = 0; line < used; ++line) list += g->cells[line * n + column] + '\0';
    list += '\0';
    return list;
}

// Line commands: insert an empty line at the current one, or delete it. Inserting would push
// a used last line off the grid: that is an error the parent reports (code 100).
bool LineCommand(Grid* g, bool insert) {
    int n = (int)g->columns.size();
    if (g->current < 0 || !n) return false;
    Commit(g);
    int line = g->current / n;
    if (insert) {
        // The last line is tested before anything moves, so a refused insert leaves the lines in
        // place.
        for (int c = 0; c < n; ++c)
            if (!g->cells[(g->lines - 1) * n + c].empty()) {
                UtilRaiseError(5, "the last line");
                UtilControlNotify(g->self, UTIL_GRID_ERROR);
                return false;
            }
        g->cells.insert(g->cells.begin() + line * n, (size_t)n, std::string());
        // Cuts off the empty last line that the insert pushed beyond the end, bringing the array
        // back to lines * n.
        g->cells.resize((size_t)g->lines * n);
    } else {
        g->cells.erase(g->cells.begin() + line * n, g->cells.begin() + (line + 1) * n);
        // Adds an empty line at the end for the one taken out.
        g->cells.resize((size_t)g->lines * n);
    }
    PlaceEditor(g);
    InvalidateRect(g->self, nullptr, TRUE);
    return true;
}

// Draws for WM_PAINT and WM_PRINTCLIENT alike. It fills the whole client area itself because
// WM_ERASEBKGND is answered without erasing.
void Paint(Grid* g, HDC dc) {
    RECT client;
    GetClientRect(g->self, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = g->font ? SelectObject(dc, g->font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    int n = (int)g->columns.size();
    std::vector<int> edges = ColumnEdges(g);
    int h = LineHeight(g);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    RECT head = {0, 0, client.right, h};
    FillRect(dc, &head, GetSysColorBrush(COLOR_3DFACE));
    for (int c = 0; c < n; ++c) {
        RECT r = {edges[c] + 3, 0, edges[c + 1] - 2, h};
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextA(dc, g->columns[c].heading.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
    int shown = VisibleLines(g);
    for (int line = g->top; line < g->lines && line < g->top + shown; ++line)
        for (int c = 0; c < n; ++c) {
            int cell = line * n + c;
            RECT r;
            CellRect(g, cell, &r);
            if (cell == g->current) {
                RECT frame = r;
                FillRect(dc, &frame, GetSysColorBrush(COLOR_HIGHLIGHT));
            }
            RECT text = {r.left + 3, r.top, r.right - 2, r.bottom};
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            DrawTextA(dc, g->cells[cell].c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
    // The lower end of the last line drawn, heading included: 5 lines of 19 pixels with room for 9
    // end at 19 * 6 = 114.
    int bottom = h * (1 + (g->lines - g->top < shown ? g->lines - g->top : shown));
    for (int c = 1; c < n; ++c) {
        MoveToEx(dc, edges[c], 0, nullptr);
        LineTo(dc, edges[c], bottom);
    }
    for (int y = h; y <= bottom; y += h) {
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, client.right, y);
    }
    // A pen must not be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (oldFont) SelectObject(dc, oldFont);
}

// Answers -1 for the heading, for lines past the last and for points beside the columns. With h
// 19, top 2 and y 60 the line is 2 + (60 - 19) / 19 = 4. The strip under the last whole line
// counts as the next line, which Select then scrolls into view.
int HitCell(Grid* g, int x, int y) {
    int n = (int)g->columns.size();
    int h = LineHeight(g);
    if (!n || y < h) return -1;
    int line = g->top + (y - h) / h;
    if (line >= g->lines) return -1;
    std::vector<int> edges = ColumnEdges(g);
    for (int c = 0; c < n; ++c)
        if (x >= edges[c] && x < edges[c + 1]) return line * n + c;
    return -1;
}

// Handles the grid's own messages. Cells are addressed by their flat index, line * columns +
// column, and indexes out of range are refused before use.
LRESULT Message(Grid* g, UINT msg, WPARAM wParam, LPARAM lParam) {
    int n = (int)g->columns.size();
    switch (msg) {
    case UTIL_GRID_SET_LINES:
        // Setting the number of lines, 1 to 100, empties all cells and leaves none current, even
        // if the number stays the same.
        if ((int)wParam < 1 || (int)wParam > kMaxLines) return UTIL_CTL_FAIL;
        g->lines = (int)wParam;
        g->cells.assign((size_t)g->lines * g->columns.size(), std::string());
        g->current = -1;
        g->top = 0;
        UpdateScroll(g);
        return 0;
    case UTIL_GRID_ADD_COLUMN:
        return AddColumn(g, (const int*)lParam);
    case UTIL_GRID_SET_CELL: {
        if ((int)wParam < 0 || (int)wParam >= (int)g->cells.size()) return UTIL_CTL_FAIL;
        std::string text = lParam ? (const char*)lParam : "";
        if (text.size() >= (size_t)kCellText) text.resize(kCellText - 1);
        g->cells[wParam] = text;
        // The current cell's editor has to take the new text too, or the next Commit would put its
        // old text back.
        if ((int)wParam == g->current) PlaceEditor(g);
        InvalidateRect(g->self, nullptr, TRUE);
        return 0;
    }
    case UTIL_GRID_SET_HEADING:
        if ((int)wParam < 0 || (int)wParam >= n) return UTIL_CTL_FAIL;
        g->columns[wParam].heading = lParam ? (const char*)lParam : "";
        InvalidateRect(g->self, nullptr, TRUE);
        return 0;
    case UTIL_GRID_ADD_CHOICE:
        if ((int)wParam < 0 || (int)wParam >= n || !g->columns[wParam].list) return UTIL_CTL_FAIL;
        return SendMessageA(g->columns[wParam].list, LB_ADDSTRING, 0, lParam);
    case UTIL_GRID_SELECT:
        return Select(g, (int)wParam, true) ? 0 : UTIL_CTL_FAIL;
    case UTIL_GRID_GET_CELL: {
        if ((int)wParam < 0 || (int)wParam >= (int)g->cells.size() || !lParam) return UTIL_CTL_FAIL;
        if ((int)wParam == g->current) Commit(g);
        // The caller's buffer must hold 128 bytes. Commit has just fetched what the editor of a
        // current cell holds.
        lstrcpynA((char*)lParam, g->cells[wParam].c_str(), kCellText);
        return (LRESULT)strlen((const char*)lParam);
    }
    case UTIL_GRID_LIST_SIZE:
        if ((int)wParam < 0 || (int)wParam >= n) return UTIL_CTL_FAIL;
        return (LRESULT)ColumnList(g, (int)wParam).size();
    case UTIL_GRID_GET_LIST: {
        if ((int)wParam < 0 || (int)wParam >= n || !lParam) return UTIL_CTL_FAIL;
        std::string list = ColumnList(g, (int)wParam);
        // The buffer must hold as many bytes as UTIL_GRID_LIST_SIZE answers, with no change to the
        // grid in between.
        memcpy((void*)lParam, list.data(), list.size());
        return (LRESULT)list.size();
    }
    case UTIL_GRID_CHOICE:
        // Answers no window, rather than a failure code, for a column out of range; a value column
        // gives null as well.
        if ((int)wParam < 0 || (int)wParam >= n) return 0;
        return (LRESULT)g->columns[wParam].editor;
    case UTIL_GRID_CURRENT_LINE:
        return g->current < 0 || !n ? UTIL_CTL_FAIL : g->current / n;
    case UTIL_GRID_INSERT_LINE:
        return LineCommand(g, true) ? 0 : UTIL_CTL_FAIL;
    case UTIL_GRID_DELETE_LINE:
        return LineCommand(g, false) ? 0 : UTIL_CTL_FAIL;
    case UTIL_GRID_FILL_COLUMN: {
        if ((int)wParam < 0 || (int)wParam >= n) return UTIL_CTL_FAIL;
        const char* item = (const char*)lParam;
        for (int line = 0; line < g->lines; ++line) {
            // Takes texts ended by a zero byte, up to an empty one. From there item stands still
            // and the remaining lines are emptied: x, y and the end mark over 4 lines give x, y,
            // empty, empty. A null pointer empties the whole column.
            std::string text = item && *item ? item : "";
            if (text.size() >= (size_t)kCellText) text.resize(kCellText - 1);
            g->cells[line * n + wParam] = text;
            if (item && *item) item += strlen(item) + 1;
        }
        PlaceEditor(g);
        InvalidateRect(g->self, nullptr, TRUE);
        return 0;
    }
    case UTIL_GRID_VALUE_STYLE:
        return SetValueStyle(g, (int)lParam) ? 0 : UTIL_CTL_FAIL;
    }
    return UTIL_CTL_FAIL;
}

}  // namespace

LRESULT CALLBACK UtilFilterGridProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    Grid* g = UtilControlState<Grid>(window);
    // Errors thrown further down are caught here, since an exception must not pass out of a window
    // procedure into the system.
    try {
        switch (msg) {
        case WM_NCCREATE:
            if (!g) {
                g = new Grid;
                g->self = window;
                UtilControlAttach(window, g);
            }
            break;
        case WM_CREATE:
            g->font = (HFONT)SendMessageA(GetParent(window), WM_GETFONT, 0, 0);
            // Answering -1 makes the window's creation fail, so a grid that exists has a value
            // editor.
            if (!SetValueStyle(g, UTIL_GRID_VALUE_TEXT)) return -1;
            return 0;
        case WM_NCDESTROY:
            UtilControlDetach(window);
            // The state is detached before it is deleted, so a later message finds none instead of
            // a dangling pointer.
            delete g;
            g = nullptr;
            break;
        case WM_SETFONT:
            if (g) {
                // The grid keeps the handle and does not delete the font; whoever sent it must
                // keep it alive.
                g->font = (HFONT)wParam;
                for (GridColumn& c : g->columns) {
                    if (c.editor) SendMessageA(c.editor, WM_SETFONT, wParam, FALSE);
                    if (c.list) SendMessageA(c.list, WM_SETFONT, wParam, FALSE);
                }
                if (g->valueEdit) SendMessageA(g->valueEdit, WM_SETFONT, wParam, FALSE);
            }
            return 0;
        case WM_GETFONT:
            return g ? (LRESULT)g->font : 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            if (g) Paint(g, dc);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            if (g) Paint(g, (HDC)wParam);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONDOWN: {
            if (!g) break;
            int cell = HitCell(g, (short)LOWORD(lParam), (short)HIWORD(lParam));
            if (cell >= 0) Select(g, cell, true);
            // A click on the heading or beside the cells selects nothing, but still puts the focus
            // into the current cell's editor if there is one.
            HWND editor = g->current >= 0 ? EditorOf(g, g->current % (int)g->columns.size()) : nullptr;
            SetFocus(editor ? editor : window);
            return 0;
        }
        case WM_SETFOCUS:
            // The first focus makes cell 0 current, which tells the parent too. After that the
            // focus passes on to the editor, unless that is hidden because its cell is scrolled
            // away.
            if (g && g->current < 0 && !g->columns.empty()) Select(g, 0, true);
            if (g && g->current >= 0) {
                HWND editor = EditorOf(g, g->current % (int)g->columns.size());
                if (editor && IsWindowVisible(editor)) SetFocus(editor);
            }
            return 0;
        case WM_VSCROLL: {
            if (!g) break;
            int top = g->top;
            switch (LOWORD(wParam)) {
            case SB_LINEUP: --top; break;
            case SB_LINEDOWN: ++top; break;
            case SB_PAGEUP: top -= VisibleLines(g); break;
            case SB_PAGEDOWN: top += VisibleLines(g); break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: top = HIWORD(wParam); break;
            }
            int last = g->lines - VisibleLines(g);
            // Keeps top between 0 and the last full page: 100 lines with 9 visible allow 0 to 91.
            // If all lines fit, last is below 0 and top becomes 0.
            g->top = top < 0 ? 0 : top > last ? (last < 0 ? 0 : last) : top;
            UpdateScroll(g);
            // The text must be in the cell before PlaceEditor loads the editor from it.
            Commit(g);
            PlaceEditor(g);
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        }
        // List and edit notifications have different codes, so the code alone tells which kind of
        // child sent it. Each change typed into an editor goes to its cell at once, except while
        // PlaceEditor is loading it.
        case WM_COMMAND:
            if (!g) break;
            // A click is taken at its release (the list's own); arrow keys only move the choice.
            if (HIWORD(wParam) == LBN_DBLCLK)
                TakeChoice(g, (HWND)lParam);
            else if (HIWORD(wParam) == LBN_KILLFOCUS)
                ShowWindow((HWND)lParam, SW_HIDE);
            else if (HIWORD(wParam) == EN_CHANGE && !g->loading)
                Commit(g);
            return 0;
        case WM_SIZE:
            if (g) {
                // The number of visible lines and the shared column widths depend on the window's
                // size.
                UpdateScroll(g);
                PlaceEditor(g);
            }
            break;
        default:
            // Depends on the grid's message numbers lying between these two. A number in the range
            // that Message has no case for answers UTIL_CTL_FAIL.
            if (g && msg >= UTIL_GRID_SET_LINES && msg <= UTIL_GRID_VALUE_STYLE) return Message(g, msg, wParam, lParam);
            break;
        }
    } catch (CTesException*) {
        // The error stays pending for the parent to report.
        UtilControlNotify(window, UTIL_GRID_ERROR);
        return UTIL_CTL_FAIL;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}
