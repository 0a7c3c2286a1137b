// The Upgrade command with a stand-in upgrade program (tsUpgrd.exe beside the tests): what it
// is handed, the book it names opened with its times, nothing opened and nothing left on a
// failure, and a quit message that ends the wait and stays queued.
#include <stdio.h>

#include <fstream>
#include <string>

#include "app_res.h"
#include "bookfile/bookfile_handlers.h"
#include "bookfile/bookfile_res.h"
#include "file_fixture.h"
#include "message_boxes.h"
#include "render/settings.h"

namespace {

std::string ProgramFolder() {
    char folder[MAX_PATH + 1] = "";
    AppGetProgramFolder(folder, MAX_PATH);
    return folder;
}

void SetEnv(const char* name, const std::string& value) { SetEnvironmentVariableA(name, value.c_str()); }

// The template the command copies, with an old creation time, and a temp folder with a blank
// in its name; both gone with the scope.
struct UpgradeSetUp {
    TesTempDir dir;
    std::string templatePath, tempFolder, log;
    char oldTmp[MAX_PATH + 1] = "", oldTemp[MAX_PATH + 1] = "";
    UpgradeSetUp() {
        char code[8] = "EN";
        char own[8] = "";
        if (UtilGetLanguageCode(own) && own[0]) lstrcpynA(code, own, 3);
        templatePath = ProgramFolder() + "\\deflt" + code + ".ts6";
        TesMakeNamedBook(templatePath);
        static const DWORD kTags[] = { BACK_FORMAT_CURRENT, 0 };
        VIRTUALFILE name = {};
        PlatformFileToVF(&name, nullptr, templatePath.c_str());
        BackFile file = BackFileOpenTagged(nullptr, 0, &name, kTags, 0, nullptr, 5, 66);
        TesDateTime old = { 2001, 2, 3, 4, 5, 6, 0 };
        BackFileSetTime(file, 1, &old);
        BackFileFlush(file);
        BackFileClose(file);
        AppFreeVirtualFile(&name);
        tempFolder = dir.File("with blank");
        CreateDirectoryA(tempFolder.c_str(), nullptr);
        log = dir.File("log.txt");
        GetEnvironmentVariableA("TMP", oldTmp, sizeof oldTmp);
        GetEnvironmentVariableA("TEMP", oldTemp, sizeof oldTemp);
        SetEnv("TMP", tempFolder);
        SetEnv("TEMP", tempFolder);
        SetEnv("TES_UPGRADE_LOG", log);
    }
    ~UpgradeSetUp() {
        SetEnv("TMP", oldTmp);
        SetEnv("TEMP", oldTemp);
        SetEnvironmentVariableA("TES_UPGRADE_LOG", nullptr);
        SetEnvironmentVariableA("TES_UPGRADE_MODE", nullptr);
        DeleteFileA(templatePath.c_str());
        // What the command left in the temp folder goes with it.
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((tempFolder + "\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do
                DeleteFileA((tempFolder + "\\" + found.cFileName).c_str());
            while (FindNextFileA(h, &found));
            FindClose(h);
        }
    }
    int TempFiles() const {
        int n = 0;
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((tempFolder + "\\TS*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return 0;
        do
            ++n;
        while (FindNextFileA(h, &found));
        FindClose(h);
        return n;
    }
    std::string CommandLine() const {
        std::ifstream in(log);
        std::string line;
        std::getline(in, line);
        return line;
    }
};

int RunUpgrade(TesFileWindow& window, const char* mode) {
    SetEnvironmentVariableA("TES_UPGRADE_MODE", mode);
    PumpMsg msg = {};
    msg.window = window.Hwnd();
    msg.message = WM_COMMAND;
    msg.wParam = 1022;
    return FileUpgradeCommand(&msg, nullptr);
}

std::string InfoText(BackFile file, int item) {
    char text[128] = "";
    BackFileGetInfoText(file, item, text, sizeof text, nullptr);
    return text;
}

} // namespace

TEST(UpgradeCommand, ABookNamedOnExitZeroOpensWithItsCreationTimeSetToTheStart) {
    UpgradeSetUp setUp;
    TesFileWindow window;
    TesDateTime now = {};
    UtilGetNow(&now);
    EXPECT_EQ(RunUpgrade(window, "0"), PUMP_CONTINUE);
    // Both paths quoted: the temp folder's blank stays inside the target's argument.
    std::string line = setUp.CommandLine();
    EXPECT_EQ(line.rfind("\"" + ProgramFolder() + "\\tsUpgrd.exe\" \"" + setUp.tempFolder + "\\TS", 0), 0u) << line;
    EXPECT_NE(line.find("\" EN TES_CONVERTINFO"), std::string::npos) << line;
    ASSERT_TRUE(window.Data()->BookFile) << line;
    std::string opened = window.BookPath();
    EXPECT_EQ(opened.rfind(setUp.tempFolder + "\\TS", 0), 0u) << opened;
    std::string created = InfoText(window.Data()->BookFile, 1);
    EXPECT_EQ(created.find("2001"), std::string::npos) << created;
    EXPECT_NE(created.find(std::to_string(now.year)), std::string::npos) << created;
    EXPECT_FALSE(InfoText(window.Data()->BookFile, 5).empty());
    EXPECT_FALSE(BackFileIsModified(window.Data()->BookFile));
    window.Close(1);
}

TEST(UpgradeCommand, ExitOneOpensNothingAndLeavesNoTemporaryFile) {
    UpgradeSetUp setUp;
    TesFileWindow window;
    EXPECT_EQ(RunUpgrade(window, "1"), PUMP_CONTINUE);
    EXPECT_EQ(window.Data()->BookFile, 0);
    EXPECT_EQ(setUp.TempFiles(), 0);
}

TEST(UpgradeCommand, AnUnendedPathIsNoBookToOpen) {
    UpgradeSetUp setUp;
    TesFileWindow window;
    EXPECT_EQ(RunUpgrade(window, "unended"), PUMP_FAIL);
    ASSERT_TRUE(UtilIsErrorPending());
    EXPECT_EQ(UtilGetError()->m_code, 129);
    EXPECT_EQ(UtilGetError()->m_stringId, (UINT)IDS_UPGRADE_NO_BOOK);
    UtilClearError();
    EXPECT_EQ(window.Data()->BookFile, 0);
}

TEST(UpgradeCommand, AQuitMessageEndsTheWaitAndStaysQueued) {
    UpgradeSetUp setUp;
    TesFileWindow window;
    PostQuitMessage(7);
    DWORD start = GetTickCount();
    EXPECT_EQ(RunUpgrade(window, "wait"), PUMP_CONTINUE);
    EXPECT_LT(GetTickCount() - start, 2500u) << "the wait ended before the program";
    EXPECT_EQ(window.Data()->BookFile, 0) << "the program had not ended: no book";
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    Sleep(3500); // the stand-in ends before its folder goes
}

namespace {
// What the menu's Upgrade looked like when a second Upgrade came while the first waited.
UINT g_stateAtSecond = (UINT)-1;
int g_seconds = 0;
int NoteSecondUpgrade(PumpMsg* msg, uintptr_t*) {
    ++g_seconds;
    g_stateAtSecond = GetMenuState(GetMenu(msg->window), 1022, MF_BYCOMMAND);
    return PUMP_CONTINUE;
}
}  // namespace

// A second Upgrade while the first waits for its program is refused, its menu item grey: the
// book the first program names is the one opened, and its converted copy is the only one left
// in the temporary folder. Once the first is done, Upgrade is offered again.
TEST(UpgradeCommand, ASecondUpgradeWhileTheFirstWaitsIsRefused) {
    UpgradeSetUp setUp;
    TesFileWindow window;
    TesScriptedMessageBoxes boxes;
    // The program's own menu bar, as the main window has it.
    HMENU menu = LoadMenuA(UtilGetResourceModule(), MAKEINTRESOURCEA(IDM_MAIN));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(GetMenuState(menu, 1022, MF_BYCOMMAND), (UINT)-1) << "the menu offers Upgrade";
    ASSERT_TRUE(SetMenu(window.Hwnd(), menu));
    ASSERT_TRUE(PumpAddCommandEvent(window.Hwnd(), 1022, PUMP_APPEND, nullptr, FileUpgradeCommand, nullptr));
    ASSERT_TRUE(PumpAddCommandEvent(window.Hwnd(), 1022, PUMP_FRONT, nullptr, NoteSecondUpgrade, nullptr));
    g_seconds = 0;
    g_stateAtSecond = (UINT)-1;
    // The menu's second choice arrives while the first upgrade's program works.
    PostMessageA(window.Hwnd(), WM_COMMAND, 1022, 0);
    EXPECT_EQ(RunUpgrade(window, "wait"), PUMP_CONTINUE);
    EXPECT_EQ(g_seconds, 1) << "the second choice came during the wait";
    EXPECT_NE(g_stateAtSecond & MF_GRAYED, 0u) << "Upgrade was grey while the first waited";
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    ASSERT_TRUE(window.Data()->BookFile);
    const std::string opened = window.BookPath();
    EXPECT_EQ(opened.rfind(setUp.tempFolder + "\\TS", 0), 0u) << opened;
    EXPECT_EQ(GetMenuState(menu, 1022, MF_BYCOMMAND) & MF_GRAYED, 0u) << "offered again";
    window.Close(1);
    EXPECT_EQ(setUp.TempFiles(), 1) << "only the first upgrade's book";
    SetMenu(window.Hwnd(), nullptr);
    DestroyMenu(menu);
}

TEST(UpgradeCommand, TheCommandLineAndTheNamedBook) {
    EXPECT_EQ(FileUpgradeCommandLine("C:\\Program Files\\T\\tsUpgrd.exe", "C:\\My Temp\\TS1.tmp", "EN"),
              "\"C:\\Program Files\\T\\tsUpgrd.exe\" \"C:\\My Temp\\TS1.tmp\" EN TES_CONVERTINFO");
    struct Case {
        const char* path;  // null: 260 bytes without an end
        bool named;
    } cases[] = { { "C:\\b\\Old.TS6", true }, { "", false }, { nullptr, false } };
    for (const Case& c : cases) {
        BYTE block[268] = {};
        if (c.path)
            lstrcpynA((char*)block + 8, c.path, 260);
        else
            memset(block + 8, 'x', 260);
        std::string path;
        EXPECT_EQ(FileUpgradeNamedBook(block, &path), c.named) << (c.path ? c.path : "unended");
        if (c.named) {
            EXPECT_EQ(path, c.path);
        }
    }
}
