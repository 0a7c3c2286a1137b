// Context menus in the running program, opened by right clicks posted on a card and an
// appointment: what the entry menu holds, when no menu comes up, how the right button chooses
// inside it, that the chosen command runs before the menu's bindings end, and its picture.
#include "menu_program.h"

#include <stdio.h>

#include <algorithm>
#include <memory>

#include "dialogs.h"
#include "entry/context_menus_res.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "entry/repeating_res.h"
#include "missing_string.h"
#include "mrv_richedit.h"
#include "sections/address/address_cards.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/pages/cal_pages.h"
#include "tsutil.h"
#include "util_controls.h"

namespace {

int StoredInt(BackRecord record, int field) {
    const void* value = BackFieldGet(record, field, nullptr);
    return value ? *(const int32_t*)value : 0;
}

DWORD HeuristicsOf(SectionInstance* section) {
    const void* value = BackFieldGet(section->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr);
    return value ? *(const DWORD*)value : 0;
}

// The order in which the chosen command's store and the menu's end were seen.
std::vector<UINT> g_order;

int RecordStore(PumpMsg* msg, uintptr_t*) {
    g_order.push_back(msg->message);
    return PUMP_CONTINUE;
}

class ContextMenuProgram : public MenuProgramTest {
protected:
    // An appointment on show in the Calendar, and its row.
    PumpObject* ShownAppointment(BackRecord* out) {
        BackRecord appointment = AddAppointment("Dentist", 10);
        if (appointment <= 0) return nullptr;
        TurnTo(Calendar());
        *out = appointment;
        return ObjectOf(CAL_CLASS_ROW, appointment);
    }
};

}  // namespace

// The entry menu of an appointment of a section whose Heuristics are 0x13 holds, by id and
// text: the Edit menu's copies, the edit-entry item, the link copies, the categories, alarm,
// repeat and cost-code items, the Calendar's own items and the flag.
TEST_F(ContextMenuProgram, AnAppointmentsMenuHoldsItsItemsByIdAndText) {
    ASSERT_EQ(HeuristicsOf(Calendar()), 0x13u) << "the Calendar's entries carry categories and cost codes";
    BackRecord appointment = 0;
    PumpObject* row = ShownAppointment(&appointment);
    ASSERT_TRUE(row);
    MenuScript script;
    MenuResult menu = RightClick(row, script);
    ASSERT_TRUE(menu.shown);
    const std::string all = DescribeMenu(menu.items);
    const struct {
        UINT id;  // 0: a menu-only item, found by its text
        UINT text;
    } kItems[] = {
        {2002, IDS_CTX_CUT},      {2003, IDS_CTX_COPY},       {2004, IDS_CTX_PASTE},     {2005, IDS_CTX_CLEAR},
        {2006, IDS_CTX_COPY_SPECIAL}, {4008, IDS_CTX_LINK_FILE}, {4009, IDS_CTX_LINK_WEB}, {4011, IDS_CTX_NEW_GROUP},
        {0, IDS_CTX_CATEGORIES},  {0, IDS_CTX_ALARM},         {0, IDS_CTX_REPEAT},       {0, IDS_CTX_COST_CODE},
        {0, IDS_CTX_FLAG},
    };
    for (const auto& item : kItems) {
        const MenuItemSeen* seen = FindItem(menu.items, ResText(item.text));
        ASSERT_TRUE(seen) << ResText(item.text) << " in\n" << all;
        if (item.id)
            EXPECT_EQ(seen->id, item.id) << ResText(item.text);
        else
            EXPECT_GE(seen->id, 20000u) << ResText(item.text) << " is the menu's own";
    }
    EXPECT_FALSE(FindItem(menu.items, ResText(IDS_CTX_MAP))) << "map and directions are the Address's";
    bool editEntry = false;
    for (const MenuItemSeen& item : menu.items)
        if (item.id >= 20000 && item.text.find("Edit") != std::string::npos) editEntry = true;
    EXPECT_TRUE(editEntry) << "a stored entry can be edited from its menu\n" << all;
    EXPECT_EQ(PumpIsCommandRegistered(m_window, 20000), 0) << "the menu's bindings ended with it";
}

// The two link items of an entry's menu read as the main menu's items they copy, and the
// Links item stands once, at the menu's end, for a linked appointment.
TEST_F(ContextMenuProgram, AnAppointmentsLinkItemsReadAsTheirMainMenuItemsAndLinksStandsOnce) {
    BackRecord appointment = 0;
    PumpObject* row = ShownAppointment(&appointment);
    ASSERT_TRUE(row);
    BackRecord other = AddAppointment("Surgery", 11);
    ASSERT_GT(other, 0);
    ASSERT_TRUE(BackFileBeginWrite(m_app->BookFile));
    EXPECT_TRUE(BackLinkCreate(appointment, other, 1, 1));
    ASSERT_TRUE(BackFileEndWrite(m_app->BookFile, 1));
    row = ObjectOf(CAL_CLASS_ROW, appointment);
    ASSERT_TRUE(row);
    MenuScript script;
    MenuResult menu = RightClick(row, script);
    ASSERT_TRUE(menu.shown);
    const std::string all = DescribeMenu(menu.items);
    auto plain = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '\t') break;
            if (c != '&') out += c;
        }
        return out;
    };
    for (UINT command : {4008u, 4009u}) {
        char text[128] = "";
        GetMenuStringA(GetMenu(m_window), command, text, sizeof text, MF_BYCOMMAND);
        const std::string main = plain(text);
        const MenuItemSeen* seen = nullptr;
        for (const MenuItemSeen& item : menu.items)
            if (item.id == command) seen = &item;
        ASSERT_TRUE(seen) << command << " in\n" << all;
        EXPECT_EQ(plain(seen->text), main) << "the copy of " << command << " reads as the main menu's item";
    }
    int links = 0;
    for (const MenuItemSeen& item : menu.items) links += plain(item.text) == ResText(IDS_CTX_LINKS);
    EXPECT_EQ(links, 1) << all;
}

// The entry items for entries without a date: the cost code stays, alarm and repeat go; only
// the blank record that stands for a new entry when nothing has the focus keeps them.
TEST_F(ContextMenuProgram, AnEntryWithoutADateKeepsTheCostCodeButNoAlarmOrRepeat) {
    const struct {
        TesDateTime start;
        bool dated;
        bool stored = true;
        bool blank = false;  // nothing has the focus: the section's blank record
    } kCases[] = {
        {{2025, 6, 11, 10, 0, 0, 0}, true},
        {{1, 1, 1, 1, 1, 1, 1}, false},
        {{2, 2, 2, 2, 2, 2, 2}, false},
        // An entry not stored yet is judged by its own date like any other.
        {{1, 1, 1, 1, 1, 1, 1}, false, false},
        {{2025, 6, 11, 10, 0, 0, 0}, true, false},
        {{}, true, false, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.start.year << (c.blank ? " blank" : c.stored ? " stored" : " not stored"));
        BackRecord entry = 0;
        if (c.blank) {
            entry = 0;
        } else if (c.stored) {
            entry = AddAppointment("Undated", 10);
            ASSERT_GT(entry, 0);
            ASSERT_EQ(BackRecLock(entry), 1);
            ASSERT_TRUE(BackFieldSet(entry, CAL_FIELD_START, &c.start, 1));
            ASSERT_TRUE(BackRecWrite(entry, 1));
        } else {
            entry = BackRecCreateEntry(Calendar()->sectionTable);
            ASSERT_GT(entry, 0);
            m_open.push_back(entry);
            ASSERT_TRUE(BackFieldSet(entry, CAL_FIELD_START, &c.start, 1));
            ASSERT_FALSE(BackRecIsStored(entry));
        }
        HMENU popup = CreatePopupMenu();
        ContextMenuBuild build = {popup, 20000, PUMP_MSG_MENU_END};
        ASSERT_TRUE(EntryMenuAddEntryItems(m_window, &build, Calendar(), entry)) << UtilGetErrorCode();
        std::vector<std::string> texts;
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            char text[256] = "";
            GetMenuStringA(popup, i, text, sizeof text, MF_BYPOSITION);
            std::string plain;
            for (char ch : std::string(text))
                if (ch != '&') plain += ch;
            texts.push_back(plain);
        }
        auto has = [&](UINT id) { return std::find(texts.begin(), texts.end(), ResText(id)) != texts.end(); };
        EXPECT_TRUE(has(IDS_CTX_COST_CODE));
        EXPECT_TRUE(has(IDS_CTX_CATEGORIES));
        EXPECT_EQ(has(IDS_CTX_ALARM), c.dated);
        EXPECT_EQ(has(IDS_CTX_REPEAT), c.dated);
        PumpRaiseEventEvent(m_window, PUMP_MSG_MENU_END, 0, 0, nullptr, nullptr);
        DestroyMenu(popup);
    }
}

// No menu comes up while the left button is held, nor in the full-screen view.
TEST_F(ContextMenuProgram, NoMenuWithTheLeftButtonDownOrInFullScreen) {
    BackRecord appointment = 0;
    PumpObject* row = ShownAppointment(&appointment);
    ASSERT_TRUE(row);
    MenuScript script;
    EXPECT_FALSE(RightClick(row, script, true).shown) << "left button held";
    m_app->FullScreen = TRUE;
    EXPECT_FALSE(RightClick(row, script).shown) << "full screen";
    m_app->FullScreen = FALSE;
    EXPECT_TRUE(RightClick(row, script).shown) << "and otherwise it does";
}

// Held and dragged onto the flag item for more than 200 ms, the right button chooses it: the
// flag command stores the entry before the menu's end takes its binding away. A quick release
// leaves the menu up.
TEST_F(ContextMenuProgram, ARightDragChoosesTheFlagBeforeTheMenuEndsAndAQuickReleaseKeepsIt) {
    BackRecord appointment = 0;
    PumpObject* row = ShownAppointment(&appointment);
    ASSERT_TRUE(row);
    MenuScript look;
    MenuResult first = RightClick(row, look);
    ASSERT_TRUE(first.shown);
    int flagAt = -1;
    for (size_t i = 0; i < first.items.size(); ++i)
        if (FindItem({first.items[i]}, ResText(IDS_CTX_FLAG))) flagAt = (int)i;
    ASSERT_GE(flagAt, 0) << DescribeMenu(first.items);

    MenuScript quick;
    quick.quickRelease = true;
    MenuResult released = RightClick(row, quick);
    ASSERT_TRUE(released.shown);
    EXPECT_TRUE(released.openAfterRelease) << "a quick release keeps the menu";
    EXPECT_EQ(StoredInt(appointment, 1), 0) << "nothing was chosen";

    g_order.clear();
    uintptr_t none[PUMP_CALLER_WORDS] = {};
    PumpHandler* store = PumpAddEventEvent(m_window, PUMP_MSG_STORE_ENTRY, PUMP_FRONT, none, RecordStore, nullptr);
    PumpHandler* end = PumpAddEventEvent(m_window, PUMP_MSG_MENU_END, PUMP_FRONT, none, RecordStore, nullptr);
    MenuScript drag;
    drag.choose = flagAt;
    MenuResult chosen = RightClick(row, drag);
    PumpRemoveEventEvent(m_window, PUMP_MSG_STORE_ENTRY, store);
    PumpRemoveEventEvent(m_window, PUMP_MSG_MENU_END, end);
    ASSERT_TRUE(chosen.shown);
    BackRecord stored = BackRecOpenAttached(appointment);
    ASSERT_GT(stored, 0);
    EXPECT_EQ(StoredInt(stored, 1), 1) << "the dragged-onto flag item was chosen and stored";
    BackRecClose(stored, 0);
    // The menu's end is raised before building and after the menu: the store comes between.
    ASSERT_GE(g_order.size(), 3u);
    EXPECT_EQ(g_order.front(), (UINT)PUMP_MSG_MENU_END);
    EXPECT_EQ(g_order.back(), (UINT)PUMP_MSG_MENU_END);
    EXPECT_NE(std::find(g_order.begin(), g_order.end(), (UINT)PUMP_MSG_STORE_ENTRY), g_order.end())
        << "the command ran while its binding existed";
}

// A card's menu carries the Address section's own items: the address choices as a sub-menu.
TEST_F(ContextMenuProgram, ACardsMenuHasItsAddressChoices) {
    std::vector<BackRecord> contacts = AddContacts({"Abel"});
    ASSERT_EQ(contacts.size(), 1u);
    TurnToContact(contacts[0]);
    PumpObject* card = ObjectOf(ADDR_TYPE_CARD, contacts[0]);
    ASSERT_TRUE(card);
    MenuScript script;
    MenuResult menu = RightClick(card, script);
    ASSERT_TRUE(menu.shown);
    const MenuItemSeen* choices = FindItem(menu.items, ResText(25599));
    ASSERT_TRUE(choices) << DescribeMenu(menu.items);
    EXPECT_FALSE(choices->sub.empty()) << "the choices sub-menu has items";
    EXPECT_TRUE(FindItem(menu.items, ResText(IDS_CTX_MAP))) << "an Address entry's menu has Map";
    EXPECT_TRUE(FindItem(menu.items, ResText(25330))) << "and the envelope format";
}

// The picture of an appointment's menu, saved under the test's folder, is not blank.
TEST_F(ContextMenuProgram, AnAppointmentsMenuIsDrawnOnScreen) {
    BackRecord appointment = 0;
    PumpObject* row = ShownAppointment(&appointment);
    ASSERT_TRUE(row);
    MenuScript script;
    script.screenshot = m_dir.File("appointment-menu.bmp");
    MenuResult menu = RightClick(row, script);
    ASSERT_TRUE(menu.shown);
    printf("appointment context menu: %s\n", script.screenshot.c_str());
    EXPECT_EQ(GetFileAttributesA(script.screenshot.c_str()) != INVALID_FILE_ATTRIBUTES, true);
    EXPECT_TRUE(menu.pixelsVaried) << "the menu's pixels are not one colour";
}

// A section's tab gives the section menu: a new entry of the section's kind, the section
// commands of the main menu and the section's options named by its tab.
TEST_F(ContextMenuProgram, ASectionTabGivesTheSectionMenu) {
    // A new book's eight tabs run past a 600-pixel edge and start again at its top, over the
    // Calendar's; a taller window shows every tab whole.
    SectionInstance* calendar = Calendar();
    SectionInstance* leaf = calendar->prev;
    while (leaf && !leaf->leafWord) leaf = leaf->prev;
    ASSERT_TRUE(leaf);
    auto* state = (SectionLeafData*)leaf->ownerData;
    auto calendarTab = [&] { return state ? (state->rightTab ? state->rightTab : state->leftTab) : nullptr; };
    // The display can still owe the window a size it was given before (a fresh display settles
    // in its own time): ask again until the window has the height asked for and the book is
    // laid out on it.
    const bool tall = PumpUntil(
        [&] {
            RECT now;
            GetWindowRect(m_window, &now);
            if (now.bottom - now.top == 760 && now.right - now.left == 800) return true;
            SetWindowPos(m_window, nullptr, 0, 0, 800, 760, SWP_NOZORDER | SWP_NOACTIVATE);
            return false;
        },
        10000);
    ASSERT_TRUE(tall) << "the window takes the taller size";
    Pump();
    PumpObject* tab = calendarTab();
    ASSERT_TRUE(tab && PumpIsObjectVisible(tab)) << "the Calendar's tab is on show";
    MenuScript script;
    MenuResult menu = RightClick(tab, script);
    ASSERT_TRUE(menu.shown);
    const std::string all = DescribeMenu(menu.items);
    const char* name = EntrySectionDisplayName(calendar);
    ASSERT_TRUE(name);
    char options[256] = "";
    LoadStringA(UtilGetResourceModule(), IDS_CTX_SECTION_OPTIONS, options, sizeof options);
    char expected[512] = "";
    snprintf(expected, sizeof expected, options, name);
    const MenuItemSeen* optionsItem = FindItem(menu.items, expected);
    ASSERT_TRUE(optionsItem) << expected << " in\n" << all;
    EXPECT_GE(optionsItem->id, 20000u);
    ASSERT_FALSE(menu.items.empty());
    EXPECT_GE(menu.items[0].id, 20000u) << "the new-entry item comes first";
    EXPECT_EQ(menu.items[0].text.rfind("&New ", 0), 0u) << all;
    const MenuItemSeen* customize = FindItem(menu.items, ResText(25505));
    ASSERT_TRUE(customize) << all;
    EXPECT_EQ(customize->id, 5001u);
    EXPECT_TRUE(FindItem(menu.items, ResText(IDS_CTX_NEW_GROUP)));
    EXPECT_FALSE(FindItem(menu.items, ResText(IDS_CTX_CUT))) << "no entry items on a tab";
}

// An empty part of a section's page gives the page menu: new entry, the main menu's paste
// and fold items, and the section's options named by its tab.
TEST_F(ContextMenuProgram, AnEmptyPageGivesThePageMenu) {
    std::vector<BackRecord> contacts = AddContacts({"Abel"});
    ASSERT_EQ(contacts.size(), 1u);
    TurnToContact(contacts[0]);
    ASSERT_EQ(m_app->RightSection, Addresses());
    PumpObject* page = m_app->RightPageObject;
    ASSERT_TRUE(page);
    const RECT& r = page->attributes->rect;
    MenuScript script;
    MenuResult menu = RightClickAt(POINT{(r.left + r.right) / 2, r.bottom - 8}, script);
    ASSERT_TRUE(menu.shown);
    const std::string all = DescribeMenu(menu.items);
    const MenuItemSeen* paste = FindItem(menu.items, ResText(IDS_CTX_PASTE));
    ASSERT_TRUE(paste) << all;
    EXPECT_EQ(paste->id, 2004u);
    bool fold = false;
    for (const MenuItemSeen& item : menu.items) fold = fold || item.id == 3002;
    EXPECT_TRUE(fold) << "the fold item is copied\n" << all;
    char options[256] = "", expected[512] = "";
    LoadStringA(UtilGetResourceModule(), IDS_CTX_SECTION_OPTIONS, options, sizeof options);
    snprintf(expected, sizeof expected, options, EntrySectionDisplayName(Addresses()));
    EXPECT_TRUE(FindItem(menu.items, expected)) << expected << " in\n" << all;
    EXPECT_FALSE(FindItem(menu.items, ResText(IDS_CTX_CUT))) << "no entry items on a page";
}

namespace {

// The alarm dialog's stand-in: what it was asked, and its answer.
struct AlarmRecorder {
    int answer = 2;
    int calls = 0;
    TesDateTime date = {};
    bool locked = false;
    BackRecord entry = 0;  // the handle the dialog was given, with a reference of the test's
} g_alarm;

int RecordAlarm(HWND, BackRecord entry, const TesDateTime* date, INT_PTR*) {
    ++g_alarm.calls;
    g_alarm.date = *date;
    g_alarm.locked = BackRecIsLocked(entry) != 0;
    BackRecAddRef(entry);
    g_alarm.entry = entry;
    return g_alarm.answer;
}

}  // namespace

// The alarm item runs the entry's alarm dialog on the locked entry with its date: OK has the
// Calendar store it, Cancel leaves it unlocked and unstored.
TEST_F(ContextMenuProgram, TheAlarmItemRunsTheDialogOnTheLockedEntryAndStoresOnlyOnOk) {
    EntryMenuRunners runners = {};
    runners.alarm = RecordAlarm;
    EntryMenuSetRunners(&runners);
    BackRecord appointment = 0;
    PumpObject* row = ShownAppointment(&appointment);
    ASSERT_TRUE(row);
    MenuScript look;
    MenuResult first = RightClick(row, look);
    int alarmAt = -1;
    for (size_t i = 0; i < first.items.size(); ++i)
        if (FindItem({first.items[i]}, ResText(IDS_CTX_ALARM))) alarmAt = (int)i;
    ASSERT_GE(alarmAt, 0) << DescribeMenu(first.items);
    const struct {
        int answer;
        int stores;
    } kCases[] = {{2, 0}, {1, 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.answer);
        g_alarm = AlarmRecorder();
        g_alarm.answer = c.answer;
        g_order.clear();
        PumpHandler* store =
            PumpAddEventEvent(m_window, PUMP_MSG_STORE_ENTRY, PUMP_FRONT, nullptr, RecordStore, nullptr);
        MenuScript drag;
        drag.choose = alarmAt;
        RightClick(row, drag);
        PumpRemoveEventEvent(m_window, PUMP_MSG_STORE_ENTRY, store);
        EXPECT_EQ(g_alarm.calls, 1);
        EXPECT_TRUE(g_alarm.locked) << "the dialog works on the locked entry";
        EXPECT_EQ(g_alarm.date.day, 11);
        EXPECT_EQ(g_alarm.date.hour, 10);
        EXPECT_EQ((int)std::count(g_order.begin(), g_order.end(), (UINT)PUMP_MSG_STORE_ENTRY), c.stores);
        ASSERT_GT(g_alarm.entry, 0);
        if (c.answer == 2) {
            EXPECT_FALSE(BackRecIsLocked(g_alarm.entry)) << "a cancelled dialog leaves no lock";
        }
        BackRecClose(g_alarm.entry, 0);
    }
    EntryMenuSetRunners(nullptr);
}

namespace {

int g_costAnswer = 0;
BackRecord g_costEntry = 0;  // the entry whose dialog ran
int AnswerCostDialog(HWND, BackRecord entry) {
    g_costEntry = entry;
    return g_costAnswer;
}
int g_sectionAnswer = 0, g_saveAnswer = 0, g_saves = 0;
int AnswerSectionDialog(HWND, SectionInstance*) { return g_sectionAnswer; }
int AnswerSave(HWND) {
    ++g_saves;
    return g_saveAnswer;
}

std::string CostCodeOf(BackRecord entry) {
    const char* code = (const char*)BackFieldGet(entry, 12, nullptr);
    return code ? code : "";
}

}  // namespace

// The cost-code command: the first selected entry's dialog decides; only OK copies its cost to
// the other selected entries, a cancelled dialog changes none of them.
TEST_F(ContextMenuProgram, TheCostCodeGoesToTheOtherSelectedEntriesOnlyAfterOk) {
    EntryMenuRunners runners = {};
    runners.costCode = AnswerCostDialog;
    EntryMenuSetRunners(&runners);
    BackRecord first = 0;
    ASSERT_TRUE(ShownAppointment(&first));
    BackRecord other = AddAppointment("Review", 14);
    ASSERT_GT(other, 0);
    for (auto [entry, code] : {std::pair<BackRecord, const char*>{first, "ALPHA"}, {other, "BETA"}}) {
        ASSERT_TRUE(BackRecLock(entry) && BackFieldSet(entry, 12, code, -1) && BackRecWrite(entry, 1));
        BackRecUnlock(entry);
    }
    for (int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        g_costAnswer = answer;
        g_costEntry = 0;
        ClearSelection();
        ASSERT_TRUE(SelAddEntry(m_window, (uintptr_t)first, 0));
        ASSERT_TRUE(SelAddEntry(m_window, (uintptr_t)other, 0));
        PumpMsg msg = {};
        msg.window = m_window;
        EXPECT_EQ(EntryCostCodeCommand(&msg, nullptr), PUMP_HANDLED);
        Pump();
        ASSERT_TRUE(g_costEntry == first || g_costEntry == other) << "the dialog ran on a selected entry";
        const BackRecord rest = g_costEntry == first ? other : first;
        const std::string before = rest == first ? "ALPHA" : "BETA";
        EXPECT_EQ(CostCodeOf(rest), answer == 1 ? CostCodeOf(g_costEntry) : before);
        EXPECT_FALSE(BackRecIsLocked(first) || BackRecIsLocked(other)) << "no lock is left behind";
    }
    ClearSelection();
    EntryMenuSetRunners(nullptr);
}

// A section dialog whose sections are saved afterwards is done only when the save succeeded.
TEST_F(ContextMenuProgram, ASectionDialogIsDoneOnlyWhenTheSectionsWereSaved) {
    EntryMenuRunners runners = {};
    runners.addSection = AnswerSectionDialog;
    runners.saveSections = AnswerSave;
    EntryMenuSetRunners(&runners);
    const struct {
        int dialog, save, saves, answer;
    } kCases[] = {{2, 1, 0, PUMP_HANDLED}, {1, 1, 1, PUMP_HANDLED}, {1, 0, 1, PUMP_FAIL}, {0, 1, 0, PUMP_FAIL}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "dialog " << c.dialog << ", save " << c.save);
        g_sectionAnswer = c.dialog;
        g_saveAnswer = c.save;
        g_saves = 0;
        uintptr_t data[3] = {0, 0, (uintptr_t)Calendar()};
        PumpMsg msg = {};
        msg.window = m_window;
        EXPECT_EQ(SectAddSectionCommand(&msg, data), c.answer);
        EXPECT_EQ(g_saves, c.saves);
        UtilClearError();
    }
    EntryMenuSetRunners(nullptr);
}

// The icon bar's Undo object copies the main menu's Undo item, or Redo when there is no Undo,
// with its text cut at the tab and without its last '&'; with neither the menu fails.
TEST_F(ContextMenuProgram, TheUndoObjectCopiesUndoOrElseRedo) {
    HMENU bar = GetMenu(m_window);
    ASSERT_TRUE(bar);
    const struct {
        const char* why;
        UINT mainId;       // what item 2001's place holds; 0 removes it
        const char* mainText;
        UINT copiedId;     // 0: the menu fails
        const char* copiedText;
    } kCases[] = {
        {"undo", 2001, "&Undo New Card\tCtrl+Z", 2001, "Undo New Card"},
        {"redo", 2016, "&Redo &Link\tCtrl+Y", 2016, "&Redo Link"},
        {"neither", 0, nullptr, 0, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        HMENU edit = GetSubMenu(bar, 1);
        ASSERT_TRUE(edit);
        if (GetMenuState(edit, 2001, MF_BYCOMMAND) != (UINT)-1) DeleteMenu(edit, 2001, MF_BYCOMMAND);
        if (GetMenuState(edit, 2016, MF_BYCOMMAND) != (UINT)-1) DeleteMenu(edit, 2016, MF_BYCOMMAND);
        if (c.mainId) InsertMenuA(edit, 0, MF_BYPOSITION | MF_STRING, c.mainId, c.mainText);
        HMENU popup = CreatePopupMenu();
        ContextMenuBuild build = {popup, 20000, PUMP_MSG_MENU_END};
        PumpMsg msg = {};
        msg.window = m_window;
        msg.lParam = (LPARAM)&build;
        const int answer = EntryUndoMenuHandler(&msg, nullptr, nullptr);
        if (!c.copiedId) {
            EXPECT_EQ(answer, PUMP_FAIL);
            EXPECT_EQ(UtilGetErrorCode(), 5);
            UtilClearError();
        } else {
            EXPECT_EQ(answer, PUMP_HANDLED);
            ASSERT_EQ(GetMenuItemCount(popup), 1);
            EXPECT_EQ(GetMenuItemID(popup, 0), c.copiedId);
            char text[256] = "";
            GetMenuStringA(popup, 0, text, sizeof text, MF_BYPOSITION);
            EXPECT_STREQ(text, c.copiedText);
        }
        DestroyMenu(popup);
    }
}

namespace {

// The sections a page menu asked for their own items (5493).
std::vector<SectionInstance*> g_pageMenus;

int RecordPageMenu(PumpMsg* msg, uintptr_t*) {
    auto* request = (PageMenuRequest*)msg->lParam;
    g_pageMenus.push_back(request ? request->section : nullptr);
    return PUMP_CONTINUE;
}

int FirstObject(UINT, HWND, PumpObject* object, void* user) {
    if (!PumpIsObjectVisible(object)) return 1;
    *(PumpObject**)user = object;
    return 0;
}

// The section options item's text for a section.
std::string OptionsText(SectionInstance* section) {
    char format[256] = "", text[512] = "";
    LoadStringA(UtilGetResourceModule(), IDS_CTX_SECTION_OPTIONS, format, sizeof format);
    snprintf(text, sizeof text, format, EntrySectionDisplayName(section));
    return text;
}

}  // namespace

// A Calendar pane gives the page menu of the pane's own section, whatever section the book
// shows as current, and the sections are asked for their page items with that section.
TEST_F(ContextMenuProgram, ACalendarPaneGivesThePageMenuOfItsOwnSection) {
    SectionInstance* todo = SectionOfType(768);
    ASSERT_TRUE(todo) << "the new book has a To Do section";
    TurnTo(Calendar());
    // The day over two pages, its panes on the right page.
    SendMessageA(m_window, WM_COMMAND, 3050, 0);
    Pump();
    PumpObject* pane = nullptr;
    PumpWalkObjectsOfType(m_window, nullptr, CAL_CLASS_PANE, FirstObject, &pane);
    ASSERT_TRUE(pane) << "the day view shows its pane area on the right page";
    const uintptr_t own = pane->attributes->selectionValue;
    ASSERT_EQ(own, (uintptr_t)Calendar());
    const struct {
        const char* why;
        SectionInstance* section;
    } kCases[] = {{"the pane area's own section", Calendar()}, {"a pane made for the To Do", todo}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        pane->attributes->selectionValue = (uintptr_t)c.section;
        g_pageMenus.clear();
        PumpHandler* asked = PumpAddEventEvent(m_window, PUMP_MSG_PAGE_MENU, PUMP_FRONT, nullptr, RecordPageMenu, nullptr);
        MenuScript script;
        // The area's own margin above its panes: the panes inside answer for themselves.
        const RECT& area = pane->attributes->rect;
        MenuResult menu = RightClickAt(POINT{(area.left + area.right) / 2, area.top + 1}, script);
        PumpRemoveEventEvent(m_window, PUMP_MSG_PAGE_MENU, asked);
        ASSERT_TRUE(menu.shown);
        ASSERT_EQ(g_pageMenus.size(), 1u) << "one page menu, its sections asked once";
        EXPECT_EQ(g_pageMenus[0], c.section);
        EXPECT_TRUE(FindItem(menu.items, OptionsText(c.section))) << OptionsText(c.section) << " in\n"
                                                                  << DescribeMenu(menu.items);
    }
    pane->attributes->selectionValue = own;
    // The To Do and Calls panes inside give their own sections' page menus.
    const struct {
        UINT id;
        DWORD type;
    } kPanes[] = {{0x8100003a, 768}, {0x8100003b, 1792}};
    for (const auto& p : kPanes) {
        SCOPED_TRACE(p.type);
        SectionInstance* section = SectionOfType(p.type);
        PumpObject* inner = PumpGetObjectFromID(m_window, p.id);
        ASSERT_TRUE(section && inner);
        g_pageMenus.clear();
        PumpHandler* asked = PumpAddEventEvent(m_window, PUMP_MSG_PAGE_MENU, PUMP_FRONT, nullptr, RecordPageMenu, nullptr);
        MenuScript script;
        const RECT& r = inner->attributes->rect;
        MenuResult menu = RightClickAt(POINT{(r.left + r.right) / 2, r.bottom - 3}, script);
        PumpRemoveEventEvent(m_window, PUMP_MSG_PAGE_MENU, asked);
        ASSERT_TRUE(menu.shown);
        ASSERT_EQ(g_pageMenus.size(), 1u);
        EXPECT_EQ(g_pageMenus[0], section);
    }
}

namespace {

// A stand-in for an address card's link pane on the page beside the card: the pane object
// that the Address section's registration answers for.
PumpObject* AddLinkPane(HWND window, PumpObject* page, BackRecord entry) {
    struct PumpObjectAttributes a = {};
    a.type = ADDR_TYPE_LINK_PANE;
    a.flags = 0x2000000;
    a.entry = (uintptr_t)entry;
    const RECT& r = page->attributes->rect;
    a.rect = {r.left + 10, r.top + 40, r.right - 10, r.bottom - 40};
    return PumpAppendChildObject(window, page, &a, nullptr, nullptr);
}

}  // namespace

// An address card's link pane (one card a page) offers the main menu's Links item, and only that, when the pane
// shows an entry of a section; a pane without one offers nothing, and no menu comes up.
TEST_F(ContextMenuProgram, ALinkPaneOffersLinksOnlyForAnEntryOfASection) {
    std::vector<BackRecord> contacts = AddContacts({"Abel", "Baker"});
    ASSERT_EQ(contacts.size(), 2u);
    ASSERT_TRUE(BackLinkCreate(contacts[0], contacts[1], 1, 1));
    TurnToContact(contacts[0]);
    // One card a page: the card's links show in the pane on the right page.
    PumpRaiseEventEvent(m_window, WM_COMMAND, 3050, 0, nullptr, nullptr);
    Pump();
    TurnToContact(contacts[0]);
    PumpObject* card = ObjectOf(ADDR_TYPE_CARD, contacts[0]);
    ASSERT_TRUE(card);
    PumpObject* page = m_app->RightPageObject;
    ASSERT_TRUE(page);
    const struct {
        const char* why;
        BackRecord entry;
        bool shown;
    } kCases[] = {{"the card's entry", contacts[0], true}, {"no entry", 0, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(PumpSetFocusObject(m_window, card));
        Pump();
        ASSERT_TRUE(Registered(2009)) << "the focused contact has links";
        if (!c.entry) {
            // The card's pane always shows its contact: a pane without an entry is asked
            // directly, and adds nothing to the menu being built.
            PumpObject* pane = AddLinkPane(m_window, page, 0);
            ASSERT_TRUE(pane);
            ContextMenuBuild build = {CreatePopupMenu(), 30000, 0};
            ASSERT_TRUE(build.menu);
            PumpMsg msg = {};
            msg.window = m_window;
            msg.message = PUMP_MSG_CONTEXT_MENU;
            msg.lParam = (LPARAM)&build;
            EntryLinkMenuHandler(&msg, pane, pane->attributes);
            EXPECT_EQ(GetMenuItemCount(build.menu), 0);
            DestroyMenu(build.menu);
            PumpRemoveObject(m_window, pane);
            Pump();
            continue;
        }
        PumpObject* pane = ObjectOf(ADDR_TYPE_LINK_PANE, c.entry);
        ASSERT_TRUE(pane) << "the card's link pane on the right page";
        MenuScript script;
        const RECT& r = pane->attributes->rect;
        MenuResult menu = RightClickAt(POINT{(r.left + r.right) / 2, r.bottom - 3}, script);
        Pump();
        EXPECT_EQ(menu.shown, c.shown) << DescribeMenu(menu.items);
        ASSERT_EQ(menu.items.size(), 1u) << DescribeMenu(menu.items);
        EXPECT_EQ(menu.items[0].id, 2009u);
        EXPECT_TRUE(FindItem(menu.items, ResText(IDS_CTX_LINKS))) << DescribeMenu(menu.items);
    }
}

// While an embedded object is active in place the book's menus are not in force: no context
// menu comes up, and the page and Undo builders add nothing.
TEST_F(ContextMenuProgram, NoMenuWhileAnEmbeddedObjectIsActiveInPlace) {
    BackRecord appointment = 0;
    PumpObject* row = ShownAppointment(&appointment);
    ASSERT_TRUE(row);
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, m_window, nullptr, nullptr, nullptr);
    ASSERT_TRUE(child);
    CMrvRichEdit editor;
    editor.m_hWnd = child;
    RtfEditorNode node = {};
    node.editor = &editor;
    RtfEditorNode* saved = RtfEditorList;
    RtfEditorList = &node;
    const struct {
        const char* why;
        BOOL active;
        bool shown;
    } kCases[] = {{"an editor without an active object", FALSE, true}, {"an object active in place", TRUE, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        editor.m_objectActive = c.active;
        MenuScript script;
        EXPECT_EQ(RightClick(row, script).shown, c.shown);
        HMENU popup = CreatePopupMenu();
        ContextMenuBuild build = {popup, 20000, PUMP_MSG_MENU_END};
        PumpMsg msg = {};
        msg.window = m_window;
        msg.lParam = (LPARAM)&build;
        struct PumpObjectAttributes right = {};
        right.id = 0x80000220;
        EXPECT_EQ(EntryPageMenuHandler(&msg, m_app->RightPageObject, &right), c.shown ? PUMP_HANDLED : PUMP_CONTINUE);
        EXPECT_EQ(EntryUndoMenuHandler(&msg, nullptr, nullptr), c.shown ? PUMP_HANDLED : PUMP_CONTINUE);
        EXPECT_EQ(GetMenuItemCount(popup) > 0, c.shown);
        PumpRaiseEventEvent(m_window, PUMP_MSG_MENU_END, 0, 0, nullptr, nullptr);
        DestroyMenu(popup);
        UtilClearError();
    }
    RtfEditorList = saved;
    editor.m_hWnd = nullptr;
    DestroyWindow(child);
}

// One menu at a time: a right click that reaches the window while a menu is up leaves that
// menu and the bindings of its items alone.
TEST_F(ContextMenuProgram, ARightClickWhileAMenuIsUpLeavesThatMenuAlone) {
    BackRecord appointment = 0;
    PumpObject* row = ShownAppointment(&appointment);
    ASSERT_TRUE(row);
    int ends = 0;
    bool boundBefore = false, boundAfter = false;
    MenuScript script;
    script.whileShown = [&] {
        boundBefore = PumpIsCommandRegistered(m_window, 20000) != 0;
        g_order.clear();
        PumpHandler* end = PumpAddEventEvent(m_window, PUMP_MSG_MENU_END, PUMP_FRONT, nullptr, RecordStore, nullptr);
        const RECT& r = row->attributes->rect;
        SendMessageA(m_window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        PumpRemoveEventEvent(m_window, PUMP_MSG_MENU_END, end);
        ends = (int)g_order.size();
        boundAfter = PumpIsCommandRegistered(m_window, 20000) != 0;
    };
    MenuResult menu = RightClick(row, script);
    ASSERT_TRUE(menu.shown);
    EXPECT_TRUE(boundBefore) << "the menu's own items are bound while it is up";
    EXPECT_EQ(ends, 0) << "the second click ended nothing";
    EXPECT_TRUE(boundAfter) << "the items are still bound after the second click";
}

// A Notepad's divider menu has the go-to-contents item bound to its command; when its text
// cannot be loaded the menu fails with the string's error instead of showing an empty item.
TEST_F(ContextMenuProgram, TheNotepadContentsItemNeedsItsText) {
    SectionInstance* head = nullptr;
    for (SectionInstance* s = m_app->SectionInstances; s && !head; s = s->next)
        if (s->leafWord && s->next && s->next->type == 1282) head = s;
    ASSERT_TRUE(head) << "the new book has a Notepad with a contents page";
    const std::string contents = ResText(IDS_CTX_NOTEPAD_CONTENTS);
    ASSERT_FALSE(contents.empty());
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "text missing" : "text there");
        HMENU popup = CreatePopupMenu();
        ContextMenuBuild build = {popup, 20000, PUMP_MSG_MENU_END};
        BOOL built = FALSE;
        {
            std::unique_ptr<TesMissingString> taken;
            if (missing) {
                taken = std::make_unique<TesMissingString>(IDS_CTX_NOTEPAD_CONTENTS);
                ASSERT_TRUE(taken->Taken());
                ASSERT_EQ(ResText(IDS_CTX_NOTEPAD_CONTENTS), "");
            }
            try {
                built = EntryMenuBuildSectionMenu(m_window, &build, head);
            } catch (CTesException*) {
                built = FALSE;  // the builder raised
            }
        }
        std::vector<std::string> texts;
        int contentsAt = -1;
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            char text[256] = "";
            GetMenuStringA(popup, i, text, sizeof text, MF_BYPOSITION);
            std::string plain;
            for (char ch : std::string(text))
                if (ch != '&') plain += ch;
            const bool separator = (GetMenuState(popup, i, MF_BYPOSITION) & MF_SEPARATOR) != 0;
            EXPECT_TRUE(separator || !plain.empty()) << "no item without a text, at " << i;
            if (plain == contents) contentsAt = i;
        }
        if (missing) {
            EXPECT_FALSE(built);
            EXPECT_EQ(UtilGetErrorCode(), 41) << "the missing string is the error";
            EXPECT_EQ(contentsAt, -1);
        } else {
            EXPECT_TRUE(built) << UtilGetErrorCode();
            ASSERT_GE(contentsAt, 0);
            const UINT id = GetMenuItemID(popup, contentsAt);
            EXPECT_GE(id, 20000u);
            EXPECT_TRUE(PumpIsCommandRegistered(m_window, id)) << "the item is bound to its command";
        }
        UtilClearError();
        PumpRaiseEventEvent(m_window, PUMP_MSG_MENU_END, 0, 0, nullptr, nullptr);
        DestroyMenu(popup);
    }
}

namespace {

// What the test saw of the repeat dialog while it was up.
struct RepeatSeen {
    bool up = false;  // the dialog with the repeat rule's controls
    bool locked = false;
    TesDateTime start = {};
};

TesDateTime DialogDate(HWND dialog, int id) {
    HWND inner = (HWND)SendDlgItemMessageA(dialog, id, UTIL_FIELD_INNER, 0, 0);
    TesDateTime d{};
    SendMessageA(inner, UTIL_DATE_GET, 0, (LPARAM)&d);
    return d;
}

void ChooseCombo(HWND dialog, int id, int index) {
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, id));
}

}  // namespace

// The repeat item runs the program's own repeat dialog on the locked appointment with its
// date: Cancel leaves the appointment unlocked and without a rule; OK with a weekly rule has
// the Calendar store the appointment with that rule.
TEST_F(ContextMenuProgram, TheRepeatItemRunsTheRepeatDialogAndStoresItsRuleOnOk) {
    EntryMenuSetRunners(nullptr);
    BackRecord appointment = 0;
    PumpObject* row = ShownAppointment(&appointment);
    ASSERT_TRUE(row);
    MenuScript look;
    MenuResult first = RightClick(row, look);
    int repeatAt = -1;
    for (size_t i = 0; i < first.items.size(); ++i)
        if (FindItem({first.items[i]}, ResText(IDS_CTX_REPEAT))) repeatAt = (int)i;
    ASSERT_GE(repeatAt, 0) << DescribeMenu(first.items);
    ASSERT_EQ(first.items[repeatAt].state & MF_GRAYED, 0u) << "a stored appointment without a rule may repeat";
    const struct {
        int button;
        bool repeats;
    } kCases[] = {{IDCANCEL, false}, {IDOK, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.button == IDOK ? "OK" : "Cancel");
        PumpObject* shown = ObjectOf(CAL_CLASS_ROW, appointment);
        ASSERT_TRUE(shown);
        RepeatSeen seen;
        TesScriptedDialogs dialogs;
        dialogs.Answer(c.button, [&](HWND dialog) {
            seen.up = GetDlgItem(dialog, IDC_REPEAT_KIND) != nullptr;
            // The command's own handle holds the lock: another handle of the record is refused.
            BackRecord other = BackRecOpenAttached(appointment);
            seen.locked = other > 0 && BackRecLock(other) != 1;
            if (other > 0) {
                if (!seen.locked) BackRecUnlock(other);
                BackRecClose(other, 0);
            }
            UtilClearError();
            seen.start = DialogDate(dialog, IDC_REPEAT_START);
            if (c.button == IDOK) ChooseCombo(dialog, IDC_REPEAT_KIND, 1);
        });
        MenuScript drag;
        drag.choose = repeatAt;
        g_order.clear();
        PumpHandler* store = PumpAddEventEvent(m_window, PUMP_MSG_STORE_ENTRY, PUMP_FRONT, nullptr, RecordStore, nullptr);
        RightClick(shown, drag);
        PumpRemoveEventEvent(m_window, PUMP_MSG_STORE_ENTRY, store);
        Pump();
        ASSERT_TRUE(seen.up) << "the repeat dialog came up";
        std::string boxes;
        for (const std::string& text : m_boxes.Shown()) boxes += text + "\n";
        EXPECT_EQ(m_boxes.Count(), 0u) << boxes;
        EXPECT_EQ(dialogs.Count(), 1u);
        EXPECT_TRUE(seen.locked) << "the dialog works on the locked appointment";
        EXPECT_EQ(seen.start.year, 2025);
        EXPECT_EQ(seen.start.month, 6);
        EXPECT_EQ(seen.start.day, 11);
        EXPECT_FALSE(BackRecIsLocked(appointment)) << "no lock is left behind";
        BackRecord stored = BackRecOpenAttached(appointment);
        ASSERT_GT(stored, 0);
        EXPECT_EQ((int)g_order.size(), c.repeats ? 1 : 0) << "the Calendar is asked to store only after OK";
        // The book holds the rule chosen in the dialog for the appointment, or none.
        INT_PTR rule = 0;
        EXPECT_TRUE(RepeatOpenRule(m_window, stored, &rule, 0, nullptr));
        EXPECT_EQ(rule > 0, c.repeats);
        if (rule > 0) {
            const void* kind = BackFieldGet(rule, 3, nullptr);
            EXPECT_EQ(kind ? *(const uint16_t*)kind : 0xffff, 1) << "the weekly rule chosen";
            RepeatFreeRule(m_window, stored, &rule);
        }
        BackRecClose(stored, 0);
        UtilClearError();
    }
}
