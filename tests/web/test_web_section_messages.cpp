// The section messages a Web addresses section answers besides its pages, raised on a real
// book window over a real book: the print layout previews, an export run that leaves the
// letter-tab dividers out, a book file attached; and the page bars' plan and labels, and the
// steps of a card's tab strip under its scroller, on a real card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_handlers.h"
#include "book/book_input.h"
#include "book/page_elements.h"
#include "render/elements.h"
#include "render/render_handlers.h"
#include "bookfile/bookfile.h"
#include "pixels.h"
#include "web_fixture.h"

namespace {

// Each layout from 17 to 22 has two pictures, the selected one under a number and the other under
// the next. The base numbers follow no even step (2650, 2600, 2610, 2660, 2570, 2670), so the
// table spells them all out.
TEST(UrlSectionMessages, EachPrintLayoutHasItsPreviewPairAndAnyOtherLayoutPictureOne) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    struct Case {
        int layoutType;
        BOOL selected;
        UINT picture;
    };
    const Case kCases[] = {
        {17, TRUE, 2650}, {17, FALSE, 2651}, {18, TRUE, 2600}, {18, FALSE, 2601}, {19, TRUE, 2610},
        {19, FALSE, 2611}, {20, TRUE, 2660}, {20, FALSE, 2661}, {21, TRUE, 2570}, {21, FALSE, 2571},
        {22, TRUE, 2670},  {22, FALSE, 2671},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layoutType << " selected " << c.selected);
        EXPECT_EQ(UrlLayoutPreviewBitmap(c.layoutType, c.selected), c.picture);
        HBITMAP bitmap = nullptr;
        // The request carries the address of the caller's handle, and the answer arrives there.
        // The message's result only tells whether the request failed.
        UrlLayoutPreviewRequest request = {&bitmap, URL_TABLE_TYPE, c.layoutType, c.selected};
        EXPECT_NE(book.Raise(PUMP_MSG_LAYOUT_PREVIEW, (LPARAM)&request), PUMP_FAIL) << UtilGetErrorCode();
        ASSERT_TRUE(bitmap) << "the section's binder answers the request";
        BITMAP info = {};
        ASSERT_TRUE(GetObjectA(bitmap, sizeof info, &info));
        // The same picture as the resource library holds under that number.
        HBITMAP direct = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(c.picture));
        ASSERT_TRUE(direct);
        BITMAP expected = {};
        GetObjectA(direct, sizeof expected, &expected);
        EXPECT_EQ(info.bmWidth, expected.bmWidth);
        EXPECT_EQ(info.bmHeight, expected.bmHeight);
        DeleteObject(direct);
        // The bitmap handed out belongs to the one who asked, who has to delete it just like the
        // one loaded directly.
        DeleteObject(bitmap);
    }
    // Another layout type asks for picture 1, which the library lacks: a failure with error 5,
    // no picture handed out.
    for (int layout : {16, 23}) {
        SCOPED_TRACE(layout);
        EXPECT_EQ(UrlLayoutPreviewBitmap(layout, TRUE), 1u);
        HBITMAP bitmap = nullptr;
        UrlLayoutPreviewRequest request = {&bitmap, URL_TABLE_TYPE, layout, TRUE};
        // The error is cleared before the message is raised, so the 5 read afterwards comes from
        // this request, and cleared again afterwards so that it does not reach the next pass.
        UtilClearError();
        EXPECT_EQ(book.Raise(PUMP_MSG_LAYOUT_PREVIEW, (LPARAM)&request), PUMP_FAIL);
        EXPECT_EQ(UtilGetErrorCode(), 5);
        EXPECT_FALSE(bitmap);
        UtilClearError();
    }
    // Another kind's request is left to its own section.
    HBITMAP none = nullptr;
    // The layout is a valid one and only the table type differs, so it is the type that makes the
    // section pass the request by. That is no failure, and the handle stays null.
    UrlLayoutPreviewRequest other = {&none, 1024, 17, TRUE};
    EXPECT_NE(book.Raise(PUMP_MSG_LAYOUT_PREVIEW, (LPARAM)&other), PUMP_FAIL);
    EXPECT_FALSE(none);
}

TEST(UrlSectionMessages, TheStyledAndPlainPreviewsOfALayoutDiffer) {
    TesUrlBook book;
    for (int layout = 17; layout <= 22; ++layout) {
        SCOPED_TRACE(layout);
        // Index 0 holds the selected picture and index 1 the other; the loop below reads the first
        // in full before it compares the second.
        HBITMAP pictures[2] = {LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(UrlLayoutPreviewBitmap(layout, TRUE))),
                               LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(UrlLayoutPreviewBitmap(layout, FALSE)))};
        ASSERT_TRUE(pictures[0] && pictures[1]);
        HDC dc = CreateCompatibleDC(nullptr);
        int differing = 0;
        std::vector<COLORREF> first;
        for (int i = 0; i < 2; ++i) {
            HGDIOBJ old = SelectObject(dc, pictures[i]);
            // Every second pixel of a 48 by 64 area is sampled, which makes 32 rows of 24. The
            // pixel at x 4, y 2 is thus entry 1 * 24 + 2 = 26. A point outside the bitmap reads as
            // CLR_INVALID in both pictures and does not count as a difference.
            for (int y = 0; y < 64; y += 2)
                for (int x = 0; x < 48; x += 2) {
                    COLORREF c = GetPixel(dc, x, y);
                    if (i == 0) first.push_back(c);
                    else differing += first[(size_t)(y / 2) * 24 + x / 2] != c;
                }
            // The bitmap is taken out of the device context again, because one that is still
            // selected cannot be deleted.
            SelectObject(dc, old);
        }
        DeleteDC(dc);
        EXPECT_GT(differing, 0);
        DeleteObject(pictures[0]);
        DeleteObject(pictures[1]);
    }
}

// Message 5498 opens the export run, 5503 asks about one record at a time, and 5499 ends the run.
// The section judges records only between the first and the last.
TEST(UrlSectionMessages, AnExportRunLeavesTheLetterTabDividersOutAndEndsWithTheRun) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    BackTable table = section->sectionTable;
    book.Put(table, "Apple", "http://apple.example/");
    book.Put(table, "Mango", "http://mango.example/");
    UrlExportBeginRequest begin = {0, section};
    ASSERT_NE(book.Raise(5498, (LPARAM)&begin), PUMP_FAIL);
    // The request went in with flags 0, so the 1 was put there by the section.
    EXPECT_EQ(begin.flags, 1u);
    // Every record of the table as the exporter walks it: a card is taken, a divider is not.
    std::vector<std::string> taken;
    int dividers = 0;
    // Positions in the index start at 1, and the first one that gives no record ends the walk.
    for (long at = 1;; ++at) {
        BackRecord r = BackRecOpenAt(table, URL_F_TITLE_INDEX, at);
        if (r <= 0) break;
        // The -7 is neither of the two answers. A request nobody judges keeps it, which tells "not
        // answered" from 0, left out, and 1, taken.
        UrlExportRecordRequest request = {-7, r};
        EXPECT_NE(book.Raise(5503, (LPARAM)&request), PUMP_FAIL);
        if (UrlIsPlaceholder(r)) {
            ++dividers;
            EXPECT_EQ(request.include, 0) << "divider at " << at;
        } else {
            EXPECT_EQ(request.include, 1);
            if (request.include == 1) taken.push_back(BackFieldGetText(r, URL_F_TITLE, 0));
        }
        BackRecClose(r, 0);
    }
    EXPECT_GT(dividers, 20) << "a letter tab per letter and the header";
    // The walk follows the title index, so the cards arrive in title order.
    EXPECT_EQ(taken, (std::vector<std::string>{"Apple", "Mango"}));

    // A record of another table is not this section's to judge.
    BackTable other = BackTableOpen(book.File(), "Url Options");
    ASSERT_GT(other, 0);
    // The record is created in the options table only to be asked about, and is closed without
    // being written.
    BackRecord foreign = BackRecCreate(other);
    ASSERT_GT(foreign, 0);
    UrlExportRecordRequest elsewhere = {-7, foreign};
    book.Raise(5503, (LPARAM)&elsewhere);
    EXPECT_EQ(elsewhere.include, -7);
    BackRecClose(foreign, 0);
    BackTableClose(other, 0);

    // The run's end takes the filter away.
    book.Raise(5499, 0);
    // Any record of the section's table would do here: during the run it would get 0 or 1, so a -7
    // that stays shows that the filter is gone.
    BackRecord divider = BackRecOpenAt(table, URL_F_TITLE_INDEX, 1);
    ASSERT_GT(divider, 0);
    UrlExportRecordRequest after = {-7, divider};
    book.Raise(5503, (LPARAM)&after);
    EXPECT_EQ(after.include, -7);
    BackRecClose(divider, 0);
}

TEST(UrlSectionMessages, ABookFileAttachedLeavesTheSectionAsItWas) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    UrlSectionState* state = UrlGetState(section);
    book.Put(section->sectionTable, "Apple");
    ASSERT_TRUE(UrlBuildTabs(section->sectionTable, state));
    // The head node's address is kept, not a copy of the list. The check below asks for the same
    // node, so tabs thrown away and built anew would not do, even with equal letters and counts.
    UrlTabNode* before = state->tabLists[UrlTabSlot(state->sortIndex)];
    ASSERT_TRUE(before);
    const int pages = section->pageCount;
    int result = -1;
    // A raised error travels as a CTesException pointer. Catching it here reports the error code
    // and lets the remaining checks run.
    try {
        result = book.Raise(PUMP_MSG_FILE_OPENED, 0, 0);
    } catch (CTesException*) {
        ADD_FAILURE() << "raised " << UtilGetErrorCode();
    }
    // The result started at -1, so the 1 comes from the answer to the message.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(state->tabLists[UrlTabSlot(state->sortIndex)], before);
    EXPECT_EQ(section->pageCount, pages);
}

// Every candidate has the stored card's title, so the compared fields alone decide. With the check
// on, one difference in account, address, note, categories or field 1 is enough for the card to be
// taken.
TEST(UrlImport, ARecordIsSkippedAsADuplicateOnlyWhenEveryComparedFieldIsTheSame) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    BackTable table = section->sectionTable;
    // The card already in the book.
    struct Card {
        const char* account;
        const char* address;
        const char* note;
        const char* categories;
        int32_t field1;
    };
    const Card kStored = {"me", "www.avocado.example", "ripe", "Food", 0};
    // Fills the stored card and every candidate in the same way, so two cards differ only where
    // their Card values do.
    auto fill = [](BackRecord r, const Card& c) {
        const int16_t tab = 0;
        BackFieldSet(r, URL_F_CURRENT_TAB, &tab, 1);
        BackFieldSetText(r, URL_F_TITLE, 0, "Avocado", -1);
        BackFieldSetText(r, URL_F_ACCOUNT, 0, c.account, -1);
        BackFieldSetText(r, URL_F_ADDRESS, 0, c.address, -1);
        BackFieldSetText(r, URL_F_NOTE, 0, c.note, -1);
        BackFieldSetText(r, URL_F_CATEGORIES, 0, c.categories, -1);
        BackFieldSet(r, 1, &c.field1, 1);
    };
    {
        // The helper sets only title, address and account. The other fields are filled in a second
        // write run, with the card locked, so that the stored card is complete before the import
        // begins.
        BackRecord stored = book.Add(table, "Avocado", kStored.address, kStored.account);
        ASSERT_GT(stored, 0);
        ASSERT_TRUE(BackTableBeginWrite(table));
        ASSERT_TRUE(BackRecLock(stored));
        fill(stored, kStored);
        ASSERT_TRUE(BackRecWrite(stored, 1));
        ASSERT_TRUE(BackTableEndWrite(table, 1));
        BackRecClose(stored, 0);
    }
    // The book's category list, which an accepted card's new categories join.
    bool open = false;
    // A book without a category list may answer with FALSE or by raising an error. Both count as
    // not open, and the list is then created first and opened after that.
    try {
        open = CatOpenTable(book.Hwnd(), book.File()) != FALSE;
    } catch (CTesException*) {
        open = false;
    }
    if (!open) {
        UtilClearError();
        ASSERT_TRUE(CatCreateRecord(book.File())) << UtilGetErrorCode();
        ASSERT_TRUE(CatOpenTable(book.Hwnd(), book.File())) << UtilGetErrorCode();
    }
    UrlImportBeginRequest begin{section, 0};
    // Message 5504 starts the import, 5509 offers one record at a time, and 5505 ends it. The
    // category table has to be open by now, because the names of accepted cards go there.
    ASSERT_NE(book.Raise(5504, (LPARAM)&begin), PUMP_FAIL);
    struct Case {
        const char* what;
        Card card;
        int32_t checkDuplicates;
        int32_t taken;
    };
    // The first two rows offer the very same card, and only the check switch differs: with 1 it is
    // skipped, with 0 it is taken.
    const Case kCases[] = {
        {"the same card", kStored, 1, 0},
        {"the same card, duplicates allowed", kStored, 0, 1},
        {"another account", {"you", "www.avocado.example", "ripe", "Food", 0}, 1, 1},
        {"another address", {"me", "www.avocado.test", "ripe", "Food", 0}, 1, 1},
        {"another note", {"me", "www.avocado.example", "unripe", "Food", 0}, 1, 1},
        {"other categories", {"me", "www.avocado.example", "ripe", "Fruit", 0}, 1, 1},
        {"another field 1", {"me", "www.avocado.example", "ripe", "Food", 1}, 1, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(BackTableBeginWrite(table));
        BackRecord r = BackRecCreate(table);
        ASSERT_GT(r, 0);
        fill(r, c.card);
        int32_t taken = 0;
        // The verdict comes back through the pointer to taken. The record itself stays in the
        // caller's hands, which must revert and close it.
        UrlImportEntryRequest entry{&taken, c.checkDuplicates, r};
        EXPECT_NE(book.Raise(5509, (LPARAM)&entry), PUMP_FAIL) << UtilGetErrorCode();
        EXPECT_EQ(taken, c.taken);
        BackRecRevert(r);  // nothing is kept: each case meets the one stored card
        BackRecClose(r, 0);
        ASSERT_TRUE(BackTableEndWrite(table, 1));
    }
    EXPECT_NE(book.Raise(5505, 0), PUMP_FAIL);
    // The candidate with "Fruit" was reverted, yet its category stays in the list: names are added
    // on acceptance and do not depend on the card being kept.
    EXPECT_TRUE(CatExists(book.Hwnd(), "Fruit")) << "an accepted card's new category joins the book's list";
    // The category table was opened by this test, directly or after the list was created, so it is
    // closed here too.
    CatCloseTable(book.Hwnd());
}

// Side 0 is the left page, side 1 the right one. An empty page has no bar. The menus go on the
// left page if it is in use, else on the right one; a right page beside a used left one has a bar
// without menus.
TEST(UrlPageBars, TheButtonsStandOnTheLeftPageOrOnTheRightOneWhenTheLeftIsEmpty) {
    struct Case {
        int side;
        bool leftEmpty, rightEmpty;
        int view;
        BOOL hideSort;
        UrlPanePlan plan;
    };
    // The strip flags are 2 on the left page when both are in use, 4 on a page that stands alone,
    // and 0 on the right page beside a used left one. The list view adds the list pane, and hiding
    // the sort removes only the sort menu.
    const Case kCases[] = {
        {0, false, false, URL_VIEW_ONE_CARD, FALSE, {true, true, false, true, 2}},
        {0, false, true, URL_VIEW_CARDS, FALSE, {true, true, false, true, 4}},
        {0, false, false, URL_VIEW_LIST, FALSE, {true, true, true, true, 2}},
        {0, false, false, URL_VIEW_LIST, TRUE, {true, true, true, false, 2}},
        {0, true, false, URL_VIEW_ONE_CARD, FALSE, {false, false, false, false, 4}},
        {1, false, false, URL_VIEW_ONE_CARD, FALSE, {true, false, false, false, 0}},
        {1, true, false, URL_VIEW_LIST, FALSE, {true, true, true, true, 4}},
        {1, false, true, URL_VIEW_ONE_CARD, FALSE, {false, false, false, false, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " left empty " << c.leftEmpty << " right empty "
                                        << c.rightEmpty << " view " << c.view << " hide sort " << c.hideSort);
        UrlPanePlan plan = UrlPlanPanes(c.side, c.leftEmpty, c.rightEmpty, c.view, c.hideSort);
        EXPECT_EQ(plan.bar, c.plan.bar);
        EXPECT_EQ(plan.viewMenu, c.plan.viewMenu);
        EXPECT_EQ(plan.listPane, c.plan.listPane);
        EXPECT_EQ(plan.sortMenu, c.plan.sortMenu);
        // Without a bar the strip flags have no meaning, so the values in those rows are only
        // fillers and are not compared.
        if (plan.bar) {
            EXPECT_EQ(plan.stripFlags, c.plan.stripFlags);
        }
    }
}

TEST(UrlPageBars, TheViewAndSortMenusOfferTheSectionsViewsAndSorts) {
    TesUrlBook book;
    // The list view's item is named as every section's list view is (string 55000).
    char list[256] = "";
    // The text is read from the resource library and not written out here, so a change of its
    // wording there does not break the test.
    ASSERT_GT(LoadStringA(UtilGetResourceModule(), 55000, list, sizeof list), 0);
    EXPECT_EQ(UrlViewMenuLabels(), (std::vector<std::string>{"&One card", "&Cards", list}));
    // The labels stand in the order of the sort option's values: 0 for title, 1 for address and 2
    // for category. The ampersand marks the key that picks the item.
    EXPECT_EQ(UrlSortMenuLabels(), (std::vector<std::string>{"By &Title", "By &Web Address", "By &Category"}));
}

// The position is the total width of the tabs hidden on the left, and dx is how far the tabs move,
// negative to the left. With tabs 0 and 1 hidden the position is 40 + 55 = 95.
TEST(UrlCardTabScroll, EachStepMovesTheTabsByOneTabAndStopsAtEitherEnd) {
    const int widths[3] = {40, 55, 70};
    struct Case {
        BOOL forward;
        int dx;
        int position;
        int firstVisible;
    };
    // From the start: back does nothing, forward twice, a third forward stops at the last tab,
    // then back twice and a third back stops at the first.
    const Case kSteps[] = {
        {FALSE, 0, 0, 0},    {TRUE, -40, 40, 1}, {TRUE, -55, 95, 2}, {TRUE, 0, 95, 2},
        {FALSE, 55, 40, 1},  {FALSE, 40, 0, 0},  {FALSE, 0, 0, 0},
    };
    int first = 0, position = 0;
    int n = 0;
    for (const Case& c : kSteps) {
        SCOPED_TRACE(n++);
        // The first visible tab is updated through the pointer, but the position is only returned.
        // The caller has to store it and pass it in with the next step, or the two drift apart.
        UrlTabScrollStep step = UrlStepCardTabs(widths, 3, &first, position, c.forward);
        EXPECT_EQ(step.dx, c.dx);
        EXPECT_EQ(step.position, c.position);
        EXPECT_EQ(first, c.firstVisible);
        position = step.position;
    }
}

TEST(UrlCardTabScroll, TheScrollersArrowsMoveANarrowCardsTabsAndDisableAtTheEnds) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    UrlSectionState* state = UrlGetState(section);
    HWND w = book.Hwnd();
    // A card's parts are built, measured and released by handlers of these events, so they are
    // registered on the window before any object is created.
    PumpAddObjectTypeEvent(w, ELEM_TYPE_BLOCK, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, RenderBuildChildrenOnCreate);
    PumpAddObjectTypeEvent(w, ELEM_TYPE_BLOCK, PUMP_APPEND, PUMP_MSG_MEASURE, RenderRelayoutChildren);
    PumpAddObjectTypeEvent(w, ELEM_TYPE_BLOCK, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, RenderReleaseRow);
    PumpAddObjectTypeEvent(w, ELEM_TYPE_ELEMENT, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, RenderObjectSetup);
    PumpAddObjectTypeEvent(w, ELEM_TYPE_ELEMENT, PUMP_APPEND, PUMP_MSG_MEASURE, RenderTextElementPaint);
    // The pager makes its arrows as the book window's pagers do.
    PumpAddObjectTypeEvent(w, BOOK_CLASS_PAGER, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, BookCreateMoreBelowButton);
    struct PumpObjectAttributes a = {};
    a.type = 9001;
    a.id = 0x80000222;
    // The page is 120 wide, from 100 to 220. That is too narrow for the card's three tabs, which
    // is what makes the card add a pager.
    a.rect = {100, 0, 220, 600};
    PumpObject* page = PumpAppendChildObject(w, nullptr, &a, nullptr, nullptr);
    ASSERT_TRUE(page);
    // The card is built from these values of the section state, so they have to be set before
    // UrlAddCard is called.
    state->cardHeight = 300;
    state->options.viewMode = URL_VIEW_CARDS;
    state->options.foregroundTab = 1;
    BackRecord r = book.Add(section->sectionTable, "Narrow", "http://www.example.com/x");
    RECT rect = {100, 0, 220, 600};
    PumpObject* card = UrlAddCard(w, r, 1, state, page, &rect, 5, FALSE);
    ASSERT_TRUE(card);
    PumpObject* pager = nullptr;
    for (PumpObject* c = card->firstChild; c; c = c->next)
        if (c->attributes->type == BOOK_CLASS_PAGER) pager = c;
    ASSERT_TRUE(pager) << "three tabs do not fit a card 120 wide";
    // The pager keeps its scroll state, with both arrows, in the third slot of its kind data. The
    // pointer is of use only until the card is removed.
    auto* scroll = (ScrollState*)pager->attributes->kindData[2];
    ASSERT_TRUE(scroll && scroll->backButton && scroll->forwardButton);
    // The flag is read from the arrow at each call, so the answer follows the clicks made in
    // between.
    auto disabled = [](PumpObject* arrow) { return (arrow->attributes->flags & BOOK_OBJ_DISABLED) != 0; };
    EXPECT_TRUE(disabled(scroll->backButton)) << "nothing lies to the left at first";
    EXPECT_FALSE(disabled(scroll->forwardButton));

    // The tabs from left to right, as the strip lays them.
    auto lefts = [&] {
        std::vector<std::pair<int, int>> out;  // kind, left
        for (int kind = 0; kind < 4; ++kind)
            if (PumpObject* tab = UrlFindCardTab(w, card, kind)) out.push_back({kind, (int)tab->attributes->rect.left});
        return out;
    };
    const std::vector<std::pair<int, int>> start = lefts();
    ASSERT_EQ(start.size(), 3u);  // general, account details, custom
    // Kinds 0, 2 and 3 stand in that order; the first goes out of sight first.
    const int firstWidth = start[1].second - start[0].second;
    ASSERT_GT(firstWidth, 16);
    // The click goes straight to the arrow's handlers as an object event, so no mouse position or
    // hit test is involved.
    auto click = [&](PumpObject* arrow) {
        PumpMsg m = {};
        m.window = w;
        m.message = PUMP_MSG_BUTTON_CLICK;
        return PumpSendObjectEvent(w, arrow, &m, 0);
    };
    ASSERT_NE(click(scroll->forwardButton), PUMP_FAIL) << UtilGetErrorCode();
    std::vector<std::pair<int, int>> moved = lefts();
    ASSERT_EQ(moved.size(), start.size());
    // All the tabs move by the same distance, including the one now out of sight: it keeps its
    // object and merely lies further left.
    for (size_t i = 0; i < moved.size(); ++i)
        EXPECT_EQ(moved[i].second, start[i].second - firstWidth) << "kind " << moved[i].first;
    EXPECT_FALSE(disabled(scroll->backButton));
    // On the screen the tab gone out of sight is cut at the strip's left edge: nothing of its
    // grey face lies on the page beside the card.
    PumpObject* area = PumpGetChildObjectFromID(w, card, URL_ID_TAB_AREA);
    ASSERT_TRUE(area);
    const RECT strip = area->attributes->rect;
    PumpObject* gone = UrlFindCardTab(w, card, 0);
    ASSERT_TRUE(gone);
    // This makes sure there is something to cut off. If the tab did not reach well past the card's
    // left edge, the count of zero below would prove nothing.
    ASSERT_LT(gone->attributes->rect.left, card->attributes->rect.left - 10) << "the first tab now starts left of the card";
    TesCanvas screen(400, 300);
    ASSERT_NE(PumpPaintWindow(w, screen.Dc(), nullptr, nullptr), 0);
    // The area runs from the hidden tab's left edge to the card's left edge, at the height of the
    // strip. Grey found there would be a part of the tab drawn outside the card.
    const RECT beside = {gone->attributes->rect.left, strip.top, card->attributes->rect.left, strip.bottom};
    EXPECT_EQ(screen.CountColour(RGB(192, 192, 192), beside), 0);
    // The strip is taken a little smaller on three sides, so that what is drawn along its edges
    // does not enter the count. The zero beside the card then cannot come from a window that
    // painted nothing.
    const RECT inside = {strip.left + 2, strip.top + 4, strip.right - 2, strip.bottom};
    EXPECT_GT(screen.CountColour(RGB(192, 192, 192), inside), 20) << "the tabs in sight are drawn";

    // Forward until it stops, then back to where the tabs began.
    for (int i = 0; i < 4 && !disabled(scroll->forwardButton); ++i) ASSERT_NE(click(scroll->forwardButton), PUMP_FAIL);
    EXPECT_TRUE(disabled(scroll->forwardButton));
    for (int i = 0; i < 4 && !disabled(scroll->backButton); ++i) ASSERT_NE(click(scroll->backButton), PUMP_FAIL);
    EXPECT_TRUE(disabled(scroll->backButton));
    // Steps forward and back have to cancel out to the pixel, so the whole list of positions is
    // compared with the one from the start.
    EXPECT_EQ(lefts(), start);
    // The card goes before the page it lies on, and the record is closed only when the card
    // showing it is gone.
    PumpRemoveObject(w, card);
    PumpRemoveObject(w, page);
    BackRecClose(r, 0);
}

}  // namespace
