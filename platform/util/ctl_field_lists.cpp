// The list kinds of the field host. Kind 2 is a list box where several categories are
// chosen at once; it speaks the stored form of a category list (names ended by NUL, an
// empty name last). Kind 5 is an edit over a list of "label<tab>value" rows that drops down
// below the host; the dialog fills the list and keeps the rows, the host shows the chosen
// row's value in the edit.
#include "controls_private.h"

#include <algorithm>
#include <vector>

namespace {

const char kDropClass[] = "TesFieldDrop";
// The most rows an open drop-down shows, and the height a closed one is given.
const int kVisibleRows = 10;

// ---- kind 2 ----

std::vector<std::string> ReadNames(const char* list, size_t bytes) {
    // Reads up to the empty name or, when bytes is not 0, to that many bytes at most, so a bounded
    // list needs no closing NUL. "Work", NUL, "Home", NUL, NUL gives two names; a null list gives
    // none.
    std::vector<std::string> names;
    if (!list) return names;
    for (size_t at = 0; (bytes == 0 || at < bytes) && list[at];) {
        size_t length = 0;
        while ((bytes == 0 || at + length < bytes) && list[at + length]) ++length;
        names.emplace_back(list + at, length);
        at += length + 1;
    }
    return names;
}

// The length the list reports may be larger than the text, so the string is cut at its first NUL
// after the copy. A row that doesn't exist gives empty text.
std::string RowText(HWND list, int row) {
    LRESULT length = SendMessageA(list, LB_GETTEXTLEN, (WPARAM)row, 0);
    if (length == LB_ERR) return "";
    std::string text((size_t)length + 1, '\0');
    SendMessageA(list, LB_GETTEXT, (WPARAM)row, (LPARAM)&text[0]);
    text.resize(strlen(text.c_str()));
    return text;
}

// The chosen names in the stored form: chosen rows in list order, then the kept names.
std::string ChosenList(HWND list, const UtilFieldListState* s) {
    std::string out;
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int row = 0; row < count; ++row)
        if (SendMessageA(list, LB_GETSEL, (WPARAM)row, 0) > 0) {
            // An empty row is left out because an empty name would end the stored list early.
            std::string name = RowText(list, row);
            if (!name.empty()) out += name + '\0';
        }
    for (const std::string& name : s->kept) out += name + '\0';
    // The closing empty name. "Work" and "Home" make 5 + 5 + 1 = 11 bytes; with nothing chosen or
    // kept the result has no bytes at all.
    if (!out.empty()) out += '\0';
    return out;
}

// Replaces the whole choice. Names without a row are kept once each in s->kept, so ChosenList
// still returns them and reading and storing again doesn't lose them. They come back after the
// chosen rows, whatever their place in the input.
LRESULT ChooseNames(HWND list, UtilFieldListState* s, const char* names, size_t bytes) {
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    s->kept.clear();
    for (const std::string& name : ReadNames(names, bytes)) {
        // Starting at -1 searches the list from its first row; the match covers the whole text but
        // ignores case.
        LRESULT row = SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name.c_str());
        if (row != LB_ERR) SendMessageA(list, LB_SETSEL, TRUE, row);
        else if (std::find(s->kept.begin(), s->kept.end(), name) == s->kept.end()) s->kept.push_back(name);
    }
    return 0;
}

// Copies the list, cut after the last whole name that fits with the closing NUL.
LRESULT CopyList(const std::string& list, WPARAM size, LPARAM buffer) {
    if (!buffer || (int)size <= 0) return UTIL_CTL_FAIL;
    char* out = (char*)buffer;
    size_t room = (size_t)size, used = 0;
    for (size_t at = 0; at < list.size() && list[at];) {
        size_t length = strlen(list.c_str() + at);
        // The 2 is for this name's NUL and the closing one. With room for 8, "Work" needs 6 and
        // fits; "Home" would then need 5 + 4 + 2 = 11 and is left out.
        if (used + length + 2 > room) break;
        memcpy(out + used, list.c_str() + at, length + 1);
        used += length + 1;
        at += length + 1;
    }
    if (used < room) out[used] = 0;
    // An empty list is written as two NULs where there is room, so a reader sees its end either
    // way.
    if (used == 0 && room >= 2) out[1] = 0;
    // Counts the closing NUL, so "Work" alone gives 6; 0 means that no name was copied.
    return used ? (LRESULT)(used + 1) : 0;
}

// ---- kind 5 ----

WNDPROC g_listProc = nullptr;
// The system procedures that EditProc and ListProc replaced. One variable each is enough for every
// host, because all the edits share one window class and all the lists another.
WNDPROC g_multiEditProc = nullptr;

// The value part of a row: between the first and the second tab (the whole text without one).
std::string ValueOf(const std::string& row) {
    // For "Noon<tab>12:00<tab>x" the tabs are at 4 and 10, so five characters from position 5 are
    // taken: "12:00".
    size_t tab = row.find('\t');
    if (tab == std::string::npos) return row;
    size_t end = row.find('\t', tab + 1);
    return row.substr(tab + 1, end == std::string::npos ? std::string::npos : end - tab - 1);
}

// Visibility is the only record of the open state: the popup exists from set-up on and is just
// shown and hidden.
bool Dropped(const UtilFieldListState* s) { return s->drop && IsWindowVisible(s->drop); }

void CloseDrop(UtilFieldListState* s) {
    if (s->drop) ShowWindow(s->drop, SW_HIDE);
}

// Setting the text makes the edit send EN_CHANGE, which the host passes to the dialog. A negative
// row, meaning no selection, leaves the text alone.
void ShowRow(UtilFieldListState* s, HWND list, int row) {
    if (row < 0 || !s->edit) return;
    SetWindowTextA(s->edit, ValueOf(RowText(list, row)).c_str());
}

// Dialog units are converted through the parent dialog's font, or through the system's base units
// if that fails. The size is converted without its sign, which is put back at the end: with a base
// width of 8, -40 units become -80 pixels.
int OffsetPixels(HWND host, const UtilFieldListState* s) {
    if (!s->offsetUnits) return s->offset;
    RECT r = {0, 0, s->offset < 0 ? -s->offset : s->offset, 0};
    HWND parent = GetParent(host);
    if (!parent || !MapDialogRect(parent, &r)) r.right = MulDiv(r.right, LOWORD(GetDialogBaseUnits()), 4);
    return s->offset < 0 ? -r.right : r.right;
}

// Places the drop-down below the host, rows high (at most the rows shown at once); shown
// only when asked, so that a closed list still steps a page at a time.
void PlaceDrop(HWND host, UtilFieldListState* s, HWND list, int rows, bool show) {
    RECT r;
    GetWindowRect(host, &r);
    int rowHeight = (int)SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
    if (rowHeight <= 0) rowHeight = 16;
    // The offset moves the left edge only; the right edge stays on the host's. For a host from 100
    // to 300, an offset of -50 gives a drop-down from 50 that is 250 wide.
    int left = r.left + OffsetPixels(host, s);
    int h = rows * rowHeight + 2 * GetSystemMetrics(SM_CYBORDER) + 2;
    SetWindowPos(s->drop, HWND_TOP, left, r.bottom, r.right - left, h,
                 SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_NOZORDER));
}

void OpenDrop(HWND host, UtilFieldListState* s, HWND list) {
    if (!s->drop || !list) return;
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    // An empty list still opens, one blank row high.
    int rows = count < 1 ? 1 : count > kVisibleRows ? kVisibleRows : count;
    PlaceDrop(host, s, list, rows, true);
    int row = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
    // Scrolls just far enough to show the chosen row last: row 14 with 10 rows shown puts row 5 on
    // top. A row on the first page leaves the list at its start.
    if (row >= 0) SendMessageA(list, LB_SETTOPINDEX, (WPARAM)(row >= rows ? row - rows + 1 : 0), 0);
}

UtilFieldListState* StateOfHost(HWND host) { return host ? UtilFieldListStateOf(host) : nullptr; }

// A click in the dropped list chooses the row under it without taking the focus from the
// edit: the list notices its parent as it would for a click of its own.
LRESULT CALLBACK ListProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The list's parent is the popup, whose user data holds the host.
    HWND host = (HWND)GetWindowLongPtrA(GetParent(list), GWLP_USERDATA);
    UtilFieldListState* s = StateOfHost(host);
    // Swallowed because the list box would otherwise take the focus, and the edit's loss of focus
    // closes the drop-down before the choice is made.
    if (s && (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)) return 0;
    if (s && msg == WM_LBUTTONUP) {
        LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, lParam);
        // A high word other than 0 means the point lies outside the list, so nothing is chosen.
        if (HIWORD(hit) == 0) {
            SendMessageA(list, LB_SETCURSEL, LOWORD(hit), 0);
            // LB_SETCURSEL sends no notice itself. This one makes the host show the row, so it
            // must come before the message that closes the list.
            SendMessageA(host, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), (LPARAM)list);
            SendMessageA(host, UTIL_FIELD_CHOSEN, 0, 0);
        }
        return 0;
    }
    return CallWindowProcA(g_listProc, list, msg, wParam, lParam);
}

// The edit's keys that steer the list; the others are the edit's own.
LRESULT CALLBACK EditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND host = GetParent(edit);
    UtilFieldListState* s = StateOfHost(host);
    HWND list = s ? (HWND)SendMessageA(host, UTIL_FIELD_INNER, 0, 0) : nullptr;
    if (s && list && msg == WM_KEYDOWN) {
        bool alt = GetKeyState(VK_MENU) < 0;
        if (wParam == VK_F4 || (alt && wParam == VK_DOWN)) {
            if (Dropped(s)) CloseDrop(s);
            else OpenDrop(host, s, list);
            return 0;
        }
        switch (wParam) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: {
            int before = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
            // The list box moves its own selection, hidden or not. With LBS_NOTIFY it then tells
            // the host through the popup, and the host shows the row.
            SendMessageA(list, WM_KEYDOWN, wParam, lParam);
            int after = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
            // A list that does not notify leaves the showing to the host.
            if (after != before && !(GetWindowLongA(list, GWL_STYLE) & LBS_NOTIFY)) ShowRow(s, list, after);
            return 0;
        }
        case VK_RETURN:
        case VK_ESCAPE:
            // Taken only while the list is open; otherwise Enter and Escape keep their usual
            // meaning for the dialog.
            if (Dropped(s)) {
                CloseDrop(s);
                return 0;
            }
            break;
        }
    }
    if (s && msg == WM_KILLFOCUS) CloseDrop(s);
    // While the list is open the edit claims all keys, or the dialog would use Enter and Escape
    // for its default and cancel buttons before WM_KEYDOWN got here.
    if (s && msg == WM_GETDLGCODE && Dropped(s))
        return CallWindowProcA(g_multiEditProc, edit, msg, wParam, lParam) | DLGC_WANTALLKEYS;
    return CallWindowProcA(g_multiEditProc, edit, msg, wParam, lParam);
}

// The drop-down's frame: a popup that hands its list's notices and owner-draw requests to
// the host, and never takes the activation from the dialog.
LRESULT CALLBACK DropProc(HWND drop, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND host = (HWND)GetWindowLongPtrA(drop, GWLP_USERDATA);
    switch (msg) {
    case WM_NCCREATE:
        // Creation passes the host as the parameter. Messages before this one find no host and get
        // the default handling.
        SetWindowLongPtrA(drop, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTA*)lParam)->lpCreateParams);
        break;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_SIZE:
        // The list is the popup's only child and fills it, so PlaceDrop needs to size only the
        // popup.
        if (HWND list = GetWindow(drop, GW_CHILD)) MoveWindow(list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_CTLCOLORLISTBOX:
        if (host) return SendMessageA(host, msg, wParam, lParam);
        break;
    }
    return DefWindowProcA(drop, msg, wParam, lParam);
}

void RegisterDrop() {
    WNDCLASSA wc = {};
    // The class is registered once for the module; later hosts find it there.
    if (GetClassInfoA(UtilControlsModule(), kDropClass, &wc)) return;
    wc.style = CS_DROPSHADOW;
    wc.lpfnWndProc = DropProc;
    wc.hInstance = UtilControlsModule();
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = kDropClass;
    RegisterClassA(&wc);
}

}  // namespace

// Returns the list box for both kinds. Kind 2 is that one window inside the host; kind 5 also
// fills s->edit and s->drop. Null means failure, with nothing of kind 5 left behind.
HWND UtilFieldListCreate(HWND host, UtilFieldListState* s, int kind, int innerId, DWORD style) {
    UtilFieldListDestroy(s);
    // Only the low 16 bits of the caller's style are used here: the list box's own styles, not the
    // general window ones.
    const DWORD listStyle = WS_CHILD | WS_VSCROLL | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | (style & 0xFFFF);
    if (kind == UTIL_FIELD_CATEGORIES)
        return CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                               listStyle | WS_VISIBLE | WS_TABSTOP | LBS_MULTIPLESEL | LBS_NOTIFY, 0, 0, 10, 10, host,
                               (HMENU)(INT_PTR)innerId, UtilControlsModule(), nullptr);
    // The edit has id 0, so the host knows its notices by the window handle.
    s->edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0,
                              10, 10, host, (HMENU)0, UtilControlsModule(), nullptr);
    if (!s->edit) return nullptr;
    g_multiEditProc = (WNDPROC)SetWindowLongPtrA(s->edit, GWLP_WNDPROC, (LONG_PTR)EditProc);
    RegisterDrop();
    s->drop = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kDropClass, "", WS_POPUP | WS_BORDER,
                              0, 0, 10, 10, host, nullptr, UtilControlsModule(), host);
    HWND list = s->drop ? CreateWindowExA(0, "LISTBOX", "", listStyle | WS_VISIBLE | (style & WS_VSCROLL), 0, 0, 10,
                                          10, s->drop, (HMENU)(INT_PTR)innerId, UtilControlsModule(), nullptr)
                        : nullptr;
    if (!list) {
        UtilFieldListDestroy(s);
        return nullptr;
    }
    g_listProc = (WNDPROC)SetWindowLongPtrA(list, GWLP_WNDPROC, (LONG_PTR)ListProc);
    return list;
}

// Harmless on an empty state, so set-up, creation and the host's WM_DESTROY can all call it.
// Destroying the popup takes the list inside along; a kind 2 list is the host's child and is
// destroyed by SetUp or with the host.
void UtilFieldListDestroy(UtilFieldListState* s) {
    if (s->drop) DestroyWindow(s->drop);
    if (s->edit) DestroyWindow(s->edit);
    s->drop = s->edit = nullptr;
    s->kept.clear();
    // The offset doesn't outlive a set-up, so a dialog must send it again after making a new
    // field.
    s->offset = 0;
    s->offsetUnits = false;
}

void UtilFieldListPlace(HWND host, UtilFieldListState* s, HWND list, int width, int height) {
    if (s->edit) {
        // Leaves a square at the right for the button: a field 200 by 22 has an edit 178 wide. The
        // host is repainted because the button is its own drawing, not a window.
        MoveWindow(s->edit, 0, 0, width - height > 0 ? width - height : 0, height, TRUE);
        InvalidateRect(host, nullptr, TRUE);
        if (s->drop && list && !Dropped(s)) PlaceDrop(host, s, list, kVisibleRows, false);
    } else if (list) {
        MoveWindow(list, 0, 0, width, height, TRUE);
    }
}

// Draws the button, for the kind with an edit, in the square at the right end. BeginPaint and
// EndPaint run for both kinds, since without them the region stays invalid and WM_PAINT keeps
// coming.
void UtilFieldListPaint(HWND host, UtilFieldListState* s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(host, &ps);
    if (s->edit) {
        RECT r;
        GetClientRect(host, &r);
        r.left = r.right - (r.bottom - r.top);
        DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (IsWindowEnabled(host) ? 0 : DFCS_INACTIVE));
    }
    EndPaint(host, &ps);
}

// Called by HostMessage for the private messages and by UtilFieldProc for commands, clicks and CB_
// messages. With handled set to false the caller goes on with its own handling.
LRESULT UtilFieldListMessage(HWND host, UtilFieldListState* s, HWND list, int kind, UINT msg, WPARAM wParam,
                             LPARAM lParam, bool* handled) {
    *handled = true;
    if (kind == UTIL_FIELD_CATEGORIES) {
        switch (msg) {
        // Here wParam is the length in bytes, and 0 means that the list ends at its empty name.
        case UTIL_FIELD_SET_TEXT: return ChooseNames(list, s, (const char*)lParam, (size_t)wParam);
        case UTIL_FIELD_TEXT_LENGTH: return (LRESULT)ChosenList(list, s).size();
        case UTIL_FIELD_GET_TEXT: return CopyList(ChosenList(list, s), wParam, lParam);
        case WM_COMMAND:
            if ((HWND)lParam == list && HIWORD(wParam) == LBN_SELCHANGE) {
                // To the dialog a changed selection looks like changed text in the host, under the
                // host's id.
                SendMessageA(GetParent(host), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(host), EN_CHANGE), (LPARAM)host);
                return 0;
            }
            break;
        }
        *handled = false;
        return 0;
    }
    switch (msg) {
    case UTIL_FIELD_OFFSET:
        s->offset = (int)wParam;
        s->offsetUnits = lParam != 0;
        return 0;
    case UTIL_FIELD_EDIT: return (LRESULT)s->edit;
    case UTIL_FIELD_CHOSEN:
        CloseDrop(s);
        // Answers the chosen row, or LB_ERR when there is none.
        return SendMessageA(list, LB_GETCURSEL, 0, 0);
    case UTIL_FIELD_TEXT_LENGTH: return GetWindowTextLengthA(s->edit);
    case UTIL_FIELD_GET_TEXT: {
        if (!lParam || (int)wParam <= 0) return UTIL_CTL_FAIL;
        std::string text = UtilControlText(s->edit);
        lstrcpynA((char*)lParam, text.c_str(), (int)wParam);
        return (LRESULT)strlen((char*)lParam);
    }
    case UTIL_FIELD_SET_TEXT: return SetWindowTextA(s->edit, lParam ? (const char*)lParam : "") ? 0 : UTIL_CTL_FAIL;
    case CB_SETCURSEL: {
        LRESULT row = SendMessageA(list, LB_SETCURSEL, wParam, 0);
        // LB_SETCURSEL gives LB_ERR for -1 as well, so clearing the selection returns CB_ERR and
        // leaves the edit's text standing.
        if (row == LB_ERR) return CB_ERR;
        ShowRow(s, list, (int)row);
        return row;
    }
    case CB_GETCURSEL: return SendMessageA(list, LB_GETCURSEL, 0, 0);
    case WM_LBUTTONDOWN:
        SetFocus(s->edit);
        if (Dropped(s)) CloseDrop(s);
        else OpenDrop(host, s, list);
        return 0;
    case WM_COMMAND:
        if ((HWND)lParam == list) {
            // The list's notices stop here; the dialog learns of the new value from the edit's
            // EN_CHANGE.
            if (HIWORD(wParam) == LBN_SELCHANGE) ShowRow(s, list, (int)SendMessageA(list, LB_GETCURSEL, 0, 0));
            return 0;
        }
        if ((HWND)lParam == s->edit) {
            if (HIWORD(wParam) == EN_KILLFOCUS) CloseDrop(s);
            // The edit's notices go on under the host's id and handle, so the dialog sees one
            // control.
            SendMessageA(GetParent(host), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(host), HIWORD(wParam)), (LPARAM)host);
            return 0;
        }
        break;
    }
    *handled = false;
    return 0;
}
