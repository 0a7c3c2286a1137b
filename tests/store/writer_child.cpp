// The writer process of the crash and session tests: does what its mode says to a book and
// is killed by the test, or ends itself when the test that started it is gone.
#include "store_fixture.h"
#include "writer_process.h"

#include <stdio.h>
#include <stdlib.h>

#include <string>

namespace {

DWORD GetParentId() {
    const char* id = getenv("TES_STORE_WRITER_PARENT");
    return id ? (DWORD)atol(id) : 0;
}

TEST(StoreWriterChild, Run) {
    const char* book = getenv("TES_STORE_WRITER_BOOK");
    const char* mode = getenv("TES_STORE_WRITER_MODE");
    if (!book || !mode) GTEST_SKIP() << "started only as a writer process";
    ASSERT_TRUE(BackInit());
    TestVf vf(book);
    const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
    std::string m = mode;
    if (m == "open") {
        // Answers through its exit code whether the book opened: 6 opened, 5 refused as in use.
        UtilTrap trap(89);
        BackFile f = BackFileOpenConvert(nullptr, 0, vf.get(), tags, 0, nullptr, 5, 66, nullptr);
        TerminateProcess(GetCurrentProcess(), f > 0 ? 6 : trap.Hits() ? 5 : 7);
    }
    BackFile f = 0;
    for (int attempt = 0; attempt < 50 && f <= 0; ++attempt) {
        // A book a killed writer left is recovered by whoever opens it first; meanwhile it is busy.
        UtilTrap busy(89);
        f = BackFileOpenConvert(nullptr, 0, vf.get(), tags, 0, nullptr, 5, 66, nullptr);
        if (f <= 0) {
            UtilClearError();
            Sleep(100);
        }
    }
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
    if (m == "loop") {
        // Writes until killed; gives up on its own when the test that started it is gone.
        HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, GetParentId());
        DWORD start = GetTickCount();
        while (GetTickCount() - start < 60000 && (!parent || WaitForSingleObject(parent, 0) == WAIT_TIMEOUT)) {
            BackTableBeginWrite(t);
            write(10);
            BackTableEndWrite(t, 1);
            Sleep(1);
        }
        TerminateProcess(GetCurrentProcess(), 4);
    }
    if (m == "count") {
        // Numbers its entries on from what the book holds, ten to a bracket, and after each
        // commit writes the last committed number to the progress file; runs until killed.
        HANDLE log = CreateFileA(getenv("TES_STORE_WRITER_LOG"), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(log, INVALID_HANDLE_VALUE);
        long n = BackIndexGetCount(t, 3);
        if (getenv("TES_STORE_WRITER_BULK")) {
            ASSERT_TRUE(BackFileSetBulkWrite(f, 1));
        }
        HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, GetParentId());
        DWORD start = GetTickCount();
        while (GetTickCount() - start < 60000 && (!parent || WaitForSingleObject(parent, 0) == WAIT_TIMEOUT)) {
            BackTableBeginWrite(t);
            for (int i = 1; i <= 10; ++i) {
                char title[16];
                snprintf(title, sizeof title, "%08ld", n + i);
                BackRecord r = BackRecCreate(t);
                BackFieldSet(r, 3, title, -1);
                BackRecWrite(r, 1);
                BackRecClose(r, 0);
            }
            if (!BackTableEndWrite(t, 1)) TerminateProcess(GetCurrentProcess(), 8);
            n += 10;
            char line[16];
            int len = snprintf(line, sizeof line, "%08ld", n);
            DWORD written = 0;
            SetFilePointer(log, 0, nullptr, FILE_BEGIN);
            WriteFile(log, line, (DWORD)len, &written, nullptr);
        }
        TerminateProcess(GetCurrentProcess(), 4);
    }
    if (m == "hold") {
        // Holds the first record locked, commits a new one, says so, and waits to be killed.
        BackRecord first = BackRecOpenAt(t, 0, 1);
        ASSERT_GT(first, 0);
        ASSERT_EQ(BackRecLock(first), 1);
        write(1);
        HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, WriterReadyEventName(GetParentId()).c_str());
        if (ready) SetEvent(ready);
        HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, GetParentId());
        WaitForSingleObject(parent, 60000);
        TerminateProcess(GetCurrentProcess(), 4);
    }
    if (m == "unsaved") BackFileSetAutoCommit(f, 0);
    write(5);
    if (m == "unsaved") BackFileFlush(f);
    BackTableBeginWrite(t);
    write(5);
    TerminateProcess(GetCurrentProcess(), 3);
}

}  // namespace
