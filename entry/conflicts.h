// Conflicting versions of entries that a replication left behind: the marker's pop-up menu
// of an entry's versions, the dialog of every conflicted entry, and showing, keeping and
// deleting a version. Private to the entry services (and their tests).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "pump.h"
#include "rovuvo.h"

// Kinds of pop-up items and tree items.
enum {
    CONFLICT_ITEM_VERSION = 0,  // a version whose record is there
    CONFLICT_ITEM_DIALOG = 5,   // the item that opens the dialog for the entry
    CONFLICT_ITEM_MISSING = 6   // a version whose record is missing
};

// A record's place in its conflict group: none, a competing version (joined to one main
// version) or the main version.
enum { CONFLICT_ROLE_NONE = 0, CONFLICT_ROLE_VERSION = 1, CONFLICT_ROLE_MAIN = 2 };
int ConflictRole(BackRecord record);
// The role a missing version of the entry has: the other side of the entry's own.
int ConflictMissingRole(BackRecord entry);

// One item of the pop-up menu, its menu item data; it holds its records.
struct ConflictMenuItem {
    ConflictMenuItem* prev;
    ConflictMenuItem* next;
    uintptr_t key;        // the list's key word, unused
    int kind;
    HMENU menu;           // the menu that holds the dialog item
    BackRecord version;   // none when missing; the entry itself for the dialog item
    BackRecord entry;     // the entry whose versions the menu lists
};

// Pictures: 32 x 16, the conflict mark (main or competing) at the left, the picture of the
// section kind that shows the record at the right; a missing half is transparent cyan.
#define CONFLICT_ICON_WIDTH 32
#define CONFLICT_ICON_HEIGHT 16
#define CONFLICT_ICON_KEY RGB(0x00, 0xff, 0xff)
// The section kind's own small picture for the record, or none; the caller deletes it.
HBITMAP ConflictLoadKindBitmap(HWND window, BackRecord record);
// The conflict mark of a role (2725 main, 2728 competing; none for no role).
UINT ConflictMarkId(int role);
// A new composed picture; the caller deletes it. None after an error.
HBITMAP ConflictComposeIcon(HWND window, int role, BackRecord record);
// The tree's masked image list, made on first use, and the index of a picture in it: each
// (section picture, role) pair is composed and added once. -1 after an error.
HIMAGELIST ConflictImageList();
int ConflictImageIndex(HWND window, int role, BackRecord record);
// The image list and its table go (the dialog's OK and Cancel).
void ConflictDestroyImageList();

// A version's one-line text as its section writes it (format 2, 260 characters).
void ConflictEntryText(HWND window, BackRecord record, char* text, int size);

// The commands of both places. Delete: both links go, then the version. Keep: only the links
// go. Both refresh the left and right pages; true on success.
BOOL ConflictDeleteVersion(HWND window, BackRecord version, BackRecord main);
BOOL ConflictKeepVersion(HWND window, BackRecord version, BackRecord main);
// Shows a version: 2 shown (a missing one is told it is), 0 failure.
int ConflictShowVersion(HWND owner, BackRecord record, int kind);
// The dialog, for every conflicted entry of the book (entry none) or for one entry's group:
// 1 OK, 2 Cancel, 0 failure.
int ConflictRunDialogForEntry(HWND window, BackRecord entry);
int ConflictRunDialog(PumpMsg* msg, uintptr_t* data);
// The pop-up menu of the marker's entry; 1 shown or nothing to show, 0 failure.
BOOL ConflictShowChoices(PumpMsg* click, PumpObject* object, struct PumpObjectAttributes* marker);
// Draws (or, measuring, sizes) one pop-up item.
void ConflictPaintItem(HWND window, HDC dc, RECT* rect, const ConflictMenuItem* item, BOOL selected, BOOL measuring);
// The size of bitmap 118 while the menu is up.
SIZE ConflictMenuLineSize();

// Hook for tests: called with the filled menu before it is tracked and with none after.
typedef void (*ConflictMenuTrackHook)(HWND window, HMENU menu);
ConflictMenuTrackHook ConflictMenuSetTrackHook(ConflictMenuTrackHook hook);
