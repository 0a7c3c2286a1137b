// The conflict marker's pop-up: a click on an entry's conflict marker drops down its
// conflicting versions (at most fourteen) and an item that opens the conflicts dialog for the
// entry. The items' handlers and records live until the menu's ending message, posted after
// the system posted the chosen command.
#include "conflicts.h"
#include "marker_menu.h"
#include "entry.h"
#include "entry_handlers.h"

#include "tsutil.h"

namespace {

// Builds and tracks the owner-drawn menu behind an entry's conflict marker. ConflictShowChoices
// sets up the shared state g, registers transient handlers on the window and tracks an empty menu;
// WM_INITMENUPOPUP then makes FillMenu add the items, and the measure and draw messages pass them
// to ConflictPaintItem. A chosen command reaches ChooseItem after tracking has ended, so the items
// must outlive the menu. They go when the kEnd message ends their handlers, which calls
// CleanupItem. The order of kEnd, the guard handler and the posted messages keeps an item alive
// until then.
const UINT kEnd = PUMP_MSG_LINK_MENU_END;
const UINT kMarkerId = 0x80000181u;
const int kMaxVersions = 14;

bool Usable(INT_PTR handle) { return handle && handle != -1; }

// The one pop-up up at a time.
struct PopupState {
    // Set for the whole of ConflictShowChoices, since the menu's message loop can bring in another
    // click while g describes this pop-up.
    bool busy = false;
    UINT nextId = 1;
    HWND window = nullptr;
    HMENU top = nullptr;
    BackRecord entry = 0;
    SIZE line = {16, 16};  // bitmap 118
};
PopupState g;
ConflictMenuItem* g_items = nullptr;
ConflictMenuTrackHook g_trackHook = nullptr;

ConflictMenuItem* NewItem(int kind, HMENU menu) {
    auto* item = (ConflictMenuItem*)EntryListAdd(&g_items, sizeof(ConflictMenuItem), 0);
    if (!item) return nullptr;
    item->kind = kind;
    item->menu = menu;
    return item;
}

void FreeItem(ConflictMenuItem* item) {
    if (!item) return;
    // A missing version is stored as 0 and skipped here. The dialog item holds the entry in both
    // fields, so it is closed twice, matching the two references FillMenu took.
    if (Usable(item->version)) BackRecClose(item->version, 0);
    if (Usable(item->entry)) BackRecClose(item->entry, 0);
    EntryListRemove(&g_items, item);
}

int CleanupItem(HWND, uintptr_t* data) {
    FreeItem((ConflictMenuItem*)data[0]);
    return 1;
}

int ChooseItem(PumpMsg* msg, uintptr_t* data) {
    auto* item = (ConflictMenuItem*)data[0];
    try {
        switch (item->kind) {
        case CONFLICT_ITEM_VERSION:
        case CONFLICT_ITEM_MISSING:
            return ConflictShowVersion(msg->window, item->version, item->kind) == 2 ? PUMP_HANDLED : PUMP_FAIL;
        case CONFLICT_ITEM_DIALOG:
            return ConflictRunDialogForEntry(msg->window, item->entry) ? PUMP_HANDLED : PUMP_FAIL;
        default: UtilRaiseError(86, ""); return PUMP_FAIL;
        }
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The item joins the menu with its command, ended with the menu.
void AddItem(HMENU menu, ConflictMenuItem* item) {
    UINT id = g.nextId++;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)item};
    if (!PumpAddTransientCommandEvent(g.window, id, PUMP_APPEND, words, ChooseItem, CleanupItem, kEnd)) {
        // No handler took the item, so no cleanup will come for it; it is freed before the menu
        // can point to it. After a successful registration CleanupItem owns it, which is why a
        // failed AppendMenuA frees nothing.
        FreeItem(item);
        UtilRaiseError(5, "PumpAddTransientCommandEvent");
    }
    if (!AppendMenuA(menu, MF_OWNERDRAW, id, (LPCSTR)item)) UtilRaiseError(5, "AppendMenuA");
}

// The version a link leads to, or none when its record is missing; the error is cleared.
BackRecord OpenVersion(BackLink link) {
    BackRecord version = 0;
    try {
        UtilTrap missing(99);
        version = BackLinkOpenDestRecEx(link, 1);
    } catch (CTesException*) {
        version = 0;
    }
    // 0 and -1 both become 0, so FillMenu can choose the item's kind with a plain test.
    if (!Usable(version)) {
        version = 0;
        UtilClearError();
    }
    return version;
}

void FillMenu(HMENU menu) {
    BackRecord entry = g.entry;
    BackLink link = BackLinkOpenFirst(entry, BACK_LINK_CONFLICT);
    int listed = 0;
    while (link && listed < kMaxVersions) {
        if (link == -1) UtilRaiseError(86, "");
        BackRecord version = OpenVersion(link);
        BackLinkClose(link);
        ConflictMenuItem* item = NewItem(version ? CONFLICT_ITEM_VERSION : CONFLICT_ITEM_MISSING, menu);
        if (!item) {
            if (version) BackRecClose(version, 0);
            return;
        }
        item->version = version;
        // The item outlives this call and g.entry, so it takes its own reference.
        BackRecAddRef(entry);
        item->entry = entry;
        AddItem(menu, item);
        ++listed;
        link = BackLinkOpenNext(entry);
    }
    // Still open when the limit stopped the loop: with 15 links, 14 are listed and closed and the
    // fifteenth is closed here unlisted.
    if (Usable(link)) BackLinkClose(link);
    if (link == -1) UtilRaiseError(86, "");
    ConflictMenuItem* dialog = NewItem(CONFLICT_ITEM_DIALOG, menu);
    if (!dialog) return;
    BackRecAddRef(entry);
    dialog->version = entry;
    BackRecAddRef(entry);
    dialog->entry = entry;
    AddItem(menu, dialog);
}

int OnInitMenuPopup(PumpMsg* msg, uintptr_t*) {
    auto menu = (HMENU)msg->wParam;
    // The menu is tracked empty and filled when it opens; the count test keeps a repeated message
    // from adding the items twice.
    if (menu != g.top || GetMenuItemCount(menu) != 0) return PUMP_CONTINUE;
    try {
        FillMenu(menu);
    } catch (CTesException*) {
        // The items made so far stay; the menu shows them.
    }
    UtilClearError();
    return PUMP_CONTINUE;
}

void PaintItem(HWND window, HDC dc, RECT* rect, const void* item, BOOL selected, BOOL measure) {
    ConflictPaintItem(window, dc, rect, (const ConflictMenuItem*)item, selected, measure);
}

int OnMeasureItem(PumpMsg* msg, uintptr_t*) { return MarkerMenuMeasure(msg, PaintItem); }

int OnDrawItem(PumpMsg* msg, uintptr_t*) { return MarkerMenuDraw(msg, PaintItem); }

void AddTransient(HWND window, UINT message, PumpHandlerProc handler) {
    MarkerMenuAddTransient(window, message, handler, kEnd);
}

} // namespace

SIZE ConflictMenuLineSize() { return g.line; }

ConflictMenuTrackHook ConflictMenuSetTrackHook(ConflictMenuTrackHook hook) {
    ConflictMenuTrackHook old = g_trackHook;
    g_trackHook = hook;
    return old;
}

BOOL ConflictShowChoices(PumpMsg* click, PumpObject* object, struct PumpObjectAttributes* marker) {
    HWND window = click->window;
    BackRecord entry = marker ? (BackRecord)marker->entry : 0;
    if (!Usable(entry) || !BackRecHasLinks(entry, BACK_LINK_CONFLICT) || g.busy) return TRUE;
    g.busy = true;
    PumpHandler* guard = nullptr;
    HMENU menu = nullptr;
    BOOL shown = TRUE;
    try {
        // The handlers of an earlier pop-up go; while this one is up, nothing else ends its items.
        PumpRaiseEventEvent(window, kEnd, 0, 0, nullptr, nullptr);
        uintptr_t none[PUMP_CALLER_WORDS] = {};
        // Goes in after the raise above, which it would otherwise have stopped, and at the front,
        // so that it answers kEnd before the transient handlers see it.
        guard = PumpAddEventEvent(window, kEnd, PUMP_FRONT, none, MarkerMenuAnswerHandled, nullptr);
        if (!guard) UtilRaiseError(5, "PumpAddEventEvent");
        g.window = window;
        AddTransient(window, WM_MEASUREITEM, OnMeasureItem);
        AddTransient(window, WM_DRAWITEM, OnDrawItem);
        AddTransient(window, WM_INITMENUPOPUP, OnInitMenuPopup);
        menu = CreatePopupMenu();
        if (!menu) UtilRaiseError(5, "CreatePopupMenu");
        g.line = MarkerMenuLineSize();
        // Ids can start at 1 again because the raise of kEnd ended the commands of the earlier
        // pop-up. Fourteen versions take 1 to 14 and the dialog item 15.
        g.nextId = 1;
        g.entry = entry;
        g.top = menu;
        PumpRaiseEventEvent(window, WM_LBUTTONUP, click->wParam, click->lParam, &click->pt, nullptr);
        POINT corner = {marker->rect.left, marker->rect.bottom};
        ClientToScreen(window, &corner);
        if (g_trackHook) g_trackHook(window, menu);
        BOOL tracked = TrackPopupMenu(menu, TPM_LEFTBUTTON, corner.x, corner.y, 0, window, nullptr);
        if (g_trackHook) g_trackHook(window, nullptr);
        if (!tracked) UtilRaiseError(5, "TrackPopupMenu");
        // The guard must go before the message is posted, or it would swallow the one that frees
        // the items.
        PumpRemoveEventEvent(window, kEnd, guard);
        guard = nullptr;
        // After the command the system posted: the items' handlers and records go.
        PostMessageA(window, kEnd, 0, 0);
        click->result = (LRESULT)object;
    } catch (CTesException*) {
        shown = FALSE;
    }
    if (menu) DestroyMenu(menu);
    g.top = nullptr;
    g.entry = 0;
    if (guard) PumpRemoveEventEvent(window, kEnd, guard);
    g.busy = false;
    return shown;
}

int ConflictShowCommand(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (!msg || !attr || attr->id != kMarkerId) return PUMP_CONTINUE;
    // ConflictShowChoices answers TRUE when there is nothing to show, which would count as
    // handled; testing here first lets the command go on to other handlers.
    if (!Usable((BackRecord)attr->entry) || !BackRecHasLinks((BackRecord)attr->entry, BACK_LINK_CONFLICT) || g.busy)
        return PUMP_CONTINUE;
    return ConflictShowChoices(msg, object, attr) ? PUMP_HANDLED : PUMP_FAIL;
}
