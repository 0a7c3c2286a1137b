// Indexes: key order with ties and creation order, date markers, the book language's text
// order, walks and absolute positions, seeks, finds, ranges and record lists.
#include "store_fixture.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Field 5 alone has no index, which the tests use for scans, for tie fields and for an index
// defined later. Fields 6 and 8 differ only in the unsigned mark.
const BackFieldRow kIndexedFieldRows[] = {
    {3, "Name", BACK_KIND_TEXT | BACK_TYPE_INDEXED, 60},
    {4, "When", BACK_KIND_DATE | BACK_TYPE_INDEXED, 1},
    {5, "Kind", BACK_KIND_I32, 1},
    {6, "Sequence", BACK_KIND_I32 | BACK_TYPE_INDEXED, 1},
    {7, "Categories", BACK_KIND_TEXT | BACK_TYPE_LIST | BACK_TYPE_INDEXED, 40},
    {8, "MonthDay", BACK_KIND_I32 | BACK_TYPE_UNSIGNED | BACK_TYPE_INDEXED, 1},
};

TesDateTime IndexDate(int y, int m, int d, int h = 0) {
    return TesDateTime{(uint16_t)y, (uint8_t)m, (uint8_t)d, (uint8_t)h, 0, 0, 0};
}
// The same marker as in the filter tests: a one in each member, standing for no date at all.
const TesDateTime kNoDate = {1, 1, 1, 1, 1, 1, 1};
// The marker for "today". Its year member is 2, so comparing plain numbers would file it before
// 1801, yet the index has to put it last.
const TesDateTime kToday = {2, 2, 2, 2, 2, 2, 0};

// Starts each test with an empty table, so positions and counts come only from the rows the test
// adds.
class IndexTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        NewBook();
        ASSERT_TRUE(BackTableCreate(m_file, "__SECTIONS", 0xfeffffff));
        m_table = BackTableOpen(m_file, "__SECTIONS");
        ASSERT_GT(m_table, 0);
        // The call answers how many fields it defined, so the row count is checked as well as
        // passed.
        ASSERT_EQ(BackDefineFields(m_table, kIndexedFieldRows, 6), 6);
    }
    // Closes whatever m_table holds, so a test that reopens the book or makes another must store
    // the new handle there.
    void TearDown() override {
        BackTableClose(m_table, 0);
        StoreTest::TearDown();
    }
    // Stores a row with a name and one more field; answers nothing, closes its handle.
    void Add(const char* name, int field = 0, const void* value = nullptr, int count = 1) {
        // Field 0 adds nothing beyond the name. Rows are written one at a time, so the order of
        // the calls is the order in which equal keys come back.
        BackRecord r = BackRecCreate(m_table);
        ASSERT_TRUE(BackFieldSet(r, 3, name, -1));
        if (field) {
            ASSERT_TRUE(BackFieldSet(r, field, value, count));
        }
        ASSERT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
    }
    static std::string Name(BackRecord r) { return static_cast<const char*>(BackFieldGet(r, 3, nullptr)); }
    // Here -1 opens the first entry and -2 the one after the entry last opened. On a list field a
    // record appears once for each of its items.
    std::vector<std::string> Walk(int index) {
        std::vector<std::string> names;
        for (BackRecord r = BackRecOpenAt(m_table, index, -1); r > 0; r = BackRecOpenAt(m_table, index, -2)) {
            names.push_back(Name(r));
            BackRecClose(r, 0);
        }
        return names;
    }
    std::vector<std::string> Range(int index, const void* low, const void* high) {
        std::vector<std::string> names;
        int count = -1;
        BackRecord* list = BackRecFindRange(m_table, index, low, high, &count);
        EXPECT_NE(list, (BackRecord*)-1);
        // An empty range comes back as a null list, and the count must then have been set to 0
        // over the -1 put in before.
        if (!list) {
            EXPECT_EQ(count, 0);
            return names;
        }
        for (BackRecord* p = list; *p; ++p) names.push_back(Name(*p));
        EXPECT_EQ(count, (int)names.size());
        BackRecListFree(list);
        return names;
    }
    BackTable m_table = 0;
};

using Names = std::vector<std::string>;

// The digit in each name is its key and the letter its order of writing, so the expected list
// shows both: 3a was written before 3b, though 5a came between them.
TEST_F(IndexTest, EqualKeysComeBackInWriteOrder) {
    const struct {
        const char* name;
        int32_t seq;
    } rows[] = {{"7a", 7}, {"3a", 3}, {"max", 2147483647}, {"0", 0}, {"5a", 5}, {"3b", 3}, {"7b", 7}, {"5b", 5}};
    for (const auto& row : rows) Add(row.name, 6, &row.seq);
    Names expected = {"0", "3a", "3b", "5a", "5b", "7a", "7b", "max"};
    EXPECT_EQ(Range(6, nullptr, nullptr), expected);
    EXPECT_EQ(Walk(6), expected);
    int32_t lo = 3, hi = 5;
    EXPECT_EQ(Range(6, &lo, &hi), Names({"3a", "3b", "5a", "5b"})) << "bounds are inclusive";
    // 4 falls between the stored keys 3 and 5, so a range can be empty in the middle of the index
    // too.
    lo = 4;
    hi = 4;
    EXPECT_EQ(Range(6, &lo, &hi), Names());
    Reopen();
    // A fresh handle is needed after the book is reopened, both for this walk and for TearDown.
    // Ties keep their order, so it does not depend on the session that wrote them.
    m_table = BackTableOpen(m_file, "__SECTIONS");
    EXPECT_EQ(Walk(6), expected);
}

TEST_F(IndexTest, IntegersCompareSignedUnlessMarkedUnsigned) {
    // The same bits go into both indexes. Read as unsigned, 0x80000000 is 2147483648 and -1 is
    // 4294967295, so in field 8 these two move behind 2147483647.
    const int32_t values[] = {5, -1, 0, (int32_t)0x80000000, 0x7fffffff};
    for (int32_t v : values) {
        std::string n = std::to_string(v);
        BackRecord r = BackRecCreate(m_table);
        BackFieldSet(r, 3, n.c_str(), -1);
        BackFieldSet(r, 6, &v, 1);
        BackFieldSet(r, 8, &v, 1);
        ASSERT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
    }
    EXPECT_EQ(Walk(6), Names({"-2147483648", "-1", "0", "5", "2147483647"}));
    EXPECT_EQ(Walk(8), Names({"0", "5", "2147483647", "-2147483648", "-1"}));
}

// The two markers take the ends of the order whatever their bytes say, and a date with an hour
// sorts after the same date at midnight.
TEST_F(IndexTest, NoDateSortsFirstAndTodayLast) {
    const struct {
        const char* name;
        TesDateTime when;
    } rows[] = {{"today", kToday},         {"2024", IndexDate(2024, 5, 1)},      {"none", kNoDate},
                {"1801", IndexDate(1801, 1, 1)}, {"2024 late", IndexDate(2024, 5, 1, 23)}, {"2100", IndexDate(2100, 1, 1)}};
    for (const auto& row : rows) Add(row.name, 4, &row.when);
    EXPECT_EQ(Walk(4), Names({"none", "1801", "2024", "2024 late", "2100", "today"}));
    TesDateTime lo = IndexDate(2024, 5, 1), hi = IndexDate(2024, 5, 1, 23);
    EXPECT_EQ(Range(4, &lo, &hi), Names({"2024", "2024 late"}));
    // A marker as a bound leaves that end open.
    EXPECT_EQ(Range(4, &kNoDate, &hi), Names({"none", "1801", "2024", "2024 late"}));
    // With the marker as upper bound even the row stored as "today" falls inside the range.
    EXPECT_EQ(Range(4, &lo, &kToday), Names({"2024", "2024 late", "2100", "today"}));
    // The marker must be known with the last byte at 77 instead of 1. "none again" then ties with
    // "none" and follows it by order of writing.
    TesDateTime stray = kNoDate;
    stray.hundredths = 77;  // the hundredths byte is not part of a marker
    Add("none again", 4, &stray);
    EXPECT_EQ(Walk(4).front(), "none");
    EXPECT_EQ(Walk(4)[1], "none again");
}

TEST_F(IndexTest, TextOrderIsTheBookLanguagesIgnoringCase) {
    // The book from SetUp has to go first, because its language was fixed when it was made and
    // m_file is about to be replaced.
    BackTableClose(m_table, 0);
    BackFileClose(m_file);
    LCID old = GetThreadLocale();
    LCID czech = MAKELCID(MAKELANGID(LANG_CZECH, SUBLANG_DEFAULT), SORT_DEFAULT);
    // A new book takes its language from the thread's locale, so the locale is set just for the
    // creation and put back before any row is written. The order checked later must therefore come
    // from the book.
    SetThreadLocale(czech);
    std::string path = Fresh("Czech.TS6");
    m_file = CreateAndOpen(path);
    SetThreadLocale(old);
    ASSERT_GT(m_file, 0);
    ASSERT_TRUE(BackTableCreate(m_file, "__SECTIONS", 0xfeffffff));
    m_table = BackTableOpen(m_file, "__SECTIONS");
    ASSERT_EQ(BackDefineFields(m_table, kIndexedFieldRows, 6), 6);
    std::vector<std::string> words = {"chata", "Hrad", "cesta", "ABC", "abc", "dům", "Zebra", "ab", "", "i", "hrad"};
    for (const std::string& w : words) Add(w.c_str());
    // The expected order is Windows' own comparison for the language, stable for equal texts.
    std::vector<std::string> expected = words;
    // A stable sort leaves texts that differ only in case as they were in words, which is the
    // order of writing and so what the index gives for equal keys.
    std::stable_sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
        return CompareStringA(czech, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_LESS_THAN;
    });
    EXPECT_EQ(Walk(3), expected);
    // The lookup is exact in case, so "ABC" and "abc" have separate positions although the index
    // treats them as equal.
    auto pos = [&](const char* w) { return std::find(expected.begin(), expected.end(), w) - expected.begin(); };
    EXPECT_GT(pos("chata"), pos("Hrad")) << "\"ch\" sorts after \"h\" in Czech";
    EXPECT_LT(pos("ABC"), pos("abc")) << "equal ignoring case: write order";
    // Compares as the open Czech book does, even with the locale set back: by plain letters
    // "chata" would come before "hrad". The answer is -1, 0 or 1.
    EXPECT_EQ(BackFileCompareText("chata", "hrad"), 1);
    EXPECT_EQ(BackFileCompareText("ABC", "abc"), 0);
    EXPECT_EQ(BackFileCompareText("ab", "abc"), -1);
}

TEST_F(IndexTest, WalksAndAbsolutePositions) {
    for (const char* n : {"d", "b", "e", "a", "c"}) Add(n);
    // Shows a result that is no handle as a number in angle brackets, so that "nothing there"
    // can't be mistaken for a record with an empty name.
    auto nameAt = [&](long pos) {
        BackRecord r = BackRecOpenAt(m_table, 3, pos);
        std::string n = r > 0 ? Name(r) : std::string("<") + std::to_string(r) + ">";
        if (r > 0) BackRecClose(r, 0);
        return n;
    };
    EXPECT_EQ(nameAt(1), "a");
    EXPECT_EQ(nameAt(5), "e");
    EXPECT_EQ(nameAt(6), "<0>");
    EXPECT_EQ(nameAt(0), "<0>");
    // Past the end and 0 quietly answer no record, but -3 is not one of the steps and raises error
    // 1.
    EXPECT_EQ(ExpectStoreError(1, [&] { BackRecOpenAt(m_table, 3, -3); }), 1);
    // From the last entry the steps go e, d, c and then forward to d again: both directions share
    // one current place.
    EXPECT_EQ(nameAt(-5), "e");
    EXPECT_EQ(nameAt(-4), "d");
    EXPECT_EQ(nameAt(-4), "c");
    EXPECT_EQ(nameAt(-2), "d");
    // Opening by position moves the walk as well, so the next step starts from c.
    EXPECT_EQ(nameAt(3), "c");
    EXPECT_EQ(nameAt(-2), "d") << "next after the entry last opened";
    EXPECT_EQ(nameAt(1), "a");
    EXPECT_EQ(nameAt(-4), "<0>") << "nothing before the first";
    EXPECT_EQ(Walk(0), Names({"d", "b", "e", "a", "c"})) << "index 0 is the natural order";
    // After the current entry is deleted, next gives the one that followed it.
    BackRecord c = BackRecOpenAt(m_table, 3, 3);
    ASSERT_EQ(Name(c), "c");
    // Kind gives the index the record was reached through, and the id its position there; both
    // happen to be 3.
    EXPECT_EQ(BackRecGetKind(c), 3);
    EXPECT_EQ(BackRecGetId(c), 3);
    EXPECT_EQ(BackRecGetPos(c, 3), 3);
    // In the natural order c is last, at 5, because it was written last. A position means
    // something only together with its index.
    EXPECT_EQ(BackRecGetPos(c, 0), 5);
    // The record is locked before it is deleted, and its handle stays open to show what a deleted
    // record answers.
    ASSERT_EQ(BackRecLock(c), 1);
    ASSERT_TRUE(BackRecDelete(c));
    EXPECT_EQ(nameAt(-2), "d");
    // A deleted record gives error 85, while one created but not yet written gives 127, so a
    // caller can tell the two apart.
    EXPECT_EQ(ExpectStoreError(85, [&] { BackRecGetPos(c, 3); }), 85);
    BackRecClose(c, 0);
    BackRecord fresh = BackRecCreate(m_table);
    EXPECT_EQ(BackRecGetId(fresh), 0);
    EXPECT_EQ(ExpectStoreError(127, [&] { BackRecGetPos(fresh, 3); }), 127);
    BackRecClose(fresh, 0);
    EXPECT_EQ(BackIndexGetCount(m_table, 3), 4);
    EXPECT_EQ(ExpectStoreError(1, [&] { BackIndexGetCount(m_table, 5); }), 1) << "field 5 has no index";
}

// Positions are not fixed to records. Each insert, delete or rollback ahead of an entry shifts it,
// so a position kept from before a write may name another record afterwards.
TEST_F(IndexTest, PositionsFollowWritesOfThisAndOtherHandles) {
    for (const char* n : {"b", "d"}) Add(n);
    auto at = [&](long pos) {
        BackRecord r = BackRecOpenAt(m_table, 3, pos);
        std::string n = r > 0 ? Name(r) : std::string();
        if (r > 0) BackRecClose(r, 0);
        return n;
    };
    EXPECT_EQ(at(2), "d");
    Add("a");
    EXPECT_EQ(at(2), "b") << "a write of this handle moves the positions";
    // Opens the same book a second time. What is written and deleted through t2 has to show in
    // positions asked of m_table without reopening it.
    BackFile other = Open(m_path);
    BackTable t2 = BackTableOpen(other, "__SECTIONS");
    BackRecord c = BackRecCreate(t2);
    BackFieldSet(c, 3, "c", -1);
    ASSERT_TRUE(BackRecWrite(c, 1));
    EXPECT_EQ(at(3), "c") << "so does a commit through another handle";
    EXPECT_EQ(at(4), "d");
    ASSERT_EQ(BackRecLock(c), 1);
    ASSERT_TRUE(BackRecDelete(c));
    EXPECT_EQ(at(3), "d");
    BackRecClose(c, 0);
    BackTableClose(t2, 0);
    BackFileClose(other);
    ASSERT_TRUE(BackTableBeginWrite(m_table));
    // "0" sorts before the letters and takes position 1 while the bracket is still open, so the
    // table sees its own uncommitted rows.
    Add("0");
    EXPECT_EQ(at(1), "0");
    // The 0 gives the bracket up, leaving a, b and d.
    ASSERT_TRUE(BackTableEndWrite(m_table, 0));
    EXPECT_EQ(at(1), "a") << "a rolled-back bracket takes its positions back";
    EXPECT_EQ(BackIndexGetCount(m_table, 3), 3);
}

TEST_F(IndexTest, ListValuedKeysFileARecordOncePerItem) {
    Add("two", 7, "Work\0Home\0", -1);
    Add("none");
    Add("one", 7, "Garden\0", -1);
    // Two items, one empty list and one item make four entries for three records; a record without
    // categories is filed once under the empty text.
    EXPECT_EQ(BackIndexGetCount(m_table, 7), 4);
    EXPECT_EQ(BackIndexGetCount(m_table, 0), 3);
    EXPECT_EQ(Walk(7), Names({"none", "one", "two", "two"}));
    // Position 3 is "two" filed under "Home", position 4 under "Work".
    BackRecord r = BackRecOpenAt(m_table, 7, 4);
    ASSERT_GT(r, 0);
    // The last argument is a position in the index and not a place in the list: 4 gives Work
    // although it is the first item stored.
    EXPECT_STREQ(BackFieldGetItem(r, 7, 4), "Work");
    EXPECT_STREQ(BackFieldGetItem(r, 7, 3), "Home");
    EXPECT_EQ(BackFieldGetItem(r, 7, 2), nullptr) << "position 2 is not this record's";
    // Through this handle the answer is 4 and not 3, the record's first entry. A handle found by
    // "home" answers 3 for the same record.
    EXPECT_EQ(BackRecGetPos(r, 7), 4) << "the entry the handle was reached through";
    EXPECT_EQ(BackRecGetId(r), 4);
    BackRecord home = BackRecFind(m_table, 7, "home", 1);
    ASSERT_GT(home, 0);
    EXPECT_EQ(BackRecGetPos(home, 7), 3);
    // Garden lies below "H", while Home and Work are both inside, so the one record is listed
    // twice.
    EXPECT_EQ(Range(7, "H", "Work"), Names({"two", "two"}));
    BackRecClose(home, 0);
    BackRecClose(r, 0);
}

TEST_F(IndexTest, TieFieldsOrderEqualKeys) {
    int32_t kinds[] = {3, 1, 2};
    const char* names[] = {"x3", "x1", "x2"};
    for (int i = 0; i < 3; ++i) {
        BackRecord r = BackRecCreate(m_table);
        BackFieldSet(r, 3, names[i], -1);
        // All three rows share the key 9, so nothing but the tie rule decides their order.
        int32_t seq = 9;
        BackFieldSet(r, 6, &seq, 1);
        BackFieldSet(r, 5, &kinds[i], 1);
        ASSERT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
    }
    EXPECT_EQ(Walk(6), Names({"x3", "x1", "x2"}));
    // The list of tie fields ends in a zero, both here and in what the store gives back.
    const WORD ties[] = {5, 0};
    // Defining the index again files the rows already stored anew: by kind 1, 2, 3 they become x1,
    // x2, x3 instead of the order of writing.
    ASSERT_TRUE(BackIndexDefine(m_table, 6, ties));
    EXPECT_EQ(Walk(6), Names({"x1", "x2", "x3"}));
    const WORD* back = BackIndexGetTieFields(m_table, 6);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back[0], 5);
    EXPECT_EQ(back[1], 0);
    // A new index on a field without the indexed flag.
    ASSERT_TRUE(BackIndexDefine(m_table, 5, nullptr));
    // The index defined on a filled table covers the three rows written before it.
    EXPECT_EQ(BackIndexGetCount(m_table, 5), 3);
    BackIndexSetDeferred(m_table, 5, 1);
    BackIndexSetDeferred(m_table, 4, 1);  // no such index: nothing happens
    // 0 is below the kinds 1 to 3 already stored, so the new row must come to the front even
    // though the index is deferred.
    int32_t k = 0;
    Add("x0", 5, &k);
    EXPECT_EQ(Walk(5).front(), "x0") << "a deferred index still answers correctly";
}

// Mode 0 takes the first key at or after the one given, 1 needs the whole key, and 2 needs it as a
// beginning. So "b" gives Banana in mode 0 and nothing in mode 1, and "x" in mode 0 lies behind
// Garden, the last.
TEST_F(IndexTest, FindAndSeekModes) {
    for (const char* n : {"Garden", "apple", "Banana", "berry", "Cherry"}) Add(n);
    struct Case {
        const char* key;
        int mode;
        const char* expected;
    } cases[] = {
        {"b", 0, "Banana"},   {"BANANA", 1, "Banana"}, {"b", 1, nullptr},     {"BE", 2, "berry"},
        {"c", 2, "Cherry"},   {"x", 0, nullptr},       {"cherry", 3, "Cherry"}, {"gar", 2, "Garden"},
    };
    for (const Case& c : cases) {
        BackRecord r = BackRecFind(m_table, 3, c.key, c.mode);
        if (!c.expected) {
            EXPECT_EQ(r, 0) << c.key << " mode " << c.mode;
            continue;
        }
        ASSERT_GT(r, 0) << c.key << " mode " << c.mode;
        EXPECT_EQ(Name(r), c.expected) << c.key << " mode " << c.mode;
        BackRecClose(r, 0);
    }
    long pos = 0;
    BackRecord r = BackRecSeek(m_table, 3, "c", 0, &pos);
    ASSERT_GT(r, 0);
    EXPECT_EQ(Name(r), "Cherry");
    EXPECT_EQ(pos, 4);
    BackRecClose(r, 0);
    // The seek stopped at Cherry, position 4, so the next step gives the fifth entry.
    r = BackRecOpenAt(m_table, 3, -2);
    EXPECT_EQ(Name(r), "Garden") << "a seek moves the walk";
    BackRecClose(r, 0);
    EXPECT_EQ(BackRecSeek(m_table, 3, "c", 1, &pos), 0);
    // A field without an index is searched in natural order.
    int32_t kind = 4;
    // The five earlier rows have no kind set and read as 0, so the scan has to go past them to
    // reach this one.
    Add("kind four", 5, &kind);
    r = BackRecFind(m_table, 5, &kind, 0);
    ASSERT_GT(r, 0);
    EXPECT_EQ(Name(r), "kind four");
    BackRecClose(r, 0);
}

TEST_F(IndexTest, RecordListsHandReferencesBackAndForth) {
    for (const char* n : {"a", "b", "c"}) Add(n);
    int count = 0;
    BackRecord* list = BackRecFindRange(m_table, 3, nullptr, nullptr, &count);
    ASSERT_EQ(count, 3);
    BackRecord taken = list[1];
    // Removing a handle does not close it; it passes to the caller. The slot holds -1 and not 0,
    // because 0 would end the list there.
    BackRecListRemove(list, taken);
    EXPECT_EQ(list[1], -1);
    EXPECT_EQ(Name(taken), "b");
    // The handle goes back into the free slot, and the list owns it again. Adding one that is
    // already there succeeds and takes no further slot.
    EXPECT_TRUE(BackRecListAdd(list, taken));
    EXPECT_EQ(list[1], taken);
    EXPECT_TRUE(BackRecListAdd(list, taken)) << "already there";
    // A separate reference to "a" that the list does not own. With no slot free the list refuses
    // it, so it is still readable after the list is freed and is closed by the test.
    BackRecord extra = BackRecOpenAt(m_table, 3, 1);
    EXPECT_EQ(ExpectStoreError(1, [&] { BackRecListAdd(list, extra); }), 1);
    BackRecListRemove(list, list[0]);  // its reference is now the caller's
    BackRecord first = BackRecOpenAt(m_table, 3, 1);
    BackRecListFree(list);
    EXPECT_EQ(Name(extra), "a");
    BackRecClose(extra, 0);
    BackRecClose(first, 0);
    int32_t lo = 1, hi = 2;
    EXPECT_EQ(BackRecFindRange(m_table, 6, &lo, &hi, &count), nullptr) << "an empty range is no list";
    EXPECT_EQ(count, 0);
    // An unset number counts as 0, so a range open below and ending at 1 takes in the three rows,
    // while 1 to 2 finds none.
    list = BackRecFindRange(m_table, 6, nullptr, &lo, &count);
    EXPECT_EQ(count, 3) << "the unset Sequence field files every row under 0";
    BackRecListFree(list);
}

// Record objects are reused once their handles are closed: what a closed handle held (edits,
// a lock, its row) must not reach the handles made after it, and the old handles stay stale.
TEST_F(IndexTest, HandlesOfAFreedListAreStaleAndLaterHandlesStartClean) {
    for (const char* n : {"a", "b", "c"}) Add(n);
    int count = 0;
    BackRecord* list = BackRecFindRange(m_table, 3, nullptr, nullptr, &count);
    ASSERT_EQ(count, 3);
    // The handles are copied first, because the array itself is gone once the list is freed.
    std::vector<BackRecord> old(list, list + 3);
    // Each of the three gets something different to leave behind: a lock, a changed text and a
    // changed number. Neither edit is written.
    ASSERT_EQ(BackRecLock(list[0]), 1);
    ASSERT_TRUE(BackFieldSet(list[1], 3, "edited", -1));
    int32_t kind = 7;
    ASSERT_TRUE(BackFieldSet(list[2], 5, &kind, 1));
    BackRecListFree(list);
    // A stale handle raises error 1 even if its record object is in use again.
    for (BackRecord h : old) EXPECT_EQ(ExpectStoreError(1, [&] { BackRecIsModified(h); }), 1);

    BackRecord fresh = BackRecCreate(m_table);
    ASSERT_GT(fresh, 0);
    // The new record must show neither the lock nor the edits left above: its name is empty and
    // its kind 0 instead of 7.
    EXPECT_FALSE(BackRecIsStored(fresh));
    EXPECT_FALSE(BackRecIsModified(fresh));
    EXPECT_FALSE(BackRecIsLocked(fresh));
    EXPECT_EQ(Name(fresh), "");
    EXPECT_EQ(*static_cast<const int32_t*>(BackFieldGet(fresh, 5, nullptr)), 0);
    BackRecClose(fresh, 0);

    // The same rows are read again from the table, so a leftover edit would show as "edited" among
    // the names or as 7 in field 5.
    list = BackRecFindRange(m_table, 3, nullptr, nullptr, &count);
    ASSERT_EQ(count, 3);
    Names names;
    for (BackRecord* p = list; *p; ++p) {
        names.push_back(Name(*p));
        EXPECT_FALSE(BackRecIsModified(*p));
        EXPECT_FALSE(BackRecIsLocked(*p));
        EXPECT_EQ(*static_cast<const int32_t*>(BackFieldGet(*p, 5, nullptr)), 0);
        EXPECT_EQ(BackRecLock(*p), 1) << "the lock of a closed handle was let go";
    }
    EXPECT_EQ(names, (Names{"a", "b", "c"}));
    BackRecListFree(list);
}

}  // namespace
