// The Filter submenu of the View menu: the book's shown filters by name, nine at most, then
// an item that opens the filters dialog; each item applies its filter.
#include "filters.h"

#include <stdio.h>

#include <string>

#include "app_data.h"
#include "bookfile_handlers.h"
#include "filters_res.h"
#include "pump_group.h"
#include "pump_msgs.h"
#include "tsutil.h"

namespace {

const int kViewMenu = 2;     // the third top-level menu
const int kMenuItems = 9;    // filters listed by name; the tenth place opens the dialog
const int kQueryLeaveAll = 0xffff;

bool HoldsCommand(HMENU menu, UINT id) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (GetMenuItemID(menu, i) == id) return true;
    return false;
}

// An item's clean-up: its menu item goes, and its filter record with it.
int ItemCleanup(HWND window, uintptr_t* data) {
    if (HMENU menu = FilterFindMenu(window)) {
        int count = GetMenuItemCount(menu);
        for (int i = count - 1; i >= 0; --i) {
            UINT id = GetMenuItemID(menu, i);
            if (id == (UINT)data[1]) DeleteMenu(menu, i, MF_BYPOSITION);
        }
    }
    if (data[0]) BackRecClose((BackRecord)data[0], 0);
    return 1;
}

std::string LoadText(UINT id) {
    char text[512];
    int n = LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return n > 0 ? std::string(text, n) : std::string();
}

// Appends a disabled item and binds its command until the menu is rebuilt; binding the first
// handler enables it.
bool AppendItem(HWND window, HMENU menu, UINT id, const std::string& text, BackRecord record, PumpHandlerProc handler) {
    if (!AppendMenuA(menu, MF_STRING | MF_GRAYED, id, text.c_str())) return false;
    uintptr_t data[5] = {(uintptr_t)record, id, 0, 0, 0};
    if (!PumpAddTransientCommandEvent(window, id, PUMP_APPEND, data, handler, ItemCleanup, FILTER_MSG_MENU_END)) {
        DeleteMenu(menu, id, MF_BYCOMMAND);
        return false;
    }
    return true;
}

}  // namespace

namespace {

// The Filter popup and where it hangs: the menu that holds it and its place there.
HMENU FindFilterPopup(HWND window, HMENU* parent, int* position) {
    HMENU bar = GetMenu(window);
    if (!bar) return nullptr;
    // The popup is found by what it holds: the section lists above it move it down.
    int count = GetMenuItemCount(bar);
    for (int top = 0; top < count; ++top) {
        int at = top == 0 ? kViewMenu : (top <= kViewMenu ? top - 1 : top);  // the View menu first
        HMENU menu = GetSubMenu(bar, at);
        if (!menu) continue;
        int items = GetMenuItemCount(menu);
        for (int i = 0; i < items; ++i) {
            HMENU popup = GetSubMenu(menu, i);
            if (!popup || !HoldsCommand(popup, FILTER_CMD_DIALOG)) continue;
            if (parent) *parent = menu;
            if (position) *position = i;
            return popup;
        }
    }
    return nullptr;
}

}  // namespace

HMENU FilterFindMenu(HWND window) { return FindFilterPopup(window, nullptr, nullptr); }

void FilterEnableMenu(HWND window, BOOL enable) {
    HMENU parent = nullptr;
    int position = 0;
    if (FindFilterPopup(window, &parent, &position))
        EnableMenuItem(parent, position, MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
}

int FilterRebuildMenu(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return 0;
    PumpGroupScope group(window);
    if (PumpRaiseEventEvent(window, FILTER_MSG_MENU_END, 0, 0, nullptr, nullptr) == PUMP_FAIL) return 0;
    // A window without a menu bar has no Filter menu to keep.
    if (!GetMenu(window)) return group.End(true) ? 1 : 0;
    HMENU menu = FilterFindMenu(window);
    if (!menu) {
        UtilRaiseError(5, "Filter");
        return 0;
    }
    BackTable table = app->FilterTable;
    bool ok = true;
    int shown = 0;
    for (BackRecord record = table && table != -1 ? BackRecOpenAt(table, FILTER_FIELD_NAME, BACK_POS_FIRST) : 0;
         ok && record > 0; record = BackRecOpenAt(table, FILTER_FIELD_NAME, BACK_POS_NEXT)) {
        // A value never stored is no value: such a record has no place in the menu, and the
        // group takes back what was bound.
        int isDefault = 0;
        const BOOL* show = (const BOOL*)BackFieldGet(record, FILTER_FIELD_SHOW, &isDefault);
        if (!show || isDefault) {
            BackRecClose(record, 0);
            ok = false;
            break;
        }
        if (!*show) {
            BackRecClose(record, 0);
            continue;
        }
        if (++shown > kMenuItems) {
            BackRecClose(record, 0);
            ok = AppendItem(window, menu, FILTER_CMD_MORE, LoadText(IDS_FILTER_MORE), 0, FilterMoreCommand);
            break;
        }
        const char* name = (const char*)BackFieldGet(record, FILTER_FIELD_NAME, nullptr);
        std::string text = "&" + std::to_string(shown) + " " + (name ? name : "");
        ok = AppendItem(window, menu, FILTER_CMD_DIALOG + shown, text, record, FilterMenuCommand);
        if (!ok) BackRecClose(record, 0);
    }
    bool done = group.End(ok);
    // Without a filter to offer the whole submenu is greyed; the dialog stays on the Entry menu.
    FilterEnableMenu(window, done && shown > 0);
    return done ? 1 : 0;
}

int FilterMenuCommand(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    try {
        if (PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, kQueryLeaveAll, 0, nullptr, nullptr) != PUMP_CONTINUE)
            return PUMP_HANDLED;
        // A filter that does not convert was told to the user; a failure with an error is reported.
        if (FilterApplyRecord(window, (BackRecord)data[0]) || !UtilIsErrorPending()) return PUMP_HANDLED;
        return PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int FilterMoreCommand(PumpMsg* msg, uintptr_t*) {
    PostMessageA(msg->window, WM_COMMAND, FILTER_CMD_BOOK_DIALOG, 0);
    return PUMP_HANDLED;
}
