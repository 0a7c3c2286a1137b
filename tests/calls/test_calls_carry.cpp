// Open calls of past days move to today with their times kept, when the book opens and when
// midnight passes, on a real book with a fixed clock; completed calls and calls of today or
// later stay; a book the user may only read and a call held by another user (another handle or
// another process) leave every call where it was.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "../store/writer_process.h"
#include "calls_fixture.h"
#include "clock.h"

namespace {

// Renders a date as 2025-06-11 14:30, so a failed comparison prints readable times. Seconds and
// the day of the week are left out, so they play no part in these checks.
std::string Text(const TesDateTime& d) {
    char buffer[64];
    wsprintfA(buffer, "%04d-%02d-%02d %02d:%02d", d.year, d.month, d.day, d.hour, d.minute);
    return buffer;
}

// The calls of each case, and where each start and end stands after the pass.
struct Placed {
    // What is stored before the pass; the other two members are what must be read back after it.
    TesCall call;
    TesDateTime start, end;
};

// The expected ends rest on the default length of 20 minutes in TesCall: a start at 14:30 ends at
// 14:50. Callers pair these entries with their stored records by position, so the order must stay
// the same while a test runs.
std::vector<Placed> Cases() {
    std::vector<Placed> out;
    auto add = [&](TesDateTime start, int completed, TesDateTime wantStart, TesDateTime wantEnd) {
        TesCall call;
        call.start = start;
        call.completed = completed;
        out.push_back({call, wantStart, wantEnd});
    };
    // Open yesterday 14:30-14:50: today, same times.
    add(TesAt(2025, 6, 10, 14, 30), 0, TesAt(2025, 6, 11, 14, 30), TesAt(2025, 6, 11, 14, 50));
    // Open a month ago, late in the evening: its end keeps its own time on today's date.
    add(TesAt(2025, 5, 11, 23, 50), 0, TesAt(2025, 6, 11, 23, 50), TesAt(2025, 6, 11, 0, 10));
    // Completed yesterday: stays.
    add(TesAt(2025, 6, 10, 9, 0), 1, TesAt(2025, 6, 10, 9, 0), TesAt(2025, 6, 10, 9, 20));
    // Open earlier today and open tomorrow: stay.
    add(TesAt(2025, 6, 11, 8, 0), 0, TesAt(2025, 6, 11, 8, 0), TesAt(2025, 6, 11, 8, 20));
    add(TesAt(2025, 6, 12, 10, 0), 0, TesAt(2025, 6, 12, 10, 0), TesAt(2025, 6, 12, 10, 20));
    return out;
}

// Re-reads a call from the book through a fresh handle.
TesDateTime Stored(BackTable table, BackRecord call, int field) {
    // The eight bytes of field 0 are the key by which the record is found again. If the field is
    // missing, the key stays all zero.
    BYTE id[8] = {};
    const void* value = BackFieldGet(call, 0, nullptr);
    if (value) memcpy(id, value, sizeof id);
    long position = 0;
    BackRecord fresh = BackRecSeek(table, 0, id, 1, &position);
    TesDateTime date = TesCallDate(fresh, field);
    // The seek may hand back the very handle the caller passed in, and closing that would pull the
    // record from under the caller. A failed seek gives nothing above zero, so there is nothing to
    // close.
    if (fresh > 0 && fresh != call) BackRecClose(fresh, 0);
    return date;
}

}  // namespace

// Both messages must lead to the same pass, so the same cases run under each. Every trigger gets
// its own book, because a first pass would already have moved the calls and left the second
// nothing to do.
TEST(CallsCarry, OpenCallsOfPastDaysMoveToTodayAtOpenAndAtMidnight) {
    struct Trigger {
        const char* what;
        UINT message;
    };
    const Trigger triggers[] = {{"the book opened", PUMP_MSG_FILE_OPENED}, {"midnight passed", PUMP_MSG_DAY_CHANGED}};
    for (const Trigger& trigger : triggers) {
        SCOPED_TRACE(trigger.what);
        TesFixedClock clock(kCallNow);
        TesCallBook book;
        book.AddCalls("Calls");
        ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
        SectionInstance* section = book.First();
        std::vector<Placed> cases = Cases();
        std::vector<BackRecord> stored;
        for (const Placed& p : cases) stored.push_back(book.AddCall(section, p.call));
        // Success is checked in two ways: the message must answer non-zero, and no error may be
        // left pending by a step along the way.
        EXPECT_NE(PumpRaiseEventEvent(book.Hwnd(), trigger.message, 0, 0, nullptr, nullptr), 0) << UtilGetErrorCode();
        EXPECT_FALSE(UtilIsErrorPending()) << UtilGetErrorCode();
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Text(Stored(section->sectionTable, stored[i], CALL_FIELD_START)), Text(cases[i].start));
            EXPECT_EQ(Text(Stored(section->sectionTable, stored[i], CALL_FIELD_END)), Text(cases[i].end));
            // Closed only after both dates have been checked, since Stored takes the record's key
            // from this handle.
            BackRecClose(stored[i], 0);
        }
    }
}

// Makes the loaded section read-only by lending it a table opened through a second file handle,
// then raises the same two messages. The pass must count as a success and leave an overdue open
// call in place.
TEST(CallsCarry, ABookTheUserMayOnlyReadMovesNothingAtOpenNorAtMidnight) {
    struct Trigger {
        const char* what;
        UINT message;
    };
    const Trigger triggers[] = {{"the book opened", PUMP_MSG_FILE_OPENED}, {"midnight passed", PUMP_MSG_DAY_CHANGED}};
    for (const Trigger& trigger : triggers) {
        SCOPED_TRACE(trigger.what);
        TesFixedClock clock(kCallNow);
        TesCallBook book;
        book.AddCalls("Calls");
        ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
        SectionInstance* section = book.First();
        TesCall open;
        open.start = TesAt(2025, 6, 10, 14, 30);
        BackRecord call = book.AddCall(section, open);
        // The name lets the second file handle open the same table the section uses.
        char tableName[128] = "";
        ASSERT_TRUE(BackTableGetName(section->sectionTable, tableName, sizeof tableName));

        // The same book opened a second time for reading only: access 2.
        static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
        BackFile reader = BackFileOpenConvert(nullptr, 0, &book.Data()->BookFileName, kTags, 0, nullptr, 5, 64, nullptr);
        ASSERT_GT(reader, 0) << UtilGetErrorCode();
        BackTable readOnly = BackTableOpen(reader, tableName);
        ASSERT_GT(readOnly, 0);
        // Confirms that the table really is read-only. With a writable one, the check that nothing
        // moved would be testing another case.
        ASSERT_EQ(BackTableGetAccess(readOnly), 2);
        // The section's own table is put back right after the message and before any check, so the
        // book never goes on with a borrowed table that is closed a few lines later.
        const BackTable own = section->sectionTable;
        section->sectionTable = readOnly;
        const int answer = PumpRaiseEventEvent(book.Hwnd(), trigger.message, 0, 0, nullptr, nullptr);
        section->sectionTable = own;
        EXPECT_NE(answer, 0) << "nothing to do is no failure";
        EXPECT_FALSE(UtilIsErrorPending()) << UtilGetErrorCode();
        UtilClearError();
        // The table goes before the file it was opened from.
        BackTableClose(readOnly, 0);
        BackFileClose(reader);
        // Read through the section's own table, where the call must still stand at 10 June 14:30.
        EXPECT_EQ(Text(Stored(own, call, CALL_FIELD_START)), Text(open.start));
        BackRecClose(call, 0);
    }
}

// The pass is all or nothing: when one call cannot be changed, calls moved before it must return
// to their old dates. The lock is taken through a second file handle in the same process.
TEST(CallsCarry, ACallHeldByAnotherUserStopsThePassAndNoCallMoves) {
    TesFixedClock clock(kCallNow);
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* section = book.First();
    TesCall first, second;
    // The first call comes ahead of the second both by start, 9 June before 10 June, and by last
    // name, Adams before Young. The locked call is thus the later one in either order, and the
    // pass has a free call before it.
    first.start = TesAt(2025, 6, 9, 10, 0);
    first.last = "Adams";
    second.start = TesAt(2025, 6, 10, 11, 0);
    second.last = "Young";
    BackRecord a = book.AddCall(section, first);
    BackRecord b = book.AddCall(section, second);
    char tableName[128] = "";
    ASSERT_TRUE(BackTableGetName(section->sectionTable, tableName, sizeof tableName));

    // Another user of the book holds the second call.
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    BackFile other = BackFileOpenConvert(nullptr, 0, &book.Data()->BookFileName, kTags, 0, nullptr, 5, 66, nullptr);
    ASSERT_GT(other, 0) << UtilGetErrorCode();
    BackTable otherTable = BackTableOpen(other, tableName);
    ASSERT_GT(otherTable, 0);
    long position = 0;
    BYTE id[8];
    // The key is read from this side's record and used to find the same call in the other handle's
    // table.
    memcpy(id, BackFieldGet(b, 0, nullptr), sizeof id);
    BackRecord held = BackRecSeek(otherTable, 0, id, 1, &position);
    ASSERT_GT(held, 0);
    // The lock must really be held, otherwise the pass would meet no obstacle.
    ASSERT_EQ(BackRecLock(held), 1);

    // Starts as TRUE, so a pass that reports success fails the test. A refusal may come as a FALSE
    // return or as a thrown CTesException, and both count.
    BOOL carried = TRUE;
    try {
        carried = CallCarryForward(section->sectionTable);
    } catch (CTesException*) {
        carried = FALSE;
    }
    EXPECT_FALSE(carried);
    UtilClearError();
    // The lock is released and the second handle closed before the calls are read back.
    BackRecUnlock(held);
    BackRecClose(held, 0);
    BackTableClose(otherTable, 0);
    BackFileClose(other);
    // Had the pass kept its work on the first call, this would read 11 June 10:00 instead of 9
    // June 10:00.
    EXPECT_EQ(Text(Stored(section->sectionTable, a, CALL_FIELD_START)), Text(first.start)) << "taken back";
    EXPECT_EQ(Text(Stored(section->sectionTable, b, CALL_FIELD_START)), Text(second.start));
    BackRecClose(a, 0);
    BackRecClose(b, 0);
}

namespace {

// These environment variables carry the book's path, the table's name, the call's key in hex and
// the starting test's process id to the second process.
const char kHolderBook[] = "TES_CALLS_HOLDER_BOOK";
const char kHolderTable[] = "TES_CALLS_HOLDER_TABLE";
const char kHolderCall[] = "TES_CALLS_HOLDER_CALL";
const char kHolderParent[] = "TES_CALLS_HOLDER_PARENT";

// Both processes build the event's name from the starting test's process id, so two runs at the
// same time do not signal each other. Process 1234 gives TesCallsHolderReady-1234.
std::string HolderReadyName(DWORD parent) { return "TesCallsHolderReady-" + std::to_string(parent); }

// A key may contain zero bytes, which an environment string cannot hold, so each byte becomes two
// lowercase digits: 0x0A turns into 0a, and eight bytes into 16 characters. The holder below turns
// them back.
std::string Hex(const BYTE* bytes, size_t size) {
    std::string out;
    char two[3];
    for (size_t i = 0; i < size; ++i) {
        wsprintfA(two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

}  // namespace

// Started only by the test below, as another user of its book: holds one call locked until
// that test's process ends.
TEST(CallsCarryHolder, Run) {
    // In an ordinary run of the whole test program these variables are not set, and the test skips
    // itself.
    const char* path = getenv(kHolderBook);
    const char* tableName = getenv(kHolderTable);
    const char* call = getenv(kHolderCall);
    const char* parentText = getenv(kHolderParent);
    if (!path || !tableName || !call || !parentText) GTEST_SKIP() << "started only as a second user of a book";
    const DWORD parent = (DWORD)atol(parentText);
    ASSERT_TRUE(BackInit());
    VIRTUALFILE vf{};
    ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, path));
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    BackFile file = BackFileOpenConvert(nullptr, 0, &vf, kTags, 0, nullptr, 5, 66, nullptr);
    ASSERT_GT(file, 0) << UtilGetErrorCode();
    BackTable table = BackTableOpen(file, tableName);
    ASSERT_GT(table, 0);
    BYTE id[8] = {};
    // Reads two digits per byte, so 0a1f gives 0x0A and 0x1F. A shorter text ends the loop early
    // and leaves the remaining bytes zero.
    for (size_t i = 0; i < sizeof id && call[2 * i]; ++i) {
        char two[3] = {call[2 * i], call[2 * i + 1], 0};
        id[i] = (BYTE)strtoul(two, nullptr, 16);
    }
    long position = 0;
    BackRecord held = BackRecSeek(table, 0, id, 1, &position);
    ASSERT_GT(held, 0);
    ASSERT_EQ(BackRecLock(held), 1);
    // Signalled only once the lock is held, because the other process starts its pass as soon as
    // it sees the event.
    if (HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, HolderReadyName(parent).c_str())) SetEvent(ready);
    HANDLE owner = OpenProcess(SYNCHRONIZE, FALSE, parent);
    // Waits for the starting process to end, but for no more than two minutes, so a stuck run does
    // not leave this process behind for good.
    WaitForSingleObject(owner, 120000);
    // Ends at once without closing the record, table or file in code; the lock is meant to last as
    // long as the process does.
    TerminateProcess(GetCurrentProcess(), 4);
}

// The same all-or-nothing rule as in the previous test, but with the lock in a separate process
// that has its own copy of the store, so nothing held in this process's memory can reveal the
// conflict.
TEST(CallsCarry, ACallLockedByAnotherProcessStopsThePassAndNoCallMoves) {
    TesFixedClock clock(kCallNow);
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* section = book.First();
    TesCall first, second;
    first.start = TesAt(2025, 6, 9, 10, 0);
    first.last = "Adams";
    second.start = TesAt(2025, 6, 10, 11, 0);
    second.last = "Young";
    BackRecord a = book.AddCall(section, first);
    BackRecord b = book.AddCall(section, second);
    char tableName[128] = "";
    ASSERT_TRUE(BackTableGetName(section->sectionTable, tableName, sizeof tableName));
    BYTE id[8];
    memcpy(id, BackFieldGet(b, 0, nullptr), sizeof id);

    // Another process holds the second call (the later one in the pass's order).
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, HolderReadyName(GetCurrentProcessId()).c_str());
    // The event has to exist before the second process starts, because that process only opens it
    // by name and never creates it.
    ASSERT_TRUE(ready);
    Writer holder(StartChildTest("CallsCarryHolder.Run", {{kHolderBook, book.Path()},
                                                          {kHolderTable, tableName},
                                                          {kHolderCall, Hex(id, sizeof id)},
                                                          {kHolderParent, std::to_string(GetCurrentProcessId())}}));
    ASSERT_TRUE(holder.get()) << "the second process started";
    // Waiting on the process as well as the event means that a holder which dies early ends the
    // wait at once. That gives the second index rather than WAIT_OBJECT_0, and the assertion fails
    // without using up the two minutes.
    HANDLE waits[2] = {ready, holder.get()};
    ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, 120000), WAIT_OBJECT_0) << "the second process holds the call";
    CloseHandle(ready);

    BOOL carried = TRUE;
    try {
        carried = CallCarryForward(section->sectionTable);
    } catch (CTesException*) {
        carried = FALSE;
    }
    EXPECT_FALSE(carried);
    UtilClearError();
    // The second process still has its lock here, so the first call must have been put back while
    // the conflict lasted.
    EXPECT_EQ(Text(Stored(section->sectionTable, a, CALL_FIELD_START)), Text(first.start)) << "taken back";
    EXPECT_EQ(Text(Stored(section->sectionTable, b, CALL_FIELD_START)), Text(second.start));
    BackRecClose(a, 0);
    BackRecClose(b, 0);
}
