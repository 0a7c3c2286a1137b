// The link pane's new-link button: a push button under the column headers whose menu makes a
// new entry in one of the book's sections, or a link, for the contact the pane shows.
#include "address_cards.h"
#include "address_links.h"

#include "address.h"
#include "app_data.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "render/elements.h"
#include "render/stock.h"
#include "app_state.h"
#include "tsutil.h"

namespace {

const UINT IDS_NEW_LINK = 1694;
const UINT kMenuEnd = 6638;  // removes the menu's command handlers
const DWORD kCallsType = 1792;
const int kMaxSectionItems = 8;
// The section kinds the menu offers, with their item texts.
const struct {
    DWORD type;
    UINT label;
} kKinds[] = {{256, 25601}, {512, 25605}, {768, 25602}, {1024, 25603},
              {1296, 25606}, {1536, 25607}, {1792, 25604}, {2304, 25608}};
// The link items: annotated file links through the link dialog, then the link commands.
const UINT kLinkItems[] = {25609, 25610, 25611, 25612};
const struct {
    UINT label;
    UINT command;
} kCommands[] = {{25613, 4008}, {25614, 4009}};

// The string from AppLoadString is copied into the result and then released with LocalFree, so
// callers have nothing to free. An id that does not load gives an empty string, and the item or
// button is then made without text.
std::string LoadText(UINT id) {
    char* loaded = AppLoadString(UtilGetResourceModule(), id);
    if (!loaded) return "";
    std::string text = loaded;
    LocalFree(loaded);
    return text;
}

// Answers 0 for a section type that kKinds does not list. AddrLinkMenuSections takes that 0 as the
// sign to leave the section out, so no row of the table may use 0 as its label.
UINT LabelOf(DWORD type) {
    for (const auto& k : kKinds)
        if (k.type == type) return k.label;
    return 0;
}

// A new entry in a section for the contact, which the button selected: word 1 the section.
int NewLinkedEntry(PumpMsg* msg, uintptr_t* data) {
    // The call gets the window and the section but no contact, so the selection made in
    // AddrShowLinkMenu has to come first. An exception ends here as PUMP_FAIL.
    try {
        return EntryCreateLinkedEntry(msg->window, (SectionInstance*)data[1]) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int SendBookCommand(PumpMsg* msg, uintptr_t* data) {
    // The menu item has a passing id of its own, so the book's real command, 4008 or 4009, travels
    // in word 1 and is sent to the same window. SendMessageA returns after the command has run.
    SendMessageA(msg->window, WM_COMMAND, (WPARAM)data[1], 0);
    return PUMP_HANDLED;
}

// Annotated file links: the link dialog that makes them is not built yet.
int NewAnnotatedLink(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("LinkCreateDialog");
    UtilRaiseError(1, "Making this kind of link is not available yet.");
    return PUMP_FAIL;
}

// Reports its own failure, so BuildMenu has only to stop and clean up. AppendMenuA copies the
// string, which is why a local text is enough.
bool Append(HMENU menu, UINT flags, UINT id, UINT label) {
    const std::string text = LoadText(label);
    if (!AppendMenuA(menu, flags, id, text.c_str())) {
        UtilRaiseError(5, "AppendMenu");
        return false;
    }
    return true;
}

bool Bind(HWND window, UINT id, PumpHandlerProc handler, uintptr_t word) {
    // The value goes in word 1 because NewLinkedEntry and SendBookCommand read data[1]. Passing
    // kMenuEnd ties the handler to that event, so raising it once removes the handlers of the
    // whole menu.
    uintptr_t words[PUMP_CALLER_WORDS] = {0, word};
    return PumpAddTransientCommandEvent(window, id, PUMP_APPEND, words, handler, nullptr, kMenuEnd) != 0;
}

// A command id no menu of the window uses now.
UINT NextCommandId() {
    static UINT next = 0xA000;
    // The counter is static and runs on from one menu to the next: the first id is 0xA001, the
    // last 0xBEFF, and then 0xA001 comes again. That is 7935 ids, while one menu uses at most 14.
    if (++next >= 0xBF00) next = 0xA001;
    return next;
}

HMENU BuildMenu(HWND window, BackRecord entry) {
    HMENU menu = CreatePopupMenu();
    if (!menu) {
        UtilRaiseError(5, "CreatePopupMenu");
        return nullptr;
    }
    bool ok = true;
    for (const AddrLinkMenuItem& item : AddrLinkMenuSections(window, AddrIsGroupEntry(entry))) {
        const UINT id = NextCommandId();
        // A greyed item gets its text but no handler, since it cannot be chosen. For the others
        // the handler is bound only after the item is in the menu.
        ok = Append(menu, MF_STRING | (item.greyed ? MF_GRAYED : 0), id, item.label) &&
             (item.greyed || Bind(window, id, NewLinkedEntry, (uintptr_t)item.section));
        if (!ok) break;
    }
    if (ok) ok = AppendMenuA(menu, MF_SEPARATOR, 0, nullptr) != 0;
    for (UINT label : kLinkItems) {
        if (!ok) break;
        const UINT id = NextCommandId();
        ok = Append(menu, MF_STRING, id, label) && Bind(window, id, NewAnnotatedLink, 0);
    }
    if (ok) ok = AppendMenuA(menu, MF_SEPARATOR, 0, nullptr) != 0;
    for (const auto& c : kCommands) {
        if (!ok) break;
        const UINT id = NextCommandId();
        ok = Append(menu, MF_STRING, id, c.label) && Bind(window, id, SendBookCommand, c.command);
    }
    // A menu with a part missing is not shown. The handlers bound so far belong to the window, so
    // destroying the menu leaves them there and kMenuEnd has to be raised as well.
    if (!ok) {
        DestroyMenu(menu);
        PumpRaiseEventEvent(window, kMenuEnd, 0, 0, nullptr, nullptr);
        return nullptr;
    }
    return menu;
}

}  // namespace

std::vector<AddrLinkMenuItem> AddrLinkMenuSections(HWND window, BOOL group) {
    std::vector<AddrLinkMenuItem> items;
    const AppData* app = AppGetData(window);
    // The walk follows the book's own list, so the first instance of a type wins and later ones
    // are dropped by the seen check. Without app data the result is empty.
    for (SectionInstance* s = app ? app->SectionInstances : nullptr; s; s = s->next) {
        if ((int)items.size() >= kMaxSectionItems) break;
        const UINT label = LabelOf(s->type);
        if (!label || s->leafWord) continue;
        bool seen = false;
        for (const AddrLinkMenuItem& i : items) seen = seen || i.sectionType == s->type;
        if (seen) continue;
        // For a group, sections of types 256 and 1792 give two items with the second greyed; for a
        // single contact both can be chosen.
        items.push_back({s->type, label, group && s->type == kCallsType, s});
    }
    return items;
}

int AddrBuildLinkMenu(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    attr->flags &= ~PUMP_ATTR_HIDDEN;
    try {
        const TEXTMETRICA* tm = BookGetFontMetrics(window, 57);
        const int line = tm ? tm->tmHeight + tm->tmExternalLeading : 14;
        const LONG width = attr->rect.right - attr->rect.left;
        const std::string label = LoadText(IDS_NEW_LINK);
        // The button keeps this pointer in kindData[2] after the function returns, so the text
        // needs its own heap copy, with one byte more for the terminator.
        char* text = (char*)LocalAlloc(LPTR, label.size() + 1);
        if (!text) {
            UtilRaiseError(3, (unsigned)(label.size() + 1));
            return PUMP_FAIL;
        }
        lstrcpyA(text, label.c_str());
        struct PumpObjectAttributes b = {};
        b.type = BOOK_CLASS_TEXT_BUTTON;
        b.flags = 4096 | 33;
        // With a rectangle from x 0 to 500, top 100 and a line of 14, the button spans x 100 to
        // 400 and y 102 to 121.
        b.rect = {attr->rect.left + width / 5, attr->rect.top + 2, attr->rect.right - width / 5,
                  attr->rect.top + 2 + line + 5};
        // AddrShowLinkMenu reads the contact from the button's own attributes, so the entry is
        // handed down here.
        b.entry = attr->entry;
        b.kindWords[0] = (uintptr_t)PALETTERGB(192, 192, 192);
        b.kindData[0] = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        b.kindData[2] = (uintptr_t)text;
        b.cursor = (uintptr_t)BookGetStockObject(window, 57, 0);
        PumpObject* button = PumpAppendChildObject(window, object, &b, BookPaintTintedBox, nullptr);
        // No button means no destroy event that would free the label, so it is freed here.
        if (!button) {
            LocalFree(text);
            return PUMP_FAIL;
        }
        button->attributes->flags |= BOOK_OBJ_SHARED;  // the label goes with the menu, below
        if (!PumpAddObjectEvent(window, button, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BUTTON_CLICK, AddrShowLinkMenu) ||
            !PumpAddObjectEvent(window, button, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED,
                                AddrFreeLinkMenuLabel))
            return PUMP_FAIL;
        attr->rect.bottom = button->attributes->rect.bottom + 5;
        attr->flags &= ~0x10200u;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AddrShowLinkMenu(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    BackRecord entry = (BackRecord)attr->entry;
    try {
        if (!entry || !BookSelectEntry(window, entry)) return PUMP_FAIL;
        HMENU menu = BuildMenu(window, entry);
        if (!menu) return PUMP_FAIL;
        POINT at = {attr->rect.left, attr->rect.bottom};
        ClientToScreen(window, &at);
        // TPM_RETURNCMD makes the call return the chosen id instead of posting it, and 0 when the
        // menu is dismissed. The command can then be sent, and finished, before the handlers are
        // removed.
        const UINT chosen = (UINT)TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, at.x, at.y, 0,
                                                 window, nullptr);
        DestroyMenu(menu);
        // The chosen command runs before the menu's handlers go.
        if (chosen) SendMessageA(window, WM_COMMAND, chosen, 0);
        PumpRaiseEventEvent(window, kMenuEnd, 0, 0, nullptr, nullptr);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AddrFreeLinkMenuLabel(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    if (attr->kindData[2]) LocalFree((HLOCAL)attr->kindData[2]);
    // Clearing the word keeps a second call from freeing the same label again.
    attr->kindData[2] = 0;
    return PUMP_CONTINUE;
}
