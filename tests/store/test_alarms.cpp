// Alarm records: the due moment the store keeps for each one, and the lists of due alarms the
// minute tick and the missed-alarm check walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"

namespace {

// The fixture makes a new book with one alarm table, and its helpers store alarms and turn due
// moments and lists into text that can be compared. Alarms are written through numbered fields,
// and the store's answer is read back from field 11 or from the lists. Handles made by the helper
// are kept until the end of the test, and they must be closed before the table, and the table
// before the book.
const DWORD kReminderType = 0xfefffff5;

// The casts narrow without a check, so callers must pass values that fit. The last two members
// stay 0, so moments are exact to the minute.
TesDateTime At(int y, int mo, int d, int h = 0, int mi = 0) {
    return TesDateTime{(uint16_t)y, (uint8_t)mo, (uint8_t)d, (uint8_t)h, (uint8_t)mi, 0, 0};
}

std::string MinuteText(const TesDateTime& t) {
    char buf[40];
    snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return buf;
}

class AlarmStoreTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        NewBook();
        // The table is created inside a write that is ended with 1 before the table is opened.
        ASSERT_TRUE(BackFileBeginWrite(m_file));
        ASSERT_TRUE(BackAlarmTableCreate(m_file, "__REMINDER", kReminderType));
        ASSERT_TRUE(BackFileEndWrite(m_file, 1));
        m_alarms = BackAlarmTableOpen(m_file, "__REMINDER");
        ASSERT_GT(m_alarms, 0);
    }
    void TearDown() override {
        for (BackRecord r : m_keep) BackRecClose(r, 0);
        // The test on m_alarms skips a table that failed to open or that a test has closed and set
        // to 0 itself.
        if (m_alarms > 0) BackAlarmTableClose(m_alarms, 0);
        StoreTest::TearDown();
    }
    // A stored alarm: reference time, lead, unit, before flag and off flag as the program writes them.
    BackRecord Alarm(const TesDateTime& reference, int lead, int unit, int before, int off = 0) {
        BackRecord a = BackAlarmCreate(m_alarms, 0);
        EXPECT_GT(a, 0);
        if (a <= 0) return 0;
        // Lead and unit are handed over by address as 16-bit values, while the two flags go as
        // ints. Each variable must have the width used for its field.
        WORD lead16 = (WORD)lead, unit16 = (WORD)unit;
        int offFlag = off;
        EXPECT_TRUE(BackAlarmFieldSet(m_alarms, a, 4, &offFlag, 1));
        EXPECT_TRUE(BackAlarmFieldSet(m_alarms, a, 3, &reference, 1));
        EXPECT_TRUE(BackAlarmFieldSet(m_alarms, a, 5, &lead16, 1));
        EXPECT_TRUE(BackAlarmFieldSet(m_alarms, a, 6, &before, 1));
        EXPECT_TRUE(BackAlarmFieldSet(m_alarms, a, 12, &unit16, 1));
        EXPECT_TRUE(BackAlarmCommit(m_alarms, a));
        EXPECT_TRUE(BackRecWrite(a, 1));
        m_keep.push_back(a);
        return a;
    }
    TesDateTime Due(BackRecord a) {
        const void* p = BackAlarmFieldGet(m_alarms, a, 11, 0);
        // The zeroed value means a missing due moment reads as 0000-00-00 00:00 and fails the
        // comparison instead of showing stray memory.
        TesDateTime t{};
        if (p) memcpy(&t, p, sizeof t);
        return t;
    }
    // The references of the alarms a list holds, in its order; the list is freed.
    std::vector<std::string> References(BackRecord* list) {
        std::vector<std::string> out;
        // No list and a failed list (-1) both come back empty, so a test that must tell them apart
        // has to look at the pointer itself.
        if (!list || list == (BackRecord*)-1) return out;
        for (BackRecord* p = list; *p; ++p) {
            // A 0 ends the list, but -1 is only an entry to step over.
            if (*p == -1) continue;
            TesDateTime t{};
            memcpy(&t, BackAlarmFieldGet(m_alarms, *p, 3, 0), sizeof t);
            out.push_back(MinuteText(t));
        }
        BackRecListFree(list);
        return out;
    }
    BackTable m_alarms = 0;
    std::vector<BackRecord> m_keep;
};

TEST_F(AlarmStoreTest, DueMomentFollowsLeadUnitAndDirectionByTheCalendar) {
    // The units count from 0 in this order, so the literal 0 passed as unit in the other tests
    // means minutes.
    enum { MIN, HOUR, DAY, MONTH, YEAR };
    struct Case {
        TesDateTime reference;
        int lead, unit, before;
        TesDateTime due;
    } cases[] = {
        {At(2026, 1, 31, 9, 0), 1, MONTH, 0, At(2026, 2, 28, 9, 0)},    // 31 Jan + 1 month: end of February
        {At(2024, 1, 31, 9, 0), 1, MONTH, 0, At(2024, 2, 29, 9, 0)},    // in a leap year
        {At(2024, 2, 29, 8, 0), 1, YEAR, 0, At(2025, 2, 28, 8, 0)},     // 29 Feb + 1 year
        {At(2024, 2, 29, 8, 0), 4, YEAR, 0, At(2028, 2, 29, 8, 0)},
        {At(2026, 3, 31, 12, 0), 1, MONTH, 1, At(2026, 2, 28, 12, 0)},  // before, by months
        {At(2026, 1, 1, 0, 5), 15, MIN, 1, At(2025, 12, 31, 23, 50)},   // across a year, before
        {At(2026, 12, 31, 23, 30), 2, HOUR, 0, At(2027, 1, 1, 1, 30)},
        {At(2024, 2, 28, 10, 0), 2, DAY, 0, At(2024, 3, 1, 10, 0)},
        {At(2026, 6, 1, 10, 0), 0, DAY, 1, At(2026, 6, 1, 10, 0)},      // a fixed time: no lead
        {At(1801, 1, 2, 0, 0), 9999, DAY, 1, At(1801, 1, 1, 0, 0)},     // clamped at the first year
        {At(1805, 6, 1, 0, 0), 100, YEAR, 1, At(1801, 1, 1, 0, 0)},
        {At(2100, 12, 1, 0, 0), 9999, HOUR, 0, At(2100, 12, 31, 23, 59)}, // clamped at the last year
        {At(2099, 6, 1, 0, 0), 30, MONTH, 0, At(2100, 12, 31, 23, 59)},
    };
    for (const Case& c : cases) {
        BackRecord a = Alarm(c.reference, c.lead, c.unit, c.before);
        ASSERT_GT(a, 0);
        EXPECT_EQ(MinuteText(Due(a)), MinuteText(c.due))
            << MinuteText(c.reference) << " lead " << c.lead << " unit " << c.unit << (c.before ? " before" : " after");
    }
    // The due moment is kept by the book, not only by the handle.
    BackRecord first = m_keep.front();
    // The due moment is read while the handle is still open. It is 2026-02-28 09:00, which no
    // other case shares, so finding it in the list below picks out this very alarm.
    TesDateTime expected = Due(first);
    for (BackRecord r : m_keep) BackRecClose(r, 0);
    // Cleared so that TearDown does not close the same handles a second time.
    m_keep.clear();
    BackRecord* all = BackAlarmListAll(m_alarms);
    ASSERT_NE(all, nullptr);
    ASSERT_NE(all, (BackRecord*)-1);
    int n = 0;
    bool seen = false;
    for (BackRecord* p = all; *p; ++p, ++n)
        if (MinuteText(Due(*p)) == MinuteText(expected)) seen = true;
    BackRecListFree(all);
    EXPECT_EQ(n, (int)(sizeof cases / sizeof cases[0]));
    EXPECT_TRUE(seen);
}

TEST_F(AlarmStoreTest, FixedTimeAndOffAreReadFromLeadAndOffFlag) {
    BackRecord fixed = Alarm(At(2026, 5, 1, 9, 0), 0, 0, 1);
    // A lead of 5 minutes makes this one not fixed, and the last argument sets its off flag; the
    // alarm above is the reverse on both counts.
    BackRecord lead = Alarm(At(2026, 5, 1, 9, 0), 5, 0, 1, 1);
    EXPECT_TRUE(BackAlarmIsFixedTime(m_alarms, fixed));
    EXPECT_FALSE(BackAlarmIsFixedTime(m_alarms, lead));
    EXPECT_FALSE(BackAlarmIsOff(m_alarms, fixed));
    EXPECT_TRUE(BackAlarmIsOff(m_alarms, lead));
}

TEST_F(AlarmStoreTest, MissedListHoldsWaitingAlarmsDueUpToNowInDueOrder) {
    Alarm(At(2026, 5, 1, 9, 10), 0, 0, 0);
    Alarm(At(2026, 5, 1, 9, 30), 30, 0, 1);       // due 09:00, earlier than the first
    Alarm(At(2026, 5, 1, 9, 5), 0, 0, 0, 1);      // gone off already
    Alarm(At(2026, 5, 1, 10, 0), 0, 0, 0);        // due this very minute
    Alarm(At(2026, 5, 1, 10, 1), 0, 0, 0);        // not yet due
    TesDateTime now = At(2026, 5, 1, 10, 0);
    // The last argument, 1, asks for the missed list. The texts are references, not due moments,
    // so 09:30 standing first shows the sorting is by due time: 09:00, 09:10, 10:00.
    EXPECT_EQ(References(BackAlarmListDue(m_alarms, &now, 1)),
              (std::vector<std::string>{"2026-05-01 09:30", "2026-05-01 09:10", "2026-05-01 10:00"}));
    TesDateTime early = At(2026, 5, 1, 8, 0);
    // The pointer is compared directly because References would turn a failed list into an empty
    // one as well.
    EXPECT_EQ(BackAlarmListDue(m_alarms, &early, 1), nullptr) << "nothing due yet answers no list";
}

TEST_F(AlarmStoreTest, TickListCoversTheMinutesSinceThePreviousTick) {
    Alarm(At(2026, 5, 1, 9, 59), 0, 0, 0);  // before the first tick: the missed check's
    Alarm(At(2026, 5, 1, 10, 0), 0, 0, 0);
    Alarm(At(2026, 5, 1, 10, 1), 0, 0, 0);
    Alarm(At(2026, 5, 1, 10, 2), 0, 0, 0);
    Alarm(At(2026, 5, 1, 10, 3), 0, 0, 0);
    struct Step {
        TesDateTime now;
        std::vector<std::string> due;
    } steps[] = {
        {At(2026, 5, 1, 10, 0), {"2026-05-01 10:00"}},                      // first tick: this minute only
        {At(2026, 5, 1, 10, 0), {}},                                        // the same minute again
        {At(2026, 5, 1, 10, 2), {"2026-05-01 10:01", "2026-05-01 10:02"}},  // the 10:01 tick was skipped
        {At(2026, 5, 1, 10, 4), {"2026-05-01 10:03"}},
    };
    // The steps must run in this order on one open table, since each tick starts after the minute
    // of the one before. After 10:00, a tick at 10:02 covers 10:01 and 10:02; the next, at 10:04,
    // covers 10:03 and 10:04.
    for (const Step& s : steps)
        EXPECT_EQ(References(BackAlarmListDue(m_alarms, &s.now, 0)), s.due) << MinuteText(s.now);
    // A missed-alarm list in between leaves the tick's minute where it was.
    Alarm(At(2026, 5, 1, 10, 5), 0, 0, 0);
    TesDateTime later = At(2026, 5, 1, 10, 5);
    // Six are waiting: 09:59, the four from 10:00 to 10:03, and 10:05. Being listed by a tick does
    // not turn an alarm off, so the earlier ones still count.
    EXPECT_EQ(References(BackAlarmListDue(m_alarms, &later, 1)).size(), 6u);
    // The last tick was at 10:04, so only 10:05 is new. Had the missed list moved that minute on,
    // this would be empty.
    EXPECT_EQ(References(BackAlarmListDue(m_alarms, &later, 0)), (std::vector<std::string>{"2026-05-01 10:05"}));
}

TEST_F(AlarmStoreTest, CopyTakesEverythingButReferenceAndBookkeeping) {
    BackRecord source = Alarm(At(2026, 5, 1, 9, 0), 10, 0, 1);
    // Text is passed with a length of -1 here, where the fixed-size fields pass 1.
    ASSERT_TRUE(BackAlarmFieldSet(m_alarms, source, 8, "Call back", -1));
    BackRecord copy = BackAlarmCopy(m_alarms, source, 0, 0);
    ASSERT_GT(copy, 0);
    // The copy does not come from the Alarm helper, so it has to be added by hand for TearDown to
    // close it.
    m_keep.push_back(copy);
    EXPECT_STREQ((const char*)BackAlarmFieldGet(m_alarms, copy, 8, 0), "Call back");
    EXPECT_EQ(*(const WORD*)BackAlarmFieldGet(m_alarms, copy, 5, 0), 10);
    const TesDateTime* reference = (const TesDateTime*)BackAlarmFieldGet(m_alarms, copy, 3, 0);
    ASSERT_NE(reference, nullptr);
    EXPECT_NE(MinuteText(*reference), "2026-05-01 09:00");
    // The copy exists only behind its handle until it is written.
    EXPECT_FALSE(BackRecIsStored(copy));
}

TEST_F(AlarmStoreTest, DeletedAlarmLeavesTheLists) {
    BackRecord a = Alarm(At(2026, 5, 1, 9, 0), 0, 0, 0);
    // The record is locked before it is deleted. Its handle stays in m_keep and is still closed at
    // the end.
    ASSERT_EQ(BackRecLock(a), 1);
    ASSERT_TRUE(BackAlarmDelete(m_alarms, a));
    TesDateTime now = At(2026, 5, 1, 9, 0);
    EXPECT_EQ(BackAlarmListDue(m_alarms, &now, 1), nullptr);
    // With its only alarm gone, the table answers a null pointer rather than a list with no
    // entries.
    EXPECT_EQ(BackAlarmListAll(m_alarms), nullptr);
}

TEST_F(AlarmStoreTest, BookWithoutAlarmTableOpensNone) {
    BackAlarmTableClose(m_alarms, 0);
    // Set to 0 so that TearDown leaves the closed table alone.
    m_alarms = 0;
    EXPECT_EQ(BackAlarmTableOpen(m_file, "__NOREMINDER"), 0);
}

} // namespace
