// The running program with a new book: its Web addresses section shows cards under letter
// tabs, one per page, with their card tabs painted as the card's pages, and a click on a
// card tab that is on show, or on any tab in a read-only book, writes nothing.
#include <gtest/gtest.h>

#include <string.h>

#include <fstream>

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "pixels.h"
#include "render/elements.h"
#include "entry/entry.h"
#include "entry/find_private.h"
#include "render/settings.h"
#include "sections/web/url_options_res.h"
#include "sections/listview/list_view.h"
#include "sections/listview/report_list.h"
#include "sections/web/web_private.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_tabs.h"
#include "web_program.h"

namespace {

// Runs the whole program on a new book in each test, files cards in its Web addresses section,
// turns to them and checks the result in three places: the objects on the two pages, the pixels
// they paint and the records stored in the book. Cards and TitleOf read the page objects,
// FieldObject and RowObject search inside a card, and Recorder catches the address handed to the
// browser. Commands are sent as window messages, and pending messages are pumped before the
// outcome is read. Where a test writes a card's sort keys itself, it then raises the refresh
// request so that the pages follow the table.
const UINT kLeftArea = 0x80000222u;

// The area is kLeftArea for the left page and one more for the right. Only direct children of the
// page are looked at, and removed objects, which can still hang in the list, are left out. A page
// without an object gives an empty list.
std::vector<PumpObject*> Cards(HWND window, UINT area) {
    std::vector<PumpObject*> out;
    PumpObject* content = PumpGetObjectFromID(window, area);
    for (PumpObject* c = content ? content->firstChild : nullptr; c; c = c->next)
        if (c->attributes->type == URL_TYPE_CARD && !PumpIsObjectRemoved(c)) out.push_back(c);
    return out;
}

// A card object carries its open record in attributes->entry. The text is copied, so the result
// doesn't depend on the record afterwards.
std::string TitleOf(PumpObject* card) {
    const char* t = BackFieldGetText((BackRecord)card->attributes->entry, URL_F_TITLE, 0);
    return t ? t : "";
}

// The system's http command pointed at the test recorder for a test, and put back after.
class Recorder {
public:
    Recorder() : m_out(m_dir.File("recorded.txt")) {
        SetEnvironmentVariableA("TES_RECORDER_OUT", m_out.c_str());
        HKEY key;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kCommandKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            // The key being there decides how the destructor puts things back: it writes m_old
            // again, or deletes the key when there was none.
            m_had = true;
            char value[1024] = "";
            DWORD bytes = sizeof value;
            if (RegQueryValueExA(key, nullptr, nullptr, nullptr, (BYTE*)value, &bytes) == ERROR_SUCCESS) m_old = value;
            RegCloseKey(key);
        }
        char path[MAX_PATH];
        GetModuleFileNameA(nullptr, path, sizeof path);
        *(strrchr(path, '\\') + 1) = 0;
        // The path was cut after its last backslash, so the recorder is started from the test
        // program's own folder. Both parts are quoted against spaces.
        Set(std::string("\"") + path + "tes_url_recorder.exe\" \"%1\"");
    }
    ~Recorder() {
        SetEnvironmentVariableA("TES_RECORDER_OUT", nullptr);
        if (m_had) Set(m_old);
        else RegDeleteKeyA(HKEY_CLASSES_ROOT, kCommandKey);
    }
    // The address the recorder was given, waiting up to five seconds for its run.
    std::string Wait() {
        for (int i = 0; i < 100; ++i) {
            std::ifstream in(m_out);
            std::string line;
            if (std::getline(in, line) && std::getline(in, line)) return line.substr(1, line.size() - 2);
            Sleep(50);
        }
        // An empty string means the time ran out, which no expected address equals.
        return std::string();
    }

private:
    static constexpr const char* kCommandKey = "http\\shell\\open\\command";
    void Set(const std::string& command) {
        HKEY key;
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kCommandKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;
        RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE*)command.c_str(), (DWORD)command.size() + 1);
        RegCloseKey(key);
    }
    // Must stay declared before m_out: members are initialised in the order they are declared, and
    // m_out is made from this folder.
    TesTempDir m_dir;
    std::string m_out;
    bool m_had = false;
    std::string m_old;
};

// Searches depth first and returns the first match, or null. A null parent is allowed and ends the
// search. Unlike RowObject it takes only objects of type URL_TYPE_CARD_FIELD, and it doesn't ask
// whether they were removed.
PumpObject* FieldObject(PumpObject* parent, int field) {
    for (PumpObject* c = parent ? parent->firstChild : nullptr; c; c = c->next) {
        const ElementTemplate* row = RenderGetObjectRow(c->attributes);
        if (row && row->fieldId == field && c->attributes->type == URL_TYPE_CARD_FIELD) return c;
        if (PumpObject* found = FieldObject(c, field)) return found;
    }
    return nullptr;
}

// Any object under the parent laid out from a row of that field.
PumpObject* RowObject(PumpObject* parent, int field) {
    // A removed object is not returned, but its children are still searched.
    for (PumpObject* c = parent ? parent->firstChild : nullptr; c; c = c->next) {
        const ElementTemplate* row = RenderGetObjectRow(c->attributes);
        if (row && row->fieldId == field && !PumpIsObjectRemoved(c)) return c;
        if (PumpObject* found = RowObject(c, field)) return found;
    }
    return nullptr;
}

class WebInProgram : public WebProgramTest {};

TEST_F(WebInProgram, ANewBookShowsItsCardsOnePerPageUnderLetterTabsWithTheirCardTabs) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("Links.TS6"));
    ASSERT_TRUE(web) << "a new book has a Web addresses section";
    int webSections = 0;
    // Only sections whose leafWord is zero count towards the one expected.
    for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
        webSections += s->type == URL_TABLE_TYPE && !s->leafWord;
    EXPECT_EQ(webSections, 1);
    BackTable options = BackTableOpen(m_app->BookFile, "Url Options");
    EXPECT_GT(options, 0) << "a new book has the options table";
    if (options > 0) BackTableClose(options, 0);
    UrlSectionState* state = UrlGetState(web);
    ASSERT_TRUE(state);

    Add(web, "Apple", "http://www.apple.example/", false);
    // The last argument makes it an account card, with a login; the account tab checked further
    // down depends on it.
    Add(web, "Bank", "https://bank.example/login", true);
    long page = TurnTo(web, "Bank");
    ASSERT_GE(page, 0);
    EXPECT_EQ(m_app->LeftSection == web || m_app->RightSection == web, true);
    // A page may fall on either side of the spread, so the side is taken from the section's state
    // before its objects are read.
    UINT area = state->rightPage == page ? kLeftArea + 1 : kLeftArea;
    std::vector<PumpObject*> cards = Cards(m_window, area);
    ASSERT_EQ(cards.size(), 1u) << "one card per page";
    EXPECT_EQ(TitleOf(cards[0]), "Bank");
    EXPECT_EQ(state->cardsPerPage, 1);
    EXPECT_GT(state->cardHeight, 100) << "the card takes the page";
    const RECT sheet = PumpGetObjectFromID(m_window, area)->attributes->rect;
    const RECT card = cards[0]->attributes->rect;
    EXPECT_EQ(card.left, sheet.left) << "one pixel in, then inflated by one";
    EXPECT_EQ(card.right, sheet.right);
    // The rectangle was inflated by one pixel on each side, which adds two to the height.
    EXPECT_EQ(card.bottom - card.top, state->cardHeight + 2);
    // The page's usable height less 7: the page less 10, less the edge tabs' line when they
    // take room of their own.
    EXPECT_LE(state->cardHeight, sheet.bottom - sheet.top - 17);
    // Up to 40 pixels are allowed for the edge tabs' line, as its height isn't fixed here. A page
    // 500 high accepts a card height from 443 to 483.
    EXPECT_GE(state->cardHeight, sheet.bottom - sheet.top - 17 - 40);

    // An account card in the one-card view shows its account tab only, as its current page.
    PumpObject* account = UrlFindCardTab(m_window, cards[0], 1);
    ASSERT_TRUE(account);
    EXPECT_FALSE(UrlFindCardTab(m_window, cards[0], 0));
    EXPECT_FALSE(UrlFindCardTab(m_window, cards[0], 2)) << "pages 2 and 3 only where cards fit as many";

    RECT client{};
    GetClientRect(m_window, &client);
    // The canvas is as large as the client area, so an object paints at its own window coordinates
    // and its rectangle can be used for the pixels unchanged.
    TesCanvas canvas(client.right, client.bottom);
    ASSERT_TRUE(account->paint(m_window, canvas.Dc(), account, account->attributes));
    const RECT& t = account->attributes->rect;
    // The tab on show has no line at its foot, so the middle of its last row has the grey of the
    // card's body. The pale colour tested next belongs to tabs not on show.
    EXPECT_EQ(canvas.Pixel(t.left + (t.right - t.left) / 2, t.bottom - 1), RGB(192, 192, 192))
        << "the current tab opens into the body";
    EXPECT_NE(canvas.Pixel(t.left + (t.right - t.left) / 2, t.top + 2), RGB(255, 255, 208));

    // A click on the tab on show changes nothing and writes nothing.
    const int16_t before = WebProgramStoredTab(web, "Bank");
    PumpMsg click = {};
    click.window = m_window;
    click.message = WM_LBUTTONDOWN;
    EXPECT_NE(PumpSendObjectEvent(m_window, account, &click, 0), PUMP_FAIL);
    EXPECT_EQ(WebProgramStoredTab(web, "Bank"), before);
    // The same object as before: a card built again would have new tab objects.
    EXPECT_EQ(UrlFindCardTab(m_window, cards[0], 1), account) << "the card was not rebuilt";
}

TEST_F(WebInProgram, CardsAsManyAsFitShowEveryCardTabAndAClickTurnsTheCardToItsPage) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("Links.TS6"));
    ASSERT_TRUE(web);
    UrlSectionState* state = UrlGetState(web);
    state->options.viewMode = URL_VIEW_CARDS;
    state->options.foregroundTab = 1;
    // Cleared so that the number is worked out again for the view just set; the test expects it
    // above 1 after the turn.
    state->cardsPerPage = 0;
    // All three titles start with C, so the cards stand under one letter tab and can share a page.
    for (const char* title : {"Cafe", "Cinema", "Clock"}) Add(web, title, "www.example.org", false);
    long page = TurnTo(web, "Cinema");
    ASSERT_GE(page, 0);
    EXPECT_GT(state->cardsPerPage, 1) << "several cards fit a page";
    UINT area = state->rightPage == page ? kLeftArea + 1 : kLeftArea;
    std::vector<PumpObject*> cards = Cards(m_window, area);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(TitleOf(cards[0]), "Cafe");
    // The rectangles are inflated by one pixel, so neighbours may overlap slightly; the 2 leaves
    // room for that.
    EXPECT_LT(cards[0]->attributes->rect.bottom, cards[1]->attributes->rect.top + 2) << "cards stand one under another";

    PumpObject* card = cards[1];
    PumpObject* general = UrlFindCardTab(m_window, card, 0);
    PumpObject* custom = UrlFindCardTab(m_window, card, 3);
    // Tabs 0, 2 and 3 are there and 1, the account page, is not. The numbers name the card's
    // pages, not places in the row, so the custom fields stay 3 although only three tabs show.
    ASSERT_TRUE(general && custom && UrlFindCardTab(m_window, card, 2));
    EXPECT_FALSE(UrlFindCardTab(m_window, card, 1)) << "no account tab on a card without a login";
    RECT client{};
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom);
    ASSERT_TRUE(custom->paint(m_window, canvas.Dc(), custom, custom->attributes));
    const RECT c = custom->attributes->rect;
    // Two pixels below the top lies the pale band that marks a tab not on show. The general tab is
    // checked at its foot instead, where the current tab is open.
    EXPECT_EQ(canvas.Pixel(c.left + (c.right - c.left) / 2, c.top + 2), RGB(255, 255, 208))
        << "a tab not on show has its pale band";
    ASSERT_TRUE(general->paint(m_window, canvas.Dc(), general, general->attributes));
    const RECT g = general->attributes->rect;
    EXPECT_EQ(canvas.Pixel(g.left + (g.right - g.left) / 2, g.bottom - 1), RGB(192, 192, 192));

    // A click on the custom-fields tab turns the card and keeps the page in the record.
    PumpMsg click = {};
    click.window = m_window;
    click.message = WM_LBUTTONDOWN;
    EXPECT_NE(PumpSendObjectEvent(m_window, custom, &click, 0), PUMP_FAIL);
    EXPECT_EQ(WebProgramStoredTab(web, "Cinema"), 3);
    EXPECT_EQ(WebProgramStoredTab(web, "Cafe"), 0) << "the other cards keep theirs";
    // Looked up again, since the click may have given the card new tab objects.
    PumpObject* now = UrlFindCardTab(m_window, card, 3);
    ASSERT_TRUE(now);
    // A fresh canvas, so that nothing painted before the click can satisfy the check.
    TesCanvas after(client.right, client.bottom);
    ASSERT_TRUE(now->paint(m_window, after.Dc(), now, now->attributes));
    const RECT n = now->attributes->rect;
    EXPECT_EQ(after.Pixel(n.left + (n.right - n.left) / 2, n.bottom - 1), RGB(192, 192, 192)) << "now on show";
}

TEST_F(WebInProgram, AnAccountCardResortedByCategoryKeepsItsFieldsAndTabThroughCloseAndOpen) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    const std::string path = dir.File("Kept.TS6");
    SectionInstance* web = StartNewBook(path);
    ASSERT_TRUE(web);
    UrlSectionState* state = UrlGetState(web);
    // Cards as many as fit, each showing the page it was left on: a card shown one per page, or
    // with the account page brought forward, is turned back to its account page as it shows.
    state->options.viewMode = URL_VIEW_CARDS;
    state->options.foregroundTab = 1;
    state->cardsPerPage = 0;
    Add(web, "Bank", "https://www.bank.example/login", true);
    Add(web, "Apple", "http://www.apple.example/", false);
    {
        BackTable table = web->sectionTable;
        ASSERT_TRUE(BackTableBeginWrite(table));
        BackRecord card = BackRecFind(table, URL_F_TITLE, "Bank", 1);
        ASSERT_GT(card, 0);
        // The record must be locked before its fields are changed, and the table must already be
        // open for writing.
        ASSERT_EQ(BackRecLock(card), 1);
        BackFieldSetText(card, 18, 0, "Branch", -1);
        BackFieldSetText(card, 23, 0, "Riverside", -1);
        // Categories are a list of null-ended names closed by one more null: five letters and two
        // nulls make 7. The length has to be given, as a string built from the literal alone would
        // stop at the first null.
        const std::string categories("Money\0\0", 7);
        BackFieldSet(card, URL_F_CATEGORIES, categories.data(), -1);
        const int16_t custom = 3;
        BackFieldSet(card, URL_F_CURRENT_TAB, &custom, 1);
        // The sort keys are made from the card's fields, so this comes after the category is set
        // and before the record is written.
        UrlSetIndexKeys(state, card);
        EXPECT_TRUE(BackRecWrite(card, 1));
        BackRecClose(card, 0);
        ASSERT_TRUE(BackTableEndWrite(table, 1));
        PumpRaiseEventEvent(m_window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)web, nullptr, nullptr);
    }
    // Sorted by category through the section's own command, which keeps the choice in the book.
    ASSERT_GE(TurnTo(web, "Bank"), 0);
    SendMessageA(m_window, WM_COMMAND, 3062, 0);
    PumpPendingMessages();
    EXPECT_EQ(state->sortIndex, URL_F_CATEGORY_INDEX);

    // Closing goes through the program's own query, and the book must really be closed before it
    // is opened again; otherwise the checks below would only read what was still in memory.
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(m_app->BookFile, 0);
    ASSERT_NE(OpenBookFromCommandLine(m_window, path), 0) << UtilGetErrorCode();
    PumpPendingMessages();
    // The section and its state belonged to the closed book, so both are fetched again from the
    // reopened one.
    web = WebProgramFindWeb(m_app);
    ASSERT_TRUE(web);
    state = UrlGetState(web);
    ASSERT_TRUE(state);
    // The stored sort is 0 for title, 1 for address and 2 for category.
    EXPECT_EQ(state->options.sort, 2) << "the book opens sorted by category";
    EXPECT_EQ(state->options.viewMode, URL_VIEW_CARDS);
    EXPECT_EQ(state->options.foregroundTab, 1);
    EXPECT_EQ(state->sortIndex, URL_F_CATEGORY_INDEX);
    BackRecord card = BackRecFind(web->sectionTable, URL_F_TITLE, "Bank", 1);
    ASSERT_GT(card, 0);
    EXPECT_STREQ(BackFieldGetText(card, 18, 0), "Branch");
    EXPECT_STREQ(BackFieldGetText(card, 23, 0), "Riverside");
    EXPECT_STREQ(BackFieldGetText(card, URL_F_ACCOUNT, 0), "me");
    // A value no card page has, so a tab that was never copied in can't pass for 3.
    int16_t tab = -9;
    memcpy(&tab, BackFieldGet(card, URL_F_CURRENT_TAB, nullptr), sizeof tab);
    EXPECT_EQ(tab, 3);
    const char* key = (const char*)BackFieldGet(card, URL_F_CATEGORY_INDEX, nullptr);
    // The key is the letter followed by the category itself: M and then Money.
    EXPECT_STREQ(key ? key : "", "MMoney") << "filed under M by its category";
    BackRecClose(card, 0);
    long page = TurnTo(web, "Bank");
    ASSERT_GE(page, 0);
    // The lookup counts pages from 1, while TurnTo returns them from 0.
    UrlTabNode* letter = UrlTabLookup(state, page + 1);
    ASSERT_TRUE(letter);
    EXPECT_STREQ(letter->letter, "M") << "its page is under the letter of its category";
    std::vector<PumpObject*> cards = Cards(m_window, state->rightPage == page ? kLeftArea + 1 : kLeftArea);
    ASSERT_EQ(cards.size(), 1u) << "the only card under M";
    EXPECT_EQ(TitleOf(cards[0]), "Bank");
    PumpObject* custom = UrlFindCardTab(m_window, cards[0], 3);
    ASSERT_TRUE(custom);
    RECT client{};
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom);
    ASSERT_TRUE(custom->paint(m_window, canvas.Dc(), custom, custom->attributes));
    const RECT t = custom->attributes->rect;
    EXPECT_EQ(canvas.Pixel(t.left + (t.right - t.left) / 2, t.bottom - 1), RGB(192, 192, 192))
        << "the custom-fields page is the one on show";
    // Only the page on show has its rows laid out, so a row for field 23 and none for the account
    // tell which page the card stands on.
    EXPECT_TRUE(RowObject(cards[0], 23)) << "with its custom value";
    EXPECT_FALSE(RowObject(cards[0], URL_F_ACCOUNT)) << "not the account page";
    EXPECT_EQ(WebProgramStoredTab(web, "Bank"), 3) << "showing the card kept its page";
    // Nothing in this run should have put up a message box; any that did is reported with its
    // text.
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
}

TEST_F(WebInProgram, GoToByTextOrListRowAndShowingAnEntryTurnToTheCardAndSelectIt) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("Links.TS6"));
    ASSERT_TRUE(web);
    UrlSectionState* state = UrlGetState(web);
    Add(web, "Apple", "http://www.apple.example/", false);
    Add(web, "Bank", "https://bank.example/login", true);
    Add(web, "Zoo", "zoo.example", false);
    ASSERT_GE(TurnTo(web, "Apple"), 0);
    // Looks on both pages, since the turn may bring the card up on either side.
    auto shows = [&](const char* title) {
        for (UINT area : {kLeftArea, kLeftArea + 1})
            for (PumpObject* card : Cards(m_window, area))
                if (TitleOf(card) == title) return true;
        return false;
    };
    // The selection is asked by record, so the card is found by its title first and released again
    // after the question.
    auto selected = [&](const char* title) {
        BackRecord r = BackRecFind(web->sectionTable, URL_F_TITLE, title, 1);
        const bool is = SelIsEntrySelected(m_window, (uintptr_t)r) != 0;
        BackRecClose(r, 0);
        return is;
    };
    // The answer comes back in the result of the PumpMsg passed last, not in the return value,
    // which only says that the request was handled.
    PumpMsg kind{};
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP_KIND, 0, (LPARAM)web, nullptr, &kind), PUMP_HANDLED);
    EXPECT_EQ(kind.result, 6) << "by list position";

    TypeAheadJump typed{};
    typed.section = web;
    typed.kind = 1;
    // Kind 1 goes by the typed text. Two small letters are enough for "Bank": the start of a title
    // matches without regard to case.
    typed.text = "ba";
    typed.row = -1;
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP, 0, (LPARAM)&typed, nullptr, nullptr), PUMP_HANDLED);
    PumpPendingMessages();
    EXPECT_TRUE(shows("Bank"));
    EXPECT_TRUE(selected("Bank"));

    // Row 2 of the Go To list is the third card in sort order.
    TypeAheadJump row{};
    row.section = web;
    row.kind = 6;
    // Rows count from 0 and the letter dividers are not among them: Apple is 0, Bank 1 and Zoo 2.
    row.row = 2;
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP, 0, (LPARAM)&row, nullptr, nullptr), PUMP_HANDLED);
    PumpPendingMessages();
    EXPECT_TRUE(shows("Zoo"));
    // Bank was on show after the first jump, so its absence proves that the book really turned.
    EXPECT_FALSE(shows("Bank"));

    BackRecord apple = BackRecFind(web->sectionTable, URL_F_TITLE, "Apple", 1);
    // The request names the card by its open record, which is therefore closed only after the
    // checks.
    BookShowEntryRecord show{(uintptr_t)web, (uintptr_t)apple, 0};
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)&show, nullptr, nullptr), PUMP_HANDLED);
    PumpPendingMessages();
    EXPECT_TRUE(shows("Apple"));
    EXPECT_TRUE(selected("Apple"));
    BackRecClose(apple, 0);
    EXPECT_GT(state->cardsPerPage, 0);
}

// A window made lower measures the cards again and shows its pages anew: the one card a page
// holds ends inside the page, where the card of the old height would run past it.
TEST_F(WebInProgram, ALowerWindowShowsItsCardsMeasuredAgainForTheNewPage) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("Resize.TS6"));
    ASSERT_TRUE(web);
    UrlSectionState* state = UrlGetState(web);
    Add(web, "Kite", "www.kite.example", false);
    const long page = TurnTo(web, "Kite");
    ASSERT_GE(page, 0);
    const UINT area = state->rightPage == page ? kLeftArea + 1 : kLeftArea;
    ASSERT_EQ(Cards(m_window, area).size(), 1u);
    // The height for the full window, to compare with the one measured after the resize.
    const int before = state->cardHeight;
    RECT window{};
    GetWindowRect(m_window, &window);
    // Only the height changes, by 160 pixels. SWP_NOMOVE makes the two zeros for the position
    // count for nothing.
    SetWindowPos(m_window, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - 160,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPendingMessages();
    EXPECT_LT(state->cardHeight, before) << "measured again for the lower page";
    // The list taken earlier may hold objects of the old pages, so the cards are collected again.
    std::vector<PumpObject*> cards = Cards(m_window, area);
    ASSERT_EQ(cards.size(), 1u);
    PumpObject* content = PumpGetObjectFromID(m_window, area);
    ASSERT_TRUE(content);
    // The one pixel allowed is the card's inflated edge.
    EXPECT_LE(cards[0]->attributes->rect.bottom, content->attributes->rect.bottom + 1) << "the card ends on its page";
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
}

TEST_F(WebInProgram, TheWebMarkOpensTheCardsAddressInTheUsersBrowser) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("Links.TS6"));
    ASSERT_TRUE(web);
    Add(web, "Kite", "http://www.kite.example/club", false);
    long page = TurnTo(web, "Kite");
    ASSERT_GE(page, 0);
    UrlSectionState* state = UrlGetState(web);
    std::vector<PumpObject*> cards = Cards(m_window, state->rightPage == page ? kLeftArea + 1 : kLeftArea);
    ASSERT_EQ(cards.size(), 1u);
    PumpObject* mark = FieldObject(cards[0], URL_F_ADDRESS);
    ASSERT_TRUE(mark) << "a card with an address has its web mark";
    // Put in place just before the click, so that only the click can reach it. Its destructor
    // gives the http command back at the end of the test, also when a check fails.
    Recorder recorder;
    PumpMsg click{};
    click.window = m_window;
    click.message = PUMP_MSG_LBUTTON_FORWARD;
    EXPECT_EQ(PumpSendObjectEvent(m_window, mark, &click, 0), PUMP_HANDLED);
    EXPECT_EQ(recorder.Wait(), "http://www.kite.example/club");
    BackRecord kite = BackRecFind(web->sectionTable, URL_F_TITLE, "Kite", 1);
    // The click on the mark selects the card as well as opening its address.
    EXPECT_TRUE(SelIsEntrySelected(m_window, (uintptr_t)kite));
    BackRecClose(kite, 0);
}

TEST_F(WebInProgram, FindSearchesTheCardsIncludingTheirPasswords) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("Find.TS6"));
    ASSERT_TRUE(web);
    Add(web, "Bank", "https://bank.example/login", true);
    Add(web, "Kite", "http://www.kite.example/", false);
    {
        BackTable table = web->sectionTable;
        ASSERT_TRUE(BackTableBeginWrite(table));
        BackRecord bank = BackRecFind(table, URL_F_TITLE, "Bank", 1);
        ASSERT_EQ(BackRecLock(bank), 1);
        // The word stands in no other field, so a hit for it can only come from the password.
        BackFieldSetText(bank, URL_F_PASSWORD, 0, "zebra42", -1);
        EXPECT_TRUE(BackRecWrite(bank, 1));
        BackRecClose(bank, 0);
        ASSERT_TRUE(BackTableEndWrite(table, 1));
    }
    // Opens the Find dialog, whose window the requests below have to name.
    SendMessageA(m_window, WM_COMMAND, 2014, 0);
    FindInstance* instance = FindInstanceLookup();
    ASSERT_TRUE(instance && instance->dialog) << "the Find dialog is open";
    const struct {
        const char* text;
        // "Z" is the one text of a single character, and those are searched as whole words. The
        // password begins with a z but holds more, so nothing is found.
        int found;
    } rows[] = {{"kite", 1}, {"zebra42", 1}, {"bank.example", 1}, {"nowhere", 0}, {"Z", 0}};
    for (const auto& row : rows) {
        lstrcpynA(m_app->FindText, row.text, sizeof m_app->FindText);
        // Zeroed for each text, so that a hit from the row before can't be counted again.
        FindRequest request = {};
        request.pass = 1;
        request.dialog = instance->dialog;
        request.sectionFilter = (intptr_t)web;
        request.startSection = m_app->FrontCover;
        request.state = 203;
        request.wholeWords = row.text[1] == 0;
        EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_FIND, 0, (LPARAM)&request, nullptr, nullptr), PUMP_FAIL);
        EXPECT_EQ(request.found, row.found) << row.text;
        ASSERT_TRUE(request.fields);
        // The request comes back with the list of fields searched, and the password is among them.
        EXPECT_EQ(request.fields[1], URL_F_PASSWORD);
    }
    DestroyWindow(instance->dialog);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
}

TEST_F(WebInProgram, TheCardPageSubmenuTurnsTheSelectedCardAndIsGreyedWhereACardShowsOnePage) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("Menu.TS6"));
    ASSERT_TRUE(web);
    UrlSectionState* state = UrlGetState(web);
    state->options.viewMode = URL_VIEW_CARDS;
    state->options.foregroundTab = 1;
    // Has the number of cards per page worked out again for the view just set.
    state->cardsPerPage = 0;
    Add(web, "Cinema", "www.cinema.example", false);
    ASSERT_GE(TurnTo(web, "Cinema"), 0);
    BackRecord cinema = BackRecFind(web->sectionTable, URL_F_TITLE, "Cinema", 1);
    ASSERT_GT(cinema, 0);
    ASSERT_TRUE(BookSelectEntry(m_window, cinema));
    // What one building of the menu leaves to check: the whole menu, its first submenu and the
    // state of the item that opens it.
    struct Built {
        HMENU menu;
        HMENU popup;
        UINT state;
    };
    auto build = [&](ContextMenuBuild* b) {
        EntryMenuRequest request{b, web, (INT_PTR)cinema};
        EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_ENTRY_MENU, 0, (LPARAM)&request, nullptr, nullptr), PUMP_FAIL);
        // For an item that opens a submenu, GetMenuState returns the flags in the low byte and the
        // number of its items in the next one, so the state has to be tested by bit and not
        // compared whole.
        return Built{b->menu, GetSubMenu(b->menu, 0), GetMenuState(b->menu, 0, MF_BYPOSITION)};
    };
    // The last number is a message of its own: it is raised once the menu is done with, and the
    // menu is destroyed after that.
    ContextMenuBuild cards{CreatePopupMenu(), 40000, 60001};
    Built built = build(&cards);
    ASSERT_TRUE(built.popup);
    EXPECT_FALSE(built.state & MF_GRAYED);
    // Cinema has no login, so the account page is missing here as it is among the card's tabs.
    ASSERT_EQ(GetMenuItemCount(built.popup), 3) << "general, account fields, custom fields";
    EXPECT_TRUE(GetMenuState(built.popup, 0, MF_BYPOSITION) & MF_CHECKED) << "the page on show";
    const UINT customId = GetMenuItemID(built.popup, 2);
    // The book's focus listeners hear of the card's new page once the command is done.
    static int s_focusChanges;
    // Static because the listener is a plain function and can't reach the test's locals. It keeps
    // its value between runs in one process, so it is set to 0 here.
    s_focusChanges = 0;
    struct Probe {
        static int Heard(PumpMsg*, uintptr_t*) {
            ++s_focusChanges;
            // Lets the other listeners hear the event too.
            return PUMP_CONTINUE;
        }
    };
    PumpHandler* probe = PumpAddEventEvent(m_window, PUMP_MSG_FOCUS_CHANGED, PUMP_FRONT, nullptr, Probe::Heard, nullptr);
    ASSERT_TRUE(probe);
    SendMessageA(m_window, WM_COMMAND, customId, 0);
    PumpPendingMessages();
    // Taken off again at once, so the listener doesn't count later changes or outlive its test.
    PumpRemoveEventEvent(m_window, PUMP_MSG_FOCUS_CHANGED, probe);
    EXPECT_EQ(WebProgramStoredTab(web, "Cinema"), 3);
    EXPECT_GE(s_focusChanges, 1);
    PumpRaiseEventEvent(m_window, 60001, 0, 0, nullptr, nullptr);
    DestroyMenu(cards.menu);

    // The same card and request as before; only the view differs, so the greyed item comes from
    // the view alone.
    state->options.viewMode = URL_VIEW_ONE_CARD;
    ContextMenuBuild one{CreatePopupMenu(), 40100, 60001};
    built = build(&one);
    EXPECT_TRUE(built.state & MF_GRAYED) << "one page per card: greyed";
    EXPECT_EQ(GetMenuItemCount(built.popup), 0);
    PumpRaiseEventEvent(m_window, 60001, 0, 0, nullptr, nullptr);
    DestroyMenu(one.menu);
    // Both menus were built on this record, so it stays open until they are gone.
    BackRecClose(cinema, 0);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
}

// Sorted by category, a card filed under two categories is on show twice: a card page chosen
// from its context menu turns both of its cards.
TEST_F(WebInProgram, TheCardPageSubmenuTurnsEveryCardOfTheSelectedEntry) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("TwoCards.TS6"));
    ASSERT_TRUE(web);
    UrlSectionState* state = UrlGetState(web);
    {
        BackTable table = web->sectionTable;
        ASSERT_TRUE(BackTableBeginWrite(table));
        BackRecord card = BackRecCreate(table);
        ASSERT_GT(card, 0);
        const int16_t tab = 0;
        BackFieldSet(card, URL_F_CURRENT_TAB, &tab, 1);
        BackFieldSetText(card, URL_F_TITLE, 0, "Cinema", -1);
        BackFieldSetText(card, URL_F_ADDRESS, 0, "www.cinema.example", -1);
        // Two names, each with its null, and the literal's own null closing the list: 6 + 4 + 1 =
        // 11 bytes, all passed on by sizeof. Both names begin with F, so the two cards come under
        // the same letter.
        static const char kCategories[] = "Films\0Fun\0";
        BackFieldSet(card, URL_F_CATEGORIES, kCategories, sizeof kCategories);
        UrlSetIndexKeys(state, card);
        EXPECT_TRUE(BackRecWrite(card, 1));
        BackRecClose(card, 0);
        ASSERT_TRUE(BackTableEndWrite(table, 1));
        PumpRaiseEventEvent(m_window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)web, nullptr, nullptr);
    }
    ASSERT_GE(TurnTo(web, "Cinema"), 0);
    SendMessageA(m_window, WM_COMMAND, 3062, 0);  // by category
    PumpPendingMessages();
    SendMessageA(m_window, WM_COMMAND, 3051, 0);  // cards as many as fit
    PumpPendingMessages();
    ASSERT_EQ(state->sortIndex, URL_F_CATEGORY_INDEX);
    // The commands have built the pages again, so the card is turned to once more before they are
    // read.
    ASSERT_GE(TurnTo(web, "Cinema"), 0);
    std::vector<PumpObject*> cards = Cards(m_window, kLeftArea);
    // The two cards may stand on one page or on facing ones, so both pages are gathered.
    for (PumpObject* c : Cards(m_window, kLeftArea + 1)) cards.push_back(c);
    ASSERT_EQ(cards.size(), 2u) << "one card per category";
    BackRecord cinema = BackRecFind(web->sectionTable, URL_F_TITLE, "Cinema", 1);
    ASSERT_GT(cinema, 0);
    ASSERT_TRUE(BookSelectEntry(m_window, cinema));
    ContextMenuBuild build{CreatePopupMenu(), 40000, 60001};
    EntryMenuRequest request{&build, web, (INT_PTR)cinema};
    EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_ENTRY_MENU, 0, (LPARAM)&request, nullptr, nullptr), PUMP_FAIL);
    HMENU popup = GetSubMenu(build.menu, 0);
    ASSERT_TRUE(popup);
    ASSERT_EQ(GetMenuItemCount(popup), 3);
    // Item 2 is the last of three, as a card without a login has no account entry between the
    // general and the custom one.
    SendMessageA(m_window, WM_COMMAND, GetMenuItemID(popup, 2), 0);  // custom fields
    PumpPendingMessages();
    PumpRaiseEventEvent(m_window, 60001, 0, 0, nullptr, nullptr);
    DestroyMenu(build.menu);
    EXPECT_EQ(WebProgramStoredTab(web, "Cinema"), 3);
    // The stored record holds one page for both cards, so it can't show whether each was redrawn;
    // the tabs of each card on the pages are counted instead.
    int turned = 0;
    for (UINT area : {kLeftArea, kLeftArea + 1})
        for (PumpObject* card : Cards(m_window, area)) {
            PumpObject* tab = UrlFindCardTab(m_window, card, 3);
            if (tab && UrlCardTabIsCurrent(tab)) ++turned;
        }
    EXPECT_EQ(turned, 2) << "both cards show their custom fields";
    BackRecClose(cinema, 0);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
}

TEST_F(WebInProgram, TheSortAndViewCommandsKeepTheirChoiceInTheOptionsAndBuildThePagesAgain) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("Sort.TS6"));
    ASSERT_TRUE(web);
    UrlSectionState* state = UrlGetState(web);
    Add(web, "Apple", "http://www.zed.example/", false);
    ASSERT_GE(TurnTo(web, "Apple"), 0);
    // Reads one field of the section's options straight from the book, so the test sees what was
    // stored and not what the state holds. The row is the one with the section's storedId in field
    // 3; -9 comes back when there is no such row or the field is empty.
    auto stored = [&](int field) {
        BackTable table = BackTableOpen(m_app->BookFile, "Url Options");
        int16_t value = -9;
        BackRecord row = table > 0 ? BackRecFind(table, 3, web->storedId, 1) : 0;
        if (row > 0) {
            if (const void* v = BackFieldGet(row, field, nullptr)) memcpy(&value, v, sizeof value);
            BackRecClose(row, 0);
        }
        if (table > 0) BackTableClose(table, 0);
        return value;
    };
    SendMessageA(m_window, WM_COMMAND, 3061, 0);  // by web address
    PumpPendingMessages();
    EXPECT_EQ(state->sortIndex, URL_F_ADDRESS_INDEX);
    EXPECT_EQ(stored(5), 1);
    // Only the index of the current order is kept up to date. The title index, now out of use, is
    // deferred, which the next line checks.
    EXPECT_EQ(BackIndexIsDeferred(web->sectionTable, URL_F_ADDRESS_INDEX), 0) << "the new order is kept current";
    EXPECT_EQ(BackIndexIsDeferred(web->sectionTable, URL_F_TITLE_INDEX), 1);
    // The card now files under Z, its address's letter: its page shows it there.
    long page = TurnTo(web, "Apple");
    ASSERT_GE(page, 0);
    UrlTabNode* tab = UrlTabLookup(state, page + 1);
    ASSERT_TRUE(tab);
    EXPECT_STREQ(tab->letter, "Z");
    EXPECT_EQ(Cards(m_window, state->rightPage == page ? kLeftArea + 1 : kLeftArea).size(), 1u);

    SendMessageA(m_window, WM_COMMAND, 3051, 0);  // cards as many as fit
    PumpPendingMessages();
    EXPECT_EQ(state->options.viewMode, URL_VIEW_CARDS);
    // Field 4 holds the view and field 5 the sort.
    EXPECT_EQ(stored(4), 1);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
}

// The card in view stays in view when the order or the view changes: the selected card, else
// the first card of the pages shown, is turned to in its new place.
TEST_F(WebInProgram, ANewSortOrViewTurnsToTheCardThatWasInView) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("Kept.TS6"));
    ASSERT_TRUE(web);
    UrlSectionState* state = UrlGetState(web);
    // The addresses turn the order round: by title the cards run Apple, Berry, Cherry, by address
    // Cherry (K), Berry (M), Apple (Z). A card that stays in view must therefore have been turned
    // to.
    Add(web, "Apple", "http://www.zed.example/", false);
    Add(web, "Berry", "http://www.mango.example/", false);
    Add(web, "Cherry", "http://www.kiwi.example/", false);
    auto shows = [&](const char* title) {
        BackRecord r = BackRecFind(web->sectionTable, URL_F_TITLE, title, 1);
        EXPECT_GT(r, 0);
        // The page is worked out anew in the order now in force and compared with the two pages
        // the section shows. -2 stands for a card not found and can't match.
        const long page = r > 0 ? UrlPageOfRecord(state, r) : -2;
        if (r > 0) BackRecClose(r, 0);
        return page >= 0 && (page == state->leftPage || page == state->rightPage);
    };
    ASSERT_GE(TurnTo(web, "Cherry"), 0);
    ASSERT_TRUE(shows("Cherry"));
    // Nothing selected: the first card of the pages shown.
    SendMessageA(m_window, WM_COMMAND, 3061, 0);  // by web address: Cherry files under K
    PumpPendingMessages();
    ASSERT_EQ(state->sortIndex, URL_F_ADDRESS_INDEX);
    EXPECT_TRUE(shows("Cherry")) << "left " << state->leftPage << " right " << state->rightPage;
    // The selected card.
    ASSERT_GE(TurnTo(web, "Apple"), 0);
    BackRecord apple = BackRecFind(web->sectionTable, URL_F_TITLE, "Apple", 1);
    ASSERT_GT(apple, 0);
    // From here on the selected card leads, not the first one on the pages.
    ASSERT_TRUE(BookSelectEntry(m_window, apple));
    SendMessageA(m_window, WM_COMMAND, 3060, 0);  // by title: Apple files under A
    PumpPendingMessages();
    EXPECT_TRUE(shows("Apple")) << "left " << state->leftPage << " right " << state->rightPage;
    SendMessageA(m_window, WM_COMMAND, 3051, 0);  // cards as many as fit
    PumpPendingMessages();
    EXPECT_EQ(state->options.viewMode, URL_VIEW_CARDS);
    EXPECT_TRUE(shows("Apple")) << "left " << state->leftPage << " right " << state->rightPage;
    BackRecClose(apple, 0);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
}

TEST_F(WebInProgram, TheSameSortAgainAndTheOptionsDialogsOkRewriteTheOptionsAndShowThePagesAgain) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("Again.TS6"));
    ASSERT_TRUE(web);
    UrlSectionState* state = UrlGetState(web);
    Add(web, "Apple", "http://www.zed.example/", false);
    ASSERT_GE(TurnTo(web, "Apple"), 0);
    // Gives a field of the section's stored options row, or -9 when the row or the value is
    // missing.
    auto stored = [&](int field) {
        BackTable table = BackTableOpen(m_app->BookFile, "Url Options");
        int16_t value = -9;
        BackRecord row = table > 0 ? BackRecFind(table, 3, web->storedId, 1) : 0;
        if (row > 0) {
            if (const void* v = BackFieldGet(row, field, nullptr)) memcpy(&value, v, sizeof value);
            BackRecClose(row, 0);
        }
        if (table > 0) BackTableClose(table, 0);
        return value;
    };
    // Each command marks the record through a value only the state holds: the same sort and the
    // same view given again still write it.
    for (UINT command : {3061u, 3061u, 3050u, 3050u}) {
        SCOPED_TRACE(command);
        // 3061 % 4 is 1 and 3050 % 4 is 2, so field 8 must read 1 after the sort commands and 2
        // after the view commands.
        state->options.paging = (int16_t)(command % 4);
        // A count set by hand; it is gone only if the command had the pages counted again.
        web->pageCount = 7;
        SendMessageA(m_window, WM_COMMAND, command, 0);
        PumpPendingMessages();
        EXPECT_EQ(stored(8), (int16_t)(command % 4));
        EXPECT_NE(web->pageCount, 7) << "the pages are counted again";
    }
    // The sort stayed by address through the view commands, and the view is back at one card per
    // page.
    EXPECT_EQ(stored(5), 1);
    EXPECT_EQ(stored(4), 0);
    ASSERT_GE(TurnTo(web, "Apple"), 0);

    // OK in the options dialog shows the pages again in the chosen view.
    web->pageCount = 7;
    TesScriptedDialogs dialogs;
    // Runs inside the dialog before it is answered with OK. CB_SETCURSEL sends the dialog no
    // notification, so the choices count only because OK reads the boxes. Entry 1 of the views is
    // cards as many as fit, entry 0 of the sorts is by title.
    dialogs.Answer(IDOK, [](HWND dialog) {
        SendDlgItemMessageA(dialog, IDC_URLOPT_VIEW, CB_SETCURSEL, 1, 0);
        SendDlgItemMessageA(dialog, IDC_URLOPT_SORT, CB_SETCURSEL, 0, 0);
    });
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_SECTION_OPTIONS, 0, (LPARAM)web, nullptr, nullptr),
              PUMP_HANDLED);
    PumpPendingMessages();
    // Exactly one dialog must have come up; with none, the checks below would test nothing that OK
    // did.
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(state->options.viewMode, URL_VIEW_CARDS);
    EXPECT_EQ(state->sortIndex, URL_F_TITLE_INDEX);
    EXPECT_EQ(stored(4), 1);
    EXPECT_EQ(stored(5), 0);
    EXPECT_NE(web->pageCount, 7) << "the pages are counted again";
    const long page = TurnTo(web, "Apple");
    ASSERT_GE(page, 0);
    EXPECT_EQ(Cards(m_window, state->rightPage == page ? kLeftArea + 1 : kLeftArea).size(), 1u);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
}


TEST_F(WebInProgram, TheListCommandShowsARowPerCardInTheTitleAndAddressColumns) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("List.TS6"));
    ASSERT_TRUE(web);
    UrlSectionState* state = UrlGetState(web);
    const char* titles[] = {"Apple", "Apricot", "Avocado"};
    // All titles start with A, so the three rows belong to one letter.
    for (const char* title : titles) Add(web, title, "http://www.example.com/", false);
    ASSERT_GE(TurnTo(web, "Apple"), 0);
    state->options.paging = 0;  // the letters follow one another on the pages
    SendMessageA(m_window, WM_COMMAND, 3052, 0);  // the list
    PumpPendingMessages();
    EXPECT_EQ(state->options.viewMode, URL_VIEW_LIST);
    BackTable table = BackTableOpen(m_app->BookFile, "Url Options");
    BackRecord row = table > 0 ? BackRecFind(table, 3, web->storedId, 1) : 0;
    // No view has this value, so a missing row or field fails the comparison below.
    int16_t stored = -9;
    if (row > 0) {
        if (const void* v = BackFieldGet(row, 4, nullptr)) memcpy(&stored, v, sizeof stored);
        BackRecClose(row, 0);
    }
    if (table > 0) BackTableClose(table, 0);
    EXPECT_EQ(stored, URL_VIEW_LIST);
    // The state keeps the list under another pointer type, hence the cast. Both the view and its
    // report control must exist before they are used.
    auto* list = (AddrListView*)state->listView;
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->report);
    HWND control = list->report->GetSafeHwnd();
    EXPECT_TRUE(IsWindowVisible(control));
    std::vector<std::string> rows;
    for (int r = 0; r < list->report->DataRowCount(); ++r) {
        AddrListRow* data = AddrListViewRowData(list, r);
        // A row holds its card's record, and the title is read from there. A row without data or
        // title shows up as "?" in the comparison instead of stopping the test.
        const char* t = data ? (const char*)BackFieldGet(data->record, URL_F_TITLE, nullptr) : nullptr;
        rows.push_back(t ? t : "?");
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Apple", "Apricot", "Avocado"}));
    std::vector<int> columns;
    // A shown column holds only its place in the catalogue; the field it stands for is looked up
    // there. Titles come first, then addresses.
    for (const AddrListViewColumn& c : list->display) columns.push_back(list->catalogue[c.column].field);
    EXPECT_EQ(columns, (std::vector<int>{URL_F_TITLE, URL_F_ADDRESS}));
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
}
}  // namespace

namespace {

// The card dialog of a real book lists the book's categories and draws their names.
TEST_F(WebInProgram, TheCardDialogListsAndDrawsTheBooksCategories) {
    TesTempDir dir;
    SectionInstance* web = StartNewBook(dir.File("Links.TS6"));
    ASSERT_TRUE(web);
    // With no entry given, the request opens the dialog for a new card.
    OpenEntryRequest request{};
    request.section = web;
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr), PUMP_HANDLED);
    HWND dialog = UrlFindCardDialog(web);
    ASSERT_TRUE(dialog);
    // The control with this id is a wrapper; the message asks it for the list box inside, which is
    // the one that takes LB_ messages.
    HWND list = (HWND)SendMessageA(UtilGetTabItem(dialog, 1011), UTIL_FIELD_INNER, 0, 0);
    ASSERT_TRUE(list);
    EXPECT_GT(SendMessageA(list, LB_GETCOUNT, 0, 0), 0) << "the book's categories are listed";
    RECT r;
    GetClientRect(list, &r);
    // Filled with a colour that is unlikely to be the text colour, so the pixels counted below
    // come from what the list draws.
    TesCanvas canvas(r.right, r.bottom, RGB(1, 2, 3));
    // Has the list draw itself into the canvas, so the result doesn't depend on what covers it on
    // the screen.
    ASSERT_TRUE(PrintWindow(list, canvas.Dc(), PW_CLIENTONLY));
    // More than 20 pixels in the text colour are asked for, which a list that only fills its
    // background wouldn't give.
    EXPECT_GT(canvas.CountColour(GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF, r), 20) << "the names are drawn";
    // The dialog was never answered, so the test takes it down itself before the program is.
    DestroyWindow(dialog);
}

}  // namespace
