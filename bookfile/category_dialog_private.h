// What the two category dialogs share: their running-dialog lists, the list-box reading
// and selecting they both do, and the Cancel button relabelled once a change is stored.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "categories_private.h"

// The running dialogs of one kind, each record found by its dialog window (Link raises
// error 69 for a node already linked).
struct CatDialogNode {
    CatDialogNode* prev;
    CatDialogNode* next;
    HWND dialog;
};
void CatDialogLink(CatDialogNode** head, CatDialogNode* node);
void CatDialogUnlink(CatDialogNode** head, CatDialogNode* node);
CatDialogNode* CatDialogFind(CatDialogNode* head, HWND dialog);

// Item i's text ("" when it has none).
std::string CatListItemName(HWND list, int item);
// Selected items in list order, for single- and multiple-selection list boxes alike.
std::vector<int> CatListSelected(HWND list);
// Every item's name and whether it is selected.
std::vector<CatListItem> CatListItems(HWND list);
void CatListSelect(HWND list, int item, bool on);
void CatListClearSelection(HWND list);
// The item becomes the only selected one.
void CatListSelectOnly(HWND list, int item);
// The first item whose name equals `name` exactly (caseless: ignoring case), or -1.
int CatListFind(HWND list, const char* name, bool caseless);
// Sends the dialog the list's selection-change notification, as a click would.
void CatListNotifySelection(HWND dialog, int listId);
// The edit box's text (at most `limit` characters).
std::string CatDialogText(HWND dialog, int id, int limit);
// Cancel reads string 1702 ("Close"): what was stored stays.
void CatRelabelCancel(HWND dialog);
// The help answer of the dialogs (help file 21, the dialog's topic).
