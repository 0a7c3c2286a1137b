// What the files of the address entry dialog share: the open dialog's record, its pages,
// and the multi-value rows, dates and label dialogs it uses.
#pragma once

#include <windows.h>

#include <string>

#include "address.h"
#include "address_dialog.h"
#include "address_dialog_res.h"
#include "address_dialog_rules.h"

struct SectionInstance;
struct SectionOpenEntryRequest;
struct PumpObject;

#define ADDR_PAGE_NAME_SIZE 1000

// The part of an open dialog that the page-tabs dialog edits: extra pages 3..6 in use, their
// windows once made, and the seven page names (pages 0, 3, 4, 1, 5, 6, 2).
struct AddrPageBlock {
    BOOL inUse[4];
    HWND windows[4];
    char names[7][ADDR_PAGE_NAME_SIZE];
};

// One open address entry dialog (zero-filled), in the list of open ones.
struct AddrEntryDialog {
    AddrEntryDialog* prev;
    AddrEntryDialog* next;
    HWND dialog;
    SectionInstance* section;
    AddrViewState* view;
    void* similarFound[2];       // the similar-address lookup's entries found
    HWND similarPage;
    BackRecord record;
    uintptr_t unused1;
    HGLOBAL similarCompany;      // the company text last looked up
    char* similarCompanyText;
    int initialPage;
    BOOL closing;
    BOOL isNew;
    const char* linkCaption;
    PumpObject* tempEntries;
    BOOL initialised;
    WNDPROC controlProc;         // the multi-value control's own procedures
    WNDPROC editProc;
    uintptr_t unused2;
    AddrPageBlock pages;
    SectionOpenEntryRequest* request;
    BOOL modal;
    HWND book;
    int result;                  // 3 after a save, 2 after Cancel
};

// The open dialog of a window: the dialog itself, one of its pages, or a control on them.
AddrEntryDialog* AddrEntryDialogFind(HWND window);
// Whether the record is still in the list of open dialogs.
bool AddrEntryDialogFindRecord(AddrEntryDialog* dlg);
// Writes every control into the record and recomputes its derived fields.
BOOL AddrEntryDialogCollect(AddrEntryDialog* dlg);
// The dialog page to open an entry on: the page its card shows when the book's focus lies
// in the entry's card, else 0.
int AddrEntryInitialPage(HWND book, AddrViewState* view, BackRecord record);
// After a new entry made for the entries of the dialog's temporary entry object is saved:
// in the card view, turns to the first of those entries when it is this view's. 0 on failure.
BOOL AddrEntryShowNewLinked(AddrEntryDialog* dlg);
// The dialog's tab control and the page window of a dialog page 0..6 (none when not made).
HWND AddrEntryPageWindow(AddrEntryDialog* dlg, int dialogPage);
// The dialog page on show (0..6).
int AddrEntryCurrentPage(AddrEntryDialog* dlg);
// Shows a dialog page that the tab control holds.
BOOL AddrEntryShowPage(AddrEntryDialog* dlg, int dialogPage);
// Label list in use: the pending one when there is one, else the current one.
HGLOBAL AddrActiveFieldLabels(AddrViewState* view);
HGLOBAL AddrActiveCustomLabels(AddrViewState* view);
// Puts the field labels on the dialog and on every page shown.
void AddrEntryPutLabels(AddrEntryDialog* dlg);
// The page names and the extra pages (page-tabs dialog and loading).
BOOL AddrEntryLoadTabNames(AddrEntryDialog* dlg);
BOOL AddrEntryShowExtraPages(AddrEntryDialog* dlg, BOOL keepCurrentValid);
// Sets up a business or home page's controls once; fills it from its record page (mode 1),
// or with the rows as page 0 holds them (mode 2); reads it back into its record page.
BOOL AddrEntrySetUpAddressPage(AddrEntryDialog* dlg, HWND page, BOOL business);
BOOL AddrEntryFillAddressPage(AddrEntryDialog* dlg, HWND page, BOOL business, int recordPage, int mode);
BOOL AddrEntryCollectAddressPage(AddrEntryDialog* dlg, HWND page, BOOL business, int recordPage, char* buffer);
// Restores the procedures of the multi-value controls of a page (or the dialog).
void AddrMultiValueRelease(AddrEntryDialog* dlg, HWND parent);

// ---- multi-value controls ----

// Setup, tab stops and take-over of one control; false on failure.
BOOL AddrMultiValueSetUp(AddrEntryDialog* dlg, HWND control, WORD setupWord, HWND labelStatic);
BOOL AddrMultiValueFill(HWND control, AddrEntryDialog* dlg, int kind, int mode);
BOOL AddrMultiValueStore(HWND control, BackRecord record, int kind);
BOOL AddrMultiValueSync(HWND changed, int change);
void AddrMultiValueShowRow(HWND control, int row);
void AddrMultiValueSetTabStops(HWND control, HWND labelStatic);
BOOL AddrMultiValueHasText(HWND control, int kind);
void AddrMultiValueRelabel(HWND control, AddrEntryDialog* dlg);
LRESULT CALLBACK AddrMultiValueControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK AddrMultiValueEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Row r of a control's list as text; empty when there is none.
std::string AddrMultiValueRow(HWND control, int row);
int AddrMultiValueCurrentRow(HWND control);
BOOL AddrVisibleFieldsLoad(HWND page, BackRecord record, int recordPage);
BOOL AddrVisibleFieldsStore(HWND page, BackRecord record, int recordPage);
BOOL AddrVisibleCustomLoad(HWND page, BackRecord record);
BOOL AddrVisibleCustomStore(HWND page, BackRecord record);
BOOL AddrEntryDialPhone(HWND pageControl, int buttonId);
BOOL AddrEntrySendMail(HWND pageControl, int buttonId);
BOOL AddrEntryOpenUrl(HWND pageControl, int buttonId);

// ---- dates ----

BOOL AddrSetDateControl(HWND page, int control, BackRecord record, int field);
// Reads a date control into the field and hands the date to the Anniversary section.
BOOL AddrStoreDateControl(HWND window, HWND page, int control, BackRecord record, int field, DWORD kind);
