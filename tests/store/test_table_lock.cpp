// Reserving a table: granted only while no other session has it open (another process, or
// another book handle of this process), keeps every other session from opening it, and ends
// with the handle it was taken through.
#include "store_fixture.h"
#include "writer_process.h"

#include <stdlib.h>

#include <string>

namespace {

const char kChildBook[] = "TES_STORE_TABLE_CHILD_BOOK";
const char kChildMode[] = "TES_STORE_TABLE_CHILD_MODE";
const char kChildParent[] = "TES_STORE_TABLE_CHILD_PARENT";

std::string ReadyEventName(DWORD parent) { return "TesStoreTableReady-" + std::to_string(parent); }

// Starts this test program as a second session on the book: "hold" keeps table "Work" open
// until the test is done, "open" tries to open it and answers by exit code.
HANDLE StartChild(const std::string& book, const char* mode) {
    return StartChildTest("StoreTableChild.Run", {{kChildBook, book},
                                                  {kChildMode, mode},
                                                  {kChildParent, std::to_string(GetCurrentProcessId())}});
}

TEST(StoreTableChild, Run) {
    const char* book = getenv(kChildBook);
    const char* mode = getenv(kChildMode);
    if (!book || !mode) GTEST_SKIP() << "started only as a second session";
    DWORD parent = (DWORD)atol(getenv(kChildParent));
    ASSERT_TRUE(BackInit());
    TestVf vf(book);
    const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
    BackFile f = BackFileOpenConvert(nullptr, 0, vf.get(), tags, 0, nullptr, 5, 66, nullptr);
    ASSERT_GT(f, 0);
    std::string m = mode;
    if (m == "open") {
        // 6 opened, 5 refused as in use, 7 anything else.
        UtilTrap trap(89);
        BackTable t = BackTableOpen(f, "Work");
        TerminateProcess(GetCurrentProcess(), t > 0 ? 6 : trap.Hits() ? 5 : 7);
    }
    BackTable t = BackTableOpen(f, "Work");
    ASSERT_GT(t, 0);
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, ReadyEventName(parent).c_str());
    if (ready) SetEvent(ready);
    HANDLE owner = OpenProcess(SYNCHRONIZE, FALSE, parent);
    WaitForSingleObject(owner, 60000);
    TerminateProcess(GetCurrentProcess(), 4);
}

DWORD TryOpenTableElsewhere(const std::string& path) { return Writer(StartChild(path, "open")).ExitCode(); }

class TableLockTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        NewBook();
        ASSERT_TRUE(BackTableCreate(m_file, "Work", 256));
        ASSERT_TRUE(BackTableCreate(m_file, "Home", 256));
    }
};

TEST_F(TableLockTest, NotGrantedWhileAnotherProcessHasTheTableOpen) {
    BackTable t = BackTableOpen(m_file, "Work");
    ASSERT_GT(t, 0);
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, ReadyEventName(GetCurrentProcessId()).c_str());
    {
        Writer w(StartChild(m_path, "hold"));
        ASSERT_NE(w.get(), nullptr);
        ASSERT_EQ(WaitForSingleObject(ready, 30000), WAIT_OBJECT_0);
        UtilClearError();
        EXPECT_FALSE(BackTableLockExclusive(t));
        EXPECT_FALSE(UtilIsErrorPending()) << "a refusal is an answer, not an error";
        BackTable home = BackTableOpen(m_file, "Home");
        EXPECT_TRUE(BackTableLockExclusive(home)) << "other tables are free";
        BackTableClose(home, 0);
    }
    EXPECT_TRUE(BackTableLockExclusive(t)) << "the killed process left nothing open";
    CloseHandle(ready);
    BackTableClose(t, 0);
}

TEST_F(TableLockTest, KeepsOtherSessionsOutUntilItsHandleCloses) {
    BackTable section = BackTableOpen(m_file, "Work");  // the section's own handle
    ASSERT_GT(section, 0);
    EXPECT_EQ(TryOpenTableElsewhere(m_path), 6u);
    BackTable reserved = BackTableOpen(m_file, "Work");
    ASSERT_EQ(reserved, section) << "one table object per book handle";
    ASSERT_TRUE(BackTableLockExclusive(reserved));
    EXPECT_TRUE(BackTableLockExclusive(reserved)) << "asking again changes nothing";
    EXPECT_EQ(TryOpenTableElsewhere(m_path), 5u);
    EXPECT_EQ(TryOpenTableElsewhere(m_path), 5u);

    // This session goes on using the table; another handle of this process is another session.
    BackTable again = BackTableOpen(m_file, "Work");
    EXPECT_EQ(again, section);
    BackTableClose(again, 0);
    EXPECT_EQ(TryOpenTableElsewhere(m_path), 5u) << "closing a later reference keeps the reservation";
    BackFile second = Open(m_path);
    ASSERT_GT(second, 0);
    EXPECT_EQ(ExpectStoreError(89, [&] { EXPECT_EQ(BackTableOpen(second, "Work"), -1); }), 89);
    BackTable home = BackTableOpen(second, "Home");
    EXPECT_GT(home, 0);
    BackTableClose(home, 0);

    BackTableClose(reserved, 0);
    EXPECT_EQ(TryOpenTableElsewhere(m_path), 6u) << "the reservation ended with its handle";
    BackTable other = BackTableOpen(second, "Work");
    ASSERT_GT(other, 0);
    EXPECT_FALSE(BackTableLockExclusive(section)) << "the second book handle has it open";
    BackTableClose(other, 0);
    EXPECT_TRUE(BackTableLockExclusive(section));
    BackFileClose(second);
    BackTableClose(section, 0);
    EXPECT_EQ(TryOpenTableElsewhere(m_path), 6u);
}

TEST_F(TableLockTest, ClosingTheBookEndsItsReservations) {
    BackTable t = BackTableOpen(m_file, "Work");
    ASSERT_TRUE(BackTableLockExclusive(t));
    EXPECT_EQ(TryOpenTableElsewhere(m_path), 5u);
    BackFile second = Open(m_path);  // keeps the book's lock file open in this process
    ASSERT_GT(second, 0);
    BackFileClose(m_file);  // its table handle still open
    m_file = second;
    EXPECT_EQ(TryOpenTableElsewhere(m_path), 6u);
    BackTable again = BackTableOpen(second, "Work");
    EXPECT_GT(again, 0) << "nothing is left reserved in this process either";
    EXPECT_TRUE(BackTableLockExclusive(again));
    BackTableClose(again, 0);
}

}  // namespace
