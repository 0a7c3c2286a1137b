// Records carried outside a book: a record written to a block and read back in this book or
// another keeps every value; a damaged block (any program can put one on the clipboard) is
// refused with error 1 and makes no record; copies between tables take only the fields of the
// same id and kind; records made from "id=value" text, and the malformed texts refused.
#include "store_fixture.h"

#include "rovuvo_serial.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

const BackFieldRow kBlockRows[] = {
    {3, "Byte", BACK_KIND_U8, 1},
    {4, "Short", BACK_KIND_I16, 1},
    {5, "Long", BACK_KIND_I32, 1},
    {6, "Flag", BACK_KIND_BOOL, 1},
    {7, "Title", BACK_KIND_TEXT | BACK_TYPE_INDEXED, 1},
    {8, "When", BACK_KIND_DATE, 1},
    {10, "Body", BACK_KIND_RICHTEXT, 1},
    {11, "Colour", BACK_KIND_COLOUR, 1},
    {13, "Categories", BACK_KIND_TEXT | BACK_TYPE_LIST, 40},
    {14, "Days", BACK_KIND_I16 | BACK_TYPE_LIST, 1},
};
const int kBlockRowCount = (int)(sizeof kBlockRows / sizeof kBlockRows[0]);

std::vector<uint8_t> Word(uint32_t v) { return {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)}; }

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<uint8_t> Magic() { return {'T', 'S', 'R', '1'}; }

class RecordBlockTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        NewBook();
        m_table = NewTable("Work", 256, kBlockRows, kBlockRowCount);
        ASSERT_GT(m_table, 0);
    }
    void TearDown() override {
        for (BackRecord r : m_records) BackRecClose(r, 0);
        if (m_table > 0) BackTableClose(m_table, 0);
        StoreTest::TearDown();
    }
    BackRecord Keep(BackRecord r) {
        if (r > 0) m_records.push_back(r);
        return r;
    }
    // A stored record with a value in every field kind.
    BackRecord Filled() {
        BackRecord r = Keep(BackRecCreate(m_table));
        uint8_t b = 7;
        int16_t s = -300;
        int32_t l = 123456, flag = 1, colour = 0x02112233;
        TesDateTime when = {2024, 5, 6, 7, 8, 9, 10};
        const char categories[] = "Work\0Home\0";
        int16_t days[] = {1, 2, 3};
        EXPECT_TRUE(BackFieldSet(r, 3, &b, 1));
        EXPECT_TRUE(BackFieldSet(r, 4, &s, 1));
        EXPECT_TRUE(BackFieldSet(r, 5, &l, 1));
        EXPECT_TRUE(BackFieldSet(r, 6, &flag, 1));
        EXPECT_TRUE(BackFieldSet(r, 7, "Lunch with Ann", -1));
        EXPECT_TRUE(BackFieldSet(r, 8, &when, 1));
        EXPECT_TRUE(BackFieldSet(r, 10, "{\\rtf1 body}", -1));
        EXPECT_TRUE(BackFieldSet(r, 11, &colour, 1));
        EXPECT_TRUE(BackFieldSet(r, 13, categories, sizeof categories));
        EXPECT_TRUE(BackFieldSet(r, 14, days, 3));
        EXPECT_TRUE(BackRecWrite(r, 1));
        return r;
    }
    std::vector<uint8_t> Serialised(BackRecord r) {
        HGLOBAL block = nullptr;
        DWORD size = 0;
        EXPECT_TRUE(BackRecSerialize(1, r, &block, &size));
        std::vector<uint8_t> out;
        if (!block) return out;
        EXPECT_GE(GlobalSize(block), size);
        const auto* p = (const uint8_t*)GlobalLock(block);
        out.assign(p, p + size);
        GlobalUnlock(block);
        EXPECT_EQ(GlobalFree(block), nullptr);
        return out;
    }
    // Every field the two records hold, compared byte for byte.
    void ExpectSameValues(BackRecord a, BackRecord b, const std::vector<int>& ids) {
        for (int id : ids) {
            int sa = BackFieldGetSize(a, id), sb = BackFieldGetSize(b, id);
            EXPECT_EQ(sa, sb) << "field " << id;
            if (sa != sb || sa <= 0) continue;
            EXPECT_EQ(memcmp(BackFieldGet(a, id, nullptr), BackFieldGet(b, id, nullptr), (size_t)sa), 0) << "field " << id;
        }
    }
    BackTable m_table = 0;
    std::vector<BackRecord> m_records;
};

TEST_F(RecordBlockTest, ABlockReadBackHoldsEveryValueWithItsSourceTableType) {
    BackRecord source = Filled();
    std::vector<uint8_t> block = Serialised(source);
    ASSERT_GT(block.size(), 12u);
    EXPECT_EQ(memcmp(block.data(), "TSR1", 4), 0);
    BackRecord read = Keep(BackRecFromBuffer(m_file, block.data(), (DWORD)block.size()));
    ASSERT_GT(read, 0);
    EXPECT_FALSE(BackRecIsStored(read));
    EXPECT_EQ(BackRecGetTable(read), m_table) << "a record of the book's table of its kind";
    EXPECT_EQ(BackRecGetType(read), 256u);
    ExpectSameValues(source, read, {3, 4, 5, 6, 7, 8, 10, 11, 13, 14});
    int isDefault = 0;
    BackFieldGet(read, 0, &isDefault);
    EXPECT_EQ(isDefault, 1) << "the identity stays behind";
    // Written into the table again, it becomes a new entry with the same values.
    BackRecord copy = Keep(BackRecCopy(m_table, read, 0));
    ASSERT_GT(copy, 0);
    ExpectSameValues(source, copy, {3, 4, 5, 6, 7, 8, 10, 11, 13, 14});
    ASSERT_TRUE(BackRecWrite(copy, 1));
    EXPECT_EQ(BackIndexGetCount(m_table, 0), 2);
}

TEST_F(RecordBlockTest, ABlockReadIntoAnotherBookKeepsOnlyTheFieldsOfTheSameIdAndKind) {
    BackRecord source = Filled();
    std::vector<uint8_t> block = Serialised(source);
    // The other book's table: field 7 a text as here, field 5 a text there, field 4 absent.
    std::string otherPath = Fresh("Other.TS6");
    BackFile other = CreateAndOpen(otherPath);
    ASSERT_GT(other, 0);
    ASSERT_TRUE(BackTableCreate(other, "Elsewhere", 256));
    BackTable there = BackTableOpen(other, "Elsewhere");
    const BackFieldRow rows[] = {{7, "Title", BACK_KIND_TEXT, 1}, {5, "Note", BACK_KIND_TEXT, 1}, {8, "When", BACK_KIND_DATE, 1}};
    ASSERT_EQ(BackDefineFields(there, rows, 3), 3);
    BackRecord read = BackRecFromBuffer(other, block.data(), (DWORD)block.size());
    ASSERT_GT(read, 0);
    EXPECT_EQ(BackRecGetTable(read), there);
    EXPECT_EQ(BackFieldGetSize(read, 5), 0) << "a number is not read into a text field of the same id";
    BackRecord copy = BackRecCopy(there, read, 0);
    ASSERT_GT(copy, 0);
    EXPECT_STREQ((const char*)BackFieldGet(copy, 7, nullptr), "Lunch with Ann");
    EXPECT_EQ(BackFieldGetSize(copy, 8), 8);
    EXPECT_EQ(BackFieldGetSize(copy, 5), 0) << "a number is not copied into a text field of the same id";
    EXPECT_TRUE(BackRecWrite(copy, 1));
    EXPECT_EQ(BackIndexGetCount(there, 0), 1);
    BackRecClose(copy, 0);
    BackRecClose(read, 0);
    BackTableClose(there, 0);
    BackFileClose(other);
}

TEST_F(RecordBlockTest, ABookWithoutATableOfTheKindReadsAScratchRecordWithEveryField) {
    BackRecord source = Filled();
    std::vector<uint8_t> block = Serialised(source);
    std::string otherPath = Fresh("Bare.TS6");
    BackFile other = CreateAndOpen(otherPath);
    ASSERT_GT(other, 0);
    BackRecord read = BackRecFromBuffer(other, block.data(), (DWORD)block.size());
    ASSERT_GT(read, 0);
    EXPECT_EQ(BackRecGetTable(read), 0) << "no table of type 256 there";
    EXPECT_EQ(BackRecGetType(read), 256u) << "the record still knows its kind";
    ExpectSameValues(source, read, {3, 4, 5, 6, 7, 8, 10, 11, 13, 14});
    EXPECT_EQ(ExpectStoreError(1, [&] { BackRecWrite(read, 1); }), 1) << "a scratch record is never written";
    BackRecClose(read, 0);
    BackFileClose(other);
}

// Damaged blocks: each is refused with error 1 and no record is made.
TEST_F(RecordBlockTest, DamagedBlocksAreRefusedWithErrorOne) {
    const std::vector<uint8_t> title = {'H', 'i', 0};
    const std::vector<uint8_t> good = Join({Magic(), Word(256), Word(1), Word(7), Word(6), Word(3), title});
    BackRecord check = Keep(BackRecFromBuffer(m_file, good.data(), (DWORD)good.size()));
    ASSERT_GT(check, 0) << "the well-formed block of the table below";
    EXPECT_STREQ((const char*)BackFieldGet(check, 7, nullptr), "Hi");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"shorter than its header", {'T', 'S', 'R', '1', 0, 1}},
        {"no record mark", Join({{'X', 'S', 'R', '1'}, Word(256), Word(0)})},
        {"more fields counted than it can hold", Join({Magic(), Word(256), Word(0x10000000)})},
        {"a second field counted but missing", Join({Magic(), Word(256), Word(2), Word(7), Word(6), Word(3), title})},
        {"a length past the end", Join({Magic(), Word(256), Word(1), Word(7), Word(6), Word(300), title})},
        {"a huge length", Join({Magic(), Word(256), Word(1), Word(7), Word(6), Word(0xFFFFFFF0u), title})},
        {"a field header cut short", Join({Magic(), Word(256), Word(1), Word(7), Word(6)})},
        {"a long of two bytes", Join({Magic(), Word(256), Word(1), Word(5), Word(3), Word(2), {1, 2}})},
        {"a field given twice", Join({Magic(), Word(256), Word(2), Word(7), Word(6), Word(3), title, Word(7), Word(6), Word(3), title})},
        {"bytes after the last field", Join({Magic(), Word(256), Word(1), Word(7), Word(6), Word(3), title, {0}})},
        {"an id out of range", Join({Magic(), Word(256), Word(1), Word(0x10007), Word(6), Word(3), title})},
    };
    for (const Case& c : cases) {
        BackRecord got = 0;
        EXPECT_EQ(ExpectStoreError(1, [&] { got = BackRecFromBuffer(m_file, c.bytes.data(), (DWORD)c.bytes.size()); }), 1)
            << c.what;
        EXPECT_EQ(got, (BackRecord)-1) << c.what;
    }
    // A size that says less than the block holds cuts a good block short.
    EXPECT_EQ(ExpectStoreError(1, [&] { BackRecFromBuffer(m_file, good.data(), (DWORD)good.size() - 1); }), 1);
}

TEST_F(RecordBlockTest, RecordsFromFieldTextTakeDecimalNumbersAndTexts) {
    BackRecord r = Keep(BackRecCreateFromText(m_table, "7=55060;4=1024;5=-12;6=1;3=255;11=33686018"));
    ASSERT_GT(r, 0);
    EXPECT_FALSE(BackRecIsStored(r));
    EXPECT_STREQ((const char*)BackFieldGet(r, 7, nullptr), "55060") << "a text field holds the decimal text";
    EXPECT_EQ(*(const int16_t*)BackFieldGet(r, 4, nullptr), 1024);
    EXPECT_EQ(*(const int32_t*)BackFieldGet(r, 5, nullptr), -12);
    EXPECT_EQ(*(const int32_t*)BackFieldGet(r, 6, nullptr), 1);
    EXPECT_EQ(*(const uint8_t*)BackFieldGet(r, 3, nullptr), 255);
    EXPECT_EQ(*(const int32_t*)BackFieldGet(r, 11, nullptr), 33686018);
    EXPECT_TRUE(BackRecWrite(r, 1));
    BackRecord trailing = Keep(BackRecCreateFromText(m_table, "7=x;"));
    EXPECT_GT(trailing, 0) << "a closing semicolon ends the text";
    BackRecord empty = Keep(BackRecCreateFromText(m_table, ""));
    EXPECT_GT(empty, 0) << "no pairs, an empty record";
}

TEST_F(RecordBlockTest, MalformedFieldTextIsErrorOne) {
    const char* const cases[] = {
        "7",             // no value
        "=5",            // no field
        "x=5",           // a field that is no number
        "99=5",          // a field the table does not define
        "4=12a",         // a number field with letters
        "4=",            // a number field with nothing
        "8=5",           // a date is not given as a number
        "7=a;;4=1",      // an empty pair
        "0=5",           // the identity is not a field to set
        "5=99999999999", // too big for any number field
        "3=256",         // too big for a byte
        "4=70000",       // too big for a 16-bit field
    };
    for (const char* text : cases) {
        BackRecord got = 0;
        EXPECT_EQ(ExpectStoreError(1, [&] { got = BackRecCreateFromText(m_table, text); }), 1) << text;
        EXPECT_EQ(got, (BackRecord)-1) << text;
    }
    EXPECT_EQ(BackIndexGetCount(m_table, 0), 0);
}

}  // namespace
