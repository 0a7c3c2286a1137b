// Copying a command of the window's menu into a popup, with the state it has there.
#include "book_handlers.h"

#include "app_state.h"
#include "tsutil.h"
#include "util_error.h"

// Copies one command of the window's menu into a popup: it reads the state the command has there,
// passes over a missing or grayed one unless forced, and appends it under a resource string. A
// skipped command still returns TRUE; FALSE means the string or the append failed.
BOOL LinkMenuCopyItem(HMENU popup, HMENU windowMenu, UINT command, UINT stringId, BOOL* skipped, BOOL force) {
    UINT state = windowMenu ? GetMenuState(windowMenu, command, MF_BYCOMMAND) : (UINT)-1;
    bool missing = state == (UINT)-1;
    if (!force && (missing || (state & MF_GRAYED))) {
        if (skipped) *skipped = TRUE;
        return TRUE;
    }
    // A missing command's state is all ones and would turn on each flag in the mask, so it counts
    // as 0 here.
    UINT flags = MF_STRING | (missing ? 0 : state & (MF_GRAYED | MF_DISABLED | MF_CHECKED));
    char* text = AppLoadString(UtilGetResourceModule(), stringId);
    if (!text) {
        UtilRaiseError(41, stringId);
        return FALSE;
    }
    BOOL appended = AppendMenuA(popup, flags, command, text);
    LocalFree(text);
    if (!appended) {
        UtilRaiseError(5, "AppendMenuA");
        return FALSE;
    }
    return TRUE;
}
