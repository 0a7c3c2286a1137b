// Rewriting a book compactly: every table, record, link and handle survives the swap; the
// program's callback defines the new tables and fixes or leaves out copied records; a refusal,
// a failure or a cancel leaves the book as it was, and a process killed while it compacts
// leaves a whole book.
#include "store_fixture.h"
#include "writer_process.h"

#include <stdio.h>
#include <stdlib.h>
#include <objbase.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// Field numbers 3 to 5 are the ones the tests pass to BackFieldGet and BackFieldSet. The next
// field added to the table gets number 6, which one test asserts.
const BackFieldRow kWorkRows[] = {
    {3, "Title", BACK_KIND_TEXT | BACK_TYPE_INDEXED, 60},
    {4, "Body", BACK_KIND_TEXT, 4000},
    {5, "Count", BACK_KIND_I32 | BACK_TYPE_INDEXED, 1},
};
// Goes with the index on field 5 both when the fixture makes the table and when the callback makes
// the new one. A test reads the leading 3 back after the swap.
const WORD kCountTies[] = {3, 0};
// The program's current definition: a longer title than the book was made with.
const BackFieldRow kNewRows[] = {
    {3, "Title", BACK_KIND_TEXT | BACK_TYPE_INDEXED, 120},
    {4, "Body", BACK_KIND_TEXT, 4000},
    {5, "Count", BACK_KIND_I32 | BACK_TYPE_INDEXED, 1},
};

// Returns a copy, so the text is still good after the record is closed, as ByCount needs. A null
// field reads as an empty string.
std::string FieldText(BackRecord r, int field) {
    const char* p = static_cast<const char*>(BackFieldGet(r, field, nullptr));
    return p ? p : "";
}

// Gives -1 when the attributes cannot be read, for example because the file does not exist. A
// caller that adds sizes together has to allow for that.
int64_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info)) return -1;
    // The high half is widened before the shift, so a high part of 1 and a low part of 0 gives
    // 4294967296 rather than losing the bits.
    return ((int64_t)info.nFileSizeHigh << 32) | info.nFileSizeLow;
}

// A record's embedded objects: one stream of the record's storage.
bool PutObjects(BackRecord r, const char* payload) {
    IStorage* stg = BackRecGetObjectStorage(r, 1);
    if (!stg) return false;
    IStream* s = nullptr;
    // Structured storage demands exclusive sharing for a stream opened inside a storage. The
    // create flag replaces a stream that already has this name.
    bool ok = stg->CreateStream(L"OBJECT_LIST_300", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s) == S_OK;
    if (ok) {
        ULONG written = 0;
        // The terminating zero is written too: 17 bytes for the 16 characters of "embedded
        // objects".
        s->Write(payload, (ULONG)strlen(payload) + 1, &written);
        s->Release();
        stg->Commit(STGC_DEFAULT);
    }
    stg->Release();
    BackRecReleaseObjectStorage(r);
    // The record is written only if the stream could be created, and only after the storage has
    // been released.
    return ok && BackRecWrite(r, 1);
}

std::string GetObjects(BackRecord r) {
    IStorage* stg = BackRecGetObjectStorage(r, 0);
    if (!stg) return "";
    IStream* s = nullptr;
    // The buffer starts zeroed and the read leaves its last byte alone, so the result is
    // terminated even if the stream is missing or fills the buffer.
    char back[64] = "";
    if (stg->OpenStream(L"OBJECT_LIST_300", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s) == S_OK) {
        ULONG got = 0;
        s->Read(back, sizeof back - 1, &got);
        s->Release();
    }
    stg->Release();
    return back;
}

// What the copy callback was asked, and how it answers.
struct Script {
    std::vector<int> percents;
    std::vector<std::string> tablesDefined;
    std::vector<std::string> recordsSeen;
    BackFile book = 0;
    // The handle that comes with each progress call. It must differ from the handle of the book
    // being compacted.
    BackFile written = 0;
    bool refuseTables = false;
    // Negative means never cancel. With 0 the very first progress call would cancel.
    int cancelAtPercent = -1;
    std::string failOnTitle;  // the fix-up of this record raises an error
};
// The callback is a plain function and finds the running test's script through this pointer, so it
// must be set before any Compact call that uses Callback.
Script* g_script = nullptr;

// What item holds depends on the code: a book handle for progress, a BackCopyTable pointer for a
// table, a record handle for a record. A nonzero answer goes on. Zero for a table fails the whole
// compaction, while zero for a record leaves out just that record unless an error was raised as
// well.
int Callback(HANDLE, int code, void* copy, int percent, INT_PTR item) {
    Script& s = *g_script;
    EXPECT_NE(copy, nullptr);
    if (code == BACK_COPY_PROGRESS) {
        s.percents.push_back(percent);
        s.written = (BackFile)item;
        // Compares with at least, since the reported steps need not hit the wanted percentage
        // exactly. The first test keeps the default -1 from matching every call.
        if (s.cancelAtPercent >= 0 && percent >= s.cancelAtPercent) {
            UtilRaiseError(13);
            return 0;
        }
        return 1;
    }
    if (code == BACK_COPY_TABLE) {
        const BackCopyTable* t = reinterpret_cast<const BackCopyTable*>(item);
        s.tablesDefined.push_back(t->name);
        EXPECT_NE(t->file, s.book) << "tables are made in the new book";
        if (s.refuseTables) return 0;
        // Only the type 256 table gets the program's definition. Others, such as "Empty", are
        // accepted without one.
        if (BackTableGetType(t->table) == 256) {
            // BackDefineFields answers with the number of rows it defined, so anything but 3
            // refuses the table.
            if (BackDefineFields(t->table, kNewRows, 3) != 3) return 0;
            return BackIndexDefine(t->table, 5, kCountTies);
        }
        return 1;
    }
    if (code == BACK_COPY_RECORD) {
        BackRecord r = (BackRecord)item;
        EXPECT_FALSE(BackRecIsStored(r)) << "the store writes the record after the fix-up";
        // Records of other tables are kept as they are and stay out of recordsSeen, so the lists
        // the tests expect hold Work titles alone.
        if (BackRecGetTableType(r) != 256) return 1;
        std::string title = FieldText(r, 3);
        s.recordsSeen.push_back(title);
        // The raised error is what turns this zero into a failed compaction. The bare zero for a
        // "drop" title below only skips the record.
        if (title == s.failOnTitle) {
            UtilTrap trap(128);
            UtilRaiseError(128);
            return 0;
        }
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "drop me" matches, "keep" does not.
        if (title.rfind("drop", 0) == 0) return 0;
        if (title.rfind("fix", 0) == 0) {
            std::string fixed = "FIXED " + title;
            return BackFieldSet(r, 3, fixed.c_str(), -1);
        }
        return 1;
    }
    return 1;
}

// Gives each test a new book with an empty Work table of type 256, the type the callback looks
// for, and a fresh script that already knows the book's handle.
class CompactTest : public WorkTableTest {
protected:
    void SetUp() override {
        WorkTableTest::SetUp();
        NewBook();
        m_table = NewTable("Work", 256, kWorkRows, 3);
        ASSERT_GT(m_table, 0);
        ASSERT_TRUE(BackIndexDefine(m_table, 5, kCountTies));
        m_script.book = m_file;
        g_script = &m_script;
    }
    void TearDown() override {
        // The script is a member of the test object, so the global pointer is cleared before that
        // object goes away.
        g_script = nullptr;
        WorkTableTest::TearDown();
    }
    // Returns the record still open. The caller closes it or puts it in m_records.
    BackRecord Add(const char* title, int count, size_t bodySize = 10) {
        BackRecord r = BackRecCreate(m_table);
        BackFieldSet(r, 3, title, -1);
        std::string body(bodySize, 'b');
        BackFieldSet(r, 4, body.c_str(), -1);
        BackFieldSet(r, 5, &count, 1);
        EXPECT_TRUE(BackRecWrite(r, 1));
        return r;
    }
    // Titles in the order of the Count index.
    std::vector<std::string> ByCount(BackTable t) {
        std::vector<std::string> out;
        // Positions start at 1, and the first one that does not open ends the list.
        for (long pos = 1;; ++pos) {
            BackRecord r = BackRecOpenAt(t, 5, pos);
            if (r <= 0) break;
            out.push_back(FieldText(r, 3));
            BackRecClose(r, 0);
        }
        return out;
    }
    BOOL Compact(BackCopyProc callback = Callback) { return BackFileCompact(nullptr, m_file, 0, nullptr, callback); }
    Script m_script;
};

TEST_F(CompactTest, EveryRecordLinkAndOpenHandleSurvivesAndTheFileShrinks) {
    std::vector<BackRecord> made;
    for (int i = 0; i < 300; ++i) {
        char title[32];
        snprintf(title, sizeof title, "entry %03d", i);
        // Counts fall as the entries are made, so the Count order is the reverse of the creation
        // order: entry 290 has 710 and entry 000 has 1000.
        made.push_back(Add(title, 1000 - i, 3000));
    }
    for (int i = 0; i < 300; ++i) {
        // Every tenth entry stays, 30 of 300. That leaves about 90,000 of 900,000 body bytes, well
        // under the half that the size check asks for.
        if (i % 10 == 0) {
            m_records.push_back(made[i]);
            continue;
        }
        ASSERT_TRUE(BackRecDelete(made[i]));
        BackRecClose(made[i], 0);
    }
    BackRecord a = m_records[0], b = m_records[1], c = m_records[2];
    ASSERT_TRUE(BackLinkCreate(a, b, 1, 1));
    // The two type numbers belong to the two ends. Later the link is looked up from c to b with
    // 256.
    ASSERT_TRUE(BackLinkCreate(b, c, 128, 256));
    BackRecord ref;
    {
        TestVf vf("C:\\Docs\\Kept.doc");
        ref = BackFileRefOpen(m_file, vf.get(), 1);
        ASSERT_GT(ref, 0);
        m_records.push_back(ref);
    }
    ASSERT_TRUE(BackLinkCreate(ref, a, 1, 1));
    ASSERT_TRUE(PutObjects(b, "embedded objects"));
    ASSERT_TRUE(BackFileFlush(m_file));
    std::vector<std::string> before = ByCount(m_table);
    // Copied out because the field pointer belongs to the record, and the comparison comes after
    // the swap.
    BYTE idBefore[8];
    memcpy(idBefore, BackFieldGet(c, 0, nullptr), 8);
    int64_t sizeBefore = FileSize(m_path) + FileSize(m_path + "-wal");

    ASSERT_TRUE(Compact(nullptr));

    EXPECT_LT(FileSize(m_path) + std::max<int64_t>(FileSize(m_path + "-wal"), 0), sizeBefore / 2);
    EXPECT_FALSE(FileExists(m_path + "~compact"));
    char when[128];
    EXPECT_TRUE(BackFileGetInfoText(m_file, 3, when, sizeof when, nullptr)) << "the compaction time is kept";
    // The handles opened before go on working on the new file.
    EXPECT_EQ(ByCount(m_table), before);
    EXPECT_EQ(BackIdCompare(BackFieldGet(c, 0, nullptr), idBefore), 0);
    EXPECT_TRUE(BackLinkExists(a, b, 1));
    EXPECT_TRUE(BackLinkExists(c, b, 256));
    EXPECT_TRUE(BackLinkExists(ref, a, 1));
    ASSERT_EQ(BackRecLock(c), 1);
    ASSERT_TRUE(BackFieldSet(c, 3, "changed after", -1));
    ASSERT_TRUE(BackRecWrite(c, 1));
    BackRecord added = Add("added after", 5);
    m_records.push_back(added);
    EXPECT_GT(*static_cast<const DWORD*>(BackFieldGet(added, 0, nullptr)), *reinterpret_cast<const DWORD*>(idBefore))
        << "record numbers go on from the book's";
    EXPECT_TRUE(BackFileCheck(m_file));

    // Up to here the checks went through handles opened before the swap. Reopening shows that the
    // file itself holds the same content.
    ReopenWork();
    std::vector<std::string> expected = before;
    for (std::string& t : expected)
        if (t == "entry 020") t = "changed after";
    // The added record has count 5, below the 710 of the lowest survivor, so it comes first. The
    // renamed record keeps count 980 and therefore its place.
    expected.insert(expected.begin(), "added after");
    EXPECT_EQ(ByCount(m_table), expected);
    BackRecord withObjects = BackRecFind(m_table, 3, "entry 010", 1);
    ASSERT_GT(withObjects, 0);
    EXPECT_EQ(GetObjects(withObjects), "embedded objects");
    BackRecClose(withObjects, 0);
    TestVf vf("C:\\Docs\\Kept.doc");
    BackRecord again = BackFileRefOpen(m_file, vf.get(), 0);
    ASSERT_GT(again, 0);
    EXPECT_TRUE(BackRecHasLinks(again, 1));
    BackRecClose(again, 0);
}

TEST_F(CompactTest, TheCallbackDefinesTablesFixesRecordsAndLeavesSomeOut) {
    // The counts run against the creation order, so the recordsSeen check further down also shows
    // that records are copied in the order they were made, not in Count order.
    BackRecord keep = Add("keep", 3), fix = Add("fix me", 2), drop = Add("drop me", 1);
    m_records = {keep, fix, drop};
    ASSERT_TRUE(BackLinkCreate(keep, drop, 1, 1));
    // Field 6 is not in kNewRows, so it can reach the new table only if the store carries it over.
    int later = BackAddField(m_table, "Later", BACK_KIND_TEXT, 40);
    ASSERT_EQ(later, 6);
    ASSERT_TRUE(BackFieldSet(keep, later, "kept value", -1));
    ASSERT_TRUE(BackRecWrite(keep, 1));
    {
        TestVf vf("C:\\Docs\\A.doc");
        BackRecord ref = BackFileRefOpen(m_file, vf.get(), 1);
        ASSERT_GT(ref, 0);
        m_records.push_back(ref);
    }
    ASSERT_TRUE(BackTableCreate(m_file, "Empty", 0xfefffff6));

    ASSERT_TRUE(Compact());

    // Code 42 for the program's tables, none for the store's link table.
    EXPECT_EQ(m_script.tablesDefined, (std::vector<std::string>{"Work", "Empty"}));
    EXPECT_EQ(m_script.recordsSeen, (std::vector<std::string>{"keep", "fix me", "drop me"}));
    ASSERT_FALSE(m_script.percents.empty());
    EXPECT_EQ(m_script.percents.front(), 0);
    EXPECT_EQ(m_script.percents.back(), 100);
    // Progress may repeat a value but must not go back.
    for (size_t i = 1; i < m_script.percents.size(); ++i) EXPECT_LE(m_script.percents[i - 1], m_script.percents[i]);
    EXPECT_NE(m_script.written, m_file);

    EXPECT_EQ(BackFieldGetMaxLength(m_table, 3), 120) << "the callback's definition is the new table's";
    EXPECT_EQ(BackFieldFind(m_table, "Later"), 6) << "a field the callback did not define is kept";
    EXPECT_EQ(FieldText(keep, later), "kept value");
    EXPECT_EQ(FieldText(fix, 3), "FIXED fix me") << "an open handle shows the fixed record";
    EXPECT_TRUE(BackRecTestFlag(drop, 0)) << "the record left out is gone";
    EXPECT_FALSE(BackRecHasLinks(keep, -1)) << "its links went with it";
    EXPECT_EQ(ByCount(m_table), (std::vector<std::string>{"FIXED fix me", "keep"}));
    EXPECT_EQ(BackRecLock(fix), 1);
    BackRecUnlock(fix);
    const WORD* ties = BackIndexGetTieFields(m_table, 5);
    ASSERT_NE(ties, nullptr);
    EXPECT_EQ(ties[0], 3);
}

// The failures, each of which must leave the book exactly as it was.
TEST_F(CompactTest, AFailureOrCancelLeavesTheBookAsItWas) {
    for (int i = 0; i < 20; ++i) {
        char title[16];
        snprintf(title, sizeof title, "row %02d", i);
        m_records.push_back(Add(title, i));
    }
    std::vector<std::string> before = ByCount(m_table);
    struct Case {
        const char* what;
        void (*arrange)(Script&);
        // The callback raises 13 and 128 itself. For a refused table it only answers zero, and the
        // 1 comes from the store.
        int error;
    } cases[] = {
        {"a table the program cannot define", [](Script& s) { s.refuseTables = true; }, 1},
        {"the user cancels", [](Script& s) { s.cancelAtPercent = 50; }, 13},
        {"a fix-up fails", [](Script& s) { s.failOnTitle = "row 12"; }, 128},
    };
    for (const Case& c : cases) {
        // Clears the settings of the case before. The assignment also zeroes the book handle,
        // which is why it is set again, while g_script still points at the same object.
        m_script = Script();
        m_script.book = m_file;
        c.arrange(m_script);
        UtilClearError();
        {
            // The trap covers the compaction alone. The error code is still there to be read after
            // the trap has ended.
            UtilTrap trap(c.error);
            EXPECT_FALSE(Compact()) << c.what;
        }
        EXPECT_EQ(UtilGetErrorCode(), c.error) << c.what;
        UtilClearError();
        EXPECT_FALSE(FileExists(m_path + "~compact")) << c.what;
        EXPECT_EQ(ByCount(m_table), before) << c.what;
        EXPECT_EQ(FieldText(m_records[12], 3), "row 12") << c.what;
    }
    ReopenWork();
    EXPECT_EQ(ByCount(m_table), before);
    EXPECT_TRUE(BackFileCheck(m_file));
}

TEST_F(CompactTest, RefusedInsideABracketWithUnsavedChangesOrWhileSharedBook) {
    m_records.push_back(Add("one", 1));
    ASSERT_TRUE(BackTableBeginWrite(m_table));
    EXPECT_EQ(ExpectStoreError(1, [&] { EXPECT_FALSE(Compact()); }), 1);
    ASSERT_TRUE(BackTableEndWrite(m_table, 1));

    // With automatic commit off, the record added next stays unsaved until the flush, which is the
    // state that must be refused.
    ASSERT_TRUE(BackFileSetAutoCommit(m_file, 0));
    m_records.push_back(Add("unsaved", 2));
    EXPECT_EQ(ExpectStoreError(1, [&] { EXPECT_FALSE(Compact()); }), 1);
    ASSERT_TRUE(BackFileFlush(m_file));
    ASSERT_TRUE(BackFileSetAutoCommit(m_file, 1));

    // A second handle on the same path is enough to make the book shared, even within one process.
    BackFile second = Open(m_path);
    ASSERT_GT(second, 0);
    EXPECT_EQ(ExpectStoreError(89, [&] { EXPECT_FALSE(Compact()); }), 89);
    BackFileClose(second);

    // A book the caller reserved stays reserved; one the store reserved itself is let go.
    ASSERT_EQ(BackFileLockExclusive(m_file), 1);
    EXPECT_TRUE(Compact());
    // The caller's reservation must outlast the compaction, so another open still fails with 89.
    // After the unlock the store reserves the book for itself, and the open that follows must
    // succeed.
    EXPECT_EQ(ExpectStoreError(89, [&] { EXPECT_EQ(Open(m_path), 0); }), 89);
    BackFileUnlockExclusive(m_file);
    EXPECT_TRUE(Compact());
    second = Open(m_path);
    EXPECT_GT(second, 0);
    BackFileClose(second);
    EXPECT_EQ(ByCount(m_table), (std::vector<std::string>{"one", "unsaved"}));
}

// A process that compacts the book over and over until it is killed.
TEST(StoreCompactChild, Run) {
    const char* book = getenv("TES_STORE_COMPACT_BOOK");
    // In an ordinary run the variable is not set and the test skips itself. The parent test sets
    // it for the child.
    if (!book) GTEST_SKIP() << "started only as a compacting process";
    ASSERT_TRUE(BackInit());
    TestVf vf(book);
    const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
    HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, (DWORD)atol(getenv("TES_STORE_COMPACT_PARENT")));
    BackFile f = 0;
    // Error 89 means that the book is still in use, so the open is tried up to 100 times at 50 ms,
    // about five seconds in all.
    for (int attempt = 0; attempt < 100 && f <= 0; ++attempt) {
        UtilTrap busy(89);
        f = BackFileOpenConvert(nullptr, 0, vf.get(), tags, 0, nullptr, 5, 66, nullptr);
        if (f <= 0) Sleep(50);
    }
    ASSERT_GT(f, 0);
    DWORD start = GetTickCount();
    // Stops after a minute or once the parent process has ended, so an orphaned child does not run
    // on. The unsigned subtraction stays right when the tick count wraps.
    while (GetTickCount() - start < 60000 && (!parent || WaitForSingleObject(parent, 0) == WAIT_TIMEOUT)) {
        UtilTrap busy(89);
        // The result is ignored: a refused or failed attempt is simply followed by the next one.
        BackFileCompact(nullptr, f, 0, nullptr, nullptr);
    }
    TerminateProcess(GetCurrentProcess(), 4);
}

TEST_F(CompactTest, AProcessKilledWhileItCompactsLeavesAWholeBook) {
    for (int i = 0; i < 200; ++i) {
        char title[16];
        snprintf(title, sizeof title, "kept %03d", i);
        BackRecClose(Add(title, i, 500), 0);
    }
    std::vector<std::string> before = ByCount(m_table);
    // The parent gives up its own handles first, because a book that is open elsewhere refuses to
    // be compacted.
    BackTableClose(m_table, 0);
    m_table = 0;
    BackFileClose(m_file);
    m_file = 0;
    int compacted = 0;
    for (int round = 0; round < 12; ++round) {
        HANDLE child = StartChildTest("StoreCompactChild.Run",
                                      {{"TES_STORE_COMPACT_BOOK", m_path},
                                       {"TES_STORE_COMPACT_PARENT", std::to_string(GetCurrentProcessId())}});
        ASSERT_NE(child, nullptr);
        {
            Writer w(child);
            // The delay varies so that the kill falls at different points of the work: 300 ms in
            // round 0, 1165 in round 5, 438 in round 6.
            Sleep(300 + (round * 173) % 900);
        }
        BackFile f = 0;
        for (int attempt = 0; attempt < 100 && f <= 0; ++attempt) {
            UtilTrap busy(89);
            f = Open(m_path);
            if (f <= 0) Sleep(50);
        }
        ASSERT_GT(f, 0) << "round " << round;
        char when[128] = "";
        // Text 3 is the compaction time, so finding it shows that a compaction has been completed
        // on this book. Without this count the test could pass with a child that never got that
        // far.
        if (BackFileGetInfoText(f, 3, when, sizeof when, nullptr)) ++compacted;
        EXPECT_TRUE(BackFileCheck(f)) << "round " << round;
        BackTable t = BackTableOpen(f, "Work");
        ASSERT_GT(t, 0) << "round " << round;
        EXPECT_EQ(ByCount(t), before) << "round " << round;
        BackTableClose(t, 0);
        BackFileClose(f);
    }
    EXPECT_GT(compacted, 0) << "the process got to compact the book before it was killed";
}

}  // namespace
