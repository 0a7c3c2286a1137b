// The user's preferences on the real registry of the test prefix: the defaults of an empty
// UserSetup key, the folders of the Paths key (also a user profile's own), and what a save
// writes for a book of each store mode.
#include <string.h>

#include "app/startup.h"
#include "bookfile/bookfile.h"
#include "bookfile/user_setup.h"
#include "file_fixture.h"
#include "render/settings.h"

namespace {

// The same path text serves the program's own profile calls (with UTIL_PROFILE_USER) and the
// direct HKEY_CURRENT_USER calls below, so ValueExists sees what the program wrote.
const char kUserSetup[] = "Software\\Kelva\\Tessarine\\99.1\\UserSetup";
const char kPaths[] = "Software\\Kelva\\Tessarine\\99.1\\Paths";

// The values go first and then the key. A missing key skips the loop, and the result of
// RegDeleteKeyA is ignored, so calling this for a key that does not exist does no harm.
void DeleteKey(const char* path) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        char name[256];
        DWORD size = sizeof name;
        // Index 0 is asked for each time because deleting a value moves the rest down; a rising
        // index would skip values. The size is both input and output, so it is reset before the
        // next call, or a longer name would no longer fit.
        while (RegEnumValueA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
            RegDeleteValueA(key, name);
            size = sizeof name;
        }
        RegCloseKey(key);
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, path);
}

// No data is fetched, so a value of any type counts. A missing key and a missing value both give
// false.
bool ValueExists(const char* path, const char* name) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    bool found = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

// The default -12345 stands for a missing value: it differs from each number the tests here
// expect, so a value that was not written fails the comparison.
int ReadInt(const char* name) { return UtilGetProfileInt(kUserSetup, name, -12345, nullptr, UTIL_PROFILE_USER); }

std::string ProgramFolder() {
    char folder[MAX_PATH + 1] = "";
    AppGetProgramFolder(folder, MAX_PATH);
    return folder;
}

// Declared first in each test, so it is destroyed last, after the window. The destructor also
// clears the keys when an ASSERT leaves the test early.
struct CleanKeys {
    CleanKeys() {
        DeleteKey(kUserSetup);
        DeleteKey(kPaths);
        strcpy(g_App.PathsKey, kPaths);
    }
    ~CleanKeys() {
        DeleteKey(kUserSetup);
        DeleteKey(kPaths);
    }
};

TEST(Preferences, AnEmptyUserSetupKeyGivesEveryDefaultAndTheProgramFolder) {
    CleanKeys keys;
    TesFileWindow window;
    AppPreferences& p = window.Data()->Preferences;
    memset(&p, 0x5a, sizeof p); // every field must be written by the load
    ASSERT_EQ(PrefsLoadSettings(window.Hwnd()), 1);
    // The names label failures. The values are copied when the table is built, so it must follow
    // the load. The save mode's default depends on the store: 2 where BackServiceAvailable(6)
    // holds, otherwise 0.
    struct Row {
        const char* name;
        int value;
        int expected;
    } rows[] = {
        { "SaveRadioButtons", p.SaveMode, BackServiceAvailable(6) ? 2 : 0 },
        { "SaveMinutes", p.SaveMinutes, 15 },
        { "ConfirmSave", p.ConfirmSave, 0 },
        { "ClockTodaysDate", p.ClockTodaysDate, 1 },
        { "CreateBackup", p.CreateBackup, 1 },
        { "Mute Tessarine Sounds", p.MuteSounds, 0 },
        { "AnimatedPageTurn", p.AnimatedPageTurn, 0 },
        { "Cursor State", p.CursorState, 1 },
        { "AutoCompleteNames", p.AutoCompleteNames, 1 },
        { "MissedAlarms", p.MissedAlarms, 1 },
        { "Speed Goto", p.SpeedGoto, 0 },
    };
    for (const Row& row : rows) EXPECT_EQ(row.value, row.expected) << row.name;
    // Rows follow the order of the loaded array below and columns are the alarm kinds. Kind 0, for
    // example, defaults to off, before, an offset of 7 and unit 2.
    const int defaults[4][5] = { { 0, 0, 0, 0, 0 }, { 1, 1, 1, 1, 1 }, { 7, 5, 5, 1, 1 }, { 2, 0, 0, 2, 2 } };
    // Pointers to whole arrays keep the length in the type, so a field that no longer has five
    // entries stops this from compiling.
    const int (*loaded[4])[5] = { &p.DefaultAlarms, &p.AlarmBefore, &p.AlarmOffset, &p.AlarmUnits };
    for (int row = 0; row < 4; ++row)
        for (int kind = 0; kind < 5; ++kind) EXPECT_EQ((*loaded[row])[kind], defaults[row][kind]) << row << "," << kind;
    EXPECT_STREQ(p.OpenFile, "");
    EXPECT_STREQ(p.FavouriteAlarmTune, "");
    for (const char* folder : { p.DataFolder, p.ReadOnlyFolder1, p.PrintLayoutFolder, p.ReadOnlyFolder3,
                                p.BackupFolder, p.IconFolder })
        EXPECT_EQ(std::string(folder), ProgramFolder());
    EXPECT_FALSE(ValueExists(kUserSetup, "SaveMinutes")) << "reading writes nothing";
}

TEST(Preferences, StoredValuesAreReadAndAStoredZeroMinutesReadsAsFifteen) {
    CleanKeys keys;
    // A stored 0 is a real value in the key, unlike the absent one of the previous test, yet it
    // must also end as 15. The 7 stored further down shows that other numbers pass through.
    UtilWriteProfileInt(kUserSetup, "SaveMinutes", 0, nullptr, UTIL_PROFILE_USER);
    UtilWriteProfileInt(kUserSetup, "SaveRadioButtons", 1, nullptr, UTIL_PROFILE_USER);
    UtilWriteProfileInt(kUserSetup, "CalOffset", 30, nullptr, UTIL_PROFILE_USER);
    UtilWriteProfileString(kUserSetup, "OpenFile", "C:\\Books\\Work.TS6", nullptr, UTIL_PROFILE_USER);
    TesFileWindow window;
    ASSERT_EQ(PrefsLoadSettings(window.Hwnd()), 1);
    // This refers to the window's own structure, so the second load below shows through it without
    // fetching it again.
    const AppPreferences& p = window.Data()->Preferences;
    EXPECT_EQ(p.SaveMinutes, 15);
    EXPECT_EQ(p.SaveMode, 1);
    // CalOffset belongs to alarm kind 1, whose default offset is 5, so the 30 can only come from
    // the registry.
    EXPECT_EQ(p.AlarmOffset[1], 30);
    EXPECT_STREQ(p.OpenFile, "C:\\Books\\Work.TS6");

    UtilWriteProfileInt(kUserSetup, "SaveMinutes", 7, nullptr, UTIL_PROFILE_USER);
    ASSERT_EQ(PrefsLoadSettings(window.Hwnd()), 1);
    EXPECT_EQ(p.SaveMinutes, 7);
}

TEST(Preferences, AProfileReadsItsFoldersFromItsOwnPathsKey) {
    CleanKeys keys;
    const char annaPaths[] = "Software\\Kelva\\Tessarine\\99.1\\ANNA\\Paths";
    // CleanKeys does not cover this profile's key, so the test empties it here and removes it at
    // the end.
    DeleteKey(annaPaths);
    UtilWriteProfileString(annaPaths, TesString(27114).c_str(), "C:\\Anna\\Backups", nullptr, UTIL_PROFILE_USER);
    // A different backup folder in the common key makes a load from the wrong key visible.
    UtilWriteProfileString(kPaths, TesString(27114).c_str(), "C:\\Everyone\\Backups", nullptr, UTIL_PROFILE_USER);
    // This must follow CleanKeys, which points PathsKey at the common key, and precede the load,
    // which reads the folders through it.
    strcpy(g_App.PathsKey, annaPaths);
    TesFileWindow window;
    ASSERT_EQ(PrefsLoadSettings(window.Hwnd()), 1);
    EXPECT_STREQ(window.Data()->Preferences.BackupFolder, "C:\\Anna\\Backups");
    // The profile's key has no data folder, so the default applies to that one value.
    EXPECT_EQ(std::string(window.Data()->Preferences.DataFolder), ProgramFolder());
    char folder[260] = "";
    EXPECT_TRUE(PrefsGetBackupFolder(window.Hwnd(), folder));
    EXPECT_STREQ(folder, "C:\\Anna\\Backups");
    strcpy(g_App.PathsKey, kPaths);
    DeleteKey(annaPaths);
    // RegDeleteKeyA refuses a key that still has subkeys, so the profile's Paths key has to go
    // before its parent.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Kelva\\Tessarine\\99.1\\ANNA");
}

TEST(Preferences, SavingWritesTheVCardVersionAndTheSaveValuesOnlyForAPlainBook) {
    CleanKeys keys;
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("Prefs.TS6"));
    // The current format is global to the program, so it is kept here and put back after the
    // cases.
    UINT keptFormat = g_App.CurrentVCardFormat;
    g_App.ClipboardFormats[APP_CF_VCARD30] = RegisterClipboardFormatA("-//IETF//NONSGML vCard version 3.0//EN");
    g_App.ClipboardFormats[APP_CF_VCARD21] = RegisterClipboardFormatA("+//ISBN 1-887687-00-9::versit::PDI//vCard");
    struct Case {
        bool secondary;   // opened as the store's secondary file: BackFileGetMode 1
        int vcard;        // APP_CF_ index of the current vCard format
        int expectedVCard;
    } cases[] = {
        { false, APP_CF_VCARD30, 300 },
        { true, APP_CF_VCARD21, 210 },
    };
    for (const Case& c : cases) {
        // Without this the first case's SaveMinutes would still be there when the second case
        // checks that it is absent.
        DeleteKey(kUserSetup);
        g_App.CurrentVCardFormat = g_App.ClipboardFormats[c.vcard];
        TesFileWindow window;
        ASSERT_EQ(PrefsLoadSettings(window.Hwnd()), 1);
        // These differ from the defaults, for example 20 minutes against 15, so finding them in
        // the registry proves that the save took them from the window.
        window.Data()->Preferences.SaveMode = 1;
        window.Data()->Preferences.SaveMinutes = 20;
        window.Data()->Preferences.CursorState = 2;
        VIRTUALFILE name{};
        ASSERT_TRUE(PlatformFileToVF(&name, nullptr, path.c_str()));
        BackFile file = c.secondary ? BackFileOpenEx(nullptr, &name, nullptr, 0, nullptr, 0)
                                    : BackFileOpenTagged(nullptr, 0, &name, nullptr, 0, nullptr, 5, 66);
        ASSERT_GT(file, 0);
        ASSERT_EQ(BackFileGetMode(file), c.secondary ? 1 : 0);
        // The window borrows the handle for the save. It is set back to 0 before the file is
        // closed, so the window data is not left with a closed handle.
        window.Data()->BookFile = file;
        EXPECT_EQ(PrefsSaveSettings(window.Hwnd()), 1);
        window.Data()->BookFile = 0;
        BackFileClose(file);
        AppFreeVirtualFile(&name);
        EXPECT_EQ(ReadInt("vCardVersion"), c.expectedVCard) << c.secondary;
        EXPECT_EQ(ReadInt("Cursor State"), 2);
        // Nothing here changed the To Do offset: 1 is the loaded default of kind 4, so unchanged
        // values are written too.
        EXPECT_EQ(ReadInt("TodoOffset"), 1);
        EXPECT_EQ(ValueExists(kUserSetup, "SaveRadioButtons"), !c.secondary);
        EXPECT_EQ(ValueExists(kUserSetup, "SaveMinutes"), !c.secondary);
        EXPECT_EQ(ValueExists(kUserSetup, "ConfirmSave"), !c.secondary);
        if (!c.secondary) {
            EXPECT_EQ(ReadInt("SaveMinutes"), 20);
        }
        EXPECT_FALSE(ValueExists(kUserSetup, "Speed Goto")) << "not written by the save";
    }
    g_App.CurrentVCardFormat = keptFormat;
}

} // namespace
