// Tables of other books attached to a book: they read and write the other book, deleting
// them only removes the attachment, a missing book is a missing table, names compare exactly.
#include "store_fixture.h"

#include <vector>

namespace {

// Fixture for two books: the fixture's own m_file, and a second one known only by m_otherPath.
// MakeOtherBook has to run before Attach or OtherBookTitles, because it is what sets that path. It
// closes the other book again, so the tests reach it through an attachment or through a separate
// open.
class AttachTest : public StoreTest {
protected:
    // The other book: "Work" (and "Work2") with a few titled entries.
    void MakeOtherBook(const std::vector<const char*>& titles) {
        m_otherPath = Fresh("Other.TS6");
        BackFile other = CreateAndOpen(m_otherPath);
        ASSERT_GT(other, 0);
        // Both tables get the same field rows, but only "Work" gets entries; "Work2" stays empty
        // and serves as a second name to attach or to collide with.
        for (const char* name : {"Work", "Work2"}) {
            ASSERT_TRUE(BackTableCreate(other, name, 256));
            BackTable t = BackTableOpen(other, name);
            ASSERT_GT(t, 0);
            ASSERT_EQ(BackDefineFields(t, kIndexedTitleRows, 1), 1);
            if (std::string(name) == "Work") {
                for (const char* title : titles) WriteTitle(t, title);
            }
            BackTableClose(t, 0);
        }
        BackFileClose(other);
    }
    static void WriteTitle(BackTable t, const char* title) {
        BackRecord r = BackRecCreate(t);
        ASSERT_GT(r, 0);
        ASSERT_TRUE(BackFieldSet(r, 3, title, -1));
        ASSERT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
    }
    // The titles of a table in the order of its title index.
    static std::vector<std::string> Titles(BackTable t) {
        std::vector<std::string> out;
        int count = 0;
        // With both bounds null the range is the whole title index. A result of -1 gives an empty
        // vector, and the texts are copied out before the list that holds the records is freed.
        BackRecord* list = BackRecFindRange(t, 3, nullptr, nullptr, &count);
        if (list == (BackRecord*)-1) return out;
        for (int i = 0; i < count; ++i) out.push_back((const char*)BackFieldGet(list[i], 3, nullptr));
        BackRecListFree(list);
        return out;
    }
    std::vector<std::string> OtherBookTitles() {
        BackFile other = Open(m_otherPath);
        EXPECT_GT(other, 0);
        BackTable t = BackTableOpen(other, "Work");
        EXPECT_GT(t, 0);
        std::vector<std::string> titles = t > 0 ? Titles(t) : std::vector<std::string>();
        if (t > 0) BackTableClose(t, 0);
        BackFileClose(other);
        return titles;
    }
    BOOL Attach(const char* name) {
        TestVf vf(m_otherPath);
        return BackTableAttach(m_file, vf.get(), name);
    }
    std::string m_otherPath;
};

TEST_F(AttachTest, AttachedTableReadsAndWritesTheOtherBook) {
    MakeOtherBook({"beta", "alpha"});
    NewBook();
    ASSERT_TRUE(Attach("Work"));
    Reopen();  // the attachment is kept in the book
    BackTable t = BackTableOpen(m_file, "Work");
    ASSERT_GT(t, 0);
    EXPECT_EQ(BackTableGetType(t), 256u);
    EXPECT_EQ(BackTableGetFile(t), m_file) << "the table is seen as one of this book's";
    EXPECT_EQ(BackTableOpen(m_file, "Work"), t) << "handles stay canonical";
    // The two opens above gave the same handle, so this close gives back one of them. The other
    // keeps t usable until the close after the delete.
    BackTableClose(t, 0);
    EXPECT_EQ(Titles(t), (std::vector<std::string>{"alpha", "beta"}));

    ASSERT_TRUE(BackTableBeginWrite(t));
    WriteTitle(t, "gamma");
    ASSERT_TRUE(BackTableEndWrite(t, 1));
    // Positions count from 1 in title order. The index now holds alpha, beta, gamma, so position 1
    // is "alpha", and deleting it leaves beta and gamma for the check below.
    BackRecord r = BackRecOpenAt(t, 3, 1);
    ASSERT_GT(r, 0);
    EXPECT_EQ(BackRecLock(r), 1);
    ASSERT_TRUE(BackRecDelete(r));
    BackRecClose(r, 0);
    BackTableClose(t, 0);
    // This book is closed before the other one is read, so the titles come from the other book's
    // own file and not through the attachment.
    BackFileClose(m_file);
    m_file = 0;
    EXPECT_EQ(OtherBookTitles(), (std::vector<std::string>{"beta", "gamma"}));

    // This book has no entries of its own for that table.
    m_file = Open(m_path);
    ASSERT_GT(m_file, 0);
    // Tables are asked for by number from 1. Number 1 succeeds and makes n 1, then number 2 ends
    // the loop; name and type are checked afterwards, so the failing call must leave them as
    // number 1 set them.
    int n = 0;
    char name[64];
    DWORD type = 0;
    while (BackTableEnum(m_file, n + 1, name, sizeof name, &type, nullptr)) ++n;
    EXPECT_EQ(n, 1);
    EXPECT_STREQ(name, "Work");
    EXPECT_EQ(type, 256u);
}

TEST_F(AttachTest, DeletingAnAttachedTableKeepsTheOtherBooksTable) {
    MakeOtherBook({"one", "two"});
    NewBook();
    ASSERT_TRUE(Attach("Work"));
    BackTable t = BackTableOpen(m_file, "Work");
    ASSERT_GT(t, 0);
    EXPECT_TRUE(BackTableDelete(t));
    EXPECT_EQ(ExpectStoreError(99, [&] { BackTableGetType(t); }), 99) << "the handle is of a deleted table";
    BackTableClose(t, 0);
    // An unknown name opens as 0 with no error raised. That differs from an attachment whose book
    // has vanished, which raises 99 and gives -1.
    EXPECT_EQ(BackTableOpen(m_file, "Work"), 0);
    EXPECT_EQ(OtherBookTitles(), (std::vector<std::string>{"one", "two"}));
    // The name is free again in this book.
    EXPECT_TRUE(BackTableCreate(m_file, "Work", 512));
}

TEST_F(AttachTest, RolledBackAttachmentIsGone) {
    MakeOtherBook({"kept"});
    NewBook();
    ASSERT_TRUE(BackFileBeginWrite(m_file));
    ASSERT_TRUE(Attach("Work"));
    BackTable t = BackTableOpen(m_file, "Work");
    ASSERT_GT(t, 0);
    // Ending the bracket with 0 rolls it back. The handle was opened inside the bracket, so it
    // outlives its table and answers 99 like one of a deleted table, yet it is still closed.
    ASSERT_TRUE(BackFileEndWrite(m_file, 0));
    EXPECT_EQ(ExpectStoreError(99, [&] { BackTableGetType(t); }), 99);
    BackTableClose(t, 0);
    EXPECT_EQ(BackTableOpen(m_file, "Work"), 0);
    EXPECT_EQ(OtherBookTitles(), (std::vector<std::string>{"kept"}));
}

TEST_F(AttachTest, MissingBookOrTableIsError99) {
    MakeOtherBook({"x"});
    NewBook();
    EXPECT_EQ(ExpectStoreError(99, [&] { EXPECT_FALSE(Attach("Nothing")); }), 99);
    // Both attachments are made while the other book exists, because attaching looks the table up
    // there: the check above got 99 for a name the book lacks.
    ASSERT_TRUE(Attach("Work"));
    ASSERT_TRUE(Attach("Work2"));
    // Once the other book is gone, its tables cannot be opened; this book still opens.
    TestVf other(m_otherPath);
    ASSERT_TRUE(BackFileDelete(nullptr, nullptr, other.get()));
    Reopen();
    BackTable t = 0;
    EXPECT_EQ(ExpectStoreError(99, [&] { t = BackTableOpen(m_file, "Work"); }), 99);
    EXPECT_EQ(t, -1);
    EXPECT_EQ(ExpectStoreError(99, [&] { BackTableOpen(m_file, "Work2"); }), 99);
    EXPECT_TRUE(BackTableCreate(m_file, "Mine", 256));
    EXPECT_GT(BackTableOpen(m_file, "Mine"), 0);
    // Detached by name, the vanished book's table leaves its name free; this book's own
    // tables are never detached.
    EXPECT_TRUE(BackTableDetach(m_file, "Work"));
    // After detaching, the name is simply unknown: 0 without an error, where the same open raised
    // 99 before.
    EXPECT_EQ(BackTableOpen(m_file, "Work"), 0);
    EXPECT_TRUE(BackTableCreate(m_file, "Work", 512));
    EXPECT_EQ(ExpectStoreError(99, [&] { EXPECT_FALSE(BackTableDetach(m_file, "Mine")); }), 99);
    EXPECT_EQ(ExpectStoreError(99, [&] { EXPECT_FALSE(BackTableDetach(m_file, "Nothing")); }), 99);
    EXPECT_GT(BackTableOpen(m_file, "Mine"), 0);
}

TEST_F(AttachTest, NamesCompareExactly) {
    MakeOtherBook({"a"});
    NewBook();
    ASSERT_TRUE(Attach("Work"));
    EXPECT_TRUE(Attach("Work")) << "attaching the same table again changes nothing";
    EXPECT_EQ(BackTableOpen(m_file, "work"), 0);
    EXPECT_EQ(ExpectStoreError(99, [&] { Attach("work"); }), 99) << "the other book has no \"work\"";
    EXPECT_EQ(ExpectStoreError(87, [&] { BackTableCreate(m_file, "Work", 256); }), 87);
    // A table of this book keeps its name against an attachment.
    ASSERT_TRUE(BackTableCreate(m_file, "Work2", 256));
    // 87 is the answer to a taken name in both directions: creating a table over an attachment
    // above, and attaching over an own table here.
    EXPECT_EQ(ExpectStoreError(87, [&] { Attach("Work2"); }), 87);
    BackTable mine = BackTableOpen(m_file, "Work2");
    ASSERT_GT(mine, 0);
    EXPECT_EQ(BackIndexGetCount(mine, 0), 0) << "still this book's own empty table";
    BackTableClose(mine, 0);
}

std::vector<int> g_percents;
int RecordPercent(HWND, INT_PTR, INT_PTR, int percent) {
    g_percents.push_back(percent);
    return 0;
}

TEST_F(AttachTest, RebuildsOfAnAttachedTableReportToTheAttachingBook) {
    MakeOtherBook({"c", "a", "b"});
    NewBook();
    ASSERT_TRUE(Attach("Work"));
    // The hook is set on the attaching book, while the index being rebuilt lies in the other
    // book's file.
    ASSERT_NE(BackFileSetProgressHook(m_file, RecordPercent, nullptr, nullptr), 0);
    BackTable t = BackTableOpen(m_file, "Work");
    ASSERT_GT(t, 0);
    // Emptied just before the index is defined, so that the first and last percent checked below
    // belong to that one rebuild.
    g_percents.clear();
    const WORD ties[] = {0};
    ASSERT_TRUE(BackIndexDefine(t, 3, ties));
    ASSERT_GE(g_percents.size(), 2u);
    EXPECT_EQ(g_percents.front(), 0);
    EXPECT_EQ(g_percents.back(), 100);
    EXPECT_EQ(Titles(t), (std::vector<std::string>{"a", "b", "c"}));
    BackTableClose(t, 0);
}

TEST_F(AttachTest, ReadOnlyOtherBookOpensReadOnly) {
    MakeOtherBook({"fixed"});
    NewBook();
    ASSERT_TRUE(Attach("Work"));
    // This book is closed before the other file's attribute changes, so the open below meets a
    // file that is already read-only.
    BackFileClose(m_file);
    m_file = 0;
    SetFileAttributesA(m_otherPath.c_str(), FILE_ATTRIBUTE_READONLY);
    m_file = Open(m_path);
    ASSERT_GT(m_file, 0);
    BackTable t = BackTableOpen(m_file, "Work");
    ASSERT_GT(t, 0);
    EXPECT_EQ(BackTableGetRights(t), 2);
    EXPECT_EQ(Titles(t), (std::vector<std::string>{"fixed"}));
    // Creating the record and setting its field touch just the handle; the refusal, error 44,
    // comes when the record is written.
    BackRecord r = BackRecCreate(t);
    BackFieldSet(r, 3, "refused", -1);
    EXPECT_EQ(ExpectStoreError(44, [&] { BackRecWrite(r, 1); }), 44);
    BackRecClose(r, 0);
    BackTableClose(t, 0);
    // Windows refuses to delete a file marked read-only, so the attribute is taken off again at
    // the end.
    SetFileAttributesA(m_otherPath.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
