// The bar along the top of a Web addresses page: the view menu button, the list's view button
// in the list view, the sort menu button and the section's menu strip across the rest; kept in
// the section state and forgotten when the book takes the bar down or an object of it dies.
#include "web_private.h"

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/section_bars.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "sections/listview/list_view.h"
#include "sections/notepad/notepad.h"
#include "tsutil.h"
#include "url_listview.h"
#include "web_res.h"

namespace {

// Lays out the bar of each page from up to four panes and keeps their objects in per-side slots of
// the section state. LayOut asks UrlPlanPanes what the side should show, removes the previous
// panes and hands the create functions to BookLayoutBarPanes, with the slots as the place for the
// results. UrlMarkPaneMenus later walks the same slots to move the radio marks when the view or
// sort has changed, so a slot must never keep a dead object. UrlOnPageLeft raises the message that
// makes Remove clear a side.
const DWORD kMenuButtonFlags = 0x0A008002u;  // a button with a pop-up menu
// The command of a menu item is the first number plus the option value: view mode 2 is 3052 and
// sort order 1 is 3061. The order of the labels must therefore match the option values.
const UINT kFirstViewCommand = 3050, kFirstSortCommand = 3060;
const UINT IDS_URL_LIST_VIEW = 55000;
const int kPaneCount = 5;
const int kTextMax = 511;

// If the string cannot be loaded, error 41 is raised with its id and the result is empty. Text
// beyond 511 characters is cut off.
std::string Load(UINT id) {
    char text[kTextMax + 1] = "";
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) UtilRaiseError(41, id);
    return text;
}

// Gives the array inside the state itself, so writing through it changes what the section
// remembers.
PumpObject** Slots(UrlSectionState* state, int side) { return side == 0 ? state->leftObjects : state->rightObjects; }

// A bar object that dies takes its slot with it, whichever side holds it.
int CallForgetRecent(PumpMsg*, PumpObject* object, struct PumpObjectAttributes* attr) {
    // The section comes from the object's own attributes, and both sides are searched because the
    // object does not tell its side. Without this clearing, UrlMarkPaneMenus would read an object
    // that no longer exists.
    UrlSectionState* state = UrlGetState((SectionInstance*)attr->selectionValue);
    if (!state) return PUMP_CONTINUE;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < kPaneCount; ++i)
            if (Slots(state, side)[i] == object) Slots(state, side)[i] = nullptr;
    return PUMP_CONTINUE;
}

// Common part of the view and sort buttons, returning 1 for success and 0 for failure. The parent
// and the handler for the object's end arrive as plain words, as the pane create signature has
// them, and are cast back here.
int MakeMenuButton(HWND window, void* data, const RECT* rect, uintptr_t parent, uintptr_t gone, PumpObject** object,
                   UINT id, const std::vector<std::string>& items, UINT firstCommand, int current) {
    if (!object || !rect) return 0;
    if (!BookMakeBarMenuButton(window, data, rect, (PumpObject*)parent, id, kMenuButtonFlags,
                               (PumpObjectHandlerProc)gone, items.data(), (int)items.size(), firstCommand, 5, object))
        return 0;
    // A current value outside the items leaves the menu without a mark and is not a failure. A
    // mark that cannot be set does fail, although the button has already been made.
    if (current >= 0 && current < (int)items.size() &&
        !EntryCheckMenuRadioItem(window, *object, firstCommand + (UINT)current))
        return 0;
    return 1;
}

int MakeViewMenu(HWND window, void* data, const RECT* rect, uintptr_t parent, uintptr_t gone, PumpObject** object,
                 uintptr_t) {
    UrlSectionState* state = UrlGetState((SectionInstance*)data);
    if (!state) return 0;
    const std::vector<std::string> items = UrlViewMenuLabels();
    // An empty list means the labels could not be loaded and the error has been raised, so the
    // pane simply fails.
    if (items.empty()) return 0;
    return MakeMenuButton(window, data, rect, parent, gone, object, URL_VIEW_MENU_ID, items, kFirstViewCommand,
                          state->options.viewMode);
}

int MakeSortMenu(HWND window, void* data, const RECT* rect, uintptr_t parent, uintptr_t gone, PumpObject** object,
                 uintptr_t) {
    UrlSectionState* state = UrlGetState((SectionInstance*)data);
    if (!state) return 0;
    const std::vector<std::string> items = UrlSortMenuLabels();
    if (items.empty()) return 0;
    return MakeMenuButton(window, data, rect, parent, gone, object, URL_SORT_MENU_ID, items, kFirstSortCommand,
                          state->options.sort);
}

// The list's own view button, as wide as the widest view it offers.
int MakeListPane(HWND window, void* data, const RECT* rect, uintptr_t parent, uintptr_t gone, PumpObject** object,
                 uintptr_t) {
    UrlSectionState* state = UrlGetState((SectionInstance*)data);
    if (!state || !rect || !object) return 0;
    // The list has to be set up first, because the button is made from it.
    AddrListView* list = UrlSetupListColumns(window, state);
    if (!list) return 0;
    *object = AddrListViewCreateBarMenuObject(window, list, (uintptr_t)data, (PumpObject*)parent, rect,
                                              (PumpObjectHandlerProc)gone);
    return *object ? 1 : 0;
}

int LayOut(PumpMsg* msg, uintptr_t* data, int side) {
    auto* section = (SectionInstance*)data[0];
    AppData* app = AppGetData(msg->window);
    UrlSectionState* state = UrlGetState(section);
    auto* inner = (RECT*)msg->wParam;
    auto* strip = (PumpObject*)msg->lParam;
    if (!app || !state || !inner || !strip) return PUMP_CONTINUE;
    // The message can concern a page held by another section, so the section must really stand on
    // this side; otherwise the bar is left to others.
    if ((side == 0 ? app->LeftSection : app->RightSection) != section) return PUMP_CONTINUE;
    const bool leftEmpty = BookLeftPageIsEmpty(app) != FALSE, rightEmpty = BookRightPageIsEmpty(app) != FALSE;
    if (side == 0 ? leftEmpty : rightEmpty) return PUMP_CONTINUE;
    UrlPanePlan plan = UrlPlanPanes(side, leftEmpty, rightEmpty, state->options.viewMode, app->HideSortButton);
    PumpObject** slots = Slots(state, side);
    try {
        // A bar laid out again is made anew: the pages may call for other panes.
        if (!BookRemoveBarPanes(msg->window, slots, kPaneCount)) return PUMP_FAIL;
        BookPane panes[4] = {};
        // A pane the plan leaves out keeps its place with a null create function. Slot 0 is thus
        // always the view button, 1 the list button, 2 the sort button and 3 the strip.
        BookPaneCreateProc fixed[3] = {plan.viewMenu ? MakeViewMenu : nullptr, plan.listPane ? MakeListPane : nullptr,
                                       plan.sortMenu ? MakeSortMenu : nullptr};
        for (int i = 0; i < 3; ++i) {
            panes[i].flags = 1;
            panes[i].size.width = -1;
            panes[i].create = fixed[i];
            // Points straight into the state, so a created object is remembered without a separate
            // copy.
            panes[i].object = &slots[i];
        }
        // The strip is set up on every bar laid out, with or without buttons, and takes the whole
        // remaining width.
        panes[3].flags = (DWORD)plan.stripFlags;
        panes[3].size.fraction = 1.0;
        panes[3].create = NoteMakeMenuItem;
        panes[3].object = &slots[3];
        return BookLayoutBarPanes(msg->window, section, inner, strip, CallForgetRecent, panes, 4);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The book shows the bar (0) or takes it down (1).
int Remove(PumpMsg* msg, uintptr_t* data, int side) {
    UrlSectionState* state = UrlGetState((SectionInstance*)data[0]);
    if (!state || msg->wParam != 1) return PUMP_CONTINUE;
    return BookRemoveBarPanes(msg->window, Slots(state, side), kPaneCount) ? PUMP_CONTINUE : PUMP_FAIL;
}

}  // namespace

// Decides from its arguments alone. With both pages filled, the left gets the buttons and strip
// flags 2, the right only the strip with flags 0. If one page is empty, the other gets the buttons
// and flags 4. For an empty side bar is false and no button is planned, though stripFlags still
// has a value.
UrlPanePlan UrlPlanPanes(int side, bool leftEmpty, bool rightEmpty, int viewMode, BOOL hideSort) {
    UrlPanePlan plan{};
    plan.bar = side == 0 ? !leftEmpty : !rightEmpty;
    // The buttons stand on the left page, or on the right one when the left shows nothing.
    const bool buttons = plan.bar && (side == 0 || leftEmpty);
    plan.viewMenu = buttons;
    plan.listPane = buttons && viewMode == URL_VIEW_LIST;
    plan.sortMenu = buttons && !hideSort;
    plan.stripFlags = side == 0 ? (rightEmpty ? 4 : 2) : (leftEmpty ? 4 : 0);
    return plan;
}

// Takes the first two labels of a comma-separated string and adds the list view as the third.
// Fewer than two raise error 41, extra ones are dropped, and an empty result tells the caller of
// the failure.
std::vector<std::string> UrlViewMenuLabels() {
    std::vector<std::string> items = BookSplitAtCommas(Load(IDS_URL_TEXT_VIEWS));
    if (items.size() < 2) {
        UtilRaiseError(41, IDS_URL_TEXT_VIEWS);
        return {};
    }
    items.resize(2);
    items.push_back(Load(IDS_URL_LIST_VIEW));
    if (items.back().empty()) return {};  // error 41 raised
    return items;
}

// Exactly three labels come back, one for each of the sort orders 0 to 2, or none after error 41.
// Further entries in the string are ignored.
std::vector<std::string> UrlSortMenuLabels() {
    std::vector<std::string> items = BookSplitAtCommas(Load(IDS_URL_SORT_MENU));
    if (items.size() < 3) {
        UtilRaiseError(41, IDS_URL_SORT_MENU);
        return {};
    }
    items.resize(3);
    return items;
}

// Buttons are recognised by id, so other panes in the slots are passed over. Empty slots and
// removed objects are skipped, and the first mark that fails ends the walk with FALSE.
BOOL UrlMarkPaneMenus(HWND window, UrlSectionState* state) {
    if (!state) return FALSE;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < kPaneCount; ++i) {
            PumpObject* pane = Slots(state, side)[i];
            if (!pane || PumpIsObjectRemoved(pane)) continue;
            const UINT id = pane->attributes->id;
            if (id == URL_VIEW_MENU_ID && !EntryCheckMenuRadioItem(window, pane, kFirstViewCommand + state->options.viewMode))
                return FALSE;
            if (id == URL_SORT_MENU_ID && !EntryCheckMenuRadioItem(window, pane, kFirstSortCommand + state->options.sort))
                return FALSE;
        }
    return TRUE;
}

int UrlLayoutLeftPanes(PumpMsg* msg, uintptr_t* data) { return LayOut(msg, data, 0); }
int UrlLayoutRightPanes(PumpMsg* msg, uintptr_t* data) { return LayOut(msg, data, 1); }
int UrlRemoveLeftPanes(PumpMsg* msg, uintptr_t* data) { return Remove(msg, data, 0); }
int UrlRemoveRightPanes(PumpMsg* msg, uintptr_t* data) { return Remove(msg, data, 1); }

int UrlOnPageLeft(PumpMsg* msg, uintptr_t*) {
    // Both bars go with the pages.
    HWND window = msg->window;
    // The 1 is the value on which Remove takes a bar down; it ignores any other. The results of
    // both calls are disregarded, so trouble with one bar does not hold up the other.
    PumpRaiseEventEvent(window, PUMP_MSG_LEFT_FOOTER_STATE, 1, (LPARAM)PumpGetObjectFromID(window, 0x80000229u),
                        nullptr, nullptr);
    PumpRaiseEventEvent(window, PUMP_MSG_RIGHT_FOOTER_STATE, 1, (LPARAM)PumpGetObjectFromID(window, 0x8000022Au),
                        nullptr, nullptr);
    return PUMP_CONTINUE;
}

int UrlOnPageFold(PumpMsg* msg, uintptr_t* data) {
    UrlSectionState* state = UrlGetState((SectionInstance*)data[0]);
    if (!state) return PUMP_CONTINUE;
    const int view = state->options.viewMode;
    // Each of the three view modes keeps a value of its own, so switching views does not overwrite
    // another's. A mode outside 0 to 2 stores nothing, which keeps the index in range.
    if (view >= 0 && view < 3) state->foldValues[view] = (int)msg->wParam;
    return PUMP_CONTINUE;
}
