// The store's file copy callback: tables defined on request, copied records fixed up by the
// type of their table, and the message pump of the progress step.
#include "schema_fixture.h"

#include <string.h>

#include <commctrl.h>

namespace {

// Calls ConvCopyCallback by hand with the requests a file copy sends, and checks its answers and
// effects. A define request gives a freshly created table its fields; a record request then
// adjusts an open record according to the type of its table; a progress request moves the window
// and runs waiting messages. One ConvCopyDesc goes along with the calls of a test and carries the
// source format in and, for an address table, the alphabet out. An answer of 1 lets the copy go
// on, while 0 refuses the table or record or, for progress, stops the copy.
class CopyCallbackTest : public SchemaTest {
protected:
    void SetUp() override {
        SchemaTest::SetUp();
        NewBook(0x0409);
        // A current source with the flag on. Both values matter when a table is defined, because
        // type 0x800 means another table for the oldest formats.
        m_copy.sourceTag = BACK_FORMAT_CURRENT;
        m_copy.flag = 1;
    }
    // Defines a new table the way the store's copy asks for it.
    BackTable DefineThroughCallback(const char* name, DWORD type) {
        // The callback fills in a table that already exists, so it is created and opened first.
        // The caller owns the handle returned.
        EXPECT_TRUE(BackTableCreate(m_file, name, type));
        BackTable t = BackTableOpen(m_file, name);
        ConvTableDesc desc = {m_file, t, 0, name};
        EXPECT_EQ(ConvCopyCallback(nullptr, CONV_COPY_DEFINE_TABLE, &m_copy, 0, (INT_PTR)&desc), 1) << name;
        return t;
    }
    // The record handle travels in the last argument. The null first argument stands for a copy
    // without a progress window.
    int FixUp(BackRecord r) { return ConvCopyCallback(nullptr, CONV_COPY_RECORD, &m_copy, 50, (INT_PTR)r); }
    ConvCopyDesc m_copy = {};
};

TEST_F(CopyCallbackTest, DefiningAnAddressTableHandsTheBookAlphabetToTheCopy) {
    BackTable t = DefineThroughCallback("Contacts", CONV_TYPE_ADDRESS);
    EXPECT_STREQ(m_copy.alphabet, "#ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The alphabet has 27 characters, "#" and 26 letters, and one more row stands before them.
    EXPECT_EQ(BackIndexGetCount(t, 0), 28) << "the letter-tab rows of the new table";
    BackTableClose(t, 0);
}

TEST_F(CopyCallbackTest, UnknownTableTypeStopsTheCopy) {
    // 258 is 0x102, a gap between the defined types 0x101 and 0x103.
    ASSERT_TRUE(BackTableCreate(m_file, "Odd", 258));
    BackTable t = BackTableOpen(m_file, "Odd");
    ConvTableDesc desc = {m_file, t, 0, "Odd"};
    EXPECT_EQ(ConvCopyCallback(nullptr, CONV_COPY_DEFINE_TABLE, &m_copy, 0, (INT_PTR)&desc), 0);
    BackTableClose(t, 0);
}

TEST_F(CopyCallbackTest, TodoPriorityKeepsItsLowSixteenBits) {
    const struct {
        // Only the low word survives: 0x00020003 becomes 3, and 0x10000, which has nothing in that
        // word, becomes 0.
        DWORD stored;
        DWORD copied;
    } kCases[] = {{0x00020003, 3}, {5, 5}, {0xffff, 0xffff}, {0x10000, 0}};
    BackTable t = DefineThroughCallback("Tasks", CONV_TYPE_TODO);
    for (const auto& c : kCases) {
        BackRecord r = BackRecNew(t);
        ASSERT_TRUE(BackFieldSet(r, 18, &c.stored, 1));
        EXPECT_EQ(FixUp(r), 1);
        DWORD priority = 0;
        memcpy(&priority, BackFieldGet(r, 18, nullptr), sizeof priority);
        EXPECT_EQ(priority, c.copied) << std::hex << c.stored;
        BackRecClose(r, 0);
    }
    BackTableClose(t, 0);
}

TEST_F(CopyCallbackTest, AnniversaryGetsItsPackedDateAndZodiacSign) {
    BackTable t = DefineThroughCallback("Birthdays", CONV_TYPE_ANNIVERSARY);
    const struct {
        int year, month, day;
        BOOL yearly;
        // The month sits in bits 28 to 31, the day in bits 20 to 27 and the year in the low word.
        // 4 July 1990 is 7, 0x04 and 0x07c6, hence 0x704007c6. Compared as unsigned numbers, such
        // values order by month and day before the year.
        DWORD packed;
    } kCases[] = {
        {1990, 7, 4, TRUE, 0x704007c6u},
        {2001, 12, 31, FALSE, 0xc1f107d1u},  // a one-off has bit 16 set
    };
    for (const auto& c : kCases) {
        BackRecord r = BackRecNew(t);
        TesDateTime date;
        ASSERT_TRUE(UtilSetDateTime(&date, c.year, c.month, c.day, 0, 0, 0, 0));
        ASSERT_TRUE(BackFieldSet(r, 7, &date, 1));
        ASSERT_TRUE(BackFieldSet(r, 19, &c.yearly, 1));
        EXPECT_EQ(FixUp(r), 1);
        DWORD packed = 0;
        memcpy(&packed, BackFieldGet(r, 18, nullptr), sizeof packed);
        EXPECT_EQ(packed, c.packed) << std::hex << packed;
        short sign = -1;
        // Values are copied out before the record is closed.
        memcpy(&sign, BackFieldGet(r, 20, nullptr), sizeof sign);
        EXPECT_EQ(sign, UtilGetZodiacSign(&date));
        BackRecClose(r, 0);
    }
    BackTableClose(t, 0);
}

std::vector<short> Shorts(BackRecord r, int field) {
    // The size is in bytes, two for each item. A field that was never set has size 0 and gives an
    // empty vector without being read.
    std::vector<short> out(BackFieldGetSize(r, field) / 2);
    if (!out.empty()) memcpy(out.data(), BackFieldGet(r, field, nullptr), out.size() * 2);
    return out;
}

// Earlier books left the visible tabs and custom fields empty or a single zero.
TEST_F(CopyCallbackTest, AddressEntriesGetDefaultTabsAndTheirIndexFields) {
    BackTable t = DefineThroughCallback("Contacts", CONV_TYPE_ADDRESS);
    // The defaults replace an empty list or a single zero and nothing else: {0, 1} and {2} come
    // back as they went in.
    const std::vector<short> defaultTabs = {1, 1, 0, 0, 0, 0, 1};
    const std::vector<short> defaultCustom = {0, 1, 2, 3, 4, 5};
    const struct {
        std::vector<short> tabs, custom;  // empty: never set
        std::vector<short> tabsOut, customOut;
    } kCases[] = {
        {{}, {}, defaultTabs, defaultCustom},
        {{0}, {0}, defaultTabs, defaultCustom},
        {{0, 1}, {0, 2}, {0, 1}, {0, 2}},
        {{2}, {3}, {2}, {3}},
    };
    for (const auto& c : kCases) {
        BackRecord r = BackRecNew(t);
        const short current = 0;
        ASSERT_TRUE(BackFieldSet(r, 7, &current, 1));
        ASSERT_TRUE(BackFieldSet(r, 19, "smith", -1));
        if (!c.tabs.empty()) {
            ASSERT_TRUE(BackFieldSet(r, 9, c.tabs.data(), (int)c.tabs.size() * 2));
        }
        if (!c.custom.empty()) {
            ASSERT_TRUE(BackFieldSet(r, 11, c.custom.data(), (int)c.custom.size() * 2));
        }
        EXPECT_EQ(FixUp(r), 1);
        EXPECT_EQ(Shorts(r, 9), c.tabsOut);
        EXPECT_EQ(Shorts(r, 11), c.customOut);
        // The same fix-up also computes the index fields, so "smith" gets its tab letter.
        EXPECT_EQ(Text(r, 67), "S");
        BackRecClose(r, 0);
    }
    // A letter-tab row is not an entry: it is answered 0 and left alone.
    BackRecord tab = BackRecOpenAt(t, 0, BACK_POS_FIRST);
    ASSERT_GT(tab, 0);
    EXPECT_EQ(FixUp(tab), 0);
    EXPECT_EQ(Shorts(tab, 9), std::vector<short>());
    BackRecClose(tab, 0);
    BackTableClose(t, 0);
}

TEST_F(CopyCallbackTest, WebAddressLetterTabRowsAreLeftToTheNewTable) {
    BackTable t = DefineThroughCallback("Sites", CONV_TYPE_URL);
    long rows = BackIndexGetCount(t, 0);
    ASSERT_GT(rows, 1) << "defining the table wrote its letter-tab rows";
    BackRecord tab = BackRecOpenAt(t, 0, BACK_POS_FIRST);
    ASSERT_GT(tab, 0);
    // The define request has already given the new table its own tab rows, so passing on the old
    // ones would give it a second set.
    EXPECT_EQ(FixUp(tab), 0) << "the old tab row is not copied";
    BackRecClose(tab, 0);
    BackRecord site = BackRecNew(t);
    const short entry = 0;
    ASSERT_TRUE(BackFieldSet(site, 7, &entry, 1));
    EXPECT_EQ(FixUp(site), 1) << "an ordinary web address is copied";
    BackRecClose(site, 0);
    BackTableClose(t, 0);
}

TEST_F(CopyCallbackTest, RecordsLackingTheFieldsAFixUpReadsAreAnswered0) {
    const BackFieldRow onlySubject[] = {{9, "Subject", 0x0006, 1}};
    const struct {
        const char* name;
        DWORD type;
    } kCases[] = {{"Tasks", CONV_TYPE_TODO}, {"Contacts", CONV_TYPE_ADDRESS}, {"Birthdays", CONV_TYPE_ANNIVERSARY}};
    for (const auto& c : kCases) {
        ASSERT_TRUE(BackTableCreate(m_file, c.name, c.type));
        BackTable t = BackTableOpen(m_file, c.name);
        // Defined by hand with one harmless field instead of through the callback, so the fields
        // that the fix-ups read are absent.
        ASSERT_EQ(BackDefineFields(t, onlySubject, 1), 1);
        BackRecord r = BackRecNew(t);
        EXPECT_EQ(FixUp(r), 0) << c.name;
        BackRecClose(r, 0);
        BackTableClose(t, 0);
    }
    // Records of other tables pass unchanged.
    BackTable notes = DefineThroughCallback("Notes", CONV_TYPE_NOTEPAD);
    BackRecord r = BackRecNew(notes);
    EXPECT_EQ(FixUp(r), 1);
    BackRecClose(r, 0);
    BackTableClose(notes, 0);
}

TEST_F(CopyCallbackTest, NoErrorEscapesIntoTheStore) {
    // Starts with no error pending, so the one found below must come from the unknown handle.
    UtilClearError();
    EXPECT_EQ(FixUp((BackRecord)0x7ff01234), 0);  // a handle the store does not know
    EXPECT_TRUE(UtilIsErrorPending()) << "the store's error stays for the copy's caller";
    UtilClearError();
    EXPECT_EQ(ConvCopyCallback(nullptr, 99, &m_copy, 0, 0), 1) << "other codes let the copy go on";
}

// The progress step runs the waiting messages but leaves a quit request for the main loop.
TEST_F(CopyCallbackTest, ProgressPumpsMessagesAndKeepsAQuitRequest) {
    MSG msg;
    // Empties the queue first, otherwise earlier messages could be counted below.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    // The user message has to be consumed by the progress step. The quit request must outlive it
    // with its code 3, since a main loop that never sees WM_QUIT does not end.
    PostThreadMessageA(GetCurrentThreadId(), WM_USER + 7, 0, 0);
    PostQuitMessage(3);
    EXPECT_EQ(ConvCopyCallback(nullptr, CONV_COPY_PROGRESS, &m_copy, 40, (INT_PTR)m_file), 1);
    std::vector<UINT> left;
    WPARAM code = 0;
    // Draining the queue also removes the quit request, so it does not reach later tests on this
    // thread.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        left.push_back(msg.message);
        if (msg.message == WM_QUIT) code = msg.wParam;
    }
    EXPECT_EQ(left, std::vector<UINT>{WM_QUIT}) << "only the quit request is left";
    EXPECT_EQ(code, 3u);
}

}  // namespace

namespace {

// The progress step moves the copy's progress window and stops the copy with error 13
// once the user has pressed Cancel.
TEST_F(CopyCallbackTest, ProgressFollowsThePercentAndStopsOnCancel) {
    HANDLE progress = UtilProgressCreate(nullptr, "Copying", 0, 100, UTIL_PROGRESS_CANCEL);
    ASSERT_NE(progress, nullptr);
    // The progress handle is the window itself, which lets the test look up its bar and its Cancel
    // button.
    HWND window = (HWND)progress;
    HWND bar = FindWindowExA(window, nullptr, "msctls_progress32", nullptr);
    ASSERT_NE(bar, nullptr);

    EXPECT_EQ(ConvCopyCallback(progress, CONV_COPY_PROGRESS, &m_copy, 40, (INT_PTR)m_file), 1);
    // The range is 0 to 100, so the percent handed to the callback is the bar's position.
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 40);
    EXPECT_FALSE(UtilIsErrorPending());

    // SendMessage returns after the window has handled the click, so the cancel is known before
    // the next progress step asks for it.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(window, IDCANCEL));
    EXPECT_EQ(ConvCopyCallback(progress, CONV_COPY_PROGRESS, &m_copy, 60, (INT_PTR)m_file), 0);
    EXPECT_EQ(UtilGetErrorCode(), 13);
    UtilClearError();
    UtilProgressDestroy(progress);
}

}  // namespace
