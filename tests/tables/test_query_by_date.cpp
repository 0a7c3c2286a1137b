// The query by date on a real book: entries running into the date from however far back
// are found, entries that ended before the date are dropped and their places gather at the end.
#include "tables_fixture.h"

#include "query_by_date.h"

namespace {

using Names = std::vector<std::string>;

Names NamesOf(const BackRecord* rows, int count) {
    Names names;
    for (int i = 0; i < count; ++i) names.push_back(TesBook::Name(rows[i]));
    return names;
}

class QueryByDateTest : public testing::Test {
protected:
    const TesDateTime date = TesDate(2026, 3, 2);
    const TesDateTime upper = TesDate(2026, 3, 3); // the Calendar passes the day after
    TesBook book;
};

TEST_F(QueryByDateTest, AnEntryEndedTheDayBeforeIsDroppedAndOneRunningIntoTheDayIsKept) {
    book.Add(TesDate(2026, 3, 1, 9), TesDate(2026, 3, 1, 10), "ended");
    book.Add(TesDate(2026, 3, 1, 22), TesDate(2026, 3, 2, 2), "running");
    book.Add(TesDate(2026, 3, 2, 9), TesDate(2026, 3, 2, 10), "today");
    book.Add(TesDate(2026, 3, 1, 11), TesDate(2026, 3, 1, 12), "ended too");
    book.Add(TesDate(2026, 3, 5), TesDate(2026, 3, 5), "later");
    book.Add(TesDate(2026, 2, 28), TesDate(2026, 3, 4), "before the range");
    int count = -1;
    BackRecord* rows = AppQueryRowsByDate(book.Table(), 7, &date, &upper, &count);
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(rows, (BackRecord*)-1);
    EXPECT_EQ(count, 5) << "the length the store returned, holes included";
    EXPECT_EQ(rows[count], 0) << "still zero-terminated";
    EXPECT_EQ(NamesOf(rows, count), (Names{ "before the range", "running", "today", "-1", "-1" }));
    BackRecListFree(rows);
}

// Monday 09:00 to Thursday 17:00 runs on Tuesday and Wednesday too, however long ago it began.
TEST_F(QueryByDateTest, AnEntryOfSeveralDaysIsFoundOnEveryDayItCovers) {
    book.Add(TesDate(2026, 2, 23, 9), TesDate(2026, 2, 26, 17), "four days");
    book.Add(TesDate(2026, 1, 1, 9), TesDate(2026, 1, 20, 17), "long and over");
    book.Add(TesDate(2026, 2, 24, 8), TesDate(2026, 2, 24, 9), "tuesday");
    struct Row {
        TesDateTime day;
        Names expected;
    };
    const Row rows[] = {
        {TesDate(2026, 2, 23), {"four days"}},
        {TesDate(2026, 2, 24), {"four days", "tuesday"}},
        {TesDate(2026, 2, 25), {"four days", "-1"}},
        {TesDate(2026, 2, 26), {"four days", "-1"}},
    };
    for (const Row& row : rows) {
        TesDateTime next = row.day;
        UtilAddDays(&next, 1);
        int count = -1;
        BackRecord* found = AppQueryRowsByDate(book.Table(), 7, &row.day, &next, &count);
        ASSERT_NE(found, (BackRecord*)-1);
        ASSERT_NE(found, nullptr) << (int)row.day.day;
        EXPECT_EQ(NamesOf(found, count), row.expected) << (int)row.day.day;
        BackRecListFree(found);
    }
    TesDateTime friday = TesDate(2026, 2, 27), saturday = TesDate(2026, 2, 28);
    EXPECT_EQ(AppQueryRowsByDate(book.Table(), 7, &friday, &saturday, nullptr), nullptr);
}

// A longer entry written after a query is met by the next query.
TEST_F(QueryByDateTest, TheReachFollowsEntriesWrittenLater) {
    const TesDateTime day = TesDate(2026, 3, 10), next = TesDate(2026, 3, 11);
    book.Add(TesDate(2026, 3, 9, 9), TesDate(2026, 3, 10, 9), "one day");
    int count = -1;
    BackRecord* found = AppQueryRowsByDate(book.Table(), 7, &day, &next, &count);
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found, (BackRecord*)-1);
    EXPECT_EQ(NamesOf(found, count), (Names{"one day"}));
    BackRecListFree(found);
    book.Add(TesDate(2026, 2, 1, 9), TesDate(2026, 3, 12, 9), "six weeks");
    found = AppQueryRowsByDate(book.Table(), 7, &day, &next, &count);
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found, (BackRecord*)-1);
    EXPECT_EQ(NamesOf(found, count), (Names{"six weeks", "one day"}));
    BackRecListFree(found);
}

TEST_F(QueryByDateTest, NothingLeftAnswersNone) {
    book.Add(TesDate(2026, 3, 1, 9), TesDate(2026, 3, 1, 10));
    int count = -1;
    EXPECT_EQ(AppQueryRowsByDate(book.Table(), 7, &date, &upper, &count), nullptr);
    EXPECT_EQ(AppQueryRowsByDate(book.Table(), 7, &date, &upper, nullptr), nullptr);
}

TEST_F(QueryByDateTest, WithNothingRemovedTheStoresOrderAndLengthStay) {
    book.Add(TesDate(2026, 3, 1, 9), TesDate(2026, 3, 2, 0), "ends on the date");
    book.Add(TesDate(2026, 3, 2, 9), TesDate(2026, 3, 2, 10), "on the date");
    book.Add(TesDate(2026, 3, 3), TesDate(2026, 3, 3, 10), "on the upper key");
    int count = -1;
    BackRecord* rows = AppQueryRowsByDate(book.Table(), 7, &date, &upper, &count);
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(rows, (BackRecord*)-1);
    EXPECT_EQ(NamesOf(rows, count), (Names{ "ends on the date", "on the date", "on the upper key" }));
    BackRecListFree(rows);
}

TEST_F(QueryByDateTest, AFailedStoreQueryIsHandedBack) {
    UtilTrap trap(1);
    EXPECT_EQ(AppQueryRowsByDate((BackTable)0x7777, 7, &date, &upper, nullptr), (BackRecord*)-1);
    UtilClearError();
}

}  // namespace

// The records a query drops are closed: once the caller frees the list it was handed, the book
// has as many records open as before, whether some, all or none of the rows were dropped.
TEST_F(QueryByDateTest, NoDroppedRecordStaysOpen) {
    book.Add(TesDate(2026, 3, 1, 9), TesDate(2026, 3, 1, 10), "ended");
    book.Add(TesDate(2026, 3, 1, 22), TesDate(2026, 3, 2, 2), "running");
    book.Add(TesDate(2026, 3, 1, 11), TesDate(2026, 3, 1, 12), "ended too");
    book.Add(TesDate(2026, 3, 5, 9), TesDate(2026, 3, 5, 10), "thursday");
    struct Case {
        TesDateTime day;
        bool found;
    };
    const Case cases[] = {
        {TesDate(2026, 3, 2), true},   // two of three dropped
        {TesDate(2026, 3, 6), false},  // the only row dropped: no list at all
        {TesDate(2026, 3, 1), true},   // none dropped
    };
    const int before = BackTestCountOpenRecords(book.File());
    ASSERT_GE(before, 0);
    for (const Case& c : cases) {
        TesDateTime next = c.day;
        UtilAddDays(&next, 1);
        int count = -1;
        BackRecord* rows = AppQueryRowsByDate(book.Table(), 7, &c.day, &next, &count);
        ASSERT_NE(rows, (BackRecord*)-1);
        EXPECT_EQ(rows != nullptr, c.found) << (int)c.day.day;
        BackRecListFree(rows);
        EXPECT_EQ(BackTestCountOpenRecords(book.File()), before) << (int)c.day.day;
    }
}
