// The program as a real process: it shows the splash and then its "PkBook" window,
// a second start with "-si" brings the first window forward and ends with 0, and
// closing the window ends the program with 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

struct Program {
    PROCESS_INFORMATION pi = {};
    bool Start(const char* args) {
        std::string line = std::string("tessarine.exe ") + args;
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = SW_SHOWNOACTIVATE;  // leave the focus where it is
        // Process creation can fail for a moment while Wine is busy ending other processes.
        DWORD error = 0;
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return true;
            error = GetLastError();
            Sleep(500);
        }
        ADD_FAILURE() << "CreateProcess: error " << error;
        return false;
    }
    // The first top-level window of the class owned by the process, waited for.
    HWND WaitForWindow(const char* cls, DWORD ms = 30000) {
        for (DWORD waited = 0; waited < ms; waited += 50) {
            for (HWND w = FindWindowExA(nullptr, nullptr, cls, nullptr); w; w = FindWindowExA(nullptr, w, cls, nullptr)) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                if (pid == pi.dwProcessId) return w;
            }
            if (WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0) return nullptr;
        }
        return nullptr;
    }
    DWORD WaitForExit(DWORD ms = 30000) {
        if (WaitForSingleObject(pi.hProcess, ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }
    ~Program() {
        if (!pi.hProcess) return;
        if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
};

bool WaitUntil(bool (*test)(HWND), HWND w, DWORD ms = 10000) {
    for (DWORD waited = 0; waited < ms; waited += 50) {
        if (test(w)) return true;
        Sleep(50);
    }
    return false;
}

}  // namespace

TEST(ProgramProcess, ShowsTheSplashThenTheBookWindowWithItsMenuAndEndsWithZeroWhenClosed) {
    Program first;
    ASSERT_TRUE(first.Start("Default.ts6"));
    HWND splash = first.WaitForWindow("__PKSplash");
    ASSERT_NE(splash, nullptr) << "the splash shows before the book window";
    HWND book = first.WaitForWindow("PkBook");
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(WaitUntil([](HWND w) { return IsWindowVisible(w) != FALSE; }, book));
    EXPECT_NE(GetMenu(book), nullptr);
    char title[64] = {};
    GetWindowTextA(book, title, sizeof title);
    EXPECT_STREQ(title, "Tessarine");
    PostMessageA(book, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitForExit(), 0u);
}

TEST(ProgramProcess, NoSplashStartsWithoutTheSplashWindow) {
    Program first;
    ASSERT_TRUE(first.Start("-nosplash"));
    HWND book = first.WaitForWindow("PkBook");
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(first.WaitForWindow("__PKSplash", 500), nullptr);
    PostMessageA(book, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitForExit(), 0u);
}

TEST(ProgramProcess, ASecondStartWithSingleInstanceRestoresTheFirstWindowAndEndsWithZero) {
    Program first;
    ASSERT_TRUE(first.Start("-nosplash"));
    HWND book = first.WaitForWindow("PkBook");
    ASSERT_NE(book, nullptr);
    ShowWindow(book, SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([](HWND w) { return IsIconic(w) != FALSE; }, book));

    Program second;
    ASSERT_TRUE(second.Start("-si"));
    EXPECT_EQ(second.WaitForExit(), 0u);
    EXPECT_EQ(second.WaitForWindow("PkBook", 200), nullptr) << "the second process made no window";
    EXPECT_TRUE(WaitUntil([](HWND w) { return IsIconic(w) == FALSE; }, book));
    EXPECT_EQ(WaitForSingleObject(first.pi.hProcess, 0), (DWORD)WAIT_TIMEOUT) << "the first instance runs on";

    PostMessageA(book, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitForExit(), 0u);
}
