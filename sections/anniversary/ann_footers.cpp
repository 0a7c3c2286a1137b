// The strips under the Anniversary's pages: the view menu with its four views (the one shown
// checked) on the left page, or on the right one when the left is empty, and the section's
// menu strip across the rest; remembered in the section state and forgotten when the book
// destroys them.
#include <string>
#include <vector>

#include "ann_private.h"
#include "anniversary_res.h"
#include "app_data.h"
#include "book/book_handlers.h"
#include "book/section_bars.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "sections/notepad/notepad.h"

namespace {

// The left and right handlers differ only in the side number they pass on, 0 for left and 1 for
// right. BuildFooter gives the bar builder the callbacks that make the panes and the state's slots
// for that side. Those slots are the shared record of which panes exist: ClearFooter removes panes
// through them, AnnCheckViewMenu looks for the view menu in them, and ForgetPane empties them.
const UINT kViewMenuId = 0x0A008002u;
const DWORD kViewMenuFlags = 0x0A008002u;
// A view's command is this number plus the view's value, so view 2 is command 3052.
const UINT kFirstViewCommand = 3050;
const int kViews = 4;
const int kTextMax = 255;

std::vector<std::string> ViewNames() {
    char text[kTextMax + 1] = "";
    LoadStringA(UtilGetResourceModule(), IDS_ANN_VIEW_NAMES, text, sizeof text);
    std::vector<std::string> names = BookSplitAtCommas(text);
    // Pads a short list with empty names and cuts a long one, so that MakeViewMenu can pass kViews
    // names without reading past the end.
    names.resize(kViews);
    return names;
}

// Each side has three slots, a count that the loops and the removal below rely on.
PumpObject** Slots(AnnSectionState* state, int side) { return side == 0 ? state->leftPanes : state->rightPanes; }

int MakeViewMenu(HWND window, void* data, const RECT* rect, uintptr_t parent, uintptr_t gone, PumpObject** object,
                 uintptr_t) {
    auto* section = (SectionInstance*)data;
    AnnSectionState* state = AnnGetState(section);
    if (!state || !object || !rect) return 0;
    const std::vector<std::string> names = ViewNames();
    if (!BookMakeBarMenuButton(window, section, rect, (PumpObject*)parent, kViewMenuId, kViewMenuFlags,
                               (PumpObjectHandlerProc)gone, names.data(), kViews, kFirstViewCommand, 5, object))
        return 0;
    // The radio mark needs the finished button, so it is set last; a failure here makes the whole
    // callback report 0.
    return EntryCheckMenuRadioItem(window, *object, kFirstViewCommand + state->view) ? 1 : 0;
}

// The section is found through the attributes' selectionValue. The object doesn't say which side
// it stood on, so the slots of both sides are compared; a pointer left behind would later be used
// by AnnCheckViewMenu or ClearFooter.
int ForgetPane(PumpMsg*, PumpObject* object, struct PumpObjectAttributes* attr) {
    AnnSectionState* state = AnnGetState((SectionInstance*)attr->selectionValue);
    if (!state) return PUMP_CONTINUE;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 3; ++i)
            if (Slots(state, side)[i] == object) Slots(state, side)[i] = nullptr;
    return PUMP_CONTINUE;
}

int BuildFooter(PumpMsg* msg, uintptr_t* data, int side) {
    auto* section = (SectionInstance*)data[0];
    AppData* app = AppGetData(msg->window);
    AnnSectionState* state = AnnGetState(section);
    auto* inner = (RECT*)msg->wParam;
    auto* strip = (PumpObject*)msg->lParam;
    if (!app || !state || !inner || !strip) return PUMP_CONTINUE;
    // The section must be the one open on this side; the same section may well be on one page and
    // not on the other.
    if ((side == 0 ? app->LeftSection : app->RightSection) != section) return PUMP_CONTINUE;
    const bool leftEmpty = BookLeftPageIsEmpty(app) != FALSE, rightEmpty = BookRightPageIsEmpty(app) != FALSE;
    // An empty page gets no strip, which is why the view menu has to move to the right when the
    // left page is empty.
    if (side == 0 ? leftEmpty : rightEmpty) return PUMP_CONTINUE;
    // The view menu stands on the left page, or on the right one when the left is empty.
    const bool here = side == 0 || leftEmpty;
    return BookBuildButtonMenuBar(msg->window, section, inner, strip, side, leftEmpty, rightEmpty,
                                  here ? MakeViewMenu : nullptr, NoteMakeMenuItem, ForgetPane, Slots(state, side));
}

int ClearFooter(PumpMsg* msg, uintptr_t* data, int side) {
    AnnSectionState* state = AnnGetState((SectionInstance*)data[0]);
    // The panes are removed only when wParam is 1; other values leave them standing.
    if (!state || msg->wParam != 1) return PUMP_CONTINUE;
    return BookRemoveBarPanes(msg->window, Slots(state, side), 3) ? PUMP_CONTINUE : PUMP_FAIL;
}

}  // namespace

// Moves the radio mark to state->view, so the new view must be in the state before the call. Empty
// slots and other panes are skipped, and having no view menu at all counts as success; the first
// mark that can't be set ends the search with FALSE.
BOOL AnnCheckViewMenu(HWND window, AnnSectionState* state) {
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 3; ++i) {
            PumpObject* pane = Slots(state, side)[i];
            if (pane && pane->attributes->id == kViewMenuId &&
                !EntryCheckMenuRadioItem(window, pane, kFirstViewCommand + state->view))
                return FALSE;
        }
    return TRUE;
}

int AnnOnLeftFooter(PumpMsg* msg, uintptr_t* data) { return BuildFooter(msg, data, 0); }
int AnnOnRightFooter(PumpMsg* msg, uintptr_t* data) { return BuildFooter(msg, data, 1); }
int AnnOnClearLeftFooter(PumpMsg* msg, uintptr_t* data) { return ClearFooter(msg, data, 0); }
int AnnOnClearRightFooter(PumpMsg* msg, uintptr_t* data) { return ClearFooter(msg, data, 1); }
