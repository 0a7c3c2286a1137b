// The calls the book file code makes around opening, attaching and making books: the window
// and session a book is tied to, index-rebuild progress, new-book names and marks, the error
// of a file of another format, plain OS files, section tables, the calendar profile block.
#include "store_fixture.h"

#include "sqlite3.h"

#include <fstream>
#include <thread>
#include <vector>

namespace {

// One text and one number field, so that an index on Rank (4) can break its ties by Title (3).
// Numbering starts at 3 because fields 0-2 come with the table.
const BackFieldRow kTitleRankRows[] = {
    {3, "Title", BACK_KIND_TEXT, 60},
    {4, "Rank", BACK_KIND_I32, 1},
};

// Reads one value of the book's own tables with plain SQLite, the way a second program would.
std::string RawQuery(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // "(none)" stands for a file that does not open, a statement that does not compile and a query
    // without rows alike; a row holding a null reads as "NULL". Queries for numbers append || ''
    // to get text back.
    std::string out = "(none)";
    // Opened read-only, so a wrong path is not created as an empty database, and a query cannot
    // change the book under test.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            if (sqlite3_column_type(st, 0) == SQLITE_NULL) {
                out = "NULL";
            } else {
                // The pointer belongs to the statement and dies with sqlite3_finalize, so the
                // bytes are copied here. Taking the length from SQLite keeps zero bytes inside a
                // value.
                const void* p = sqlite3_column_blob(st, 0);
                out.assign(static_cast<const char*>(p), sqlite3_column_bytes(st, 0));
            }
        }
        sqlite3_finalize(st);
    }
    // SQLite hands out a connection even when opening fails, so the close is not tied to success;
    // closing a null connection does nothing.
    sqlite3_close(db);
    return out;
}

// Runs one or more statements separated by semicolons on a connection of its own. The file is
// created when it is missing, which is how the foreign database below comes about. A failing
// statement stops the rest and its message goes into the test output.
void RawExec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// ---- the format tag carried by error 45

DWORD TagOf(CTesException* e) {
    // The tag lies directly behind the base exception object, so it is read at an offset of
    // sizeof(CTesException). A null pointer gives a value that none of the cases expects, so a
    // missing error fails the comparison instead of crashing.
    return e ? *reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(e) + sizeof(CTesException)) : 0xdeadbeef;
}

TEST_F(StoreTest, FormatErrorCarriesTheFilesFormatTag) {
    std::string text = m_dir.File("notes.TS6");
    {
        // The inner scope closes the stream, so the text is on disk before the file is opened as a
        // book.
        std::ofstream out(text, std::ios::binary);
        out << "plain text, no book";
    }
    std::string foreign = Fresh("foreign.db");  // an SQLite file of some other program
    RawExec(foreign, "CREATE TABLE t (x); INSERT INTO t VALUES (1);");
    NewBook();
    BackFileClose(m_file);
    m_file = 0;
    // A list of accepted formats ending in 0. It leaves out the current format, which makes a
    // perfectly good new book count as one of an unaccepted format.
    const DWORD older[] = {0x66099650, 0x66099640, 0};
    struct Case {
        std::string path;
        const DWORD* tags;
        DWORD tag;
    } cases[] = {
        {text, Tags(), 0},
        {foreign, Tags(), 0},
        {m_path, older, BACK_FORMAT_CURRENT},  // one of ours, but not of an accepted format
    };
    for (const Case& c : cases) {
        UtilClearError();
        TestVf vf(c.path);
        {
            // The trap turns the raised error into a plain return of 0 and counts it. The error
            // object stays pending after the trap's scope ends, so its code, tag and text can be
            // read below until UtilClearError.
            UtilTrap trap(45);
            EXPECT_EQ(BackFileOpenConvert(nullptr, 0, vf.get(), c.tags, 0, nullptr, 5, 66, nullptr), 0) << c.path;
            EXPECT_EQ(trap.Hits(), 1) << c.path;
        }
        EXPECT_EQ(UtilGetErrorCode(), 45) << c.path;
        EXPECT_EQ(TagOf(UtilGetError()), c.tag) << c.path;
        EXPECT_TRUE(UtilGetError()->HasText());
        UtilClearError();
    }
    // Untrapped, the same object is what the caller catches.
    CTesException* caught = nullptr;
    try {
        TestVf vf(m_path);
        BackFileOpen(nullptr, vf.get(), older, 0, nullptr, 5, 66);
    } catch (CTesException* e) {
        // The pointer is kept and read after the handler has ended. The object goes with the
        // pending error, so UtilClearError must come after the last look at it.
        caught = e;
    }
    ASSERT_NE(caught, nullptr);
    EXPECT_EQ(caught->m_code, 45);
    EXPECT_EQ(TagOf(caught), BACK_FORMAT_CURRENT);
    UtilClearError();
    // Nothing was written into the foreign file.
    EXPECT_EQ(RawQuery(foreign, "SELECT count(*) || '' FROM sqlite_master"), "1");
}

TEST(StoreConversion, NoFormatCanBeConverted) {
    UtilClearError();
    // The list runs over older tags, the current one and 0, and the answer is no for all of them.
    for (DWORD tag : {0x66099620u, 0x66099640u, 0x66099650u, BACK_FORMAT_CURRENT, 0u}) {
        EXPECT_FALSE(BackFileCanConvert(tag)) << std::hex << tag;
    }
    EXPECT_FALSE(UtilIsErrorPending()) << "an answer, not a failure";
}

// ---- window, sessions

int g_changes = 0;
// Counts into a plain global, which ChangesSeenOnFreshThread resets before it registers the
// callback and then polls in its wait loop.
int CountChange(HWND, INT_PTR, int, long, void*, int) {
    ++g_changes;
    return 1;
}

// Runs on a thread of its own, so that no poll timer of another test is there: with attach
// the other handle's write reaches the callback, without it nothing polls.
int ChangesSeenOnFreshThread(const std::string& path, bool attachWindow) {
    // Stays -1 when a step of the setup fails and the thread returns early. One caller expects
    // exactly 0 and the other more than 0, so a broken setup fails both and cannot pass for
    // "nothing seen".
    int seen = -1;
    std::thread([&] {
        HWND window = CreateWindowExA(0, "STATIC", "book", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        TestVf vf(path);
        static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
        BackFile mine = BackFileOpenConvert(window, 0, vf.get(), tags, 0, nullptr, 5, 66, nullptr);
        // Two handles on the same file: the change is written through this one and must be noticed
        // through the first, which carries the window and the callback.
        BackFile other = BackFileOpen(nullptr, vf.get(), tags, 0, nullptr, 5, 66);
        if (mine <= 0 || other <= 0) return;
        if (attachWindow && !BackFileAttachWindow(window, mine)) return;
        BackTable t = BackTableOpen(mine, "Work");
        g_changes = 0;
        BackTableSetNotify(t, CountChange, window, nullptr);
        BackTable ot = BackTableOpen(other, "Work");
        BackRecord r = BackRecCreate(ot);
        BackFieldSet(r, 3, "from the other handle", -1);
        BackRecWrite(r, 1);
        BackRecClose(r, 0);
        DWORD start = GetTickCount();
        // Waits up to 3000 ms and ends early at the first change. Without the window attached the
        // full time passes, which is what makes 0 a meaningful answer. The unsigned subtraction
        // stays right when the tick count wraps.
        while (g_changes == 0 && GetTickCount() - start < 3000) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            // Timers reach a thread as messages, so the loop above has to keep dispatching them;
            // the short sleep keeps the wait from using a whole processor.
            Sleep(20);
        }
        seen = g_changes;
        BackTableClose(ot, 0);
        BackTableClose(t, 0);
        BackFileClose(other);
        BackFileClose(mine);
        DestroyWindow(window);
    }).join();
    return seen;
}

TEST_F(StoreTest, AttachedWindowReceivesOtherSessionsChanges) {
    NewBook();
    ASSERT_TRUE(BackTableCreate(m_file, "Work", 256));
    BackTable t = BackTableOpen(m_file, "Work");
    ASSERT_EQ(BackDefineFields(t, kTitleRankRows, 2), 2);
    BackTableClose(t, 0);
    // Closed before the threads start, so the two handles opened there are the ones at work on the
    // book.
    BackFileClose(m_file);
    m_file = 0;
    // The run without an attached window is the control: it shows that the change in the second
    // run arrives because of BackFileAttachWindow and not by registering a callback alone.
    EXPECT_EQ(ChangesSeenOnFreshThread(m_path, false), 0);
    EXPECT_GT(ChangesSeenOnFreshThread(m_path, true), 0);
}

TEST_F(StoreTest, AttachingAWindowNeedsAWindowAndABook) {
    NewBook();
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(BackFileAttachWindow(window, m_file));
    EXPECT_EQ(ExpectStoreError(1, [&] { EXPECT_FALSE(BackFileAttachWindow(nullptr, m_file)); }), 1);
    // A number that was not handed out as a book handle gets the same error 1 as a missing window.
    EXPECT_EQ(ExpectStoreError(1, [&] { EXPECT_FALSE(BackFileAttachWindow(window, 12345)); }), 1);
    DestroyWindow(window);
    // The window's handle value is unchanged and not null, but the window is gone, so a check for
    // null alone would not be enough here.
    EXPECT_EQ(ExpectStoreError(1, [&] { EXPECT_FALSE(BackFileAttachWindow(window, m_file)); }), 1);
}

TEST_F(StoreTest, SessionsHoldAndLetGoOfBooks) {
    NewBook();
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    BackSession session = 0;
    ASSERT_EQ(BackSessionOpen(window, &session), 1);
    EXPECT_TRUE(BackSessionAttachFile(session, m_file));
    EXPECT_TRUE(BackSessionAttachFile(session, m_file)) << "holding twice is holding";
    EXPECT_TRUE(BackSessionDetachFile(session, m_file));
    // Holding is a state and not a count: after two attaches and one detach, a further detach
    // still succeeds.
    EXPECT_TRUE(BackSessionDetachFile(session, m_file)) << "letting go of what is not held is no failure";
    EXPECT_EQ(ExpectStoreError(1, [&] { EXPECT_FALSE(BackSessionAttachFile(session, 0)); }), 1);
    EXPECT_EQ(ExpectStoreError(1, [&] { EXPECT_FALSE(BackSessionAttachFile(-1, m_file)); }), 1);
    // A closed book's handle is no book any more, held or not.
    ASSERT_TRUE(BackSessionAttachFile(session, m_file));
    BackFileClose(m_file);
    // The old value is remembered because m_file is set to 0, and the stale handle is what the
    // next check passes in.
    BackFile closed = m_file;
    m_file = 0;
    EXPECT_EQ(ExpectStoreError(1, [&] { BackSessionDetachFile(session, closed); }), 1);
    BackSessionClose(session);
    m_file = CreateAndOpen(Fresh("Second.TS6"));
    ASSERT_GT(m_file, 0);
    // The book is freshly made and valid, so the error can come only from the session, which was
    // closed above.
    EXPECT_EQ(ExpectStoreError(1, [&] { BackSessionAttachFile(session, m_file); }), 1) << "a closed session";
    DestroyWindow(window);
}

// A book made for a session stays open for the open that follows; whatever comes instead lets
// it go, so the file is never held by a connection nobody has.
TEST_F(StoreTest, ABookMadeForASessionIsOpenedThroughItsMakerOrLetGo) {
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    BackSession session = 0;
    ASSERT_EQ(BackSessionOpen(window, &session), 1);
    // What happens next to a book that was just made for the session. In every case the book must
    // end up held by nobody.
    enum Next { OPEN_IT, OPEN_IT_READ_ONLY, DELETE_IT, OPEN_ANOTHER, CLOSE_SESSION };
    const struct {
        const char* name;
        Next next;
    } cases[] = {
        {"Opened.TS6", OPEN_IT},
        {"ReadOnly.TS6", OPEN_IT_READ_ONLY},
        {"Deleted.TS6", DELETE_IT},
        {"Passed.TS6", OPEN_ANOTHER},
        {"Dropped.TS6", CLOSE_SESSION},
    };
    std::string other = Fresh("Other.TS6");
    {
        TestVf vf(other);
        // Made with session 0 and before the cases run, so this book is there to be opened in
        // OPEN_ANOTHER without being the session's own new book.
        ASSERT_TRUE(BackFileCreate(nullptr, vf.get(), BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A CLOSE_SESSION case leaves session at 0, so any case placed after it needs a new one.
        if (!session) {
            ASSERT_EQ(BackSessionOpen(window, &session), 1);
        }
        std::string path = Fresh(c.name);
        TestVf vf(path);
        ASSERT_TRUE(BackFileCreate(nullptr, vf.get(), BACK_FORMAT_CURRENT, 0, session, nullptr, 1));
        switch (c.next) {
        case OPEN_IT:
        case OPEN_IT_READ_ONLY: {
            // 66 asks for reading and writing, 64 for reading. BackFileGetAccess reports the
            // outcome on another scale: 5 for the writable open and 2 for the read-only one.
            int access = c.next == OPEN_IT ? 66 : 64;
            BackFile file = BackFileOpenTagged(nullptr, 0, vf.get(), Tags(), session, nullptr, 5, access);
            ASSERT_GT(file, 0);
            EXPECT_EQ(BackFileGetFormat(file), (DWORD)BACK_FORMAT_CURRENT);
            EXPECT_EQ(BackFileGetAccess(file), c.next == OPEN_IT ? 5 : 2);
            if (c.next == OPEN_IT) {
                // What is written through it is in the file once the book is closed.
                EXPECT_TRUE(BackTableCreate(file, "Kept", 700));
                // Closed and opened again by path, so the table is read back from the file and not
                // from the connection that made the book.
                BackFileClose(file);
                file = Open(path);
                ASSERT_GT(file, 0);
                BackTable kept = BackTableOpen(file, "Kept");
                EXPECT_GT(kept, 0);
                if (kept > 0) BackTableClose(kept, 0);
            }
            BackFileClose(file);
            break;
        }
        case DELETE_IT:
            EXPECT_TRUE(BackFileDelete(nullptr, nullptr, vf.get()));
            EXPECT_FALSE(FileExists(path));
            // This goes on with the next case of the loop and skips the deletion below, since the
            // file is already gone.
            continue;
        case OPEN_ANOTHER: {
            // Opening a different book is the event that must make the session drop the one it has
            // just made; the file is then deleted below like the others.
            BackFile file = Open(other);
            ASSERT_GT(file, 0);
            BackFileClose(file);
            break;
        }
        case CLOSE_SESSION:
            BackSessionClose(session);
            session = 0;
            break;
        }
        // Nothing holds the book any more: its files go like any other file.
        for (const char* side : {"-wal", "-shm", ""}) {
            // SQLite's two side files may already be gone after a regular close, so each is
            // deleted only if it exists. On Windows the deletion fails while a connection still
            // has the file open, which is how a book that was not let go shows up.
            std::string file = path + side;
            if (FileExists(file)) {
                EXPECT_TRUE(DeleteFileA(file.c_str())) << file;
            }
        }
        EXPECT_FALSE(FileExists(path));
    }
    if (session) BackSessionClose(session);
    DestroyWindow(window);
}

// A new book is whole and sound on disk, and keeps what is written to it later in its log,
// made for a session or not: the journal its making used is not the one it keeps.
TEST_F(StoreTest, ANewBookIsSoundAndKeepsItsWritesInTheLog) {
    // The first answer of a pragma, read with SQLite directly.
    auto pragmaOf = [](const std::string& path, const char* pragma) {
        sqlite3* db = nullptr;
        std::string answer = "cannot open";
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, pragma, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                answer = (const char*)sqlite3_column_text(st, 0);
            else
                answer = sqlite3_errmsg(db);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return answer;
    };
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    BackSession session = 0;
    ASSERT_EQ(BackSessionOpen(window, &session), 1);
    for (BackSession maker : {(BackSession)0, session}) {
        SCOPED_TRACE(maker ? "made for a session" : "made on its own");
        std::string path = Fresh(maker ? "ForSession.TS6" : "OnItsOwn.TS6");
        TestVf vf(path);
        ASSERT_TRUE(BackFileCreate(nullptr, vf.get(), BACK_FORMAT_CURRENT, 0, maker, nullptr, 1));
        // Both books are opened through the session, although the first was made without one; the
        // checks that follow must come out the same for the two.
        BackFile file = BackFileOpenTagged(nullptr, 0, vf.get(), Tags(), session, nullptr, 5, 66);
        ASSERT_GT(file, 0);
        EXPECT_TRUE(BackTableCreate(file, "Later", 700));
        // The later write waits in the log while the book is open.
        EXPECT_TRUE(FileExists(path + "-wal"));
        // A "-journal" file belongs to SQLite's rollback journal. One lying here would mean that
        // the book still uses that mode instead of the log.
        EXPECT_FALSE(FileExists(path + "-journal"));
        BackFileClose(file);
        // The log mode is recorded in the database file itself, so a separate connection sees it
        // after the book is closed. integrity_check answers with the single row "ok" when it finds
        // nothing wrong.
        EXPECT_EQ(pragmaOf(path, "PRAGMA journal_mode"), "wal");
        EXPECT_EQ(pragmaOf(path, "PRAGMA integrity_check"), "ok");
    }
    BackSessionClose(session);
    DestroyWindow(window);
}

// ---- progress of index rebuilds

struct ProgressLog {
    std::vector<int> percents;
    HWND window = nullptr;
};
// Filled by RecordProgress. Tests put an empty log in its place before each step they measure, so
// that percents of an earlier rebuild do not mix in.
ProgressLog g_progress;

int RecordProgress(HWND window, INT_PTR, INT_PTR, int percent) {
    g_progress.window = window;
    g_progress.percents.push_back(percent);
    return 0;
}

// 0 first, never falling, 100 last and only there.
void ExpectOneWholeRebuild(const std::vector<int>& p) {
    // front and back need an entry, and a whole rebuild reports at least its start and its end;
    // with fewer than two the helper stops here.
    ASSERT_GE(p.size(), 2u);
    EXPECT_EQ(p.front(), 0);
    EXPECT_EQ(p.back(), 100);
    for (size_t i = 1; i < p.size(); ++i) EXPECT_LE(p[i - 1], p[i]) << "at " << i;
    // Repeated percents are allowed on the way, but 100 may not be among them: the loop stops one
    // short of the last entry, which was checked above.
    for (size_t i = 0; i + 1 < p.size(); ++i) EXPECT_LT(p[i], 100) << "at " << i;
}

TEST_F(StoreTest, IndexRebuildsReportTheirProgress) {
    NewBook();
    ASSERT_TRUE(BackTableCreate(m_file, "Work", 256));
    BackTable t = BackTableOpen(m_file, "Work");
    ASSERT_EQ(BackDefineFields(t, kTitleRankRows, 2), 2);
    HWND window = (HWND)(INT_PTR)0x1234;  // passed through, never used as a window by the store
    INT_PTR token = BackFileSetProgressHook(m_file, RecordProgress, window, nullptr);
    EXPECT_NE(token, 0);
    g_progress = ProgressLog();
    // A list of tie-breaking fields that ends in 0; with nothing before the 0 the index has no tie
    // fields.
    const WORD noTies[] = {0};
    ASSERT_TRUE(BackIndexDefine(t, 4, noTies));
    EXPECT_TRUE(g_progress.percents.empty()) << "an empty table has nothing to rebuild";

    ASSERT_TRUE(BackTableBeginWrite(t));
    for (int i = 0; i < 400; ++i) {
        BackRecord r = BackRecCreate(t);
        // 37 and 400 have no common factor, so the ranks 0 to 399 each occur once but in scrambled
        // order: 0, 37, 74 and so on, with i = 11 giving 407 % 400 = 7. The position of a rank in
        // the index is therefore known: rank 0 is first.
        int rank = (i * 37) % 400;
        BackFieldSet(r, 4, &rank, 1);
        BackFieldSet(r, 3, "x", -1);
        ASSERT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
    }
    ASSERT_TRUE(BackTableEndWrite(t, 1));
    EXPECT_TRUE(g_progress.percents.empty()) << "writes keep indexes current without a rebuild";

    // Ties now go by field 3, unlike the definition above, so the index has to be made again from
    // the 400 records.
    const WORD ties[] = {3, 0};
    ASSERT_TRUE(BackIndexDefine(t, 4, ties));
    ExpectOneWholeRebuild(g_progress.percents);
    EXPECT_GT(g_progress.percents.size(), 10u) << "a rebuild of 400 entries reports steps between";
    EXPECT_EQ(g_progress.window, window);

    // Making a deferred index current after changes is a rebuild too; a current one is not.
    BackIndexSetDeferred(t, 4, 1);
    // Position 1 is the record of rank 0. With the index deferred, changing its rank to 1000
    // leaves the index out of date until BackIndexEnsure.
    BackRecord r = BackRecOpenAt(t, 4, 1);
    ASSERT_GT(r, 0);
    int top = 1000;
    ASSERT_EQ(BackRecLock(r), 1);
    BackFieldSet(r, 4, &top, 1);
    ASSERT_TRUE(BackRecWrite(r, 1));
    BackRecClose(r, 0);
    g_progress = ProgressLog();
    BackIndexEnsure(t, 4);
    ExpectOneWholeRebuild(g_progress.percents);
    g_progress = ProgressLog();
    // Nothing was written since the last call, so the index is current and this one must not
    // report a rebuild.
    BackIndexEnsure(t, 4);
    EXPECT_TRUE(g_progress.percents.empty());
    // The record that was first is now last: 1000 is above the 399 left as the highest of the
    // others, which puts it at position 400.
    BackRecord last = BackRecOpenAt(t, 4, 400);
    ASSERT_GT(last, 0);
    EXPECT_EQ(*(const int*)BackFieldGet(last, 4, nullptr), 1000);
    BackRecClose(last, 0);

    // Without a hook nothing is called.
    EXPECT_NE(BackFileSetProgressHook(m_file, nullptr, nullptr, nullptr), 0);
    g_progress = ProgressLog();
    // Dropping the tie field changes the definition once more, so the same kind of rebuild runs,
    // this time with no hook to tell.
    ASSERT_TRUE(BackIndexDefine(t, 4, noTies));
    EXPECT_TRUE(g_progress.percents.empty());
    BackTableClose(t, 0);
    EXPECT_EQ(ExpectStoreError(1, [&] { EXPECT_EQ(BackFileSetProgressHook(0, RecordProgress, nullptr, nullptr), 0); }), 1);
}

// ---- new books

TEST_F(StoreTest, NewBookNamesAreChecked) {
    TestVf good(m_path);
    HWND window = nullptr;
    EXPECT_TRUE(BackFilePrepareNew(window, good.get(), 0, nullptr));
    // A zeroed file description and a null pointer are both refused with 68, the error for a name
    // that cannot be used.
    VIRTUALFILE invalid{};
    EXPECT_EQ(ExpectStoreError(68, [&] { EXPECT_FALSE(BackFilePrepareNew(window, &invalid, 0, nullptr)); }), 68);
    EXPECT_EQ(ExpectStoreError(68, [&] { EXPECT_FALSE(BackFilePrepareNew(window, nullptr, 0, nullptr)); }), 68);
    // The accepted name was only checked: preparing must not leave a file behind at that path.
    EXPECT_EQ(GetFileAttributesA(m_path.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing is made yet";
}

TEST_F(StoreTest, UntitledMarkIsKeptInTheBook) {
    NewBook();
    // A new book has no such row at all, so the mark is told by the row's presence as well as by
    // its value.
    EXPECT_EQ(RawQuery(m_path, "SELECT hex(value) FROM s_meta WHERE key='fresh'"), "(none)");
    EXPECT_TRUE(BackFileSetFlag(m_file, 0));
    Reopen();
    // The value is stored as four bytes, low byte first, so 01000000 is the number 1. It is read
    // after reopening, which shows that it was kept in the file.
    EXPECT_EQ(RawQuery(m_path, "SELECT hex(value) FROM s_meta WHERE key='fresh'"), "01000000");
    // Flag 0 is accepted and 5 is not, with error 1; the valid flag on a book that cannot be
    // written gets 44 further down.
    EXPECT_EQ(ExpectStoreError(1, [&] { EXPECT_FALSE(BackFileSetFlag(m_file, 5)); }), 1);
    BackFileClose(m_file);
    m_file = 0;
    SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_READONLY);
    m_file = Open(m_path);
    ASSERT_GT(m_file, 0);
    EXPECT_EQ(ExpectStoreError(44, [&] { EXPECT_FALSE(BackFileSetFlag(m_file, 0)); }), 44);
    BackFileClose(m_file);
    m_file = 0;
    SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// ---- plain OS files

TEST_F(StoreTest, OsFilesAreCreatedOpenedAndDeleted) {
    std::string path = Fresh("template.TS6");
    TestVf vf(path);
    ASSERT_TRUE(BackOsFileCreate(vf.get(), nullptr));
    HANDLE w = BackOsFileOpen(vf.get(), nullptr, 66);
    ASSERT_NE(w, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    // Seven bytes without the terminating zero, so the reads below must return exactly "content".
    EXPECT_TRUE(WriteFile(w, "content", 7, &n, nullptr));
    BackOsFileClose(w);

    // 64 and 0 both give a handle that reads and does not write. Each handle starts at the
    // beginning of the file, so both rounds see the whole content.
    for (int mode : {64, 0}) {
        HANDLE r = BackOsFileOpen(vf.get(), nullptr, mode);
        ASSERT_NE(r, INVALID_HANDLE_VALUE) << mode;
        char buf[16] = "";
        EXPECT_TRUE(ReadFile(r, buf, sizeof buf, &n, nullptr));
        EXPECT_EQ(std::string(buf, n), "content");
        EXPECT_FALSE(WriteFile(r, "x", 1, &n, nullptr)) << "a handle opened for reading does not write";
        BackOsFileClose(r);
    }
    ASSERT_TRUE(BackOsFileCreate(vf.get(), nullptr));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 0u) << "creating an existing file empties it";

    EXPECT_TRUE(BackOsFileDelete(vf.get(), nullptr));
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ExpectStoreError(18, [&] { EXPECT_FALSE(BackOsFileDelete(vf.get(), nullptr)); }), 18);
    // Starts as null so that the check below proves the failing call returned
    // INVALID_HANDLE_VALUE, the value the callers in these tests compare with.
    HANDLE h = nullptr;
    EXPECT_EQ(ExpectStoreError(18, [&] { h = BackOsFileOpen(vf.get(), nullptr, 64); }), 18);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    TestVf nowhere(m_dir.File("no such folder\\x.TS6"));
    // Here it is the folder that is missing. Creating a file reports 118, while opening or
    // deleting a missing file reports 18.
    EXPECT_EQ(ExpectStoreError(118, [&] { EXPECT_FALSE(BackOsFileCreate(nowhere.get(), nullptr)); }), 118);
    BackOsFileClose(INVALID_HANDLE_VALUE);  // closing nothing is harmless
}

TEST_F(StoreTest, OsFilesAreFoundAndMovedButNeverOverAnother) {
    std::string a = Fresh("export.tmp"), b = Fresh("export.txt");
    TestVf va(a), vb(b), folder(m_dir.File("sub"));
    ASSERT_TRUE(CreateDirectoryA(m_dir.File("sub").c_str(), nullptr));
    EXPECT_FALSE(BackOsFileExists(va.get(), nullptr));
    EXPECT_FALSE(BackOsFileExists(folder.get(), nullptr)) << "a folder is not a file";
    ASSERT_TRUE(BackOsFileCreate(va.get(), nullptr));
    EXPECT_TRUE(BackOsFileExists(va.get(), nullptr));

    EXPECT_TRUE(BackOsFileRename(va.get(), vb.get()));
    EXPECT_FALSE(BackOsFileExists(va.get(), nullptr));
    EXPECT_TRUE(BackOsFileExists(vb.get(), nullptr));
    // The first rename took the source away, so a second one finds nothing to move and gives 18,
    // although the target exists.
    EXPECT_EQ(ExpectStoreError(18, [&] { EXPECT_FALSE(BackOsFileRename(va.get(), vb.get())); }), 18);
    ASSERT_TRUE(BackOsFileCreate(va.get(), nullptr));
    EXPECT_EQ(ExpectStoreError(118, [&] { EXPECT_FALSE(BackOsFileRename(va.get(), vb.get())); }), 118)
        << "the existing target is kept";
    // The refused rename leaves the source where it was, so nothing is lost on either side.
    EXPECT_TRUE(BackOsFileExists(va.get(), nullptr));
    // A share mode of 0 keeps others from opening the file while this handle lives, and a rename
    // has to open it. That gives 89, apart from the missing source (18) and the taken target
    // (118).
    HANDLE held = CreateFileA(a.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    TestVf vc(Fresh("export.dat"));
    EXPECT_EQ(ExpectStoreError(89, [&] { EXPECT_FALSE(BackOsFileRename(va.get(), vc.get())); }), 89);
    CloseHandle(held);
    VIRTUALFILE empty{};
    EXPECT_EQ(ExpectStoreError(68, [&] { EXPECT_FALSE(BackOsFileExists(&empty, nullptr)); }), 68);
}

TEST_F(StoreTest, TemplateCopiesIntoANewBookThatOpens) {
    NewBook();
    ASSERT_TRUE(BackTableCreate(m_file, "Work", 256));
    // Only the main file is copied below. Closing the last connection makes SQLite move the log's
    // contents into it, so the book must be closed first or the copy could lack the new table.
    BackFileClose(m_file);
    m_file = 0;
    std::string copy = Fresh("New.TS6");
    TestVf from(m_path), to(copy);
    HANDLE src = BackOsFileOpen(from.get(), nullptr, 64);
    ASSERT_NE(src, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(BackOsFileCreate(to.get(), nullptr));
    HANDLE dst = BackOsFileOpen(to.get(), nullptr, 66);
    ASSERT_NE(dst, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(UtilCopyFileData(dst, copy.c_str(), src, m_path.c_str(), -1));
    // Both handles are closed before the copy is opened as a book, so neither is in the way of the
    // store's own access to the file.
    BackOsFileClose(dst);
    BackOsFileClose(src);
    BackFile f = Open(copy);
    ASSERT_GT(f, 0);
    BackTable t = BackTableOpen(f, "Work");
    EXPECT_GT(t, 0);
    BackTableClose(t, 0);
    BackFileClose(f);
}

// ---- section tables, the calendar profile, mail-in tables

TEST_F(StoreTest, SectionTablesKeepTheirNounLetterAndFlag) {
    NewBook();
    ASSERT_TRUE(BackSectionTableCreate(m_file, "Work", 256, "Appointment", "C", 0, 0));
    ASSERT_TRUE(BackSectionTableCreate(m_file, "Web", 2304, "URL", "U", 1, 0));
    // A different type and letter do not matter: the name alone decides, and it is taken.
    EXPECT_EQ(ExpectStoreError(87, [&] { EXPECT_FALSE(BackSectionTableCreate(m_file, "Work", 512, "", "P", 0, 0)); }), 87);
    EXPECT_TRUE(BackSectionTableCreate(m_file, "work", 512, "Appointment", "P", 0, 0)) << "names compare exactly";
    BackTable t = BackTableOpen(m_file, "Web");
    ASSERT_GT(t, 0);
    EXPECT_EQ(BackTableGetType(t), 2304u);
    // The number returned is that of the new field, and the first free one is 3.
    EXPECT_EQ(BackAddField(t, "Categories", 0x4606, 20), 3) << "a section table starts with fields 0-2 only";
    BackTableClose(t, 0);
    BackFileClose(m_file);
    m_file = 0;
    // The three columns are joined into one text. In SQL a null in any of them would make the
    // whole result null, so this also shows that none is left unset.
    EXPECT_EQ(RawQuery(m_path, "SELECT section_noun || '/' || section_letter || '/' || section_flag FROM s_table"
                               " WHERE name='Web'"), "URL/U/1");
    EXPECT_EQ(RawQuery(m_path, "SELECT section_noun || '/' || section_letter || '/' || section_flag FROM s_table"
                               " WHERE name='Work'"), "Appointment/C/0");
    EXPECT_EQ(RawQuery(m_path, "SELECT section_letter FROM s_table WHERE name='work'"), "P");
}

TEST_F(StoreTest, CalendarProfileBlockIsKeptWhole) {
    NewBook();
    // Filled with 0xcc beforehand, so the zeros expected below must have been written by the call
    // and for all 962 bytes.
    std::vector<BYTE> block(962, 0xcc);
    ASSERT_TRUE(BackTableReadDefaults(m_file, block.data()));
    EXPECT_EQ(block, std::vector<BYTE>(962, 0)) << "never written reads as zeros";
    // The pattern starts 1, 8, 15 and wraps at 256 (i = 36 gives 253, i = 37 gives 260, kept as
    // 4). Neighbouring bytes differ, so a block that is shifted or cut short cannot compare equal.
    for (size_t i = 0; i < block.size(); ++i) block[i] = (BYTE)(i * 7 + 1);
    ASSERT_TRUE(BackTableWriteDefaults(m_file, block.data()));
    Reopen();
    std::vector<BYTE> back(962, 0);
    ASSERT_TRUE(BackTableReadDefaults(m_file, back.data()));
    EXPECT_EQ(back, block);
    EXPECT_EQ(ExpectStoreError(1, [&] { EXPECT_FALSE(BackTableReadDefaults(0, back.data())); }), 1);
}

TEST_F(StoreTest, StandaloneBooksHaveNoMailInTables) {
    NewBook();
    UtilClearError();
    // 0 without an error means that there is no such table here; a bad book handle gives -1
    // together with error 1.
    EXPECT_EQ(BackOpenMailInTable(m_file, 1, "Inbox"), 0);
    EXPECT_FALSE(UtilIsErrorPending());
    EXPECT_EQ(ExpectStoreError(1, [&] { EXPECT_EQ(BackOpenMailInTable(777, 1, "Inbox"), -1); }), 1);
}

// ---- books of the earlier store version

// The sequence numbers of a table's records in natural order (index 0), walked one by one.
static std::vector<uint32_t> NaturalOrder(BackTable t) {
    std::vector<uint32_t> out;
    // The walk's position belongs to the table and not to the record, since NEXT is asked of the
    // table. Each record can therefore be closed before the next is opened. 0 ends the walk at the
    // last record and -1 on an error.
    for (BackRecord r = BackRecOpenAt(t, 0, BACK_POS_FIRST); r && r != -1; r = BackRecOpenAt(t, 0, BACK_POS_NEXT)) {
        // Field 0 holds the identity, whose first four bytes are the sequence number.
        out.push_back(*static_cast<const uint32_t*>(BackFieldGet(r, 0, nullptr)));
        BackRecClose(r, 0);
    }
    return out;
}

TEST_F(StoreTest, EarlierBooksAreUpgradedWhenOpenedForWriting) {
    NewBook();
    ASSERT_TRUE(BackTableCreate(m_file, "Old", 256));
    {
        // Given identities out of writing order: the natural order is theirs, not the rows'.
        BackTable t = BackTableOpen(m_file, "Old");
        // The rows are written in the order 30, 10, 20, so an order taken from the row ids would
        // differ from the one by identity, 10, 20, 30.
        for (uint32_t seq : {30u, 10u, 20u}) {
            uint32_t ident[2] = {seq, 7};
            BackRecord r = BackRecCreate(t);
            ASSERT_TRUE(BackFieldSet(r, 0, ident, 1));
            ASSERT_TRUE(BackRecWrite(r, 1));
            BackRecClose(r, 0);
        }
        BackTableClose(t, 0);
    }
    BackFileClose(m_file);
    m_file = 0;
    // The expected order before and after the upgrade. The SQL below turns each k0 back into an
    // identity by skipping its first byte and reversing each group of four: sequence 30 with tick
    // 7, kept high byte first as 0000001E 00000007, becomes 1E000000 07000000.
    const std::vector<uint32_t> natural = {10, 20, 30};
    // Takes the book back to the first version of the store's tables, whose natural order
    // was kept as index entries.
    RawExec(m_path,
            "INSERT INTO s_key (tid, kf, k, rid, item) SELECT tid, 0, k0, rid, 0 FROM s_rec;"
            "DROP VIEW s_key0; DROP INDEX s_rec_nat; ALTER TABLE s_rec ADD COLUMN ident BLOB;"
            // The identity in its stored byte order: sequence then tick, each low byte first.
            "UPDATE s_rec SET ident=unhex(substr(hex(k0), 9, 2) || substr(hex(k0), 7, 2) || substr(hex(k0), 5, 2)"
            " || substr(hex(k0), 3, 2) || substr(hex(k0), 17, 2) || substr(hex(k0), 15, 2) || substr(hex(k0), 13, 2)"
            " || substr(hex(k0), 11, 2));"
            "ALTER TABLE s_rec DROP COLUMN k0;"
            "CREATE INDEX s_rec_table ON s_rec (tid, rid);"
            "DROP TABLE s_log; CREATE TABLE s_log (seq INTEGER PRIMARY KEY, session INTEGER NOT NULL,"
            " tid INTEGER NOT NULL, rid INTEGER NOT NULL, idword INTEGER NOT NULL, op INTEGER NOT NULL);"
            "INSERT INTO s_log VALUES (41, 1, 1, 1, 1, 1);"
            // Record row ids came from AUTOINCREMENT, which had given up to 900.
            "INSERT INTO sqlite_sequence (name, seq) VALUES ('s_rec', 900);"
            "ALTER TABLE s_table DROP COLUMN section_noun; ALTER TABLE s_table DROP COLUMN section_letter;"
            "ALTER TABLE s_table DROP COLUMN section_flag; ALTER TABLE s_table DROP COLUMN attach_book;"
            "ALTER TABLE s_table DROP COLUMN attach_table; DROP INDEX s_rec_table;"
            "CREATE INDEX s_rec_ident ON s_rec (tid, ident); CREATE INDEX s_key_rid ON s_key (rid);"
            "PRAGMA user_version=1;");
    // Read only, it opens as it is.
    SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_READONLY);
    m_file = Open(m_path);
    ASSERT_GT(m_file, 0);
    BackTable t = BackTableOpen(m_file, "Old");
    ASSERT_GT(t, 0);
    EXPECT_EQ(NaturalOrder(t), natural);
    BackTableClose(t, 0);
    BackFileClose(m_file);
    m_file = 0;
    // Opening and reading the book must not have changed its version, since the file could not be
    // written.
    EXPECT_EQ(RawQuery(m_path, "SELECT user_version || '' FROM pragma_user_version"), "1");
    SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
    m_file = Open(m_path);
    ASSERT_GT(m_file, 0);
    // Read while the book is still open and before any table is, so the upgrade happens in opening
    // the book itself.
    EXPECT_EQ(RawQuery(m_path, "SELECT user_version || '' FROM pragma_user_version"), "10");
    EXPECT_EQ(RawQuery(m_path, "SELECT count(*) || '' FROM sqlite_master WHERE name='s_sched'"), "1");
    // The row that counted ids for AUTOINCREMENT is gone from SQLite's own table. The 900 it held
    // must still be honoured, which the last check of this test shows.
    EXPECT_EQ(RawQuery(m_path, "SELECT count(*) || '' FROM sqlite_sequence WHERE name='s_rec'"), "0");
    EXPECT_EQ(RawQuery(m_path, "SELECT group_concat(name) FROM pragma_table_info('s_rec')"), "rid,tid,ver,data,k0");
    EXPECT_EQ(RawQuery(m_path, "SELECT group_concat(name) FROM sqlite_master WHERE tbl_name='s_rec' AND type='index'"),
              "s_rec_nat");
    // SQLite lists the indexes it makes for keys with a null sql, so this counts only those made
    // by a CREATE INDEX; the earlier s_key_rid must be gone.
    EXPECT_EQ(RawQuery(m_path, "SELECT count(*) || '' FROM sqlite_master WHERE tbl_name='s_key' AND sql IS NOT NULL"
                               " AND type='index'"),
              "0");
    // The natural order now comes from the record rows, so the index entries that used to hold it
    // are removed and not kept twice.
    EXPECT_EQ(RawQuery(m_path, "SELECT count(*) || '' FROM s_key WHERE kf=0"), "0");
    EXPECT_TRUE(BackSectionTableCreate(m_file, "New", 512, "Appointment", "P", 0, 0));
    // Making the section table above adds to the log. The old row 41 must still be there as the
    // lowest, and the new entries must be numbered above it.
    EXPECT_EQ(RawQuery(m_path, "SELECT (min(seq) = 41 AND max(seq) > 41) || '' FROM s_log"), "1")
        << "the change log's numbering goes on for sessions that remember the last number";
    t = BackTableOpen(m_file, "Old");
    ASSERT_GT(t, 0);
    EXPECT_EQ(NaturalOrder(t), natural);
    EXPECT_EQ(BackIndexGetCount(t, 0), 3);
    // Looked up by its whole identity, sequence 20 and tick 7; among 10, 20, 30 it stands at
    // position 2.
    uint32_t second[2] = {20, 7};
    BackRecord r = BackRecFind(t, 0, second, 0);
    ASSERT_GT(r, 0);
    EXPECT_EQ(BackRecGetPos(r, 0), 2);
    BackRecClose(r, 0);
    // Written without a given identity. What counts here is the row id: the next after 900 is 901,
    // although the table holds just three rows.
    r = BackRecCreate(t);
    ASSERT_TRUE(BackRecWrite(r, 1));
    BackRecClose(r, 0);
    EXPECT_EQ(RawQuery(m_path, "SELECT max(rid) || '' FROM s_rec"), "901") << "no id given before is given again";
    BackTableClose(t, 0);
}

// The names (field 3) of a table's records in the order of its name index.
static std::vector<std::string> NamesInOrder(BackTable t) {
    std::vector<std::string> out;
    int count = 0;
    BackRecord* list = BackRecFindRange(t, 3, nullptr, nullptr, &count);
    // A null list and the error value -1 both end the loop before the list is read, which gives an
    // empty result.
    for (int i = 0; list && list != (BackRecord*)-1 && i < count; ++i)
        out.push_back((const char*)BackFieldGet(list[i], 3, nullptr));
    BackRecListFree(list);
    return out;
}

// A deleted record's row id is never given again, in the same session or after reopening,
// even when it was the highest.
TEST_F(StoreTest, RowIdsOfDeletedRecordsAreNotGivenAgain) {
    NewBook();
    const BackFieldRow rows[] = {{3, "Name", BACK_KIND_TEXT, 40}};
    BackTable t = NewTable("Cards", 256, rows, 1);
    ASSERT_GT(t, 0);
    // Hands back the open record; the caller closes it, also when the record was deleted in
    // between.
    auto add = [&] {
        BackRecord r = BackRecCreate(t);
        EXPECT_TRUE(BackFieldSet(r, 3, "Card", -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        return r;
    };
    auto rows_ = [&] {
        // Row ids are shown as distances from the table's lowest one, so the checks do not depend
        // on where numbering starts. The first record has to stay for this to hold, since it is
        // the zero point.
        return RawQuery(m_path, "SELECT group_concat(rid - (SELECT min(rid) FROM s_rec WHERE tid=c.tid), ',')"
                                " FROM (SELECT rid FROM s_rec WHERE tid=(SELECT tid FROM s_table WHERE name='Cards')"
                                " ORDER BY rid), (SELECT tid FROM s_table WHERE name='Cards') c");
    };
    BackRecord a = add(), b = add(), c = add();
    EXPECT_EQ(rows_(), "0,1,2");
    // c has the highest id, distance 2. An id chosen as highest plus one would give 2 again; the
    // next record must get 3.
    ASSERT_EQ(BackRecLock(c), 1);
    ASSERT_TRUE(BackRecDelete(c));
    BackRecClose(add(), 0);
    EXPECT_EQ(rows_(), "0,1,3") << "the deleted highest id is skipped";
    // Inside a bracket that is rolled back, the ids taken go back with it.
    ASSERT_TRUE(BackFileBeginWrite(m_file));
    BackRecClose(add(), 0);
    ASSERT_TRUE(BackFileEndWrite(m_file, 0));
    EXPECT_EQ(rows_(), "0,1,3");
    // The rolled-back record had taken distance 4, so the next one gets 4 and not 5: only ids that
    // were really kept count as given.
    BackRecord d = add();
    EXPECT_EQ(rows_(), "0,1,3,4");
    ASSERT_EQ(BackRecLock(d), 1);
    // d holds the highest id when it is deleted, and the book is closed right after. Nothing in
    // the record rows then tells that 4 was given, so the 5 expected after reopening needs a mark
    // kept in the book.
    ASSERT_TRUE(BackRecDelete(d));
    for (BackRecord r : {a, b, c, d}) BackRecClose(r, 0);
    BackTableClose(t, 0);
    BackFileClose(m_file);
    m_file = Open(m_path);
    ASSERT_GT(m_file, 0);
    t = BackTableOpen(m_file, "Cards");
    BackRecClose(add(), 0);
    EXPECT_EQ(rows_(), "0,1,3,5") << "the mark outlives the session";
    BackTableClose(t, 0);
}

// Rows written with the earlier layout (a 6-byte head per field) read as they were, and a
// record rewritten takes the present layout.
TEST_F(StoreTest, RowsOfTheEarlierLayoutStillRead) {
    NewBook();
    const BackFieldRow rows[] = {{3, "Name", BACK_KIND_TEXT, 40}, {300, "Note", BACK_KIND_TEXT, 200}};
    BackTable t = NewTable("Cards", 256, rows, 2);
    ASSERT_GT(t, 0);
    BackRecord r = BackRecCreate(t);
    ASSERT_TRUE(BackFieldSet(r, 3, "Alpha", -1));
    ASSERT_TRUE(BackRecWrite(r, 1));
    // The identity is copied out because the pointer leads into the record, which is closed next.
    // The same eight bytes go into the row made by hand, so the record keeps its place and can be
    // compared later.
    uint8_t ident[8];
    memcpy(ident, BackFieldGet(r, 0, nullptr), 8);
    BackRecClose(r, 0);
    BackTableClose(t, 0);
    BackFileClose(m_file);
    m_file = 0;
    // Field 0 (the identity), field 3 "Beta" and field 300 (above one byte) "Old note".
    auto head = [](int id, int n) {
        // The six bytes of a field head in hex: the field number low byte first, the length, then
        // three zeros. Field 300 is 0x012c, so head(300, 9) gives 2c0109000000.
        char h[16];
        snprintf(h, sizeof h, "%02x%02x%02x000000", id & 0xff, id >> 8, n);
        return std::string(h);
    };
    std::string hex = head(0, 8);
    for (uint8_t b : ident) {
        char h[3];
        snprintf(h, sizeof h, "%02x", b);
        hex += h;
    }
    // The lengths count the terminating zero: "Beta" is 4 + 1 = 5 bytes and "Old note" is 8 + 1 =
    // 9.
    hex += head(3, 5) + "4265746100" + head(300, 9) + "4f6c64206e6f746500";
    RawExec(m_path, ("UPDATE s_rec SET data=x'" + hex + "' WHERE tid=(SELECT tid FROM s_table WHERE name='Cards')").c_str());
    m_file = Open(m_path);
    ASSERT_GT(m_file, 0);
    t = BackTableOpen(m_file, "Cards");
    r = BackRecOpenAt(t, 0, BACK_POS_FIRST);
    ASSERT_GT(r, 0);
    EXPECT_EQ(memcmp(BackFieldGet(r, 0, nullptr), ident, 8), 0);
    EXPECT_STREQ((const char*)BackFieldGet(r, 3, nullptr), "Beta");
    EXPECT_STREQ((const char*)BackFieldGet(r, 300, nullptr), "Old note");
    ASSERT_EQ(BackRecLock(r), 1);
    // Only field 3 is changed. Field 300 must be carried over from the earlier layout when the row
    // is written anew, which is checked after reopening.
    ASSERT_TRUE(BackFieldSet(r, 3, "Gamma", -1));
    ASSERT_TRUE(BackRecWrite(r, 1));
    BackRecClose(r, 0);
    // In the earlier layout a row starts with the head of field 0, whose number gives two zero
    // bytes. A different start shows that the whole row was written again.
    EXPECT_NE(RawQuery(m_path, "SELECT hex(substr(data, 1, 2)) FROM s_rec WHERE tid=(SELECT tid FROM s_table"
                               " WHERE name='Cards')"),
              "0000")
        << "rewritten in the present layout";
    BackTableClose(t, 0);
    BackFileClose(m_file);
    m_file = Open(m_path);
    t = BackTableOpen(m_file, "Cards");
    r = BackRecOpenAt(t, 0, BACK_POS_FIRST);
    ASSERT_GT(r, 0);
    EXPECT_STREQ((const char*)BackFieldGet(r, 3, nullptr), "Gamma");
    EXPECT_STREQ((const char*)BackFieldGet(r, 300, nullptr), "Old note");
    BackRecClose(r, 0);
    BackTableClose(t, 0);
}

// A record's index entries are found again from its stored values when it is rewritten or
// deleted; entries made otherwise than they are made now must go all the same.
TEST_F(StoreTest, RewritingOrDeletingARecordTakesAllItsEntriesAway) {
    NewBook();
    const BackFieldRow rows[] = {
        {3, "Name", BACK_KIND_TEXT | BACK_TYPE_INDEXED, 40},
        {7, "Tags", BACK_KIND_TEXT | BACK_TYPE_LIST | BACK_TYPE_INDEXED, 40},
    };
    BackTable t = NewTable("Cards", 256, rows, 2);
    ASSERT_GT(t, 0);
    auto add = [&](const char* name, const char* tags) {
        BackRecord r = BackRecCreate(t);
        EXPECT_TRUE(BackFieldSet(r, 3, name, -1));
        EXPECT_TRUE(BackFieldSet(r, 7, tags, -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        return r;
    };
    auto entries = [&](int kf) {
        // The natural order (index 0) is kept in the record rows; the view shows it as entries.
        return RawQuery(m_path, (std::string("SELECT count(*) || '' FROM ") + (kf ? "s_key" : "s_key0") +
                                 " WHERE tid=(SELECT tid FROM s_table WHERE name='Cards') AND kf=" + std::to_string(kf))
                                    .c_str());
    };
    auto names = [&] { return NamesInOrder(t); };
    // A list value is a run of texts that each end in a zero, with one more zero at the end, which
    // the literal supplies itself. "Red\0Blue\0" is two items and "" is an empty list.
    BackRecord a = add("Alpha", "Red\0Blue\0"), b = add("Beta", "Green\0"), c = add("Gamma", "");
    EXPECT_EQ(entries(7), "4") << "two items, one item, and the empty list once";

    ASSERT_TRUE(BackFieldSet(a, 3, "Zulu", -1));
    ASSERT_TRUE(BackFieldSet(a, 7, "Blue\0", -1));
    ASSERT_TRUE(BackRecWrite(a, 1));
    EXPECT_EQ(names(), (std::vector<std::string>{"Beta", "Gamma", "Zulu"}));
    EXPECT_EQ(entries(3), "3");
    // The first record went from two tags to one, so the count falls from 4 to 3: Blue, Green and
    // the entry for the empty list.
    EXPECT_EQ(entries(7), "3");

    ASSERT_EQ(BackRecLock(b), 1);
    ASSERT_TRUE(BackRecDelete(b));
    // One of three records is gone, and each remaining one has a single entry in each of the three
    // indexes, natural order included.
    for (int kf : {0, 3, 7}) EXPECT_EQ(entries(kf), "2") << "index " << kf;
    // Counts entries whose record no longer exists, over all tables and indexes of the book.
    EXPECT_EQ(RawQuery(m_path, "SELECT count(*) || '' FROM s_key WHERE rid NOT IN (SELECT rid FROM s_rec)"), "0");

    // Zulu's name entry as an earlier sorting would have made it.
    RawExec(m_path, "UPDATE s_key SET k = k || x'02' WHERE kf=3 AND k=(SELECT max(k) FROM s_key WHERE kf=3)");
    // The stored name is still "Zulu", so the key worked out from it no longer matches the altered
    // entry. If removal relied on that key alone, the old entry would stay and the count below
    // would be 3.
    ASSERT_TRUE(BackFieldSet(a, 3, "Alpha", -1));
    ASSERT_TRUE(BackRecWrite(a, 1));
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "Gamma"}));
    EXPECT_EQ(entries(3), "2");

    for (BackRecord r : {a, b, c}) BackRecClose(r, 0);
    BackTableClose(t, 0);
}

// A write that fails inside a bracket takes back only its own changes (its record row or
// the row's earlier contents, its index entries, its sequence number, its change for other
// sessions); the bracket's other writes stay. The name index refuses the entries of records
// holding "Refused": they are written after the record's row and its old entries' removal.
TEST_F(StoreTest, AFailedWriteInsideABracketUndoesOnlyItself) {
    NewBook();
    const BackFieldRow rows[] = {{3, "Name", BACK_KIND_TEXT | BACK_TYPE_INDEXED, 40}};
    BackTable t = NewTable("Cards", 256, rows, 1);
    ASSERT_GT(t, 0);
    // Makes the record without writing it, so the tests decide when and inside which bracket the
    // write happens.
    auto card = [&](const char* name) {
        BackRecord r = BackRecCreate(t);
        EXPECT_TRUE(BackFieldSet(r, 3, name, -1));
        return r;
    };
    auto write = [&](BackRecord r) {
        UtilClearError();
        // With the trap set, a refused write comes back as FALSE instead of an exception, and the
        // hit count shows that the error was raised once. The pending error is cleared so that it
        // does not reach the next write.
        UtilTrap trap(1);
        BOOL ok = BackRecWrite(r, 1);
        EXPECT_EQ(trap.Hits(), ok ? 0 : 1) << "a failed write raises its error";
        UtilClearError();
        return ok;
    };
    auto names = [&] { return NamesInOrder(t); };
    auto seqOf = [](BackRecord r) { return *static_cast<const uint32_t*>(BackFieldGet(r, 0, nullptr)); };
    BackRecord first = card("First"), second = card("Second");
    ASSERT_TRUE(write(first));
    ASSERT_TRUE(write(second));
    // The trigger looks at the record's row when a name entry is inserted, so the row must already
    // hold the new contents for the refusal to happen. By then there is something to take back,
    // which is the case under test.
    RawExec(m_path,
            "CREATE TRIGGER refuse BEFORE INSERT ON s_key"
            " WHEN NEW.kf=3 AND (SELECT instr(data, CAST('Refused' AS BLOB)) FROM s_rec WHERE rid=NEW.rid) > 0"
            " BEGIN SELECT RAISE(ABORT, 'refused'); END;");

    ASSERT_TRUE(BackTableBeginWrite(t));
    BackRecord keptA = card("Kept A"), refused = card("Refused"), keptB = card("Kept B");
    EXPECT_TRUE(write(keptA));
    EXPECT_FALSE(write(refused));
    // The second kind of failure: a record that is already stored. Its row has been overwritten
    // and its old entry removed when the refusal comes, and both must return.
    ASSERT_TRUE(BackFieldSet(second, 3, "Refused too", -1));
    EXPECT_FALSE(write(second));
    EXPECT_TRUE(write(keptB));
    ASSERT_TRUE(BackTableEndWrite(t, 1));
    // After the first byte come two numbers, low byte first: 03000000 is the first sequence
    // number, 3, and 02000000 the length of the run, 2. A trace of either failed write would
    // change this row.
    EXPECT_EQ(RawQuery(m_path, "SELECT hex(changes) FROM s_log ORDER BY seq DESC LIMIT 1"), "010300000002000000")
        << "the two kept writes (numbers 3 and 4), one run in one row for the bracket";

    // The new record goes back to being unstored, so it can be written again later, as happens
    // below outside the bracket.
    EXPECT_FALSE(BackRecIsStored(refused));
    EXPECT_TRUE(BackRecIsModified(second)) << "the handle keeps its unsaved change";
    EXPECT_EQ(names(), (std::vector<std::string>{"First", "Kept A", "Kept B", "Second"}));
    // First, Second and Kept A took 1, 2 and 3. The refused record took 4 and gave it back, so
    // Kept B has 4 and the next number is 5.
    EXPECT_EQ(seqOf(keptB), 4u) << "the number the failed write took is free again";
    EXPECT_EQ(RawQuery(m_path, "SELECT next_seq || '' FROM s_table WHERE name='Cards'"), "5");
    EXPECT_EQ(RawQuery(m_path, "SELECT count(*) || '' FROM s_rec"), "4");
    EXPECT_EQ(RawQuery(m_path, "SELECT count(*) || '' FROM s_key0"), "4") << "natural order";
    EXPECT_EQ(RawQuery(m_path, "SELECT count(*) || '' FROM s_key WHERE kf=3"), "4");
    EXPECT_EQ(RawQuery(m_path, "SELECT count(*) || '' FROM s_key WHERE rid NOT IN (SELECT rid FROM s_rec)"), "0");
    // Searches the stored data itself: neither the new record nor the overwritten contents of the
    // second one may have stayed behind.
    EXPECT_EQ(RawQuery(m_path, "SELECT count(*) || '' FROM s_rec WHERE instr(data, CAST('Refused' AS BLOB)) > 0"), "0");
    BackRecRevert(second);
    // The revert takes the value from the stored row, so it also shows that the row's earlier
    // contents were put back.
    EXPECT_STREQ((const char*)BackFieldGet(second, 3, nullptr), "Second");

    // Outside a bracket the failed write is its own transaction.
    EXPECT_FALSE(write(refused));
    EXPECT_FALSE(BackRecIsStored(refused));
    // The same counts as after the bracket: with no bracket around it, the failed write still
    // leaves neither a row nor a used sequence number.
    EXPECT_EQ(RawQuery(m_path, "SELECT count(*) || '' FROM s_rec"), "4");
    EXPECT_EQ(RawQuery(m_path, "SELECT next_seq || '' FROM s_table WHERE name='Cards'"), "5");
    for (BackRecord r : {first, second, keptA, refused, keptB}) BackRecClose(r, 0);
    BackTableClose(t, 0);
}

}  // namespace

namespace {

// ---- text keys made again when the system sorts otherwise than when they were made

std::vector<std::string> TitlesByIndex(BackTable t, int field) {
    // The order comes from the index of the given field, while the texts returned are those of
    // field 3.
    std::vector<std::string> out;
    int count = 0;
    BackRecord* list = BackRecFindRange(t, field, nullptr, nullptr, &count);
    if (list == (BackRecord*)-1) return out;
    for (int i = 0; i < count; ++i) out.push_back((const char*)BackFieldGet(list[i], 3, nullptr));
    BackRecListFree(list);
    return out;
}

TEST_F(StoreTest, TextKeysAreMadeAgainWhenTheSystemSortsOtherwise) {
    NewBook();
    ASSERT_TRUE(BackTableCreate(m_file, "Names", 1024));
    BackTable t = BackTableOpen(m_file, "Names");
    const BackFieldRow rows[] = {{3, "Name", BACK_KIND_TEXT | BACK_TYPE_INDEXED, 40}};
    ASSERT_EQ(BackDefineFields(t, rows, 1), 1);
    for (const char* name : {"beta", "Alpha", "gamma"}) {
        BackRecord r = BackRecCreate(t);
        BackFieldSet(r, 3, name, -1);
        ASSERT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
    }
    BackTableClose(t, 0);
    BackFileClose(m_file);
    m_file = 0;
    // Keys as another system might have made them: here, in the reverse order of writing.
    RawExec(m_path,
            "UPDATE s_key SET k = CAST(printf('%c%08d', 16, 1000000 - rid) AS BLOB) WHERE kf=3;"
            "UPDATE s_meta SET value='0:0' WHERE key='collation';");
    // The order this system's sorting must give. Before that, the keys made above sort by 1000000
    // minus the row id, so a record written later gets a smaller key.
    const std::vector<std::string> sorted = {"Alpha", "beta", "gamma"};
    {
        // A book that cannot be written keeps its keys.
        SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_READONLY);
        BackFile f = Open(m_path);
        ASSERT_GT(f, 0);
        BackTable rt = BackTableOpen(f, "Names");
        // Written as beta, Alpha, gamma, the records have rising row ids and falling keys; ids 1,
        // 2, 3 would give 999999, 999998, 999997. Reading by index therefore returns them
        // backwards, which proves that the stored keys were used as they are.
        EXPECT_EQ(TitlesByIndex(rt, 3), (std::vector<std::string>{"gamma", "Alpha", "beta"}));
        BackTableClose(rt, 0);
        BackFileClose(f);
        SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    m_file = Open(m_path);
    ASSERT_GT(m_file, 0);
    // Set between opening the book and opening the table, because the keys are made again when the
    // table is opened and the hook has to be in place by then.
    ASSERT_NE(BackFileSetProgressHook(m_file, RecordProgress, nullptr, nullptr), 0);
    g_progress = ProgressLog();
    t = BackTableOpen(m_file, "Names");
    ASSERT_GT(t, 0);
    // Opening the table alone brings about one complete rebuild, with no call from the test to ask
    // for it.
    ExpectOneWholeRebuild(g_progress.percents);
    EXPECT_EQ(TitlesByIndex(t, 3), sorted);
    BackTableClose(t, 0);
    // The mark must be replaced along with the keys. If it stayed, the keys would look foreign at
    // the next opening and be made again each time.
    EXPECT_NE(RawQuery(m_path, "SELECT value FROM s_meta WHERE key='collation'"), "0:0");

    Reopen();
    // The hook is set anew on the reopened book, so the empty log below means that no rebuild ran
    // and not that nobody was listening.
    ASSERT_NE(BackFileSetProgressHook(m_file, RecordProgress, nullptr, nullptr), 0);
    g_progress = ProgressLog();
    t = BackTableOpen(m_file, "Names");
    EXPECT_TRUE(g_progress.percents.empty()) << "keys made on this system are kept";
    EXPECT_EQ(TitlesByIndex(t, 3), sorted);
    BackTableClose(t, 0);
}

}  // namespace
