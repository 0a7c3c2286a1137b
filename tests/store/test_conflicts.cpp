// Replication conflicts in the store: a competing version joined to its entry both ways, the
// book's list of conflicted entries, the main version of a group through BackLinkCount, a
// version that never arrived, and groups settled by removing the links or the version.
#include "store_fixture.h"

#include <string>
#include <vector>

namespace {

// Runs the store's conflict calls against a new book that has one table, "Calendar". Tests write
// titled entries through Rec and add competing copies through Version; both helpers put the open
// handle into m_records, and TearDown closes what is still there. Listed, Versions and Title then
// turn handles into strings, so that an expected group can be written as a list of titles, while
// Same tells apart records whose titles are equal. A test that closes its records itself has to
// empty m_records, or TearDown would close them again.
class ConflictTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        NewBook();
        ASSERT_TRUE(BackTableCreate(m_file, "Calendar", 256));
        m_table = BackTableOpen(m_file, "Calendar");
        ASSERT_EQ(BackDefineFields(m_table, kTitleRows, 1), 1);
    }
    void TearDown() override {
        // Records go first, then their table, and the base class takes down the book last, so no
        // handle outlives what it was opened from.
        for (BackRecord r : m_records) BackRecClose(r, 0);
        BackTableClose(m_table, 0);
        StoreTest::TearDown();
    }
    BackRecord Rec(const char* title) {
        BackRecord r = BackRecCreate(m_table);
        BackFieldSet(r, 3, title, -1);
        EXPECT_TRUE(BackRecWrite(r, 1));
        m_records.push_back(r);
        return r;
    }
    // v starts at 0, so a failed call hands 0 back and leaves nothing to close in m_records.
    BackRecord Version(BackRecord main) {
        BackRecord v = 0;
        EXPECT_TRUE(BackTestMakeConflict(main, 0, &v)) << UtilGetErrorCode();
        EXPECT_GT(v, 0);
        if (v > 0) m_records.push_back(v);
        return v;
    }
    static std::string Title(BackRecord r) {
        const char* t = r > 0 ? (const char*)BackFieldGet(r, 3, nullptr) : nullptr;
        return t ? t : "<none>";
    }
    // Compares the ids in field 0, not the handles. A handle of 0 or below makes the answer false,
    // so two failed opens do not count as the same record.
    static bool Same(BackRecord a, BackRecord b) {
        return a > 0 && b > 0 && BackIdCompare(BackFieldGet(a, 0, nullptr), BackFieldGet(b, 0, nullptr)) == 0;
    }
    // The titles of the book's conflicted entries, in the store's order.
    std::vector<std::string> Listed() {
        std::vector<std::string> out;
        BackRecord* list = BackFileListConflicts(m_file, 1024);
        EXPECT_NE(list, (BackRecord*)-1);
        // Neither nullptr (no conflicts) nor -1 (failure, already reported above) may be walked or
        // freed. A real list ends with a 0 handle.
        if (!list || list == (BackRecord*)-1) return out;
        for (BackRecord* p = list; *p; ++p) out.push_back(Title(*p));
        BackRecListFree(list);
        return out;
    }
    // Whether the record's conflict links lead to these titles, in walk order.
    static std::vector<std::string> Versions(BackRecord r) {
        std::vector<std::string> out;
        // The step takes the record, not the link, so l can be closed in the body before the next
        // one is opened.
        for (BackLink l = BackLinkOpenFirst(r, BACK_LINK_CONFLICT); l > 0; l = BackLinkOpenNext(r)) {
            EXPECT_EQ(BackLinkGetKind(l), BACK_LINK_CONFLICT);
            BackRecord other = BackLinkOpenDestRec(l);
            out.push_back(Title(other));
            if (other > 0) BackRecClose(other, 0);
            UtilClearError();
            BackLinkClose(l);
        }
        return out;
    }
    BackTable m_table = 0;
    std::vector<BackRecord> m_records;
};

using Titles = std::vector<std::string>;

TEST_F(ConflictTest, AVersionIsACopyJoinedBothWaysAndTheBookListsOnlyMainVersions) {
    BackRecord a = Rec("a"), b = Rec("b");
    Rec("plain");
    BackRecord a1 = Version(a);
    BackRecord a2 = Version(a);
    BackRecord b1 = Version(b);
    EXPECT_EQ(Title(a1), "a") << "the version holds the entry's fields";
    EXPECT_FALSE(Same(a1, a));
    EXPECT_EQ(Versions(a), Titles({"a", "a"}));
    // The main version holds one link for each copy, but a copy is linked to its main version and
    // not to its sibling: a has two links here, a1 just one.
    EXPECT_EQ(Versions(a1), Titles({"a"}));
    EXPECT_EQ(Versions(b1), Titles({"b"}));
    EXPECT_TRUE(BackLinkExists(a, a2, BACK_LINK_CONFLICT));
    EXPECT_TRUE(BackLinkExists(a2, a, BACK_LINK_CONFLICT));
    EXPECT_FALSE(BackRecHasLinks(a, 1)) << "conflict links are no user links";
    EXPECT_EQ(Listed(), Titles({"a", "b"}));
    // Room for one: the list stops there.
    BackRecord* one = BackFileListConflicts(m_file, 1);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(one, (BackRecord*)-1);
    EXPECT_TRUE(Same(one[0], a));
    // The limit of 1 counts records without the closing 0, so the array holds a and the 0, and b
    // is cut off.
    EXPECT_EQ(one[1], 0);
    BackRecListFree(one);
}

TEST_F(ConflictTest, ABookWithoutConflictsListsNone) {
    BackRecord a = Rec("a"), b = Rec("b");
    // A user link between the two shows that being linked is not enough to be listed.
    ASSERT_TRUE(BackLinkCreate(a, b, 1, 1));
    EXPECT_EQ(BackFileListConflicts(m_file, 1024), nullptr);
}

TEST_F(ConflictTest, TheRootOfAVersionIsItsMainVersionAndOfAnyOtherRecordItself) {
    BackRecord a = Rec("a"), other = Rec("other");
    BackRecord a1 = Version(a);
    ASSERT_TRUE(BackLinkCreate(a1, other, 1, 1));
    struct Case {
        BackRecord record;
        BackRecord root;
        int userLinks;
    } cases[] = {{a, a, 0}, {a1, a, 1}, {other, other, 1}};
    for (const Case& c : cases) {
        BackRecord root = 0;
        EXPECT_EQ(BackLinkCount(c.record, &root), c.userLinks) << Title(c.record);
        EXPECT_TRUE(Same(root, c.root)) << Title(c.record) << " -> " << Title(root);
        if (c.root == c.record) {
            EXPECT_EQ(root, c.record) << "a main version hands back itself";
        }
        // The root is closed even where it equals c.record. That handle is used again below and
        // closed in TearDown, so the root handed back counts as an opening of its own.
        if (root > 0) BackRecClose(root, 0);
    }
    // Only the main version is listed.
    BackRecord* list = BackFileListConflicts(m_file, 1024);
    ASSERT_TRUE(list && list != (BackRecord*)-1);
    EXPECT_TRUE(Same(list[0], a));
    EXPECT_EQ(list[1], 0);
    BackRecListFree(list);
}

TEST_F(ConflictTest, TheGroupOrderIsKeptWhenTheBookOpensAgain) {
    BackRecord a = Rec("a");
    BackRecord a1 = Version(a);
    // A title of its own tells the copy from the main version once the handles are gone.
    BackFieldSet(a1, 3, "a, other copy", -1);
    ASSERT_TRUE(BackRecWrite(a1, 1));
    for (BackRecord r : m_records) BackRecClose(r, 0);
    // The handles end with the closed book, so TearDown must not find them here.
    m_records.clear();
    BackTableClose(m_table, 0);
    ASSERT_TRUE(BackFileFlush(m_file));
    Reopen();
    m_table = BackTableOpen(m_file, "Calendar");
    ASSERT_GT(m_table, 0);
    EXPECT_EQ(Listed(), Titles({"a"}));
    BackRecord* list = BackFileListConflicts(m_file, 1024);
    ASSERT_TRUE(list && list != (BackRecord*)-1);
    EXPECT_EQ(Versions(list[0]), Titles({"a, other copy"}));
    BackLink l = BackLinkOpenFirst(list[0], BACK_LINK_CONFLICT);
    ASSERT_GT(l, 0);
    BackRecord version = BackLinkOpenDestRec(l);
    BackLinkClose(l);
    BackRecord root = 0;
    BackLinkCount(version, &root);
    EXPECT_EQ(Title(root), "a");
    BackRecClose(root, 0);
    BackRecClose(version, 0);
    BackRecListFree(list);
}

TEST_F(ConflictTest, AMissingVersionLeavesItsLinkWhichLeadsNowhere) {
    BackRecord a = Rec("a");
    // Starts at a value other than 0, so the check below proves that the call wrote to it.
    BackRecord none = 77;
    ASSERT_TRUE(BackTestMakeConflict(a, BACK_CONFLICT_VERSION_MISSING, &none));
    EXPECT_EQ(none, 0);
    EXPECT_TRUE(BackRecHasLinks(a, BACK_LINK_CONFLICT));
    EXPECT_EQ(Listed(), Titles({"a"}));
    BackLink l = BackLinkOpenFirst(a, BACK_LINK_CONFLICT);
    ASSERT_GT(l, 0);
    ExpectStoreError(99, [&] { EXPECT_EQ(BackLinkOpenDestRecEx(l, 1), 0); });
    // Deleting the link clears the group.
    EXPECT_TRUE(BackLinkDelete(l));
    BackLinkClose(l);
    EXPECT_EQ(BackFileListConflicts(m_file, 1024), nullptr);
}

TEST_F(ConflictTest, RemovingTheLinksOrDeletingTheVersionSettlesTheGroup) {
    BackRecord kept = Rec("kept"), dropped = Rec("dropped");
    BackRecord k1 = Version(kept);
    BackRecord d1 = Version(dropped);
    // The link is joined both ways, so it is removed once from each end.
    ASSERT_TRUE(BackLinkRemove(k1, kept, BACK_LINK_CONFLICT));
    ASSERT_TRUE(BackLinkRemove(kept, k1, BACK_LINK_CONFLICT));
    BackRecord root = 0;
    BackLinkCount(k1, &root);
    EXPECT_EQ(root, k1) << "an ordinary entry again";
    BackRecClose(root, 0);
    ASSERT_EQ(BackRecLock(d1), 1);
    ASSERT_TRUE(BackRecDelete(d1));
    // Deleting the version also took away the link on the main version's side, with no call for
    // it.
    EXPECT_FALSE(BackRecHasLinks(dropped, BACK_LINK_CONFLICT));
    EXPECT_EQ(BackFileListConflicts(m_file, 1024), nullptr);
}

TEST_F(ConflictTest, AnUnstoredRecordMakesNoConflict) {
    BackRecord fresh = BackRecCreate(m_table);
    m_records.push_back(fresh);
    BackRecord v = 5;
    ExpectStoreError(83, [&] { EXPECT_FALSE(BackTestMakeConflict(fresh, 0, &v)); });
    EXPECT_EQ(v, 0);
}

} // namespace
