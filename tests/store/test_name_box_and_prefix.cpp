// The store's prefix form of the book's collating comparison, a name box whose check is
// suspended, and the directory reference of a book table.
#include <gtest/gtest.h>

#include "store_fixture.h"

namespace {

const BackFieldRow kPersonNameRows[] = {
    {17, "FirstName", 0x1006, 128},
    {19, "LastName", 0x1006, 128},
};

// The window comes first because the session is opened on it, and the cache is opened on the
// session once the book is attached. TearDown undoes the chain from the far end: cache, session,
// window, then the base fixture.
class DirectoryTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        NewBook();
        m_window = CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(BackSessionOpen(m_window, &m_session), 1);
        ASSERT_TRUE(BackSessionAttachFile(m_session, m_file));
        m_cache = BackDirCacheOpen(m_session);
        ASSERT_NE(m_cache, nullptr);
    }
    void TearDown() override {
        BackDirCacheClose(m_cache);
        BackSessionClose(m_session);
        DestroyWindow(m_window);
        StoreTest::TearDown();
    }
    HWND m_window = nullptr;
    BackSession m_session = 0;
    BackDirCache m_cache = nullptr;
};

// The sign is that of the text against the prefix, without regard to case: "Smithers" equals
// "smi". A text shorter than the prefix sorts before it ("B" against "Bob" is -1), and an empty
// prefix does not count as a match for "Bob" but gives 1.
TEST(StoreCollation, APrefixComparesOverThePrefixsLength) {
    const struct {
        const char *text, *prefix;
        int sign;
    } rows[] = {
        {"Smithers", "smi", 0}, {"Smithers", "S", 0},  {"Apple", "B", -1}, {"Zebra", "B", 1},
        {"B", "Bob", -1},       {"", "A", -1},         {"Bob", "", 1},     {"m", "M", 0},
    };
    for (const auto& r : rows) {
        int order = BackFileCompareTextPrefix(r.text, r.prefix);
        // Only the sign is compared: a positive order becomes 1, a negative one -1, whatever its
        // size.
        EXPECT_EQ((order > 0) - (order < 0), r.sign) << r.text << " / " << r.prefix;
    }
}

TEST_F(DirectoryTest, ASuspendedNameBoxChecksNoTypedName) {
    BackTable people = NewTable("People", 1024, kPersonNameRows, 2);
    BackRecord r = BackRecCreate(people);
    ASSERT_TRUE(BackFieldSet(r, 17, "Ann", -1));
    ASSERT_TRUE(BackFieldSet(r, 19, "Lee", -1));
    ASSERT_TRUE(BackRecWrite(r, 1));
    BackRecClose(r, 0);
    ASSERT_TRUE(BackNameBoxAttach(m_window, m_cache, 1280, 0, 0, 0));
    SetWindowTextA(m_window, "Ann Lee");
    EXPECT_EQ(BackNameBoxGetDir(m_window), 1);
    // The flag suspends rather than enables: 1 turns the check off, so the same text now answers
    // 0, and passing 0 brings the answer 1 back.
    EXPECT_TRUE(BackNameBoxEnable(m_window, 1));
    EXPECT_EQ(BackNameBoxGetDir(m_window), 0);
    EXPECT_TRUE(BackNameBoxEnable(m_window, 0));
    EXPECT_EQ(BackNameBoxGetDir(m_window), 1);
    EXPECT_FALSE(BackNameBoxEnable(nullptr, 1));
    BackTableClose(people, 0);
}

TEST_F(DirectoryTest, ATableOfTheCachesBooksHasADirectoryReference) {
    BackTable people = NewTable("People", 1024, kPersonNameRows, 2);
    BackTable others = NewTable("Others", 1024, kPersonNameRows, 2);
    DWORD first = 0, second = 0;
    EXPECT_TRUE(BackDirCacheLookup(m_cache, people, &first));
    EXPECT_TRUE(BackDirCacheLookup(m_cache, others, &second));
    EXPECT_NE(first, second);
    DWORD again = 0;
    // The first handle is still open here, so an equal reference shows that it belongs to the
    // table and not to the handle.
    BackTable reopened = BackTableOpen(m_file, "People");
    EXPECT_TRUE(BackDirCacheLookup(m_cache, reopened, &again));
    EXPECT_EQ(again, first);
    // A cache opened on session 0 has no book attached, so even a valid table is refused.
    BackDirCache empty = BackDirCacheOpen(0);
    DWORD none = 0;
    EXPECT_FALSE(BackDirCacheLookup(empty, people, &none));
    BackDirCacheClose(empty);
    for (BackTable t : {people, others, reopened}) BackTableClose(t, 0);
}

}  // namespace
