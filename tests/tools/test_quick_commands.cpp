// The book's quick commands that work on the icon bar's place, a new section and the
// focused entry: which service each one runs, and when it leaves the command alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_handlers.h"
#include "spread_fixture.h"
#include "tools_doubles.h"

namespace {

// Passes command ids straight to BookViewCommand and checks its answer, the services it ran and
// the state it left. RunCommand builds the message and the caller words itself, so the window's
// own dispatch takes no part. FakeIconBar plays the control that the docking commands talk to, and
// FocusedEntryBook supplies the focused record for the entry commands. Services log their names in
// g_tools, which has to be reset before a run.
int RunCommand(HWND window, UINT id) {
    PumpMsg msg = {};
    msg.window = window;
    msg.message = WM_COMMAND;
    msg.wParam = id;
    uintptr_t data[PUMP_CALLER_WORDS] = {0, 0, 0, id, 0};
    return BookViewCommand(&msg, data);
}

// An icon bar control that answers its docking side and logs the sides it is told.
struct FakeIconBar {
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        // The pointer is stored only after CreateWindowA has returned, so messages sent during
        // creation find null and take the default path.
        auto* self = (FakeIconBar*)GetWindowLongPtrA(w, GWLP_USERDATA);
        if (self && m == 1067) return self->side;
        // Message 1030 carries the bar's id in wp and the new side in lp. The side is kept, so a
        // later 1067 answers with it.
        if (self && m == 1030) {
            self->told.push_back((int)lp);
            self->bars.push_back((int)wp);
            self->side = (int)lp;
            return 1;
        }
        return DefWindowProcA(w, m, wp, lp);
    }
    FakeIconBar() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TesFakeIconBar";
        RegisterClassA(&wc);
        window = CreateWindowA("TesFakeIconBar", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)this);
    }
    ~FakeIconBar() { DestroyWindow(window); }
    HWND window;
    int side = 2;
    std::vector<int> told;
    std::vector<int> bars;
};

TEST(QuickCommands, TheIconBarCommandsDockFloatOrPutBackTheBarThatCalled) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    FakeIconBar bar;
    AppData* d = book.Data();
    d->IconBarWindow = bar.window;
    d->IconBarCallerId = 42;
    d->IconBarSide = 3;
    struct Row {
        UINT id;
        int side;               // the bar's side before
        std::vector<int> told;  // sides sent to the bar
        int place;              // IconBarPlace after
    } rows[] = {
        {11000, 2, {5}, 5}, {11000, 5, {3}, 3}, {11001, 2, {1}, 1}, {11002, 3, {}, 3}, {11003, 1, {2}, 2},
        {11004, 4, {}, 4},
    };
    for (const Row& row : rows) {
        bar.side = row.side;
        bar.told.clear();
        bar.bars.clear();
        EXPECT_EQ(RunCommand(window, row.id), PUMP_CONTINUE) << row.id;
        EXPECT_EQ(bar.told, row.told) << row.id << " from side " << row.side;
        for (int id : bar.bars) EXPECT_EQ(id, 42) << "the bar that called";
        EXPECT_EQ(d->IconBarPlace, row.place) << row.id << " from side " << row.side;
    }
    d->IconBarWindow = nullptr;
    EXPECT_EQ(RunCommand(window, 11001), PUMP_CONTINUE) << "no icon bar: nothing to do";
}

TEST(QuickCommands, AddSectionRunsTheDialogWithTheDividerLeafOfTheSectionOnShow) {
    TesSpreadBook book({{"A", 3}, {"B", 3}});
    HWND window = book.Hwnd();
    g_tools.Reset();
    book.Data()->LeftSection = book.Leaf(1);
    book.Data()->RightSection = book.Pages(1);
    EXPECT_EQ(RunCommand(window, 11005), PUMP_HANDLED);
    EXPECT_EQ(g_tools.ran, std::vector<std::string>{"SectRunAddDialog"});
    // The logged section is the divider leaf on the left, not the pages shown on the right.
    EXPECT_EQ(g_tools.newEntrySections, std::vector<void*>{book.Leaf(1)});
}

class FocusedEntryBook {
public:
    // Section A is made with 0x2 and section B with 0. The rows below treat A as the section with
    // costs, and the cost code and alarm commands run only there.
    FocusedEntryBook() : book({{"A", 3, 0x2}, {"B", 3, 0}}) {
        g_tools.Reset();
        for (size_t n = 0; n < 2; ++n) {
            // Both fields are defined before any record is created, because Entry sets a date in
            // field 7 and a rule in field 10 on each one.
            static const BackFieldRow kFields[] = {{7, "When", BACK_KIND_DATE, 1}, {10, "Rule", BACK_KIND_I32, 1}};
            EXPECT_EQ(BackDefineFields(book.Pages(n)->sectionTable, kFields, 2), 2);
        }
        book.Data()->LeftSection = book.Leaf(0);
        book.Data()->RightSection = book.Pages(0);
    }
    ~FocusedEntryBook() {
        // The focused object is one of the record handles, so the focus is dropped before the
        // records are closed.
        PumpSetFocusObjectEx(book.Hwnd(), 0);
        for (BackRecord r : made) BackRecClose(r, 0);
    }
    // An entry of section n: stored or not, with a date or the no-date marker, and a rule.
    BackRecord Entry(size_t n, bool stored, bool dated = true, int rule = 0) {
        BackRecord r = BackRecCreate(book.Pages(n)->sectionTable);
        // The no-date marker is a date whose seven parts are all 1, not an empty field.
        TesDateTime when = dated ? TesDateTime{2026, 12, 14, 9, 30, 0, 0} : TesDateTime{1, 1, 1, 1, 1, 1, 1};
        EXPECT_TRUE(BackFieldSet(r, 7, &when, 1));
        EXPECT_TRUE(BackFieldSet(r, 10, &rule, 1));
        if (stored) {
            EXPECT_TRUE(BackRecWrite(r, 1));
        }
        made.push_back(r);
        return r;
    }
    // The focus object is the record handle itself, cast to an integer.
    void Focus(BackRecord r) { ASSERT_TRUE(PumpSetFocusObjectEx(book.Hwnd(), (uintptr_t)r)); }

    TesSpreadBook book;
    std::vector<BackRecord> made;
};

TEST(QuickCommands, EntryCommandsRunForAFocusedStoredEntryOfASectionThatAllowsThem) {
    struct Row {
        const char* what;
        UINT id;
        int section;   // -1: nothing focused
        bool stored;
        int rule;
        int answer;
        std::vector<std::string> ran;
    } rows[] = {
        {"cost code in a section with costs", 11044, 0, true, 0, PUMP_HANDLED, {"CostCodeCommand"}},
        {"cost code in a section without", 11044, 1, true, 0, PUMP_CONTINUE, {}},
        {"cost code of an entry not stored", 11044, 0, false, 0, PUMP_CONTINUE, {}},
        {"cost code with nothing focused", 11044, -1, true, 0, PUMP_CONTINUE, {}},
        {"categories in any section", 11050, 1, true, 0, PUMP_HANDLED, {"CatRunCategoriesDialog"}},
        {"alarm in a section with costs", 11070, 0, true, 0, PUMP_HANDLED,
         {"BookLockEntry", "AlarmEditEntryAlarm", "AlarmSaveEntryAlarm"}},
        {"alarm in a section without", 11070, 1, true, 0, PUMP_CONTINUE, {}},
        {"repeat without a rule", 11074, 1, true, 0, PUMP_HANDLED, {"BookLockEntry", "RepeatEditRule"}},
        {"repeat of an entry that has a rule", 11074, 1, true, 5, PUMP_CONTINUE, {}},
        {"a meeting the mail data allow", 11073, 0, true, 0, PUMP_HANDLED,
         {"CalQueryMailSection", "CalScheduleMeetingCommand"}},
    };
    for (const Row& row : rows) {
        // A new book for each row also resets g_tools, so ran holds this row's calls alone.
        FocusedEntryBook f;
        if (row.section >= 0) f.Focus(f.Entry((size_t)row.section, row.stored, true, row.rule));
        f.book.Kind().ClearCalls();
        EXPECT_EQ(RunCommand(f.book.Hwnd(), row.id), row.answer) << row.what;
        EXPECT_EQ(g_tools.ran, row.ran) << row.what;
        // Only a handled 11074 sends the store message. The handled alarm row expects 0 here, as
        // its saving shows up as AlarmSaveEntryAlarm in the log.
        size_t stored = f.book.Kind().Count(PUMP_MSG_STORE_ENTRY);
        EXPECT_EQ(stored, row.id == 11074 && row.answer == PUMP_HANDLED ? 1u : 0u)
            << row.what << ": the new rule is stored through the section";
    }
}

TEST(QuickCommands, TheAlarmLeavesAnEntryWithoutADateAloneAndAFailedDialogFails) {
    {
        FocusedEntryBook f;
        f.Focus(f.Entry(0, true, false));
        EXPECT_EQ(RunCommand(f.book.Hwnd(), 11070), PUMP_CONTINUE);
        EXPECT_TRUE(g_tools.ran.empty()) << "the no-date marker: nothing to set an alarm for";
    }
    {
        FocusedEntryBook f;
        f.Focus(f.Entry(0, true));
        // Set after the book is built, because the FocusedEntryBook constructor resets g_tools.
        // The entry is locked before the dialog opens, so the lock is logged even when the user
        // cancels.
        g_tools.dialogAnswer = 2;
        EXPECT_EQ(RunCommand(f.book.Hwnd(), 11070), PUMP_HANDLED);
        EXPECT_EQ(g_tools.ran, (std::vector<std::string>{"BookLockEntry", "AlarmEditEntryAlarm"}))
            << "cancelled: nothing is saved";
    }
    {
        FocusedEntryBook f;
        f.Focus(f.Entry(0, true));
        // An answer of 0 is a failed dialog and gives PUMP_FAIL, while a cancel, 2, still counts
        // as handled.
        g_tools.dialogAnswer = 0;
        EXPECT_EQ(RunCommand(f.book.Hwnd(), 11070), PUMP_FAIL);
        UtilClearError();
    }
    {
        FocusedEntryBook f;
        f.Focus(f.Entry(0, true));
        // The mail query runs first and its refusal ends the command: the scheduling service is
        // not reached and the answer is PUMP_CONTINUE, as for a command that does not apply.
        g_tools.mailAllows = false;
        EXPECT_EQ(RunCommand(f.book.Hwnd(), 11073), PUMP_CONTINUE);
        EXPECT_EQ(g_tools.ran, std::vector<std::string>{"CalQueryMailSection"}) << "no meeting the mail data refuse";
    }
}

} // namespace
