// The menu bar follows the sections on show: the section item lists of the View menu, the
// section options item, the options popup's place beside the section's own popup, the
// sections' helpers for their own items, and the chooser's turn to a section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_res.h"
#include "book_handlers.h"
#include "edge_tabs.h"
#include "spread_fixture.h"
#include "util_life.h"

namespace {

// Checks that the menu bar and the book's record of it stay in step as sections come and go. The
// menu tests hang the program's real menu on a book window, then either turn pages or call the
// update functions directly with AppData set by hand. They read the result back from Windows by
// position or by command id, next to AppData's item count, shown flags and popup handles. The
// chooser tests need no menu: they turn to a section or cover and compare the spread that is open.
const int kView = 2;

// The program's own menu bar from the resource library, on the window for the test's life.
class RealMenuBar {
public:
    explicit RealMenuBar(HWND window) : m_window(window) {
        m_menu = LoadMenuA(UtilGetResourceModule(), MAKEINTRESOURCEA(IDM_MAIN));
        SetMenu(window, m_menu);
    }
    ~RealMenuBar() {
        // Windows destroys a menu that is still attached when its window goes, so it is detached
        // first and this object stays its only owner. DestroyMenu also takes any popup a test left
        // on the bar.
        SetMenu(m_window, nullptr);
        DestroyMenu(m_menu);
    }
    HMENU Bar() const { return m_menu; }
    // Positions count from 0, so this is the third popup. The tests insert popups at 5 or 6, to
    // its right, so its position does not move.
    HMENU View() const { return GetSubMenu(m_menu, kView); }

private:
    HWND m_window;
    HMENU m_menu;
};

struct MenuItem {
    std::string text;   // "-" for a separator
    UINT id;
    bool operator==(const MenuItem& o) const { return text == o.text && id == o.id; }
};

// gtest finds this by argument-dependent lookup and prints readable items when a comparison fails.
std::ostream& operator<<(std::ostream& out, const MenuItem& item) {
    return out << "{" << item.text << ", " << item.id << "}";
}

std::vector<MenuItem> Items(HMENU menu, int first, int count) {
    std::vector<MenuItem> items;
    for (int i = first; i < first + count; ++i) {
        // Built anew for each item, because GetMenuItemInfoA overwrites cch with the length of the
        // text it returned.
        MENUITEMINFOA info = {};
        char text[300] = "";
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text;
        // Running past the end gives a shorter vector, which then fails the comparison.
        if (!GetMenuItemInfoA(menu, (UINT)i, TRUE, &info)) break;
        // A separator keeps its real id here, so the expected {"-", 0} rows also prove that it was
        // given none.
        items.push_back({(info.fType & MFT_SEPARATOR) ? "-" : text, info.wID});
    }
    return items;
}

std::string TextAt(HMENU menu, int position) {
    char text[300] = "";
    GetMenuStringA(menu, (UINT)position, text, sizeof text, MF_BYPOSITION);
    return text;
}

// A lookup by command also searches the popups below, so the bar's handle is enough to find an
// item of the View menu.
std::string TextOf(HMENU menu, UINT id) {
    char text[300] = "";
    GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

bool Grayed(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

TEST(SectionMenus, ListItemsAreNumberedGreyedAndBarsBecomeSeparatorsWithoutIds) {
    struct Row {
        const char* list;
        BOOL numbered;
        int number;           // items already numbered by an earlier list
        UINT firstId;
        std::vector<MenuItem> expected;
        int numberAfter;
    };
    // A bar uses up a position but neither a number nor an id. In the second row, starting after
    // 8, the items become 9, 10 and 11 with ids 3060 to 3062, while the position ends at 4. An
    // unnumbered list still advances the count, from 5 to 7 in the third row.
    const Row rows[] = {
        {"Day,Week", TRUE, 0, 3050, {{"&1 Day", 3050}, {"&2 Week", 3051}}, 2},
        // Above 9 the mnemonic mark, the format's first character, goes.
        {"One,|,Two,Three", TRUE, 8, 3060, {{"&9 One", 3060}, {"-", 0}, {"10 Two", 3061}, {"11 Three", 3062}}, 11},
        {"Sort,|,Filter", FALSE, 5, 3010, {{"Sort", 3010}, {"-", 0}, {"Filter", 3011}}, 7},
        {"|", FALSE, 0, 3080, {{"-", 0}}, 0},
    };
    TesSpreadBook book({{"A", 2}});
    RealMenuBar menu(book.Hwnd());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list);
        int position = 0;
        int number = row.number;
        ASSERT_EQ(BookInsertTextList(book.Hwnd(), menu.View(), &position, row.numbered, &number, 975, row.list,
                                     row.firstId), 1);
        EXPECT_EQ(position, (int)row.expected.size());
        EXPECT_EQ(number, row.numberAfter);
        EXPECT_EQ(Items(menu.View(), 0, position), row.expected);
        for (const MenuItem& item : row.expected) {
            if (item.id) {
                EXPECT_TRUE(Grayed(menu.View(), item.id)) << item.text;
            }
        }
        // The View menu's own first item follows the inserted ones.
        EXPECT_EQ(GetMenuItemID(menu.View(), position), (UINT)CMD_VIEW_SECTION_OPTIONS);
        // Deletes position 0 each time, because the remaining items move up. The next row then
        // starts from the menu's own items again.
        for (int i = 0; i < position; ++i) DeleteMenu(menu.View(), 0, MF_BYPOSITION);
    }
}

TEST(SectionMenus, RebuildTakesBackTheCountedSectionItemsAndLeavesTheMenusOwn) {
    TesSpreadBook book({{"A", 2}});
    RealMenuBar menu(book.Hwnd());
    AppData* d = book.Data();
    int position = 0, number = 0;
    ASSERT_EQ(BookInsertTextList(book.Hwnd(), menu.View(), &position, TRUE, &number, 975, "x,|,y", 3050), 1);
    // The rebuild knows how many leading items to remove only from this count, which is 3 here: x,
    // the separator and y. The test sets it because it calls the insert function directly.
    d->SectionItemCount = position;
    const int ownItems = GetMenuItemCount(menu.View()) - position;
    // No section on show gives a list: the old items go and none come.
    ASSERT_EQ(BookRebuildSectionItems(book.Hwnd()), 1);
    EXPECT_EQ(d->SectionItemCount, 0);
    EXPECT_EQ(GetMenuItemCount(menu.View()), ownItems);
    EXPECT_EQ(GetMenuItemID(menu.View(), 0), (UINT)CMD_VIEW_SECTION_OPTIONS);
}

TEST(SectionMenus, TheOptionsItemNamesTheCurrentSectionAndReadsPlainWithoutOne) {
    TesSpreadBook book({{"Alpha", 3}, {"Beta", 2}});
    RealMenuBar menu(book.Hwnd());
    book.LayOut();
    HWND window = book.Hwnd();
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 2, 1), 1);
    EXPECT_EQ(TextOf(menu.Bar(), CMD_VIEW_SECTION_OPTIONS), "Alpha &Options...");
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(1), 0, 1), 1);
    EXPECT_EQ(TextOf(menu.Bar(), CMD_VIEW_SECTION_OPTIONS), "Beta &Options...") << "the item follows the turn";
    EXPECT_TRUE(Grayed(menu.Bar(), CMD_VIEW_SECTION_OPTIONS)) << "nothing answers the command";

    AppData* d = book.Data();
    // With neither page holding a section there is no current one, which is the condition for the
    // plain text. The menu is then updated by hand, since no turn has taken place.
    d->LeftSection = nullptr;
    d->RightSection = nullptr;
    ASSERT_EQ(BookGetCurrentSection(window), nullptr);
    ASSERT_EQ(BookUpdateSectionMenuItems(window), 1);
    char plain[300] = "";
    LoadStringA(UtilGetResourceModule(), 976, plain, sizeof plain);
    EXPECT_EQ(TextOf(menu.Bar(), CMD_VIEW_SECTION_OPTIONS), plain);
    EXPECT_EQ(TextAt(menu.Bar(), 5), "&Tools") << "no section menu stands at position 5";
}

TEST(SectionMenus, TheOptionsMenuStandsAtFiveWithoutTheSectionMenuElseSixAndFollowsTurns) {
    // Section B's record asks for the options menu (flag 0x100).
    TesSpreadBook book({{"A", 2}, {"B", 2, 0x100}});
    RealMenuBar menu(book.Hwnd());
    book.LayOut();
    HWND window = book.Hwnd();
    AppData* d = book.Data();
    // Taken before the options menu first appears, to show later that removing it leaves nothing
    // extra on the bar.
    const int barItems = GetMenuItemCount(menu.Bar());

    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(1), 0, 1), 1);
    ASSERT_TRUE(d->SectionOptionsMenuShown);
    EXPECT_EQ(TextAt(menu.Bar(), 5), "&Options");
    // The popup on the bar has to be the very handle AppData holds, not just one with the same
    // title.
    EXPECT_EQ(GetSubMenu(menu.Bar(), 5), d->SectionOptionsMenu);
    EXPECT_EQ(GetMenuItemID(d->SectionOptionsMenu, 0), (UINT)CMD_VIEW_OPTIONS_NONE) << "menu 4's items";
    EXPECT_EQ(TextAt(menu.Bar(), 6), "&Tools");

    // Turning to A, whose record lacks the flag, takes it away again.
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 0, 1), 1);
    EXPECT_FALSE(d->SectionOptionsMenuShown);
    EXPECT_EQ(GetMenuItemCount(menu.Bar()), barItems);
    EXPECT_EQ(TextAt(menu.Bar(), 5), "&Tools");

    // With the section's own popup at 5 the options menu goes to 6 and is taken from there.
    HMENU sectionMenu = CreatePopupMenu();
    // Plays the part of a section's own popup. The handle and the flag are set together below, as
    // the update picks 5 or 6 by whether that popup is shown.
    ASSERT_TRUE(InsertMenuA(menu.Bar(), 5, MF_BYPOSITION | MF_POPUP, (UINT_PTR)sectionMenu, "Section"));
    d->SectionMenu = sectionMenu;
    d->SectionMenuShown = TRUE;
    BOOL changed = FALSE;
    ASSERT_EQ(BookUpdateSectionOptionsMenu(window, d, book.Pages(1), &changed), 1);
    EXPECT_TRUE(changed);
    EXPECT_EQ(TextAt(menu.Bar(), 5), "Section");
    EXPECT_EQ(TextAt(menu.Bar(), 6), "&Options");
    // Cleared before each call, so a TRUE can only have come from the call that follows.
    changed = FALSE;
    ASSERT_EQ(BookUpdateSectionOptionsMenu(window, d, book.Pages(0), &changed), 1);
    EXPECT_TRUE(changed);
    EXPECT_EQ(TextAt(menu.Bar(), 5), "Section");
    EXPECT_EQ(TextAt(menu.Bar(), 6), "&Tools");
    changed = FALSE;
    ASSERT_EQ(BookUpdateSectionOptionsMenu(window, d, book.Pages(0), &changed), 1);
    EXPECT_FALSE(changed) << "absent and not wanted: nothing changes";
}

TEST(SectionMenus, WithoutAnEntryTextTheSectionMenuIsTakenAwayAndOnlyThen) {
    TesSpreadBook book({{"A", 2}});
    RealMenuBar menu(book.Hwnd());
    HWND window = book.Hwnd();
    AppData* d = book.Data();
    // Removal needs both the date tools allowed and a popup shown. The three calls below try them
    // in turn: allowed with nothing shown, shown but not allowed, then both.
    d->DateTrackerAllowed = TRUE;
    BOOL changed = FALSE;
    ASSERT_EQ(BookMergeSectionMenu(window, d, nullptr, &changed), 1);
    EXPECT_FALSE(changed);
    HMENU sectionMenu = CreatePopupMenu();
    ASSERT_TRUE(InsertMenuA(menu.Bar(), 5, MF_BYPOSITION | MF_POPUP, (UINT_PTR)sectionMenu, "Section"));
    d->SectionMenu = sectionMenu;
    d->SectionMenuShown = TRUE;
    d->DateTrackerAllowed = FALSE;
    ASSERT_EQ(BookMergeSectionMenu(window, d, nullptr, &changed), 1);
    EXPECT_FALSE(changed) << "without the date tools the menu bar is left alone";
    EXPECT_TRUE(d->SectionMenuShown);
    d->DateTrackerAllowed = TRUE;
    ASSERT_EQ(BookMergeSectionMenu(window, d, nullptr, &changed), 1);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(d->SectionMenuShown);
    EXPECT_EQ(d->SectionMenu, nullptr);
    // Taking an entry off the bar with RemoveMenu would leave its popup alive, so the handle is
    // checked as well as the bar.
    EXPECT_FALSE(IsMenu(sectionMenu)) << "the popup was destroyed";
    EXPECT_EQ(TextAt(menu.Bar(), 5), "&Tools");
}

TEST(SectionMenus, SectionsAddItemsAfterASeparatorAndTakeThemBack) {
    TesSpreadBook book({{"A", 2}});
    RealMenuBar menu(book.Hwnd());
    HWND window = book.Hwnd();
    AppData* d = book.Data();
    HMENU view = menu.View();
    const int before = GetMenuItemCount(view);
    // After the View menu's first separator (its fourth item), with a trailing separator.
    ASSERT_EQ(BookInsertMenuItems(window, kView, "Red;Green", ";", 3300, -1, 1, TRUE), 1);
    // Red, Green and the trailing separator make 3. The leading "-" among the four rows below is
    // the menu's own and is not counted.
    EXPECT_EQ(d->SectionItemCount, 3);
    std::vector<MenuItem> expected = {{"-", 0}, {"Red", 3300}, {"Green", 3301}, {"-", 0}};
    EXPECT_EQ(Items(view, 4, 4), expected);
    EXPECT_TRUE(Grayed(view, 3300));
    // With fewer separators than asked the item goes at the end.
    ASSERT_EQ(BookInsertMenuItems(window, kView, "Last", nullptr, 3310, -1, 99, FALSE), 1);
    EXPECT_EQ(GetMenuItemID(view, GetMenuItemCount(view) - 1), 3310u);

    // The TRUE also takes the separator that follows Green, so the three calls remove four items
    // in all: two, one and one. That brings both the menu and the count back to where they began.
    ASSERT_EQ(BookRemoveMenuItems(window, kView, 3301, TRUE), 1);
    ASSERT_EQ(BookRemoveMenuItems(window, kView, 3300, FALSE), 1);
    ASSERT_EQ(BookRemoveMenuItems(window, kView, 3310, FALSE), 1);
    EXPECT_EQ(GetMenuItemCount(view), before);
    EXPECT_EQ(d->SectionItemCount, 0);
    EXPECT_EQ(BookRemoveMenuItems(window, kView, 3300, FALSE), 1) << "an id that is gone is no failure";
    EXPECT_EQ(GetMenuItemCount(view), before);
}

// 5456 as a section answers it: open at a page set by the test.
int OpenAtPage(PumpMsg* msg, uintptr_t* data) {
    ((EdgeTabTurnTarget*)msg->lParam)->page = (int)data[0];
    return PUMP_CONTINUE;
}

TEST(SectionChooser, TheChosenSectionOpensWhereItSaysAnOddPageOnTheLeft) {
    // Each page gets a new book, so no case starts from the spread or the handler of the one
    // before.
    for (int page : {0, 1, 2, 3}) {
        SCOPED_TRACE(page);
        TesSpreadBook book({{"A", 5}, {"B", 2}});
        book.LayOut();
        HWND window = book.Hwnd();
        AppData* d = book.Data();
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)page};
        ASSERT_TRUE(PumpAddEventEvent(window, PUMP_MSG_TURN_TARGET, PUMP_FRONT, words, OpenAtPage, nullptr));
        // The chooser is given the section's leaf, but the spread has to show its pages instance.
        ASSERT_EQ(BookChooserTurnTo(window, book.Leaf(0)), 1);
        // Page 3, for example, is expected on the left and page 2 on the right. Page 0 is even and
        // so also opens on the right.
        const bool left = page % 2 == 1;
        EXPECT_EQ(left ? d->LeftSection : d->RightSection, book.Pages(0)) << book.Spread();
        EXPECT_EQ(left ? d->LeftPage : d->RightPage, page) << book.Spread();
    }
}

TEST(SectionChooser, TheCoversTurnToThemselves) {
    TesSpreadBook book({{"A", 2}});
    book.LayOut();
    HWND window = book.Hwnd();
    // Leaves the covers first, so that both turns below have to move the book.
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 0, 1), 1);
    ASSERT_EQ(BookChooserTurnTo(window, book.Back()), 1);
    // The back cover lies on the left with nothing beside it, and the front cover below is the
    // mirror image on the right.
    EXPECT_EQ(book.Spread(), "back 1 | none 0");
    ASSERT_EQ(BookChooserTurnTo(window, book.Front()), 1);
    EXPECT_EQ(book.Spread(), "none -1 | front 0");
}

} // namespace
