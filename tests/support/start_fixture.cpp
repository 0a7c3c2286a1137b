// Shared helpers of the start-up tests.
#include "start_fixture.h"

#include <gtest/gtest.h>

#include "app_data.h"
#include "bookfile/bookfile.h"
#include "bookfile/command_line_book.h"
#include "render/settings.h"
#include "tsutil.h"

// Runs the program's start-up inside the test process, with hooks to record it, make a step fail
// or choose the store mode, and helpers that pump messages, make or open books and clean up. The
// hooks are plain functions without a context argument, so their state lives in statics shared by
// all instances. Each scope object installs its hook and puts the former one back at its end, so
// nested scopes must end in reverse order.
std::vector<std::string> StartTrace::s_actions;
int StartTrace::s_failSequence = 0;
int StartTrace::s_failStep = 0;
int StoreModeScope::s_mode = 2;

namespace {
BOOL FailHook(int sequence, int step) {
    // Both numbers must match: after FailAt(2, 3), step 3 of sequence 2 fails and step 4 does not.
    return sequence == StartTrace::s_failSequence && step == StartTrace::s_failStep;
}
void TraceHook(const char* action) { StartTrace::s_actions.push_back(action); }
int ModeSource() { return StoreModeScope::s_mode; }
}  // namespace

StartTrace::StartTrace() {
    // The trace is emptied at the start, not at the end, so a test can still read it after the
    // object is gone.
    s_actions.clear();
    s_failSequence = s_failStep = 0;
    m_oldFault = AppSetStartupFaultHook(FailHook);
    m_oldTrace = AppSetStartupTraceHook(TraceHook);
}

StartTrace::~StartTrace() {
    AppSetStartupFaultHook(m_oldFault);
    AppSetStartupTraceHook(m_oldTrace);
}

StoreModeScope::StoreModeScope(int mode) {
    s_mode = mode;
    m_old = AppSetStoreModeSource(ModeSource);
}

StoreModeScope::~StoreModeScope() { AppSetStoreModeSource(m_old); }

void StartCleanUp() {
    // A destroyed main window ends the message loop: take its quit message away.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message != WM_QUIT) DispatchMessageA(&msg);
    UtilErrorInit();
    // Windows refuses to unregister a class that still has windows, so the book window must be
    // destroyed by now.
    UnregisterClassA("PkBook", GetModuleHandleA(nullptr));
    UnregisterClassA("__PKSplash", GetModuleHandleA(nullptr));
}

HWND FindOwnBookWindow() {
    for (HWND w = FindWindowA("PkBook", nullptr); w; w = FindWindowExA(nullptr, w, "PkBook", nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        // Another process may have a window of the same class, so the search goes on until the
        // process id matches.
        if (pid == GetCurrentProcessId()) return w;
    }
    return nullptr;
}

void DeleteKeyTree(HKEY root, const char* path) {
    HKEY key;
    if (RegOpenKeyA(root, path, &key) != ERROR_SUCCESS) return;
    char sub[256];
    // The index stays 0 because the recursion deletes the subkey just read and the next one moves
    // up to 0.
    while (RegEnumKeyA(key, 0, sub, sizeof sub) == ERROR_SUCCESS) {
        std::string child = std::string(path) + "\\" + sub;
        DeleteKeyTree(root, child.c_str());
    }
    RegCloseKey(key);
    // RegDeleteKeyA does not remove a key that has subkeys, which is why the children went first.
    RegDeleteKeyA(root, path);
}

void PumpPendingMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void KeepWindowSize(HWND window, int width, int height) {
    const DWORD started = GetTickCount();
    DWORD keptSince = started;
    // Any correction restarts the 200 ms: a size lost at 150 ms is accepted at about 350 ms at the
    // earliest. The unsigned differences stay right when the tick count wraps.
    while (GetTickCount() - keptSince < 200 && GetTickCount() - started < 3000) {
        RECT now = {};
        GetWindowRect(window, &now);
        if (now.right - now.left != width || now.bottom - now.top != height) {
            SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            keptSince = GetTickCount();
        }
        PumpPendingMessages();
        Sleep(10);
    }
}

int MakeNamedBook(HWND window, const std::string& path) {
    VIRTUALFILE name{};
    if (!PlatformFileToVF(&name, nullptr, path.c_str())) return PUMP_FAIL;
    PumpMsg msg = {};
    msg.window = window;
    msg.lParam = (LPARAM)&name;
    FileOpenRequest request = {};
    const int made = FileNewBook(&msg, (uintptr_t*)&request);
    // The message points at this local name, so it is freed only after the handler has returned.
    AppFreeVirtualFile(&name);
    return made;
}

void StartProgramWithNewBook(const std::string& path, HWND* window, AppData** app, DWORD wait) {
    ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, window), 1);
    *app = AppGetData(*window);
    ASSERT_TRUE(*app);
    AppData* data = *app;
    // The start-up's own book must have its file and covers before the named one is asked for.
    ASSERT_TRUE(PumpUntil([&] { return data->BookFile != 0 && data->FrontCover && data->BackCover; }, wait));
    ASSERT_NE(MakeNamedBook(*window, path), PUMP_FAIL);
    PumpPendingMessages();
}

int OpenBookFromCommandLine(HWND window, const std::string& path) {
    PumpMsg open = {};
    open.window = window;
    open.message = PUMP_MSG_OPEN_COMMAND_LINE;
    // The quotes keep a path with spaces together as one argument.
    std::string line = "-nosplash \"" + path + "\"";
    open.lParam = (LPARAM)line.c_str();
    return AppOpenCommandLineFile(&open, nullptr);
}
