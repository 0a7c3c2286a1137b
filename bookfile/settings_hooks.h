// The book's settings records (book, repeat store, show-through, user set-up, alarm store,
// categories, cost codes, filters, list views): one table of hooks that making, opening and
// closing a book call, into which each record's own module plugs its behaviour.
#pragma once

#include <windows.h>

#include "rovuvo.h"

enum FileSettingsRecord {
    FILE_SETTINGS_BOOK,         // "__BOOK"
    FILE_SETTINGS_REPEAT,       // "__REPEAT" and the repeat context
    FILE_SETTINGS_SHOWTHRU,     // "__SHOWTHRU"
    FILE_SETTINGS_USERSETUP,    // "__USERSETUP"
    FILE_SETTINGS_ALARMS,       // "__REMINDER"
    FILE_SETTINGS_CATEGORIES,   // "__CATEGORIES"
    FILE_SETTINGS_COSTCODES,    // "__COSTCODE" and "__COSTCOST"
    FILE_SETTINGS_FILTERS,      // "__FILTER"
    FILE_SETTINGS_LISTVIEW,     // "__LISTVIEW"
    FILE_SETTINGS_COUNT
};

// What one record does when a book is made, attached and detached. Records with a module of
// their own (the user set-up) start with its hooks. A null member keeps the built-in behaviour: create makes the record's tables with their fields inside the caller's
// file write; open takes the table into the window's data when the book has it (a book without
// it still opens); close lets go of it. Every member answers nonzero on success.
struct FileSettingsHook {
    BOOL (*create)(HWND window, BackFile file);
    BOOL (*open)(HWND window, BackFile file);
    BOOL (*close)(HWND window);
};

// Puts other behaviour in place of the record's; null restores the record's own (or built-in) one.
void FileSetSettingsHook(FileSettingsRecord record, const FileSettingsHook* hook);

BOOL FileCreateSettingsRecord(HWND window, BackFile file, FileSettingsRecord record);
BOOL FileOpenSettingsRecord(HWND window, BackFile file, FileSettingsRecord record);
BOOL FileCloseSettingsRecord(HWND window, FileSettingsRecord record);

// Before a close: the user set-up keeps the section on show. Null restores the user set-up's.
typedef BOOL (*FileSaveLastSectionProc)(HWND window, BackFile file);
void FileSetSaveLastSection(FileSaveLastSectionProc proc);
BOOL FileSaveLastSection(HWND window, BackFile file);
// After a book is attached: the user set-up applies its display choices and shows the start
// section. Null restores the user set-up's.
typedef BOOL (*FileAfterOpenProc)(HWND window);
void FileSetAfterOpen(FileAfterOpenProc proc);
BOOL FileRunAfterOpen(HWND window);
