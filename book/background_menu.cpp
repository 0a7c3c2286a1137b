// The book background's popup menu: the book-wide commands of the window's menu, in groups,
// with the state they have there.
#include "book_handlers.h"

#include "app_data.h"
#include "tools_column_res.h"
#include "tsutil.h"
#include "util_error.h"

namespace {

// Fills a popup that the caller supplies with items copied from the book window's menu bar. The
// handler checks the request, then the builder walks the group table and adds the icon bar, full
// screen and tool bar entries after it. Failures in the helpers are raised as errors, so the
// building code has no return values to check and the handler catches them in one place.
struct BackgroundItem {
    UINT command;
    UINT text;
};

struct BackgroundGroup {
    BackgroundItem items[3];
    int count;
};

// Groups with two entries leave the third zeroed, and the count keeps it from being copied.
const BackgroundGroup kGroups[] = {
    {{{1011, IDS_BACK_PREFERENCES}, {1013, IDS_BACK_OWNER}}, 2},
    {{{4004, IDS_BACK_FILTERS}, {4005, IDS_BACK_CATEGORIES}, {4006, IDS_BACK_COST_CODES}}, 3},
    {{{5001, IDS_BACK_CUSTOMIZE}, {5002, IDS_BACK_SHOW_THROUGH}}, 2},
};

const UINT kHideIconBar = 3006;
const UINT kShowIconBar = 3007;
const UINT kFullScreen = 3005;
const UINT kMinimizeTools = 3008;

void Separator(HMENU popup) {
    if (!AppendMenuA(popup, MF_SEPARATOR, 0, nullptr)) UtilRaiseError(5, "AppendMenuA");
}

void Copy(HMENU popup, HMENU bar, UINT command, UINT text, BOOL* skipped, BOOL force) {
    if (!LinkMenuCopyItem(popup, bar, command, text, skipped, force)) UtilRaiseError(1, "LinkMenuCopyItem");
}

void BuildBackgroundMenu(HWND window, const AppData* data, HMENU popup) {
    HMENU bar = GetMenu(window);
    for (const BackgroundGroup& group : kGroups) {
        // Reset for each group, so that one group's skipped items don't cost the next its
        // separator.
        BOOL skipped = FALSE;
        for (int i = 0; i < group.count; ++i) Copy(popup, bar, group.items[i].command, group.items[i].text, &skipped, FALSE);
        if (!skipped) Separator(popup);
    }
    BOOL skipped = FALSE;
    // Of the two opposite commands one is offered, by whether the bar is shown now.
    if (data->IconBarShown) Copy(popup, bar, kHideIconBar, IDS_BACK_HIDE_ICON_BAR, &skipped, TRUE);
    else Copy(popup, bar, kShowIconBar, IDS_BACK_SHOW_ICON_BAR, &skipped, TRUE);
    Separator(popup);
    Copy(popup, bar, kFullScreen, IDS_BACK_FULL_SCREEN, &skipped, FALSE);
    Copy(popup, bar, kMinimizeTools, data->MinimizeToolBar ? IDS_MENU_RESTORE_TOOLBAR : IDS_MENU_MINIMIZE_TOOLBAR, &skipped,
         FALSE);
}

} // namespace

int BookBackgroundMenu(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    AppData* data = AppGetData(msg->window);
    PopupMenuRequest* request = (PopupMenuRequest*)msg->lParam;
    if (!data || !request || !request->menu) return PUMP_CONTINUE;
    try {
        BuildBackgroundMenu(msg->window, data, request->menu);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    msg->result = (LRESULT)request->menu;
    return PUMP_HANDLED;
}
