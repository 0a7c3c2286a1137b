// Tab pages: each tab of a dialog's tab control owns a modeless child dialog laid over the
// control's display area. Pages pass their controls' notifications on to the dialog, so
// one dialog procedure answers the controls of every page.
#include <windows.h>
#include <commctrl.h>

#include "util_private.h"

namespace {

// On a page this property holds its tab control; on a tab control it holds that control itself.
// Comparing the value with the window therefore tells the two apart.
const char kPageProp[] = "TesTabPageHost";
const UINT_PTR kSubclassId = 0x7e5707ab;

// The tab control whose page is being made: owner-drawn controls ask to be measured while
// the page is still being created, before it knows its tab control.
thread_local HWND g_creatingHost = nullptr;

// The messages a page hands to the dialog that holds its tab control.
bool ForwardedToDialog(UINT message) {
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_HSCROLL:
    case WM_VSCROLL:
        return true;
    default:
        return false;
    }
}

// For these messages the dialog manager takes the dialog procedure's return value itself as the
// answer; for other messages it reads DWLP_MSGRESULT. The colour messages have consecutive
// numbers, so a range test covers them.
bool ReturnsDirectly(UINT message) {
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_COMPAREITEM ||
           message == WM_VKEYTOITEM || message == WM_CHARTOITEM;
}

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // FALSE keeps the dialog manager from moving the focus into a page that is still being made.
    if (message == WM_INITDIALOG) return FALSE;
    if (message == WM_NCDESTROY) {
        RemovePropA(page, kPageProp);
        return FALSE;
    }
    if (!ForwardedToDialog(message)) return FALSE;
    HWND host = (HWND)GetPropA(page, kPageProp);
    if (!host) host = g_creatingHost;
    HWND dialog = host ? GetParent(host) : nullptr;
    if (!dialog) return FALSE;
    LRESULT result = SendMessageA(dialog, message, wParam, lParam);
    if (ReturnsDirectly(message)) return (INT_PTR)result;
    // TRUE says the message was handled and makes the dialog manager pass this stored result on to
    // the sender, so the dialog's answer reaches the control.
    SetWindowLongPtrA(page, DWLP_MSGRESULT, result);
    return TRUE;
}

// The page's handle travels in the tab item's lParam. An index with no tab behind it gives null,
// which callers use as their range check.
HWND PageAt(HWND host, int index) {
    TCITEMA item = {};
    item.mask = TCIF_PARAM;
    if (!SendMessageA(host, TCM_GETITEMA, (WPARAM)index, (LPARAM)&item)) return nullptr;
    return (HWND)item.lParam;
}

// The page is a child of the dialog, not of the tab control. The control's screen rectangle is
// therefore cut down to its display area and then mapped to the dialog's client coordinates.
// HWND_TOP is needed because the two are siblings and the tab control could otherwise cover the
// page.
void PlacePage(HWND host, HWND page) {
    RECT r;
    GetWindowRect(host, &r);
    SendMessageA(host, TCM_ADJUSTRECT, FALSE, (LPARAM)&r);
    MapWindowPoints(nullptr, GetParent(host), (POINT*)&r, 2);
    SetWindowPos(page, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
}

// A page is placed when it is shown, not when it is made, so it follows the size the tab control
// has at that moment.
void ShowOnly(HWND host, int index) {
    const int count = (int)SendMessageA(host, TCM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        HWND page = PageAt(host, i);
        if (!page) continue;
        if (i == index) {
            PlacePage(host, page);
            ShowWindow(page, SW_SHOW);
        } else {
            ShowWindow(page, SW_HIDE);
        }
    }
}

// On the dialog: a tab chosen by the user shows its page; the dialog still sees the change.
LRESULT CALLBACK DialogSubclass(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_NOTIFY && lParam) {
        const NMHDR* header = (const NMHDR*)lParam;
        // The property test leaves tab controls alone that were not filled by UtilAddTabPage.
        if (header->code == (UINT)TCN_SELCHANGE && GetPropA(header->hwndFrom, kPageProp))
            ShowOnly(header->hwndFrom, (int)SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0));
    }
    // A subclass has to be taken off before its window is gone.
    if (message == WM_NCDESTROY) RemoveWindowSubclass(dialog, DialogSubclass, kSubclassId);
    return DefSubclassProc(dialog, message, wParam, lParam);
}

}  // namespace

extern "C" {

// Returns the index the tab was given, or -1. The caption is either a string resource's identifier
// or a text, cut to 255 characters. A null module means the library's resource module, for the
// string as well as for the template.
int UtilAddTabPage(HWND host, const char* caption, int index, HMODULE module, const char* templateName) {
    if (!IsWindow(host) || !templateName) return -1;
    HMODULE from = module ? module : UtilGetResourceModule();
    char text[256] = "";
    if (IS_INTRESOURCE(caption)) {
        if (LoadStringA(from, (UINT)(uintptr_t)caption, text, sizeof text) <= 0) return -1;
    } else if (caption) {
        lstrcpynA(text, caption, sizeof text);
    }
    HWND dialog = GetParent(host);
    g_creatingHost = host;
    HWND page = CreateDialogParamA(from, templateName, dialog, PageProc, 0);
    g_creatingHost = nullptr;
    if (!page) return -1;
    SetPropA(page, kPageProp, host);
    SetPropA(host, kPageProp, host);
    // With this style the Tab key moves into the page's controls as if they stood on the dialog
    // itself.
    SetWindowLongPtrA(page, GWL_EXSTYLE, GetWindowLongPtrA(page, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    TCITEMA item = {};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    item.lParam = (LPARAM)page;
    int at = (int)SendMessageA(host, TCM_INSERTITEMA, (WPARAM)index, (LPARAM)&item);
    if (at < 0) {
        DestroyWindow(page);
        return -1;
    }
    // The same procedure and identifier are used for each page, so a repeated call updates the one
    // entry instead of adding another, and a tab change runs ShowOnly once.
    SetWindowSubclass(dialog, DialogSubclass, kSubclassId, 0);
    ShowWindow(page, SW_HIDE);
    if (SendMessageA(host, TCM_GETITEMCOUNT, 0, 0) == 1) UtilSelectTabPage(host, 0);
    return at;
}

HWND UtilGetTabPage(HWND hostOrDialog, int index) {
    HWND host = hostOrDialog;
    if (!GetPropA(host, kPageProp)) {
        host = nullptr;
        for (HWND child = GetWindow(hostOrDialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (GetPropA(child, kPageProp) == child) {
                host = child;
                break;
            }
    }
    return host ? PageAt(host, index) : nullptr;
}

BOOL UtilSelectTabPage(HWND host, int index) {
    if (!PageAt(host, index)) return FALSE;
    SendMessageA(host, TCM_SETCURSEL, (WPARAM)index, 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so DialogSubclass does not hear of this change and the
    // page has to be switched here.
    ShowOnly(host, index);
    return TRUE;
}

int UtilGetCurrentTabPage(HWND host) { return (int)SendMessageA(host, TCM_GETCURSEL, 0, 0); }

// The dialog's own control wins over one on a page. Pages are then searched from the top of the Z
// order, and PlacePage puts a shown page on top, so when two pages use the same identifier the one
// shown last is found first.
HWND UtilGetTabItem(HWND dialog, int id) {
    if (HWND own = GetDlgItem(dialog, id)) return own;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        HWND host = (HWND)GetPropA(child, kPageProp);
        if (!host || host == child) continue;
        if (HWND found = GetDlgItem(child, id)) return found;
    }
    return nullptr;
}

}  // extern "C"
