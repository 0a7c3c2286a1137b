// The items of a popup menu as the user would read them, for the tests of the grid's
// context menus: id, text, and whether each is a separator or greyed.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

struct GridMenuItem {
    UINT id;
    bool separator;
    bool grayed;
    std::string text;
};

inline std::vector<GridMenuItem> GridMenuItems(HMENU menu) {
    std::vector<GridMenuItem> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[256] = "";
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text;
        EXPECT_TRUE(GetMenuItemInfoA(menu, i, TRUE, &info));
        items.push_back({info.wID, (info.fType & MFT_SEPARATOR) != 0, (info.fState & MF_GRAYED) != 0, text});
    }
    return items;
}
