// The card-page submenu a Web addresses card adds to its entry's context menu: the pages a
// card shows in the cards-as-many-as-fit view, the one on show checked; choosing another turns
// every selected card to it. Greyed in the other views, where a card shows one page.
#include "web_private.h"

#include <vector>

#include "app_data.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "tsutil.h"
#include "web_res.h"

namespace {

const UINT kSubmenuCaption = 25599;
const UINT kContentAreas[] = {0x80000222u, 0x80000223u};  // the left and right pages' cards
const int kMinWriteAccess = 3;

// words: the section, the submenu, the item's command id, its tab kind.
int CardPageCommand(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    auto menu = (HMENU)data[1];
    const UINT id = (UINT)data[2];
    const int kind = (int)data[3];
    const UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    if (state != (UINT)-1 && (state & MF_CHECKED)) return PUMP_HANDLED;  // on show already
    try {
        if (!UrlShowSelectedCardsPage(window, kind)) return PUMP_FAIL;
        InvalidateRect(window, nullptr, FALSE);
        // The turned cards hold new objects: whoever follows the focus looks again.
        if (!PumpRaiseEventEvent(window, PUMP_MSG_FOCUS_CHANGED, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Whether the table is a Web addresses section's, whichever of the book's.
bool IsWebTable(HWND window, BackTable table) {
    AppData* app = AppGetData(window);
    for (SectionInstance* s = app ? app->SectionInstances : nullptr; s; s = s->next)
        if (s->sectionTable == table) return s->type == URL_TABLE_TYPE;
    return false;
}

// A card holds its own handle on the record the selection names: the record ids tell.
bool SameRecord(PumpObject* card, BackRecord entry) {
    auto shown = (BackRecord)card->attributes->entry;
    if (shown == entry) return true;
    if (shown <= 0) return false;
    const void* a = BackFieldGet(shown, URL_F_ID, nullptr);
    const void* b = BackFieldGet(entry, URL_F_ID, nullptr);
    return a && b && BackRecGetTable(shown) == BackRecGetTable(entry) && BackIdCompare(a, b) == 0;
}

std::string Label(UINT id) {
    char text[256] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

}  // namespace

BOOL UrlShowSelectedCardsPage(HWND window, int kind) {
    // The selection is read whole first: turning a card makes its objects anew.
    std::vector<BackRecord> entries;
    SelectionNode* node = nullptr;
    for (SelGetFirstEntry(window, nullptr, &node); node; SelGetNextEntry(window, nullptr, &node)) {
        auto entry = (BackRecord)node->entry;
        if (entry <= 0 || UrlIsPlaceholder(entry)) continue;
        if (IsWebTable(window, BackRecGetTable(entry))) entries.push_back(entry);
    }
    // Every card of an entry turns: sorted by category, an entry shows a card per category.
    std::vector<PumpObject*> cards;
    for (BackRecord entry : entries)
        for (UINT area : kContentAreas) {
            PumpObject* content = PumpGetObjectFromID(window, area);
            for (PumpObject* c = content ? content->firstChild : nullptr; c; c = c->next)
                if (c->attributes->type == URL_TYPE_CARD && !PumpIsObjectRemoved(c) && SameRecord(c, entry))
                    cards.push_back(c);
        }
    for (PumpObject* card : cards) {
        PumpObject* tab = UrlFindCardTab(window, card, kind);
        if (tab && UrlCardTabIsCurrent(tab)) continue;  // on show already
        if (!UrlShowCardPage(window, tab ? tab : card, kind)) return FALSE;
    }
    return TRUE;
}

int UrlContextMenu(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (EntryMenuRequest*)msg->lParam;
    UrlSectionState* state = UrlGetState(section);
    if (!state || !request || request->section != section || !request->build || !request->build->menu)
        return PUMP_CONTINUE;
    auto entry = (BackRecord)request->entry;
    if (entry <= 0 || UrlIsPlaceholder(entry)) return PUMP_CONTINUE;
    HWND window = msg->window;
    if (!PumpBeginEventGroup(window)) return PUMP_FAIL;
    bool ok = true;
    try {
        ContextMenuBuild* build = request->build;
        const bool editable = BackRecIsStored(entry) && BackRecGetAccess(entry) >= kMinWriteAccess;
        const int view = state->options.viewMode;
        // The page a card of the entry shows, where one is on show.
        PumpObject* shown = PumpFindObjectByEntry(window, (uintptr_t)entry, 0, 0);
        PumpObject* card = shown ? UrlFindAncestorOfType(window, shown, URL_TYPE_CARD) : nullptr;
        const int current =
            view == URL_VIEW_LIST ? -1 : UrlRecordState(window, state, entry, card ? card->parent : nullptr);
        HMENU popup = CreatePopupMenu();
        if (!popup || !AppendMenuA(build->menu, MF_POPUP | MF_STRING | (view == URL_VIEW_CARDS ? 0 : MF_GRAYED),
                                   (UINT_PTR)popup, Label(kSubmenuCaption).c_str())) {
            if (popup) DestroyMenu(popup);
            UtilRaiseError(5, "AppendMenu");
            ok = false;
        }
        build->nextId++;
        if (ok && view == URL_VIEW_CARDS) {
            const int kinds[3] = {UrlIsFlaggedRecord(entry) ? 1 : 0, 2, 3};
            for (int kind : kinds) {
                const UINT id = build->nextId++;
                const UINT flags = MF_STRING | (kind == current ? MF_CHECKED : 0) | (editable ? 0 : MF_GRAYED);
                if (!AppendMenuA(popup, flags, id, Label(IDS_URL_CARD_TAB_FIRST + kind).c_str())) {
                    UtilRaiseError(5, "AppendMenu");
                    ok = false;
                    break;
                }
                // The item's bubble and help text, as the book asks for every menu item it shows.
                const uintptr_t help[PUMP_CALLER_WORDS] = {0, 0, 0, id, IDS_URL_CARD_PAGE_HELP};
                if (!PumpAddTransientEventEvent(window, PUMP_MSG_COMMAND_BUBBLE, PUMP_APPEND, help, AppToolbarQuery,
                                                nullptr, build->endMessage)) {
                    ok = false;
                    break;
                }
                const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section, (uintptr_t)popup, id, (uintptr_t)kind};
                if (editable && !PumpAddTransientCommandEvent(window, id, PUMP_APPEND, words, CardPageCommand, nullptr,
                                                              build->endMessage)) {
                    ok = false;
                    break;
                }
            }
        }
        if (ok && !AppendMenuA(build->menu, MF_SEPARATOR, 0, nullptr)) {
            UtilRaiseError(5, "AppendMenu");
            ok = false;
        }
    } catch (CTesException*) {
        ok = false;
    }
    if (ok) msg->result = 1;
    PumpEndEventGroup(window, ok);
    return ok ? PUMP_CONTINUE : PUMP_FAIL;
}
