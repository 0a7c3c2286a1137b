// The address entry dialog and its two small dialogs (field labels, page tabs): what the
// Address section's handlers, its list view and its options dialog call.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "rovuvo.h"

struct PumpMsg;
struct AddrViewState;
struct SectionInstance;

// Handler of 5439 (open an entry's dialog, or a new one) for the Address section whose
// instance is the handler's first caller-data word: modal or modeless as the request asks.
int AddrEntryDialogOpen(PumpMsg* msg, uintptr_t* data);
// Dialog procedure of "ADDRESS".
INT_PTR CALLBACK AddrEntryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Places a dialog over its owner's top-level window, kept on the screen.
void AddrCentreDialog(HWND dialog);
// A control's text from a field (whole) or from item n of a per-page field; false when the
// store has no value.
BOOL AddrSetDlgItemFromField(HWND dialog, int control, BackRecord record, int field);
BOOL AddrSetDlgItemFromFieldText(HWND page, int control, BackRecord record, int field, int item);
// "Current Address" := selector. With commit: stored (quietly with alternate) when the user
// may write, else the lock is given up (or the quiet write used with alternate).
BOOL AddrSetCurrentAddress(BackRecord record, int selector, BOOL commit, BOOL alternate);
// The list view's commit of an edited or new entry; 1 when stored.
int AddrListCommitEntry(HWND window, BackRecord record, AddrViewState* view, BOOL newRow, int field);
// The field-label dialog: 1 when it ran (OK or Cancel), 0 when it could not.
int AddrFieldsDialogRun(HWND owner, SectionInstance* section, int initialPage);
// The page-tabs dialog over an open entry dialog's page block: 1 OK, 2 Cancel, 0 failure.
int AddrTabsDialogRun(HWND owner, struct AddrPageBlock* block);
// Makes or updates the entry's birthday (0x80001) or anniversary (0x100001) entry in the
// book's Anniversary section; true on success or when nothing had to be done.
BOOL AddrSyncAnniversaryEntry(HWND window, BackRecord address, DWORD kind);
// Frees the view state's pending label lists, if any (the entry dialog closes unsaved).
BOOL AddrDropPendingLabels(AddrViewState* view);
// Makes the pending label lists current; the caller writes the options.
void AddrApplyPendingLabels(AddrViewState* view);
