// The book's categories dialog on a real book: typing and choosing carried between the edit
// box and the list, Add, symbol changes, Rename into every entry (with the refused name),
// Delete with its questions, and the book window's command opening it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app_data.h"
#include "bookfile/book_settings_res.h"
#include "bookfile/bookfile.h"
#include "bookfile/bookfile_handlers.h"
#include "bookfile/categories_private.h"
#include "dialogs.h"
#include "settings_book.h"
#include "test_book.h"
#include "tsutil.h"

namespace category_dialog_test {

// Typed text is joined with the separator the program itself reports, so the dialog tests don't
// depend on the machine using a comma.
std::string Sep() { return std::string(1, UtilGetListSeparator()); }

TEST(CategoryNames, TextsSplitRebuildAndStoreAsTheTableKeepsThem) {
    const char s = ',';
    const struct {
        const char* text;
        std::vector<CatListItem> items;
        const char* rebuilt;
    } kRebuild[] = {
        // A typed name nobody lists stays; a listed one stays only while selected.
        {"Typed,Work", {{"Home", false}, {"Work", false}}, "Typed"},
        {"Typed", {{"Home", true}, {"Work", true}}, "Typed,Home,Work"},
        {" Home,  Work", {{"Home", true}, {"Work", false}}, "Home"},
        {"", {{"A", false}, {"B", true}}, "B"},
        {"work", {{"Work", true}}, "work,Work"},
    };
    // Names kept from the text come first, then the selected names not yet in it, in list order.
    // In the third row the leading blank is dropped, Home stays once because it is selected, and
    // Work goes because it is not. The last row shows that the comparison minds case: "work" does
    // not count as the listed "Work", so both remain.
    for (const auto& c : kRebuild) EXPECT_EQ(CatRebuildNames(c.text, s, c.items), c.rebuilt) << c.text;

    const struct {
        const char* text;
        std::string list;
    } kStored[] = {
        {"A,B", std::string("A\0B\0\0", 5)},
        {" New", std::string("New\0\0", 5)},
        {"A, ,  B ,", std::string("A\0B \0\0", 6)},
        {"", std::string("\0", 1)},
    };
    // Each name ends in a zero byte and one more zero closes the list, so "A,B" takes 5 bytes. The
    // expected strings carry explicit lengths because a plain literal would stop at its first
    // zero. In the third row the blank piece vanishes and B loses its leading blanks but keeps the
    // trailing one, giving 6 bytes.
    for (const auto& c : kStored) EXPECT_EQ(CatEntryListFromText(c.text, s), c.list) << c.text;
}

class CategoryDialog : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(book.Opened()); }
    // The dialog is modal, so its answers must be queued before this call. The tests expect 1
    // after OK and 2 after Cancel.
    int Run() {
        PumpMsg msg = {};
        msg.window = book.Hwnd();
        return CatRunCategoryListDialog(&msg, nullptr);
    }
    // Gives -1 for a name without a row, so a missing category can't pass for one with symbol 0.
    int SymbolOf(const std::string& name) {
        for (const auto& [n, symbol] : book.CategoryRows())
            if (n == name) return symbol;
        return -1;
    }
    // Counts rows instead of stopping at the first, so a category added twice shows up as 2.
    int Count(const std::string& name) {
        int n = 0;
        for (const auto& row : book.CategoryRows()) n += row.first == name;
        return n;
    }
    TesSettingsBook book;
};

// Replaces the whole text. No notification is sent by hand, since the edit box reports the change
// to the dialog itself.
void Type(HWND d, const std::string& text) { SetDlgItemTextA(d, IDC_CAT_NAMES, text.c_str()); }
// The message goes straight to the dialog and so works even on a disabled button; whether a button
// is enabled has to be checked separately. The call returns only after the dialog has handled the
// click, including any dialog opened by it.
void Click(HWND d, int id) { SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(d, id)); }
std::vector<std::string> SelectedNames(HWND d) {
    HWND list = GetDlgItem(d, IDC_CAT_LIST);
    std::vector<std::string> names;
    for (int i = 0; i < (int)SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
        if (SendMessageA(list, LB_GETSEL, i, 0) <= 0) continue;
        char name[200] = "";
        SendMessageA(list, LB_GETTEXT, i, (LPARAM)name);
        names.push_back(name);
    }
    return names;
}
// The search covers the whole list and ignores case. A missing name gives -1, which LB_SETSEL
// would take as every item, so a name handed on to Choose must be in the list.
int Find(HWND d, const char* name) {
    return (int)SendDlgItemMessageA(d, IDC_CAT_LIST, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name);
}
// Adds the item to the selection and leaves the others selected. LB_SETSEL does not notify the
// parent, so the selection change is sent by hand.
void Choose(HWND d, int item) {
    SendDlgItemMessageA(d, IDC_CAT_LIST, LB_SETSEL, TRUE, item);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_CAT_LIST, LBN_SELCHANGE), (LPARAM)GetDlgItem(d, IDC_CAT_LIST));
}
std::string Text(HWND d, int id) {
    char text[300] = "";
    GetDlgItemTextA(d, id, text, sizeof text);
    return text;
}
// Reads the symbol from the item's data, not from its position in the combo box.
int ShownSymbol(HWND d) {
    HWND combo = GetDlgItem(d, IDC_CAT_SYMBOL);
    return (int)SendMessageA(combo, CB_GETITEMDATA, SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(CategoryDialog, TypingAWholeNameSelectsItAndSetsTheButtons) {
    struct Seen {
        std::vector<std::string> selected;
        int symbol;
        BOOL add, rename, remove, ok;
    };
    std::vector<Seen> seen;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        // The controls exist only while the dialog is open, so each state is copied here and
        // checked after Run has returned.
        auto look = [&] {
            seen.push_back({SelectedNames(d), ShownSymbol(d), IsWindowEnabled(GetDlgItem(d, IDC_CAT_ADD)),
                            IsWindowEnabled(GetDlgItem(d, IDC_CAT_RENAME)),
                            IsWindowEnabled(GetDlgItem(d, IDC_CAT_DELETE)), IsWindowEnabled(GetDlgItem(d, IDOK))});
        };
        look();
        Type(d, "Work");
        look();
        Type(d, "Wor");
        look();
        Type(d, " Wor");
        look();
    });
    EXPECT_EQ(Run(), 2);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].selected.empty());
    EXPECT_FALSE(seen[0].ok || seen[0].add || seen[0].rename || seen[0].remove);
    // Work carries symbol 73 in a new book.
    EXPECT_EQ(seen[1].selected, std::vector<std::string>{"Work"});
    EXPECT_EQ(seen[1].symbol, 73);
    EXPECT_FALSE(seen[1].add);
    EXPECT_TRUE(seen[1].rename && seen[1].remove && seen[1].ok);
    // "Wor" is only the beginning of Work: it selects nothing, the symbol falls back to 0, and the
    // text counts as a new name that can be added.
    EXPECT_TRUE(seen[2].selected.empty());
    EXPECT_EQ(seen[2].symbol, 0);
    EXPECT_TRUE(seen[2].add && seen[2].ok);
    EXPECT_FALSE(seen[2].rename || seen[2].remove);
    EXPECT_FALSE(seen[3].ok || seen[3].add) << "a name starting with a blank is not valid";
}

TEST_F(CategoryDialog, AddCreatesOnlyTheNewNamesWithTheChosenSymbolAndSelectsThem) {
    std::vector<std::string> selected;
    std::string cancel;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        Type(d, "New" + Sep() + "Work");
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the choice only waits in the combo box until Add
        // reads it.
        SendDlgItemMessageA(d, IDC_CAT_SYMBOL, CB_SETCURSEL, 5, 0);
        Click(d, IDC_CAT_ADD);
        selected = SelectedNames(d);
        cancel = Text(d, IDCANCEL);
    });
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(SymbolOf("New"), 5);
    // Work was already listed: it gets no second row and keeps 73 instead of taking the chosen 5.
    EXPECT_EQ(Count("Work"), 1);
    EXPECT_EQ(SymbolOf("Work"), 73);
    EXPECT_EQ(selected, std::vector<std::string>{"New"});
    EXPECT_EQ(cancel, TesString(1702)) << "what was added stays: Cancel only closes";
}

TEST_F(CategoryDialog, ChoosingASymbolStoresItOnTheSelectedCategoryAtOnce) {
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        Type(d, "Home");
        HWND combo = GetDlgItem(d, IDC_CAT_SYMBOL);
        SendMessageA(combo, CB_SETCURSEL, 7, 0);
        // This notification, which a user's choice would cause, is what stores the symbol. The
        // dialog is then cancelled, so the stored 7 can't come from OK.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_CAT_SYMBOL, CBN_SELCHANGE), (LPARAM)combo);
    });
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(SymbolOf("Home"), 7);
}

TEST_F(CategoryDialog, RenameReachesEveryEntryAndANameInUseIsRefused) {
    TesRecordCloser task{book.AddEntry("Tasks", TesCategoryList({"Work", "Home"}))};
    TesRecordCloser person{book.AddEntry("People", TesCategoryList({"Work"}))};
    TesScriptedDialogs dialogs;
    bool stayedOpen = false;
    std::string refusal;
    // Answers are used in the order the dialogs open: the categories dialog, the first Rename, the
    // second Rename, then the message box. Each Click returns only when its inner dialog has
    // closed.
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        Type(d, "Work");
        Click(d, IDC_CAT_RENAME);   // answered below: Office
        // Selects the category under its new name, so that the second Rename works on Office.
        Type(d, "Office");
        Click(d, IDC_CAT_RENAME);   // answered below: Home, refused
    });
    dialogs.Answer(IDOK, [](HWND r) { SetDlgItemTextA(r, IDC_CAT_NEW_NAME, "Office"); });
    dialogs.Answer(IDCANCEL, [&](HWND r) {
        SetDlgItemTextA(r, IDC_CAT_NEW_NAME, "Home");
        Click(r, IDOK);             // the message box takes the next answer
        // Checked after the message box has closed: the refusal must leave the Rename dialog open
        // with the typed name still in it.
        stayedOpen = IsWindow(r) && Text(r, IDC_CAT_NEW_NAME) == "Home";
    });
    // 0xFFFF is the control that holds a message box's text.
    dialogs.Answer(IDOK, [&](HWND box) { refusal = Text(box, 0xFFFF); });
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(Count("Work"), 0);
    EXPECT_EQ(SymbolOf("Office"), 73);
    // The entries are opened again by position, because the handles made before the rename may
    // still show the old values.
    TesRecordCloser t{BackRecOpenAt(BackRecGetTable(task.record), 0, BackRecGetPos(task.record, 0))};
    TesRecordCloser p{BackRecOpenAt(BackRecGetTable(person.record), 0, BackRecGetPos(person.record, 0))};
    EXPECT_EQ(TesSettingsBook::Categories(t.record), "Office|Home");
    EXPECT_EQ(TesSettingsBook::Categories(p.record), "Office");
    EXPECT_TRUE(stayedOpen);
    EXPECT_NE(refusal.find("Home"), std::string::npos) << refusal;
    EXPECT_EQ(dialogs.Count(), 4u);
    EXPECT_EQ(Count("Home"), 1);
}

TEST_F(CategoryDialog, DeleteAsksForEachSelectedCategoryAgainAfterEachDeletion) {
    TesRecordCloser task{book.AddEntry("Tasks", TesCategoryList({"Work", "Home", "Ideas"}))};
    std::vector<std::string> asked;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        Choose(d, Find(d, "Home"));
        Choose(d, Find(d, "Work"));
        Click(d, IDC_CAT_DELETE);
    });
    // Home comes first: No; Work: Yes; the walk starts again and asks about Home: Yes.
    for (int answer : {IDNO, IDYES, IDYES})
        dialogs.Answer(answer, [&](HWND box) { asked.push_back(Text(box, 0xFFFF)); });
    // A No holds only until the next deletion. Once Home is deleted too, nothing selected is left
    // and no fourth question comes.
    EXPECT_EQ(Run(), 2);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_NE(asked[0].find("Home"), std::string::npos);
    EXPECT_NE(asked[1].find("Work"), std::string::npos);
    EXPECT_NE(asked[2].find("Home"), std::string::npos);
    EXPECT_EQ(Count("Work") + Count("Home"), 0);
    TesRecordCloser t{BackRecOpenAt(BackRecGetTable(task.record), 0, BackRecGetPos(task.record, 0))};
    EXPECT_EQ(TesSettingsBook::Categories(t.record), "Ideas");
}

TEST_F(CategoryDialog, OkStoresTheSymbolOfTheNamedCategoryAndAddsNewNames) {
    TesScriptedDialogs dialogs;
    // Neither Add nor a symbol notification is sent, so OK itself has to take both the name and
    // the symbol from the controls.
    dialogs.Answer(IDOK, [&](HWND d) {
        Type(d, "Travel");
        SendDlgItemMessageA(d, IDC_CAT_SYMBOL, CB_SETCURSEL, 9, 0);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(SymbolOf("Travel"), 9);
    dialogs.Answer(IDOK, [&](HWND d) {
        Type(d, "Fresh");
        SendDlgItemMessageA(d, IDC_CAT_SYMBOL, CB_SETCURSEL, 4, 0);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(SymbolOf("Fresh"), 4);
}

TEST_F(CategoryDialog, TheBookWindowsCommandOpensIt) {
    std::string caption;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        char text[100] = "";
        GetWindowTextA(d, text, sizeof text);
        caption = text;
        EXPECT_GT(SendDlgItemMessageA(d, IDC_CAT_LIST, LB_GETCOUNT, 0, 0), 10);
    });
    // The command is sent, not posted, so the dialog has opened and closed by the time the checks
    // below run.
    SendMessageA(book.Hwnd(), WM_COMMAND, 4005, 0);
    EXPECT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(caption, "Categories");
}

} // namespace category_dialog_test
