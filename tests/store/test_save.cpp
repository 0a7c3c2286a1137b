// The save model: autocommit, unsaved changes kept until Save and given up at close, Save As
// and copies, the modified mark; and books that survive a writer killed mid-write.
#include "store_fixture.h"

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
    std::string copy = m_dir.File("Backup.TS6"), target = m_dir.File("Renamed.TS6");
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

std::string OwnPath() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

// Starts this test program as a writer on a book; answers its process handle.
HANDLE StartWriter(const std::string& book, const char* mode) {
    SetEnvironmentVariableA("TES_STORE_WRITER_BOOK", book.c_str());
    SetEnvironmentVariableA("TES_STORE_WRITER_MODE", mode);
    std::string cmd = "\"" + OwnPath() + "\" --gtest_filter=StoreWriterChild.Run";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    BOOL ok = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableA("TES_STORE_WRITER_BOOK", nullptr);
    SetEnvironmentVariableA("TES_STORE_WRITER_MODE", nullptr);
    if (!ok) return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

TEST_F(SaveTest, BookOpensAfterAWriterDiesInsideABracket) {
    BackFileClose(m_file);
    m_file = 0;
    struct Case {
        const char* mode;
        long expected;
    } cases[] = {{"bracket", 5}, {"unsaved", 5}};
    for (const Case& c : cases) {
        HANDLE p = StartWriter(m_path, c.mode);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(WaitForSingleObject(p, 60000), WAIT_OBJECT_0);
        DWORD code = 0;
        GetExitCodeProcess(p, &code);
        CloseHandle(p);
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
        HANDLE p = StartWriter(m_path, "loop");
        ASSERT_NE(p, nullptr);
        // Kill it at a random moment once it is writing.
        for (int wait = 0; wait < 600 && CountIn(m_path) <= last; ++wait) Sleep(50);
        Sleep(rand() % 200);
        TerminateProcess(p, 9);
        WaitForSingleObject(p, 30000);
        CloseHandle(p);
        long n = CountIn(m_path);
        ASSERT_GE(n, last) << "committed brackets survive";
        EXPECT_EQ(n % 10, 0) << "a bracket is all or nothing";
        last = n;
    }
    EXPECT_GT(last, 0) << "the writer never committed: the check proved nothing";
}

// The writer: runs only when started by the tests above.
TEST(StoreWriterChild, Run) {
    const char* book = getenv("TES_STORE_WRITER_BOOK");
    const char* mode = getenv("TES_STORE_WRITER_MODE");
    if (!book || !mode) GTEST_SKIP() << "started only as a writer process";
    ASSERT_TRUE(BackInit());
    TestVf vf(book);
    const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
    BackFile f = BackFileOpenConvert(nullptr, 0, vf.get(), tags, 0, nullptr, 5, 66, nullptr);
    ASSERT_GT(f, 0);
    BackTable t = BackTableOpen(f, "Work");
    ASSERT_GT(t, 0);
    auto write = [&](int n) {
        for (int i = 0; i < n; ++i) {
            BackRecord r = BackRecCreate(t);
            BackFieldSet(r, 3, "row", -1);
            BackRecWrite(r, 1);
            BackRecClose(r, 0);
        }
    };
    std::string m = mode;
    if (m == "loop") {
        for (;;) {
            BackTableBeginWrite(t);
            write(10);
            BackTableEndWrite(t, 1);
        }
    }
    if (m == "unsaved") BackFileSetAutoCommit(f, 0);
    write(5);
    if (m == "unsaved") BackFileFlush(f);
    BackTableBeginWrite(t);
    write(5);
    TerminateProcess(GetCurrentProcess(), 3);
}

}  // namespace
