// Links: both sides with their own kinds, scans by mask from either side, removal from
// either side and with a deleted record, walk order and swaps.
#include "store_fixture.h"

#include <string.h>

#include <vector>

namespace {

// Checks links between records spread over two tables, Calendar and __REMINDER, chosen by index in
// m_tables. Rec writes titled records and Scan turns a walk over a record's links into a list of
// far titles, so most checks compare such lists. Handles collect in m_records and m_tables, and
// TearDown closes records, then tables, before the base class finishes. A test that reopens the
// book must empty both lists itself.
class LinkTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        NewBook();
        for (const char* n : {"Calendar", "__REMINDER"}) {
            ASSERT_TRUE(BackTableCreate(m_file, n, 256));
            BackTable t = BackTableOpen(m_file, n);
            ASSERT_EQ(BackDefineFields(t, kTitleRows, 1), 1);
            m_tables.push_back(t);
        }
    }
    void TearDown() override {
        for (BackRecord r : m_records) BackRecClose(r, 0);
        for (BackTable t : m_tables) BackTableClose(t, 0);
        StoreTest::TearDown();
    }
    BackRecord Rec(const char* title, int table = 0) {
        BackRecord r = BackRecCreate(m_tables[table]);
        BackFieldSet(r, 3, title, -1);
        // Written before it is handed out, because a record that is not stored cannot be linked
        // (error 83).
        EXPECT_TRUE(BackRecWrite(r, 1));
        m_records.push_back(r);
        return r;
    }
    // Titles of the far records of a record's links that match mask, in walk order.
    static std::vector<std::string> Scan(BackRecord r, DWORD mask) {
        std::vector<std::string> out;
        // The walk's position belongs to the record, not to the link, so closing a link does not
        // lose the place.
        for (BackLink l = BackLinkOpenFirst(r, mask); l > 0; l = BackLinkOpenNext(r)) {
            BackRecord dest = BackLinkOpenDestRec(l);
            EXPECT_GT(dest, 0);
            out.push_back(static_cast<const char*>(BackFieldGet(dest, 3, nullptr)));
            BackRecClose(dest, 0);
            BackLinkClose(l);
        }
        return out;
    }
    std::vector<BackTable> m_tables;
    std::vector<BackRecord> m_records;
};

using Titles = std::vector<std::string>;

TEST_F(LinkTest, KindsAreSeenFromEachSideAndScannedByMask) {
    BackRecord entry = Rec("entry"), alarm = Rec("alarm", 1), next = Rec("next"), group = Rec("group");
    ASSERT_TRUE(BackLinkCreate(alarm, entry, 32, 32));
    // The first kind is what the first record sees and the second what the other sees: entry finds
    // next under 128, and next finds entry under 256.
    ASSERT_TRUE(BackLinkCreate(entry, next, 128, 256));
    ASSERT_TRUE(BackLinkCreate(group, entry, 0x40000, 0x40000));
    // A link matches when its kind shares a bit with the mask, so 0x40001 finds the 0x40000 link
    // and -1 finds them all.
    struct Case {
        BackRecord from;
        DWORD mask;
        Titles expected;
    } cases[] = {
        {entry, 32, {"alarm"}},        {alarm, 32, {"entry"}},  {entry, 1, {}},
        {alarm, 1, {}},                {entry, 128, {"next"}},  {next, 128, {}},
        {next, 256, {"entry"}},        {entry, (DWORD)-1, {"alarm", "next", "group"}},
        {entry, 0x40000, {"group"}},   {group, 0x40001, {"entry"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Scan(c.from, c.mask), c.expected) << "mask " << c.mask;
    EXPECT_TRUE(BackRecHasLinks(entry, 32));
    EXPECT_FALSE(BackRecHasLinks(entry, 1));
    EXPECT_TRUE(BackLinkExists(entry, next, 128));
    EXPECT_FALSE(BackLinkExists(entry, next, 256));
    BackLink l = BackLinkOpenFirst(next, 256);
    EXPECT_EQ(BackLinkGetKind(l), 256u);
    EXPECT_EQ(BackIdCompare(BackLinkGetId(l), BackFieldGet(entry, 0, nullptr)), 0);
    BackLinkClose(l);
    EXPECT_EQ(ExpectStoreError(84, [&] { BackLinkCreate(alarm, entry, 32, 32); }), 84);
    BackRecord loose = BackRecCreate(m_tables[0]);
    EXPECT_EQ(ExpectStoreError(83, [&] { BackLinkCreate(entry, loose, 1, 1); }), 83) << "unstored records cannot be linked";
    BackRecClose(loose, 0);
    Reopen();
    // These handles belong to the book before the reopen; both lists are emptied so that TearDown
    // does not close them again.
    m_records.clear();
    BackTable t = BackTableOpen(m_file, "Calendar");
    BackRecord e = BackRecOpenAt(t, 0, 1);
    EXPECT_EQ(Scan(e, (DWORD)-1), Titles({"alarm", "next", "group"})) << "links are kept in the file";
    BackRecClose(e, 0);
    BackTableClose(t, 0);
    m_tables.clear();
}

TEST_F(LinkTest, RemovingFromEitherSideAndWithADeletedRecord) {
    BackRecord a = Rec("a"), b = Rec("b"), c = Rec("c");
    ASSERT_TRUE(BackLinkCreate(a, b, 1, 1));
    // A second link between the same two records is accepted because its kind differs; only an
    // identical one gives error 84.
    ASSERT_TRUE(BackLinkCreate(a, b, 0x20001, 0x20001));
    ASSERT_TRUE(BackLinkCreate(c, a, 2, 1));
    // Removal wants the exact kind, while a scan matches bits. The 0x20001 link therefore stays,
    // and Scan(a, 1) still lists b through its low bit, with c after it.
    ASSERT_TRUE(BackLinkRemove(b, a, 1));
    EXPECT_EQ(Scan(a, 1), Titles({"b", "c"})) << "only the 1 link went, both sides";
    EXPECT_EQ(Scan(b, (DWORD)-1), Titles({"a"}));
    EXPECT_TRUE(BackLinkRemove(a, b, 1)) << "nothing left to remove still succeeds";
    BackRecord out = 0;
    // The count also hands back a record handle. It equals a but needs a close of its own, and a
    // is still used afterwards.
    EXPECT_EQ(BackLinkCount(a, &out), 2);
    EXPECT_EQ(out, a);
    BackRecClose(out, 0);
    ASSERT_EQ(BackRecLock(a), 1);
    ASSERT_TRUE(BackRecDelete(a));
    EXPECT_EQ(Scan(b, (DWORD)-1), Titles());
    EXPECT_EQ(Scan(c, (DWORD)-1), Titles());
}

TEST_F(LinkTest, WalkOrderIsCreationOrderUntilSwapped) {
    BackRecord page = Rec("page"), x = Rec("x"), y = Rec("y"), z = Rec("z");
    for (BackRecord r : {x, y, z}) ASSERT_TRUE(BackLinkCreate(page, r, 1, 1));
    BackLink first = BackLinkOpenFirst(page, 1);
    BackLink third = BackLinkOpenNext(page);
    // Closing y's link and stepping again leaves third on z, so the swap below exchanges the ends,
    // x and z.
    BackLinkClose(third);
    third = BackLinkOpenNext(page);
    ASSERT_TRUE(BackLinkSwap(first, third));
    EXPECT_EQ(Scan(page, 1), Titles({"z", "y", "x"}));
    // The handle follows its link through the swap: first still means the link to x, now last, so
    // z and y remain.
    ASSERT_TRUE(BackLinkDelete(first));
    EXPECT_EQ(Scan(page, 1), Titles({"z", "y"}));
    EXPECT_EQ(Scan(x, 1), Titles());
    BackLinkClose(first);
    BackLinkClose(third);
}

TEST_F(LinkTest, CopiesWithTheGroupFlagKeepTheirGroupMemberships) {
    BackRecord member = Rec("member"), group = Rec("group"), friendOf = Rec("friend");
    ASSERT_TRUE(BackLinkCreate(group, member, 0x40000, 0x40000));
    ASSERT_TRUE(BackLinkCreate(member, friendOf, 1, 1));
    struct Case {
        int flags;
        Titles groups;
    } cases[] = {{0x40000, {"group"}}, {0x40001, {"group"}}, {0, {}}, {1, {}}};
    // Only the 0x40000 bit carries memberships over; flag 1 does not copy the kind 1 link. Two of
    // the four copies have the bit, so group ends with three members including the original.
    for (const Case& c : cases) {
        BackRecord copy = BackRecCopy(m_tables[0], member, c.flags);
        ASSERT_TRUE(BackRecWrite(copy, 1));
        EXPECT_EQ(Scan(copy, 0x40000), c.groups) << c.flags;
        EXPECT_EQ(Scan(copy, 1), Titles()) << "other links stay with the original";
        BackRecClose(copy, 0);
    }
    EXPECT_EQ(Scan(group, 0x40000), Titles({"member", "member", "member"}));
}

TEST_F(LinkTest, LinksMadeInsideARolledBackBracketDisappear) {
    BackRecord a = Rec("a"), b = Rec("b");
    ASSERT_TRUE(BackTableBeginWrite(m_tables[0]));
    ASSERT_TRUE(BackLinkCreate(a, b, 1, 1));
    // The 0 discards the bracket's work, although the link call inside it had already succeeded.
    ASSERT_TRUE(BackTableEndWrite(m_tables[0], 0));
    EXPECT_FALSE(BackRecHasLinks(a, (DWORD)-1));
    EXPECT_FALSE(BackRecHasLinks(b, (DWORD)-1));
}

TEST_F(LinkTest, ARecordsLinksAreListedWithBothKindsAndTheFarIdentityUpToTheRoomGiven) {
    BackRecord entry = Rec("entry"), alarm = Rec("alarm", 1), next = Rec("next"), rule = Rec("rule");
    ASSERT_TRUE(BackLinkCreate(alarm, entry, 32, 32));
    ASSERT_TRUE(BackLinkCreate(entry, next, 128, 256));
    ASSERT_TRUE(BackLinkCreate(entry, rule, 512, 0));
    BackLinkItem items[4];
    // The fill pattern makes an untouched item recognisable: the fourth must still read 0xABABABAB
    // after three links are listed.
    memset(items, 0xAB, sizeof items);
    ASSERT_EQ(BackRecGetLinks(entry, items, 4), 3);
    const struct {
        DWORD kind, reverse;
        BackRecord other;
    } expected[] = {{32, 32, alarm}, {128, 256, next}, {512, 0, rule}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].kind, expected[i].kind) << i;
        EXPECT_EQ(items[i].reverseKind, expected[i].reverse) << i;
        EXPECT_EQ(items[i].item, 0u) << i;
        EXPECT_EQ(BackIdCompare(items[i].farId, BackFieldGet(expected[i].other, 0, nullptr)), 0) << i;
    }
    EXPECT_EQ(items[3].kind, 0xABABABABu) << "nothing written past the links";
    // The result is the number of items written, not the three links that exist, so a full array
    // may mean there are more.
    EXPECT_EQ(BackRecGetLinks(entry, items, 2), 2) << "only as many as there is room for";
    EXPECT_EQ(BackRecGetLinks(next, items, 4), 1);
    // Seen from next the same link has its two kinds exchanged: 256 is its own and 128 the far
    // one.
    EXPECT_EQ(items[0].kind, 256u);
    EXPECT_EQ(items[0].reverseKind, 128u);
    BackRecord loose = BackRecCreate(m_tables[0]);
    EXPECT_EQ(BackRecGetLinks(loose, items, 4), 0) << "an unstored record has no links";
    BackRecClose(loose, 0);
}

}  // namespace
