// The name services over a book's Address tables: typed names resolved to entries, the
// name box's check, the key's table name, and the parts a pick resolves to.
#include <gtest/gtest.h>

#include <string>

#include "store_fixture.h"

namespace {

const BackFieldRow kAddressRows[] = {
    {17, "FirstName", 0x1006, 128},
    {19, "LastName", 0x1006, 128},
    {23, "Company", 0x0406, 128},
};

// Two tables of type 1024 hold the names that can be found, and a third of type 768 holds one that
// must not be. The table handles are closed before any test runs, so the name services have to
// reach the entries through the session's book.
class NameServicesTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        NewBook();
        m_window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(BackSessionOpen(m_window, &m_session), 1);
        ASSERT_TRUE(BackSessionAttachFile(m_session, m_file));
        m_cache = BackDirCacheOpen(m_session);
        ASSERT_NE(m_cache, nullptr);
        BackTable work = NewTable("Work contacts", 1024, kAddressRows, 3);
        BackTable home = NewTable("Home contacts", 1024, kAddressRows, 3);
        // A table of another kind is no directory, whatever it holds.
        BackTable other = NewTable("Notes", 768, kAddressRows, 3);
        Add(work, "Ann", "Lee", "Acme");
        Add(work, "Sam", "Lee", "");
        Add(home, "Zoe", "Park", "");
        Add(other, "Otto", "Hidden", "");
        for (BackTable t : {work, home, other}) BackTableClose(t, 0);
    }
    void TearDown() override {
        BackDirCacheClose(m_cache);
        BackSessionClose(m_session);
        DestroyWindow(m_window);
        StoreTest::TearDown();
    }
    // An empty company is left unset rather than stored as an empty text. The record handle is
    // closed here, so later checks read what was written.
    void Add(BackTable t, const char* first, const char* last, const char* company) {
        BackRecord r = BackRecCreate(t);
        ASSERT_GT(r, 0);
        EXPECT_TRUE(BackFieldSet(r, 17, first, -1));
        EXPECT_TRUE(BackFieldSet(r, 19, last, -1));
        if (company[0]) {
            EXPECT_TRUE(BackFieldSet(r, 23, company, -1));
        }
        EXPECT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
    }
    HWND m_window = nullptr;
    BackSession m_session = 0;
    BackDirCache m_cache = nullptr;
};

// Each answer is followed back to the record it came from. Matching ignores case and outer spaces,
// takes "Last, First" as well as "First Last", and accepts a company: "acme" leads to Ann Lee.
// Answer 1 is a single match, 15 several and 4 none.
TEST_F(NameServicesTest, ATypedNameResolvesToItsEntryAndTable) {
    const struct {
        const char* typed;
        int answer;
        const char *display, *table, *first;
    } cases[] = {
        {"Ann Lee", 1, "Ann Lee", "Work contacts", "Ann"},
        {"  zoe park ", 1, "Zoe Park", "Home contacts", "Zoe"},
        {"Lee, Sam", 1, "Sam Lee", "Work contacts", "Sam"},
        {"acme", 1, "Ann Lee", "Work contacts", "Ann"},
        {"Lee", 15, "Ann Lee", "Work contacts", "Ann"},  // two match: the first is taken
        {"Otto Hidden", 4, "", "", nullptr},           // not in an Address table
        {"Nobody", 4, "", "", nullptr},
        {"", 4, "", "", nullptr},
    };
    for (const auto& c : cases) {
        // A fresh key and result for each name, so a failed pick cannot pass on what the name
        // before it left behind.
        BackNameKey key{};
        BackNameResult result{};
        EXPECT_EQ(BackNamePick(m_window, m_cache, 5, 1, c.typed, &key, &result, 255), c.answer) << c.typed;
        EXPECT_STREQ(result.display, c.display) << c.typed;
        char table[128] = "";
        // Despite its name, this call is used to read: it copies the table name of the picked
        // entry into the buffer and answers 0 when the key holds no entry, leaving the buffer
        // empty.
        EXPECT_EQ(BackNameListAdd(&key, table, sizeof table) != 0, c.first != nullptr) << c.typed;
        EXPECT_STREQ(table, c.table) << c.typed;
        if (!c.first) continue;
        BackTable t = BackTableOpen(m_file, table);
        long position = 0;
        // The key's id is an identity, so it is sought in index 0 of the table just named.
        // Reaching the expected first name proves that table and id belong together, which matters
        // because each table numbers its own records.
        BackRecord entry = BackRecSeek(t, 0, key.id, 1, &position);
        ASSERT_GT(entry, 0) << c.typed;
        EXPECT_STREQ(BackFieldGetText(entry, 17, 0), c.first);
        BackRecClose(entry, 0);
        BackTableClose(t, 0);
        // The list is freed only after the id has been used for the seek. The key itself stays a
        // valid argument, but no longer yields a table.
        BackNameListFree(&key);
        EXPECT_FALSE(BackNameListAdd(&key, table, sizeof table)) << "a freed list names no table";
    }
}

// The whole text must name an entry: "ZOE" is a full first name and is known, while "Zo" is only
// the start of one and is not.
TEST_F(NameServicesTest, TheNameBoxKnowsOnlyTextsThatNameAnEntry) {
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(BackNameBoxGetDir(edit), 0) << "not a name box yet";
    ASSERT_TRUE(BackNameBoxAttach(edit, m_cache, 1280, 0, 0, 0));
    const struct {
        const char* text;
        bool known;
    } cases[] = {{"Ann Lee", true}, {"ZOE", true}, {"Zo", false}, {"", false}, {"Otto", false}};
    for (const auto& c : cases) {
        SetWindowTextA(edit, c.text);
        EXPECT_EQ(BackNameBoxGetDir(edit) != 0, c.known) << c.text;
    }
    EXPECT_EQ(BackNameBoxIsEmpty(edit), 0) << "no picker is open";
    DestroyWindow(edit);
}

TEST_F(NameServicesTest, AResultResolvesToItsDisplayNameOrItsCompanyAndTheBufferSizeIsKnown) {
    BackNameKey key{};
    BackNameResult result{};
    ASSERT_EQ(BackNamePick(m_window, m_cache, 5, 1, "Ann Lee", &key, &result, 255), 1);
    char text[64] = "";
    // The number picks the part to fetch: 4 is the display name and 12 the company. A part it does
    // not serve, 9 here, answers FALSE.
    EXPECT_TRUE(BackNameResolve(m_cache, &key, &result, 4, text, sizeof text));
    EXPECT_STREQ(text, "Ann Lee");
    EXPECT_TRUE(BackNameResolve(m_cache, &key, &result, 12, text, sizeof text));
    EXPECT_STREQ(text, "Acme");
    EXPECT_FALSE(BackNameResolve(m_cache, &key, &result, 9, text, sizeof text));
    DWORD size = 0;
    EXPECT_EQ(BackUserInfoGet(3, &size, sizeof size), 1);
    // Item 3 reports the room a caller must have for a result, so it may exceed the structure's
    // size but never fall below it. Item 2 is refused.
    EXPECT_GE(size, sizeof(BackNameResult));
    EXPECT_EQ(BackUserInfoGet(2, &size, sizeof size), 0);
}

}  // namespace

// The box does the pick itself from its window text, and the key and result it fills then serve
// BackNameResolve and BackNameListAdd just as those from BackNamePick do. Parts 5 and 6 are the
// first and last name, so a company typed as "acme" still comes out as "Ann" and "Lee".
TEST_F(NameServicesTest, ANameBoxGivesTheNamesItsTextStandsForSplitIntoFirstAndLast) {
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    BackNameKey key{};
    BackNameResult result{};
    SetWindowTextA(edit, "Zoe Park");
    EXPECT_FALSE(BackNameBoxGetNames(edit, &key, &result)) << "not a name box yet";
    ASSERT_TRUE(BackNameBoxAttach(edit, m_cache, 1280, 0, 0, 0));
    const struct {
        const char* typed;
        bool found;
        const char *first, *last, *table;
    } cases[] = {
        {"Zoe Park", true, "Zoe", "Park", "Home contacts"},
        {"acme", true, "Ann", "Lee", "Work contacts"},
        {"Nobody", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const auto& c : cases) {
        key = BackNameKey{};
        result = BackNameResult{};
        SetWindowTextA(edit, c.typed);
        EXPECT_EQ(BackNameBoxGetNames(edit, &key, &result) != 0, c.found) << c.typed;
        // The "?" differs from every expected name, so a resolve that answers TRUE without writing
        // the buffer still fails.
        char first[64] = "?", last[64] = "?", table[128] = "";
        if (!c.found) continue;
        EXPECT_TRUE(BackNameResolve(m_cache, &key, &result, 5, first, sizeof first));
        EXPECT_TRUE(BackNameResolve(m_cache, &key, &result, 6, last, sizeof last));
        EXPECT_STREQ(first, c.first) << c.typed;
        EXPECT_STREQ(last, c.last) << c.typed;
        EXPECT_TRUE(BackNameListAdd(&key, table, sizeof table));
        EXPECT_STREQ(table, c.table) << c.typed;
    }
    DestroyWindow(edit);
}
