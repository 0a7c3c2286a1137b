// The dividers' items in the menu bar's two lists of sections, on a real framework window
// with the program's menu bar and a real book's section rows: numbered items for the first
// nine dividers, the "more" items for the tenth, commands without items after it, nothing
// for a row without a tab of its own, and every item gone with the section list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_res.h"
#include "bookfile/bookfile_handlers.h"
#include "entry.h"
#include "entry/entry_handlers.h"
#include "entry/section_leaf.h"
#include "fake_section_kind.h"
#include "message_boxes.h"
#include "section_kinds.h"
#include "sectlist_fixture.h"

namespace {

struct MenuItem {
    UINT id;
    std::string text;
    bool operator==(const MenuItem&) const = default;
};

std::vector<MenuItem> Items(HMENU menu) {
    std::vector<MenuItem> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = "";
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        items.push_back({GetMenuItemID(menu, i), text});
    }
    return items;
}

void PrintTo(const MenuItem& item, std::ostream* os) { *os << item.id << " \"" << item.text << "\""; }

// A book of `count` sections behind dividers named S0, S1, ...; the rows in `attached` carry
// Heuristics bit 4 (no tab of their own).
class TabMenuBook {
public:
    explicit TabMenuBook(int count, std::vector<int> attached = {}) : m_kind(m_book.Hwnd(), kKind, "Fake", false) {
        EXPECT_TRUE(SectTabInitClass(m_book.Hwnd()));
        m_menu = LoadMenuA(UtilGetResourceModule(), MAKEINTRESOURCEA(IDM_MAIN));
        EXPECT_TRUE(m_menu);
        EXPECT_TRUE(SetMenu(m_book.Hwnd(), m_menu));
        m_book.AddCovers();
        for (int i = 0; i < count; ++i) {
            const std::string name = "S" + std::to_string(i), table = "T" + std::to_string(i);
            bool own = std::find(attached.begin(), attached.end(), i) == attached.end();
            m_book.AddRow(kLeaf, name.c_str(), 2 * i + 1, own ? 130 : 130 | 0x4);
            m_book.AddTable(table.c_str());
            m_book.AddRow(kKind, table.c_str(), 2 * i + 1);
        }
        EXPECT_TRUE(SectLoadSections(m_book.Hwnd(), m_book.Sections(), FALSE)) << UtilGetErrorCode();
        UtilClearError();
    }
    ~TabMenuBook() {
        PumpRaiseEventEvent(m_book.Hwnd(), PUMP_MSG_SECTION_REMOVED, 0, 0, nullptr, nullptr);
        SetMenu(m_book.Hwnd(), nullptr);
        DestroyMenu(m_menu);
    }
    HWND Hwnd() const { return m_book.Hwnd(); }
    HMENU Entry() const { return GetSubMenu(m_menu, 3); }
    HMENU Section() const { return GetSubMenu(m_menu, 4); }
    HMENU NewEntryIn() const { return GetSubMenu(Entry(), 1); }
    HMENU TurnTo() const { return GetSubMenu(Section(), 4); }
    // The divider of section i.
    SectionLeafData* Leaf(int i) const {
        int seen = 0;
        for (SectionInstance* s : m_book.Instances())
            if (s->leafWord && seen++ == i) return (SectionLeafData*)s->ownerData;
        return nullptr;
    }
    bool Registered(UINT id) const { return PumpIsCommandRegistered(Hwnd(), id) != 0; }
    TesFakeSectionKind& Kind() { return m_kind; }
    // The busy marks as the main window registers them: ahead of every section.
    void RegisterBusyMarks() {
        EXPECT_TRUE(PumpAddEventEvent(Hwnd(), PUMP_MSG_OPEN_ENTRY, PUMP_FRONT, nullptr, SectDisableSectionMenu, nullptr));
        EXPECT_TRUE(PumpAddEventEvent(Hwnd(), PUMP_MSG_SECTION_IDLE, PUMP_FRONT, nullptr, SectEnableSectionMenu, nullptr));
    }
    int Command(UINT id) { return PumpRaiseEventEvent(Hwnd(), WM_COMMAND, id, 0, nullptr, nullptr); }

private:
    TesSectBook m_book;
    TesFakeSectionKind m_kind;
    HMENU m_menu = nullptr;
};

std::vector<MenuItem> Numbered(UINT first, int count, const char* suffix, UINT more) {
    std::vector<MenuItem> items;
    for (int i = 0; i < count; ++i) items.push_back({first + i, "S" + std::to_string(i) + suffix});
    if (more) items.push_back({more, "&More Sections..."});
    return items;
}

bool Placeholder(HMENU list) { return GetMenuItemCount(list) == 1 && GetMenuItemID(list, 0) == 0; }
bool Greyed(HMENU parent, int position) { return (GetMenuState(parent, position, MF_BYPOSITION) & MF_GRAYED) != 0; }
bool GreyedItem(HWND window, UINT id) { return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

TEST(SectionTabMenus, NineNumberedItemsThenTheMoreItemsAndLaterDividersBindWithoutItems) {
    // Before any section list the lists hold their placeholder and are grey.
    {
        HMENU bar = LoadMenuA(UtilGetResourceModule(), MAKEINTRESOURCEA(IDM_MAIN));
        ASSERT_TRUE(bar);
        EXPECT_TRUE(Placeholder(GetSubMenu(GetSubMenu(bar, 3), 1)));
        EXPECT_TRUE(Placeholder(GetSubMenu(GetSubMenu(bar, 4), 4)));
        EXPECT_TRUE(Greyed(GetSubMenu(bar, 3), 1));
        EXPECT_TRUE(Greyed(GetSubMenu(bar, 4), 4));
        DestroyMenu(bar);
    }
    TabMenuBook book(11);
    EXPECT_EQ(Items(book.NewEntryIn()), Numbered(4100, 9, "...", 4002));
    EXPECT_EQ(Items(book.TurnTo()), Numbered(5100, 9, "", 5004));
    EXPECT_FALSE(Greyed(book.Entry(), 1));
    EXPECT_FALSE(Greyed(book.Section(), 4));
    for (int i = 0; i < 11; ++i) {
        SectionLeafData* leaf = book.Leaf(i);
        ASSERT_TRUE(leaf) << i;
        EXPECT_EQ(leaf->newEntryCommand, 4100u + i);
        EXPECT_EQ(leaf->turnToCommand, 5100u + i);
        EXPECT_EQ(leaf->noMenuItem, i > 8) << i;
        EXPECT_TRUE(book.Registered(4100 + i)) << i;
        EXPECT_TRUE(book.Registered(5100 + i)) << i;
    }
    EXPECT_TRUE(book.Registered(4002));
    EXPECT_TRUE(book.Registered(5004));
    EXPECT_FALSE(book.Registered(5389)) << "every section of this book takes new entries";
    // The eleventh divider's commands have no items of their own.
    for (UINT id : {4109u, 4110u, 5109u, 5110u}) EXPECT_EQ(GetMenuState(book.NewEntryIn(), id, MF_BYCOMMAND), (UINT)-1);

    // The section list goes: every item and binding goes with it, the lists show their
    // placeholder and are grey again.
    PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_SECTION_REMOVED, 0, 0, nullptr, nullptr);
    EXPECT_TRUE(Placeholder(book.NewEntryIn()));
    EXPECT_TRUE(Placeholder(book.TurnTo()));
    EXPECT_TRUE(Greyed(book.Entry(), 1));
    EXPECT_TRUE(Greyed(book.Section(), 4));
    for (UINT id : {4100u, 4108u, 4110u, 4002u, 5100u, 5004u, 5110u}) EXPECT_FALSE(book.Registered(id)) << id;
}

TEST(SectionTabMenus, ARebuiltListNumbersItsDividersAfresh) {
    TabMenuBook book(3);
    ASSERT_EQ(Items(book.NewEntryIn()), Numbered(4100, 3, "...", 0));
    // A rebuild raises 5385 again: the items come back once each, in book order.
    ASSERT_TRUE(SectRebuildBookView(book.Hwnd()));
    EXPECT_EQ(Items(book.NewEntryIn()), Numbered(4100, 3, "...", 0));
    EXPECT_EQ(Items(book.TurnTo()), Numbered(5100, 3, "", 0));
    EXPECT_FALSE(book.Registered(4103));
}

TEST(SectionTabMenus, ARowWithoutATabOfItsOwnGetsNothing) {
    TabMenuBook book(4, {1});
    SectionLeafData* attached = book.Leaf(1);
    ASSERT_TRUE(attached);
    EXPECT_EQ(attached->newEntryCommand, 0u);
    EXPECT_EQ(attached->turnToCommand, 0u);
    // The others number on without it.
    const std::vector<MenuItem> entries = {{4100, "S0..."}, {4101, "S2..."}, {4102, "S3..."}};
    const std::vector<MenuItem> turns = {{5100, "S0"}, {5101, "S2"}, {5102, "S3"}};
    EXPECT_EQ(Items(book.NewEntryIn()), entries);
    EXPECT_EQ(Items(book.TurnTo()), turns);
    EXPECT_FALSE(book.Registered(4103));
    EXPECT_EQ(attached->leftTab, nullptr);
}

TEST(SectionTabMenus, ASectionWhoseDialogIsOpenOpensNoSecondUntilItIsIdleOrTheOpenFailed) {
    TabMenuBook book(3);
    book.RegisterBusyMarks();
    SectionLeafData* leaf = book.Leaf(1);
    ASSERT_TRUE(leaf && leaf->section);
    // The window here enables no item by itself: the items start as the framework leaves them.
    EnableMenuItem(GetMenu(book.Hwnd()), 4101, MF_BYCOMMAND | MF_ENABLED);

    EXPECT_EQ(book.Command(4101), PUMP_CONTINUE);
    EXPECT_EQ(book.Kind().Count(PUMP_MSG_OPEN_ENTRY), 1u);
    EXPECT_TRUE(leaf->busy);
    EXPECT_TRUE(GreyedItem(book.Hwnd(), 4101));
    EXPECT_FALSE(book.Leaf(0)->busy) << "only that section";
    // The second request stops before the section.
    EXPECT_EQ(book.Command(4101), PUMP_HANDLED);
    EXPECT_EQ(book.Kind().Count(PUMP_MSG_OPEN_ENTRY), 1u);
    // The dialog is done (5457): the section opens again.
    PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_SECTION_IDLE, 0, (LPARAM)leaf->section, nullptr, nullptr);
    EXPECT_FALSE(leaf->busy);
    EXPECT_FALSE(GreyedItem(book.Hwnd(), 4101));
    EXPECT_EQ(book.Command(4101), PUMP_CONTINUE);
    EXPECT_EQ(book.Kind().Count(PUMP_MSG_OPEN_ENTRY), 2u);
    PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_SECTION_IDLE, 0, (LPARAM)leaf->section, nullptr, nullptr);

    // An open that failed leaves no dialog behind to clear the mark: the command clears it,
    // and the command still counts as run (1): only a refused 5437 fails it.
    book.Kind().SetAnswer(PUMP_MSG_OPEN_ENTRY, PUMP_FAIL);
    EXPECT_EQ(book.Command(4101), PUMP_CONTINUE);
    EXPECT_EQ(book.Kind().Count(PUMP_MSG_OPEN_ENTRY), 3u);
    UtilClearError();
    EXPECT_FALSE(leaf->busy);
    EXPECT_FALSE(GreyedItem(book.Hwnd(), 4101));
}

// The context menu's New and Edit entry clear the mark when the section's open fails, as no
// dialog is left to clear it; an Edit entry refused because the section's dialog is open
// leaves that dialog's mark alone.
TEST(SectionTabMenus, AFailedOpenFromAContextItemClearsTheMarkAndARefusedEditKeepsIt) {
    TabMenuBook book(3);
    book.RegisterBusyMarks();
    SectionLeafData* leaf = book.Leaf(1);
    ASSERT_TRUE(leaf && leaf->section && leaf->section->sectionTable > 0);
    EnableMenuItem(GetMenu(book.Hwnd()), 4101, MF_BYCOMMAND | MF_ENABLED);
    BackRecord entry = BackRecCreate(leaf->section->sectionTable);
    ASSERT_GT(entry, 0);
    ASSERT_TRUE(BackRecWrite(entry, 1));

    book.Kind().SetAnswer(PUMP_MSG_OPEN_ENTRY, PUMP_FAIL);
    PumpMsg msg{};
    msg.window = book.Hwnd();
    uintptr_t data[PUMP_CALLER_WORDS] = {0, 0, (uintptr_t)leaf->section};
    EXPECT_EQ(EntryNewEntryCommand(&msg, data), PUMP_FAIL);
    UtilClearError();
    EXPECT_FALSE(leaf->busy) << "New entry";
    EXPECT_FALSE(GreyedItem(book.Hwnd(), 4101));
    EXPECT_EQ(EntryOpenForEdit(book.Hwnd(), entry, leaf->section, false), PUMP_FAIL);
    UtilClearError();
    EXPECT_FALSE(leaf->busy) << "Edit entry";
    EXPECT_FALSE(GreyedItem(book.Hwnd(), 4101));

    // The section's dialog is up: Edit entry on another of its entries opens nothing and the
    // mark stays until that dialog ends.
    book.Kind().SetAnswer(PUMP_MSG_OPEN_ENTRY, PUMP_CONTINUE);
    EXPECT_EQ(book.Command(4101), PUMP_CONTINUE);
    ASSERT_TRUE(leaf->busy);
    const size_t opens = book.Kind().Count(PUMP_MSG_OPEN_ENTRY);
    EXPECT_EQ(EntryOpenForEdit(book.Hwnd(), entry, leaf->section, true), PUMP_HANDLED);
    EXPECT_EQ(book.Kind().Count(PUMP_MSG_OPEN_ENTRY), opens);
    EXPECT_TRUE(leaf->busy);
    EXPECT_TRUE(GreyedItem(book.Hwnd(), 4101));
    EXPECT_FALSE(BackRecIsLocked(entry));
    PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_SECTION_IDLE, 0, (LPARAM)leaf->section, nullptr, nullptr);
    EXPECT_FALSE(leaf->busy);
    BackRecClose(entry, 0);
}

// What 5437 answers in the command's table below.
int g_prepareAnswer = PUMP_CONTINUE;
int AnswerPrepare(PumpMsg*, uintptr_t*) { return g_prepareAnswer; }
int RefuseOpen(PumpMsg*, uintptr_t*) {
    try {
        UtilRaiseError(1, "No room for the entry.");
    } catch (CTesException*) {
    }
    return PUMP_FAIL;
}

TEST(SectionTabMenus, TheNewEntryCommandAnswersByThePreparationAndTheOpen) {
    struct Row {
        int prepare, open;
        size_t opens;  // times the section saw 5439
        int answer;
    };
    // 5437's 0 fails the command and its 2 ends it as handled, before any open; after the
    // open only a handled open (2) is handled, a failed one is still a command that ran.
    const Row rows[] = {
        {PUMP_CONTINUE, PUMP_CONTINUE, 1, PUMP_CONTINUE}, {PUMP_CONTINUE, PUMP_HANDLED, 1, PUMP_HANDLED},
        {PUMP_CONTINUE, PUMP_FAIL, 1, PUMP_CONTINUE},     {PUMP_HANDLED, PUMP_CONTINUE, 0, PUMP_HANDLED},
        {PUMP_FAIL, PUMP_CONTINUE, 0, PUMP_FAIL},
    };
    TabMenuBook book(2);
    PumpHandler* prepare =
        PumpAddEventEvent(book.Hwnd(), PUMP_MSG_PREPARE_CHANGE, PUMP_FRONT, nullptr, AnswerPrepare, nullptr);
    ASSERT_TRUE(prepare);
    size_t opens = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "5437 " << row.prepare << ", 5439 " << row.open);
        g_prepareAnswer = row.prepare;
        book.Kind().SetAnswer(PUMP_MSG_OPEN_ENTRY, row.open);
        EXPECT_EQ(book.Command(4101), row.answer);
        opens += row.opens;
        EXPECT_EQ(book.Kind().Count(PUMP_MSG_OPEN_ENTRY), opens);
        UtilClearError();
    }
    PumpRemoveEventEvent(book.Hwnd(), PUMP_MSG_PREPARE_CHANGE, prepare);

    // An open that failed with an error: the user is told once, and nothing stays pending.
    g_prepareAnswer = PUMP_CONTINUE;
    TesScriptedMessageBoxes boxes;
    PumpHandler* refuse =
        PumpAddEventEvent(book.Hwnd(), PUMP_MSG_OPEN_ENTRY, PUMP_FRONT, nullptr, RefuseOpen, nullptr);
    ASSERT_TRUE(refuse);
    EXPECT_EQ(book.Command(4101), PUMP_CONTINUE);
    PumpRemoveEventEvent(book.Hwnd(), PUMP_MSG_OPEN_ENTRY, refuse);
    EXPECT_FALSE(UtilIsErrorPending());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Shown()[0].find("No room for the entry."), std::string::npos) << boxes.Shown()[0];
    UtilClearError();
}

} // namespace
