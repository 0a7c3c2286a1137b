// The call dialog's controls as its files reach them: a control of the frame or of either
// page, its text and tick, the dialog's strings, the report of a failure, and the shown form
// of a name.
#include <string.h>

#include <string>

#include "call_dialog_private.h"
#include "tsutil.h"
#include "util_tabs.h"

// Finds the dialog's controls by id, whether on the frame or on one of the two tab pages, and
// gives the other files short ways to read, set, tick, show and report through them.
HWND CallPage(const CallDialogState* s, int index) {
    return UtilGetTabPage(GetDlgItem(s->window, IDC_CALL_TABS), index);
}

// The frame is searched before pages 0 and 1, so an id used on both gives the frame's control; an
// unknown id gives nullptr.
HWND CallItem(const CallDialogState* s, int id) {
    if (HWND own = GetDlgItem(s->window, id)) return own;
    for (int page = 0; page < 2; ++page)
        if (HWND on = GetDlgItem(CallPage(s, page), id)) return on;
    return nullptr;
}

std::string CallItemText(const CallDialogState* s, int id) {
    HWND item = CallItem(s, id);
    int n = GetWindowTextLengthA(item);
    // One character more leaves room for the terminator, which the resize then cuts off.
    std::string text((size_t)n + 1, '\0');
    GetWindowTextA(item, &text[0], n + 1);
    text.resize(strlen(text.c_str()));
    return text;
}

BOOL CallIsChecked(const CallDialogState* s, int id) {
    return SendMessageA(CallItem(s, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
void CallCheck(const CallDialogState* s, int id, BOOL on) {
    SendMessageA(CallItem(s, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
void CallEnable(const CallDialogState* s, int id, BOOL on) { EnableWindow(CallItem(s, id), on); }
void CallShowItem(const CallDialogState* s, int id, BOOL on) {
    HWND item = CallItem(s, id);
    ShowWindow(item, on ? SW_SHOW : SW_HIDE);
    // A hidden control is disabled too, so its keyboard shortcut cannot set it off.
    EnableWindow(item, on);
}

std::string CallLoadText(UINT id) {
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

void CallReportError(HWND dialog) {
    if (!UtilIsErrorPending()) return;
    UtilReportError(dialog, UtilGetError(), -1);
    // Clearing the error keeps a later failure from being reported with this message.
    UtilClearError();
}

// With one part empty the other stands alone; the format string, given last before first, is
// needed only for both.
std::string CallShownName(const std::string& first, const std::string& last) {
    if (first.empty()) return last;
    if (last.empty()) return first;
    char text[512] = "";
    UtilFormatText(text, sizeof text, CallLoadText(IDS_CALL_NAME_FORMAT).c_str(), last.c_str(), first.c_str());
    return text;
}
