// The web page pane on a real book: with the show-web-page flag set, the one-card view's
// right page shows the entry's attached web page in the browser container, painting moves
// the container over the pane, and closing the pane (as a save or a view change does) hides
// it and clears the flag.
#include <gtest/gtest.h>

#include "card_fixture.h"
#include "net/web_container.h"
#include "pixels.h"
#include "tsutil.h"

namespace {

const DWORD kAttachedPage = 0x200000;

class WebPane : public testing::Test {
protected:
    WebPane() : book(0, 800, 400) {}
    void SetUp() override {
        book.MakeSpread();
        AddrViewState& view = book.View();
        view.options.tabPageMode = 3;
        view.pageSize = 1;
        TesContact c;
        c.last = "Adams";
        contact = book.Add(c);
        ASSERT_GT(contact, 0);
    }
    void TearDown() override {
        AddrFreeWebPane(&book.View());
        if (contact > 0) BackRecClose(contact, 0);
    }
    void Attach(const char* url) {
        BackFile file = BackTableGetFile(book.Table());
        ASSERT_TRUE(BackFileBeginWrite(file));
        BackRecord page = BackWebLinkCreate(file, "Home page", url);
        ASSERT_GT(page, 0) << UtilGetErrorCode();
        EXPECT_TRUE(BackLinkCreate(contact, page, kAttachedPage, kAttachedPage)) << UtilGetErrorCode();
        BackRecClose(page, 0);
        ASSERT_TRUE(BackFileEndWrite(file, 1));
    }
    PumpObject* Page(int side) {
        return PumpGetObjectFromID(book.Hwnd(), side ? ADDR_ID_RIGHT_PAGE : ADDR_ID_LEFT_PAGE);
    }
    std::vector<PumpObject*> Panes() { return book.OfType(Page(1), ADDR_TYPE_WEB_PANE); }
    bool BuildSpread() {
        const int page = AddrEntryPage(&book.View(), contact);
        PumpRemoveObjectChildren(book.Hwnd(), Page(0));
        PumpRemoveObjectChildren(book.Hwnd(), Page(1));
        return AddrBuildCardPage(book.Hwnd(), Page(0), book.View().owner, page, 0) &&
               AddrBuildCardPage(book.Hwnd(), Page(1), book.View().owner, page + 1, 1);
    }

    TesCardBook book;
    BackRecord contact = 0;
};

TEST_F(WebPane, TheRightPageShowsTheAttachedPageOnlyWhenAskedAndClosingHidesIt) {
    ASSERT_NO_FATAL_FAILURE(Attach("www.example.com/home"));
    EXPECT_EQ(AddrAttachedWebAddress(contact), "www.example.com/home");
    ASSERT_TRUE(BuildSpread()) << UtilGetErrorCode();
    EXPECT_TRUE(Panes().empty()) << "the flag is clear: no pane";
    EXPECT_EQ(AddrWebPaneContainer(&book.View()), nullptr) << "made on first use only";

    book.View().showWebPage = TRUE;
    ASSERT_TRUE(BuildSpread()) << UtilGetErrorCode();
    const std::vector<PumpObject*> panes = Panes();
    ASSERT_EQ(panes.size(), 1u);
    CTesIEContainer* container = AddrWebPaneContainer(&book.View());
    ASSERT_TRUE(container && container->Window());
    EXPECT_EQ(GetParent(container->Window()), book.Hwnd());
    EXPECT_FALSE(IsWindowVisible(container->Window())) << "hidden until the pane is painted";
    const RECT page = Page(1)->attributes->rect;
    const RECT pane = panes[0]->attributes->rect;
    EXPECT_EQ(pane.left, page.left);
    EXPECT_EQ(pane.right, page.right) << "the page less a unit each side, grown by one";

    // Painting puts the container's window over the pane.
    ShowWindow(book.Hwnd(), SW_SHOWNOACTIVATE);
    TesCanvas canvas(800, 400);
    ASSERT_TRUE(PumpPaintObjectDC(book.Hwnd(), canvas.Dc(), panes[0]));
    EXPECT_TRUE(IsWindowVisible(container->Window()));
    RECT placed = {};
    GetWindowRect(container->Window(), &placed);
    MapWindowPoints(nullptr, book.Hwnd(), (POINT*)&placed, 2);
    EXPECT_TRUE(EqualRect(&placed, &pane));

    // Closing before a save: the browser hides and the flag goes (this window is no book to
    // show the section again in).
    AddrCloseWebPane(book.Hwnd(), &book.View());
    UtilClearError();
    EXPECT_FALSE(IsWindowVisible(container->Window()));
    EXPECT_FALSE(book.View().showWebPage);
    EXPECT_EQ(book.View().spreadPage, 0);
}

TEST_F(WebPane, AnEntryWithoutAnAttachedPageKeepsItsRightPageEmpty) {
    book.View().showWebPage = TRUE;
    EXPECT_EQ(AddrAttachedWebAddress(contact), "");
    ASSERT_TRUE(BuildSpread()) << UtilGetErrorCode();
    EXPECT_TRUE(Panes().empty());
}

}  // namespace

namespace {

TEST_F(WebPane, TheTwoCardViewShowsTheWebPageOnItsSpreadPageInPlaceOfTheCard) {
    ASSERT_NO_FATAL_FAILURE(Attach("http://example.com/"));
    AddrViewState& view = book.View();
    view.options.viewMode = 1;
    view.cardHeight = 300;
    const int page = AddrEntryPage(&view, contact);
    ASSERT_GE(page, 0);
    // The spread inserted for the entry's page stands at its page.
    view.showWebPage = TRUE;
    view.spreadPosition = page;
    view.spreadPage = page + 1;  // the paging counts pages from 1
    PumpRemoveObjectChildren(book.Hwnd(), Page(0));
    ASSERT_TRUE(AddrBuildCardPage(book.Hwnd(), Page(0), view.owner, page, 0)) << UtilGetErrorCode();
    EXPECT_EQ(book.OfType(Page(0), ADDR_TYPE_WEB_PANE).size(), 1u);
    EXPECT_TRUE(book.OfType(Page(0), ADDR_TYPE_CARD).empty()) << "the pane stands in place of the card";
    // The spread's other page belongs to the pane: nothing is built there.
    const int other = page % 2 ? page - 1 : page + 1;
    PumpRemoveObjectChildren(book.Hwnd(), Page(1));
    ASSERT_TRUE(AddrBuildCardPage(book.Hwnd(), Page(1), view.owner, other, 1)) << UtilGetErrorCode();
    EXPECT_EQ(Page(1)->firstChild, nullptr);
    // Without the flag the page shows the card.
    view.showWebPage = FALSE;
    PumpRemoveObjectChildren(book.Hwnd(), Page(0));
    ASSERT_TRUE(AddrBuildCardPage(book.Hwnd(), Page(0), view.owner, page, 0)) << UtilGetErrorCode();
    EXPECT_TRUE(book.OfType(Page(0), ADDR_TYPE_WEB_PANE).empty());
    EXPECT_EQ(book.OfType(Page(0), ADDR_TYPE_CARD).size(), 1u);
}

}  // namespace
