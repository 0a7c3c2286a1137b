// The Address section as a column list in the running program: the view command shows a list
// of the page's contacts with its row numbers and new-entry row on the book's page, and turning
// to a contact (as its letter tab and Find do) shows the list page that holds it.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>

#include "book/book_handlers.h"
#include "program_book.h"
#include "bookfile/list_views.h"
#include "render/menu_buttons.h"
#include "sections/address/address.h"
#include "sections/address/address_columns.h"
#include "sections/address/address_handlers.h"
#include "sections/listview/list_view.h"
#include "sections/listview/report_list.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "sections/listview/list_view_dialogs_res.h"
#include "tsutil.h"

namespace {

std::vector<ProgramContact> FiveLetters() {
    static const char* const kNames[] = {"Adams", "Baker", "Clark", "Evans", "Miller"};
    static std::vector<std::string> texts;
    texts.clear();
    for (const char* name : kNames)
        for (int i = 0; i < 7; ++i) texts.push_back(std::string(name) + char('a' + i));
    std::vector<ProgramContact> contacts;
    for (const std::string& t : texts) contacts.push_back({t.c_str(), "Jo"});
    return contacts;
}

// The display column showing the last name, or -1.
int LastNameColumn(const AddrListView* list) {
    for (size_t i = 0; i < list->display.size(); ++i)
        if (list->catalogue[list->display[i].column].field == ADDR_F_LAST_NAME) return (int)i;
    return -1;
}

}  // namespace

// Contacts of a new book shown as a list whose view ("Pages", option 0) gives letter pages.
class AddressListPages : public AddressProgramTest {
protected:
    void ShowOnListPages(const std::vector<std::string>& names, AddrListView** out) {
        StartWithNewBook();
        std::vector<ProgramContact> contacts;
        for (const std::string& n : names) contacts.push_back({n.c_str(), "Jo"});
        ASSERT_TRUE(AddContacts(contacts));
        SectionInstance* section = Addresses();
        ASSERT_TRUE(section);
        AddrViewState* view = AddrGetViewState(section);
        ASSERT_TRUE(view);
        view->options.tabPageMode = 0;
        ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1));
        PumpPending();
        SendMessageA(m_window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + 5, 0);
        PumpPending();
        AddrListView* list = view->listView;
        ASSERT_TRUE(list);
        AddrListViewHeader pages;
        pages.name = "Pages";
        ASSERT_TRUE(AddrListViewCreateView(list, pages.name.c_str(), "", nullptr, 0));
        ASSERT_TRUE(AddrListViewReadViewHeader(list, &pages));
        pages.viewOption = 0;
        ASSERT_TRUE(AddrListViewUpdateViewHeader(list, "Pages", pages));
        list->current.name = "Pages";
        section->pageCount = -1;
        SendMessageA(m_window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + 5, 0);
        PumpPending();
        *out = list;
    }
};

TEST_F(AddressProgramTest, TheListViewShowsItsRowsAndTurnsToAContactsListPage) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts(FiveLetters()));
    SectionInstance* section = Addresses();
    ASSERT_TRUE(section);
    AddrViewState* view = AddrGetViewState(section);
    ASSERT_TRUE(view);
    // The predefined views a new untitled book gets (raised as the book's start will raise it).
    ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_DEFAULT_LIST_VIEWS, 0, 0, nullptr, nullptr), PUMP_FAIL);
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1));
    PumpPending();
    // The sort bar's view button offers the list view as its last item, command 3055: chosen,
    // the pages show the list.
    PumpObject* viewButton = nullptr;
    for (PumpObject* slot : {view->sortBars[0][0], view->sortBars[1][0]})
        if (slot && !viewButton) viewButton = slot;
    ASSERT_NE(viewButton, nullptr) << "no view button on the sort bar";
    MenuButtonData* viewMenu = RenderMenuButtonData(viewButton);
    ASSERT_TRUE(viewMenu && viewMenu->menu);
    const int items = GetMenuItemCount(viewMenu->menu);
    ASSERT_GT(items, 0);
    const UINT listItem = GetMenuItemID(viewMenu->menu, items - 1);
    EXPECT_EQ(listItem, (UINT)(ADDR_CMD_VIEW_FIRST + 5));
    ASSERT_EQ(view->options.viewMode == 5, false);
    SendMessageA(m_window, WM_COMMAND, listItem, 0);
    PumpPending();
    ASSERT_EQ(view->options.viewMode, 5);
    AddrListView* list = view->listView;
    ASSERT_TRUE(list && list->report);
    for (const char* last : {"Clarkd", "Adamsa", "Millerg"}) {
        SCOPED_TRACE(last);
        ASSERT_TRUE(TurnToEntry(last));
        RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        ASSERT_NE(list->screenObject, nullptr) << "no list on the page turned to";
        HWND control = list->report->GetSafeHwnd();
        EXPECT_TRUE(IsWindowVisible(control));
        const int column = LastNameColumn(list);
        ASSERT_GE(column, 0);
        bool found = false;
        for (int r = 0; r < list->report->DataRowCount(); ++r) found = found || list->report->GetCellText(r, column) == last;
        EXPECT_TRUE(found) << "the list page turned to does not hold it";
        // The names' column is wide enough for the names in the list's own font.
        HDC dc = GetDC(control);
        HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(control, WM_GETFONT, 0, 0));
        SIZE size = {};
        GetTextExtentPoint32A(dc, "Millerg", 7, &size);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        EXPECT_GE(list->report->GetDataColumnWidth(column), size.cx);
        // Row numbers from 1, and the new-entry row above the rows.
        EXPECT_EQ(std::string(list->report->GetItemText(1, 0).c_str()), "1");
        EXPECT_EQ(list->report->leadingRows, 1);
        RECT rc;
        GetClientRect(control, &rc);
        EXPECT_GT(rc.right, 100);
        EXPECT_GT(rc.bottom, 100);
    }
    // The sort bar's view menu button offers the default view and the book's predefined views;
    // choosing one shows its columns.
    ASSERT_NE(list->menuObject, nullptr);
    MenuButtonData* button = RenderMenuButtonData(list->menuObject);
    ASSERT_TRUE(button && button->menu);
    ASSERT_EQ(GetMenuItemCount(button->menu), 6);
    char first[128] = "";
    GetMenuStringA(button->menu, LISTVIEW_CMD_POPUP_FIRST + 1, first, sizeof first, MF_BYCOMMAND);
    SendMessageA(m_window, WM_COMMAND, LISTVIEW_CMD_POPUP_FIRST + 1, 0);
    PumpPending();
    EXPECT_EQ(list->current.name, first);
    EXPECT_EQ(std::string(view->listViewName ? view->listViewName : ""), first);
    ASSERT_NE(list->screenObject, nullptr);
    std::vector<int> columns;
    for (const AddrListViewColumn& c : list->display) columns.push_back(c.column);
    AddrListViewHeader header;
    header.name = first;
    ASSERT_TRUE(AddrListViewReadViewHeader(list, &header));
    EXPECT_NE(columns, (std::vector<int>{0, 1, 3, 4, 6}));
    EXPECT_EQ(list->report->DataColumnCount(), (int)columns.size());
    ASSERT_NE(list->menuObject, nullptr);
    button = RenderMenuButtonData(list->menuObject);
    ASSERT_TRUE(button && button->menu);
    EXPECT_TRUE(GetMenuState(button->menu, LISTVIEW_CMD_POPUP_FIRST + 1, MF_BYCOMMAND) & MF_CHECKED);
}

// A cell committed through the section's save refreshes the pages, which rebuilds the list's
// rows in the new order: the edited contact's old row index then names another contact's row,
// which must keep its own text.
TEST_F(AddressProgramTest, AnEditedCellStaysWithItsContactWhenTheSaveRebuildsTheRows) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Jo"}, {"Baker", "Jo"}, {"Cole", "Jo"}}));
    SectionInstance* section = Addresses();
    ASSERT_TRUE(section);
    AddrViewState* view = AddrGetViewState(section);
    ASSERT_TRUE(view);
    // The letters share their pages, so the three contacts are rows of one list.
    view->options.tabPageMode = 0;
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1));
    PumpPending();
    SendMessageA(m_window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + 5, 0);
    PumpPending();
    ASSERT_EQ(view->options.viewMode, 5);
    ASSERT_TRUE(TurnToEntry("Adams"));
    AddrListView* list = view->listView;
    ASSERT_TRUE(list && list->report && list->screenObject);
    const int column = LastNameColumn(list);
    ASSERT_GE(column, 0);
    auto names = [&] {
        std::vector<std::string> out;
        for (int r = 0; r < list->report->DataRowCount(); ++r) out.push_back(list->report->GetCellText(r, column).c_str());
        return out;
    };
    ASSERT_EQ(names(), (std::vector<std::string>{"Adams", "Baker", "Cole"}));
    list->report->SetCellText(0, column, "Zed");
    AddrReportNotify nm = {};
    nm.hdr.hwndFrom = list->report->GetSafeHwnd();
    nm.hdr.idFrom = GetDlgCtrlID(nm.hdr.hwndFrom);
    nm.hdr.code = (UINT)ADDR_REPORT_CELL_CHANGED;
    nm.row = 0;
    nm.column = column;
    SendMessageA(m_window, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
    PumpPending();
    ASSERT_TRUE(list->report);
    EXPECT_EQ(names(), (std::vector<std::string>{"Baker", "Cole", "Zed"}));
    BackRecord zed = BackRecFind(section->sectionTable, ADDR_F_LAST_NAME, "Zed", 1);
    ASSERT_GT(zed, 0);
    EXPECT_FALSE(BackRecIsLocked(zed));
    BackRecClose(zed, 0);
}

// Tab, Down and Up typed in a cell edit after changing the cell: the change is stored (the save
// rebuilds the rows, in a new order when a name changed) and the edit moves on from the edited
// contact's row to the next cell, or the row below or above.
TEST_F(AddressProgramTest, AKeyAfterAChangedCellMovesTheEditOnFromTheContactsRow) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Jo"}, {"Baker", "Al"}, {"Cole", "Bo"}}));
    SectionInstance* section = Addresses();
    ASSERT_TRUE(section);
    AddrViewState* view = AddrGetViewState(section);
    ASSERT_TRUE(view);
    view->options.tabPageMode = 0;
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1));
    PumpPending();
    SendMessageA(m_window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + 5, 0);
    PumpPending();
    ASSERT_TRUE(TurnToEntry("Adams"));
    AddrListView* list = view->listView;
    ASSERT_TRUE(list && list->report && list->screenObject);
    AddrReportList* report = list->report;
    auto columnOf = [&](int field) {
        for (size_t i = 0; i < list->display.size(); ++i)
            if (list->catalogue[list->display[i].column].field == field) return (int)i;
        return -1;
    };
    const int lastColumn = columnOf(ADDR_F_LAST_NAME), firstColumn = columnOf(ADDR_F_FIRST_NAME);
    ASSERT_GE(lastColumn, 0);
    ASSERT_GE(firstColumn, 0);
    auto rowOf = [&](const char* last) {
        for (int r = 0; r < report->DataRowCount(); ++r)
            if (report->GetCellText(r, lastColumn) == last) return r;
        return -1;
    };
    struct Case {
        const char* contact;  // whose cell is edited
        int column;
        const char* typed;
        int key;
        const char* editedContact;  // whose row the edit moves on from
        int rowStep;
        int toColumn;
    } const kCases[] = {
        // A new last name sorts the contact last: the edit goes on in its new row.
        {"Adams", lastColumn, "Zed", VK_TAB, "Zed", 0, -1},
        {"Baker", firstColumn, "Alan", VK_DOWN, "Baker", 1, firstColumn},
        {"Cole", firstColumn, "Bob", VK_UP, "Cole", -1, firstColumn},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        const int row = rowOf(c.contact);
        ASSERT_GE(row, 0);
        SetFocus(report->GetSafeHwnd());
        report->EditCell(row + report->leadingRows, c.column + report->leadingColumns);
        PumpPending();
        HWND edit = report->GetEditControl();
        ASSERT_NE(edit, nullptr);
        SetWindowTextA(edit, c.typed);
        SendMessageA(edit, WM_KEYDOWN, (WPARAM)c.key, 1);
        PumpPending();
        BackRecord stored = BackRecFind(section->sectionTable, c.column == lastColumn ? ADDR_F_LAST_NAME : ADDR_F_FIRST_NAME,
                                        c.typed, 1);
        EXPECT_GT(stored, 0) << "the change was not stored";
        if (stored > 0) BackRecClose(stored, 0);
        const int from = rowOf(c.editedContact);
        ASSERT_GE(from, 0);
        ASSERT_NE(report->GetEditControl(), nullptr) << "the edit did not move on";
        EXPECT_EQ(report->editRow, from + c.rowStep + report->leadingRows);
        // Tab goes to the next column in the header's order.
        const int toColumn = c.toColumn >= 0 ? c.toColumn : c.column + 1;
        EXPECT_EQ(report->editColumn, toColumn + report->leadingColumns);
        SetFocus(report->GetSafeHwnd());  // ends the edit, unchanged
        PumpPending();
    }
}

// A contact made in the new-entry row is saved by the section's own save (the one the entry
// dialog uses), which turns to its page: its row is the one selected and focused, and the list
// has the keys, wherever the keyboard focus was.
TEST_F(AddressProgramTest, AContactSavedFromTheNewEntryRowIsSelectedInTheListWhichTakesTheKeys) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Jo"}, {"Cole", "Bo"}}));
    SectionInstance* section = Addresses();
    ASSERT_TRUE(section);
    AddrViewState* view = AddrGetViewState(section);
    ASSERT_TRUE(view);
    view->options.tabPageMode = 0;
    view->options.turnAfterEdit = 1;
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1));
    PumpPending();
    SendMessageA(m_window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + 5, 0);
    PumpPending();
    ASSERT_TRUE(TurnToEntry("Adams"));
    AddrListView* list = view->listView;
    ASSERT_TRUE(list && list->report && list->screenObject);
    AddrReportList* report = list->report;
    const int lastColumn = LastNameColumn(list);
    ASSERT_GE(lastColumn, 0);
    SetFocus(m_window);
    ASSERT_NE(GetFocus(), report->GetSafeHwnd());
    report->SetItemText(0, lastColumn + report->leadingColumns, "Baker");
    report->MakeNewEntry();
    PumpPending();
    BackRecord stored = BackRecFind(section->sectionTable, ADDR_F_LAST_NAME, "Baker", 1);
    ASSERT_GT(stored, 0);
    BackRecClose(stored, 0);
    int baker = -1;
    for (int r = 0; r < report->DataRowCount(); ++r)
        if (report->GetCellText(r, lastColumn) == "Baker") baker = r;
    ASSERT_GE(baker, 0) << "the saved contact is not listed";
    EXPECT_EQ(report->GetNextRow(-1, LVNI_SELECTED), baker);
    EXPECT_EQ(report->GetNextRow(baker, LVNI_SELECTED), -1);
    EXPECT_EQ(report->GetNextRow(-1, LVNI_FOCUSED), baker);
    EXPECT_EQ(GetFocus(), report->GetSafeHwnd());
}

// Turning to list pages (the view command turns the book to them) gives the focus to the first
// object of the list's page: the list's object, for the entry of its first row, never for no
// entry at all.
TEST_F(AddressProgramTest, ATurnToAListPageFocusesTheListForItsFirstRowsEntry) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Jo"}, {"Baker", "Al"}}));
    SectionInstance* section = Addresses();
    ASSERT_TRUE(section);
    AddrViewState* view = AddrGetViewState(section);
    ASSERT_TRUE(view);
    view->options.tabPageMode = 0;
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1));
    PumpPending();
    ASSERT_TRUE(PumpSetFocusObject(m_window, nullptr));
    SendMessageA(m_window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + 5, 0);
    PumpPending();
    AddrListView* list = view->listView;
    ASSERT_TRUE(list && list->report);
    ASSERT_NE(list->screenObject, nullptr);
    ASSERT_GT(list->report->DataRowCount(), 0);
    const PumpFocusState* focus = PumpGetFocusState(m_window);
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->focused, list->screenObject);
    const AddrListRow* first = AddrListViewRowData(list, 0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(PumpSameEntry(focus->focusEntry, (uintptr_t)first->record)) << "the list was focused for no entry";
    EXPECT_TRUE(PumpSameEntry(list->screenObject->attributes->entry, (uintptr_t)first->record));
}

// The designer's changes to the default view, kept unnamed (no to 15104), stay on the list's
// page for the session: the page built again for them, and later ones, show them.
TEST_F(AddressProgramTest, TheDesignersUnnamedChangesToTheDefaultViewStayForTheSession) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Jo"}, {"Baker", "Al"}}));
    SectionInstance* section = Addresses();
    ASSERT_TRUE(section);
    AddrViewState* view = AddrGetViewState(section);
    ASSERT_TRUE(view);
    view->options.tabPageMode = 0;
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1));
    PumpPending();
    SendMessageA(m_window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + 5, 0);
    PumpPending();
    AddrListView* list = view->listView;
    ASSERT_TRUE(list && list->report && list->screenObject);
    ASSERT_EQ(list->current.name, "");
    auto shown = [&] {
        std::vector<int> columns;
        for (const AddrListViewColumn& c : list->display) columns.push_back(c.column);
        return columns;
    };
    const std::vector<int> defaults = shown();
    ASSERT_GE(defaults.size(), 2u);
    std::vector<int> moved = defaults;
    std::swap(moved[0], moved[1]);
    {
        TesScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);  // not kept as a named view
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [](HWND d) {
            HWND rows = GetDlgItem(d, IDC_LV_COLUMNS);
            ListView_SetItemState(rows, -1, 0, LVIS_FOCUSED | LVIS_SELECTED);
            ListView_SetItemState(rows, 0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
            SendMessageA(d, WM_COMMAND, IDC_LV_DOWN, 0);  // the first column below the second
        });
        SendMessageA(m_window, WM_COMMAND, LISTVIEW_CMD_DESIGNER, 0);
        PumpPending();
        EXPECT_EQ(boxes.Count(), 1u);
    }
    EXPECT_EQ(list->current.name, "");
    ASSERT_NE(list->screenObject, nullptr);
    EXPECT_EQ(shown(), moved);
    // The control's first data column is the moved one.
    char heading[128] = "";
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT;
    column.pszText = heading;
    column.cchTextMax = sizeof heading;
    ASSERT_TRUE(SendMessageA(list->report->GetSafeHwnd(), LVM_GETCOLUMNA, list->report->leadingColumns, (LPARAM)&column));
    EXPECT_EQ(std::string(heading), list->catalogue[moved[0]].heading);
    std::vector<AddrListViewName> names;
    ASSERT_TRUE(AddrListViewGetViewNames(list, &names));
    EXPECT_TRUE(names.empty()) << "nothing is stored";
    // Another view and back: the default view still shows them.
    ASSERT_TRUE(AddrListViewCreateView(list, "Phones", "", nullptr, 0));
    list->current.name = "Phones";
    SendMessageA(m_window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + 5, 0);
    PumpPending();
    list->current.name = "";
    SendMessageA(m_window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + 5, 0);
    PumpPending();
    ASSERT_NE(list->screenObject, nullptr);
    EXPECT_EQ(shown(), moved);
}

namespace {

// The contacts of the paged-list tests: names that sort in the order made.
std::vector<std::string> PagedNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(std::string("Name") + char('A' + i / 26) + char('a' + i % 26));
    return names;
}

}  // namespace

// A list view whose option gives letter pages: the last contact alone on the last list page,
// across from the next section, is listed there.
TEST_F(AddressListPages, TheLastContactAloneOnTheLastListPageIsListed) {
    const std::vector<std::string> names = PagedNames(35);
    AddrListView* list = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowOnListPages(names, &list));
    ASSERT_TRUE(list->report && list->screenObject);
    const int firstPageRows = list->report->DataRowCount();
    ASSERT_LT(firstPageRows, (int)names.size()) << "all contacts fit one list page";
    ASSERT_TRUE(TurnToEntry(names.back().c_str()));
    ASSERT_NE(list->screenObject, nullptr) << "the last list page shows no list";
    const int lastColumn = LastNameColumn(list);
    ASSERT_GE(lastColumn, 0);
    bool found = false;
    for (int r = 0; r < list->report->DataRowCount(); ++r) found = found || list->report->GetCellText(r, lastColumn) == names.back().c_str();
    EXPECT_TRUE(found);
}

// Page Up typed in the list on its first row turns the book back; on another row it stays with
// the list.
TEST_F(AddressListPages, PageUpOnTheListsFirstRowTurnsThePage) {
    const int kContacts = 90;
    const std::vector<std::string> names = PagedNames(kContacts);
    AddrListView* list = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowOnListPages(names, &list));
    ASSERT_EQ(AddrListViewGetViewOption(list), 0);
    ASSERT_TRUE(TurnToEntry(names.back().c_str()));
    ASSERT_TRUE(list->report && list->screenObject);
    ASSERT_GT(list->report->DataRowCount(), 1);
    const int left = m_app->LeftPage, right = m_app->RightPage;
    HWND control = list->report->GetSafeHwnd();
    // On the second row Page Up stays with the list.
    SetFocus(control);
    list->report->SetRowState(1, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    SendMessageA(control, WM_KEYDOWN, VK_PRIOR, 0);
    PumpPending();
    EXPECT_EQ(m_app->LeftPage, left);
    EXPECT_EQ(m_app->RightPage, right);
    // On the first row it turns the book back.
    ASSERT_NE(list->report, nullptr);
    SetFocus(control);
    list->report->SetRowState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    ASSERT_EQ(list->report->GetNextRow(-1, LVNI_FOCUSED), 0);
    SendMessageA(control, WM_KEYDOWN, VK_PRIOR, 0);
    PumpPending();
    EXPECT_LT(std::max(m_app->LeftPage, m_app->RightPage), std::max(left, right))
        << "the book did not turn back from " << left << "," << right;
}

// An Address section with no contacts shown as a list: the empty list with its new-entry row is
// on the page, and a contact typed there is stored and listed.
TEST_F(AddressProgramTest, AnEmptySectionShowsItsEmptyListWhoseNewEntryRowTakesAContact) {
    StartWithNewBook();
    SectionInstance* section = Addresses();
    ASSERT_TRUE(section);
    AddrViewState* view = AddrGetViewState(section);
    ASSERT_TRUE(view);
    view->options.turnAfterEdit = 1;  // the saved contact's page is shown
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1));
    PumpPending();
    SendMessageA(m_window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + 5, 0);
    PumpPending();
    ASSERT_EQ(view->options.viewMode, 5);
    AddrListView* list = view->listView;
    ASSERT_TRUE(list && list->report);
    ASSERT_NE(list->screenObject, nullptr) << "no list on the empty section's page";
    HWND control = list->report->GetSafeHwnd();
    EXPECT_TRUE(IsWindowVisible(control));
    EXPECT_EQ(list->report->DataRowCount(), 0);
    RECT rc;
    GetClientRect(control, &rc);
    EXPECT_GT(rc.bottom, 50);
    ASSERT_NE(list->report->newEntryButton, nullptr);
    EXPECT_TRUE(IsWindowVisible(list->report->newEntryButton));
    const int lastColumn = LastNameColumn(list);
    ASSERT_GE(lastColumn, 0);
    list->report->SetItemText(0, lastColumn + list->report->leadingColumns, "Adams");
    list->report->MakeNewEntry();
    PumpPending();
    BackRecord stored = BackRecFind(section->sectionTable, ADDR_F_LAST_NAME, "Adams", 1);
    EXPECT_GT(stored, 0);
    if (stored > 0) BackRecClose(stored, 0);
    ASSERT_NE(list->screenObject, nullptr);
    ASSERT_EQ(list->report->DataRowCount(), 1);
    EXPECT_EQ(std::string(list->report->GetCellText(0, lastColumn).c_str()), "Adams");
}

// The list's rows follow the order picked on the sort button: by first name the contacts of a
// letter come in their first names' order.
TEST_F(AddressProgramTest, TheListsRowsFollowTheOrderPickedOnTheSortButton) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}, {"Allen", "Abe"}, {"Avery", "Al"}}));
    SectionInstance* section = Addresses();
    ASSERT_TRUE(section);
    AddrViewState* view = AddrGetViewState(section);
    ASSERT_TRUE(view);
    ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_DEFAULT_LIST_VIEWS, 0, 0, nullptr, nullptr), PUMP_FAIL);
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1));
    PumpPending();
    SendMessageA(m_window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + 5, 0);
    PumpPending();
    ASSERT_EQ(view->options.viewMode, 5);
    ASSERT_TRUE(TurnToEntry("Allen"));
    auto lastNames = [&]() {
        std::vector<std::string> names;
        AddrListView* list = view->listView;
        if (!list || !list->report) return names;
        const int column = LastNameColumn(list);
        if (column < 0) return names;
        for (int r = 0; r < list->report->DataRowCount(); ++r) names.push_back(list->report->GetCellText(r, column).c_str());
        return names;
    };
    EXPECT_EQ(lastNames(), (std::vector<std::string>{"Adams", "Allen", "Avery"}));
    SendMessageA(m_window, WM_COMMAND, ADDR_CMD_SORT_FIRST + 1, 0);
    PumpPending();
    EXPECT_EQ(view->options.sortOrder, 1);
    ASSERT_TRUE(TurnToEntry("Allen"));
    EXPECT_EQ(lastNames(), (std::vector<std::string>{"Allen", "Avery", "Adams"})) << "by first name";
    SendMessageA(m_window, WM_COMMAND, ADDR_CMD_SORT_FIRST, 0);
    PumpPending();
    ASSERT_TRUE(TurnToEntry("Allen"));
    EXPECT_EQ(lastNames(), (std::vector<std::string>{"Adams", "Allen", "Avery"})) << "by last name again";
}
