// The page-tabs dialog on an entry dialog's page block: ticking extra pages, renaming pages,
// default names for cleared ones, and Cancel leaving the block as it was.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "dialogs.h"
#include "sections/address/address_dialog_private.h"

namespace {

// Both tests run the page-tabs dialog on an AddrPageBlock, let a script work its controls, and
// compare the block once AddrTabsDialogRun has returned. The block starts with its own name in
// every slot and one extra page ticked, so a default or a lost tick stands out. Slots and name
// edits are numbered differently, which matters when reading the expected names.
AddrPageBlock BlockWithNames() {
    AddrPageBlock block = {};
    const char* names[7] = {"Office", "Branch", "Depot", "Flat", "Cottage", "Boat", "Misc"};
    for (int slot = 0; slot < 7; ++slot) strcpy(block.names[slot], names[slot]);
    block.inUse[1] = TRUE;
    return block;
}

std::string Text(HWND dialog, int id) {
    char text[1000] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

}  // namespace

TEST(AddrTabsDialog, ShowsTheBlockAndOkStoresTicksAndNamesWithDefaultsForClearedOnes) {
    AddrPageBlock block = BlockWithNames();
    TesScriptedDialogs dialogs;
    std::string shownFirst, shownHome2;
    // The flags start opposite to what is expected, so a script that never ran would fail the
    // test.
    bool ticked4 = false, ticked3 = true;
    dialogs.Answer(IDOK, [&](HWND d) {
        shownFirst = Text(d, IDC_ADDRT_NAME_0);
        shownHome2 = Text(d, IDC_ADDRT_NAME_5);
        ticked3 = IsDlgButtonChecked(d, IDC_ADDRT_IN_USE_3) == BST_CHECKED;
        ticked4 = IsDlgButtonChecked(d, IDC_ADDRT_IN_USE_3 + 1) == BST_CHECKED;
        CheckDlgButton(d, IDC_ADDRT_IN_USE_3 + 2, BST_CHECKED);    // page 5 on
        CheckDlgButton(d, IDC_ADDRT_IN_USE_3 + 1, BST_UNCHECKED);  // page 4 off
        SetDlgItemTextA(d, IDC_ADDRT_NAME_0, "Work");
        // This edit belongs to slot 3, so "Flat" becomes "Home". The next one belongs to slot 6,
        // where "Misc" becomes "General".
        SetDlgItemTextA(d, IDC_ADDRT_NAME_1, "");  // home: back to its default
        SetDlgItemTextA(d, IDC_ADDRT_NAME_2, "");  // general: back to its default
    });
    EXPECT_EQ(AddrTabsDialogRun(nullptr, &block), 1);
    EXPECT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(shownFirst, "Office");
    EXPECT_EQ(shownHome2, "Cottage") << "edit 2012 shows slot 4, dialog page 5";
    EXPECT_FALSE(ticked3);
    EXPECT_TRUE(ticked4);
    // Index k stands for page 3 + k, so ticking IDC_ADDRT_IN_USE_3 + 2 shows up as inUse[2], page
    // 5.
    const BOOL inUse[4] = {FALSE, FALSE, TRUE, FALSE};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(block.inUse[k] != 0, inUse[k] != 0) << "page " << 3 + k;
    const char* names[7] = {"Work", "Branch", "Depot", "Home", "Cottage", "Boat", "General"};
    for (int slot = 0; slot < 7; ++slot) EXPECT_STREQ(block.names[slot], names[slot]) << "slot " << slot;
}

TEST(AddrTabsDialog, CancelChangesNothing) {
    AddrPageBlock block = BlockWithNames();
    AddrPageBlock before = block;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [](HWND d) {
        CheckDlgButton(d, IDC_ADDRT_IN_USE_3, BST_CHECKED);
        SetDlgItemTextA(d, IDC_ADDRT_NAME_0, "");
    });
    EXPECT_EQ(AddrTabsDialogRun(nullptr, &block), 2);
    // Comparing the bytes covers every name and tick at once.
    EXPECT_EQ(memcmp(&block, &before, sizeof block), 0);
}
