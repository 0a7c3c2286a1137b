// The links menu shared by the link marker, the Address card's link icon and the break-link
// tool: its rows, how they are filled and drawn. Private to the entry services (and their tests).
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"
#include "rovuvo.h"

// What choosing a row does.
enum { LINK_MENU_BREAK = 0, LINK_MENU_FOLLOW = 1 };

// Row kinds: the link item kinds in the first column, then the second column's cells.
enum {
    LINK_ROW_ENTRY = 0,
    LINK_ROW_FILE = 1,
    LINK_ROW_EDIT = 2,    // "..." edits the file, web or attachment row beside it
    LINK_ROW_HOLDER = 3,  // holds the submenu of the entry row beside it
    LINK_ROW_MORE = 5,
    LINK_ROW_UNREADABLE = 6,
    LINK_ROW_MISSING = 7,
    LINK_ROW_WEB = 8,
    LINK_ROW_ATTACHMENT = 9
};

// One row or cell of the menu. A row inside a submenu has as parent the entry row whose
// submenu it is in; a holder's parent is that entry row too, and the row's child the holder.
struct LinkMenuNode {
    LinkMenuNode* prev;
    LinkMenuNode* next;
    LinkMenuNode* parent;
    LinkMenuNode* child;
    int kind;
    HMENU menu;           // the menu that shows it; a holder's is its submenu
    BackRecord destination;
    BackLink link;
    BOOL attachment;
    DWORD targetType;
};

// Drops down the links of the marker's record under the marker (follow or break, by mode);
// 1 shown or nothing to show, 0 failure.
BOOL LinkShowLinksPopup(struct PumpObjectAttributes* marker, PumpMsg* click, PumpObject* object, int mode);
// The size of bitmap 118 while the menu is up: it indents text rows and bounds their height.
SIZE LinkMenuLineSize();
// Draws (or, measuring, sizes) one cell of the menu; the node may be none.
void LinkMenuPaintCell(HWND window, HDC dc, RECT* rect, const LinkMenuNode* node, BOOL selected, BOOL measuring);
// While the menu is up: the entry whose link a row or cell acts on, the entry of the submenu
// it is in, else the menu's own entry.
BackRecord LinkMenuHoldingEntry(const LinkMenuNode* node);
// The link tool's pending source, or none.
BackRecord LinkToolPendingSource();

// Hooks for tests: called with the top menu once it is filled and before it is tracked, and
// again, with none, when the menu is gone. The previous hook.
typedef void (*LinkMenuTrackHook)(HWND window, HMENU menu);
LinkMenuTrackHook LinkMenuSetTrackHook(LinkMenuTrackHook hook);
