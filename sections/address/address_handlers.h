// The handlers an Address section binds to the book window (caller word 0: the section
// instance), and the message numbers only the sections and their callers use.
#pragma once

#include "address_private.h"
#include "pump.h"

enum : UINT {
    ADDR_MSG_SHOWING_ENTRY = 5357,      // before an entry is shown
    ADDR_MSG_CONTEXT_ITEMS = 5491,      // add items to an entry's context menu
    ADDR_MSG_IMPORT_START = 5504,
    ADDR_MSG_IMPORT_END = 5505,
    ADDR_MSG_CONVERT_ENTRY = 5510,      // an entry copied in from another section
    ADDR_MSG_CONVERTED_ENTRY = 5511,
    ADDR_MSG_INDEX_OF_FIELD = 5512,
    ADDR_MSG_DIAL_INFO = 5514,          // a dialling dialog asks for an entry's contact
    ADDR_MSG_MERGE_CAPABILITIES = 5515,
    ADDR_MSG_MERGE_OFFER = 5516,
    ADDR_MSG_DIAL_FIELD = 5520,
    ADDR_MSG_FILTER_CHANGED = 5541,
    ADDR_MSG_CONTACT_PICKER = 6334,
    ADDR_MSG_NEXT_DIAL_FIELD = 6339,
};

// Commands bound at section start.
enum : UINT {
    ADDR_CMD_NEW_GROUP = 4011,
    ADDR_CMD_AREA_CODES = 6005,
};

// Turn modes of the book.
enum : int {
    ADDR_TURN_NO_RECORD = 4099,
    ADDR_TURN_TAB = 4104,
    ADDR_TURN_SHOW_STYLED = 4360,
    ADDR_TURN_JUMP = 8200,
    ADDR_TURN_SAVED = 12296,
};

// What 5491 carries: the menu being built, the section, the entry under the pointer, the
// address choice under the pointer (-1 none), the next free command id and the message
// that ends the menu's command bindings.
struct AddrContextMenuRequest {
    HMENU menu;
    SectionInstance* section;
    BackRecord entry;
    int choice;
    UINT nextId;
    UINT endMessage;
};

// What 5446 asks of a section: its text of a kind into the buffer; a buffer too small
// gets error 80 and the needed size back in size.
struct AddrSectionTextRequest {
    SectionInstance* section;
    uintptr_t kind;
    char* buffer;
    uintptr_t size;
};

int AddrStartSection(PumpMsg* msg, uintptr_t* data);
int AddrOnInstanceStart(PumpMsg* msg, uintptr_t* data);
int AddrOnInstanceGone(PumpMsg* msg, uintptr_t* data);
int AddrBindPageHandlers(PumpMsg* msg, uintptr_t* data);

int AddrOnPagesLeaving(PumpMsg* msg, uintptr_t* data);
int AddrOnBuildLeftPage(PumpMsg* msg, uintptr_t* data);
int AddrOnBuildRightPage(PumpMsg* msg, uintptr_t* data);
int AddrOnFillToolArea(PumpMsg* msg, uintptr_t* data);
int AddrOnEdgeTabs(PumpMsg* msg, uintptr_t* data);
int AddrOnTabChosen(PumpMsg* msg, uintptr_t* data);
int AddrOnPageMode(PumpMsg* msg, uintptr_t* data);

int AddrOnWindowSize(PumpMsg* msg, uintptr_t* data);
int AddrOnPageCount(PumpMsg* msg, uintptr_t* data);
int AddrOnOpenEntry(PumpMsg* msg, uintptr_t* data);
int AddrOnEntryChanged(PumpMsg* msg, uintptr_t* data);
int AddrOnDeleteEntry(PumpMsg* msg, uintptr_t* data);
int AddrOnSectionText(PumpMsg* msg, uintptr_t* data);
int AddrOnShowEntry(PumpMsg* msg, uintptr_t* data);
int AddrOnStoreEntry(PumpMsg* msg, uintptr_t* data);
int AddrOnJumpKind(PumpMsg* msg, uintptr_t* data);
// Find's walk over the section's contacts (5466).
int AddrOnFind(PumpMsg* msg, uintptr_t* data);
int AddrOnContextMenu(PumpMsg* msg, uintptr_t* data);
// The menu bar about to open: New Group is offered only while a writable Address section is
// the current one.
int AddrOnInitMenu(PumpMsg* msg, uintptr_t* data);
int AddrOnImportStart(PumpMsg* msg, uintptr_t* data);
int AddrOnImportEnd(PumpMsg* msg, uintptr_t* data);
int AddrOnConvertEntry(PumpMsg* msg, uintptr_t* data);
int AddrOnConvertedEntry(PumpMsg* msg, uintptr_t* data);
int AddrOnIndexOfField(PumpMsg* msg, uintptr_t* data);
int AddrOnMergeCapabilities(PumpMsg* msg, uintptr_t* data);
int AddrOnMergeOffer(PumpMsg* msg, uintptr_t* data);
int AddrOnDialField(PumpMsg* msg, uintptr_t* data);
int AddrOnNextDialField(PumpMsg* msg, uintptr_t* data);
int AddrOnFilterChanged(PumpMsg* msg, uintptr_t* data);
int AddrOnContactPicker(PumpMsg* msg, uintptr_t* data);
// 5514: fills a dialling dialog's name box and company control from the contact and tells
// which fields hold its numbers and country (lParam an EntryNumbersRequest).
int AddrFillDialInfo(PumpMsg* msg, uintptr_t* data);
// The contact's name for a dialling dialog: "last, first" by the section's format, else the one
// that is set, else empty.
std::string AddrDialName(BackRecord record);
// The company a dialling dialog shows for an address page: that page's on pages 0, 2 and 3,
// the main company when that is empty and on every other page.
std::string AddrDialCompany(BackRecord record, int page);

// ---- The bar under an Address page and the view-mode and sort commands of its menus
enum : UINT {
    ADDR_VIEW_BUTTON_ID = 1000,   // the view-mode button
    ADDR_SORT_BUTTON_ID = 2000,   // the sort button (the book's sort menu object)
    ADDR_CMD_VIEW_FIRST = 3050,   // view modes 0..5: 3050..3055
    ADDR_CMD_SORT_FIRST = 3060,   // sort orders 0..5: 3060..3065
};
// What a side's bar holds for a page state: no bar on an empty page; the buttons on the
// left page, or on the right one when the left page is empty; the list view in view mode 5.
struct AddrSortBarPlan {
    bool bar;
    bool viewButton;
    bool listView;
    bool sortButton;
};
AddrSortBarPlan AddrPlanSortBar(int side, bool leftEmpty, bool rightEmpty, int viewMode, BOOL hideSort);
// The six view-mode and the six sort-order item texts; the sixth sort item names the custom
// sort field (empty when the field is not a choice). Error 41 when a string is missing.
std::vector<std::string> AddrViewModeLabels();
std::vector<std::string> AddrSortOrderLabels(AddrViewState* view);
std::string AddrCustomSortLabelText(AddrViewState* view);
// Makes the command the current item of a bar button: the radio mark and the button's label.
BOOL AddrCheckBarItem(HWND window, PumpObject* button, UINT command);
// 5532/5533 build a side's bar on the footer strip (wParam the inner rectangle, lParam the
// strip); 5534/5535 with wParam 1 take it down.
int AddrOnBuildLeftSortBar(PumpMsg* msg, uintptr_t* data);
int AddrOnBuildRightSortBar(PumpMsg* msg, uintptr_t* data);
int AddrOnRemoveLeftSortBar(PumpMsg* msg, uintptr_t* data);
int AddrOnRemoveRightSortBar(PumpMsg* msg, uintptr_t* data);
// Commands 3050..3055 and 3060..3065 for the section on show.
int AddrViewByCommand(PumpMsg* msg, uintptr_t* data);
// The section's options request (5438): runs ADDRESSOPTIONS for its own section.
int AddrOptionsCommand(PumpMsg* msg, uintptr_t* data);
// Computes every contact's derived keys again (the spare index of a new custom sort field)
// inside one write of the section's table; tab records are left alone.
BOOL AddrRebuildSpareIndex(AddrViewState* view);
int AddrSortByCommand(PumpMsg* msg, uintptr_t* data);

// A call's number with its country and area codes: "+country (area) number", where the
// country part is what stands between the country code's parentheses (none: empty).
std::string AddrCallPhoneText(const char* country, const char* area, const char* number);

// Measures the page when needed and counts the section's pages again: 1 counted, 0 failed,
// -1 when the cards cannot be measured (the count stays unknown).
int AddrRecountPages(HWND window, AddrViewState* view);
