// The program as a real process, watched as a debugger watches it: its rich-text class was
// started with the paste list, and when its window closes every editor has been given back.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs the program under a debug loop on a second thread, collects its debug strings, closes its
// book window and checks the one line it prints about its rich text. The watcher thread both
// creates the process and waits for its events, since Windows delivers debug events to the thread
// that started the debugging. The two threads share a WatchedProgram: the event says that the pid
// is set or that creation failed, and the test reads the strings and exit code after waiting for
// the watcher.
struct WatchedProgram {
    std::vector<std::string> said;  // the debug strings, in order
    // Stays STILL_ACTIVE unless the exit event is seen, so a program that had to be killed also
    // fails the check for 0.
    DWORD exitCode = STILL_ACTIVE;
    DWORD pid = 0;
    HANDLE started = nullptr;
};

DWORD WINAPI RunProgram(void* param) {
    auto* w = (WatchedProgram*)param;
    std::string line = "tessarine.exe -nosplash Default.ts6";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNOACTIVATE;
    PROCESS_INFORMATION pi = {};
    const BOOL made = CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                                     nullptr, &si, &pi);
    if (made) w->pid = pi.dwProcessId;
    // Signalled on failure too, so the test does not sit out its 30 seconds; the pid is then still
    // 0.
    SetEvent(w->started);
    if (!made) return 1;
    for (DWORD end = GetTickCount() + 90000; GetTickCount() < end;) {
        DEBUG_EVENT e;
        // Short waits let the 90-second limit be checked even while the program raises no events.
        if (!WaitForDebugEvent(&e, 200)) continue;
        DWORD status = DBG_CONTINUE;
        // The debugger owns the file handles that come with process and DLL events and has to
        // close them.
        if (e.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT && e.u.CreateProcessInfo.hFile)
            CloseHandle(e.u.CreateProcessInfo.hFile);
        if (e.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT && e.u.LoadDll.hFile) CloseHandle(e.u.LoadDll.hFile);
        // A debugged process raises a breakpoint as it starts, which must be swallowed; other
        // exceptions go back to the program's own handlers.
        if (e.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
            e.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
            status = DBG_EXCEPTION_NOT_HANDLED;
        if (e.dwDebugEventCode == OUTPUT_DEBUG_STRING_EVENT && !e.u.DebugString.fUnicode &&
            e.u.DebugString.nDebugStringLength < 1024) {
            // The text lies in the program's memory and is copied from there. Its length counts
            // the closing null, which is trimmed below with any newlines.
            std::string text(e.u.DebugString.nDebugStringLength, '\0');
            SIZE_T read = 0;
            ReadProcessMemory(pi.hProcess, e.u.DebugString.lpDebugStringData, &text[0], text.size(), &read);
            text.resize(read);
            while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
            w->said.push_back(text);
        }
        if (e.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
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

HWND ShownBookWindow(DWORD pid, HANDLE watcher) {
    for (DWORD end = GetTickCount() + 30000; GetTickCount() < end;) {
        for (HWND w = FindWindowExA(nullptr, nullptr, "PkBook", nullptr); w;
             w = FindWindowExA(nullptr, w, "PkBook", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == pid && IsWindowVisible(w)) return w;
        }
        // This wait is also the pause between searches, and it ends them early once the program is
        // gone.
        if (WaitForSingleObject(watcher, 100) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
}

}  // namespace

TEST(RichTextProgram, TheClassStartsWithItsPasteListAndNoEditorOutlivesTheWindow) {
    WatchedProgram w;
    w.started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE watcher = CreateThread(nullptr, 0, RunProgram, &w, 0, nullptr);
    ASSERT_NE(watcher, nullptr);
    WaitForSingleObject(w.started, 30000);
    ASSERT_NE(w.pid, 0u);
    HWND book = ShownBookWindow(w.pid, watcher);
    ASSERT_NE(book, nullptr);
    // The deferred start-up, which starts the rich-text class, is posted before the window
    // shows; the close is posted once the program waits for input.
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, w.pid);
    ASSERT_NE(process, nullptr);
    WaitForInputIdle(process, 30000);
    CloseHandle(process);
    PostMessageA(book, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(watcher, 90000), WAIT_OBJECT_0);
    CloseHandle(watcher);
    CloseHandle(w.started);
    EXPECT_EQ(w.exitCode, 0u);
    std::vector<std::string> accounts;
    for (const std::string& s : w.said)
        if (s.rfind("RTF:", 0) == 0) accounts.push_back(s);
    ASSERT_EQ(accounts.size(), 1u) << "the rich text is unloaded once";
    int entries = -1, live = -1;
    ASSERT_EQ(sscanf(accounts[0].c_str(), "RTF: paste list of %d entries, %d editors live", &entries, &live), 2)
        << accounts[0];
    EXPECT_EQ(entries, 9) << "the class start-up made the nine paste entries";
    EXPECT_EQ(live, 0) << "every editor was given back";
}
