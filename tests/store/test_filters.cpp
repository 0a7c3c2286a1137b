// The book's filter: each test code on each kind of field, "and" before "or", and every walk,
// position, count, seek, find and range of a filtered table seeing only the matches, with
// written records tested again.
#include "store_fixture.h"

#include <string.h>

#include <string>
#include <vector>

namespace store_filter_tests {

// Fields 3, 4 and 7 carry an index; 5, 6, 8 and 9 have none, so a find on them is a scan. Row
// order matters: the table "Other" is defined with the first row alone, so Name has to stay first
// for lines on field 3 to work there.
const BackFieldRow kFilterRows[] = {
    {3, "Name", BACK_KIND_TEXT | BACK_TYPE_INDEXED, 60},
    {4, "When", BACK_KIND_DATE | BACK_TYPE_INDEXED, 1},
    {5, "Count", BACK_KIND_I32, 1},
    {6, "Done", BACK_KIND_BOOL, 1},
    {7, "Categories", BACK_KIND_TEXT | BACK_TYPE_LIST | BACK_TYPE_INDEXED, 40},
    {8, "Small", BACK_KIND_U8, 1},
    {9, "Short", BACK_KIND_I16, 1},
};

// The last two members stay zero, so a date given without a time is midnight. At(2026, 3, 10)
// therefore differs from Ann's 9:30 on the same day unless a test compares dates only.
TesDateTime At(int y, int m, int d, int h = 0, int mi = 0) {
    return TesDateTime{(uint16_t)y, (uint8_t)m, (uint8_t)d, (uint8_t)h, (uint8_t)mi, 0, 0};
}
// The marker for "no date" has a one in each member. It sorts before real dates, so Dan smith
// leads the walk by date and matches "before 10 March".
const TesDateTime kNoDate = {1, 1, 1, 1, 1, 1, 1};

// The values of one record in the types the fields take, since SetUp hands the store the address
// of each number and date.
struct Card {
    const char* name;
    TesDateTime when;
    int count;
    int done;
    const char* categories;  // zero-separated, ending in an empty text
    // Counts the bytes of the whole list with its closing empty text: Ann's is 5 for Work, 5 for
    // Home and 1 for the end, 11 in all. An empty list is the single closing byte.
    int categoriesSize;
    uint8_t small;
    int16_t shortValue;
};
// The cards are written in this order, which is also their name order, so index 0 and index 3 walk
// alike. Ann and Bob share a day but not a time, and Cara has a negative count and no category.
// The expected names of many cases rest on these values.
const Card kCards[] = {
    {"Ann", At(2026, 3, 10, 9, 30), 5, 1, "Work\0Home\0", 11, 1, -3},
    {"Bob", At(2026, 3, 10), 10, 0, "Home\0", 6, 2, 7},
    {"Cara", At(2026, 4, 1, 12), -2, 0, "", 1, 3, 0},
    {"Dan smith", kNoDate, 0, 1, "Private\0", 9, 0, 100},
};

using Names = std::vector<std::string>;

// One line of a filter as a test writes it: the value is kept as bytes of the field's kind.
struct Line {
    // A field number of the table, or -1 to test the texts of any field.
    int field;
    // The codes as the cases below use them: 0 equals, 1 less, 2 greater, 3 at least, 4 at most, 5
    // not equal, 6 contains, 7 begins with, 8 ends with, and 9 to 11 the negations of 6 to 8.
    int test;
    // Owns the bytes that Apply points the store at. Left empty it becomes a null pointer, which
    // is not the same as Text(""), a value of one zero byte.
    std::vector<uint8_t> value;
    // Joins this line to the one after it, so the last line of a filter needs none.
    int connective = 0;
    WORD flags = 0;
    // Counts the items of a list from 1, and 0 tests them without regard to place. With 2 and
    // "home" Ann matches, as Home is her second category, but Bob does not, as it is his first.
    WORD labelPosition = 0;
    // A single space stands for a section that is not open, while an unknown name makes the whole
    // filter fail.
    const char* table = "Work";
};

// The closing zero is copied too, because the store gets a bare pointer without a length.
std::vector<uint8_t> Text(const char* s) { return std::vector<uint8_t>(s, s + strlen(s) + 1); }
template <class T>
std::vector<uint8_t> Value(T v) {
    // Copies the value's bytes as they lie in memory, so T must be a plain type of exactly the
    // field's width: the byte field takes uint8_t and the 16-bit field int16_t.
    return std::vector<uint8_t>((const uint8_t*)&v, (const uint8_t*)&v + sizeof v);
}

// Gives each test a new book with the four cards in the table "Work", left unfiltered. Handles
// from Find belong to the fixture; those a test opens or creates itself it must close itself.
class FilterTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        NewBook();
        // The last argument is the number of rows in kFilterRows and has to grow with that array,
        // or the new fields are missing from the table.
        m_table = NewTable("Work", 768, kFilterRows, 7);
        ASSERT_GT(m_table, 0);
        for (const Card& c : kCards) {
            BackRecord r = BackRecCreate(m_table);
            ASSERT_TRUE(BackFieldSet(r, 3, c.name, -1));
            ASSERT_TRUE(BackFieldSet(r, 4, &c.when, 1));
            ASSERT_TRUE(BackFieldSet(r, 5, &c.count, 1));
            ASSERT_TRUE(BackFieldSet(r, 6, &c.done, 1));
            ASSERT_TRUE(BackFieldSet(r, 7, c.categories, c.categoriesSize));
            ASSERT_TRUE(BackFieldSet(r, 8, &c.small, 1));
            ASSERT_TRUE(BackFieldSet(r, 9, &c.shortValue, 1));
            ASSERT_TRUE(BackRecWrite(r, 1));
            BackRecClose(r, 0);
        }
    }
    // Records are closed before their table, and the table before the base class takes the book
    // down. GoogleTest runs this even when SetUp stopped at a failed assertion, so m_table may
    // still be 0.
    void TearDown() override {
        for (BackRecord r : m_kept) BackRecClose(r, 0);
        if (m_table) BackTableClose(m_table, 0);
        StoreTest::TearDown();
    }
    // Turns the lines into the store's descriptor: one condition for each line, and beside them
    // the table names in the same order, each ended by a zero and the last followed by an empty
    // name. Lines on Other and Work give "Other", "Work", "". The conditions, names and values
    // live only until the call returns, yet the tests walk afterwards, so they rely on the store
    // not reading them later.
    BOOL Apply(const std::vector<Line>& lines) {
        std::vector<FilterCondition> conditions;
        std::string tables;
        for (const Line& l : lines) {
            FilterCondition c{};
            c.field = l.field;
            c.test = l.test;
            c.connective = l.connective;
            c.value = l.value.empty() ? nullptr : (void*)l.value.data();
            c.flags = l.flags;
            c.labelPosition = l.labelPosition;
            conditions.push_back(c);
            tables += l.table;
            tables += '\0';
        }
        // The empty name that ends the list; without it a reader would have just the string's own
        // terminator to stop at.
        tables += '\0';
        FilterDescriptor d{conditions.data(), (int)conditions.size(), tables.c_str()};
        return BackFileSetFilter(nullptr, m_file, &d);
    }
    // Copies the text out, so the name can outlive the handle that Walk closes right after.
    static std::string Name(BackRecord r) { return static_cast<const char*>(BackFieldGet(r, 3, nullptr)); }
    // Positions below zero steer the table's own walk: -1 opens the first entry, -2 the next, -5
    // the last and -4 the one before. The current place is held for the table and not for the
    // record, so each record can be closed before the next step. A seek or another open on the
    // same table in between would move that place.
    Names Walk(int index, bool backwards = false, BackTable table = 0) {
        Names names;
        if (!table) table = m_table;
        for (BackRecord r = BackRecOpenAt(table, index, backwards ? -5 : -1); r > 0;
             r = BackRecOpenAt(table, index, backwards ? -4 : -2)) {
            names.push_back(Name(r));
            BackRecClose(r, 0);
        }
        return names;
    }
    // Both bounds are inclusive and a null bound leaves its end open. A null list is an empty
    // range, while a list of -1 is a failure and must be neither read nor freed.
    Names Range(int index, const void* low, const void* high) {
        Names names;
        int count = -1;
        BackRecord* list = BackRecFindRange(m_table, index, low, high, &count);
        EXPECT_NE(list, (BackRecord*)-1);
        if (!list || list == (BackRecord*)-1) return names;
        // The list ends in a zero handle, and the count has to agree with that end.
        for (BackRecord* p = list; *p; ++p) names.push_back(Name(*p));
        EXPECT_EQ(count, (int)names.size());
        BackRecListFree(list);
        return names;
    }
    // An exact find by name that obeys the filter in force, so a record the filter will hide must
    // be fetched before Apply. The handle is closed in TearDown, not by the caller.
    BackRecord Find(const char* name) {
        BackRecord r = BackRecFind(m_table, 3, name, 1);
        if (r > 0) m_kept.push_back(r);
        return r;
    }
    // A failed assertion here leaves only this helper, and the calling test goes on.
    void Rename(BackRecord r, const char* name) {
        ASSERT_TRUE(BackFieldSet(r, 3, name, -1));
        ASSERT_TRUE(BackRecWrite(r, 1));
    }
    BackTable m_table = 0;
    std::vector<BackRecord> m_kept;
};

// The expected names are in name order, since the walk that checks them uses index 3.
struct CodeCase {
    const char* what;
    Line line;
    Names expected;
};

// Codes by field kind: texts ignore case; lists hold for any item (9 to 11: for no item); an
// empty list is one empty item; dates put "no date" before every date.
const CodeCase kCodeCases[] = {
    {"text equals, ignoring case", {3, 0, Text("ann")}, {"Ann"}},
    {"text does not equal", {3, 5, Text("ANN")}, {"Bob", "Cara", "Dan smith"}},
    {"text less than", {3, 1, Text("bob")}, {"Ann"}},
    {"text greater than", {3, 2, Text("bob")}, {"Cara", "Dan smith"}},
    {"text at least", {3, 3, Text("bob")}, {"Bob", "Cara", "Dan smith"}},
    {"text at most", {3, 4, Text("bob")}, {"Ann", "Bob"}},
    {"text contains", {3, 6, Text("SMI")}, {"Dan smith"}},
    {"text begins with", {3, 7, Text("b")}, {"Bob"}},
    {"text ends with", {3, 8, Text("RA")}, {"Cara"}},
    {"text does not contain", {3, 9, Text("a")}, {"Bob"}},
    {"text does not begin with", {3, 10, Text("c")}, {"Ann", "Bob", "Dan smith"}},
    {"text does not end with", {3, 11, Text("n")}, {"Bob", "Cara", "Dan smith"}},
    {"32-bit equals", {5, 0, Value<int32_t>(10)}, {"Bob"}},
    {"32-bit less than, signed", {5, 1, Value<int32_t>(0)}, {"Cara"}},
    {"32-bit greater than", {5, 2, Value<int32_t>(5)}, {"Bob"}},
    {"32-bit at least", {5, 3, Value<int32_t>(5)}, {"Ann", "Bob"}},
    {"32-bit at most", {5, 4, Value<int32_t>(0)}, {"Cara", "Dan smith"}},
    {"32-bit does not equal", {5, 5, Value<int32_t>(0)}, {"Ann", "Bob", "Cara"}},
    {"boolean equals true", {6, 0, Value<int32_t>(1)}, {"Ann", "Dan smith"}},
    {"boolean does not equal true", {6, 5, Value<int32_t>(1)}, {"Bob", "Cara"}},
    {"byte greater than", {8, 2, Value<uint8_t>(1)}, {"Bob", "Cara"}},
    {"16-bit less than, signed", {9, 1, Value<int16_t>(0)}, {"Ann"}},
    {"16-bit at least", {9, 3, Value<int16_t>(7)}, {"Bob", "Dan smith"}},
    {"date and time equals", {4, 0, Value(At(2026, 3, 10, 9, 30))}, {"Ann"}},
    {"date only equals", {4, 0, Value(At(2026, 3, 10)), 0, BACK_FILTER_DATE_ONLY}, {"Ann", "Bob"}},
    {"before a date: no date comes first", {4, 1, Value(At(2026, 3, 10))}, {"Dan smith"}},
    {"after a date and time", {4, 2, Value(At(2026, 3, 10))}, {"Ann", "Cara"}},
    {"after a date only", {4, 2, Value(At(2026, 3, 10)), 0, BACK_FILTER_DATE_ONLY}, {"Cara"}},
    {"on or before a date only", {4, 4, Value(At(2026, 3, 10, 23)), 0, BACK_FILTER_DATE_ONLY},
     {"Ann", "Bob", "Dan smith"}},
    {"on or after a date only", {4, 3, Value(At(2026, 3, 10, 23)), 0, BACK_FILTER_DATE_ONLY},
     {"Ann", "Bob", "Cara"}},
    {"categories equal, any item", {7, 0, Text("home")}, {"Ann", "Bob"}},
    {"categories contain", {7, 6, Text("WOR")}, {"Ann"}},
    {"categories do not contain: no item", {7, 9, Text("home")}, {"Cara", "Dan smith"}},
    {"an empty category list equals the empty text", {7, 0, Text("")}, {"Cara"}},
    {"a label position tests its item only", {7, 0, Text("home"), 0, 0, 2}, {"Ann"}},
    {"any field contains", {-1, 6, Text("home")}, {"Ann", "Bob"}},
    {"any field: the name", {-1, 6, Text("smith")}, {"Dan smith"}},
    {"any field does not contain: no text", {-1, 9, Text("o")}, {"Cara", "Dan smith"}},
    {"any field does not equal: no text equals", {-1, 5, Text("home")}, {"Cara", "Dan smith"}},
};

// No filter is cleared between cases, so each Apply must replace the one before. For "any field
// does not contain o", Ann drops out by Work and Home and Bob by his own name, leaving Cara and
// Dan smith. A date-only test ignores the time on both sides: "on or after 10 March 23:00" still
// keeps Bob, whose time is midnight.
TEST_F(FilterTest, EachCodeOnEachFieldKindLeavesTheMatchingRecords) {
    for (const CodeCase& c : kCodeCases) {
        ASSERT_TRUE(Apply({c.line})) << c.what;
        EXPECT_EQ(Walk(3), c.expected) << c.what;
    }
}

struct PrecedenceCase {
    const char* what;
    std::vector<Line> lines;
    Names expected;
    // The default is both records, for filters that have no line on that table and so leave it
    // unfiltered.
    Names other = {"yyy", "zzz"};  // the other table's records left by the lines
};

// "And" groups are formed first over the whole filter, then each table drops the lines that are
// not its own. Two lines left over are thus joined by "or" if an "or" stood anywhere between them:
// "a and x or b" and "a or x and b" both become "a or b", while "a and x and b" stays "a and b". A
// group with no line left vanishes instead of counting as true or false.
TEST_F(FilterTest, AndBindsTighterThanOrFromLeftToRight) {
    // In the second case the first pair keeps Ann and the second pair Cara. Read strictly from
    // left to right, the last line, count below 0, would apply to everything before it and leave
    // Cara alone.
    const PrecedenceCase cases[] = {
        // Left to right without precedence this would be (Ann or count 10) and not done: Bob.
        {"a or (b and c)",
         {{3, 0, Text("Ann"), BACK_FILTER_OR}, {5, 0, Value<int32_t>(10), BACK_FILTER_AND},
          {6, 0, Value<int32_t>(0)}},
         {"Ann", "Bob"}},
        {"(a and b) or (c and d)",
         {{6, 0, Value<int32_t>(1), BACK_FILTER_AND}, {5, 3, Value<int32_t>(1), BACK_FILTER_OR},
          {6, 0, Value<int32_t>(0), BACK_FILTER_AND}, {5, 1, Value<int32_t>(0)}},
         {"Ann", "Cara"}},
        {"a and b and c",
         {{3, 6, Text("a"), BACK_FILTER_AND}, {6, 0, Value<int32_t>(1), BACK_FILTER_AND},
          {5, 4, Value<int32_t>(0)}},
         {"Dan smith"}},
        {"a or b or c",
         {{3, 0, Text("Bob"), BACK_FILTER_OR}, {3, 0, Text("Cara"), BACK_FILTER_OR}, {3, 0, Text("nobody")}},
         {"Bob", "Cara"}},
        // A line on another table is that table's: each table takes the whole filter with the
        // other tables' lines left out, keeping its grouping.
        {"lines of another table leave this one",
         {{3, 0, Text("zzz"), BACK_FILTER_AND, 0, 0, "Other"}, {3, 0, Text("Bob")}},
         {"Bob"},
         {"zzz"}},
        {"a and x or b: a or b here, x there",
         {{3, 0, Text("Ann"), BACK_FILTER_AND}, {3, 0, Text("zzz"), BACK_FILTER_OR, 0, 0, "Other"}, {3, 0, Text("Bob")}},
         {"Ann", "Bob"},
         {"zzz"}},
        {"a or x and b: a or b here",
         {{3, 0, Text("Ann"), BACK_FILTER_OR}, {3, 0, Text("zzz"), BACK_FILTER_AND, 0, 0, "Other"}, {3, 0, Text("Bob")}},
         {"Ann", "Bob"},
         {"zzz"}},
        {"a and x and b: a and b here",
         {{3, 6, Text("a"), BACK_FILTER_AND}, {3, 0, Text("zzz"), BACK_FILTER_AND, 0, 0, "Other"}, {6, 0, Value<int32_t>(1)}},
         {"Ann", "Dan smith"},
         {"zzz"}},
        {"x or a and b: a and b here",
         {{3, 0, Text("zzz"), BACK_FILTER_OR, 0, 0, "Other"}, {3, 6, Text("a"), BACK_FILTER_AND}, {6, 0, Value<int32_t>(0)}},
         {"Cara"},
         {"zzz"}},
        {"a and x or y and b: a or b here, x or y there",
         {{3, 0, Text("Ann"), BACK_FILTER_AND}, {3, 0, Text("zzz"), BACK_FILTER_OR, 0, 0, "Other"},
          {3, 0, Text("yyy"), BACK_FILTER_AND, 0, 0, "Other"}, {3, 0, Text("Bob")}},
         {"Ann", "Bob"},
         {"yyy", "zzz"}},
        {"a line of a closed section is left out too",
         {{3, 0, Text("Ann"), BACK_FILTER_AND}, {3, 0, Text("x"), BACK_FILTER_OR, 0, 0, " "}, {3, 0, Text("Bob")}},
         {"Ann", "Bob"}},
    };
    BackTable other = NewTable("Other", 256, kFilterRows, 1);
    ASSERT_GT(other, 0);
    // zzz is written before yyy, so the expected order yyy, zzz comes from the name index and not
    // from the order of writing. Both handles stay open across the filters to be asked about
    // exclusion later.
    BackRecord zzz = BackRecCreate(other), yyy = BackRecCreate(other);
    ASSERT_TRUE(BackFieldSet(zzz, 3, "zzz", -1));
    ASSERT_TRUE(BackFieldSet(yyy, 3, "yyy", -1));
    ASSERT_TRUE(BackRecWrite(zzz, 1));
    ASSERT_TRUE(BackRecWrite(yyy, 1));
    for (const PrecedenceCase& c : cases) {
        ASSERT_TRUE(Apply(c.lines)) << c.what;
        EXPECT_EQ(Walk(3), c.expected) << c.what;
        EXPECT_EQ(Walk(3, false, other), c.other) << c.what;
    }
    // Picks the case by its place in the array, so a case added before it shifts this index and
    // breaks the checks below.
    ASSERT_TRUE(Apply(cases[4].lines));  // zzz of the other table, Bob of this one
    EXPECT_TRUE(BackTableIsFiltered(other));
    EXPECT_EQ(BackIndexGetCount(other, 3), 1);
    BackRecord first = BackRecOpenAt(other, 3, -1);
    ASSERT_GT(first, 0);
    EXPECT_EQ(Name(first), "zzz");
    // A hidden record keeps its open handle, and that handle can still be asked whether the filter
    // excludes it.
    EXPECT_TRUE(BackRecIsExcluded(yyy));
    EXPECT_FALSE(BackRecIsExcluded(zzz));
    for (BackRecord r : {first, zzz, yyy}) BackRecClose(r, 0);
    BackTableClose(other, 0);
}

TEST_F(FilterTest, WalksPositionsCountsSeeksFindsAndRangesSeeOnlyMatches) {
    // Both handles are taken before the filter is set, since a find for Bob afterwards answers 0.
    BackRecord bob = Find("Bob");
    BackRecord cara = Find("Cara");
    ASSERT_GT(bob, 0);
    ASSERT_GT(cara, 0);
    EXPECT_EQ(BackRecGetPos(cara, 3), 3);
    EXPECT_FALSE(BackTableIsFiltered(m_table));
    ASSERT_TRUE(Apply({{3, 6, Text("a")}}));  // Ann, Cara and Dan smith
    EXPECT_TRUE(BackTableIsFiltered(m_table));

    EXPECT_EQ(Walk(3), (Names{"Ann", "Cara", "Dan smith"}));
    EXPECT_EQ(Walk(3, true), (Names{"Dan smith", "Cara", "Ann"}));
    EXPECT_EQ(Walk(0), (Names{"Ann", "Cara", "Dan smith"}));
    // Dan smith comes first for having no date, then Ann on 10 March and Cara on 1 April.
    EXPECT_EQ(Walk(4), (Names{"Dan smith", "Ann", "Cara"}));
    EXPECT_EQ(BackIndexGetCount(m_table, 3), 3);
    EXPECT_EQ(BackIndexGetCount(m_table, 0), 3);
    // The count is of index entries, not records: 2 + 1 + 1. Bob's Home would make it 5.
    EXPECT_EQ(BackIndexGetCount(m_table, 7), 4) << "Ann's two categories, Cara's empty list and Dan's one";

    // Positions are renumbered over the matches; the hidden record has none.
    struct PositionCase {
        long position;
        const char* name;
    };
    // Position 4 was Dan smith before the filter and is now past the end, which answers 0 and not
    // an error.
    for (const PositionCase& p : {PositionCase{1, "Ann"}, PositionCase{2, "Cara"}, PositionCase{3, "Dan smith"},
                                  PositionCase{4, nullptr}}) {
        BackRecord r = BackRecOpenAt(m_table, 3, p.position);
        if (!p.name) {
            EXPECT_EQ(r, 0) << p.position;
            continue;
        }
        ASSERT_GT(r, 0) << p.position;
        EXPECT_EQ(Name(r), p.name);
        EXPECT_EQ(BackRecGetPos(r, 3), p.position);
        BackRecClose(r, 0);
    }
    EXPECT_EQ(BackRecGetPos(cara, 3), 2);
    // Asking for the position of a hidden record is an error, 127, although its handle is still
    // good.
    EXPECT_EQ(ExpectStoreError(127, [&] { BackRecGetPos(bob, 3); }), 127);
    EXPECT_TRUE(BackRecIsExcluded(bob));
    EXPECT_FALSE(BackRecIsExcluded(cara));

    long position = -1;
    // Mode 0 takes the first entry at or after the key. That would be Bob, but the filter moves on
    // to Cara, and the position given is the renumbered 2 and not her former 3.
    BackRecord sought = BackRecSeek(m_table, 3, "b", 0, &position);
    ASSERT_GT(sought, 0);
    EXPECT_EQ(Name(sought), "Cara") << "Bob is passed over";
    EXPECT_EQ(position, 2);
    BackRecClose(sought, 0);
    EXPECT_EQ(BackRecSeek(m_table, 3, "bob", 1, &position), 0);

    EXPECT_EQ(BackRecFind(m_table, 3, "bob", 1), 0);
    // Field 0 holds the record's identity. It can still be read from Bob's open handle, but
    // finding by it obeys the filter like other finds.
    EXPECT_EQ(BackRecFind(m_table, 0, BackFieldGet(bob, 0, nullptr), 1), 0) << "by identity";
    BackRecord byId = BackRecFind(m_table, 0, BackFieldGet(cara, 0, nullptr), 1);
    ASSERT_GT(byId, 0);
    BackRecClose(byId, 0);
    BackRecord begins = BackRecFind(m_table, 3, "b", 0);
    ASSERT_GT(begins, 0);
    EXPECT_EQ(Name(begins), "Cara") << "at or after the key";
    BackRecClose(begins, 0);
    EXPECT_EQ(BackRecFind(m_table, 3, "B", 2), 0) << "the only name beginning with b is hidden";
    BackRecord prefix = BackRecFind(m_table, 3, "c", 2);
    ASSERT_GT(prefix, 0);
    EXPECT_EQ(Name(prefix), "Cara");
    BackRecClose(prefix, 0);
    // The key is Bob's count of 10, so the scan of unindexed field 5 meets a match and has to pass
    // over it.
    EXPECT_EQ(BackRecFind(m_table, 5, &kCards[1].count, 1), 0) << "a scan without an index";

    // Cara is outside for sorting after the bare "c", and Bob is inside but hidden, so Ann alone
    // remains.
    EXPECT_EQ(Range(3, "a", "c"), (Names{"Ann"}));
    EXPECT_EQ(Range(3, nullptr, nullptr), (Names{"Ann", "Cara", "Dan smith"}));
    EXPECT_EQ(Range(7, "home", "home"), (Names{"Ann"}));

    // Cleared, every record is back.
    ASSERT_TRUE(BackFileSetFilter(nullptr, m_file, nullptr));
    EXPECT_FALSE(BackTableIsFiltered(m_table));
    EXPECT_EQ(Walk(3), (Names{"Ann", "Bob", "Cara", "Dan smith"}));
    // The handle opened before the filter gets its old position back without being opened again.
    EXPECT_EQ(BackRecGetPos(bob, 3), 2);
    EXPECT_FALSE(BackRecIsExcluded(bob));
}

// The filter is set, cleared and set again because handles for Bob and Ann can be had only while
// both are visible. Their names are then changed in both directions across the test "contains a".
TEST_F(FilterTest, AWrittenRecordIsTestedAgain) {
    ASSERT_TRUE(Apply({{3, 6, Text("a")}}));
    BackRecord bob = Find("Bob");
    EXPECT_EQ(bob, 0) << "hidden from finds";
    ASSERT_TRUE(BackFileSetFilter(nullptr, m_file, nullptr));
    bob = Find("Bob");
    BackRecord ann = Find("Ann");
    ASSERT_GT(bob, 0);
    ASSERT_GT(ann, 0);
    ASSERT_TRUE(Apply({{3, 6, Text("a")}}));
    EXPECT_EQ(Walk(3), (Names{"Ann", "Cara", "Dan smith"}));

    // Barb now contains an "a" and appears; Joe has none and disappears, so the count stays 3
    // though the members differ.
    Rename(bob, "Barb");
    Rename(ann, "Joe");
    EXPECT_EQ(Walk(3), (Names{"Barb", "Cara", "Dan smith"}));
    EXPECT_TRUE(BackRecIsExcluded(ann));
    EXPECT_EQ(BackRecGetPos(bob, 3), 1);
    EXPECT_EQ(BackIndexGetCount(m_table, 3), 3);

    // New records are tested when they are written: Zara passes and takes position 4, Zed is
    // hidden from the start.
    BackRecord zara = BackRecCreate(m_table);
    ASSERT_TRUE(BackFieldSet(zara, 3, "Zara", -1));
    ASSERT_TRUE(BackRecWrite(zara, 1));
    BackRecord zed = BackRecCreate(m_table);
    ASSERT_TRUE(BackFieldSet(zed, 3, "Zed", -1));
    ASSERT_TRUE(BackRecWrite(zed, 1));
    EXPECT_EQ(Walk(3), (Names{"Barb", "Cara", "Dan smith", "Zara"}));
    EXPECT_EQ(BackRecGetPos(zara, 3), 4);
    EXPECT_TRUE(BackRecIsExcluded(zed));

    // A write taken back by its bracket takes its test back too.
    ASSERT_TRUE(BackTableBeginWrite(m_table));
    // Zelda contains an "a", so inside the bracket the count is already 5, before anything is
    // committed.
    Rename(zed, "Zelda");
    EXPECT_EQ(BackIndexGetCount(m_table, 3), 5);
    // Ending with 0 rolls the bracket back: the name is Zed again and the record is hidden again.
    ASSERT_TRUE(BackTableEndWrite(m_table, 0));
    EXPECT_EQ(Walk(3), (Names{"Barb", "Cara", "Dan smith", "Zara"}));
    for (BackRecord r : {zara, zed}) BackRecClose(r, 0);
}

TEST_F(FilterTest, LetterTabRowsAreNoEntriesAndStay) {
    // The rows of a letter-tab chain (links of kind 2 from the earlier row, 1 from the later).
    BackRecord first = BackRecCreate(m_table), second = BackRecCreate(m_table);
    ASSERT_TRUE(BackFieldSet(first, 3, "Tab A", -1));
    ASSERT_TRUE(BackFieldSet(second, 3, "Tab B", -1));
    ASSERT_TRUE(BackRecWrite(first, 1));
    ASSERT_TRUE(BackRecWrite(second, 1));
    // The pair 2 and 1 is what marks both records as tab rows, so swapping kinds or using 1 twice
    // would lose the exemption.
    ASSERT_TRUE(BackLinkCreate(first, second, 2, 1));
    BackRecord ann = Find("Ann");
    ASSERT_GT(ann, 0);
    // Neither tab row equals "Bob", yet both stay in the walk and count in the positions, which
    // puts Tab B at 3.
    ASSERT_TRUE(Apply({{3, 0, Text("Bob")}}));
    EXPECT_EQ(Walk(3), (Names{"Bob", "Tab A", "Tab B"}));
    EXPECT_EQ(BackRecGetPos(second, 3), 3);
    EXPECT_FALSE(BackRecIsExcluded(first));
    // Written again, a tab row still stays.
    ASSERT_TRUE(BackFieldSet(first, 3, "Tab AA", -1));
    // A write tests the record again, so the exemption has to hold on that path as well as when
    // the filter is set.
    ASSERT_TRUE(BackRecWrite(first, 1));
    EXPECT_EQ(Walk(3), (Names{"Bob", "Tab AA", "Tab B"}));
    // Another user link (kind 1 both ways) makes no tab row.
    ASSERT_TRUE(BackLinkCreate(ann, second, 1, 1));
    // Applied anew so that records are judged with the new link in place. Ann stays hidden, while
    // Tab B keeps its place through its link to the first row.
    ASSERT_TRUE(Apply({{3, 0, Text("Bob")}}));
    EXPECT_EQ(Walk(3), (Names{"Bob", "Tab AA", "Tab B"}));
    for (BackRecord r : {first, second}) BackRecClose(r, 0);
}

TEST_F(FilterTest, AFilterOnAMissingTableIsRefused) {
    // An unknown table name fails the whole filter with error 99, unlike an unknown field, which
    // only drops its line.
    ExpectStoreError(99, [&] { EXPECT_FALSE(Apply({{3, 0, Text("x"), 0, 0, 0, "Nowhere"}})); });
    EXPECT_FALSE(BackTableIsFiltered(m_table)) << "a refused filter sets nothing";
    // A line of a section that is not open (" ") tests nothing.
    ASSERT_TRUE(Apply({{3, 0, Text("x"), 0, 0, 0, " "}}));
    EXPECT_EQ(Walk(3).size(), 4u);
}

// Field 42 is in none of the rows, so its line is dropped by the same grouping as a line on
// another table. Were it counted as false, "gone and Bob" would be empty; here it keeps Bob.
TEST_F(FilterTest, ALineOnAFieldTheTableLacksIsLeftOutAndTheOthersApply) {
    struct Case {
        const char* what;
        std::vector<Line> lines;
        Names expected;
        // Stays false when no line is left: Apply still succeeds, but the table does not count as
        // filtered.
        bool filtered;
    };
    // Left out, not false: "Ann and gone or Bob" keeps Ann, as "Ann or Bob".
    const Case cases[] = {
        {"alone: nothing to filter", {{42, 0, Text("x")}}, {"Ann", "Bob", "Cara", "Dan smith"}, false},
        {"alone without a value", {{42, 5, {}}}, {"Ann", "Bob", "Cara", "Dan smith"}, false},
        {"and b", {{42, 0, Text("x"), BACK_FILTER_AND}, {3, 0, Text("Bob")}}, {"Bob"}, true},
        {"a and gone or b", {{3, 0, Text("Ann"), BACK_FILTER_AND}, {42, 0, Text("x"), BACK_FILTER_OR}, {3, 0, Text("Bob")}},
         {"Ann", "Bob"}, true},
        {"a or gone and b", {{3, 0, Text("Ann"), BACK_FILTER_OR}, {42, 0, Text("x"), BACK_FILTER_AND}, {3, 0, Text("Bob")}},
         {"Ann", "Bob"}, true},
        {"a and gone", {{3, 6, Text("a"), BACK_FILTER_AND}, {42, 9, Text("x")}}, {"Ann", "Cara", "Dan smith"}, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Apply(c.lines)) << c.what;
        EXPECT_EQ(Walk(3), c.expected) << c.what;
        EXPECT_EQ(BackTableIsFiltered(m_table) != 0, c.filtered) << c.what;
    }
}

}  // namespace store_filter_tests
