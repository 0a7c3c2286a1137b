// The time field's inner window "TesTimeEdit": the system edit showing the time of one
// date-time (hours and minutes). Up and Down move it by the step; typed text is read when
// the field is left. It also keeps a first time shown, which the range of a date pair
// uses as its end. Every change the user makes is notified (200) to the parent.
#include "controls_private.h"

#include <ctype.h>
#include <stdio.h>

namespace {

struct TimeEdit {
    TesDateTime value;
    TesDateTime shown;
    int step = 10;
};

void Show(HWND window, TimeEdit* e) {
    char text[32] = "";
    UtilFormatDate(&e->value, nullptr, text, UTIL_TIME_SHORT, sizeof text);
    CallWindowProcA(g_utilEditProc, window, WM_SETTEXT, 0, (LPARAM)text);
    SendMessageA(window, EM_SETMODIFY, FALSE, 0);
}

// "9:30", "9.30", "930", "9 pm", "21:30"; false when it is no time.
bool ParseTime(const std::string& text, int* hour, int* minute) {
    int h = 0, m = 0, digits = 0;
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    while (i < text.size() && isdigit((unsigned char)text[i]) && digits < 4) h = h * 10 + (text[i++] - '0'), ++digits;
    if (!digits) return false;
    if (digits > 2) {
        m = h % 100;
        h /= 100;
    } else if (i < text.size() && (text[i] == ':' || text[i] == '.')) {
        ++i;
        int md = 0;
        while (i < text.size() && isdigit((unsigned char)text[i]) && md < 2) m = m * 10 + (text[i++] - '0'), ++md;
        if (!md) return false;
    }
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size()) {
        char c = (char)tolower((unsigned char)text[i]);
        if (c != 'a' && c != 'p') return false;
        if (h < 1 || h > 12) return false;
        h = h % 12 + (c == 'p' ? 12 : 0);
    }
    if (h > 23 || m > 59) return false;
    *hour = h;
    *minute = m;
    return true;
}

void Commit(HWND window, TimeEdit* e) {
    if (!SendMessageA(window, EM_GETMODIFY, 0, 0)) return;
    int h, m;
    if (!ParseTime(UtilControlText(window), &h, &m)) {
        // Reported once; the text stays for the user to mend.
        SendMessageA(window, EM_SETMODIFY, FALSE, 0);
        UtilControlNotify(window, UTIL_NOTIFY_ERROR);
        return;
    }
    bool changed = e->value.hour != h || e->value.minute != m;
    e->value.hour = (uint8_t)h;
    e->value.minute = (uint8_t)m;
    Show(window, e);
    if (changed) UtilControlNotify(window, UTIL_NOTIFY_CHANGED);
}

LRESULT Put(const TesDateTime& from, LPARAM lParam) {
    if (!lParam) return UTIL_CTL_FAIL;
    *(TesDateTime*)lParam = from;
    return 0;
}

}  // namespace

LRESULT CALLBACK UtilTimeEditProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    TimeEdit* e = UtilControlState<TimeEdit>(window);
    switch (msg) {
    case WM_NCCREATE:
        if (!e) {
            e = new TimeEdit;
            UtilGetNow(&e->value);
            e->value.second = e->value.hundredths = 0;
            e->shown = e->value;
            UtilControlAttach(window, e);
        }
        break;
    case WM_NCDESTROY:
        UtilControlDetach(window);
        delete e;
        e = nullptr;
        break;
    case WM_CREATE: {
        LRESULT r = CallWindowProcA(g_utilEditProc, window, msg, wParam, lParam);
        if (e) Show(window, e);
        return r;
    }
    case UTIL_TIME_SET_SHOWN:
    case UTIL_TIME_SET: {
        const TesDateTime* d = (const TesDateTime*)lParam;
        if (!e || !d || !UtilIsValidDate(d)) return UTIL_CTL_FAIL;
        if (msg == UTIL_TIME_SET_SHOWN) {
            e->shown = *d;
        } else {
            e->value = *d;
            Show(window, e);
        }
        return 0;
    }
    case UTIL_TIME_SET_STEP:
        if (!e || (int)wParam < 1) return UTIL_CTL_FAIL;
        e->step = (int)wParam;
        return 0;
    case UTIL_TIME_GET_SHOWN: return e ? Put(e->shown, lParam) : UTIL_CTL_FAIL;
    case UTIL_TIME_GET:
        if (!e) return UTIL_CTL_FAIL;
        Commit(window, e);
        return Put(e->value, lParam);
    case 1033:
    case 1034:
        return 0;  // display flags; the field always shows hours and minutes and steps by key
    case WM_KILLFOCUS:
        if (e) Commit(window, e);
        break;
    case WM_GETDLGCODE:
        return CallWindowProcA(g_utilEditProc, window, msg, wParam, lParam) | DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if (e && (wParam == VK_UP || wParam == VK_DOWN)) {
            Commit(window, e);
            long long m = UtilControlMinutes(e->value);
            long long step = wParam == VK_UP ? e->step : -e->step;
            TesDateTime moved = UtilControlFromMinutes(m + step);
            moved.second = e->value.second;
            moved.hundredths = e->value.hundredths;
            e->value = moved;
            Show(window, e);
            UtilControlNotify(window, UTIL_NOTIFY_CHANGED);
            return 0;
        }
        break;
    }
    return CallWindowProcA(g_utilEditProc, window, msg, wParam, lParam);
}
