// The date tool's popup on a real window: today in the left side's section, a submenu of at
// most nine sections that show dates and then the chooser, Go To last; its commands jump to
// today and end with the popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_handlers.h"
#include "spread_fixture.h"
#include "util_error.h"

namespace {

// The popup reports its end through this message, whose number is handed over in the request. The
// tests raise it themselves, since the menu is built but not tracked on screen.
const UINT kPopupEnd = 0x7e57;

// Stands in for the sections: every section shows dates (5485 answers 3); jumps are recorded.
struct DateSections {
    // The jumps are stored as copies, so they can be examined after the message that carried them
    // is gone.
    std::vector<TypeAheadJump> jumps;
    static int JumpKind(PumpMsg* msg, uintptr_t*) {
        msg->result = 3;
        return PUMP_CONTINUE;
    }
    static int Jump(PumpMsg* msg, uintptr_t* data) {
        ((DateSections*)data[0])->jumps.push_back(*(TypeAheadJump*)msg->lParam);
        return PUMP_HANDLED;
    }
    // The object's own address travels in the first word, so a DateSections has to stay where it
    // is once it is installed. Both handlers go to the front, ahead of those the book registered
    // before.
    void Install(HWND window) {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)this};
        PumpAddEventEvent(window, PUMP_MSG_JUMP_KIND, PUMP_FRONT, words, JumpKind, nullptr);
        PumpAddEventEvent(window, PUMP_MSG_JUMP, PUMP_FRONT, words, Jump, nullptr);
    }
};

std::vector<std::string> Texts(HMENU menu) {
    std::vector<std::string> texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[300] = "";
        GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
        // GetMenuItemID gives 0 for a separator and -1 for an item that opens a submenu, so "-"
        // stands for separators alone.
        texts.push_back(GetMenuItemID(menu, i) == 0 && !GetSubMenu(menu, i) ? "-" : text);
    }
    return texts;
}

// Twelve sections are offered and S1 is flagged out, which leaves eleven. The submenu takes the
// first nine of them, S0 and S2 to S9, so S10 and S11 can be reached only through the chooser.
TEST(TodayPopup, NineSectionsThatShowDatesThenTheChooserAndGoToLast) {
    std::vector<TesSpreadSection> sections;
    static const char* kNames[] = {"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "S10", "S11"};
    for (const char* name : kNames) sections.push_back({name, 2});
    sections[1].flags = 0x200;   // left out of the submenu
    TesSpreadBook book(sections);
    book.LayOut();
    HWND window = book.Hwnd();
    book.Data()->DateTrackerAllowed = TRUE;
    // Page 0 on the right puts the leaf of S0 on the left side. The first item still reads "Today
    // in S0", so a leaf stands for the section it belongs to.
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 0, 1), 1);
    DateSections dates;
    dates.Install(window);

    HMENU popup = CreatePopupMenu();
    PopupMenuRequest request = {popup, 40000, kPopupEnd};
    PumpMsg msg = PumpMsg();
    msg.window = window;
    msg.message = PUMP_MSG_CONTEXT_MENU;
    msg.lParam = (LPARAM)&request;
    ASSERT_EQ(BookSectionListPopup(&msg, nullptr, nullptr), PUMP_HANDLED) << (UtilGetError() ? UtilGetError()->m_text : "");
    EXPECT_EQ(msg.result, (LRESULT)popup);

    std::vector<std::string> top = {"Today in S0", "&Today In", "-", "&Go To..."};
    EXPECT_EQ(Texts(popup), top);
    std::vector<std::string> listed = {"S0", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "&More Sections..."};
    EXPECT_EQ(Texts(GetSubMenu(popup, 1)), listed);
    // The next free id moves from 40000 to 40011, which is eleven ids, while the two menus hold
    // twelve items that are neither separator nor submenu. An item therefore does not necessarily
    // take a new id from this range.
    EXPECT_EQ(request.nextId, 40011u) << "one command per bound item";

    // The submenu's second item shows today in S2.
    UINT s2 = GetMenuItemID(GetSubMenu(popup, 1), 1);
    // SendMessageA returns after the command has run, so the jump can be checked at once. Its kind
    // of 3 is the value that JumpKind answered.
    SendMessageA(window, WM_COMMAND, s2, 0);
    ASSERT_EQ(dates.jumps.size(), 1u);
    EXPECT_EQ(dates.jumps[0].section, book.Pages(2));
    EXPECT_EQ(dates.jumps[0].kind, 3);
    // The year only has to be filled in, which keeps the result independent of the day the test
    // runs.
    EXPECT_NE(dates.jumps[0].date.year, 0);

    // The popup's end takes its commands away.
    ASSERT_TRUE(PumpIsCommandRegistered(window, s2));
    PumpRaiseEventEvent(window, kPopupEnd, 0, 0, nullptr, nullptr);
    EXPECT_FALSE(PumpIsCommandRegistered(window, s2));
    // DestroyMenu also destroys the attached submenu, so that one needs no call of its own.
    DestroyMenu(popup);
}

// Two conditions are tried on one popup. With the date tools off, the handler passes the message
// on and adds nothing, so the same menu can be used again. With them on but no handler that
// answers the jump kind, "Go To" stands alone, without a separator before it.
TEST(TodayPopup, WithoutTheDateToolsOrSectionsThatShowDatesOnlyGoToRemains) {
    TesSpreadBook book({{"A", 2}});
    book.LayOut();
    HWND window = book.Hwnd();
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 0, 1), 1);
    HMENU popup = CreatePopupMenu();
    PopupMenuRequest request = {popup, 40000, kPopupEnd};
    PumpMsg msg = PumpMsg();
    msg.window = window;
    msg.lParam = (LPARAM)&request;
    book.Data()->DateTrackerAllowed = FALSE;
    EXPECT_EQ(BookSectionListPopup(&msg, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(GetMenuItemCount(popup), 0);
    book.Data()->DateTrackerAllowed = TRUE;
    EXPECT_EQ(BookSectionListPopup(&msg, nullptr, nullptr), PUMP_HANDLED);
    EXPECT_EQ(Texts(popup), std::vector<std::string>({"&Go To..."}));
    DestroyMenu(popup);
}

// 5352 as the calendar section answers it.
int AnswerCalendar(PumpMsg* msg, uintptr_t* data) {
    // Other lookups go on to the next handler; just the one for 0x100 is answered.
    if (msg->lParam != 0x100) return PUMP_CONTINUE;
    // The instance is handed back in the result and in lParam alike.
    msg->result = (LRESULT)data[0];
    msg->lParam = (LPARAM)data[0];
    return PUMP_HANDLED;
}

TEST(TodayPopup, TheCalendarSectionComesFirstAndTheLeftSectionOnlyWhenItIsAnother) {
    TesSpreadBook book({{"A", 2}, {"Cal", 2}});
    book.LayOut();
    HWND window = book.Hwnd();
    book.Data()->DateTrackerAllowed = TRUE;
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 0, 1), 1);
    DateSections dates;
    dates.Install(window);
    // Cal is given as the calendar section, so it leads the menu whatever the left side shows.
    // With A on the left both are listed; with Cal on the left it appears once instead of twice.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)book.Pages(1)};
    ASSERT_TRUE(PumpAddEventEvent(window, PUMP_MSG_FIND_SECTION, PUMP_FRONT, words, AnswerCalendar, nullptr));
    struct Row {
        SectionInstance* left;
        std::vector<std::string> top;
    };
    const Row rows[] = {
        {book.Pages(0), {"Today in Cal", "Today in A", "&Today In", "-", "&Go To..."}},
        {book.Pages(1), {"Today in Cal", "&Today In", "-", "&Go To..."}},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(BookTurnTo(window, 0x2008, row.left, 0, 1), 1);
        HMENU popup = CreatePopupMenu();
        PopupMenuRequest request = {popup, 40000, kPopupEnd};
        PumpMsg msg = PumpMsg();
        msg.window = window;
        msg.lParam = (LPARAM)&request;
        ASSERT_EQ(BookSectionListPopup(&msg, nullptr, nullptr), PUMP_HANDLED);
        EXPECT_EQ(Texts(popup), row.top);
        // The first item shows today in the calendar section.
        dates.jumps.clear();
        SendMessageA(window, WM_COMMAND, GetMenuItemID(popup, 0), 0);
        ASSERT_EQ(dates.jumps.size(), 1u);
        EXPECT_EQ(dates.jumps[0].section, book.Pages(1));
        // Ending the popup removes its commands. The next row numbers its own from 40000 again on
        // the same window and must not meet the old ones.
        PumpRaiseEventEvent(window, kPopupEnd, 0, 0, nullptr, nullptr);
        DestroyMenu(popup);
    }
}

} // namespace
