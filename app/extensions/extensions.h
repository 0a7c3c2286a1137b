// Extension libraries: listed under "Software\Kelva\Tessarine\Extension", loaded with the
// book window, each given an item of the Extensions menu (and maybe a Help-menu item and
// an icon-bar button), told when a book opens and is closing, unloaded with the window.
#pragma once

#include <windows.h>

#include "tesapi32.h"

struct AppData;

// One loaded extension: a zero-filled local block, freed when the extension is unloaded.
struct ExtRecord {
    AppData* owner;
    HKEY key;            // the extension's subkey, open until the unload
    char* path;
    HMODULE library;
    char* menuText;
    char* description;   // or none
    char* helpMenuText;  // or none
    char* helpPath;      // or none
    char* helpBubble;    // or none
    DWORD buttonBase;    // the first button picture; 0 once the buttons were added
    TesApiHandle api;
    TesApiFileHandle apiFile;
    void* extension;     // what TesExtInit answered
    TesExtInitProc init;
    TesExtTermProc term;
    TesExtFileOpenedProc fileOpened;
    TesExtFileClosingProc fileClosing;
    TesExtCommandProc command;
};

// The Extensions menu's place in the first menu, and the first ids of the extensions'
// commands and Help-menu items: ids 1301-1399 and 9101-9199 are theirs, so 99 at most.
#define EXT_MENU_PLACEHOLDER 1300
#define EXT_FIRST_COMMAND 1301
#define EXT_FIRST_HELP_ITEM 9101
#define EXT_MAX_COUNT 99
// The Help-menu item the extensions' help items go in above at first (About).
#define EXT_HELP_ANCHOR 9004
// The version an extension library must carry, in its version resource's FileVersion.
#define EXT_REQUIRED_VERSION "2.3.0.0"
// Loads every listed extension; 1, or 0 when one failed in a way that is not a plain skip
// (the add-in library refused it, memory was refused, a registration failed).
int ExtLoadAll(HWND window, AppData* data);
// Loads the extension of one open subkey (taken over: closed on a skip or a failure);
// 1 when loaded or skipped, 0 on failure.
int ExtLoadOne(HWND window, AppData* data, HMENU popup, HKEY subkey, UINT commandId, UINT helpId,
               const char* subkeyName);
// The extension's Help-menu item, when it names a help file, an item text and a bubble.
int ExtAddHelpItem(HWND window, UINT helpId, ExtRecord* record);
// Whether the library's version resource carries exactly the required FileVersion.
BOOL ExtVersionMatches(const char* path);
