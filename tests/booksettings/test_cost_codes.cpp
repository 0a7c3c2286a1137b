// Cost codes on a real book: the lists, the real "COST2" dialog with scripted answers,
// rewriting entries on a rename, and the book's cost code command over a selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/cost_codes.h"
#include "dialogs.h"
#include "settings_book.h"
#include "tsutil.h"

// Locking an entry for editing is another developer's; here it takes the store's lock and
// logs the entries it was asked for, refusing when the test says so.
static std::vector<INT_PTR> g_locked;
// Shared by all tests of this file, so it has to be reset around each one.
static bool g_refuseLocks = false;
// The entry is logged before the lock is tried, so refused requests appear in the log as well.
// Only a lock result of 1 counts as success; the raw result goes to the caller if it asked for it.
int BookLockEntry(HWND, INT_PTR record, int* lockResult) {
    g_locked.push_back(record);
    int got = g_refuseLocks ? 0 : BackRecLock(record);
    if (lockResult) *lockResult = got;
    return got == 1;
}

namespace {

// A fresh handle of the stored entry, as another reader sees it.
BackRecord Stored(BackRecord entry) { return BackRecOpenAt(BackRecGetTable(entry), 0, BackRecGetPos(entry, 0)); }

// An absent value reads as 0, the same as an entry whose cost dialog was never confirmed.
DWORD CostSet(BackRecord entry) {
    int absent = 0;
    const void* value = BackFieldGet(entry, COST_ENTRY_SET, &absent);
    return value && !absent ? *(const DWORD*)value : 0;
}

// Changes only the text of the combo box, as typing would, without choosing a list item. In this
// dialog 101 is the cost code and 103 the cost.
void SetCombo(HWND dialog, int id, const char* text) { SetWindowTextA(GetDlgItem(dialog, id), text); }

std::string ComboSelection(HWND dialog, int id) {
    HWND combo = GetDlgItem(dialog, id);
    LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (item == CB_ERR) return "<none>";
    char text[300] = "";
    SendMessageA(combo, CB_GETLBTEXT, item, (LPARAM)text);
    return text;
}

class CostCodes : public ::testing::Test {
protected:
    // The log and the refusal switch outlive a single test, so both start fresh here.
    void SetUp() override {
        g_locked.clear();
        g_refuseLocks = false;
        ASSERT_TRUE(book.Opened());
    }
    // The lock double serves every test of the area: none may inherit a refusal.
    void TearDown() override { g_refuseLocks = false; }
    TesSettingsBook book;
};

TEST_F(CostCodes, ConfirmingNewValuesListsBothAndSetsTheEntryWithoutWritingIt) {
    EXPECT_TRUE(book.ListValues(book.Data()->CostCodeTable).empty());
    EXPECT_TRUE(book.ListValues(book.Data()->CostCostTable).empty());
    TesRecordCloser entry{book.AddEntry("Tasks", "")};
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [](HWND d) {
        SetCombo(d, 101, "Travel");
        SetCombo(d, 103, "12.50");
    });
    EXPECT_EQ(CostRunCostDialog(book.Hwnd(), entry.record), 1);
    EXPECT_EQ(book.ListValues(book.Data()->CostCodeTable), std::vector<std::string>{"Travel"});
    EXPECT_EQ(book.ListValues(book.Data()->CostCostTable), std::vector<std::string>{"12.50"});
    EXPECT_EQ(CostSet(entry.record), 1u);
    EXPECT_EQ(TesSettingsBook::Text(entry.record, COST_ENTRY_CODE), "Travel");
    EXPECT_EQ(TesSettingsBook::Text(entry.record, COST_ENTRY_RATE), "12.50");
    // The handle given to the dialog already has the new values, while a second handle still reads
    // the stored entry with its flag at 0.
    TesRecordCloser stored{Stored(entry.record)};
    EXPECT_EQ(CostSet(stored.record), 0u) << "the caller writes the entry, not the dialog";
    // Confirming a known value in another case lists nothing new.
    dialogs.Answer(IDOK, [](HWND d) { SetCombo(d, 101, "TRAVEL"); });
    // "TRAVEL" matches the listed "Travel", so the list stays at one value.
    EXPECT_EQ(CostRunCostDialog(book.Hwnd(), entry.record), 1);
    EXPECT_EQ(book.ListValues(book.Data()->CostCodeTable).size(), 1u);
}

TEST_F(CostCodes, EmptyTextsAddNothingAndWriteEmptyTexts) {
    // The entry starts with values, so the empty results below prove that they were overwritten
    // and not merely left empty.
    TesRecordCloser entry{book.AddEntry("Tasks", "", "Old", "9")};
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [](HWND d) {
        SetCombo(d, 101, "");
        SetCombo(d, 103, "");
    });
    EXPECT_EQ(CostRunCostDialog(book.Hwnd(), entry.record), 1);
    EXPECT_TRUE(book.ListValues(book.Data()->CostCodeTable).empty());
    EXPECT_TRUE(book.ListValues(book.Data()->CostCostTable).empty());
    EXPECT_EQ(TesSettingsBook::Text(entry.record, COST_ENTRY_CODE), "");
    EXPECT_EQ(TesSettingsBook::Text(entry.record, COST_ENTRY_RATE), "");
    // The flag records that the dialog was confirmed, not that it holds any text.
    EXPECT_EQ(CostSet(entry.record), 1u);
}

TEST_F(CostCodes, TheStoredValuesAreChosenOnlyOnceTheCostDialogWasConfirmed) {
    ASSERT_TRUE(CostAddNames(book.Hwnd(), "Travel", "10"));
    ASSERT_TRUE(CostAddNames(book.Hwnd(), "Meals", "20"));
    const struct {
        DWORD set;
        const char* code;
        const char* cost;
    } kCases[] = {
        {0, "<none>", "<none>"},
        {1, "Travel", "20"},
    };
    // Both rows use an entry holding "travel" and "20", and both values are listed. With the flag
    // at 0 nothing is chosen although they match; with 1 the code finds "Travel" despite the case.
    for (const auto& c : kCases) {
        TesRecordCloser entry{book.AddEntry("Tasks", "", "travel", "20")};
        // Set on the open handle only. That is enough, because the dialog reads the handle it is
        // given.
        ASSERT_TRUE(BackFieldSet(entry.record, COST_ENTRY_SET, &c.set, 1));
        std::string code, cost;
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDCANCEL, [&](HWND d) {
            code = ComboSelection(d, 101);
            cost = ComboSelection(d, 103);
        });
        EXPECT_EQ(CostRunCostDialog(book.Hwnd(), entry.record), 2);
        EXPECT_EQ(code, c.code) << "set " << c.set;
        EXPECT_EQ(cost, c.cost) << "set " << c.set;
    }
}

TEST_F(CostCodes, TypingStopsAtTheLengthThatIsKept) {
    TesRecordCloser entry{book.AddEntry("Tasks", "")};
    TesScriptedDialogs dialogs;
    LRESULT limit = 0;
    dialogs.Answer(IDOK, [&](HWND d) {
        // The edit box is a child window of the combo box and has no id used here, so it is
        // reached through its parent.
        HWND edit = GetWindow(GetDlgItem(d, 101), GW_CHILD);
        limit = SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
        // Characters are sent one by one because an edit box applies its limit to typing, not to
        // text set by a program. The 300 characters must stay above COST_TEXT_LIMIT, or nothing
        // would be cut off.
        for (int i = 0; i < 300; ++i) SendMessageA(edit, WM_CHAR, 'x', 1);
    });
    EXPECT_EQ(CostRunCostDialog(book.Hwnd(), entry.record), 1);
    EXPECT_EQ(limit, COST_TEXT_LIMIT);
    EXPECT_EQ(TesSettingsBook::Text(entry.record, COST_ENTRY_CODE), std::string(COST_TEXT_LIMIT, 'x'));
    EXPECT_EQ(book.ListValues(book.Data()->CostCodeTable), std::vector<std::string>{std::string(COST_TEXT_LIMIT, 'x')});
}

TEST_F(CostCodes, ARenameReachesEntriesDifferingInCaseInSectionsWithCostCodesOnly) {
    const struct {
        const char* table;
        const char* code;
        const char* renamed;
        const char* cleared;
    } kEntries[] = {
        {"Tasks", "Alpha", "Beta", ""},
        {"Tasks", "ALPHA", "Beta", ""},
        {"Tasks", "Alphabet", "Alphabet", "Alphabet"},
        {"People", "alpha", "alpha", "alpha"},  // no cost codes in this section
    };
    std::vector<BackRecord> entries;
    // The handles stay open through both passes, since Stored needs them to find each entry again;
    // the last loop closes them.
    for (const auto& e : kEntries) entries.push_back(book.AddEntry(e.table, "", e.code, "5"));
    // The whole code has to match, ignoring case: "ALPHA" becomes "Beta" while "Alphabet" stays.
    EXPECT_TRUE(CostRenameCodeInEntries(book.Hwnd(), "alpha", "Beta"));
    for (size_t i = 0; i < entries.size(); ++i) {
        TesRecordCloser stored{Stored(entries[i])};
        EXPECT_EQ(TesSettingsBook::Text(stored.record, COST_ENTRY_CODE), kEntries[i].renamed) << i;
        EXPECT_EQ(TesSettingsBook::Text(stored.record, COST_ENTRY_RATE), "5") << i;
    }
    // Works on the result of the rename: the two Tasks entries now hold "Beta" and are emptied,
    // and the other two keep their codes.
    EXPECT_TRUE(CostClearCodeInEntries(book.Hwnd(), "beta"));
    for (size_t i = 0; i < entries.size(); ++i) {
        TesRecordCloser stored{Stored(entries[i])};
        EXPECT_EQ(TesSettingsBook::Text(stored.record, COST_ENTRY_CODE), kEntries[i].cleared) << i;
        BackRecClose(entries[i], 0);
    }
}

TEST_F(CostCodes, AnEntryLockedElsewhereFailsTheRename) {
    TesRecordCloser held{book.AddEntry("Tasks", "", "Alpha", "5")};
    // The lock belongs to this handle, so the rename, which has to lock the entry for itself,
    // can't get it.
    ASSERT_EQ(BackRecLock(held.record), 1);
    EXPECT_FALSE(CostRenameCostInEntries(book.Hwnd(), "5", "6"));
    // The failed rename leaves an error pending, which must not carry over into later calls.
    UtilClearError();
    BackRecUnlock(held.record);
    TesRecordCloser stored{Stored(held.record)};
    EXPECT_EQ(TesSettingsBook::Text(stored.record, COST_ENTRY_RATE), "5");
}

TEST_F(CostCodes, SavedEntriesAddTheirValuesToTheirOwnBook) {
    TesRecordCloser entry{book.AddEntry("Tasks", "", "Fuel", "")};
    // No window is passed: the book whose lists grow is found from the entry itself.
    EXPECT_TRUE(CostAddEntryNamesToFile(entry.record, COST_ENTRY_CODE, COST_ENTRY_RATE));
    EXPECT_EQ(book.ListValues(book.Data()->CostCodeTable), std::vector<std::string>{"Fuel"});
    EXPECT_TRUE(book.ListValues(book.Data()->CostCostTable).empty()) << "an empty cost is not listed";
    // Lookups ignore case, and the two lists are separate: a listed code is not a listed cost.
    EXPECT_TRUE(CostCodeExists(book.Hwnd(), "FUEL"));
    EXPECT_FALSE(CostCostExists(book.Hwnd(), "Fuel"));
}

// Saving an entry runs this for every entry: one without a cost code or a cost must leave the
// book as it was, a walk through a table still standing where it stood.
TEST_F(CostCodes, AnEntryWithNothingToAddLeavesAWalkThroughTheBookWhereItStood) {
    TesRecordCloser a{book.AddEntry("Tasks", "", "A")};
    TesRecordCloser b{book.AddEntry("Tasks", "", "B")};
    TesRecordCloser bare{book.AddEntry("Tasks", "")};
    BackTable table = BackRecGetTable(a.record);
    // Opening the first entry sets the table's current position, from which BACK_POS_NEXT
    // continues below.
    TesRecordCloser first{BackRecOpenAt(table, 0, BACK_POS_FIRST)};
    ASSERT_GT(first.record, 0);
    // FALSE here means that there was nothing to add. It is not a failure, so no error may be
    // pending afterwards.
    EXPECT_FALSE(CostAddEntryNamesToFile(bare.record, COST_ENTRY_CODE, COST_ENTRY_RATE));
    EXPECT_FALSE(UtilIsErrorPending());
    // Had the call moved the table's position, this would open some other entry than the one right
    // after the first.
    TesRecordCloser next{BackRecOpenAt(table, 0, BACK_POS_NEXT)};
    ASSERT_GT(next.record, 0);
    EXPECT_EQ(BackRecGetPos(next.record, 0), BackRecGetPos(first.record, 0) + 1);
}

TEST_F(CostCodes, TheCommandCopiesTheFirstEntrysValuesIntoSelectedEntriesWithCostCodesOnly) {
    TesRecordCloser first{book.AddEntry("Tasks", "")};
    TesRecordCloser person{book.AddEntry("People", "", "Keep", "1")};
    TesRecordCloser second{book.AddEntry("Tasks", "", "Old", "2")};
    // SelSelectEntry starts the selection and SelAddEntry extends it. The People entry is put
    // between the two Tasks entries, so the command has to pass over it and carry on.
    ASSERT_TRUE(SelSelectEntry(book.Hwnd(), (uintptr_t)first.record, 0));
    ASSERT_TRUE(SelAddEntry(book.Hwnd(), (uintptr_t)person.record, 0));
    ASSERT_TRUE(SelAddEntry(book.Hwnd(), (uintptr_t)second.record, 0));
    // The focus is put on the first entry, whose values the command is to copy to the others.
    ASSERT_TRUE(PumpSetFocusObjectEx(book.Hwnd(), (uintptr_t)first.record));
    TesScriptedDialogs dialogs;
    // One answer is enough: the dialog opens once for the whole selection, and the Count check
    // below confirms it.
    dialogs.Answer(IDOK, [](HWND d) {
        SetCombo(d, 101, "Trip");
        SetCombo(d, 103, "40");
    });
    // The book window's quick command 11044, with the command in word 3 of its data.
    uintptr_t data[PUMP_CALLER_WORDS] = {0, 0, 0, 11044};
    PumpMsg msg = {};
    msg.window = book.Hwnd();
    msg.message = WM_COMMAND;
    msg.wParam = 11044;
    EXPECT_EQ(BookViewCommand(&msg, data), PUMP_HANDLED);
    EXPECT_EQ(dialogs.Count(), 1u);
    const struct {
        BackRecord entry;
        DWORD set;
        const char* code;
        const char* cost;
    } kAfter[] = {
        {first.record, 1, "Trip", "40"},
        {person.record, 0, "Keep", "1"},
        {second.record, 1, "Trip", "40"},
    };
    // Read through fresh handles, so these checks see what the command wrote. Unlike the dialog
    // alone, the command stores the entries itself.
    for (const auto& a : kAfter) {
        TesRecordCloser stored{Stored(a.entry)};
        EXPECT_EQ(CostSet(stored.record), a.set) << a.code;
        EXPECT_EQ(TesSettingsBook::Text(stored.record, COST_ENTRY_CODE), a.code);
        EXPECT_EQ(TesSettingsBook::Text(stored.record, COST_ENTRY_RATE), a.cost);
        EXPECT_FALSE(BackRecIsLocked(a.entry)) << a.code << ": no lock is left behind";
    }
    // The selection decides which entry comes first; the person's entry is never locked.
    std::vector<INT_PTR> expected{first.record, second.record};
    std::sort(g_locked.begin(), g_locked.end());
    std::sort(expected.begin(), expected.end());
    // Both lists are sorted because the order of locking is not fixed. Comparing them whole also
    // shows that each Tasks entry was locked exactly once.
    EXPECT_EQ(g_locked, expected);
}

TEST_F(CostCodes, CancellingTheCommandChangesNothingAndGivesTheLockUp) {
    TesRecordCloser entry{book.AddEntry("Tasks", "", "Old", "2")};
    ASSERT_TRUE(SelSelectEntry(book.Hwnd(), (uintptr_t)entry.record, 0));
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [](HWND d) { SetCombo(d, 101, "New"); });
    // Cancelling still returns 1, meaning the command was carried out; 0 is left for the refused
    // lock below.
    EXPECT_EQ(CostCodeCommand(book.Hwnd()), 1);
    EXPECT_FALSE(BackRecIsLocked(entry.record));
    TesRecordCloser stored{Stored(entry.record)};
    EXPECT_EQ(TesSettingsBook::Text(stored.record, COST_ENTRY_CODE), "Old");
    // A refused lock fails before any dialog.
    g_refuseLocks = true;
    EXPECT_EQ(CostCodeCommand(book.Hwnd()), 0);
    // Still the one dialog from the cancelled run: the second command ended before opening any, so
    // it needed no answer.
    EXPECT_EQ(dialogs.Count(), 1u);
}

TEST(CostCodesReadOnly, TheDialogOfAReadOnlyBookHasOkDisabled) {
    // The read-only book needs its own constructor arguments, so this test stands outside the
    // fixture and checks the opening itself.
    TesSettingsBook book(TesSettingsBook::DefaultSections(), true);
    ASSERT_TRUE(book.Opened());
    BackRecord any = BackRecOpenAt(book.Section("Tasks")->sectionTable, 0, BACK_POS_FIRST);
    // A new record of the read-only book: the dialog only reads it.
    BackRecord entry = any > 0 ? any : BackRecNew(book.Section("Tasks")->sectionTable);
    // Starts as TRUE, so the test also fails if the dialog never opens and the answer never runs.
    BOOL okEnabled = TRUE;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) { okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK)); });
    EXPECT_EQ(CostRunCostDialog(book.Hwnd(), entry), 2);
    EXPECT_FALSE(okEnabled);
    if (entry > 0) BackRecClose(entry, 0);
}

} // namespace
