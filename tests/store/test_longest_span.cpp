// The table's longest run from a start date to an end date: right after every kind of change,
// whether the store keeps the figure across the change or counts it again.
#include "store_fixture.h"

namespace {

const BackFieldRow kSpanRows[] = {
    {3, "Name", BACK_KIND_TEXT, 60},
    {7, "Start", BACK_KIND_DATE | BACK_TYPE_INDEXED, 1},
    {8, "End", BACK_KIND_DATE | BACK_TYPE_INDEXED, 1},
};

TesDateTime Day(int y, int m, int d) { return TesDateTime{(uint16_t)y, (uint8_t)m, (uint8_t)d, 9, 0, 0, 0}; }

class LongestSpanTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        NewBook();
        ASSERT_TRUE(BackTableCreate(m_file, "Spans", 0xfeffffff));
        m_table = BackTableOpen(m_file, "Spans");
        ASSERT_GT(m_table, 0);
        ASSERT_EQ(BackDefineFields(m_table, kSpanRows, 3), 3);
    }
    void TearDown() override {
        BackTableClose(m_table, 0);
        StoreTest::TearDown();
    }
    // A stored record from start to end (no end when end is null); the open handle.
    BackRecord Add(const TesDateTime& start, const TesDateTime* end) {
        BackRecord r = BackRecCreate(m_table);
        EXPECT_GT(r, 0);
        EXPECT_TRUE(BackFieldSet(r, 7, &start, 1));
        if (end) {
            EXPECT_TRUE(BackFieldSet(r, 8, end, 1));
        }
        EXPECT_TRUE(BackRecWrite(r, 1));
        return r;
    }
    void SetEnd(BackRecord r, const TesDateTime& end) {
        ASSERT_TRUE(BackFieldSet(r, 8, &end, 1));
        ASSERT_TRUE(BackRecWrite(r, 1));
    }
    long Longest() { return BackTableGetLongestSpan(m_table, 7, 8); }
    BackTable m_table = 0;
};

TEST_F(LongestSpanTest, FollowsWritesAndDeletes) {
    EXPECT_EQ(Longest(), 0);
    const TesDateTime may1 = Day(2024, 5, 1), may4 = Day(2024, 5, 4), may11 = Day(2024, 5, 11);
    BackRecord shortOne = Add(may1, &may4);
    EXPECT_EQ(Longest(), 3);
    BackRecord longOne = Add(may1, &may11);
    EXPECT_EQ(Longest(), 10) << "a longer record raises the figure";
    BackRecord noEnd = Add(may1, nullptr);
    EXPECT_EQ(Longest(), 10) << "a record without an end does not count";

    // Changes of the longest record, up and down, and of another one.
    const TesDateTime june1 = Day(2024, 6, 1), may2 = Day(2024, 5, 2), may6 = Day(2024, 5, 6);
    SetEnd(longOne, june1);
    EXPECT_EQ(Longest(), 31);
    SetEnd(longOne, may2);
    EXPECT_EQ(Longest(), 3) << "the longest shortened: the next longest counts";
    SetEnd(shortOne, may6);
    EXPECT_EQ(Longest(), 5);

    // Rewriting the longest record unchanged keeps the figure.
    ASSERT_TRUE(BackFieldSet(shortOne, 3, "renamed", -1));
    ASSERT_TRUE(BackRecWrite(shortOne, 1));
    EXPECT_EQ(Longest(), 5);

    // Deleting a shorter record keeps the figure; deleting one of two longest keeps it, the
    // last of them lowers it.
    const TesDateTime july1 = Day(2024, 7, 1), july6 = Day(2024, 7, 6);
    BackRecord twin = Add(july1, &july6);
    EXPECT_EQ(Longest(), 5);
    ASSERT_TRUE(BackRecDelete(longOne));
    EXPECT_EQ(Longest(), 5);
    ASSERT_TRUE(BackRecDelete(shortOne));
    EXPECT_EQ(Longest(), 5);
    ASSERT_TRUE(BackRecDelete(twin));
    EXPECT_EQ(Longest(), 0);
    for (BackRecord r : {longOne, shortOne, noEnd, twin}) BackRecClose(r, 0);
}

// A book opened afresh counts from the stored rows: only records with a real start and end
// day count, whatever the others hold.
TEST_F(LongestSpanTest, ACountFromTheStoredRowsSkipsRecordsWithoutRealDays) {
    const TesDateTime may1 = Day(2024, 5, 1), may4 = Day(2024, 5, 4), may31 = Day(2024, 5, 31);
    const TesDateTime noDate = {1, 1, 1, 1, 1, 1, 1}, today = {2, 2, 2, 2, 2, 2, 2};
    BackRecord counted = Add(may1, &may4);
    BackRecord others[] = {Add(noDate, &may31), Add(today, &may31), Add(may1, &noDate), Add(may1, &today)};
    BackRecord noStart = BackRecCreate(m_table);
    ASSERT_TRUE(BackFieldSet(noStart, 3, "no start", -1));
    ASSERT_TRUE(BackFieldSet(noStart, 8, &may31, 1));
    ASSERT_TRUE(BackRecWrite(noStart, 1));
    for (BackRecord r : others) BackRecClose(r, 0);
    BackRecClose(noStart, 0);
    BackRecClose(counted, 0);
    BackTableClose(m_table, 0);
    Reopen();
    m_table = BackTableOpen(m_file, "Spans");
    ASSERT_GT(m_table, 0);
    EXPECT_EQ(Longest(), 3);

    // A longer one written later in the same book, and then the counted one deleted.
    BackRecord longer = Add(Day(1999, 12, 31), &may1);
    EXPECT_GT(Longest(), 3000);
    ASSERT_TRUE(BackRecDelete(longer));
    BackRecClose(longer, 0);
    EXPECT_EQ(Longest(), 3);
}

}  // namespace
