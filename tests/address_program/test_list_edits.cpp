// Edits in the Address section's column list in the running program that the list cannot take:
// a cell of a contact whose dialog is open, and a date cell typed as no date. Each leaves the
// contact as it was and tells the user. And a list page whose only entry is a group still
// shows the list with its new-entry row.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "message_boxes.h"
#include "program_book.h"
#include "schema.h"
#include "sections/address/address.h"
#include "sections/address/address_dialog_private.h"
#include "sections/address/address_handlers.h"
#include "sections/listview/list_view.h"
#include "sections/listview/report_list.h"
#include "tsutil.h"

namespace {

// Makes cell edits by sending the main window the notification the list control would send, then
// checks the stored contact, the messages shown and the dialog's lock. ShowAsList builds the book
// and switches to the column list; ColumnOf and RowOf turn fields and names into positions for
// TypeCell, and Stored reads the book rather than the screen. Showing the view again or saving can
// rebuild the rows, so the tests look up the list and row positions afresh. The message boxes are
// recorded for the whole test, so checks compare against a count taken just before the edit.
class ListEdits : public AddressProgramTest {
protected:
    // The contacts shown as one list: the letters share their pages.
    AddrListView* ShowAsList(const std::vector<ProgramContact>& contacts, int tabPageMode = 0) {
        StartWithNewBook();
        EXPECT_TRUE(AddContacts(contacts));
        SectionInstance* section = Addresses();
        AddrViewState* view = AddrGetViewState(section);
        // Set before the turn and the view command so that the pages they show are laid out with
        // it: 0 lets the letters share pages, 3 gives each letter its own.
        view->options.tabPageMode = tabPageMode;
        EXPECT_TRUE(BookTurnTo(m_window, 8, section, 0, 1));
        PumpPending();
        SendMessageA(m_window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + 5, 0);
        PumpPending();
        EXPECT_EQ(view->options.viewMode, 5);
        return view->listView;
    }
    // The display column of a field, or -1.
    static int ColumnOf(const AddrListView* list, int field) {
        // Each display entry holds an index into the catalogue, where the field is found. The
        // result is the position in the display, which is what SetCellText and the notification
        // take, not the catalogue index.
        for (size_t i = 0; i < list->display.size(); ++i)
            if (list->catalogue[list->display[i].column].field == field) return (int)i;
        return -1;
    }
    // A named view of these fields made the list's current view and shown, as the view
    // designer does; the list after it.
    AddrListView* ShowView(AddrListView* list, std::initializer_list<int> fields) {
        std::vector<int> columns;
        // The columns keep the order of the fields asked for, and the first catalogue entry for a
        // field is used. A field the catalogue lacks adds nothing, which the size check below
        // catches.
        for (int field : fields)
            for (size_t c = 0; c < list->catalogue.size(); ++c)
                if (list->catalogue[c].field == field) {
                    columns.push_back((int)c);
                    break;
                }
        EXPECT_EQ(columns.size(), fields.size());
        EXPECT_TRUE(AddrListViewCreateView(list, "Dates", "", columns.data(), (int)columns.size()));
        list->current.name = "Dates";
        // The count belongs to the pages of the earlier view, so it is dropped before the view
        // command shows the section again.
        Addresses()->pageCount = -1;
        SendMessageA(m_window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + 5, 0);
        PumpPending();
        return AddrGetViewState(Addresses())->listView;
    }
    // The row of a contact, or -1.
    static int RowOf(AddrListView* list, const char* last) {
        for (int r = 0; r < list->report->DataRowCount(); ++r) {
            // Goes by the stored record, not the cell's text, so text typed into a cell does not
            // change which row is found. Rows without data or without a last name are passed over.
            const AddrListRow* row = AddrListViewRowData(list, r);
            const char* name = row ? (const char*)BackFieldGet(row->record, ADDR_F_LAST_NAME, nullptr) : nullptr;
            if (name && strcmp(name, last) == 0) return r;
        }
        return -1;
    }
    // The cell typed and the edit ended, as the control reports it.
    void TypeCell(AddrListView* list, int row, int column, const char* text) {
        // The text must be in the cell first, because the notification below gives only the row
        // and column.
        list->report->SetCellText(row, column, text);
        AddrReportNotify nm = {};
        nm.hdr.hwndFrom = list->report->GetSafeHwnd();
        nm.hdr.idFrom = GetDlgCtrlID(nm.hdr.hwndFrom);
        nm.hdr.code = (UINT)ADDR_REPORT_CELL_CHANGED;
        nm.row = row;
        nm.column = column;
        SendMessageA(m_window, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
        PumpPending();
    }
    std::string Stored(const char* last, int field) {
        BackRecord r = BackRecFind(Addresses()->sectionTable, ADDR_F_LAST_NAME, last, 1);
        // Keeps a missing contact apart from one whose field is empty.
        if (r <= 0) return "(none)";
        std::string text = ProgramFieldText(r, field);
        BackRecClose(r, 0);
        return text;
    }
    TesScriptedMessageBoxes boxes;
};

}  // namespace

TEST_F(ListEdits, ACellOfAContactWhoseDialogIsOpenIsRefusedWithAWord) {
    AddrListView* list = ShowAsList({{"Adams", "Ann"}, {"Baker", "Ben"}});
    ASSERT_TRUE(list && list->report);
    const int first = ColumnOf(list, ADDR_F_FIRST_NAME);
    ASSERT_GE(first, 0);
    struct Case {
        const char* name;
        // The second case gives the list new rows after the dialog has opened, so the refusal
        // cannot rest on the row the dialog came from.
        bool rowsAgain;  // the list's rows made again while the dialog is open
    } const cases[] = {{"the row the dialog was opened from", false}, {"rows made again meanwhile", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(list->report);
        const int row = RowOf(list, "Baker");
        ASSERT_GE(row, 0);
        // The contact's own dialog, opened from its row, and left open.
        SetFocus(list->report->GetSafeHwnd());
        // The double-click notification names no row, so the contact's row has to be focused and
        // selected before it is sent.
        list->report->SetRowState(row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        NMHDR open = {list->report->GetSafeHwnd(), (UINT_PTR)GetDlgCtrlID(list->report->GetSafeHwnd()),
                      (UINT)NM_DBLCLK};
        SendMessageA(m_window, WM_NOTIFY, open.idFrom, (LPARAM)&open);
        PumpPending();
        HWND dialog = AddressDialog();
        ASSERT_TRUE(dialog) << "the contact's dialog is open";
        AddrEntryDialog* opened = AddrEntryDialogFind(dialog);
        ASSERT_TRUE(opened && opened->record > 0) << "the dialog holds the contact";
        ASSERT_EQ(ProgramFieldText(opened->record, ADDR_F_LAST_NAME), "Baker");
        if (c.rowsAgain) {
            SendMessageA(m_window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + 5, 0);
            PumpPending();
            list = AddrGetViewState(Addresses())->listView;
            ASSERT_TRUE(list && list->report);
        }
        // Counted after the dialog is open, so only a message caused by the edit makes the
        // difference of one.
        const size_t before = boxes.Count();
        TypeCell(list, RowOf(list, "Baker"), first, "Bob");
        EXPECT_EQ(Stored("Baker", ADDR_F_FIRST_NAME), "Ben") << "the open entry keeps its name";
        EXPECT_EQ(boxes.Count(), before + 1) << "the user is told why the cell was not taken";
        // Checked before Cancel, while the dialog still holds the record: refusing the edit must
        // not release a lock that belongs to the dialog.
        EXPECT_TRUE(BackRecIsLocked(opened->record)) << "the dialog keeps its lock";
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        PumpPending();
        ASSERT_FALSE(AddressDialog());
        list = AddrGetViewState(Addresses())->listView;
    }
    // With the dialog closed the same edit is taken.
    ASSERT_TRUE(list && list->report);
    const size_t before = boxes.Count();
    TypeCell(list, RowOf(list, "Baker"), first, "Bob");
    EXPECT_EQ(Stored("Baker", ADDR_F_FIRST_NAME), "Bob");
    EXPECT_EQ(boxes.Count(), before);
}

TEST_F(ListEdits, ADateCellTypedAsNoDateKeepsTheDateAndSaysSo) {
    AddrListView* list = ShowAsList({{"Adams", "Ann"}});
    ASSERT_TRUE(list && list->report);
    // The view is made with the birthday in it, so the test does not depend on which columns the
    // default view shows.
    list = ShowView(list, {ADDR_F_LAST_NAME, ADDR_F_BIRTHDAY});
    ASSERT_TRUE(list && list->report);
    const int birthday = ColumnOf(list, ADDR_F_BIRTHDAY);
    ASSERT_GE(birthday, 0);
    const int row = RowOf(list, "Adams");
    ASSERT_GE(row, 0);
    BackRecord adams = BackRecFind(Addresses()->sectionTable, ADDR_F_LAST_NAME, "Adams", 1);
    ASSERT_GT(adams, 0);
    const TesDateTime* had = (const TesDateTime*)BackFieldGet(adams, ADDR_F_BIRTHDAY, nullptr);
    // The date is copied before the record is closed, since the field pointer is only read while
    // the record is open. A missing date becomes a zeroed one, so missing before and after
    // compares equal.
    const TesDateTime before = had ? *had : TesDateTime{};
    BackRecClose(adams, 0);
    const struct {
        const char* typed;
    } cases[] = {{"next Blursday"}, {"31 Febtember"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t shown = boxes.Count();
        TypeCell(list, RowOf(list, "Adams"), birthday, c.typed);
        // Stops the test on failure, because the next line takes the last message shown and needs
        // one to be there.
        ASSERT_EQ(boxes.Count(), shown + 1) << "one message tells the user";
        EXPECT_NE(boxes.Shown().back().find(c.typed), std::string::npos) << boxes.Shown().back();
        adams = BackRecFind(Addresses()->sectionTable, ADDR_F_LAST_NAME, "Adams", 1);
        ASSERT_GT(adams, 0);
        const TesDateTime* now = (const TesDateTime*)BackFieldGet(adams, ADDR_F_BIRTHDAY, nullptr);
        const TesDateTime after = now ? *now : TesDateTime{};
        EXPECT_EQ(memcmp(&after, &before, sizeof after), 0) << "the stored date stays";
        BackRecClose(adams, 0);
    }
}

TEST_F(ListEdits, AListPageWhoseOnlyEntryIsAGroupShowsTheListAndItsNewEntryRow) {
    // A page per letter: the group stands alone under its letter.
    AddrListView* list = ShowAsList({{"Adams", "Ann"}, {"Baker", "Ben"}}, 3);
    ASSERT_TRUE(list);
    SectionInstance* section = Addresses();
    char alphabet[64] = "";
    ASSERT_TRUE(ConvGetLetterAlphabet(m_app->BookFile, alphabet));
    ASSERT_TRUE(BackFileBeginWrite(m_app->BookFile));
    BackRecord group = BackRecCreateEntry(section->sectionTable);
    ASSERT_GT(group, 0);
    int32_t one = 1;
    short selector = 0;
    // The steps run in order and stop at the first failure. The index fields are computed after
    // the name is set and before the record is written, so the group is filed as "Team", apart
    // from Adams and Baker.
    bool made = BackFieldSet(group, ADDR_F_LAST_NAME, "Team", -1) && BackFieldSet(group, ADDR_F_IS_GROUP, &one, 1) &&
                BackFieldSet(group, ADDR_F_CURRENT_ADDRESS, &selector, 1) &&
                ConvComputeAddressIndexFields(alphabet, group, 0) && BackRecWrite(group, 1);
    BackRecClose(group, 0);
    // The outcome is passed on here and asserted only afterwards, so a failed step still closes
    // the record and ends the write.
    BackFileEndWrite(m_app->BookFile, made ? 1 : 0);
    ASSERT_TRUE(made);
    // The group was written straight to the book, not through the section's save, so the section's
    // tab lists and page count still describe the book without it. Both are reset before turning
    // to the group.
    AddrMarkTabListsStale(AddrGetViewState(section));
    section->pageCount = -1;
    ASSERT_TRUE(TurnToEntry("Team"));
    ASSERT_TRUE(list->report);
    EXPECT_NE(list->screenObject, nullptr) << "the group's page shows the list";
    HWND control = list->report->GetSafeHwnd();
    EXPECT_TRUE(control && IsWindowVisible(control));
    // The group's page has no data rows, yet the control and its new-entry button must still be
    // visible, so an empty row count alone must not hide the list.
    EXPECT_EQ(list->report->DataRowCount(), 0) << "the group itself is no row";
    ASSERT_NE(list->report->newEntryButton, nullptr);
    EXPECT_TRUE(IsWindowVisible(list->report->newEntryButton)) << "the new-entry row is offered";
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}
