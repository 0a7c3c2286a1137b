// Pages of cards built from a real book and its letter tab records: in the tab page modes
// that start a new page per letter, a letter without entries keeps its own pages, headed by
// its letter and showing none of the next letter's cards; a header page is headed by the
// last letter; the card view leaves its right page to the entry's links.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "card_fixture.h"
#include "pixels.h"
#include "render/settings.h"
#include "render/stock.h"
#include "tsutil.h"

namespace {

class CardPages {
public:
    CardPages(int viewMode, int tabPageMode, int pageSize) : book(viewMode, 800, 400) {
        book.MakeSpread();
        AddrViewState& view = book.View();
        view.options.tabPageMode = tabPageMode;
        view.pageSize = pageSize;
        view.cardHeight = viewMode == 0 ? 300 : 60;
        for (const char* last : {"Adams", "Avery", "Cole", "Dunn"}) {
            TesContact c;
            c.last = last;
            contacts.push_back(book.Add(c));
        }
    }
    ~CardPages() {
        for (BackRecord r : contacts) BackRecClose(r, 0);
    }

    // The first page (from 0) of a letter, through the tab's record.
    int PageOfLetter(const char* letter) {
        for (AddrTabNode* n = AddrCurrentTabList(&book.View()); n; n = n->next)
            if (!strcmp(n->text, letter)) return AddrEntryPage(&book.View(), n->tabRecord);
        ADD_FAILURE() << "no tab " << letter;
        return -1;
    }
    std::string LastLetter() {
        std::string last;
        for (AddrTabNode* n = AddrCurrentTabList(&book.View()); n; n = n->next)
            if (n->text[0]) last = n->text;
        return last;
    }
    PumpObject* Page(int side) { return PumpGetObjectFromID(book.Hwnd(), side ? ADDR_ID_RIGHT_PAGE : ADDR_ID_LEFT_PAGE); }
    PumpObject* Headword(int side) {
        return PumpGetObjectFromID(book.Hwnd(), side ? ADDR_ID_RIGHT_HEADWORD : ADDR_ID_LEFT_HEADWORD);
    }
    // Builds page `page` (from 0) on a side, after removing what the side showed.
    bool Build(int page, int side) {
        PumpRemoveObjectChildren(book.Hwnd(), Page(side));
        return AddrBuildCardPage(book.Hwnd(), Page(side), book.View().owner, page, side) != FALSE;
    }
    // Last names of the cards a side shows, top down.
    std::vector<std::string> Cards(int side) {
        std::vector<std::string> names;
        for (PumpObject* card : book.OfType(Page(side), ADDR_TYPE_CARD)) {
            const char* last = (const char*)BackFieldGet((BackRecord)card->attributes->entry, ADDR_F_LAST_NAME, nullptr);
            names.push_back(last ? last : "?");
        }
        return names;
    }
    // Whether the side's headword, painted on a canvas, shows exactly `text` where and how a
    // headword is drawn: in the headword font at the bottom, left on the left page and right
    // on the right page, above a black line.
    bool HeadwordReads(int side, const std::string& text) {
        HWND w = book.Hwnd();
        PumpObject* headword = Headword(side);
        if (!headword || !headword->paint) return false;
        const RECT r = headword->attributes->rect;
        TesCanvas shown(r.right + 1, r.bottom + 1), expected(r.right + 1, r.bottom + 1);
        if (!headword->paint(w, shown.Dc(), headword, headword->attributes)) return false;
        HGDIOBJ old = SelectObject(expected.Dc(), BookGetStockObject(w, 49, 0));
        SetBkMode(expected.Dc(), TRANSPARENT);
        RECT t = {r.left + AppGetSystemValue(13), r.top, r.right - AppGetSystemValue(13), r.bottom - 2};
        DrawTextA(expected.Dc(), text.c_str(), -1, &t,
                  DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_BOTTOM | (side ? DT_RIGHT : 0));
        SelectObject(expected.Dc(), old);
        RECT line = {r.left, r.bottom - 1, r.right, r.bottom};
        FillRect(expected.Dc(), &line, (HBRUSH)GetStockObject(BLACK_BRUSH));
        return shown.CountDifferences(expected) == 0;
    }

    TesCardBook book;
    std::vector<BackRecord> contacts;
};

// An empty letter ("B", between "A" with two entries and "C" with one) in each mode that
// starts a letter on a page of its own: how many pages it takes there.
struct EmptyLetterCase {
    int viewMode, tabPageMode, pageSize;
    int letterPages;
};
const EmptyLetterCase kEmptyLetterCases[] = {
    {2, 1, 4, 1},
    {2, 2, 4, 2},
    {2, 3, 4, 2},
    {3, 3, 1, 2},
};

TEST(CardPages, AnEmptyLettersPagesShowNoneOfTheNextLettersCards) {
    for (const EmptyLetterCase& c : kEmptyLetterCases) {
        SCOPED_TRACE(testing::Message() << "view " << c.viewMode << " tab page mode " << c.tabPageMode);
        CardPages pages(c.viewMode, c.tabPageMode, c.pageSize);
        const int b = pages.PageOfLetter("B");
        ASSERT_GE(b, 0);
        EXPECT_EQ(pages.PageOfLetter("C") - b, c.letterPages);
        for (int k = 0; k < c.letterPages; ++k) {
            const int side = (b + k) % 2 ? 0 : 1;
            ASSERT_TRUE(pages.Build(b + k, side)) << UtilGetErrorCode();
            EXPECT_TRUE(pages.Cards(side).empty()) << "page " << b + k << " shows " << pages.Cards(side).size();
        }
        // The letters around it keep their own cards.
        const int a = pages.PageOfLetter("A");
        ASSERT_TRUE(pages.Build(a, a % 2 ? 0 : 1));
        std::vector<std::string> firstOfA = {"Adams", "Avery"};
        firstOfA.resize(c.pageSize < 2 ? c.pageSize : 2);
        EXPECT_EQ(pages.Cards(a % 2 ? 0 : 1), firstOfA);
        const int cPage = pages.PageOfLetter("C");
        ASSERT_TRUE(pages.Build(cPage, cPage % 2 ? 0 : 1));
        EXPECT_EQ(pages.Cards(cPage % 2 ? 0 : 1), std::vector<std::string>{"Cole"});
    }
}

TEST(CardHeadword, AnEmptyLettersHeadwordIsItsTab) {
    for (const EmptyLetterCase& c : kEmptyLetterCases) {
        SCOPED_TRACE(testing::Message() << "view " << c.viewMode << " tab page mode " << c.tabPageMode);
        CardPages pages(c.viewMode, c.tabPageMode, c.pageSize);
        const int b = pages.PageOfLetter("B");
        ASSERT_GE(b, 0);
        for (int k = 0; k < c.letterPages; ++k) {
            const int side = (b + k) % 2 ? 0 : 1;
            ASSERT_TRUE(pages.Build(b + k, side)) << UtilGetErrorCode();
            EXPECT_TRUE(pages.HeadwordReads(side, "B")) << "page " << b + k;
            EXPECT_FALSE(pages.HeadwordReads(side, "C")) << "page " << b + k;
        }
        // A page that opens on an entry is headed by it.
        const int a = pages.PageOfLetter("A");
        ASSERT_TRUE(pages.Build(a, a % 2 ? 0 : 1));
        EXPECT_TRUE(pages.HeadwordReads(a % 2 ? 0 : 1, "Adams"));
    }
}

TEST(CardHeadword, UnderTheCategoryOrderAnEntryWithoutCategoriesIsHeadedByTheNoCategoryText) {
    CardPages pages(2, 3, 4);
    AddrViewState& view = pages.book.View();
    view.options.sortOrder = 3;
    view.sortIndex = ADDR_F_CATEGORY_INDEX;
    const int page = AddrEntryPage(&view, pages.contacts[0]);
    ASSERT_GE(page, 0) << UtilGetErrorCode();
    const int side = page % 2 ? 0 : 1;
    ASSERT_TRUE(pages.Build(page, side)) << UtilGetErrorCode();
    EXPECT_FALSE(pages.Cards(side).empty());
    char text[256] = "";
    ASSERT_GT(LoadStringA(UtilGetResourceModule(), 1511, text, sizeof text), 0);
    EXPECT_TRUE(pages.HeadwordReads(side, text)) << text;
    EXPECT_FALSE(pages.HeadwordReads(side, "#"));
}

TEST(CardPages, AHeaderPageWithoutEntriesIsHeadedByTheLastLetter) {
    // Mode 2 gives the header tab one page of its own even when nothing files under it.
    CardPages pages(2, 2, 4);
    ASSERT_TRUE(pages.Build(0, 1)) << UtilGetErrorCode();
    EXPECT_TRUE(pages.Cards(1).empty());
    const std::string last = pages.LastLetter();
    ASSERT_FALSE(last.empty());
    EXPECT_TRUE(pages.HeadwordReads(1, last)) << "the last letter tab, " << last;
    EXPECT_FALSE(pages.HeadwordReads(1, "A"));
}

TEST(CardPages, TheCardViewShowsTheCardOnTheLeftPageOnly) {
    CardPages pages(0, 3, 1);
    BackRecord cole = pages.contacts[2];
    const int page = AddrEntryPage(&pages.book.View(), cole);
    ASSERT_EQ(page % 2, 1) << "an entry's spread starts on a left page";
    ASSERT_TRUE(pages.Build(page, 0)) << UtilGetErrorCode();
    ASSERT_TRUE(pages.Build(page + 1, 1)) << UtilGetErrorCode();
    EXPECT_EQ(pages.Cards(0), std::vector<std::string>{"Cole"});
    EXPECT_TRUE(pages.Cards(1).empty()) << "the right page is the entry's link pane, not its card again";
}

}  // namespace
