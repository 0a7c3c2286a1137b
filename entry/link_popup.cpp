// The links menu: a click on an entry's link marker drops down its links, with a submenu for
// each linked entry that leads on to further entries and a "..." cell that edits a file, web
// or attachment link. Choosing a row follows the link, or with the break-link tool breaks it.
// The rows' handlers and nodes live until the menu's ending message, posted after the system
// posted the chosen command.
#include <string.h>

#include <vector>

#include "entry.h"
#include "entry_handlers.h"
#include "link_popup.h"
#include "links_res.h"
#include "marker_menu.h"

#include "app_data.h"
#include "book/book.h"
#include "bookfile/bookfile.h"
#include "tsutil.h"

namespace {

// Builds an owner-drawn popup menu of an entry's links and carries out the chosen row.
// LinkShowLinksPopup registers temporary handlers and tracks an empty menu; WM_INITMENUPOPUP then
// makes FillMenu fill the top menu, and later each submenu, just as it opens. Each row or active
// cell is a node that holds its own record and link references and is bound to a handler. The
// handler runs from a posted command after tracking has returned, so the nodes must outlive the
// menu and go with this message. All of it shares the one state g, which permits a single menu at
// a time.
const UINT kEnd = PUMP_MSG_LINK_MENU_END;
// Counts rows with an opened destination only: links that are missing, unreadable or already
// listed do not use up the limit.
const int kMaxRows = 14;
const DWORD kEntryLink = 1;
const DWORD kAttachmentLink = 0x10001;
const UINT kMarkerId = 0x80000180u;
const UINT kCardAttributesType = 1133;
const UINT kCardLinkIconId = 1131;
// One id serves all submenu holders, since their menu items carry the submenu handle instead. Row
// ids count up from 1 and must stay below it.
const UINT kHolderCommand = 0xffff;
// A link type up to this value is edited in the plain dialog, a higher one in the annotated
// dialog.
const DWORD kPlainFileLink = 4096;
enum { SOUND_BREAKING_LINK = 10, SOUND_DROP_DOWN_LINK_MENU = 18 };
// The Edit dialogs' caller words (the link target arguments).
enum { TARGET_TYPE = 1, TARGET_RECORD = 2, TARGET_MODE = 3, TARGET_ENTRY = 4 };
// 5437's word parameter bit that also returns to the pointer.
const WPARAM kBackToPointer = 2;

bool Usable(INT_PTR handle) { return handle && handle != -1; }

// The one links menu up at a time.
struct MenuState {
    // Tracking a menu runs its own message loop, so another click could get in here before the
    // first call has returned.
    bool busy = false;
    UINT nextId = 1;
    int mode = LINK_MENU_FOLLOW;
    HWND window = nullptr;
    HMENU top = nullptr;
    // Taken from the clicked marker without a reference of its own. It stays set after the menu
    // closes, because the chosen row's handler still asks LinkMenuHoldingEntry for it.
    BackRecord root = 0;
    LinkMenuNode* first = nullptr; // the nodes made for the menu, in order
    // Bound to no command, so the ending message does not free it; LinkShowLinksPopup does so
    // itself.
    LinkMenuNode* card = nullptr;  // the Address card's own record, never shown
    SIZE line = {16, 16};          // bitmap 118
};
MenuState g;
LinkMenuTrackHook g_trackHook = nullptr;

// Compares the ids in field 0 instead of the handles, as one record may be open under different
// handles. An unusable handle matches nothing, not even another unusable one.
bool SameRecord(BackRecord a, BackRecord b) {
    if (!Usable(a) || !Usable(b)) return false;
    const void* idA = BackFieldGet(a, 0, nullptr);
    const void* idB = BackFieldGet(b, 0, nullptr);
    return idA && idB && BackIdCompare(idA, idB) == 0;
}

// A link's destination, or none with the error that kept it away (99 when it is deleted);
// the error is cleared either way.
BackRecord OpenDestination(BackLink link, int open, int* error) {
    *error = 0;
    BackRecord destination = 0;
    try {
        // Error 99 is an expected answer here, a deleted destination, and is trapped for this call
        // only.
        UtilTrap missing(99);
        destination = BackLinkOpenDestRecEx(link, open);
    } catch (CTesException*) {
        destination = 0;
    }
    // A quiet failure and a caught exception end the same way: 0 for the record, the code in
    // *error and nothing pending, so the caller can go on to the next link.
    if (!Usable(destination)) {
        destination = 0;
        *error = UtilGetErrorCode();
        UtilClearError();
    }
    return destination;
}

// Edit cells repeat the record of their row, and a holder's menu is the submenu it opens, so
// neither counts as a listed row.
bool IsRowKind(int kind) { return kind != LINK_ROW_EDIT && kind != LINK_ROW_HOLDER; }

LinkMenuNode* NewNode(int kind, HMENU menu) {
    // Zeroed memory matters: a link or destination not yet set reads as unusable and FreeNode
    // leaves it alone.
    auto* node = (LinkMenuNode*)LocalAlloc(LPTR, sizeof(LinkMenuNode));
    if (!node) {
        UtilRaiseError(3, (int)sizeof(LinkMenuNode));
        return nullptr;
    }
    node->kind = kind;
    node->menu = menu;
    // Appended: the rows keep the order they were made in.
    LinkMenuNode** at = &g.first;
    LinkMenuNode* last = nullptr;
    while (*at) {
        last = *at;
        at = &(*at)->next;
    }
    node->prev = last;
    *at = node;
    return node;
}

void FreeNode(LinkMenuNode* node) {
    if (!node) return;
    // Each node closes its own references, so a handle shared by two nodes needs an extra
    // reference for the second.
    if (Usable(node->link)) BackLinkClose(node->link);
    if (Usable(node->destination)) BackRecClose(node->destination, 0);
    if (node->prev) node->prev->next = node->next;
    else if (g.first == node) g.first = node->next;
    if (node->next) node->next->prev = node->prev;
    // Nodes can go in any order, so pointers to this one are cleared; otherwise
    // LinkMenuHoldingEntry could read freed memory through a parent.
    for (LinkMenuNode* n = g.first; n; n = n->next) {
        if (n->parent == node) n->parent = nullptr;
        if (n->child == node) n->child = nullptr;
    }
    if (g.card == node) g.card = nullptr;
    LocalFree(node);
}

// The holder whose submenu this is, or none for the top menu.
LinkMenuNode* OwnerOf(HMENU menu) {
    // A holder stores the submenu it opens in its menu member, while a row stores the menu it
    // stands in; hence the test of the kind.
    for (LinkMenuNode* n = g.first; n; n = n->next)
        if (n->kind == LINK_ROW_HOLDER && n->menu == menu) return n;
    return nullptr;
}

// Whether the record is listed already: the root, the card's record, or a row of this menu
// or of a menu above it.
bool AlreadyShown(HMENU menu, BackRecord record) {
    if (SameRecord(record, g.root)) return true;
    if (g.card && SameRecord(record, g.card->destination)) return true;
    // Climbs from submenu to holder, to the holder's row, to that row's menu. If A lists B and B
    // lists C, then C's submenu is checked against all three levels, so links back to A or B
    // cannot nest without end.
    for (HMENU m = menu; m;) {
        for (LinkMenuNode* n = g.first; n; n = n->next)
            if (n->menu == m && IsRowKind(n->kind) && SameRecord(n->destination, record)) return true;
        LinkMenuNode* owner = OwnerOf(m);
        m = owner && owner->parent ? owner->parent->menu : nullptr;
    }
    return false;
}

// Whether the entry leads on to a record not listed yet, for a submenu of its own.
bool HasNewLinks(HMENU menu, BackRecord entry) {
    BackLink link = BackLinkOpenFirst(entry, kEntryLink);
    // A failed read raises 86 and an entry without any link raises 122; neither is quietly
    // answered as "nothing new".
    if (link == -1) return UtilRaiseError(86, ""), false;
    if (!link) return UtilRaiseError(122, ""), false;
    bool found = false;
    // Stops at the first new destination. If A links to B and C, and B links only to A and C, then
    // B gets no submenu. Links that cannot be opened do not count.
    while (link && link != -1 && !found) {
        int error = 0;
        BackRecord destination = OpenDestination(link, 1, &error);
        found = destination && !AlreadyShown(menu, destination);
        if (destination) BackRecClose(destination, 0);
        BackLinkClose(link);
        // The next link is asked of the entry, not of the link just closed, so the entry keeps the
        // place in the list.
        link = found ? 0 : BackLinkOpenNext(entry);
    }
    if (link == -1) return UtilRaiseError(86, ""), false;
    return found;
}

int ChooseItem(PumpMsg* msg, uintptr_t* data);
int BreakItem(PumpMsg* msg, uintptr_t* data);

// Runs when the ending message removes the handler; this is how bound nodes are freed.
int CleanupNode(HWND, uintptr_t* data) {
    FreeNode((LinkMenuNode*)data[0]);
    return 1;
}

// The node's command, ended with the menu.
void Bind(UINT id, LinkMenuNode* node, PumpHandlerProc handler) {
    // From here the handler owns the node. If it cannot be added the node is freed at once, so
    // callers must not free a node they have passed in.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)node};
    if (!PumpAddTransientCommandEvent(g.window, id, PUMP_APPEND, words, handler, CleanupNode, kEnd)) {
        FreeNode(node);
        UtilRaiseError(5, "PumpAddTransientCommandEvent");
    }
}

void Append(HMENU menu, UINT flags, UINT_PTR id, LinkMenuNode* node) {
    // For an owner-drawn item the last argument is not text but the item data, which comes back to
    // PaintItem as the node. Greyed cells pass null.
    if (!AppendMenuA(menu, flags | MF_OWNERDRAW, id, (LPCSTR)node)) UtilRaiseError(5, "AppendMenuA");
}

void AddRow(HMENU menu, LinkMenuNode* node) {
    UINT id = g.nextId++;
    // The mode is fixed when the row is made: the same row either follows its link or breaks it.
    Bind(id, node, g.mode == LINK_MENU_FOLLOW ? ChooseItem : BreakItem);
    Append(menu, MF_STRING, id, node);
}

// The cells beside the rows: a submenu for an entry that leads on, "..." for what can be
// edited, an empty greyed cell for the rest.
void AddSecondColumn(HMENU menu, const std::vector<LinkMenuNode*>& rows) {
    // Only the first cell starts the new column; the others fall in below it. Each row therefore
    // needs exactly one cell, even an empty one, or the cells would slip against their rows.
    UINT breakFlag = MF_MENUBREAK;
    for (LinkMenuNode* row : rows) {
        UINT id = g.nextId++;
        switch (row->kind) {
        case LINK_ROW_ENTRY:
            // Asked only after all rows of this menu exist, so that a record listed further down
            // already counts as shown.
            if (HasNewLinks(menu, row->destination)) {
                HMENU sub = CreatePopupMenu();
                if (!sub) UtilRaiseError(5, "CreatePopupMenu");
                LinkMenuNode* holder = NewNode(LINK_ROW_HOLDER, sub);
                if (!holder) {
                    // Not yet attached to the menu, so destroying the top menu would not reach it.
                    DestroyMenu(sub);
                    return;
                }
                // This chain from holder to row is what FillMenu follows later to learn whose
                // links the submenu shows.
                holder->parent = row;
                row->child = holder;
                // The item opens a submenu and sends no command; the binding is there so that the
                // holder is freed with the other nodes.
                Bind(kHolderCommand, holder, ChooseItem);
                Append(menu, MF_POPUP | breakFlag, (UINT_PTR)sub, holder);
                break;
            }
            // An entry that leads nowhere new gets the same greyed cell as the rows below.
            [[fallthrough]];
        case LINK_ROW_MORE:
        case LINK_ROW_UNREADABLE:
        case LINK_ROW_MISSING: Append(menu, MF_GRAYED | MF_DISABLED | breakFlag, id, nullptr); break;
        case LINK_ROW_FILE:
        case LINK_ROW_WEB:
        case LINK_ROW_ATTACHMENT: {
            LinkMenuNode* cell = NewNode(LINK_ROW_EDIT, menu);
            if (!cell) return;
            // The row's parent, not the row: the edit concerns the entry that holds the link, and
            // LinkMenuHoldingEntry reads it from here.
            cell->parent = row->parent;
            cell->destination = row->destination;
            // The row and its cell are freed separately and each closes the record and the link,
            // so the cell takes references of its own.
            if (Usable(cell->destination)) BackRecAddRef(cell->destination);
            cell->link = row->link;
            if (Usable(cell->link)) BackLinkAddRef(cell->link);
            cell->targetType = row->targetType;
            cell->attachment = row->attachment;
            Bind(id, cell, ChooseItem);
            Append(menu, MF_STRING | breakFlag, id, cell);
            break;
        }
        default: UtilRaiseError(1, ""); return;
        }
        breakFlag = 0;
    }
}

int RowKindOf(BackRecord destination, DWORD kind) {
    // An attachment is known by its link's kind, so this comes before the tests that look at the
    // record.
    if (kind == kAttachmentLink) return LINK_ROW_ATTACHMENT;
    if (BackRecIsFileLink(destination)) return LINK_ROW_FILE;
    if (BackRecIsWebLink(destination)) return LINK_ROW_WEB;
    return LINK_ROW_ENTRY;
}

// Fills a menu that has no items yet with the links of its entry.
void FillMenu(HMENU menu) {
    LinkMenuNode* owner = OwnerOf(menu);
    LinkMenuNode* parentRow = owner ? owner->parent : nullptr;
    // A submenu shows the links of the row it hangs on, the top menu those of the clicked entry.
    BackRecord entry = parentRow ? parentRow->destination : g.root;
    if (!Usable(entry)) return;
    UtilWaitScope wait;
    BackLink link = BackLinkOpenFirst(entry, kEntryLink);
    if (link == -1) UtilRaiseError(86, "");
    if (!link) UtilRaiseError(122, "");
    std::vector<LinkMenuNode*> rows;
    int counted = 0;
    while (link) {
        DWORD kind = BackLinkGetKind(link);
        int error = 0;
        BackRecord destination = OpenDestination(link, 1, &error);
        LinkMenuNode* node = nullptr;
        if (destination) {
            // Reached at the fifteenth destination that opens, whether or not it is listed
            // already. The row made here closes the list.
            if (counted == kMaxRows) {
                BackRecClose(destination, 0);
                node = NewNode(LINK_ROW_MORE, menu);
                if (!node) {
                    BackLinkClose(link);
                    return;
                }
                node->parent = parentRow;
                node->link = link;
                // This row carries the listed entry itself, which ChooseItem hands to the links
                // dialog, so it needs its own reference.
                BackRecAddRef(entry);
                node->destination = entry;
                AddRow(menu, node);
                rows.push_back(node);
                break;
            }
            // Attachments are not compared with the other rows, so each gets its row; other links
            // skip a record that is already listed.
            if (kind != kAttachmentLink && AlreadyShown(menu, destination)) {
                BackRecClose(destination, 0);
                BackLinkClose(link);
            } else {
                node = NewNode(RowKindOf(destination, kind), menu);
                if (!node) {
                    BackRecClose(destination, 0);
                    BackLinkClose(link);
                    return;
                }
                // The node now owns both handles, and they must not be closed here any more.
                node->destination = destination;
                node->link = link;
                node->attachment = kind == kAttachmentLink;
                node->targetType = BackLinkGetTargetType(link);
                ++counted;
            }
        } else {
            // Such a link still gets a row, without a destination, so that it can be chosen or
            // broken.
            node = NewNode(error == 99 ? LINK_ROW_MISSING : LINK_ROW_UNREADABLE, menu);
            if (!node) {
                BackLinkClose(link);
                return;
            }
            node->link = link;
        }
        // Null here means the link was skipped as already listed.
        if (node) {
            node->parent = parentRow;
            AddRow(menu, node);
            rows.push_back(node);
        }
        link = BackLinkOpenNext(entry);
        if (link == -1) UtilRaiseError(86, "");
    }
    PrefsPlaySoundEvent(g.window, SOUND_DROP_DOWN_LINK_MENU, FALSE);
    AddSecondColumn(menu, rows);
}

// ---- Choosing a row ----

int EditTarget(HWND window, LinkMenuNode* node) {
    uintptr_t args[PUMP_CALLER_WORDS] = {};
    args[TARGET_RECORD] = (uintptr_t)node->destination;
    // Mode 1 makes the file dialogs relink the entry named below instead of the focused one.
    args[TARGET_MODE] = 1;
    // A cell in a submenu edits the link of that submenu's entry.
    args[TARGET_ENTRY] = (uintptr_t)LinkMenuHoldingEntry(node);
    PumpMsg run = PumpMsg();
    run.window = window;
    // Tested before the type, as web links have a dialog of their own.
    if (Usable(node->destination) && BackRecIsWebLink(node->destination)) return LinkInternetDialog(&run, args);
    if (node->attachment) return LinkSaveAttachmentAs(window, 0, node->link, 0) ? PUMP_HANDLED : PUMP_FAIL;
    // With 4096 the plain dialog opens; 4112, for example, opens the annotated one.
    if (node->targetType <= kPlainFileLink) return LinkFileDialog(&run, args);
    return LinkAnnotatedFileDialog(&run, args);
}

int ChooseItem(PumpMsg* msg, uintptr_t* data) {
    auto* node = (LinkMenuNode*)data[0];
    HWND window = msg->window;
    try {
        switch (node->kind) {
        case LINK_ROW_ENTRY:
        case LINK_ROW_FILE:
        case LINK_ROW_UNREADABLE:
        case LINK_ROW_MISSING:
        case LINK_ROW_WEB:
        case LINK_ROW_ATTACHMENT:
            // Missing and unreadable rows come here without a destination; the link and the row
            // kind go along so that LinkFollow can tell them apart.
            return LinkFollow(window, node->destination, node->link, node->kind) == PUMP_HANDLED ? PUMP_HANDLED
                                                                                                : PUMP_FAIL;
        case LINK_ROW_EDIT: return EditTarget(window, node);
        case LINK_ROW_MORE: return LinksDialogRun(window, node->destination) ? PUMP_HANDLED : PUMP_FAIL;
        case LINK_ROW_HOLDER: return PUMP_CONTINUE;
        default: UtilRaiseError(86, ""); return PUMP_FAIL;
        }
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int BreakItem(PumpMsg* msg, uintptr_t* data) {
    auto* node = (LinkMenuNode*)data[0];
    HWND window = msg->window;
    BackRecord opened = 0;
    int answer = PUMP_FAIL;
    try {
        BackRecord destination = node->destination;
        // FillMenu could not open this record with 1, so it is tried with 0: breaking a link needs
        // the record at its other end. An unreadable row is not retried and answers PUMP_FAIL.
        if (!Usable(destination) && node->kind == LINK_ROW_MISSING) {
            int error = 0;
            opened = OpenDestination(node->link, 0, &error);
            destination = opened;
        }
        if (Usable(destination) && PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr) &&
            LinkBreak(window, destination, LinkMenuHoldingEntry(node), BackLinkGetKind(node->link))) {
            // A negative key state means the key is down: holding Ctrl keeps the break-link tool
            // for the next link, otherwise the pointer returns.
            if (GetKeyState(VK_CONTROL) >= 0)
                PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, kBackToPointer, 0, nullptr, nullptr);
            PrefsPlaySoundEvent(window, SOUND_BREAKING_LINK, FALSE);
            answer = PUMP_HANDLED;
        }
    } catch (CTesException*) {
        answer = PUMP_FAIL;
    }
    // Only the record opened here is closed; the node's own goes with the node.
    if (opened) BackRecClose(opened, 0);
    return answer;
}

// ---- The menu's own messages ----

int OnInitMenuPopup(PumpMsg* msg, uintptr_t*) {
    auto menu = (HMENU)msg->wParam;
    // Only the links menu and its submenus, and each only once.
    if ((menu != g.top && !OwnerOf(menu)) || GetMenuItemCount(menu) != 0) return PUMP_CONTINUE;
    try {
        FillMenu(menu);
    } catch (CTesException*) {
        // The rows made so far stay; the menu shows them.
        UtilReportError(msg->window, UtilGetError(), -1);
        UtilClearError();
    }
    return PUMP_HANDLED;
}

void PaintItem(HWND window, HDC dc, RECT* rect, const void* item, BOOL selected, BOOL measure) {
    LinkMenuPaintCell(window, dc, rect, (const LinkMenuNode*)item, selected, measure);
}

int OnMeasureItem(PumpMsg* msg, uintptr_t*) { return MarkerMenuMeasure(msg, PaintItem); }

int OnDrawItem(PumpMsg* msg, uintptr_t*) { return MarkerMenuDraw(msg, PaintItem); }

// Ties each handler to the ending message, so one message removes them together with the rows.
void AddTransient(HWND window, UINT message, PumpHandlerProc handler) {
    MarkerMenuAddTransient(window, message, handler, kEnd);
}

} // namespace

SIZE LinkMenuLineSize() { return g.line; }

BOOL LinkShowLinksPopup(struct PumpObjectAttributes* marker, PumpMsg* click, PumpObject* object, int mode) {
    HWND window = click->window;
    BackRecord record = marker ? (BackRecord)marker->entry : 0;
    // Nothing to show, or a menu already up, is not a failure: TRUE makes the click count as
    // handled.
    if (!Usable(record) || !BackRecHasLinks(record, kEntryLink) || g.busy) return TRUE;
    g.busy = true;
    PumpHandler* guard = nullptr;
    HMENU menu = nullptr;
    BOOL shown = FALSE;
    try {
        // Ends what an earlier menu left behind, in case its posted message has not arrived yet,
        // before g is set up anew.
        PumpRaiseEventEvent(window, kEnd, 0, 0, nullptr, nullptr);
        uintptr_t none[PUMP_CALLER_WORDS] = {};
        // While the menu is up, nothing else ends its rows.
        guard = PumpAddEventEvent(window, kEnd, PUMP_FRONT, none, MarkerMenuAnswerHandled, nullptr);
        if (!guard) UtilRaiseError(5, "PumpAddEventEvent");
        g.mode = mode;
        g.window = window;
        AddTransient(window, WM_MEASUREITEM, OnMeasureItem);
        AddTransient(window, WM_DRAWITEM, OnDrawItem);
        AddTransient(window, WM_INITMENUPOPUP, OnInitMenuPopup);
        // Answers cursor messages while the menu is up, so that other handlers do not change the
        // cursor of the break-link tool.
        if (mode == LINK_MENU_BREAK) AddTransient(window, WM_SETCURSOR, MarkerMenuAnswerHandled);
        menu = CreatePopupMenu();
        if (!menu) UtilRaiseError(5, "CreatePopupMenu");
        g.line = MarkerMenuLineSize();
        g.nextId = 1;
        g.root = record;
        g.top = menu;
        // The menu's own loop will take the real button release, so the window gets one now to
        // finish the click. A zero answer gives the menu up.
        if (PumpRaiseEventEvent(window, WM_LBUTTONUP, click->wParam, click->lParam, &click->pt, nullptr)) {
            bool go = true;
            if (marker->type == kCardAttributesType) {
                PumpObject* icon = PumpGetObjectFromID(window, kCardLinkIconId);
                BackRecord cardRecord = icon && icon->attributes ? (BackRecord)icon->attributes->entry : 0;
                // On this marker type the menu needs the card's record, which AlreadyShown then
                // keeps out of the rows; without one no menu appears.
                go = Usable(cardRecord);
                if (go) {
                    g.card = NewNode(LINK_ROW_ENTRY, nullptr);
                    if (g.card) {
                        BackRecAddRef(cardRecord);
                        g.card->destination = cardRecord;
                    }
                }
            }
            if (go) {
                RECT at = marker->rect;
                POINT corner = {at.left, at.bottom};
                ClientToScreen(window, &corner);
                if (g_trackHook) g_trackHook(window, menu);
                // Returns when the menu is closed; the choice arrives later as a posted
                // WM_COMMAND.
                TrackPopupMenu(menu, TPM_LEFTBUTTON, corner.x, corner.y, 0, window, nullptr);
                if (g_trackHook) g_trackHook(window, nullptr);
                // The guard must go before the message is posted, or it would answer it and the
                // rows would stay.
                PumpRemoveEventEvent(window, kEnd, guard);
                guard = nullptr;
                // After the command the system posted: the rows' handlers and nodes go.
                PostMessageA(window, kEnd, 0, 0);
                click->result = (LRESULT)object;
                shown = TRUE;
            }
        }
    } catch (CTesException*) {
        shown = FALSE;
    }
    // No longer needed, as the menus were filled while tracking ran.
    if (g.card) FreeNode(g.card);
    // Takes the attached submenus along, but not the nodes, which the posted command still needs.
    if (menu) DestroyMenu(menu);
    g.top = nullptr;
    // Still set only if tracking was not reached or something raised an error on the way.
    if (guard) PumpRemoveEventEvent(window, kEnd, guard);
    g.busy = false;
    return shown;
}

// The entry whose links the node's menu lists: the parent row's record in a submenu, the root in
// the top menu.
BackRecord LinkMenuHoldingEntry(const LinkMenuNode* node) {
    return node && node->parent ? node->parent->destination : g.root;
}

LinkMenuTrackHook LinkMenuSetTrackHook(LinkMenuTrackHook hook) {
    LinkMenuTrackHook old = g_trackHook;
    g_trackHook = hook;
    return old;
}

int LinkShowLinksCommand(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (!attr || attr->id != kMarkerId) return PUMP_CONTINUE;
    return LinkShowLinksPopup(attr, msg, object, LINK_MENU_FOLLOW) ? PUMP_HANDLED : PUMP_FAIL;
}

int LinkMenuUpdate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    BackRecord record = attr ? (BackRecord)attr->entry : 0;
    // Claims the result only for an entry that has links; the answer lets other handlers run in
    // both cases.
    if (Usable(record) && BackRecHasLinks(record, kEntryLink)) msg->result = (LRESULT)object;
    return PUMP_CONTINUE;
}
