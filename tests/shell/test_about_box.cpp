// The About box on a real dialog: its answers, its installation texts, the hidden pages of
// Ctrl+R and Ctrl+S on its OK button, and its logo on screen with the teal left out.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "dialogs.h"
#include "file_fixture.h"
#include "pixels.h"
#include "shell_support.h"
#include "temp_dir.h"
#include "tsutil.h"
#include "book/about/about.h"
#include "framework/section_instance.h"
#include "book/about/about_res.h"

namespace {

// Runs the modal About box with scripted answers and checks what its controls say. Each script
// step gets the live dialog, sends keys or reads texts into captured variables, and the checks
// mostly follow once BookRunAbout has returned. Registry values under the machine and user roots,
// the service test and the window's data steer what the box finds, so a test that sets them also
// puts them back. Texts are compared as 16-entry snapshots in the fixed order that Texts gives
// them.
const char kSettingsKey[] = "Software\\Kelva\\Tessarine\\99.1\\Settings";
const char kUpdatesKey[] = "Software\\Kelva\\Tessarine\\99.1\\Settings\\Updates";

std::string Text(HWND dialog, int id) {
    char text[1024] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Ctrl (or not) held while the key goes down on the OK button.
void PressOnOk(HWND dialog, char key, bool ctrl) {
    // SendMessageA bypasses the keyboard, so Ctrl has to be entered in this thread's key table,
    // where 0x80 is the "down" bit. It is cleared again below, or later key presses in the same
    // thread would still count as Ctrl combinations.
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(state);
    HWND ok = GetDlgItem(dialog, IDOK);
    SendMessageA(ok, WM_KEYDOWN, (WPARAM)key, 1);
    // The top two bits mark a key that was down and is now released; the low word is the repeat
    // count, 1.
    SendMessageA(ok, WM_KEYUP, (WPARAM)key, 0xC0000001);
    state[VK_CONTROL] = 0;
    SetKeyboardState(state);
}

// The position in the result matters to the tests: 0 to 3 are controls 100 to 103, 4 to 14 are 200
// to 210, and 15 is control 1000. A new id belongs at the end, or these indexes shift.
std::vector<std::string> Texts(HWND dialog) {
    std::vector<std::string> all;
    for (int id : {100, 101, 102, 103, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 1000})
        all.push_back(Text(dialog, id));
    return all;
}

// A null value removes the entry, which is how the tests clean up. The key is under
// HKEY_LOCAL_MACHINE, so the test process needs the right to write there. The stored size counts
// the ending zero.
void SetMachineText(const char* name, const char* value) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, kSettingsKey, &key), ERROR_SUCCESS);
    if (value) RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
    else RegDeleteValueA(key, name);
    RegCloseKey(key);
}

// Says yes to service 6 alone. The Ctrl+R test hands it to BookAboutSetServiceTest to turn the
// page from "this computer" to "a shared book store".
BOOL SharedStore(int service) { return service == 6; }

}  // namespace

// The second argument picks the text: 0 user, 1 organization, 2 a text with the version, 3 the
// program folder. Kind 4 has no text and must empty the buffer, which still holds the folder at
// that point. The return for the user is the length, 10 for "Ada Tester".
TEST(InstallInfo, ReadsTheProgramsSettingsElseTheSystemsRegistration) {
    char text[128] = "x";
    SetMachineText("UserName", "Ada Tester");
    SetMachineText("Organization", "Analytical Engines");
    EXPECT_EQ(UtilGetInstallInfo(nullptr, 0, text, sizeof text), 10);
    EXPECT_STREQ(text, "Ada Tester");
    EXPECT_GT(UtilGetInstallInfo(nullptr, 1, text, sizeof text), 0);
    EXPECT_STREQ(text, "Analytical Engines");
    EXPECT_GT(UtilGetInstallInfo(nullptr, 2, text, sizeof text), 0);
    EXPECT_NE(strstr(text, "99.1"), nullptr) << text;
    EXPECT_GT(UtilGetInstallInfo(nullptr, 3, text, sizeof text), 0);
    EXPECT_EQ(text, ShellProgramFolder());
    EXPECT_EQ(UtilGetInstallInfo(nullptr, 4, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    // Cut to the buffer, always ended.
    char small[4];
    UtilGetInstallInfo(nullptr, 0, small, sizeof small);
    // Four bytes hold three characters and the ending zero.
    EXPECT_STREQ(small, "Ada");
    // Both values must be gone before the next call, or it would find the program's own name again
    // and not reach the system's registration.
    SetMachineText("UserName", nullptr);
    SetMachineText("Organization", nullptr);
    // Without the program's own values: the system's registration, whatever it holds.
    char owner[128] = "", system[128] = "";
    UtilGetInstallInfo(nullptr, 0, owner, sizeof owner);
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        DWORD bytes = sizeof system;
        RegQueryValueExA(key, "RegisteredOwner", nullptr, nullptr, (BYTE*)system, &bytes);
        RegCloseKey(key);
    }
    // If the system has no owner value, system stays empty and the answer must be empty too.
    EXPECT_STREQ(owner, system);
}

// The scripted answers are used in order: OK for the first run, giving 1, and Cancel for the
// second, giving 0. Only the first step looks at the dialog.
TEST(AboutBox, OkAnswersOneAndCancelZeroWithTheInstallationTextsAndTheLogoOnScreen) {
    SetMachineText("UserName", "Ada Tester");
    SetMachineText("Organization", "Analytical Engines");
    TesScriptedDialogs dialogs;
    std::vector<std::string> first;
    // logoTeal starts at -1 so that a step which never ran cannot pass the check for 0 teal
    // pixels.
    int logoInk = 0, logoTeal = -1, logoRed = 0;
    std::string screenshot;
    dialogs.Answer(IDOK, [&](HWND d) {
        first = Texts(d);
        HWND logo = GetDlgItem(d, IDC_ABOUT_LOGO);
        ASSERT_TRUE(IsWindowVisible(logo));
        // Paints the dialog now, as the pixels are read from the screen right after.
        UpdateWindow(d);
        RECT r;
        GetClientRect(logo, &r);
        TesCanvas shot(r.right, r.bottom);
        HDC dc = GetDC(logo);
        BitBlt(shot.Dc(), 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
        ReleaseDC(logo, dc);
        RECT all = {0, 0, r.right, r.bottom};
        logoTeal = shot.CountColour(RGB(0, 128, 128), all);
        logoRed = shot.CountColour(RGB(0xc6, 0x28, 0x28), all);
        // Ink is whatever differs from the button face: the area minus the pixels in that colour.
        logoInk = r.right * r.bottom - shot.CountColour(GetSysColor(COLOR_BTNFACE), all);
        screenshot = ShellSaveScreenshot(d, "about-box.bmp");
    });
    dialogs.Answer(IDCANCEL);
    EXPECT_EQ(BookRunAbout(nullptr), 1);
    EXPECT_EQ(BookRunAbout(nullptr), 0);
    printf("About box screenshot: %s\n", screenshot.c_str());
    ASSERT_EQ(first.size(), 16u);
    EXPECT_EQ(first[3], "Ada Tester");          // 103
    EXPECT_EQ(first[2], "Analytical Engines");  // 102
    EXPECT_NE(first[0].find("99.1"), std::string::npos);  // 100
    EXPECT_EQ(first[1], "");
    EXPECT_EQ(logoTeal, 0) << "the logo's teal is transparent";
    EXPECT_GT(logoRed, 20) << "the logo's tiles are drawn";
    EXPECT_GT(logoInk, 500);
    SetMachineText("UserName", nullptr);
    SetMachineText("Organization", nullptr);
}

// One dialog stays open while its surroundings change, and each Ctrl+R must read them afresh. The
// snapshots go from local to shared store, then to two components, then to a list too long for the
// buffer.
TEST(AboutBox, CtrlRShowsTheInstallationPageAndPlainKeysChangeNothing) {
    TesScriptedDialogs dialogs;
    std::vector<std::string> before, plain, local, shared, none, cut;
    // Keys left by an earlier run would show up as components in the snapshot that expects none.
    ShellDeleteKeyTree(HKEY_CURRENT_USER, kUpdatesKey);
    dialogs.Answer(IDOK, [&](HWND d) {
        before = Texts(d);
        PressOnOk(d, 'R', false);
        PressOnOk(d, 'S', false);
        plain = Texts(d);
        PressOnOk(d, 'R', true);
        local = Texts(d);
        BookAboutSetServiceTest(SharedStore);
        PressOnOk(d, 'R', true);
        none = Texts(d);
        HKEY key;
        RegCreateKeyA(HKEY_CURRENT_USER, (std::string(kUpdatesKey) + "\\Agenda").c_str(), &key);
        RegCloseKey(key);
        RegCreateKeyA(HKEY_CURRENT_USER, (std::string(kUpdatesKey) + "\\Backup").c_str(), &key);
        RegCloseKey(key);
        PressOnOk(d, 'R', true);
        shared = Texts(d);
        // Names that would pass the 400 bytes are cut there.
        for (char c = 'C'; c <= 'H'; ++c) {
            RegCreateKeyA(HKEY_CURRENT_USER, (std::string(kUpdatesKey) + "\\" + c + std::string(90, 'n')).c_str(), &key);
            RegCloseKey(key);
        }
        PressOnOk(d, 'R', true);
        cut = Texts(d);
        // The replaced service test outlives this dialog, so it is taken out before the step ends.
        BookAboutSetServiceTest(nullptr);
    });
    EXPECT_EQ(BookRunAbout(nullptr), 1);
    ShellDeleteKeyTree(HKEY_CURRENT_USER, kUpdatesKey);
    EXPECT_EQ(plain, before);
    ASSERT_EQ(local.size(), 16u);
    EXPECT_EQ(local[4], ShellProgramFolder());                 // 200
    EXPECT_EQ(local[3], "Installed for this computer");   // 103 = 6900 with 6911
    EXPECT_EQ(local[2], "Data folder: " + TesString(6929));  // 102 = 6903 with 6929
    EXPECT_EQ(local[0], "");
    EXPECT_EQ(local[1], "");
    EXPECT_EQ(none[3], "Installed for a shared book store");  // 6900 with 6910
    EXPECT_EQ(none[2], "");
    EXPECT_EQ(none[15], before[15]) << "no components: 1000 unchanged";
    EXPECT_EQ(shared[15], "Updates: Agenda,Backup");
    // "Updates: Agenda,Backup" has 22 characters and each of the six long names adds a comma and
    // 91 more, 574 in all. Cut to 400 bytes with the ending zero, 399 remain: C to F fit whole, up
    // to 390, and G is cut.
    EXPECT_EQ(cut[15].size(), 399u);
    EXPECT_EQ(cut[15].rfind("Updates: Agenda,Backup,C", 0), 0u);
}

// The expected folder is asked of the same session that the window's data carries, so the test
// holds on any machine. The page must show it in place of the general text 6929.
TEST(AboutBox, CtrlRNamesTheStoresDataFolderOfTheOpenBook) {
    TesFileWindow window;
    BackSession session = 0;
    ASSERT_NE(BackSessionOpen(window.Hwnd(), &session), 0);
    window.Data()->StoreSession = session;
    char folder[MAX_PATH + 1] = "";
    BackDirCache cache = BackDirCacheOpen(session);
    ASSERT_TRUE(cache);
    ASSERT_TRUE(BackDataDirGet(cache, folder, MAX_PATH));
    BackDirCacheClose(cache);
    ASSERT_NE(folder[0], 0);
    TesScriptedDialogs dialogs;
    std::vector<std::string> shown;
    dialogs.Answer(IDOK, [&](HWND d) {
        PressOnOk(d, 'R', true);
        shown = Texts(d);
    });
    EXPECT_EQ(BookRunAbout(window.Hwnd()), 1);
    // The window lets go of the session before it is closed, so its data holds no ended handle.
    window.Data()->StoreSession = 0;
    BackSessionClose(session);
    ASSERT_EQ(shown.size(), 16u);
    EXPECT_EQ(shown[2], std::string("Data folder: ") + folder) << "the real folder, not " << TesString(6929);
    EXPECT_NE(shown[2], "Data folder: " + TesString(6929));
    EXPECT_EQ(shown[3], "Installed for this computer");
    EXPECT_EQ(shown[0], "");
    EXPECT_EQ(shown[1], "");
}

// The same window is used twice: without a book Ctrl+S must change none of the texts, with one it
// fills the summary page.
TEST(AboutBox, CtrlSShowsTheOpenBooksSummaryAndNothingWithoutABook) {
    TesTempDir dir;
    TesFileWindow window;
    std::vector<std::string> noBook, before;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND d) {
        before = Texts(d);
        PressOnOk(d, 'S', true);
        noBook = Texts(d);
    });
    EXPECT_EQ(BookRunAbout(window.Hwnd()), 1);
    EXPECT_EQ(noBook, before);
    std::string path = TesMakeNamedBook(dir.File("summary.ts5"));
    ASSERT_EQ(window.Open(path), PUMP_CONTINUE) << UtilGetErrorCode();
    ASSERT_NE(window.Data()->BookFile, 0);
    // The summary is of the first section instance's file; this window starts no sections.
    SectionInstance first = {};
    first.bookFile = window.Data()->BookFile;
    window.Data()->SectionInstances = &first;
    std::vector<std::string> summary;
    dialogs.Answer(IDOK, [&](HWND d) {
        PressOnOk(d, 'S', true);
        summary = Texts(d);
    });
    EXPECT_EQ(BookRunAbout(window.Hwnd()), 1);
    ASSERT_EQ(summary.size(), 16u);
    for (int i : {0, 1, 2, 3}) EXPECT_EQ(summary[i], "") << i;
    EXPECT_EQ(summary[4].rfind("Summary information for ", 0), 0u) << summary[4];
    const char* labels[] = {"Creation Date:", "Backup Date:", "Compaction Date:", "Archive Date:", "Upgrade Date:"};
    // Labels and values alternate from index 5: labels at 5, 7, 9, 11 and 13 (controls 201 to
    // 209), values one further. Index 6 is thus the creation date.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(summary[5 + 2 * i], labels[i]);
    EXPECT_NE(summary[6], "") << "the creation date";
    // The instance is a local of this test, so the pointer is cleared before the window closes.
    window.Data()->SectionInstances = nullptr;
    window.Close();
}
