// The book's "__LISTVIEW" table: the named list views of the Address and Web addresses
// sections, one record per column. Made with a new book (empty) or a converted one (with
// the eight default views), held in the window's data while the book is open.
#pragma once

#include <windows.h>

#include "pump.h"
#include "rovuvo.h"
#include "settings_hooks.h"

#define LISTVIEW_TABLE_TYPE      0xfeffffeeu
#define LISTVIEW_DEFAULT_VIEWS   8
// Raised on an untitled book not copied from a template: the Address and Web addresses
// sections write their own default views and answer nonzero. Neither answers it yet.
#define PUMP_MSG_DEFAULT_LIST_VIEWS 5543

// Makes "__LISTVIEW" when the book lacks it (with the default views when asked); a table of
// another type is refused with error 87. TRUE on success.
BOOL ListViewOpenRecord(BackFile file, BOOL withDefaults);
// Writes the eight default views, one record per column; FALSE at the first failure.
BOOL ListViewWriteDefaults(BackTable table);
// The text of one column's record as the default views give it ("3=…;4=…;…").
void ListViewDefaultText(char* buffer, int size, int view, int column);
// The number of columns of a default view (0 to 7).
int ListViewDefaultColumns(int view);
// Takes the table into the window's data (a book without it fails, error 1); an untitled
// book not copied from a template then has its sections write their default views (5543).
BOOL ListViewOnFileOpenedHook(HWND window, BackFile file);
BOOL ListViewOnFileClosed(HWND window);
extern const FileSettingsHook kListViewHook;
