// The program as a real process, watched as a debugger watches it: closing its window
// ends with the widget library's closing account, in which the hosting objects and the
// context were allocated and every block was freed once.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Watched {
    std::vector<std::string> debugStrings;
    DWORD exitCode = STILL_ACTIVE;
    DWORD pid = 0;
    bool started = false;
};

// Starts the program under this thread's debugging and runs its debug events until it
// ends; the debugger stays out of the way of the program's own exceptions.
DWORD WINAPI RunWatched(void* param) {
    auto* w = (Watched*)param;
    std::string line = "tessarine.exe -nosplash Default.ts6";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNOACTIVATE;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr, &si, &pi))
        return 1;
    w->pid = pi.dwProcessId;
    w->started = true;
    for (DWORD end = GetTickCount() + 60000; GetTickCount() < end;) {
        DEBUG_EVENT e;
        if (!WaitForDebugEvent(&e, 200)) continue;
        DWORD status = DBG_CONTINUE;
        switch (e.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            if (e.u.CreateProcessInfo.hFile) CloseHandle(e.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (e.u.LoadDll.hFile) CloseHandle(e.u.LoadDll.hFile);
            break;
        case EXCEPTION_DEBUG_EVENT:
            if (e.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) status = DBG_EXCEPTION_NOT_HANDLED;
            break;
        case OUTPUT_DEBUG_STRING_EVENT: {
            const OUTPUT_DEBUG_STRING_INFO& info = e.u.DebugString;
            if (!info.fUnicode && info.nDebugStringLength < 1024) {
                std::string text(info.nDebugStringLength, '\0');
                SIZE_T read = 0;
                // The process waits at its debug event, but reading its memory can fail for a
                // moment on a busy machine: a failed read is tried again.
                for (int attempt = 0; attempt < 20; ++attempt) {
                    if (ReadProcessMemory(pi.hProcess, info.lpDebugStringData, &text[0], text.size(), &read) && read)
                        break;
                    read = 0;
                    Sleep(20);
                }
                text.resize(read);
                while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
                w->debugStrings.push_back(text);
            }
            break;
        }
        case EXIT_PROCESS_DEBUG_EVENT:
            w->exitCode = e.u.ExitProcess.dwExitCode;
            ContinueDebugEvent(e.dwProcessId, e.dwThreadId, DBG_CONTINUE);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
            return 0;
        }
        ContinueDebugEvent(e.dwProcessId, e.dwThreadId, status);
    }
    TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return 2;
}

HWND WaitForBookWindow(DWORD pid, HANDLE watcher) {
    for (DWORD end = GetTickCount() + 30000; GetTickCount() < end;) {
        for (HWND w = FindWindowExA(nullptr, nullptr, "PkBook", nullptr); w; w = FindWindowExA(nullptr, w, "PkBook", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == pid && IsWindowVisible(w)) return w;
        }
        if (WaitForSingleObject(watcher, 100) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
}

}  // namespace

TEST(ProgramProcessWidget, ClosingTheProgramFreesEveryWidgetBlockOnce) {
    Watched w;
    HANDLE watcher = CreateThread(nullptr, 0, RunWatched, &w, 0, nullptr);
    ASSERT_NE(watcher, nullptr);
    for (int i = 0; i < 100 && !w.started && WaitForSingleObject(watcher, 0) != WAIT_OBJECT_0; ++i) Sleep(50);
    ASSERT_TRUE(w.started);
    HWND book = WaitForBookWindow(w.pid, watcher);
    ASSERT_NE(book, nullptr);
    Sleep(1000);  // the deferred start-up has run
    PostMessageA(book, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(watcher, 60000), WAIT_OBJECT_0);
    CloseHandle(watcher);
    EXPECT_EQ(w.exitCode, 0u);
    std::string account;
    for (const std::string& s : w.debugStrings)
        if (s.rfind("VARAVE22:", 0) == 0) account = s;
    ASSERT_FALSE(account.empty()) << "the widget library gives its closing account";
    long allocated = -1, freed = -1, refused = -1, live = -1;
    ASSERT_EQ(sscanf(account.c_str(), "VARAVE22: %ld blocks allocated, %ld freed, %ld refused, %ld live", &allocated,
                     &freed, &refused, &live),
              4)
        << account;
    // The context, the seven hosting objects, the accelerator entries and the format names.
    EXPECT_GE(allocated, 8) << account;
    EXPECT_EQ(freed, allocated) << account;
    EXPECT_EQ(refused, 0) << account;
    EXPECT_EQ(live, 0) << account;
}
