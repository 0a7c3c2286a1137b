// The address entry dialog on a real book, driven by messages to its control ids: the OK
// buttons of a new entry, rows shared by every control of a kind, the pages an entry keeps,
// saving and starting another entry, Cancel and reopening.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "address_book.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "sections/address/address_cards.h"
#include "sections/address/address_dialog_private.h"
#include "util_controls.h"
#include "util_tabs.h"

namespace {

// Gives at most 1023 characters, and an empty string when the window has no text.
std::string Text(HWND window) {
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string RowOf(HWND dialog, int id, int row) { return AddrMultiValueRow(AddrItem(dialog, id), row); }

// The page windows of an open dialog that hold a control id, in the dialog's order.
std::vector<HWND> Holders(HWND dialog, int id) {
    // The same id can occur on several pages, so every page is asked. Indexes without a page, and
    // pages without the control, are skipped.
    std::vector<HWND> found;
    HWND tabs = GetDlgItem(dialog, IDC_ADDR_TABS);
    for (int i = 0; i < 16; ++i)
        if (HWND page = UtilGetTabPage(tabs, i))
            if (HWND control = GetDlgItem(page, id)) found.push_back(control);
    return found;
}

class AddrEntryDialogTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can count on an open
    // book.
    void SetUp() override { ASSERT_TRUE(book.Opened()); }
    // Runs before the members are destroyed, so the messages shown during the test can still be
    // read.
    void TearDown() override {
        for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
    }
    // A new, modeless dialog.
    HWND OpenNew() {
        // Fatal assertions cannot be used in a function that returns a value, so the checks here
        // only record a failure, and the callers test the returned window themselves.
        EXPECT_EQ(book.Open(), PUMP_HANDLED);
        HWND dialog = book.Dialog();
        EXPECT_TRUE(dialog) << "the address dialog did not open";
        return dialog;
    }
    // Declared before the message boxes, so the book is built first and destroyed last.
    AddrTestBook book;
    TesScriptedMessageBoxes boxes;  // an error the dialog reports fails the test, never waits
};

}  // namespace

TEST_F(AddrEntryDialogTest, OkAndSaveNewStayOffUntilSomeControlHoldsText) {
    HWND dialog = OpenNew();
    ASSERT_TRUE(dialog);
    HWND ok = GetDlgItem(dialog, IDOK), another = GetDlgItem(dialog, IDC_ADDR_SAVE_NEW);
    EXPECT_FALSE(IsWindowEnabled(ok));
    EXPECT_FALSE(IsWindowEnabled(another));
    EXPECT_TRUE(IsWindowVisible(another)) << "shown for a dialog opened without a record";
    struct Row {
        // One control of the dialog's own and two more from elsewhere in the entry. Each row
        // empties its control again, so the next one starts with no text anywhere.
        int control;
        const char* text;
    } rows[] = {{IDC_ADDR_LAST, "Smith"}, {IDC_ADDR_H_CITY, "Leeds"}, {IDC_ADDR_MAILMERGE, "Jo"}};
    for (const Row& row : rows) {
        AddrType(dialog, row.control, row.text);
        EXPECT_TRUE(IsWindowEnabled(ok)) << row.control;
        EXPECT_TRUE(IsWindowEnabled(another)) << row.control;
        AddrType(dialog, row.control, "");
        EXPECT_FALSE(IsWindowEnabled(ok)) << "deleting the only text turns OK off again: " << row.control;
        EXPECT_FALSE(IsWindowEnabled(another)) << row.control;
    }
}

TEST_F(AddrEntryDialogTest, ANumberTypedInOneTelephoneControlReachesThatRowOfEveryTelephoneControl) {
    HWND dialog = OpenNew();
    ASSERT_TRUE(dialog);
    // An extra business page made now takes page 0's rows.
    AddrEntryDialog* dlg = AddrEntryDialogFind(dialog);
    ASSERT_TRUE(dlg);
    // Index 0 stands for page 3, the first extra page. The flag only marks the page; the call that
    // follows brings the pages in line with it.
    dlg->pages.inUse[0] = TRUE;
    ASSERT_TRUE(AddrEntryShowExtraPages(dlg, TRUE));
    HWND page0 = AddrEntryPageWindow(dlg, 0);
    HWND control = GetDlgItem(page0, 703);
    int row = AddrMultiValueCurrentRow(control);
    // The business defaults are 00, 06, 12 and 13 for the four telephone controls, and 703 is the
    // second of them.
    ASSERT_EQ(row, 6) << "703 of a business page shows row 6 by default";
    HWND edit = (HWND)SendMessageA(control, UTIL_FIELD_EDIT, 0, 0);
    ASSERT_TRUE(edit);
    SetWindowTextA(edit, "0113 496 0000");
    // Setting the edit's text does not store it in the row. The Down key does that first and then
    // moves on, which is why the row number was read beforehand.
    SendMessageA(edit, WM_KEYDOWN, VK_DOWN, 0);
    std::vector<int> ids = {701, 703, 705, 707, 801, 803, 805, 807};
    int controls = 0;
    for (int id : ids)
        for (HWND holder : Holders(dialog, id)) {
            AddrRowParts parts = AddrSplitRow(AddrMultiValueRow(holder, row).c_str());
            // Only the value may change: the label of row 6 has to survive in every control.
            EXPECT_EQ(parts.value, "0113 496 0000") << "control " << id;
            EXPECT_EQ(parts.label, "Business fax") << "control " << id;
            ++controls;
        }
    // Ids 701 to 707 are on pages 0 and 3, ids 801 to 807 on page 1, which makes three pages of
    // four controls.
    EXPECT_EQ(controls, 12) << "four on each of pages 0, 1 and the extra business page";
    EXPECT_EQ(AddrMultiValueCurrentRow(control), row + 1) << "Down then moves the selection";
}

TEST_F(AddrEntryDialogTest, AnExtensionReachesEveryTelephoneControlShowingThatRow) {
    HWND dialog = OpenNew();
    ASSERT_TRUE(dialog);
    AddrEntryDialog* dlg = AddrEntryDialogFind(dialog);
    HWND page0 = AddrEntryPageWindow(dlg, 0), page1 = AddrEntryPageWindow(dlg, 1);
    // Home control 807 shows row 4, business 701 row 0: make 807 show row 0 too.
    SendMessageA(GetDlgItem(page1, 807), CB_SETCURSEL, 0, 0);
    HWND extension = GetDlgItem(page0, 1114);
    SetWindowTextA(extension, "42");
    // The extension is taken over when its edit loses the focus. Setting the text moves no focus,
    // so the notification is sent by hand.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1114, EN_KILLFOCUS), (LPARAM)extension);
    // 801 shows another row, yet its stored copy of row 0 has the extension too: all controls
    // share the rows, whichever one they show.
    EXPECT_EQ(AddrSplitRow(AddrMultiValueRow(GetDlgItem(page1, 801), 0).c_str()).extension, "42");
    EXPECT_EQ(Text(GetDlgItem(page1, 1213)), "42") << "807 shows row 0: its extension edit follows";
    EXPECT_EQ(Text(GetDlgItem(page1, 1210)), "") << "801 shows row 3: its edit is left alone";
}

TEST_F(AddrEntryDialogTest, SavingStoresPagesInUseSelectorAndDefaultRowChoices) {
    struct Row {
        int extraPage;   // 0 none
        int shownPage;
        // Flags in record page order, not dialog order. Dialog pages 0, 1 and 2 are record pages
        // 0, 1 and 6, hence the last 1; extra page 4 is record page 3.
        short tabs[7];
        // The selector keeps the dialog's own page number: page 4 is stored as 4 although its flag
        // is at index 3.
        int selector;
    } rows[] = {
        {0, 2, {1, 1, 0, 0, 0, 0, 1}, 2},
        {4, 4, {1, 1, 0, 1, 0, 0, 1}, 4},
    };
    for (const Row& row : rows) {
        HWND dialog = OpenNew();
        ASSERT_TRUE(dialog);
        AddrEntryDialog* dlg = AddrEntryDialogFind(dialog);
        AddrType(dialog, IDC_ADDR_LAST, "Page");
        if (row.extraPage) {
            // The flags begin at page 3, so extra page 4 is entry 1.
            dlg->pages.inUse[row.extraPage - 3] = TRUE;
            ASSERT_TRUE(AddrEntryShowExtraPages(dlg, TRUE));
        }
        // The page shown when OK is pressed is the one stored as the selector, so it has to be
        // chosen before the click.
        ASSERT_TRUE(AddrEntryShowPage(dlg, row.shownPage));
        ASSERT_EQ(AddrEntryCurrentPage(dlg), row.shownPage);
        AddrClick(dialog, IDOK);
        EXPECT_FALSE(book.Dialog()) << "OK closes the dialog";
        std::vector<BackRecord> contacts = book.Contacts();
        ASSERT_EQ(contacts.size(), 1u);
        for (int k = 0; k < 7; ++k) EXPECT_EQ(AddrTestBook::Short(contacts[0], ADDR_F_VISIBLE_TABS, k), row.tabs[k]) << k;
        EXPECT_EQ(AddrTestBook::Short(contacts[0], ADDR_F_CURRENT_ADDRESS), row.selector);
        // No row was changed, so the default choices are written out as digits: text 0 for the
        // business controls and text 1 for the home controls.
        EXPECT_EQ(AddrTestBook::Text(contacts[0], ADDR_F_VISIBLE_FIELDS, 0), "00061213000300");
        EXPECT_EQ(AddrTestBook::Text(contacts[0], ADDR_F_VISIBLE_FIELDS, 1), "03091004030003");
        EXPECT_EQ(AddrTestBook::Text(contacts[0], ADDR_F_TAB_NAMES, 0), "Business") << "never an empty name";
        // Every page's name is kept under its record page, each its own default name.
        const UINT kDefaultNameOfPage[7] = {1810, 1811, 1813, 1814, 1815, 1816, 1812};
        for (int page = 0; page < 7; ++page) {
            char name[256] = "";
            LoadStringA(UtilGetResourceModule(), kDefaultNameOfPage[page], name, sizeof name);
            EXPECT_EQ(AddrTestBook::Text(contacts[0], ADDR_F_TAB_NAMES, page), name) << "page " << page;
        }
        EXPECT_EQ(AddrTestBook::Text(contacts[0], ADDR_F_LAST_NAME), "Page");
        AddrReleaseRecords(contacts);
        // The next row starts from an empty table.
        for (BackRecord r : book.Contacts()) {
            BackRecLock(r);
            BackRecDelete(r);
            BackRecClose(r, 0);
        }
    }
}

TEST_F(AddrEntryDialogTest, SaveAndNewStoresClearsAndTheCancelButtonBecomesClose) {
    HWND dialog = OpenNew();
    ASSERT_TRUE(dialog);
    AddrType(dialog, IDC_ADDR_FIRST, "Ann");
    AddrType(dialog, IDC_ADDR_LAST, "Lee");
    AddrType(dialog, IDC_ADDR_COMPANY, "Lee & Co");
    AddrClick(dialog, IDC_ADDR_SAVE_NEW);
    // The same window has to stay, not a new dialog opened in its place, so the handle is
    // compared.
    EXPECT_EQ(book.Dialog(), dialog) << "the dialog stays open for another entry";
    EXPECT_EQ(Text(GetDlgItem(dialog, IDCANCEL)), "Close");
    EXPECT_EQ(Text(GetDlgItem(dialog, IDC_ADDR_LAST)), "");
    EXPECT_EQ(Text(AddrItem(dialog, IDC_ADDR_COMPANY)), "");
    // The cleared controls hold no text, so OK is off again, just as in a dialog newly opened.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    EXPECT_EQ(AddrEntryCurrentPage(AddrEntryDialogFind(dialog)), 0);
    std::vector<BackRecord> contacts = book.Contacts();
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(AddrTestBook::Text(contacts[0], ADDR_F_FIRST_NAME), "Ann");
    // The ampersand has to be stored as typed.
    EXPECT_EQ(AddrTestBook::Text(contacts[0], ADDR_F_COMPANY, 0), "Lee & Co");
    AddrReleaseRecords(contacts);
    AddrType(dialog, IDC_ADDR_LAST, "Second");
    AddrClick(dialog, IDC_ADDR_SAVE_NEW);
    // Nothing was typed after the second save, so Cancel has only an empty entry to drop.
    AddrClick(dialog, IDCANCEL);
    EXPECT_FALSE(book.Dialog());
    contacts = book.Contacts();
    EXPECT_EQ(contacts.size(), 2u) << "Cancel after two saves keeps both";
    AddrReleaseRecords(contacts);
}

TEST_F(AddrEntryDialogTest, AModalDialogAnswersThreeAfterOkAndTwoAfterCancel) {
    struct Row {
        int button;
        int result;
        // The number of contacts in the table after the row, not the number it adds: OK stores
        // one, and after Cancel that one is still alone.
        size_t stored;
    } rows[] = {{IDOK, 3, 1}, {IDCANCEL, 2, 1}};
    for (const Row& row : rows) {
        TesScriptedDialogs dialogs;
        // The answer is set up before opening, because a modal dialog returns only once it has
        // ended. The callback types a name first so that OK is on.
        dialogs.Answer(row.button, [](HWND d) { AddrType(d, IDC_ADDR_LAST, "Modal"); });
        int result = 0;
        EXPECT_EQ(book.Open(0, 1, &result), PUMP_HANDLED);
        EXPECT_EQ(result, row.result);
        std::vector<BackRecord> contacts = book.Contacts();
        EXPECT_EQ(contacts.size(), row.stored);
        AddrReleaseRecords(contacts);
    }
}

TEST_F(AddrEntryDialogTest, AStoredEntryReopensWithItsFieldsRowsAndPages) {
    HWND dialog = OpenNew();
    ASSERT_TRUE(dialog);
    AddrEntryDialog* dlg = AddrEntryDialogFind(dialog);
    AddrType(dialog, IDC_ADDR_FIRST, "Maria");
    AddrType(dialog, IDC_ADDR_LAST, "Lopez");
    AddrType(dialog, IDC_ADDR_B_CITY, "Madrid");
    AddrType(dialog, IDC_ADDR_H_CITY, "Toledo");
    AddrType(dialog, IDC_ADDR_SPOUSE, "Luis");
    HWND control = GetDlgItem(AddrEntryPageWindow(dlg, 0), 709);
    SetWindowTextA((HWND)SendMessageA(control, UTIL_FIELD_EDIT, 0, 0), "maria@example.com");
    // Text set straight into the inner edit is not yet in the row; the sync takes it over without
    // a key press or a change of focus.
    AddrMultiValueSync(control, 1);
    // 811 is the sixth home control, so the sixth pair of the stored digits becomes 05: 03 09 10
    // 04 03 05 03.
    SendMessageA(GetDlgItem(AddrEntryPageWindow(dlg, 1), 811), CB_SETCURSEL, 5, 0);
    AddrClick(dialog, IDOK);
    // Reopening the book makes the checks below read what was stored, not what the first window
    // still held. The earlier dialog and its data are gone by now.
    book.Reopen();
    std::vector<BackRecord> contacts = book.Contacts();
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(AddrTestBook::Text(contacts[0], ADDR_F_EMAIL, 0), "maria@example.com");
    EXPECT_EQ(AddrTestBook::Text(contacts[0], ADDR_F_VISIBLE_FIELDS, 1), "03091004030503");
    // The record is locked before it is handed over, since the dialog takes on both the lock and
    // the handle.
    ASSERT_TRUE(BackRecLock(contacts[0]) == 1);
    EXPECT_EQ(book.Open(contacts[0]), PUMP_CONTINUE) << "the dialog keeps the lock and the reference";
    contacts.clear();  // the dialog holds the record now
    dialog = book.Dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Text(dialog), "Edit Address");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_ADDR_SAVE_NEW)));
    EXPECT_EQ(Text(GetDlgItem(dialog, IDC_ADDR_FIRST)), "Maria");
    EXPECT_EQ(Text(AddrItem(dialog, IDC_ADDR_B_CITY)), "Madrid");
    EXPECT_EQ(Text(AddrItem(dialog, IDC_ADDR_H_CITY)), "Toledo");
    EXPECT_EQ(Text(AddrItem(dialog, IDC_ADDR_SPOUSE)), "Luis");
    // The row chosen for a control comes back with the entry: 811 would show row 0 by default.
    EXPECT_EQ(AddrMultiValueCurrentRow(AddrItem(dialog, 811)), 5);
    EXPECT_EQ(AddrSplitRow(RowOf(dialog, 709, 0).c_str()).value, "maria@example.com");
    AddrClick(dialog, IDCANCEL);
}

TEST_F(AddrEntryDialogTest, ANewEntryOpensOnTheHomePageWhenTheSectionShowsHomeAddresses) {
    struct Row {
        int addressShown;
        // Only the value 1 leads to the home page; 0 and 2 both open the first page.
        int page;
    } rows[] = {{0, 0}, {1, 1}, {2, 0}};
    for (const Row& row : rows) {
        // Set before the dialog opens, because the starting page is chosen at that moment.
        book.View().options.addressShown = row.addressShown;
        HWND dialog = OpenNew();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(AddrEntryCurrentPage(AddrEntryDialogFind(dialog)), row.page) << row.addressShown;
        AddrClick(dialog, IDCANCEL);
        EXPECT_FALSE(book.Dialog());
    }
    std::vector<BackRecord> contacts = book.Contacts();
    EXPECT_TRUE(contacts.empty()) << "Cancel stores nothing";
    AddrReleaseRecords(contacts);
}

// An entry opened from its card opens on the page the card shows (the book's focus lies in
// the card), and OK keeps that page as the entry's current address. Opened from elsewhere,
// or from another entry's card, it opens on the first page.
TEST_F(AddrEntryDialogTest, AnEntryOpenedFromItsCardOpensOnThePageTheCardShows) {
    HWND dialog = OpenNew();
    ASSERT_TRUE(dialog);
    AddrType(dialog, IDC_ADDR_LAST, "Moreno");
    AddrClick(dialog, IDOK);
    ASSERT_FALSE(book.Dialog());
    struct Row {
        const char* what;
        // Written to the record before the dialog opens. In the last row it is 1 as well, yet page
        // 0 is expected, so the stored selector alone does not choose the page.
        short shown;         // the selector the card shows
        bool sameEntry;      // the focused card is this entry's
        int page;            // the dialog page it opens on, and OK stores
    } rows[] = {
        {"its card shows Home", 1, true, 1},
        {"its card shows the general page", 2, true, 2},
        {"another entry's card has the focus", 1, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<BackRecord> contacts = book.Contacts();
        ASSERT_EQ(contacts.size(), 1u);
        BackRecord entry = contacts[0];
        // This lock covers the test's own change to the selector. The record is locked once more
        // below for the dialog.
        ASSERT_EQ(BackRecLock(entry), 1);
        ASSERT_TRUE(BackFieldSet(entry, ADDR_F_CURRENT_ADDRESS, &row.shown, 1));
        ASSERT_TRUE(BackRecWrite(entry, 1));
        // The card as the card view builds it: the entry in its data, a field inside it
        // focused, as a click on the card leaves the book.
        BackRecord other = BackRecCreate(book.Addresses()->sectionTable);
        struct PumpObjectAttributes a = {};
        a.type = ADDR_TYPE_CARD;
        a.flags = 0x2600000;
        a.rect = {10, 10, 200, 120};
        a.entry = (uintptr_t)(row.sameEntry ? entry : other);
        // The card also carries the section's view state, the same object the book gives out
        // through View.
        a.keyData = (uintptr_t)&book.View();
        PumpObject* card = PumpAppendChildObject(book.Hwnd(), nullptr, &a, nullptr, nullptr);
        ASSERT_TRUE(card);
        // The attributes are used again for a plain object inside the card: only the type and the
        // rectangle change.
        a.type = 0;
        a.rect = {20, 40, 180, 60};
        PumpObject* field = PumpAppendChildObject(book.Hwnd(), card, &a, nullptr, nullptr);
        ASSERT_TRUE(field);
        // The focus is on the field, not on the card itself, so the card has to be found through
        // its child.
        ASSERT_TRUE(PumpSetFocusObject(book.Hwnd(), field));

        ASSERT_EQ(BackRecLock(entry), 1);
        EXPECT_EQ(book.Open(entry), PUMP_CONTINUE);
        // Only the list is emptied, since the dialog now owns the handle; entry must not be used
        // by the test after OK.
        contacts.clear();  // the dialog holds the record now
        dialog = book.Dialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(AddrEntryCurrentPage(AddrEntryDialogFind(dialog)), row.page);
        AddrClick(dialog, IDOK);
        ASSERT_FALSE(book.Dialog());
        // The focus leaves the field before the card is removed, and the other record is closed
        // only after the card that refers to it is gone.
        PumpSetFocusObject(book.Hwnd(), nullptr);
        PumpRemoveObject(book.Hwnd(), card);
        BackRecClose(other, 0);
        contacts = book.Contacts();
        ASSERT_EQ(contacts.size(), 1u);
        // In the last row this also shows OK replacing a stored selector: 1 was written before
        // opening, and 0 is stored because the first page was shown.
        EXPECT_EQ(AddrTestBook::Short(contacts[0], ADDR_F_CURRENT_ADDRESS), row.page) << "OK stores the page shown";
        AddrReleaseRecords(contacts);
    }
}
