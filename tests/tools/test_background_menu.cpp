// The book background's popup menu over the program's own menu bar, and the copying of one
// menu command into a popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_res.h"
#include "book_handlers.h"
#include "entry.h"
#include "test_book_window.h"
#include "tsutil.h"

namespace {

// Fills popup menus through LinkMenuCopyItem and BookBackgroundMenu and compares what comes out
// with expected entries. Load reads a string resource, Items flattens a finished popup into
// strings and Item composes an expected entry in the same form, so menus compare as plain vectors
// and expectations follow the resource text. One test copies from a small hand-made bar; the other
// puts the program's bar on a test book window and changes greying and toggle state row by row.
std::string Load(UINT id) {
    char text[300] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// The popup as "id:text" items, "-" for separators, "(grey)" after a greyed item.
std::vector<std::string> Items(HMENU menu) {
    std::vector<std::string> out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOA info = {};
        char text[300] = "";
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_STATE;
        // The buffer and its size are given anew for each item, because GetMenuItemInfoA
        // overwrites cch with the length of the text it copied; a reused value would leave less
        // room for the next text.
        info.dwTypeData = text;
        info.cch = sizeof text;
        GetMenuItemInfoA(menu, (UINT)i, TRUE, &info);
        if (info.fType & MFT_SEPARATOR) {
            out.push_back("-");
            continue;
        }
        out.push_back(std::to_string(info.wID) + ":" + text + ((info.fState & MFS_GRAYED) ? "(grey)" : ""));
    }
    return out;
}

// Item(3007, 25507, true) gives "3007:", the text of string 25507 and "(grey)", just as Items
// writes a greyed command.
std::string Item(UINT id, UINT text, bool grey = false) {
    return std::to_string(id) + ":" + Load(text) + (grey ? "(grey)" : "");
}

TEST(LinkMenuCopyItem, CopiesTheWindowMenusStateOrSkipsWhatIsMissingOrGreyUnlessForced) {
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 100, "enabled");
    AppendMenuA(bar, MF_STRING | MF_GRAYED, 101, "grey");
    AppendMenuA(bar, MF_STRING | MF_CHECKED, 102, "checked");
    // The bar has commands 100 to 102 but no 103. Unforced, grey 101 and missing 103 are skipped.
    // Forced, 101 is appended still grey, while 103 has no state to copy and arrives with state 0.
    struct Row {
        UINT command;
        BOOL force;
        bool appended;
        bool skipped;
        UINT state;
    } rows[] = {
        {100, FALSE, true, false, 0},
        {101, FALSE, false, true, 0},
        {101, TRUE, true, false, MF_GRAYED},
        {102, FALSE, true, false, MF_CHECKED},
        {103, FALSE, false, true, 0},
        {103, TRUE, true, false, 0},
    };
    for (const Row& row : rows) {
        HMENU popup = CreatePopupMenu();
        BOOL skipped = FALSE;
        // The call returns TRUE in each row, even when nothing is appended, so a caller learns of
        // a left-out item from skipped alone.
        EXPECT_TRUE(LinkMenuCopyItem(popup, bar, row.command, 25500, &skipped, row.force)) << row.command;
        EXPECT_EQ(skipped != FALSE, row.skipped) << row.command << " force " << row.force;
        ASSERT_EQ(GetMenuItemCount(popup), row.appended ? 1 : 0) << row.command << " force " << row.force;
        if (row.appended) {
            EXPECT_EQ(GetMenuItemID(popup, 0), row.command);
            EXPECT_EQ(GetMenuState(popup, 0, MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED), row.state) << row.command;
            char text[100] = "";
            GetMenuStringA(popup, 0, text, sizeof text, MF_BYPOSITION);
            EXPECT_EQ(text, Load(25500)) << "the given string's text, not the window menu's";
        }
        DestroyMenu(popup);
    }
    DestroyMenu(bar);
}

TEST(BackgroundMenu, GroupsAreSeparatedOnlyWhenWholeAndTheToggleItemsFollowTheWindowsState) {
    TesBookWindow book;
    HWND window = book.Hwnd();
    HMENU bar = LoadMenuA(UtilGetResourceModule(), MAKEINTRESOURCEA(IDM_MAIN));
    SetMenu(window, bar);
    // IconBarShown picks 3007 with string 25507 when FALSE and 3006 with 25508 when TRUE;
    // MinimizeToolBar picks string 25403 or 25402 for 3008. With 1013 greyed only 1011 is left of
    // its group, so 4004 follows it directly.
    struct Row {
        const char* what;
        UINT grey;          // a command greyed in the window's menu, or 0
        BOOL iconBarShown;
        BOOL minimized;
        std::vector<std::string> items;
    } rows[] = {
        {"everything available", 0, FALSE, FALSE,
         {Item(1011, 25500), Item(1013, 25501), "-", Item(4004, 25502), Item(4005, 25503), Item(4006, 25504), "-",
          Item(5001, 25505), Item(5002, 25506), "-", Item(3007, 25507), "-", Item(3005, 25509), Item(3008, 25403)}},
        {"Owner greyed: its group keeps no separator", 1013, TRUE, TRUE,
         {Item(1011, 25500), Item(4004, 25502), Item(4005, 25503), Item(4006, 25504), "-", Item(5001, 25505),
          Item(5002, 25506), "-", Item(3006, 25508), "-", Item(3005, 25509), Item(3008, 25402)}},
        {"the icon bar item comes whatever its state", 3007, FALSE, FALSE,
         {Item(1011, 25500), Item(1013, 25501), "-", Item(4004, 25502), Item(4005, 25503), Item(4006, 25504), "-",
          Item(5001, 25505), Item(5002, 25506), "-", Item(3007, 25507, true), "-", Item(3005, 25509),
          Item(3008, 25403)}},
    };
    for (const Row& row : rows) {
        if (row.grey) EnableMenuItem(bar, row.grey, MF_BYCOMMAND | MF_GRAYED);
        book.Data()->IconBarShown = row.iconBarShown;
        book.Data()->MinimizeToolBar = row.minimized;
        HMENU popup = CreatePopupMenu();
        PopupMenuRequest request = {popup, 30000, 0};
        PumpMsg msg = {};
        msg.window = window;
        msg.message = PUMP_MSG_CONTEXT_MENU;
        msg.lParam = (LPARAM)&request;
        EXPECT_EQ(BookBackgroundMenu(&msg, nullptr, nullptr), PUMP_HANDLED) << row.what;
        EXPECT_EQ(msg.result, (LRESULT)popup) << row.what;
        EXPECT_EQ(Items(popup), row.items) << row.what;
        DestroyMenu(popup);
        // The rows share one bar. Without this, 1013 would still be grey in the third row, which
        // expects it.
        if (row.grey) EnableMenuItem(bar, row.grey, MF_BYCOMMAND | MF_ENABLED);
    }
    // Windows destroys a menu together with the window it is assigned to, so the bar is detached
    // before it is destroyed by hand.
    SetMenu(window, nullptr);
    DestroyMenu(bar);
}

} // namespace
