// The Web addresses section's list (view mode 2) on a real book window and book: a row per card
// in the default columns, page by page or every card on one page, the column-set menu, and the
// three column sets a new book is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "book/book_handlers.h"
#include "bookfile/list_views.h"
#include "sections/listview/list_view.h"
#include "sections/listview/report_list.h"
#include "sections/web/url_listview.h"
#include "sections/web/url_listview_res.h"
#include "web_fixture.h"

namespace {

// Exercises the section's list without user input: the tests call the list and section functions
// directly or raise messages on the book window, then read the results from the list, its report
// control, the records and the menu. ListPage sets up what they share: the open list view table,
// the loaded section with its state, and a page to build on. Build throws away the previous
// measurements and lays out the page, which fills the list that Rows then reads. If the section
// does not load, state stays null, so a test must check it before calling List or Build.
struct ListPage {
    TesUrlBook book;
    SectionInstance* section = nullptr;
    UrlSectionState* state = nullptr;
    PumpObject* page = nullptr;
    BackTable views = 0;
    ListPage() {
        EXPECT_TRUE(ListViewOpenRecord(book.File(), FALSE));
        views = BackTableOpen(book.File(), "__LISTVIEW");
        EXPECT_GT(views, 0);
        // The window data only borrows this handle, and it is set before the section loads. The
        // destructor sets it back to 0 before closing the table, so the window never holds a
        // closed handle.
        book.Data()->ListViewTable = views;
        section = book.LoadOne();
        if (!section) return;
        state = UrlGetState(section);
        struct PumpObjectAttributes a = {};
        a.type = 9001;
        a.id = 0x80000222;
        a.rect = {0, 0, 400, 500};
        page = PumpAppendChildObject(book.Hwnd(), nullptr, &a, nullptr, nullptr);
    }
    // The book is a member, so its window and file outlive this body. The page and the list view
    // go first, while the window and the table they were made with are still open.
    ~ListPage() {
        if (page) PumpRemoveObject(book.Hwnd(), page);
        if (state) UrlDestroyListView(state);
        book.Data()->ListViewTable = 0;
        if (views > 0) BackTableClose(views, 0);
    }
    AddrListView* List() { return (AddrListView*)state->listView; }
    // The titles of the list's rows in row order.
    std::vector<std::string> Rows() {
        std::vector<std::string> titles;
        AddrListView* list = List();
        if (!list || !list->report) return titles;
        for (int r = 0; r < list->report->DataRowCount(); ++r) {
            AddrListRow* row = AddrListViewRowData(list, r);
            const char* t = row ? (const char*)BackFieldGet(row->record, URL_F_TITLE, nullptr) : nullptr;
            // A row without data or without a title still takes its place as "?", so a stray row
            // fails a comparison instead of silently shortening the list.
            titles.push_back(t ? t : "?");
        }
        return titles;
    }
    bool Build() {
        state->options.viewMode = URL_VIEW_LIST;
        state->options.paging = 0;
        // Zero cards per page and a page count of -1 mean not measured yet. Without the reset, a
        // second Build in the same test could reuse the row count of the first.
        state->cardsPerPage = 0;
        section->pageCount = -1;
        return UrlBuildPage(book.Hwnd(), page, section, 0, FALSE) != FALSE;
    }
};

std::string Title(int i) {
    char text[16];
    // The two-digit number makes text order equal to number order: "Site 02" comes before "Site
    // 10", while "Site 2" would come after it. This holds up to 99, and the tests compare row i
    // with Title(i).
    wsprintfA(text, "Site %02d", i);
    return text;
}

TEST(UrlListView, ViewModeTwoShowsARowPerCardInTheDefaultColumnsAndItsOnePageSettingShowsEveryCard) {
    ListPage p;
    ASSERT_NE(p.state, nullptr);
    const int cards = 60;  // more than a page of 500 pixels holds
    for (int i = 0; i < cards; ++i) p.book.Put(p.section->sectionTable, Title(i).c_str(), "http://www.example.com/");
    ASSERT_TRUE(p.Build()) << UtilGetErrorCode();
    AddrListView* list = p.List();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->report, nullptr);
    // The default columns: title and web address.
    std::vector<int> shown;
    for (const AddrListViewColumn& c : list->display) shown.push_back(c.column);
    EXPECT_EQ(shown, (std::vector<int>{0, 1}));
    EXPECT_EQ(list->catalogue[0].field, URL_F_TITLE);
    EXPECT_EQ(list->catalogue[1].field, URL_F_ADDRESS);
    // The style bit is read instead of calling IsWindowVisible, which would also need every parent
    // window to be visible.
    EXPECT_TRUE(GetWindowLongA(list->report->GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE);
    // A page holds the rows that fit, never a divider, in title order.
    const int fit = p.state->cardsPerPage;
    // The page must hold more than one row but not all 60, otherwise the page-by-page check below
    // would prove nothing.
    EXPECT_GT(fit, 1);
    EXPECT_LT(fit, cards);
    std::vector<std::string> rows = p.Rows();
    // A fatal check, because the loop below indexes rows up to fit.
    ASSERT_EQ((int)rows.size(), fit);
    for (int i = 0; i < fit; ++i) EXPECT_EQ(rows[i], Title(i)) << i;

    // A column set with the one-page setting puts every card on the one page.
    AddrListViewHeader header;
    header.name = "Everything";
    header.showInMenu = 1;
    header.viewOption = 1;
    const int columns[] = {0, 1};
    ASSERT_TRUE(AddrListViewCreateView(list, header.name.c_str(), "", columns, 2));
    // Creating the view passes only the name, an empty description and the columns. The one-page
    // setting travels in the header, so it needs this second call.
    ASSERT_TRUE(AddrListViewUpdateViewHeader(list, header.name.c_str(), header));
    AddrListViewRelease(list);
    // The list object survives the release and is used again. Its current header names the set the
    // next build shows, so it is assigned before Build.
    list->current = header;
    ASSERT_TRUE(p.Build()) << UtilGetErrorCode();
    rows = p.Rows();
    ASSERT_EQ((int)rows.size(), cards);
    for (int i = 0; i < cards; ++i) EXPECT_EQ(rows[i], Title(i)) << i;
}

TEST(UrlListView, ANewBookGetsTheThreeColumnSetsOnceAndTheColumnMenuOffersThem) {
    ListPage p;
    ASSERT_NE(p.state, nullptr);
    // The second round raises the same message on a book that already has its sets: the count must
    // stay 3, not grow to 6. No page is built here, so the message alone has to leave a list
    // behind.
    for (int round = 0; round < 2; ++round) {
        EXPECT_NE(p.book.Raise(PUMP_MSG_DEFAULT_LIST_VIEWS, 0), 0) << round;
        AddrListView* list = p.List();
        ASSERT_NE(list, nullptr);
        std::vector<AddrListViewName> names;
        ASSERT_TRUE(AddrListViewGetViewNames(list, &names));
        EXPECT_EQ(names.size(), 3u) << round;
    }
    AddrListView* list = p.List();
    // Catalogue column numbers in display order. Entry i belongs to the set whose name is string
    // IDS_URL_LIST_VIEW_FIRST + 2 * i.
    const std::vector<std::vector<int>> sets = {{0, 1}, {0, 1, 5, 6, 7, 8}, {0, 1, 9, 10, 11, 12, 13}};
    for (int i = 0; i < 3; ++i) {
        char name[256] = "";
        // Names and descriptions alternate in the string table: for i = 1 the name is at offset 2
        // and its description at offset 3.
        ASSERT_GT(LoadStringA(UtilGetResourceModule(), IDS_URL_LIST_VIEW_FIRST + 2 * i, name, sizeof name), 0);
        ASSERT_TRUE(AddrListViewLoadView(list, name)) << name;
        std::vector<int> columns;
        for (const AddrListViewColumn& c : list->display) columns.push_back(c.column);
        EXPECT_EQ(columns, sets[i]) << name;
        AddrListViewHeader header;
        // The name is the lookup key; the read fills in the rest of the header, of which the
        // description is compared.
        header.name = name;
        ASSERT_TRUE(AddrListViewReadViewHeader(list, &header));
        char caption[256] = "";
        ASSERT_GT(LoadStringA(UtilGetResourceModule(), IDS_URL_LIST_VIEW_FIRST + 2 * i + 1, caption, sizeof caption), 0);
        EXPECT_EQ(header.description, caption);
    }

    // The column menu: a pop-up under the item text with the default view and the three sets.
    HMENU menu = CreatePopupMenu();
    int position = 0;
    SectionItemsRequest request{p.section, menu, &position, "&Columns"};
    p.book.Raise(PUMP_MSG_SECTION_ITEMS, (LPARAM)&request);
    // The position goes in as 0 and comes back advanced by one for each item added, so 1 means a
    // single entry, the pop-up itself.
    ASSERT_EQ(position, 1);
    HMENU sub = GetSubMenu(menu, 0);
    ASSERT_NE(sub, nullptr);
    std::vector<std::string> items;
    for (int i = 0; i < GetMenuItemCount(sub); ++i) {
        char text[256] = "";
        GetMenuStringA(sub, i, text, sizeof text, MF_BYPOSITION);
        items.push_back(text);
    }
    for (int i = 0; i < 3; ++i) {
        char name[256] = "";
        LoadStringA(UtilGetResourceModule(), IDS_URL_LIST_VIEW_FIRST + 2 * i, name, sizeof name);
        // Only the presence of each name matters, so other entries and the order of the menu do
        // not affect the check.
        EXPECT_NE(std::find(items.begin(), items.end(), name), items.end()) << name;
    }
    // Destroying the menu also destroys the pop-up attached to it, so sub needs no call of its
    // own.
    DestroyMenu(menu);
}

TEST(UrlListView, OtherValuesAreMaskedOnlyWhenTheirShowFieldIsZero) {
    ListPage p;
    ASSERT_NE(p.state, nullptr);
    BackTable table = p.section->sectionTable;
    BackRecord r = p.book.Add(table, "Bank");
    ASSERT_GT(r, 0);
    ASSERT_TRUE(BackTableBeginWrite(table));
    ASSERT_TRUE(BackRecLock(r));
    struct Case {
        int field;
        int showField;
        int16_t show;
        int masked;
    };
    // Each value field is paired with the show field 8 above it: with field 39 at 0, field 31
    // answers 1 (masked), and with 39 at 1 it answers 0. One record serves all cases, as each sets
    // its show field just before asking. The title has no such pair and must answer 0 throughout.
    const Case cases[] = {{31, 39, 0, 1}, {31, 39, 1, 0}, {32, 40, 0, 1}, {33, 41, 1, 0}, {33, 41, 0, 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(BackFieldSet(r, c.showField, &c.show, sizeof c.show));
        EXPECT_EQ(UrlListColumnHidden(nullptr, r, c.field), c.masked) << c.field << " " << c.show;
        EXPECT_EQ(UrlListColumnHidden(nullptr, r, URL_F_TITLE), 0);
    }
    BackRecClose(r, 0);
    BackTableEndWrite(table, 0);
}

}  // namespace

namespace {

// An edit in the list stores the card with its login flag following its account, and a new row
// gets "Prefill Account" from "AutoFill".
TEST(UrlListView, AnEditedRowIsStoredWithItsLoginFlagFollowingTheAccount) {
    ListPage p;
    ASSERT_NE(p.state, nullptr);
    BackTable table = p.section->sectionTable;
    struct Case {
        const char* account;
        int isNew;
        BOOL autoFill;
        DWORD login;
        DWORD prefill;
    };
    // The first case is an existing row with an account: its login flag becomes 1, but prefill
    // stays 0 although AutoFill is on. The third differs only in being new, and there prefill
    // becomes 1 too.
    const Case cases[] = {{"me", 0, TRUE, 1, 0}, {"", 0, TRUE, 0, 0}, {"me", 1, TRUE, 1, 1}, {"", 1, FALSE, 0, 0}};
    for (const Case& c : cases) {
        BackRecord r = p.book.Add(table, "Bank");
        ASSERT_GT(r, 0);
        p.state->options.autoFill = c.autoFill;
        ASSERT_TRUE(BackTableBeginWrite(table));
        ASSERT_TRUE(BackRecLock(r));
        const DWORD zero = 0;
        // Size 1 stores just the low byte of the DWORD. Both flags start at 0, so a 1 read back
        // later was set by the store.
        ASSERT_TRUE(BackFieldSet(r, URL_F_NEED_LOGIN, &zero, 1));
        ASSERT_TRUE(BackFieldSet(r, URL_F_PREFILL, &zero, 1));
        ASSERT_TRUE(BackFieldSetText(r, URL_F_ACCOUNT, 0, c.account, -1));
        EXPECT_EQ(UrlListStoreEdit(p.book.Hwnd(), r, p.state, c.isNew, URL_F_ACCOUNT), 1) << UtilGetErrorCode();
        UtilClearError();
        BackTableEndWrite(table, 1);
        EXPECT_TRUE(BackRecIsStored(r));
        BackRecord stored = r;
        // 9 is neither flag value, so a field that cannot be read fails the comparison instead of
        // passing as 0.
        DWORD login = 9, prefill = 9;
        int size = 0;
        if (const void* v = BackFieldGet(stored, URL_F_NEED_LOGIN, &size)) login = *(const BYTE*)v;
        if (const void* v = BackFieldGet(stored, URL_F_PREFILL, &size)) prefill = *(const BYTE*)v;
        EXPECT_EQ(login, c.login) << c.account << c.isNew;
        EXPECT_EQ(prefill, c.prefill) << c.account << c.isNew;
        BackRecClose(stored, 0);
    }
}

}  // namespace

namespace {

// The "Needs login" column: each cell says whether its card is an account card, from the
// stored flag (a card that never had it holds the field's default, no login), the column takes
// no typing, and a card given an account in the list shows "Yes" once its page is built again.
TEST(UrlListView, TheNeedsLoginCellsShowEachCardsLoginFlagAndFollowAnAccountTyped) {
    ListPage p;
    ASSERT_NE(p.state, nullptr);
    BackTable table = p.section->sectionTable;
    p.book.Put(table, "Bank", "https://bank.example/", "me");
    p.book.Put(table, "Cafe", "http://cafe.example/");
    p.book.Put(table, "Diner", "http://diner.example/");
    ASSERT_TRUE(BackTableBeginWrite(table));
    // Bank gets an explicit 1 and Cafe an explicit 0. Diner is left out on purpose, so its cell
    // depends on the field's default.
    for (const auto& c : {std::make_pair("Bank", (DWORD)1), std::make_pair("Cafe", (DWORD)0)}) {
        BackRecord r = BackRecFind(table, URL_F_TITLE, c.first, 1);
        ASSERT_GT(r, 0);
        ASSERT_EQ(BackRecLock(r), 1);
        ASSERT_TRUE(BackFieldSet(r, URL_F_NEED_LOGIN, &c.second, 1));
        ASSERT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
    }
    ASSERT_TRUE(BackTableEndWrite(table, 1));

    // The columns are set up before any page is built, because the column set below needs the
    // catalogue index of the login column.
    AddrListView* list = UrlSetupListColumns(p.book.Hwnd(), p.state);
    ASSERT_NE(list, nullptr);
    int needLogin = -1;
    for (int c = 0; c < (int)list->catalogue.size(); ++c)
        if (list->catalogue[c].field == URL_F_NEED_LOGIN) needLogin = c;
    ASSERT_GE(needLogin, 0);
    EXPECT_TRUE(list->catalogue[needLogin].flags & LISTVIEW_COLUMN_READ_ONLY);
    AddrListViewHeader header;
    header.name = "Logins";
    header.showInMenu = 1;
    // From here on the display position counts, not the catalogue index: title is 0 and needs
    // login is 1, both for the cell text and for the edit request.
    const int columns[] = {0, needLogin};
    ASSERT_TRUE(AddrListViewCreateView(list, header.name.c_str(), "", columns, 2));
    list->current = header;

    char yes[64] = "", no[64] = "";
    ASSERT_GT(LoadStringA(UtilGetResourceModule(), IDS_URL_LIST_LOGIN_YES, yes, sizeof yes), 0);
    ASSERT_GT(LoadStringA(UtilGetResourceModule(), IDS_URL_LIST_LOGIN_NO, no, sizeof no), 0);
    EXPECT_STRNE(yes, no);
    // The report is looked up through the list on each call, so the same lambda works after the
    // page has been rebuilt. Without a report it returns no cells.
    auto cells = [&] {
        std::vector<std::string> out;
        for (int r = 0; list->report && r < list->report->DataRowCount(); ++r)
            out.push_back(list->report->GetCellText(r, 1).c_str());
        return out;
    };
    ASSERT_TRUE(p.Build()) << UtilGetErrorCode();
    ASSERT_EQ(p.Rows(), (std::vector<std::string>{"Bank", "Cafe", "Diner"}));
    EXPECT_EQ(cells(), (std::vector<std::string>{yes, no, no}));

    // The list asks before an edit starts: the needs-login cells answer no, the title cells yes.
    struct Ask {
        int column;
        LRESULT refused;
    };
    for (const Ask& a : {Ask{1, 1}, Ask{0, 0}}) {
        AddrReportNotify n = {};
        n.hdr.hwndFrom = list->report->GetSafeHwnd();
        n.hdr.code = (UINT)ADDR_REPORT_BEGIN_EDIT;
        n.row = 0;
        n.column = a.column;
        // Starts at -1, so a handler that returns TRUE but leaves the result untouched fails both
        // cases.
        LRESULT result = -1;
        EXPECT_TRUE(AddrListViewOnNotify(list, &n.hdr, &result));
        EXPECT_EQ(result, a.refused) << a.column;
    }

    // An account typed into Cafe's row is stored with its flag; the rebuilt page shows it.
    BackRecord cafe = BackRecFind(table, URL_F_TITLE, "Cafe", 1);
    ASSERT_GT(cafe, 0);
    ASSERT_TRUE(BackTableBeginWrite(table));
    ASSERT_EQ(BackRecLock(cafe), 1);
    // Only the account is changed here. The flag is still the 0 written above, so Cafe's later
    // "Yes" has to come from UrlListStoreEdit.
    ASSERT_TRUE(BackFieldSetText(cafe, URL_F_ACCOUNT, 0, "guest", -1));
    EXPECT_EQ(UrlListStoreEdit(p.book.Hwnd(), cafe, p.state, 0, URL_F_ACCOUNT), 1) << UtilGetErrorCode();
    UtilClearError();
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    BackRecClose(cafe, 0);
    AddrListViewRelease(list);
    ASSERT_TRUE(p.Build()) << UtilGetErrorCode();
    EXPECT_EQ(cells(), (std::vector<std::string>{yes, yes, no}));
}

}  // namespace
