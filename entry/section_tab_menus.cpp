// A divider's items in the menu bar's two lists of sections (new entry in, turn to) and the
// commands behind them: every section list numbers its dividers afresh, the first nine get
// numbered items, the tenth the "more" items that open the section chooser, and every
// item goes again with the list.
#include "section_leaf.h"

#include <string>

#include "app_data.h"
#include "book/edge_tabs.h"
#include "book_handlers.h"
#include "entry.h"
#include "section_instance.h"
#include "section_tabs_res.h"
#include "tsutil.h"

namespace {

// Where the two lists sit: the Entry menu's second item and the Section menu's fifth.
const int kEntryMenu = 3, kNewEntryList = 1;
const int kSectionMenu = 4, kTurnToList = 4;
const UINT kFirstNewEntry = 4100, kFirstTurnTo = 5100;
const UINT kNewEntryMore = 4002, kTurnToMore = 5004;
// Bound in place of a read-only section's new-entry command, so that its item stays grey.
const UINT kNoNewEntry = 5389;
const DWORD kLastNumbered = 8, kMorePosition = 9;
const int kTurnToPage = 8;

// What a list's bindings carry: the divider and the item to take away with them.
enum { WORD_LEAF = 0, WORD_ITEM = 1, WORD_LIST = 2 };
enum { LIST_NEW_ENTRY = 0, LIST_TURN_TO = 1 };

SectionInstance* LeafOfData(uintptr_t* data) { return data ? (SectionInstance*)data[WORD_LEAF] : nullptr; }

SectionLeafData* StateOf(SectionInstance* leaf) { return leaf ? (SectionLeafData*)leaf->ownerData : nullptr; }

struct SectionList {
    HMENU parent = nullptr;  // the menu bar's menu that holds the list
    int position = 0;        // the list's entry in it
    HMENU list = nullptr;
};

// The list, or none when the window has no menu bar (a window that shows no menus still
// binds the commands). A bar without the list raises error 5.
bool FindList(HWND window, int which, SectionList* out) {
    HMENU bar = GetMenu(window);
    if (!bar) return false;
    out->parent = GetSubMenu(bar, which == LIST_NEW_ENTRY ? kEntryMenu : kSectionMenu);
    if (!out->parent) UtilRaiseError(5, "GetSubMenu");
    out->position = which == LIST_NEW_ENTRY ? kNewEntryList : kTurnToList;
    out->list = GetSubMenu(out->parent, out->position);
    if (!out->list) UtilRaiseError(5, "GetSubMenu");
    return true;
}

// An empty list holds a separator and its entry is grey; the first item replaces both.
void OpenList(const SectionList& s) {
    const UINT state = GetMenuState(s.parent, s.position, MF_BYPOSITION);
    if (state == (UINT)-1 || !(state & MF_GRAYED)) return;
    EnableMenuItem(s.parent, s.position, MF_BYPOSITION | MF_ENABLED);
    DeleteMenu(s.list, 0, MF_BYPOSITION);
}

// Items come grey; binding their command enables them.
void AppendItem(const SectionList& s, UINT id, const char* text) {
    OpenList(s);
    if (!AppendMenuA(s.list, MF_STRING | MF_GRAYED, id, text)) UtilRaiseError(5, "AppendMenuA");
}

void RemoveItem(HWND window, int which, UINT id) {
    SectionList s;
    try {
        if (!FindList(window, which, &s)) return;
    } catch (CTesException*) {
        UtilClearError();
        return;
    }
    RemoveMenu(s.list, id, MF_BYCOMMAND);
    if (GetMenuItemCount(s.list) > 0) return;
    AppendMenuA(s.list, MF_SEPARATOR, 0, nullptr);
    EnableMenuItem(s.parent, s.position, MF_BYPOSITION | MF_GRAYED);
}

int RemoveBoundItem(HWND window, uintptr_t* data) {
    if (data) RemoveItem(window, (int)data[WORD_LIST], (UINT)data[WORD_ITEM]);
    return PUMP_CONTINUE;
}

std::string SectionName(SectionInstance* leaf) {
    const char* name = (const char*)BackFieldGet(leaf->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
    if (!name) UtilRaiseError(1, "The section's name cannot be read.");
    return name;
}

std::string LoadMore() {
    char text[128] = "";
    if (LoadStringA(UtilGetResourceModule(), IDS_SECTION_TABS_MORE, text, sizeof text) <= 0)
        UtilRaiseError(41, IDS_SECTION_TABS_MORE);
    return text;
}

bool Bind(HWND window, UINT id, SectionInstance* leaf, PumpHandlerProc handler, PumpCleanupProc cleanup, int list,
          UINT item) {
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)leaf, item, (uintptr_t)list};
    return PumpAddTransientCommandEvent(window, id, PUMP_APPEND, words, handler, cleanup,
                                        PUMP_MSG_SECTION_MENUS_END) != 0;
}

// A section that takes no new entries here: a read-only book or no table of its own.
bool TakesNewEntries(SectionInstance* section) {
    if (!section || !section->sectionTable) return false;
    BackFile file = BackTableGetFile(section->sectionTable);
    return file && BackFileGetAccess(file) > 2;
}

bool BuildNewEntryItem(HWND window, SectionInstance* leaf, SectionLeafData* state, DWORD n, const std::string& name) {
    state->newEntryCommand = kFirstNewEntry + n;
    state->noMenuItem = TRUE;
    SectionList list;
    const bool shown = FindList(window, LIST_NEW_ENTRY, &list);
    if (n <= kLastNumbered) {
        if (shown) AppendItem(list, state->newEntryCommand, (name + "...").c_str());
        state->noMenuItem = FALSE;
    } else if (n == kMorePosition) {
        if (shown) AppendItem(list, kNewEntryMore, LoadMore().c_str());
        if (!Bind(window, kNewEntryMore, leaf, BookChooseSectionsDialog, SectTabRemoveMoreNewItem, LIST_NEW_ENTRY,
                  kNewEntryMore))
            return false;
    }
    const UINT id = TakesNewEntries(state->section) ? state->newEntryCommand : kNoNewEntry;
    return Bind(window, id, leaf, SectTabNewEntryCommand, SectTabRemoveNewItem, LIST_NEW_ENTRY,
                state->newEntryCommand);
}

bool BuildTurnToItem(HWND window, SectionInstance* leaf, SectionLeafData* state, DWORD n, const std::string& name) {
    state->turnToCommand = kFirstTurnTo + n;
    SectionList list;
    const bool shown = FindList(window, LIST_TURN_TO, &list);
    if (n <= kLastNumbered) {
        if (shown) AppendItem(list, state->turnToCommand, name.c_str());
    } else if (n == kMorePosition) {
        if (shown) AppendItem(list, kTurnToMore, LoadMore().c_str());
        if (!Bind(window, kTurnToMore, leaf, BookTurnToSectionDialog, SectTabRemoveMoreGoToItem, LIST_TURN_TO,
                  kTurnToMore))
            return false;
    }
    return Bind(window, state->turnToCommand, leaf, SectTabGoToCommand, SectTabRemoveGoToItem, LIST_TURN_TO,
                state->turnToCommand);
}

bool BuildMenus(HWND window, SectionInstance* leaf, SectionLeafData* state, DWORD n) {
    const std::string name = SectionName(leaf);
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)leaf};
    return BuildNewEntryItem(window, leaf, state, n, name) && BuildTurnToItem(window, leaf, state, n, name) &&
           PumpAddTransientEventEvent(window, PUMP_MSG_LEFT_BINDER_BUILT, PUMP_APPEND, words, SectTabCreateLeftTab,
                                      nullptr, PUMP_MSG_SECTION_MENUS_END) &&
           PumpAddTransientEventEvent(window, PUMP_MSG_RIGHT_BINDER_BUILT, PUMP_APPEND, words, SectTabCreateRightTab,
                                      nullptr, PUMP_MSG_SECTION_MENUS_END);
}

} // namespace

int SectTabBuildMenus(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* leaf = LeafOfData(data);
    SectionLeafData* state = StateOf(leaf);
    if (!state) return PUMP_CONTINUE;
    // Each divider takes the next position in book order.
    const DWORD n = (DWORD)msg->wParam;
    msg->wParam = n + 1;
    HWND window = msg->window;
    if (!PumpBeginEventGroup(window)) return PUMP_FAIL;
    bool ok = false;
    try {
        ok = BuildMenus(window, leaf, state, n);
    } catch (CTesException*) {
        ok = false;
    }
    PumpEndEventGroup(window, ok);
    return ok ? PUMP_CONTINUE : PUMP_FAIL;
}

int SectTabNewEntryCommand(PumpMsg* msg, uintptr_t* data) {
    SectionLeafData* state = StateOf(LeafOfData(data));
    if (!state || !state->section) return PUMP_CONTINUE;
    HWND window = msg->window;
    // Open entry dialogs stay: no question about closing them (wParam bit 0 clear).
    const int prepared = PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
    if (prepared == PUMP_FAIL) return PUMP_FAIL;
    if (prepared == PUMP_HANDLED) return PUMP_HANDLED;
    OpenEntryRequest request{};
    request.section = state->section;
    CTesException* before = UtilGetError();
    const int opened = PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
    if (opened == PUMP_FAIL) {
        // A failed open leaves no dialog whose end would clear the section's busy mark.
        PumpRaiseEventEvent(window, PUMP_MSG_SECTION_IDLE, 0, (LPARAM)state->section, nullptr, nullptr);
        // The command itself has run: the open's own error is shown here, as the window
        // reports only what fails its command.
        if (CTesException* e = UtilGetError(); e && e != before) {
            UtilReportError(window, e, -1);
            UtilClearError();
        }
    }
    return opened == PUMP_HANDLED ? PUMP_HANDLED : PUMP_CONTINUE;
}

int SectTabGoToCommand(PumpMsg* msg, uintptr_t* data) {
    SectionLeafData* state = StateOf(LeafOfData(data));
    if (!state || !state->section) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        // The section names the page to open at, even another instance's.
        EdgeTabTurnTarget target{state->section, 0};
        if (!PumpRaiseEventEvent(window, PUMP_MSG_TURN_TARGET, 0, (LPARAM)&target, nullptr, nullptr)) return PUMP_FAIL;
        return BookTurnTo(window, kTurnToPage, target.section, target.page, target.page % 2 == 0 ? 1 : 0)
                   ? PUMP_CONTINUE
                   : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int SectTabRemoveNewItem(HWND window, uintptr_t* data) { return RemoveBoundItem(window, data); }
int SectTabRemoveMoreNewItem(HWND window, uintptr_t* data) { return RemoveBoundItem(window, data); }
int SectTabRemoveGoToItem(HWND window, uintptr_t* data) { return RemoveBoundItem(window, data); }
int SectTabRemoveMoreGoToItem(HWND window, uintptr_t* data) { return RemoveBoundItem(window, data); }
