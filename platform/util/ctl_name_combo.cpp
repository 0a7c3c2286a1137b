// The name list "PkCombo": an edit over a drop-down list whose rows come from a provider on
// demand, a block at a time, so that a list of many thousand names opens at once. Typing
// asks the provider which row the text stands for; picking a row puts its text in the edit.
// The chosen row is what UtilListGetItemText answers.
#include "controls_private.h"

#include <map>

namespace {

const int kEditId = 1001;
const char kDropClass[] = "TesNameDrop";

// The state of one name list. Row numbers run from 0 to rows - 1, and -1 in chosen or highlight
// means none. The edit is a child window; the drop-down is a popup of its own and may be null, so
// its users test it.
struct NameCombo {
    HWND edit = nullptr;
    HWND drop = nullptr;
    UtilListProvider provider = nullptr;
    void* ctx = nullptr;
    int rows = 0;
    int blockRows = 50;
    int visibleRows = 10;
    int chosen = -1;      // picked or matched row
    int highlight = -1;   // row under the keyboard or pointer in the drop-down list
    int top = 0;          // first row shown
    std::map<int, std::string> texts;  // rows fetched so far
    std::map<int, bool> blocks;        // blocks asked for
    HFONT font = nullptr;
    // Set while Pick writes the edit's text, so that this does not count as typing.
    bool settingText = false;
};

// The provider runs under window procedures too, where nothing may be thrown: an error it
// raises stays the current one and the call counts as refused.
LRESULT Provide(NameCombo* c, int kind, UtilListRequest* req) {
    try {
        return c->provider(kind, req, c->ctx);
    } catch (...) {
        // For kind 15 the answer is a row number and 0 is a valid row, so refusal has to be -1;
        // for the other kinds 0 means refused.
        return kind == 15 ? -1 : 0;
    }
}

int RowHeight(NameCombo* c) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, c->font ? (HGDIOBJ)c->font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight + 2;
}

// Asks for the block holding row; false when the provider refuses.
bool LoadBlock(NameCombo* c, int row) {
    int block = row / c->blockRows;
    if (c->blocks.count(block)) return true;
    UtilListRequest req = {block * c->blockRows, 0, -1, nullptr, 0};
    req.last = req.first + c->blockRows - 1;
    if (req.last >= c->rows) req.last = c->rows - 1;
    if (!Provide(c, block == 0 ? 1 : 2, &req)) return false;
    c->blocks[block] = true;
    return true;
}

// Answers from the fetched texts if it can; otherwise it has the row's block loaded and then asks
// for the text with kind 16. A refusal gives an empty text that is not stored, so the next call
// tries again.
std::string RowText(NameCombo* c, int row) {
    auto found = c->texts.find(row);
    if (found != c->texts.end()) return found->second;
    if (!c->provider || row < 0 || row >= c->rows || !LoadBlock(c, row)) return "";
    char text[261] = "";
    UtilListRequest req = {row, row, row, text, (int)sizeof text};
    if (!Provide(c, 16, &req)) return "";
    // Makes sure the text ends inside the buffer, whatever the provider wrote there.
    text[sizeof text - 1] = 0;
    return c->texts[row] = text;
}

// Hands back with kind 5 the rows of the blocks that were loaded. It has to run while provider,
// ctx, rows and blockRows are still those the blocks were loaded with.
void ReleaseRows(NameCombo* c) {
    if (c->provider)
        for (auto& entry : c->blocks) {
            int first = entry.first * c->blockRows;
            for (int row = first; row < first + c->blockRows && row < c->rows; ++row) {
                UtilListRequest req = {row, row, row, nullptr, 0};
                Provide(c, 5, &req);
            }
        }
    c->blocks.clear();
    c->texts.clear();
}

int Shown(NameCombo* c) { return c->rows < c->visibleRows ? c->rows : c->visibleRows; }

// Moves top no further than needed: with 10 rows shown from top 0, row 15 gives 15 - 10 + 1 = 6. A
// row already in view leaves top alone, but the list is still repainted, which is how a moved
// highlight becomes visible. A negative row does nothing.
void ScrollTo(NameCombo* c, int row) {
    if (row < 0) return;
    if (row < c->top) c->top = row;
    if (row >= c->top + Shown(c)) c->top = row - Shown(c) + 1;
    if (c->drop) {
        SCROLLINFO si = {sizeof si, SIF_ALL, 0, c->rows - 1, (UINT)Shown(c), c->top, 0};
        SetScrollInfo(c->drop, SB_VERT, &si, TRUE);
        InvalidateRect(c->drop, nullptr, TRUE);
    }
}

void CloseDrop(NameCombo* c) {
    if (c->drop) ShowWindow(c->drop, SW_HIDE);
}

void OpenDrop(HWND window, NameCombo* c) {
    // A list without rows does not open.
    if (!c->drop || !c->rows) return;
    RECT r;
    GetWindowRect(window, &r);
    int h = RowHeight(c) * Shown(c) + 2 * GetSystemMetrics(SM_CYBORDER);
    c->highlight = c->chosen;
    ScrollTo(c, c->chosen < 0 ? 0 : c->chosen);
    // Shown without being activated, so the focus stays in the edit, where EditProc handles the
    // keys for the list.
    SetWindowPos(c->drop, HWND_TOP, r.left, r.bottom, r.right - r.left, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Rows out of range are ignored, such as the -1 of Enter without a highlight. The parent is
// notified last, when the chosen row and the text are in place and the list is closed.
void Pick(HWND window, NameCombo* c, int row) {
    if (row < 0 || row >= c->rows) return;
    c->chosen = row;
    // Setting the text sends EN_CHANGE, which leads to TextTyped. Without the flag the provider
    // would be asked about the text and its answer would replace the row just picked.
    c->settingText = true;
    SetWindowTextA(c->edit, RowText(c, row).c_str());
    c->settingText = false;
    CloseDrop(c);
    UtilControlNotify(window, UTIL_NOTIFY_CHANGED);
}

void TextTyped(NameCombo* c) {
    if (!c->provider || c->settingText) return;
    std::string text = UtilControlText(c->edit);
    UtilListRequest req = {0, 0, -1, &text[0], (int)text.size() + 1};
    // Empty text stands for no row and is not asked about. An answer outside the rows counts as no
    // match too.
    LRESULT row = text.empty() ? -1 : Provide(c, 15, &req);
    c->chosen = row >= 0 && row < c->rows ? (int)row : -1;
    if (c->drop && IsWindowVisible(c->drop)) {
        c->highlight = c->chosen;
        ScrollTo(c, c->chosen);
    }
}

WNDPROC g_editProc = nullptr;

// The edit's keys that steer the drop-down list.
LRESULT CALLBACK EditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The keys reach the state through the parent, since the edit's own window holds none of it.
    HWND window = GetParent(edit);
    NameCombo* c = UtilControlState<NameCombo>(window);
    if (c && msg == WM_KEYDOWN) {
        bool dropped = c->drop && IsWindowVisible(c->drop);
        bool alt = GetKeyState(VK_MENU) < 0;
        if (wParam == VK_F4 || (alt && wParam == VK_DOWN)) {
            if (dropped) CloseDrop(c);
            else OpenDrop(window, c);
            return 0;
        }
        if (dropped && (wParam == VK_UP || wParam == VK_DOWN)) {
            // From no highlight, -1, Down goes to row 0, while Up gives -2 and is dropped. The
            // ends do not wrap around. Moving the highlight changes neither text nor chosen row
            // until Enter.
            int row = c->highlight + (wParam == VK_DOWN ? 1 : -1);
            if (row >= 0 && row < c->rows) {
                c->highlight = row;
                ScrollTo(c, row);
            }
            return 0;
        }
        if (dropped && wParam == VK_RETURN) {
            Pick(window, c, c->highlight);
            return 0;
        }
        if (dropped && wParam == VK_ESCAPE) {
            CloseDrop(c);
            return 0;
        }
    }
    // The drop-down does not take the focus itself, so losing it means the user has gone elsewhere
    // and the list closes.
    if (c && msg == WM_KILLFOCUS) CloseDrop(c);
    // Only an open list claims all keys; with it closed, Enter and Escape still work the dialog's
    // buttons.
    if (msg == WM_GETDLGCODE && c && c->drop && IsWindowVisible(c->drop))
        return CallWindowProcA(g_editProc, edit, msg, wParam, lParam) | DLGC_WANTALLKEYS;
    return CallWindowProcA(g_editProc, edit, msg, wParam, lParam);
}

LRESULT CALLBACK DropProc(HWND drop, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND window = (HWND)GetWindowLongPtrA(drop, GWLP_USERDATA);
    if (msg == WM_NCCREATE) {
        // The combo's window arrives as the creation parameter and is kept in the user data.
        // Messages that come before this one find no window there and go to the default procedure.
        window = (HWND)((CREATESTRUCTA*)lParam)->lpCreateParams;
        SetWindowLongPtrA(drop, GWLP_USERDATA, (LONG_PTR)window);
    }
    NameCombo* c = window ? UtilControlState<NameCombo>(window) : nullptr;
    if (!c) return DefWindowProcA(drop, msg, wParam, lParam);
    switch (msg) {
    // A click in the list must not activate it, or the edit would lose the focus and close the
    // list before the button is released.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(drop, &ps);
        RECT client;
        GetClientRect(drop, &client);
        HGDIOBJ old = SelectObject(dc, c->font ? (HGDIOBJ)c->font : GetStockObject(DEFAULT_GUI_FONT));
        int h = RowHeight(c);
        for (int i = 0; i < Shown(c) && c->top + i < c->rows; ++i) {
            int row = c->top + i;
            RECT r = {0, i * h, client.right, (i + 1) * h};
            bool lit = row == c->highlight;
            FillRect(dc, &r, GetSysColorBrush(lit ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            // Painting fetches texts for the visible rows alone, so a long list loads its blocks
            // as the user scrolls to them.
            std::string text = RowText(c, row);
            r.left += 2;
            DrawTextA(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        SelectObject(dc, old);
        EndPaint(drop, &ps);
        return 0;
    }
    case WM_LBUTTONUP: {
        // With top 6, rows of 15 pixels and y 40 the row is 6 + 40 / 15 = 8.
        int row = c->top + (short)HIWORD(lParam) / RowHeight(c);
        Pick(window, c, row);
        return 0;
    }
    case WM_MOUSEWHEEL:
    case WM_VSCROLL: {
        int top = c->top;
        if (msg == WM_MOUSEWHEEL) top += (short)HIWORD(wParam) > 0 ? -3 : 3;
        else if (LOWORD(wParam) == SB_LINEUP) --top;
        else if (LOWORD(wParam) == SB_LINEDOWN) ++top;
        else if (LOWORD(wParam) == SB_PAGEUP) top -= Shown(c);
        else if (LOWORD(wParam) == SB_PAGEDOWN) top += Shown(c);
        else if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION) {
            // The message itself carries only 16 bits of the thumb's position; asking the scroll
            // bar gives the full number for lists of more than 65535 rows.
            SCROLLINFO si = {sizeof si, SIF_TRACKPOS};
            GetScrollInfo(drop, SB_VERT, &si);
            top = si.nTrackPos;
        }
        // The last top still fills the window: 120 rows with 10 shown stop at 110.
        if (top > c->rows - Shown(c)) top = c->rows - Shown(c);
        if (top < 0) top = 0;
        c->top = top;
        // The row is already the first one shown, so this call just updates the scroll bar and
        // repaints.
        ScrollTo(c, top);
        return 0;
    }
    }
    return DefWindowProcA(drop, msg, wParam, lParam);
}

void RegisterDrop() {
    WNDCLASSA wc = {};
    // The class is registered once for the module; later combos find it there.
    if (GetClassInfoA(UtilControlsModule(), kDropClass, &wc)) return;
    wc.style = CS_DROPSHADOW;
    wc.lpfnWndProc = DropProc;
    wc.hInstance = UtilControlsModule();
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = kDropClass;
    RegisterClassA(&wc);
}

// Leaves a square as wide as the control is high for the button: at 200 by 22 the edit gets 178.
// WM_PAINT and the click handling count on the same square.
void Layout(HWND window, NameCombo* c) {
    RECT r;
    GetClientRect(window, &r);
    int button = r.bottom - r.top;
    MoveWindow(c->edit, 0, 0, r.right - button > 0 ? r.right - button : 0, r.bottom, TRUE);
}

}  // namespace

LRESULT CALLBACK UtilNameComboProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    NameCombo* c = UtilControlState<NameCombo>(window);
    switch (msg) {
    case WM_NCCREATE:
        if (!c) {
            c = new NameCombo;
            UtilControlAttach(window, c);
        }
        break;
    case WM_CREATE:
        c->edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 10, 10,
                                  window, (HMENU)(INT_PTR)kEditId, UtilControlsModule(), nullptr);
        if (!c->edit) return -1;
        // 260 characters plus the zero byte match the 261-byte buffer RowText reads into.
        SendMessageA(c->edit, EM_LIMITTEXT, 260, 0);
        g_editProc = (WNDPROC)SetWindowLongPtrA(c->edit, GWLP_WNDPROC, (LONG_PTR)EditProc);
        RegisterDrop();
        c->drop = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kDropClass, "",
                                  WS_POPUP | WS_BORDER | WS_VSCROLL, 0, 0, 10, 10, window, nullptr,
                                  UtilControlsModule(), window);
        Layout(window, c);
        return 0;
    case WM_NCDESTROY:
        if (c) {
            // The rows go back to the provider while the state still holds it; only then is the
            // state detached and deleted.
            ReleaseRows(c);
            UtilControlDetach(window);
            delete c;
        }
        return DefWindowProcA(window, msg, wParam, lParam);
    case WM_DESTROY:
        if (c && c->drop) DestroyWindow(c->drop);
        // Cleared so that calls arriving later in the destruction do not use the destroyed window.
        if (c) c->drop = nullptr;
        break;
    }
    if (!c) return DefWindowProcA(window, msg, wParam, lParam);
    switch (msg) {
    case WM_SIZE: Layout(window, c); return 0;
    case WM_PAINT: {
        // The drop button at the right end.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r;
        GetClientRect(window, &r);
        r.left = r.right - (r.bottom - r.top);
        DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // The edit covers everything but the button, so clicks arriving here are on the button.
        // The focus goes to the edit first, because the open list gets its keys from there.
        SetFocus(c->edit);
        if (c->drop && IsWindowVisible(c->drop)) CloseDrop(c);
        else OpenDrop(window, c);
        return 0;
    case WM_SETFOCUS: SetFocus(c->edit); return 0;
    case WM_SETFONT:
        c->font = (HFONT)wParam;
        SendMessageA(c->edit, WM_SETFONT, wParam, lParam);
        return 0;
    case WM_GETFONT: return (LRESULT)c->font;
    case WM_ENABLE: EnableWindow(c->edit, (BOOL)wParam); return 0;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    // Text messages pass through to the edit, so the control reads and writes like one. Setting a
    // text this way sends EN_CHANGE and thereby looks up its row.
    case WM_SETTEXT: return SendMessageA(c->edit, msg, wParam, lParam);
    case WM_COMMAND:
        if ((HWND)lParam == c->edit) {
            // The row is looked up before the parent hears of the change, so UtilListGetItemText
            // already answers for the new text.
            if (HIWORD(wParam) == EN_CHANGE) TextTyped(c);
            // The edit's changes go to the parent as this control's.
            if (HWND parent = GetParent(window))
                SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), HIWORD(wParam)), (LPARAM)window);
            return 0;
        }
        break;
    case UTIL_FIELD_EDIT: return (LRESULT)c->edit;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

extern "C" {

BOOL UtilListFill(HWND listInner, int rows, int blockRows, int visibleRows, UtilListProvider provider, void* ctx) {
    NameCombo* c = listInner ? UtilControlState<NameCombo>(listInner) : nullptr;
    char cls[32] = "";
    // The class name is compared before the state is used, because another kind of control keeps a
    // different state in the same place.
    if (!c || !GetClassNameA(listInner, cls, sizeof cls) || lstrcmpiA(cls, UTIL_CLASS_NAME_COMBO) != 0 || !provider ||
        rows < 0) {
        UtilRaiseError(86, "The list to fill is no name list.");
        return FALSE;
    }
    // The old rows go back to the old provider before its fields are overwritten.
    ReleaseRows(c);
    c->provider = provider;
    c->ctx = ctx;
    c->rows = rows;
    c->blockRows = blockRows > 0 ? blockRows : 50;
    c->visibleRows = visibleRows > 0 ? visibleRows : 10;
    c->chosen = c->highlight = -1;
    c->top = 0;
    // The first block is loaded at once, so a provider that cannot deliver shows up here and not
    // while painting. On failure the list is left empty and without a provider. Zero rows are
    // accepted without asking.
    if (rows > 0 && !LoadBlock(c, 0)) {
        c->provider = nullptr;
        c->rows = 0;
        // The provider's own error, when it raised one, says more than ours.
        if (UtilIsErrorPending()) throw UtilGetError();
        UtilRaiseError(86, "The list's first rows cannot be had.");
        return FALSE;
    }
    // Text already in the edit is matched against the new rows, since the chosen row was reset
    // above.
    TextTyped(c);
    return TRUE;
}

// Answers -1 both when no row matches and when the window is no name list; no error is raised.
int UtilListGetItemText(HWND nameListInner) {
    NameCombo* c = nameListInner ? UtilControlState<NameCombo>(nameListInner) : nullptr;
    char cls[32] = "";
    if (!c || !GetClassNameA(nameListInner, cls, sizeof cls) || lstrcmpiA(cls, UTIL_CLASS_NAME_COMBO) != 0) return -1;
    return c->chosen;
}

}  // extern "C"
