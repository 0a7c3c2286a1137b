// The Web addresses options dialog on a real book window, driven by messages to its control
// ids: opened by 5438 for its own section only, it shows the section's options, Cancel writes
// nothing, OK writes every choice into "Url Options" and follows the new sort.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "dialogs.h"
#include "sections/web/url_options_res.h"
#include "util_controls.h"
#include "web_fixture.h"

namespace {

// Runs the options dialog with a prepared script and compares three places: the controls, the
// section's options in memory and the stored record. A test queues its answer in
// TesScriptedDialogs and then calls Open; the script runs on the live dialog before Open returns.
// The small helpers read and set combo boxes and check boxes, and Stored reads one field back from
// the book. The answer has to be queued first, since the dialog comes up inside the Open call.
LRESULT Selected(HWND dialog, int control) { return SendDlgItemMessageA(dialog, control, CB_GETCURSEL, 0, 0); }
void Select(HWND dialog, int control, int item) { SendDlgItemMessageA(dialog, control, CB_SETCURSEL, item, 0); }
bool Checked(HWND dialog, int control) { return IsDlgButtonChecked(dialog, control) == BST_CHECKED; }
void SetCheck(HWND dialog, int control, bool on) { CheckDlgButton(dialog, control, on ? BST_CHECKED : BST_UNCHECKED); }

std::vector<std::string> Items(HWND dialog, int control) {
    std::vector<std::string> items;
    const LRESULT count = SendDlgItemMessageA(dialog, control, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[256] = "";
        SendDlgItemMessageA(dialog, control, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
        items.push_back(text);
        // With item data equal to the index, the selected position and the option value are the
        // same number, which lets the tests compare the two directly.
        EXPECT_EQ(SendDlgItemMessageA(dialog, control, CB_GETITEMDATA, (WPARAM)i, 0), i) << "item data is the index";
    }
    return items;
}

// A field of the section's stored options record; -1 when missing.
long Stored(TesUrlBook& book, SectionInstance* section, int field) {
    BackTable table = BackTableOpen(book.File(), "Url Options");
    if (table <= 0) return -1;
    long value = -1;
    // Options records are found by the section's stored id in field 3, so only this section's own
    // record is read.
    BackRecord row = BackRecFind(table, 3, section->storedId, 1);
    if (row > 0) {
        if (const void* data = BackFieldGet(row, field, nullptr)) {
            // Starts at zero, so a field shorter than four bytes leaves the upper bytes clear.
            uint32_t word = 0;
            const int size = BackFieldGetSize(row, field);
            memcpy(&word, data, size < 4 ? size : 4);
            // A two-byte field is sign-extended, so FF FF reads as -1 and not 65535; a one-byte
            // field stays within 0 to 255.
            value = size == 2 ? (long)(int16_t)word : (long)word;
        }
        BackRecClose(row, 0);
    }
    BackTableClose(table, 0);
    return value;
}

class UrlOptionsDialogTest : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use section and state
    // without checking them again.
    void SetUp() override {
        ASSERT_TRUE(UtilControlsInit());
        section = book.LoadOne("Links");
        ASSERT_NE(section, nullptr);
        ASSERT_TRUE(SectEnsureUrlOptions(book.File()));
        state = UrlGetState(section);
        ASSERT_NE(state, nullptr);
    }
    int Open() { return book.Raise(PUMP_MSG_SECTION_OPTIONS, (LPARAM)section); }

    TesUrlBook book;
    SectionInstance* section = nullptr;
    UrlSectionState* state = nullptr;
};

}  // namespace

TEST_F(UrlOptionsDialogTest, ShowsTheSectionsOptionsAndNameAndCancelWritesNothing) {
    // A reference to the live options, not a copy, so the last check of the test sees what the
    // section holds after Cancel.
    UrlOptions& o = state->options;
    o.viewMode = 1;
    o.sort = 2;
    o.paging = 3;
    o.foregroundTab = 1;
    o.defaultType = 1;
    o.accountSecurity = 0;
    o.showConfidentialIcon = TRUE;
    o.setAcctConfidential = FALSE;
    o.turnAfterEdit = TRUE;
    o.autoFill = FALSE;
    TesScriptedDialogs dialogs;
    // Each start value that is checked for a choice or a check box is one the test does not
    // expect: -9 for a selection, the opposite for a check box. If the script never ran, the
    // checks would fail.
    struct Seen {
        LRESULT view = -9, sort = -9, paging = -9, foreground = -9, type = -9, security = -9;
        bool icon = false, confidential = true, turn = false, fill = true, focusOnView = false;
        std::vector<std::string> sorts, views, pagings, foregrounds, types, securities;
        std::string caption;
    } seen;
    // The script only records what it sees. The comparisons come after Open has returned, because
    // the controls are gone by then.
    dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        seen.view = Selected(dialog, IDC_URLOPT_VIEW);
        seen.sort = Selected(dialog, IDC_URLOPT_SORT);
        seen.paging = Selected(dialog, IDC_URLOPT_PAGING);
        seen.foreground = Selected(dialog, IDC_URLOPT_FOREGROUND);
        seen.type = Selected(dialog, IDC_URLOPT_DEFAULT_TYPE);
        seen.security = Selected(dialog, IDC_URLOPT_SECURITY);
        seen.icon = Checked(dialog, IDC_URLOPT_CONF_ICON);
        seen.confidential = Checked(dialog, IDC_URLOPT_ACCT_CONF);
        seen.turn = Checked(dialog, IDC_URLOPT_TURN);
        seen.fill = Checked(dialog, IDC_URLOPT_AUTO_FILL);
        seen.focusOnView = GetFocus() == GetDlgItem(dialog, IDC_URLOPT_VIEW);
        seen.sorts = Items(dialog, IDC_URLOPT_SORT);
        seen.views = Items(dialog, IDC_URLOPT_VIEW);
        seen.pagings = Items(dialog, IDC_URLOPT_PAGING);
        seen.foregrounds = Items(dialog, IDC_URLOPT_FOREGROUND);
        seen.types = Items(dialog, IDC_URLOPT_DEFAULT_TYPE);
        seen.securities = Items(dialog, IDC_URLOPT_SECURITY);
        char caption[256] = "";
        GetWindowTextA(dialog, caption, sizeof caption);
        seen.caption = caption;
    });
    EXPECT_EQ(Open(), PUMP_HANDLED) << UtilGetErrorCode();
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(seen.view, 1);
    EXPECT_EQ(seen.sort, 2);
    EXPECT_EQ(seen.paging, 3);
    EXPECT_EQ(seen.foreground, 1);
    EXPECT_EQ(seen.type, 1);
    EXPECT_EQ(seen.security, 0);
    EXPECT_TRUE(seen.icon && seen.turn);
    EXPECT_FALSE(seen.confidential || seen.fill);
    EXPECT_TRUE(seen.focusOnView);
    // The sort names are the section's three orders, the same text as its kind 9 answer.
    EXPECT_EQ(seen.sorts, (std::vector<std::string>{"Title", "Web Address", "Category"}));
    EXPECT_EQ(seen.views.size(), 3u);
    EXPECT_EQ(seen.pagings.size(), 4u);
    EXPECT_EQ(seen.foregrounds.size(), 2u);
    EXPECT_EQ(seen.types.size(), 2u);
    EXPECT_EQ(seen.securities.size(), 2u);
    EXPECT_NE(seen.caption.find("Links"), std::string::npos) << seen.caption;
    EXPECT_EQ(Stored(book, section, 4), -1) << "Cancel writes no options record";
    EXPECT_EQ(o.sort, 2);
}

TEST_F(UrlOptionsDialogTest, OkWritesEveryChoiceAndFollowsTheNewSort) {
    // The two cards sort differently by the two orders: Alpha is first by title, Beta is first by
    // address.
    book.Put(section->sectionTable, "Beta", "b.example");
    book.Put(section->sectionTable, "Alpha", "z.example");
    // The section must start on the title index, or the switch to the address index would not
    // show.
    ASSERT_EQ(state->sortIndex, URL_F_TITLE_INDEX);
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND dialog) {
        // Setting a selection or a check mark by message sends the dialog no change notification,
        // so OK has to read the controls themselves to pick up these choices.
        Select(dialog, IDC_URLOPT_VIEW, 0);
        Select(dialog, IDC_URLOPT_SORT, 1);
        Select(dialog, IDC_URLOPT_PAGING, 2);
        Select(dialog, IDC_URLOPT_FOREGROUND, 1);
        Select(dialog, IDC_URLOPT_DEFAULT_TYPE, 1);
        SetCheck(dialog, IDC_URLOPT_CONF_ICON, true);
        SetCheck(dialog, IDC_URLOPT_ACCT_CONF, true);
        SetCheck(dialog, IDC_URLOPT_TURN, false);
        SetCheck(dialog, IDC_URLOPT_AUTO_FILL, true);
    });
    EXPECT_EQ(Open(), PUMP_HANDLED) << UtilGetErrorCode();
    ASSERT_EQ(dialogs.Count(), 1u);
    struct Field {
        int id;
        long value;
    };
    // Pairs of field number and expected value. Paging is the only choice set to 2, so field 8 is
    // the one that holds it. Account security, field 15, is not touched by the script and is not
    // listed.
    static const Field kFields[] = {{4, 0}, {5, 1}, {7, 1}, {8, 2}, {14, 1}, {9, 1},
                                    {10, 1}, {11, 1}, {12, 1}, {13, 0}, {16, 1}};
    for (const Field& f : kFields) EXPECT_EQ(Stored(book, section, f.id), f.value) << "field " << f.id;
    EXPECT_EQ(state->options.sort, 1);
    // Sort item 1 is "Web Address" in the combo box, so the section moves to the address index.
    EXPECT_EQ(state->sortIndex, URL_F_ADDRESS_INDEX);
    EXPECT_EQ(section->pageCount, -1) << "the pages are counted again";
    EXPECT_EQ(state->cardsPerPage, 0) << "and measured again";
}

TEST_F(UrlOptionsDialogTest, AnotherSectionsOptionsAreNotItsToShow) {
    // An empty instance whose address is not that of the loaded section, which is all the message
    // has to tell them apart.
    SectionInstance other{};
    TesScriptedDialogs dialogs;
    // Queued although no dialog is expected: if one did open, it would be cancelled and counted
    // instead of waiting for input.
    dialogs.Answer(IDCANCEL);
    book.Raise(PUMP_MSG_SECTION_OPTIONS, (LPARAM)&other);
    EXPECT_EQ(dialogs.Count(), 0u);
}
