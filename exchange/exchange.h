// Services of the data exchange subsystem that the program's shell calls: the DDE
// server of the book window and the database libraries the import and export load.
#pragma once

#include <windows.h>

#include "rovuvo.h"

struct PumpMsg;
struct SectionInstance;

// Once per thread (reference count): starts the conversation library, registers the
// service "TESSARIN200" and the "System" topic. 0 on failure (error 1 raised).
BOOL DdeServerStart(HWND window);
// Drops the thread's reference; at zero takes the service down. 1.
int DdeServerStop(HWND window);
// Frees the database driver manager and set-up libraries if the import or export
// loaded them, clearing their handles.
void AppFreeOdbcLibraries(void);

// The first section of the kind in book order, from any window of the book; with
// includeFlagged 0 a section whose "__SECTIONS" flags have bit 8 is passed over. None when
// there is none, or when a candidate's flags cannot be read.
SectionInstance* SectFindByType(HWND window, DWORD type, BOOL includeFlagged);

// ---- The import and export commands' record of a book window ----
struct ImpExpMapping;
class CImpFieldAccess;

// One entry of a file dialog's type list.
struct ImpExpFileType {
    ImpExpFileType* prev;
    ImpExpFileType* next;
    char description[256];
    char pattern[32];
    BOOL isDefault;
    int code;                   // 7 iCalendar 2.0, 8 the iCalendar draft form, ...
    HGLOBAL patternCopy;        // made on demand for the common dialog's list
};

// One per book window with an open file, zero-filled when the file is attached.
struct ImpExpInstance {
    ImpExpInstance* prev;
    ImpExpInstance* next;
    HWND window;
    BackTable mappingTable;     // "Import_Export", open only while a dialog runs
    ImpExpFileType* fileTypes;
    ImpExpFileType* currentType;
    void* directionCallback;
    void* openFileRecord;
    SectionInstance* section;   // the section chosen in the dialog
    char file[260];             // full path of the chosen file
    char fileTitle[260];        // its name without the folder
    ImpExpMapping* savedMapping;
    ImpExpMapping* currentMapping;
    BYTE mappingId[8];
    int fileRights;
    UINT fileNameOkMessage;
    BOOL refuseNextFileName;
    int direction;              // 1 import, 0 export
    BOOL duplicateCheck;
    BOOL importFirstLineNames;
    int charSetIndex;
    int charSet;
    HANDLE converters[3];
    BOOL deleteAfterExport;
    BOOL convertLineBreaks;
    int lineBreakReplacement;
    BOOL exportFirstLineNames;
    CImpFieldAccess* fieldAccess;
};

// ---- What opening, attaching and closing a book need of data exchange ----
// Converts a book of another format: 0 failed, 1 converted (open the name again), 3 finished
// (a book is open), 4 cancelled.
int ConvOpenFile(HWND window, BackSession session, BackDirCache cache, PumpMsg* msg, VIRTUALFILE* name, DWORD tag,
                 const char* storeName, int flagA, int flagB);
// Converts an earlier version's book; nonzero when *name now names the converted book.
BOOL ConvUpgradeFile(HWND window, BackSession session, BackDirCache cache, VIRTUALFILE** name, char* text);
BOOL DdeAddFileTopic(HWND window, const VIRTUALFILE* name);
BOOL DdeRemoveFileTopic(HWND window, const VIRTUALFILE* name);
// The open book's import and export commands.
BOOL ImpAttachToBookWindow(HWND window);
BOOL ImpDetachFromBookWindow(HWND window);
