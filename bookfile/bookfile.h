// Services of the book file and settings subsystem: opening, attaching, closing and
// making books, and what the book window's start-up and destruction call.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"
#include "rovuvo.h"
#include "section_instance.h"

// Caller data of the open handler, five words.
struct FileOpenRequest {
    uintptr_t reserved0;
    uintptr_t reserved1;
    VIRTUALFILE* name;          // the book to open
    uintptr_t untitled;         // nonzero: a new untitled book living in a temporary file
    const char* text;           // up to 31 characters for the store's open, or null
};

// What PUMP_MSG_NEW_FILE carries: the new book being filled with its default records.
struct FileNewFileRecord {
    BackFile file;
    BackTable sectionsTable;
    int sequence;               // the next section's position: 1 for a new book
    uintptr_t reserved3;
    uintptr_t reserved4;
    const char* dataFolder;     // up to 80 characters
    const VIRTUALFILE* name;
    const char* path;           // the temporary file's path, or the given file's title
    BackDirCache cache;
    uintptr_t reserved9;
    uintptr_t reserved10;
};

// The save commands' caller data (word 2): where Save As writes, the window's pending name.
struct FileSaveRecord {
    VIRTUALFILE* target;
};
extern FileSaveRecord g_fileSaveRecord;

// The formats the program opens, newest last, ending with 0.
extern const DWORD kFileAcceptedFormats[7];
// Set by the answer to the conversion's colour question: converted sections take their
// kind's standard colours.
extern BOOL g_fileConvertColours;

int FileOpenIntoBook(PumpMsg* msg, uintptr_t* data);
// The step that converts a book of an earlier version once the user agreed: the data
// exchange's conversion unless another is set (null sets it back).
typedef BOOL (*FileUpgradeProc)(HWND window, BackSession session, BackDirCache cache, VIRTUALFILE** name,
                                char* text);
void FileSetUpgradeStep(FileUpgradeProc proc);
int FileNewBook(PumpMsg* msg, uintptr_t* data);
int FileCloseQuery(PumpMsg* msg, uintptr_t* data);
int FileDetachFromBook(PumpMsg* msg, uintptr_t* data);
int FileAttachToBook(PumpMsg* msg, uintptr_t* data);
int FileIconicHandler(PumpMsg* msg, uintptr_t* data);
int FileCopyNewBookTemplate(HWND window, const VIRTUALFILE* name);

// Turns to the start section after start-up; the caller does not look at the result.
BOOL FileShowStartSection(HWND window);
// Frees the sound library at window destruction.
void PrefsUnloadPlaySound(HWND window);

// The icon number (1..88) of the first category of that name that has one, by the
// categories' name index; 0xFFFF when none has.
WORD CatFindByName(HWND window, const char* name);

// A cursor by kind from the resource module (10 no drop, 21/22 pointer, 23/24 edge tab
// strips, 31 left-right sizing); 0 when it cannot be loaded.
HCURSOR PrefsLoadCursor(HMODULE module, int kind);

// Plays entry index of the sound-event table (forced: even while muted); 1.
int PrefsPlaySoundEvent(HWND window, int index, BOOL forced);
// Nonzero: turns animate the page outline. One value for the whole process, 0 at start.
extern int TurnAnimation;

// The book's cost-code and cost lists: adds the text unless a row already holds it. 1 also
// for an empty text; 0 when a store call fails. The record is not used.
BOOL CostAddCode(HWND window, BackRecord record, const char* text);
BOOL CostAddCost(HWND window, BackRecord record, const char* text);
