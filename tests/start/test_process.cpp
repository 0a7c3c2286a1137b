// The program as a real process: it shows the splash and then its "PkBook" window,
// a second start with "-si" brings the first window forward and ends with 0, and
// closing the window ends the program with 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app_data.h"
#include "app_res.h"
#include "bookfile/bookfile.h"
#include "message_boxes.h"
#include "render/settings.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

// The classes of the top-level windows a process creates, in order, as the system reports
// them: a window that lives only for a moment is seen too.
std::vector<std::string> g_created;
void CALLBACK RecordCreation(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (object != OBJID_WINDOW || child != CHILDID_SELF || !window) return;
    char name[64] = "";
    if (GetClassNameA(window, name, sizeof name)) g_created.push_back(name);
}

struct Program {
    PROCESS_INFORMATION pi = {};
    HWINEVENTHOOK hook = nullptr;
    // Starts the program with its window creations recorded from the first one.
    bool StartRecorded(const char* args) {
        g_created.clear();
        if (!Start(args, CREATE_SUSPENDED)) return false;
        hook = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr, RecordCreation, pi.dwProcessId, 0,
                               WINEVENT_OUTOFCONTEXT);
        ResumeThread(pi.hThread);
        return hook != nullptr;
    }
    // Pumps this thread's messages (the recorder's notices come as messages) until the class
    // was seen created, or the time is up.
    bool WaitForCreation(const char* cls, DWORD ms = 30000) {
        for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
            for (const std::string& name : g_created)
                if (name == cls) return true;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        return false;
    }
    bool Start(const char* args, DWORD flags = 0) {
        std::string line = std::string("tessarine.exe ") + args;
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = SW_SHOWNOACTIVATE;  // leave the focus where it is
        // Process creation can fail for a moment while Wine is busy ending other processes.
        DWORD error = 0;
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, flags, nullptr, nullptr, &si, &pi)) return true;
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
        if (hook) UnhookWinEvent(hook);
        if (!pi.hProcess) return;
        if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
};

// The texts of the process's dialogs and message boxes now on screen, for a failure message.
struct DialogWalk {
    DWORD pid;
    std::string texts;
};
BOOL CALLBACK AddChildText(HWND child, LPARAM data) {
    char text[512] = "";
    if (GetWindowTextA(child, text, sizeof text) > 0) ((DialogWalk*)data)->texts += std::string(text) + " | ";
    return TRUE;
}
BOOL CALLBACK AddDialogTexts(HWND w, LPARAM data) {
    auto* walk = (DialogWalk*)data;
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    char cls[16] = "";
    if (owner != walk->pid || !GetClassNameA(w, cls, sizeof cls) || strcmp(cls, "#32770") != 0) return TRUE;
    EnumChildWindows(w, AddChildText, data);
    walk->texts += "\n";
    return TRUE;
}
std::string DialogTexts(DWORD pid) {
    DialogWalk walk{ pid, {} };
    EnumWindows(AddDialogTexts, (LPARAM)&walk);
    return walk.texts;
}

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
    ASSERT_TRUE(first.StartRecorded("Default.ts6"));
    ASSERT_TRUE(first.WaitForCreation("PkBook"));
    auto at = [](const char* cls) { return std::find(g_created.begin(), g_created.end(), cls) - g_created.begin(); };
    EXPECT_LT(at("__PKSplash"), at("PkBook")) << "the splash shows before the book window";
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

// What the shipped program is checked by as well: a book named on the command line opens
// in the book window, and File > Exit closes the book and ends the program with no box on
// the way. The book is made first by the program's own code in this process.
TEST(ProgramProcess, OpensABookNamedOnTheCommandLineAndExitsWithoutAnyMessage) {
    TesTempDir dir;
    std::string path = dir.File("Smoke.TS6");
    {
        TesScriptedMessageBoxes boxes;
        HWND window = nullptr;
        ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window), 1);
        // The start-up opens its untitled book from a posted message: let it, first.
        AppData* app = AppGetData(window);
        ASSERT_TRUE(app);
        ASSERT_TRUE(PumpUntil([app] { return app->BookFile != 0; }, 5000));
        for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown while starting: " << shown;
        EXPECT_NE(MakeNamedBook(window, path), PUMP_FAIL);
        // Closed as the program closes it before it ends.
        EXPECT_NE(PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 1, 0, nullptr, nullptr), PUMP_FAIL);
        AppShutdown(GetModuleHandleA(nullptr), window);
        StartCleanUp();
        for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown while making the book: " << shown;
        ASSERT_EQ(boxes.Count(), 0u);
    }
    ASSERT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    const std::string lock = path + ".lck";
    EXPECT_EQ(GetFileAttributesA(lock.c_str()), INVALID_FILE_ATTRIBUTES) << "the closed book left its lock file";

    Program program;
    ASSERT_TRUE(program.StartRecorded(("-nosplash \"" + path + "\"").c_str()));
    HWND book = program.WaitForWindow("PkBook", 120000);
    ASSERT_NE(book, nullptr);
    // The caption names the book once it is open.
    EXPECT_TRUE(WaitUntil([](HWND w) {
        char title[128] = {};
        GetWindowTextA(w, title, sizeof title);
        return strstr(title, "Smoke") != nullptr;
    }, book, 60000)) << DialogTexts(program.pi.dwProcessId);
    EXPECT_NE(GetFileAttributesA(lock.c_str()), INVALID_FILE_ATTRIBUTES) << "the running program holds the book";
    PostMessageA(book, WM_COMMAND, CMD_FILE_EXIT, 0);
    EXPECT_EQ(program.WaitForExit(60000), 0u) << DialogTexts(program.pi.dwProcessId);
    EXPECT_EQ(GetFileAttributesA(lock.c_str()), INVALID_FILE_ATTRIBUTES) << "the program left its lock file";
    // The recorder's notices arrive as messages of this thread.
    program.WaitForCreation("#32770", 500);
    for (const std::string& cls : g_created) EXPECT_NE(cls, "#32770") << "a dialog or message box was shown";
}
