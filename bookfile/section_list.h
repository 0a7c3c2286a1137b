// The open book's section list: the "__SECTIONS" rows as section instances in book order,
// and the operations that add, remove, renumber, copy in and reload sections.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "rovuvo.h"
#include "section_instance.h"

// What a kind gets with PUMP_MSG_ADD_SECTION and PUMP_MSG_CREATE_INTRAY.
struct SectCreateRequest {
    BackFile file;
    BackTable sectionsTable;
    int sequence;               // the new rows' position; a kind adds 2 after writing its rows
    DWORD type;                 // the kind asked for
    const char* name;           // the section's display name
    char* dataFolder;           // up to 256 characters
    const VIRTUALFILE* fileName;
    char* title;                // 260 characters; a kind may write into it
    BackDirCache cache;
    uintptr_t reserved;         // 0
    const char* tableName;      // unique among the file's tables
};

// Operations answer failure (0, null or -1) with the error left pending; the caller reports it.

// ---- instances
SectionInstance* SectGetOrCreateInstance(HWND window, BackRecord row, SectionInstance* before);
BOOL SectLoadSections(HWND window, BackTable sectionsTable, BOOL check);
// The store's change callback for "__SECTIONS" and every table an instance opens.
int SectOnTableChanged(HWND window, INT_PTR table, int event, long rid, void* user, int reserved);
BOOL FileUpgradeSectionsTable(HWND window, BackTable sectionsTable);
BackTable SectCreateSectionsRecord(BackFile file);
int FileRebuildProgress(HWND window, INT_PTR reserved1, INT_PTR reserved2, int percent);
// Lets go of one instance at close: raises PUMP_MSG_SECTION_GONE, closes its tables
// (unless it is a head), its row and show-through row, unlinks and frees it.
BOOL SectFreeInstance(HWND window, SectionInstance* instance);

// ---- section management
BOOL SectRenumberPositions(HWND window);
BOOL SectRebuildBookView(HWND window);
BOOL SectSaveAllSections(HWND window);
BOOL SectAddSection(HWND window, const char* name, DWORD type, int position);
// The position for a new section after the chosen one; -1 when the list cannot be read.
int SectNewSectionPosition(HWND window, SectionInstance* chosen);
SectionInstance* SectReloadAfterChange(HWND window, int position, SectionInstance* chosen);
BOOL SectRemoveSection(HWND window, SectionInstance* head, BOOL ask);
// What the callers of the section dialogs give their runners.
struct SectDialogRequest {
    HWND window;           // the window the command came from: the dialogs' owner
    BOOL calendarMode;     // REMOVECALENDAR and ADDCALENDAR: the calendars of the left page
    int position;          // a remembered list position plus 1 (0 none); the remove gives it back
    SectionInstance* chosen; // the section the command was given, or null
};
// The section dialogs' runners: 0 failure, 1 done, 2 cancelled (also when the current view
// may not be left). A rename only changes the row: on 1 the caller writes it.
int SectRunRenameSection(SectDialogRequest* request);
int SectRunAddSection(SectDialogRequest* request);
int SectRunRemoveDialog(SectDialogRequest* request);
int SectRunIncludeDialog(SectDialogRequest* request);
// The same for one section from a menu or button.
int SectRunRenameDialog(HWND window, SectionInstance* section);
int SectRunAddFor(HWND window, SectionInstance* section);
int SectRunRemoveFor(HWND window, SectionInstance* section);
int SectRunIncludeFor(HWND window, SectionInstance* section);
BOOL SectCopySection(HWND window, BackTable sectionsTable, BackRecord sourceTabRow, const VIRTUALFILE* otherBook,
                     int position, SectionInstance* chosen, int* positionHolder, const char* name,
                     SectionInstance** out, BOOL reload);
int SectIsNameFree(HWND window, const char* name);
BOOL SectDropDeletedSections(HWND window);
