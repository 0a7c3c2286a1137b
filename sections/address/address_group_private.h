// What the files of the address group dialog share: the open dialog's state and the
// member work of its list.
#pragma once

#include <windows.h>

#include "address.h"
#include "rovuvo.h"

// A member row's reference (the item data of the member list): the entry's identifier and
// the table that holds it; a typed member has a zero identifier.
struct AddrGroupMember {
    BackNameKey key;
};

struct AddrGroupDialog {
    AddrGroupDialog* prev;
    AddrGroupDialog* next;
    HWND dialog;
    HWND book;
    SectionInstance* section;
    AddrViewState* view;
    BackRecord record;        // the group (made by the dialog for a new group)
    BOOL closing;
    BOOL isNew;               // no record was given: the dialog starts from the selection
    BOOL initialised;
    BOOL stopped;             // the user chose to stop loading: nothing to report
    BackDirCache cache;
    BackNameKey pending;      // the member being handled (a picker's or a typed name's choice)
    BackNameResult pendingResult;
    HWND picker;              // the store's name picker while it is open
    HWND nameEdit;            // 3012
    HBITMAP bitmap;           // 3011's image
};

AddrGroupDialog* AddrGroupDialogFind(HWND window);
BOOL AddrGroupSave(AddrGroupDialog* g, BOOL noUndo);
BOOL AddrGroupStoreMembers(AddrGroupDialog* g, BackRecord group);
BOOL AddrGroupDeleteMemberLinks(BackRecord group);
// Adds a row for text (the pending key's entry when it names one); a duplicate shows 53630.
BOOL AddrGroupAddMember(AddrGroupDialog* g, const char* text);
BOOL AddrGroupAddMembersOf(AddrGroupDialog* g, BackRecord entry);
BOOL AddrGroupAddSelection(AddrGroupDialog* g);
BOOL AddrGroupAddTypedName(AddrGroupDialog* g);
void AddrGroupRunPicker(AddrGroupDialog* g);
void AddrGroupRemoveSelected(AddrGroupDialog* g);
void AddrGroupClearMembers(AddrGroupDialog* g);
