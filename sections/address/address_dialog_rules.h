// The address entry dialog's rules that need no window: label lists, the rows a page
// shows, row texts, the page left on show when extra pages go, and where a dialog sits.
#pragma once

#include <windows.h>

#include <string>

#include "tsutil.h"

// ---- label lists: NUL-terminated texts ended by an empty text ----

// The n-th text, or none when the list ends first.
const char* AddrMultiStringNth(const char* list, int n);
// Replaces the n-th text. Same length: copied in place, the same list and handle come back.
// Otherwise a new movable block of size - old + new bytes (refused: error 4 with the size)
// holds the texts, *size and *handleOut take the new block; the caller frees the old one.
// Null on failure, also when the list has no n-th text.
char* AddrMultiStringReplaceNth(HGLOBAL handle, char* list, int n, DWORD* size, const char* text,
                                HGLOBAL* handleOut);
// The texts of a list from first on, in order (for tests and readers).
std::string AddrMultiStringJoin(const char* list, char separator);

// ---- multi-value rows ----

enum AddrRowKind { ADDR_ROWS_PHONE = 0, ADDR_ROWS_EMAIL = 1, ADDR_ROWS_WEB = 2, ADDR_ROWS_CUSTOM = 3 };
// Rows of a kind: 20, 6, 6, 20.
int AddrRowCount(int kind);
// The kind of a control or extension edit by its id; -1 for any other id.
int AddrRowKindOfControl(int id);

// A row's text: label, tab, value, and for a telephone row with an extension a second tab
// and the extension.
std::string AddrRowText(const char* label, const char* value, const char* extension, bool withExtension);
// The parts of a row's text; hasExtension tells whether a second tab was there.
struct AddrRowParts {
    std::string label;
    std::string value;
    std::string extension;
    bool hasExtension = false;
};
AddrRowParts AddrSplitRow(const char* text);

// The seven rows a page's controls show, from its "Visible Fields" item: seven two-digit
// numbers, missing ones 0; an empty item gives the page kind's defaults. A number beyond its
// kind's rows selects nothing (-1), never another field.
void AddrParseVisibleFields(const char* text, bool businessPage, int rows[7]);
// Fourteen digits; a control that shows no row stores its kind's default for that control.
std::string AddrFormatVisibleFields(const int rows[7], bool businessPage);
// The six custom rows from "Visible Custom" (size bytes of 16-bit numbers): more than 11
// bytes gives the six stored rows, a number beyond 19 selects nothing (-1); else 0..5.
void AddrParseVisibleCustom(const void* value, int size, int rows[6]);

// ---- pages ----

// Dialog page shown after the extra pages in use changed: the current one while in use,
// else the nearest lower extra page in use, else page 2 (the general page). inUse holds
// dialog pages 3..6.
int AddrKeepShownPage(int current, const BOOL inUse[4]);
// Slot of the seven page names for a dialog page 0..6 (slots: pages 0, 3, 4, 1, 5, 6, 2).
int AddrPageNameSlot(int dialogPage);
// The record page a dialog page edits (0, 1, 6, 2, 3, 4, 5).
int AddrRecordPageOfDialogPage(int dialogPage);

// ---- placement ----


// ---- birthdays and anniversaries ----

// True for the "no date" and the "today" markers (all seven parts 1, or all 2).
bool AddrIsNoDate(const TesDateTime& date);
// The Anniversary entry's date key: month << 28 | day << 20 | year (bit 16 clear).
DWORD AddrAnniversaryDateKey(const TesDateTime& date);
