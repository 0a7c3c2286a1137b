// The list view's menus and dialogs on a real book window and book: the menu bar pop-up's view
// items and commands, switching views from it (ampersands kept), a changed default view asking
// once to become a named view, and the real name prompt, column chooser and view manager.
#include "address_fixture.h"

#include <commctrl.h>

#include "bookfile/list_views.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "sections/address/address_columns.h"
#include "sections/listview/list_view.h"
#include "sections/listview/list_view_dialogs_res.h"
#include "sections/listview/report_list.h"
#include "tesclass.h"

namespace {

// Each test starts with a list on the "Contacts" section of a fresh fixture book, its table
// already set but no menu filled. Tests that look at menu items call Store first and BuildMenu
// after it, so that the views are there when the menu is filled.
class ListMenus : public AddressBookTest {
protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        ASSERT_TRUE(ListViewOpenRecord(m_file, FALSE));
        m_table = BackTableOpen(m_file, "__LISTVIEW");
        ASSERT_GT(m_table, 0);
        m_contacts = AddSection("Contacts");
        m_list = AddrEnsureListView(m_window.Hwnd(), View(m_contacts));
        ASSERT_NE(m_list, nullptr);
        // The table is handed over directly here. The attached-book test at the end sets it back
        // to 0 to see the reload handler supply it.
        m_list->table = m_table;
        m_bar = CreateMenu();
        // The class library's dialogs take their templates from the resource library, as the
        // program's start sets it.
        TesSetResourceHandle(UtilGetResourceModule());
    }
    // GoogleTest runs TearDown even when an ASSERT in SetUp failed, so the menu and the table may
    // not exist yet and are tested first. The table is closed before the base class takes its own
    // set-up down.
    void TearDown() override {
        if (m_bar) DestroyMenu(m_bar);
        if (m_table > 0) BackTableClose(m_table, 0);
        AddressBookTest::TearDown();
    }
    // The numbers are column indexes in the list's catalogue, in display order. A failed ASSERT in
    // a helper returns from the helper only, so the test itself runs on after it.
    void Store(const char* name, std::vector<int> columns = {3, 1}) {
        ASSERT_TRUE(AddrListViewCreateView(m_list, name, "", columns.data(), (int)columns.size()));
    }
    void BuildMenu() {
        // The position is passed in and out: the pop-up goes in at 0 and the count comes back as
        // 1, the place for the next bar item.
        int position = 0;
        ASSERT_GT(AddrListViewBuildMenu(m_list, m_bar, &position, "&Columns", ADDR_CMD_VIEW_FIRST + 5), 0);
        EXPECT_EQ(position, 1);
    }
    // Reads the pop-up by position, so the result has one entry for each menu item and its indexes
    // are menu positions.
    std::vector<std::string> Items() {
        std::vector<std::string> items;
        HMENU menu = m_list->viewMenu;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[300] = "";
            GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
            // GetMenuItemID gives -1 for an item that opens a pop-up, which keeps its text even
            // when empty. An ordinary item without text is taken as a separator and shown as "-".
            items.push_back(GetMenuItemID(menu, i) == (UINT)-1 || text[0] ? text : "-");
        }
        return items;
    }
    // Gives the stored views only. The default view is not among them, so a book without named
    // views gives an empty list. The names come sorted: "Phones" stored before "Mail" is expected
    // back as Mail, Phones.
    std::vector<std::string> Names() {
        std::vector<AddrListViewName> names;
        EXPECT_TRUE(AddrListViewGetViewNames(m_list, &names));
        std::vector<std::string> out;
        for (const auto& n : names) out.push_back(n.name);
        return out;
    }
    BackTable m_table = 0;
    SectionInstance* m_contacts = nullptr;
    AddrListView* m_list = nullptr;
    HMENU m_bar = nullptr;
};

TEST_F(ListMenus, ThePopUpOffersTheDefaultAndNineteenViewsThenTheGreyedCommands) {
    // The number is padded to two digits so that name order is number order: "View 2" would
    // otherwise sort after "View 10". Twenty-five views are more than the nineteen the menu has
    // room for.
    for (int i = 0; i < 25; ++i) Store(("View " + std::string(i < 10 ? "0" : "") + std::to_string(i)).c_str());
    BuildMenu();
    const std::vector<std::string> items = Items();
    // One default item, nineteen views, one separator and three commands make 24. The default item
    // at 0 shifts the views by one, so position 19 holds "View 18" and the separator follows at
    // 20.
    ASSERT_EQ(items.size(), 24u);
    EXPECT_EQ(items[0], m_list->defaultViewName);
    EXPECT_EQ(items[19], "View 18");
    EXPECT_EQ(items[20], "-");
    EXPECT_EQ(m_list->viewItemCount, 20);
    // Item ids run on from LISTVIEW_CMD_MENU_FIRST in menu order, so an id less that base is the
    // item's position.
    EXPECT_EQ(GetMenuItemID(m_list->viewMenu, 0), LISTVIEW_CMD_MENU_FIRST);
    EXPECT_EQ(GetMenuItemID(m_list->viewMenu, 19), LISTVIEW_CMD_MENU_FIRST + 19);
    EXPECT_TRUE(GetMenuState(m_list->viewMenu, 0, MF_BYPOSITION) & MF_CHECKED);
    // GetMenuState returns -1, with every bit set, for an id that is not in the menu, so this
    // check alone does not prove that the item exists. The same ids checked for not being greyed
    // after the binding do.
    for (UINT id : {LISTVIEW_CMD_CHOOSER, LISTVIEW_CMD_DESIGNER, LISTVIEW_CMD_MANAGER})
        EXPECT_TRUE(GetMenuState(m_list->viewMenu, id, MF_BYCOMMAND) & MF_GRAYED) << id;
    // Binding does two things that are checked together: it enables the items and registers their
    // command ids with the window. Unbinding must take the registration away again.
    ASSERT_TRUE(AddrListViewBindCommands(m_list));
    for (UINT id : {LISTVIEW_CMD_CHOOSER, LISTVIEW_CMD_DESIGNER, LISTVIEW_CMD_MANAGER}) {
        EXPECT_FALSE(GetMenuState(m_list->viewMenu, id, MF_BYCOMMAND) & MF_GRAYED) << id;
        EXPECT_TRUE(PumpIsCommandRegistered(m_window.Hwnd(), id)) << id;
    }
    AddrListViewUnbindCommands(m_list);
    EXPECT_FALSE(PumpIsCommandRegistered(m_window.Hwnd(), LISTVIEW_CMD_CHOOSER));
    // Filled again, the items are not doubled.
    EXPECT_EQ(AddrListViewFillMenu(m_list), 20);
    EXPECT_EQ(Items().size(), 24u);
}

TEST_F(ListMenus, ChoosingAnItemWithAnAmpersandSwitchesToThatView) {
    Store("A&B");
    Store("Other");
    BuildMenu();
    const std::vector<std::string> items = Items();
    ASSERT_GE(items.size(), 3u);
    // A single "&" in a menu text marks a mnemonic, so the item needs "&&" to show one. The view's
    // stored name keeps the single "&", and the switch below must arrive at that name and not at
    // the menu's text.
    EXPECT_EQ(items[1], "A&&B");
    std::vector<std::string> told;
    // The lambda captures nothing and gets its vector through viewContext, so told has to outlive
    // the commands sent below.
    m_list->viewChanged = [](const char* name, HWND, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(name);
    };
    m_list->viewContext = &told;
    // A menu choice arrives as WM_COMMAND with the id in the low word and a zero lParam.
    // SendMessage returns after the window has handled it, so the result can be checked at once.
    SendMessageA(m_window.Hwnd(), WM_COMMAND, LISTVIEW_CMD_MENU_FIRST + 1, 0);
    EXPECT_EQ(m_list->current.name, "A&B");
    EXPECT_EQ(told, std::vector<std::string>{"A&B"});
    EXPECT_TRUE(GetMenuState(m_list->viewMenu, 1, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(m_list->viewMenu, 0, MF_BYPOSITION) & MF_CHECKED);
    // The default view's item makes the default view current again.
    SendMessageA(m_window.Hwnd(), WM_COMMAND, LISTVIEW_CMD_MENU_FIRST, 0);
    // The default view is current when the name is empty. The text its menu item shows,
    // defaultViewName, is never the current name.
    EXPECT_EQ(m_list->current.name, "");
    EXPECT_EQ(told.back(), "");
}

TEST_F(ListMenus, AChangedDefaultViewAsksOnceToBecomeANamedView) {
    ASSERT_TRUE(AddrListViewEnsureControl(m_list, ADDR_LIST_CONTROL_ID));
    ASSERT_TRUE(AddrListViewInsertColumns(m_list));
    // The control and its columns must exist before a width can be set. 77 is followed through the
    // whole test: set on the control, stored under the new name, and found again in the loaded
    // view.
    m_list->report->SetDataColumnWidth(0, 77);
    m_list->dirty = TRUE;
    {
        TesScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        EXPECT_FALSE(AddrListViewStoreView(m_list));
        EXPECT_EQ(boxes.Count(), 1u);
        // Asked once: the next store finds nothing to keep.
        EXPECT_TRUE(AddrListViewStoreView(m_list));
        EXPECT_EQ(boxes.Count(), 1u);
    }
    EXPECT_TRUE(Names().empty());
    // Marking the view changed again brings the question back, so "asked once" holds for one
    // change and not for the list's whole life.
    m_list->dirty = TRUE;
    TesScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    TesScriptedDialogs dialogs;
    // The script runs inside the open name prompt and fills its edit before the OK is given. The
    // typed text becomes both the stored view's name and the current one.
    dialogs.Answer(IDOK, [](HWND d) { SetDlgItemTextA(d, IDC_LV_NAME_EDIT, "Wide names"); });
    EXPECT_TRUE(AddrListViewStoreView(m_list));
    EXPECT_EQ(m_list->current.name, "Wide names");
    EXPECT_EQ(Names(), std::vector<std::string>{"Wide names"});
    // Loading the view by name shows that the width was kept with the stored view and not just
    // left in the control.
    ASSERT_TRUE(AddrListViewLoadView(m_list, "Wide names"));
    ASSERT_FALSE(m_list->display.empty());
    EXPECT_EQ(m_list->display[0].width, 77);
}

TEST_F(ListMenus, TheNamePromptRefusesTheDefaultNameAndATakenOneInOtherCase) {
    Store("Phones");
    struct Case {
        const char* typed;
        // A null entry stands for the default view's name, which is known only from the list at
        // run time.
        bool refused;
    } const kCases[] = {{"phones", true}, {"PHONES", true}, {nullptr, true}, {"Phones 2", false}};
    for (const Case& c : kCases) {
        const std::string typed = c.typed ? c.typed : m_list->defaultViewName;
        SCOPED_TRACE(typed);
        TesScriptedMessageBoxes boxes;
        TesScriptedDialogs dialogs;
        // A refused name keeps the prompt open: the Cancel waiting behind the OK closes it.
        dialogs.Answer(IDOK, [typed](HWND d) {
            SetDlgItemTextA(d, IDC_LV_NAME_EDIT, typed.c_str());
            // The Cancel is posted, not sent, so it is handled only after the OK. With "phones"
            // the OK is refused and the Cancel ends the prompt; with "Phones 2" the OK has already
            // ended it.
            PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
        });
        std::string name;
        const BOOL ok = AddrListViewAskViewName(m_list, m_window.Hwnd(), &name);
        EXPECT_EQ(!ok, c.refused);
        EXPECT_EQ(boxes.Count(), c.refused ? 1u : 0u);
        if (!c.refused) {
            EXPECT_EQ(name, typed);
        }
    }
}

TEST_F(ListMenus, TheChooserKeepsTheOldColumnsInOrderThenTheNewOnesInRowOrder) {
    std::vector<AddrListViewColumn> columns(2);
    // The start is {6, 1}. Row 6 is unticked, rows 9 and 3 are ticked in that order. Column 1
    // stays in front as the old one left, then 3 and 9 follow by row and not by order of ticking,
    // giving {1, 3, 9}.
    columns[0].column = 6;
    columns[1].column = 1;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [](HWND d) {
        HWND list = GetDlgItem(d, IDC_LV_CHOOSER_LIST);
        ListView_SetCheckState(list, 9, TRUE);
        ListView_SetCheckState(list, 3, TRUE);
        ListView_SetCheckState(list, 6, FALSE);
    });
    ASSERT_TRUE(AddrListViewRunChooser(m_list, m_window.Hwnd(), &columns));
    std::vector<int> chosen;
    for (const AddrListViewColumn& c : columns) chosen.push_back(c.column);
    EXPECT_EQ(chosen, (std::vector<int>{1, 3, 9}));
    // A newly ticked column also takes its heading from the catalogue, where its index is the row
    // number in the chooser.
    EXPECT_EQ(columns[2].heading, m_list->catalogue[9].heading);
}

TEST_F(ListMenus, TheManagerRenamesDeletesAndCopiesViews) {
    Store("Phones");
    Store("Mail");
    // The blocks below build on each other: the rename to "Telephones" is what the last block
    // deletes, and the copy is counted beside it.
    m_list->current.name = "Phones";
    {
        // A new name typed and the edit left, then Cancel: the stored views and the current
        // view are as they were.
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDCANCEL, [](HWND d) {
            SetDlgItemTextA(d, IDC_LV_NAME, "Telephones");
            // Setting an edit's text from code does not move the focus, so the notification that a
            // person's leaving the field would cause is sent by hand.
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_LV_NAME, EN_KILLFOCUS), 0);
        });
        EXPECT_FALSE(AddrListViewRunManager(m_list, m_window.Hwnd(), "Phones", nullptr));
        EXPECT_EQ(m_list->current.name, "Phones");
        EXPECT_EQ(Names(), (std::vector<std::string>{"Mail", "Phones"}));
    }
    {
        // A new name for the current view: the list's current view takes it.
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [](HWND d) {
            SetDlgItemTextA(d, IDC_LV_NAME, "Telephones");
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_LV_NAME, EN_KILLFOCUS), 0);
        });
        BOOL changed = FALSE;
        ASSERT_TRUE(AddrListViewRunManager(m_list, m_window.Hwnd(), "Phones", &changed));
        EXPECT_TRUE(changed);
        EXPECT_EQ(m_list->current.name, "Telephones");
        EXPECT_EQ(Names(), (std::vector<std::string>{"Mail", "Telephones"}));
    }
    {
        // Copying twice without renaming the copy: the second copy is refused.
        TesScriptedMessageBoxes boxes;
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [](HWND d) {
            const int mail = (int)SendDlgItemMessageA(d, IDC_LV_VIEWS, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "Mail");
            SendDlgItemMessageA(d, IDC_LV_VIEWS, LB_SETCURSEL, mail, 0);
            // LB_SETCURSEL does not notify the parent, so without this message the dialog would
            // not learn of the new selection.
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_LV_VIEWS, LBN_SELCHANGE), 0);
            SendMessageA(d, WM_COMMAND, IDC_LV_COPY, 0);
            // The position is looked up again because the copy has added an entry and "Mail" may
            // have moved. A start index of -1 searches the whole list.
            const int again = (int)SendDlgItemMessageA(d, IDC_LV_VIEWS, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "Mail");
            SendDlgItemMessageA(d, IDC_LV_VIEWS, LB_SETCURSEL, again, 0);
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_LV_VIEWS, LBN_SELCHANGE), 0);
            SendMessageA(d, WM_COMMAND, IDC_LV_COPY, 0);
        });
        ASSERT_TRUE(AddrListViewRunManager(m_list, m_window.Hwnd(), "Mail", nullptr));
        EXPECT_EQ(boxes.Count(), 1u);
        // Mail, Telephones and the one accepted copy make three. The refused second copy adds a
        // message box but no view.
        EXPECT_EQ(Names().size(), 3u);
    }
    {
        // Deleting the current view leaves the default view current.
        TesScriptedDialogs dialogs;
        // The manager opens on the name it is given, so Delete acts on "Telephones" without a
        // selection being made first.
        dialogs.Answer(IDOK, [](HWND d) { SendMessageA(d, WM_COMMAND, IDC_LV_DELETE, 0); });
        ASSERT_TRUE(AddrListViewRunManager(m_list, m_window.Hwnd(), "Telephones", nullptr));
        EXPECT_EQ(m_list->current.name, "");
        const std::vector<std::string> left = Names();
        EXPECT_EQ(std::count(left.begin(), left.end(), std::string("Telephones")), 0);
    }
}

// The view option combos of the designer and the manager show the option labels as words, no
// mnemonic "&" among them.
TEST_F(ListMenus, TheOptionCombosShowTheOptionLabelsWithoutMnemonicMarks) {
    Store("Phones");
    m_list->current.name = "Phones";
    ASSERT_TRUE(AddrListViewLoadView(m_list, "Phones"));
    ASSERT_TRUE(AddrListViewEnsureControl(m_list, ADDR_LIST_CONTROL_ID));
    ASSERT_TRUE(AddrListViewInsertColumns(m_list));
    // Must be called from a script while the dialog is open, as the texts are read from its live
    // combo. CB_GETLBTEXT takes no buffer size, so the buffer has to be longer than the longest
    // label.
    auto comboTexts = [](HWND d) {
        std::vector<std::string> texts;
        const int n = (int)SendDlgItemMessageA(d, IDC_LV_OPTION, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            char text[128] = "";
            SendDlgItemMessageA(d, IDC_LV_OPTION, CB_GETLBTEXT, i, (LPARAM)text);
            texts.push_back(text);
        }
        return texts;
    };
    std::vector<std::string> manager, designer;
    {
        TesScriptedDialogs dialogs;
        // Cancel ends the dialog once the texts are copied, so the view is left alone. The texts
        // go to variables outside the block because the dialog is gone by the time they are
        // compared.
        dialogs.Answer(IDCANCEL, [&](HWND d) { manager = comboTexts(d); });
        AddrListViewRunManager(m_list, m_window.Hwnd(), "Phones", nullptr);
    }
    {
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDCANCEL, [&](HWND d) { designer = comboTexts(d); });
        AddrListViewRunDesigner(m_list);
    }
    const std::vector<std::string> expected = {"Letter pages", "All on one page"};
    EXPECT_EQ(manager, expected);
    EXPECT_EQ(designer, expected);
}

// The designer's fields as a person sets them: a combo's choice, which the dialog is told of.
void Choose(HWND dialog, int id, int index) {
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, index, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the dialog is told here, with the combo's handle in
    // lParam as the control itself would pass it.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, id));
}
void FocusRow(HWND dialog, int row) {
    HWND list = GetDlgItem(dialog, IDC_LV_COLUMNS);
    // Index -1 applies to all rows. Clearing them first leaves the one row set next as the only
    // focused and selected one, which the designer's fields then refer to.
    ListView_SetItemState(list, -1, 0, LVIS_FOCUSED | LVIS_SELECTED);
    ListView_SetItemState(list, row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
}

TEST_F(ListMenus, TheDesignersFixedWidthOf254CentimetresIsAnInchOfPixels) {
    ASSERT_TRUE(AddrListViewEnsureControl(m_list, ADDR_LIST_CONTROL_ID));
    ASSERT_TRUE(AddrListViewInsertColumns(m_list));
    TesScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);  // the default view stays the default view
    TesScriptedDialogs dialogs;
    std::string shown;
    dialogs.Answer(IDOK, [&shown](HWND d) {
        // The width is edited on row 1 and then row 0 is moved below it, so the edited column is
        // expected at index 0 afterwards. This shows that the width travels with its column and
        // not with its row.
        FocusRow(d, 1);
        Choose(d, IDC_LV_WIDTH_TYPE, 1);  // fixed
        Choose(d, IDC_LV_UNITS, 2);       // centimetres
        SetDlgItemTextA(d, IDC_LV_WIDTH, "2.54");
        Choose(d, IDC_LV_UNITS, 1);       // the same width shown in inches
        char text[32] = "";
        GetDlgItemTextA(d, IDC_LV_WIDTH, text, sizeof text);
        shown = text;
        FocusRow(d, 0);
        SendMessageA(d, WM_COMMAND, IDC_LV_DOWN, 0);  // the first column moved below the second
    });
    AddrListViewRunDesigner(m_list);
    HDC screen = GetDC(nullptr);
    // One inch is 2.54 cm, so the width must equal the screen's pixels per inch: 96 on a 96 DPI
    // screen. It is read from the screen so that the test holds at other scalings.
    const int inch = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(shown, "1");
    ASSERT_EQ(m_list->display.size(), m_list->defaults.size());
    EXPECT_EQ(m_list->display[0].column, m_list->defaults[1]);
    EXPECT_EQ(m_list->display[1].column, m_list->defaults[0]);
    EXPECT_EQ(m_list->display[0].widthType, 1);
    // The unit kept is the one chosen last, index 1 for inches, although the width was typed in
    // centimetres.
    EXPECT_EQ(m_list->display[0].widthUnits, 1);
    EXPECT_EQ(m_list->display[0].width, inch);
    EXPECT_EQ(m_list->current.name, "");
}

TEST_F(ListMenus, TheDesignerKeepsANamedViewsHeadingAndSort) {
    // Catalogue column 14 stands third, so row 2 in the designer and display[2] below both mean
    // that column.
    Store("Phones", {3, 1, 14});
    m_list->current.name = "Phones";
    ASSERT_TRUE(AddrListViewLoadView(m_list, "Phones"));
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [](HWND d) {
        FocusRow(d, 2);
        SetDlgItemTextA(d, IDC_LV_HEADING, "Home");
        CheckDlgButton(d, IDC_LV_SORTED, BST_CHECKED);
        // CheckDlgButton changes the box without a BN_CLICKED, so the click is reported by hand.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_LV_SORTED, BN_CLICKED), 0);
        Choose(d, IDC_LV_ORDER, 1);  // descending
    });
    AddrListViewRunDesigner(m_list);
    // The view is loaded again so that the values checked come from the stored view.
    ASSERT_TRUE(AddrListViewLoadView(m_list, "Phones"));
    ASSERT_EQ(m_list->display.size(), 3u);
    EXPECT_EQ(m_list->display[2].heading, "Home");
    EXPECT_EQ(m_list->display[2].sorted, 1);
    EXPECT_EQ(m_list->display[2].ascending, 0);
    // The sort column is the index in the displayed columns, 2, and not the catalogue's 14. The
    // descending choice shows as ascending 0 on the column and as sort order 2 on the list.
    EXPECT_EQ(m_list->sortColumn, 2);
    EXPECT_EQ(m_list->sortOrder, 2);
}

}  // namespace

namespace {

// A book attached (5339): the list takes the book's views table and the section's current view,
// and its menu offers the book's views.
TEST_F(ListMenus, AnAttachedBookGivesTheListItsViewsAndCurrentView) {
    Store("Phones");
    BuildMenu();
    // The menu is filled while the list still has its table. Taking the table away then leaves the
    // list as it is before a book is attached, so the handler must fetch it from the window's
    // data.
    m_list->table = 0;
    m_window.Data()->ListViewTable = m_table;
    AddrViewState* view = View(m_contacts);
    // Seven bytes hold the six letters of "Phones" and the closing null.
    view->listViewName = (char*)LocalAlloc(LPTR, 7);
    lstrcpyA(view->listViewName, "Phones");
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_contacts};
    PumpMsg msg = {};
    msg.window = m_window.Hwnd();
    msg.message = PUMP_MSG_FILE_OPENED;
    // The handler is called directly with the section as its first caller word. PUMP_CONTINUE lets
    // other handlers of the same message run as well.
    EXPECT_EQ(AddrOnListViewReload(&msg, words), PUMP_CONTINUE);
    // The window only borrowed the handle: it is cleared here, and TearDown closes the table
    // through m_table.
    m_window.Data()->ListViewTable = 0;
    EXPECT_EQ(m_list->table, m_table);
    EXPECT_EQ(m_list->current.name, "Phones");
    const std::vector<std::string> items = Items();
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[1], "Phones");
    EXPECT_TRUE(GetMenuState(m_list->viewMenu, 1, MF_BYPOSITION) & MF_CHECKED);
}

}  // namespace
