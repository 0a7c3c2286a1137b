// Scripted dialog answers: a CBT hook sees each dialog being created and posts it to a
// message-only window, which answers once the dialog's own loop runs (after its set-up).
#include "dialogs.h"

#include <stdio.h>
#include <string.h>

#include "util_controls.h"

namespace {

// The hook and the window procedure are plain callbacks without an object pointer, so they reach
// the live script through this.
TesScriptedDialogs* g_currentDialogs = nullptr;
const char kClickerClass[] = "TesDialogClicker";
const UINT kAnswer = WM_APP + 1;

}  // namespace

TesScriptedDialogs::TesScriptedDialogs() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ClickerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClickerClass;
    RegisterClassA(&wc); // a second registration fails harmlessly
    m_clicker = CreateWindowA(kClickerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    // Only this thread is hooked, so dialogs run by other threads are not answered.
    m_hook = SetWindowsHookExA(WH_CBT, Cbt, nullptr, GetCurrentThreadId());
    g_currentDialogs = this;
}

TesScriptedDialogs::~TesScriptedDialogs() {
    if (m_hook) UnhookWindowsHookEx(m_hook);
    if (m_clicker) DestroyWindow(m_clicker);
    g_currentDialogs = nullptr;
}

// Answers are used up in the order they were added, one for each dialog that is not a tab page.
void TesScriptedDialogs::Answer(int button, Step fill) { m_script.push_back({ button, std::move(fill) }); }

LRESULT CALLBACK TesScriptedDialogs::Cbt(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && g_currentDialogs) {
        char cls[16] = "";
        GetClassNameA((HWND)wParam, cls, sizeof cls);
        // "#32770" is the system's window class for dialogs. At this point the dialog has no
        // controls yet, so it is posted rather than answered here; the message waits until a
        // message loop runs.
        if (strcmp(cls, "#32770") == 0) PostMessageA(g_currentDialogs->m_clicker, kAnswer, wParam, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK TesScriptedDialogs::ClickerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kAnswer && g_currentDialogs) {
        g_currentDialogs->Respond((HWND)wParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Pages of a tabbed dialog are child dialogs beside its tab control: the dialog answers for
// them. Other child dialogs (a file dialog's extra controls) take their own step.
static bool IsTabPage(HWND dialog) {
    if (!(GetWindowLongA(dialog, GWL_STYLE) & WS_CHILD)) return false;
    return FindWindowExA(GetParent(dialog), nullptr, "SysTabControl32", nullptr) != nullptr;
}

void TesScriptedDialogs::Respond(HWND dialog) {
    // The dialog may have been destroyed between the post and its delivery. Tab pages return
    // before the script is touched, so they use up no answer.
    if (!IsWindow(dialog) || IsTabPage(dialog)) return;
    char caption[256] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    m_shown.push_back(caption);
    // With the script empty, a dialog is still recorded in m_shown and then cancelled, so an
    // unexpected one does not block the test.
    Answer_ a = { IDCANCEL, nullptr };
    if (!m_script.empty()) {
        // The answer is taken off the script before its step runs, because the step may open
        // another dialog, which comes back into Respond and must get the next answer.
        a = std::move(m_script.front());
        m_script.pop_front();
    }
    if (a.fill) {
        // An exception must not travel out through the window procedure into system code. Once it
        // is caught, the button is still pressed and the dialog can end.
        try {
            a.fill(dialog);
        } catch (...) {
            fprintf(stderr, "a scripted dialog step failed\n");
        }
    }
    // The step may have closed the dialog itself.
    if (IsWindow(dialog))
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(a.button, BN_CLICKED), (LPARAM)GetDlgItem(dialog, a.button));
}

namespace {

struct DialogSearch {
    std::initializer_list<int> controls;
    HWND found;
};

// Returning TRUE goes on to the next window and FALSE stops, so the first dialog holding all the
// listed controls wins.
BOOL CALLBACK MatchDialog(HWND window, LPARAM param) {
    auto* search = (DialogSearch*)param;
    char cls[16] = "";
    GetClassNameA(window, cls, sizeof cls);
    if (strcmp(cls, "#32770") != 0) return TRUE;
    for (int id : search->controls)
        if (!GetDlgItem(window, id)) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

// An empty list matches the first dialog found; null means that none matched.
HWND TesFindDialogWith(std::initializer_list<int> controls) {
    DialogSearch search = {controls, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchDialog, (LPARAM)&search);
    return search.found;
}

namespace {

struct CaptionSearch {
    const char* caption;
    HWND found;
};

BOOL CALLBACK MatchCaption(HWND window, LPARAM param) {
    auto* search = (CaptionSearch*)param;
    char caption[256] = "";
    GetWindowTextA(window, caption, sizeof caption);
    // Hidden windows are passed over, and the caption must match exactly, including case.
    if (!IsWindowVisible(window) || strcmp(caption, search->caption) != 0) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

HWND TesFindShownWindow(const char* caption) {
    CaptionSearch search = {caption, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchCaption, (LPARAM)&search);
    return search.found;
}

int TesListRowsShown(HWND field) {
    HWND list = field;
    char cls[32] = "";
    GetClassNameA(list, cls, sizeof cls);
    if (lstrcmpiA(cls, "ListBox") != 0) {
        // A field control holds its list as its inner window.
        list = (HWND)SendMessageA(field, UTIL_FIELD_INNER, 0, 0);
        if (!list || !IsWindow(list)) return 0;
    }
    const LRESULT row = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
    RECT client = {};
    // A height of zero or less must stop here, as it is the divisor below.
    if (row <= 0 || row == LB_ERR || !GetClientRect(list, &client)) return 0;
    // Only whole rows count: a client height of 100 with rows of 16 gives 6.
    return (int)((client.bottom - client.top) / row);
}
