// The Address items of an entry's context menu: which address page the entry shows, new
// entries in the book's sections for the contact, links, and the envelope format.
#include "address_handlers.h"

#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "refresh.h"
#include "address_cards.h"
#include "address_formats.h"
#include "entry/entry.h"
#include "section_instance.h"

using namespace addr;

namespace {

// Adds the address-page submenu, the new-entry submenu and the envelope item to an entry's context
// menu. AddrOnContextMenu copies the request into a working structure that the helpers share and
// draw command ids from. Each command item is appended and then bound to a handler that receives
// the section and two further words when the item is chosen. The last id used goes back to the
// menu's builder. Separately, the New Group command of the menu bar is enabled or greyed whenever
// a menu opens.
const UINT IDS_ADDRESS_CHOICES = 25599, IDS_NEW_FOR_CONTACT = 25600, IDS_NO_ADDRESS = 25332, IDS_ENVELOPE = 25330;

// Address pages in menu order with their labels.
const struct {
    // A page number, not the stored value: AddChoices turns it into a selector with
    // AddrPageSelector before comparing or binding it.
    int page;
    UINT label;
} kChoicePages[] = {{0, 25320}, {2, 1813}, {3, 1814}, {1, 25321}, {4, 1815}, {5, 1816}};

// Section kinds offered for a new entry, in the submenu's wording.
const struct {
    DWORD type;
    UINT label;
} kNewEntryKinds[] = {
    {256, 25601}, {768, 25602}, {1024, 25603}, {1792, 25604}, {512, 25605}, {1296, 25606}, {1536, 25607}, {2304, 25608},
};
// The one kind whose item is greyed for a group.
const DWORD kCallsType = 1792;

// Link items and the commands they send.
const struct {
    UINT label;
    UINT command;
} kLinkCommands[] = {{25613, 4008}, {25614, 4009}};

BOOL Append(HMENU menu, UINT flags, UINT_PTR id, UINT label) {
    std::string text = LoadString(label);
    if (!AppendMenuA(menu, flags, id, text.c_str())) {
        UtilRaiseError(6, "AppendMenu");
        return FALSE;
    }
    return TRUE;
}

BOOL Bind(HWND window, AddrContextMenuRequest* request, UINT id, PumpHandlerProc handler, uintptr_t a, uintptr_t b) {
    // Word 0 is the section for each handler; a and b become words 1 and 2, and any further words
    // are zero.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)request->section, a, b};
    if (!PumpAddTransientCommandEvent(window, id, PUMP_APPEND, words, handler, nullptr, request->endMessage)) {
        // An error already pending is kept, since it tells more than the general one raised here.
        if (!UtilIsErrorPending()) UtilRaiseError(5, "PumpAddTransientCommandEvent");
        return FALSE;
    }
    return TRUE;
}

// Choosing an address page: word 1 the entry, word 2 the selector.
int ApplyChoice(PumpMsg* msg, uintptr_t* data) {
    auto* instance = (SectionInstance*)data[0];
    BackRecord record = (BackRecord)data[1];
    const short selector = (short)data[2];
    try {
        // A group is left unchanged, and the command still counts as done.
        if (AddrIsGroup(record)) return PUMP_HANDLED;
        int lockResult = 0;
        // The entry is locked here unless it already is; without the lock nothing is written.
        if (!BackRecIsLocked(record) && !BookLockEntry(msg->window, record, &lockResult)) return PUMP_FAIL;
        if (!BackFieldSet(record, ADDR_F_CURRENT_ADDRESS, &selector, 1) || !BackRecWriteQuiet(record)) return PUMP_FAIL;
        // Refresh, repaint and the focus event follow the write, so whatever redraws the entry
        // finds the new selector.
        AppQueueEntryRefresh(msg->window, instance);
        InvalidateRect(msg->window, nullptr, FALSE);
        PumpRaiseEventEvent(msg->window, PUMP_MSG_FOCUS_CHANGED, 0, 0, nullptr, nullptr);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// A new entry in a section: word 1 the section.
int NewEntryIn(PumpMsg* msg, uintptr_t* data) {
    SectionOpenEntryRequest request{};
    // The request names just the target section; its other members stay zero. Word 0, the Address
    // section, is not used.
    request.section = (SectionInstance*)data[1];
    return PumpRaiseEventEvent(msg->window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) ? PUMP_HANDLED
                                                                                                       : PUMP_FAIL;
}

// Word 1 the book command.
int SendBookCommand(PumpMsg* msg, uintptr_t* data) {
    // SendMessage returns after the book has processed the command; its answer is ignored.
    SendMessageA(msg->window, WM_COMMAND, (WPARAM)data[1], 0);
    return PUMP_HANDLED;
}

// The envelope format dialog: word 1 the entry, word 2 whether its business address is meant.
int OpenEnvelopeFormat(PumpMsg* msg, uintptr_t* data) {
    try {
        AddrEnvelopeFormatDialog(msg->window, (SectionInstance*)data[0], (BackRecord)data[1], (BOOL)data[2]);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Selectors 0, 3 and 4 name the business addresses.
bool IsBusinessChoice(int selector) { return selector == 0 || selector == 3 || selector == 4; }

BOOL AddChoices(HWND window, AddrContextMenuRequest* request, AddrViewState* view, bool group) {
    HMENU sub = CreatePopupMenu();
    if (!sub) {
        UtilRaiseError(6, "CreatePopupMenu");
        return FALSE;
    }
    BackRecord entry = request->entry;
    // The entry must be stored and grant access above 2, or the submenu shows one grey item.
    const bool changeable = BackRecIsStored(entry) && BackRecGetAccess(entry) > 2;
    // The page the card shows wins over the stored one, except in view mode 4. With a card at 3
    // the item for 3 is checked; with no card, choice is -1 and the entry's field decides.
    int current = view->options.viewMode != 4 && request->choice >= 0 ? request->choice
                                                                        : ReadShort(entry, ADDR_F_CURRENT_ADDRESS, 0);
    if (changeable) {
        for (const auto& choice : kChoicePages) {
            // Pages 0 and 1 are offered even when empty, the others only when in use.
            if (choice.page > 1 && !AddrPageInUse(entry, choice.page)) continue;
            int selector = AddrPageSelector(choice.page);
            UINT id = request->nextId++;
            if (!Append(sub, MF_STRING | (selector == current ? MF_CHECKED : 0), id, choice.label) ||
                !Bind(window, request, id, ApplyChoice, (uintptr_t)entry, (uintptr_t)selector))
                return FALSE;
        }
    }
    // This item is added in either case, so the submenu is not empty for an entry that can't be
    // changed.
    UINT none = request->nextId++;
    if (!Append(sub, MF_STRING | (changeable ? 0 : MF_GRAYED) | (current == ADDR_SEL_GENERAL ? MF_CHECKED : 0), none,
                IDS_NO_ADDRESS) ||
        !Bind(window, request, none, ApplyChoice, (uintptr_t)entry, ADDR_SEL_GENERAL))
        return FALSE;
    // Once attached, the submenu belongs to the menu above it and is destroyed with it.
    return Append(request->menu, MF_POPUP | (group ? MF_GRAYED : 0), (UINT_PTR)sub, IDS_ADDRESS_CHOICES);
}

BOOL AddNewEntries(HWND window, AddrContextMenuRequest* request, bool group) {
    HMENU sub = CreatePopupMenu();
    if (!sub) {
        UtilRaiseError(6, "CreatePopupMenu");
        return FALSE;
    }
    AppData* app = AppGetData(window);
    for (const auto& kind : kNewEntryKinds) {
        SectionInstance* first = nullptr;
        // Takes the first section of the kind whose leafWord is zero. Without app data the loop
        // does not run.
        for (SectionInstance* s = app ? app->SectionInstances : nullptr; s && !first; s = s->next)
            if (s->type == kind.type && !s->leafWord) first = s;
        // A kind with no such section gets no item and uses up no id.
        if (!first) continue;
        UINT id = request->nextId++;
        UINT flags = MF_STRING | (group && kind.type == kCallsType ? MF_GRAYED : 0);
        if (!Append(sub, flags, id, kind.label) || !Bind(window, request, id, NewEntryIn, (uintptr_t)first, 0))
            return FALSE;
    }
    AppendMenuA(sub, MF_SEPARATOR, 0, nullptr);
    for (const auto& link : kLinkCommands) {
        UINT id = request->nextId++;
        if (!Append(sub, MF_STRING, id, link.label) || !Bind(window, request, id, SendBookCommand, link.command, 0))
            return FALSE;
    }
    return Append(request->menu, MF_POPUP, (UINT_PTR)sub, IDS_NEW_FOR_CONTACT);
}

// Carries the wanted entry into the walk over the cards and the matching card back out.
struct CardSearch {
    BackRecord entry;
    PumpObject* card;
};

int MatchCard(UINT, HWND, PumpObject* object, void* user) {
    auto* search = (CardSearch*)user;
    if (PumpSameEntry(object->attributes->entry, (uintptr_t)search->entry)) {
        search->card = object;
        return 0;
    }
    return 1;
}

// The address page the entry's card shows, as a selector; -1 when no card shows the entry.
int CardChoice(HWND window, BackRecord entry) {
    CardSearch search = {entry, nullptr};
    PumpWalkObjectsOfType(window, nullptr, ADDR_TYPE_CARD, MatchCard, &search);
    if (!search.card) return -1;
    // The first tab that has a record answers for the whole card: its displayed member is
    // returned, not the selector used to find the tab. A card without such a tab gives -1 too.
    for (int selector = 0; selector < ADDR_PAGE_COUNT; ++selector) {
        PumpObject* tab = AddrFindPageTab(window, search.card, selector);
        auto* record = tab ? (AddrPageTabRecord*)tab->attributes->kindData[2] : nullptr;
        if (record) return record->displayed;
    }
    return -1;
}

}  // namespace

int AddrOnContextMenu(PumpMsg* msg, uintptr_t* data) {
    auto* asked = (EntryMenuRequest*)msg->lParam;
    if (!asked || asked->section != (SectionInstance*)data[0] || asked->entry <= 0 || !asked->build ||
        !asked->build->menu)
        return PUMP_CONTINUE;
    AddrViewState* view = AddrGetViewState(asked->section);
    if (!view) return PUMP_CONTINUE;
    ContextMenuBuild* build = asked->build;
    // The members are set by position, so this list must keep the order of the structure's
    // declaration.
    AddrContextMenuRequest request{build->menu, asked->section, asked->entry, CardChoice(msg->window, asked->entry),
                                   build->nextId, build->endMessage};
    try {
        const bool group = AddrIsGroup(request.entry);
        BOOL ok = AddChoices(msg->window, &request, view, group);
        if (ok) {
            AppendMenuA(request.menu, MF_SEPARATOR, 0, nullptr);
            ok = AddNewEntries(msg->window, &request, group);
        }
        if (ok) {
            // The same fallback as in AddChoices but without the view mode test. A choice of 3
            // passes 1 to the envelope dialog, a choice of 1 passes 0.
            const int choice =
                request.choice >= 0 ? request.choice : ReadShort(request.entry, ADDR_F_CURRENT_ADDRESS, 0);
            UINT envelope = request.nextId++;
            ok = Append(request.menu, MF_STRING, envelope, IDS_ENVELOPE) &&
                 Bind(msg->window, &request, envelope, OpenEnvelopeFormat, (uintptr_t)request.entry,
                      IsBusinessChoice(choice) ? 1 : 0);
        }
        // Handed back on failure as well, because items already in the menu hold these ids.
        build->nextId = request.nextId;
        if (!ok) return PUMP_FAIL;
        AppendMenuA(request.menu, MF_SEPARATOR, 0, nullptr);
        msg->result = 1;
        // Continues although the result is set, so that later handlers can still add their items.
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        build->nextId = request.nextId;
        return PUMP_FAIL;
    }
}

int AddrOnInitMenu(PumpMsg* msg, uintptr_t*) {
    HMENU bar = GetMenu(msg->window);
    if (!bar) return PUMP_CONTINUE;
    // A group is a group of contacts: in another section the item would open the Address
    // section's dialog over a page that has no contacts.
    SectionInstance* current = BookGetCurrentSection(msg->window);
    const bool offered = current && current->type == ADDR_TABLE_TYPE && current->sectionTable > 0 &&
                         BackTableGetRights(current->sectionTable) > 2;
    // MF_BYCOMMAND also finds the item inside the bar's submenus, so its position does not matter.
    EnableMenuItem(bar, ADDR_CMD_NEW_GROUP, MF_BYCOMMAND | (offered ? MF_ENABLED : MF_GRAYED));
    return PUMP_CONTINUE;
}
