// The running program with a new book on its Web addresses section: the bar along the top of
// its pages holds the view and sort menu buttons on the screen, their menus change the view
// and the sort and the buttons follow, the list view adds the list's own button, and the bar
// goes with the pages when the book turns to another section; the card page commands turn the
// selected cards, offered in a card's context menu only in the view of several pages a card;
// the Go To list holds the cards only.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "message_boxes.h"
#include "pixels.h"
#include "render/menu_buttons.h"
#include "sections/web/web_private.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"
#include "web_program.h"

// Named, so that the helpers stay apart from the other files of the unity build.
namespace web_page_bars {
namespace {

void ShowOnScreen(HWND window, TesCanvas& canvas) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC dc = GetDC(window);
    BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
}

// The pixels of a rectangle as a string of 0/1 by darkness: what a label looks like.
std::string Ink(const TesCanvas& canvas, const RECT& r) {
    std::string out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c = canvas.Pixel(x, y);
            out += GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96 ? '1' : '0';
        }
    return out;
}

// The items of a menu button: command ids in order and the checked one.
struct MenuItems {
    std::vector<UINT> ids;
    UINT checked = 0;
};
MenuItems ItemsOf(PumpObject* button) {
    MenuItems out;
    MenuButtonData* data = RenderMenuButtonData(button);
    if (!data || !data->menu) return out;
    for (int i = 0; i < GetMenuItemCount(data->menu); ++i) {
        const UINT id = GetMenuItemID(data->menu, i);
        out.ids.push_back(id);
        if (GetMenuState(data->menu, id, MF_BYCOMMAND) & MF_CHECKED) out.checked = id;
    }
    return out;
}

class WebPageBars : public WebProgramTest {
protected:
    // The bar's panes of the side that holds the buttons.
    PumpObject** ButtonSide(UrlSectionState* state) {
        return m_app->LeftSection == WebProgramFindWeb(m_app) && !BookLeftPageIsEmpty(m_app)
                   ? state->leftObjects
                   : state->rightObjects;
    }
};

TEST_F(WebPageBars, TheBarShowsTheViewAndSortButtonsAndTheirMenusChangeTheViewAndTheSort) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("Bars.TS6"));
    ASSERT_TRUE(web);
    UrlSectionState* state = UrlGetState(web);
    Add(web, "Apple", "http://www.zed.example/");
    Add(web, "Banana", "http://www.yam.example/");
    ASSERT_GE(TurnTo(web, "Apple"), 0);
    PumpObject** bar = ButtonSide(state);
    PumpObject* view = bar[0];
    PumpObject* sort = bar[2];
    ASSERT_TRUE(view && sort) << "the side with the buttons holds both";
    EXPECT_EQ(view->attributes->id, (UINT)URL_VIEW_MENU_ID);
    EXPECT_EQ(sort->attributes->id, (UINT)URL_SORT_MENU_ID);
    EXPECT_FALSE(bar[1]) << "no list button outside the list view";
    EXPECT_TRUE(bar[3]) << "the section's menu strip across the rest";
    EXPECT_EQ(ItemsOf(view).ids, (std::vector<UINT>{3050, 3051, 3052}));
    EXPECT_EQ(ItemsOf(view).checked, 3050u);
    EXPECT_EQ(ItemsOf(sort).ids, (std::vector<UINT>{3060, 3061, 3062}));
    EXPECT_EQ(ItemsOf(sort).checked, 3060u);

    // On the screen: each button stands on the page's top with its label inked in.
    RECT client{};
    GetClientRect(m_window, &client);
    TesCanvas before(client.right, client.bottom, RGB(1, 2, 3));
    ShowOnScreen(m_window, before);
    const RECT v = view->attributes->rect, s = sort->attributes->rect;
    EXPECT_LE(v.right, s.left) << "the view button stands left of the sort button";
    const std::string viewInk = Ink(before, v), sortInk = Ink(before, s);
    EXPECT_GT(std::count(viewInk.begin(), viewInk.end(), '1'), 10) << "the view button's label";
    EXPECT_GT(std::count(sortInk.begin(), sortInk.end(), '1'), 10) << "the sort button's label";

    // The sort menu's third item: filed by category, the button now says so.
    SendMessageA(m_window, WM_COMMAND, 3062, 0);
    PumpPendingMessages();
    EXPECT_EQ(state->sortIndex, URL_F_CATEGORY_INDEX);
    bar = ButtonSide(state);
    ASSERT_TRUE(bar[2]);
    EXPECT_EQ(ItemsOf(bar[2]).checked, 3062u);
    TesCanvas sorted(client.right, client.bottom, RGB(1, 2, 3));
    ShowOnScreen(m_window, sorted);
    EXPECT_NE(Ink(sorted, bar[2]->attributes->rect), sortInk) << "another label on the sort button";

    // The view menu's second item: cards as many as fit.
    SendMessageA(m_window, WM_COMMAND, 3051, 0);
    PumpPendingMessages();
    EXPECT_EQ(state->options.viewMode, URL_VIEW_CARDS);
    bar = ButtonSide(state);
    ASSERT_TRUE(bar[0]);
    EXPECT_EQ(ItemsOf(bar[0]).checked, 3051u);
    TesCanvas cards(client.right, client.bottom, RGB(1, 2, 3));
    ShowOnScreen(m_window, cards);
    EXPECT_NE(Ink(cards, bar[0]->attributes->rect), viewInk) << "another label on the view button";
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
}

TEST_F(WebPageBars, TheListViewAddsTheListsButtonAndTheBarGoesWithThePages) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("ListBar.TS6"));
    ASSERT_TRUE(web);
    UrlSectionState* state = UrlGetState(web);
    Add(web, "Apple", "http://www.example.com/");
    ASSERT_GE(TurnTo(web, "Apple"), 0);
    SendMessageA(m_window, WM_COMMAND, 3052, 0);
    PumpPendingMessages();
    ASSERT_EQ(state->options.viewMode, URL_VIEW_LIST);
    ASSERT_GE(TurnTo(web, "Apple"), 0);
    PumpObject** bar = ButtonSide(state);
    ASSERT_TRUE(bar[0] && bar[1] && bar[2]);
    EXPECT_EQ(ItemsOf(bar[0]).checked, 3052u);
    EXPECT_LE(bar[0]->attributes->rect.right, bar[1]->attributes->rect.left);
    EXPECT_LE(bar[1]->attributes->rect.right, bar[2]->attributes->rect.left) << "the list's button between";

    // Another section on show: the section's bars are taken down and their slots cleared.
    SectionInstance* other = nullptr;
    for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
        if (s != web && s->type != URL_TABLE_TYPE && !s->leafWord && s->type < 0xfe000000u) other = s;
    ASSERT_TRUE(other);
    ASSERT_TRUE(BookTurnTo(m_window, 8, other, 0, 1));
    PumpPendingMessages();
    ASSERT_NE(m_app->LeftSection, web);
    ASSERT_NE(m_app->RightSection, web);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(state->leftObjects[i]) << "left " << i;
        EXPECT_FALSE(state->rightObjects[i]) << "right " << i;
    }
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
}

TEST_F(WebPageBars, TheBookFoldingAPageIsKeptForTheViewOnShow) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("Fold.TS6"));
    ASSERT_TRUE(web);
    UrlSectionState* state = UrlGetState(web);
    Add(web, "Apple", "http://www.example.com/");
    ASSERT_GE(TurnTo(web, "Apple"), 0);
    struct Case {
        UINT command;
        int view;
        WPARAM mode;
    };
    const Case kCases[] = {{3050, URL_VIEW_ONE_CARD, 1}, {3051, URL_VIEW_CARDS, 2}, {3050, URL_VIEW_ONE_CARD, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.command);
        SendMessageA(m_window, WM_COMMAND, c.command, 0);
        PumpPendingMessages();
        ASSERT_GE(TurnTo(web, "Apple"), 0);
        PumpRaiseEventEvent(m_window, PUMP_MSG_PAGE_MODE, c.mode, 0, nullptr, nullptr);
        EXPECT_EQ(state->foldValues[c.view], (int)c.mode);
    }
    EXPECT_EQ(state->foldValues[URL_VIEW_CARDS], 2) << "the other view keeps its own";
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
}

TEST_F(WebPageBars, TheCardPageCommandsTurnTheSelectedCardsAndNoOther) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("Commands.TS6"));
    ASSERT_TRUE(web);
    UrlSectionState* state = UrlGetState(web);
    state->options.viewMode = URL_VIEW_CARDS;
    state->options.foregroundTab = 1;
    state->cardsPerPage = 0;
    Add(web, "Cafe", "www.cafe.example", false, 3);
    Add(web, "Cinema", "www.cinema.example", true, 2);
    Add(web, "Clock", "www.clock.example", false, 3);
    ASSERT_GE(TurnTo(web, "Cinema"), 0);
    auto record = [&](const char* title) { return BackRecFind(web->sectionTable, URL_F_TITLE, title, 1); };
    BackRecord cafe = record("Cafe"), cinema = record("Cinema");
    ASSERT_TRUE(BookSelectEntry(m_window, cafe));
    ASSERT_TRUE(SelAddEntry(m_window, (uintptr_t)cinema, 0));
    auto onShow = [&](BackRecord r, int kind) {
        PumpObject* shown = PumpFindObjectByEntry(m_window, (uintptr_t)r, 0, 0);
        PumpObject* card = shown ? UrlFindAncestorOfType(m_window, shown, URL_TYPE_CARD) : nullptr;
        PumpObject* tab = card ? UrlFindCardTab(m_window, card, kind) : nullptr;
        return tab && UrlCardTabIsCurrent(tab);
    };
    ASSERT_TRUE(onShow(cafe, 3));
    ASSERT_TRUE(onShow(cinema, 2));

    // 13002, the account page: the account card turns to it; a card without an account shows
    // its first page, the general one, as that is the first page it has.
    SendMessageA(m_window, WM_COMMAND, 13002, 0);
    PumpPendingMessages();
    EXPECT_EQ(WebProgramStoredTab(web, "Cinema"), 1);
    EXPECT_TRUE(onShow(cinema, 1));
    EXPECT_TRUE(onShow(cafe, 0));
    // The card not selected keeps its page, on the screen and in the book.
    BackRecord clock = record("Clock");
    EXPECT_TRUE(onShow(clock, 3));
    EXPECT_EQ(WebProgramStoredTab(web, "Clock"), 3);
    // 13001, the general page: an account card's first page is its account page.
    ASSERT_TRUE(BookSelectEntry(m_window, clock));
    SendMessageA(m_window, WM_COMMAND, 13001, 0);
    PumpPendingMessages();
    EXPECT_EQ(WebProgramStoredTab(web, "Clock"), 0);
    EXPECT_TRUE(onShow(clock, 0));
    EXPECT_TRUE(onShow(cinema, 1)) << "no longer selected";
    BackRecClose(clock, 0);
    BackRecClose(cafe, 0);
    BackRecClose(cinema, 0);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
}

TEST_F(WebPageBars, TheGoToListOfTenCardsUnderTheLetterTabsHasTenRowsAndRowZeroTurnsToTheFirst) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("GoTo.TS6"));
    ASSERT_TRUE(web);
    UrlSectionState* state = UrlGetState(web);
    const char* titles[] = {"Quince", "Kiwi", "Date", "Mango", "Fig", "Lime", "Olive", "Pear", "Grape", "Yam"};
    for (const char* title : titles) Add(web, title, "www.example.com");
    ASSERT_GE(TurnTo(web, "Yam"), 0);
    UrlTabNode* head = UrlCurrentTabList(state);
    ASSERT_TRUE(head);
    int tabs = 0;
    for (UrlTabNode* t = head; t; t = t->next) ++tabs;
    EXPECT_EQ(tabs, 28) << "the header and 27 letter tabs";
    EXPECT_EQ(UrlGoToRowCount(state), 10);
    EXPECT_EQ(UrlGoToRowText(web, state, 0), "Date");

    TypeAheadJump row{};
    row.section = web;
    row.kind = 6;
    row.row = 0;
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP, 0, (LPARAM)&row, nullptr, nullptr), PUMP_HANDLED);
    PumpPendingMessages();
    BackRecord date = BackRecFind(web->sectionTable, URL_F_TITLE, "Date", 1);
    ASSERT_GT(date, 0);
    const long page = UrlPageOfRecord(state, date);
    EXPECT_TRUE(state->leftPage == page || state->rightPage == page) << "the first card's page is on show";
    EXPECT_TRUE(SelIsEntrySelected(m_window, (uintptr_t)date));
    BackRecClose(date, 0);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
}

TEST_F(WebPageBars, TheCardPageSubmenuIsOfferedOnlyWhereACardShowsSeveralPages) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("Submenu.TS6"));
    ASSERT_TRUE(web);
    Add(web, "Cinema", "www.cinema.example");
    ASSERT_GE(TurnTo(web, "Cinema"), 0);
    BackRecord cinema = BackRecFind(web->sectionTable, URL_F_TITLE, "Cinema", 1);
    ASSERT_GT(cinema, 0);
    struct Case {
        UINT command;
        bool greyed;
        int items;
    };
    const Case kCases[] = {{3050, true, 0}, {3051, false, 3}, {3052, true, 0}};
    UINT first = 40000;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.command);
        SendMessageA(m_window, WM_COMMAND, c.command, 0);
        PumpPendingMessages();
        ContextMenuBuild build{CreatePopupMenu(), first, 60001};
        first += 100;
        EntryMenuRequest request{&build, web, (INT_PTR)cinema};
        EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_ENTRY_MENU, 0, (LPARAM)&request, nullptr, nullptr), PUMP_FAIL);
        HMENU popup = GetSubMenu(build.menu, 0);
        ASSERT_TRUE(popup);
        EXPECT_EQ((GetMenuState(build.menu, 0, MF_BYPOSITION) & MF_GRAYED) != 0, c.greyed);
        EXPECT_EQ(GetMenuItemCount(popup), c.items);
        // Each item tells the book its bubble and help text while the menu is open.
        std::vector<UINT> ids;
        for (int i = 0; i < GetMenuItemCount(popup); ++i) ids.push_back(GetMenuItemID(popup, i));
        for (UINT id : ids) {
            PumpMsg ask = PumpMsg();
            PumpRaiseEventEvent(m_window, PUMP_MSG_COMMAND_BUBBLE, id, 0, nullptr, &ask);
            EXPECT_EQ(ask.result, 15506) << id;
        }
        char help[256] = "";
        EXPECT_GT(LoadStringA(UtilGetResourceModule(), 15506, help, sizeof help), 0);
        PumpRaiseEventEvent(m_window, 60001, 0, 0, nullptr, nullptr);
        for (UINT id : ids) {
            PumpMsg ask = PumpMsg();
            PumpRaiseEventEvent(m_window, PUMP_MSG_COMMAND_BUBBLE, id, 0, nullptr, &ask);
            EXPECT_NE(ask.result, 15506) << "the answer goes with the menu";
        }
        DestroyMenu(build.menu);
    }
    BackRecClose(cinema, 0);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
}

}  // namespace
}  // namespace web_page_bars
