// Letter tabs and paging of the Web addresses section: the pages each tab takes in the four
// paging modes, page of a position against first position of a page, the cards a page
// holds, and on real books the tab lists, their upkeep, a damaged divider chain and the
// page count the book asks for.
#include <gtest/gtest.h>

#include <string.h>

#include "framework_window.h"
#include "web_fixture.h"

namespace {

// Counts of the lettered tabs; the header holds none.
TEST(UrlPaging, EachModeGivesItsTabsTheirPages) {
    struct Case {
        int mode;
        int cards;
        std::vector<long> counts;
        std::vector<long> pages;  // header first
        long total;
    };
    const Case kCases[] = {
        // Continuous: carries 0, 3, 2 and 2; the left-over card takes one more page.
        {0, 5, {3, 4, 0}, {0, 0, 1, 0}, 2},
        {0, 5, {0, 0}, {0, 0, 0}, 1},
        {0, 2, {4, 1, 1}, {0, 2, 0, 1}, 3},
        // One page at least for each lettered tab; the header takes none.
        {1, 5, {3, 12, 0}, {0, 1, 3, 1}, 5},
        // Odd header, even lettered tabs, two for an empty one.
        {2, 5, {3, 12, 0}, {1, 2, 4, 2}, 9},
        {2, 5, {11}, {1, 4}, 5},
        // The header takes no page.
        {3, 5, {3, 12, 0}, {0, 2, 4, 2}, 8},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " cards " << c.cards);
        TesUrlTabs tabs(c.counts, c.mode, c.cards);
        EXPECT_EQ(UrlLayTabPages(&tabs.nodes[0], c.mode, c.cards), c.total);
        for (size_t i = 0; i < c.pages.size(); ++i) EXPECT_EQ(tabs.nodes[i].pages, c.pages[i]) << "tab " << i;
    }
}

// The paging option changed back from an odd header to a page per tab: the header, which
// holds no cards, takes no page again, and the first page shows the first letter's cards.
TEST(UrlPaging, ModeOneAfterModeTwoPutsNoBlankPageBeforeTheFirstLetter) {
    TesUrlTabs tabs({3, 12, 0}, 2, 5);
    ASSERT_EQ(UrlLayTabPages(&tabs.nodes[0], 2, 5), 9);
    ASSERT_EQ(tabs.nodes[0].pages, 1) << "mode 2 gives the header a page";
    tabs.state.options.paging = 1;
    const long total = UrlLayTabPages(&tabs.nodes[0], 1, 5);
    EXPECT_EQ(total, 5);
    EXPECT_EQ(tabs.nodes[0].pages, 0);
    tabs.section.pageCount = total + (total & 1);
    EXPECT_EQ(UrlFirstPositionOfPage(&tabs.state, 1), tabs.nodes[1].position + 1) << "page 1 starts at A's first card";
    EXPECT_EQ(UrlTabLookup(&tabs.state, 1), &tabs.nodes[1]);
}

TEST(UrlPaging, AnUnknownModeRaisesError1) {
    TesUrlTabs tabs({1, 2}, 7, 3);
    int code = 0;
    try {
        UrlLayTabPages(&tabs.nodes[0], 7, 3);
    } catch (CTesException* e) {
        code = e->m_code;
    }
    EXPECT_EQ(code, 1);
    UtilClearError();
}

// 200 cards under 26 lettered tabs and the header, unevenly spread, some tabs empty.
std::vector<long> TwoHundredCards() {
    std::vector<long> counts;
    long left = 200;
    for (int i = 0; i < 26; ++i) {
        long k = (i % 5 == 3) ? 0 : (i * 7) % 13 + 1;
        if (i == 25) k = left;
        k = k < left ? k : left;
        counts.push_back(k);
        left -= k;
    }
    return counts;
}

TEST(UrlPaging, PageOfPositionAndFirstPositionOfPageAgreeInEveryMode) {
    std::vector<long> counts = TwoHundredCards();
    for (int mode = 0; mode <= 3; ++mode) {
        for (int cards : {1, 3, 5, 8}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " cards " << cards);
            TesUrlTabs tabs(counts, mode, cards);
            long total = UrlLayTabPages(&tabs.nodes[0], mode, cards);
            tabs.section.pageCount = total + (total & 1);
            long realSeen = 0;
            for (size_t t = 1; t < tabs.nodes.size(); ++t) {
                const UrlTabNode& tab = tabs.nodes[t];
                for (long i = 1; i <= tab.count; ++i, ++realSeen) {
                    long p = tab.position + i;
                    long page = UrlPageOfPosition(&tabs.state, p, FALSE);
                    ASSERT_GE(page, 0) << p;
                    long first = UrlFirstPositionOfPage(&tabs.state, page + 1);
                    ASSERT_LE(first, p) << "position " << p << " page " << page;
                    // No more than a page of cards between the page's first position and this one.
                    long cardsBefore = 0;
                    for (long q = first; q < p; ++q) {
                        bool divider = false;
                        for (const UrlTabNode& n : tabs.nodes) divider |= n.position == q;
                        if (!divider) ++cardsBefore;
                        if (mode != 0) {
                            EXPECT_FALSE(divider) << "a page ends at the next tab";
                        }
                    }
                    EXPECT_LT(cardsBefore, cards) << p;
                    UrlTabNode* node = UrlTabLookup(&tabs.state, page + 1);
                    if (mode == 0) {
                        EXPECT_EQ(page, realSeen / cards);
                    } else {
                        EXPECT_EQ(node, &tabs.nodes[t]) << "the page belongs to the card's tab";
                    }
                }
            }
            EXPECT_EQ(realSeen, 200);
        }
    }
}

TEST(UrlPaging, InModeTwoEveryLetteredTabStartsOnAnEvenPage) {
    TesUrlTabs tabs(TwoHundredCards(), 2, 5);
    long total = UrlLayTabPages(&tabs.nodes[0], 2, 5);
    tabs.section.pageCount = total;
    EXPECT_EQ(tabs.nodes[0].pages, 1) << "an empty header still takes one page";
    for (size_t t = 1; t < tabs.nodes.size(); ++t) {
        long page = UrlPageOfPosition(&tabs.state, tabs.nodes[t].position, TRUE) + 1;
        EXPECT_EQ(page % 2, 0) << "tab " << tabs.nodes[t].letter << " starts on page " << page;
        EXPECT_GE(tabs.nodes[t].pages, 2);
    }
}

TEST(UrlPaging, APagePastTheLastTabHoldsNothingExceptInModeThree) {
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        TesUrlTabs tabs({2, 3}, mode, 2);
        UrlLayTabPages(&tabs.nodes[0], mode, 2);
        long past = UrlFirstPositionOfPage(&tabs.state, 50);
        if (mode == 3) {
            EXPECT_EQ(past, 1);
            EXPECT_EQ(UrlTabLookup(&tabs.state, 50), &tabs.nodes[0]);
        } else {
            EXPECT_GT(past, tabs.RecordCount());
            EXPECT_EQ(UrlTabLookup(&tabs.state, 50), &tabs.nodes[2]);
        }
    }
}

TEST(UrlPaging, APageLowerThanACardStillHoldsOneCardOfAtLeastOneLine) {
    struct Case {
        int view;
        UrlPageMeasures m;
        int cards;
        int height;
    };
    const Case kCases[] = {
        {URL_VIEW_ONE_CARD, {400, 0, 0, FALSE, 0, 20}, 1, 393},
        {URL_VIEW_ONE_CARD, {3, 0, 0, FALSE, 0, 20}, 1, 20},   // u - 7 would go negative
        {URL_VIEW_CARDS, {400, 93, 0, FALSE, 0, 20}, 4, 95},  // m = 100
        {URL_VIEW_CARDS, {50, 93, 0, FALSE, 0, 20}, 1, 95},   // no card fits whole
        {URL_VIEW_CARDS, {400, -9, 0, FALSE, 0, 20}, 1, 20},  // m - 2 would be 0 or less
        {URL_VIEW_LIST, {400, 0, 0, FALSE, 0, 20}, 1, 393},   // no row fits
        {URL_VIEW_LIST, {400, 0, 20, FALSE, 0, 12}, 20, 13},
        {URL_VIEW_LIST, {400, 0, 20, TRUE, 30, 12}, 1030, 12}, // every card on one page
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "view " << c.view << " usable " << c.m.usableHeight);
        int cards = -1, height = -1;
        ASSERT_TRUE(UrlCardsPerPage(c.view, c.m, &cards, &height));
        EXPECT_EQ(cards, c.cards);
        EXPECT_EQ(height, c.height);
    }
}

TEST(UrlPaging, NoCardsPerPageYetIsPagedAsOneCard) {
    TesUrlTabs tabs({3, 4}, 0, 0);
    EXPECT_EQ(UrlLayTabPages(&tabs.nodes[0], 0, 0), 7);
    EXPECT_EQ(UrlPageOfPosition(&tabs.state, tabs.nodes[2].position + 2, FALSE), 4);
}

// ---- on real books

TEST(UrlTabs, TheListsCountTheCardsUnderEachLetter) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    for (const char* title : {"Apple", "Avocado", "Cherry", "cranberry", "Zucchini", "7 Seas"})
        book.Put(section->sectionTable, title);
    UrlSectionState* state = UrlGetState(section);
    UrlResetTabs(state);
    ASSERT_TRUE(UrlBuildTabs(section->sectionTable, state)) << UtilGetErrorCode();
    UrlTabNode* head = state->tabLists[UrlTabSlot(URL_F_TITLE_INDEX)];
    ASSERT_TRUE(head);
    EXPECT_EQ(head->letter[0], 0) << "the header has no letter";
    EXPECT_EQ(head->total, (long)strlen(state->alphabet) + 1 + 6);
    std::string counts;
    for (UrlTabNode* n = head->next; n; n = n->next)
        if (n->count) counts += std::string(n->letter) + std::to_string(n->count) + " ";
    EXPECT_EQ(counts, "#1 A2 C2 Z1 ") << "7 Seas files under the first lettered tab";
    EXPECT_EQ(state->tabCount, (int)strlen(state->alphabet) + 1);
}

TEST(UrlTabs, ACardMovingFromTabAToTabBMovesOneCountAndShiftsThePositionsBetween) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    book.Put(section->sectionTable, "Apple");
    UrlSectionState* state = UrlGetState(section);
    UrlResetTabs(state);
    ASSERT_TRUE(UrlBuildTabs(section->sectionTable, state));
    UrlTabNode* head = state->tabLists[1];
    UrlTabNode* a = head->next->next;
    ASSERT_STREQ(a->letter, "A");
    UrlTabNode* b = a->next;
    UrlTabNode* c = b->next;
    const long bBefore = b->position, cBefore = c->position, total = head->total;
    ASSERT_EQ(a->count, 1);
    EXPECT_TRUE(UrlAdjustTabCounts(state, URL_F_TITLE_INDEX, "A", "B", FALSE));
    EXPECT_EQ(a->count, 0);
    EXPECT_EQ(b->count, 1);
    EXPECT_EQ(b->position, bBefore - 1) << "tab B's divider moved up by the card that left A";
    EXPECT_EQ(c->position, cBefore) << "after B everything stays";
    EXPECT_EQ(head->total, total);
    EXPECT_FALSE(UrlAdjustTabCounts(state, URL_F_TITLE_INDEX, "", "~", FALSE)) << "a letter no tab has";
    state->flags |= URL_STATE_IMPORTING;
    EXPECT_TRUE(UrlAdjustTabCounts(state, URL_F_TITLE_INDEX, "B", "C", FALSE));
    EXPECT_EQ(b->count, 1) << "frozen while an import runs";
    state->flags = 0;
}

TEST(UrlTabs, ATwoDividerCycleEndsTheBuildWithError1) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    BackTable table = section->sectionTable;
    // The last divider is linked back to the one before it: Y -> Z -> Y.
    BackRecord last = BackRecOpenAt(table, URL_F_TITLE_INDEX, BACK_POS_LAST);
    ASSERT_GT(last, 0);
    ASSERT_TRUE(UrlIsPlaceholder(last));
    long at = BackRecGetPos(last, URL_F_TITLE_INDEX);
    BackRecord before = BackRecOpenAt(table, URL_F_TITLE_INDEX, at - 1);
    ASSERT_GT(before, 0);
    ASSERT_TRUE(BackTableBeginWrite(table));
    ASSERT_TRUE(BackLinkCreate(last, before, 2, 1));
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    BackRecClose(last, 0);
    BackRecClose(before, 0);
    UrlSectionState* state = UrlGetState(section);
    UrlResetTabs(state);
    int code = 0;
    BOOL built = TRUE;
    try {
        built = UrlBuildTabs(table, state);
        code = UtilGetErrorCode();
    } catch (CTesException* e) {
        built = FALSE;
        code = e->m_code;
    }
    EXPECT_FALSE(built);
    EXPECT_EQ(code, 1);
    for (UrlTabNode* head : state->tabLists) EXPECT_FALSE(head) << "no list is left half-built";
    UtilClearError();
}

TEST(UrlTabs, ThePageCountTheBookAsksForIsEvenAndChangesMarkTheListsStale) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    for (int i = 0; i < 30; ++i) book.Put(section->sectionTable, ("Card " + std::to_string(i)).c_str());
    UrlSectionState* state = UrlGetState(section);
    state->cardsPerPage = 4;
    EXPECT_NE(book.Raise(PUMP_MSG_PAGE_COUNT, (LPARAM)section), 0);
    ASSERT_TRUE(state->tabLists[1]);
    book.Raise(PUMP_MSG_REFRESH_SECTION, (LPARAM)section);
    EXPECT_EQ(section->pageCount, -1);
    EXPECT_TRUE(state->tabLists[1]->dirty);
    EXPECT_NE(book.Raise(PUMP_MSG_PAGE_COUNT, (LPARAM)section), 0);
    EXPECT_FALSE(state->tabLists[1]->dirty);
    // Mode 3: thirty cards under C take eight pages, every other tab two.
    const long letters = (long)strlen(state->alphabet);
    EXPECT_EQ(section->pageCount, 8 + 2 * (letters - 1));
    EXPECT_EQ(section->pageCount % 2, 0);
}

}  // namespace
