// The program's process-wide state, set once by the start-up and read by every part of the
// program: its resource library, names and registry keys, the registered messages and
// clipboard formats, and the resource strings it loads and caches.
#pragma once

#include <windows.h>

#define APP_CLIPBOARD_FORMATS 17
#define APP_CACHED_STRINGS 12

// The program's own clipboard format.
#define APP_OWN_CLIPBOARD_FORMAT "Kelva Tessarine 6.0"

// Registry keys of the program's settings (HKEY_CURRENT_USER).
#define APP_SETTINGS_KEY "Software\\Kelva\\Tessarine\\99.1\\Settings"
#define APP_USERSETUP_KEY "Software\\Kelva\\Tessarine\\99.1\\UserSetup"
#define APP_EXTENSION_KEY "Software\\Kelva\\Tessarine\\Extension"

// Index into AppState.ClipboardFormats, in the order they are registered.
enum AppClipboardFormat {
    APP_CF_ENTRIES, APP_CF_CSV, APP_CF_RTF, APP_CF_WK1, APP_CF_LINK, APP_CF_NATIVE, APP_CF_OWNERLINK,
    APP_CF_OBJECTLINK, APP_CF_VCARD21, APP_CF_VCARD30, APP_CF_VCALENDAR, APP_CF_ICALENDAR10, APP_CF_ICALENDAR20,
    APP_CF_RTF_NO_OBJECTS, APP_CF_RICHEDIT_OBJECTS, APP_CF_EMBEDDED_OBJECT, APP_CF_LINK_SOURCE
};

// One cached resource string: loaded at start, freed at shut-down.
struct AppCachedString {
    UINT id;
    char* text;
};

struct AppHookRecord;  // the keyboard hook list (start-up)

// Process-wide start-up state: set once by the start-up, read by the rest of the program.
struct AppState {
    HINSTANCE ProgramInstance;
    HMODULE ResourceModule;
    char ProductName[512];        // string 1: caption of every message box
    char SettingsIniFile[512];    // string 9
    char KeptString[512];         // string 1302
    int PaintMode;                // "PaintMode", default 2
    int StoreMode;                // 1 hosted by the groupware store, 2 standalone
    AppCachedString CachedStrings[APP_CACHED_STRINGS];  // in load order
    int Number30999;
    int Number31999;
    SIZE LinkBitmapExtents[3];    // bitmaps 1002, 1001, 1000: width + 4, height + 2

    UINT MsgAddAttendee, MsgHelp, MsgCommdlgHelp, MsgDeadTimer, MsgOleDialogEntry, MsgOleDialogExit, MsgOleHelp,
        MsgDoAddInCommand;
    UINT ClipboardFormats[APP_CLIPBOARD_FORMATS];
    UINT CurrentVCardFormat;
    UINT CurrentCalendarFormat;
    HACCEL BookAccelerators;      // table 2: fallback of AppDispatchMessage
    HACCEL SecondAccelerators;    // table 3
    HMENU MainMenu;
    int RefreshBase;              // 120
    int FileRefresh;              // "FileRefresh", default 1200
    char BookFilesFolder[260];

    // Registry key names (HKEY_CURRENT_USER unless a reader says otherwise).
    const char* SettingsKey;
    const char* SchedulingKey;
    const char* AutoDiallerKey;
    const char* SectionsKey;
    const char* IconPaletteKey;
    const char* MakerKey;
    const char* UserSetupKey;
    char PathsKey[128];
    char PaperTypesKey[128];
    char FavouredReportsKey[128];
    char TunesKey[128];
    const char* SecondSettingsKey;
    const char* MultiMediaKey;
    const char* FreeTimeKey;

    // Names set once.
    const char* SectionsRecordName;      // "__SECTIONS"
    const char* CategoriesRecordName;    // "__CATEGORIES"
    const char* LinksTableName;          // "Links"
    const char* PhoneLogTableName;       // "PhoneLog"
    const char* OptionsRecordName;       // "Options"
    const char* RepeatRecordName;        // "__REPEAT"
    const char* UrlOptionsName;          // "Url Options"
    const char* AddressOptionsName;      // "Address Options"
    const char* AltLinkDescriptionField; // "Alternate Link Description"
    const char* AltTypeField;            // "Alternate Type"
    const char* ImportExportName;        // "Import_Export"
    const char* MainClassName;           // "PkBook"

    BOOL PrintFlag;
    BOOL NoSplash;
    BOOL AddInMode;
    HWND SplashWindow;
    HANDLE SingleInstanceMutex;
    HWND MainWindow;
    AppHookRecord* HookList;
};

extern AppState g_App;

// The program's own clipboard format for entries: as registered at start, or registered now
// when the start did not (a window made without it, as tests do).
UINT AppOwnClipboardFormat(void);

// A resource string in a fresh local block of its exact length + 1 (LocalFree it), or
// null after error 41 (missing) or 3 (no memory).
char* AppLoadString(HMODULE module, UINT id);
// A cached string by its resource id, or null when not loaded.
const char* AppGetCachedString(UINT id);
// Frees one cached string by id and clears its pointer.
void AppFreeCachedString(UINT id);
