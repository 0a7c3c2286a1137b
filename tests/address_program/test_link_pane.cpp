// The link pane of the one-card view in the running program: the right page lists the calls
// linked to the contact on the left page, by date, each described by the Calls section; a
// click on the date header turns the order round and a second click back; the pane is white,
// framed dark grey, its headers light grey with the sort arrow of the order on the sorted
// column; a saved linked call shows in the pane again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string.h>
#include <string>
#include <vector>

#include "app_data.h"
#include "book/page_elements.h"
#include "entry/entry.h"
#include "message_boxes.h"
#include "pixels.h"
#include "program_book.h"
#include "render/elements.h"
#include "sections/address/address.h"
#include "sections/address/address_cards.h"
#include "sections/address/address_links.h"
#include "sections/calls/call_dialog_private.h"
#include "sections/calls/calls.h"
#include "sections/notepad/note_page_dialog_res.h"
#include "sections/notepad/note_private.h"
#include "tsutil.h"

namespace {

// Builds contacts with linked calls or a linked Notepad page in a running book, shows one
// contact's card, and checks the pane through its object tree, its pixels and the sort order in
// the view state. The usual path is AddLinkedCalls, then ShowOneCard, then Pane, whose result
// PaneCollect and PaneFindId search. Object pointers are looked up again after a click or a
// rebuild, because the pane's objects may have been replaced. The LinkPaneOrder tests need no
// window: they call the sorting and header functions directly.
void PaneShowOnScreen(HWND window, TesCanvas& canvas) {
    // RDW_UPDATENOW makes the window paint before the call returns, so the copy below reads
    // finished pixels.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC dc = GetDC(window);
    // GetDC gives client coordinates and the copy starts at 0, 0, so an object's rect can be used
    // on the canvas unchanged.
    BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
}

// Walks depth first and adds a parent before its children, so the result follows the order of the
// tree. It appends to the vector without clearing it, and a null start adds nothing.
void PaneCollect(PumpObject* under, UINT type, std::vector<PumpObject*>* out) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        // Skipping a removed object also skips all that lies under it.
        if (PumpIsObjectRemoved(c)) continue;
        if (c->attributes->type == type) out->push_back(c);
        PaneCollect(c, type, out);
    }
}

// Returns the first match in depth-first order, or null. The start object itself is not tested, so
// a search under a header cannot return that header.
PumpObject* PaneFindId(PumpObject* under, UINT id) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (PumpIsObjectRemoved(c)) continue;
        if (c->attributes->id == id) return c;
        if (PumpObject* found = PaneFindId(c, id)) return found;
    }
    return nullptr;
}

struct PaneCall {
    const char* note;
    int day;  // of December 2026
};

class LinkPaneTest : public AddressProgramTest {
protected:
    void TearDown() override {
        // A message box shown during a test fails it, even when each check in the body passed.
        for (const std::string& s : boxes.Shown()) ADD_FAILURE() << "message: " << s;
        AddressProgramTest::TearDown();
    }
    TesScriptedMessageBoxes boxes;
    SectionInstance* Calls() const {
        // Takes the first Calls section that has a table; the tests write their records into that
        // table.
        for (SectionInstance* s = m_app ? m_app->SectionInstances : nullptr; s; s = s->next)
            if (s->type == CALL_SECTION_TYPE && !s->leafWord && s->sectionTable > 0) return s;
        return nullptr;
    }
    // Returns a record handle, which the callers take as found when it is above 0. A caller that
    // keeps the handle gives it back with BackRecClose.
    BackRecord Contact(const char* last) {
        return BackRecFind(Addresses()->sectionTable, ADDR_F_LAST_NAME, (void*)last, 1);
    }
    // Calls of the contact's names, linked to it both ways.
    void AddLinkedCalls(const char* last, const std::vector<PaneCall>& calls) {
        SectionInstance* section = Calls();
        ASSERT_TRUE(section);
        BackRecord contact = Contact(last);
        ASSERT_GT(contact, 0);
        // All the calls and links are written between this and BackFileEndWrite, as one group.
        ASSERT_TRUE(BackFileBeginWrite(m_app->BookFile));
        for (const PaneCall& c : calls) {
            BackRecord call = BackRecCreateEntry(section->sectionTable);
            ASSERT_GT(call, 0);
            // Each call lasts a quarter of an hour: day 3 gives 3 December 2026, 10:00 to 10:15.
            TesDateTime start = {2026, 12, (uint8_t)c.day, 10, 0, 0, 0};
            TesDateTime end = {2026, 12, (uint8_t)c.day, 10, 15, 0, 0};
            const char* first = (const char*)BackFieldGet(contact, ADDR_F_FIRST_NAME, nullptr);
            int32_t zero = 0;
            // The && chain stops at the first field that fails, and then the call is not written
            // either.
            EXPECT_TRUE(BackFieldSet(call, CALL_FIELD_START, &start, 1) && BackFieldSet(call, CALL_FIELD_END, &end, 1) &&
                        BackFieldSet(call, CALL_FIELD_NOTE, c.note, -1) &&
                        BackFieldSet(call, CALL_FIELD_FIRST_NAME, first ? first : "", -1) &&
                        BackFieldSet(call, CALL_FIELD_LAST_NAME, last, -1) &&
                        BackFieldSet(call, CALL_FIELD_NUMBER, "555-0100", -1) &&
                        BackFieldSet(call, CALL_FIELD_COMPLETED, &zero, 1) && BackRecWrite(call, 1));
            // The call has been written by the time it is linked; the contact is written after the
            // link so that its side is stored too.
            EXPECT_TRUE(BackLinkCreate(contact, call, 1, 1)) << UtilGetErrorCode();
            EXPECT_TRUE(BackRecWrite(contact, 1));
            BackRecClose(call, 0);
        }
        ASSERT_TRUE(BackFileEndWrite(m_app->BookFile, 1));
        BackRecClose(contact, 0);
    }
    void ShowOneCard(const char* last) {
        SectionInstance* section = Addresses();
        AddrViewState* view = AddrGetViewState(section);
        // The mode and the two paging values are set before the turn, so that TurnToEntry already
        // works with view mode 0, the mode that has the pane.
        view->options.viewMode = 0;
        view->pageSize = 0;
        section->pageCount = -1;
        ASSERT_TRUE(TurnToEntry(last)) << UtilGetErrorCode();
        PumpPending();
    }
    PumpObject* Pane() {
        std::vector<PumpObject*> panes;
        PaneCollect(PumpGetObjectFromID(m_window, ADDR_ID_RIGHT_PAGE), ADDR_TYPE_LINK_PANE, &panes);
        // Two panes give null just as none does, so a test that asserts the pane also proves there
        // is exactly one.
        return panes.size() == 1 ? panes[0] : nullptr;
    }
    // The days of the calls the rows show, top down.
    std::vector<int> RowDays() {
        std::vector<PumpObject*> rows;
        PaneCollect(Pane(), ADDR_TYPE_LIST_GROUP, &rows);
        std::vector<int> days;
        for (PumpObject* r : rows) {
            const TesDateTime* start = (const TesDateTime*)BackFieldGet((BackRecord)r->attributes->entry, CALL_FIELD_START, nullptr);
            // A row without a start date gives -1, which makes the comparison with the expected
            // days fail instead of reading through null.
            days.push_back(start ? start->day : -1);
        }
        return days;
    }
    int Sort() { return AddrGetViewState(Addresses())->linkPaneSort; }
};

TEST_F(LinkPaneTest, TheRightPageListsTheContactsCallsByDateAndTheDateHeaderTurnsTheOrder) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}, {"Baker", "Bob"}}));
    // The days are added as 12, 3, 20, so neither sorted order can come about by leaving the calls
    // as they were stored.
    ASSERT_NO_FATAL_FAILURE(AddLinkedCalls("Adams", {{"second call", 12}, {"first call", 3}, {"third call", 20}}));
    ASSERT_NO_FATAL_FAILURE(ShowOneCard("Adams"));
    PumpObject* pane = Pane();
    ASSERT_TRUE(pane) << "view mode 0 shows the link pane on the right page";
    // The pane carries the contact's record as its entry, which ties it to the card on the left
    // page.
    EXPECT_TRUE(PumpSameEntry(pane->attributes->entry, (uintptr_t)Contact("Adams")));
    EXPECT_EQ(Sort(), 2);
    EXPECT_EQ(RowDays(), (std::vector<int>{3, 12, 20})) << "order 2: date ascending";
    std::vector<PumpObject*> scrollers;
    PaneCollect(pane, BOOK_CLASS_SCROLLER, &scrollers);
    EXPECT_TRUE(scrollers.empty()) << "three rows fit: no scroll buttons";

    // Under order 2 the last row takes the focus.
    std::vector<PumpObject*> rows;
    PaneCollect(pane, ADDR_TYPE_LIST_GROUP, &rows);
    ASSERT_EQ(rows.size(), 3u);
    PumpObject* focusRow = PaneFindId(pane, ADDR_ID_LINK_FOCUS_ROW);
    ASSERT_TRUE(focusRow);
    // With three rows in ascending order this is the call of day 20, the latest one.
    EXPECT_EQ(focusRow->parent, rows[2]);

    // Each row is described by the Calls section: its description is not empty.
    char text[ADDR_LINK_TEXT_SIZE] = "";
    EntryTextRequest request = {};
    AddrDescribeEntry(m_window, (BackRecord)rows[0]->attributes->entry, &request, text, sizeof text);
    EXPECT_STRNE(text, "");
    // The request is passed in zeroed, so a day of 3 must have been filled in by the describing
    // call.
    EXPECT_EQ(request.when.day, 3) << "the call's date comes with its description";
    // Its kind column names it a call.
    char kind[64] = "";
    LoadStringA(UtilGetResourceModule(), AddrLinkTypeNameId((BackRecord)rows[0]->attributes->entry, 0), kind,
                sizeof kind);
    EXPECT_STREQ(kind, "Call");

    PumpObject* date = PaneFindId(pane, ADDR_ID_LINK_HEADER_DATE);
    ASSERT_TRUE(date);
    ClickOn(date);
    EXPECT_EQ(Sort(), 3);
    EXPECT_EQ(RowDays(), (std::vector<int>{20, 12, 3})) << "order 3: date descending";
    // The first click sorted the list again, so the header is looked up afresh before it is
    // clicked a second time.
    date = PaneFindId(Pane(), ADDR_ID_LINK_HEADER_DATE);
    ASSERT_TRUE(date);
    ClickOn(date);
    EXPECT_EQ(Sort(), 2);
    EXPECT_EQ(RowDays(), (std::vector<int>{3, 12, 20}));
}

TEST_F(LinkPaneTest, MoreCallsThanThePaneHoldsAreAllListedInOrderBesideScrollButtons) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}}));
    std::vector<PaneCall> calls;
    // The days count down from 28 to 1 and start over: i = 0 gives 28, i = 27 gives 1, i = 28
    // gives 28 again. Ninety calls make three full rounds and six more, so days repeat and are
    // stored against the ascending order.
    for (int i = 0; i < 90; ++i) calls.push_back({"call", 28 - i % 28});
    ASSERT_NO_FATAL_FAILURE(AddLinkedCalls("Adams", calls));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round ? "made again" : "first shown");
        if (round) {
            PumpObject* pane = Pane();
            ASSERT_TRUE(pane);
            // The second round rebuilds the pane in place, without turning the page. The checks
            // below then show that rows and scroll buttons are neither lost nor doubled.
            ASSERT_TRUE(AddrRebuildLinkIcon(m_window, pane, pane->attributes));
        } else {
            ASSERT_NO_FATAL_FAILURE(ShowOneCard("Adams"));
        }
        std::vector<PumpObject*> scrollers;
        PaneCollect(Pane(), BOOK_CLASS_SCROLLER, &scrollers);
        EXPECT_EQ(scrollers.size(), 1u) << "the list runs past the pane";
        const std::vector<int> days = RowDays();
        // The rows are counted in the object tree, so the ones beyond the visible part of the list
        // count too.
        ASSERT_EQ(days.size(), calls.size()) << "every call has its row";
        EXPECT_TRUE(std::is_sorted(days.begin(), days.end()));
        EXPECT_EQ(days.front(), 1);
        EXPECT_EQ(days.back(), 28);
    }
}

TEST_F(LinkPaneTest, ThePaneIsWhiteFramedDarkGreyWithLightGreyHeadersAndTheArrowOfTheOrder) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}}));
    ASSERT_NO_FATAL_FAILURE(AddLinkedCalls("Adams", {{"a call", 5}}));
    ASSERT_NO_FATAL_FAILURE(ShowOneCard("Adams"));
    PumpObject* pane = Pane();
    ASSERT_TRUE(pane);
    RECT client;
    GetClientRect(m_window, &client);
    // RGB(1, 2, 3) equals none of the colours checked below, so it cannot be mistaken for a
    // painted one.
    TesCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    PaneShowOnScreen(m_window, canvas);
    const RECT p = pane->attributes->rect;
    const COLORREF darkGrey = RGB(64, 64, 64), lightGrey = RGB(192, 192, 192);
    // The frame: every pixel of the pane's left edge below its bars is dark grey; inside, white.
    const int midY = (p.top + p.bottom) / 2;
    EXPECT_EQ(canvas.Pixel(p.left, midY), darkGrey);
    // A RECT's right and bottom lie just outside it, so the last column is right - 1.
    EXPECT_EQ(canvas.Pixel(p.right - 1, midY), darkGrey);
    // Two pixels in from the left and three up from the bottom edge is inside the frame, near the
    // corner, away from the rows at the top.
    EXPECT_EQ(canvas.Pixel(p.left + 2, p.bottom - 3), RGB(255, 255, 255));

    // The arrows: the date header holds the up arrow (order 2), the others none.
    struct Header {
        UINT id;
        bool arrow;
    } headers[] = {{ADDR_ID_LINK_HEADER_KIND, false}, {ADDR_ID_LINK_HEADER_DATE, true}, {ADDR_ID_LINK_HEADER_TEXT, false}};
    // The bitmap is loaded for its width alone and deleted at once; the arrow's shape is read from
    // the window's pixels.
    HBITMAP up = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(200));
    ASSERT_TRUE(up);
    BITMAP size = {};
    GetObjectA(up, sizeof size, &size);
    DeleteObject(up);
    for (const Header& h : headers) {
        SCOPED_TRACE(testing::Message() << std::hex << h.id);
        PumpObject* header = PaneFindId(pane, h.id);
        ASSERT_TRUE(header);
        const RECT r = header->attributes->rect;
        // More than a third of the area is enough, which leaves room for the caption, the edges
        // and the arrow. A header of 90 by 18 pixels has 1620, so more than 540 must be light
        // grey.
        EXPECT_GT(canvas.CountColour(lightGrey, r), (r.right - r.left) * (r.bottom - r.top) / 3) << "light grey";
        std::vector<PumpObject*> all;
        PaneCollect(header, ELEM_TYPE_ELEMENT, &all);
        int arrows = 0;
        for (PumpObject* o : all) {
            const ElementTemplate* row = RenderGetObjectRow(o->attributes);
            // Elements without a template row, or of a kind other than 2, are not counted as
            // arrows.
            if (!row || row->kind != 2) continue;
            ++arrows;
            const RECT a = o->attributes->rect;
            EXPECT_EQ(a.right - a.left, size.bmWidth);
            // The up arrow: black rows of 1, 3, 5, 7 and 9 pixels, the header's grey around them
            // where the picture's cyan shows through.
            std::vector<int> widths;
            // Inside the header, above its bottom edge.
            for (int y = r.top; y < r.bottom - 1; ++y) {
                int black = 0;
                for (int x = a.left; x < a.right; ++x) black += canvas.Pixel(x, y) == RGB(0, 0, 0);
                if (black) widths.push_back(black);
            }
            EXPECT_EQ(widths, (std::vector<int>{1, 3, 5, 7, 9}));
            EXPECT_EQ(canvas.Pixel(a.left, a.top), lightGrey);
            // Cyan left in the arrow's rect would mean the bitmap was copied without its
            // transparent colour.
            EXPECT_EQ(canvas.CountColour(RGB(0, 255, 255), a), 0);
        }
        EXPECT_EQ(arrows, h.arrow ? 1 : 0);
    }
}

TEST_F(LinkPaneTest, AContactWithoutLinksShowsAnEmptyListPaddedToThePanesBottom) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}}));
    ASSERT_NO_FATAL_FAILURE(ShowOneCard("Adams"));
    PumpObject* pane = Pane();
    ASSERT_TRUE(pane);
    // RowDays is also empty when there is no pane, which is why the pane is asserted first.
    EXPECT_TRUE(RowDays().empty());
    std::vector<PumpObject*> lists;
    PaneCollect(pane, ADDR_TYPE_LINK_LIST, &lists);
    ASSERT_EQ(lists.size(), 1u);
    PumpObject* list = lists[0];
    // RowDays found no list group, so these children are of another type and do not count as
    // calls.
    ASSERT_TRUE(list->firstChild) << "filler rows";
    EXPECT_GE(list->attributes->rect.bottom, list->parent->attributes->rect.bottom);
    std::vector<PumpObject*> scrollers;
    PaneCollect(pane, BOOK_CLASS_SCROLLER, &scrollers);
    EXPECT_TRUE(scrollers.empty()) << "an empty list has nothing to scroll";
}

}  // namespace

namespace {

// lstrcpynA cuts a text that is too long and still ends it with a zero. The time of day stays 0,
// so two items of the same day tie on their date.
AddrLinkItem Item(const char* kind, int day, const char* description) {
    AddrLinkItem item = {};
    lstrcpynA(item.kindName, kind, sizeof item.kindName);
    lstrcpynA(item.description, description, sizeof item.description);
    item.date = {2026, 12, (uint8_t)day, 0, 0, 0, 0};
    return item;
}

// Takes the items by value, so each case sorts a fresh copy of the same unsorted list. The result
// is the descriptions joined by spaces, such as "c d a b".
std::string Order(std::vector<AddrLinkItem> items, int order) {
    AddrSortLinkItems(items.data(), (int)items.size(), order);
    std::string out;
    for (const AddrLinkItem& i : items) out += std::string(out.empty() ? "" : " ") + i.description;
    return out;
}

// Two calls share kind and date and differ in description alone, so the last key has to decide
// between them. Order 2 puts d (day 1) first, then a and b (both day 5), then c (day 9). Each odd
// order gives the exact reverse of the even order before it.
TEST(LinkPaneOrder, EachOrderSortsByItsKeysAndTiesFallToTheNext) {
    const std::vector<AddrLinkItem> items = {Item("Call", 5, "b"), Item("Call", 5, "a"), Item("Appointment", 9, "c"),
                                             Item("Call", 1, "d")};
    const struct {
        int order;
        const char* expected;
    } kCases[] = {
        {0, "c d a b"},  // kind, then date, then description
        {1, "b a d c"},  // all descending
        {2, "d a b c"},  // date, kind, description
        {3, "c b a d"},  // date descending; the tie on date and kind falls to description descending
        {4, "a b c d"},  // description
        {5, "d c b a"},
        {6, "b a c d"},  // outside 0 to 5: left as they are
    };
    for (const auto& c : kCases) EXPECT_EQ(Order(items, c.order), c.expected) << "order " << c.order;
}

// Each header owns a pair of orders: kind 0 and 1, date 2 and 3, text 4 and 5. A click gives the
// odd order if the even one of that pair is current, and otherwise the even one, so the date
// header turns 2 into 3 but 0 into 2. The TRUE arrow goes with the even order, the FALSE arrow
// with the odd one.
TEST(LinkPaneOrder, AHeaderClickTurnsItsOrderAndTheArrowFollows) {
    EXPECT_EQ(AddrLinkOrderAfterClick(ADDR_ID_LINK_HEADER_DATE, 2), 3);
    EXPECT_EQ(AddrLinkOrderAfterClick(ADDR_ID_LINK_HEADER_DATE, 3), 2);
    EXPECT_EQ(AddrLinkOrderAfterClick(ADDR_ID_LINK_HEADER_DATE, 0), 2);
    EXPECT_EQ(AddrLinkOrderAfterClick(ADDR_ID_LINK_HEADER_KIND, 0), 1);
    EXPECT_EQ(AddrLinkOrderAfterClick(ADDR_ID_LINK_HEADER_KIND, 5), 0);
    EXPECT_EQ(AddrLinkOrderAfterClick(ADDR_ID_LINK_HEADER_TEXT, 4), 5);
    EXPECT_EQ(AddrLinkOrderAfterClick(ADDR_ID_LINK_HEADER_TEXT, 2), 4);
    EXPECT_TRUE(AddrLinkArrowShown(ADDR_ID_LINK_HEADER_DATE, TRUE, 2));
    EXPECT_FALSE(AddrLinkArrowShown(ADDR_ID_LINK_HEADER_DATE, FALSE, 2));
    EXPECT_TRUE(AddrLinkArrowShown(ADDR_ID_LINK_HEADER_DATE, FALSE, 3));
    EXPECT_FALSE(AddrLinkArrowShown(ADDR_ID_LINK_HEADER_KIND, TRUE, 2));
    EXPECT_TRUE(AddrLinkArrowShown(ADDR_ID_LINK_HEADER_TEXT, FALSE, 5));
}

TEST_F(LinkPaneTest, OnlyACallWithFurtherLinksHasAnOpenButtonAndASavedCallShowsAgain) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}, {"Baker", "Bob"}}));
    ASSERT_NO_FATAL_FAILURE(AddLinkedCalls("Adams", {{"only the contact", 3}, {"also Baker", 4}}));
    ASSERT_NO_FATAL_FAILURE(AddLinkedCalls("Baker", {}));
    // The second call is linked to Baker too.
    BackRecord adams = Contact("Adams"), baker = Contact("Baker");
    BackRecord second = 0;
    // Each link is closed once its call is open. The wanted call's handle is kept in second and
    // the others are closed; adams must stay open because BackLinkOpenNext continues from it.
    for (BackLink link = BackLinkOpenFirst(adams, 1); link > 0; link = BackLinkOpenNext(adams)) {
        BackRecord call = BackLinkOpenDestRecEx(link, 1);
        BackLinkClose(link);
        if (call > 0 && !lstrcmpA((const char*)BackFieldGet(call, CALL_FIELD_NOTE, nullptr), "also Baker")) second = call;
        else if (call > 0) BackRecClose(call, 0);
    }
    ASSERT_GT(second, 0);
    ASSERT_TRUE(BackFileBeginWrite(m_app->BookFile));
    EXPECT_TRUE(BackLinkCreate(baker, second, 1, 1));
    // The new link joins two records, so both are written before the write ends.
    EXPECT_TRUE(BackRecWrite(baker, 1) && BackRecWrite(second, 1));
    ASSERT_TRUE(BackFileEndWrite(m_app->BookFile, 1));
    ASSERT_NO_FATAL_FAILURE(ShowOneCard("Adams"));
    PumpObject* pane = Pane();
    ASSERT_TRUE(pane);
    std::vector<PumpObject*> rows;
    PaneCollect(pane, ADDR_TYPE_LIST_GROUP, &rows);
    ASSERT_EQ(rows.size(), 2u);
    for (PumpObject* row : rows) {
        std::vector<PumpObject*> buttons;
        PaneCollect(row, ADDR_TYPE_LINK_OPEN, &buttons);
        // Both calls are linked to Adams, so that link alone must not bring a button; the further
        // link to Baker does.
        const bool further = PumpSameEntry(row->attributes->entry, (uintptr_t)second);
        EXPECT_EQ(buttons.size(), further ? 1u : 0u) << (further ? "linked on to Baker" : "linked to Adams alone");
    }

    // The call's description changes and it is saved: the page is painted again and its pane
    // shows the new text, on the window's pixels.
    RECT client;
    GetClientRect(m_window, &client);
    TesCanvas before(client.right, client.bottom), after(client.right, client.bottom);
    // Taken before the note changes, to have the old text's pixels for the comparison.
    PaneShowOnScreen(m_window, before);
    ASSERT_TRUE(BackFileBeginWrite(m_app->BookFile));
    EXPECT_TRUE(BackFieldSet(second, CALL_FIELD_NOTE, "changed note", -1) && BackRecWrite(second, 1));
    ASSERT_TRUE(BackFileEndWrite(m_app->BookFile, 1));
    EXPECT_TRUE(AddrRefreshLinkPane(m_window, second));
    HDC dc = GetDC(m_window);
    // Copied without PaneShowOnScreen, whose forced redraw would paint the new text itself and
    // hide a refresh that had painted nothing.
    BitBlt(after.Dc(), 0, 0, after.Width(), after.Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(m_window, dc);
    int changed = 0;
    const RECT p = Pane()->attributes->rect;
    for (int y = p.top; y < p.bottom; ++y)
        for (int x = p.left; x < p.right; ++x) changed += before.Pixel(x, y) != after.Pixel(x, y);
    EXPECT_GT(changed, 0) << "the pane was painted with the saved call's text";
    bool shown = false;
    std::vector<PumpObject*> again;
    PaneCollect(Pane(), ADDR_TYPE_LIST_GROUP, &again);
    for (PumpObject* row : again) {
        char text[ADDR_LINK_TEXT_SIZE] = "";
        EntryTextRequest request = {};
        request.reserved[1] = row->attributes->id;
        AddrDescribeEntry(m_window, (BackRecord)row->attributes->entry, &request, text, sizeof text);
        // One matching row is enough, since the other call keeps its own note.
        shown = shown || strstr(text, "changed note") != nullptr;
    }
    EXPECT_TRUE(shown);
    BackRecClose(second, 0);
    BackRecClose(adams, 0);
    BackRecClose(baker, 0);
}

TEST_F(LinkPaneTest, TheNewLinkMenuOffersEachSectionKindOnceAndCallsGreyForAGroup) {
    StartWithNewBook();
    const std::vector<AddrLinkMenuItem> plain = AddrLinkMenuSections(m_window, FALSE);
    const std::vector<AddrLinkMenuItem> group = AddrLinkMenuSections(m_window, TRUE);
    ASSERT_FALSE(plain.empty());
    EXPECT_LE(plain.size(), 8u);
    // The two lists are compared index by index below, so their lengths must agree first.
    ASSERT_EQ(plain.size(), group.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        for (size_t j = 0; j < i; ++j) EXPECT_NE(plain[i].sectionType, plain[j].sectionType) << "each kind once";
        EXPECT_FALSE(plain[i].greyed);
        // For a group the Calls entry must be greyed and each other entry must not; comparing the
        // two booleans checks both directions.
        EXPECT_EQ(group[i].greyed, group[i].sectionType == CALL_SECTION_TYPE);
    }
}

}  // namespace

// A Notepad page linked to the contact is renamed in its page dialog: once the dialog has
// stored it, the pane beside the contact describes the page by its new title.
TEST_F(LinkPaneTest, ALinkedNotepadPageSavedInItsDialogShowsInThePaneAgain) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}}));
    SectionInstance* notepad = nullptr;
    for (SectionInstance* s = m_app->SectionInstances; s && !notepad; s = s->next)
        if (s->type == NOTE_PAGES_TYPE && !s->leafWord && s->sectionTable > 0 && NoteGetState(s)) notepad = s;
    ASSERT_TRUE(notepad) << "a new book has a Notepad";
    // If this preference were set, saving could turn the book to the page and away from the
    // contact whose pane is checked at the end.
    EXPECT_FALSE(NoteGetState(notepad)->preferences & NOTE_PREF_TURN_TO_SAVED) << "the dialog does not turn";
    BackRecord contact = Contact("Adams");
    ASSERT_GT(contact, 0);
    BackRecord page = BackRecCreate(notepad->sectionTable);
    ASSERT_GT(page, 0);
    ASSERT_TRUE(BackFileBeginWrite(m_app->BookFile));
    const int32_t first = 1;
    const WORD text = 0;
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_TITLE, "Old title", -1) && BackFieldSet(page, NOTE_F_SEQUENCE, &first, 1) &&
                BackFieldSet(page, NOTE_F_TYPE, &text, 1) && BackRecWrite(page, 1));
    EXPECT_TRUE(BackLinkCreate(contact, page, 1, 1)) << UtilGetErrorCode();
    EXPECT_TRUE(BackRecWrite(contact, 1));
    ASSERT_TRUE(BackFileEndWrite(m_app->BookFile, 1));
    ASSERT_NO_FATAL_FAILURE(ShowOneCard("Adams"));
    // Looks the pane up on each call, so after the save it searches the pane as it then stands.
    // Without a pane there are no rows and the answer is false.
    auto described = [&](const char* wanted) {
        std::vector<PumpObject*> rows;
        PaneCollect(Pane(), ADDR_TYPE_LIST_GROUP, &rows);
        for (PumpObject* row : rows) {
            char line[ADDR_LINK_TEXT_SIZE] = "";
            EntryTextRequest request = {};
            request.reserved[1] = row->attributes->id;
            AddrDescribeEntry(m_window, (BackRecord)row->attributes->entry, &request, line, sizeof line);
            if (strstr(line, wanted)) return true;
        }
        return false;
    };
    ASSERT_TRUE(Pane());
    // Shows that the page was listed under its old title, so finding the new one later comes from
    // the save.
    ASSERT_TRUE(described("Old title")) << "the pane lists the linked page";

    SectionOpenEntryRequest open = {};
    open.section = notepad;
    open.entry = (uintptr_t)page;
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&open, nullptr, nullptr), PUMP_HANDLED);
    HWND dialog = NoteFindPageDialog(notepad);
    ASSERT_TRUE(dialog);
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, "New title");
    // SendMessageA returns after the dialog has handled OK, so the next line can already expect
    // its window to be gone.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
    EXPECT_FALSE(IsWindow(dialog));
    PumpPending();
    ASSERT_TRUE(Pane());
    EXPECT_TRUE(described("New title")) << "the pane describes the stored page";
    BackRecClose(page, 0);
    BackRecClose(contact, 0);
}

namespace {

// Returning FALSE ends the enumeration at the first visible call dialog, and TRUE goes on to the
// next window. A hidden dialog does not count as open.
BOOL CALLBACK FindCallDialog(HWND window, LPARAM out) {
    if (IsWindowVisible(window) && CallFindDialog(window)) {
        *(HWND*)out = window;
        return FALSE;
    }
    return TRUE;
}

HWND OpenCallDialog() {
    HWND found = nullptr;
    // Looks through the windows of the calling thread, so it finds a dialog that the program
    // opened on the test's own thread. The result stays null when there is none.
    EnumThreadWindows(GetCurrentThreadId(), FindCallDialog, (LPARAM)&found);
    return found;
}

// A double click on a linked call in the contact's pane opens the call in the Calls section's
// own dialog, not the contact's; closing it leaves the call as it was, its handle whole.
TEST_F(LinkPaneTest, ADoubleClickOnALinkedEntryOpensItInItsOwnSectionsDialog) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}}));
    ASSERT_NO_FATAL_FAILURE(AddLinkedCalls("Adams", {{"linked call", 3}}));
    ASSERT_NO_FATAL_FAILURE(ShowOneCard("Adams"));
    std::vector<PumpObject*> rows;
    PaneCollect(Pane(), ADDR_TYPE_LIST_GROUP, &rows);
    ASSERT_EQ(rows.size(), 1u);
    BackRecord call = (BackRecord)rows[0]->attributes->entry;
    // The test takes its own reference, so that it can still read the record after the pane and
    // the dialog have finished with it; the last line gives it back.
    BackRecAddRef(call);
    ClickOn(rows[0], true);
    HWND dialog = OpenCallDialog();
    // EXPECT and not ASSERT, so that a missing dialog still lets the test run on and release its
    // reference.
    EXPECT_TRUE(dialog) << "the call's own dialog opened";
    EXPECT_FALSE(AddressDialog()) << "no contact dialog over the call";
    if (dialog) {
        // Cancel closes the dialog without saving, so the note below must still be the one stored
        // at the start.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDCANCEL));
        PumpPending();
        EXPECT_FALSE(OpenCallDialog());
    }
    EXPECT_EQ(ProgramFieldText(call, CALL_FIELD_NOTE), "linked call") << "the call's handle is still whole";
    EXPECT_FALSE(BackRecIsLocked(call)) << "the dialog gave the lock back";
    BackRecClose(call, 0);
}

}  // namespace
