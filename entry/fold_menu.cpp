// The fold item of the View menu (command 3002): it offers to show both pages while a
// page is folded out, or to fold out the page that has the focus when it can fold.
#include "entry.h"

#include "app_data.h"
#include "command_ids.h"
#include "book/book_handlers.h"
#include "book/turn_res.h"
#include "tsutil.h"

namespace {

const UINT kLeftPage = 0x80000210;
const UINT kRightPage = 0x80000220;

// From the focused object up, the page it lies on: 1 left, 2 right, 0 none that can fold.
int FocusedFoldMode(HWND window, const AppData* data) {
    PumpFocusState* focus = PumpGetFocusState(window);
    for (PumpObject* o = focus ? focus->focused : nullptr; o; o = o->parent) {
        if (o->block.id == kLeftPage) return data->LeftCanFold ? 1 : 0;
        if (o->block.id == kRightPage) return data->RightCanFold ? 2 : 0;
    }
    return 0;
}

} // namespace

int LinkSetModeMenuText(HWND window, AppData* data) {
    if (!data) return 0;
    // Ends the binding of command 3002 made for the previous state.
    if (!PumpRaiseEventEvent(window, PUMP_MSG_FOLD_MENU_END, 0, 0, nullptr, nullptr)) return 0;
    if (!data->LeftCanFold && !data->RightCanFold) return 1;
    UINT text = IDS_FOLD_BOTH_PAGES;
    int mode = 0;
    if (data->PageMode == 0) {
        mode = FocusedFoldMode(window, data);
        if (!mode) return 1;
        text = IDS_FOLD_ONE_PAGE;
    }
    if (!data->LayoutEnabled) return 1;
    char caption[128] = "";
    LoadStringA(UtilGetResourceModule(), text, caption, sizeof caption);
    if (HMENU menu = GetMenu(window))
        ModifyMenuA(menu, CMD_VIEW_FOLD, MF_BYCOMMAND | MF_STRING, CMD_VIEW_FOLD, caption);
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)mode};
    return PumpAddTransientCommandEvent(window, CMD_VIEW_FOLD, PUMP_FRONT, words, BookOnFoldRequest, nullptr,
                                        PUMP_MSG_FOLD_MENU_END)
               ? 1
               : 0;
}
