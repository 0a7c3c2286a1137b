// What an editor's own notifications do: a click on a detected web address opens it, and
// the selection's changes bring the selected object's verb menu or take it away.
#include "rtf_private.h"

#include <shellapi.h>
#include <string.h>

#include <string>

#include "url_open.h"
#include "mrv_richedit.h"
#include "tsutil.h"

namespace {

// Only these schemes reach the shell: a detected link must never start a program or open
// a file.
bool OpensOutside(const std::string& address) {
    static const char* const kSchemes[] = { "http://", "https://", "ftp://", "mailto:" };
    for (const char* scheme : kSchemes)
        if (_strnicmp(address.c_str(), scheme, strlen(scheme)) == 0) return true;
    return false;
}

std::string RangeText(HWND control, const CHARRANGE& range) {
    if (range.cpMax <= range.cpMin) return std::string();
    std::string text((size_t)(range.cpMax - range.cpMin) + 1, '\0');
    TEXTRANGEA request = { range, &text[0] };
    const LRESULT got = SendMessageA(control, EM_GETTEXTRANGE, 0, (LPARAM)&request);
    text.resize(got > 0 ? (size_t)got : 0);
    return text;
}

void OpenLink(HWND window, HWND control, const CHARRANGE& range) {
    SendMessageA(control, EM_EXSETSEL, 0, (LPARAM)&range);
    const std::string address = RangeText(control, range);
    if (!OpensOutside(address)) return;
    // The browser the user chose takes web addresses; without one the shell opens it.
    if (!AppOpenUrl(window, address.c_str()))
        ShellExecuteA(control, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace

int BookClassRTF_OnControlNotify(PumpMsg* msg, uintptr_t* data) {
    auto* editor = (CMrvRichEdit*)data[1];
    if (msg->message != WM_NOTIFY || !editor || !msg->lParam) return PUMP_CONTINUE;
    HWND control = editor->GetSafeHwnd();
    if (GetFocus() != control || !editor->m_notifyOn) return PUMP_CONTINUE;
    auto* header = (NMHDR*)msg->lParam;
    if (header->code == EN_SELCHANGE) {
        return RtfObjectMenuOnSelChange(msg->window, editor, (PumpObject*)data[2]);
    }
    if (header->code == EN_LINK) {
        auto* link = (ENLINK*)msg->lParam;
        if (link->msg == WM_LBUTTONDOWN) OpenLink(msg->window, control, link->chrg);
        editor->m_linkClicked = TRUE;
    }
    return PUMP_CONTINUE;
}
