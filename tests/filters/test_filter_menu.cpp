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
    void DeleteFilters() {
        // The menu's items hold their records: they go first.
        ASSERT_NE(PumpRaiseEventEvent(book.Hwnd(), FILTER_MSG_MENU_END, 0, 0, nullptr, nullptr), PUMP_FAIL);
        for (BackRecord r = BackRecOpenAt(book.Data()->FilterTable, FILTER_FIELD_NAME, BACK_POS_FIRST); r > 0;
             r = BackRecOpenAt(book.Data()->FilterTable, FILTER_FIELD_NAME, BACK_POS_FIRST)) {
            ASSERT_EQ(BackRecLock(r), 1);
            ASSERT_TRUE(BackRecDelete(r));
            BackRecClose(r, 0);
        }
    }
    // The Filter submenu's own item in the View menu.
    bool SubmenuGreyed() {
        HMENU view = GetSubMenu(m_menu, 2);
        HMENU filter = FilterFindMenu(book.Hwnd());
        for (int i = 0; view && filter && i < GetMenuItemCount(view); ++i)
            if (GetSubMenu(view, i) == filter) return (GetMenuState(view, i, MF_BYPOSITION) & MF_GRAYED) != 0;
        ADD_FAILURE() << "no Filter submenu in the View menu";
        return false;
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
    ASSERT_EQ(items.size(), 11u) << "Filters..., nine filters and the more item, with no separator";
    EXPECT_EQ(items[0].id, (UINT)FILTER_CMD_DIALOG);
    for (int i = 1; i <= 9; ++i) {
        char expected[32];
        snprintf(expected, sizeof expected, "&%d Filter %02d", i, i);
        EXPECT_EQ(items[i].id, (UINT)(FILTER_CMD_DIALOG + i));
        EXPECT_EQ(items[i].text, expected);
        EXPECT_TRUE(PumpIsCommandRegistered(book.Hwnd(), FILTER_CMD_DIALOG + i)) << i;
    }
    EXPECT_EQ(items[10].id, (UINT)FILTER_CMD_MORE);
    EXPECT_EQ(items[10].text, TesString(26131));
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
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[9].id, (UINT)(FILTER_CMD_DIALOG + 9));
    EXPECT_FALSE(PumpIsCommandRegistered(book.Hwnd(), FILTER_CMD_MORE));

    // Closing the menu's items (as the book's detach does) takes every item and binding away.
    ASSERT_NE(PumpRaiseEventEvent(book.Hwnd(), FILTER_MSG_MENU_END, 0, 0, nullptr, nullptr), PUMP_FAIL);
    items = Items(filter);
    ASSERT_EQ(items.size(), 1u) << "Filters... stays";
    for (int i = 1; i <= 10; ++i) EXPECT_FALSE(PumpIsCommandRegistered(book.Hwnd(), FILTER_CMD_DIALOG + i)) << i;
}

TEST_F(FilterMenu, TheSubmenuIsGreyedWhenItOffersNoFilter) {
    struct Case {
        const char* what;
        int shown, hidden;
        size_t items;
        bool greyed;
    };
    const Case cases[] = {
        {"no filters", 0, 0, 1, true},
        {"hidden filters only", 0, 3, 1, true},
        {"one shown filter", 1, 3, 2, false},
        {"ten shown filters", 10, 0, 11, false},
        {"none again", 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        DeleteFilters();
        WriteFilters(c.shown, c.hidden);
        ASSERT_TRUE(FilterRebuildMenu(book.Hwnd())) << c.what;
        std::vector<MenuItem> items = Items(FilterFindMenu(book.Hwnd()));
        ASSERT_EQ(items.size(), c.items) << c.what;
        EXPECT_EQ(items[0].id, (UINT)FILTER_CMD_DIALOG) << c.what;
        EXPECT_EQ(SubmenuGreyed(), c.greyed) << c.what;
    }
}

TEST_F(FilterMenu, ClosingTheBookGreysTheSubmenu) {
    WriteFilters(2, 0);
    ASSERT_TRUE(FilterRebuildMenu(book.Hwnd()));
    ASSERT_FALSE(SubmenuGreyed());
    ASSERT_TRUE(FilterCloseRecord(book.Hwnd()));
    EXPECT_TRUE(SubmenuGreyed()) << "no book, no filter to choose";
    EXPECT_EQ(Items(FilterFindMenu(book.Hwnd())).size(), 1u);
}

TEST_F(FilterMenu, AFilterWhoseShowFlagWasNeverStoredFailsTheRebuild) {
    WriteFilters(1, 0);
    // Sorted after "Filter 01", so that the rebuild has bound an item when it meets it.
    ASSERT_TRUE(FilterWriteWithout(book.Data(), "Lacking", {{1024, -1, 26040, "x"}}, FILTER_FIELD_SHOW));
    EXPECT_FALSE(FilterRebuildMenu(book.Hwnd()));
    EXPECT_FALSE(PumpIsCommandRegistered(book.Hwnd(), FILTER_CMD_ITEM_FIRST)) << "the group took the item back";
    EXPECT_EQ(Items(FilterFindMenu(book.Hwnd())).size(), 1u);
    EXPECT_TRUE(SubmenuGreyed());
}

TEST_F(FilterMenu, ABookWithSuchAFilterStillOpensWithoutItsMenuItems) {
    WriteFilters(1, 0);
    ASSERT_TRUE(FilterWriteWithout(book.Data(), "Lacking", {{1024, -1, 26040, "x"}}, FILTER_FIELD_SHOW));
    TesScriptedMessageBoxes boxes;  // a failed attach would tell the user, and wait
    book.Reopen();
    EXPECT_EQ(boxes.Count(), 0u);
    ASSERT_TRUE(book.Opened());
    EXPECT_GT(book.Data()->FilterTable, 0);
    EXPECT_TRUE(PumpIsCommandRegistered(book.Hwnd(), FILTER_CMD_BOOK_DIALOG)) << "the filters dialog is there to mend it";
    EXPECT_FALSE(PumpIsCommandRegistered(book.Hwnd(), FILTER_CMD_ITEM_FIRST));
    EXPECT_TRUE(SubmenuGreyed());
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

// A filter with a line its section cannot test (a value that reads as no date) is another
// filter than the one the user made: it shows 11430 and leaves the book unfiltered.
TEST_F(FilterMenu, AFilterWithALineThatCannotBeTestedShows11430AndAppliesNothing) {
    // The first date field of the Calendar: a value there that reads as no date.
    SectionInstance* calendar = FilterTablesOf(book.Data(), 256);
    ASSERT_NE(calendar, nullptr);
    int date = 0;
    for (int id = 3; id < 100 && !date; ++id)
        if ((BackFieldGetType(calendar->sectionTable, id) & 0xff) == BACK_KIND_DATE &&
            !BackFieldIsHidden(calendar->sectionTable, id))
            date = id;
    ASSERT_NE(date, 0);
    ASSERT_TRUE(FilterWrite(book.Data(), "Partly", true, {{1024, -1, 26040, "x", 26020}, {256, date, 26058, "someday"}}));
    ASSERT_TRUE(FilterRebuildMenu(book.Hwnd()));
    TesScriptedMessageBoxes boxes;
    EXPECT_NE(PumpRaiseEventEvent(book.Hwnd(), WM_COMMAND, FILTER_CMD_ITEM_FIRST, 0, nullptr, nullptr), PUMP_FAIL);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Shown()[0], TesString(11430));
    SectionInstance* addresses = FilterTablesOf(book.Data(), 1024);
    ASSERT_NE(addresses, nullptr);
    EXPECT_FALSE(BackTableIsFiltered(addresses->sectionTable)) << "not even its line that converts";
    EXPECT_FALSE(BackTableIsFiltered(calendar->sectionTable));
    EXPECT_FALSE(PumpIsCommandRegistered(book.Hwnd(), FILTER_CMD_CLEAR)) << "nothing to clear";
}

namespace {
int g_layoutsRefused = 0;
// The views refuse to lay out again once, as a failed step after the store took the filter.
int RefuseOneLayout(PumpMsg*, uintptr_t*) {
    if (g_layoutsRefused > 0) return PUMP_CONTINUE;
    ++g_layoutsRefused;
    try {
        UtilRaiseError(1, "The views could not be laid out.");
    } catch (CTesException*) {
    }
    return PUMP_FAIL;
}
}  // namespace

// A step of the apply that fails after the store took the filter takes the filter off again:
// no filter stays on without Clear Filter to take it off, and a later filter applies as usual.
TEST_F(FilterMenu, AStepFailingAfterTheStoreTookTheFilterTakesItOffAgain) {
    ASSERT_TRUE(FilterWrite(book.Data(), "Smiths", true, {{1024, -1, 26040, "Smith"}}));
    ASSERT_TRUE(FilterRebuildMenu(book.Hwnd()));
    SectionInstance* addresses = FilterTablesOf(book.Data(), 1024);
    ASSERT_NE(addresses, nullptr);
    g_layoutsRefused = 0;
    ASSERT_TRUE(PumpAddEventEvent(book.Hwnd(), FILTER_MSG_VIEWS_LAYOUT, PUMP_FRONT, nullptr, RefuseOneLayout, nullptr));
    TesScriptedMessageBoxes boxes;
    int answer = PUMP_CONTINUE;
    try {
        answer = PumpRaiseEventEvent(book.Hwnd(), WM_COMMAND, FILTER_CMD_ITEM_FIRST, 0, nullptr, nullptr);
    } catch (CTesException*) {
        answer = PUMP_FAIL;
    }
    EXPECT_EQ(g_layoutsRefused, 1);
    EXPECT_EQ(answer, PUMP_FAIL) << "the apply failed";
    EXPECT_EQ(UtilGetErrorCode(), 1) << "with the failed step's error";
    UtilClearError();
    EXPECT_FALSE(BackTableIsFiltered(addresses->sectionTable)) << "the filter came off again";
    EXPECT_FALSE(PumpIsCommandRegistered(book.Hwnd(), FILTER_CMD_CLEAR));

    // The same filter again, the views willing now: it applies and Clear Filter takes it off.
    EXPECT_NE(PumpRaiseEventEvent(book.Hwnd(), WM_COMMAND, FILTER_CMD_ITEM_FIRST, 0, nullptr, nullptr), PUMP_FAIL);
    EXPECT_TRUE(BackTableIsFiltered(addresses->sectionTable));
    ASSERT_TRUE(PumpIsCommandRegistered(book.Hwnd(), FILTER_CMD_CLEAR));
    ASSERT_NE(PumpRaiseEventEvent(book.Hwnd(), WM_COMMAND, FILTER_CMD_CLEAR, 0, nullptr, nullptr), PUMP_FAIL);
    EXPECT_FALSE(BackTableIsFiltered(addresses->sectionTable));
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
}

}  // namespace filter_menu_tests
