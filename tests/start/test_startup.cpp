// The start routine and the shut-down in this process: every counted step undone in
// reverse when a later one fails, the order of the shut-down, the File menu by store
// mode, the message queue request and the settings read at start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_res.h"
#include "message_boxes.h"
#include "start_fixture.h"
#include "startup.h"
#include "tsutil.h"

namespace {

using Trace = std::vector<std::string>;

// What the start routine gives back, from the step reached down: the cached strings of
// steps 3 to n in reverse, then the symbol font, the database libraries and the error state.
Trace StartupUndo(const std::vector<int>& stringsFreed, bool odbc = true) {
    // A failure at step 2 passes odbc as false, and then the error state is all there is to undo.
    // StartupUndo({71}) gives free string 71, DrawRemoveSymbolFont, AppFreeOdbcLibraries,
    // UtilErrorTerm.
    Trace t;
    for (int id : stringsFreed) t.push_back("free string " + std::to_string(id));
    if (odbc) {
        t.push_back("DrawRemoveSymbolFont");
        t.push_back("AppFreeOdbcLibraries");
    }
    t.push_back("UtilErrorTerm");
    return t;
}

// Listed in the order of freeing, the reverse of loading: 71 is loaded first, at step 3, and 29900
// last, at step 14. A string added to the start routine needs its place here and a row in the
// fault table.
const std::vector<int> kAllStrings = {29900, 78, 70, 74, 73, 76, 75, 72, 1677, 1678, 1679, 71};

Trace Join(Trace a, const Trace& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The main initialisation's undo for a failure before state `step`, then the start routine's.
Trace MainUndo(const Trace& mainPart) { return Join(mainPart, StartupUndo(kAllStrings)); }

// Sequence 1 is the start routine and 2 the main initialisation, which runs once all strings are
// cached. The step is the one made to fail, so the expected trace holds the undo of the steps
// before it and nothing for the step itself.
struct FaultRow {
    int sequence;
    int step;
    Trace expected;
};

// Each trace puts the undo of the newest step in front of the previous trace, which keeps the
// order newest first. A failure at step 5 of the main initialisation, for instance, gives
// BackTerm, UtilTerm, BookDestroySplash, then the twelve strings and the rest of the start
// routine's undo.
std::vector<FaultRow> FaultTable() {
    const Trace base = {"UtilTerm", "BookDestroySplash"};
    const Trace back = Join({"BackTerm"}, base);
    const Trace widget = Join({"BookWidgetContextTerm"}, back);
    const Trace dialog = Join({"UtilDialogTerm"}, widget);
    const Trace window = Join({"destroy main window"}, dialog);
    const Trace detach = Join({"UtilDetachMainWindow"}, window);
    const Trace record = Join({"remove hook record"}, detach);
    const Trace hook = Join({"UnhookWindowsHookEx"}, record);
    return {
        {1, 2, StartupUndo({}, false)},
        {1, 3, StartupUndo({})},
        {1, 4, StartupUndo({71})},
        {1, 5, StartupUndo({1679, 71})},
        {1, 6, StartupUndo({1678, 1679, 71})},
        {1, 7, StartupUndo({1677, 1678, 1679, 71})},
        {1, 8, StartupUndo({72, 1677, 1678, 1679, 71})},
        {1, 9, StartupUndo({75, 72, 1677, 1678, 1679, 71})},
        {1, 10, StartupUndo({76, 75, 72, 1677, 1678, 1679, 71})},
        {1, 11, StartupUndo({73, 76, 75, 72, 1677, 1678, 1679, 71})},
        {1, 12, StartupUndo({74, 73, 76, 75, 72, 1677, 1678, 1679, 71})},
        {1, 13, StartupUndo({70, 74, 73, 76, 75, 72, 1677, 1678, 1679, 71})},
        {1, 14, StartupUndo({78, 70, 74, 73, 76, 75, 72, 1677, 1678, 1679, 71})},
        {1, 15, StartupUndo(kAllStrings)},
        {2, 2, MainUndo({})},
        {2, 3, MainUndo({"BookDestroySplash"})},
        {2, 4, MainUndo(base)},
        {2, 5, MainUndo(back)},
        {2, 6, MainUndo(widget)},
        {2, 7, MainUndo(dialog)},
        {2, 10, MainUndo(window)},
        {2, 11, MainUndo(detach)},
        {2, 12, MainUndo(record)},
        {2, 13, MainUndo(hook)},
    };
}

bool AnyCachedString() {
    for (const AppCachedString& s : g_App.CachedStrings)
        if (s.text) return true;
    return false;
}

bool MenuHasCommand(HMENU menu, UINT id) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID;
    // FALSE looks the item up by command id, which searches the submenus too, so the whole menu
    // bar can be passed as well as a single submenu.
    return GetMenuItemInfoA(menu, id, FALSE, &info) != FALSE;
}

class StartupTest : public testing::Test {
protected:
    // A failed ASSERT leaves a test before its shut-down, so a window it left open is destroyed
    // here and the next test starts without it.
    void TearDown() override {
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
};

}  // namespace

TEST_F(StartupTest, AFaultAtEachStepUndoesExactlyTheCompletedStepsAndReportsOnce) {
    for (const FaultRow& row : FaultTable()) {
        SCOPED_TRACE("sequence " + std::to_string(row.sequence) + " step " + std::to_string(row.step));
        TesScriptedMessageBoxes boxes;
        StartTrace trace;
        trace.FailAt(row.sequence, row.step);
        HWND window = (HWND)1;
        // BookDestroySplash is expected in the undo even though -nosplash is given: the main
        // initialisation calls it regardless, and removing a splash that does not exist is
        // harmless.
        int ok = AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window);
        EXPECT_EQ(ok, 0);
        // The whole sequence is compared, so a step undone twice, left out or taken in the wrong
        // order fails the row.
        EXPECT_EQ(StartTrace::s_actions, row.expected);
        EXPECT_EQ(boxes.Count(), 1u) << "the failure is reported exactly once";
        EXPECT_EQ(FindOwnBookWindow(), nullptr);
        EXPECT_EQ(g_App.HookList, nullptr);
        EXPECT_FALSE(AnyCachedString());
        StartCleanUp();
    }
}

TEST_F(StartupTest, StartsWithTheMenuAndShutsDownInOrderLeavingNothingBehind) {
    TesScriptedMessageBoxes boxes;
    StartTrace trace;
    HWND window = nullptr;
    ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window), 1);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_TRUE(StartTrace::s_actions.empty());
    EXPECT_EQ(boxes.Count(), 0u);
    char cls[32] = {};
    GetClassNameA(window, cls, sizeof cls);
    EXPECT_STREQ(cls, "PkBook");
    EXPECT_EQ(GetMenu(window), g_App.MainMenu);
    EXPECT_TRUE(MenuHasCommand(GetMenu(window), CMD_FILE_EXIT));
    EXPECT_NE(g_App.HookList, nullptr);
    EXPECT_TRUE(AnyCachedString());
    EXPECT_NE(AppGetCachedString(29900), nullptr);
    EXPECT_EQ(g_App.LinkBitmapExtents[0].cx, 24 + 4);  // bitmap 1002 first
    EXPECT_EQ(g_App.LinkBitmapExtents[2].cy, 12 + 2);  // bitmap 1000 last
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, window, 5348, 5348, PM_NOREMOVE)) << "the deferred start-up is posted";

    AppShutdown(GetModuleHandleA(nullptr), window);
    // The order matches the undo after a failure, but the trace differs: the splash and the hook
    // record have no entries, AppReleaseMainResources comes after UtilTerm, and the strings are
    // one entry instead of one for each id.
    const Trace expected = {"UnhookWindowsHookEx", "UtilDetachMainWindow", "destroy main window", "UtilDialogTerm",
                            "BookWidgetContextTerm", "BackTerm", "UtilTerm", "AppReleaseMainResources",
                            "free cached strings", "DrawRemoveSymbolFont", "AppFreeOdbcLibraries",
                            "UtilErrorTerm"};
    EXPECT_EQ(StartTrace::s_actions, expected);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(g_App.HookList, nullptr);
    EXPECT_FALSE(AnyCachedString());
    EXPECT_EQ(g_App.MainMenu, nullptr);
}

TEST_F(StartupTest, TheFileMenuDropsTheCommandsItsStoreModeDoesNotOffer) {
    // Despite the name, these commands are expected only in store mode 2; in mode 1 they must be
    // gone from the menu.
    const UINT hostedOnly[] = {1001, 1003, 1004, 1005, 1021, 1007, 1010, 1013};
    struct Row {
        int mode;
    } rows[] = {{1}, {2}};
    for (const Row& row : rows) {
        SCOPED_TRACE("store mode " + std::to_string(row.mode));
        TesScriptedMessageBoxes boxes;
        StoreModeScope mode(row.mode);
        HWND window = nullptr;
        ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window), 1);
        HMENU file = GetSubMenu(GetMenu(window), 0);
        ASSERT_NE(file, nullptr);
        for (UINT id : hostedOnly) EXPECT_EQ(MenuHasCommand(file, id), row.mode == 2) << id;
        EXPECT_EQ(MenuHasCommand(file, 1230), row.mode == 1);
        EXPECT_TRUE(MenuHasCommand(file, CMD_FILE_OPEN));
        EXPECT_EQ(g_App.SingleInstanceMutex != nullptr, row.mode == 1);
        AppShutdown(GetModuleHandleA(nullptr), window);
        EXPECT_EQ(g_App.SingleInstanceMutex, nullptr);
        StartCleanUp();
    }
}

namespace {
// The sizer is a plain function without a context argument, so the sizes it has seen and the one
// it grants are kept in globals. A granted size of 0 matches no request and makes all of them
// fail.
std::vector<int> g_sizesTried;
int g_sizeGranted = 0;
BOOL Sizer(int size) {
    g_sizesTried.push_back(size);
    return size == g_sizeGranted;
}
}  // namespace

TEST_F(StartupTest, TheMessageQueueIsAskedFrom120DownTo50) {
    AppQueueSizer old = AppSetQueueSizer(Sizer);
    {
        TesScriptedMessageBoxes boxes;
        StartTrace trace;
        g_sizesTried.clear();
        g_sizeGranted = 0;
        HWND window = nullptr;
        EXPECT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window), 0);
        // The sizes are tried one by one, 120 - 50 + 1 = 71 requests, before the start gives up.
        ASSERT_EQ(g_sizesTried.size(), 71u);
        EXPECT_EQ(g_sizesTried.front(), 120);
        EXPECT_EQ(g_sizesTried.back(), 50);
        EXPECT_EQ(boxes.Count(), 1u);
        // Giving up here undoes the same as a fault at step 3: no string is cached yet.
        EXPECT_EQ(StartTrace::s_actions, StartupUndo({}));
        StartCleanUp();
    }
    {
        TesScriptedMessageBoxes boxes;
        g_sizesTried.clear();
        g_sizeGranted = 97;
        HWND window = nullptr;
        EXPECT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window), 1);
        // The search stops at the first size granted: 120 down to 97 is 24 requests.
        EXPECT_EQ(g_sizesTried.size(), 24u);
        AppShutdown(GetModuleHandleA(nullptr), window);
    }
    AppSetQueueSizer(old);
}

TEST_F(StartupTest, TheCurrentVCardFormatFollowsTheUserSetting) {
    const char* key = "Software\\Kelva\\Tessarine\\99.1\\UserSetup";
    struct Row {
        int value;  // 0 = no value
        int expected;
    } rows[] = {{0, APP_CF_VCARD30}, {210, APP_CF_VCARD21}, {300, APP_CF_VCARD30}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        // The setting takes effect during the start, so it is written before it. The row with 0
        // passes a null text to have no value at all, which must give the same format as 300.
        if (row.value) UtilWriteProfileInt(key, "vCardVersion", row.value, nullptr, UTIL_PROFILE_USER);
        else UtilWriteProfileString(key, "vCardVersion", nullptr, nullptr, UTIL_PROFILE_USER);
        TesScriptedMessageBoxes boxes;
        HWND window = nullptr;
        ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window), 1);
        EXPECT_EQ(g_App.CurrentVCardFormat, g_App.ClipboardFormats[row.expected]);
        EXPECT_EQ(g_App.CurrentCalendarFormat, g_App.ClipboardFormats[APP_CF_VCALENDAR]);
        // Registering a name a second time returns the number it already has, so equal numbers
        // prove that the start registered this name.
        EXPECT_EQ(g_App.ClipboardFormats[APP_CF_ENTRIES], RegisterClipboardFormatA("Kelva Tessarine 6.0"));
        EXPECT_STREQ(g_App.PathsKey, "Software\\Kelva\\Tessarine\\99.1\\Paths");
        EXPECT_STREQ(g_App.FavouredReportsKey, "Software\\Kelva\\Tessarine\\99.1\\Favoured Reports");
        AppShutdown(GetModuleHandleA(nullptr), window);
        StartCleanUp();
    }
    UtilWriteProfileString(key, "vCardVersion", nullptr, nullptr, UTIL_PROFILE_USER);
}

TEST_F(StartupTest, TheFileAssociationIsWrittenOnceAndAnExistingOneIsLeftAlone) {
    // Both keys are removed first, because an existing entry is left alone and the command checked
    // below might then be an older one.
    DeleteKeyTree(HKEY_CLASSES_ROOT, "Tessarine5File");
    DeleteKeyTree(HKEY_CLASSES_ROOT, ".TS5");
    ASSERT_EQ(AppRegisterFileAssociation("C:\\Prog\\tessarine.exe"), 1);
    char value[300] = {};
    LONG size = sizeof value;
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Tessarine5File\\shell\\open\\command", value, &size), ERROR_SUCCESS);
    EXPECT_STREQ(value, "C:\\Prog\\tessarine.exe %1");
    // RegQueryValueA replaces size with the length it stored, so it must be set back to the
    // buffer's size before each query.
    size = sizeof value;
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Tessarine5File\\shell\\print\\command", value, &size), ERROR_SUCCESS);
    EXPECT_STREQ(value, "C:\\Prog\\tessarine.exe -print %1");
    size = sizeof value;
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".TS5", value, &size), ERROR_SUCCESS);
    EXPECT_STREQ(value, "Tessarine5File");

    // A command changed by someone else: the second registration, with another folder, reports
    // success but must not touch it.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Tessarine5File\\shell\\open\\command", REG_SZ, "other.exe %1", 12),
              ERROR_SUCCESS);
    ASSERT_EQ(AppRegisterFileAssociation("C:\\Elsewhere\\tessarine.exe"), 1);
    size = sizeof value;
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Tessarine5File\\shell\\open\\command", value, &size), ERROR_SUCCESS);
    EXPECT_STREQ(value, "other.exe %1");
}

TEST(StartupStrings, LoadStringGivesAnExactBlockAndRaises41WhenMissing) {
    HMODULE res = UtilGetResourceModule();
    char* text = AppLoadString(res, 6);
    ASSERT_NE(text, nullptr);
    // The block is exactly the text and its terminating zero, and it belongs to the caller, who
    // frees it with LocalFree.
    EXPECT_EQ(LocalSize(text), strlen(text) + 1);
    LocalFree(text);
    UtilTrap trap(41);
    EXPECT_EQ(AppLoadString(res, 64999), nullptr);
    EXPECT_EQ(UtilGetErrorCode(), 41);
    UtilClearError();
}

namespace {
struct Closer {
    DWORD pid;
};
DWORD WINAPI CloseLater(void* param) {
    DWORD pid = ((Closer*)param)->pid;
    // Gives the main thread time to enter AppStartup, so that the old process is still alive when
    // the wait for it begins.
    Sleep(1500);
    // Walks the top-level windows of the class and picks by process id, since the test's own book
    // window has the same class. WM_CLOSE is posted, not sent, so this thread does not wait for
    // the other process to handle it.
    for (HWND w = FindWindowExA(nullptr, nullptr, "PkBook", nullptr); w; w = FindWindowExA(nullptr, w, "PkBook", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == pid) PostMessageA(w, WM_CLOSE, 0, 0);
    }
    return 0;
}
}  // namespace

TEST_F(StartupTest, HostedRestartWaitsForTheNamedProcessToEnd) {
    char line[] = "tessarine.exe -nosplash";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNOACTIVATE;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    WaitForInputIdle(pi.hProcess, 30000);
    Closer closer = {pi.dwProcessId};
    HANDLE thread = CreateThread(nullptr, 0, CloseLater, &closer, 0, nullptr);

    TesScriptedMessageBoxes boxes;
    StoreModeScope mode(1);
    std::string cmd = "-restart:" + std::to_string(pi.dwProcessId);
    HWND window = nullptr;
    ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, cmd.c_str(), SW_SHOWNOACTIVATE, &window), 1);
    // A timeout of 0 only asks: the process must already have ended when AppStartup returned.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), (DWORD)WAIT_OBJECT_0) << "the start waited for the old process";
    EXPECT_EQ(g_App.SplashWindow, nullptr) << "a restart shows no splash";
    EXPECT_NE(g_App.SingleInstanceMutex, nullptr);
    AppShutdown(GetModuleHandleA(nullptr), window);

    // The thread reads closer from this stack frame, so it should be finished before the test
    // returns.
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

TEST_F(StartupTest, HostedSecondStartEndsQuietlyWhileTheFirstHoldsTheMutex) {
    // Created without ownership, so a start turned away below must have gone by the existence of
    // the name.
    HANDLE first = CreateMutexA(nullptr, FALSE, "Tessarine QSFQSF TEST Semaphore");
    ASSERT_NE(first, nullptr);
    {
        TesScriptedMessageBoxes boxes;
        StoreModeScope mode(1);
        HWND window = nullptr;
        EXPECT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window), 0);
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(boxes.Count(), 0u) << "turning a second instance away is no error";
        EXPECT_EQ(FindOwnBookWindow(), nullptr);
        EXPECT_EQ(g_App.SingleInstanceMutex, nullptr);
    }
    // Closing the last handle removes the name, so the next part creates it afresh to show that
    // mode 2 starts in spite of it.
    CloseHandle(first);
    StartCleanUp();
    {
        TesScriptedMessageBoxes boxes;
        StoreModeScope mode(2);
        HWND window = nullptr;
        HANDLE other = CreateMutexA(nullptr, FALSE, "Tessarine QSFQSF TEST Semaphore");
        EXPECT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window), 1)
            << "the standalone store allows any number of instances";
        AppShutdown(GetModuleHandleA(nullptr), window);
        CloseHandle(other);
    }
}
