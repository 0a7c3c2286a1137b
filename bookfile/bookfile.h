// Services of the book file and settings subsystem: opening, attaching, closing and
// making books, and what the book window's start-up and destruction call.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"
#include "rovuvo.h"
#include "section_instance.h"
#include "util_error.h"

struct AppData;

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
    AppData* windowData;        // set by the Save As dialog
    int saveFlag;               // 1 for command 1004, 0 for 1005
    char summary1[32];          // the store's summary texts and word, edited in the dialog
    char summary2[33];
    char summary3[35];
    DWORD summaryWord;
};
extern FileSaveRecord g_fileSaveRecord;
// The folder the last file dialog of the book file chose from, without the file name.
extern char g_fileDialogFolder[MAX_PATH + 1];

// Writes the name typed on the front cover into its row when the cover is on the right.
BOOL FileStoreCoverName(HWND window);
// Moves the web-address file keys of a book saved under a new path.
void FileRenameWebFileKeys(const char* oldPath, const char* newPath);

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
// Closes the window's open book, if any, without a question (for a window being destroyed),
// keeping what a close would have asked to keep; 1 when no book stays open and nothing was
// lost, 0 when a failed save (told in a box that no window owns) left changes out.
int FileCloseUnasked(HWND window);
int FileDetachFromBook(PumpMsg* msg, uintptr_t* data);
int FileAttachToBook(PumpMsg* msg, uintptr_t* data);
int FileIconicHandler(PumpMsg* msg, uintptr_t* data);
int FileCopyNewBookTemplate(HWND window, const VIRTUALFILE* name);

// ---- Preferences: the UserSetup values in the book window's data and the Paths folders
#define PREFS_FOLDER_COUNT 6
int PrefsLoadSettings(HWND window);
int PrefsSaveSettings(HWND window);
// Folder id 27100..27105 into a buffer of 260; false (buffer untouched) when the Paths key
// cannot be opened. A missing value gives the program's folder.
BOOL PrefsReadFolderSetting(UINT folderId, char* buffer);
BOOL PrefsGetPrintLayoutFolder(HWND window, char* buffer);
BOOL PrefsGetBackupFolder(HWND window, char* buffer);
BOOL PrefsGetIconBarFolder(HWND window, char* buffer);
// 0 when read (the buffer is cleared first), else the registry's answer.
BOOL PrefsReadRegistryString(HKEY key, const char* name, char* buffer, DWORD size);
// Page-turn animation, cursors, date settings and locale after the preferences changed; 1.
int PrefsApplyDisplaySettings(HWND window);
// Writes the web addresses of one book's web-address cards into the open "URLs" key: each
// address without its query names the book's path. FALSE (an error pending when one was
// raised) when the book could not be read to its end.
BOOL PrefsIndexBookUrls(HWND window, AppData* app, const char* path, HKEY urls);
// The backup-folder field of a preferences dialog running over the book window, none when
// no dialog (or no such field) is up.
HWND PrefsDialogBackupField(HWND book);

// Turns to the start section after start-up; the caller does not look at the result.
BOOL FileShowStartSection(HWND window);
// Frees the sound library at window destruction.
void PrefsUnloadPlaySound(HWND window);

// The icon number (1..88) of the first category of that name that has one, by the
// categories' name index; 0xFFFF when none has.
WORD CatFindByName(HWND window, const char* name);

// The backup folder of the preferences (the program's folder when none is set), at most
// 260 bytes; false when it cannot be read.
BOOL PrefsGetBackupFolder(HWND window, char* buffer);
// Applies the save mode and automatic saving of the preferences to the open book.
BOOL FileApplySavePrefs(HWND window);

// ---- The category table "__CATEGORIES" (one record per category: name and symbol)
BOOL CatCreateRecord(BackFile file);
BOOL CatWriteDefaults(BackFile file, BackTable table);
// Attach and detach: the open book's table into the window's data (a book without it fails
// with error 1), and out again.
BOOL CatOpenTable(HWND window, BackFile file);
int CatCloseTable(HWND window);
// Puts the category table's own making, opening and closing into the settings hooks.
void CatInstallSettingsHook();
BOOL CatExists(HWND window, const char* name);
// The symbol of the first record named exactly so (case counts) that has one; 0xFFFF when none.
WORD CatSymbolByName(HWND window, const char* name);
// Adds every name of the NUL-separated list (ended by an empty name) not yet a category.
BOOL CatAddMissingNames(HWND window, const char* names);
// The same for the names of an entry's category list field.
BOOL CatAddEntryListNames(HWND window, BackRecord entry, int field);
BOOL CatRenameInEntries(HWND window, const char* oldName, const char* newName);
BOOL CatRemoveFromEntries(HWND window, const char* name);
// The first occurrence of name in the entry's list renamed (newName) or removed (null).
BOOL CatEditEntryList(HWND window, BackRecord entry, const char* name, const char* newName);
// Owner-drawn category list boxes: each item's data is an open category record (0: none).
BOOL CatFillListBox(HWND listBox);
int CatReleaseListItems(HWND listBox);
void CatMeasureListItem(HWND window, MEASUREITEMSTRUCT* item);
void CatDrawListItem(HWND window, const DRAWITEMSTRUCT* item);
// "RENAMECATEGORY": name (256 bytes) holds the current name and receives the new one;
// 0 did not run, 2 cancelled, 1 with *confirmed stored.
int CatRunRenameDialog(HWND owner, char* name, int* confirmed);

// A cursor by kind (10 no drop, 21/22 pointer, 23/24 edge tab strips, 31 left-right
// sizing) from the module, in the user's cursor set ("Cursor State" 0, 1 or 2); 0 when it
// cannot be loaded.
HCURSOR PrefsLoadCursor(HMODULE module, int kind);
// The resource number of a kind's cursor in a set.
int PrefsCursorResource(int set, int kind);
// Commands run from the quick commands with the command's data: the add-section dialog
// (word 0 the divider leaf), the cost code and the categories of the focused entry. 2 when handled.
int SectRunAddDialog(PumpMsg* msg, uintptr_t* data);
int CatRunCategoriesDialog(PumpMsg* msg, uintptr_t* data);
// The same dialog from an entry's context menu (the entry is among the selected ones).
int CatRunEntryCategories(HWND window, BackRecord entry);

// Plays the file the user chose for sound event index (forced: even while muted); 1 when it
// started or was skipped on purpose, 0 when playing failed.
int PrefsPlaySoundEvent(HWND window, int index, BOOL forced);
// The event's registry key name, none for an index outside the table.
const char* PrefsSoundEventName(int index);
// Loads the window's multimedia library once; a missing library or function is reported
// then, and the window plays nothing from then on. 1.
BOOL PrefsLoadPlaySound(HWND window);
// Stops a sound playing; 1 also when nothing is playable.
BOOL PrefsStopSound(HWND window);

// Every sound the program makes passes this one seam: the library's PlaySoundA (as loaded
// for a book window), Beep, Sleep and MessageBeep. soundEvent, when set, hears each event
// asked for before anything is played.
struct PrefsSoundSeam {
    HMODULE (*loadLibrary)(const char* name);
    FARPROC (*findFunction)(HMODULE module, const char* name);
    void (*freeLibrary)(HMODULE module);
    BOOL (*playSound)(FARPROC playSoundA, const char* sound, HMODULE module, DWORD flags);
    BOOL (*beep)(DWORD frequency, DWORD duration);
    void (*sleep)(DWORD milliseconds);
    BOOL (*messageBeep)(UINT type);
    void (*soundEvent)(HWND window, int index, BOOL forced);
};
// Puts a seam in place (none: the system's); the previous one, none for the system's.
const PrefsSoundSeam* PrefsSetSoundSeam(const PrefsSoundSeam* seam);
const PrefsSoundSeam& PrefsSounds();
// Nonzero: turns animate the page outline. One value for the whole process, 0 at start.
extern int TurnAnimation;

// The book's cost-code and cost lists: adds the text unless a row already holds it. 1 also
// for an empty text; 0 when a store call fails. The record is not used.
BOOL CostAddCode(HWND window, BackRecord record, const char* text);
BOOL CostAddCost(HWND window, BackRecord record, const char* text);

// Ends a book's bulk write (BackFileSetBulkWrite) that the failure first interrupted and
// throws that failure on. A failure raised since, by ending the bulk (its sync to the disk)
// or by the caller's clean-up, is thrown instead: raising it has freed the first.
[[noreturn]] void FileEndBulkThenRethrow(BackFile file, CTesException* first);
