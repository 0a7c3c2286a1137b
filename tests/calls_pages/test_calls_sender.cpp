// The View menu's section commands with a Calls section beside an Address, To Do or Calendar
// section: the sort button's command re-sorts only the calls, and a command of the menu bar
// goes to the section whose items the View menu lists.
#include "calls_screen.h"
#include "dialogs.h"
#include "section_class.h"
#include "sections/address/address_options_dialog_res.h"
#include "sections/calls/calls_options_res.h"
#include "sections/address/address.h"
#include "sections/calendar/calendar.h"
#include "sections/todo/todo.h"

namespace {

// What a neighbour section shows that the commands 3050 on would change.
struct Neighbour {
    DWORD type;
    const char* name;
    int (*shown)(SectionInstance* s);
    UINT own;  // a command of its own button that changes what it shows
};

int AddressView(SectionInstance* s) {
    AddrViewState* view = AddrGetViewState(s);
    return view ? view->options.viewMode : -1;
}
int TodoViewBy(SectionInstance* s) {
    TodoState* state = TodoGetState(s);
    return state ? state->options.viewBy : -1;
}
int CalendarFormat(SectionInstance* s) { return CalGetViewFormat(s); }

const Neighbour kNeighbours[] = {
    {SECTION_TYPE_TODO, "SideTasks", TodoViewBy, 3050},
    {SECTION_TYPE_CALENDAR, "SideDays", CalendarFormat, 0},
    {SECTION_TYPE_ADDRESS, "SideCards", AddressView, 3051},
};

class CallsBeside : public CallsOnScreen {
protected:
    // Adds the sections in this order at the front of the book, then hides the dividers of all
    // but the first: their pages follow each other, page after page.
    void AddUnderOneDivider(const std::vector<std::pair<std::string, DWORD>>& sections) {
        for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
            const auto& s = *it;
            ASSERT_TRUE(SectAddSection(m_window, s.first.c_str(), s.second, SectNewSectionPosition(m_window, nullptr)))
                << UtilGetErrorCode();
            ASSERT_TRUE(SectRebuildBookView(m_window));
            PumpPendingMessages();
        }
        ASSERT_TRUE(BackTableBeginWrite(m_app->SectionsTable));
        for (size_t i = 1; i < sections.size(); ++i) {
            SectionInstance* tab = FindNamed(sections[i].first.c_str(), true);
            ASSERT_TRUE(tab);
            const void* old = BackFieldGet(tab->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr);
            const DWORD flags = (old ? *(const DWORD*)old : 0) | SECTION_FLAG_HIDDEN;
            EXPECT_EQ(BackRecLock(tab->sectionRecord), 1);
            EXPECT_TRUE(BackFieldSet(tab->sectionRecord, SECTIONS_FIELD_FLAGS, &flags, 1));
            EXPECT_TRUE(BackRecWrite(tab->sectionRecord, 1)) << UtilGetErrorCode();
        }
        ASSERT_TRUE(BackTableEndWrite(m_app->SectionsTable, 1));
        // Instances of deleted rows go at the load after the one that finds them gone.
        for (int load = 0; load < 2; ++load) {
            SectReloadAfterChange(m_window, 0, nullptr);
            PumpPendingMessages();
        }
    }
    // The section of the name, or its divider's tab.
    SectionInstance* FindNamed(const char* name, bool tab = false) {
        for (SectionInstance* s = m_app->SectionInstances; s; s = s->next) {
            if ((s->type == SECTION_TYPE_DIVIDER_LEAF) != tab || !s->sectionRecord) continue;
            const char* n = (const char*)BackFieldGet(s->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
            if (n && strcmp(n, name) == 0) return s;
        }
        return nullptr;
    }
    // Turns so that the section's last page is on the left; the right page is the next one's.
    bool ShowLastOnLeft(SectionInstance* s) {
        s->pageCount = -1;
        const int count = BookGetPageCount(m_window, s, -1);
        if (count < 2) return false;
        if (!BookTurnTo(m_window, 4104, s, count - 1, 0)) return false;
        PumpPendingMessages();
        return true;
    }
};

TEST_F(CallsBeside, EachCommandGoesToTheSectionThatSentItOrThatTheViewMenuLists) {
    for (const Neighbour& n : kNeighbours) {
        SCOPED_TRACE(n.name);
        const std::string first = std::string("Before") + n.name, second = std::string("After") + n.name;
        ASSERT_NO_FATAL_FAILURE(AddUnderOneDivider(
            {{first, CALL_SECTION_TYPE}, {n.name, n.type}, {second, CALL_SECTION_TYPE}}));
        SectionInstance* calls = FindNamed(first.c_str());
        SectionInstance* neighbour = FindNamed(n.name);
        SectionInstance* calls2 = FindNamed(second.c_str());
        ASSERT_TRUE(calls && neighbour && calls2);

        // Calls on the left, the neighbour on the right.
        ASSERT_TRUE(ShowLastOnLeft(calls)) << UtilGetErrorCode();
        ASSERT_EQ(m_app->LeftSection, calls);
        ASSERT_EQ(m_app->RightSection, neighbour);
        int before = n.shown(neighbour);
        BookSendSectionCommand(m_window, 3054, calls);  // the Calls sort button's "By status"
        PumpPendingMessages();
        EXPECT_EQ(CallGetState(calls)->sortField, CALL_FIELD_STATUS);
        EXPECT_EQ(n.shown(neighbour), before) << "the neighbour keeps its view";
        // The menu bar's 3051: the View menu lists the left page's orders.
        before = n.shown(neighbour);
        SendMessageA(m_window, WM_COMMAND, 3051, 0);
        PumpPendingMessages();
        EXPECT_EQ(CallGetState(calls)->sortField, CALL_FIELD_COMPANY);
        EXPECT_EQ(n.shown(neighbour), before);

        // The neighbour on the left, the second Calls section on the right.
        // (A calendar's spread is its own: it is not shown beside another section's page.)
        if (!n.own) continue;
        ASSERT_TRUE(ShowLastOnLeft(neighbour)) << UtilGetErrorCode();
        ASSERT_EQ(m_app->LeftSection, neighbour);
        ASSERT_EQ(m_app->RightSection, calls2);
        const int32_t order = CallGetState(calls2)->sortField;
        before = n.shown(neighbour);
        BookSendSectionCommand(m_window, n.own, neighbour);
        PumpPendingMessages();
        EXPECT_EQ(CallGetState(calls2)->sortField, order) << "the neighbour's own button";
        EXPECT_NE(n.shown(neighbour), before) << "and the neighbour acts on it";
        before = n.shown(neighbour);
        BookSendSectionCommand(m_window, 3054, calls2);
        PumpPendingMessages();
        EXPECT_EQ(CallGetState(calls2)->sortField, CALL_FIELD_STATUS);
        EXPECT_EQ(n.shown(neighbour), before);
        SendMessageA(m_window, WM_COMMAND, 3052, 0);
        PumpPendingMessages();
        EXPECT_EQ(CallGetState(calls2)->sortField, CALL_FIELD_STATUS) << "the menu lists the neighbour's items";
    }
}

// A menu button on the pages: the section's own button whose menu holds the command.
struct FoundButton {
    SectionInstance* owner;
    UINT command;
    PumpObject* button;
};
void FindMenuButton(PumpObject* object, FoundButton* found) {
    for (PumpObject* o = object; o && !found->button; o = o->next) {
        if (PumpIsObjectRemoved(o)) continue;
        struct PumpObjectAttributes* a = o->attributes;
        if (a->type == 4097 && a->keyData == (uintptr_t)found->owner && (a->flags & MENU_BUTTON_HAS_MENU)) {
            MenuButtonData* data = RenderMenuButtonData(o);
            if (data && data->menu && GetMenuState(data->menu, found->command, MF_BYCOMMAND) != (UINT)-1)
                found->button = o;
        }
        FindMenuButton(o->firstChild, found);
    }
}

// While a button's menu is up, the keys that pick one item: the menu is waited for, not assumed.
struct MenuPick {
    int downs = 0;
    int ticks = 0;
    bool picked = false;
} g_pick;
void CALLBACK PickWhenShown(HWND, UINT, UINT_PTR id, DWORD) {
    HWND menu = FindWindowA("#32768", nullptr);
    if ((!menu || !IsWindowVisible(menu)) && ++g_pick.ticks < 400) return;
    KillTimer(nullptr, id);
    if (!menu) return;
    for (int i = 0; i < g_pick.downs; ++i) PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
    g_pick.picked = true;
}

class ButtonsBeside : public CallsBeside {
protected:
    // Clicks the section's button whose menu holds the command, with the mouse on the window,
    // and picks the command from the menu it drops.
    void PickFromButton(SectionInstance* owner, UINT command) {
        PumpObject* root = m_app->LeftPageBody;
        while (root && PumpGetObjectParent(m_window, root)) root = PumpGetObjectParent(m_window, root);
        FoundButton found = {owner, command, nullptr};
        FindMenuButton(root, &found);
        ASSERT_TRUE(found.button) << "a button of the section on the pages drops " << command;
        HMENU menu = RenderMenuButtonData(found.button)->menu;
        g_pick = MenuPick();
        for (int i = 0, count = GetMenuItemCount(menu); i < count; ++i) {
            const UINT state = GetMenuState(menu, (UINT)i, MF_BYPOSITION);
            if (!(state & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED))) ++g_pick.downs;
            if (GetMenuItemID(menu, i) == command) break;
        }
        const RECT r = found.button->attributes->rect;
        const POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        POINT screen = at;
        ClientToScreen(m_window, &screen);
        SetCursorPos(screen.x, screen.y);
        const UINT_PTR timer = SetTimer(nullptr, 0, 25, PickWhenShown);
        for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
            PostMessageA(m_window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
            PumpPendingMessages();
        }
        // The menu may come up only once the button is released: wait for the pick.
        for (int i = 0; i < 400 && !g_pick.picked && g_pick.ticks < 400; ++i) {
            PumpPendingMessages();
            Sleep(10);
        }
        KillTimer(nullptr, timer);
        PumpPendingMessages();
        ASSERT_TRUE(g_pick.picked) << "the button dropped its menu";
    }
};

TEST_F(ButtonsBeside, TheSortButtonsMenuReSortsOnlyItsCallsAndANeighboursButtonOnlyItsOwnView) {
    for (const Neighbour& n : kNeighbours) {
        SCOPED_TRACE(n.name);
        const std::string first = std::string("Before") + n.name, second = std::string("After") + n.name;
        ASSERT_NO_FATAL_FAILURE(AddUnderOneDivider(
            {{first, CALL_SECTION_TYPE}, {n.name, n.type}, {second, CALL_SECTION_TYPE}}));
        SectionInstance* calls = FindNamed(first.c_str());
        SectionInstance* neighbour = FindNamed(n.name);
        SectionInstance* calls2 = FindNamed(second.c_str());
        ASSERT_TRUE(calls && neighbour && calls2);

        // The calls' last page on the left, the neighbour's first on the right: "By status".
        ASSERT_TRUE(ShowLastOnLeft(calls)) << UtilGetErrorCode();
        ASSERT_EQ(m_app->RightSection, neighbour);
        int before = n.shown(neighbour);
        ASSERT_NO_FATAL_FAILURE(PickFromButton(calls, 3054));
        EXPECT_EQ(CallGetState(calls)->sortField, CALL_FIELD_STATUS);
        EXPECT_EQ(n.shown(neighbour), before) << "the neighbour keeps its view";
        // The calls' page bar holds the calls' buttons alone, the neighbour's are on its page.
        for (PumpObject* o = m_app->LeftFooterStrip ? m_app->LeftFooterStrip->firstChild : nullptr; o; o = o->next)
            if (!PumpIsObjectRemoved(o) && o->attributes->type == 4097) {
                EXPECT_EQ(o->attributes->keyData, (uintptr_t)calls) << "button " << o->attributes->id;
            }

        // The neighbour's last page on the left, the second calls on the right: the neighbour's
        // own button changes its view, the calls keep their order.
        if (!n.own) continue;  // (a calendar's spread is its own)
        ASSERT_TRUE(ShowLastOnLeft(neighbour)) << UtilGetErrorCode();
        ASSERT_EQ(m_app->RightSection, calls2);
        const int32_t order = CallGetState(calls2)->sortField;
        before = n.shown(neighbour);
        ASSERT_NO_FATAL_FAILURE(PickFromButton(neighbour, n.own));
        EXPECT_NE(n.shown(neighbour), before);
        EXPECT_EQ(CallGetState(calls2)->sortField, order);
    }
}

// OK in an options dialog lays its own section out again by the section's view command; beside
// a section that binds the same ids that command must not reach the neighbour.
class OptionsBeside : public CallsBeside {
protected:
    void SetUp() override {
        CallsBeside::SetUp();
        ASSERT_NO_FATAL_FAILURE(AddUnderOneDivider(
            {{"LeftPhone", CALL_SECTION_TYPE}, {"Cards", SECTION_TYPE_ADDRESS}, {"RightPhone", CALL_SECTION_TYPE}}));
        m_left = FindNamed("LeftPhone");
        m_cards = FindNamed("Cards");
        m_right = FindNamed("RightPhone");
        ASSERT_TRUE(m_left && m_cards && m_right);
    }
    // Asks the section for its options (the book's own request), fills the dialog and presses
    // OK; a dialog that OK leaves open (its apply failed) is cancelled, never waited on.
    int RunOptions(SectionInstance* s, TesScriptedDialogs::Step fill) {
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDCANCEL, [&](HWND dialog) {
            fill(dialog);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
        });
        const size_t boxes = m_boxes.Count();
        PumpMsg msg = PumpMsg();
        PumpRaiseEventEvent(m_window, PUMP_MSG_SECTION_OPTIONS, 0, (LPARAM)s, nullptr, &msg);
        PumpPendingMessages();
        EXPECT_EQ(dialogs.Count(), 1u);
        EXPECT_EQ(m_boxes.Count(), boxes) << "OK applied without a complaint";
        return (int)msg.result;
    }
    SectionInstance* m_left = nullptr;
    SectionInstance* m_cards = nullptr;
    SectionInstance* m_right = nullptr;
};

TEST_F(OptionsBeside, AddressOptionsOkLaysOutTheCardsWithoutReSortingTheCallsTheViewMenuLists) {
    ASSERT_TRUE(ShowLastOnLeft(m_left)) << UtilGetErrorCode();
    ASSERT_EQ(m_app->LeftSection, m_left);
    ASSERT_EQ(m_app->RightSection, m_cards);
    const int32_t order = CallGetState(m_left)->sortField;
    ASSERT_EQ(order, CALL_FIELD_LAST_NAME);
    ASSERT_NE(AddressView(m_cards), 1);
    // View mode 1: its command 3051 is "By company" for the calls on the left.
    EXPECT_EQ(RunOptions(m_cards,
                         [](HWND dialog) { SendDlgItemMessageA(dialog, IDC_ADDROPT_VIEW, CB_SETCURSEL, 1, 0); }),
              2)
        << UtilGetErrorCode();
    EXPECT_EQ(AddressView(m_cards), 1);
    EXPECT_EQ(CallGetState(m_left)->sortField, order) << "the calls keep their order";
    EXPECT_EQ(m_app->RightSection, m_cards) << "the cards are shown again";
    EXPECT_GT(m_cards->pageCount, 0) << "and their pages counted again";
}

TEST_F(OptionsBeside, PhoneOptionsOkSendsTheNewOrderToItsOwnCallsAndLeavesTheCardsView) {
    ASSERT_TRUE(ShowLastOnLeft(m_cards)) << UtilGetErrorCode();
    ASSERT_EQ(m_app->LeftSection, m_cards);
    ASSERT_EQ(m_app->RightSection, m_right);
    const int view = AddressView(m_cards);
    ASSERT_NE(view, 1);
    // A print layout counting with the view words: OK sends the order's command.
    CallViewState* state = CallGetState(m_right);
    state->printWords[0] = 1;
    // "By company", 3051: the cards' view mode 1 on the left.
    const int answer = RunOptions(m_right, [](HWND dialog) {
        SendDlgItemMessageA(dialog, IDC_PHONEOPT_ORDER, CB_SETCURSEL, 1, 0);
    });
    state->printWords[0] = 0;
    EXPECT_EQ(answer, 2) << UtilGetErrorCode();
    EXPECT_EQ(state->sortField, CALL_FIELD_COMPANY);
    EXPECT_EQ(AddressView(m_cards), view) << "the cards keep their view";
    EXPECT_EQ(m_app->RightSection, m_right);
}

}  // namespace
