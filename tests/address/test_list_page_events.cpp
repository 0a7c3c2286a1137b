// The column list on a page of a real book window: the new-entry row stored as a contact through
// the section's save, keys that go on to the book only at the list's ends, a double click opening
// the focused row's contact, and the page's going ending the list's handlers.
#include "address_fixture.h"

#include <commctrl.h>

#include "bookfile/list_views.h"
#include "book/book_handlers.h"
#include "sections/address/address_cards.h"
#include "sections/address/address_columns.h"
#include "sections/listview/list_view.h"
#include "sections/listview/report_list.h"

namespace {

std::vector<BackRecord> g_opened;

int RecordOpen(PumpMsg* msg, uintptr_t*) {
    const auto* request = (const SectionOpenEntryRequest*)msg->lParam;
    g_opened.push_back((BackRecord)request->entry);
    return PUMP_CONTINUE;
}

class ListPageEvents : public AddressBookTest {
protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        ASSERT_TRUE(ListViewOpenRecord(m_file, FALSE));
        m_table = BackTableOpen(m_file, "__LISTVIEW");
        m_contacts = AddSection("Contacts");
        m_list = AddrEnsureListView(m_window.Hwnd(), View(m_contacts));
        ASSERT_NE(m_list, nullptr);
        m_list->table = m_table;
        struct PumpObjectAttributes a = {};
        a.type = 9001;
        a.id = ADDR_ID_LEFT_PAGE;
        a.rect = {0, 0, 500, 400};
        m_page = PumpAppendChildObject(m_window.Hwnd(), nullptr, &a, nullptr, nullptr);
        ASSERT_NE(m_page, nullptr);
        ASSERT_TRUE(AddrListViewBuild(m_list, m_contacts, m_page, ADDR_LIST_CONTROL_ID, nullptr));
        for (size_t i = 0; i < m_list->display.size(); ++i)
            if (m_list->catalogue[m_list->display[i].column].field == ADDR_F_LAST_NAME) m_lastName = (int)i;
        ASSERT_GE(m_lastName, 0);
        g_opened.clear();
    }
    void TearDown() override {
        if (m_page) PumpRemoveObject(m_window.Hwnd(), m_page);
        for (BackRecord r : m_records) BackRecClose(r, 0);
        if (m_table > 0) BackTableClose(m_table, 0);
        AddressBookTest::TearDown();
    }
    void AddRows(std::initializer_list<const char*> names) {
        for (const char* last : names) {
            BackRecord r = AddContact(m_contacts, TesContact{last, "Jo"});
            m_records.push_back(r);
            ASSERT_GE(AddrListViewAddRow(m_list, r), 0);
        }
    }
    // What the control tells its parent, through the book window.
    LRESULT Notify(NMHDR* hdr, UINT code) {
        hdr->hwndFrom = *m_list->report;
        hdr->idFrom = ADDR_LIST_CONTROL_ID;
        hdr->code = code;
        return SendMessageA(m_window.Hwnd(), WM_NOTIFY, ADDR_LIST_CONTROL_ID, (LPARAM)hdr);
    }
    BackTable m_table = 0;
    SectionInstance* m_contacts = nullptr;
    AddrListView* m_list = nullptr;
    PumpObject* m_page = nullptr;
    int m_lastName = -1;
    std::vector<BackRecord> m_records;
};

TEST_F(ListPageEvents, TheNewEntryRowIsStoredAsAContactThroughTheSectionsSave) {
    AddrReportList* list = m_list->report;
    list->SetItemText(0, m_lastName + list->leadingColumns, "Mills");
    list->MakeNewEntry();
    ASSERT_EQ(list->DataRowCount(), 1);
    const AddrListRow* row = AddrListViewRowData(m_list, 0);
    ASSERT_NE(row, nullptr);
    ASSERT_GT(row->record, 0);
    EXPECT_TRUE(BackRecIsStored(row->record));
    BackRecord stored = BackRecFind(m_contacts->sectionTable, ADDR_F_LAST_NAME, "Mills", 1);
    ASSERT_GT(stored, 0);
    const short* tabs = (const short*)BackFieldGet(stored, ADDR_F_VISIBLE_TABS, nullptr);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(std::vector<short>(tabs, tabs + 7), (std::vector<short>{1, 1, 0, 0, 0, 0, 1}));
    BackRecClose(stored, 0);
    // An empty new-entry row makes nothing.
    list->MakeNewEntry();
    EXPECT_EQ(list->DataRowCount(), 1);
}

TEST_F(ListPageEvents, PageKeysGoToTheBookOnlyFromTheListsEnds) {
    AddRows({"Adams", "Baker", "Cole"});
    m_window.TakePosted(WM_KEYDOWN);
    struct Case {
        int focused;
        WORD key;
        int posted;
    } const kCases[] = {
        {0, VK_PRIOR, 1}, {1, VK_PRIOR, 0}, {2, VK_NEXT, 1}, {1, VK_NEXT, 0}, {1, VK_DOWN, 0}, {1, 'M', 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "row " << c.focused << " key " << c.key);
        m_list->report->SetRowState(c.focused, LVIS_FOCUSED, LVIS_FOCUSED);
        NMLVKEYDOWN nm = {};
        nm.wVKey = c.key;
        Notify(&nm.hdr, LVN_KEYDOWN);
        EXPECT_EQ(m_window.TakePosted(WM_KEYDOWN), c.posted);
    }
}

TEST_F(ListPageEvents, ADoubleClickOpensTheFocusedRowsContact) {
    AddRows({"Adams", "Baker"});
    const uintptr_t words[PUMP_CALLER_WORDS] = {};
    PumpAddEventEvent(m_window.Hwnd(), PUMP_MSG_OPEN_ENTRY, PUMP_FRONT, words, RecordOpen, nullptr);
    m_list->report->SetRowState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    NMITEMACTIVATE nm = {};
    Notify(&nm.hdr, NM_DBLCLK);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(BackRecGetId(g_opened[0]), BackRecGetId(m_records[1]));
    // With no row selected the section is asked for a new contact.
    m_list->report->SetRowState(1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    Notify(&nm.hdr, NM_RETURN);
    ASSERT_EQ(g_opened.size(), 2u);
    EXPECT_EQ(g_opened[1], 0);
}

TEST_F(ListPageEvents, ThePageGoingEndsTheListsHandlers) {
    AddRows({"Adams", "Baker"});
    PumpRemoveObjectChildren(m_window.Hwnd(), m_page);
    EXPECT_EQ(m_list->screenObject, nullptr);
    m_window.TakePosted(WM_KEYDOWN);
    NMLVKEYDOWN nm = {};
    nm.wVKey = 'M';
    Notify(&nm.hdr, LVN_KEYDOWN);
    EXPECT_EQ(m_window.TakePosted(WM_KEYDOWN), 0);
}

}  // namespace

namespace {

TEST_F(ListPageEvents, AListFreedWhileItsPageIsShownLeavesNothingBehindThatCallsIt) {
    AddRows({"Adams"});
    HMENU bar = CreateMenu();
    int position = 0;
    ASSERT_GT(AddrListViewBuildMenu(m_list, bar, &position, "Columns", ADDR_CMD_VIEW_FIRST + 5), 0);
    ASSERT_TRUE(AddrListViewBindCommands(m_list));
    for (BackRecord r : m_records) BackRecClose(r, 0);
    m_records.clear();
    AddrListViewDestroy(m_list);
    View(m_contacts)->listView = nullptr;
    m_list = nullptr;
    EXPECT_FALSE(PumpIsCommandRegistered(m_window.Hwnd(), LISTVIEW_CMD_MENU_FIRST));
    EXPECT_FALSE(PumpIsCommandRegistered(m_window.Hwnd(), LISTVIEW_CMD_CHOOSER));
    // The page going later finds no list to tear down.
    EXPECT_TRUE(PumpRemoveObjectChildren(m_window.Hwnd(), m_page));
    DestroyMenu(bar);
}

}  // namespace
