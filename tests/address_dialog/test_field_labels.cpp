// Field labels renamed from the address dialog: the field-label dialog's rows, a renamed
// custom label shown at once in every custom control, and stored in the section's options
// only when the entry dialog is saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "address_book.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "sections/address/address_dialog_private.h"
#include "util_tabs.h"

namespace {

// Two tests open the entry dialog of an AddrTestBook and answer the field-label dialog it starts
// with a scripted step. RenameCustom3 builds that step, CustomRowLabel reads the label back from
// the open entry dialog, and StoredCustom3 reads what has reached the options table of the book
// file. Comparing the two readings before and after the entry dialog closes tells a label that is
// only shown from one that is stored. The scripted answer has to be in place before the click on
// the fields button, because the step runs within that click.
std::string ListRow(HWND list, int row) {
    char text[128] = "";
    SendMessageA(list, LB_GETTEXT, (WPARAM)row, (LPARAM)text);
    return text;
}

// Renames custom field 3 (row 8 of the general page's list) in the field-label dialog.
TesScriptedDialogs::Step RenameCustom3(const char* name, std::vector<std::string>* rows) {
    // Both pointers are captured by value, so the name and the vector must outlive the dialog run.
    return [name, rows](HWND d) {
        HWND page = UtilGetTabPage(GetDlgItem(d, IDC_ADDRF_TABS), 2);
        HWND list = GetDlgItem(page, IDC_ADDRF_LIST);
        // The rows are collected before the rename, so the caller sees the old labels and row 8
        // still reads "Custom 3".
        if (rows)
            for (int r = 0, n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0); r < n; ++r) rows->push_back(ListRow(list, r));
        SendMessageA(list, LB_SETCURSEL, 8, 0);
        // LB_SETCURSEL sends no LBN_SELCHANGE of its own, so the notice is sent by hand, and to
        // the dialog rather than the page. Row 8 is custom label 3: six general labels take rows 0
        // to 5, then 6 + 2 = 8.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_ADDRF_LIST, LBN_SELCHANGE), (LPARAM)list);
        SetDlgItemTextA(page, IDC_ADDRF_EDIT, name);
    };
}

// Every "Address Options" record's custom-label list item 2, in write order.
std::vector<std::string> StoredCustom3(BackFile file) {
    std::vector<std::string> found;
    BackTable table = BackTableOpen(file, ADDR_OPTIONS_TABLE);
    // A book without the options table gives the same empty list as a table without records.
    if (table <= 0) return found;
    for (BackRecord r = BackRecOpenAt(table, 0, BACK_POS_FIRST); r > 0; r = BackRecOpenAt(table, 0, BACK_POS_NEXT)) {
        const char* list = (const char*)BackFieldGet(r, ADDR_OPT_CUSTOM_LABELS, nullptr);
        const char* third = AddrMultiStringNth(list, 2);
        // The text is copied before the record closes. A record without a third label still adds
        // "", so the size counts records.
        found.push_back(third ? third : "");
        BackRecClose(r, 0);
    }
    BackTableClose(table, 0);
    return found;
}

std::string CustomRowLabel(HWND dialog, int control) {
    return AddrSplitRow(AddrMultiValueRow(AddrItem(dialog, control), 2).c_str()).label;
}

}  // namespace

TEST(AddrFieldLabels, ARenamedCustomLabelShowsAtOnceAndIsStoredOnOkOfTheEntryDialogOnly) {
    struct Row {
        int closeWith;
        const char* stored;      // "" = no record written
        const char* afterwards;  // the view's current custom label 3
    } rows[] = {{IDCANCEL, "", "Custom 3"}, {IDOK, "Nickname", "Nickname"}};
    for (const Row& row : rows) {
        AddrTestBook book;
        ASSERT_TRUE(book.Opened());
        TesScriptedMessageBoxes boxes;
        ASSERT_EQ(book.Open(), PUMP_HANDLED);
        HWND dialog = book.Dialog();
        ASSERT_TRUE(dialog);
        AddrType(dialog, IDC_ADDR_LAST, "Label");
        std::vector<std::string> listed;
        {
            TesScriptedDialogs dialogs;
            dialogs.Answer(IDOK, RenameCustom3("Nickname", &listed));
            AddrClick(dialog, IDC_ADDR_FIELDS_BUTTON);
            EXPECT_EQ(dialogs.Count(), 1u);
        }
        // The count is asserted because rows 0 and 8 are indexed next.
        ASSERT_EQ(listed.size(), 26u) << "six general labels and twenty custom labels";
        EXPECT_EQ(listed[0], "Mail merge name") << "built-in names without their mnemonics";
        EXPECT_EQ(listed[8], "Custom 3");
        // The custom controls' ids are two apart: k = 5 reads IDC_ADDR_CUSTOM_0 + 10.
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(CustomRowLabel(dialog, IDC_ADDR_CUSTOM_0 + 2 * k), "Nickname") << "custom control " << k;
        EXPECT_TRUE(StoredCustom3(book.Data()->BookFile).empty()) << "nothing is stored before the entry is saved";
        AddrClick(dialog, row.closeWith);
        EXPECT_FALSE(book.Dialog());
        std::vector<std::string> stored = StoredCustom3(book.Data()->BookFile);
        if (*row.stored) {
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_EQ(stored[0], row.stored);
        } else {
            EXPECT_TRUE(stored.empty());
        }
        EXPECT_STREQ(AddrLabelNth(book.View().customLabels, 2), row.afterwards);
        EXPECT_EQ(book.View().pendingCustomLabels, nullptr) << "pending lists go with the dialog";
        EXPECT_EQ(book.View().pendingFieldLabels, nullptr);
        EXPECT_EQ(boxes.Count(), 0u);
    }
}

TEST(AddrFieldLabels, AnEmptyLabelKeepsTheOldOneAndCancelChangesNothing) {
    AddrTestBook book;
    ASSERT_TRUE(book.Opened());
    ASSERT_EQ(book.Open(), PUMP_HANDLED);
    HWND dialog = book.Dialog();
    ASSERT_TRUE(dialog);
    {
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, RenameCustom3("", nullptr));
        AddrClick(dialog, IDC_ADDR_FIELDS_BUTTON);
    }
    EXPECT_EQ(CustomRowLabel(dialog, IDC_ADDR_CUSTOM_0), "Custom 3") << "labels are never empty";
    {
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDCANCEL, RenameCustom3("Other", nullptr));
        AddrClick(dialog, IDC_ADDR_FIELDS_BUTTON);
    }
    EXPECT_EQ(CustomRowLabel(dialog, IDC_ADDR_CUSTOM_0), "Custom 3");
    AddrClick(dialog, IDCANCEL);
}
