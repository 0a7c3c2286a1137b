// Building a strip's tabs on a book window: the request the section sees, the strip's
// width and the page parts pulled against it, the stacked tab objects, measuring for the
// layout, marking the tab on show, and dropping the brushes.
#include <gtest/gtest.h>

#include "edge_tab_fixture.h"
#include "render/settings.h"

namespace {

const int kGap = 3;

int Binder() { return AppGetSystemValue(27); }
int Width(const RECT& r) { return r.right - r.left; }

TEST(EdgeTabStrips, ASectionWithoutTabsKeepsTheNarrowStripAndMeasuresNothing) {
    TesEdgeTabBook book;
    SectionInstance* section = nullptr;
    book.Add(SECTION_TYPE_FRONT_COVER, RGB(0, 0, 128));
    book.AddSection(RGB(200, 100, 50), &section);
    book.Show(section, 3, section, 4);
    book.answer.kind = EDGE_TABS_NONE;
    const TesDateTime date = TesDate(1994, 5, 3);
    for (int side : {0, 1}) {
        ASSERT_TRUE(BookBuildDateTabs(book.Hwnd(), side, &date)) << side;
        const RECT strip = book.Rect(side ? EDGE_RIGHT_TAB_SET_ID : EDGE_LEFT_TAB_SET_ID);
        EXPECT_EQ(Width(strip), kGap + Binder()) << side;
        EXPECT_TRUE(book.Tabs(side).empty()) << side;
        // The page area keeps the gap from the strip.
        const RECT page = book.Rect(side ? 0x80000223u : 0x80000222u);
        const LONG gap = side ? strip.left - page.right : page.left - strip.right;
        EXPECT_EQ(gap, kGap) << side;
    }
    ASSERT_EQ(book.requests.size(), 2u);
    EXPECT_EQ(book.requests[0].section, section);
    EXPECT_EQ(book.requests[0].side, 0);
    EXPECT_EQ(book.requests[0].page, 3);
    EXPECT_EQ(book.requests[1].side, 1);
    EXPECT_EQ(book.requests[1].page, 4);
    EXPECT_EQ(memcmp(&book.requests[1].baseDate, &date, sizeof date), 0);
    EXPECT_EQ(PumpObjectAttributes(book.Strip(1))->keyData, (uintptr_t)section);
    EXPECT_EQ(BookMeasureEdgeTabs(book.Hwnd(), section), 0);
    // An own-tabs section that offers none takes the margin only.
    book.answer.kind = EDGE_TABS_OWN;
    EXPECT_EQ(BookMeasureEdgeTabs(book.Hwnd(), section), EDGE_TAB_MARGIN);
}

TEST(EdgeTabStrips, SevenTabsInAHundredPixelsOverlapByOnePixel) {
    TesEdgeTabBook book;
    SectionInstance* section = nullptr;
    book.AddSection(RGB(200, 100, 50), &section);
    book.Show(section, 0, section, 1);
    book.answer.kind = EDGE_TABS_OWN;
    book.answer.own = {"a", "b", "c", "d", "e", "f", "g"};
    const TesDateTime date = TesDate(2001);
    ASSERT_TRUE(BookBuildDateTabs(book.Hwnd(), 1, &date)) << UtilGetErrorCode();
    std::vector<RECT> rects = book.TabRects(1);
    ASSERT_EQ(rects.size(), 7u);
    const int expected[] = {16, 16, 15, 15, 15, 15, 15};
    const RECT strip = book.Rect(EDGE_RIGHT_TAB_SET_ID);
    EXPECT_EQ(rects[0].top, 59) << "one pixel above the header's bottom";
    for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i].bottom - rects[i].top, expected[i]) << i;
        if (i) {
            EXPECT_EQ(rects[i].top, rects[i - 1].bottom - 1) << i;
        }
        EXPECT_EQ(rects[i].left, strip.left) << i;
        EXPECT_EQ(rects[i].right, strip.right - kGap) << i;
        struct PumpObjectAttributes* a = PumpObjectAttributes(book.Tabs(1)[i]);
        EXPECT_EQ(a->type, (UINT)EDGE_DATE_TAB_CLASS);
        EXPECT_EQ(a->id, EDGE_FIRST_TAB_ID + i);
        EXPECT_EQ(a->keyData, (uintptr_t)section);
    }
    EXPECT_EQ(rects.back().bottom, 160) << "the last tab ends on the footer's top";
    // The strip widened to the widest tab plus the margin, and the page parts followed it.
    const int width = BookMeasureEdgeTabs(book.Hwnd(), section);
    EXPECT_GT(width, EDGE_TAB_MARGIN);
    EXPECT_EQ(Width(strip), width);
    EXPECT_EQ(book.Rect(0x80000223u).right, strip.left - kGap);
    EXPECT_EQ(book.Rect(0x80000228u).right, strip.left);
    EXPECT_EQ(book.Rect(0x8000022au).right, strip.left - kGap);
    // Building again replaces the tabs (their nodes are freed with them).
    book.answer.own = {"x", "y"};
    ASSERT_TRUE(BookBuildDateTabs(book.Hwnd(), 1, &date));
    EXPECT_EQ(book.Tabs(1).size(), 2u);
}

TEST(EdgeTabStrips, BothPagesOfOneSectionSplitTheYearsBetweenTheStrips) {
    TesEdgeTabBook book;
    SectionInstance* section = nullptr;
    book.AddSection(RGB(200, 100, 50), &section);
    book.Show(section, 0, section, 1);
    book.answer = {EDGE_TABS_YEARS, TesDate(1800), TesDate(2100, 12, 31), TesDate(1994, 5, 3), true, {}};
    const TesDateTime date = TesDate(1994, 5, 3);
    ASSERT_TRUE(BookBuildDateTabs(book.Hwnd(), 0, &date));
    ASSERT_TRUE(BookBuildDateTabs(book.Hwnd(), 1, &date));
    for (PumpObject* tab : book.Tabs(0))
        EXPECT_TRUE(PumpObjectAttributes(tab)->flags & PUMP_ATTR_HIDDEN) << "the left strip starts out hidden";

    const TesDateTime shown = TesDate(1994, 8, 1);
    ASSERT_EQ(BookRefreshEdgeTabs(book.Hwnd(), section, 0, &shown, 0), 1);
    // Tab 5 (1994) is on show: 80..93 stay on the left strip, 94..00 on the right one.
    for (int side : {0, 1}) {
        std::vector<PumpObject*> tabs = book.Tabs(side);
        ASSERT_EQ(tabs.size(), 12u);
        for (size_t i = 0; i < tabs.size(); ++i) {
            const DWORD flags = PumpObjectAttributes(tabs[i])->flags;
            const bool hidden = (flags & PUMP_ATTR_HIDDEN) && (flags & PUMP_ATTR_IGNORES_POINTER);
            EXPECT_EQ(hidden, side == 0 ? i >= 5 : i < 5) << side << " " << i;
            EXPECT_EQ((flags & 1) != 0, i == 5) << side << " " << i;
        }
    }
    // By index: tab 7 (1996).
    ASSERT_EQ(BookRefreshEdgeTabs(book.Hwnd(), section, 1024, (const void*)(uintptr_t)7, 0), 1);
    EXPECT_TRUE(PumpObjectAttributes(book.Tabs(1)[7])->flags & 1);
    EXPECT_FALSE(PumpObjectAttributes(book.Tabs(1)[5])->flags & 1);
    // A date of another decade rebuilds both strips around it.
    const TesDateTime later = TesDate(2013, 2, 2);
    book.answer.base = later;
    ASSERT_EQ(BookRefreshEdgeTabs(book.Hwnd(), section, 0, &later, 0), 1);
    EXPECT_STREQ(((EdgeTabNode*)PumpObjectAttributes(book.Tabs(1)[1])->kindWord)->text, "10");
    EXPECT_TRUE(PumpObjectAttributes(book.Tabs(1)[4])->flags & 1);
    // An unknown mode is refused; a section on no strip has nothing to mark.
    EXPECT_EQ(BookRefreshEdgeTabs(book.Hwnd(), section, 7, &later, 0), 0);
    UtilClearError();
    EXPECT_EQ(BookRefreshEdgeTabs(book.Hwnd(), nullptr, 0, &later, 0), 1);
}

TEST(EdgeTabStrips, LettersAreFoundByTextOnEitherStrip) {
    TesEdgeTabBook book;
    SectionInstance* left = nullptr;
    SectionInstance* right = nullptr;
    book.AddSection(RGB(200, 100, 50), &left);
    book.AddSection(RGB(0, 0, 128), &right);
    book.Show(left, 0, right, 0);
    book.answer.kind = EDGE_TABS_LETTERS;
    const TesDateTime date = TesDate(2001);
    ASSERT_TRUE(BookBuildDateTabs(book.Hwnd(), 1, &date));
    book.answer.kind = EDGE_TABS_NONE;
    ASSERT_TRUE(BookBuildDateTabs(book.Hwnd(), 0, &date));
    ASSERT_EQ(BookRefreshEdgeTabs(book.Hwnd(), right, 0, "C", 0), 1);
    std::vector<PumpObject*> tabs = book.Tabs(1);
    ASSERT_EQ(tabs.size(), 26u);
    for (size_t i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ((PumpObjectAttributes(tabs[i])->flags & 1) != 0, i == 2) << i;
        EXPECT_FALSE(PumpObjectAttributes(tabs[i])->flags & PUMP_ATTR_HIDDEN) << i;
    }
    // No such letter: nothing changes, and it is no failure.
    EXPECT_EQ(BookRefreshEdgeTabs(book.Hwnd(), right, 0, "?", 0), 1);
    EXPECT_TRUE(PumpObjectAttributes(tabs[2])->flags & 1);
}

TEST(EdgeTabStrips, ASideWithoutAStripHasNothingToBuild) {
    TesEdgeTabBook book;
    PumpRemoveObject(book.Hwnd(), book.Strip(0));
    EXPECT_EQ(book.Data()->LeftTabSet, nullptr) << "the strip's destruction forgets it";
    const TesDateTime date = TesDate(2001);
    EXPECT_TRUE(BookBuildDateTabs(book.Hwnd(), 0, &date));
    EXPECT_TRUE(book.requests.empty());
    EXPECT_TRUE(BookShowTodayTabs(book.Hwnd(), 1));
    EXPECT_EQ(book.requests.size(), 1u);
}

// Page modes 1 and 2 show one page folded out over the spread: building that page's strip
// pulls the page's far edge (area, header and footer) against the other strip, and the
// strip's tabs are all shown although both sides show the one section. Two-page mode leaves
// the far edge where the layout put it and starts the left strip hidden.
TEST(EdgeTabStrips, AFoldedOutPageReachesFromItsStripToTheOthers) {
    struct Row {
        int mode, side;
        bool reaches;  // the page's far edge follows the other strip
        bool hidden;   // the strip's tabs start out hidden
    } rows[] = {{1, 0, true, false}, {2, 1, true, false}, {0, 0, false, true}, {0, 1, false, false},
                {1, 1, false, false}, {2, 0, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "page mode " << row.mode << " side " << row.side);
        TesEdgeTabBook book;
        SectionInstance* section = nullptr;
        book.AddSection(RGB(200, 100, 50), &section);
        book.Show(section, 1, section, 2, row.mode);
        book.answer.kind = EDGE_TABS_OWN;
        book.answer.own = {"ab", "c", "d"};
        const RECT before[3] = {book.Rect(row.side ? 0x80000223u : 0x80000222u),
                                book.Rect(row.side ? 0x80000228u : 0x80000226u),
                                book.Rect(row.side ? 0x8000022au : 0x80000229u)};
        const TesDateTime date = TesDate(2001);
        ASSERT_TRUE(BookBuildDateTabs(book.Hwnd(), row.side, &date)) << UtilGetErrorCode();
        const RECT strip = book.Rect(row.side ? EDGE_RIGHT_TAB_SET_ID : EDGE_LEFT_TAB_SET_ID);
        const RECT other = book.Rect(row.side ? EDGE_LEFT_TAB_SET_ID : EDGE_RIGHT_TAB_SET_ID);
        const int width = Width(strip);
        ASSERT_GT(width, kGap + Binder()) << "the tabs widened the strip";
        const RECT page = book.Rect(row.side ? 0x80000223u : 0x80000222u);
        const RECT header = book.Rect(row.side ? 0x80000228u : 0x80000226u);
        const RECT footer = book.Rect(row.side ? 0x8000022au : 0x80000229u);
        if (row.side == 0) {
            EXPECT_EQ(page.left, strip.right + kGap);
            EXPECT_EQ(header.left, strip.right);
            EXPECT_EQ(footer.left, strip.right + kGap);
            const LONG reach = other.right - width;
            EXPECT_EQ(page.right, row.reaches ? reach - kGap : before[0].right);
            EXPECT_EQ(header.right, row.reaches ? reach : before[1].right);
            EXPECT_EQ(footer.right, row.reaches ? reach - kGap : before[2].right);
        } else {
            EXPECT_EQ(page.right, strip.left - kGap);
            EXPECT_EQ(header.right, strip.left);
            EXPECT_EQ(footer.right, strip.left - kGap);
            const LONG reach = other.left + width;
            EXPECT_EQ(page.left, row.reaches ? reach + kGap : before[0].left);
            EXPECT_EQ(header.left, row.reaches ? reach : before[1].left);
            EXPECT_EQ(footer.left, row.reaches ? reach + kGap : before[2].left);
        }
        std::vector<PumpObject*> tabs = book.Tabs(row.side);
        ASSERT_EQ(tabs.size(), 3u);
        for (PumpObject* tab : tabs) {
            const DWORD flags = PumpObjectAttributes(tab)->flags;
            EXPECT_EQ((flags & PUMP_ATTR_HIDDEN) && (flags & PUMP_ATTR_IGNORES_POINTER), row.hidden);
        }
    }
}

TEST(EdgeTabStrips, AnUnknownPageModeFailsTheBuildAndLeavesTheStripEmpty) {
    TesEdgeTabBook book;
    SectionInstance* section = nullptr;
    book.AddSection(RGB(200, 100, 50), &section);
    book.Show(section, 1, section, 2, 3);
    book.answer.kind = EDGE_TABS_OWN;
    book.answer.own = {"a", "b"};
    const TesDateTime date = TesDate(2001);
    UtilTrap trap(1);
    EXPECT_FALSE(BookBuildDateTabs(book.Hwnd(), 1, &date));
    EXPECT_EQ(trap.Hits(), 1);
    EXPECT_TRUE(book.Tabs(1).empty());
}

// Both strips show one section, the left with tabs "a", "b", the right with "b", "c". Marking
// looks on the left strip first, then the right, in two-page mode; on the right first, then
// the left, with the right page folded out; on the left only with the left page folded out.
// The tab found gives the id that both strips mark.
TEST(EdgeTabStrips, ThePageOnShowDecidesWhichStripIsSearchedFirst) {
    struct Row {
        int mode;
        const char* text;
        int marked;  // index of the marked tab; -1 none
    } rows[] = {
        {0, "a", 0}, {0, "b", 1}, {0, "c", 1},
        {1, "a", 0}, {1, "b", 1}, {1, "c", -1},
        {2, "a", 0}, {2, "b", 0}, {2, "c", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "page mode " << row.mode << " marking " << row.text);
        TesEdgeTabBook book;
        SectionInstance* section = nullptr;
        book.AddSection(RGB(200, 100, 50), &section);
        book.Show(section, 1, section, 2, row.mode);
        book.answer.kind = EDGE_TABS_OWN;
        const TesDateTime date = TesDate(2001);
        book.answer.own = {"a", "b"};
        ASSERT_TRUE(BookBuildDateTabs(book.Hwnd(), 0, &date));
        book.answer.own = {"b", "c"};
        ASSERT_TRUE(BookBuildDateTabs(book.Hwnd(), 1, &date));
        ASSERT_EQ(BookRefreshEdgeTabs(book.Hwnd(), section, 0, row.text, 1), 1);
        for (int side : {0, 1}) {
            std::vector<PumpObject*> tabs = book.Tabs(side);
            ASSERT_EQ(tabs.size(), 2u);
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ((PumpObjectAttributes(tabs[i])->flags & 1) != 0, i == row.marked)
                    << "side " << side << " tab " << i;
        }
    }
}

} // namespace
