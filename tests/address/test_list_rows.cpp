// The column list view's rows on its report list, for an Address section of a real book: the
// default columns, one row per contact holding its record, the header-click sort cycle read
// back from the rows, fitting, and selecting a saved contact's row.
#include "address_fixture.h"

#include "sections/address/address_columns.h"
#include "sections/listview/list_view.h"
#include "sections/listview/report_list.h"
#include "message_boxes.h"
#include "util_error.h"

namespace {

// Each test starts with an empty list over a new section; rows come in through Add. The fixture
// keeps the record handles open for as long as the rows use them and closes them itself in
// TearDown, even when a test clears the rows first.
class ListRows : public AddressBookTest {
protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        m_contacts = AddSection("Contacts");
        m_list = AddrEnsureListView(m_window.Hwnd(), View(m_contacts));
        ASSERT_NE(m_list, nullptr);
        // The control has to exist before columns can go into it. Its id 39013 is checked later
        // through GetDlgCtrlID and repeated in the notifications that ListNotify builds.
        ASSERT_TRUE(AddrListViewEnsureControl(m_list, 39013));
        ASSERT_TRUE(AddrListViewInsertColumns(m_list));
        // Looks for the position among the shown columns, not the index in the catalogue:
        // display[i].column leads from the one to the other. If no shown column matches,
        // m_lastName keeps its -1 and the assertion below stops the test.
        for (size_t i = 0; i < m_list->display.size(); ++i) {
            if (m_list->catalogue[m_list->display[i].column].field == ADDR_F_LAST_NAME) m_lastName = (int)i;
        }
        ASSERT_GE(m_lastName, 0);
    }
    // Creates a contact and appends its row. The record goes into m_records so that TearDown
    // closes it; callers use the returned handle but must not close it.
    BackRecord Add(const char* last, const char* first) {
        BackRecord r = AddContact(m_contacts, TesContact{last, first});
        const int before = m_list->report->DataRowCount();
        // A new row goes to the end, so its index equals the row count from before the call: with
        // two rows present, the third gets index 2.
        EXPECT_EQ(AddrListViewAddRow(m_list, r), before);
        m_records.push_back(r);
        return r;
    }
    // Reads one column from top to bottom in the order now shown, so the result reveals the sort.
    // The display argument counts from 0 without the row-number column.
    std::vector<std::string> Column(int display) {
        std::vector<std::string> out;
        for (int r = 0; r < m_list->report->DataRowCount(); ++r) out.push_back(m_list->report->GetCellText(r, display).c_str());
        return out;
    }
    // Reads the row numbers through GetItemText, whose rows run one ahead of the data rows and
    // whose column 0 is the number column: data row 0 is read as item 1.
    std::vector<std::string> Numbers() {
        std::vector<std::string> out;
        for (int r = 0; r < m_list->report->DataRowCount(); ++r) out.push_back(m_list->report->GetItemText(r + 1, 0).c_str());
        return out;
    }
    void TearDown() override {
        // The records are closed while the base fixture's book is still up; the base is torn down
        // after them.
        for (BackRecord r : m_records) BackRecClose(r, 0);
        AddressBookTest::TearDown();
    }
    SectionInstance* m_contacts = nullptr;
    AddrListView* m_list = nullptr;
    // Position of the last-name column in display. Its header item is one higher, because header
    // item 0 belongs to the row numbers.
    int m_lastName = -1;
    std::vector<BackRecord> m_records;
};

TEST_F(ListRows, TheDefaultViewShowsTheDefaultColumnsWithTheirHeadings) {
    ASSERT_EQ(m_list->display.size(), m_list->defaults.size());
    EXPECT_EQ(m_list->report->DataColumnCount(), (int)m_list->defaults.size());
    HWND header = m_list->report->GetHeaderCtrl();
    for (size_t i = 0; i < m_list->defaults.size(); ++i) {
        EXPECT_EQ(m_list->display[i].column, m_list->defaults[i]);
        char text[128] = {};
        HDITEMA item = {};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        // Header item 0 is the row-number column, so the heading of data column i is at item i +
        // 1.
        ASSERT_TRUE(SendMessageA(header, HDM_GETITEMA, i + 1, (LPARAM)&item));
        EXPECT_EQ(std::string(text), m_list->catalogue[m_list->defaults[i]].heading);
    }
    EXPECT_EQ(GetParent(*m_list->report), m_window.Hwnd());
    EXPECT_EQ(GetDlgCtrlID(*m_list->report), 39013);
}

// The rows go in unsorted, so insertion order differs from both sorted orders and the three states
// can't be mistaken for one another.
TEST_F(ListRows, ThreeHeaderClicksGiveAscendingDescendingAndInsertionOrder) {
    Add("Mills", "Ada");
    Add("Adams", "Bo");
    Add("Zorn", "Cy");
    EXPECT_EQ(Column(m_lastName), (std::vector<std::string>{"Mills", "Adams", "Zorn"}));
    // The steps build on each other: the list carries its sort from one click to the next, so the
    // same header gives order 1, then 2, then 0. Reordering the entries changes what they must
    // expect.
    const struct {
        int header;
        std::vector<std::string> names;
        int sortOrder;
    } steps[] = {
        {0, {"Mills", "Adams", "Zorn"}, 0},  // the row numbers sort nothing
        {m_lastName + 1, {"Adams", "Mills", "Zorn"}, 1},
        {m_lastName + 1, {"Zorn", "Mills", "Adams"}, 2},
        {m_lastName + 1, {"Mills", "Adams", "Zorn"}, 0},
    };
    for (const auto& s : steps) {
        // Cleared before every click, so the check below sees the effect of this click and not of
        // an earlier one.
        m_list->dirty = FALSE;
        AddrListViewHeaderClicked(m_list, s.header);
        EXPECT_EQ(Column(m_lastName), s.names) << s.header << " order " << s.sortOrder;
        // The numbers belong to the places and not to the contacts: they read 1, 2, 3 whatever the
        // sort.
        EXPECT_EQ(Numbers(), (std::vector<std::string>{"1", "2", "3"}));
        EXPECT_EQ(m_list->sortOrder, s.sortOrder);
        // The third click marks the view dirty too, although it brings back insertion order; a
        // click on the row-number header leaves it unmarked.
        EXPECT_EQ(m_list->dirty, s.header != 0);
    }
}

TEST_F(ListRows, FittingSizesFilledColumnsToTheirCellsAndEmptyOnesToTheirHeadings) {
    Add("Featherstonehaugh-Wolfeschlegel", "Ada");
    AddrListViewFitColumns(m_list);
    AddrReportList* list = m_list->report;
    const int wide = (int)SendMessageA(*list, LVM_GETSTRINGWIDTHA, 0, (LPARAM) "Featherstonehaugh-Wolfeschlegel");
    // A lower bound is enough here, since the fitted width may include margins besides the text
    // itself.
    EXPECT_GE(list->GetDataColumnWidth(m_lastName), wide);
    for (int c = 0; c < list->DataColumnCount(); ++c) {
        // The list has one row, so a blank cell in row 0 means the whole column is blank and must
        // have taken its width from the heading.
        if (list->GetCellText(0, c).GetLength() > 0) continue;
        const int heading = (int)SendMessageA(*list, LVM_GETSTRINGWIDTHA, 0, (LPARAM)m_list->display[c].heading.c_str());
        EXPECT_EQ(list->GetDataColumnWidth(c), heading + 2 * list->cellMargin) << c;
    }
    // A widthType of 1 fixes the width: fitting again must give 33 pixels, although the long name
    // needs far more.
    m_list->display[m_lastName].widthType = 1;
    m_list->display[m_lastName].width = 33;
    AddrListViewFitColumns(m_list);
    EXPECT_EQ(list->GetDataColumnWidth(m_lastName), 33);
}

TEST_F(ListRows, SelectingARecordSelectsAndFocusesItsRow) {
    Add("Mills", "Ada");
    BackRecord adams = Add("Adams", "Bo");
    Add("Zorn", "Cy");
    ASSERT_TRUE(AddrListSelectRecord(m_list, adams));
    // Starting from -1 searches from the top. Starting from row 1 must then give -1, which shows
    // that no later row is selected as well.
    EXPECT_EQ(m_list->report->GetNextRow(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(m_list->report->GetNextRow(-1, LVNI_FOCUSED), 1);
    EXPECT_EQ(m_list->report->GetNextRow(1, LVNI_SELECTED), -1);
    AddrListRow* row = AddrListViewRowData(m_list, 1);
    ASSERT_NE(row, nullptr);
    // The ids are compared and not the handles, because two handles can stand for the same stored
    // record.
    EXPECT_EQ(BackRecGetId(row->record), BackRecGetId(adams));
    EXPECT_EQ(row->position, 1);
    // Another handle on a contact (as a save or a find holds it) selects the same row, and
    // only that row stays selected.
    BackRecord zorn = BackRecFind(m_contacts->sectionTable, ADDR_F_LAST_NAME, "Zorn", 1);
    ASSERT_GT(zorn, 0);
    EXPECT_TRUE(AddrListSelectRecord(m_list, zorn));
    // This handle came from the find and is not in m_records, so the test closes it here. The
    // selection made through it stays.
    BackRecClose(zorn, 0);
    EXPECT_EQ(m_list->report->GetNextRow(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(m_list->report->GetNextRow(2, LVNI_SELECTED), -1);
    EXPECT_EQ(m_list->report->GetNextRow(-1, LVNI_FOCUSED), 2);
    AddrListViewClearRows(m_list);
    EXPECT_EQ(m_list->report->DataRowCount(), 0);
    // The record is still open, but with no row holding it there is nothing to select and the call
    // reports failure.
    EXPECT_FALSE(AddrListSelectRecord(m_list, adams));
}

}  // namespace

namespace {

// A save that fails by raising, as the section's save does when the store refuses.
int RaisingCommit(HWND, BackRecord, void* calls, int, int) {
    // The third argument is the pointer given to AddrListViewSetCommitCallback, here the test's
    // own call counter.
    ++*(int*)calls;
    // The error is first made pending and then thrown, so whoever catches it must also clear the
    // pending state. The test checks that with UtilIsErrorPending.
    UtilRaiseError(1, "BackRecWrite");
    throw UtilGetError();
}

// Adds a fixed set of three columns and a way to hand the list a notification directly, so an edit
// can be tested without keystrokes.
class ListNotify : public ListRows {
protected:
    // The last-name column the section offers, then notes and birthday columns added here.
    std::vector<int> Catalogue() {
        std::vector<int> out;
        for (size_t i = 0; i < m_list->catalogue.size(); ++i) {
            if (m_list->catalogue[i].field == ADDR_F_LAST_NAME) {
                out.push_back((int)i);
                break;
            }
        }
        out.push_back(AddrListViewAddColumn(m_list, nullptr, "Notes", LISTVIEW_KIND_TEXT, ADDR_F_NOTES, 0, -1));
        out.push_back(AddrListViewAddColumn(m_list, nullptr, "Birthday", LISTVIEW_KIND_DATE, ADDR_F_BIRTHDAY, 0, -1));
        return out;
    }
    // Shows last name, notes and birthday.
    void ShowColumns() {
        AddrListViewClearRows(m_list);
        m_list->display.clear();
        const std::vector<int> indexes = Catalogue();
        ASSERT_EQ(indexes.size(), 3u);
        for (int index : indexes) {
            ASSERT_GE(index, 0);
            AddrListViewColumn c;
            c.column = index;
            c.heading = m_list->catalogue[index].heading;
            m_list->display.push_back(c);
        }
        ASSERT_TRUE(AddrListViewInsertColumns(m_list));
    }
    // What the control sends when an edit changed a cell.
    LRESULT Changed(int row, int column) {
        AddrReportNotify nm = {};
        nm.hdr.hwndFrom = *m_list->report;
        nm.hdr.idFrom = 39013;
        nm.hdr.code = (UINT)ADDR_REPORT_CELL_CHANGED;
        nm.row = row;
        nm.column = column;
        LRESULT result = -1;
        EXPECT_TRUE(AddrListViewOnNotify(m_list, &nm.hdr, &result));
        return result;
    }
};

TEST_F(ListNotify, AnEditedTextCellKeepsItsLineBreaksAndRealDots) {
    ShowColumns();
    // A failed assertion inside ShowColumns leaves that helper but not the test, so the outcome is
    // checked again here before the columns are used.
    ASSERT_EQ(m_list->display.size(), 3u);
    const std::string dot(1, (char)0xB7);
    BackRecord r = AddContact(m_contacts, TesContact{"Mills", "Ada"});
    ASSERT_TRUE(BackRecLock(r) == 1);
    ASSERT_TRUE(BackFieldSet(r, ADDR_F_NOTES, ("a\r\nb" + dot + "c").c_str(), -1));
    ASSERT_TRUE(BackRecWrite(r, 1));
    m_records.push_back(r);
    ASSERT_EQ(AddrListViewAddRow(m_list, r), 0);
    // The line break and the real dot look alike in the cell. Which is which can be told from the
    // stored text alone.
    EXPECT_EQ(std::string(m_list->report->GetCellText(0, 1).c_str()), "a" + dot + "b" + dot + "c");
    m_list->report->SetCellText(0, 1, ("a" + dot + "b" + dot + "cX").c_str());
    // Stored, and the key that ended the edit may still move on: the answer does not stop it.
    EXPECT_EQ(Changed(0, 1), 0);
    EXPECT_FALSE(BackRecIsModified(AddrListViewRowData(m_list, 0)->record));
    const char* notes = (const char*)BackFieldGet(AddrListViewRowData(m_list, 0)->record, ADDR_F_NOTES, nullptr);
    ASSERT_NE(notes, nullptr);
    // From the typed "a", dot, "b", dot, "cX", the first dot became the line break again and the
    // second stayed a dot.
    EXPECT_EQ(std::string(notes), "a\r\nb" + dot + "cX");
    EXPECT_FALSE(BackRecIsLocked(r));
}

TEST_F(ListNotify, ADateCellRefusesTextThatIsNoDateAndShowsTheStoredDateAgain) {
    ShowColumns();
    ASSERT_EQ(m_list->display.size(), 3u);
    BackRecord r = AddContact(m_contacts, TesContact{"Mills", "Ada"});
    // Zeroed first, because the memcmp at the end compares the whole structure, including the
    // members not set here.
    TesDateTime stored = {};
    stored.year = 1980;
    stored.month = 2;
    stored.day = 29;
    ASSERT_TRUE(BackRecLock(r) == 1);
    ASSERT_TRUE(BackFieldSet(r, ADDR_F_BIRTHDAY, &stored, 1));
    ASSERT_TRUE(BackRecWrite(r, 1));
    m_records.push_back(r);
    ASSERT_EQ(AddrListViewAddRow(m_list, r), 0);
    // The text is taken from the list instead of being written out, so the test does not depend on
    // the date format in use.
    const std::string shown = m_list->report->GetCellText(0, 2).c_str();
    ASSERT_FALSE(shown.empty());
    m_list->report->SetCellText(0, 2, "abc");
    {
        // The user is told why the cell went back.
        TesScriptedMessageBoxes boxes;
        // The answer is queued before the notification, because the box opens and is answered
        // inside Changed.
        boxes.Answer(IDOK);
        EXPECT_EQ(Changed(0, 2), 0);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Shown()[0].find("abc"), std::string::npos) << boxes.Shown()[0];
    }
    EXPECT_EQ(std::string(m_list->report->GetCellText(0, 2).c_str()), shown);
    const TesDateTime* now = (const TesDateTime*)BackFieldGet(r, ADDR_F_BIRTHDAY, nullptr);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(memcmp(now, &stored, sizeof stored), 0);
    EXPECT_FALSE(BackRecIsModified(r));
}

TEST_F(ListNotify, DividerDragsFixTheWidthAndDropsMarkTheViewDirty) {
    ShowColumns();
    ASSERT_EQ(m_list->display.size(), 3u);
    // The width is set on the control and the notification names just the column, so the handler
    // has to fetch the 77 from the control.
    m_list->report->SetDataColumnWidth(1, 77);
    NMHEADERA nh = {};
    nh.hdr.hwndFrom = *m_list->report;
    nh.hdr.code = (UINT)ADDR_REPORT_DIVIDER_DROPPED;
    // This counts data columns: 1 reaches display[1], with no offset for the row numbers.
    nh.iItem = 1;
    LRESULT result = -1;
    m_list->dirty = FALSE;
    ASSERT_TRUE(AddrListViewOnNotify(m_list, &nh.hdr, &result));
    EXPECT_EQ(m_list->display[1].widthType, 1);
    EXPECT_EQ(m_list->display[1].width, 77);
    EXPECT_TRUE(m_list->dirty);
    m_list->dirty = FALSE;
    nh.hdr.code = (UINT)ADDR_REPORT_COLUMN_DROPPED;
    ASSERT_TRUE(AddrListViewOnNotify(m_list, &nh.hdr, &result));
    EXPECT_TRUE(m_list->dirty);
    // Notifications of other windows are left alone.
    nh.hdr.hwndFrom = m_window.Hwnd();
    EXPECT_FALSE(AddrListViewOnNotify(m_list, &nh.hdr, &result));
}

// A raised failure of the save is reported, the cell gets its old text back and the record
// is left unlocked and unmodified; a new-entry row whose save raises is gone and stores nothing.
TEST_F(ListNotify, ASaveThatRaisesPutsTheOldTextBackAndUnlocksTheRecord) {
    ShowColumns();
    ASSERT_EQ(m_list->display.size(), 3u);
    BackRecord r = AddContact(m_contacts, TesContact{"Mills", "Ada"});
    m_records.push_back(r);
    ASSERT_EQ(AddrListViewAddRow(m_list, r), 0);
    int calls = 0;
    AddrListViewSetCommitCallback(m_list, RaisingCommit, &calls);
    {
        TesScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        m_list->report->SetCellText(0, 0, "Zed");
        EXPECT_EQ(Changed(0, 0), 0);
        // One call means the failed save was not tried a second time.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(boxes.Count(), 1u);
    }
    EXPECT_FALSE(UtilIsErrorPending());
    EXPECT_EQ(std::string(m_list->report->GetCellText(0, 0).c_str()), "Mills");
    EXPECT_FALSE(BackRecIsLocked(r));
    EXPECT_FALSE(BackRecIsModified(r));
    const char* last = (const char*)BackFieldGet(r, ADDR_F_LAST_NAME, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(std::string(last), "Mills");
    // The record can be locked again: nothing kept it.
    ASSERT_EQ(BackRecLock(r), 1);
    BackRecUnlock(r);
}

}  // namespace
