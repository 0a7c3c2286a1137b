// The link pane of the one-card view: the entries, files and web pages linked to the contact
// shown on the left page, listed on the right page in one of six orders, with column headers
// that change the order, an open button per row and a button that makes a new linked entry.
#pragma once

#include <windows.h>

#include <vector>

#include "pump.h"
#include "render/element_template.h"
#include "rovuvo.h"

struct AddrViewState;
struct EntryTextRequest;

enum : UINT {
    ADDR_TYPE_LINK_HEADER = 1132,
    ADDR_TYPE_LINK_OPEN = 1133,
    ADDR_TYPE_LINK_BUTTON = 1134,
};
enum : UINT {
    ADDR_ID_LINK_FOCUS_ROW = 0x81000003,  // the row that takes the focus
    ADDR_ID_LINK_HEADER_KIND = 0x81000401,
    ADDR_ID_LINK_HEADER_DATE = 0x81000402,
    ADDR_ID_LINK_HEADER_TEXT = 0x81000403,
};
#define ADDR_LINK_TEXT_SIZE 261

// One linked entry while the list is built.
struct AddrLinkItem {
    BackRecord record;
    TesDateTime date;
    char description[ADDR_LINK_TEXT_SIZE];
    char kindName[ADDR_LINK_TEXT_SIZE];
};
struct AddrLinkNode {
    AddrLinkNode* next;
    BackRecord destination;
    DWORD kind;  // 1 to 8 an entry of a section, 4096 and up a file link
};

// ---- plain rules

// The kind name's string for sorting (0 for a code without one), and the name itself.
UINT AddrLinkKindNameId(DWORD kind);
void AddrLinkKindName(char* buffer, DWORD kind);
// The kind name shown in a row, by the record's table (a file link by its own kind).
UINT AddrLinkTypeNameId(BackRecord record, DWORD fileKind);
// The comparator of a sort order (0 to 5): <0, 0, >0; 0 for an order outside them.
int AddrCompareLinkItems(const AddrLinkItem& a, const AddrLinkItem& b, int order);
// Sorts in place, ties keeping their order; an order outside 0 to 5 leaves them as they are.
void AddrSortLinkItems(AddrLinkItem* items, int count, int order);
// The sort order a click on a column header gives, from the current one.
int AddrLinkOrderAfterClick(UINT headerId, int order);
// Whether the arrow of bitmap 200 (up) or 201 (down) shows on the header under the order.
BOOL AddrLinkArrowShown(UINT headerId, BOOL up, int order);

// 1 when the call's "Name1" and "Name2" are the contact's "FirstName" and "LastName".
BOOL AddrIsCallFromContact(BackRecord contact, BackRecord call);
// Asks the entry's section for its link-list text and date (5453, kind 5); its answer.
int AddrDescribeEntry(HWND window, BackRecord record, EntryTextRequest* request, char* buffer, int size);
// The entry's kind-1 links as nodes (head first under order 1); none with failed set when a
// destination cannot be read (reported) or a node cannot be made.
AddrLinkNode* AddrCollectLinkedEntries(BackRecord entry, int sortOrder, BOOL* failed);
void AddrFreeLinkNodes(AddrLinkNode* node);
// The described and sorted items of an entry's links; the caller closes their records.
std::vector<AddrLinkItem> AddrLinkItemsOf(HWND window, BackRecord entry, int sortOrder, BOOL* failed);

// While a pane is made its list may be built twice (once to learn that it overflows, once
// beside the scroll buttons): between Begin and End the second build takes the items the first
// described and sorted.
void AddrLinkItemsKeepBegin();
void AddrLinkItemsKeepEnd();

// ---- the pane on the page

// The link pane of the entry on the page, from top down the card's height; none on failure.
PumpObject* AddrCreateLinkPane(HWND window, BackRecord record, long position, AddrViewState* view, PumpObject* page,
                               const RECT* pageRect, int top);
// Binds the pane's object types and their events on a book window.
BOOL AddrRegisterLinkPaneTypes(HWND window);

int AddrBuildLinkList(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrFreeLinkList(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPadLinkList(HWND window, PumpObject* list, struct PumpObjectAttributes* attr);
int AddrLinkListHeight(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);
int AddrBindLinkColumn(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrOnLinkColumnClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrLinkHitTest(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrBindLinkRowOpen(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrEditLink(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Double click on a row of any other linked entry: opens it in its own section's dialog.
int AddrOpenLinkedEntry(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrOpenLink(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrBuildLinkMenu(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrShowLinkMenu(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrFreeLinkMenuLabel(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrLinkCanOpen(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* parent);
int AddrSortArrowShown(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* parent);

BOOL AddrPaintLinkDescription(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintLinkDate(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintLinkType(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintColumnHeader(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintGreyBar(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintLinkPaneFrame(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);

// The new-link menu's section items: the first open instance of each section kind, in the
// book's order, at most eight; Calls greyed for a group. Command ids from firstId.
struct AddrLinkMenuItem {
    DWORD sectionType;
    UINT label;
    BOOL greyed;
    struct SectionInstance* section;
};
std::vector<AddrLinkMenuItem> AddrLinkMenuSections(HWND window, BOOL group);
