// The filters dialog and the prompt of a value that asks, run for real from the book window's
// command on a real book: OK on the first item clears, New then Cancel keeps the new filter
// and applies nothing, a read-only book only browses, Delete asks first, and an answer to the
// prompt counts for one apply.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "app_res.h"
#include "bookfile/filters.h"
#include "bookfile/filters_res.h"
#include "dialogs.h"
#include "file_fixture.h"
#include "filter_book.h"
#include "import_book.h"
#include "message_boxes.h"
#include "tsutil.h"
#include "util_controls.h"

namespace filter_list_tests {

// Sends the dialog the notification a button sends when clicked. It is handled before this
// returns, along with any modal dialog or message box it opens, so a step can read the result on
// its next line. The message goes past the button itself, so a disabled one is not noticed here;
// Enabled checks that.
void Click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// Reads the texts in list order, the "no filter" item included. LB_GETTEXT is given no buffer
// size, so the buffer must hold the longest item and its null.
std::vector<std::string> ListItems(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_FILTERS_LIST);
    std::vector<std::string> items;
    for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
        char text[128] = "";
        SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        items.push_back(text);
    }
    return items;
}

// LB_SETCURSEL sends no LBN_SELCHANGE when a program sets the choice, so the notification is sent
// by hand; without it the dialog would not react to the new selection. A name that is not found
// gives LB_ERR, which is -1 and clears the selection.
void Choose(HWND dialog, const std::string& name) {
    HWND list = GetDlgItem(dialog, IDC_FILTERS_LIST);
    LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name.c_str());
    SendMessageA(list, LB_SETCURSEL, (WPARAM)at, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILTERS_LIST, LBN_SELCHANGE), (LPARAM)list);
}

// A control the dialog does not have reads as disabled, because GetDlgItem then gives null.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

class FilterList : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.Opened());
        ASSERT_TRUE(UtilControlsInit());  // the program registers the grid's class at start
        ASSERT_TRUE(FilterListSections(book.Hwnd(), book.Data()));
    }
    // Looked up anew on each call, so after a Reopen it gives the table of the book as it is now
    // open. The result is used unchecked: 1024 must be a section the book has.
    BackTable AddressTable() { return FilterTablesOf(book.Data(), 1024)->sectionTable; }
    // The filters dialog as the Entry menu's command opens it.
    int RunCommand() { return PumpRaiseEventEvent(book.Hwnd(), WM_COMMAND, FILTER_CMD_BOOK_DIALOG, 0, nullptr, nullptr); }
    // An Address entry with a last name, stored; the caller releases it.
    BackRecord AddContact(const char* lastName) {
        BackRecord r = BackRecCreate(AddressTable());
        // EXPECT and not ASSERT, since gtest's fatal checks can stand only in functions that
        // return void.
        EXPECT_GT(r, 0);
        // Field 19 is the one the condition of the "Asking" filter compares.
        EXPECT_TRUE(BackFieldSet(r, 19, lastName, -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        return r;
    }
    ImportBook book;
};

TEST_F(FilterList, OkOnTheFirstItemClearsTheFilter) {
    // A condition row is section, field, test and value, in the order of the grid's first columns.
    ASSERT_TRUE(FilterWrite(book.Data(), "Contacts", true, {{1024, -1, 26040, "x"}}));
    BackRecord r = FilterFind(book.Data(), "Contacts");
    ASSERT_NE(r, 0);
    // The table is filtered beforehand, so that finding it unfiltered at the end is the dialog's
    // work.
    ASSERT_EQ(FilterApplyRecord(book.Hwnd(), r), 1);
    BackRecClose(r, 0);
    ASSERT_TRUE(BackTableIsFiltered(AddressTable()));

    TesScriptedDialogs dialogs;
    std::vector<std::string> items;
    // Starts at the failing value: if the step never ran, the check below would fail and not pass
    // by accident.
    bool editShown = true;
    // The step runs while RunCommand is inside the modal dialog, and the script presses OK after
    // it. It captures locals by reference, so they must outlive that call.
    dialogs.Answer(IDOK, [&](HWND dialog) {
        // Nothing is chosen here, so OK acts on the selection the dialog opens with, even though a
        // filter is in force.
        items = ListItems(dialog);
        editShown = Enabled(dialog, IDC_FILTERS_EDIT) || Enabled(dialog, IDC_FILTERS_COPY) ||
                    Enabled(dialog, IDC_FILTERS_DELETE);
    });
    EXPECT_NE(RunCommand(), PUMP_FAIL);
    EXPECT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(items, (std::vector<std::string>{TesString(IDS_FILTER_NONE), "Contacts"}));
    EXPECT_FALSE(editShown) << "the first item has nothing to edit, copy or delete";
    EXPECT_FALSE(BackTableIsFiltered(AddressTable()));
}

TEST_F(FilterList, OkOrADoubleClickOnAFilterAppliesIt) {
    // Written B before A, so the order expected below cannot come from the order of storing.
    ASSERT_TRUE(FilterWrite(book.Data(), "B contacts", true, {{1024, -1, 26040, "x"}}));
    ASSERT_TRUE(FilterWrite(book.Data(), "A contacts", true, {{1024, -1, 26040, "y"}}));
    for (bool doubleClick : {false, true}) {
        // The first pass leaves its filter applied; without clearing, the second would find the
        // table filtered whatever the double click did.
        PumpRaiseEventEvent(book.Hwnd(), WM_COMMAND, FILTER_CMD_CLEAR, 0, nullptr, nullptr);
        ASSERT_FALSE(BackTableIsFiltered(AddressTable()));
        TesScriptedDialogs dialogs;
        std::vector<std::string> items;
        // The step ends the dialog; the script's own click then is none.
        dialogs.Answer(0, [&](HWND dialog) {
            items = ListItems(dialog);
            Choose(dialog, "B contacts");
            if (doubleClick)
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILTERS_LIST, LBN_DBLCLK),
                             (LPARAM)GetDlgItem(dialog, IDC_FILTERS_LIST));
            else
                Click(dialog, IDOK);
        });
        EXPECT_NE(RunCommand(), PUMP_FAIL);
        EXPECT_EQ(items, (std::vector<std::string>{TesString(IDS_FILTER_NONE), "A contacts", "B contacts"}))
            << "in name order";
        EXPECT_TRUE(BackTableIsFiltered(AddressTable())) << doubleClick;
    }
}

TEST_F(FilterList, CancelAfterNewKeepsTheNewFilterAppliesNothingAndTheMenuShowsIt) {
    HMENU menu = LoadMenuA(UtilGetResourceModule(), MAKEINTRESOURCEA(IDM_MAIN));
    ASSERT_NE(menu, nullptr);
    // The test gives the book window the main menu, so that the closing dialog has a Filter menu
    // to rebuild.
    ASSERT_TRUE(SetMenu(book.Hwnd(), menu));
    // The grid takes the section as text, so its name is read from the book's own section record.
    std::string address;
    if (SectionInstance* head = FilterHeadOf(book.Data(), 1024))
        address = (const char*)BackFieldGet(head->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
    TesScriptedDialogs dialogs;
    std::vector<std::string> items;
    std::string cancelText, selected;
    // Two dialogs nest here: the click on New opens the filter editor, which takes the second
    // answer while this step is still running. When Click returns the editor has ended, and the
    // list can be read with "Fresh" in it. Both answers must therefore be queued before
    // RunCommand.
    dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        Click(dialog, IDC_FILTERS_NEW);
        items = ListItems(dialog);
        char text[64] = "";
        GetDlgItemTextA(dialog, IDCANCEL, text, sizeof text);
        cancelText = text;
        HWND list = GetDlgItem(dialog, IDC_FILTERS_LIST);
        SendMessageA(list, LB_GETTEXT, (WPARAM)SendMessageA(list, LB_GETCURSEL, 0, 0), (LPARAM)text);
        selected = text;
    });
    dialogs.Answer(IDOK, [&](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_FILTER_NAME, "Fresh");
        CheckDlgButton(dialog, IDC_FILTER_SHOW, BST_CHECKED);
        HWND grid = GetDlgItem(dialog, IDC_FILTER_GRID);
        // Cells count along the lines, five to a line, so 0, 1 and 2 are the first line's section,
        // field and test. The value, cell 3, stays empty.
        SendMessageA(grid, UTIL_GRID_SET_CELL, 0, (LPARAM)address.c_str());
        SendMessageA(grid, UTIL_GRID_SET_CELL, 1, (LPARAM)TesString(26110).c_str());
        SendMessageA(grid, UTIL_GRID_SET_CELL, 2, (LPARAM)TesString(26040).c_str());
    });
    EXPECT_NE(RunCommand(), PUMP_FAIL);
    EXPECT_EQ(dialogs.Count(), 2u);
    EXPECT_EQ(items, (std::vector<std::string>{TesString(IDS_FILTER_NONE), "Fresh"}));
    EXPECT_EQ(selected, "Fresh");
    EXPECT_EQ(cancelText, TesString(1702));
    BackRecord r = FilterFind(book.Data(), "Fresh");
    EXPECT_NE(r, 0) << "the new filter stays";
    if (r) BackRecClose(r, 0);
    EXPECT_FALSE(BackTableIsFiltered(AddressTable())) << "Cancel applies nothing";
    HMENU filters = FilterFindMenu(book.Hwnd());
    ASSERT_NE(filters, nullptr);
    char text[64] = "";
    GetMenuStringA(filters, FILTER_CMD_ITEM_FIRST, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&1 Fresh") << "the closing dialog rebuilt the Filter menu";
    PumpRaiseEventEvent(book.Hwnd(), FILTER_MSG_MENU_END, 0, 0, nullptr, nullptr);
    // A menu still attached to a window is destroyed with it, so it is detached before it is
    // destroyed here.
    SetMenu(book.Hwnd(), nullptr);
    DestroyMenu(menu);
}

TEST_F(FilterList, DeleteAsksFirstAndOnlyYesDeletes) {
    ASSERT_TRUE(FilterWrite(book.Data(), "Doomed", true, {{1024, -1, 26040, "x"}}));
    // A second filter that sorts after "Doomed" shows where the selection goes: "Doomed" is item 1
    // and "Kept" item 2, and after the delete "Kept" is item 1.
    ASSERT_TRUE(FilterWrite(book.Data(), "Kept", true, {{1024, -1, 26040, "x"}}));
    struct Case {
        int answer;
        bool deleted;
    };
    // The passes share one book, so Yes comes last: it removes the filter the other two need.
    for (const Case& c : {Case{IDNO, false}, Case{IDCANCEL, false}, Case{IDYES, true}}) {
        TesScriptedMessageBoxes boxes;
        boxes.Answer(c.answer);
        TesScriptedDialogs dialogs;
        std::vector<std::string> items;
        int selection = -1;
        dialogs.Answer(IDCANCEL, [&](HWND dialog) {
            Choose(dialog, "Doomed");
            Click(dialog, IDC_FILTERS_DELETE);
            items = ListItems(dialog);
            selection = (int)SendDlgItemMessageA(dialog, IDC_FILTERS_LIST, LB_GETCURSEL, 0, 0);
        });
        EXPECT_NE(RunCommand(), PUMP_FAIL);
        ASSERT_EQ(boxes.Count(), 1u) << c.answer;
        EXPECT_NE(boxes.Shown()[0].find("Doomed"), std::string::npos) << boxes.Shown()[0];
        EXPECT_EQ(boxes.Owners()[0], book.Hwnd());
        // The mask leaves the button set and drops the icon and default button bits.
        EXPECT_EQ(boxes.Flags()[0] & MB_TYPEMASK, (UINT)MB_YESNOCANCEL);
        BackRecord r = FilterFind(book.Data(), "Doomed");
        EXPECT_EQ(r == 0, c.deleted) << c.answer;
        if (r) BackRecClose(r, 0);
        if (c.deleted) {
            EXPECT_EQ(items, (std::vector<std::string>{TesString(IDS_FILTER_NONE), "Kept"}));
            EXPECT_EQ(selection, 1) << "the same place, now the next filter";
        } else {
            EXPECT_EQ(items.size(), 3u);
        }
    }
}

TEST_F(FilterList, AReadOnlyBookBrowsesButCannotChangeFilters) {
    // Stored while the book can still be written.
    ASSERT_TRUE(FilterWrite(book.Data(), "Looked at", true, {{1024, -1, 26040, "x"}}));
    std::string path = book.Path();
    // The attribute matters when a file is opened, hence the Reopen below.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    {
        TesScriptedMessageBoxes boxes;  // the read-only notice at open
        book.Reopen();
    }
    ASSERT_TRUE(book.Opened());
    ASSERT_EQ(BackTableGetRights(book.Data()->FilterTable), 2);
    TesScriptedDialogs dialogs;
    bool anyEnabled = true, anyEnabledOnFilter = true;
    dialogs.Answer(IDOK, [&](HWND dialog) {
        anyEnabled = false;
        // Asked twice, here and on a chosen filter, because Edit, Copy and Delete are disabled on
        // the first item in a writable book too.
        for (int id : {IDC_FILTERS_NEW, IDC_FILTERS_EDIT, IDC_FILTERS_COPY, IDC_FILTERS_DELETE})
            anyEnabled = anyEnabled || Enabled(dialog, id);
        Choose(dialog, "Looked at");
        anyEnabledOnFilter = false;
        for (int id : {IDC_FILTERS_NEW, IDC_FILTERS_EDIT, IDC_FILTERS_COPY, IDC_FILTERS_DELETE})
            anyEnabledOnFilter = anyEnabledOnFilter || Enabled(dialog, id);
    });
    EXPECT_NE(RunCommand(), PUMP_FAIL);
    // Put back before the test ends, as Windows does not delete a file that is read-only.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(dialogs.Count(), 1u);
    EXPECT_FALSE(anyEnabled);
    EXPECT_FALSE(anyEnabledOnFilter);
    EXPECT_TRUE(BackTableIsFiltered(AddressTable())) << "a filter can still be applied";
}

TEST_F(FilterList, APromptsAnswerCountsForOneApply) {
    BackRecord lee = AddContact("Lee"), ray = AddContact("Ray");
    // The prefix marks a value that asks; what follows it is the prompt's text.
    std::string ask = TesString(IDS_FILTER_ASK) + "Whose name?";
    ASSERT_TRUE(FilterWrite(book.Data(), "Asking", true, {{1024, 19, 26040, ask}}));
    BackRecord filter = FilterFind(book.Data(), "Asking");
    ASSERT_NE(filter, 0);
    struct Case {
        const char* answer;
        bool leeHidden, rayHidden;
    };
    // Both passes apply the same open record. Had the first answer replaced the value, the second
    // pass would show no dialog and still hide Ray.
    for (const Case& c : {Case{"Lee", false, true}, Case{"Ray", true, false}}) {
        TesScriptedDialogs dialogs;
        std::string title, prompt;
        dialogs.Answer(IDOK, [&](HWND dialog) {
            char text[256] = "";
            GetWindowTextA(dialog, text, sizeof text);
            title = text;
            GetDlgItemTextA(dialog, IDC_FILTER_PROMPT, text, sizeof text);
            prompt = text;
            SetDlgItemTextA(dialog, IDC_FILTER_ANSWER, c.answer);
        });
        TesScriptedMessageBoxes boxes;
        EXPECT_EQ(FilterApplyRecord(book.Hwnd(), filter), 1) << c.answer;
        EXPECT_EQ(dialogs.Count(), 1u) << "asked at each apply";
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_EQ(title, "Asking");
        EXPECT_EQ(prompt, "Whose name?");
        EXPECT_EQ(BackRecIsExcluded(lee) != FALSE, c.leeHidden) << c.answer;
        EXPECT_EQ(BackRecIsExcluded(ray) != FALSE, c.rayHidden) << c.answer;
    }
    // The stored value still asks.
    const char* stored = (const char*)BackFieldGet(filter, FILTER_FIELD_VALUE, nullptr);
    // Fatal, because a std::string cannot be built from a null pointer.
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::string(stored), ask);

    // Cancel tells the user that the filter was not applied, and the book stays as it was.
    PumpRaiseEventEvent(book.Hwnd(), WM_COMMAND, FILTER_CMD_CLEAR, 0, nullptr, nullptr);
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL);
    TesScriptedMessageBoxes boxes;
    // 0 means not applied, against 1 above. The filter was cleared first, so an unfiltered table
    // shows that Cancel applied nothing.
    EXPECT_EQ(FilterApplyRecord(book.Hwnd(), filter), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Shown()[0], TesString(11430));
    EXPECT_FALSE(BackTableIsFiltered(AddressTable()));
    BackRecClose(filter, 0);
    BackRecClose(lee, 0);
    BackRecClose(ray, 0);
}

TEST_F(FilterList, ThePromptKeepsItsAnswerWithinTheBuffer) {
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [](HWND dialog) { SetDlgItemTextA(dialog, IDC_FILTER_ANSWER, "abcdefghij"); });
    // The buffer carries the prompt in and the answer out. Its six bytes hold five characters and
    // the null, so "abcdefghij" comes back as "abcde".
    char buffer[6] = "Q?";
    EXPECT_EQ(FilterPrompt(book.Hwnd(), "Title", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "abcde");
    dialogs.Answer(IDCANCEL, [](HWND dialog) { SetDlgItemTextA(dialog, IDC_FILTER_ANSWER, "zz"); });
    // 2 stands for Cancel, 1 for OK.
    EXPECT_EQ(FilterPrompt(book.Hwnd(), "Title", buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, "abcde") << "Cancel leaves the buffer";
}

TEST_F(FilterList, ASixtyCharacterNameFromAnotherBookIsEditedWhole) {
    const std::string name = "A filter named at length in a book that another program wrote";
    ASSERT_GT(name.size(), 60u);
    // The name has 61 characters, so the cut takes just the last "e".
    const std::string stored = name.substr(0, 60);
    ASSERT_TRUE(FilterWrite(book.Data(), stored, true, {{1024, -1, 26040, "x"}}));
    TesScriptedDialogs dialogs;
    std::vector<std::string> items;
    std::string shownName;
    dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        Choose(dialog, stored);
        Click(dialog, IDC_FILTERS_EDIT);
        items = ListItems(dialog);
    });
    dialogs.Answer(IDOK, [&](HWND dialog) {
        // Larger than the name, so a shortened text would be the dialog's doing and not this
        // buffer's.
        char text[128] = "";
        GetDlgItemTextA(dialog, IDC_FILTER_NAME, text, sizeof text);
        shownName = text;
    });
    EXPECT_NE(RunCommand(), PUMP_FAIL);
    EXPECT_EQ(shownName, stored);
    EXPECT_EQ(items, (std::vector<std::string>{TesString(IDS_FILTER_NONE), stored}));
    BackRecord r = FilterFind(book.Data(), stored);
    EXPECT_NE(r, 0) << "stored again under its whole name";
    if (r) BackRecClose(r, 0);
}

TEST_F(FilterList, AFilterWhoseShowFlagWasNeverStoredIsReportedOnSelectionAndMendedByEdit) {
    ASSERT_TRUE(FilterWriteWithout(book.Data(), "Lacking", {{1024, -1, 26040, "x"}}, FILTER_FIELD_SHOW));
    TesScriptedMessageBoxes boxes;
    TesScriptedDialogs dialogs;
    size_t reported = 0;
    bool editable = false;
    dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        Choose(dialog, "Lacking");
        // Counted before the click on Edit, so that the one report is the selection's.
        reported = boxes.Count();
        editable = Enabled(dialog, IDC_FILTERS_EDIT);
        Click(dialog, IDC_FILTERS_EDIT);
    });
    dialogs.Answer(IDOK, [](HWND dialog) { CheckDlgButton(dialog, IDC_FILTER_SHOW, BST_CHECKED); });
    EXPECT_NE(RunCommand(), PUMP_FAIL);
    EXPECT_EQ(reported, 1u);
    EXPECT_TRUE(editable);
    BackRecord r = FilterFind(book.Data(), "Lacking");
    ASSERT_NE(r, 0);
    // Starts at 1, so the call itself must clear it to show that the flag is now stored.
    int isDefault = 1;
    const BOOL* show = (const BOOL*)BackFieldGet(r, FILTER_FIELD_SHOW, &isDefault);
    EXPECT_FALSE(isDefault);
    EXPECT_TRUE(show && *show);
    BackRecClose(r, 0);
}

}  // namespace filter_list_tests
