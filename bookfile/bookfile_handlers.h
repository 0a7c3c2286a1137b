// The book file's handlers on the book window: opening, new books, dropped files, the
// section menus, the book's own tables (categories, costs, filters, list views, set-up).
#pragma once

#include "pump.h"
#include "rovuvo.h"
#include "bookfile.h"

#include <string>

// The default extension an Open dialog filter's pattern gives: "TS6" for "*.TS6", none for "*.*".
std::string FileDefaultExtension(const char* filter, int index);

int SectOnSectionsChanged(PumpMsg* msg, uintptr_t* data);
int CatOnFileOpened(PumpMsg* msg, uintptr_t* data);
int CostOnFileOpened(PumpMsg* msg, uintptr_t* data);
int FilterOnFileOpened(PumpMsg* msg, uintptr_t* data);
int ListViewOnFileOpened(PumpMsg* msg, uintptr_t* data);
int CatOnNewFile(PumpMsg* msg, uintptr_t* data);
int CostOnNewFile(PumpMsg* msg, uintptr_t* data);
int FilterOnNewFile(PumpMsg* msg, uintptr_t* data);
int UserSetupOnNewFile(PumpMsg* msg, uintptr_t* data);
int ListViewOnNewFile(PumpMsg* msg, uintptr_t* data);
// A new book gets its alarm store.
int AlarmCreateReminderOnNewFile(PumpMsg* msg, uintptr_t* data);
// A palette realised anew (changed: the entries that moved): the painters rebuild what they
// keep of the desk and the window repaints at once. Nothing when none moved.
void AppTakeNewPalette(HWND window, int changed);
int SectDisableSectionMenu(PumpMsg* msg, uintptr_t* data);
int SectEnableSectionMenu(PumpMsg* msg, uintptr_t* data);
// Whether one of the section's entry dialogs is open (its busy mark is set).
BOOL SectSectionIsBusy(HWND window, const void* section);
// Sets or clears the section's busy mark, its new-entry items with it; false when no divider
// stands for the section.
BOOL SectSetSectionBusy(HWND window, const void* section, BOOL busy);
int AppOnQueryNewPalette(PumpMsg* msg, uintptr_t* data);
int FileDropFiles(PumpMsg* msg, uintptr_t* data);
int FileOpenCommand(PumpMsg* msg, uintptr_t* data);
// The Open dialog: 1 the pending name holds the chosen book, 2 cancelled, 0 failure.
int FileRunOpenDialog(PumpMsg* msg, uintptr_t* data);
// Takes off the extension a file dialog added behind a name typed without one (for a file
// type such as "*.*" that asks for none).
void FileDropAddedExtension(char* path, const char* typed);
// What a dropped file is by its own extension: a book, a calendar file or cards.
enum { FILE_DROP_BOOK, FILE_DROP_CALENDAR, FILE_DROP_CARDS };
DWORD FileDroppedKind(const char* path);
int FileExitCommand(PumpMsg* msg, uintptr_t* data);
int FileUpgradeCommand(PumpMsg* msg, uintptr_t* data);
// The upgrade program's command line: both paths quoted, so that blanks in them stay inside.
std::string FileUpgradeCommandLine(const char* program, const char* target, const char* language);
// The book the upgrade program named in the shared block; false when none, or when the path
// does not end within its 260 bytes.
bool FileUpgradeNamedBook(const BYTE* block, std::string* path);
int GoTodayCommand(PumpMsg* msg, uintptr_t* data);
int FilterRunFiltersDialog(PumpMsg* msg, uintptr_t* data);

// Tells the show-through views that show the entry that it changes; 0 on failure.
int ShowThruRefreshShowingViews(HWND window, BackRecord entry);

// ---- Handlers an open book registers (save, owner, customize, include, categories, cost
// codes, preferences, the save question) and what closing and attaching call
int FileSaveAsDialog(PumpMsg* msg, uintptr_t* data);
int FileSaveCommand(PumpMsg* msg, uintptr_t* data);
int FileOwnerCommand(PumpMsg* msg, uintptr_t* data);
int CustRunDialog(PumpMsg* msg, uintptr_t* data);
int SectIncludeCommand(PumpMsg* msg, uintptr_t* data);
int CatRunCategoryListDialog(PumpMsg* msg, uintptr_t* data);
int CostRunCostListsDialog(PumpMsg* msg, uintptr_t* data);
int PrefsRunSetupDialog(PumpMsg* msg, uintptr_t* data);
int FileSaveQuestion(PumpMsg* msg, uintptr_t* data);
// WM_TIMER on the book window while save mode 1 applies: counts minutes, saves when due.
int FileAutoSaveTick(PumpMsg* msg, uintptr_t* data);
// Keeps the numbered backup copies of the open book; 1 done or nothing to do.
int FileMakeBackupCopies(HWND window, int closing);
// Moves the entry to the top of the recent-files list (null: only rebuilds the menu); 1.
int FileAddRecentFile(HWND window, const char* entry);
// A recent-files item's command: Shift removes the entry (2); else the pending name is set
// to the entry's book (1) and the open handler behind it opens it.
int FileRecentMenuCommand(PumpMsg* msg, uintptr_t* data);
// What the File menu shows for an entry: the file title of a named file or of a text that is
// no path, else the whole entry.
void FileGetRecentFileTitle(AppData* app, const char* text, char* out, int size);
// Asks which language's template a new book copies: 2 the user's locale, else the program's own.
INT_PTR PrefsAskTemplateLanguage(HWND owner);
