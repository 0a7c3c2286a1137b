// The contents pagination: how many contents pages a Notepad needs and which positions (or
// groups) each holds, by layout; a page area lower than one line still gets one line per page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sections/notepad/note_contents.h"
#include "sections/notepad/note_private.h"

namespace {

// Drives the contents pagination without a book, from layout numbers and a list of flags. The
// paginator asks through the Listed callback whether a position takes a line, and hands back a
// page count and a global memory block. The pairs read from that block are turned into short text,
// so a whole result can be compared at once. Positions in the callback count from 1, while pages
// and the first value of a pair count from 0, and the caller frees the block.
struct Listing {
    std::vector<bool> listed;  // by position - 1
};

// A position outside the list counts as unlisted, so the paginator may ask beyond the ends.
bool Listed(void* context, long position) {
    const auto* l = (const Listing*)context;
    return position >= 1 && (size_t)position <= l->listed.size() && l->listed[(size_t)position - 1];
}

// "first+count" per page, space separated.
std::string Pages(HGLOBAL block, int pages) {
    std::string out;
    for (int p = 0; p < pages; ++p) {
        long first = 0, count = 0;
        // A pair that cannot be read marks the text, so a page count larger than the block fails
        // the comparison.
        if (!NoteContentsPagePair(block, p, &first, &count)) return out + " <missing>";
        if (!out.empty()) out += " ";
        out += std::to_string(first) + "+" + std::to_string(count);
    }
    return out;
}

}  // namespace

// With 20 high lines an area of 100 holds 5, so 12 positions split 5, 5, 2. An unlisted position
// takes no line but is counted with its page: in an area of two lines, positions 1 to 3 with the
// second unlisted give "0+3".
TEST(NoteContentsPaging, EachLayoutFillsItsPagesAndALowAreaStillTakesOneLinePerPage) {
    // Positions at which a new group starts, ended by -1. In the area of 60, two lines take 40 and
    // the gap before position 3 leaves no room for a third; the same happens at position 5, giving
    // three pages of two.
    const long starts[] = {3, 5, -1};
    struct Case {
        const char* what;
        int layout, order, areaHeight;
        std::vector<bool> listed;
        long groups;
        const long* groupStarts;
        int pages;
        const char* pairs;
    } cases[] = {
        {"plain list, 5 lines a page", 64, 0, 100, std::vector<bool>(12, true), 0, nullptr, 3, "0+5 5+5 10+2"},
        {"plain list, unlisted pages ride along", 64, 0, 40, {true, false, true, true, false}, 0, nullptr, 2,
         "0+3 3+2"},
        {"plain list in a one-line area", 64, 0, 10, std::vector<bool>(4, true), 0, nullptr, 4, "0+1 1+1 2+1 3+1"},
        {"groups, 3 a page", 32, 1, 84, {}, 7, nullptr, 3, "0+3 3+3 6+1"},
        {"groups in a one-line area", 32, 1, 10, {}, 3, nullptr, 3, "0+1 1+1 2+1"},
        {"grouped, sequence order, one page", 8, 0, 400, std::vector<bool>(6, true), 0, starts, 1, "0+6"},
        {"grouped, sequence order, gaps push to a second page", 8, 0, 60, std::vector<bool>(6, true), 0, starts, 3,
         "0+2 2+2 4+2"},
    };
    for (const Case& c : cases) {
        Listing listing{c.listed};
        NoteContentsLayout layout{};
        layout.layout = c.layout;
        layout.sortOrder = c.order;
        layout.area = {0, 0, 300, c.areaHeight};
        layout.lineHeight = 20;
        layout.groupLineHeight = 21;
        layout.headingHeight = 26;
        // The group cases pass an empty list, so they have 0 positions and are paged by groupCount
        // alone.
        layout.positions = (long)c.listed.size();
        layout.groupCount = c.groups;
        layout.groupStarts = c.groupStarts;
        layout.listed = Listed;
        layout.context = &listing;
        HGLOBAL block = nullptr;
        const int pages = NoteContentsPaginate(&layout, &block);
        EXPECT_EQ(pages, c.pages) << c.what;
        EXPECT_EQ(Pages(block, pages), c.pairs) << c.what;
        if (block) GlobalFree(block);
    }
}

// The area is exactly one line high, so 600 positions need 600 pages and page n must hold position
// n alone.
TEST(NoteContentsPaging, TheBlockGrowsPastTwoHundredAndFiftySixPagesAndKeepsEveryPair) {
    Listing listing{std::vector<bool>(600, true)};
    NoteContentsLayout layout{};
    layout.layout = 64;
    layout.area = {0, 0, 300, 20};
    layout.lineHeight = 20;
    layout.positions = 600;
    layout.listed = Listed;
    layout.context = &listing;
    HGLOBAL block = nullptr;
    ASSERT_EQ(NoteContentsPaginate(&layout, &block), 600);
    long first = 0, count = 0;
    // Looks on both sides of 256 and 512, where a growing block could lose or shift pairs, and at
    // the two ends.
    for (int page : {0, 255, 256, 511, 512, 599}) {
        ASSERT_TRUE(NoteContentsPagePair(block, page, &first, &count)) << page;
        EXPECT_EQ(first, page);
        EXPECT_EQ(count, 1);
    }
    // Page 768 must be refused; what a page from 600 to 767 answers is not tested.
    EXPECT_FALSE(NoteContentsPagePair(block, 768, &first, &count));
    GlobalFree(block);
}
