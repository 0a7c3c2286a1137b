// The save model: autocommit, unsaved changes kept until Save and given up at close, Save As
// and copies, the modified mark; and books that survive a writer killed mid-write.
#include "store_fixture.h"
#include "writer_process.h"

#include <stdio.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "sqlite3.h"

namespace {

class SaveTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        NewBook();
        ASSERT_TRUE(BackTableCreate(m_file, "Work", 256));
        BackTable t = BackTableOpen(m_file, "Work");
        ASSERT_EQ(BackDefineFields(t, kIndexedTitleRows, 1), 1);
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

// Opening a table reads the catalog in a transaction of its own, which must end with the open:
// the table's handle then reads what another handle writes afterwards.
TEST_F(SaveTest, OpeningATableHoldsNoSnapshotOfTheBookAfterwards) {
    ASSERT_TRUE(BackFileSetAutoCommit(m_file, 1));
    BackTable t = BackTableOpen(m_file, "Work");
    ASSERT_GT(t, 0);
    EXPECT_EQ(BackIndexGetCount(t, 3), 0);
    BackFile other = Open(m_path);
    ASSERT_GT(other, 0);
    Write(other, "one");
    BackFileClose(other);
    EXPECT_EQ(BackIndexGetCount(t, 3), 1);
    BackTableClose(t, 0);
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

// A copy is the saved book whether its changes still sit in the log or were moved into the
// main file, and also when a reader elsewhere holds an older state so the log cannot be emptied.
TEST_F(SaveTest, CopiesHoldEverySavedChangeWhereverItIsKept) {
    ASSERT_TRUE(BackFileSetAutoCommit(m_file, 1));
    Write(m_file, "one");
    Write(m_file, "two");
    std::string logged = Fresh("Logged.TS6");
    TestVf loggedVf(logged);
    ASSERT_TRUE(BackFileWriteCopy(nullptr, m_file, loggedVf.get()));
    EXPECT_EQ(CountIn(logged), 2);

    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(m_path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
    Write(m_file, "three");
    std::string pinned = Fresh("Pinned.TS6");
    TestVf pinnedVf(pinned);
    ASSERT_TRUE(BackFileWriteCopy(nullptr, m_file, pinnedVf.get()));
    sqlite3_exec(reader, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_EQ(CountIn(pinned), 3) << "an older reader leaves the newest saved state to copy";

    // A book marked read-only while it is open still gives copies that can be replaced.
    ASSERT_TRUE(SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_READONLY));
    std::string marked = Fresh("Marked.TS6");
    TestVf markedVf(marked);
    const BOOL copiedMarked = BackFileWriteCopy(nullptr, m_file, markedVf.get());
    SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(copiedMarked);
    EXPECT_EQ(GetFileAttributesA(marked.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_TRUE(BackFileDelete(nullptr, nullptr, markedVf.get())) << "the copy can go";

    // A copy over an earlier one replaces it whole, side files and all.
    Write(m_file, "four");
    ASSERT_TRUE(BackFileWriteCopy(nullptr, m_file, loggedVf.get()));
    EXPECT_EQ(CountIn(logged), 4);

    // Over a larger file marked read-only, with a stale log beside it, the copy is the book's
    // bytes and time exactly: nothing of the longer file or its log is left to be read.
    std::string earlier = Fresh("Earlier.TS6");
    {
        std::string filler(4 * 1024 * 1024, 'x');
        FILE* f = fopen(earlier.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(filler.data(), 1, filler.size(), f);
        fclose(f);
        f = fopen((earlier + "-wal").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(filler.data(), 1, 4096, f);
        fclose(f);
    }
    ASSERT_TRUE(SetFileAttributesA(earlier.c_str(), FILE_ATTRIBUTE_READONLY));
    TestVf earlierVf(earlier);
    ASSERT_TRUE(BackFileWriteCopy(nullptr, m_file, earlierVf.get()));
    WIN32_FILE_ATTRIBUTE_DATA book{}, copy{};
    ASSERT_TRUE(GetFileAttributesExA(m_path.c_str(), GetFileExInfoStandard, &book));
    ASSERT_TRUE(GetFileAttributesExA(earlier.c_str(), GetFileExInfoStandard, &copy));
    EXPECT_EQ(copy.nFileSizeLow, book.nFileSizeLow);
    EXPECT_EQ(copy.nFileSizeHigh, book.nFileSizeHigh);
    EXPECT_EQ(CompareFileTime(&copy.ftLastWriteTime, &book.ftLastWriteTime), 0);
    EXPECT_EQ(copy.dwFileAttributes & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(GetFileAttributesA((earlier + "-wal").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(CountIn(earlier), 4);
    EXPECT_EQ(CloseAndCount(), 4);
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

// What PRAGMA integrity_check says of a book, read with SQLite directly.
std::string IntegrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    sqlite3_busy_timeout(db, 5000);
    std::string out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) out += (const char*)sqlite3_column_text(st, 0);
        if (rc != SQLITE_DONE) out += sqlite3_errmsg(db);
    } else {
        out = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The last number a writer reported committed; 0 before its first commit.
long ReportedIn(const std::string& log) {
    char text[16] = "";
    HANDLE h = CreateFileA(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    DWORD got = 0;
    ReadFile(h, text, 8, &got, nullptr);
    CloseHandle(h);
    return got == 8 ? atol(text) : 0;
}

// Writers on four books at once, each killed at a random moment after it began committing,
// 25 rounds: after every kill the book passes integrity_check and holds, in order and without
// gaps, every entry its writer reported committed, in whole brackets of ten. Two of the
// writers commit in bulk, without waiting for the disk.
TEST_F(SaveTest, BookStaysWholeWhenAWriterIsKilledAtRandomPoints) {
    BackFileClose(m_file);
    m_file = 0;
    const int kLanes = 4, kRounds = 25;
    struct Lane {
        std::string book, log;
        long held = 0;
    };
    std::vector<Lane> lanes(kLanes);
    for (int i = 0; i < kLanes; ++i) {
        std::string name = "Kill" + std::to_string(i);
        lanes[i].book = Fresh((name + ".TS6").c_str());
        lanes[i].log = m_dir.File((name + ".log").c_str());
        ASSERT_TRUE(CopyFileA(m_path.c_str(), lanes[i].book.c_str(), FALSE)) << "the book with its table";
    }
    srand(GetTickCount());
    int kills = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<Writer>> writers;
        std::vector<long> before;
        for (Lane& lane : lanes) {
            before.push_back(ReportedIn(lane.log));
            SetEnvironmentVariableA("TES_STORE_WRITER_LOG", lane.log.c_str());
            SetEnvironmentVariableA("TES_STORE_WRITER_BULK", writers.size() % 2 ? "1" : nullptr);
            writers.push_back(std::make_unique<Writer>(StartWriter(lane.book, "count")));
            SetEnvironmentVariableA("TES_STORE_WRITER_LOG", nullptr);
            SetEnvironmentVariableA("TES_STORE_WRITER_BULK", nullptr);
            ASSERT_NE(writers.back()->get(), nullptr);
        }
        // Each is killed a random 0-150 ms after its first commit of this round.
        std::vector<DWORD> killAt(kLanes, 0);
        DWORD waitStart = GetTickCount();
        for (int left = kLanes; left > 0 && GetTickCount() - waitStart < 20000;) {
            for (int i = 0; i < kLanes; ++i) {
                if (!writers[i]) continue;
                HANDLE p = writers[i]->get();
                if (WaitForSingleObject(p, 0) == WAIT_OBJECT_0) {
                    DWORD code = 0;
                    GetExitCodeProcess(p, &code);
                    ADD_FAILURE() << "writer " << i << " ended by itself with code " << code << " in round " << round;
                    writers[i].reset();
                    --left;
                    continue;
                }
                if (!killAt[i] && ReportedIn(lanes[i].log) > before[i]) killAt[i] = GetTickCount() + rand() % 150 + 1;
                if (killAt[i] && (int)(GetTickCount() - killAt[i]) >= 0) {
                    writers[i].reset();  // killed, and waited for
                    ++kills;
                    --left;
                }
            }
            Sleep(1);
        }
        for (int i = 0; i < kLanes; ++i)
            if (writers[i]) ADD_FAILURE() << "writer " << i << " committed nothing within 20 s in round " << round;
        writers.clear();
        for (int i = 0; i < kLanes; ++i) {
            Lane& lane = lanes[i];
            long reported = ReportedIn(lane.log);
            BackFile f = Open(lane.book);
            ASSERT_GT(f, 0) << "book " << i << " opens after round " << round;
            BackTable t = BackTableOpen(f, "Work");
            ASSERT_GT(t, 0);
            long n = 0;
            bool inOrder = true;
            for (BackRecord r = BackRecOpenAt(t, 3, BACK_POS_FIRST); r > 0; r = BackRecOpenAt(t, 3, BACK_POS_NEXT)) {
                const char* title = static_cast<const char*>(BackFieldGet(r, 3, nullptr));
                if (!title || atol(title) != n + 1) inOrder = false;
                ++n;
                BackRecClose(r, 0);
            }
            BackTableClose(t, 0);
            BackFileClose(f);
            EXPECT_TRUE(inOrder) << "book " << i << ": entries missing or doubled after round " << round;
            EXPECT_GE(n, reported) << "book " << i << ": a committed entry is lost after round " << round;
            EXPECT_GE(n, lane.held) << "book " << i;
            EXPECT_EQ(n % 10, 0) << "book " << i << ": a bracket is all or nothing";
            EXPECT_EQ(IntegrityOf(lane.book), "ok") << "book " << i << " after round " << round;
            lane.held = n;
        }
        if (HasFailure()) break;
    }
    EXPECT_GE(kills, kLanes * kRounds);
    for (const Lane& lane : lanes) EXPECT_GT(lane.held, 0) << "a writer never committed: the check proved nothing";
}

}  // namespace
