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
#include "message_boxes.h"
#include "util_error.h"

namespace {

std::vector<BackRecord> g_opened;

// A save that fails by raising, as the section's save does when the store refuses.
int RaisingSave(HWND, BackRecord, void* calls, int, int) {
    ++*(int*)calls;
    UtilRaiseError(1, "BackRecWrite");
    throw UtilGetError();
}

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

TEST_F(ListPageEvents, ANewEntryRowWhoseSaveRaisesIsReportedAndGoneAndStoresNothing) {
    AddrReportList* list = m_list->report;
    int calls = 0;
    AddrListViewSetCommitCallback(m_list, RaisingSave, &calls);
    TesScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    list->SetItemText(0, m_lastName + list->leadingColumns, "Mills");
    list->MakeNewEntry();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_FALSE(UtilIsErrorPending());
    EXPECT_EQ(list->DataRowCount(), 0);
    EXPECT_LE(BackRecFind(m_contacts->sectionTable, ADDR_F_LAST_NAME, "Mills", 1), 0);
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

namespace {

// The list's page beside a right page of objects: what each focus move code answers from the
// list and from the objects around it, with either page showing the section or not, and with
// each page holding one focusable object only.
class ListPageFocus : public ListPageEvents {
protected:
    void SetUp() override {
        ListPageEvents::SetUp();
        if (HasFatalFailure()) return;
        HWND w = m_window.Hwnd();
        S = m_list->screenObject;
        Lx = Object(m_page, {20, 20, 20, 60}, PUMP_ATTR_FOCUSABLE);  // focusable but without room
        Lg = Object(m_page, {10, 370, 120, 398}, 0);
        Lc = Object(Lg, {10, 380, 100, 396}, PUMP_ATTR_FOCUSABLE);
        struct PumpObjectAttributes a = {};
        a.type = 9001;
        a.id = ADDR_ID_RIGHT_PAGE;
        a.rect = {520, 0, 1020, 400};
        m_right = PumpAppendChildObject(w, nullptr, &a, nullptr, nullptr);
        ASSERT_NE(m_right, nullptr);
        R1 = Object(m_right, {530, 10, 1000, 50}, PUMP_ATTR_FOCUSABLE);
        Rg = Object(m_right, {530, 90, 1000, 160}, 0);
        Rc = Object(Rg, {530, 100, 1000, 150}, PUMP_ATTR_FOCUSABLE);
        R2 = Object(m_right, {530, 200, 1000, 250}, PUMP_ATTR_FOCUSABLE);
        R3 = Object(m_right, {530, 372, 1000, 398}, PUMP_ATTR_FOCUSABLE);
    }
    void TearDown() override {
        if (m_right) PumpRemoveObject(m_window.Hwnd(), m_right);
        m_window.Data()->LeftSection = m_window.Data()->RightSection = nullptr;
        ListPageEvents::TearDown();
    }
    PumpObject* Object(PumpObject* parent, RECT rect, DWORD flags) {
        struct PumpObjectAttributes a = {};
        a.type = 9002;
        a.rect = rect;
        a.flags = flags;
        PumpObject* o = PumpAppendChildObject(m_window.Hwnd(), parent, &a, nullptr, nullptr);
        EXPECT_NE(o, nullptr);
        return o;
    }
    // Each page with one focusable object: the list on the left, R1 on the right.
    void Lone(bool lone) {
        for (PumpObject* o : {Lc, Rc, R2, R3}) o->attributes->flags = lone ? 0 : PUMP_ATTR_FOCUSABLE;
    }
    PumpObject* m_right = nullptr;
    PumpObject *S = nullptr, *Lx = nullptr, *Lg = nullptr, *Lc = nullptr;
    PumpObject *R1 = nullptr, *Rg = nullptr, *Rc = nullptr, *R2 = nullptr, *R3 = nullptr;
};

TEST_F(ListPageFocus, EachMoveCodeFindsItsObject) {
    enum Who { kS, kLc, kR1, kRc, kR2, kR3, kNone };
    PumpObject* const who[] = {S, Lc, R1, Rc, R2, R3, nullptr};
    const char* const names[] = {"list", "Lc", "R1", "Rc", "R2", "R3", "none"};
    struct Case {
        Who from;
        int code;
        bool lone, leftShows, rightShows;
        Who expected;
    } const kCases[] = {
        // First and last of the spread, from the page that shows the section.
        {kS, 0, false, true, true, kS},     {kR2, 0, false, true, true, kS},
        {kS, 8, false, false, true, kR1},   {kS, 1, false, true, true, kR3},
        {kR1, 9, false, true, true, kR3},   {kS, 1, false, true, false, kLc},
        {kS, 9, true, true, false, kS},     {kS, 0, false, false, false, kR1},
        // Across the spine to the object nearest the point, or staying.
        {kR2, 2, false, true, true, kS},    {kR3, 2, false, true, true, kLc},
        {kR3, 2, false, false, true, kR3},  {kS, 2, false, true, true, kS},
        {kS, 3, false, true, true, kR2},    {kR1, 3, false, true, true, kR1},
        {kS, 3, false, true, false, kS},
        // Previous and next on the move's page, without wrap (staying at its ends).
        {kR2, 4, false, true, true, kRc},   {kR1, 4, false, true, true, kR1},
        {kR1, 7, false, true, true, kR1},   {kRc, 5, false, true, true, kR2},
        {kR3, 6, false, true, true, kR3},   {kLc, 7, false, true, true, kS},
        {kS, 5, false, true, true, kLc},    {kLc, 5, false, true, true, kLc},
        // With wrap: round the page, then on to the other page, else left to the book.
        {kR1, 10, false, true, true, kR3},  {kS, 10, true, true, true, kNone},
        {kR1, 10, true, true, true, kS},    {kR1, 10, true, false, true, kNone},
        {kS, 11, true, true, true, kR1},    {kS, 11, true, true, false, kNone},
        {kR3, 11, false, true, true, kR1},  {kLc, 11, false, true, true, kS},
        // No change.
        {kS, 12, false, true, true, kNone}, {kS, 13, false, true, true, kNone},
        {kR2, 14, false, true, true, kNone},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "from " << names[c.from] << " code " << c.code << (c.lone ? " lone" : "")
                                        << " left " << c.leftShows << " right " << c.rightShows);
        Lone(c.lone);
        m_window.Data()->LeftSection = c.leftShows ? m_contacts : nullptr;
        m_window.Data()->RightSection = c.rightShows ? m_contacts : nullptr;
        PumpObject* from = who[c.from];
        const RECT& r = from->attributes->rect;
        const POINT pt = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        PumpObject* found = (PumpObject*)-1;
        ASSERT_TRUE(AddrPageFocusTarget(m_window.Hwnd(), m_contacts, from, c.code, pt, &found));
        int got = kNone;
        for (int i = 0; i < kNone; ++i)
            if (who[i] == found) got = i;
        EXPECT_EQ(found, who[c.expected]) << "got " << (got == kNone && found ? "another object" : names[got]);
    }
    // A code above 14 and an object on neither page are unexpected cases.
    PumpObject* outside = Object(nullptr, {0, 500, 10, 510}, PUMP_ATTR_FOCUSABLE);
    for (std::pair<PumpObject*, int> bad : {std::make_pair(S, 15), std::make_pair(outside, 0)}) {
        UtilClearError();
        BOOL ok = TRUE;
        PumpObject* found = nullptr;
        try {
            ok = AddrPageFocusTarget(m_window.Hwnd(), m_contacts, bad.first, bad.second, POINT{1, 1}, &found);
        } catch (CTesException*) {
            ok = FALSE;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(UtilGetErrorCode(), 1);
        UtilClearError();
    }
    PumpRemoveObject(m_window.Hwnd(), outside);
}

TEST_F(ListPageFocus, AMoveRaisedOnTheListsObjectIsAnswered) {
    m_window.Data()->LeftSection = m_window.Data()->RightSection = m_contacts;
    HWND w = m_window.Hwnd();
    // A key's move raised on the list's object.
    PumpMsg asked = PumpMsg();
    ASSERT_TRUE(PumpEventCountedRaise(w, PUMP_MSG_NAVIGATE, 5, 0, S, &asked));
    EXPECT_EQ((PumpObject*)asked.result, Lc);
    asked = PumpMsg();
    ASSERT_TRUE(PumpEventCountedRaise(w, PUMP_MSG_NAVIGATE, 1, 0, S, &asked));
    EXPECT_EQ((PumpObject*)asked.result, R3);
}

TEST_F(ListPageFocus, TheFirstObjectToFocusIsTheFirstUnderThePageAsked) {
    HWND w = m_window.Hwnd();
    EXPECT_EQ(AddrPageFirstFocusable(w, ADDR_ID_LEFT_PAGE), S);
    EXPECT_EQ(AddrPageFirstFocusable(w, ADDR_ID_RIGHT_PAGE), R1);
    R1->attributes->flags = 0;
    EXPECT_EQ(AddrPageFirstFocusable(w, ADDR_ID_RIGHT_PAGE), Rc);
    EXPECT_EQ(AddrPageFirstFocusable(w, 0x12345), nullptr);
    // Registered for a page, as a section registers it while its page is shown.
    const uintptr_t words[PUMP_CALLER_WORDS] = {0, ADDR_ID_RIGHT_PAGE};
    ASSERT_TRUE(PumpAddTransientEventEvent(w, PUMP_MSG_FIRST_FOCUS, PUMP_APPEND, words, AddrPageFocusFirst, nullptr,
                                           LISTVIEW_MSG_PAGE_END));
    PumpMsg first = PumpMsg();
    ASSERT_TRUE(PumpRaiseEventEvent(w, PUMP_MSG_FIRST_FOCUS, 0, 0, nullptr, &first));
    EXPECT_EQ((PumpObject*)first.result, Rc);
    // A page with nothing to focus leaves the answer to others.
    Rc->attributes->flags = R2->attributes->flags = R3->attributes->flags = 0;
    first = PumpMsg();
    ASSERT_TRUE(PumpRaiseEventEvent(w, PUMP_MSG_FIRST_FOCUS, 0, 0, nullptr, &first));
    EXPECT_EQ((PumpObject*)first.result, nullptr);
}

}  // namespace

namespace {

// What the book asks of the object under a point, answered by the list's object for its
// current row's entry.
TEST_F(ListPageEvents, TheListsObjectAnswersForItsRowsEntry) {
    AddRows({"Adams", "Baker"});
    HWND w = m_window.Hwnd();
    PumpObject* screen = m_list->screenObject;
    ASSERT_NE(screen, nullptr);
    POINT inside = {20, 20};
    auto ask = [&](UINT message) {
        PumpMsg msg = PumpMsg();
        EXPECT_TRUE(PumpRaiseEventEvent(w, message, 0, 0, &inside, &msg));
        return msg.result;
    };
    // A right click outside the rows has no entry: the menu is not the list's.
    screen->attributes->entry = 0;
    EXPECT_NE(ask(PUMP_MSG_MENU_TARGET), (LRESULT)screen);
    // On a row, the menu is for its stored entry.
    screen->attributes->entry = (uintptr_t)m_records[1];
    EXPECT_EQ(ask(PUMP_MSG_MENU_TARGET), (LRESULT)screen);
    // A press on the list may start the book's drag of its selection.
    EXPECT_EQ(ask(PUMP_MSG_PRESS_QUERY), (LRESULT)screen);
    // The drag that follows is the book's drag of the selection (its cursor the section's).
    bool drag = false;
    for (PumpObjectEvent* e = screen->before; e; e = e->next)
        drag = drag || (e->message == PUMP_MSG_DRAG_BEGIN && e->handler == BookPaneClickSelect);
    EXPECT_TRUE(drag);
    EXPECT_EQ(screen->attributes->keyData, (uintptr_t)m_contacts);
    // Outside the list's object the list answers nothing.
    inside = {600, 20};
    EXPECT_NE(ask(PUMP_MSG_PRESS_QUERY), (LRESULT)screen);
    EXPECT_NE(ask(PUMP_MSG_MENU_TARGET), (LRESULT)screen);
}

}  // namespace
