// The field host "TesField": a dialog template names it, and the set-up message makes the
// inner control of a kind inside it. The inner control notifies the dialog with its own
// id; the host answers a few messages of its own and hands the rest to the inner control.
#include "controls_private.h"

namespace {

// State of one host window, allocated at WM_NCCREATE and freed at WM_NCDESTROY. Until a set-up
// succeeds, and again after one fails past the kind check, inner is null and kind is 0. The font
// belongs to whoever sent WM_SETFONT and is not deleted here; font and reserve outlive a new
// set-up.
struct Field {
    int kind = 0;
    HWND inner = nullptr;
    int reserve = 0;
    HFONT font = nullptr;
    // Used by the list kinds only. For kind 5 the edit and the drop-down live here, while inner is
    // the list box inside the drop-down and so no child of the host.
    UtilFieldListState lists;
};

// These kinds have no row in kKinds, and their messages go through UtilFieldListMessage first.
bool IsListKind(int kind) { return kind == UTIL_FIELD_CATEGORIES || kind == UTIL_FIELD_MULTI; }

// The window class and the extra styles for a kind whose inner control is a single window; SetUp
// adds the styles common to them all.
struct KindRow {
    int kind;
    const char* cls;
    DWORD style;
};
// Kinds 2 (category list) and 5 (multi-value list) are made in ctl_field_lists.cpp.
const KindRow kKinds[] = {
    {UTIL_FIELD_SPAN, UTIL_CLASS_TIME_TRACKER, WS_BORDER},
    {UTIL_FIELD_TIME, UTIL_CLASS_TIME_EDIT, WS_BORDER | ES_AUTOHSCROLL},
    {UTIL_FIELD_DATE, UTIL_CLASS_DATE_EDIT, WS_BORDER | ES_AUTOHSCROLL},
    {UTIL_FIELD_NAMES, UTIL_CLASS_NAME_COMBO, 0},
};

// Runs after set-up, on WM_SIZE and when the reserve changes, so the inner control follows the
// host's client area.
void Place(HWND window, Field* f) {
    if (!f->inner) return;
    RECT r;
    GetClientRect(window, &r);
    int h = r.bottom - r.top;
    // The reserve is a strip kept free at the bottom, given up when 8 pixels or fewer would be
    // left. With a reserve of 12, a height of 40 gives 28, but a height of 20 stays 20.
    if (f->reserve > 0 && h > f->reserve + 8) h -= f->reserve;
    if (IsListKind(f->kind)) {
        UtilFieldListPlace(window, &f->lists, f->inner, r.right - r.left, h);
        return;
    }
    MoveWindow(f->inner, 0, 0, r.right - r.left, h, TRUE);
}

// The word packs the kind in its low byte and the inner control's id in the 16 bits above: 0x3E905
// is kind 5 with id 1001. A second set-up replaces the first control.
LRESULT SetUp(HWND window, Field* f, WPARAM word, LPARAM style) {
    int kind = (int)(word & 0xff), innerId = (int)((word >> 8) & 0xffff);
    const KindRow* row = nullptr;
    for (const KindRow& k : kKinds)
        if (k.kind == kind) row = &k;
    // An unknown kind is refused before anything is destroyed, so the present control stays as it
    // was.
    if (!row && !IsListKind(kind)) return UTIL_CTL_FAIL;
    if (f->inner) DestroyWindow(f->inner);
    f->inner = nullptr;
    UtilFieldListDestroy(&f->lists);
    f->kind = 0;
    if (IsListKind(kind)) {
        // The kind first: an owner-drawn list is measured while it is made.
        f->kind = kind;
        f->inner = UtilFieldListCreate(window, &f->lists, kind, innerId, (DWORD)style);
        if (!f->inner) {
            // With the kind left set, later messages would take the list path without a list.
            f->kind = 0;
            return UTIL_CTL_FAIL;
        }
        // WM_SETFONT and WM_ENABLE may have come before there was a control to receive them, so
        // the new windows are given the host's font and enabled state now.
        if (f->font) {
            SendMessageA(f->inner, WM_SETFONT, (WPARAM)f->font, FALSE);
            if (f->lists.edit) SendMessageA(f->lists.edit, WM_SETFONT, (WPARAM)f->font, FALSE);
        }
        if (!IsWindowEnabled(window)) {
            EnableWindow(f->inner, FALSE);
            if (f->lists.edit) EnableWindow(f->lists.edit, FALSE);
        }
        Place(window, f);
        return 0;
    }
    // Only this one style bit reaches the window style, and only for the time span; the whole
    // style value also travels as the creation parameter.
    DWORD extra = kind == UTIL_FIELD_SPAN ? (DWORD)(style & UTIL_TRACK_SAME_DAY) : 0;
    // The 10 by 10 size is provisional; Place gives the real one below.
    f->inner = CreateWindowExA(0, row->cls, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | row->style | extra, 0, 0, 10, 10,
                               window, (HMENU)(INT_PTR)innerId, UtilControlsModule(), (LPVOID)style);
    if (!f->inner) return UTIL_CTL_FAIL;
    // Set only once the window exists, so a failed creation leaves the host empty.
    f->kind = kind;
    if (f->font) SendMessageA(f->inner, WM_SETFONT, (WPARAM)f->font, FALSE);
    if (!IsWindowEnabled(window)) EnableWindow(f->inner, FALSE);
    Place(window, f);
    return 0;
}

// Returns the number of characters copied without the NUL, cutting text that is too long: ten
// characters into a buffer of 5 give the first four and the result 4.
LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
    if (!buffer || (int)size <= 0) return UTIL_CTL_FAIL;
    lstrcpynA((char*)buffer, text.c_str(), (int)size);
    return (LRESULT)strlen((char*)buffer);
}

// A date that can't be read and a marker value both come out as empty text.
std::string DateText(HWND inner) {
    TesDateTime d;
    if (SendMessageA(inner, UTIL_DATE_GET, 0, (LPARAM)&d) != 0 || UtilControlIsMarker(d)) return "";
    char text[64] = "";
    UtilFormatDate(&d, nullptr, text, UTIL_DATE_SHORT, sizeof text);
    return text;
}

// Answers the private messages. A case that breaks out of the switch fails with handled still
// true, so a message meant for another kind is not passed on; handled false makes UtilFieldProc
// send it to the inner control.
LRESULT HostMessage(HWND window, Field* f, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    // These four messages are the host's own whatever the kind; all others are offered to the list
    // code first.
    if (IsListKind(f->kind) && msg != UTIL_FIELD_SETUP && msg != UTIL_FIELD_INNER && msg != UTIL_FIELD_RESERVE &&
        msg != UTIL_FIELD_REFRESH) {
        LRESULT r = UtilFieldListMessage(window, &f->lists, f->inner, f->kind, msg, wParam, lParam, handled);
        if (*handled) return r;
        *handled = true;
    }
    switch (msg) {
    case UTIL_FIELD_SETUP: return SetUp(window, f, wParam, lParam);
    case UTIL_FIELD_INNER: return f->inner ? (LRESULT)f->inner : UTIL_CTL_FAIL;
    case UTIL_FIELD_EDIT:
        if (f->kind != UTIL_FIELD_NAMES) break;
        return SendMessageA(f->inner, UTIL_FIELD_EDIT, 0, 0);
    case UTIL_FIELD_HEIGHT:
        if (f->kind != UTIL_FIELD_DATE) break;
        {
            RECT r;
            GetWindowRect(window, &r);
            // Only the height changes. The resulting WM_SIZE runs Place, which fits the date edit
            // to it.
            SetWindowPos(window, nullptr, 0, 0, r.right - r.left, (int)wParam, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case UTIL_FIELD_TEXT_LENGTH:
        if (f->kind == UTIL_FIELD_DATE) return UtilDateEditState(f->inner);
        if (f->kind == UTIL_FIELD_NAMES) return GetWindowTextLengthA(f->inner);
        break;
    case UTIL_FIELD_GET_TEXT:
        if (f->kind == UTIL_FIELD_DATE) return CopyText(DateText(f->inner), wParam, lParam);
        if (f->kind == UTIL_FIELD_NAMES) return CopyText(UtilControlText(f->inner), wParam, lParam);
        break;
    case UTIL_FIELD_SET_TEXT: {
        const char* text = lParam ? (const char*)lParam : "";
        if (f->kind == UTIL_FIELD_NAMES) return SetWindowTextA(f->inner, text) ? 0 : UTIL_CTL_FAIL;
        if (f->kind != UTIL_FIELD_DATE) break;
        TesDateTime d;
        // Empty or null text clears the date, while text that doesn't parse fails before the
        // control is touched.
        if (!*text) UtilClearDateTime(&d);
        else if (!UtilParseDateTime(&d, text)) return UTIL_CTL_FAIL;
        return SendMessageA(f->inner, UTIL_DATE_SET, 0, (LPARAM)&d);
    }
    case UTIL_FIELD_REFRESH:
        if (!f->inner) break;
        InvalidateRect(f->inner, nullptr, TRUE);
        // Reported as a change although no value was set here, so that listeners read the control
        // again.
        UtilControlNotify(f->inner, UTIL_NOTIFY_CHANGED);
        return 0;
    case UTIL_FIELD_RESERVE:
        if (lParam) {
            *handled = false;  // a busy block for the time span inside
            return 0;
        }
        f->reserve = (int)wParam;
        Place(window, f);
        return 0;
    default:
        *handled = false;
        return 0;
    }
    return UTIL_CTL_FAIL;
}

}  // namespace

// Lets the edit and list procedures, which know only the host's handle, reach its state. The
// pointer leads into the Field and is dead once the host gets WM_NCDESTROY.
UtilFieldListState* UtilFieldListStateOf(HWND host) {
    Field* f = UtilControlState<Field>(host);
    return f ? &f->lists : nullptr;
}

LRESULT CALLBACK UtilFieldProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    Field* f = UtilControlState<Field>(window);
    if (msg == WM_NCCREATE && !f) {
        f = new Field;
        UtilControlAttach(window, f);
    }
    // Some messages arrive before WM_NCCREATE, when there is no state yet.
    if (!f) return DefWindowProcA(window, msg, wParam, lParam);
    // The private range goes to HostMessage and then to the inner control. The CB_ messages are
    // numbered below WM_USER, which is why they have cases of their own further down.
    if (msg >= WM_USER && msg < 0x8000) {
        bool handled = false;
        LRESULT r = HostMessage(window, f, msg, wParam, lParam, &handled);
        if (handled) return r;
        return f->inner ? SendMessageA(f->inner, msg, wParam, lParam) : UTIL_CTL_FAIL;
    }
    if (IsListKind(f->kind)) {
        switch (msg) {
        case WM_COMMAND:
        case WM_LBUTTONDOWN:
        case CB_SETCURSEL:
        case CB_GETCURSEL: {
            bool handled = false;
            LRESULT r = UtilFieldListMessage(window, &f->lists, f->inner, f->kind, msg, wParam, lParam, &handled);
            if (handled) return r;
            break;
        }
        case WM_PAINT: UtilFieldListPaint(window, &f->lists); return 0;
        // The dialog draws and measures the rows of an owner-drawn list.
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_DELETEITEM:
        case WM_COMPAREITEM:
        case WM_CTLCOLORLISTBOX:
            if (HWND parent = GetParent(window)) return SendMessageA(parent, msg, wParam, lParam);
            break;
        // The drop-down is a popup, not a child, so it doesn't go with the host's children and is
        // destroyed here.
        case WM_DESTROY: UtilFieldListDestroy(&f->lists); break;
        }
        // Kind 5 only: the edit stands for the host in focus and text. Font and enabling leave
        // this switch by break and go on to the one below, which passes them to the list too.
        if (f->lists.edit) {
            switch (msg) {
            case WM_SETFONT: SendMessageA(f->lists.edit, WM_SETFONT, wParam, lParam); break;
            case WM_SETFOCUS: SetFocus(f->lists.edit); return 0;
            case WM_ENABLE: EnableWindow(f->lists.edit, (BOOL)wParam); break;
            case WM_GETTEXT:
            case WM_GETTEXTLENGTH:
            case WM_SETTEXT: return SendMessageA(f->lists.edit, msg, wParam, lParam);
            }
        }
    }
    switch (msg) {
    case WM_NCDESTROY:
        // Detached before the delete so that no later message finds the freed state.
        UtilControlDetach(window);
        delete f;
        break;
    case WM_COMMAND:
        // The null test matters because menu and accelerator commands carry a zero lParam, which
        // would equal an inner control not yet made.
        if ((HWND)lParam == f->inner && f->inner) {
            // The inner control's own notices (a value changed, an error) carry its id; the
            // edit's notices (text changed, focus) speak for the host.
            HWND parent = GetParent(window);
            int code = HIWORD(wParam);
            if (code == UTIL_NOTIFY_CHANGED || code == UTIL_NOTIFY_ERROR)
                SendMessageA(parent, WM_COMMAND, wParam, lParam);
            else
                SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code), (LPARAM)window);
            return 0;
        }
        break;
    case WM_SIZE: Place(window, f); break;
    case WM_SETFONT:
        // Kept even without an inner control; SetUp hands it on later.
        f->font = (HFONT)wParam;
        if (f->inner) SendMessageA(f->inner, WM_SETFONT, wParam, lParam);
        return 0;
    case WM_GETFONT: return (LRESULT)f->font;
    case WM_SETFOCUS:
        if (f->inner) SetFocus(f->inner);
        return 0;
    case WM_ENABLE:
        if (f->inner) EnableWindow(f->inner, (BOOL)wParam);
        break;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_SETTEXT:
        if (f->inner) return SendMessageA(f->inner, msg, wParam, lParam);
        break;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}
