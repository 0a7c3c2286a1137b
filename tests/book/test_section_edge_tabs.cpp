// The edge tabs a turn shows: each strip asks the section on its side which tabs it wants
// and shows them, dated tabs from the section's range, or the section's own tabs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_handlers.h"
#include "spread_fixture.h"

namespace {

// The labels of the tabs on a side's strip, top to bottom.
std::vector<std::string> Labels(AppData* d, int side) {
    std::vector<std::string> out;
    PumpObject* strip = side ? d->RightTabSet : d->LeftTabSet;
    for (PumpObject* tab = strip ? strip->firstChild : nullptr; tab; tab = tab->next) {
        auto* node = (EdgeTabNode*)PumpObjectAttributes(tab)->kindWord;
        out.push_back(node && node->text ? node->text : "?");
    }
    return out;
}

// The tabs stack down the strip, each overlapping the one above by a pixel.
void ExpectStacked(AppData* d, int side) {
    PumpObject* strip = side ? d->RightTabSet : d->LeftTabSet;
    ASSERT_NE(strip, nullptr);
    const RECT s = PumpObjectAttributes(strip)->rect;
    LONG top = -1;
    for (PumpObject* tab = strip->firstChild; tab; tab = tab->next) {
        const RECT r = PumpObjectAttributes(tab)->rect;
        EXPECT_GT(r.bottom, r.top) << side;
        EXPECT_GE(r.top, s.top - 1) << side;
        EXPECT_LE(r.bottom, s.bottom) << side;
        if (top >= 0) {
            EXPECT_EQ(r.top, top - 1) << side;
        }
        top = r.bottom;
    }
}

TEST(BookSectionEdgeTabs, ATurnShowsTheTabsEachSectionAsksFor) {
    TesSpreadBook book({{"A", 4}, {"B", 2}});
    HWND window = book.Hwnd();
    AppData* d = book.Data();
    TesFakeSectionKind::EdgeTabs years;
    years.kind = EDGE_TABS_YEARS;
    years.setsRange = true;
    UtilSetDateTime(&years.first, 1993, 1, 1, 0, 0, 0, 0);
    UtilSetDateTime(&years.last, 2000, 12, 31, 0, 0, 0, 0);
    UtilSetDateTime(&years.base, 1994, 6, 15, 12, 0, 0, 0);
    book.Kind().SetEdgeTabs(book.Pages(0), years);
    TesFakeSectionKind::EdgeTabs own;
    own.kind = EDGE_TABS_OWN;
    own.own = {"North", "South"};
    book.Kind().SetEdgeTabs(book.Pages(1), own);
    book.LayOut();

    // Both pages of A: the years of its range on both strips.
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 2, 1), 1);
    ASSERT_EQ(book.Spread(), "A 1 | A 2");
    const std::vector<std::string> yearLabels = {"93", "94", "95", "96", "97", "98", "99", "00"};
    for (int side : {0, 1}) {
        EXPECT_EQ(Labels(d, side), yearLabels) << side;
        ExpectStacked(d, side);
    }
    // The requests named the section, the side and the page the strip stands beside.
    bool sawLeft = false, sawRight = false;
    for (const EdgeTabRequest& r : book.Kind().TabRequests()) {
        if (r.section != book.Pages(0)) continue;
        sawLeft |= r.side == 0 && r.page == 1;
        sawRight |= r.side == 1 && r.page == 2;
        EXPECT_EQ(r.kind, EDGE_TABS_NONE) << "the book asks with no kind chosen";
        EXPECT_EQ(r.tabs, nullptr);
    }
    EXPECT_TRUE(sawLeft);
    EXPECT_TRUE(sawRight);
    EXPECT_GT(book.Kind().CountFor(PUMP_MSG_EDGE_TABS, TesSpreadBook::kKind), 0u);

    // B's divider on the left asks for nothing; B's own two tabs on the right.
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(1), 0, 1), 1);
    ASSERT_EQ(book.Spread(), "leaf:B 1 | B 0");
    EXPECT_EQ(Labels(d, 0), std::vector<std::string>{});
    EXPECT_EQ(Labels(d, 1), (std::vector<std::string>{"North", "South"}));
    ExpectStacked(d, 1);
    for (PumpObject* tab = d->RightTabSet->firstChild; tab; tab = tab->next)
        EXPECT_EQ(((EdgeTabNode*)PumpObjectAttributes(tab)->kindWord)->section, book.Pages(1));
}

} // namespace
