// The Web addresses section's sort text of an address, the tab a typed letter or digit finds,
// the card tab page a record keeps (never written in a read-only book) and the card tab page
// a record shows by the "Foreground Tab" option.
#include <gtest/gtest.h>

#include <string.h>

#include "book/book_handlers.h"
#include "tsutil.h"
#include "web_fixture.h"

namespace {

TEST(UrlKeys, TheSortTextOfAnAddressDropsThePlainSchemeAndTheFirstOfThreeLabels) {
    struct Case {
        const char* in;
        const char* out;
    };
    static const Case kCases[] = {
        {"http://www.example.com/x", "example.com/x"},
        {"HTTP://www.Example.com/x", "Example.com/x"},  // the test ignores case, the text keeps it
        {"https://www.a.com", "a.com"},                  // another scheme goes with the first label
        {"https://a.com", "https://a.com"},
        {"a.b/c.d", "a.b/c.d"},                          // the second dot only after a slash
        {"www.example.com", "example.com"},
        {"example.com", "example.com"},
        {"http://example.com", "example.com"},
        {"", ""},
        {"localhost", "localhost"},
    };
    for (const Case& c : kCases) {
        // The function shortens the text where it stands, so each case works on a writable copy
        // and not on the literal. The longest case has 24 characters, well inside the 128 bytes.
        char text[128];
        strcpy(text, c.in);
        // The result is 1 even for the empty text and for addresses left as they were, so a caller
        // cannot learn from it whether anything was cut.
        EXPECT_EQ(UrlStripWebAddress(text), 1);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST(UrlKeys, ALetterFindsItsOwnTabEvenWithoutCardsAndADigitTheFirstLetteredTab) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    // Only tab A gets a card. Every other letter in the cases, such as Q or Z, therefore has to be
    // found as a tab without cards.
    book.Put(section->sectionTable, "Apple");
    UrlSectionState* state = UrlGetState(section);
    UrlResetTabs(state);
    struct Case {
        const char* text;
        BOOL record;  // a record given: the collation comparison
        const char* letter;
    };
    static const Case kCases[] = {
        {"q", FALSE, "Q"}, {"Quince", FALSE, "Q"}, {"apple", FALSE, "A"}, {"", FALSE, "#"},
        // A digit sorts before the first letter: the first lettered tab, the alphabet's "#".
        {"7 Seas", TRUE, "#"}, {"Zebra", TRUE, "Z"}, {"m", TRUE, "M"}, {"#tag", TRUE, "#"},
    };
    // The record's own content does not matter here. The same one goes with "7 Seas", "Zebra", "m"
    // and "#tag", and the tab found still follows the text; passing it merely selects the
    // collation comparison.
    BackRecord any = BackRecOpenAt(section->sectionTable, URL_F_TITLE_INDEX, BACK_POS_LAST);
    ASSERT_GT(any, 0);
    for (const Case& c : kCases) {
        // With 0 in place of the record the plain comparison runs: "Quince" and "q" both reach Q,
        // and an empty text falls to "#".
        UrlTabNode* tab = UrlFindTabForText(state, c.text, c.record ? any : 0, 0);
        ASSERT_TRUE(tab) << c.text;
        EXPECT_STREQ(tab->letter, c.letter) << c.text;
    }
    BackRecClose(any, 0);
    // A node coming back does not mean that the tab holds cards; a caller that needs one must look
    // at the count as well.
    UrlTabNode* q = UrlFindTabForText(state, "q", 0, 0);
    EXPECT_EQ(q->count, 0) << "tab Q has no cards";
}

TEST(UrlKeys, TheCardTabIsWrittenOnlyWhereTheBookMayBeWritten) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    BackRecord card = book.Add(section->sectionTable, "Apple");
    ASSERT_GT(card, 0);
    // The access level tells the two halves of this test apart: above 2 for a card of the writable
    // book, at most 2 for the same card in the read-only opening below.
    ASSERT_GT(BackRecGetAccess(card), 2);
    // The order matters: the table's write run begins, the card is locked, the tab is set, and the
    // run is ended before the card is closed. The stored value is read back only after all of
    // that.
    ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
    ASSERT_NE(BackRecLock(card), 0);
    EXPECT_EQ(UrlSetCurrentTab(card, 2, TRUE, FALSE), 1);
    ASSERT_TRUE(BackTableEndWrite(section->sectionTable, 1));
    BackRecClose(card, 0);

    // This reads the tab through a table handle and a record of its own, so it sees what the book
    // holds and not what some open card has in memory. The start value -9 is no card tab, so a
    // card that is not found shows up as a mismatch.
    auto storedTab = [&](BackFile file) {
        BackTable table = BackTableOpen(file, "Links");
        BackRecord r = BackRecFind(table, URL_F_TITLE, "Apple", 1);
        int16_t tab = -9;
        if (r > 0) {
            // The two bytes are copied out while the record is still open, so nothing points into
            // it once it is closed.
            memcpy(&tab, BackFieldGet(r, URL_F_CURRENT_TAB, nullptr), sizeof tab);
            BackRecClose(r, 0);
        }
        BackTableClose(table, 0);
        return tab;
    };
    EXPECT_EQ(storedTab(book.File()), 2) << "stored in a writable book";

    // A second, read-only opening of the same book: neither path writes.
    VIRTUALFILE vf{};
    ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, book.Path().c_str()));
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    BackFile readOnly = BackFileOpenConvert(nullptr, 0, &vf, kTags, 0, nullptr, 5, 64, nullptr);
    // The block is released as soon as the open call returns and before its result is asserted, so
    // a failed open does not leave it allocated.
    if (vf.block) GlobalFree(vf.block);
    ASSERT_GT(readOnly, 0);
    BackTable table = BackTableOpen(readOnly, "Links");
    ASSERT_GT(table, 0);
    // Both values of the last argument are tried. The tabs set are 1 and then 3, both different
    // from the stored 2, so a write that slipped through on either path would show in the final
    // check.
    for (BOOL second : {FALSE, TRUE}) {
        BackRecord r = BackRecFind(table, URL_F_TITLE, "Apple", 1);
        ASSERT_GT(r, 0);
        ASSERT_LE(BackRecGetAccess(r), 2);
        // The result is 1 here too, just as in the writable book, so the return value does not
        // tell whether the tab was stored.
        EXPECT_EQ(UrlSetCurrentTab(r, second ? 3 : 1, TRUE, second), 1);
        // The tab is read from the same open record that was just set. The next pass finds the
        // card anew, so it does not build on this one's change.
        int16_t shown = 0;
        memcpy(&shown, BackFieldGet(r, URL_F_CURRENT_TAB, nullptr), sizeof shown);
        EXPECT_EQ(shown, second ? 3 : 1) << "the tab stays in memory";
        BackRecClose(r, 0);
    }
    BackTableClose(table, 0);
    BackFileClose(readOnly);
    UtilClearError();
    // The check goes back to the writable book's own handle, where the 2 from the first half must
    // still stand.
    EXPECT_EQ(storedTab(book.File()), 2) << "nothing written through the read-only book";
}

// Option 0 goes by the login flag alone, option 1 keeps the card's own tab, and option 2 gives
// page 0 even for a flagged card whose tab is 2.
TEST(UrlKeys, TheForegroundTabOptionChoosesTheCardTabARecordShows) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    UrlSectionState* state = UrlGetState(section);
    BackRecord card = book.Add(section->sectionTable, "Apple");
    struct Case {
        int16_t foreground;
        DWORD login;
        int16_t current;
        int shown;
    };
    // Under option 1, pages 0 and 1 stand in for each other by the login flag: a stored 1 without
    // login shows 0, and a stored 0 with login shows 1. Stored tabs 2 and 3 are shown as they are.
    static const Case kCases[] = {
        {0, 0, 3, 0}, {0, 1, 3, 1}, {1, 0, 3, 3}, {1, 0, 1, 0},
        {1, 1, 0, 1}, {1, 1, 2, 2}, {2, 1, 2, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.foreground << " " << c.login << " " << c.current);
        state->options.foregroundTab = c.foreground;
        // The login value is a DWORD and the tab an int16_t, matching the widths in which the
        // fields are read and set elsewhere. Both changes stay in the open record, with no write
        // run around them.
        ASSERT_TRUE(BackFieldSet(card, URL_F_NEED_LOGIN, &c.login, 1));
        ASSERT_TRUE(BackFieldSet(card, URL_F_CURRENT_TAB, &c.current, 1));
        EXPECT_EQ(UrlRecordState(book.Hwnd(), state, card, nullptr), c.shown);
        EXPECT_EQ(UrlIsFlaggedRecord(card), c.login == 1);
    }
    // The field changes of all the cases are dropped before the card is closed, so the book keeps
    // the card as it was added.
    BackRecRevert(card);
    BackRecClose(card, 0);
}

TEST(UrlKeys, ResettingTheCardTabLeavesTheFirstTwoPagesAndSetsTheOthersBack) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    BackRecord card = book.Add(section->sectionTable, "Apple");
    ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
    ASSERT_NE(BackRecLock(card), 0);
    // The list holds ints, but the loop variable is an int16_t, so its address points at just the
    // two bytes the field takes.
    for (int16_t start : {0, 1, 2, 3}) {
        ASSERT_TRUE(BackFieldSet(card, URL_F_CURRENT_TAB, &start, 1));
        // The result is 1 whether or not the tab had to move: 0 and 1 stay, 2 and 3 become 0.
        EXPECT_EQ(UrlResetCurrentTab(book.Hwnd(), card), 1);
        int16_t now = -1;
        memcpy(&now, BackFieldGet(card, URL_F_CURRENT_TAB, nullptr), sizeof now);
        EXPECT_EQ(now, start <= 1 ? start : 0);
    }
    ASSERT_TRUE(BackTableEndWrite(section->sectionTable, 1));
    BackRecClose(card, 0);
}

}  // namespace

namespace {

struct Keys {
    std::vector<std::string> categoryKeys;
    std::string title, address;
};

// Reads a card's three sort keys. The category field is a run of zero-ended strings: "BBanking" is
// 8 bytes, so the next key starts at 9, and "WWork" brings the walk to 15, where an empty string
// adds nothing.
Keys KeysOf(BackRecord r) {
    Keys k;
    const char* p = (const char*)BackFieldGet(r, URL_F_CATEGORY_INDEX, nullptr);
    int size = p ? BackFieldGetSize(r, URL_F_CATEGORY_INDEX) : 0;
    for (int at = 0; at < size;) {
        // The length is bounded by the bytes left in the field, so a last key without its closing
        // zero ends at the field's edge. A missing field has size 0 and skips the loop.
        size_t n = strnlen(p + at, size - at);
        if (n) k.categoryKeys.emplace_back(p + at, n);
        at += (int)n + 1;
    }
    // A null text becomes an empty string, since a std::string must not be built from a null
    // pointer.
    const char* t = BackFieldGetText(r, URL_F_TITLE_INDEX, 0);
    k.title = t ? t : "";
    const char* a = BackFieldGetText(r, URL_F_ADDRESS_INDEX, 0);
    k.address = a ? a : "";
    return k;
}

// The title key comes from the title, else the address, else the account, else "#". The address
// key prefers the address and then falls back in the same way. Each category key is the tab letter
// followed by the name, and a card without categories gets "#".
TEST(UrlSortKeys, ACardFilesUnderTheTabsOfItsTitleAddressAndCategories) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    UrlSectionState* state = UrlGetState(section);
    struct Case {
        const char* title;
        const char* address;
        const char* account;
        std::string categories;  // packed
        std::vector<std::string> categoryKeys;
        const char* titleKey;
        const char* addressKey;
    };
    // The packed lists need an explicit length, because a std::string made from the bare literal
    // would stop after "Work". The 15 bytes are 5 for "Work", 8 for "Banking", the closing zero
    // and the literal's own terminator.
    const Case kCases[] = {
        {"Kelva", "http://www.example.com", "", std::string("Work\0Banking\0\0", 15), {"BBanking", "WWork"}, "K", "E"},
        {"Kelva", "", "", std::string(), {"#"}, "K", "K"},  // no address: the title's letter
        {"", "www.tessarine.org", "", std::string(), {"#"}, "T", "T"},
        {"", "", "zed", std::string(), {"#"}, "Z", "Z"},
        {"", "", "", std::string(), {"#"}, "#", "#"},
        {"42 Things", "https://www.a.com", "", std::string(), {"#"}, "#", "A"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.title + std::string("|") + c.address);
        BackRecord card = BackRecCreate(section->sectionTable);
        ASSERT_GT(card, 0);
        BackFieldSetText(card, URL_F_TITLE, 0, c.title, -1);
        BackFieldSetText(card, URL_F_ADDRESS, 0, c.address, -1);
        BackFieldSetText(card, URL_F_ACCOUNT, 0, c.account, -1);
        if (!c.categories.empty()) {
            ASSERT_TRUE(BackFieldSet(card, URL_F_CATEGORIES, c.categories.data(), -1));
        }
        // A new card has no keys yet, so even the case with every text empty counts as a change:
        // its keys become "#".
        EXPECT_TRUE(UrlSetIndexKeys(state, card));
        Keys k = KeysOf(card);
        EXPECT_EQ(k.categoryKeys, c.categoryKeys);
        EXPECT_EQ(k.title, c.titleKey);
        EXPECT_EQ(k.address, c.addressKey);
        // The card is dropped without being written, so no case adds to the table the next one
        // works on.
        BackRecRevert(card);
        BackRecClose(card, 0);
    }
}

TEST(UrlSortKeys, ResavingUnchangedKeysWritesNothingAndMovesNoCounts) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    UrlSectionState* state = UrlGetState(section);
    BackTable table = section->sectionTable;
    ASSERT_TRUE(BackTableBeginWrite(table));
    BackRecord card = BackRecCreate(table);
    BackFieldSetText(card, URL_F_TITLE, 0, "Apple", -1);
    const std::string cats("Fruit\0\0", 7);
    BackFieldSet(card, URL_F_CATEGORIES, cats.data(), -1);
    ASSERT_TRUE(UrlSetIndexKeys(state, card));
    ASSERT_TRUE(BackRecWrite(card, 1));
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    // The tabs are reset and built after the card is committed, so the counts taken next already
    // include it.
    UrlResetTabs(state);
    ASSERT_TRUE(UrlBuildTabs(table, state));
    UrlTabNode* f = UrlFindTabForText(state, "F", 0, 0);
    // Every count of every list goes into one string, so a change in any tab of any sort shows up
    // in the comparison, even one that leaves the totals equal.
    std::string before;
    for (UrlTabNode* head : state->tabLists)
        for (UrlTabNode* n = head; n; n = n->next) before += std::to_string(n->count) + ",";
    EXPECT_FALSE(UrlSetIndexKeys(state, card)) << "nothing changed";
    std::string after;
    for (UrlTabNode* head : state->tabLists)
        for (UrlTabNode* n = head; n; n = n->next) after += std::to_string(n->count) + ",";
    EXPECT_EQ(after, before);
    // Setting the same keys again must not mark the record as changed, or merely looking at a card
    // would lead to a needless write.
    EXPECT_FALSE(BackRecIsModified(card));
    // A title moved from A to B moves one count in the title list only.
    state->sortIndex = URL_F_TITLE_INDEX;
    // The sort index is switched to the title first, because the lookup searches the list of the
    // current sort and these two nodes must come from the title list.
    UrlTabNode* a = UrlFindTabForText(state, "A", 0, 0);
    UrlTabNode* b = UrlFindTabForText(state, "B", 0, 0);
    ASSERT_TRUE(a && b && f);
    ASSERT_EQ(a->count, 1);
    // The title changes in memory only. The counts must follow as soon as the keys are set, in the
    // same nodes found above, without a write or a rebuild of the tabs.
    BackFieldSetText(card, URL_F_TITLE, 0, "Banana", -1);
    EXPECT_TRUE(UrlSetIndexKeys(state, card));
    EXPECT_EQ(a->count, 0);
    EXPECT_EQ(b->count, 1);
    BackRecRevert(card);
    BackRecClose(card, 0);
}

}  // namespace

namespace {

TEST(UrlLookup, ATypedTextFindsTheFirstCardItBeginsElseItsTabsDivider) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    UrlSectionState* state = UrlGetState(section);
    for (const char* title : {"Apple", "Apricot", "Banana", "Blueberry"}) {
        BackTable table = section->sectionTable;
        ASSERT_TRUE(BackTableBeginWrite(table));
        BackRecord card = BackRecCreate(table);
        const int16_t tab = 0;
        BackFieldSet(card, URL_F_CURRENT_TAB, &tab, 1);
        BackFieldSetText(card, URL_F_TITLE, 0, title, -1);
        // The keys are set before the card is written, because the lookups below go through the
        // title index and depend on them.
        UrlSetIndexKeys(state, card);
        ASSERT_TRUE(BackRecWrite(card, 1));
        BackRecClose(card, 0);
        ASSERT_TRUE(BackTableEndWrite(table, 1));
    }
    struct Case {
        const char* text;
        const char* found;  // a card's title, or "-X" for the divider of tab X
    };
    // "ap" begins two cards and takes the first, and "apr" passes Apple by. "az" begins none, so
    // the divider of its tab A is returned, and "q" gives the divider of a tab without cards.
    static const Case kCases[] = {
        {"ap", "Apple"}, {"apr", "Apricot"}, {"Bl", "Blueberry"}, {"b", "Banana"},
        {"az", "-A"},     {"q", "-Q"},        {"ba", "Banana"},
    };
    for (const Case& c : kCases) {
        long position = 0;
        BackRecord r = UrlFindRecordByChar(section, c.text, URL_F_TITLE_INDEX, &position);
        ASSERT_GT(r, 0) << c.text;
        std::string got;
        // A divider carries its letter in the title index field, a card its name in the title
        // field, so the kind of record decides which field is read.
        if (UrlIsPlaceholder(r)) got = std::string("-") + BackFieldGetText(r, URL_F_TITLE_INDEX, 0);
        else got = BackFieldGetText(r, URL_F_TITLE, 0);
        EXPECT_EQ(got, c.found) << c.text;
        // The position is compared for cards only; for a divider the test makes no claim about it.
        if (!UrlIsPlaceholder(r)) {
            EXPECT_EQ(position, BackRecGetPos(r, URL_F_TITLE_INDEX)) << c.text;
        }
        BackRecClose(r, 0);
    }
    // The same search by window and text gives back an open record too, which the caller has to
    // close.
    BackRecord viaText = UrlFindByText(book.Hwnd(), section, "blue", URL_F_TITLE_INDEX);
    ASSERT_GT(viaText, 0);
    EXPECT_STREQ(BackFieldGetText(viaText, URL_F_TITLE, 0), "Blueberry");
    BackRecClose(viaText, 0);
}

}  // namespace

namespace {

// Three cards give three rows by title or address but four by category, because Market is in two
// categories and gets a row for each. The dividers in the table are not counted as rows.
TEST(UrlGoToList, ARowPerCardInSortOrderWithTheCategoryBeforeTheTitle) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    UrlSectionState* state = UrlGetState(section);
    struct Card {
        const char* title;
        const char* address;
        std::string categories;
    };
    const Card cards[] = {{"Market", "www.market.example", std::string("Work\0Fruit\0\0", 12)},
                          {"Apple", "www.zed.example", std::string()},
                          {"", "", std::string()}};
    for (const Card& c : cards) {
        BackTable table = section->sectionTable;
        ASSERT_TRUE(BackTableBeginWrite(table));
        BackRecord r = BackRecCreate(table);
        const int16_t tab = 0;
        BackFieldSet(r, URL_F_CURRENT_TAB, &tab, 1);
        BackFieldSetText(r, URL_F_TITLE, 0, c.title, -1);
        BackFieldSetText(r, URL_F_ADDRESS, 0, c.address, -1);
        if (!c.categories.empty()) BackFieldSet(r, URL_F_CATEGORIES, c.categories.data(), (int)c.categories.size());
        UrlSetIndexKeys(state, r);
        ASSERT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
        ASSERT_TRUE(BackTableEndWrite(table, 1));
    }
    char none[256] = "";
    // The labels for missing texts are read from the resource library, so the expected rows follow
    // its wording. By address the blank card shows string 6929, by category string 1511, and by
    // title an empty row.
    LoadStringA(UtilGetResourceModule(), 1511, none, sizeof none);
    char noName[256] = "";
    LoadStringA(UtilGetResourceModule(), 6929, noName, sizeof noName);
    struct Case {
        int16_t sort;
        std::vector<std::string> rows;
    };
    const Case kCases[] = {
        {0, {"", "Apple", "Market"}},
        {1, {noName, "www.market.example", "www.zed.example"}},
        {2, {none, "Apple", "Fruit, Market", "Work, Market"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sort);
        // The option, the sort index derived from it and the tab lists belong together. All three
        // are brought in line before the rows are counted.
        state->options.sort = c.sort;
        state->sortIndex = UrlSortIndexOf(c.sort);
        UrlResetTabs(state);
        // A wrong count ends the test here, so the loop below does not ask for rows beyond the
        // end.
        ASSERT_EQ(UrlGoToRowCount(state), (long)c.rows.size());
        std::vector<std::string> rows;
        for (long row = 0; row < (long)c.rows.size(); ++row) rows.push_back(UrlGoToRowText(section, state, row));
        EXPECT_EQ(rows, c.rows);
    }
}


// Typing in the Go To list chooses the row of the first card the text begins; a text no card
// begins chooses the card just before its tab, or the first row when there is none before it.
TEST(UrlGoToList, TypingChoosesTheCardTheTextBeginsElseTheCardBeforeItsTab) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    for (const char* title : {"Apple", "Banana", "Cherry"}) book.Put(section->sectionTable, title);
    // The controls are set up before the combo is created, since its window class has to be
    // registered by then.
    UtilControlsInit();
    HWND host = CreateWindowExA(0, "STATIC", "Go To", WS_POPUP, 0, 0, 300, 200, book.Hwnd(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(host);
    HWND names = CreateWindowExA(0, UTIL_CLASS_NAME_COMBO, "", WS_CHILD | WS_VISIBLE, 10, 10, 150, 24, host,
                                 (HMENU)(INT_PTR)107, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(names);
    GoToSetupRequest request{section, names, 6, nullptr};
    ASSERT_EQ(book.Raise(PUMP_MSG_JUMP_SETUP, (LPARAM)&request), PUMP_HANDLED) << UtilGetErrorCode();
    // The text goes to the edit inside the combo, not to the combo itself, because that is where a
    // user types.
    HWND edit = FindWindowExA(names, nullptr, "Edit", nullptr);
    ASSERT_TRUE(edit);
    struct Case {
        const char* typed;
        int row;
    };
    // "q" has no card, and the one before its tab is Cherry, row 2. "bz" falls to tab B, with
    // Apple before it in row 0. "aa" has nothing before tab A and so gets the first row.
    static const Case kCases[] = {{"ban", 1}, {"CH", 2}, {"q", 2}, {"aa", 0}, {"bz", 0}, {"#", 0}};
    for (const Case& c : kCases) {
        SetWindowTextA(edit, c.typed);
        EXPECT_EQ(UtilListGetItemText(names), c.row) << c.typed;
    }
    // Destroying the host also destroys the combo and its edit, which are its child windows.
    DestroyWindow(host);
}

}  // namespace
