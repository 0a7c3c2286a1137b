// Web-address cards built on a real framework window from a real book: their card tabs and
// body by view mode and show-tabs option, the template a record's tab page chooses, and a
// click on a card tab of a book opened read-only, which turns the card but writes nothing.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "message_boxes.h"
#include "pixels.h"
#include "render/elements.h"
#include "render/stock.h"
#include "render/render_handlers.h"
#include "web_fixture.h"
#include "file_fixture.h"
#include "schema.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "bookfile/bookfile.h"
#include "sections/web/web_res.h"

namespace {

// Each test makes one of these on its stack. The constructor loads a section into a book window
// and puts an empty page object in it. The test then makes a record with Card, builds a card for
// it under page with UrlAddCard, and looks at the objects that result. The book is the first
// member, so it is made before everything else and destroyed last, after the destructor body has
// removed the page from its window.
struct CardPage {
    TesUrlBook book;
    SectionInstance* section = nullptr;
    UrlSectionState* state = nullptr;
    PumpObject* page = nullptr;
    RECT rect = {0, 0, 400, 600};
    CardPage() {
        section = book.LoadOne();
        // A constructor can't use ASSERT, so a failed load just returns and leaves page and state
        // null. That is why the tests begin with ASSERT_TRUE(p.page) before they touch p.state.
        if (!section) return;
        state = UrlGetState(section);
        HWND w = book.Hwnd();
        // The handlers must be in place before an object of these types is made, because a block's
        // children are built by the handler for its creation message. They are registered for the
        // two base types, block and element, and are given here because the tests rely on whole
        // cards being built, measured and released.
        PumpAddObjectTypeEvent(w, ELEM_TYPE_BLOCK, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, RenderBuildChildrenOnCreate);
        PumpAddObjectTypeEvent(w, ELEM_TYPE_BLOCK, PUMP_APPEND, PUMP_MSG_MEASURE, RenderRelayoutChildren);
        PumpAddObjectTypeEvent(w, ELEM_TYPE_BLOCK, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, RenderReleaseRow);
        PumpAddObjectTypeEvent(w, ELEM_TYPE_ELEMENT, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, RenderObjectSetup);
        PumpAddObjectTypeEvent(w, ELEM_TYPE_ELEMENT, PUMP_APPEND, PUMP_MSG_MEASURE, RenderTextElementPaint);
        // The page is a plain object at the top level of the window, covering the same 400 by 600
        // rectangle that most tests hand to UrlAddCard. It serves as the parent of the cards.
        struct PumpObjectAttributes a = {};
        a.type = 9001;
        a.id = 0x80000222;
        a.rect = rect;
        page = PumpAppendChildObject(w, nullptr, &a, nullptr, nullptr);
        // The height is fixed by hand so that card sizes can be foretold without a layout pass: a
        // card comes out 302 high, 300 and one pixel of frame above and below. The measuring test
        // at the end sets it back to 0 first.
        state->cardHeight = 300;
    }
    ~CardPage() {
        if (page) PumpRemoveObject(book.Hwnd(), page);
    }
    // Adds a record and stores its login flag and kept tab page. The record is returned still
    // open, so the caller closes it with BackRecClose. Its address is the same for all records
    // made here, and the tests of the page address and of the browser compare against that text.
    BackRecord Card(const char* title, bool login, int16_t current) {
        BackRecord r = book.Add(section->sectionTable, title, "http://www.example.com/x");
        // The fields are changed inside a begin and end of writing on the table, with the record
        // locked first and written before the end. The other tests that store fields after this
        // call follow the same order.
        BackTableBeginWrite(section->sectionTable);
        BackRecLock(r);
        // BackFieldSet takes a pointer to the value, so the type behind it matters: the bool is
        // widened to a DWORD first, while the tab page goes in as an int16_t.
        const DWORD flag = login ? 1 : 0;
        BackFieldSet(r, URL_F_NEED_LOGIN, &flag, 1);
        BackFieldSet(r, URL_F_CURRENT_TAB, &current, 1);
        BackRecWrite(r, 1);
        BackTableEndWrite(section->sectionTable, 1);
        return r;
    }
    // Goes from the card to its tab area, to the strip inside it, and walks the strip's children.
    // A tab's kind is its object id less URL_ID_CARD_TAB, so an id of URL_ID_CARD_TAB + 3 gives 3.
    // The kinds come in child order, which the tests use as the order of making. A card without an
    // area or a strip gives an empty list.
    std::vector<int> TabKinds(PumpObject* card) {
        std::vector<int> kinds;
        PumpObject* area = PumpGetChildObjectFromID(book.Hwnd(), card, URL_ID_TAB_AREA);
        PumpObject* strip = area ? PumpGetChildObjectFromID(book.Hwnd(), area, URL_ID_TAB_STRIP) : nullptr;
        for (PumpObject* t = strip ? strip->firstChild : nullptr; t; t = t->next)
            kinds.push_back((int)(t->attributes->id - URL_ID_CARD_TAB));
        return kinds;
    }
};

// Builds one card per case and compares its tab kinds in order, then checks that the body starts
// right under the strip. The order matters as much as the set, since other tests read the current
// page from the last kind.
TEST(UrlCards, TheTabsACardShowsFollowItsLoginAndTheViewAndTheCurrentOneIsMadeLast) {
    CardPage p;
    ASSERT_TRUE(p.page);
    struct Case {
        int view;
        bool login;
        int16_t current;
        std::vector<int> kinds;  // in the order made: the current page's last
    };
    // In the one-card view a card has a single tab, 0 without a login and 1 with one. In the cards
    // view the login chooses between 0 and 1 in the same way, 2 and 3 are there too, and the
    // current one moves to the end: without a login, current 0 turns 0, 2, 3 into 2, 3, 0; with a
    // login, current 2 gives 1, 3, 2.
    const Case kCases[] = {
        {URL_VIEW_ONE_CARD, false, 0, {0}},
        {URL_VIEW_ONE_CARD, true, 1, {1}},
        {URL_VIEW_CARDS, false, 3, {0, 2, 3}},
        {URL_VIEW_CARDS, false, 0, {2, 3, 0}},
        {URL_VIEW_CARDS, true, 2, {1, 3, 2}},
    };
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "view " << c.view << " login " << c.login << " current " << c.current);
        p.state->options.viewMode = (int16_t)c.view;
        // With this option at 1 the cards view follows the tab page kept in the record. At 0 the
        // kept page would be passed over and the cases with current 2 or 3 would not hold.
        p.state->options.foregroundTab = 1;
        BackRecord r = p.Card(("Card " + std::to_string(n++)).c_str(), c.login, c.current);
        PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &p.rect, 5, FALSE);
        ASSERT_TRUE(card) << UtilGetErrorCode();
        EXPECT_EQ(p.TabKinds(card), c.kinds);
        PumpObject* body = PumpGetChildObjectFromID(p.book.Hwnd(), card, URL_ID_CARD_BODY);
        ASSERT_TRUE(body);
        // The body's top is the card's top, one pixel of frame and the height of the strip. The
        // strip height is read from the state after the card is built.
        EXPECT_EQ(body->attributes->rect.top, card->attributes->rect.top + 1 + p.state->cardTabStripHeight);
        // The card object goes before its record is closed, here and in the other tests, so no
        // object is left on the page that was built from a closed record.
        PumpRemoveObject(p.book.Hwnd(), card);
        BackRecClose(r, 0);
    }
}

// Turning the tabs off must remove the tab area altogether, not just empty it, and give its height
// to the body. The body then lies one pixel inside the card on top and bottom.
TEST(UrlCards, WithoutShowTabsACardHasNoStripAndItsBodyTakesTheWholeCard) {
    CardPage p;
    ASSERT_TRUE(p.page);
    p.state->options.showTabs = FALSE;
    BackRecord r = p.Card("Plain", false, 0);
    PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &p.rect, 5, FALSE);
    ASSERT_TRUE(card);
    EXPECT_FALSE(PumpGetChildObjectFromID(p.book.Hwnd(), card, URL_ID_TAB_AREA));
    PumpObject* body = PumpGetChildObjectFromID(p.book.Hwnd(), card, URL_ID_CARD_BODY);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->attributes->rect.top, card->attributes->rect.top + 1);
    EXPECT_EQ(body->attributes->rect.bottom, card->attributes->rect.bottom - 1);
    // The fixture's card height of 300 plus one pixel of frame at the top and one at the bottom.
    EXPECT_EQ(card->attributes->rect.bottom - card->attributes->rect.top, 302);
    // Its body is white in a grey frame.
    TesCanvas canvas(420, 620);
    // The paint function is called directly on a memory canvas. The canvas is 420 by 620, a little
    // larger than the page, so the whole body falls inside it.
    ASSERT_TRUE(body->paint(p.book.Hwnd(), canvas.Dc(), body, body->attributes));
    const RECT& b = body->attributes->rect;
    // The first point is 20 pixels in from the left and bottom edges, well clear of the frame. The
    // second lies on the left edge itself, where the frame is one pixel wide.
    EXPECT_EQ(canvas.Pixel(b.left + 20, b.bottom - 20), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Pixel(b.left, b.top + 20), RGB(128, 128, 128));
    PumpRemoveObject(p.book.Hwnd(), card);
    BackRecClose(r, 0);
}

// Checks the choice of page first as a plain function of view, option, kept page and login, then
// the choice of template, which also changes the record, and last the error for an option value
// that is not known.
TEST(UrlCards, TheTabPageChoosesTheTemplateAndAnUnknownOneIsAnError) {
    CardPage p;
    ASSERT_TRUE(p.page);
    BackRecord r = p.Card("Site", false, 0);
    struct Case {
        int view;
        int16_t foreground;
        int16_t current;
        DWORD login;
        int16_t page;
    };
    // The columns are view, foreground option, kept page, login and expected page. In view 1 a
    // kept page 3 counts only when the option is 1, and gives 0 otherwise. Pages 0 and 1 give way
    // to the login: kept 0 with a login gives 1, kept 1 without one gives 0. Kept page 2 stays 2
    // with a login. With option 0, a login gives 1 in view 0 but 0 in view 1.
    static const Case kCases[] = {
        {0, 0, 3, 0, 0}, {0, 0, 0, 1, 1}, {1, 0, 3, 0, 0}, {1, 1, 3, 0, 3},
        {1, 1, 0, 1, 1}, {1, 1, 1, 0, 0}, {2, 1, 2, 1, 2}, {1, 0, -1, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.view << c.foreground << c.current << c.login);
        p.state->options.viewMode = (int16_t)c.view;
        p.state->options.foregroundTab = c.foreground;
        // One open record is reused for all cases, its fields set anew each time without a
        // BackRecWrite. The BackRecRevert at the end of the test comes before the close for that
        // reason.
        BackFieldSet(r, URL_F_CURRENT_TAB, &c.current, 1);
        BackFieldSet(r, URL_F_NEED_LOGIN, &c.login, 1);
        EXPECT_EQ(UrlGetCardTabPage(p.state, r, FALSE), c.page);
    }
    // The one-card view shows page 2 as the general page and keeps that in the record.
    p.state->options.viewMode = URL_VIEW_ONE_CARD;
    const int16_t two = 2;
    const DWORD no = 0;
    BackFieldSet(r, URL_F_CURRENT_TAB, &two, 1);
    BackFieldSet(r, URL_F_NEED_LOGIN, &no, 1);
    // Cleared first, so a template found afterwards can only have been set by this call.
    p.state->cardTemplate = nullptr;
    EXPECT_TRUE(UrlChooseCardTemplate(r, p.state, FALSE)) << UtilGetErrorCode();
    EXPECT_TRUE(p.state->cardTemplate);
    // Starts at a number that is no tab page, so the 0 expected below must have come from the
    // record. The field is read with memcpy because BackFieldGet hands back an untyped pointer.
    int16_t kept = -9;
    memcpy(&kept, BackFieldGet(r, URL_F_CURRENT_TAB, nullptr), sizeof kept);
    EXPECT_EQ(kept, 0);
    // An unknown foreground option is an error.
    p.state->options.viewMode = URL_VIEW_CARDS;
    p.state->options.foregroundTab = 5;
    int code = 0;
    // An error may come back as -1 with the code left pending, or as a thrown CTesException. Both
    // ways end in the same variable, which stays 0 if no error is raised at all.
    try {
        if (UrlGetCardTabPage(p.state, r, FALSE) == -1) code = UtilGetErrorCode();
    } catch (CTesException* e) {
        code = e->m_code;
    }
    EXPECT_EQ(code, 1);
    // The pending error is dropped so that it can't be taken for one raised by later calls.
    UtilClearError();
    BackRecRevert(r);
    BackRecClose(r, 0);
}

TEST(UrlCards, AClickOnACardTabOfAReadOnlyBookTurnsTheCardButWritesNothing) {
    CardPage p;
    ASSERT_TRUE(p.page);
    p.state->options.viewMode = URL_VIEW_CARDS;
    p.state->options.foregroundTab = 1;
    BackRecord mine = p.Card("Shared", false, 0);
    // The first book's handle on the record is closed before the file is opened a second time.
    // From here to the end of the test, the record is reached through the second file only.
    BackRecClose(mine, 0);
    // The same book opened again, read-only, and its card shown.
    VIRTUALFILE vf{};
    ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, p.book.Path().c_str()));
    // The list of accepted format tags ends with a 0.
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    BackFile readOnly = BackFileOpenConvert(nullptr, 0, &vf, kTags, 0, nullptr, 5, 64, nullptr);
    // The block belongs to the test once PlatformFileToVF has filled it in. It is freed right
    // after the open and ahead of the assertion, so a failed open does not leak it.
    if (vf.block) GlobalFree(vf.block);
    ASSERT_GT(readOnly, 0);
    BackTable table = BackTableOpen(readOnly, "Links");
    BackRecord r = BackRecFind(table, URL_F_TITLE, "Shared", 1);
    ASSERT_GT(r, 0);
    // The record comes from the read-only file, but the card is built in the first book's window
    // with the first book's state. Only the record's own store refuses writing.
    PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &p.rect, 5, FALSE);
    ASSERT_TRUE(card);
    PumpObject* custom = UrlFindCardTab(p.book.Hwnd(), card, 3);
    ASSERT_TRUE(custom);
    // The click is sent straight to the tab object as a message with just the window and the
    // button-down code; no mouse position is needed.
    PumpMsg click = {};
    click.window = p.book.Hwnd();
    click.message = WM_LBUTTONDOWN;
    PumpSendObjectEvent(p.book.Hwnd(), custom, &click, 0);
    // The current page's tab is made last, so a last kind of 3 shows that the card was turned and
    // its tabs rebuilt.
    EXPECT_EQ(p.TabKinds(card).back(), 3) << "the custom-fields page is on show";
    // Taken down in the reverse order of making: card, record, table, file.
    PumpRemoveObject(p.book.Hwnd(), card);
    BackRecClose(r, 0);
    BackTableClose(table, 0);
    BackFileClose(readOnly);
    UtilClearError();
    // The record is looked up again through the book that can write. Its kept page was stored as
    // 0, while the click chose 3, so a 0 here shows the turn did not reach the store.
    BackRecord stored = BackRecFind(p.section->sectionTable, URL_F_TITLE, "Shared", 1);
    ASSERT_GT(stored, 0);
    int16_t tab = -9;
    memcpy(&tab, BackFieldGet(stored, URL_F_CURRENT_TAB, nullptr), sizeof tab);
    EXPECT_EQ(tab, 0) << "nothing written";
    BackRecClose(stored, 0);
}

// An account card whose kept tab page is the general one is shown on its account page; a book
// opened read-only shows it all the same and keeps the page in memory only.
TEST(UrlCards, AReadOnlyBookShowsAnAccountCardKeptOnItsGeneralPageWithoutWriting) {
    CardPage p;
    ASSERT_TRUE(p.page);
    p.state->options.viewMode = URL_VIEW_ONE_CARD;
    // The two values disagree on purpose: a login calls for page 1 while the kept page is 0.
    // Showing the card therefore means changing the page, which a writable record would keep.
    BackRecord mine = p.Card("Bank", true, 0);
    BackRecClose(mine, 0);
    VIRTUALFILE vf{};
    ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, p.book.Path().c_str()));
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    BackFile readOnly = BackFileOpenConvert(nullptr, 0, &vf, kTags, 0, nullptr, 5, 64, nullptr);
    if (vf.block) GlobalFree(vf.block);
    ASSERT_GT(readOnly, 0);
    BackTable table = BackTableOpen(readOnly, "Links");
    BackRecord r = BackRecFind(table, URL_F_TITLE, "Bank", 1);
    ASSERT_GT(r, 0);
    PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &p.rect, 5, FALSE);
    // Only an expectation, with the use of the card under an if, so that a card that fails to
    // build still lets the record, table and file below be closed.
    EXPECT_TRUE(card) << UtilGetErrorCode();
    if (card) {
        EXPECT_EQ(p.TabKinds(card), std::vector<int>{1}) << "the account page";
        PumpRemoveObject(p.book.Hwnd(), card);
    }
    UtilClearError();
    BackRecClose(r, 0);
    BackTableClose(table, 0);
    BackFileClose(readOnly);
    BackRecord stored = BackRecFind(p.section->sectionTable, URL_F_TITLE, "Bank", 1);
    ASSERT_GT(stored, 0);
    // As before, -9 is no tab page, so the comparison with 0 can't pass on an unread value.
    int16_t tab = -9;
    memcpy(&tab, BackFieldGet(stored, URL_F_CURRENT_TAB, nullptr), sizeof tab);
    EXPECT_EQ(tab, 0) << "nothing written";
    BackRecClose(stored, 0);
}

// Walks the object tree depth first and notes the field id of each object whose template row has
// one above 0. Blocks are left out of the list because they are containers, but their children are
// still searched. A null parent adds nothing.
void CollectFields(PumpObject* parent, std::vector<int>* out) {
    for (PumpObject* c = parent ? parent->firstChild : nullptr; c; c = c->next) {
        const ElementTemplate* row = RenderGetObjectRow(c->attributes);
        if (row && row->fieldId > 0 && c->attributes->type != ELEM_TYPE_BLOCK) out->push_back(row->fieldId);
        CollectFields(c, out);
    }
}

// Fills a login record with fields that should show and others that should not, builds its card
// and checks which field ids turn up among the objects. A field that is hidden must have no object
// at all, so the test would catch one that is made but left blank.
TEST(UrlCards, AnAccountCardShowsItsAccountAndOtherFieldsButNeverItsPasswordAndEmptyPairsHide) {
    CardPage p;
    ASSERT_TRUE(p.page);
    BackRecord r = p.Card("Bank", true, 1);
    BackTableBeginWrite(p.section->sectionTable);
    BackRecLock(r);
    BackFieldSetText(r, URL_F_ACCOUNT, 0, "kelva", -1);
    BackFieldSetText(r, URL_F_PASSWORD, 0, "secret", -1);
    const DWORD yes = 1, no = 0;
    // Other fields come in threes: a label, a value and a flag that says whether to show them. The
    // first is 28, 31 and 39 with the flag on; the second is 29, 32 and 40 with the flag off.
    BackFieldSet(r, URL_F_NEED_OTHER, &yes, 1);
    BackFieldSetText(r, 28, 0, "PIN", -1);
    BackFieldSetText(r, 31, 0, "1234", -1);
    BackFieldSet(r, 39, &yes, 1);
    BackFieldSetText(r, 29, 0, "Hidden", -1);
    BackFieldSetText(r, 32, 0, "not shown", -1);
    BackFieldSet(r, 40, &no, 1);
    // A custom pair is a label and, five fields further on, its value: 18 goes with 23, and 19
    // with 24.
    BackFieldSetText(r, 18, 0, "Branch", -1);
    BackFieldSetText(r, 23, 0, "Riverside", -1);
    BackFieldSetText(r, 19, 0, "Empty one", -1);  // its value stays empty
    // Card has given the record an address, so it must be emptied again for the check that no
    // address line is made.
    BackFieldSetText(r, URL_F_ADDRESS, 0, "", -1);
    ASSERT_TRUE(BackRecWrite(r, 1));
    BackTableEndWrite(p.section->sectionTable, 1);
    p.state->options.viewMode = URL_VIEW_ONE_CARD;
    PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &p.rect, 5, FALSE);
    ASSERT_TRUE(card);
    std::vector<int> fields;
    CollectFields(card, &fields);
    auto has = [&](int f) { return std::find(fields.begin(), fields.end(), f) != fields.end(); };
    EXPECT_TRUE(has(URL_F_ACCOUNT)) << "the account name";
    EXPECT_TRUE(has(28) && has(31)) << "other field 1, shown";
    EXPECT_FALSE(has(29) || has(32)) << "other field 2 is not to be shown";
    EXPECT_TRUE(has(18) && has(23)) << "a custom pair with its value";
    EXPECT_FALSE(has(19) || has(24)) << "an empty custom value hides its label too";
    EXPECT_FALSE(has(URL_F_PASSWORD)) << "never the password";
    EXPECT_FALSE(has(URL_F_ADDRESS)) << "no web address line for an empty address";
    PumpRemoveObject(p.book.Hwnd(), card);
    BackRecClose(r, 0);
}

// A record filed under three categories stands three times in the category index. The test reads
// the heading at each position, then builds one card for the record and measures its category
// list.
TEST(UrlCards, ByCategoryEachCardOfARecordIsHeadedByTheCategoryItIsFiledUnder) {
    CardPage p;
    ASSERT_TRUE(p.page);
    BackTable table = p.section->sectionTable;
    ASSERT_TRUE(BackTableBeginWrite(table));
    BackRecord r = BackRecCreate(table);
    const int16_t tab = 0;
    BackFieldSet(r, URL_F_CURRENT_TAB, &tab, 1);
    BackFieldSetText(r, URL_F_TITLE, 0, "Market", -1);
    // The length is given because the text has nulls inside. The names take 5, 6 and 7 bytes with
    // their nulls, which makes 18; the extra null and the literal's own terminator make 20. A
    // string built without the length would stop after "Work".
    const std::string categories("Work\0Fruit\0Travel\0\0", 20);
    BackFieldSet(r, URL_F_CATEGORIES, categories.data(), (int)categories.size());
    // The index keys are worked out from the title and categories, so this comes after those
    // fields are set and before the record is written.
    UrlSetIndexKeys(p.state, r);
    ASSERT_TRUE(BackRecWrite(r, 1));
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    p.state->options.sort = 2;
    std::vector<std::string> headings;
    // Index positions start at 1, and the loop ends at the first position that gives no record.
    // The same record is opened once for each category, in the order of the names, so the position
    // tells which name heads the card. Placeholders are skipped but closed like the others.
    for (long at = 1;; ++at) {
        BackRecord other = BackRecOpenAt(table, URL_F_CATEGORY_INDEX, at);
        if (other <= 0) break;
        if (!UrlIsPlaceholder(other)) headings.push_back(UrlCardHeadingText(p.state, other, at));
        BackRecClose(other, 0);
    }
    EXPECT_EQ(headings, (std::vector<std::string>{"Fruit", "Travel", "Work"}));
    // With sort 0 the heading is the record's title, and the position passed in plays no part in
    // the result expected here.
    p.state->options.sort = 0;
    EXPECT_EQ(UrlCardHeadingText(p.state, r, 0), "Market");

    // Three categories lie two on the first line and one on the second.
    PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &p.rect, 5, FALSE);
    ASSERT_TRUE(card);
    PumpObject* list = nullptr;
    std::vector<PumpObject*> stack{card};
    // A search with its own stack instead of recursion. The card itself is passed over even if its
    // row matches, and the search stops at the first object of kind 8 that shows the categories.
    while (!stack.empty() && !list) {
        PumpObject* o = stack.back();
        stack.pop_back();
        const ElementTemplate* row = RenderGetObjectRow(o->attributes);
        if (o != card && row && row->fieldId == URL_F_CATEGORIES && row->kind == 8) list = o;
        for (PumpObject* c = o->firstChild; c; c = c->next) stack.push_back(c);
    }
    ASSERT_TRUE(list);
    const TEXTMETRICA* tm = BookGetFontMetrics(p.book.Hwnd(), 57);
    ASSERT_TRUE(tm);
    // Names lie two to a line, so three names need two lines. A line is the font's height plus its
    // external leading.
    EXPECT_EQ(list->attributes->rect.bottom - list->attributes->rect.top, 2 * (tm->tmHeight + tm->tmExternalLeading));
    PumpRemoveObject(p.book.Hwnd(), card);
    BackRecClose(r, 0);
}

// The same record is shown in a wide and in a narrow rectangle. Only in the narrow one do the tabs
// not fit, and then the tab area gives up 30 pixels to a scroller beside it.
TEST(UrlCards, TabsWiderThanTheCardGiveThirtyPixelsOfTheStripToAScroller) {
    CardPage p;
    ASSERT_TRUE(p.page);
    p.state->options.viewMode = URL_VIEW_CARDS;
    p.state->options.foregroundTab = 1;
    BackRecord r = p.Card("Narrow", false, 0);
    for (int width : {400, 90}) {
        SCOPED_TRACE(width);
        RECT rect = {0, 0, width, 600};
        PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &rect, 5, FALSE);
        ASSERT_TRUE(card);
        PumpObject* area = PumpGetChildObjectFromID(p.book.Hwnd(), card, URL_ID_TAB_AREA);
        ASSERT_TRUE(area);
        PumpObject* pager = nullptr;
        // The scroller is a direct child of the card, next to the tab area and not inside it, so
        // only the first level is searched.
        for (PumpObject* c = card->firstChild; c; c = c->next)
            if (c->attributes->type == 22) pager = c;
        // The width inside the card's frame, one pixel less on the left and on the right. With a
        // scroller, the area and the scroller together fill it exactly.
        const int inner = (card->attributes->rect.right - card->attributes->rect.left) - 2;
        if (width == 400) {
            EXPECT_FALSE(pager);
            EXPECT_EQ(area->attributes->rect.right - area->attributes->rect.left, inner);
        } else {
            ASSERT_TRUE(pager);
            EXPECT_EQ(area->attributes->rect.right - area->attributes->rect.left, inner - 30);
            EXPECT_EQ(pager->attributes->rect.right - pager->attributes->rect.left, 30);
            EXPECT_EQ(p.TabKinds(card).back(), 0) << "the current tab is made last";
        }
        PumpRemoveObject(p.book.Hwnd(), card);
    }
    BackRecClose(r, 0);
}

TEST(UrlCards, ACardOnThePageTellsTheTabPageItsRecordShows) {
    CardPage p;
    ASSERT_TRUE(p.page);
    p.state->options.viewMode = URL_VIEW_CARDS;
    p.state->options.foregroundTab = 1;
    BackRecord r = p.Card("Shown", false, 3);
    PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &p.rect, 5, TRUE);
    ASSERT_TRUE(card);
    // Changed only after the card was built with page 3. An answer of 3 can now come only from the
    // card found on the page; with no page to search, the option decides and the answer is 0.
    p.state->options.foregroundTab = 0;  // the option alone would give page 0
    EXPECT_EQ(UrlRecordState(p.book.Hwnd(), p.state, r, p.page), 3);
    EXPECT_EQ(UrlRecordState(p.book.Hwnd(), p.state, r, nullptr), 0);
    PumpRemoveObject(p.book.Hwnd(), card);
    BackRecClose(r, 0);
}

// The label rows (by string id) a card was built with.
void CollectLabels(PumpObject* parent, std::vector<uintptr_t>* out) {
    // Depth first, so the labels come out in the order they stand in the object tree, and the
    // tests compare that order.
    for (PumpObject* c = parent ? parent->firstChild : nullptr; c; c = c->next) {
        const ElementTemplate* row = RenderGetObjectRow(c->attributes);
        // The format member holds different things in different rows, a link type in the marks for
        // instance, so it is read as a string id only for rows of kind 8 and within this range.
        if (row && row->kind == 8 && row->format >= 52203 && row->format <= 52213) out->push_back(row->format);
        CollectLabels(c, out);
    }
}

// Returns the first match depth first, each child before its own children, or null. The parent
// itself is not tested. The match is a plain function pointer, so only lambdas without captures
// can be passed; tests that must capture something walk the tree with a std::function.
PumpObject* FindObject(PumpObject* parent, bool (*match)(PumpObject*)) {
    for (PumpObject* c = parent ? parent->firstChild : nullptr; c; c = c->next) {
        if (match(c)) return c;
        if (PumpObject* inner = FindObject(c, match)) return inner;
    }
    return nullptr;
}

// A Notepad page of the book carrying a captured address, linked to a card as its web page.
BackRecord AttachPage(TesUrlBook& book, BackRecord card, const char* title, const char* address) {
    // The pages table may not exist yet. Opening it then either throws or gives no valid handle,
    // and both lead to its being made below. A second call on the same book finds the table from
    // the first.
    BackTable pages = 0;
    try {
        pages = BackTableOpen(book.File(), "Pages");
    } catch (CTesException*) {
        UtilClearError();
    }
    if (pages <= 0) {
        pages = ConvCreateSectionTable(book.File(), "Pages", CONV_TYPE_NOTEPAD, "", "", 0, 0);
        EXPECT_TRUE(ConvCreateNotepadTable(nullptr, book.File(), "Pages", 0));
    }
    // These are expectations and not assertions because gtest's ASSERT macros can be used only in
    // functions that return void, and this one returns a record.
    EXPECT_GT(pages, 0);
    EXPECT_TRUE(BackTableBeginWrite(pages));
    BackRecord page = BackRecCreate(pages);
    EXPECT_TRUE(BackFieldSetText(page, BackFieldFind(pages, "Page Title"), 0, title, -1));
    EXPECT_TRUE(BackFieldSetText(page, BackFieldFind(pages, "UrlName"), 0, address, -1));
    EXPECT_TRUE(BackRecWrite(page, 1));
    EXPECT_TRUE(BackTableEndWrite(pages, 1));
    // The link is made once the page has been stored. Its type, 0x200001, is the same number that
    // the page mark's template row has as its format, which is how the tests pick that mark out.
    EXPECT_TRUE(BackLinkCreate(card, page, 0x200001, 0x200001));
    // The page is handed back open, and the caller closes it.
    return page;
}

TEST(UrlCards, TheWebPageAndContactBlocksShowOnlyWhatTheRecordHasAndTheStoredDateIsShown) {
    CardPage p;
    ASSERT_TRUE(p.page);
    p.state->options.viewMode = URL_VIEW_ONE_CARD;
    struct Case {
        const char* name;
        const char* contact;
        bool page;
        std::vector<uintptr_t> labels;
    };
    // Every stored record has the store's own date, so every card ends with the date block.
    const uintptr_t date = IDS_URL_LABEL_DATE_BLOCK;
    // The labels are listed in the order they must appear: web page, contact, date. Absent parts
    // drop out without changing the order of the rest.
    const Case kCases[] = {
        {"nothing else to show", "", false, {date}},
        {"a contact name", "Ana Reyes", false, {IDS_URL_LABEL_CONTACT, date}},
        {"a page", "", true, {IDS_URL_LABEL_WEB_PAGE, date}},
        {"both", "Ana Reyes", true, {IDS_URL_LABEL_WEB_PAGE, IDS_URL_LABEL_CONTACT, date}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BackRecord r = p.Card(c.name, false, 0);
        ASSERT_TRUE(BackTableBeginWrite(p.section->sectionTable));
        BackRecLock(r);
        BackFieldSetText(r, URL_F_CONTACT_NAME, 0, c.contact, -1);
        ASSERT_TRUE(BackRecWrite(r, 1));
        BackTableEndWrite(p.section->sectionTable, 1);
        // The test has set no date itself, so a valid one here must have come from storing the
        // record. Without it the date label expected in all four cases would have no ground.
        const TesDateTime* stored = (const TesDateTime*)BackFieldGet(r, URL_F_DATE, nullptr);
        ASSERT_TRUE(stored && UtilIsValidDate(stored));
        // The page is linked before the card is built, since the blocks are chosen from what the
        // record has at that moment. Without a page the handle is 0 and is not closed below.
        BackRecord page = c.page ? AttachPage(p.book, r, "Rates", "http://127.0.0.1:9/rates") : 0;
        PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &p.rect, 5, FALSE);
        ASSERT_TRUE(card);
        std::vector<uintptr_t> labels;
        CollectLabels(card, &labels);
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(UrlCardContactText(r), c.contact);
        PumpRemoveObject(p.book.Hwnd(), card);
        if (page) BackRecClose(page, 0);
        BackRecClose(r, 0);
    }
}

// "ShowConfidentialIcon" puts the confidential mark at the right of a confidential card's
// heading; without the option the heading has no such mark.
TEST(UrlCards, TheConfidentialOptionMarksAConfidentialCardsHeading) {
    CardPage p;
    ASSERT_TRUE(p.page);
    p.state->options.viewMode = URL_VIEW_ONE_CARD;
    BackRecord r = p.Card("Secret", false, 0);
    BackTableBeginWrite(p.section->sectionTable);
    BackRecLock(r);
    const DWORD on = 1;
    ASSERT_TRUE(BackFieldSet(r, 1, &on, 1));
    ASSERT_TRUE(BackRecWrite(r, 1));
    BackTableEndWrite(p.section->sectionTable, 1);
    // The mark is told from other objects of field 1 by its row: kind 0 and 5 in the low byte of
    // subKind. The higher bits are masked off before the comparison.
    auto isMark = [](PumpObject* o) {
        const ElementTemplate* row = RenderGetObjectRow(o->attributes);
        return row && row->fieldId == 1 && row->kind == 0 && (row->subKind & 0xFF) == 5;
    };
    // The card is built afresh for each value, as the option takes effect when the heading's
    // objects are made.
    for (BOOL option : {FALSE, TRUE}) {
        SCOPED_TRACE(option);
        p.state->options.showConfidentialIcon = option;
        PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &p.rect, 5, FALSE);
        ASSERT_TRUE(card);
        PumpObject* mark = FindObject(card, isMark);
        if (!option) EXPECT_FALSE(mark);
        else EXPECT_TRUE(mark);
        if (option && mark) {
            const RECT box = mark->attributes->rect;
            EXPECT_GT(box.right - box.left, 4) << "the picture's size";
            EXPECT_GT(box.left, (card->attributes->rect.left + card->attributes->rect.right) / 2) << "at the right";
            EXPECT_LE(box.right, card->attributes->rect.right);
            TesCanvas canvas(420, 620);
            ASSERT_TRUE(mark->paint(p.book.Hwnd(), canvas.Dc(), mark, mark->attributes));
            // The canvas starts out white, so fewer white pixels than the box has in all means
            // something was painted. In a box of 16 by 16, for example, 255 white pixels out of
            // 256 would be enough.
            const int area = (box.right - box.left) * (box.bottom - box.top);
            EXPECT_LT(canvas.CountColour(RGB(255, 255, 255), box), area) << "the mark is drawn";
        }
        PumpRemoveObject(p.book.Hwnd(), card);
    }
    BackRecClose(r, 0);
}

// A card with links carries the link mark at the right of its heading; one without shows none.
TEST(UrlCards, ACardWithLinksShowsTheLinkMarkInItsHeading) {
    CardPage p;
    ASSERT_TRUE(p.page);
    p.state->options.viewMode = URL_VIEW_ONE_CARD;
    // The link mark's object type is an element, as the book window's tables make it.
    ASSERT_TRUE(PumpSetObjectTypeBase(p.book.Hwnd(), ELEM_TYPE_ELEMENT, 19));
    BackRecord plain = p.Card("Plain", false, 0);
    BackRecord linked = p.Card("Linked", false, 0);
    BackRecord other = p.Card("Other", false, 0);
    // Both ends of the link use the same type. The record named other is linked by this too, so
    // only plain is without links.
    ASSERT_TRUE(BackLinkCreate(linked, other, 0x400001, 0x400001));
    auto isMark = [](PumpObject* o) { return o->attributes->id == 0x80000180u; };
    for (BackRecord r : {plain, linked}) {
        SCOPED_TRACE(BackFieldGetText(r, URL_F_TITLE, 0));
        PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &p.rect, 5, FALSE);
        ASSERT_TRUE(card);
        PumpObject* mark = FindObject(card, isMark);
        // Unlike the confidential mark, this object is there in both cards. What differs is
        // whether its paint function draws, so the test has to paint it to tell.
        ASSERT_TRUE(mark) << "the heading has the mark's place";
        const RECT box = mark->attributes->rect;
        TesCanvas canvas(420, 620);
        ASSERT_TRUE(mark->paint(p.book.Hwnd(), canvas.Dc(), mark, mark->attributes));
        const int area = (box.right - box.left) * (box.bottom - box.top);
        if (r == linked) {
            EXPECT_GT(box.left, (card->attributes->rect.left + card->attributes->rect.right) / 2) << "at the right";
            EXPECT_GT(area, 0) << box.left << "," << box.top << "," << box.right << "," << box.bottom;
            EXPECT_LT(canvas.CountColour(RGB(255, 255, 255), box), area) << "the mark is drawn";
        } else {
            // The whole canvas is compared with a fresh one of the same size, so this also catches
            // drawing outside the mark's box.
            EXPECT_EQ(canvas.CountDifferences(TesCanvas(420, 620)), 0) << "nothing drawn";
        }
        PumpRemoveObject(p.book.Hwnd(), card);
    }
    for (BackRecord r : {plain, linked, other}) BackRecClose(r, 0);
}

TEST(UrlCards, ThePageMarkOpensTheAttachedPagesAddressElseTheCardsAndItsTitleIsPainted) {
    CardPage p;
    ASSERT_TRUE(p.page);
    BackRecord plain = p.Card("Plain", false, 0);
    BackRecord attached = p.Card("Attached", false, 0);
    BackRecord page = AttachPage(p.book, attached, "Exchange rates", "http://127.0.0.1:9/rates");
    EXPECT_EQ(UrlEntryPageAddress(plain), "http://www.example.com/x") << "the card's own address";
    EXPECT_EQ(UrlEntryPageAddress(attached), "http://127.0.0.1:9/rates") << "the page's, not the card's";

    // The title of the attached page is painted beside its mark, in black on the card.
    p.state->options.viewMode = URL_VIEW_ONE_CARD;
    PumpObject* card = UrlAddCard(p.book.Hwnd(), attached, 1, p.state, p.page, &p.rect, 5, FALSE);
    ASSERT_TRUE(card);
    // The title line is recognised by its paint function, since no other part of the row is needed
    // to tell it apart.
    PumpObject* title = FindObject(card, [](PumpObject* o) {
        const ElementTemplate* row = RenderGetObjectRow(o->attributes);
        return row && row->paint == WebPaintPageField;
    });
    ASSERT_TRUE(title);
    const RECT box = title->attributes->rect;
    ASSERT_GT(box.bottom, box.top) << "a line high";
    TesCanvas canvas(400, 600);
    ASSERT_TRUE(WebPaintPageField(p.book.Hwnd(), canvas.Dc(), title, title->attributes));
    EXPECT_GT(canvas.CountColour(RGB(0, 0, 0), box), 10) << "the title's letters";
    PumpObject* mark = FindObject(card, [](PumpObject* o) {
        const ElementTemplate* row = RenderGetObjectRow(o->attributes);
        // Several marks share this paint function. The format, equal to the link type of an
        // attached page, singles out the page mark.
        return row && row->paint == UrlPaintCardIcon && row->format == 0x200001;
    });
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->attributes->rect.right - mark->attributes->rect.left, 16) << "the page mark's picture";
    PumpRemoveObject(p.book.Hwnd(), card);

    // An entry with neither page nor address opens nothing and says so.
    BackRecord none = p.book.Add(p.section->sectionTable, "Nowhere", "");
    int raised = 0;
    // The error must be thrown. If the call merely returned FALSE, raised would stay 0 and the
    // check below would fail.
    try {
        EXPECT_FALSE(WebShowEntryPage(p.book.Hwnd(), none));
    } catch (CTesException* e) {
        raised = e->m_code;
        UtilClearError();
    }
    EXPECT_EQ(raised, 1);
    BackRecClose(none, 0);
    BackRecClose(page, 0);
    BackRecClose(attached, 0);
    BackRecClose(plain, 0);
}

TEST(UrlCards, ACategoryTheBookGivesAColourShowsItsCellBeforeItsName) {
    CardPage p;
    ASSERT_TRUE(p.page);
    // The book's category list as a new book has it, one of whose categories has a colour cell.
    ASSERT_TRUE(CatCreateRecord(p.book.File()));
    // Opened for the window here and closed again at the end of the test. The lookups by name and
    // the painting of the category list in between depend on it.
    ASSERT_TRUE(CatOpenTable(p.book.Hwnd(), p.book.File()));
    const std::string coloured = TesString(1529);
    // The answer is the number of the category's cell, counted from 1. The sheet has 8 cells
    // across and 11 down, hence 88 at most; a name the list does not have gives 0xFFFF.
    const WORD icon = CatFindByName(p.book.Hwnd(), coloured.c_str());
    ASSERT_TRUE(icon >= 1 && icon <= 88) << coloured;
    ASSERT_EQ(CatFindByName(p.book.Hwnd(), "Zz no colour"), 0xFFFF);
    BackRecord r = p.Card("Cells", false, 0);
    ASSERT_TRUE(BackTableBeginWrite(p.section->sectionTable));
    BackRecLock(r);
    // Each name ends in a null and one more null ends the list. The nulls are added as single
    // characters, because a std::string counts them in its size, which is then passed as the
    // field's length.
    const std::string list = coloured + '\0' + "Zz no colour" + '\0' + '\0';
    ASSERT_TRUE(BackFieldSet(r, URL_F_CATEGORIES, list.data(), (int)list.size()));
    ASSERT_TRUE(BackRecWrite(r, 1));
    BackTableEndWrite(p.section->sectionTable, 1);
    p.state->options.viewMode = URL_VIEW_ONE_CARD;
    PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &p.rect, 5, FALSE);
    ASSERT_TRUE(card);
    PumpObject* list_ = FindObject(card, [](PumpObject* o) {
        const ElementTemplate* row = RenderGetObjectRow(o->attributes);
        return row && row->kind == 8 && row->fieldId == URL_F_CATEGORIES;
    });
    ASSERT_TRUE(list_);
    TesCanvas canvas(400, 600);
    const ElementTemplate* row = RenderGetObjectRow(list_->attributes);
    ASSERT_TRUE(row->paint(p.book.Hwnd(), canvas.Dc(), list_, list_->attributes));

    HBITMAP sheet = (HBITMAP)BookGetStockObject(p.book.Hwnd(), 120, 0);
    BITMAP info{};
    ASSERT_TRUE(sheet && GetObjectA(sheet, sizeof info, &info));
    const int w = info.bmWidth / 8, h = info.bmHeight / 11;
    const TEXTMETRICA* tm = BookGetFontMetrics(p.book.Hwnd(), 57);
    const int line = tm->tmHeight + tm->tmExternalLeading;
    const RECT at = list_->attributes->rect;
    // Two names share a line, so the second starts half the list's width further right. It is
    // there that the category without a colour is checked.
    const int half = (at.right - at.left) / 2;
    // The sheet's cell, pixel for pixel where it is not the transparent colour.
    HDC memory = CreateCompatibleDC(canvas.Dc());
    HGDIOBJ old = SelectObject(memory, sheet);
    // The number is made zero-based and split into column and row. Cell 10, for example, is index
    // 9, so column 1 and row 1, and its corner lies one cell width in and one cell height down.
    const int sx = (icon - 1) % 8 * w, sy = (icon - 1) / 8 * h;
    // The cell's top left pixel gives the colour that is not drawn, and pixels of that colour are
    // left out of the comparison.
    const COLORREF key = GetPixel(memory, sx, sy);
    // The cell stands 5 pixels in from the list's left edge and is centred in the height of the
    // first line.
    const int left = at.left + 5, top = at.top + (line - h) / 2;
    int drawn = 0, same = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF want = GetPixel(memory, sx + x, sy + y);
            if (want == key) continue;
            ++drawn;
            if (canvas.Pixel(left + x, top + y) == want) ++same;
        }
    // The old bitmap is put back before the device context is deleted, as GDI requires. The sheet
    // comes from the book's stock and is not deleted here.
    SelectObject(memory, old);
    DeleteDC(memory);
    // Without this, a cell made up only of the transparent colour would pass the next check with 0
    // equal to 0.
    EXPECT_GT(drawn, 5);
    EXPECT_EQ(same, drawn) << "the coloured category's cell";
    // The place where the second name's cell would be, worked out in the same way as for the first
    // but from the middle of the list. It must still be all white.
    const RECT none = {at.left + half + 5, at.top + (line - h) / 2, at.left + half + 5 + w, at.top + (line - h) / 2 + h};
    EXPECT_EQ(canvas.CountColour(RGB(255, 255, 255), none), w * h) << "no cell for a category without one";
    PumpRemoveObject(p.book.Hwnd(), card);
    BackRecClose(r, 0);
    CatCloseTable(p.book.Hwnd());
}

// Activates two marks of one card while a recorder stands in for the browser, then compares the
// addresses it was started with: the record's own and that of the attached page.
TEST(UrlCards, TheWebMarkAndThePageMarkHandTheirAddressesToTheSystemsBrowser) {
    CardPage p;
    ASSERT_TRUE(p.page);
    p.state->options.viewMode = URL_VIEW_ONE_CARD;
    BackRecord r = p.Card("Marked", false, 0);
    BackRecord page = AttachPage(p.book, r, "Rates", "http://127.0.0.1:9/rates");
    PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &p.rect, 5, FALSE);
    ASSERT_TRUE(card);
    RecorderAsBrowser recorder;
    struct Mark {
        const char* name;
        int field;
        uintptr_t format;
    };
    // Both marks have the same paint function, so field and format together are needed to find the
    // right one.
    const Mark kMarks[] = {{"the web mark", URL_F_ADDRESS, 0}, {"the page mark", URL_F_ID, 0x200001}};
    for (const Mark& m : kMarks) {
        SCOPED_TRACE(m.name);
        PumpObject* mark = nullptr;
        // A std::function because the lambda must call itself and capture the mark sought. The
        // loop condition also stops the walk at all outer levels once a mark is found.
        std::function<void(PumpObject*)> walk = [&](PumpObject* o) {
            for (PumpObject* c = o->firstChild; c && !mark; c = c->next) {
                const ElementTemplate* row = RenderGetObjectRow(c->attributes);
                if (row && row->paint == UrlPaintCardIcon && row->fieldId == m.field && row->format == m.format) mark = c;
                else walk(c);
            }
        };
        walk(card);
        ASSERT_TRUE(mark);
        PumpMsg msg{};
        msg.window = p.book.Hwnd();
        msg.message = PUMP_MSG_LBUTTON_FORWARD;
        EXPECT_EQ(UrlOnCardFieldActivated(&msg, mark, mark->attributes), PUMP_HANDLED);
    }
    // Waits for both starts, since the browser runs as a separate process and may not have
    // reported by the time the activation returns.
    std::vector<std::string> seen = recorder.Wait(2);
    std::sort(seen.begin(), seen.end());  // the two runs may finish in either order
    EXPECT_EQ(seen, (std::vector<std::string>{"http://127.0.0.1:9/rates", "http://www.example.com/x"}));
    PumpRemoveObject(p.book.Hwnd(), card);
    BackRecClose(page, 0);
    BackRecClose(r, 0);
}

// The web mark with no browser to start says so: with no http open command registered, and
// with a browser command that starts but ends at once with a failure (a launcher that finds
// no browser), the user is told, once, and nothing is left pending.
TEST(UrlCards, TheWebMarkWithNoBrowserToStartSaysSo) {
    CardPage p;
    ASSERT_TRUE(p.page);
    p.state->options.viewMode = URL_VIEW_ONE_CARD;
    BackRecord r = p.Card("Nowhere", false, 0);
    PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &p.rect, 5, FALSE);
    ASSERT_TRUE(card);
    PumpObject* mark = nullptr;
    std::function<void(PumpObject*)> walk = [&](PumpObject* o) {
        for (PumpObject* c = o->firstChild; c && !mark; c = c->next) {
            const ElementTemplate* row = RenderGetObjectRow(c->attributes);
            if (row && row->paint == UrlPaintCardIcon && row->fieldId == URL_F_ADDRESS) mark = c;
            else walk(c);
        }
    };
    walk(card);
    ASSERT_TRUE(mark);
    for (bool registered : {false, true}) {
        SCOPED_TRACE(registered ? "a browser that fails at once" : "no browser registered");
        RecorderAsBrowser recorder;
        // Both changes come after the recorder has been made, so that setting it up can't undo
        // them. A new recorder is made for each pass.
        if (registered) SetEnvironmentVariableA("TES_RECORDER_OUT", nullptr);  // the recorder then fails
        else RegDeleteKeyA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command");
        // In place before the mark is activated, so that the message box is answered by the script
        // and does not hold up the test.
        TesScriptedMessageBoxes boxes;
        PumpMsg msg{};
        msg.window = p.book.Hwnd();
        msg.message = PUMP_MSG_LBUTTON_FORWARD;
        // Cleared beforehand, so that the check for a pending error after the loop speaks only of
        // this activation.
        UtilClearError();
        UrlOnCardFieldActivated(&msg, mark, mark->attributes);
        // A browser that ran is told of while the program waits for input.
        for (int i = 0; i < 100 && boxes.Count() == 0; ++i) {
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
            // With 100 rounds of 50 ms the wait is about five seconds at most. It ends with the
            // first message box, and waiting messages are dispatched in each round because the
            // failure of a started browser is reported through them.
            Sleep(50);
        }
        EXPECT_EQ(boxes.Count(), 1u) << "the user is told";
        EXPECT_FALSE(UtilIsErrorPending());
        UtilClearError();
    }
    PumpRemoveObject(p.book.Hwnd(), card);
    BackRecClose(r, 0);
}

// The clickable marks of a card answer the book's pointer when the book asks which cursor
// to show over them.
TEST(UrlCards, TheCardsMarksShowTheBooksPointer) {
    CardPage p;
    ASSERT_TRUE(p.page);
    p.state->options.viewMode = URL_VIEW_ONE_CARD;
    BackRecord r = p.Card("Marked", false, 0);
    PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &p.rect, 5, FALSE);
    ASSERT_TRUE(card);
    PumpObject* mark = FindObject(card, [](PumpObject* o) { return o->attributes->type == URL_TYPE_CARD_FIELD; });
    ASSERT_TRUE(mark);
    BookInputState* input = BookGetInputState();
    ASSERT_TRUE(input);
    // The query's result starts at 0, so with no pointer loaded the comparison would hold even if
    // nobody answered. A system arrow is put in when the book has none.
    if (!input->pointer) input->pointer = LoadCursor(nullptr, IDC_ARROW);
    PumpMsg query{};
    query.window = p.book.Hwnd();
    query.message = PUMP_MSG_QUERY_CURSOR;
    PumpSendObjectEvent(p.book.Hwnd(), mark, &query, 0);
    EXPECT_EQ(query.result, (LRESULT)input->pointer);
    PumpRemoveObject(p.book.Hwnd(), card);
    BackRecClose(r, 0);
}

// In the cards view every card page starts with the same title line, account mark and title,
// so turning a card to its account or custom page leaves its title where it was.
TEST(UrlCards, EveryCardPageOfTheCardsViewKeepsTheTitleLineInPlace) {
    CardPage p;
    ASSERT_TRUE(p.page);
    p.state->options.viewMode = URL_VIEW_CARDS;
    p.state->options.foregroundTab = 1;
    BackRecord r = p.Card("Bank", true, 1);
    PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &p.rect, 5, FALSE);
    ASSERT_TRUE(card);
    struct Line {
        int titleTop;
        bool accountMark;
    };
    // Searches the card again at each call and holds on to no object, as turning the card may
    // replace the ones found before.
    auto line = [&]() {
        PumpObject* title = FindObject(card, [](PumpObject* o) {
            const ElementTemplate* row = RenderGetObjectRow(o->attributes);
            // The object type is checked as well, so that a clickable mark on the same field is
            // not taken for the title text.
            return row && row->fieldId == URL_F_TITLE && row->kind == 0 && o->attributes->type != URL_TYPE_CARD_FIELD;
        });
        PumpObject* mark = FindObject(card, [](PumpObject* o) {
            const ElementTemplate* row = RenderGetObjectRow(o->attributes);
            return row && row->fieldId == URL_F_NEED_LOGIN && o->attributes->type == URL_TYPE_CARD_FIELD;
        });
        // A missing title gives -1. That fails the first check, and later it differs from the
        // first position.
        return Line{title ? title->attributes->rect.top : -1, mark != nullptr};
    };
    const Line first = line();
    ASSERT_GE(first.titleTop, 0);
    EXPECT_TRUE(first.accountMark);
    // The card starts on page 1, so this order changes the page at every step and ends by
    // returning to the start.
    for (int kind : {2, 3, 1}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(UrlShowCardPage(p.book.Hwnd(), card, kind)) << UtilGetErrorCode();
        const Line now = line();
        EXPECT_EQ(now.titleTop, first.titleTop);
        EXPECT_TRUE(now.accountMark);
    }
    PumpRemoveObject(p.book.Hwnd(), card);
    BackRecClose(r, 0);
}

// In the one-card view the summary of title and address is at least four title lines high, so
// the details below it stand in the same place whether or not the card has an address.
TEST(UrlCards, TheOneCardSummaryKeepsItsFourLinesWithoutAnAddress) {
    CardPage p;
    ASSERT_TRUE(p.page);
    p.state->options.viewMode = URL_VIEW_ONE_CARD;
    const TEXTMETRICA* tm = BookGetFontMetrics(p.book.Hwnd(), 48);
    ASSERT_TRUE(tm);
    const int line = tm->tmHeight + tm->tmExternalLeading;
    BackRecord bare = p.book.Add(p.section->sectionTable, "Bare");
    ASSERT_GT(bare, 0);
    std::vector<int> gaps;
    // Both records are made before the loop begins, and the loop closes them itself.
    for (BackRecord r : {bare, p.Card("Addressed", false, 0)}) {
        PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &p.rect, 5, FALSE);
        ASSERT_TRUE(card);
        PumpObject* title = FindObject(card, [](PumpObject* o) {
            const ElementTemplate* row = RenderGetObjectRow(o->attributes);
            return row && row->fieldId == URL_F_TITLE && row->kind == 0;
        });
        PumpObject* caption = FindObject(card, [](PumpObject* o) {
            const ElementTemplate* row = RenderGetObjectRow(o->attributes);
            return row && row->kind == 7 && row->format == IDS_URL_CAPTION_CUSTOM;
        });
        ASSERT_TRUE(title && caption);
        // The distance from the title to the custom caption is compared, so only the height of the
        // summary between them counts and not where the title itself stands.
        gaps.push_back(caption->attributes->rect.top - title->attributes->rect.top);
        PumpRemoveObject(p.book.Hwnd(), card);
        BackRecClose(r, 0);
    }
    EXPECT_GE(gaps[0], 4 * line) << "four lines of the title font";
    EXPECT_EQ(gaps[0], gaps[1]) << "the details stand where they stand with an address";
}

// What the book was asked to open: the entry, its section, and whether it came locked.
struct OpenRecorder {
    // Three lists filled side by side, one entry in each for every request.
    std::vector<std::string> titles;
    std::vector<SectionInstance*> sections;
    std::vector<bool> locked;
};
// The handler is a plain function and is given no context, so it finds the test's recorder through
// this pointer. It must be set before the handler is registered and may be cleared only after the
// handler is removed.
OpenRecorder* g_opened = nullptr;

// Copies what the test needs while the request is being handled: the title as text, the section,
// and whether the entry is locked at that moment.
int RecordOpen(PumpMsg* msg, uintptr_t*) {
    auto* request = (SectionOpenEntryRequest*)msg->lParam;
    auto entry = (BackRecord)request->entry;
    g_opened->titles.push_back(BackFieldGetText(entry, URL_F_TITLE, 0));
    g_opened->sections.push_back(request->section);
    g_opened->locked.push_back(BackRecIsLocked(entry) != FALSE);
    return PUMP_HANDLED;  // as the book answers while a dialog of the entry is open
}

// The contact mark opens the entry the card is linked to, locked, in its section's dialog.
TEST(UrlCards, TheContactMarkOpensTheLinkedEntryLockedInItsSection) {
    CardPage p;
    ASSERT_TRUE(p.page);
    p.state->options.viewMode = URL_VIEW_ONE_CARD;
    BackRecord r = p.Card("Marked", false, 0);
    BackRecord friendCard = p.Card("Friend", false, 0);
    ASSERT_TRUE(BackLinkCreate(r, friendCard, 0x400001, 0x400001));
    PumpObject* card = UrlAddCard(p.book.Hwnd(), r, 1, p.state, p.page, &p.rect, 5, FALSE);
    ASSERT_TRUE(card);
    PumpObject* mark = nullptr;
    std::function<void(PumpObject*)> walk = [&](PumpObject* o) {
        for (PumpObject* c = o->firstChild; c && !mark; c = c->next) {
            const ElementTemplate* row = RenderGetObjectRow(c->attributes);
            // The link mark and the page mark also belong to links, so the format is compared with
            // the type of link made above, 0x400001.
            if (row && row->paint == UrlPaintCardIcon && row->fieldId == URL_F_ID && row->format == 0x400001) mark = c;
            else walk(c);
        }
    };
    walk(card);
    ASSERT_TRUE(mark);
    OpenRecorder opened;
    g_opened = &opened;
    // Put in front of any handler already there, so that the request reaches the recorder first.
    // With RecordOpen answering that it is handled, the test needs no dialog.
    PumpHandler* recorder = PumpAddEventEvent(p.book.Hwnd(), PUMP_MSG_OPEN_ENTRY, PUMP_FRONT, nullptr, RecordOpen, nullptr);
    ASSERT_TRUE(recorder);
    PumpMsg msg{};
    msg.window = p.book.Hwnd();
    msg.message = PUMP_MSG_LBUTTON_FORWARD;
    EXPECT_EQ(UrlOnCardFieldActivated(&msg, mark, mark->attributes), PUMP_HANDLED) << UtilGetErrorCode();
    PumpRemoveEventEvent(p.book.Hwnd(), PUMP_MSG_OPEN_ENTRY, recorder);
    g_opened = nullptr;
    EXPECT_EQ(opened.titles, std::vector<std::string>{"Friend"});
    EXPECT_EQ(opened.sections, std::vector<SectionInstance*>{p.section});
    EXPECT_EQ(opened.locked, std::vector<bool>{true});
    // The entry was locked while the request ran, as the recorder saw, so an unlocked record here
    // shows that the lock was released afterwards.
    EXPECT_FALSE(BackRecIsLocked(friendCard)) << "an open that was not taken gives the lock back";
    PumpRemoveObject(p.book.Hwnd(), card);
    BackRecClose(friendCard, 0);
    BackRecClose(r, 0);
}

TEST(UrlCards, TheCardsViewMeasuresItsCardsOnAMeasuringCardOfFiveLinesBelowTheTitleLine) {
    CardPage p;
    ASSERT_TRUE(p.page);
    p.state->options.viewMode = URL_VIEW_CARDS;
    // Both are set to 0 so that the values checked below come from the measuring, not from the
    // fixture's fixed height of 300.
    p.state->cardsPerPage = 0;
    p.state->cardHeight = 0;
    ASSERT_TRUE(UrlMeasureLayout(p.book.Hwnd(), p.state)) << UtilGetErrorCode();
    const TEXTMETRICA* tm = BookGetFontMetrics(p.book.Hwnd(), 48);
    ASSERT_TRUE(tm);
    EXPECT_GE(p.state->cardHeight, 7 * (tm->tmHeight + tm->tmExternalLeading))
        << "an empty line, the title line and five lines";
    EXPECT_GE(p.state->cardsPerPage, 1);
    // Each card takes its height and a gap of 3 pixels, and 10 of the page's 600 pixels stay free.
    // With cards 120 high, for example, four take 492 and fit within 590, while five would take
    // 615.
    EXPECT_LE(p.state->cardsPerPage * (p.state->cardHeight + 3), 600 - 10) << "the cards fit the page";
}

}  // namespace
