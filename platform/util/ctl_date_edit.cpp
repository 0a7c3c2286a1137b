// The date field's inner window "TesDateEdit": the system edit showing one date in the
// short style. Typed text is read when the field is left (or on Enter); Up and Down move a
// day; F4, Alt+Down or a double click drop a month below it to pick a day from. Every change
// the user makes is notified (200) to the parent; a typed text that is no date is notified
// as an error (100) and left for the user to mend.
#include "controls_private.h"

namespace {

struct DateEdit {
    TesDateTime date;  // the "no date" marker when empty
    HWND popup = nullptr;
};

const char kPopupClass[] = "TesDatePopup";
const int kMonthId = 1;

void Show(HWND window, DateEdit* e) {
    char text[64] = "";
    if (!UtilControlIsMarker(e->date)) UtilFormatDate(&e->date, nullptr, text, UTIL_DATE_SHORT, sizeof text);
    CallWindowProcA(g_utilEditProc, window, WM_SETTEXT, 0, (LPARAM)text);
    SendMessageA(window, EM_SETMODIFY, FALSE, 0);
}

// Reads what was typed: 0 empty, 1 no date, 3 a date (into out).
int Parse(HWND window, TesDateTime* out) {
    std::string text = UtilControlText(window);
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        UtilClearDateTime(out);
        return 0;
    }
    TesDateTime d;
    if (!UtilParseDateTime(&d, text.c_str()) || !UtilIsValidDate(&d)) return 1;
    d.hour = d.minute = d.second = d.hundredths = 0;
    *out = d;
    return 3;
}

// Takes in a typed text; true when the date changed.
bool Commit(HWND window, DateEdit* e) {
    if (!SendMessageA(window, EM_GETMODIFY, 0, 0)) return false;
    TesDateTime d;
    if (Parse(window, &d) == 1) {
        // Reported once; the text stays for the user to mend.
        SendMessageA(window, EM_SETMODIFY, FALSE, 0);
        UtilControlNotify(window, UTIL_NOTIFY_ERROR);
        return false;
    }
    bool changed = memcmp(&d, &e->date, sizeof d) != 0;
    e->date = d;
    Show(window, e);
    if (changed) UtilControlNotify(window, UTIL_NOTIFY_CHANGED);
    return changed;
}

void ClosePopup(DateEdit* e) {
    if (e->popup) ShowWindow(e->popup, SW_HIDE);
}

// The dropped month: a date tool bar in a popup that never takes activation; its pick or
// Today becomes the field's date.
LRESULT CALLBACK PopupProc(HWND popup, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND edit = (HWND)GetWindowLongPtrA(popup, GWLP_USERDATA);
    if (msg == WM_NCCREATE) {
        edit = (HWND)((CREATESTRUCTA*)lParam)->lpCreateParams;
        SetWindowLongPtrA(popup, GWLP_USERDATA, (LONG_PTR)edit);
    }
    DateEdit* e = edit ? UtilControlState<DateEdit>(edit) : nullptr;
    switch (msg) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_COMMAND:
        if (e && LOWORD(wParam) == kMonthId) {
            int code = HIWORD(wParam);
            TesDateTime d;
            if (code == UTIL_DTRACK_PICKED) SendMessageA((HWND)lParam, UTIL_DATE_GET, 0, (LPARAM)&d);
            else if (code == UTIL_DTRACK_TODAY) UtilGetNow(&d);
            if (code == UTIL_DTRACK_PICKED || code == UTIL_DTRACK_TODAY) {
                d.hour = d.minute = d.second = d.hundredths = 0;
                ClosePopup(e);
                bool changed = memcmp(&d, &e->date, sizeof d) != 0;
                e->date = d;
                Show(edit, e);
                if (changed) UtilControlNotify(edit, UTIL_NOTIFY_CHANGED);
            } else if (code == UTIL_DTRACK_GOTO) {
                ClosePopup(e);
            }
            return 0;
        }
        break;
    }
    return DefWindowProcA(popup, msg, wParam, lParam);
}

void OpenPopup(HWND window, DateEdit* e) {
    if (!e->popup) {
        WNDCLASSA wc = {};
        if (!GetClassInfoA(UtilControlsModule(), kPopupClass, &wc)) {
            wc.lpfnWndProc = PopupProc;
            wc.hInstance = UtilControlsModule();
            wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
            wc.lpszClassName = kPopupClass;
            RegisterClassA(&wc);
        }
        e->popup = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kPopupClass, "",
                                   WS_POPUP | WS_BORDER, 0, 0, 10, 10, window, nullptr, UtilControlsModule(), window);
        if (!e->popup) return;
        CreateWindowExA(0, UTIL_CLASS_DATE_TRACKER, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, e->popup,
                        (HMENU)(INT_PTR)kMonthId, UtilControlsModule(), nullptr);
    }
    HWND month = GetDlgItem(e->popup, kMonthId);
    TesDateTime d = e->date;
    if (UtilControlIsMarker(d)) UtilGetNow(&d);
    SendMessageA(month, UTIL_DATE_SET, 0, (LPARAM)&d);
    RECT r, m;
    GetWindowRect(window, &r);
    GetWindowRect(month, &m);
    RECT outer = {0, 0, m.right - m.left, m.bottom - m.top};
    AdjustWindowRectEx(&outer, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
    SetWindowPos(e->popup, HWND_TOP, r.left, r.bottom, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

}  // namespace

// State of a date edit for the field host (0 empty, 1 no date, 3 a date).
int UtilDateEditState(HWND window) {
    TesDateTime d;
    return Parse(window, &d);
}

LRESULT CALLBACK UtilDateEditProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    DateEdit* e = UtilControlState<DateEdit>(window);
    switch (msg) {
    case WM_NCCREATE:
        if (!e) {
            e = new DateEdit;
            UtilClearDateTime(&e->date);
            UtilControlAttach(window, e);
        }
        break;
    case WM_DESTROY:
        if (e && e->popup) DestroyWindow(e->popup);
        if (e) e->popup = nullptr;
        break;
    case WM_NCDESTROY:
        UtilControlDetach(window);
        delete e;
        e = nullptr;
        break;
    case UTIL_DATE_SET: {
        const TesDateTime* d = (const TesDateTime*)lParam;
        if (!e || !d || !(UtilIsValidDate(d) || UtilControlIsMarker(*d))) return UTIL_CTL_FAIL;
        e->date = *d;
        if (UtilControlIsMarker(e->date)) UtilClearDateTime(&e->date);
        Show(window, e);
        return 0;
    }
    case UTIL_DATE_GET: {
        if (!e || !lParam) return UTIL_CTL_FAIL;
        // A date typed but not yet taken in counts.
        TesDateTime d;
        if (SendMessageA(window, EM_GETMODIFY, 0, 0) && Parse(window, &d) != 1) e->date = d;
        *(TesDateTime*)lParam = e->date;
        return 0;
    }
    case WM_KILLFOCUS:
        if (e) {
            ClosePopup(e);
            Commit(window, e);
        }
        break;
    case WM_LBUTTONDBLCLK:
        if (e) OpenPopup(window, e);
        return 0;
    case WM_GETDLGCODE:
        return CallWindowProcA(g_utilEditProc, window, msg, wParam, lParam) | DLGC_WANTARROWS;
    case WM_SYSKEYDOWN:
        if (e && wParam == VK_DOWN) {
            Commit(window, e);
            if (e->popup && IsWindowVisible(e->popup)) ClosePopup(e);
            else OpenPopup(window, e);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (e && wParam == VK_F4) {
            Commit(window, e);
            if (e->popup && IsWindowVisible(e->popup)) ClosePopup(e);
            else OpenPopup(window, e);
            return 0;
        }
        if (e && (wParam == VK_UP || wParam == VK_DOWN)) {
            Commit(window, e);
            if (UtilControlIsMarker(e->date)) UtilGetNow(&e->date);
            else UtilAddDays(&e->date, wParam == VK_UP ? 1 : -1);
            e->date.hour = e->date.minute = e->date.second = e->date.hundredths = 0;
            Show(window, e);
            UtilControlNotify(window, UTIL_NOTIFY_CHANGED);
            return 0;
        }
        if (e && wParam == VK_ESCAPE && e->popup && IsWindowVisible(e->popup)) {
            ClosePopup(e);
            return 0;
        }
        if (e && wParam == VK_RETURN) Commit(window, e);
        break;
    }
    return CallWindowProcA(g_utilEditProc, window, msg, wParam, lParam);
}
