// The user set-up record "__USERSETUP" of a book: its fields and what the attach, the
// close and the Customize dialog call.
#pragma once

#include <windows.h>

#include "rovuvo.h"
#include "settings_hooks.h"

enum UserSetupField {
    USERSETUP_FIELD_OPEN_TO_TYPE = 3, // 0 today, 1 the last section, 2 the section of field 4
    USERSETUP_FIELD_OPEN_TO = 4,      // 8-byte section id; the front cover's opens the cover
    USERSETUP_FIELD_FONT = 5,         // text size choice of the stock fonts
    USERSETUP_FIELD_SCALE = 6,        // the stock fonts follow the window
    USERSETUP_FIELD_SECTION = 7,      // the section last shown on the right
    USERSETUP_FIELD_PAGE = 8,         // its page
};

// Makes the table, its fields and its one record (fields 3 and 5 zero, 6 off).
BOOL UserSetupCreateRecord(BackFile file);
// A step of the attach: keeps the table open, loads the preferences and the record. False
// (error 1) when the book has no "__USERSETUP".
BOOL FileLoadUserSetup(HWND window);
// Reads fields 3 to 8 into the window's data, stopping at the first absent one; true when all
// were read. keep 1: the record is released; keep 0: the locked record goes to *handed for the
// caller to release. False when there is no record or it cannot be locked.
BOOL CustLoadUserSetup(HWND window, int keep, BackRecord* handed = nullptr);
// After the book's opened messages: display and save preferences, then the start section once
// the window has been shown. 1, or 0 with the error pending.
int UserSetupAfterOpen(HWND window);
// Writes the right-hand section and page for a book that opens where it was left.
BOOL UserSetupSaveLastSection(HWND window, BackFile file);
// Turns to the section and page kept in the record; true when the book turned.
BOOL UserSetupTurnToLastSection(HWND window);
int UserSetupCloseTable(HWND window);

// The record's open, create and close in the settings hooks.
extern const FileSettingsHook kUserSetupHook;

// Applies the save mode to the open book (automatic commit, the minute tick); 1 or 0.
int FileApplySavePrefs(HWND window);
