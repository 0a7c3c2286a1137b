// The Filter submenu on a real book: the shown filters by name, nine at most and then the
// item that opens the dialog; a rebuild takes the old items away; a filter whose section is
// gone tells the user and applies nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_res.h"
#include "app_data.h"
#include "bookfile/filters.h"
#include "file_fixture.h"
#include "filter_book.h"
#include "import_book.h"
#include "message_boxes.h"
#include "tsutil.h"

namespace filter_menu_tests {

struct MenuItem {
    UINT id;
    std::string text;
};

std::vector<MenuItem> Items(HMENU menu) {
    std::vector<MenuItem> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = "";
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        items.push_back({GetMenuItemID(menu, i), text});
    }
    return items;
}

class FilterMenu : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.Opened());
        // The program's own menu bar, as the main window has it.
        m_menu = LoadMenuA(UtilGetResourceModule(), MAKEINTRESOURCEA(IDM_MAIN));
        ASSERT_NE(m_menu, nullptr);
        ASSERT_TRUE(SetMenu(book.Hwnd(), m_menu));
    }
    void TearDown() override {
        PumpRaiseEventEvent(book.Hwnd(), FILTER_MSG_MENU_END, 0, 0, nullptr, nullptr);
        SetMenu(book.Hwnd(), nullptr);
        DestroyMenu(m_menu);
    }
    void WriteFilters(int shown, int hidden) {
        // Names that sort otherwise than they are written.
        for (int i = shown; i > 0; --i) {
            char name[16];
            snprintf(name, sizeof name, "Filter %02d", i);
            ASSERT_TRUE(FilterWrite(book.Data(), name, true, {{1024, -1, 26040, "x"}}));
        }
        for (int i = 0; i < hidden; ++i)
            ASSERT_TRUE(FilterWrite(book.Data(), "Hidden " + std::to_string(i), false, {{1024, -1, 26040, "x"}}));
    }
    ImportBook book;
    HMENU m_menu = nullptr;
};

TEST_F(FilterMenu, TenShownFiltersGiveNineItemsAndTheMoreItem) {
    WriteFilters(10, 2);
    ASSERT_TRUE(FilterRebuildMenu(book.Hwnd()));
    HMENU filter = FilterFindMenu(book.Hwnd());
    ASSERT_NE(filter, nullptr);
    std::vector<MenuItem> items = Items(filter);
    ASSERT_EQ(items.size(), 12u) << "Filters..., a separator, nine filters and the more item";
    EXPECT_EQ(items[0].id, (UINT)FILTER_CMD_DIALOG);
    EXPECT_EQ(items[1].id, 0u);
    for (int i = 1; i <= 9; ++i) {
        char expected[32];
        snprintf(expected, sizeof expected, "&%d Filter %02d", i, i);
        EXPECT_EQ(items[1 + i].id, (UINT)(FILTER_CMD_DIALOG + i));
        EXPECT_EQ(items[1 + i].text, expected);
        EXPECT_TRUE(PumpIsCommandRegistered(book.Hwnd(), FILTER_CMD_DIALOG + i)) << i;
    }
    EXPECT_EQ(items[11].id, (UINT)FILTER_CMD_MORE);
    EXPECT_EQ(items[11].text, TesString(26131));
    EXPECT_TRUE(PumpIsCommandRegistered(book.Hwnd(), FILTER_CMD_MORE));

    // The more item posts the filters dialog's command.
    MSG pending;
    while (PeekMessageA(&pending, book.Hwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
    ASSERT_NE(PumpRaiseEventEvent(book.Hwnd(), WM_COMMAND, FILTER_CMD_MORE, 0, nullptr, nullptr), PUMP_FAIL);
    ASSERT_TRUE(PeekMessageA(&pending, book.Hwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(pending.wParam), (WORD)FILTER_CMD_BOOK_DIALOG);

    // A rebuild with fewer filters leaves no item of the last one behind.
    BackRecord last = FilterFind(book.Data(), "Filter 10");
    ASSERT_NE(last, 0);
    ASSERT_EQ(BackRecLock(last), 1);
    ASSERT_TRUE(BackRecDelete(last));
    BackRecClose(last, 0);
    ASSERT_TRUE(FilterRebuildMenu(book.Hwnd()));
    items = Items(filter);
    ASSERT_EQ(items.size(), 11u);
    EXPECT_EQ(items[10].id, (UINT)(FILTER_CMD_DIALOG + 9));
    EXPECT_FALSE(PumpIsCommandRegistered(book.Hwnd(), FILTER_CMD_MORE));

    // Closing the menu's items (as the book's detach does) takes every item and binding away.
    ASSERT_NE(PumpRaiseEventEvent(book.Hwnd(), FILTER_MSG_MENU_END, 0, 0, nullptr, nullptr), PUMP_FAIL);
    items = Items(filter);
    ASSERT_EQ(items.size(), 2u) << "Filters... and the separator stay until the next rebuild";
    for (int i = 1; i <= 10; ++i) EXPECT_FALSE(PumpIsCommandRegistered(book.Hwnd(), FILTER_CMD_DIALOG + i)) << i;
}

TEST_F(FilterMenu, WithoutShownFiltersTheMenuHoldsOnlyItsDialogItem) {
    WriteFilters(0, 3);
    ASSERT_TRUE(FilterRebuildMenu(book.Hwnd()));
    std::vector<MenuItem> items = Items(FilterFindMenu(book.Hwnd()));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, (UINT)FILTER_CMD_DIALOG);
}

TEST_F(FilterMenu, AFilterOnARemovedSectionShows11430AndAppliesNothing) {
    ASSERT_TRUE(FilterWriteForMissingSection(book.Data(), "Gone", {1024, -1, 26040, "x"}));
    ASSERT_TRUE(FilterRebuildMenu(book.Hwnd()));
    ASSERT_TRUE(PumpIsCommandRegistered(book.Hwnd(), FILTER_CMD_ITEM_FIRST));
    TesScriptedMessageBoxes boxes;
    EXPECT_NE(PumpRaiseEventEvent(book.Hwnd(), WM_COMMAND, FILTER_CMD_ITEM_FIRST, 0, nullptr, nullptr), PUMP_FAIL);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Shown()[0], TesString(11430));
    EXPECT_NE(boxes.Flags()[0] & MB_ICONINFORMATION, 0u);
    SectionInstance* addresses = FilterTablesOf(book.Data(), 1024);
    ASSERT_NE(addresses, nullptr);
    EXPECT_FALSE(BackTableIsFiltered(addresses->sectionTable));
    EXPECT_FALSE(PumpIsCommandRegistered(book.Hwnd(), FILTER_CMD_CLEAR)) << "nothing to clear";
}

}  // namespace filter_menu_tests
