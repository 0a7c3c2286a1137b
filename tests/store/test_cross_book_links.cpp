// Links into another book: each book keeps its own side, the far record is opened through a
// handle of the linking book, and either side or a compaction keeps the rest whole. Attached
// files: stored with the book, handed out as a file whose name stays in its folder.
#include "store_fixture.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

// Links records of two books that are open side by side: "Calendar" in the fixture's own book and
// "Contacts" in a second file. Rec writes titled records into either table and keeps their handles
// for TearDown; Scan walks a record's links and opens each far record through the link, so a test
// can compare both ends as lists of titles. A test that closes a table or the second book early
// sets its member to 0, which TearDown takes as already closed. The attachment tests further down
// use one book and a fixture without these members.
class CrossBookLinkTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        NewBook();
        m_otherPath = Fresh("Other.TS6");
        m_other = CreateAndOpen(m_otherPath);
        ASSERT_GT(m_other, 0);
        m_here = MakeTable(m_file, "Calendar");
        m_there = MakeTable(m_other, "Contacts");
    }
    void TearDown() override {
        // Records are closed before their tables, and the second book after its table. The handles
        // may belong to either book, so they share one list.
        for (BackRecord r : m_records) BackRecClose(r, 0);
        if (m_here) BackTableClose(m_here, 0);
        if (m_there) BackTableClose(m_there, 0);
        if (m_other) BackFileClose(m_other);
        StoreTest::TearDown();
    }
    static BackTable MakeTable(BackFile file, const char* name) {
        EXPECT_TRUE(BackTableCreate(file, name, 256));
        BackTable t = BackTableOpen(file, name);
        EXPECT_EQ(BackDefineFields(t, kTitleRows, 1), 1);
        return t;
    }
    BackRecord Rec(BackTable table, const char* title) {
        BackRecord r = BackRecCreate(table);
        BackFieldSet(r, 3, title, -1);
        EXPECT_TRUE(BackRecWrite(r, 1));
        m_records.push_back(r);
        return r;
    }
    struct Far {
        std::string title;
        DWORD kind;
    };
    // The far records of a record's links, opened through each link, in walk order.
    static std::vector<std::string> Scan(BackRecord r, DWORD mask) {
        std::vector<std::string> out;
        // The mask picks links by the kind seen from r, and (DWORD)-1 lets all kinds through. A
        // link whose record does not open still adds "(none)", so the length of the result is the
        // number of links walked.
        for (BackLink l = BackLinkOpenFirst(r, mask); l > 0; l = BackLinkOpenNext(r)) {
            BackRecord dest = BackLinkOpenDestRecEx(l, 1);
            out.push_back(dest > 0 ? static_cast<const char*>(BackFieldGet(dest, 3, nullptr)) : "(none)");
            if (dest > 0) BackRecClose(dest, 0);
            BackLinkClose(l);
        }
        return out;
    }
    std::string m_otherPath;
    BackFile m_other = 0;
    BackTable m_here = 0, m_there = 0;
    std::vector<BackRecord> m_records;
};

using Titles = std::vector<std::string>;

TEST_F(CrossBookLinkTest, EachBookSeesItsOwnSideAndOpensTheFarRecord) {
    BackRecord meeting = Rec(m_here, "meeting"), plain = Rec(m_here, "plain");
    BackRecord ann = Rec(m_there, "Ann"), bob = Rec(m_there, "Bob");
    ASSERT_TRUE(BackLinkCreate(meeting, ann, 1, 1));
    ASSERT_TRUE(BackLinkCreate(meeting, plain, 1, 1));
    // The two kinds belong to the two ends: bob, named first, sees 0x20001 and meeting sees
    // 0x40000. That is why the scans below find the same link under different masks.
    ASSERT_TRUE(BackLinkCreate(bob, meeting, 0x20001, 0x40000));
    EXPECT_EQ(Scan(meeting, (DWORD)-1), Titles({"Ann", "plain", "Bob"})) << "walked in creation order, books mixed";
    EXPECT_EQ(Scan(meeting, 0x40000), Titles({"Bob"})) << "the kind seen from this side";
    EXPECT_EQ(Scan(ann, 1), Titles({"meeting"}));
    EXPECT_EQ(Scan(bob, 0x20001), Titles({"meeting"}));
    EXPECT_TRUE(BackLinkExists(meeting, ann, 1));
    EXPECT_TRUE(BackLinkExists(ann, meeting, 1));
    // The link to bob exists, but from this side its kind is 0x40000, which shares no bit with 1.
    // The bit 0 in 0x20001 counts only when asked from bob.
    EXPECT_FALSE(BackLinkExists(meeting, bob, 1));
    EXPECT_TRUE(BackRecHasLinks(ann, 1));
    EXPECT_EQ(ExpectStoreError(84, [&] { BackLinkCreate(meeting, ann, 1, 1); }), 84);

    BackLinkItem items[4] = {};
    // There is room for four, so a result of 3 is the true number of links and not the size of the
    // array.
    ASSERT_EQ(BackRecGetLinks(meeting, items, 4), 3);
    EXPECT_EQ(items[0].kind, 1u);
    EXPECT_EQ(items[0].reverseKind, 1u);
    EXPECT_EQ(BackIdCompare(items[0].farId, BackFieldGet(ann, 0, nullptr)), 0);
    EXPECT_EQ(items[2].kind, 0x40000u);
    EXPECT_EQ(items[2].reverseKind, 0x20001u) << "the far book's kind is kept with this side";

    BackLink l = BackLinkOpenFirst(meeting, 1);
    ASSERT_GT(l, 0);
    EXPECT_EQ(BackIdCompare(BackLinkGetId(l), BackFieldGet(ann, 0, nullptr)), 0);
    EXPECT_EQ(BackLinkGetTargetType(l), 0u);
    BackLinkClose(l);
}

TEST_F(CrossBookLinkTest, TheFarRecordOpensWhileItsBookIsClosedAndIsWritable) {
    BackRecord meeting = Rec(m_here, "meeting"), ann = Rec(m_there, "Ann");
    ASSERT_TRUE(BackLinkCreate(meeting, ann, 1, 1));
    for (BackRecord& r : m_records) BackRecClose(r, 0);
    m_records.clear();
    BackTableClose(m_there, 0);
    // Set to 0 at once, so that TearDown does not close the handle again if an assertion below
    // ends the test.
    m_there = 0;
    BackFileClose(m_other);
    m_other = 0;

    // The earlier handle is closed, so the table's one record is opened anew. From here the link
    // is the only way to the other book, as the test holds no handle of it.
    BackRecord again = BackRecOpenAt(m_here, 0, -1);
    ASSERT_GT(again, 0);
    m_records.push_back(again);
    BackLink l = BackLinkOpenFirst(again, 1);
    ASSERT_GT(l, 0);
    BackRecord dest = BackLinkOpenDestRecEx(l, 1);
    ASSERT_GT(dest, 0) << "the other book is opened for it";
    EXPECT_STREQ(static_cast<const char*>(BackFieldGet(dest, 3, nullptr)), "Ann");
    ASSERT_EQ(BackRecLock(dest), 1);
    BackFieldSet(dest, 3, "Ann Smith", -1);
    EXPECT_TRUE(BackRecWrite(dest, 1));
    BackRecClose(dest, 0);
    BackLinkClose(l);

    // Read back through a handle of the other book itself, which shows that the new title was
    // stored there and not just kept with the handle that wrote it.
    m_other = Open(m_otherPath);
    ASSERT_GT(m_other, 0);
    m_there = BackTableOpen(m_other, "Contacts");
    BackRecord stored = BackRecOpenAt(m_there, 0, -1);
    ASSERT_GT(stored, 0);
    m_records.push_back(stored);
    EXPECT_STREQ(static_cast<const char*>(BackFieldGet(stored, 3, nullptr)), "Ann Smith");
    EXPECT_EQ(Scan(stored, 1), Titles({"meeting"}));
}

TEST_F(CrossBookLinkTest, RemovingOrDeletingOnOneSideLeavesNoStrayLink) {
    BackRecord meeting = Rec(m_here, "meeting"), ann = Rec(m_there, "Ann"), bob = Rec(m_there, "Bob");
    ASSERT_TRUE(BackLinkCreate(meeting, ann, 1, 1));
    ASSERT_TRUE(BackLinkCreate(meeting, bob, 1, 1));
    // Removed from ann's side although the link was made from meeting's; the scans check both
    // ends.
    ASSERT_TRUE(BackLinkRemove(ann, meeting, 1));
    EXPECT_EQ(Scan(meeting, (DWORD)-1), Titles({"Bob"})) << "both sides of that link went, the other stays";
    EXPECT_EQ(Scan(ann, (DWORD)-1), Titles());

    BackLink l = BackLinkOpenFirst(bob, 1);
    ASSERT_GT(l, 0);
    EXPECT_TRUE(BackLinkDelete(l));
    BackLinkClose(l);
    EXPECT_EQ(Scan(meeting, (DWORD)-1), Titles()) << "deleting by handle removes the far book's row too";

    // The same pair and kind can be linked again; a link left over on either side would make this
    // fail as a duplicate, with error 84 as in the first test.
    ASSERT_TRUE(BackLinkCreate(meeting, ann, 1, 1));
    ASSERT_EQ(BackRecLock(ann), 1);
    ASSERT_TRUE(BackRecDelete(ann));
    BackLink gone = BackLinkOpenFirst(meeting, 1);
    ASSERT_GT(gone, 0) << "the other book's deletion is not seen here";
    // Starts at -1, so the 0 expected below has to come from the call.
    BackRecord none = -1;
    EXPECT_EQ(ExpectStoreError(99, [&] { none = BackLinkOpenDestRecEx(gone, 0); }), 99)
        << "a missing destination reads as such";
    EXPECT_EQ(none, 0);
    BackLinkClose(gone);
}

TEST_F(CrossBookLinkTest, ACompactedBookKeepsItsLinksIntoTheOtherBook) {
    BackRecord meeting = Rec(m_here, "meeting"), ann = Rec(m_there, "Ann");
    ASSERT_TRUE(BackLinkCreate(meeting, ann, 1, 1));
    for (BackRecord& r : m_records) BackRecClose(r, 0);
    m_records.clear();
    BackTableClose(m_here, 0);
    m_here = 0;
    // The records and the table are closed before the book is compacted, while m_file stays open
    // and is used again right after. m_here is 0 meanwhile, so a failure on this line does not
    // lead to a second close.
    ASSERT_TRUE(BackFileCompact(nullptr, m_file, 0, nullptr, nullptr));
    m_here = BackTableOpen(m_file, "Calendar");
    BackRecord again = BackRecOpenAt(m_here, 0, -1);
    ASSERT_GT(again, 0);
    m_records.push_back(again);
    EXPECT_EQ(Scan(again, 1), Titles({"Ann"}));
}

class AttachmentTest : public StoreTest {};

TEST_F(AttachmentTest, AnAttachedFileComesBackAsAFileInItsOwnFolder) {
    NewBook();
    ASSERT_TRUE(BackTableCreate(m_file, "Notes", 1296));
    BackTable t = BackTableOpen(m_file, "Notes");
    ASSERT_EQ(BackDefineFields(t, kTitleRows, 1), 1);
    BackRecord entry = BackRecCreate(t);
    ASSERT_TRUE(BackRecWrite(entry, 1));
    // The zero in the middle checks that the contents go by the length passed and not as a string.
    // sizeof gives 16: eight bytes up to the line end, the zero, "binary" and the closing zero.
    const char bytes[] = "report\r\n\0binary";
    // The name given and the file name expected. Anything up to the last backslash or colon is
    // dropped, so "C:\Windows\x:y.txt" leaves "y.txt". Characters that Windows forbids in names
    // each become "_", so "a<b>|c?.txt" turns into "a_b__c_.txt". For ".." no usable name is left
    // and "attachment" stands in.
    struct Case {
        const char* name;
        const char* fileName;
    } cases[] = {
        {"report.txt", "report.txt"},
        {"..\\..\\evil.bat", "evil.bat"},
        {"C:\\Windows\\x:y.txt", "y.txt"},
        {"a<b>|c?.txt", "a_b__c_.txt"},
        {"..", "attachment"},
    };
    for (const Case& c : cases) ASSERT_TRUE(BackAttachmentCreate(entry, c.name, bytes, (int)sizeof bytes)) << c.name;
    int i = 0;
    // Link number i is compared with cases[i], which relies on the walk following the order of
    // creation. i moves on together with the walk.
    for (BackLink l = BackLinkOpenFirst(entry, (DWORD)-1); l > 0; l = BackLinkOpenNext(entry), ++i) {
        // Stops before cases[i] would be read past its end if the walk gave more links than were
        // made.
        ASSERT_LT(i, 5);
        EXPECT_EQ(BackLinkGetKind(l), 0x10001u);
        char path[MAX_PATH] = "";
        ASSERT_TRUE(BackAttachmentGetFile(0, l, 1, path, MAX_PATH)) << cases[i].name;
        std::string p = path;
        EXPECT_EQ(p.substr(p.find_last_of('\\') + 1), cases[i].fileName);
        EXPECT_NE(p.find("Tessarine attachments"), std::string::npos) << p;
        HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << p;
        // Larger than the 16 bytes stored, so extra bytes in the file would show in n.
        char got[64] = {};
        DWORD n = 0;
        ReadFile(h, got, sizeof got, &n, nullptr);
        CloseHandle(h);
        EXPECT_EQ(n, sizeof bytes);
        EXPECT_EQ(memcmp(got, bytes, sizeof bytes), 0);
        // Eight characters cannot hold a full path with the attachments folder in it; the call has
        // to report error 80 and not cut the path short.
        char small[8];
        EXPECT_EQ(ExpectStoreError(80, [&] { BackAttachmentGetFile(0, l, 1, small, sizeof small); }), 80);
        BackLinkClose(l);
    }
    // Without this a walk that ended early, or found nothing, would pass.
    EXPECT_EQ(i, 5);

    BackRecord other = BackRecCreate(t);
    ASSERT_TRUE(BackRecWrite(other, 1));
    ASSERT_TRUE(BackLinkCreate(entry, other, 1, 1));
    // Attachments are user-visible links too (bit 0): the plain one is the last of the walk.
    BackLink plain = BackLinkOpenFirst(entry, 1);
    // The attachments' kind 0x10001 includes bit 0 and so passes the mask 1 as well. They are
    // closed and stepped over until a link of exactly kind 1 comes.
    while (plain > 0 && BackLinkGetKind(plain) != 1) {
        BackLinkClose(plain);
        plain = BackLinkOpenNext(entry);
    }
    ASSERT_GT(plain, 0);
    // path and got start with the opposite of what is expected, so the checks show that a refused
    // call empties the buffer and returns FALSE.
    char path[MAX_PATH] = "x";
    BOOL got = TRUE;
    ExpectStoreError(1, [&] { got = BackAttachmentGetFile(0, plain, 1, path, MAX_PATH); });
    EXPECT_FALSE(got) << "a plain link holds no file";
    EXPECT_STREQ(path, "");
    BackLinkClose(plain);
    BackRecClose(other, 0);
    BackRecClose(entry, 0);
    BackTableClose(t, 0);
}

}  // namespace

namespace {

// A record copied for a move keeps its group memberships (links of kind 0x40000), wherever
// its members live: the copy into another book links back to the members left in the first
// one, and a member that lives in the copy's own book gets a plain link there.
TEST_F(CrossBookLinkTest, ACopiedGroupKeepsItsMembersInEitherBook) {
    const DWORD kMember = 0x40000;
    BackRecord group = Rec(m_here, "Choir");
    BackRecord ann = Rec(m_here, "Ann"), bob = Rec(m_there, "Bob");
    BackRecord other = Rec(m_here, "Other");
    ASSERT_TRUE(BackLinkCreate(group, ann, kMember, kMember));
    ASSERT_TRUE(BackLinkCreate(group, bob, kMember, kMember));
    ASSERT_TRUE(BackLinkCreate(group, other, 1, 1)) << "a plain link, which a copy does not take";
    // The flags decide what the copy takes along: 0x40001 contains the membership kind 0x40000,
    // while 1 does not and gives a copy without links.
    const struct {
        const char* name;
        BackTable* target;
        int flags;
        Titles copyLinks;
    } cases[] = {
        {"into the other book", &m_there, 0x40001, {"Ann", "Bob"}},
        {"within its book", &m_here, 0x40001, {"Ann", "Bob"}},
        {"without memberships", &m_there, 1, {}},
    };
    for (const auto& c : cases) {
        BackRecord copy = BackRecCopy(*c.target, group, c.flags);
        ASSERT_GT(copy, 0) << c.name;
        // Stored before the next assertion, so that TearDown closes the copy even if the test ends
        // there.
        m_records.push_back(copy);
        ASSERT_TRUE(BackFieldSet(copy, 3, c.name, -1));
        ASSERT_TRUE(BackRecWrite(copy, 1)) << c.name;
        // Looked at after the write, since the links are made when the copy is stored. "Other"
        // must be missing in all three cases, as its link is of kind 1.
        EXPECT_EQ(Scan(copy, (DWORD)-1), c.copyLinks) << c.name;
        const bool linked = !c.copyLinks.empty();
        for (BackRecord member : {ann, bob}) {
            // Comparing with FALSE turns the BOOL into a bool, so that any nonzero answer equals
            // linked.
            EXPECT_EQ(BackLinkExists(member, copy, kMember) != FALSE, linked) << c.name << ": seen from the member";
            EXPECT_EQ(BackLinkExists(copy, member, kMember) != FALSE, linked) << c.name;
        }
    }
    // The source and the two copies with memberships; the third copy adds nothing.
    EXPECT_EQ(Scan(ann, kMember), Titles({"Choir", "into the other book", "within its book"}));
    EXPECT_EQ(Scan(bob, kMember), Titles({"Choir", "into the other book", "within its book"}));
    EXPECT_EQ(Scan(group, (DWORD)-1), Titles({"Ann", "Bob", "Other"})) << "the source keeps its own links";
}

// A member whose record went before the copy was stored leaves only that link out.
TEST_F(CrossBookLinkTest, ACopiedGroupLeavesOutAMemberDeletedMeanwhile) {
    const DWORD kMember = 0x40000;
    BackRecord group = Rec(m_here, "Choir");
    BackRecord ann = Rec(m_here, "Ann"), bob = Rec(m_here, "Bob");
    ASSERT_TRUE(BackLinkCreate(group, ann, kMember, kMember));
    ASSERT_TRUE(BackLinkCreate(group, bob, kMember, kMember));
    // The copy is taken while ann still exists and written after she is deleted, so the membership
    // is known to the copy but its target is gone by the time the link is made.
    BackRecord copy = BackRecCopy(m_there, group, 0x40001);
    ASSERT_GT(copy, 0);
    m_records.push_back(copy);
    ASSERT_EQ(BackRecLock(ann), 1);
    ASSERT_TRUE(BackRecDelete(ann));
    ASSERT_TRUE(BackRecWrite(copy, 1));
    EXPECT_EQ(Scan(copy, kMember), Titles({"Bob"}));
    // The copy was not given a new title, so the two equal names are the source and the copy.
    EXPECT_EQ(Scan(bob, kMember), Titles({"Choir", "Choir"}));
}

// A section of another book shown in this one is that book's table attached here: a group
// moved into it keeps its members, which stay in this book, from both sides.
TEST_F(CrossBookLinkTest, AGroupCopiedIntoAnotherBooksTableAttachedHereKeepsItsMembers) {
    const DWORD kMember = 0x40000;
    BackRecord group = Rec(m_here, "Choir");
    BackRecord ann = Rec(m_here, "Ann"), bob = Rec(m_there, "Bob");
    ASSERT_TRUE(BackLinkCreate(group, ann, kMember, kMember));
    ASSERT_TRUE(BackLinkCreate(group, bob, kMember, kMember));
    TestVf other(m_otherPath);
    ASSERT_TRUE(BackTableAttach(m_file, other.get(), "Contacts"));
    // The same table as m_there, but opened through this book. The copy's handle therefore belongs
    // to m_file although its record is stored in the other book.
    BackTable included = BackTableOpen(m_file, "Contacts");
    ASSERT_GT(included, 0);
    BackRecord copy = BackRecCopy(included, group, 0x40001);
    ASSERT_GT(copy, 0);
    m_records.push_back(copy);
    ASSERT_TRUE(BackFieldSet(copy, 3, "Choir moved", -1));
    ASSERT_TRUE(BackRecWrite(copy, 1));
    EXPECT_EQ(Scan(copy, kMember), Titles({"Ann", "Bob"}));
    EXPECT_EQ(Scan(ann, kMember), Titles({"Choir", "Choir moved"})) << "this book's member sees the moved group";
    EXPECT_EQ(Scan(bob, kMember), Titles({"Choir", "Choir moved"})) << "and so does the other book's";
    // Taken off the list and closed here, because its table is closed next, before TearDown runs.
    // Until this point the list would have closed it after a failed assertion.
    m_records.pop_back();
    BackRecClose(copy, 0);
    BackTableClose(included, 0);
}

}  // namespace
