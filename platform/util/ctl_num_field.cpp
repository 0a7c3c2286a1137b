// The number field "TesNumField": the system edit, kept to a whole number in a range.
// Up and Down (and the wheel) step the value; leaving the field clamps what was typed.
#include "controls_private.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

struct NumField {
    int min = 0;
    int max = 0x7fffffff;
    int step = 1;
};

int Clamp(const NumField* f, long long v) {
    if (v < f->min) return f->min;
    if (v > f->max) return f->max;
    return (int)v;
}

// The typed value; false when the text holds no number.
bool ReadValue(HWND window, long long* out) {
    std::string text = UtilControlText(window);
    const char* p = text.c_str();
    while (*p == ' ') ++p;
    if (!*p) return false;
    char* end = nullptr;
    *out = strtoll(p, &end, 10);
    return end != p;
}

void WriteValue(HWND window, int value) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    long long old = 0;
    // Writing the same number again would move the caret under the user's typing.
    if (ReadValue(window, &old) && old == value && UtilControlText(window) == text) return;
    SetWindowTextA(window, text);
}

void Step(HWND window, NumField* f, int direction) {
    long long v = 0;
    if (!ReadValue(window, &v)) v = f->min;
    WriteValue(window, Clamp(f, v + (long long)direction * f->step));
    SendMessageA(window, EM_SETSEL, 0, -1);
}

LRESULT SetRange(HWND window, NumField* f, const UtilNumFieldRange* range) {
    if (!range || range->min > range->max) return UTIL_CTL_FAIL;
    f->min = range->min;
    f->max = range->max;
    if (range->step > 0) f->step = range->step;
    WriteValue(window, Clamp(f, range->value));
    return 0;
}

}  // namespace

LRESULT CALLBACK UtilNumFieldProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    NumField* f = UtilControlState<NumField>(window);
    switch (msg) {
    case WM_NCCREATE:
        if (!f) {
            f = new NumField;
            UtilControlAttach(window, f);
        }
        break;
    case WM_NCDESTROY:
        UtilControlDetach(window);
        delete f;
        f = nullptr;
        break;
    case UTIL_NUM_SET_RANGE:
        return f ? SetRange(window, f, (const UtilNumFieldRange*)lParam) : UTIL_CTL_FAIL;
    case WM_CHAR:
        // Digits, a leading minus where the range allows one, and editing keys only.
        if (wParam >= ' ' && !(wParam >= '0' && wParam <= '9') && !(wParam == '-' && f && f->min < 0)) {
            MessageBeep(0);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (f && (wParam == VK_UP || wParam == VK_DOWN)) {
            Step(window, f, wParam == VK_UP ? 1 : -1);
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        if (f) {
            Step(window, f, (short)HIWORD(wParam) > 0 ? 1 : -1);
            return 0;
        }
        break;
    case WM_KILLFOCUS:
        if (f) {
            long long v = 0;
            if (ReadValue(window, &v)) WriteValue(window, Clamp(f, v));
        }
        break;
    }
    return CallWindowProcA(g_utilEditProc, window, msg, wParam, lParam);
}
