// Started section instances on a real book's sections table: linking to their
// kind and divider leaf, finding by type, filling dialogs' section lists, and
// the end of their handlers when a section is removed.
#include "window_test.h"

#include <memory>

#include "framework/section_instance.h"
#include "message_boxes.h"
#include "section_registration.h"
#include "rovuvo.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

// Builds a small book one section at a time and checks how its started instances answer pump
// messages. SetUp makes a real book file with a "__SECTIONS" table and a window, then registers
// four extra section kinds. Add writes a row and links an instance into the window's list, Start
// raises the start message for it, and Fill or a raised find message reads the outcome back. Add
// puts name and flags in the row alone, so the table and window must exist before it runs. The
// fixture owns the instances; the window's list only points at them.
const BackFieldRow kSectionFields[] = {
    {SECTIONS_FIELD_TABLE_NAME, "Table Name", BACK_KIND_TEXT, 64},
    {SECTIONS_FIELD_FLAGS, "Heuristics", BACK_KIND_I32, 1},
};

// The leaf and divider page kinds set unlisted; the covers do not, since a list request can ask
// for covers.
BOOL StartLeafKind(HWND, SectionClass* r) {
    r->type = SECTION_TYPE_DIVIDER_LEAF;
    r->unlisted = TRUE;
    return TRUE;
}
BOOL StartFrontKind(HWND, SectionClass* r) {
    r->type = SECTION_TYPE_FRONT_COVER;
    return TRUE;
}
BOOL StartBackKind(HWND, SectionClass* r) {
    r->type = SECTION_TYPE_BACK_COVER;
    return TRUE;
}
BOOL StartDividerKind(HWND, SectionClass* r) {
    r->type = SECTION_TYPE_DIVIDER_PAGE;
    r->unlisted = TRUE;
    return TRUE;
}

class SectionInstanceTest : public BookWindowTest {
protected:
    void SetUp() override {
        BookWindowTest::SetUp();
        std::string path = m_dir.File("Book.TS6");
        ASSERT_TRUE(PlatformFileToVF(&m_vf, nullptr, path.c_str()));
        static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
        ASSERT_TRUE(BackFileCreate(nullptr, &m_vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
        m_file = BackFileOpenConvert(nullptr, 0, &m_vf, tags, 0, nullptr, 5, 66, nullptr);
        ASSERT_GT(m_file, 0);
        ASSERT_TRUE(BackTableCreate(m_file, "__SECTIONS", 0xfeffffff));
        m_table = BackTableOpen(m_file, "__SECTIONS");
        ASSERT_GT(m_table, 0);
        ASSERT_EQ(BackDefineFields(m_table, kSectionFields, 2), 2);

        m_window = Create(true);
        ASSERT_NE(m_window, nullptr);
        // The start doubles set the calendar, to-do and address types but none of these four, so
        // the fixture brings its own starts for them.
        for (SectionStartProc start : {StartLeafKind, StartFrontKind, StartBackKind, StartDividerKind})
            ASSERT_TRUE(AppRegisterSection(m_window, start, "", nullptr));
    }
    // Runs even when an ASSERT has ended SetUp early, which is why each handle is tested before it
    // is released.
    void TearDown() override {
        if (m_window) {
            // The instances belong to m_instances and are freed after TearDown, so the window must
            // let go of both pointers before it is destroyed.
            AppGetData(m_window)->SectionInstances = nullptr;
            AppGetData(m_window)->LeftSection = nullptr;
            DestroyWindow(m_window);
        }
        // The rows go with the book (the test program answers BackRecClose with the framework's fake).
        if (m_table > 0) BackTableClose(m_table, 0);
        // Closed after the table that was opened from it.
        if (m_file > 0) BackFileClose(m_file);
        if (m_vf.block) GlobalFree(m_vf.block);
        // The base class goes last because it takes away any quit message that destroying the
        // window has left in the queue.
        BookWindowTest::TearDown();
    }

    // Appends an instance with its own "__SECTIONS" row to the book.
    SectionInstance* Add(DWORD type, const char* name, DWORD flags, bool leaf = false) {
        BackRecord r = BackRecCreate(m_table);
        EXPECT_GT(r, 0);
        EXPECT_TRUE(BackFieldSet(r, SECTIONS_FIELD_TABLE_NAME, name, -1));
        // The flags go to the row and not to the instance, so a section is hidden only by what its
        // row says.
        EXPECT_TRUE(BackFieldSet(r, SECTIONS_FIELD_FLAGS, &flags, 1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        auto instance = std::make_unique<SectionInstance>();
        instance->tag = SECTION_INSTANCE_TAG;
        instance->type = type;
        instance->pageCount = -1;
        instance->lastPage = -1;
        // The record stays open after the write: the instance keeps it as its way to the row.
        instance->sectionRecord = r;
        instance->leafWord = leaf;
        if (leaf) {
            // Each leaf's data is a separate heap object, so ownerData stays valid when m_leaves
            // grows.
            m_leaves.push_back(std::make_unique<SectionLeafData>());
            instance->ownerData = m_leaves.back().get();
        }
        SectionInstance* p = instance.get();
        // Appends at the tail, so the order of Add calls is the book order; the first instance
        // becomes the head that the window sees.
        if (!m_instances.empty()) {
            p->prev = m_instances.back().get();
            p->prev->next = p;
        } else {
            AppGetData(m_window)->SectionInstances = p;
        }
        m_instances.push_back(std::move(instance));
        return p;
    }
    // Answers 0 when the start is refused, which the tests compare against.
    int Start(SectionInstance* instance) {
        return PumpRaiseEventEvent(m_window, PUMP_MSG_SECTIONS_START, 0, (LPARAM)instance, nullptr, nullptr);
    }
    // The standard book: covers around a shown Calendar, a hidden To Do and a shown Address.
    void BuildBook() {
        front = Add(SECTION_TYPE_FRONT_COVER, "Front", 0);
        calLeaf = Add(SECTION_TYPE_DIVIDER_LEAF, "Calendar", 0, true);
        cal = Add(SECTION_TYPE_CALENDAR, "Calendar", 0);
        todoLeaf = Add(SECTION_TYPE_DIVIDER_LEAF, "Tasks", SECTION_FLAG_HIDDEN, true);
        todo = Add(SECTION_TYPE_TODO, "Tasks", SECTION_FLAG_HIDDEN);
        addrLeaf = Add(SECTION_TYPE_DIVIDER_LEAF, "Cards", SECTION_FLAG_OPTIONS_MENU, true);
        addr = Add(SECTION_TYPE_ADDRESS, "Cards", 0);
        back = Add(SECTION_TYPE_BACK_COVER, "Back", 0);
        // All eight are linked before the first one starts, and each leaf starts ahead of its
        // section. A failed ASSERT leaves only BuildBook; the calling test carries on.
        for (auto& i : m_instances) ASSERT_NE(Start(i.get()), 0);
    }
    // Answers the first registered class of that type, or nullptr when no class has it.
    SectionClass* ClassOf(DWORD type) {
        for (SectionClass* c : Classes(m_window))
            if (c->type == type) return c;
        return nullptr;
    }
    // Fills a fresh list box (or combo box) and answers its texts and the selected index.
    std::pair<std::vector<std::string>, LRESULT> Fill(SectionListRequest request, bool combo = false) {
        HWND parent = CreateWindowA("STATIC", "", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
        HWND control = CreateWindowA(combo ? "COMBOBOX" : "LISTBOX", "",
                                     WS_CHILD | (combo ? (CBS_DROPDOWNLIST | CBS_HASSTRINGS) : LBS_HASSTRINGS), 0, 0,
                                     200, 200, parent, nullptr, nullptr, nullptr);
        // The request was passed by value, so the caller's case keeps its null control and can be
        // used again for the other kind of box.
        request.control = control;
        PumpRaiseEventEvent(m_window, combo ? PUMP_MSG_LIST_SECTIONS_COMBO : PUMP_MSG_LIST_SECTIONS, 0,
                            (LPARAM)&request, nullptr, nullptr);
        std::vector<std::string> names;
        LRESULT n = SendMessageA(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        // Neither control has a sort style, so the texts come back in the order the handlers added
        // them, which is what the expected names are compared with.
        for (LRESULT i = 0; i < n; ++i) {
            // The get-text messages take no buffer length, so section names in these tests must
            // fit in 63 characters and the terminator.
            char text[64] = {};
            SendMessageA(control, combo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            names.push_back(text);
            // Each entry must carry its instance as item data; reading the tag through that
            // pointer shows that it does.
            auto* item = (SectionInstance*)SendMessageA(control, combo ? CB_GETITEMDATA : LB_GETITEMDATA, (WPARAM)i, 0);
            EXPECT_EQ(item->tag, SECTION_INSTANCE_TAG);
        }
        LRESULT selected = SendMessageA(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
        // Destroying the parent takes the child control with it.
        DestroyWindow(parent);
        return {names, selected};
    }

    TesTempDir m_dir;
    VIRTUALFILE m_vf{};
    BackFile m_file = 0;
    BackTable m_table = 0;
    HWND m_window = nullptr;
    std::vector<std::unique_ptr<SectionInstance>> m_instances;
    std::vector<std::unique_ptr<SectionLeafData>> m_leaves;
    SectionInstance *front{}, *calLeaf{}, *cal{}, *todoLeaf{}, *todo{}, *addrLeaf{}, *addr{}, *back{};
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(SectionInstanceTest, StartedInstancesAreLinkedToTheirKindAndTheirDividerLeaf) {
    BuildBook();
    EXPECT_EQ(cal->sectionClass, ClassOf(SECTION_TYPE_CALENDAR));
    EXPECT_EQ(calLeaf->sectionClass, ClassOf(SECTION_TYPE_DIVIDER_LEAF));
    EXPECT_EQ(front->sectionClass, ClassOf(SECTION_TYPE_FRONT_COVER));
    auto* calData = (SectionLeafData*)calLeaf->ownerData;
    EXPECT_EQ(calData->section, cal);
    EXPECT_EQ(calData->sectionClass, ClassOf(SECTION_TYPE_CALENDAR));
    // A hidden section leaves its leaf alone.
    auto* todoData = (SectionLeafData*)todoLeaf->ownerData;
    EXPECT_EQ(todoData->section, nullptr);
    EXPECT_EQ(todo->sectionClass, ClassOf(SECTION_TYPE_TODO));
    // Every instance has its own find and list handlers.
    EXPECT_EQ(TesChainWords(m_window, TES_TABLE_MESSAGE, PUMP_MSG_FIND_SECTION).size(), 8u);
    EXPECT_EQ(TesChainWords(m_window, TES_TABLE_MESSAGE, PUMP_MSG_LIST_SECTIONS).size(), 8u);
    EXPECT_EQ(TesChainWords(m_window, TES_TABLE_MESSAGE, PUMP_MSG_LIST_SECTIONS_COMBO).size(), 8u);
    EXPECT_EQ(TesChainWords(m_window, TES_TABLE_MESSAGE, PUMP_MSG_PAGES_CHANGED).size(), 8u);

    // A removed section ends the handlers of every instance.
    PumpRaiseEventEvent(m_window, PUMP_MSG_SECTION_REMOVED, 0, 0, nullptr, nullptr);
    for (UINT m : {PUMP_MSG_FIND_SECTION, PUMP_MSG_LIST_SECTIONS, PUMP_MSG_LIST_SECTIONS_COMBO, PUMP_MSG_PAGES_CHANGED})
        EXPECT_TRUE(TesChainWords(m_window, TES_TABLE_MESSAGE, m).empty()) << m;
}

TEST_F(SectionInstanceTest, ASectionPageWithoutADividerLeafFailsToStartAndKeepsNothing) {
    SectionInstance* orphan = Add(SECTION_TYPE_CALENDAR, "Alone", 0);
    TesScriptedMessageBoxes boxes;
    // Cleared first so that the code 45 below can only come from this start, and cleared again
    // afterwards so that it does not reach later tests.
    UtilClearError();
    EXPECT_EQ(Start(orphan), 0);
    EXPECT_EQ(UtilGetErrorCode(), 45);
    UtilClearError();
    // A refused start must leave no trace: neither the class link nor any find or list handler.
    EXPECT_EQ(orphan->sectionClass, nullptr);
    EXPECT_TRUE(TesChainWords(m_window, TES_TABLE_MESSAGE, PUMP_MSG_FIND_SECTION).empty());
    EXPECT_TRUE(TesChainWords(m_window, TES_TABLE_MESSAGE, PUMP_MSG_LIST_SECTIONS).empty());
}

TEST_F(SectionInstanceTest, ADividerPageGreysItsSectionsNewEntryCommand) {
    HMENU menu = GetMenu(m_window);
    ASSERT_NE(menu, nullptr);
    const UINT command = 1002; // any item of the menu bar stands in for the section's new-entry item
    // GetMenuState answers -1 for a command the menu lacks, and -1 has the grey bit set, so
    // without this check a missing item would pass the test below.
    ASSERT_NE(GetMenuState(menu, command, MF_BYCOMMAND), (UINT)-1);
    // Enabled beforehand, so that the grey state found later is the work of the start.
    EnableMenuItem(menu, command, MF_BYCOMMAND | MF_ENABLED);
    SectionInstance* leaf = Add(SECTION_TYPE_DIVIDER_LEAF, "Lost", 0, true);
    ((SectionLeafData*)leaf->ownerData)->newEntryCommand = command;
    SectionInstance* page = Add(SECTION_TYPE_DIVIDER_PAGE, "Lost", 0);
    ASSERT_NE(Start(leaf), 0);
    ASSERT_NE(Start(page), 0);
    EXPECT_TRUE(GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(((SectionLeafData*)leaf->ownerData)->section, page);
}

TEST_F(SectionInstanceTest, FindingBySectionTypeAnswersTheInstanceOfThatKind) {
    BuildBook();
    // The planner case has no instance in the standard book, so it covers the search that finds
    // nothing.
    for (auto [type, expected] : {std::pair<DWORD, SectionInstance*>{SECTION_TYPE_ADDRESS, addr},
                                  {SECTION_TYPE_CALENDAR, cal}, {SECTION_TYPE_PLANNER, nullptr}}) {
        PumpMsg msg = {};
        PumpRaiseEventEvent(m_window, PUMP_MSG_FIND_SECTION, 0, (LPARAM)type, nullptr, &msg);
        EXPECT_EQ((SectionInstance*)msg.result, expected) << type;
        // A match replaces the type in lParam with the instance, as for the address; an unmatched
        // search, as for the planner, leaves the type there.
        EXPECT_EQ(msg.lParam, expected ? (LPARAM)expected : (LPARAM)type) << type;
    }
}

TEST_F(SectionInstanceTest, SectionListsFollowTheRequest) {
    BuildBook();
    // Worked from the standard book: with addr current the shown list is Calendar, Cards, so index
    // 1 is selected; adding covers puts Front ahead and moves cal to index 1. Limited to calendars
    // while addr is current, the list lacks the current section and index 0 is selected. The
    // hidden Tasks follows cal but not addr, so the last case is empty and selects -1. The
    // options-menu flag is on the row of addrLeaf, while the row of addr has 0, yet "Cards" is
    // expected once.
    struct Case {
        const char* what;
        SectionListRequest request;
        SectionInstance* left;
        Names names;
        LRESULT selected;
    } cases[] = {
        {"shown sections, current selected", {nullptr, 0, TRUE}, addr, {"Calendar", "Cards"}, 1},
        {"current earlier in the book", {nullptr, 0, TRUE}, cal, {"Calendar", "Cards"}, 0},
        {"with covers", {nullptr, 0, TRUE, TRUE}, cal, {"Front", "Calendar", "Cards", "Back"}, 1},
        {"of one kind", {nullptr, SECTION_TYPE_CALENDAR}, addr, {"Calendar"}, 0},
        {"with required flags", {nullptr, 0, FALSE, FALSE, SECTION_FLAG_OPTIONS_MENU}, addr, {"Cards"}, 0},
        {"hidden after the current section", {nullptr, 0, FALSE, FALSE, 0, FALSE, FALSE, TRUE}, cal, {"Tasks"}, 0},
        {"hidden elsewhere", {nullptr, 0, FALSE, FALSE, 0, FALSE, FALSE, TRUE}, addr, {}, -1},
    };
    for (const Case& c : cases) {
        for (bool combo : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (combo ? " (combo)" : ""));
            // LeftSection is the current section that the lists select or start from, so it must
            // be set before Fill raises the request.
            AppGetData(m_window)->LeftSection = c.left;
            auto [names, selected] = Fill(c.request, combo);
            EXPECT_EQ(names, c.names);
            EXPECT_EQ(selected, c.selected);
        }
    }
}
