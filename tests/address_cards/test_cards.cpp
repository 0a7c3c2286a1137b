// Cards on a real window from real Address records: which layout an entry gets and when its
// stored page is brought in line, the address block's suffix comma, the page tabs a card
// offers, tabs wider than the card, clicking a page tab, and how the tabs look.
#include <gtest/gtest.h>

#include <limits.h>

#include <algorithm>
#include <string>
#include <vector>

#include "card_fixture.h"
#include "framework_window.h"
#include "pixels.h"
#include "render/elements.h"
#include "render/stock.h"
#include "sections/address/address_columns.h"
#include "sections/address/address_formats.h"
#include "sections/listview/list_view.h"

namespace {

// Pages 0, 3 and 4 take the business layouts, 1, 5 and 6 the home ones, and page 2 those without
// an address. Page 2 has no medium form, so modes 2 and 3 share the small one, and in mode 4 it
// borrows the business list. A page or mode outside the known range gives ADDR_LAYOUT_NONE, which
// differs from the empty layout of mode 5.
TEST(CardLayouts, DisplayedPageAndViewModeChooseTheLayout) {
    struct Row {
        int page, mode;
        AddrLayoutKind kind;
    } rows[] = {
        {0, 0, ADDR_LAYOUT_BUSINESS_FULL},   {4, 1, ADDR_LAYOUT_BUSINESS_FULL},  {3, 2, ADDR_LAYOUT_BUSINESS_MEDIUM},
        {0, 3, ADDR_LAYOUT_BUSINESS_SMALL},  {0, 4, ADDR_LAYOUT_BUSINESS_LIST},  {0, 5, ADDR_LAYOUT_EMPTY},
        {1, 0, ADDR_LAYOUT_HOME_FULL},       {5, 2, ADDR_LAYOUT_HOME_MEDIUM},    {6, 3, ADDR_LAYOUT_HOME_SMALL},
        {1, 4, ADDR_LAYOUT_HOME_LIST},       {6, 5, ADDR_LAYOUT_EMPTY},          {2, 1, ADDR_LAYOUT_NO_ADDRESS_FULL},
        {2, 2, ADDR_LAYOUT_NO_ADDRESS_SMALL}, {2, 3, ADDR_LAYOUT_NO_ADDRESS_SMALL}, {2, 4, ADDR_LAYOUT_BUSINESS_LIST},
        {2, 5, ADDR_LAYOUT_EMPTY},           {7, 1, ADDR_LAYOUT_NONE},           {0, 6, ADDR_LAYOUT_NONE},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AddrLayoutFor(row.page, row.mode), row.kind) << "page " << row.page << " mode " << row.mode;
    // Groups have no empty layout: mode 5 gives the small one, the same as mode 3.
    struct GroupRow {
        int mode;
        AddrLayoutKind kind;
    } groups[] = {{0, ADDR_LAYOUT_GROUP_FULL},   {1, ADDR_LAYOUT_GROUP_FULL}, {2, ADDR_LAYOUT_GROUP_MEDIUM},
                  {3, ADDR_LAYOUT_GROUP_SMALL},  {4, ADDR_LAYOUT_GROUP_LIST}, {5, ADDR_LAYOUT_GROUP_SMALL}};
    for (const GroupRow& g : groups) EXPECT_EQ(AddrGroupLayoutFor(g.mode), g.kind) << g.mode;
}

// Rules 0 and 1 force that page onto an ordinary entry: stored 5 becomes 0 under rule 0, and
// stored 0 becomes 1 under rule 1. Rule 2 keeps the stored page. A group keeps its stored page
// under rule 1 too, since its layout depends on the view mode alone.
TEST(CardLayouts, StoredPageIsBroughtInLineExceptForGroups) {
    TesCardBook book;
    struct Row {
        int rule, mode;
        short stored;
        bool group;
        short after;
        AddrLayoutKind kind;
    } rows[] = {
        {1, 1, 0, false, 1, ADDR_LAYOUT_HOME_FULL},
        {0, 2, 5, false, 0, ADDR_LAYOUT_BUSINESS_MEDIUM},
        {2, 4, 2, false, 2, ADDR_LAYOUT_BUSINESS_LIST},
        {1, 1, 3, true, 3, ADDR_LAYOUT_GROUP_FULL},
        {2, 5, 0, true, 0, ADDR_LAYOUT_GROUP_SMALL},
    };
    for (const Row& row : rows) {
        book.View().options.addressShown = row.rule;
        book.View().options.viewMode = row.mode;
        TesContact c;
        c.last = "Smith";
        c.selector = row.stored;
        c.group = row.group;
        BackRecord r = book.Add(c);
        ASSERT_TRUE(AddrSelectCardLayout(r, &book.View(), FALSE));
        // Compares the table of rows that the view was given, so two kinds sharing one table would
        // pass for each other here.
        EXPECT_EQ(book.View().cardLayout, AddrLayoutRows(row.kind)) << "rule " << row.rule << " mode " << row.mode;
        EXPECT_EQ(book.StoredSelector(r), row.after) << "rule " << row.rule << " stored " << row.stored;
        BackRecClose(r, 0);
    }
}

// The commas an address block shows.
int Commas(TesCardBook& book, PumpObject* card) {
    int commas = 0;
    // Looks inside the address blocks only, so a comma elsewhere on the card, as in a name line,
    // does not count.
    for (PumpObject* block : book.OfType(card, ADDR_TYPE_ADDRESS_BLOCK))
        for (PumpObject* e : book.OfType(block, ELEM_TYPE_ELEMENT)) {
            const ElementTemplate* row = RenderGetObjectRow(e->attributes);
            // The format field holds either a small number or a pointer to text. Values up to
            // 0xFFFF are ruled out before lstrcmpA, which would otherwise read from a number as if
            // it were an address. The order of the tests in this condition therefore matters, as
            // does the check that the element has a row.
            if (row && row->kind == 7 && row->format > 0xFFFF && !lstrcmpA((const char*)row->format, ",")) ++commas;
        }
    return commas;
}

// "Jr" gives 2, one comma for the city and one for the suffix, while "III", "2nd" and an empty
// suffix leave the city's alone. This is AddrSuffixNeedsComma seen through a whole card.
TEST(CardAddressBlock, RomanSuffixJoinsWithoutACommaAndJrKeepsIt) {
    TesCardBook book(1);
    struct Row {
        const char* suffix;
        int commas;  // the city's comma is always there
    } rows[] = {{"III", 1}, {"Jr", 2}, {"", 1}, {"2nd", 1}};
    for (const Row& row : rows) {
        TesContact c;
        c.last = "Smith";
        c.first = "John";
        c.suffix = row.suffix;
        c.country = "United States";
        c.city = "Springfield";
        BackRecord r = book.Add(c);
        PumpObject* card = book.Card(r);
        ASSERT_NE(card, nullptr) << row.suffix;
        // With a second block the city's comma would be counted twice and the expected numbers
        // would no longer hold.
        ASSERT_EQ(book.OfType(card, ADDR_TYPE_ADDRESS_BLOCK).size(), 1u);
        EXPECT_EQ(Commas(book, card), row.commas) << "suffix " << row.suffix;
        // The card goes before its record is closed, and the next pass starts with a page that has
        // no card from this one.
        PumpRemoveObject(book.Hwnd(), card);
        BackRecClose(r, 0);
    }
}

// Returns the IDs in tree order, where a later object lies above an earlier one, so the last ID
// belongs to the tab on top. An ID is ADDR_ID_PAGE_TAB plus the selector.
std::vector<UINT> TabIds(TesCardBook& book, PumpObject* card) {
    std::vector<UINT> ids;
    for (PumpObject* tab : book.OfType(card, ADDR_TYPE_PAGE_TAB)) ids.push_back(tab->attributes->id);
    return ids;
}

// Without flags a card offers selectors 0 to 2. From selector 3 on, flag n - 1 decides: {1, 1, 0,
// 1, 0, 0, 1} leaves out 3 and offers 4. In the last row flag 0 is off, which removes selectors 3
// to 6 although their own flags are set. The shown tab moves to the end and the others keep their
// order.
TEST(CardPageTabs, ACardOffersTheEntrysPagesWithTheShownOneOnTop) {
    TesCardBook book(1);
    struct Row {
        std::vector<short> flags;
        short selector;
        std::vector<UINT> ids;  // in tree order: the shown tab last
    } rows[] = {
        {{}, 0, {0x81000401, 0x81000402, 0x81000400}},
        {{1, 1, 1, 0, 0, 0, 1}, 1, {0x81000400, 0x81000402, 0x81000403, 0x81000401}},
        {{1, 1, 0, 1, 0, 0, 1}, 4, {0x81000400, 0x81000401, 0x81000402, 0x81000404}},
        {{0, 1, 1, 1, 1, 1, 1}, 2, {0x81000400, 0x81000401, 0x81000402}},
    };
    // Rule 2 shows the stored page. Under rule 0 or 1 the selector of each row would be
    // overwritten and the tab on top would not follow it.
    book.View().options.addressShown = 2;
    for (const Row& row : rows) {
        TesContact c;
        c.last = "Jones";
        c.selector = row.selector;
        c.visibleTabs = row.flags;
        BackRecord r = book.Add(c);
        PumpObject* card = book.Card(r);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(TabIds(book, card), row.ids) << "selector " << row.selector;
        PumpRemoveObject(book.Hwnd(), card);
        BackRecClose(r, 0);
    }
}

TEST(CardPageTabs, TabsWiderThanTheCardGetArrowsAndANarrowerStrip) {
    // The page is 200 pixels wide, too narrow for seven tabs. The second book below shows the same
    // contact at 600, so the width is the one difference between them.
    TesCardBook book(1, 200, 400);
    TesContact c;
    c.last = "Wide";
    c.visibleTabs = {1, 1, 1, 1, 1, 1, 1};
    BackRecord r = book.Add(c);
    PumpObject* card = book.Card(r);
    ASSERT_NE(card, nullptr);
    PumpObject* strip = PumpGetChildObjectFromID(book.Hwnd(), card, ADDR_ID_TAB_STRIP);
    ASSERT_NE(strip, nullptr);
    // The strip holds two things side by side: this object with the tabs, and the arrows when they
    // are needed. The tabs' right edge therefore moves in by the width of the arrows, while the
    // strip itself keeps its full width.
    PumpObject* tabs = PumpGetChildObjectFromID(book.Hwnd(), strip, ADDR_ID_CARD_HEADER);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(book.OfType(strip, 22).size(), 1u) << "the arrows";
    EXPECT_EQ(tabs->attributes->rect.right, strip->attributes->rect.right - ADDR_TAB_PAGER_WIDTH);
    PumpRemoveObject(book.Hwnd(), card);

    TesCardBook roomy(1, 600, 400);
    BackRecord r2 = roomy.Add(c);
    PumpObject* wideCard = roomy.Card(r2);
    ASSERT_NE(wideCard, nullptr);
    EXPECT_TRUE(roomy.OfType(wideCard, 22).empty()) << "tabs that fit get no arrows";
    PumpRemoveObject(roomy.Hwnd(), wideCard);
    BackRecClose(r2, 0);
    BackRecClose(r, 0);
}

// Calls the handler directly with a made-up button press, so no mouse position or message loop is
// involved. The result tells whether the click was used: PUMP_HANDLED after a switch,
// PUMP_CONTINUE when the tab is already shown.
int Click(TesCardBook& book, PumpObject* tab) {
    PumpMsg msg = PumpMsg();
    msg.window = book.Hwnd();
    msg.message = WM_LBUTTONDOWN;
    return AddrOnPageTabClick(&msg, tab, tab->attributes);
}

TEST(CardPageTabs, ClickingAnotherTabStoresItsPageAndTellsTheBook) {
    TesCardBook book(1);
    // The recorder has to listen before the first click, because the test also counts on no
    // message being sent for the tab already shown.
    TesEventRecorder recorder(book.Hwnd());
    recorder.Listen(ADDR_MSG_PAGE_TAB_CHOSEN);
    TesContact c;
    c.last = "Clicker";
    c.visibleTabs = {1, 1, 1, 0, 0, 0, 1};
    BackRecord r = book.Add(c);
    PumpObject* card = book.Card(r);
    ASSERT_NE(card, nullptr);

    PumpObject* shown = AddrFindPageTab(book.Hwnd(), card, 0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Click(book, shown), PUMP_CONTINUE) << "the shown tab does nothing";
    EXPECT_EQ(recorder.Count(ADDR_MSG_PAGE_TAB_CHOSEN), 0u);
    // The page was 0 and stays 0. Writing it again would mark the record as modified for nothing.
    EXPECT_FALSE(BackRecIsModified(r)) << "and writes nothing";

    PumpObject* home = AddrFindPageTab(book.Hwnd(), card, 1);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(Click(book, home), PUMP_HANDLED);
    EXPECT_EQ(book.StoredSelector(r), 1) << "the new page is stored";
    ASSERT_EQ(recorder.Count(ADDR_MSG_PAGE_TAB_CHOSEN), 1u);
    // The message carries the object ID of the chosen tab, not the bare selector: ADDR_ID_PAGE_TAB
    // + 1.
    EXPECT_EQ(recorder.Events()[0].wParam, (WPARAM)0x81000401);
    EXPECT_EQ(book.View().cardLayout, AddrLayoutRows(ADDR_LAYOUT_HOME_FULL));
    // The switch replaces the card's face, so it is looked up by ID again after the click.
    PumpObject* face = PumpGetChildObjectFromID(book.Hwnd(), card, ADDR_ID_CARD_FACE);
    ASSERT_NE(face, nullptr);
    // The first child is painted first. A face added at the end of the children would cover the
    // tabs.
    EXPECT_EQ(card->firstChild, face) << "the new face lies under the tabs";
    PumpRemoveObject(book.Hwnd(), card);
    BackRecClose(r, 0);
}

// A switch has to be all or nothing: if the entry can't be written, the order of the tabs, the
// page named in their records, the stored page and the message to the book must all stay as they
// were. Otherwise the strip would name one page while the card shows another.
TEST(CardPageTabs, AClickOnAnEntryInUseElsewhereLeavesTheStripAsItWas) {
    TesCardBook book(1);
    TesEventRecorder recorder(book.Hwnd());
    recorder.Listen(ADDR_MSG_PAGE_TAB_CHOSEN);
    TesContact c;
    c.last = "Busy";
    c.visibleTabs = {1, 1, 1, 0, 0, 0, 1};
    BackRecord r = book.Add(c);
    PumpObject* card = book.Card(r);
    ASSERT_NE(card, nullptr);
    const std::vector<UINT> before = TabIds(book, card);
    ASSERT_EQ(before.back(), 0x81000400u) << "the shown tab lies on top";
    ASSERT_TRUE(book.HoldElsewhere(r)) << "another user holds the entry";

    PumpObject* home = AddrFindPageTab(book.Hwnd(), card, 1);
    ASSERT_NE(home, nullptr);
    // The result is not checked, because what counts here is the state left behind.
    Click(book, home);
    EXPECT_EQ(TabIds(book, card), before) << "the clicked tab did not come to the top";
    for (PumpObject* tab : book.OfType(card, ADDR_TYPE_PAGE_TAB)) {
        auto* record = (AddrPageTabRecord*)tab->attributes->kindData[2];
        ASSERT_NE(record, nullptr);
        // Each tab keeps its own copy of the shown page in its record, so one tab updated too
        // early would be out of step with the rest. The loop therefore looks at all of them, not
        // just the clicked one.
        EXPECT_EQ(record->displayed, 0) << "tab " << record->selector << " still names the shown page";
    }
    EXPECT_EQ(book.StoredSelector(r), 0);
    EXPECT_EQ(recorder.Count(ADDR_MSG_PAGE_TAB_CHOSEN), 0u);

    // Once the other user lets go, the same click switches.
    book.ReleaseElsewhere();
    // Uses the same tab object as before, so the failed click must not have rebuilt the strip.
    EXPECT_EQ(Click(book, home), PUMP_HANDLED);
    EXPECT_EQ(book.StoredSelector(r), 1);
    EXPECT_EQ(TabIds(book, card).back(), 0x81000401u);
    PumpRemoveObject(book.Hwnd(), card);
    BackRecClose(r, 0);
}

// Names are stored by page and tabs are numbered by selector, and the two orders differ. Selectors
// 0 and 1 read names 0 and 1, selector 2 reads name 6, and selectors 3 to 6 read names 2 to 5. So
// selector 3 is labelled "Branch", the name at position 2, and selector 2 is labelled "Notes".
TEST(CardPageTabs, EachTabReadsTheEntrysOwnNameForItsPage) {
    TesCardBook book(1);
    // The entry's names by page 0..6 (page 6 is the one without an address, selector 2).
    const std::vector<const char*> names = {"Office", "House", "Branch", "Depot", "Cottage", "Flat", "Notes"};
    struct Row {
        std::vector<const char*> names;
        std::vector<std::string> labels;  // by selector 0..6
    } rows[] = {
        {names, {"Office", "House", "Notes", "Branch", "Depot", "Cottage", "Flat"}},
        // A page without a name of its own takes its default name.
        {{"Office", "House", "", "Depot", "", "Flat", ""},
         {"Office", "House", "Personal", "Business 2", "Depot", "Home 2", "Flat"}},
    };
    for (const Row& row : rows) {
        TesContact c;
        c.last = "Names";
        c.visibleTabs = {1, 1, 1, 1, 1, 1, 1};
        c.tabNames = row.names;
        BackRecord r = book.Add(c);
        PumpObject* card = book.Card(r);
        ASSERT_NE(card, nullptr);
        int seen = 0;
        for (PumpObject* tab : book.OfType(card, ADDR_TYPE_PAGE_TAB)) {
            auto* record = (AddrPageTabRecord*)tab->attributes->kindData[2];
            ASSERT_NE(record, nullptr);
            const int selector = (int)(tab->attributes->id - ADDR_ID_PAGE_TAB);
            EXPECT_EQ(record->label, row.labels[selector]) << "selector " << selector;
            ++seen;
        }
        // Proves that the loop met all seven tabs; the label checks above say nothing about a tab
        // that is missing.
        EXPECT_EQ(seen, 7);
        PumpRemoveObject(book.Hwnd(), card);
        BackRecClose(r, 0);
    }
}

TEST(CardPageTabs, ShownTabOpensIntoTheCardAndTheOthersCarryAPaleBand) {
    TesCardBook book(1);
    // The blue ground is a colour that the checks expect nowhere on a tab, so a pixel left
    // unpainted fails them.
    TesCanvas canvas(120, 40, RGB(0, 0, 255));
    RECT shown = {10, 5, 70, 25}, behind = {10, 5, 70, 25};
    ASSERT_TRUE(AddrDrawPageTab(book.Hwnd(), canvas.Dc(), &shown, "Home", TRUE));
    for (int x = shown.left + 1; x < shown.right - 3; ++x)
        EXPECT_EQ(canvas.Pixel(x, shown.bottom - 1), RGB(192, 192, 192)) << "bottom line at x " << x;
    EXPECT_EQ(canvas.CountColour(RGB(255, 255, 208), shown), 0);

    TesCanvas other(120, 40, RGB(0, 0, 255));
    ASSERT_TRUE(AddrDrawPageTab(book.Hwnd(), other.Dc(), &behind, "Home", FALSE));
    for (int x = behind.left + 2; x < behind.right - 3; ++x)
        EXPECT_EQ(other.Pixel(x, behind.top), RGB(255, 255, 208)) << "band at x " << x;
    EXPECT_EQ(other.Pixel(30, behind.top + 1), RGB(0, 0, 0)) << "the top line one pixel lower";
    EXPECT_EQ(other.Pixel(behind.left + 1, behind.bottom - 1), RGB(255, 255, 255)) << "no opening into the card";
    EXPECT_EQ(canvas.Pixel(shown.left + 1, shown.bottom - 1), RGB(192, 192, 192));
    EXPECT_EQ(other.Pixel(behind.right - 3, behind.bottom - 2), RGB(128, 128, 128)) << "the grey edge";
}

// The 40 pixel page is lower than a medium card needs, which reaches the floor of one card. Mode 1
// shows one card at any height.
TEST(CardMeasure, MeasuringLeavesNoCardAndAPageHoldsAtLeastOne) {
    struct Row {
        int mode, height;
        bool several;
    } rows[] = {{2, 600, true}, {3, 600, true}, {2, 40, false}, {1, 400, false}};
    for (const Row& row : rows) {
        TesCardBook book(row.mode, 400, row.height);
        // Starting from 0 makes sure that the size checked below comes from this measurement and
        // not from setting up the book.
        book.View().pageSize = 0;
        ASSERT_TRUE(AddrMeasureCardLayout(book.Hwnd(), &book.View())) << row.mode;
        EXPECT_GE(book.View().pageSize, 1);
        EXPECT_EQ(book.View().pageSize > 1, row.several) << "mode " << row.mode << " height " << row.height;
        EXPECT_TRUE(book.OfType(book.Page(), ADDR_TYPE_CARD).empty()) << "the measuring card is gone";
        if (row.several) {
            // The height kept is 5 less than the space a card takes, so 5 is added back for each:
            // a card of 60 is kept as 55 and counts as 60 again here.
            EXPECT_LE(book.View().pageSize * (book.View().cardHeight + 5), row.height)
                << "the cards of a page fit on it, each as tall as its rows";
        }
    }
}

// The lowest edge that any element under the object reaches.
int LowestElement(PumpObject* object) {
    int lowest = INT_MIN;
    for (PumpObject* child = object->firstChild; child; child = child->next) {
        const RECT& r = child->attributes->rect;
        // An empty rectangle says nothing about where something is drawn, so it is skipped, but
        // its children are still visited on the next line.
        if (!IsRectEmpty(&r)) lowest = std::max(lowest, (int)r.bottom);
        lowest = std::max(lowest, LowestElement(child));
    }
    return lowest;
}

TEST(CardMeasure, TheTelephoneAndEmailRowsOfACardWithValuesStayInsideItsFace) {
    // Every card of a page is as tall as the measured one, so the measure leaves room for the
    // taller lines of numbers and addresses that carry their dial and mail buttons.
    const char* fields = AddrDefaultVisibleFields(0);
    auto phone = [&](int slot, const char* text) {
        return TesContact::Item{ADDR_F_PHONE, AddrSlotItem(fields, ADDR_F_PHONE, slot), text};
    };
    auto mail = [&](int slot, const char* text) {
        return TesContact::Item{ADDR_F_EMAIL, AddrSlotItem(fields, ADDR_F_EMAIL, slot), text};
    };
    struct Row {
        int mode;
        const char* what;
        std::vector<TesContact::Item> items;
        size_t buttons;
    } rows[] = {
        {2, "medium, fax and e-mail", {phone(1, "555 0199"), mail(0, "lewis@example.org")}, 2},
        {2, "medium, every line", {phone(0, "555 0100"), phone(1, "555 0199"), mail(0, "lewis@example.org")}, 3},
        {3, "small, fax and e-mail", {phone(1, "555 0199"), mail(0, "lewis@example.org")}, 2},
        {3, "small, every line",
         {phone(0, "555 0100"), phone(1, "555 0199"), phone(2, "555 0123"), mail(0, "lewis@example.org")}, 4},
    };
    for (const Row& row : rows) {
        TesCardBook book(row.mode, 400, 600);
        book.View().pageSize = 0;
        // The height is measured before the contact exists, so it can't depend on the values that
        // are then put on the card.
        ASSERT_TRUE(AddrMeasureCardLayout(book.Hwnd(), &book.View())) << row.what;
        TesContact c;
        c.last = "Lewis";
        c.items = row.items;
        BackRecord r = book.Add(c);
        PumpObject* card = book.Card(r);
        ASSERT_NE(card, nullptr) << row.what;
        PumpObject* face = PumpGetChildObjectFromID(book.Hwnd(), card, ADDR_ID_CARD_FACE);
        ASSERT_NE(face, nullptr) << row.what;
        const RECT inside = face->attributes->rect;
        std::vector<PumpObject*> buttons = book.OfType(face, ADDR_TYPE_ACTION_BUTTON);
        EXPECT_EQ(buttons.size(), row.buttons) << row.what;
        // The comparison is strict: even a button ending exactly on the face's bottom edge fails,
        // since the frame needs that space.
        for (PumpObject* button : buttons)
            EXPECT_LT(button->attributes->rect.bottom, inside.bottom) << row.what << ": a button cut by the card's edge";
        EXPECT_LT(LowestElement(face), inside.bottom) << row.what << ": the last line runs over the card's frame";
        PumpRemoveObject(book.Hwnd(), card);
        BackRecClose(r, 0);
    }
}

TEST(CardMeasure, AListPageHoldsTheRowsThatFitOrEveryContact) {
    TesCardBook book(5, 400, 600);
    for (const char* last : {"Mills", "Baker", "Cole"}) {
        TesContact c;
        c.last = last;
        c.first = "Ada";
        BackRecClose(book.Add(c), 0);
    }
    AddrListView* list = AddrEnsureListView(book.Hwnd(), &book.View());
    ASSERT_NE(list, nullptr);
    // Taken from the index instead of assuming the three contacts added above, so records the book
    // may already hold do not upset the sums.
    const long records = BackIndexGetCount(book.Table(), 0);
    // A view option other than 0: every contact on one page.
    list->defaultOption = 1;
    book.View().pageSize = 0;
    ASSERT_TRUE(AddrMeasureCardLayout(book.Hwnd(), &book.View()));
    EXPECT_EQ(book.View().pageSize, records + 1000);
    // Option 0: the rows that fit under the list's header and new-entry row.
    list->defaultOption = 0;
    book.View().pageSize = 0;
    ASSERT_TRUE(AddrMeasureCardLayout(book.Hwnd(), &book.View()));
    // The row height follows from the font, so the limits below are worked out from it and not
    // written as fixed numbers.
    const int rowHeight = AddrListViewRowHeight(BookGetFontMetrics(book.Hwnd(), 57));
    ASSERT_GT(rowHeight, 0);
    EXPECT_GT(book.View().pageSize, 1);
    EXPECT_LT(book.View().pageSize, records + 1000);
    EXPECT_LE((book.View().pageSize + 2) * rowHeight, 600) << "the rows and the two leading ones fit the page";
    // Leaves a slack of two rows and 40 pixels. With rows of 20 pixels, the line above allows at
    // most 28 rows, as 30 * 20 = 600, and this one asks for at least 25, as 29 * 20 = 580 is more
    // than 560.
    EXPECT_GT((book.View().pageSize + 4) * rowHeight, 600 - 40) << "and no more than fit";
}

// The results fit the height less the scroll bar, divided by the row height, less 3: (200 - 17) /
// 18 = 10 gives 7, and (218 - 17) / 18 = 11 gives 8. Where that falls below zero, as at a height
// of 50, the result is 0. A row height of 0 also gives 0 instead of a division by zero.
TEST(CardMeasure, RowsPerListHeightAsATable) {
    const struct {
        int height, rowHeight, scrollBar, rows;
    } cases[] = {{200, 18, 17, 7}, {100, 20, 17, 1}, {50, 20, 17, 0}, {0, 20, 17, 0}, {300, 0, 17, 0}, {218, 18, 17, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(AddrListViewRowsPerHeight(c.height, c.rowHeight, c.scrollBar), c.rows) << c.height << " " << c.rowHeight;
}

}  // namespace
