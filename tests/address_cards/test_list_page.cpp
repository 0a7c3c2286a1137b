// The column list on a book page (view mode 5): a row per contact of the page with group entries
// left out, the list placed over the page, one list for both pages, no list on a page without
// rows, its rows gone and the list hidden when the page goes (quickly, for a long list), and a
// letter's page holding that letter's contacts in every tab page mode.
#include <gtest/gtest.h>

#include <string.h>

#include <chrono>
#include <string>
#include <vector>

#include "card_fixture.h"
#include "entry/entry_handlers.h"
#include "pump_msgs.h"
#include "sections/address/address_columns.h"
#include "sections/listview/list_view.h"
#include "sections/listview/report_list.h"
#include "tsutil.h"

namespace {

class ListPage : public testing::Test {
protected:
    ListPage() : book(5, 800, 400) {}
    void SetUp() override {
        book.MakeSpread();
        book.View().pageSize = 1000;
        book.View().options.tabPageMode = 0;
    }
    void TearDown() override {
        for (BackRecord r : contacts) BackRecClose(r, 0);
    }
    void Add(const char* last, bool group = false) {
        TesContact c;
        c.last = last;
        c.group = group;
        contacts.push_back(book.Add(c));
    }
    PumpObject* Page(int side) { return PumpGetObjectFromID(book.Hwnd(), side ? ADDR_ID_RIGHT_PAGE : ADDR_ID_LEFT_PAGE); }
    bool Build(int page, int side) {
        PumpRemoveObjectChildren(book.Hwnd(), Page(side));
        return AddrBuildCardPage(book.Hwnd(), Page(side), book.View().owner, page, side) != FALSE;
    }
    AddrListView* List() { return book.View().listView; }
    HWND Control() { return List() && List()->report ? List()->report->GetSafeHwnd() : nullptr; }
    // Shown by its own style (the test's book window itself is not on the screen).
    bool Shown() { return Control() && (GetWindowLongA(Control(), GWL_STYLE) & WS_VISIBLE); }
    int LastNameColumn() {
        for (size_t i = 0; i < List()->display.size(); ++i)
            if (List()->catalogue[List()->display[i].column].field == ADDR_F_LAST_NAME) return (int)i;
        return -1;
    }
    std::vector<std::string> LastNames() {
        std::vector<std::string> names;
        const int column = LastNameColumn();
        if (!Control() || column < 0) return names;
        for (int r = 0; r < List()->report->DataRowCount(); ++r)
            names.push_back(List()->report->GetCellText(r, column).c_str());
        return names;
    }
    TesCardBook book;
    std::vector<BackRecord> contacts;
};

TEST_F(ListPage, APageListsItsContactsWithoutGroupsOverThePage) {
    for (const char* last : {"Baker", "Adams", "Cole"}) Add(last);
    Add("Friends", true);
    ASSERT_TRUE(Build(0, 0)) << UtilGetErrorCode();
    ASSERT_NE(List(), nullptr);
    ASSERT_NE(List()->screenObject, nullptr);
    EXPECT_EQ(PumpGetObjectParent(book.Hwnd(), List()->screenObject), Page(0));
    EXPECT_EQ(List()->screenObject->attributes->type, 1140u);
    // A right click on the list's entry gets the book's entry context menu.
    bool menu = false;
    for (PumpObjectEvent* e = List()->screenObject->after; e; e = e->next)
        menu = menu || (e->message == PUMP_MSG_CONTEXT_MENU && e->handler == EntryBuildContextMenu);
    EXPECT_TRUE(menu);
    EXPECT_EQ(List()->report->DataRowCount(), 3);
    EXPECT_EQ(LastNames(), (std::vector<std::string>{"Adams", "Baker", "Cole"}));
    EXPECT_EQ(List()->report->DataColumnCount(), 5);
    EXPECT_TRUE(Shown());
    // Painted, the object is white in a grey frame and the list stands one pixel inside it.
    PumpObject* screen = List()->screenObject;
    const RECT frame = screen->attributes->rect;
    HDC screenDc = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screenDc);
    HBITMAP bitmap = CreateCompatibleBitmap(screenDc, frame.right + 1, frame.bottom + 1);
    ReleaseDC(nullptr, screenDc);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ASSERT_TRUE(screen->paint(book.Hwnd(), dc, screen, screen->attributes));
    EXPECT_EQ(GetPixel(dc, frame.left, frame.top + 10), RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(dc, frame.left + 1, frame.top + 10), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    RECT list;
    GetWindowRect(Control(), &list);
    MapWindowPoints(nullptr, book.Hwnd(), reinterpret_cast<POINT*>(&list), 2);
    const RECT page = Page(0)->attributes->rect;
    EXPECT_EQ(list.left, page.left + 2);
    EXPECT_EQ(list.right, page.right - 2);
    EXPECT_EQ(list.top, page.top + 6);
    EXPECT_EQ(list.bottom, page.bottom - 1);
}

TEST_F(ListPage, TheOtherPageAndAnEmptyPageShowNoList) {
    for (const char* last : {"Adams", "Baker"}) Add(last);
    ASSERT_TRUE(Build(0, 0));
    PumpObject* screen = List()->screenObject;
    ASSERT_NE(screen, nullptr);
    // The right page leaves the one list where it is.
    ASSERT_TRUE(Build(1, 1));
    EXPECT_EQ(List()->screenObject, screen);
    EXPECT_EQ(LastNames().size(), 2u);
    // A page past the contacts gets no rows, so no list.
    ASSERT_TRUE(Build(4, 0));
    EXPECT_EQ(List()->screenObject, nullptr);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(List()->report->DataRowCount(), 0);
}

TEST_F(ListPage, ASectionWithNothingToListShowsItsEmptyListWithTheNewEntryRow) {
    Add("Friends", true);  // a group is never listed
    ASSERT_TRUE(Build(0, 0)) << UtilGetErrorCode();
    ASSERT_NE(List(), nullptr);
    ASSERT_NE(List()->screenObject, nullptr);
    EXPECT_EQ(PumpGetObjectParent(book.Hwnd(), List()->screenObject), Page(0));
    EXPECT_TRUE(Shown());
    EXPECT_EQ(List()->report->DataRowCount(), 0);
    EXPECT_EQ(List()->report->DataColumnCount(), 5);
    EXPECT_EQ(List()->report->GetItemCount(), 1);  // the new-entry row
    // It stands for no entry, so the book does not focus it.
    EXPECT_FALSE(List()->screenObject->attributes->flags & PUMP_ATTR_FOCUSABLE);
    EXPECT_EQ(List()->screenObject->attributes->entry, 0u);
    // The other page of the spread leaves it where it is.
    ASSERT_TRUE(Build(1, 1));
    EXPECT_EQ(PumpGetObjectParent(book.Hwnd(), List()->screenObject), Page(0));
    EXPECT_TRUE(Shown());
}

TEST_F(ListPage, APageGoingTakesALongListsRowsQuickly) {
    Add("Adams");
    ASSERT_TRUE(Build(0, 0));
    ASSERT_NE(List()->screenObject, nullptr);
    const int rows = 3000;
    for (int i = 1; i < rows; ++i) ASSERT_GE(AddrListViewAddRow(List(), contacts[0]), 0);
    ASSERT_EQ(List()->report->DataRowCount(), rows);
    const auto start = std::chrono::steady_clock::now();
    PumpRemoveObjectChildren(book.Hwnd(), Page(0));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("close_ms", (int)(seconds * 1000));
    EXPECT_EQ(List()->screenObject, nullptr);
    EXPECT_EQ(List()->report->DataRowCount(), 0);
    EXPECT_EQ(List()->report->DataColumnCount(), 0);
    EXPECT_FALSE(Shown());
    // Row by row this took well over a second under Wine; all at once a few hundredths.
    EXPECT_LT(seconds, 0.5);
}

// 35 contacts over many letters, the list's page size, every tab page mode: turning to a letter
// (as its tab does) shows a page with that letter's contacts, its columns fitted.
TEST_F(ListPage, ALettersTabTurnsToAPageWithThatLettersContacts) {
    static const char* const kNames[] = {
        "Abbot", "Adams", "Allen", "Baker", "Banks", "Bell", "Brown", "Burns", "Carter", "Clark", "Clarkd", "Cole",
        "Cook", "Cox", "Davis", "Dunn", "Ellis", "Evans", "Fox", "Green", "Hall", "Hill", "King", "Lee", "Lewis",
        "Moore", "Nash", "Owen", "Price", "Reed", "Scott", "Shaw", "Stone", "Young", "Zane"};
    for (const char* last : kNames) Add(last);
    AddrViewState& view = book.View();
    for (int tabPageMode = 0; tabPageMode <= 3; ++tabPageMode) {
        for (int pageSize : {4, 1035}) {
            SCOPED_TRACE(testing::Message() << "tab page mode " << tabPageMode << ", page size " << pageSize);
            view.options.tabPageMode = tabPageMode;
            view.pageSize = pageSize;
            view.owner->pageCount = -1;
            AddrFreeTabLists(&view);
            for (AddrTabNode* tab = AddrCurrentTabList(&view); tab; tab = tab->next) {
                if (!tab->text[0] || tab->tabRecord <= 0 || tab->count <= 0) continue;
                const int page = AddrEntryPage(&view, tab->tabRecord);
                ASSERT_GE(page, 0) << tab->text;
                const int side = page % 2 ? 0 : 1;
                PumpRemoveObjectChildren(book.Hwnd(), Page(side ? 0 : 1));
                ASSERT_TRUE(Build(page, side)) << tab->text << " " << UtilGetErrorCode();
                const std::vector<std::string> rows = LastNames();
                ASSERT_FALSE(rows.empty()) << "letter " << tab->text << " turns to empty page " << page;
                bool found = false;
                for (const std::string& row : rows) found = found || (row.size() && row[0] == tab->text[0]);
                EXPECT_TRUE(found) << "letter " << tab->text << " on page " << page;
                // The page's columns were fitted to their cells, also when the next letter ended it.
                EXPECT_GT(List()->display[LastNameColumn()].width, 0) << "letter " << tab->text;
            }
        }
    }
}

}  // namespace
