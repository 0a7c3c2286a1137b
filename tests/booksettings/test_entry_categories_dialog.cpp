// The selected entries' categories dialog on a real book: what it opens on, names typed
// into it, what OK writes into which entries, and the book's command opening it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "bookfile/book_settings_res.h"
#include "bookfile/bookfile.h"
#include "dialogs.h"
#include "settings_book.h"
#include "tsutil.h"

namespace entry_categories_dialog_test {

// Fetched at each call, so an expected text such as "Home" + Sep() + "Work" uses the separator in
// force on the machine that runs the test.
std::string Sep() { return std::string(1, UtilGetListSeparator()); }

// Gives a second record opened at the position of the one passed in, so a check reads the table
// and not what the test's own record may still hold. The caller has to close it, as Stored does.
BackRecord Reread(BackRecord entry) { return BackRecOpenAt(BackRecGetTable(entry), 0, BackRecGetPos(entry, 0)); }

struct Opened {
    std::vector<std::string> selected;
    std::string text;
    BOOL ok = FALSE;
};

// Reads the controls of a live dialog, so it has to run inside a scripted answer, before the
// dialog closes. The result holds copies and can be checked afterwards.
Opened Look(HWND d) {
    Opened o;
    HWND list = GetDlgItem(d, IDC_CAT_LIST);
    for (int i = 0; i < (int)SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
        // LB_GETSEL gives a positive value for a selected row, 0 for an unselected one and -1 on
        // error; the last two are both passed over.
        if (SendMessageA(list, LB_GETSEL, i, 0) <= 0) continue;
        char name[200] = "";
        // LB_GETTEXT takes no buffer size, so name must be large enough for the longest row and
        // its terminating zero.
        SendMessageA(list, LB_GETTEXT, i, (LPARAM)name);
        o.selected.push_back(name);
    }
    char text[300] = "";
    GetDlgItemTextA(d, IDC_CAT_NAMES, text, sizeof text);
    o.text = text;
    o.ok = IsWindowEnabled(GetDlgItem(d, IDOK));
    return o;
}

class EntryCategories : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(book.Opened()); }
    void Select(const std::vector<BackRecord>& entries) {
        // Each entry added goes before the others: the first one is added last.
        ASSERT_TRUE(SelSelectEntry(book.Hwnd(), (uintptr_t)entries.back(), 0));
        // The condition steps i down before the body sees it. Three entries start at 2 and add
        // entries 1 and 0; a single entry starts at 0 and adds none. The vector must not be empty:
        // back() would have no element and size() - 1 would wrap round.
        for (size_t i = entries.size() - 1; i-- > 0;) ASSERT_TRUE(SelAddEntry(book.Hwnd(), (uintptr_t)entries[i], 0));
        // The focus goes to entries[0], which makes the order of the vector matter: the tests
        // treat that entry as the first one of the selection.
        ASSERT_TRUE(PumpSetFocusObjectEx(book.Hwnd(), (uintptr_t)entries[0]));
    }
    // Gives the dialog's result: the tests expect 1 after an IDOK answer and 2 after IDCANCEL. The
    // answer must be scripted before this call, because the dialog runs inside it.
    int Run() {
        PumpMsg msg = {};
        msg.window = book.Hwnd();
        return CatRunCategoriesDialog(&msg, nullptr);
    }
    // The dialog's opening state for a selection; the dialog is cancelled.
    Opened OpenOn(const std::vector<BackRecord>& entries) {
        Select(entries);
        Opened seen;
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDCANCEL, [&](HWND d) { seen = Look(d); });
        EXPECT_EQ(Run(), 2);
        return seen;
    }
    std::string Stored(BackRecord entry) {
        // The record is closed when again leaves scope, which is after the returned string has
        // been made from it.
        TesRecordCloser again{Reread(entry)};
        return TesSettingsBook::Categories(again.record);
    }
    // GoogleTest builds a new fixture for each test, so no test sees another's entries or new
    // categories. The record closers are locals of the test body and therefore close their records
    // before the book goes.
    TesSettingsBook book;
};

TEST_F(EntryCategories, OpensOnTheCategoriesTheSelectedEntriesShare) {
    TesRecordCloser one{book.AddEntry("Tasks", TesCategoryList({"Work", "Home"}))};
    TesRecordCloser two{book.AddEntry("People", TesCategoryList({"Home", "Ideas"}))};
    Opened alone = OpenOn({one.record});
    // The entry was stored as Work, Home, but the selected rows are read from the top of the list,
    // which has Home before Work. The text comes out in that same order.
    EXPECT_EQ(alone.selected, (std::vector<std::string>{"Home", "Work"}));
    EXPECT_EQ(alone.text, "Home" + Sep() + "Work");
    EXPECT_TRUE(alone.ok);
    Opened both = OpenOn({one.record, two.record});
    // Work, Home and Home, Ideas have only Home in common; a name carried by just one of the two
    // entries is neither selected nor shown in the text.
    EXPECT_EQ(both.selected, std::vector<std::string>{"Home"});
    EXPECT_EQ(both.text, "Home");
}

TEST_F(EntryCategories, AnEntrysNamesAreMatchedWholeIgnoringCaseAndUnknownOnesStayTyped) {
    // "Proj" is no category, though "Projects" begins with it; "home" is Home.
    TesRecordCloser entry{book.AddEntry("Tasks", TesCategoryList({"Proj", "home"}))};
    Opened seen = OpenOn({entry.record});
    EXPECT_EQ(seen.selected, std::vector<std::string>{"Home"});
    // The unknown name comes first and the matched one after it. The matched one appears in the
    // list's spelling, "Home", and not as the entry's "home".
    EXPECT_EQ(seen.text, "Proj" + Sep() + "Home") << "the dialog opens and keeps the unknown name";
}

TEST_F(EntryCategories, OkGivesEverySelectedEntryWithCategoriesExactlyTheTypedList) {
    TesRecordCloser task{book.AddEntry("Tasks", TesCategoryList({"Work"}))};
    TesRecordCloser note{book.AddEntry("Notes", TesCategoryList({"Keep"}))};
    TesRecordCloser person{book.AddEntry("People", TesCategoryList({"Home"}))};
    // The entry from Notes stands in the middle on purpose: the one after it must still be
    // written, so being skipped may not end the pass.
    Select({task.record, note.record, person.record});
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [](HWND d) { SetDlgItemTextA(d, IDC_CAT_NAMES, ("Ideas" + Sep() + "Brand New").c_str()); });
    EXPECT_EQ(Run(), 1);
    // Stored joins the names with "|" whatever the list separator is. The old "Work" is gone,
    // which shows that the typed list replaces an entry's categories and is not added to them.
    EXPECT_EQ(Stored(task.record), "Ideas|Brand New");
    EXPECT_EQ(Stored(person.record), "Ideas|Brand New");
    EXPECT_EQ(Stored(note.record), "Keep") << "a section without categories is skipped";
    bool listed = false;
    // If no row has the new name, listed stays false, so the one check below fails both for a
    // missing category and for one with a symbol.
    for (const auto& [name, symbol] : book.CategoryRows())
        if (name == "Brand New") listed = symbol == 0;
    EXPECT_TRUE(listed) << "the new name became a category without a symbol";
}

TEST_F(EntryCategories, TheNewCategoryAndTheEntryCarryTheSameNameForALeadingBlank) {
    TesRecordCloser task{book.AddEntry("Tasks", TesCategoryList({"Work"}))};
    Select({task.record});
    TesScriptedDialogs dialogs;
    // OK, once enabled, stays so while the text starts with a blank.
    dialogs.Answer(IDOK, [](HWND d) { SetDlgItemTextA(d, IDC_CAT_NAMES, " Fresh"); });
    EXPECT_EQ(Run(), 1);
    // The blank is dropped from the entry's name here and from the category's below. If only one
    // side dropped it, the entry would carry a name that is not in the list.
    EXPECT_EQ(Stored(task.record), "Fresh");
    bool listed = false;
    for (const auto& row : book.CategoryRows()) listed = listed || row.first == "Fresh";
    EXPECT_TRUE(listed);
}

TEST_F(EntryCategories, AnEmptiedTextClearsTheEntriesAndAFirstEntryWithoutCategoriesStopsAll) {
    TesRecordCloser task{book.AddEntry("Tasks", TesCategoryList({"Work"}))};
    TesRecordCloser note{book.AddEntry("Notes", TesCategoryList({"Keep"}))};
    Select({task.record});
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [](HWND d) { SetDlgItemTextA(d, IDC_CAT_NAMES, ""); });
    EXPECT_EQ(Run(), 1);
    // An empty text is a valid answer that removes "Work"; it does not mean that the entry is left
    // as it was.
    EXPECT_EQ(Stored(task.record), "");
    TesRecordCloser other{book.AddEntry("Tasks", TesCategoryList({"Home"}))};
    // The entry from Notes is now the first and has the focus. In that place it stops the whole
    // operation, whereas in the middle of a selection it is only passed over.
    Select({note.record, other.record});
    dialogs.Answer(IDOK, [](HWND d) { SetDlgItemTextA(d, IDC_CAT_NAMES, "Ideas"); });
    // The result is 1 although nothing is written, so only the stored names below tell this case
    // from a successful change.
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Stored(other.record), "Home");
    EXPECT_EQ(Stored(note.record), "Keep");
}

TEST_F(EntryCategories, TheBookCommandAndTheContextItemOpenIt) {
    TesRecordCloser task{book.AddEntry("Tasks", TesCategoryList({"Work"}))};
    Select({task.record});
    TesScriptedDialogs dialogs;
    Opened seen;
    dialogs.Answer(IDCANCEL, [&](HWND d) { seen = Look(d); });
    // The command number is given twice, in the fourth caller word here and in wParam below; the
    // other words are zero.
    uintptr_t data[PUMP_CALLER_WORDS] = {0, 0, 0, 11050};
    PumpMsg msg = {};
    msg.window = book.Hwnd();
    msg.message = WM_COMMAND;
    msg.wParam = 11050;
    EXPECT_EQ(BookViewCommand(&msg, data), PUMP_HANDLED);
    // Counted before the second answer is scripted, so it shows that the command by itself opened
    // exactly one dialog.
    EXPECT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(seen.selected, std::vector<std::string>{"Work"});
    dialogs.Answer(IDOK, [](HWND d) { SetDlgItemTextA(d, IDC_CAT_NAMES, "Home"); });
    // This way in takes the window and the record directly, without a message, and still returns 1
    // for OK.
    EXPECT_EQ(CatRunEntryCategories(book.Hwnd(), task.record), 1);
    EXPECT_EQ(Stored(task.record), "Home");
}

} // namespace entry_categories_dialog_test
