// The save model: autocommit, unsaved changes kept until Save and given up at close, Save As
// and copies, the modified mark; and books that survive a writer killed mid-write.
#include "store_fixture.h"
#include "writer_process.h"

#include <stdlib.h>

#include <string>

namespace {

const BackFieldRow kRows[] = {{3, "Title", BACK_KIND_TEXT | BACK_TYPE_INDEXED, 60}};

class SaveTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        NewBook();
        ASSERT_TRUE(BackTableCreate(m_file, "Work", 256));
        BackTable t = BackTableOpen(m_file, "Work");
        ASSERT_EQ(BackDefineFields(t, kRows, 1), 1);
        BackTableClose(t, 0);
    }
    static void Write(BackFile f, const char* title) {
        BackTable t = BackTableOpen(f, "Work");
        ASSERT_GT(t, 0);
        BackRecord r = BackRecCreate(t);
        BackFieldSet(r, 3, title, -1);
        ASSERT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
        BackTableClose(t, 0);
    }
    // Rows of "Work" in a book, read through a handle of its own; -1 when it does not open.
    long CountIn(const std::string& path) {
        BackFile f = Open(path);
        if (f <= 0) return -1;
        EXPECT_TRUE(BackFileCheck(f)) << path;
        BackTable t = BackTableOpen(f, "Work");
        long n = t > 0 ? BackIndexGetCount(t, 3) : -1;
        if (t > 0) BackTableClose(t, 0);
        BackFileClose(f);
        return n;
    }
    long CloseAndCount() {
        BackFileClose(m_file);
        m_file = 0;
        return CountIn(m_path);
    }
};

TEST_F(SaveTest, AutocommitKeepsEveryChange) {
    ASSERT_TRUE(BackFileSetAutoCommit(m_file, 1));
    Write(m_file, "one");
    EXPECT_FALSE(BackFileIsModified(m_file));
    EXPECT_EQ(CountIn(m_path), 1) << "another handle sees it at once";
    EXPECT_EQ(CloseAndCount(), 1);
}

TEST_F(SaveTest, UnsavedChangesAreGivenUpAtCloseWithoutSave) {
    ASSERT_TRUE(BackFileSetAutoCommit(m_file, 0));
    Write(m_file, "saved");
    EXPECT_TRUE(BackFileIsModified(m_file));
    ASSERT_TRUE(BackFileFlush(m_file));
    EXPECT_FALSE(BackFileIsModified(m_file));
    Write(m_file, "unsaved");
    ASSERT_TRUE(BackFileBeginWrite(m_file));
    ASSERT_TRUE(BackTableCreate(m_file, "New section", 768));
    ASSERT_TRUE(BackFileEndWrite(m_file, 1));
    EXPECT_TRUE(BackFileIsModified(m_file));
    BackTable t = BackTableOpen(m_file, "Work");
    EXPECT_EQ(BackIndexGetCount(t, 3), 2) << "this book sees its unsaved changes";
    BackTableClose(t, 0);
    EXPECT_EQ(CountIn(m_path), 1) << "the file holds only what was saved";
    EXPECT_EQ(CloseAndCount(), 1);
    BackFile f = Open(m_path);
    EXPECT_EQ(BackTableOpen(f, "New section"), 0);
    BackFileClose(f);
}

TEST_F(SaveTest, ModifiedMarkCanBeCleared) {
    ASSERT_TRUE(BackFileSetAutoCommit(m_file, 0));
    Write(m_file, "x");
    EXPECT_TRUE(BackFileIsModified(m_file));
    BackFileMarkSaved(m_file);
    EXPECT_FALSE(BackFileIsModified(m_file));
    BackFileSetModified(m_file, 1);
    EXPECT_TRUE(BackFileIsModified(m_file));
    BackFileSetModified(m_file, 0);
    EXPECT_FALSE(BackFileIsModified(m_file));
    // Switching to autocommit saves what is pending.
    ASSERT_TRUE(BackFileSetAutoCommit(m_file, 1));
    EXPECT_EQ(CountIn(m_path), 1);
}

TEST_F(SaveTest, SaveAsWritesUnsavedChangesAndCopiesHoldOnlySavedOnes) {
    ASSERT_TRUE(BackFileSetAutoCommit(m_file, 0));
    Write(m_file, "saved");
    ASSERT_TRUE(BackFileFlush(m_file));
    Write(m_file, "unsaved");
    std::string copy = Fresh("Backup.TS6"), target = Fresh("Renamed.TS6");
    TestVf copyVf(copy), targetVf(target), selfVf(m_path);
    ASSERT_TRUE(BackFileWriteCopy(nullptr, m_file, copyVf.get()));
    ASSERT_TRUE(BackFileSaveAs(nullptr, m_file, targetVf.get()));
    EXPECT_EQ(ExpectStoreError(89, [&] { BackFileWriteCopy(nullptr, m_file, selfVf.get()); }), 89);
    EXPECT_EQ(CountIn(copy), 1);
    EXPECT_EQ(CountIn(target), 2);
    EXPECT_EQ(CloseAndCount(), 1) << "the source closes without saving";
    TestVf vf(copy);
    EXPECT_TRUE(BackFileDelete(nullptr, nullptr, vf.get()));
    EXPECT_EQ(GetFileAttributesA(copy.c_str()), INVALID_FILE_ATTRIBUTES);
}

// ---- a writer killed in the middle of its work

TEST_F(SaveTest, BookOpensAfterAWriterDiesInsideABracket) {
    BackFileClose(m_file);
    m_file = 0;
    struct Case {
        const char* mode;
        long expected;
    } cases[] = {{"bracket", 5}, {"unsaved", 5}};
    for (const Case& c : cases) {
        Writer w(StartWriter(m_path, c.mode));
        ASSERT_NE(w.get(), nullptr);
        ASSERT_EQ(WaitForSingleObject(w.get(), 60000), WAIT_OBJECT_0);
        DWORD code = 0;
        GetExitCodeProcess(w.get(), &code);
        EXPECT_EQ(code, 3u) << c.mode << ": the writer ended itself mid-write";
        EXPECT_EQ(CountIn(m_path), c.expected) << c.mode;
        TestVf vf(m_path);
        ASSERT_TRUE(BackFileDelete(nullptr, nullptr, vf.get()));
        SetUp();
        BackFileClose(m_file);
        m_file = 0;
    }
}

TEST_F(SaveTest, BookStaysWholeWhenAWriterIsKilledAtRandomPoints) {
    BackFileClose(m_file);
    m_file = 0;
    srand(GetTickCount());
    long last = 0;
    for (int kill = 0; kill < 6; ++kill) {
        long n;
        {
            Writer w(StartWriter(m_path, "loop"));
            ASSERT_NE(w.get(), nullptr);
            // Kill it at a random moment once it is writing.
            for (int wait = 0; wait < 600 && CountIn(m_path) <= last; ++wait) Sleep(50);
            Sleep(rand() % 200);
        }
        n = CountIn(m_path);
        ASSERT_GE(n, last) << "committed brackets survive";
        EXPECT_EQ(n % 10, 0) << "a bracket is all or nothing";
        last = n;
    }
    EXPECT_GT(last, 0) << "the writer never committed: the check proved nothing";
}

}  // namespace
