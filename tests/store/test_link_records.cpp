// Records that entries link to for things outside the book: one file-link record per file
// name (found again by name, made on request), and web-link records holding a description
// and a URL; both kept in tables the store makes when a book first needs them.
#include "store_fixture.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

// Checks link records through a few helpers built on the inherited book (m_file) and its Work
// table (m_table). Entry writes an ordinary titled record to link to, FileRef turns a path into a
// VIRTUALFILE and finds or makes its record, and StoredName decodes the name held in field 3.
// Records opened by these helpers pass through Keep. Tests compare records by identity, close or
// reopen the book to see what lasts, and read the result through fresh lookups. A test that swaps
// the book must replace m_file and m_table itself.
class LinkRecordTest : public WorkTableTest {
protected:
    void SetUp() override {
        WorkTableTest::SetUp();
        NewBook();
        m_table = NewTable("Work", 256, kTitleRows, 1);
    }
    BackRecord Entry(const char* title) {
        BackRecord r = BackRecCreate(m_table);
        BackFieldSet(r, 3, title, -1);
        EXPECT_TRUE(BackRecWrite(r, 1));
        return Keep(r);
    }
    // With make 0 this is a pure lookup that gives 0 when the name has no record. Arguments are
    // put into the VIRTUALFILE before the call, so they are part of the name searched for.
    BackRecord FileRef(const char* path, int make, const char* arguments = nullptr) {
        TestVf vf(path);
        if (arguments) {
            EXPECT_TRUE(ChangeVFComponent(const_cast<VIRTUALFILE*>(vf.get()), VF_ARGUMENTS, arguments));
        }
        return Keep(BackFileRefOpen(m_file, vf.get(), make));
    }
    // Compares the identities in field 0 and not the handles, since a record opened twice need not
    // give equal handles.
    static bool SameRecord(BackRecord a, BackRecord b) {
        return BackIdCompare(BackFieldGet(a, 0, nullptr), BackFieldGet(b, 0, nullptr)) == 0;
    }
    // The stored name of a file-link record, as a path and its arguments.
    static std::string StoredName(BackRecord r) {
        int n = BackFieldGetSize(r, 3);
        VIRTUALFILE vf{};
        vf.valid = 0xFF;
        // A movable block of zero bytes cannot be locked, so an empty field still gets one byte.
        // The copied length stays n.
        vf.block = GlobalAlloc(GMEM_MOVEABLE, n ? n : 1);
        memcpy(GlobalLock(vf.block), BackFieldGet(r, 3, nullptr), n);
        GlobalUnlock(vf.block);
        vf.length = (DWORD)n;
        char path[MAX_PATH] = "", args[MAX_PATH] = "";
        EXPECT_NE(VFToPlatformFile(&vf, nullptr, path), nullptr);
        EXPECT_TRUE(GetVFComponent(&vf, VF_ARGUMENTS, args, sizeof args));
        GlobalFree(vf.block);
        return std::string(path) + "|" + args;
    }
};

TEST_F(LinkRecordTest, OneFileLinkRecordPerFileNameFoundAgainByName) {
    // Has to come before the making call, because afterwards the same lookup would find the
    // record.
    EXPECT_EQ(FileRef("C:\\Docs\\Plan.doc", 0), 0) << "nothing is made without the make flag";
    BackRecord plan = FileRef("C:\\Docs\\Plan.doc", 1);
    ASSERT_GT(plan, 0);
    EXPECT_TRUE(BackRecIsStored(plan));
    EXPECT_TRUE(BackRecIsFileLink(plan));
    EXPECT_FALSE(BackRecIsWebLink(plan));
    EXPECT_FALSE(BackFileRefIsOther(plan));
    EXPECT_EQ(StoredName(plan), "C:\\Docs\\Plan.doc|");

    struct Case {
        const char* path;
        const char* arguments;
        bool same;
    } cases[] = {
        {"C:\\Docs\\Plan.doc", nullptr, true},
        {"c:\\DOCS\\plan.DOC", nullptr, true},      // file names ignore case
        {"C:\\Docs\\Plan.doc", "/p", false},        // the same file with arguments is another link
        {"C:\\Docs\\Plan.txt", nullptr, false},
        {"C:\\Other\\Plan.doc", nullptr, false},
        {"C:\\Docs\\O'Brien's; DROP.doc", nullptr, false},
    };
    // Each row makes or finds its record, then looks it up again with make 0. The row in other
    // letter case returns plan's record, while "/p" on the same path gives a new one that its own
    // lookup must find.
    for (const Case& c : cases) {
        BackRecord r = FileRef(c.path, 1, c.arguments);
        ASSERT_GT(r, 0) << c.path;
        EXPECT_EQ(SameRecord(r, plan), c.same) << c.path;
        BackRecord again = FileRef(c.path, 0, c.arguments);
        ASSERT_GT(again, 0) << c.path << ": found without making";
        EXPECT_TRUE(SameRecord(again, r)) << c.path;
    }
    BackRecord withArgs = FileRef("C:\\Docs\\Plan.doc", 0, "/p");
    EXPECT_EQ(StoredName(withArgs), "C:\\Docs\\Plan.doc|/p");

    // The link table is the store's own: listed as one the program leaves out.
    int storeTables = 0;
    char name[128];
    DWORD type = 0;
    int leaveOut = 0;
    // Tables are numbered from 1 and the walk ends when the call returns zero. Five different
    // names are stored by now, yet they must share one table.
    for (int n = 1; BackTableEnum(m_file, n, name, sizeof name, &type, &leaveOut); ++n) {
        if (type == 0xfffffff9) {
            ++storeTables;
            EXPECT_EQ(leaveOut, 1);
        }
    }
    EXPECT_EQ(storeTables, 1);
}

TEST_F(LinkRecordTest, FileLinkFieldsAreKeptWithTheBook) {
    BackRecord r = FileRef("C:\\Docs\\Budget.xls", 1);
    ASSERT_GT(r, 0);
    BackTable links = BackRecGetTable(r);
    // The fields are found by name, and the same numbers are used again after the reopen, so this
    // also relies on the table keeping its field layout.
    int description = BackFieldFind(links, "Alternate Link Description");
    int type = BackFieldFind(links, "Alternate Type");
    ASSERT_GE(description, 3);
    ASSERT_GE(type, 3);
    // Only the low byte of the type is compared with the kind; higher bits are ignored.
    EXPECT_EQ(BackFieldGetType(links, type) & 0xff, (DWORD)BACK_KIND_I32);
    ASSERT_EQ(BackRecLock(r), 1);
    std::string longText(4000, 'd');
    ASSERT_TRUE(BackFieldSet(r, description, longText.c_str(), -1));
    DWORD kind = 4112;
    ASSERT_TRUE(BackFieldSet(r, type, &kind, 1));
    DWORD box = 1;
    ASSERT_TRUE(BackFieldSet(r, 1, &box, 1));
    ASSERT_TRUE(BackFieldSet(r, 6, "older description", -1));
    ASSERT_TRUE(BackRecWrite(r, 1));
    BackRecord entry = Entry("budget meeting");
    ASSERT_TRUE(BackLinkCreate(r, entry, 1, 1));
    ReopenWork();

    // Make is 0 here, so the record can only be the one saved before the reopen, not a new one
    // under the same name.
    BackRecord again = FileRef("C:\\Docs\\Budget.xls", 0);
    ASSERT_GT(again, 0);
    EXPECT_EQ(std::string(static_cast<const char*>(BackFieldGet(again, description, nullptr))), longText);
    EXPECT_EQ(*static_cast<const DWORD*>(BackFieldGet(again, type, nullptr)), 4112u);
    EXPECT_EQ(*static_cast<const DWORD*>(BackFieldGet(again, 1, nullptr)), 1u);
    EXPECT_STREQ(static_cast<const char*>(BackFieldGet(again, 6, nullptr)), "older description");
    EXPECT_TRUE(BackRecHasLinks(again, 1));
}

TEST_F(LinkRecordTest, ALinkThatNamesNoFileIsNeverShared) {
    // Annotations without a file each keep their own description.
    BackRecord a = FileRef("C:\\__TES_NULL_LINK_FILE__", 1);
    BackRecord b = FileRef("C:\\__TES_NULL_LINK_FILE__", 1);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_FALSE(SameRecord(a, b));
    // Two records with this name are stored by now, so 0 shows that the lookup passes the name
    // over.
    EXPECT_EQ(FileRef("C:\\__TES_NULL_LINK_FILE__", 0), 0);
}

TEST_F(LinkRecordTest, AFileLinkRecordGoesWithTheLastLinkToIt) {
    BackRecord first = Entry("first"), second = Entry("second");
    BackRecord ref = FileRef("C:\\Docs\\Shared.doc", 1);
    ASSERT_GT(ref, 0);
    ASSERT_TRUE(BackLinkCreate(ref, first, 1, 1));
    ASSERT_TRUE(BackLinkCreate(ref, second, 1, 1));

    // Editing the first entry's link: its link goes, the record stays for the second entry.
    ASSERT_TRUE(BackLinkRemove(ref, first, 1));
    // Success does not mean the record is gone: while second still links to it the call returns
    // true and leaves it stored. Callers must ask BackRecIsStored to tell the two outcomes apart.
    EXPECT_TRUE(BackFileRefDelete(m_file, ref));
    EXPECT_TRUE(BackRecIsStored(ref));
    EXPECT_TRUE(BackRecHasLinks(second, 1)) << "the other entry keeps its link";

    ASSERT_TRUE(BackLinkRemove(ref, second, 1));
    EXPECT_TRUE(BackFileRefDelete(m_file, ref));
    // The handle stays usable for this question after its record has been deleted.
    EXPECT_FALSE(BackRecIsStored(ref));
    EXPECT_EQ(FileRef("C:\\Docs\\Shared.doc", 0), 0);

    // Only file-link records are dropped this way.
    BackRecord entry = Entry("not a link");
    EXPECT_EQ(ExpectStoreError(1, [&] { EXPECT_FALSE(BackFileRefDelete(m_file, entry)); }), 1);
    EXPECT_TRUE(BackRecIsStored(entry));
}

TEST_F(LinkRecordTest, ALinksTargetTypeIsItsFileLinksAlternateType) {
    BackRecord entry = Entry("entry"), other = Entry("other");
    BackRecord plain = FileRef("C:\\Docs\\Plain.txt", 1), annotated = FileRef("C:\\Docs\\Notes.doc", 1);
    BackRecord site = Keep(BackWebLinkCreate(m_file, "Home", "http://example.com/"));
    ASSERT_GT(plain, 0);
    ASSERT_GT(annotated, 0);
    ASSERT_GT(site, 0);
    int type = BackFieldFind(BackRecGetTable(annotated), "Alternate Type");
    ASSERT_EQ(BackRecLock(annotated), 1);
    DWORD kind = 4144;
    ASSERT_TRUE(BackFieldSet(annotated, type, &kind, 1));
    ASSERT_TRUE(BackRecWrite(annotated, 1));
    // The order of this list fixes the expected order of types, because links are walked in the
    // order they were made.
    for (BackRecord to : {plain, annotated, site, other}) ASSERT_TRUE(BackLinkCreate(entry, to, 1, 1));
    std::vector<DWORD> types;
    for (BackLink l = BackLinkOpenFirst(entry, 1); l > 0; l = BackLinkOpenNext(entry)) {
        types.push_back(BackLinkGetTargetType(l));
        BackLinkClose(l);
    }
    EXPECT_EQ(types, (std::vector<DWORD>{0, 4144, 0, 0})) << "never set, annotated, a web link, an entry";
}

TEST_F(LinkRecordTest, WebLinkRecordsHoldDescriptionAndUrl) {
    // The quote, ampersand, semicolon and double dash must come back from field 4 unchanged.
    const char* url = "http://example.com/find?q=it's&x=1;--";
    BackRecord web = Keep(BackWebLinkCreate(m_file, "Search 'page'", url));
    ASSERT_GT(web, 0);
    EXPECT_TRUE(BackRecIsStored(web));
    EXPECT_TRUE(BackRecIsWebLink(web));
    EXPECT_TRUE(BackFileRefIsOther(web));
    EXPECT_FALSE(BackRecIsFileLink(web));
    EXPECT_STREQ(static_cast<const char*>(BackFieldGet(web, 3, nullptr)), "Search 'page'");
    EXPECT_STREQ(static_cast<const char*>(BackFieldGet(web, 4, nullptr)), url);
    const TesDateTime* when = static_cast<const TesDateTime*>(BackFieldGet(web, 2, nullptr));
    ASSERT_NE(when, nullptr);
    EXPECT_GE(when->year, 2000) << "field 2 holds the time it was made";

    BackRecord other = Keep(BackWebLinkCreate(m_file, "Search 'page'", url));
    ASSERT_GT(other, 0);
    EXPECT_FALSE(SameRecord(web, other)) << "every web link is a record of its own";

    BackRecord entry = Entry("with a web page");
    ASSERT_TRUE(BackLinkCreate(web, entry, 1, 1));
    EXPECT_EQ(ExpectStoreError(1, [&] { EXPECT_FALSE(BackWebLinkDelete(m_file, entry)); }), 1);
    EXPECT_TRUE(BackRecIsStored(entry));
    // Unlike a file link, a web link is deleted while an entry still links to it, and the entry's
    // side of the link is removed too.
    EXPECT_TRUE(BackWebLinkDelete(m_file, web));
    EXPECT_FALSE(BackRecIsStored(web));
    EXPECT_FALSE(BackRecHasLinks(entry, -1)) << "the entry's link went with the record";
    EXPECT_TRUE(BackRecIsStored(other));
}

TEST_F(LinkRecordTest, AReadOnlyBookMakesNoLinkRecords) {
    // The table is closed before its book, and m_table is cleared so that no closed handle is left
    // in it.
    BackTableClose(m_table, 0);
    m_table = 0;
    BackFileClose(m_file);
    TestVf vf(m_path);
    m_file = BackFileOpen(nullptr, vf.get(), Tags(), 0, nullptr, 5, 64);
    ASSERT_GT(m_file, 0);
    // Making is refused with error 44 in both functions, while the plain lookup at the end just
    // returns 0.
    EXPECT_EQ(ExpectStoreError(44, [&] { EXPECT_EQ(FileRef("C:\\Docs\\Plan.doc", 1), 0); }), 44);
    EXPECT_EQ(ExpectStoreError(44, [&] { EXPECT_EQ(Keep(BackWebLinkCreate(m_file, "a", "http://a")), 0); }), 44);
    EXPECT_EQ(FileRef("C:\\Docs\\Plan.doc", 0), 0);
}

}  // namespace
