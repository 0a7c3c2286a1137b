// The preferences dialog on real windows under the display, with the registry of the test
// prefix and real books on disk: what OK writes and refuses, Cancel after the language
// question, the page the Web addresses section asks for, the register of web addresses rebuilt
// from the listed books, and what the dialog shows.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/startup.h"
#include "bookfile/bookfile.h"
#include "bookfile/bookfile_handlers.h"
#include "bookfile/language.h"
#include "bookfile/prefs_dialog_res.h"
#include "framework/section_instance.h"
#include "dialogs.h"
#include "file_fixture.h"
#include "pixels.h"
#include "render/settings.h"
#include "schema.h"

namespace {

const char kSetupKey[] = "Software\\Kelva\\Tessarine\\99.1\\UserSetup";
const char kSettingsKey[] = "Software\\Kelva\\Tessarine\\99.1\\Settings";
const char kPathsKey[] = "Software\\Kelva\\Tessarine\\99.1\\Paths";
const char kIntlKey[] = "Software\\Kelva\\Tessarine\\99.1\\International";
// Registry key names ignore case, so this "Url" and the "URL" of the next path are the same parent
// key.
const char kUrlFilesKey[] = "Software\\Kelva\\Tessarine\\99.1\\Url\\UrlFiles";
const char kUrlsKey[] = "Software\\Kelva\\Tessarine\\99.1\\URL\\URLs";

// Empties a key and then removes it; a missing key is passed over. The value names of the two web
// keys are file paths and addresses, hence the longer name buffer.
void RemoveKey(const char* path) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        char name[512];
        DWORD size = sizeof name;
        // Each deletion moves the remaining values down, so index 0 is read until none is left.
        // The call overwrites size with the name's length, so it is set again each time.
        while (RegEnumValueA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
            RegDeleteValueA(key, name);
            size = sizeof name;
        }
        RegCloseKey(key);
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, path);
}

// Every value of a key, by name (texts as they are, numbers in decimal).
std::map<std::string, std::string> KeyValues(const char* path) {
    // A missing key and a key without values both give an empty map, so tests can use empty() for
    // "nothing was written".
    std::map<std::string, std::string> values;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD i = 0;; ++i) {
        char name[512] = "";
        BYTE data[1024] = {};
        // One byte less than the buffer is offered, and the buffer starts as zeros, so the text
        // ends in a zero even if the stored data does not.
        DWORD nameSize = sizeof name, dataSize = sizeof data - 1, type = 0;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
        // Numbers become decimal text, so a DWORD of 4 compares equal to "4" in the expectations
        // below.
        values[name] = type == REG_DWORD ? std::to_string(*(DWORD*)data) : std::string((const char*)data);
    }
    RegCloseKey(key);
    return values;
}

void PutString(const char* path, const char* name, const char* text) {
    UtilWriteProfileString(path, name, text, nullptr, UTIL_PROFILE_USER);
}

// The keys the dialog reads and writes, empty at the start and the end of each test; the
// International values are put back as they were.
struct PrefsKeys {
    // A member initialiser runs before the constructor's body, so this copy is taken before
    // anything is cleared. Clear leaves the International key alone; only the destructor writes to
    // it.
    std::map<std::string, std::string> international = KeyValues(kIntlKey);
    PrefsKeys() { Clear(); }
    ~PrefsKeys() {
        Clear();
        for (const auto& [name, text] : international) {
            HKEY key;
            if (RegCreateKeyExA(HKEY_CURRENT_USER, kIntlKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                nullptr) == ERROR_SUCCESS) {
                // The size counts the closing zero, as the registry expects for texts. The copy
                // holds text only, so each value goes back as REG_EXPAND_SZ.
                RegSetValueExA(key, name.c_str(), 0, REG_EXPAND_SZ, (const BYTE*)text.c_str(), (DWORD)text.size() + 1);
                RegCloseKey(key);
            }
        }
    }
    static void Clear() {
        for (const char* key : {kSetupKey, kSettingsKey, kPathsKey, kUrlFilesKey, kUrlsKey}) RemoveKey(key);
        // The dialog finds its folders through this global path, so it is reset together with the
        // keys.
        strcpy(g_App.PathsKey, kPathsKey);
    }
};

// A named book with one web-address section whose cards are (address, needs a login).
std::string MakeWebAddressBook(const std::string& path, const std::vector<std::pair<const char*, int>>& cards) {
    TesMakeNamedBook(path);
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    VIRTUALFILE name{};
    EXPECT_TRUE(PlatformFileToVF(&name, nullptr, path.c_str()));
    BackFile file = BackFileOpenTagged(nullptr, 0, &name, kTags, 0, nullptr, 5, 66);
    AppFreeVirtualFile(&name);
    EXPECT_GT(file, 0);
    // EXPECT_GT reports a failure but does not leave the function, and ASSERT cannot be used in a
    // function that returns a value, so the early return is explicit.
    if (file <= 0) return path;
    // A section takes three steps: its own table, the URL table made for it, and a row in
    // __SECTIONS that gives its name, type and sequence.
    BackTable table = ConvCreateSectionTable(file, "Web", 2304, "", "", 0, 0);
    EXPECT_GT(table, 0);
    if (table > 0) BackTableClose(table, 0);
    EXPECT_TRUE(ConvCreateUrlTable(nullptr, file, "Web", 0));
    BackTable sections = BackTableOpen(file, "__SECTIONS");
    BackRecord row = BackRecCreate(sections);
    // The type is the same 2304 that the section table was created with above.
    const DWORD type = 2304, sequence = 1;
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_TABLE_NAME, "Web", -1));
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_TYPE, &type, 1));
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_SEQUENCE, &sequence, 1));
    EXPECT_TRUE(BackRecWrite(row, 1));
    BackRecClose(row, 0);
    BackTableClose(sections, 0);
    table = BackTableOpen(file, "Web");
    for (const auto& [address, login] : cards) {
        BackRecord card = BackRecCreate(table);
        const int needs = login;
        // Field 8 takes the login flag and field 14 the address. The rebuild test below depends on
        // both.
        EXPECT_TRUE(BackFieldSet(card, 8, &needs, 1));
        EXPECT_TRUE(BackFieldSet(card, 14, address, -1));
        EXPECT_TRUE(BackRecWrite(card, 1));
        BackRecClose(card, 0);
    }
    BackTableClose(table, 0);
    BackFileFlush(file);
    // The book is closed again before the path is returned, so the dialog under test opens it from
    // disk by itself.
    BackFileClose(file);
    return path;
}

// CheckRadioButton and GetDlgItem look at the direct children of the window they are given, so
// they need the tab page and not the dialog. A control that is not found gives a null page.
HWND PageOf(HWND dialog, int control) { return GetParent(UtilGetTabItem(dialog, control)); }

// Looks a control up across the tab pages by its id. Ids can repeat between pages, as 1057 does,
// and then GetDlgItem on the right page is needed instead.
HWND ControlOf(HWND dialog, int id) { return UtilGetTabItem(dialog, id); }

// Sends the notification a click would cause and returns when the dialog has handled it. It does
// not change the button's check mark, so tests set radio buttons and check boxes themselves first.
void ClickButton(HWND dialog, int id) {
    HWND control = ControlOf(dialog, id);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)control);
}

void PumpAWhile() {
    MSG message;
    // Five rounds with pauses of 20 ms give about a tenth of a second, so messages that arrive
    // after the queue was first emptied, such as late paints, are handled too.
    for (int round = 0; round < 5; ++round) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(20);
    }
}

// The page whose window is showing.
HWND ShownPageOf(HWND dialog) {
    // Tabs are tried from 0 until one has no page; null then means that no page is showing.
    for (int tab = 0;; ++tab) {
        HWND page = UtilGetTabPage(dialog, tab);
        if (!page) return nullptr;
        // The dialog itself may not be on the screen yet: the page's own style says.
        if (GetWindowLongA(page, GWL_STYLE) & WS_VISIBLE) return page;
    }
}

// Gives each test cleared registry keys, a backup folder, and an open book in a real window. A
// test scripts the answers first and then starts the dialog, either through Run or by sending the
// menu command to the window.
class PrefsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The number fields of the alarms page, as the program registers them at start.
        WNDCLASSA known = {};
        // Asked before UtilControlsInit, because afterwards the class exists in either case and
        // TearDown could not tell whether to unregister it.
        controlsBefore = GetClassInfoA(GetModuleHandleA(nullptr), UTIL_CLASS_NUM_FIELD, &known) != FALSE;
        ASSERT_TRUE(UtilControlsInit());
        // Backups go to a folder of their own: beside the books OK would refuse them.
        CreateDirectoryA(dir.File("Backups").c_str(), nullptr);
        PutString(kPathsKey, TesString(27114).c_str(), dir.File("Backups").c_str());
        book = TesMakeNamedBook(dir.File("Prefs.TS6"));
        ASSERT_EQ(window.Open(book), PUMP_CONTINUE);
        window.Data()->Preferences.CreateBackup = 0;
    }
    void TearDown() override {
        // Later tests of this program count on the classes being left as they found them.
        if (!controlsBefore) UtilControlsTerm();
        // The streamed part is evaluated only when the check fails, so the first entry exists
        // whenever it is read. The same holds for the begin() and [0] messages in the tests below.
        EXPECT_TRUE(unexpected.Shown().empty()) << unexpected.Shown()[0];
        // Data() is checked because TearDown also runs after an ASSERT stopped SetUp early. The
        // field is set again since the dialog may have changed it during the test.
        if (window.Data()) window.Data()->Preferences.CreateBackup = 0;
    }

    // The dialog as a caller runs it (web: the Web addresses section's request).
    int Run(bool web = false) {
        // Builds the same WM_COMMAND 1011 that the menu sends and calls the handler directly, so
        // its result can be checked: 1 after OK, 2 after Cancel, -1 when it threw.
        PumpMsg msg = {};
        msg.window = window.Hwnd();
        msg.message = WM_COMMAND;
        msg.wParam = 1011;
        uintptr_t data[PUMP_CALLER_WORDS] = {};
        // The fourth caller word carries the request of the Web addresses section; 1 asks for the
        // web page.
        data[3] = web ? 1 : 0;
        // An exception becomes an ordinary test failure here, so the remaining tests still run.
        try {
            return PrefsRunSetupDialog(&msg, data);
        } catch (CTesException* error) {
            ADD_FAILURE() << "the dialog failed: " << error->m_text;
            UtilClearError();
            return -1;
        }
    }

    bool controlsBefore = false;
    // Members are destroyed in reverse order: the window closes before the folder with its book
    // goes, and the registry keys are cleared last.
    PrefsKeys keys;
    // A test that expects boxes declares its own catcher, which then receives them, so this one
    // stays empty and TearDown's check still holds.
    TesScriptedMessageBoxes unexpected;  // none is expected unless a test says so
    TesTempDir dir;
    TesFileWindow window;
    std::string book;
};

} // namespace

TEST_F(PrefsDialogTest, TheBooksCommandRunsTheDialogAndOkWritesThePreferences) {
    TesScriptedDialogs dialogs;
    std::string caption;
    // The function runs while the dialog is open, before the given button ends it, so it can fill
    // in controls that OK then reads.
    dialogs.Answer(IDOK, [&](HWND d) {
        char text[64] = "";
        GetWindowTextA(d, text, sizeof text);
        caption = text;
        CheckRadioButton(PageOf(d, IDC_PREFS_START_NEW), IDC_PREFS_OPEN_START, IDC_PREFS_START_NEW, IDC_PREFS_OPEN_START);
        SetWindowTextA(ControlOf(d, IDC_PREFS_START_FILE), "C:\\Books\\Work.TS6");
        SetWindowTextA(ControlOf(d, IDC_PREFS_TEMPLATE_FILE), "C:\\Books\\Template.TS6");
        SetWindowTextA(ControlOf(d, IDC_PREFS_WEB_SERVER), "proxy.example");
        SetWindowTextA(ControlOf(d, IDC_PREFS_BACKUP_FOLDER), dir.Path().c_str());
    });
    // The command as the menu sends it reaches the book's handler.
    SendMessageA(window.Hwnd(), WM_COMMAND, 1011, 0);
    // Without this check a command that opened no dialog would show up merely as a row of missing
    // values.
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(caption, "Preferences");
    // Reading an absent name from the map yields an empty text, so a value that was not written
    // fails its comparison instead of ending the test.
    auto setup = KeyValues(kSetupKey);
    EXPECT_EQ(setup["OpenFile"], "C:\\Books\\Work.TS6");
    EXPECT_EQ(setup["Start With New Tessarine"], "0");
    EXPECT_EQ(setup.count("LastTab"), 1u);
    EXPECT_EQ(KeyValues(kSettingsKey)["DefaultNewFile"], "C:\\Books\\Template.TS6");
    EXPECT_EQ(KeyValues(kSettingsKey)[TesString(IDS_PREFS_WEB_SERVER_NAME)], "proxy.example");
    EXPECT_EQ(KeyValues(kPathsKey)[TesString(27114)], dir.Path());
    // OK must also update the open window's preferences, not just the registry.
    EXPECT_STREQ(window.Data()->Preferences.BackupFolder, dir.Path().c_str());
}

TEST_F(PrefsDialogTest, EqualDataAndBackupFoldersAreReportedAndNothingIsWritten) {
    TesScriptedMessageBoxes boxes;
    TesScriptedDialogs dialogs;
    bool stayedOpen = false;
    std::map<std::string, std::string> setupAfterOk, settingsAfterOk, pathsAfterOk;
    // SetUp has already stored a backup folder, so this key is compared with its earlier state and
    // not with an empty one.
    const auto pathsBefore = KeyValues(kPathsKey);
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        CheckRadioButton(PageOf(d, IDC_PREFS_START_NEW), IDC_PREFS_OPEN_START, IDC_PREFS_START_NEW, IDC_PREFS_OPEN_START);
        // The other fields are valid and on several pages, so OK would have something to write to
        // each key if it did not check the folders first.
        SetWindowTextA(ControlOf(d, IDC_PREFS_START_FILE), "C:\\Books\\Work.TS6");
        SetWindowTextA(ControlOf(d, IDC_PREFS_TEMPLATE_FILE), "C:\\Books\\Template.TS6");
        SetWindowTextA(ControlOf(d, IDC_PREFS_WEB_SERVER), "proxy.example");
        SetWindowTextA(ControlOf(d, IDC_PREFS_DATA_FOLDER), "C:\\Shared\\Books");
        // Differs from the data folder in letter case alone, so a comparison that respects case
        // would let it through.
        SetWindowTextA(ControlOf(d, IDC_PREFS_BACKUP_FOLDER), "c:\\shared\\BOOKS");
        ClickButton(d, IDOK);
        stayedOpen = IsWindow(d) != FALSE;
        // The keys are read between the refused OK and the Cancel, so the result belongs to OK
        // alone.
        setupAfterOk = KeyValues(kSetupKey);
        settingsAfterOk = KeyValues(kSettingsKey);
        pathsAfterOk = KeyValues(kPathsKey);
    });
    EXPECT_EQ(Run(), 2);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.Count(), 1u);
    // The message quotes the backup folder as it was typed, not in the spelling of the data
    // folder.
    EXPECT_NE(boxes.Shown()[0].find("c:\\shared\\BOOKS"), std::string::npos) << boxes.Shown()[0];
    EXPECT_TRUE(setupAfterOk.empty()) << setupAfterOk.begin()->first;
    EXPECT_TRUE(settingsAfterOk.empty()) << settingsAfterOk.begin()->first;
    EXPECT_EQ(pathsAfterOk, pathsBefore);
    EXPECT_STREQ(window.Data()->Preferences.OpenFile, "");
}

// On a new installation both folders are the program's own; OK must still save the rest.
TEST_F(PrefsDialogTest, TheProgramsFolderShownForBothFoldersDoesNotStopOk) {
    // SetUp stored a backup folder and the window has loaded it. Both copies are removed so that
    // the dialog falls back to the program's folder.
    RemoveKey(kPathsKey);
    window.Data()->Preferences.BackupFolder[0] = 0;
    std::string shownData, shownBackups;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND d) {
        char text[MAX_PATH + 1] = "";
        GetWindowTextA(ControlOf(d, IDC_PREFS_DATA_FOLDER), text, sizeof text);
        shownData = text;
        GetWindowTextA(ControlOf(d, IDC_PREFS_BACKUP_FOLDER), text, sizeof text);
        shownBackups = text;
        SetWindowTextA(ControlOf(d, IDC_PREFS_WEB_SERVER), "proxy.example");
    });
    SendMessageA(window.Hwnd(), WM_COMMAND, 1011, 0);
    ASSERT_EQ(dialogs.Count(), 1u);
    ASSERT_FALSE(shownData.empty());
    // This is the condition under test: if the two folders differed, OK would have no reason to
    // refuse and the checks below would prove nothing.
    ASSERT_EQ(_stricmp(shownData.c_str(), shownBackups.c_str()), 0) << shownData << " / " << shownBackups;
    EXPECT_EQ(KeyValues(kSettingsKey)[TesString(IDS_PREFS_WEB_SERVER_NAME)], "proxy.example");
    // 27110 names the data folder's value and 27114 the backup folder's. Both are written although
    // they are equal.
    EXPECT_EQ(KeyValues(kPathsKey)[TesString(27110)], shownData);
    EXPECT_EQ(KeyValues(kPathsKey)[TesString(27114)], shownBackups);
}

// Each cursor set chosen shows its own preview cursor of the resource library.
TEST_F(PrefsDialogTest, EachCursorSetShowsItsPreviewCursor) {
    TesScriptedDialogs dialogs;
    std::vector<HICON> shown, expected;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        for (int set = 0; set < 3; ++set) {
            CheckRadioButton(PageOf(d, IDC_PREFS_CURSORS_0), IDC_PREFS_CURSORS_0, IDC_PREFS_CURSORS_2,
                             IDC_PREFS_CURSORS_0 + set);
            // CheckRadioButton moves the mark without notifying the dialog, so the click has to be
            // sent for the preview to change.
            ClickButton(d, IDC_PREFS_CURSORS_0 + set);
            shown.push_back((HICON)SendMessageA(ControlOf(d, IDC_PREFS_CURSOR_PREVIEW), STM_GETICON, 0, 0));
            // The sets use cursor ids 1, 1001 and 2001. LoadCursorA returns the same shared handle
            // for a resource that is already loaded, so the handles can be compared directly.
            expected.push_back(LoadCursorA(UtilGetResourceModule(), MAKEINTRESOURCEA(1 + 1000 * set)));
        }
    });
    EXPECT_EQ(Run(), 2);
    ASSERT_EQ(shown.size(), 3u);
    for (int set = 0; set < 3; ++set) {
        // Without this, a missing cursor and an empty preview would both be null and count as
        // equal.
        EXPECT_NE(expected[set], nullptr) << "set " << set;
        EXPECT_EQ(shown[set], expected[set]) << "set " << set;
    }
}

TEST_F(PrefsDialogTest, AnEmptyStartBookKeepsTheDialogOnTheStartPage) {
    TesScriptedMessageBoxes boxes;
    TesScriptedDialogs dialogs;
    HWND shown = nullptr, startPage = nullptr;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        // Another page is brought up first, so finding the start page on show proves that the
        // refused OK switched to it.
        UtilSelectTabPage(GetDlgItem(d, IDC_PREFS_TABS), 2);
        CheckRadioButton(PageOf(d, IDC_PREFS_START_NEW), IDC_PREFS_OPEN_START, IDC_PREFS_START_NEW, IDC_PREFS_OPEN_START);
        // Blanks alone must count as no book.
        SetWindowTextA(ControlOf(d, IDC_PREFS_START_FILE), "   ");
        ClickButton(d, IDOK);
        shown = ShownPageOf(d);
        startPage = PageOf(d, IDC_PREFS_START_FILE);
    });
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(shown, startPage);
    EXPECT_TRUE(KeyValues(kSetupKey).empty());
}

TEST_F(PrefsDialogTest, CancelPutsBackTheLanguageValuesTheLanguageQuestionChanged) {
    struct Value {
        const char* name;
        const char* text;
    } start[] = {{"PromptForLanguage", "0"}, {"CurrentLanguage", "DEU|49"}, {"CurrentRegion", "DEU|49"}};
    HKEY key;
    // Creates the key if it is missing and opens it otherwise, as a fresh prefix may not have it
    // yet.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kIntlKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const Value& v : start)
        RegSetValueExA(key, v.name, 0, REG_EXPAND_SZ, (const BYTE*)v.text, (DWORD)strlen(v.text) + 1);
    RegCloseKey(key);
    // A book of the program's own language needs no question: its button is gone.
    {
        TesScriptedDialogs dialogs;
        // Starts as true, so the check fails if the scripted function did not run at all.
        bool button = true;
        dialogs.Answer(IDCANCEL, [&](HWND d) { button = ControlOf(d, IDC_PREFS_LANGUAGE) != nullptr; });
        EXPECT_EQ(Run(), 2);
        EXPECT_FALSE(button);
    }
    // A book made in German keeps it.
    const LCID kept = GetThreadLocale();
    // The new book takes its language from the thread's locale. The locale is put back at once, so
    // the dialog itself runs under the usual one.
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT));
    const std::string german = TesMakeNamedBook(dir.File("Deutsch.TS6"));
    SetThreadLocale(kept);
    ASSERT_EQ(window.Open(german), PUMP_CONTINUE);
    window.Data()->Preferences.CreateBackup = 0;
    TesScriptedDialogs dialogs;
    std::map<std::string, std::string> changed;
    // Answers are used in the order in which dialogs open. Clicking the language button opens the
    // question inside this function, so it takes the second answer, which must be queued before
    // Run.
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        // A failed ASSERT leaves just this function; the dialog still gets its Cancel and the test
        // goes on.
        ASSERT_NE(ControlOf(d, IDC_PREFS_LANGUAGE), nullptr) << "a German book keeps the language button";
        ClickButton(d, IDC_PREFS_LANGUAGE);
        // Taken after the question was answered and before Cancel, so it shows the values that
        // Cancel has to undo.
        changed = KeyValues(kIntlKey);
    });
    // The language question, answered with the program's own language.
    dialogs.Answer(IDOK, [](HWND d) { CheckRadioButton(d, 1000, 1001, 1000); });
    EXPECT_EQ(Run(), 2);
    ASSERT_EQ(dialogs.Count(), 2u);
    EXPECT_EQ(changed["CurrentLanguage"], TesString(150)) << "the question wrote its answer";
    auto after = KeyValues(kIntlKey);
    // All three start values are compared, including PromptForLanguage, not just the language the
    // question replaced.
    for (const Value& v : start) EXPECT_EQ(after[v.name], v.text) << v.name;
}

TEST_F(PrefsDialogTest, TheWebAddressesSectionGetsTheWebPageWhateverTheLastPageWas) {
    // Each stored page is tried with and without the web request. The rows without it show that
    // the stored page is otherwise honoured, so the web rows cannot pass by chance.
    struct Case {
        bool web;
        int lastTab;       // page index stored as "LastTab"
        int shownControl;  // a control of the page expected on show
    } cases[] = {
        {true, 2, IDC_PREFS_WEB_CHOICE},
        {false, 2, IDC_PREFS_DATA_FOLDER},
        {true, 4, IDC_PREFS_WEB_CHOICE},
        {false, 4, IDC_PREFS_TUNE},
    };
    for (const Case& c : cases) {
        // The value is a page index, not a tab position: 2 leads to the page with the data folder
        // and 4 to the one with the tune.
        UtilWriteProfileInt(kSetupKey, "LastTab", c.lastTab, nullptr, UTIL_PROFILE_USER);
        TesScriptedDialogs dialogs;
        HWND shown = nullptr, expected = nullptr;
        dialogs.Answer(IDCANCEL, [&](HWND d) {
            shown = ShownPageOf(d);
            expected = PageOf(d, c.shownControl);
        });
        EXPECT_EQ(Run(c.web), 2);
        // A control that was not found gives a null page, which could otherwise equal a null shown
        // page.
        EXPECT_NE(expected, nullptr);
        EXPECT_EQ(shown, expected) << c.web << " " << c.lastTab;
    }
}

TEST_F(PrefsDialogTest, OkStoresThePageShownAsTheLastPage) {
    TesScriptedDialogs dialogs;
    // Tabs are counted from 0 here, so 3 is the fourth tab. Storing the tab position instead of
    // the page index would give 3 where 4 is expected.
    dialogs.Answer(IDOK, [&](HWND d) { UtilSelectTabPage(GetDlgItem(d, IDC_PREFS_TABS), 3); });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(KeyValues(kSetupKey)["LastTab"], "4") << "the alarms page, index 4, sits on the fourth tab";
}

TEST_F(PrefsDialogTest, AChangedBookListRebuildsTheRegisterOfWebAddresses) {
    const std::string first = MakeWebAddressBook(dir.File("First.TS6"), {{"http://a.example/login?user=1", 1},
                                                                   {"http://b.example/", 0},
                                                                   {"https://c.example/x?y=2&z=3", 1}});
    const std::string second = MakeWebAddressBook(dir.File("Second.TS6"), {{"http://d.example/p", 1}});
    // Removing a book and checking the re-index box are the two ways tried here to make OK rebuild
    // the register.
    struct Case {
        const char* what;
        bool removeSecond;  // else the re-index box is checked
        std::map<std::string, std::string> urls;
        std::vector<std::string> files;
    } cases[] = {
        {"second removed", true,
         {{"http://a.example/login", first}, {"https://c.example/x", first}},
         {first}},
        {"indexed again", false,
         {{"http://a.example/login", first}, {"https://c.example/x", first}, {"http://d.example/p", second}},
         {first, second}},
    };
    for (const Case& c : cases) {
        // The previous round's OK rewrote both keys, so each round sets them up afresh.
        RemoveKey(kUrlsKey);
        RemoveKey(kUrlFilesKey);
        // The path of a listed book is the value's name, and its text is empty.
        PutString(kUrlFilesKey, first.c_str(), "");
        PutString(kUrlFilesKey, second.c_str(), "");
        // Neither book holds this address, so it must be gone afterwards. Adding to the register
        // without emptying it would leave it there.
        PutString(kUrlsKey, "http://stale.example/", first.c_str());
        TesScriptedDialogs dialogs;
        std::vector<std::string> listed;
        dialogs.Answer(IDOK, [&](HWND d) {
            HWND list = ControlOf(d, IDC_PREFS_WEB_BOOKS);
            for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
                char text[MAX_PATH] = "";
                SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
                listed.push_back(text);
            }
            // No book is selected when the dialog opens, so there is nothing to remove yet.
            EXPECT_FALSE(IsWindowEnabled(ControlOf(d, IDC_PREFS_WEB_REMOVE)));
            if (c.removeSecond) {
                // Selecting by message sends no LBN_SELCHANGE, so the notification follows by
                // hand; it is what turns the Remove button on. The -1 makes the search start at
                // the top of the list.
                SendMessageA(list, LB_SETCURSEL, (WPARAM)SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1,
                                                                      (LPARAM)second.c_str()), 0);
                SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_PREFS_WEB_BOOKS, LBN_SELCHANGE), (LPARAM)list);
                EXPECT_TRUE(IsWindowEnabled(ControlOf(d, IDC_PREFS_WEB_REMOVE)));
                ClickButton(d, IDC_PREFS_WEB_REMOVE);
            } else {
                // The check mark is set first because ClickButton only notifies; the handler then
                // finds the box checked.
                SendMessageA(ControlOf(d, IDC_PREFS_WEB_REINDEX), BM_SETCHECK, BST_CHECKED, 0);
                ClickButton(d, IDC_PREFS_WEB_REINDEX);
            }
        });
        EXPECT_EQ(Run(true), 1) << c.what;
        EXPECT_EQ(listed.size(), 2u) << c.what;
        // Whole maps are compared, so an extra address such as b.example or the stale one fails as
        // well as a missing one.
        EXPECT_EQ(KeyValues(kUrlsKey), c.urls) << c.what;
        auto files = KeyValues(kUrlFilesKey);
        std::vector<std::string> names;
        for (const auto& [name, text] : files) {
            names.push_back(name);
            EXPECT_EQ(text, "") << name;
        }
        std::vector<std::string> expected = c.files;
        // The names come out of a std::map in sorted order, so the expected list is sorted the
        // same way before the comparison.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected) << c.what;
    }
}

// A changed list of web-address books naming one the store cannot open (gone, or no book at
// all) is refused before anything is written: the user is told which, the web page shows it
// chosen, and Cancel then leaves every value as it was.
TEST_F(PrefsDialogTest, AListedBookThatCannotBeOpenedIsRefusedBeforeAnythingIsWritten) {
    const std::string good = MakeWebAddressBook(dir.File("Good.TS6"), {{"http://a.example/", 1}});
    const std::string notABook = dir.File("Notes.TS6");
    {
        FILE* f = fopen(notABook.c_str(), "wb");
        ASSERT_TRUE(f);
        fputs("no book at all", f);
        fclose(f);
    }
    const struct {
        const char* what;
        std::string unopened;
    } cases[] = {
        {"a book that is gone", dir.File("Gone.TS6")},
        {"a file that is no book", notABook},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveKey(kUrlFilesKey);
        RemoveKey(kUrlsKey);
        PutString(kUrlFilesKey, good.c_str(), "");
        PutString(kUrlFilesKey, c.unopened.c_str(), "");
        // The good book does not contain this address, so it survives only if the register was not
        // emptied.
        PutString(kUrlsKey, "http://kept.example/", good.c_str());
        const auto filesBefore = KeyValues(kUrlFilesKey);
        const auto pathsBefore = KeyValues(kPathsKey);
        TesScriptedMessageBoxes boxes;
        TesScriptedDialogs dialogs;
        bool stayedOpen = false;
        std::string chosen;
        bool webShown = false;
        std::map<std::string, std::string> setupAfterOk, settingsAfterOk, pathsAfterOk, filesAfterOk, urlsAfterOk;
        dialogs.Answer(IDCANCEL, [&](HWND d) {
            // Fields on several pages are changed, so an OK that wrote anything before checking
            // the books would leave a trace in one of the keys read below.
            CheckRadioButton(PageOf(d, IDC_PREFS_START_NEW), IDC_PREFS_OPEN_START, IDC_PREFS_START_NEW,
                             IDC_PREFS_OPEN_START);
            SetWindowTextA(ControlOf(d, IDC_PREFS_START_FILE), "C:\\Books\\Work.TS6");
            SetWindowTextA(ControlOf(d, IDC_PREFS_TEMPLATE_FILE), "C:\\Books\\Template.TS6");
            SetWindowTextA(ControlOf(d, IDC_PREFS_WEB_SERVER), "proxy.example");
            SetWindowTextA(ControlOf(d, IDC_PREFS_BACKUP_FOLDER), dir.Path().c_str());
            // The list itself is not edited; checking the re-index box is what makes OK open the
            // listed books.
            SendMessageA(ControlOf(d, IDC_PREFS_WEB_REINDEX), BM_SETCHECK, BST_CHECKED, 0);
            ClickButton(d, IDC_PREFS_WEB_REINDEX);
            ClickButton(d, IDOK);
            stayedOpen = IsWindow(d) != FALSE;
            HWND list = ControlOf(d, IDC_PREFS_WEB_BOOKS);
            // LB_ERR means that no entry is selected. The text then stays empty and the comparison
            // with the unopened book fails.
            const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
            char text[MAX_PATH + 1] = "";
            if (at != LB_ERR) SendMessageA(list, LB_GETTEXT, (WPARAM)at, (LPARAM)text);
            chosen = text;
            webShown = ShownPageOf(d) == PageOf(d, IDC_PREFS_WEB_BOOKS);
            setupAfterOk = KeyValues(kSetupKey);
            settingsAfterOk = KeyValues(kSettingsKey);
            pathsAfterOk = KeyValues(kPathsKey);
            filesAfterOk = KeyValues(kUrlFilesKey);
            urlsAfterOk = KeyValues(kUrlsKey);
        });
        EXPECT_EQ(Run(true), 2);
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Shown()[0].find(c.unopened), std::string::npos) << boxes.Shown()[0];
        EXPECT_EQ(chosen, c.unopened) << "the book is chosen in the list, ready to be removed";
        EXPECT_TRUE(webShown);
        EXPECT_TRUE(setupAfterOk.empty()) << setupAfterOk.begin()->first;
        EXPECT_TRUE(settingsAfterOk.empty()) << settingsAfterOk.begin()->first;
        EXPECT_EQ(pathsAfterOk, pathsBefore);
        EXPECT_EQ(filesAfterOk, filesBefore);
        // Presence and a size of 1 together show that the register was neither emptied nor
        // extended.
        EXPECT_EQ(urlsAfterOk.count("http://kept.example/"), 1u);
        EXPECT_EQ(urlsAfterOk.size(), 1u);
        EXPECT_STREQ(window.Data()->Preferences.OpenFile, "");
        // Read again after Run has returned, to cover the Cancel as well as the refused OK.
        EXPECT_EQ(KeyValues(kSetupKey).size(), 0u) << "Cancel wrote nothing either";
    }
}

TEST_F(PrefsDialogTest, AnUnchangedBookListLeavesTheRegisterAlone) {
    // This test puts no web addresses into the fixture's book, so a rebuild would lose the entry
    // stored on the next line. Its survival shows that OK did not rebuild.
    PutString(kUrlFilesKey, book.c_str(), "");
    PutString(kUrlsKey, "http://kept.example/", book.c_str());
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK);
    EXPECT_EQ(Run(true), 1);
    EXPECT_EQ(KeyValues(kUrlsKey).count("http://kept.example/"), 1u);
}

TEST_F(PrefsDialogTest, WithoutABrowserEngineTheWebControlsStayOnAndTheValuesAreStoredAsTyped) {
    // Labels are listed along with their fields, so a row that is only partly disabled is noticed
    // too.
    const int proxyRows[] = {IDC_PREFS_WEB_SERVER, IDC_PREFS_WEB_PORT, IDC_PREFS_WEB_BYPASS, IDC_PREFS_WEB_GROUP,
                             IDC_PREFS_WEB_SERVER_LABEL, IDC_PREFS_WEB_PORT_LABEL, IDC_PREFS_WEB_BYPASS_LABEL};
    // The choice is stored as a number and the port as text, the two forms the dialog has to load
    // here.
    UtilWriteProfileInt(kSettingsKey, TesString(IDS_PREFS_WEB_CHOICE_NAME).c_str(), 1, nullptr, UTIL_PROFILE_USER);
    PutString(kSettingsKey, TesString(IDS_PREFS_WEB_PORT_NAME).c_str(), "8080");
    TesScriptedDialogs dialogs;
    // Collects the ids that are off instead of stopping at the first; the failure message names
    // one of them.
    std::vector<int> off;
    LRESULT choice = -1;
    std::string port;
    dialogs.Answer(IDOK, [&](HWND d) {
        for (int id : proxyRows)
            if (!IsWindowEnabled(ControlOf(d, id))) off.push_back(id);
        choice = SendMessageA(ControlOf(d, IDC_PREFS_WEB_CHOICE), CB_GETCURSEL, 0, 0);
        char text[64] = "";
        GetWindowTextA(ControlOf(d, IDC_PREFS_WEB_PORT), text, sizeof text);
        port = text;
        SetWindowTextA(ControlOf(d, IDC_PREFS_WEB_SERVER), "proxy.example");
        SetWindowTextA(ControlOf(d, IDC_PREFS_WEB_BYPASS), "*.local;intranet");
        // The choice goes from the loaded 1 to 0, so the stored "0" must come from this dialog.
        // The server and bypass texts have to be stored under that choice as well.
        SendMessageA(ControlOf(d, IDC_PREFS_WEB_CHOICE), CB_SETCURSEL, 0, 0);
    });
    EXPECT_EQ(Run(true), 1);
    EXPECT_TRUE(off.empty()) << off[0];
    EXPECT_EQ(choice, 1);
    EXPECT_EQ(port, "8080");
    auto settings = KeyValues(kSettingsKey);
    EXPECT_EQ(settings[TesString(IDS_PREFS_WEB_CHOICE_NAME)], "0");
    EXPECT_EQ(settings[TesString(IDS_PREFS_WEB_SERVER_NAME)], "proxy.example");
    // The port was not touched: it was loaded into the field and has to come back unchanged.
    EXPECT_EQ(settings[TesString(IDS_PREFS_WEB_PORT_NAME)], "8080");
    EXPECT_EQ(settings[TesString(IDS_PREFS_WEB_BYPASS_NAME)], "*.local;intranet");
}

TEST_F(PrefsDialogTest, ThePlayButtonShowsItsBitmapOnTheDialogOverTheBook) {
    // The book's window has to be on the screen, and large enough to lie under the dialog, for the
    // position and pixel checks below.
    SetWindowPos(window.Hwnd(), HWND_TOP, 0, 0, 900, 700, SWP_SHOWWINDOW);
    UpdateWindow(window.Hwnd());
    // The bitmap as the resource library holds it: its green arrow's pixels.
    HBITMAP bitmap = (HBITMAP)LoadImageA(UtilGetResourceModule(), MAKEINTRESOURCEA(IDB_PREFS_TUNE_PLAY), IMAGE_BITMAP,
                                         0, 0, LR_LOADMAP3DCOLORS);
    ASSERT_NE(bitmap, nullptr);
    TesCanvas source(16, 16);
    HDC bitmapDc = CreateCompatibleDC(source.Dc());
    HGDIOBJ old = SelectObject(bitmapDc, bitmap);
    BitBlt(source.Dc(), 0, 0, 16, 16, bitmapDc, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one is
    // selected back first.
    SelectObject(bitmapDc, old);
    DeleteDC(bitmapDc);
    DeleteObject(bitmap);
    const RECT all = {0, 0, 16, 16};
    const COLORREF green = RGB(0, 128, 0);
    const int arrow = source.CountColour(green, all);
    // If the source had no green, a button without its bitmap would match it with 0 pixels, so a
    // real arrow is required first.
    ASSERT_GT(arrow, 10);

    TesScriptedDialogs dialogs;
    int onScreen = -1;
    HWND over = nullptr, button = nullptr, owner = nullptr;
    RECT place = {}, book = {};
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        UtilSelectTabPage(GetDlgItem(d, IDC_PREFS_TABS), 3);
        // The answer comes before the dialog's loop first shows it.
        ShowWindow(d, SW_SHOW);
        SetForegroundWindow(d);
        // Paints the dialog and its children at once; the pumping that follows handles whatever
        // messages this leaves in the queue.
        RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpAWhile();
        button = ControlOf(d, IDC_PREFS_TUNE_PLAY);
        owner = GetWindow(d, GW_OWNER);
        GetWindowRect(button, &place);
        GetWindowRect(window.Hwnd(), &book);
        POINT middle = {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
        // Gives the topmost window at the middle of the button, so another window lying over it
        // would be found instead.
        over = WindowFromPoint(middle);
        const int w = place.right - place.left, h = place.bottom - place.top;
        TesCanvas shot(w, h);
        // The pixels come from the screen and not from the button's own device context, so they
        // show what is really visible there.
        HDC screen = GetDC(nullptr);
        BitBlt(shot.Dc(), 0, 0, w, h, screen, place.left, place.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
        const RECT inside = {0, 0, w, h};
        onScreen = shot.CountColour(green, inside);
    });
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(owner, window.Hwnd());
    RECT common = {};
    // The common part equals the button's rectangle only when the button lies completely inside
    // the book's window.
    EXPECT_TRUE(IntersectRect(&common, &place, &book) && EqualRect(&common, &place)) << "the button lies over the book";
    EXPECT_EQ(over, button) << "nothing covers the button";
    // The exact count also fails for an arrow that is clipped, stretched or partly covered.
    EXPECT_EQ(onScreen, arrow) << "the screen shows the bitmap's arrow on the button";
    ShowWindow(window.Hwnd(), SW_HIDE);
}

TEST_F(PrefsDialogTest, OkTakesTheAlarmDefaultsAndTheEnvironmentChoices) {
    // OK changes the first day of the week for real, so the settings are read beforehand and put
    // back at the end.
    UtilDateSettings before = {};
    ASSERT_TRUE(UtilGetDateSettings(&before));
    TesScriptedDialogs dialogs;
    std::string singular, plural;
    dialogs.Answer(IDOK, [&](HWND d) {
        // Calendar (kind 1): on, after, a lead of one in the singular, the third unit.
        HWND alarms = PageOf(d, IDC_PREFS_TUNE);
        CheckRadioButton(alarms, 1064, 1065, 1064);
        // Entry 1 of this list means after the event, so CalBefore is expected as 0.
        SendMessageA(ControlOf(d, 1056), CB_SETCURSEL, 1, 0);
        HWND units = GetDlgItem(alarms, 1051);
        char text[64] = "";
        // The same entry is read before and after the lead changes. The default lead for the
        // calendar is 5, so the first reading is the plural.
        SendMessageA(units, CB_GETLBTEXT, 0, (LPARAM)text);
        plural = text;
        // Setting the field's text notifies the page, which then renames the units for a lead of
        // one. The unit is therefore chosen after this step, once the list has its new names.
        SetDlgItemInt(alarms, 1046, 1, FALSE);
        SendMessageA(units, CB_GETLBTEXT, 0, (LPARAM)text);
        singular = text;
        SendMessageA(units, CB_SETCURSEL, 2, 0);
        // To Do (kind 4): off, a lead of 30.
        CheckRadioButton(alarms, 1070, 1071, 1071);
        SetDlgItemInt(alarms, 1049, 30, FALSE);
        // The environment page's own 1057 is the names check box, not the alarms' combo.
        SendMessageA(GetDlgItem(PageOf(d, IDC_PREFS_MUTE), IDC_PREFS_AUTO_COMPLETE), BM_SETCHECK, BST_UNCHECKED, 0);
        CheckRadioButton(PageOf(d, IDC_PREFS_MUTE), IDC_PREFS_CURSORS_0, IDC_PREFS_CURSORS_2, IDC_PREFS_CURSORS_2);
        SendMessageA(ControlOf(d, IDC_PREFS_MUTE), BM_SETCHECK, BST_CHECKED, 0);
        // Always picks a different day: the next one, with 6 wrapping round to 0.
        SendMessageA(ControlOf(d, IDC_PREFS_FIRST_DAY), CB_SETCURSEL, (before.firstDay + 1) % 7, 0);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(singular, plural) << "a lead of one names the units in the singular";
    auto setup = KeyValues(kSetupKey);
    // Lists are stored by their index, so the third unit is "2", and check boxes as "0" or "1".
    // The To Do rows show that a second kind is kept apart from the calendar.
    const struct {
        const char* name;
        const char* value;
    } expected[] = {
        {"DefaultCalAlarms", "1"}, {"CalBefore", "0"}, {"CalOffset", "1"}, {"CalUnits", "2"},
        {"DefaultTodoAlarms", "0"}, {"TodoOffset", "30"}, {"AutoCompleteNames", "0"}, {"Cursor State", "2"},
        {"Mute Tessarine Sounds", "1"},
    };
    for (const auto& e : expected) EXPECT_EQ(setup[e.name], e.value) << e.name;
    UtilDateSettings after = {};
    ASSERT_TRUE(UtilGetDateSettings(&after));
    EXPECT_EQ(after.firstDay, (before.firstDay + 1) % 7);
    UtilSetDateSettings(&before);
}
