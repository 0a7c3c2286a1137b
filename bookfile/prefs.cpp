// The user's preferences: the UserSetup values held in the book window's data, the six
// folders of the Paths key, loading and saving them, and what is applied after a change.
#include <stddef.h>
#include <string.h>

#include "app_data.h"
#include "bookfile.h"
#include "bookfile_render.h"
#include "bookfile_res.h"
#include "book/book_input.h"
#include "render/settings.h"
#include "app_state.h"
#include "tsutil.h"

namespace {

// One number of the UserSetup key: where it lives in the preferences and its default.
struct PrefsIntRow {
    const char* name;
    // A pointer to member, so a static table serves whichever window's preferences are at hand:
    // prefs.*row.field picks the number.
    int AppPreferences::*field;
    // Handed to ReadInt as the fallback when loading. The save tables carry 0 here because saving
    // does not look at it.
    int def;
};

// Loaded in this order; the save writes its own list.
const PrefsIntRow kPrefsInts[] = {
    { "ConfirmSave",           &AppPreferences::ConfirmSave,       0 },
    { "ClockTodaysDate",       &AppPreferences::ClockTodaysDate,   1 },
    { "CreateBackup",          &AppPreferences::CreateBackup,      1 },
    { "Mute Tessarine Sounds", &AppPreferences::MuteSounds,        0 },
    { "AnimatedPageTurn",      &AppPreferences::AnimatedPageTurn,  0 },
    { "Cursor State",          &AppPreferences::CursorState,       1 },
    { "AutoCompleteNames",     &AppPreferences::AutoCompleteNames, 1 },
    { "MissedAlarms",          &AppPreferences::MissedAlarms,      1 },
    { "Speed Goto",            &AppPreferences::SpeedGoto,         0 },
};

// The per-kind alarm values, kinds in the order Anniversary, Calendar, Calls, Planner, To Do.
struct PrefsKindRow {
    const char* names[5];
    // Names, values and defaults share one index, the kind, so a change of order must be made in
    // all three.
    int (AppPreferences::*field)[5];
    int defs[5];
};

// Calls is kind 2, so the four rows give it the defaults alarm 0, before 1, offset 5 and units 0.
// Loading and saving both walk this table, which keeps their value names the same.
const PrefsKindRow kPrefsKinds[] = {
    { { "DefaultAnnAlarms", "DefaultCalAlarms", "DefaultCallsAlarms", "DefaultPlnAlarms", "DefaultTodoAlarms" },
      &AppPreferences::DefaultAlarms, { 0, 0, 0, 0, 0 } },
    { { "AnnBefore", "CalBefore", "CallsBefore", "PlnBefore", "TodoBefore" },
      &AppPreferences::AlarmBefore, { 1, 1, 1, 1, 1 } },
    { { "AnnOffset", "CalOffset", "CallsOffset", "PlnOffset", "TodoOffset" },
      &AppPreferences::AlarmOffset, { 7, 5, 5, 1, 1 } },
    { { "AnnUnits", "CalUnits", "CallsUnits", "PlnUnits", "TodoUnits" },
      &AppPreferences::AlarmUnits, { 2, 0, 0, 2, 2 } },
};

struct PrefsTextRow {
    const char* name;
    // The length is part of the type: the load passes 260 as the buffer size for each row.
    char (AppPreferences::*field)[260];
};

const PrefsTextRow kPrefsTexts[] = {
    { "OpenFile",             &AppPreferences::OpenFile },
    { "Favourite Alarm Tune", &AppPreferences::FavouriteAlarmTune },
};

// The folders by resource string id 27100 + n.
char (AppPreferences::*const kFolders[PREFS_FOLDER_COUNT])[260] = {
    &AppPreferences::DataFolder,   &AppPreferences::ReadOnlyFolder1, &AppPreferences::PrintLayoutFolder,
    &AppPreferences::ReadOnlyFolder3, &AppPreferences::BackupFolder, &AppPreferences::IconFolder,
};

// The numbers the save writes after "CreateBackup" and the save values.
const PrefsIntRow kPrefsSavedInts[] = {
    { "MissedAlarms",          &AppPreferences::MissedAlarms,      0 },
};
// Written after the texts. ConfirmSave is not listed because PrefsSaveSettings writes it with the
// save choices, under their condition.
const PrefsIntRow kPrefsSavedLate[] = {
    { "Cursor State",          &AppPreferences::CursorState,       0 },
    { "ClockTodaysDate",       &AppPreferences::ClockTodaysDate,   0 },
    { "AnimatedPageTurn",      &AppPreferences::AnimatedPageTurn,  0 },
    { "Mute Tessarine Sounds", &AppPreferences::MuteSounds,        0 },
    { "AutoCompleteNames",     &AppPreferences::AutoCompleteNames, 0 },
};

int ReadInt(const char* name, int def) {
    return AppReadSettingInt(APP_KEY_USER_SETUP, name, def, UTIL_PROFILE_USER);
}

// An empty folder stands for the program's own. The out buffer must hold 260 characters, since
// lstrcpynA writes up to 259 and a closing null.
void CopyFolder(char* out, const char* folder) {
    if (folder[0]) lstrcpynA(out, folder, 260);
    else AppGetProgramFolder(out, 259);
}

} // namespace

// Despite the BOOL, 0 means success, as with registry status codes. Failure is the registry's own
// status, or 1 for a missing buffer or a value that is not text.
BOOL PrefsReadRegistryString(HKEY key, const char* name, char* buffer, DWORD size) {
    if (!buffer || !size) return 1;
    buffer[0] = 0;
    DWORD type = 0;
    DWORD got = size;
    LONG status = RegQueryValueExA(key, name, nullptr, &type, (BYTE*)buffer, &got);
    // Text with environment variables is accepted too, but it is returned as stored, with the
    // variables unexpanded.
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        // The query may have put a non-text value's bytes here, so the buffer is emptied before
        // failure is reported.
        buffer[0] = 0;
        return status == ERROR_SUCCESS ? 1 : status;
    }
    // Registry text can be stored without its closing null; one that fills the whole buffer loses
    // its last character to make room for it.
    buffer[size - 1] = 0;
    return 0;
}

// The value's name is itself a resource string, ten above the folder's id: folder 27104 is stored
// under the name in string 27114. The buffer must hold 260 characters.
BOOL PrefsReadFolderSetting(UINT folderId, char* buffer) {
    if (!buffer) return FALSE;
    char valueName[128] = "";
    LoadStringA(UtilGetResourceModule(), folderId + 10, valueName, sizeof valueName);
    const char* paths = g_App.PathsKey[0] ? g_App.PathsKey : "Software\\Kelva\\Tessarine\\99.1\\Paths";
    HKEY key = nullptr;
    // Creating opens the key when it exists and makes it when it does not, so a first run goes on
    // to the program folder below instead of failing.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, paths, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return FALSE;
    char folder[260];
    if (!valueName[0] || PrefsReadRegistryString(key, valueName, folder, sizeof folder) != 0 || !folder[0])
        AppGetProgramFolder(folder, 259);
    RegCloseKey(key);
    lstrcpynA(buffer, folder, 260);
    return TRUE;
}

// Overwrites the preferences held in the window's data with the stored ones, so changes in memory
// that were not saved are lost.
int PrefsLoadSettings(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return UtilRaiseError(1, "PrefsLoadSettings"), 0;
    AppPreferences& prefs = app->Preferences;
    // Some forty values of one key: opened once for all of them.
    struct Pass {
        Pass() { UtilBeginProfilePass(APP_KEY_USER_SETUP); }
        // Ending the pass in a destructor closes it even if a read throws, and before the folders
        // are read from their other key.
        ~Pass() { UtilEndProfilePass(); }
    };
    {
        Pass pass;
        prefs.SaveMode = ReadInt("SaveRadioButtons", BackServiceAvailable(6) ? 2 : 0);
        prefs.SaveMinutes = ReadInt("SaveMinutes", 15);
        // The default above covers a missing value; a stored 0 has to be turned into 15 here.
        if (prefs.SaveMinutes == 0) prefs.SaveMinutes = 15;
        for (const PrefsIntRow& row : kPrefsInts) prefs.*row.field = ReadInt(row.name, row.def);
        for (const PrefsTextRow& row : kPrefsTexts)
            AppReadSettingString(APP_KEY_USER_SETUP, row.name, "", prefs.*row.field, 260, UTIL_PROFILE_USER);
        for (const PrefsKindRow& row : kPrefsKinds)
            for (int kind = 0; kind < 5; ++kind) (prefs.*row.field)[kind] = ReadInt(row.names[kind], row.defs[kind]);
    }
    // Works only while kFolders follows the string ids: n = 4 must be the backup folder.
    for (int n = 0; n < PREFS_FOLDER_COUNT; ++n) PrefsReadFolderSetting(IDS_FOLDER_DATA + n, prefs.*kFolders[n]);
    return 1;
}

// Writes the numbers and texts of the preferences in memory. The folders are not among them: the
// dialog's StoreFolders writes those.
int PrefsSaveSettings(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return UtilRaiseError(1, "PrefsSaveSettings"), 0;
    const AppPreferences& prefs = app->Preferences;
    auto writeInt = [&](const char* name, int value) {
        AppWriteSettingInt(window, APP_KEY_USER_SETUP, name, value, UTIL_PROFILE_USER);
    };
    writeInt("CreateBackup", prefs.CreateBackup);
    // A book whose store keeps its own saving leaves the save choices alone.
    if (app->BookFile && BackFileGetMode(app->BookFile) == 0) {
        writeInt("SaveRadioButtons", prefs.SaveMode);
        writeInt("SaveMinutes", prefs.SaveMinutes);
        writeInt("ConfirmSave", prefs.ConfirmSave);
    }
    for (const PrefsIntRow& row : kPrefsSavedInts) writeInt(row.name, prefs.*row.field);
    for (const PrefsTextRow& row : kPrefsTexts)
        AppWriteSettingString(window, APP_KEY_USER_SETUP, row.name, prefs.*row.field, UTIL_PROFILE_USER);
    for (const PrefsIntRow& row : kPrefsSavedLate) writeInt(row.name, prefs.*row.field);
    for (const PrefsKindRow& row : kPrefsKinds)
        for (int kind = 0; kind < 5; ++kind) writeInt(row.names[kind], (prefs.*row.field)[kind]);
    // The first test keeps two unset formats, both 0, from comparing equal and being saved as 300.
    bool vcard30 = g_App.CurrentVCardFormat && g_App.CurrentVCardFormat == g_App.ClipboardFormats[APP_CF_VCARD30];
    writeInt("vCardVersion", vcard30 ? 300 : 210);
    return 1;
}

// Reads the stored setting, not the window's data, so it needs no window.
BOOL PrefsGetDataFileFolder(HWND, char* buffer) {
    if (!buffer) return FALSE;
    return PrefsReadFolderSetting(IDS_FOLDER_DATA, buffer);
}

BOOL PrefsGetPrintLayoutFolder(HWND window, char* buffer) {
    AppData* app = AppGetData(window);
    if (!buffer) return FALSE;
    CopyFolder(buffer, app ? app->Preferences.PrintLayoutFolder : "");
    return TRUE;
}

BOOL PrefsGetBackupFolder(HWND window, char* buffer) {
    AppData* app = AppGetData(window);
    if (!buffer) return FALSE;
    if (!app) {
        CopyFolder(buffer, "");
        return TRUE;
    }
    char folder[260];
    lstrcpynA(folder, app->Preferences.BackupFolder, sizeof folder);
    // While the preferences dialog's folders page is up, its field is the newest word; the
    // preference itself changes only when the dialog's OK takes it.
    if (folder[0]) {
        // Reached only with a non-empty preference. If the user has cleared the field, folder
        // becomes empty and CopyFolder answers the program's folder.
        if (HWND field = PrefsDialogBackupField(window)) GetWindowTextA(field, folder, sizeof folder);
    }
    CopyFolder(buffer, folder);
    return TRUE;
}

BOOL PrefsGetIconBarFolder(HWND window, char* buffer) {
    AppData* app = AppGetData(window);
    if (!buffer) return FALSE;
    CopyFolder(buffer, app ? app->Preferences.IconFolder : "");
    return TRUE;
}

// Whether page turns animate, for the whole process: off until the preferences are applied.
int TurnAnimation = 0;

// Call it after PrefsSaveSettings: PrefsLoadCursor reads "Cursor State" from the stored settings,
// so cursors loaded earlier would still follow the old choice.
int PrefsApplyDisplaySettings(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return UtilRaiseError(1, "PrefsApplyDisplaySettings"), 0;
    TurnAnimation = app->Preferences.AnimatedPageTurn;
    BookLoadDragCursors(window);
    BookLoadSizeCursors(window);
    UtilApplyPreferences();
    return 1;
}
