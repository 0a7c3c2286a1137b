// An extension's Help-menu item: above the items of the extensions loaded before it, one
// separator between them all and the menu's own items; the item opens the extension's
// help file and explains itself with the extension's bubble text.
#include "ext_private.h"

#include "tsutil.h"

namespace {

UINT g_insertBefore = EXT_HELP_ANCHOR;
bool g_separatorPending = true;

int OpenExtensionHelp(PumpMsg* msg, uintptr_t* data) {
    auto* r = (ExtRecord*)data[EXT_WORD_RECORD];
    // Not the program's help file: the utility's help routine hands it to the system.
    if (!UtilWinHelp(msg->window, r->helpPath, HELP_FINDER, 0)) {
        UtilRaiseError(5, "WinHelp");
        return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}

}  // namespace

void ExtResetHelpItems(void) {
    g_insertBefore = EXT_HELP_ANCHOR;
    g_separatorPending = true;
}

int ExtAddHelpItem(HWND window, UINT helpId, ExtRecord* r) {
    if (!r->helpPath || !r->helpMenuText || !r->helpBubble) return 1;
    HMENU bar = GetMenu(window);
    int count = bar ? GetMenuItemCount(bar) : 0;
    HMENU help = count > 0 ? GetSubMenu(bar, count - 1) : nullptr;
    if (!help) return 0;
    if (!InsertMenuA(help, g_insertBefore, MF_BYCOMMAND | MF_STRING, helpId, r->helpMenuText)) return 0;
    if (g_separatorPending) {
        if (!InsertMenuA(help, g_insertBefore, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr)) return 0;
        g_separatorPending = false;
    }
    g_insertBefore = helpId;
    uintptr_t words[PUMP_CALLER_WORDS] = {};
    words[EXT_WORD_RECORD] = (uintptr_t)r;
    if (!PumpAddCommandEvent(window, helpId, PUMP_APPEND, words, OpenExtensionHelp, nullptr)) return 0;
    uintptr_t bubble[PUMP_CALLER_WORDS] = {0, 0, 0, helpId, (uintptr_t)r->helpBubble};
    return PumpAddEventEvent(window, PUMP_MSG_COMMAND_BUBBLE, PUMP_APPEND, bubble, AppToolbarQuery, nullptr) != nullptr;
}
