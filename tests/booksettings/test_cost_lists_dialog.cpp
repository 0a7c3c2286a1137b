// The book's cost code lists dialog on a real book: completion while typing, the buttons'
// states, Add, Rename and Delete reaching the lists and the entries, what may be typed, a
// read-only book and the book window's command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bookfile/book_settings_res.h"
#include "bookfile/bookfile_handlers.h"
#include "bookfile/cost_codes.h"
#include "dialogs.h"
#include "settings_book.h"
#include "test_book.h"
#include "tsutil.h"

namespace cost_lists_dialog_test {

// Passes a message that carries only the book window and hands back the handler's answer. The
// tests see 1 when the script ends with IDOK and 2 when it ends with IDCANCEL, the values of those
// two ids.
int RunLists(HWND book) {
    PumpMsg msg = {};
    msg.window = book;
    return CostRunCostListsDialog(&msg, nullptr);
}

// The cast through unsigned char keeps a letter above 127 from being sign-extended into a huge
// WPARAM. SendMessage returns after the edit has handled the letter, so the result can be read
// straight away.
void Key(HWND d, int id, char c) { SendDlgItemMessageA(d, id, WM_CHAR, (WPARAM)(unsigned char)c, 1); }
// Sends the notification straight to the dialog, so it arrives even when the button is disabled. A
// test about a button's state has to ask IsWindowEnabled itself.
void Click(HWND d, int id) { SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(d, id)); }

// An edit's text with its selection. A completed tail is the selected part: {"Apple", 1, 5} is one
// typed letter with "pple" selected, and equal ends mean a bare caret.
struct EditState {
    std::string text;
    DWORD start, end;
    bool operator==(const EditState& o) const { return text == o.text && start == o.start && end == o.end; }
};
// Lets gtest print the states when a comparison fails. It has to stay in the namespace of
// EditState, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const EditState& e) {
    return out << '"' << e.text << "\" " << e.start << '-' << e.end;
}
EditState Edit(HWND d, int id) {
    char text[1100] = "";
    GetDlgItemTextA(d, id, text, sizeof text);
    DWORD start = 0, end = 0;
    SendDlgItemMessageA(d, id, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    return {text, start, end};
}
std::string Chosen(HWND d, int list) {
    LRESULT at = SendDlgItemMessageA(d, list, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) return "<none>";
    char text[300] = "";
    SendDlgItemMessageA(d, list, LB_GETTEXT, at, (LPARAM)text);
    return text;
}

// Each test starts with two codes, Office and Travel, and two costs, Apple and Banana.
// CostAddNames takes the code first and the cost second.
class CostLists : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.Opened());
        ASSERT_TRUE(CostAddNames(book.Hwnd(), "Travel", "Apple"));
        ASSERT_TRUE(CostAddNames(book.Hwnd(), "Office", "Banana"));
    }
    TesSettingsBook book;
};

TEST_F(CostLists, TypingCompletesFromTheListAndBackspaceTakesTheTailWithOneLetter) {
    std::vector<EditState> seen;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        // Emptied first, so that the typed letter is the whole prefix to complete.
        SetDlgItemTextA(d, IDC_COSTS_COST, "");
        Key(d, IDC_COSTS_COST, 'a');
        seen.push_back(Edit(d, IDC_COSTS_COST));
        // The edit holds "Apple" with "pple" selected. A plain edit would delete just the
        // selection and leave "A"; here the typed letter must go with it.
        Key(d, IDC_COSTS_COST, '\b');
        seen.push_back(Edit(d, IDC_COSTS_COST));
        Key(d, IDC_COSTS_COST, 'a');
        Key(d, IDC_COSTS_COST, 'p');
        seen.push_back(Edit(d, IDC_COSTS_COST));
        Key(d, IDC_COSTS_COST, '\b');
        seen.push_back(Edit(d, IDC_COSTS_COST));
        // The code half completes from its own list.
        SetDlgItemTextA(d, IDC_COSTS_CODE, "");
        Key(d, IDC_COSTS_CODE, 'O');
        seen.push_back(Edit(d, IDC_COSTS_CODE));
    });
    EXPECT_EQ(RunLists(book.Hwnd()), 2);
    // After "ap" the selection starts at 2. Backspace takes the tail and the "p", and the
    // remaining "a" completes again, which gives 1 to 5 instead of an empty edit.
    const std::vector<EditState> expected = {
        {"Apple", 1, 5}, {"", 0, 0}, {"Apple", 2, 5}, {"Apple", 1, 5}, {"Office", 1, 6},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(CostLists, AValueListedInAnotherCaseDisablesAddAndIsChosen) {
    // Both flags start at the opposite of what is expected, so the test fails if the step never
    // runs.
    BOOL addKnown = TRUE, addNew = FALSE;
    std::string chosen;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        // Setting the text makes the edit send EN_CHANGE, as typing does, so the dialog looks the
        // value up without a key being sent.
        SetDlgItemTextA(d, IDC_COSTS_COST, "BANANA");
        addKnown = IsWindowEnabled(GetDlgItem(d, IDC_COSTS_COST_ADD));
        chosen = Chosen(d, IDC_COSTS_COST_LIST);
        SetDlgItemTextA(d, IDC_COSTS_COST, "Cherry");
        addNew = IsWindowEnabled(GetDlgItem(d, IDC_COSTS_COST_ADD));
    });
    EXPECT_EQ(RunLists(book.Hwnd()), 2);
    EXPECT_FALSE(addKnown);
    EXPECT_EQ(chosen, "Banana");
    EXPECT_TRUE(addNew);
}

TEST_F(CostLists, TypingIsLimitedToWhatTheListsKeep) {
    EditState cost, code;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        for (int id : {IDC_COSTS_COST, IDC_COSTS_CODE}) {
            SetDlgItemTextA(d, id, "");
            // The letters go in as WM_CHAR because an edit's text limit holds for typing, not for
            // text set by a program. No listed value begins with "z", so completion adds nothing
            // to the length.
            for (int i = 0; i < 300; ++i) Key(d, id, 'z');
        }
        cost = Edit(d, IDC_COSTS_COST);
        code = Edit(d, IDC_COSTS_CODE);
    });
    EXPECT_EQ(RunLists(book.Hwnd()), 2);
    EXPECT_EQ(cost.text.size(), (size_t)COST_TEXT_LIMIT);
    EXPECT_EQ(code.text.size(), (size_t)COST_TEXT_LIMIT);
}

TEST_F(CostLists, AddListsTheValueAtOnceAndCancelKeepsIt) {
    std::string cancel, chosen;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        SetDlgItemTextA(d, IDC_COSTS_COST, "Avocado");
        Click(d, IDC_COSTS_COST_ADD);
        chosen = Chosen(d, IDC_COSTS_COST_LIST);
        // Read after the click, because a successful Add changes the caption of the Cancel button.
        char text[100] = "";
        GetDlgItemTextA(d, IDCANCEL, text, sizeof text);
        cancel = text;
    });
    EXPECT_EQ(RunLists(book.Hwnd()), 2);
    // The dialog was cancelled, yet the table holds the new cost: Add writes at once and Cancel
    // doesn't take it back.
    EXPECT_EQ(book.ListValues(book.Data()->CostCostTable), (std::vector<std::string>{"Apple", "Avocado", "Banana"}));
    EXPECT_EQ(chosen, "Avocado");
    EXPECT_EQ(cancel, TesString(1702));
}

TEST_F(CostLists, RenamingACodeRewritesEntriesOfSectionsWithCostCodesIgnoringCase) {
    // The third argument is the cost code. "travel" differs from the listed "Travel" in case and
    // must still be rewritten, while the People entry matches exactly and must stay, since its
    // section has no cost codes.
    TesRecordCloser task{book.AddEntry("Tasks", "", "travel", "1")};
    TesRecordCloser person{book.AddEntry("People", "", "Travel", "1")};
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND d) {
        // The first text chooses the row to rename. The second matches no row and leaves that
        // choice standing, so the button turns Travel into Trip and not Office, the row chosen on
        // opening.
        SetDlgItemTextA(d, IDC_COSTS_CODE, "Travel");
        SetDlgItemTextA(d, IDC_COSTS_CODE, "Trip");
        Click(d, IDC_COSTS_CODE_RENAME);
    });
    EXPECT_EQ(RunLists(book.Hwnd()), 1);
    EXPECT_EQ(book.ListValues(book.Data()->CostCodeTable), (std::vector<std::string>{"Office", "Trip"}));
    // Opens a fresh record at the same position, because the one from AddEntry was filled before
    // the rename.
    TesRecordCloser t{BackRecOpenAt(BackRecGetTable(task.record), 0, BackRecGetPos(task.record, 0))};
    TesRecordCloser p{BackRecOpenAt(BackRecGetTable(person.record), 0, BackRecGetPos(person.record, 0))};
    EXPECT_EQ(TesSettingsBook::Text(t.record, ENTRY_COST_CODE), "Trip");
    EXPECT_EQ(TesSettingsBook::Text(p.record, ENTRY_COST_CODE), "Travel");
}

TEST_F(CostLists, DeletingTheLastItemChoosesTheOneBeforeAndTheOnlyItemEmptiesTheEdit) {
    TesRecordCloser task{book.AddEntry("Tasks", "", "Office", "Banana")};
    std::vector<std::string> after;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND d) {
        // Banana is the last of two rows, so deleting it must fall back to Apple. The second click
        // then deletes Apple, the only row left.
        SetDlgItemTextA(d, IDC_COSTS_COST, "Banana");
        Click(d, IDC_COSTS_COST_DELETE);
        after.push_back(Chosen(d, IDC_COSTS_COST_LIST) + "/" + Edit(d, IDC_COSTS_COST).text);
        Click(d, IDC_COSTS_COST_DELETE);
        after.push_back(Chosen(d, IDC_COSTS_COST_LIST) + "/" + Edit(d, IDC_COSTS_COST).text);
    });
    EXPECT_EQ(RunLists(book.Hwnd()), 1);
    EXPECT_EQ(after, (std::vector<std::string>{"Apple/Apple", "<none>/"}));
    EXPECT_TRUE(book.ListValues(book.Data()->CostCostTable).empty());
    TesRecordCloser t{BackRecOpenAt(BackRecGetTable(task.record), 0, BackRecGetPos(task.record, 0))};
    // Deleting Banana clears it from the entry that used it, and the entry's code, which comes
    // from the other list, is untouched.
    EXPECT_EQ(TesSettingsBook::Text(t.record, ENTRY_COST_RATE), "");
    EXPECT_EQ(TesSettingsBook::Text(t.record, ENTRY_COST_CODE), "Office");
}

TEST_F(CostLists, TheBookWindowsCommandOpensIt) {
    std::string chosen;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) { chosen = Chosen(d, IDC_COSTS_CODE_LIST); });
    // SendMessage returns only after the dialog has closed, so the count and the chosen row are
    // final on the next line.
    SendMessageA(book.Hwnd(), WM_COMMAND, 4006, 0);
    EXPECT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(chosen, "Office") << "the first code is chosen on opening";
}

TEST(CostListsReadOnly, AReadOnlyBookDisablesTheSixListButtonsAndOk) {
    TesSettingsBook book(TesSettingsBook::DefaultSections(), true);
    ASSERT_TRUE(book.Opened());
    // Collects the ids of enabled buttons instead of one flag, so a failure can name the first
    // offender.
    std::vector<int> enabled;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        // Typing a new value enables none of them either.
        SetDlgItemTextA(d, IDC_COSTS_COST, "Zebra");
        for (int id : {IDOK, IDC_COSTS_COST_ADD, IDC_COSTS_COST_RENAME, IDC_COSTS_COST_DELETE, IDC_COSTS_CODE_ADD,
                       IDC_COSTS_CODE_RENAME, IDC_COSTS_CODE_DELETE})
            if (IsWindowEnabled(GetDlgItem(d, id))) enabled.push_back(id);
    });
    EXPECT_EQ(RunLists(book.Hwnd()), 2);
    EXPECT_TRUE(enabled.empty()) << enabled.size() << " still enabled, first " << (enabled.empty() ? 0 : enabled[0]);
}

} // namespace cost_lists_dialog_test
