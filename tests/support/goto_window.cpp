/*
 * Builds a popup owned by the book window, puts the Go To controls on it under their dialog ids,
 * and reads back what a section filled in. The readers ask the live controls on each call, so they
 * show the current state. Destroying the popup takes its child controls with it.
 */
#include "goto_window.h"

#include "book/goto_res.h"
#include "util_controls.h"

TesGoToWindow::TesGoToWindow(HWND book) {
    dialog = CreateWindowExA(0, "STATIC", "Go To", WS_POPUP, 0, 0, 300, 300, book, nullptr, nullptr, nullptr);
    CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 200, 20, dialog, (HMENU)(INT_PTR)IDC_GOTO_LABEL, nullptr,
                    nullptr);
    combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWN, 0, 30, 200, 200, dialog,
                            (HMENU)(INT_PTR)IDC_GOTO_TEXT, nullptr, nullptr);
    number = CreateWindowExA(0, UTIL_CLASS_NUM_FIELD, "", WS_CHILD | WS_BORDER, 0, 60, 60, 20, dialog,
                             (HMENU)(INT_PTR)IDC_GOTO_NUMBER, nullptr, nullptr);
    HWND host = CreateWindowExA(0, "TesField", "", WS_CHILD, 0, 90, 120, 20, dialog, (HMENU)(INT_PTR)IDC_GOTO_DATE,
                                nullptr, nullptr);
    // The date control sits inside a host window: date keeps the inner window, not the host, and
    // stays null when the host's class is not registered or its setup fails.
    if (host && SendMessageA(host, UTIL_FIELD_SETUP, 0x0504, 0) != UTIL_CTL_FAIL)
        date = (HWND)SendMessageA(host, UTIL_FIELD_INNER, 0, 0);
}

TesGoToWindow::~TesGoToWindow() { DestroyWindow(dialog); }

std::string TesGoToWindow::Label() const {
    char text[256] = "";
    GetDlgItemTextA(dialog, IDC_GOTO_LABEL, text, (int)sizeof text);
    return text;
}

std::vector<std::string> TesGoToWindow::Items() const {
    std::vector<std::string> out;
    const int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char text[300] = "";
        SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
        out.push_back(text);
    }
    return out;
}

std::string TesGoToWindow::Number() const {
    char text[32] = "";
    GetWindowTextA(number, text, sizeof text);
    return text;
}
