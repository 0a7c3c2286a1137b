// Two processes on one book: an entry locked by one is "in use by another user" for the
// other, committed changes reach the other's change callback, and a killed process leaves
// no lock behind.
#include "store_fixture.h"
#include "writer_process.h"

namespace {

struct Seen {
    int calls = 0;
    int lastEvent = 0;
    BackTable table = 0;
};

// The user pointer is the one given to BackTableSetNotify, so the Seen it points to has to stay
// alive while the notification is set.
int OnChange(HWND, INT_PTR table, int event, long, void* user, int) {
    Seen* seen = static_cast<Seen*>(user);
    ++seen->calls;
    seen->lastEvent = event;
    seen->table = table;
    return 1;
}

// Runs this thread's messages until done() or the time is up; answers the time taken.
template <class F>
DWORD PumpUntil(DWORD limit, F&& done) {
    DWORD start = GetTickCount();
    // done() is asked before any message is run, so a condition that already holds returns at
    // once. The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to
    // 0x10 gives 32 ms.
    while (!done() && GetTickCount() - start < limit) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(20);
    }
    return GetTickCount() - start;
}

TEST_F(StoreTest, SecondProcessSeesLocksAndChangesAndNoLockOutlivesIt) {
    NewBook();
    BackTable t = NewTable("Work", 256, kIndexedTitleRows, 1);
    ASSERT_GT(t, 0);
    BackRecord first = BackRecCreate(t);
    BackFieldSet(first, 3, "first", -1);
    ASSERT_TRUE(BackRecWrite(first, 1));
    ASSERT_TRUE(BackWindowInit(nullptr, 0));
    Seen seen;
    ASSERT_EQ(BackTableSetNotify(t, OnChange, nullptr, &seen), 1);
    EXPECT_FALSE(BackTableRefresh(t)) << "own changes are not reported";
    EXPECT_EQ(seen.calls, 0);

    // Made before the writer starts, because the writer only opens the event by name and carries
    // on without signalling if it is not there. Manual reset keeps it set until it is closed.
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, WriterReadyEventName(GetCurrentProcessId()).c_str());
    {
        // The inner block bounds the writer's life: its destructor kills the process and waits for
        // it to end, so the lock after the block is tried only once the process is gone.
        Writer w(StartWriter(m_path, "hold"));
        ASSERT_NE(w.get(), nullptr);
        ASSERT_EQ(WaitForSingleObject(ready, 30000), WAIT_OBJECT_0);
        // The writer commits before it sets the event, so the change is already in the book and
        // only its delivery through this thread's messages is timed. A callback after 3 seconds
        // would still be counted but fail the 2500 ms check.
        DWORD took = PumpUntil(5000, [&] { return seen.calls > 0; });
        EXPECT_GT(seen.calls, 0) << "the other process's commit reached the callback";
        EXPECT_LE(took, 2500u);
        EXPECT_EQ(seen.lastEvent, 1);
        EXPECT_EQ(seen.table, t);
        // Two entries: "first" from this process and the one the writer added in its "hold" mode.
        EXPECT_EQ(BackIndexGetCount(t, 3), 2);
        // The writer locks the first record before adding its own, when this entry is the only one
        // in the table.
        EXPECT_EQ(BackRecLock(first), 2) << "in use by another user";
        EXPECT_FALSE(BackRecIsLocked(first));
        EXPECT_EQ(ExpectStoreError(85, [&] { BackRecDelete(first); }), 85);
    }
    EXPECT_EQ(BackRecLock(first), 1) << "the killed process left no lock";
    BackRecUnlock(first);
    CloseHandle(ready);
    BackRecClose(first, 0);
    BackTableClose(t, 0);
}

// Comparing code and id together lets one vector comparison check the content, number and order of
// the callbacks.
struct Event {
    int event;
    long id;
    bool operator==(const Event& o) const { return event == o.event && id == o.id; }
};

int RecordEvent(HWND, INT_PTR, int event, long id, void* user, int) {
    static_cast<std::vector<Event>*>(user)->push_back(Event{event, id});
    return 1;
}

// Another session of the book hears of every change one by one, in order, however the
// changes were gathered in the log.
TEST_F(StoreTest, AnotherSessionHearsEachChangeOfABracket) {
    NewBook();
    BackTable t = NewTable("Work", 256, kIndexedTitleRows, 1);
    ASSERT_GT(t, 0);
    BackFile other = Open(m_path);
    ASSERT_GT(other, 0);
    BackTable ot = BackTableOpen(other, "Work");
    std::vector<Event> heard;
    ASSERT_EQ(BackTableSetNotify(ot, RecordEvent, nullptr, &heard), 1);

    // The first number of field 0 comes back as the id in the callback, so the caller picks the
    // ids it will look for. The record is returned open and the caller closes it.
    auto add = [&](uint32_t seq) {
        BackRecord r = BackRecCreate(t);
        uint32_t ident[2] = {seq, 9};
        EXPECT_TRUE(BackFieldSet(r, 0, ident, 1));
        EXPECT_TRUE(BackFieldSet(r, 3, "x", -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        return r;
    };
    ASSERT_TRUE(BackFileBeginWrite(m_file));
    // The step from 12 to 40 breaks the run of ids, so a report that merely counted on from 10
    // would give 13 here and fail.
    BackRecord a = add(10), b = add(11), c = add(12), d = add(40);
    ASSERT_EQ(BackRecLock(b), 1);
    // Entry 11 is made and deleted inside one bracket, yet both events must be heard; cancelling
    // them against each other would fail the comparison.
    ASSERT_TRUE(BackRecDelete(b));
    ASSERT_TRUE(BackFileEndWrite(m_file, 1));
    BackRecord e = add(13);  // a write of its own, outside the bracket

    // No messages are pumped in this test: the refresh itself makes the callbacks, so the list is
    // complete when it returns.
    EXPECT_TRUE(BackTableRefresh(ot));
    const std::vector<Event> expected = {{1, 10}, {1, 11}, {1, 12}, {1, 40}, {2, 11}, {1, 13}};
    EXPECT_EQ(heard, expected);
    // Five entries were added and one deleted.
    EXPECT_EQ(BackIndexGetCount(ot, 0), 4);
    for (BackRecord r : {a, b, c, d, e}) BackRecClose(r, 0);
    BackTableClose(ot, 0);
    BackFileClose(other);
    BackTableClose(t, 0);
}

// Exit code of a writer that tried to open the book: 6 opened, 5 refused as in use.
DWORD TryOpenInOtherProcess(const std::string& path) { return Writer(StartWriter(path, "open")).ExitCode(); }

TEST_F(StoreTest, ExclusiveLockKeepsOtherSessionsOut) {
    NewBook();
    BackFile second = Open(m_path);
    ASSERT_GT(second, 0);
    EXPECT_EQ(ExpectStoreError(89, [&] { EXPECT_EQ(BackFileLockExclusive(m_file), 0); }), 89)
        << "refused while another handle has the book open";
    BackFileClose(second);
    // ExitCode waits for the child to end, so its own hold on the book is over before the
    // exclusive lock is asked for.
    EXPECT_EQ(TryOpenInOtherProcess(m_path), 6u);
    ASSERT_EQ(BackFileLockExclusive(m_file), 1);
    // The lock also refuses a second handle in the process that owns it, not just other processes.
    EXPECT_EQ(ExpectStoreError(89, [&] { EXPECT_EQ(Open(m_path), 0); }), 89);
    EXPECT_EQ(TryOpenInOtherProcess(m_path), 5u);
    BackFileUnlockExclusive(m_file);
    EXPECT_EQ(TryOpenInOtherProcess(m_path), 6u);
    second = Open(m_path);
    EXPECT_GT(second, 0);
    BackFileClose(second);
}

}  // namespace

namespace {

// No fixture is used, so these answers must not depend on a book opened by the test.
TEST(StoreEnvironment, AStandaloneStoreAnswersForItself) {
    EXPECT_EQ(BackGetStoreMode(), 2);
    struct Case {
        BOOL (*ask)(int);
        int n;
        BOOL expected;
    } cases[] = {
        {BackServiceAvailable, 2, TRUE},  {BackServiceAvailable, 3, TRUE},  {BackServiceAvailable, 4, TRUE},
        {BackServiceAvailable, 6, FALSE}, {BackServiceAvailable, 7, FALSE}, {BackFeatureAvailable, 1, FALSE},
        {BackFeatureAvailable, 3, FALSE}, {BackFeatureAvailable, 5, FALSE}, {BackFeatureAvailable, 6, FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(c.ask(c.n), c.expected) << c.n;
    EXPECT_TRUE(BackHasAddressSection());
    EXPECT_FALSE(BackRestrictSections());
    EXPECT_FALSE(BackAddressBookIsExternal());
    char dir[MAX_PATH];
    EXPECT_TRUE(BackDataDirGet(nullptr, dir, sizeof dir));
    EXPECT_NE(GetFileAttributesA(dir), INVALID_FILE_ATTRIBUTES) << dir;
    char user[256];
    ASSERT_NE(BackGetUserName(user), nullptr);
    EXPECT_NE(user[0], 0);
}

}  // namespace
