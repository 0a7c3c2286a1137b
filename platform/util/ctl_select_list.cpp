// The select list "PKSelectList": one line showing the chosen item, opening a list of the
// items below it. Picking an item notifies 1035 (chosen); closing the list without a pick
// (Escape, leaving the control) notifies 1037 (abandoned). The control keeps the keyboard
// while the list is open; the list never takes activation.
#include "controls_private.h"

#include <vector>

namespace {

// Paints a closed one-line box and drives a separate popup list box from it. The state is made at
// WM_NCCREATE and serves two window procedures: the control's own, and ListProc, which finds the
// control through a window property on the popup. Open refills the popup from the items each time
// it shows. Keys arrive at the control and clicks at the popup; a pick from either goes through
// Close, which hides the popup, stores the choice and notifies.
struct SelectList {
    std::vector<std::string> items;
    // Index into items, or -1 for none. Close and UTIL_SELECT_SET check the range before storing,
    // and items only grow, so Paint can index without a check of its own.
    int selected = -1;
    COLORREF colour = CLR_INVALID;
    HFONT font = nullptr;
    HWND list = nullptr;
    WNDPROC listProc = nullptr;
};

bool IsOpen(SelectList* s) { return s->list && IsWindowVisible(s->list); }

// The list is hidden before the notification goes out, so a handler sees it closed and a nested
// Close returns at once. A picked value outside the items, such as -1, counts as abandoned.
void Close(HWND window, SelectList* s, int picked) {
    if (!IsOpen(s)) return;
    ShowWindow(s->list, SW_HIDE);
    if (picked >= 0 && picked < (int)s->items.size()) {
        s->selected = picked;
        InvalidateRect(window, nullptr, TRUE);
        UtilControlNotify(window, UTIL_SELECT_CHOSEN);
    } else {
        UtilControlNotify(window, UTIL_SELECT_ABANDONED);
    }
}

LRESULT CALLBACK ListProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND window = (HWND)GetPropA(list, "TesSelectOwner");
    SelectList* s = window ? UtilControlState<SelectList>(window) : nullptr;
    if (!s) return DefWindowProcA(list, msg, wParam, lParam);
    WNDPROC base = s->listProc;
    switch (msg) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        // Handled here: the list box's own press would take the focus from the control.
        LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, lParam);
        // The high word is nonzero when the point lies outside the client area; such a click
        // neither highlights nor picks.
        if (HIWORD(hit) != 0) return 0;
        // The press only highlights; the release picks the row then under the pointer, which may
        // be a different one.
        if (msg == WM_LBUTTONDOWN) SendMessageA(list, LB_SETCURSEL, LOWORD(hit), 0);
        else Close(window, s, LOWORD(hit));
        return 0;
    }
    case WM_NCDESTROY: RemovePropA(list, "TesSelectOwner"); break;
    }
    return CallWindowProcA(base, list, msg, wParam, lParam);
}

void Open(HWND window, SelectList* s) {
    if (s->items.empty()) return;
    if (!s->list) {
        s->list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "LISTBOX", "",
                                  WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0, 10, 10, window,
                                  nullptr, UtilControlsModule(), nullptr);
        if (!s->list) return;
        // Must be set before the procedure is swapped: without this property ListProc hands
        // messages to DefWindowProc, not to the list box.
        SetPropA(s->list, "TesSelectOwner", window);
        s->listProc = (WNDPROC)SetWindowLongPtrA(s->list, GWLP_WNDPROC, (LONG_PTR)ListProc);
    }
    SendMessageA(s->list, WM_SETFONT, (WPARAM)(s->font ? (HGDIOBJ)s->font : GetStockObject(DEFAULT_GUI_FONT)), 0);
    SendMessageA(s->list, LB_RESETCONTENT, 0, 0);
    for (const std::string& item : s->items) SendMessageA(s->list, LB_ADDSTRING, 0, (LPARAM)item.c_str());
    // With nothing chosen the first row is highlighted, but selected stays -1 until a pick.
    SendMessageA(s->list, LB_SETCURSEL, (WPARAM)(s->selected >= 0 ? s->selected : 0), 0);
    // Asked after WM_SETFONT because the row height follows the font. With 30 items of 16 pixels,
    // 12 rows show and the height is 12 * 16 + 4 = 196; the rest scroll.
    int rowH = (int)SendMessageA(s->list, LB_GETITEMHEIGHT, 0, 0);
    int shown = s->items.size() < 12 ? (int)s->items.size() : 12;
    RECT r;
    GetWindowRect(window, &r);
    SetWindowPos(s->list, HWND_TOP, r.left, r.bottom, r.right - r.left, rowH * shown + 4,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetFocus(window);
}

void Paint(HWND window, SelectList* s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    RECT button = r;
    // The button is as wide as the control is high: in a 120 by 20 client area it starts at column
    // 100, and the text gets columns 2 to 100.
    button.left = r.right - (r.bottom - r.top);
    DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    HGDIOBJ old = SelectObject(dc, s->font ? (HGDIOBJ)s->font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, s->colour != CLR_INVALID ? s->colour : GetSysColor(COLOR_WINDOWTEXT));
    RECT text = r;
    text.left += 2;
    text.right = button.left;
    if (s->selected >= 0)
        DrawTextA(dc, s->items[s->selected].c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (GetFocus() == window) DrawFocusRect(dc, &text);
    SelectObject(dc, old);
    EndPaint(window, &ps);
}

}  // namespace

LRESULT CALLBACK UtilSelectListProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    SelectList* s = UtilControlState<SelectList>(window);
    if (msg == WM_NCCREATE && !s) {
        s = new SelectList;
        UtilControlAttach(window, s);
    }
    if (!s) return DefWindowProcA(window, msg, wParam, lParam);
    switch (msg) {
    case WM_NCDESTROY:
        UtilControlDetach(window);
        delete s;
        return DefWindowProcA(window, msg, wParam, lParam);
    case WM_DESTROY:
        // Windows makes a popup created from a child window belong to the child's top-level
        // window, so it would outlive the control if not destroyed here. The state is still
        // attached, so ListProc can remove its property.
        if (s->list) DestroyWindow(s->list);
        s->list = nullptr;
        break;
    case UTIL_SELECT_ADD:
        if (!lParam) return UTIL_CTL_FAIL;
        s->items.push_back((const char*)lParam);
        return (LRESULT)s->items.size() - 1;
    case UTIL_SELECT_OPEN:
        if (wParam) Open(window, s);
        else Close(window, s, -1);
        return 0;
    case UTIL_SELECT_SET:
        // -1 is accepted and clears the choice. A choice set this way is not notified.
        if ((int)wParam < -1 || (int)wParam >= (int)s->items.size()) return UTIL_CTL_FAIL;
        s->selected = (int)wParam;
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case UTIL_SELECT_GET: return s->selected;
    case UTIL_SELECT_COLOUR:
        s->colour = (COLORREF)wParam;
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_SETFONT:
        s->font = (HFONT)wParam;
        if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return (LRESULT)s->font;
    // While the list is open, Enter and Escape must reach WM_KEYDOWN below; otherwise a dialog
    // would take them for its default and cancel buttons.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | (IsOpen(s) ? DLGC_WANTALLKEYS : 0);
    case WM_PAINT: Paint(window, s); return 0;
    case WM_SETFOCUS:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(window, nullptr, TRUE);
        Close(window, s, -1);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        if (IsOpen(s)) Close(window, s, -1);
        else Open(window, s);
        return 0;
    case WM_KEYDOWN:
        if (IsOpen(s)) {
            int cur = (int)SendMessageA(s->list, LB_GETCURSEL, 0, 0);
            if (wParam == VK_UP || wParam == VK_DOWN) {
                int next = cur + (wParam == VK_DOWN ? 1 : -1);
                if (next >= 0 && next < (int)s->items.size()) SendMessageA(s->list, LB_SETCURSEL, (WPARAM)next, 0);
            } else if (wParam == VK_RETURN) {
                Close(window, s, cur);
            } else if (wParam == VK_ESCAPE) {
                Close(window, s, -1);
            }
            return 0;
        }
        if (wParam == VK_F4 || wParam == VK_SPACE || (wParam == VK_DOWN && GetKeyState(VK_MENU) < 0)) {
            Open(window, s);
            return 0;
        }
        break;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}
