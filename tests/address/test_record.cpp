// The address record on a real book: tab records and their chain, the derived fields of a
// save (sort copies, sorted categories, company keys), the tab counts they keep, and the
// current-address selector.
#include "address_fixture.h"

namespace {

using AddressRecord = AddressBookTest;

// The texts of the tab records, walking kind-2 links from the header.
std::vector<std::string> TabChain(BackTable table) {
    // The walk starts at the first record of the last-name index, which is the header tab record
    // once tab records exist. It ends at the first record that is not a tab record, or when there
    // is no kind-2 link to follow, so a table without tab records gives an empty list.
    std::vector<std::string> texts;
    BackRecord tab = BackRecOpenAt(table, ADDR_F_LAST_NAME_INDEX, BACK_POS_FIRST);
    while (tab > 0 && AddrIsTabRecord(tab)) {
        const char* key = (const char*)BackFieldGet(tab, ADDR_F_LAST_NAME_INDEX, nullptr);
        // A missing key is kept as an empty string, so the list still has one element for each tab
        // record walked.
        texts.push_back(key ? key : "");
        BackLink link = BackLinkOpenFirst(tab, 2);
        // The next record is opened through the link before the link and the current record are
        // closed. With no link, `next` is 0 and ends the loop.
        BackRecord next = link > 0 ? BackLinkOpenDestRecEx(link, 1) : 0;
        if (link > 0) BackLinkClose(link);
        BackRecClose(tab, 0);
        tab = next;
    }
    // The loop can also stop on an open record that is not a tab record. That handle still belongs
    // to this function and has to be closed.
    if (tab > 0) BackRecClose(tab, 0);
    return texts;
}

// The four characters "#ABC" give five records, because the header comes first with a single space
// as its text. Passing false to AddSection leaves the table without tab records, which the first
// empty chain confirms.
TEST_F(AddressRecord, TabRecordsChainFromTheHeaderOneTabPerLetter) {
    SectionInstance* s = AddSection("Contacts", false);
    EXPECT_TRUE(TabChain(s->sectionTable).empty());
    ASSERT_TRUE(AddrWriteTabRecords(s->sectionTable, "#ABC"));
    EXPECT_EQ(TabChain(s->sectionTable), (std::vector<std::string>{" ", "#", "A", "B", "C"}));
    EXPECT_EQ(BackIndexGetCount(s->sectionTable, ADDR_F_LAST_NAME_INDEX), 5);
}

// "Work" and "WORK" are equal when case is ignored, so one is dropped and the first spelling
// stays. "home" then sorts before "Work", also without regard to case. Each category key is the
// tab letter followed by the category, as in "H" + "home". The company's sort copy loses its
// leading spaces, and a contact with no first name files under "S" in the first-name index too.
TEST_F(AddressRecord, SavingSortsCategoriesDropsEqualOnesAndCopiesTheFirstPage) {
    SectionInstance* s = AddSection("Contacts");
    TesContact c;
    c.last = "Smith";
    c.company = {"   Acme"};
    c.categories = {"Work", "home", "WORK"};
    BackRecord r = AddContact(s, c);
    EXPECT_EQ(List(r, ADDR_F_CATEGORIES), (std::vector<std::string>{"home", "Work"}));
    EXPECT_EQ(List(r, ADDR_F_CATEGORY_INDEX), (std::vector<std::string>{"Hhome", "WWork"}));
    EXPECT_EQ(Text(r, ADDR_F_SORT_COMPANY), "Acme");
    EXPECT_EQ(Text(r, ADDR_F_LAST_NAME_INDEX), "S");
    EXPECT_EQ(Text(r, ADDR_F_FIRST_NAME_INDEX), "S");
    BackRecClose(r, 0);
}

// In the contact, `company`, `kana` and `visibleTabs` are all indexed by page, so the third
// element belongs to page 2. `keys` is the whole expected list for ADDR_F_COMPANY_INDEX, in order.
struct CompanyCase {
    const char* what;
    TesContact contact;
    std::vector<std::string> keys;
};

// A key is the tab text followed by the sort text, so "Beta" becomes "BBeta". With page 2 switched
// off its company is ignored and the key falls back to the last name, "ZZed". A phonetic company
// picks the tab and leads the text, with the written company after a tab character. "Acme" and
// "ACME" give one key, and a contact with neither name nor company gets the bare "#".
TEST_F(AddressRecord, CompanyKeysFileUnderTheCompanyOfEveryBusinessPageInUse) {
    SectionInstance* s = AddSection("Contacts");
    const CompanyCase cases[] = {
        {"a company only on page 2", {.last = "Zed", .company = {"", "", "Beta"}, .visibleTabs = {1, 1, 1, 0, 0, 0, 1}},
         {"BBeta"}},
        {"page 2 not in use", {.last = "Zed", .company = {"", "", "Beta"}, .visibleTabs = {1, 1, 0, 0, 0, 0, 1}},
         {"ZZed"}},
        {"a phonetic company files under its own tab",
         {.last = "Zed", .company = {"Acme"}, .kana = {"Kana"}}, {"KKana\tAcme"}},
        {"the same company in another case once", {.company = {"Acme", "", "ACME", "Omega"},
                                                    .visibleTabs = {1, 1, 1, 1, 0, 0, 1}},
         {"AAcme", "OOmega"}},
        {"no name and no company", {}, {"#"}},
    };
    for (const CompanyCase& c : cases) {
        SCOPED_TRACE(c.what);
        BackRecord r = AddContact(s, c.contact);
        EXPECT_EQ(List(r, ADDR_F_COMPANY_INDEX), c.keys);
        BackRecClose(r, 0);
    }
    char company[64];
    // Page 0 of this contact has no company, so AddrEntryCompany has to go on to page 2, which is
    // in use, to find "Beta".
    BackRecord r = MakeContact(s->sectionTable, cases[0].contact);
    AddrEntryCompany(r, company, sizeof company);
    EXPECT_STREQ(company, "Beta");
    BackRecClose(r, 0);
}

// "7 Seas" sorts before "A", so it goes to the tab in front of it, "#". Nothing sorts after
// "Zulu", so it gets the last tab. "~tilde" also goes to "#", which shows that tabs are not chosen
// by raw character codes, where "~" comes after "Z". Empty text lands on the first tab as well.
TEST_F(AddressRecord, ADigitFilesUnderTheTabBeforeTheFirstOneSortingAfterIt) {
    SectionInstance* s = AddSection("Contacts");
    AddrViewState* view = View(s);
    ASSERT_NE(view, nullptr);
    const struct {
        const char* text;
        const char* tab;
    } rows[] = {{"7 Seas", "#"}, {"apple", "A"}, {"Zulu", "Z"}, {"", "#"}, {"~tilde", "#"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        AddrTabNode* tab = AddrFindTab(view, row.text, FALSE);
        ASSERT_NE(tab, nullptr);
        EXPECT_STREQ(tab->text, row.tab);
    }
    EXPECT_STREQ(AddrFindTab(view, "m", TRUE)->text, "M");
}

// The tab lists are picked by number: 5 holds the e-mail tabs, 2 the categories and 0 the last
// names. Brown's three addresses give A, B and C one each, while both contacts share the category
// under G and the letter B, giving 2 there.
TEST_F(AddressRecord, CountsFollowSavesAndADeleteTakesEveryValueOff) {
    SectionInstance* s = AddSection("Contacts");
    AddrViewState* view = View(s);
    ASSERT_NE(view, nullptr);
    TesContact c{.last = "Brown", .categories = {"Gold"}, .email = {"a@x.org", "b@x.org", "c@y.org"}};
    BackRecord r = AddContact(s, c);
    BackRecord other = AddContact(s, {.last = "Black", .categories = {"Gold"}});
    // The lists are marked stale before the build so that the counts start from the two contacts
    // just added.
    AddrMarkTabListsStale(view);
    ASSERT_TRUE(AddrBuildTabLists(view));
    EXPECT_EQ(TabCount(view, 5, "A"), 1);
    EXPECT_EQ(TabCount(view, 5, "B"), 1);
    EXPECT_EQ(TabCount(view, 5, "C"), 1);
    EXPECT_EQ(TabCount(view, 2, "G"), 2);
    EXPECT_EQ(TabCount(view, 0, "B"), 2);

    // The record is locked by this test before the delete handler receives it.
    ASSERT_EQ(BackRecLock(r), 1);
    EntryDeleteRequest request{(EntrySectionView*)s, r};
    // The handler is called directly and not through the pump, so its caller words are filled in
    // here. The first word is the section, and the request travels in `lParam`.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)s};
    PumpMsg msg{};
    msg.window = m_window.Hwnd();
    msg.lParam = (LPARAM)&request;
    AddrOnDeleteEntry(&msg, words);
    // Three e-mail counts go down, and the category list loses only the entry's one category.
    EXPECT_EQ(TabCount(view, 5, "A"), 0);
    EXPECT_EQ(TabCount(view, 5, "B"), 0);
    EXPECT_EQ(TabCount(view, 5, "C"), 0);
    EXPECT_EQ(TabCount(view, 2, "G"), 1);
    EXPECT_EQ(TabCount(view, 0, "B"), 1);
    // What was kept by hand is what the store now holds.
    std::vector<long> kept;
    // The counts are copied out before AddrFreeTabLists, because the nodes they sit in are gone
    // after it. The rebuilt list matches only if the delete took the contact out of the stored
    // index as well as out of the counts.
    for (AddrTabNode* n = view->tabLists[5]; n; n = n->next) kept.push_back(n->count);
    AddrFreeTabLists(view);
    ASSERT_TRUE(AddrBuildTabLists(view));
    std::vector<long> built;
    for (AddrTabNode* n = view->tabLists[5]; n; n = n->next) built.push_back(n->count);
    EXPECT_EQ(kept, built);
    BackRecClose(r, 0);
    BackRecClose(other, 0);
}

// Selector numbers are not page numbers: 2 names page 6, and 3 to 6 name pages 2 to 5. The contact
// uses pages 0, 1, 3 and 6, so selector 4 (page 3) is valid and selector 3 (page 2) is not.
// Selector 9 is out of range and yields page 0, yet it is invalid, so the page alone does not tell
// whether a selector can be used. A group accepts only selector 0.
TEST_F(AddressRecord, SelectorsNameTheirPagesAndNeedThosePagesInUse) {
    SectionInstance* s = AddSection("Contacts");
    BackRecord r = MakeContact(s->sectionTable, {.last = "A", .visibleTabs = {1, 1, 0, 1, 0, 0, 1}});
    BackRecord group = MakeContact(s->sectionTable, {.last = "G", .group = true});
    const struct {
        int selector, page;
        bool valid, validForGroup;
    } rows[] = {{0, 0, true, true}, {1, 1, true, false}, {2, 6, true, false}, {3, 2, false, false},
                {4, 3, true, false}, {5, 4, false, false}, {6, 5, false, false}, {9, 0, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.selector);
        EXPECT_EQ(AddrSelectorPage(row.selector), row.page);
        EXPECT_EQ(AddrSelectorValid(r, row.selector) != FALSE, row.valid);
        EXPECT_EQ(AddrSelectorValid(group, row.selector) != FALSE, row.validForGroup);
    }
    BackRecClose(r, 0);
    BackRecClose(group, 0);
}

TEST_F(AddressRecord, VisiblePairsBeyondTheSlotsSelectNothing) {
    SectionInstance* s = AddSection("Contacts");
    BackRecord r = MakeContact(s->sectionTable, {.last = "A"});
    ASSERT_TRUE(BackFieldSetText(r, ADDR_F_VISIBLE_FIELDS, 1, "19990304040912", -1));
    const struct {
        int page, field, line, slot;
    } rows[] = {
        {0, ADDR_F_PHONE, 0, 0},  {0, ADDR_F_PHONE, 1, 6},  {0, ADDR_F_EMAIL, 0, 0}, {0, ADDR_F_URL, 0, 0},
        {1, ADDR_F_PHONE, 0, 19}, {1, ADDR_F_PHONE, 1, -1}, {1, ADDR_F_EXTN, 2, 3},  {1, ADDR_F_EMAIL, 0, 4},
        {1, ADDR_F_EMAIL, 1, -1}, {1, ADDR_F_URL, 0, -1},   {6, ADDR_F_PHONE, 0, -1}, {0, ADDR_F_CITY, 0, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.page) + "/" + std::to_string(row.field) + "/" + std::to_string(row.line));
        EXPECT_EQ(AddrVisibleSlot(r, row.page, row.field, row.line), row.slot);
    }
    BackRecClose(r, 0);
}

// The contact starts with page 2 alone in use and ends with pages 0, 1, 2 and 6. Its selector 4
// names page 3, which is still not in use afterwards, so the selector goes back to 0.
TEST_F(AddressRecord, EntriesFromOutsideTheDialogGetTheStandardPages) {
    SectionInstance* s = AddSection("Contacts");
    BackRecord r = MakeContact(s->sectionTable, {.last = "A", .visibleTabs = {0, 0, 1, 0, 0, 0, 0}});
    const short selector = 4;
    ASSERT_TRUE(BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1));
    ASSERT_TRUE(AddrNormalizePages(r));
    for (int page = 0; page < 7; ++page) EXPECT_EQ(AddrPageInUse(r, page) != FALSE, page <= 2 || page == 6) << page;
    EXPECT_EQ(*(const short*)BackFieldGet(r, ADDR_F_CURRENT_ADDRESS, nullptr), 0);
    BackRecClose(r, 0);
}

}  // namespace
