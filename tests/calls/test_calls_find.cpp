// Find and Go To in a Calls section on a real book window and book: Find lists every call
// whose number, names, company, status or note holds the text, in sort order, into a real
// result list; the Go To key kind follows the sort field.
#include <gtest/gtest.h>

#include <commctrl.h>

#include "book/edge_tabs.h"
#include "book/edge_tabs_res.h"
#include "calls_fixture.h"
#include "entry/entry.h"
#include "entry/find_private.h"
#include "sections/calls/calls_private.h"

namespace {

// The result window gives its list this control id, so both Rows and the name lookup in the walk
// test reach the list through its parent instead of keeping a second handle.
const int kResultList = 109;   // the Find dialog's result list
const int kFindAll = 203;

// A window standing in for the Find dialog: owned by the book, with its result list.
struct ResultWindow {
    HWND dialog = nullptr;
    // The list must be a child carrying kResultList as its id, because GetDlgItem and
    // SendDlgItemMessageA find it by that id. The parent is a plain STATIC popup, so no window
    // class has to be registered for it.
    explicit ResultWindow(HWND book) {
        dialog = CreateWindowExA(0, "STATIC", "Find", WS_POPUP, 0, 0, 400, 300, book, nullptr, nullptr, nullptr);
        CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 400, 300, dialog, (HMENU)(INT_PTR)kResultList,
                        nullptr, nullptr);
    }
    // The list forgets its rows (and which entries it listed) before the window goes.
    ~ResultWindow() {
        FindClearResults(dialog);
        DestroyWindow(dialog);
    }
    // Asks the control itself, so the count is what was really put in the list. A missing dialog
    // or list also gives 0, so a test that expects 0 rows has to check the window separately.
    int Rows() const { return (int)SendDlgItemMessageA(dialog, kResultList, LVM_GETITEMCOUNT, 0, 0); }
};

}  // namespace

TEST(CallsFind, FindListsEveryCallWhoseReadFieldsHoldTheText) {
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* section = book.First();
    struct Stored {
        const char* last;
        const char* note;
        const char* status;
    };
    // "order" is found in Adams's note, Baker's status and Orderly's name, which makes 3 rows. As
    // a whole word it drops Orderly and leaves 2. The case differs from the search text in each of
    // them, so the match must ignore case.
    const Stored calls[] = {{"Adams", "About the order", ""},
                            {"Baker", "Invoice", "Order lost"},
                            {"Clark", "Nothing", ""},
                            {"Orderly", "Nothing", ""}};
    int day = 1;
    for (const Stored& s : calls) {
        TesCall call;
        call.start = TesAt(2025, 6, day++, 9, 0);
        call.last = s.last;
        call.note = s.note;
        call.status = s.status;
        BackRecClose(book.AddCall(section, call), 0);
    }
    struct Row {
        const char* text;
        int whole;
        int rows;
    };
    // None of the stored rows above sets 7946, yet all four calls must match it: it comes with the
    // calls the fixture makes. "zebra" covers a search that finds nothing and must still raise no
    // error.
    const Row rows[] = {{"order", 0, 3}, {"order", 1, 2}, {"7946", 0, 4}, {"zebra", 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + (row.whole ? " whole" : ""));
        // A new window for each search, destroyed at the end of the round, keeps the rows of one
        // search out of the next count.
        ResultWindow find(book.Hwnd());
        ASSERT_TRUE(find.dialog);
        // The text travels in the book's data, not in the request, so it has to be in place before
        // the event is raised. lstrcpynA cuts it to the buffer and ends it with a zero.
        lstrcpynA(book.Data()->FindText, row.text, sizeof book.Data()->FindText);
        FindRequest request = {};
        request.pass = 1;
        request.dialog = find.dialog;
        request.wholeWords = row.whole;
        request.sectionFilter = (intptr_t)section;
        request.startSection = section;
        request.state = kFindAll;
        PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_FIND, 0, (LPARAM)&request, nullptr, nullptr);
        EXPECT_FALSE(UtilIsErrorPending()) << UtilGetErrorCode();
        // A pending error would otherwise carry over and fail the next search as well.
        UtilClearError();
        EXPECT_EQ(find.Rows(), row.rows);
        // The request starts zeroed, so a pointer here was set by the handler. Stopping on null
        // protects the next line, which reads seven ints through it.
        ASSERT_TRUE(request.fields);
        EXPECT_EQ(std::vector<int>(request.fields, request.fields + 7), (std::vector<int>{18, 19, 20, 21, 22, 9, 0}));
    }
}

TEST(CallsFind, TheGoToKeyKindFollowsTheSortField) {
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* section = book.First();
    struct Row {
        int32_t sortField;
        LRESULT kind;
    };
    // The text orders 3, 18, 20, 21 and 22 share kind 1, fields 7 and 8 share kind 3, and 24
    // stands alone with kind 4.
    const Row rows[] = {{3, 1}, {18, 1}, {20, 1}, {21, 1}, {22, 1}, {7, 3}, {8, 3}, {24, 4}};
    for (const Row& row : rows) {
        CallGetState(section)->sortField = row.sortField;
        PumpMsg answer{};
        // Two results are checked: a return other than 0 says the event was answered, and
        // answer.result carries the kind.
        EXPECT_NE(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_JUMP_KIND, 0, (LPARAM)section, nullptr, &answer), 0);
        EXPECT_EQ(answer.result, row.kind) << row.sortField;
    }
    // Field 19 has no key kind. The event must then return 0 and leave error 1 pending, which is
    // cleared so that it does not reach a later test.
    CallGetState(section)->sortField = 19;
    EXPECT_EQ(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_JUMP_KIND, 0, (LPARAM)section, nullptr, nullptr), 0);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();
}

TEST(CallsFind, FindWalksFromThePageShownToTheEndThenFromTheFirstCallBackToIt) {
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* section = book.First();
    const char* names[] = {"Adams", "Baker", "Clark", "Davis", "Evans", "Ford", "Green", "Hill"};
    for (const char* last : names) {
        TesCall call;
        // All calls start at the same time, so only the last name tells them apart. The names are
        // stored alphabetically, which makes a name's place in the array its place in the index.
        call.start = TesAt(2025, 6, 2, 9, 0);
        call.last = last;
        BackRecClose(book.AddCall(section, call), 0);
    }
    // Page 3 is shown on the left and starts after the fourth call by name.
    CallViewState* state = CallGetState(section);
    // The entry holds the number of calls before the page and the number on it. With 4 before, the
    // page opens with Evans, the fifth call.
    ASSERT_TRUE(CallSetPageEntry(state, 3, CallPageEntry{4, 2}));
    lstrcpynA(book.Data()->FindText, "7946", sizeof book.Data()->FindText);
    // Runs one pass and returns the last names in list order. The pass number the handler leaves
    // in the request goes out through passAfter, which is how the test sees what a search would do
    // next.
    auto listed = [&](int pass, int32_t* passAfter) {
        ResultWindow find(book.Hwnd());
        FindRequest request = {};
        request.pass = pass;
        request.dialog = find.dialog;
        request.sectionFilter = -1;
        request.startSection = section;
        request.leftPage = 3;
        // Position 5 counts from 1 and is Evans again, the same place as the page entry's 4 calls
        // before. The wrapped pass has to stop ahead of it, giving Adams to Davis.
        request.resumePosition = 5;
        request.state = kFindAll;
        EXPECT_NE(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_FIND, 0, (LPARAM)&request, nullptr, nullptr), 0);
        *passAfter = request.pass;
        std::vector<std::string> out;
        for (int row = 0; row < find.Rows(); ++row) {
            // A row without a result, or an entry without a name, becomes "?" and shows up as a
            // mismatch. The names are copied into strings while the window still exists, since its
            // destructor clears the results.
            const FindResult* result = FindRowResult(GetDlgItem(find.dialog, kResultList), row);
            const char* last = result ? (const char*)BackFieldGet(result->entry, CALL_FIELD_LAST_NAME, nullptr) : nullptr;
            out.push_back(last ? last : "?");
        }
        return out;
    };
    int32_t pass = -1;
    const std::vector<std::string> fromPage = listed(0, &pass);
    EXPECT_EQ(fromPage.size(), 4u) << "the fifth call by name to the eighth";
    EXPECT_EQ(pass, 1) << "then every section from its first entry";
    const std::vector<std::string> all = listed(1, &pass);
    EXPECT_EQ(all.size(), 8u);
    const std::vector<std::string> wrapped = listed(2, &pass);
    EXPECT_EQ(wrapped.size(), 4u) << "the first call up to where the search began";
    EXPECT_EQ(pass, 3) << "the round ends in the section it began in";
    // Together the first and last passes list each call once.
    std::vector<std::string> round = wrapped;
    // Wrapped comes first because it holds the start of the index: Adams to Davis, then Evans to
    // Hill. Equality with the full pass rules out a gap, a repeat and a wrong order at the seam.
    round.insert(round.end(), fromPage.begin(), fromPage.end());
    EXPECT_EQ(round, all);
}

TEST(CallsFind, TheFirstCallWithoutALetterOrWithoutAKeyFollowsTheSortFieldsRules) {
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* section = book.First();
    BackTable table = section->sectionTable;
    // One call at a time in the section: is it the first call without a letter, without a key?
    struct Row {
        int sortField;
        const char* first;
        const char* last;
        const char* company;
        bool nonLetter;
        bool empty;
    };
    // By 20, either name starting with a non-letter is enough: "9" Smith counts although Smith
    // does not. One blank name is ignored, but two make the key empty, and a company does not
    // help. By 21, a blank company falls back to the name, so Smith alone is neither. An empty key
    // also counts as having no letter. The last row sets no text for field 22, so its key is empty
    // whatever the names are.
    const Row rows[] = {
        {20, "Ann", "Smith", "", false, false},  {20, "", "Smith", "", false, false},
        {20, "Ann", "", "", false, false},       {20, "", "#1", "", true, false},
        {20, "Ann", "2nd", "", true, false},     {20, "9", "Smith", "", true, false},
        {20, "", "", "Acme", true, true},        {21, "", "", "Acme", false, false},
        {21, "", "Smith", "", false, false},     {21, "", "", "3M", true, false},
        {21, "", "", "", true, true},            {22, "Ann", "Smith", "", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.first) + "/" + row.last + "/" + row.company + " by " + std::to_string(row.sortField));
        TesCall call;
        call.start = TesAt(2025, 6, 2, 9, 0);
        call.first = row.first;
        call.last = row.last;
        call.company = row.company;
        BackRecord stored = book.AddCall(section, call);
        CallGetState(section)->sortField = row.sortField;
        // The index of an order that was not in use may be deferred. It has to be brought up to
        // date after the sort field changes and before the lookups below walk it.
        ASSERT_TRUE(CallApplyIndexUpkeep(section, CallGetState(section)));
        long position = 0;
        BackRecord found = CallFindFirstNonLetter(table, row.sortField, &position);
        EXPECT_EQ(found > 0, row.nonLetter);
        if (found > 0) {
            EXPECT_EQ(BackRecGetId(found), BackRecGetId(stored));
            // Positions count from 1, and the section holds just this call.
            EXPECT_EQ(position, 1);
            BackRecClose(found, 0);
        }
        found = CallFindFirstEmptyKey(table, row.sortField, &position);
        EXPECT_EQ(found > 0, row.empty);
        if (found > 0) BackRecClose(found, 0);
        // The call is removed so that the next row again finds one call in the section. The record
        // is locked and deleted inside the write, and its handle is still closed afterwards.
        ASSERT_TRUE(BackTableBeginWrite(table));
        ASSERT_EQ(BackRecLock(stored), 1);
        ASSERT_TRUE(BackRecDelete(stored)) << UtilGetErrorCode();
        ASSERT_TRUE(BackTableEndWrite(table, 1));
        BackRecClose(stored, 0);
    }
}

TEST(CallsFind, EveryFirstCharacterOfAKeyMarksATabOfTheLetterStrip) {
    TesCallBook book;  // the resource library with the strip's letters
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    char letters[64] = "";
    ASSERT_GT(LoadStringA(UtilGetResourceModule(), IDS_EDGE_TAB_LETTERS_2, letters, sizeof letters), 0);
    struct Row {
        char first;
        char tab;
    };
    // Characters below 'A' and those between 'Z' and 'a' go to '#', while everything above 'z'
    // goes to 'Z'. 0xC9 is negative where char is signed, so it shows that such a character is not
    // taken for one below 'A'.
    const Row rows[] = {{'\0', '#'}, {'5', '#'}, {'@', '#'}, {'A', 'A'}, {'m', 'M'}, {'Z', 'Z'}, {'[', '#'},
                        {'\\', '#'}, {']', '#'}, {'^', '#'}, {'_', '#'}, {'`', '#'}, {'a', 'A'}, {'z', 'Z'},
                        {'{', 'Z'}, {'~', 'Z'}, {(char)0xC9, 'Z'}};
    for (const Row& row : rows) {
        SCOPED_TRACE((int)(unsigned char)row.first);
        EXPECT_EQ(EdgeTabLetterOf(row.first), row.tab);
    }
    // Whatever a key starts with, the page marks one of the strip's tabs.
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const char tab = EdgeTabLetterOf((char)c);
        // This check is needed beside the next one: strchr finds the string's closing zero when
        // asked for '\0', so an empty answer would pass there.
        EXPECT_NE(tab, '\0');
        EXPECT_NE(strchr(letters, tab), nullptr) << tab;
    }
}
