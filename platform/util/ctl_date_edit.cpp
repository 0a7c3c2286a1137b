// The date field's inner window "TesDateEdit": the system edit showing one date in the
// short style. Typed text is read when the field is left (or on Enter); Up and Down move a
// day. Every change the user makes is notified (200) to the parent; a typed text that is
// no date is notified as an error (100) and left for the user to mend.
#include "controls_private.h"

namespace {

struct DateEdit {
    TesDateTime date;  // the "no date" marker when empty
};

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
            SetPropA(window, UTIL_CONTROL_PROP, e);
        }
        break;
    case WM_NCDESTROY:
        RemovePropA(window, UTIL_CONTROL_PROP);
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
        if (e) Commit(window, e);
        break;
    case WM_GETDLGCODE:
        return CallWindowProcA(g_utilEditProc, window, msg, wParam, lParam) | DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if (e && (wParam == VK_UP || wParam == VK_DOWN)) {
            Commit(window, e);
            if (UtilControlIsMarker(e->date)) UtilGetNow(&e->date);
            else UtilAddDays(&e->date, wParam == VK_UP ? 1 : -1);
            e->date.hour = e->date.minute = e->date.second = e->date.hundredths = 0;
            Show(window, e);
            UtilControlNotify(window, UTIL_NOTIFY_CHANGED);
            return 0;
        }
        if (e && wParam == VK_RETURN) Commit(window, e);
        break;
    }
    return CallWindowProcA(g_utilEditProc, window, msg, wParam, lParam);
}
