// The help viewer: one window per window name (none, "steps", "overview"), each a contents
// list beside a text pane. The windows of a help file are owned by the window that
// registered the file (else by the top-level window that owns the caller), so they end with it.
#include "vlhlpn31.h"
#include "help_private.h"

#include <string.h>
#include <string>

namespace {

const char kUnwritten[] =
    "This topic has not been written yet.\r\n\r\nChoose a topic from the contents on the left.";

HINSTANCE g_instance = nullptr;
std::string g_ownerFile;  // the file RegisterOwningFile named, compared ignoring case
HWND g_owner = nullptr;

struct ViewerState {
    std::vector<HelpTopic> topics;
    std::string file;
};

ViewerState* StateOf(HWND window) { return (ViewerState*)GetWindowLongPtrA(window, GWLP_USERDATA); }

void Layout(HWND window) {
    RECT rc;
    GetClientRect(window, &rc);
    int listWidth = (rc.right - rc.left) / 3;
    MoveWindow(GetDlgItem(window, HELP_VIEWER_LIST_ID), 0, 0, listWidth, rc.bottom, TRUE);
    MoveWindow(GetDlgItem(window, HELP_VIEWER_TEXT_ID), listWidth, 0, rc.right - listWidth, rc.bottom, TRUE);
}

// Shows one topic, or the contents with a note when the topic is not in the file.
void ShowTopic(HWND window, unsigned topic, bool contents) {
    ViewerState* state = StateOf(window);
    HWND list = GetDlgItem(window, HELP_VIEWER_LIST_ID);
    const HelpTopic* found = contents ? nullptr : HelpFileFind(state->topics, topic);
    int index = -1;
    for (size_t i = 0; found && i < state->topics.size(); ++i)
        if (&state->topics[i] == found) index = (int)i;
    SendMessageA(list, LB_SETCURSEL, (WPARAM)index, 0);
    if (found) {
        std::string text = found->title + "\r\n\r\n" + found->text;
        SetDlgItemTextA(window, HELP_VIEWER_TEXT_ID, text.c_str());
        SetWindowTextA(window, found->title.c_str());
    } else {
        SetDlgItemTextA(window, HELP_VIEWER_TEXT_ID, contents ? "" : kUnwritten);
        SetWindowTextA(window, HELP_VIEWER_CONTENTS_TITLE);
    }
}

LRESULT CALLBACK ViewerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
        HWND list = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 0, 0,
                                    0, window, (HMENU)(INT_PTR)HELP_VIEWER_LIST_ID, g_instance, nullptr);
        HWND text = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                    0, 0, 0, 0, window, (HMENU)(INT_PTR)HELP_VIEWER_TEXT_ID, g_instance, nullptr);
        if (!list || !text) return -1;
        SendMessageA(list, WM_SETFONT, (WPARAM)font, 0);
        SendMessageA(text, WM_SETFONT, (WPARAM)font, 0);
        return 0;
    }
    case WM_SIZE: Layout(window); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == HELP_VIEWER_LIST_ID && HIWORD(wParam) == LBN_SELCHANGE) {
            int index = (int)SendMessageA((HWND)lParam, LB_GETCURSEL, 0, 0);
            ViewerState* state = StateOf(window);
            if (index >= 0 && (size_t)index < state->topics.size()) ShowTopic(window, state->topics[index].topic, false);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        delete StateOf(window);
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        break;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

bool RegisterViewerClass() {
    WNDCLASSA wc = {};
    if (GetClassInfoA(g_instance, HELP_VIEWER_CLASS, &wc)) return true;
    wc.lpfnWndProc = ViewerProc;
    wc.hInstance = g_instance;
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = HELP_VIEWER_CLASS;
    return RegisterClassA(&wc) != 0;
}

// The viewer window of a name: windows are told apart by a property holding the name's atom.
const char kNameProp[] = "TesHelpWindowName";

struct FindName {
    ATOM atom;
    HWND found;
};

BOOL CALLBACK FindByName(HWND window, LPARAM lParam) {
    FindName* find = (FindName*)lParam;
    char cls[64];
    if (GetClassNameA(window, cls, sizeof cls) && strcmp(cls, HELP_VIEWER_CLASS) == 0 &&
        (ATOM)(UINT_PTR)GetPropA(window, kNameProp) == find->atom && GetWindowThreadProcessId(window, nullptr) ==
                                                                         GetCurrentThreadId()) {
        find->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CloseViewer(HWND window, LPARAM) {
    char cls[64];
    if (GetClassNameA(window, cls, sizeof cls) && strcmp(cls, HELP_VIEWER_CLASS) == 0 &&
        GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        RemovePropA(window, kNameProp);
        DestroyWindow(window);
    }
    return TRUE;
}

// Help asked for from a dialog belongs to the window that owns the dialog: it stays open
// when the dialog is closed and ends with the program's window.
HWND OwnerFor(HWND caller, const std::string& file) {
    if (g_owner && IsWindow(g_owner) && _stricmp(g_ownerFile.c_str(), file.c_str()) == 0) return g_owner;
    return caller && IsWindow(caller) ? GetAncestor(caller, GA_ROOTOWNER) : nullptr;
}

HWND ViewerWindow(HWND caller, const std::string& file, const std::string& name) {
    // Atom 1 stands for the unnamed main window (a zero property would read as "none").
    ATOM atom = name.empty() ? 1 : AddAtomA(name.c_str());
    FindName find = {atom, nullptr};
    EnumWindows(FindByName, (LPARAM)&find);
    if (find.found) return find.found;
    if (!RegisterViewerClass()) return nullptr;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, w = 640, h = 480;
    if (name == "steps") x = 40, y = 40, w = 360, h = 440;
    HWND window = CreateWindowExA(0, HELP_VIEWER_CLASS, HELP_VIEWER_CONTENTS_TITLE, WS_OVERLAPPEDWINDOW, x, y, w, h,
                                  OwnerFor(caller, file), nullptr, g_instance, nullptr);
    if (!window) return nullptr;
    SetPropA(window, kNameProp, (HANDLE)(UINT_PTR)atom);
    Layout(window);
    return window;
}

}  // namespace

extern "C" {

BOOL RegisterOwningFile(const char* helpFile, HWND owner) {
    if (!helpFile || !*helpFile || !IsWindow(owner)) return FALSE;
    g_ownerFile = helpFile;
    g_owner = owner;
    return TRUE;
}

BOOL HelpViewerShow(HWND caller, const char* helpFile, UINT command, ULONG_PTR data) {
    if (command == HELP_QUIT) {
        EnumWindows(CloseViewer, 0);
        return TRUE;
    }
    if (command != HELP_CONTEXT && command != HELP_FINDER && command != HELP_CONTENTS) return FALSE;
    if (!helpFile) return FALSE;
    std::string file = helpFile, name;
    size_t mark = file.find('>');
    if (mark != std::string::npos) name = file.substr(mark + 1), file.erase(mark);
    ViewerState* state = new ViewerState;
    state->file = file;
    if (!HelpFileRead(file.c_str(), &state->topics)) {
        delete state;
        return FALSE;
    }
    HWND window = ViewerWindow(caller, file, name);
    if (!window) {
        delete state;
        return FALSE;
    }
    // The file is read again on every call: a window shows what the file says now.
    delete StateOf(window);
    SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)state);
    HWND list = GetDlgItem(window, HELP_VIEWER_LIST_ID);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const HelpTopic& t : state->topics) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)t.title.c_str());
    ShowTopic(window, (unsigned)data, command != HELP_CONTEXT);
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    UpdateWindow(window);
    return TRUE;
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
