// The application initialisation: registry key names, the language override, the
// clipboard formats, registered messages, accelerators and the file association.
#include "startup_internal.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "app_res.h"
#include "startup_res.h"
#include "tsutil.h"

namespace {

// A macro rather than a constant, so that it joins with the literals after it at compile time;
// g_App can then keep plain pointers to the joined names.
#define TES_ROOT_KEY "Software\\Kelva\\Tessarine\\99.1\\"

// Clipboard formats in registration order (indexes of AppClipboardFormat).
const char* const kClipboardFormats[APP_CLIPBOARD_FORMATS] = {
    APP_OWN_CLIPBOARD_FORMAT,
    "Csv",
    "Rich Text Format",
    "Wk1",
    "Link",
    "Native",
    "OwnerLink",
    "ObjectLink",
    "+//ISBN 1-887687-00-9::versit::PDI//vCard",
    "-//IETF//NONSGML vCard version 3.0//EN",
    "+//ISBN 1-887687-00-9::versit::PDI//vCalendar",
    "-//IETF/CALSCH//NONSGML iCalendar v1.0//EN",
    "-//IETF//NONSGML iCalendar version 2.0//EN",
    "Rich Text Format Without Objects",
    "RichEdit Text and Objects",
    "Embedded Object",
    "Link Source",
};

// The four keys that move under the language's own key when a language is chosen.
struct LanguageKeyRow {
    // Gives the g_App buffer that receives the key name; SetLanguageKeys writes up to 128 bytes
    // there, terminator included.
    char* (*field)();
    const char* plain;     // under the root key
    const char* language;  // under root + language
};
char* PathsKey() { return g_App.PathsKey; }
char* PaperTypesKey() { return g_App.PaperTypesKey; }
char* FavouredReportsKey() { return g_App.FavouredReportsKey; }
char* TunesKey() { return g_App.TunesKey; }
const LanguageKeyRow kLanguageKeys[] = {
    {PathsKey, "Paths", "Paths"},
    {PaperTypesKey, "PaperTypes", "PaperTypes"},
    {FavouredReportsKey, "Favoured Reports", "FavouredReport"},
    {TunesKey, "Tunes", "Tunes"},
};

// Null selects the plain names. With "DE" the first row ends in "DE\Paths", with null in "Paths".
void SetLanguageKeys(const char* language) {
    for (const LanguageKeyRow& row : kLanguageKeys) {
        if (language)
            snprintf(row.field(), 128, TES_ROOT_KEY "%s\\%s", language, row.language);
        else
            snprintf(row.field(), 128, TES_ROOT_KEY "%s", row.plain);
    }
}

// The cast matters: toupper is undefined for the negative values that letters above 127 have where
// char is signed.
void Upper(char* text) {
    for (; *text; ++text) *text = (char)toupper((unsigned char)*text);
}

// The two letters after "/L", else after "/l"; empty when neither is in the line.
void CommandLineLanguage(const char* cmdLine, char out[3]) {
    // Emptied first, so that each early return below means no language was named.
    out[0] = 0;
    if (!cmdLine) return;
    const char* at = strstr(cmdLine, "/L");
    if (!at) at = strstr(cmdLine, "/l");
    // The tests run left to right and stop at the terminator, so a line ending in "/L" is not read
    // past its end. "/Lde" gives "DE".
    if (!at || !at[2] || !at[3]) return;
    out[0] = at[2];
    out[1] = at[3];
    out[2] = 0;
    Upper(out);
}

// Needs g_App.ResourceModule, which AppStartup sets before it calls AppInitApplication.
HACCEL LoadTable(UINT id) {
    HACCEL table = LoadAcceleratorsA(g_App.ResourceModule, MAKEINTRESOURCEA(id));
    if (!table) UtilRaiseError(5, "LoadAcceleratorsA");
    return table;
}

UINT RegisterMessage(const char* name) { return RegisterWindowMessageA(name); }

}  // namespace

// With "/Lde" an installed "EN" gives 1 and an installed "de" gives 0. A null default counts as
// empty, so a named language then differs from it.
int AppLanguageDiffers(const char* cmdLine, const char* installedDefault) {
    char chosen[3];
    CommandLineLanguage(cmdLine, chosen);
    // Without "/L" no language was chosen, whatever the installed default says.
    if (!chosen[0]) return 0;
    char installed[5] = {};
    if (installedDefault) lstrcpynA(installed, installedDefault, sizeof installed);
    Upper(installed);
    return strcmp(chosen, installed) != 0;
}

// Reads the whole command line of the process, not the one handed to AppStartup, and compares it
// with the machine-wide default.
int AppGetLanguageOverride(void) {
    char installed[5] = {};
    UtilGetProfileString(TES_ROOT_KEY "Languages", "Default", "", installed, sizeof installed, "KELVA.INI",
                         UTIL_PROFILE_MACHINE);
    return AppLanguageDiffers(GetCommandLineA(), installed);
}

// The order counts: the key names are set first because the profile reads further down go through
// UserSetupKey, SettingsKey and PathsKey. Required resources that fail to load raise an error,
// which AppStartup catches to undo its steps.
int AppInitApplication(void) {
    SetUnhandledExceptionFilter(UtilUnhandledExceptionFilter);

    g_App.SettingsKey = TES_ROOT_KEY "Settings";
    g_App.SchedulingKey = TES_ROOT_KEY "Scheduling";
    g_App.AutoDiallerKey = TES_ROOT_KEY "AutoDialler";
    g_App.SectionsKey = TES_ROOT_KEY "Sections";
    g_App.IconPaletteKey = "Software\\Kelva\\Icon Palette";
    g_App.MakerKey = "Software\\Kelva";
    g_App.UserSetupKey = TES_ROOT_KEY "UserSetup";

    // The command line only decides whether language keys are used; the code placed in them comes
    // from UtilGetLanguageCode.
    if (AppGetLanguageOverride()) {
        char code[3];
        if (!UtilGetLanguageCode(code)) UtilRaiseError(1, "UtilGetLanguageCode");
        Upper(code);
        SetLanguageKeys(code);
    } else {
        SetLanguageKeys(nullptr);
    }

    g_App.SecondSettingsKey = TES_ROOT_KEY "Settings";
    g_App.MultiMediaKey = "Software\\Kelva\\MultiMedia";
    g_App.FreeTimeKey = TES_ROOT_KEY "FreeTime";
    g_App.ImportExportName = "Import_Export";
    g_App.AltLinkDescriptionField = "Alternate Link Description";
    g_App.MainClassName = "PkBook";

    if (LoadStringA(g_App.ResourceModule, IDS_NO_MAPPING, g_App.KeptString, sizeof g_App.KeptString) <= 0)
        UtilRaiseError(41, (unsigned)IDS_NO_MAPPING);

    // Windows gives the same id to the same name in every process, so the spelling in the table is
    // what lets other programs exchange these formats.
    for (int i = 0; i < APP_CLIPBOARD_FORMATS; ++i) g_App.ClipboardFormats[i] = RegisterClipboardFormatA(kClipboardFormats[i]);
    // 300 stands for vCard 3.0 and is the default; a different number, such as 210, selects the
    // 2.1 format.
    int vcard = UtilGetProfileInt(g_App.UserSetupKey, "vCardVersion", 300, nullptr, UTIL_PROFILE_USER);
    g_App.CurrentVCardFormat = g_App.ClipboardFormats[vcard == 300 ? APP_CF_VCARD30 : APP_CF_VCARD21];
    g_App.CurrentCalendarFormat = g_App.ClipboardFormats[APP_CF_VCALENDAR];

    g_App.MsgHelp = RegisterMessage("WM_TES_HELP");
    // This is the name under which the Windows common dialogs register the message they send their
    // owner when Help is pressed.
    g_App.MsgCommdlgHelp = RegisterMessage("commdlg_help");

    g_App.BookAccelerators = LoadTable(IDA_BOOK);
    g_App.SecondAccelerators = LoadTable(IDA_SECOND);

    g_App.RefreshBase = 120;
    g_App.FileRefresh = UtilGetProfileInt(g_App.SettingsKey, "FileRefresh", 1200, nullptr, UTIL_PROFILE_USER);

    // Unlike the string loaded above, a missing one is no error here: a built-in value name takes
    // its place.
    char valueName[128];
    if (LoadStringA(g_App.ResourceModule, IDS_BOOK_FILES_VALUE, valueName, sizeof valueName) <= 0)
        lstrcpyA(valueName, "TessarineFiles");
    char programFolder[MAX_PATH] = {};
    DWORD len = GetModuleFileNameA(nullptr, programFolder, sizeof programFolder);
    // GetModuleFileNameA returns 0 on failure and the buffer size when the path was cut short, so
    // only a complete path loses its file name: "C:\Apps\book.exe" becomes "C:\Apps".
    if (len && len < sizeof programFolder) {
        char* slash = strrchr(programFolder, '\\');
        if (slash) *slash = 0;
    }
    // The program's folder is only the default for the book files. PathsKey may already be the
    // language's own key, so SetLanguageKeys must have run before this.
    UtilGetProfileString(g_App.PathsKey, valueName, programFolder, g_App.BookFilesFolder,
                         sizeof g_App.BookFilesFolder, nullptr, UTIL_PROFILE_USER);
    return 1;
}

// Sets the unnamed default value of the subkey, creating the key when it is absent; a failure of
// either call raises error 77 with the registry's code.
int AppSetClassesRootValue(const char* subkey, const char* text) {
    HKEY key = nullptr;
    LONG rc = RegCreateKeyA(HKEY_CLASSES_ROOT, subkey, &key);
    if (rc == ERROR_SUCCESS) {
        // The value is set by the subkey's path from the root, so the opened handle serves only to
        // create the key and is closed right after.
        rc = RegSetValueA(HKEY_CLASSES_ROOT, subkey, REG_SZ, text, (DWORD)strlen(text));
        RegCloseKey(key);
    }
    if (rc != ERROR_SUCCESS) UtilRaiseError(77, (long)rc);
    return rc == ERROR_SUCCESS;
}

// An existing registration is left as it is, even if it names another program path; the entries
// are written only when the type key is absent.
int AppRegisterFileAssociation(const char* programPath) {
    HKEY key = nullptr;
    LONG rc = RegOpenKeyA(HKEY_CLASSES_ROOT, "Tessarine5File", &key);
    if (rc == ERROR_SUCCESS) {
        RegCloseKey(key);
        return 1;
    }
    // These two codes are taken to mean that the key is absent. Another failure, such as denied
    // access, says nothing about that, so it is raised and nothing is written.
    if (rc != ERROR_FILE_NOT_FOUND && rc != ERROR_BADKEY) {
        UtilRaiseError(77, (long)rc);
        return 0;
    }
    char print[MAX_PATH + 32], open[MAX_PATH + 32];
    // The doubled percent sign leaves a literal %1 in the command, which the shell replaces with
    // the file's name.
    snprintf(print, sizeof print, "%s -print %%1", programPath);
    snprintf(open, sizeof open, "%s %%1", programPath);
    // The extension names the type key, and the commands stand below that key. The chain stops at
    // the first failure, and entries written before it stay.
    return AppSetClassesRootValue(".TS5", "Tessarine5File") &&
           AppSetClassesRootValue("Tessarine5File", "Kelva Tessarine 97 File") &&
           AppSetClassesRootValue("Tessarine5File\\shell\\print\\command", print) &&
           AppSetClassesRootValue("Tessarine5File\\shell\\open\\command", open);
}
