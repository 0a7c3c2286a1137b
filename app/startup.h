// The program's start and stop: the start routine and its counted steps, the main
// initialisation, the command line, the keyboard hook, the shut-down, the message loop
// step and the list of modeless windows. Other parts read the process-wide state here.
#pragma once

#include <windows.h>

#include "pump.h"

#define APP_CLIPBOARD_FORMATS 17
#define APP_CACHED_STRINGS 12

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

// One record of the keyboard hook list (one for the main thread).
struct AppHookRecord {
    AppHookRecord* prev;
    AppHookRecord* next;
    HANDLE process;
    HHOOK hook;
};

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

// ---- start-up and shut-down ----

// The start routine: nonzero with the main window stored in *mainWindow, or 0 after
// undoing exactly the steps it had completed and reporting the error once.
int AppStartup(HINSTANCE program, HINSTANCE prev, const char* cmdLine, int show, HWND* mainWindow);
int AppInitApplication(void);
int AppGetLanguageOverride(void);
int AppInitMain(HINSTANCE program, HINSTANCE prev, const char* cmdLine, int show, HWND* mainWindow);
int AppRegisterFileAssociation(const char* programPath);
int AppSetClassesRootValue(const char* subkey, const char* text);
int AppWaitAndPrint(HWND mainWindow);
LRESULT CALLBACK AppKeyboardHook(int code, WPARAM key, LPARAM flags);
// F5 in hosted mode: turns the active window's book to its front cover and minimises it,
// unless the session is gone, an editor or a modal dialog is open, or it already was.
BOOL AppMinimizeBookByKey(HWND active);
void AppShutdown(HINSTANCE program, HWND mainWindow);
void AppReleaseMainResources(HINSTANCE program);
// A resource string in a fresh local block of its exact length + 1 (LocalFree it), or
// null after error 41 (missing) or 3 (no memory).
char* AppLoadString(HMODULE module, UINT id);
// A cached string by its resource id, or null when not loaded.
const char* AppGetCachedString(UINT id);

// The language of "/L xx" on a command line against the installed default: 1 when a
// language is named and differs from it (both compared upper-cased).
int AppLanguageDiffers(const char* cmdLine, const char* installedDefault);

// ---- command line ----

struct AppCommandLine {
    BOOL AddIn;
    BOOL NoSplash;
    BOOL Print;
    BOOL Restart;
    DWORD RestartProcessId;
    BOOL SingleInstance;
    int StartSectionType;   // 256 "/Calendar", 1024 "/Contacts", else 0
    const char* Rest;       // after the recognised switch and its blanks (the whole line when none)
};

// Reads the first word of the command line (the program name not included).
void AppParseCommandLine(const char* cmdLine, AppCommandLine* out);

// ---- message loop and modeless windows ----

LRESULT AppDispatchMessage(HWND bookWindow, MSG* msg);
// Runs the book's messages while a dialog waits on a modeless window of its own (a picker):
// until the dialog is gone, waiting(dialog, state) answers FALSE, or a quit comes (posted
// again for the outer loop). Touches nothing of a dialog that is gone.
void AppRunWhileWaiting(HWND bookWindow, HWND dialog, BOOL (*waiting)(HWND dialog, void* state), void* state);
BOOL AppAddModeless(HWND window, uintptr_t ownerData, uintptr_t cookie);
int AppRemoveModeless(HWND window);
BOOL AppActivateModeless(HWND any, uintptr_t cookie);
BOOL AppHasModeless(void);
// Handler of PUMP_MSG_PREPARE_CHANGE on the book window: 1 go on, 2 stop.
int AppCloseModelessQuery(PumpMsg* msg, uintptr_t* data);

// The program's application object (InitInstance, Run, ExitInstance over the class library).
class CTesApp;
CTesApp* AppGetApplicationObject(void);

// ---- seams for tests ----

// Called before each counted step is reached (sequence 1 = AppStartup, 2 = AppInitMain);
// answering TRUE makes that step fail with error 1.
typedef BOOL (*AppStartupFaultHook)(int sequence, int step);
AppStartupFaultHook AppSetStartupFaultHook(AppStartupFaultHook hook);
// Told the name of each undo action of the start-up and shut-down as it runs.
typedef void (*AppStartupTraceHook)(const char* action);
AppStartupTraceHook AppSetStartupTraceHook(AppStartupTraceHook hook);
// Replaces the message-queue request (SetMessageQueue) and the store-mode source.
typedef BOOL (*AppQueueSizer)(int size);
AppQueueSizer AppSetQueueSizer(AppQueueSizer sizer);
typedef int (*AppStoreModeSource)(void);
AppStoreModeSource AppSetStoreModeSource(AppStoreModeSource source);
