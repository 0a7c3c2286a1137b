// The lock file beside a book lives while some program has the book open and goes with the
// last handle on it, so that no ".lck" file stays behind a closed book; while another
// program still has the book, the file stays and keeps guarding its records.
#include "store_fixture.h"
#include "writer_process.h"

namespace {

TEST_F(StoreTest, TheLockFileLastsWhileAHandleHoldsTheBookAndGoesWithTheLast) {
    const std::string lock = m_path + ".lck";
    NewBook();
    EXPECT_TRUE(FileExists(lock)) << "an open book has its lock file";
    BackFile second = Open(m_path);
    ASSERT_GT(second, 0);
    BackFileClose(m_file);
    m_file = 0;
    EXPECT_TRUE(FileExists(lock)) << "the second handle still has the book open";
    BackFileClose(second);
    EXPECT_FALSE(FileExists(lock)) << "the last handle took it away";
    // Opened again: made anew, and gone again with the close.
    m_file = Open(m_path);
    ASSERT_GT(m_file, 0);
    EXPECT_TRUE(FileExists(lock));
    BackFileClose(m_file);
    m_file = 0;
    EXPECT_FALSE(FileExists(lock));
}

TEST_F(StoreTest, AnotherProgramThatHasTheBookKeepsItsLockFileGuarding) {
    const std::string lock = m_path + ".lck";
    NewBook();
    BackTable t = NewTable("Work", 256, kIndexedTitleRows, 1);
    ASSERT_GT(t, 0);
    BackRecord first = BackRecCreate(t);
    BackFieldSet(first, 3, "first", -1);
    ASSERT_TRUE(BackRecWrite(first, 1));
    BackRecClose(first, 0);
    BackTableClose(t, 0);

    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, WriterReadyEventName(GetCurrentProcessId()).c_str());
    {
        Writer w(StartWriter(m_path, "hold"));
        ASSERT_NE(w.get(), nullptr);
        ASSERT_EQ(WaitForSingleObject(ready, 30000), WAIT_OBJECT_0);
        BackFileClose(m_file);
        m_file = 0;
        EXPECT_TRUE(FileExists(lock)) << "the running writer still has the book";
        // Opened again here, the book's record that the writer holds is still in use.
        m_file = Open(m_path);
        ASSERT_GT(m_file, 0);
        t = BackTableOpen(m_file, "Work");
        ASSERT_GT(t, 0);
        first = BackRecOpenAt(t, 0, 1);
        ASSERT_GT(first, 0);
        EXPECT_EQ(BackRecLock(first), 2) << "the lock file is still the one the writer holds";
        BackRecClose(first, 0);
        BackTableClose(t, 0);
        BackFileClose(m_file);
        m_file = 0;
        EXPECT_TRUE(FileExists(lock));
    }
    // The killed writer could not take its lock file away; the next last handle does.
    m_file = Open(m_path);
    ASSERT_GT(m_file, 0);
    BackFileClose(m_file);
    m_file = 0;
    EXPECT_FALSE(FileExists(lock));
    CloseHandle(ready);
}

}  // namespace
