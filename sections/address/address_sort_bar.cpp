// The bar under an Address page: the view-mode button and the sort button with their menus,
// laid out across the book's footer strip, and taken down with the strip or the pages.
#include "address_handlers.h"
#include "address_columns.h"

#include <string.h>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/section_bars.h"
#include "entry/entry.h"
#include "render/menu_buttons.h"
#include "section_instance.h"
#include "sections/notepad/notepad.h"

using namespace addr;

namespace {

// Decides what the footer strip under each of the two pages holds, and builds it. BuildBar answers
// a footer rectangle, asks AddrPlanSortBar which parts belong on that side and hands the book four
// panes with the procedures that make them. The panes are kept in view->sortBars, four slots for a
// side, which BuildBar, RemoveBar and PaneGone share. A label's place in its menu is also its mode
// or order number and its offset from the first command, so labels and commands must keep the same
// order.
const UINT IDS_VIEW_MODES = 1670, IDS_LIST_VIEW_MODE = 55000, IDS_SORT_ORDERS = 1696;
const DWORD kMenuButtonFlags = 0x0A008002u;
const int kViewModes = 6, kSortOrders = 6;

// A bar pane that goes takes its slot with it.
int PaneGone(PumpMsg*, PumpObject* object, struct PumpObjectAttributes* attr) {
    AddrViewState* view = AddrGetViewState((SectionInstance*)attr->selectionValue);
    if (!view) return PUMP_CONTINUE;
    // The pane does not say which side it stood on, so both sides are searched. A slot left filled
    // would hand a dead object to BookRemoveBarPanes at the next layout.
    for (auto& side : view->sortBars)
        for (PumpObject*& slot : side)
            if (slot == object) slot = nullptr;
    return PUMP_CONTINUE;
}

// A menu button under parent with the items, as wide as the widest, the current one checked.
int MakeMenuButton(HWND window, SectionInstance* instance, const RECT* rect, PumpObject* parent, UINT id,
                   PumpObjectHandlerProc gone, const std::vector<std::string>& items, UINT firstCommand, int current,
                   PumpObject** object) {
    if (!BookMakeBarMenuButton(window, instance, rect, parent, id, kMenuButtonFlags, gone, items.data(),
                               (int)items.size(), firstCommand, 86, object))
        return 0;
    // A current value outside the list leaves the menu without a mark and still counts as success;
    // only a failed check fails the button.
    if (current >= 0 && current < (int)items.size() && !AddrCheckBarItem(window, *object, firstCommand + (UINT)current))
        return 0;
    return 1;
}

int MakeViewButton(HWND window, void* data, const RECT* rect, uintptr_t parent, uintptr_t gone, PumpObject** object,
                   uintptr_t) {
    auto* instance = (SectionInstance*)data;
    AddrViewState* view = AddrGetViewState(instance);
    if (!view || !object || !rect) return 0;
    std::vector<std::string> items = AddrViewModeLabels();
    return MakeMenuButton(window, instance, rect, (PumpObject*)parent, ADDR_VIEW_BUTTON_ID, (PumpObjectHandlerProc)gone,
                          items, ADDR_CMD_VIEW_FIRST, view->options.viewMode, object);
}

int MakeSortButton(HWND window, void* data, const RECT* rect, uintptr_t parent, uintptr_t gone, PumpObject** object,
                   uintptr_t) {
    auto* instance = (SectionInstance*)data;
    AddrViewState* view = AddrGetViewState(instance);
    if (!view || !object || !rect) return 0;
    std::vector<std::string> items = AddrSortOrderLabels(view);
    return MakeMenuButton(window, instance, rect, (PumpObject*)parent, ADDR_SORT_BUTTON_ID, (PumpObjectHandlerProc)gone,
                          items, ADDR_CMD_SORT_FIRST, view->options.sortOrder, object);
}

int BuildBar(PumpMsg* msg, uintptr_t* data, int side) {
    auto* instance = (SectionInstance*)data[0];
    AppData* app = AppGetData(msg->window);
    AddrViewState* view = AddrGetViewState(instance);
    auto* inner = (RECT*)msg->wParam;
    auto* strip = (PumpObject*)msg->lParam;
    if (!app || !view || !inner || !strip) return PUMP_CONTINUE;
    // The two pages can belong to different sections, and a section answers only for the side it
    // stands on.
    if ((side == 0 ? app->LeftSection : app->RightSection) != instance) return PUMP_CONTINUE;
    const bool leftEmpty = BookLeftPageIsEmpty(app) != FALSE, rightEmpty = BookRightPageIsEmpty(app) != FALSE;
    AddrSortBarPlan plan = AddrPlanSortBar(side, leftEmpty, rightEmpty, view->options.viewMode, app->HideSortButton);
    if (!plan.bar) return PUMP_CONTINUE;
    PumpObject** slots = view->sortBars[side];
    try {
        // A bar laid out again is made anew: the page state may call for other panes.
        if (!BookRemoveBarPanes(msg->window, slots, 4)) return PUMP_FAIL;
        // The slot order is view button, list menu, sort button, note item. A part the plan leaves
        // out keeps its place with a null create, so the slot numbers stay the same in every
        // layout.
        BookPane panes[4] = {};
        panes[0].flags = 1;
        panes[0].size.width = -1;
        panes[0].create = plan.viewButton ? MakeViewButton : nullptr;
        panes[0].object = &slots[0];
        panes[1].flags = 1;
        panes[1].size.width = -1;
        panes[1].create = plan.listView ? AddrMakeListMenuPane : nullptr;
        panes[1].object = &slots[1];
        panes[2].flags = 1;
        panes[2].size.width = -1;
        panes[2].create = plan.sortButton ? MakeSortButton : nullptr;
        panes[2].object = &slots[2];
        // The note pane's flags depend on the opposite page: with both pages filled the left bar
        // gets 2 and the right bar 0, while a bar whose opposite page is empty gets 4.
        panes[3].flags = side == 0 ? (rightEmpty ? 4 : 2) : (leftEmpty ? 4 : 0);
        panes[3].size.fraction = 1.0;
        panes[3].create = NoteMakeMenuItem;
        panes[3].object = &slots[3];
        return BookLayoutBarPanes(msg->window, instance, inner, strip, PaneGone, panes, 4);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int RemoveBar(PumpMsg* msg, uintptr_t* data, int side) {
    AddrViewState* view = AddrGetViewState((SectionInstance*)data[0]);
    // Acts only on wParam 1, the value AddrOnPagesLeaving sends. Unlike BuildBar it does not ask
    // which section is on the side, since it touches only this view's own slots.
    if (!view || msg->wParam != 1) return PUMP_CONTINUE;
    return BookRemoveBarPanes(msg->window, view->sortBars[side], 4) ? PUMP_CONTINUE : PUMP_FAIL;
}

}  // namespace

// Works from its arguments alone. With both pages filled, side 0 gets the buttons and side 1 a bar
// without them; with the left page empty, side 0 gets no bar and side 1 takes the buttons.
AddrSortBarPlan AddrPlanSortBar(int side, bool leftEmpty, bool rightEmpty, int viewMode, BOOL hideSort) {
    AddrSortBarPlan plan{};
    plan.bar = side == 0 ? !leftEmpty : !rightEmpty;
    // The buttons stand on the left page, or on the right one when the left shows nothing.
    const bool buttons = plan.bar && (side == 0 || leftEmpty);
    plan.viewButton = buttons;
    // Mode 5 is the list view, the label AddrViewModeLabels puts last.
    plan.listView = buttons && viewMode == 5;
    plan.sortButton = buttons && !hideSort;
    return plan;
}

std::vector<std::string> AddrViewModeLabels() {
    std::vector<std::string> items = BookSplitAtCommas(LoadString(IDS_VIEW_MODES));
    std::string list = LoadString(IDS_LIST_VIEW_MODE);
    // The comma string must give at least five labels; the sixth comes from a string of its own.
    // The error names whichever string fell short.
    if (items.size() < kViewModes - 1 || list.empty()) {
        UtilRaiseError(41, items.size() < kViewModes - 1 ? IDS_VIEW_MODES : IDS_LIST_VIEW_MODE);
        return {};
    }
    // Labels beyond the fifth are cut off so that the list view always lands at index 5.
    items.resize(kViewModes - 1);
    items.push_back(list);
    return items;
}

std::vector<std::string> AddrSortOrderLabels(AddrViewState* view) {
    std::vector<std::string> items = BookSplitAtCommas(LoadString(IDS_SORT_ORDERS));
    if (items.size() < kSortOrders - 1) {
        UtilRaiseError(41, IDS_SORT_ORDERS);
        return {};
    }
    items.resize(kSortOrders - 1);
    // The sixth order is named after the field chosen for custom sorting. Its text may be empty,
    // which is no error here and is why AddrCheckBarItem can mark an item by position.
    items.push_back(AddrCustomSortLabelText(view));
    return items;
}

std::string AddrCustomSortLabelText(AddrViewState* view) {
    // A missing view and a field without a label both come out as a negative label, and so as an
    // empty text.
    int label = view ? AddrCustomSortLabel(view->options.customSortField) : -1;
    return label >= 0 ? StripMnemonics(AddrLabelNth(view->fieldLabels, label)) : std::string();
}

BOOL AddrCheckBarItem(HWND window, PumpObject* button, UINT command) {
    MenuButtonData* record = RenderMenuButtonData(button);
    if (!record || !record->menu) return FALSE;
    char text[MENU_BUTTON_TEXT_MAX + 1] = "";
    // An item without a text (a custom sort field without a label) takes the mark only.
    if (GetMenuStringA(record->menu, command, text, sizeof text, MF_BYCOMMAND) > 0)
        return EntryCheckMenuRadioItem(window, button, command);
    // Also reached when the command is not in the menu at all; the search then finds no position
    // and the error below is raised. A failed count of -1 ends the same way, as the loop never
    // runs.
    const int count = GetMenuItemCount(record->menu);
    int position = -1;
    for (int i = 0; i < count && position < 0; ++i)
        if (GetMenuItemID(record->menu, i) == command) position = i;
    // The range covers the whole menu, so marking one item clears the mark from the others.
    if (position < 0 || !CheckMenuRadioItem(record->menu, 0, (UINT)count - 1, (UINT)position, MF_BYPOSITION)) {
        UtilRaiseError(86, "CheckMenuRadioItem");
        return FALSE;
    }
    return RenderMenuUpdate(window, button, "", FALSE) != 0;
}

int AddrOnBuildLeftSortBar(PumpMsg* msg, uintptr_t* data) { return BuildBar(msg, data, 0); }
int AddrOnBuildRightSortBar(PumpMsg* msg, uintptr_t* data) { return BuildBar(msg, data, 1); }
int AddrOnRemoveLeftSortBar(PumpMsg* msg, uintptr_t* data) { return RemoveBar(msg, data, 0); }
int AddrOnRemoveRightSortBar(PumpMsg* msg, uintptr_t* data) { return RemoveBar(msg, data, 1); }
