// What the preferences dialog's files share: the running dialog's state and the web
// browsing page's reading and writing.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "rovuvo.h"
#include "tsutil.h"

// Page indexes of the dialog's pages (3 is never made).
enum PrefsPage { PREFS_PAGE_START = 0, PREFS_PAGE_ENVIRONMENT = 1, PREFS_PAGE_FOLDERS = 2, PREFS_PAGE_ALARMS = 4,
                 PREFS_PAGE_WEB = 5, PREFS_PAGE_SLOTS = 6 };

// One running dialog, found by its window.
struct PrefsDialog {
    PrefsDialog* prev;
    PrefsDialog* next;
    HWND dialog;
    BackDirCache cache;
    BOOL webListChanged;
    BOOL openOnWeb;
    UtilDateSettings dates;
    HWND book;
    HWND pages[PREFS_PAGE_SLOTS];  // by page index; none for a page not shown
    int tabs[PREFS_PAGE_SLOTS];    // the tab of each page shown
    HBITMAP playBitmap;
    BOOL started;
    char shownDataFolder[MAX_PATH + 1];  // the two folders as the dialog first showed them
    char shownBackupFolder[MAX_PATH + 1];
};

// The web browsing page from the Settings key and the registers of web-address books.
void PrefsWebFillPage(HWND page);
// The page's values into the Settings key; with the list changed, the registers of books and
// of their web addresses are made again from the listed books.
void PrefsWebStorePage(HWND book, HWND page, bool listChanged);
// The books the page lists, in order.
std::vector<std::string> PrefsWebListedBooks(HWND page);
// With the list changed, the first listed book the store cannot open (OK then writes nothing
// and says which); empty when every one opens or the list is as it was.
std::string PrefsWebUnopenedBook(HWND book, HWND page, bool listChanged);

// The open-file picker of the dialog: TRUE with the chosen path; FALSE when cancelled.
BOOL PrefsPickFile(PrefsDialog* state, HWND owner, char* path, int size);
// The folder picker: the chosen folder goes into the edit, which gets the focus.
void PrefsPickFolder(HWND page, HWND edit);
