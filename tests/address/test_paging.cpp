// Page arithmetic of the letter tabs: page counts in the four tab page modes for the card
// view and the other views, and the round trip from a page to its first entry and back.
#include <gtest/gtest.h>

#include <vector>

#include "sections/address/address.h"
#include "tsutil.h"

namespace {

// A tab list as the lists hold it: the header, then one lettered tab per count.
class TabList {
public:
    explicit TabList(std::vector<long> counts) : m_nodes(counts.size()) {
        long position = 1;
        for (size_t i = 0; i < counts.size(); ++i) {
            AddrTabNode& n = m_nodes[i];
            n.prev = i ? &m_nodes[i - 1] : nullptr;
            n.next = i + 1 < counts.size() ? &m_nodes[i + 1] : nullptr;
            n.text[0] = i ? (char)('@' + i) : 0;
            n.position = position;
            n.count = counts[i];
            n.ordinal = (int)i;
            position += counts[i] + 1;
        }
        m_nodes[0].total = position - 1;
    }
    AddrTabNode* Head() { return &m_nodes[0]; }
    // Whether the record at a position is a tab record.
    bool IsTab(long position) const {
        for (const AddrTabNode& n : m_nodes)
            if (n.position == position) return true;
        return false;
    }
    long Total() const { return m_nodes[0].total; }
private:
    std::vector<AddrTabNode> m_nodes;
};

struct CountCase {
    const char* what;
    int tabPageMode, viewMode, pageSize;
    std::vector<long> counts;  // header first
    int pages;                 // section page count
    std::vector<long> tabPages;
};

const CountCase kCounts[] = {
    {"continuous pages carry the remainder across tabs", 0, 2, 4, {1, 3, 2, 0}, 2, {0, 1, 0, 0}},
    {"continuous pages round up to a spread", 0, 2, 4, {0, 5, 5}, 4, {0, 1, 1}},
    {"continuous cards: the header's pages odd, two per entry", 0, 0, 1, {0, 2, 1}, 8, {1, 4, 2}},
    {"a new page per tab, at least one", 1, 2, 4, {0, 0, 5, 4}, 4, {0, 1, 2, 1}},
    {"new spreads per tab after an odd header", 2, 2, 4, {3, 0, 9}, 8, {1, 2, 4}},
    {"an empty tab takes a spread in mode 2", 2, 3, 4, {0, 0}, 4, {1, 2}},
    {"an empty tab takes a spread in mode 3", 3, 3, 4, {0, 0}, 2, {0, 2}},
    {"ten entries, four a page, take four pages in mode 3", 3, 2, 4, {0, 10}, 4, {0, 4}},
    {"the card view pages like mode 2 in mode 3", 3, 0, 1, {0, 3, 0}, 10, {1, 6, 2}},
    {"the card view in mode 1 too", 1, 0, 1, {1, 1}, 4, {1, 2}},
    {"no entries still give two pages", 0, 2, 4, {0}, 2, {0}},
};

TEST(AddressPaging, PageCountsFollowTheTabPageMode) {
    for (const CountCase& c : kCounts) {
        SCOPED_TRACE(c.what);
        TabList list(c.counts);
        AddrPaging paging{c.pageSize, c.viewMode, c.tabPageMode, 0, 0, 0};
        EXPECT_EQ(AddrPageCount(list.Head(), &paging), c.pages);
        int i = 0;
        for (AddrTabNode* n = list.Head(); n; n = n->next, ++i) EXPECT_EQ(n->pages, c.tabPages[i]) << "tab " << i;
    }
}

TEST(AddressPaging, AZeroPageSizeCountsAsOne) {
    TabList list({0, 3});
    AddrPaging paging{0, 2, 3, 0, 0, 0};
    EXPECT_EQ(AddrPageCount(list.Head(), &paging), 4);
    AddrViewState view{};
    EXPECT_EQ(AddrEffectivePageSize(&view), 1);
    view.pageSize = 6;
    EXPECT_EQ(AddrEffectivePageSize(&view), 6);
}

TEST(AddressPaging, ATabPageModeAboveThreeIsAnError) {
    TabList list({0, 3});
    AddrPaging paging{4, 2, 4, 0, 0, 0};
    UtilTrap trap(1);
    EXPECT_EQ(AddrPageToPosition(list.Head(), &paging, 1, nullptr), -1);
    EXPECT_EQ(trap.Hits(), 1);
}

long TabPages(AddrTabNode* head) {
    long pages = 0;
    for (AddrTabNode* n = head; n; n = n->next) pages += n->pages;
    return pages;
}

// Every page that starts with an entry leads back to itself from that entry, in all four
// modes, for the list views. In the modes that start each letter on a new page, a page past
// its letter's entries (an empty letter's, or the rest of a letter's spread) starts on the
// next letter's tab record: it still belongs to its own letter, among that letter's pages.
TEST(AddressPaging, APageLeadsToItsFirstEntryAndBack) {
    const std::vector<long> counts = {3, 10, 0, 1, 6};
    for (int mode = 0; mode <= 3; ++mode) {
        for (int pageSize : {1, 4}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", page size " + std::to_string(pageSize));
            TabList list(counts);
            AddrPaging paging{pageSize, 2, mode, 0, 0, 0};
            paging.pageCount = AddrPageCount(list.Head(), &paging);
            int entryPages = 0, tabPages = 0;
            for (int page = 1; page <= paging.pageCount; ++page) {
                AddrTabNode* tab = nullptr;
                long position = AddrPageToPosition(list.Head(), &paging, page, &tab);
                ASSERT_NE(tab, nullptr) << "page " << page;
                if (position >= 2 && position <= list.Total() && !list.IsTab(position)) {
                    EXPECT_EQ(AddrPositionToPage(list.Head(), &paging, position, FALSE), page - 1) << "page " << page;
                    ++entryPages;
                    continue;
                }
                if (mode == 0) continue;  // only the pages past the last entry
                if (page > TabPages(list.Head())) {
                    // The page that makes the count even lies past the last letter: mode 3
                    // sends it to the header.
                    if (mode == 3) {
                        EXPECT_EQ(position, 1) << "page " << page;
                    }
                    continue;
                }
                // The position is where the page's letter ends: the next letter's tab record,
                // or one past the index's end for the last letter.
                EXPECT_EQ(position, tab->next ? tab->next->position : list.Total() + 1) << "page " << page;
                const int firstOfTab = AddrPositionToPage(list.Head(), &paging, tab->position, TRUE);
                EXPECT_GE(page - 1, firstOfTab) << "page " << page << " of tab " << tab->ordinal;
                EXPECT_LT(page - 1, firstOfTab + tab->pages) << "page " << page << " of tab " << tab->ordinal;
                ++tabPages;
            }
            EXPECT_GE(entryPages, 5);
            if (mode != 0) {
                EXPECT_GE(tabPages, mode == 1 ? 1 : 2) << "the empty tab's pages at least";
            }
        }
    }
}

// The empty tab of the list above, page by page: the pages it takes start on the next tab's
// record, and the tab the page map names is the empty one, not the next.
TEST(AddressPaging, AnEmptyTabsPagesNameItselfAndStartOnTheNextTabRecord) {
    struct Row {
        int mode, pageSize;
        int firstPage;  // from 1, of the empty tab (ordinal 2)
        int pages;
    } rows[] = {{1, 4, 4, 1}, {2, 4, 6, 2}, {3, 4, 5, 2}, {3, 1, 11, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + ", page size " + std::to_string(r.pageSize));
        TabList list({3, 10, 0, 1, 6});
        AddrPaging paging{r.pageSize, 2, r.mode, 0, 0, 0};
        paging.pageCount = AddrPageCount(list.Head(), &paging);
        AddrTabNode* empty = list.Head()->next->next;
        ASSERT_EQ(empty->count, 0);
        EXPECT_EQ(empty->pages, r.pages);
        EXPECT_EQ(AddrPositionToPage(list.Head(), &paging, empty->position, TRUE), r.firstPage - 1);
        for (int page = r.firstPage; page < r.firstPage + r.pages; ++page) {
            AddrTabNode* tab = nullptr;
            EXPECT_EQ(AddrPageToPosition(list.Head(), &paging, page, &tab), empty->next->position) << "page " << page;
            EXPECT_EQ(tab, empty) << "page " << page;
        }
    }
}

// The card view: one entry to a spread, the entry on the page's left side.
TEST(AddressPaging, CardViewEntriesTakeASpreadEach) {
    struct Row {
        int mode;
        int page;
        long position;
        int back;
    } rows[] = {
        // header 1 entry (pos 2), tab A at 3 with 2 entries (4, 5), tab B at 6 with 1 (7)
        {2, 1, 2, 0}, {2, 2, 4, 1}, {2, 3, 4, 1}, {2, 4, 5, 3}, {2, 5, 5, 3}, {2, 6, 7, 5},
        {3, 2, 4, 1}, {3, 4, 5, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + " page " + std::to_string(r.page));
        TabList list({1, 2, 1});
        AddrPaging paging{1, 0, r.mode, 0, 0, 0};
        paging.pageCount = AddrPageCount(list.Head(), &paging);
        EXPECT_EQ(AddrPageToPosition(list.Head(), &paging, r.page, nullptr), r.position);
        EXPECT_EQ(AddrPositionToPage(list.Head(), &paging, r.position, FALSE), r.back);
    }
}

TEST(AddressPaging, AnInsertedSpreadTakesTwoPages) {
    TabList list({0, 8});
    AddrPaging paging{2, 2, 0, 0, 0, 0};
    int plain = AddrPageCount(list.Head(), &paging);
    paging.spreadPage = 3;
    paging.spreadPosition = 5;
    EXPECT_EQ(AddrPageCount(list.Head(), &paging), plain + 2);
    EXPECT_EQ(AddrPositionToPage(list.Head(), &paging, 7, FALSE), 4);  // past the spread: 2 higher
    EXPECT_EQ(AddrPositionToPage(list.Head(), &paging, 3, FALSE), 0);   // before it: unchanged
}

}  // namespace
