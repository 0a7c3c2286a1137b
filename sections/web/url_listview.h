// The Web addresses section's list (view mode 2) on the shared column list view.
#pragma once

#include <windows.h>

#include "pump.h"
#include "rovuvo.h"

struct AddrListView;
struct SectionInstance;
struct UrlSectionState;

// The section's list view, described with its columns on first use (kept in the state); none
// with the error raised.
AddrListView* UrlSetupListColumns(HWND window, UrlSectionState* state);
void UrlDestroyListView(UrlSectionState* state);
// Masks the cell of "Other 1" to "Other 3" when the card's matching show field is 0.
int UrlListColumnHidden(AddrListView* view, BackRecord record, int field);
// The list's store after an in-place edit: login flag, keys, register, undo and write, then the
// pages counted and shown again; 1 stored.
int UrlListStoreEdit(HWND window, BackRecord record, UrlSectionState* state, int isNew, int field);
// The rows a list page holds in the content rectangle, or with the current set's one-page
// option every record of the table (*onePage set); -1 with the error raised.
long UrlListRowsPerPage(HWND window, UrlSectionState* state, BackTable table, const RECT& content, BOOL* onePage);
// Fills the page (0-based) with a list row per card from index position `first`.
BOOL UrlBuildListPage(HWND window, PumpObject* content, SectionInstance* section, long page, long first, BOOL right);
// Selects and focuses the card's row in the list on show; FALSE when no row holds it.
BOOL UrlListSelect(UrlSectionState* state, BackRecord record);
// 5542: the list's column-set menu under the item the book hands the section.
int UrlListColumnMenu(PumpMsg* msg, uintptr_t* data);
// 5543: the three column sets a new book is given, those it lacks stored.
int UrlListDefaultChoices(PumpMsg* msg, uintptr_t* data);
