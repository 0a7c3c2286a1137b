// The header bars over a Notepad's pages and contents pages: the sort menu with its four
// orders (the current one checked), the page button labelled with the contents page's code
// text, and the state's pane words that forget a pane when it dies.
#include <string>
#include <vector>

#include "note_private.h"
#include "note_contents.h"

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/section_bars.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "util_text.h"

namespace {

// Builds the bar over each shown Notepad page and keeps its panes tied to the pages section's
// state. NoteBuildHeaderPanes gives BookBuildButtonMenuBar the menu maker, the handler for dying
// objects and one side's three slots in the state. Those slots are how NoteCheckSortMenus later
// finds the menus and how the drop functions remove a bar. Menu commands come back through
// NoteOnSortCommand, which uses the same table that the check marks use.
const UINT kSortMenuId = 1000;
const DWORD kSortMenuFlags = 0x0A008002u;
const UINT kSortNames = 3805;
const int kTextMax = 255;

// Menu items in order: command and the order it sets.
const struct {
    // NoteMakeSortMenu passes on only the first row's command and a plain list of names, so the
    // rows, their consecutive commands and the names in the string resource must keep the same
    // order.
    UINT command;
    int order;
} kSortItems[] = {
    {3050, NOTE_ORDER_SEQUENCE},
    {3051, NOTE_ORDER_TITLE},
    {3052, NOTE_ORDER_CREATED},
    {3053, NOTE_ORDER_CATEGORIES},
};

// Gives 0, which no row uses, for an order outside the table; NOTE_ORDER_CREATED gives 3052.
UINT CommandOfOrder(int order) {
    for (const auto& item : kSortItems)
        if (item.order == order) return item.command;
    return 0;
}

// The pages section of a section on show: itself, or the pages after a contents section.
SectionInstance* PagesOfShown(SectionInstance* shown) {
    if (NoteGetState(shown)) return shown;
    SectionInstance* next = shown && shown->type == NOTE_CONTENTS_TYPE ? shown->next : nullptr;
    return NoteGetState(next) ? next : nullptr;
}

// The result points into the state itself, so a write through it changes the state. Side 0 is the
// left page and other values mean the right; each array has three slots.
PumpObject** Slots(NotepadState* state, int side) { return side == 0 ? state->leftPanes : state->rightPanes; }

std::vector<std::string> SortNames() {
    char text[kTextMax + 1] = "";
    LoadStringA(UtilGetResourceModule(), kSortNames, text, sizeof text);
    std::vector<std::string> names = BookSplitAtCommas(text);
    // Forces exactly four names, because NoteMakeSortMenu reads four by index: a string with three
    // names leaves the last item blank, and extra names are dropped.
    names.resize(4);
    return names;
}

// The page button's label: the contents page number as its code text.
int PageButtonText(HWND, PumpObject*, struct PumpObjectAttributes* attr, char* buffer, int size) {
    auto* shown = (SectionInstance*)attr->selectionValue;
    NotepadState* state = NoteGetState(PagesOfShown(shown));
    if (!state || !buffer || size <= 0) return 0;
    // The side was stored in this word by NoteBuildHeaderPanes; it decides which of the two
    // contents page numbers is shown.
    const bool right = attr->kindWords[0] != 0;
    const char* code = UtilGetCodeText(right ? state->rightContentsPage : state->leftContentsPage, 0, 0, 0);
    lstrcpynA(buffer, code ? code : "", size);
    return 1;
}

}  // namespace

// The two integer arguments carry a pump object and a handler, cast back here for
// BookMakeBarMenuButton. The new menu gets its check mark at once from the state's current order.
int NoteMakeSortMenu(HWND window, void* data, const RECT* rect, uintptr_t argument1, uintptr_t argument2,
                     PumpObject** object, uintptr_t) {
    auto* shown = (SectionInstance*)data;
    NotepadState* state = NoteGetState(PagesOfShown(shown));
    if (!state || !object || !rect) return 0;
    const std::vector<std::string> names = SortNames();
    std::string items[4];
    for (int i = 0; i < 4; ++i) items[i] = names[(size_t)i];
    if (!BookMakeBarMenuButton(window, shown, rect, (PumpObject*)argument1, kSortMenuId, kSortMenuFlags,
                               (PumpObjectHandlerProc)argument2, items, 4, kSortItems[0].command, 5, object))
        return 0;
    return EntryCheckMenuRadioItem(window, *object, CommandOfOrder(state->sortOrder)) ? 1 : 0;
}

// The two sections differ when a contents page is on show: the command is matched against the
// shown section, but the order is changed on the pages section.
int NoteOnSortCommand(PumpMsg* msg, uintptr_t* data) {
    auto* pages = (SectionInstance*)data[0];
    auto* shown = (SectionInstance*)data[1];
    const UINT id = LOWORD(msg->wParam);
    if (!NoteGetState(pages) || !BookCommandIsFor(msg->window, id, shown)) return PUMP_CONTINUE;
    for (const auto& item : kSortItems)
        if (item.command == id) return NoteChangeSortOrder(msg->window, pages, item.order) ? PUMP_HANDLED : PUMP_FAIL;
    return PUMP_CONTINUE;
}

// Both sides are searched because the menu moves to the right page when the left is empty. A null
// state counts as success, and the first menu that fails ends the search.
BOOL NoteCheckSortMenus(HWND window, NotepadState* state) {
    if (!state) return TRUE;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 3; ++i) {
            PumpObject* pane = Slots(state, side)[i];
            // The slots also hold panes other than the sort menu, so the id is tested before the
            // radio mark is set.
            if (pane && pane->attributes->id == kSortMenuId &&
                !EntryCheckMenuRadioItem(window, pane, CommandOfOrder(state->sortOrder)))
                return FALSE;
        }
    return TRUE;
}

// Clears the slot that holds the dying object. Without this, NoteCheckSortMenus would read the
// attributes of a pane that no longer exists. The object is only compared here, and the message
// goes on to other handlers.
int NoteOnHeaderObjectGone(PumpMsg*, PumpObject* object, struct PumpObjectAttributes* attr) {
    NotepadState* state = NoteGetState(PagesOfShown((SectionInstance*)attr->selectionValue));
    if (!state) return PUMP_CONTINUE;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 3; ++i)
            if (Slots(state, side)[i] == object) Slots(state, side)[i] = nullptr;
    return PUMP_CONTINUE;
}

BOOL NoteDropLeftHeader(HWND window, NotepadState* state) {
    return state ? BookRemoveBarPanes(window, state->leftPanes, 3) : TRUE;
}

BOOL NoteDropRightHeader(HWND window, NotepadState* state) {
    return state ? BookRemoveBarPanes(window, state->rightPanes, 3) : TRUE;
}

int NoteBuildHeaderPanes(PumpMsg* msg, SectionInstance* shown, int side, bool contents) {
    AppData* app = AppGetData(msg->window);
    NotepadState* state = NoteGetState(PagesOfShown(shown));
    auto* inner = (RECT*)msg->wParam;
    auto* strip = (PumpObject*)msg->lParam;
    if (!app || !state || !inner || !strip) return PUMP_CONTINUE;
    // Only the section now shown on that side may build a bar there; a call for another section is
    // passed over without an error.
    if ((side == 0 ? app->LeftSection : app->RightSection) != shown) return PUMP_CONTINUE;
    const bool leftEmpty = BookLeftPageIsEmpty(app) != FALSE, rightEmpty = BookRightPageIsEmpty(app) != FALSE;
    if (side == 0 ? leftEmpty : rightEmpty) return PUMP_CONTINUE;
    // The sort menu stands on the left page, or on the right one when the left is empty.
    const bool here = side == 0 || leftEmpty;
    PumpObject** slots = Slots(state, side);
    const int built = BookBuildButtonMenuBar(msg->window, shown, inner, strip, side, leftEmpty, rightEmpty,
                                             here ? NoteMakeSortMenu : nullptr, NoteMakeMenuItem,
                                             NoteOnHeaderObjectGone, slots);
    if (built == PUMP_FAIL) return PUMP_FAIL;
    if (contents && slots[1]) {
        // The side must be stored before the text callback is set, since PageButtonText reads it
        // to choose the left or right contents page.
        slots[1]->attributes->kindWords[0] = (uintptr_t)side;
        if (!EntrySetMenuButtonText(msg->window, slots[1], PageButtonText, FALSE)) return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}
