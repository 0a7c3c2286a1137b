// The bar under each Calls page: the sort button with the seven orders (the current one
// marked) and the section's menu button, laid out across the book's strip, remembered in the
// view state and forgotten when the book destroys them.
#include "calls.h"

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/section_bars.h"
#include "framework/section_instance.h"
#include "calls_res.h"
#include "entry/entry.h"
#include "sections/notepad/notepad.h"
#include "tsutil.h"

namespace {

// Builds and removes the bar under each page and keeps its sort mark in step with the view state.
// BuildBar checks that the section stands on the given side, then hands the shared bar builder the
// makers of the buttons and the side's slots in the view state. CallForgetHeaderObject goes along
// as the handler for objects that are destroyed and empties their slots. CallShowOrderOnSortButton
// relies on that, since it uses what the slots hold.
const UINT kSortButtonId = 0xA008002;
const DWORD kMenuButtonFlags = 0x0A008002u;
const int kOrders = 7;

std::vector<std::string> SortNames() {
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), IDS_CALL_SORT_NAMES, text, sizeof text);
    std::vector<std::string> names = BookSplitAtCommas(text);
    if ((int)names.size() < kOrders) UtilRaiseError(41, IDS_CALL_SORT_NAMES);
    // Leaves exactly the kOrders entries that MakeSortButton announces along with names.data(); a
    // longer list loses its tail.
    names.resize(kOrders);
    return names;
}

PumpObject** Slots(CallViewState* state, int side) { return side == 0 ? state->leftHeader : state->rightHeader; }

int MakeSortButton(HWND window, void* data, const RECT* rect, uintptr_t parent, uintptr_t gone, PumpObject** object,
                   uintptr_t) {
    auto* section = (SectionInstance*)data;
    CallViewState* state = CallGetState(section);
    if (!state || !object || !rect) return 0;
    const std::vector<std::string> names = SortNames();
    if (!BookMakeBarMenuButton(window, section, rect, (PumpObject*)parent, kSortButtonId, kMenuButtonFlags,
                               (PumpObjectHandlerProc)gone, names.data(), kOrders, CALL_CMD_ORDER_FIRST, 86, object))
        return 0;
    // A sort field with no order command makes the button fail here, while
    // CallShowOrderOnSortButton treats the same case as nothing to do.
    const UINT current = CallCommandOfOrder(state->sortField);
    return current && EntryCheckMenuRadioItem(window, *object, current) ? 1 : 0;
}

int BuildBar(PumpMsg* msg, uintptr_t* data, int side) {
    auto* section = (SectionInstance*)data[0];
    AppData* app = AppGetData(msg->window);
    CallViewState* state = CallGetState(section);
    auto* inner = (RECT*)msg->wParam;
    auto* strip = (PumpObject*)msg->lParam;
    if (!app || !state || !inner || !strip) return PUMP_CONTINUE;
    // A section open on both pages gets a bar on each, through the separate left and right entry
    // points.
    if ((side == 0 ? app->LeftSection : app->RightSection) != section) return PUMP_CONTINUE;
    const bool leftEmpty = BookLeftPageIsEmpty(app) != FALSE, rightEmpty = BookRightPageIsEmpty(app) != FALSE;
    if (side == 0 ? leftEmpty : rightEmpty) return PUMP_CONTINUE;
    // The sort button stands on the left page, or on the right one when the left is empty.
    const bool here = (side == 0 || leftEmpty) && !app->HideSortButton;
    // A null maker leaves the sort button out, as on the right page when both pages are filled;
    // the menu button's maker is passed either way.
    return BookBuildButtonMenuBar(msg->window, section, inner, strip, side, leftEmpty, rightEmpty,
                                  here ? MakeSortButton : nullptr, NoteMakeMenuItem, CallForgetHeaderObject, Slots(state, side));
}

int RemoveBar(PumpMsg* msg, uintptr_t* data, int side) {
    CallViewState* state = CallGetState((SectionInstance*)data[0]);
    // Only a wParam of 1 takes the bar away; with any other value the slots stay as they are.
    if (!state || msg->wParam != 1) return PUMP_CONTINUE;
    return BookRemoveBarPanes(msg->window, Slots(state, side), 3) ? PUMP_CONTINUE : PUMP_FAIL;
}

}  // namespace

int CallForgetHeaderObject(PumpMsg*, PumpObject* object, struct PumpObjectAttributes* attr) {
    CallViewState* state = CallGetState((SectionInstance*)attr->selectionValue);
    if (!state) return PUMP_CONTINUE;
    // The object does not say which side it stood on, so all slots of both sides are compared.
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 3; ++i)
            if (Slots(state, side)[i] == object) Slots(state, side)[i] = nullptr;
    return PUMP_CONTINUE;
}

BOOL CallShowOrderOnSortButton(HWND window, SectionInstance* section) {
    CallViewState* state = CallGetState(section);
    const UINT current = state ? CallCommandOfOrder(state->sortField) : 0;
    // Having no state or no matching command counts as success; FALSE is kept for a button that is
    // there but could not be marked.
    if (!current) return TRUE;
    for (int side = 0; side < 2; ++side) {
        PumpObject* button = Slots(state, side)[0];
        // Slot 0 can be empty or hold something other than the sort button, so the id is checked
        // before its menu is touched.
        if (button && PumpObjectAttributes(button)->id == kSortButtonId && !EntryCheckMenuRadioItem(window, button, current))
            return FALSE;
    }
    return TRUE;
}

int CallBuildLeftBar(PumpMsg* msg, uintptr_t* data) { return BuildBar(msg, data, 0); }
int CallBuildRightBar(PumpMsg* msg, uintptr_t* data) { return BuildBar(msg, data, 1); }
int CallRemoveLeftBar(PumpMsg* msg, uintptr_t* data) { return RemoveBar(msg, data, 0); }
int CallRemoveRightBar(PumpMsg* msg, uintptr_t* data) { return RemoveBar(msg, data, 1); }
