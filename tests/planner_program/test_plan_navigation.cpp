// Keyboard navigation between a Planner spread's days and bars, the Go To dialog's kind by
// view, and a view switch that keeps the focused day in sight.
#include <gtest/gtest.h>

#include "book/book_handlers.h"
#include "clock.h"
#include "message_boxes.h"
#include "plan_program.h"
#include "render/menu_buttons.h"
#include "start_fixture.h"

namespace {

// Drives the running Planner through its window messages and checks where the focus, the pages and
// the menus end up. Each test fixes the clock, starts the program in the quarter view and turns to
// a date before it looks for cells, bars or panes, because those objects exist just for the spread
// on show. The tests read the results from the section's state, from the object tree and from the
// message's result field. Commands sent to the window are followed by PumpPendingMessages, so that
// posted work is done before the state is read.
enum { kHome = 0, kLeft = 2, kRight = 3, kUp = 4, kDown = 5, kShiftTab = 10, kTab = 11 };

}  // namespace

TEST_F(PlanInProgram, ArrowsAndTabsMoveBetweenDaysAndTheBarsThatStartOnThem) {
    TesFixedClock clock(TesAt(2024, 5, 1, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    BackRecord upper = AddEvent(TesAt(2024, 5, 8), TesAt(2024, 5, 9), 2, 1, 1, "Upper");
    BackRecord lower = AddEvent(TesAt(2024, 5, 8), TesAt(2024, 5, 10), 5, 2, 2, "Lower");
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    // Raises the key on one object, with that object's top left corner as the point, and returns
    // the object the handlers left in the message's result. The message starts out empty, so a
    // null return means no target was found.
    auto navigate = [&](PumpObject* from, int code) {
        PumpMsg msg = PumpMsg();
        msg.pt = {from->attributes->rect.left, from->attributes->rect.top};
        PumpEventCountedRaise(m_window, PUMP_MSG_NAVIGATE, (WPARAM)code, 0, from, &msg);
        return (PumpObject*)msg.result;
    };
    PumpObject* may1 = Cell(TesAt(2024, 5, 1));
    ASSERT_TRUE(may1);
    EXPECT_EQ(navigate(may1, kLeft), may1) << "Left on a month's first day stays";
    EXPECT_EQ(navigate(may1, kShiftTab), Cell(TesAt(2024, 4, 30))) << "Shift+Tab: the last day of the month before";
    // Left and Right stay within one month row, while Tab and Shift+Tab cross into the next or
    // previous month. The two row ends differ: Left on the first day gives back the same cell,
    // Right on the last day gives null.
    EXPECT_EQ(navigate(may1, kRight), Cell(TesAt(2024, 5, 2)));
    EXPECT_EQ(navigate(Cell(TesAt(2024, 5, 31)), kRight), nullptr) << "nothing after a row's end";
    EXPECT_EQ(navigate(Cell(TesAt(2024, 5, 31)), kTab), Cell(TesAt(2024, 6, 1)));
    // Home goes to the start of the whole quarter, 1 April, and not to the start of May's row.
    EXPECT_EQ(navigate(may1, kHome), Cell(TesAt(2024, 4, 1)));

    // Down from a day with two bars starting on it: the upper bar, then the lower, then the
    // same weekday's column in the next month.
    std::vector<PumpObject*> bars = Objects(PLAN_OBJ_BAR);
    PumpObject* may8 = Cell(TesAt(2024, 5, 8));
    PumpObject* first = navigate(may8, kDown);
    ASSERT_TRUE(first);
    EXPECT_TRUE(PumpSameEntry(first->attributes->entry, (uintptr_t)upper));
    PumpObject* second = navigate(first, kDown);
    ASSERT_TRUE(second);
    EXPECT_TRUE(PumpSameEntry(second->attributes->entry, (uintptr_t)lower));
    PumpObject* below = navigate(second, kDown);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->attributes->type, (UINT)PLAN_OBJ_DAY);
    // Month rows need not line up by day number, so the target is checked by position: the middle
    // of 8 May must fall inside the cell that was reached.
    const LONG x = (may8->attributes->rect.left + may8->attributes->rect.right) / 2;
    EXPECT_LT(below->attributes->rect.left, x);
    EXPECT_GT(below->attributes->rect.right, x);
    // Bits 16 to 23 of a day cell's id hold its month.
    EXPECT_EQ((below->attributes->id >> 16) & 0xFF, 6u) << "June";
    EXPECT_EQ(navigate(second, kUp), first);
    BackRecClose(upper, 0);
    BackRecClose(lower, 0);
}

TEST_F(PlanInProgram, GoToAsksForADateInTheQuarterViewAndAYearInTheYearView) {
    TesFixedClock clock(TesAt(2024, 5, 1, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    PumpMsg msg = PumpMsg();
    PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP_KIND, 0, (LPARAM)m_planner, nullptr, &msg);
    EXPECT_EQ(msg.result, 3);
    // Sets the view directly, without the view command, so the pages stay those of the quarter
    // view. The handler's answer depends on this field.
    m_state->view = PLAN_VIEW_YEAR;
    msg = PumpMsg();
    PumpMsg raised = PumpMsg();
    // The first caller word names the section the handler works for; the rest are zero.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_planner};
    raised.window = m_window;
    raised.lParam = (LPARAM)m_planner;
    EXPECT_EQ(PlanOnGoToKind(&raised, words), PUMP_HANDLED);
    EXPECT_EQ(raised.result, 2);
    EXPECT_EQ(raised.wParam, 3u);
}

TEST_F(PlanInProgram, TheYearViewCommandKeepsTheFocusedDayInSight) {
    TesFixedClock clock(TesAt(2024, 5, 1, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    ASSERT_EQ(GoTo(TesAt(2030, 8, 20)), PUMP_HANDLED);
    const PumpFocusState* focus = PumpGetFocusState(m_window);
    ASSERT_TRUE(focus && focus->focused);
    SendMessageA(m_window, WM_COMMAND, 3051, 0);
    PumpPendingMessages();
    EXPECT_EQ(m_state->view, PLAN_VIEW_YEAR);
    EXPECT_EQ(m_planner->pageCount, 600);
    // The date is carried over, not the page number. August 2030 is page 229 * 8 + 4 = 1836 in the
    // quarter view, which the 600 pages of the year view do not have; there it is 229 * 2 = 458.
    EXPECT_EQ(m_state->shownPage, (2030 - 1801) * 2);
    SendMessageA(m_window, WM_COMMAND, 3050, 0);
    PumpPendingMessages();
    EXPECT_EQ(m_state->view, PLAN_VIEW_QUARTER);
    EXPECT_EQ(m_planner->pageCount, 2400);
}

TEST_F(PlanInProgram, TheSpreadsFooterHoldsTheViewMenuWhileTheSpreadIsShown) {
    TesFixedClock clock(TesAt(2024, 5, 1, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    PumpObject* menu = PumpGetObjectFromID(m_window, 0x0A008002u);
    ASSERT_TRUE(menu) << "the view menu stands under the spread";
    // The menu may stand in whichever of the three slots the layout gave it.
    EXPECT_TRUE(m_state->footerPanes[0] == menu || m_state->footerPanes[1] == menu || m_state->footerPanes[2] == menu);
    // Leaving the section takes the panes down and clears their slots.
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    EXPECT_TRUE(BookTurnTo(m_window, 4104, m_app->FrontCover, 0, 1));
    PumpPendingMessages();
    EXPECT_FALSE(m_state->footerPanes[0] || m_state->footerPanes[1] || m_state->footerPanes[2]);
    EXPECT_FALSE(m_state->pageBound);
}

// The view menu follows the view it switches: after By Year its label and check mark say the
// year view, and after By Quarter the quarter view again.
TEST_F(PlanInProgram, TheViewMenuLabelsAndChecksTheViewItSwitchedTo) {
    TesFixedClock clock(TesAt(2024, 5, 1, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    char names[256] = "";
    LoadStringA(UtilGetResourceModule(), 3604, names, sizeof names);
    const std::string all = names;
    // Without a comma both labels below would become the whole string, and the label check could
    // no longer tell the views apart.
    ASSERT_NE(all.find(','), std::string::npos);
    const std::string quarter = all.substr(0, all.find(',')), year = all.substr(all.find(',') + 1);
    struct Step {
        UINT command;
        int view;
        std::string label;
    };
    const Step steps[] = {{3051, PLAN_VIEW_YEAR, year}, {3050, PLAN_VIEW_QUARTER, quarter}};
    for (const Step& step : steps) {
        SendMessageA(m_window, WM_COMMAND, step.command, 0);
        PumpPendingMessages();
        ASSERT_EQ(m_state->view, step.view) << step.command;
        // Looked up anew after each switch, so no pointer from before the switch is used.
        PumpObject* menu = PumpGetObjectFromID(m_window, 0x0A008002u);
        ASSERT_TRUE(menu) << step.command;
        MenuButtonData* data = RenderMenuButtonData(menu);
        ASSERT_TRUE(data && data->menu);
        EXPECT_TRUE(GetMenuState(data->menu, step.command, MF_BYCOMMAND) & MF_CHECKED) << step.command;
        // The two commands differ in the lowest bit, so 3050 ^ 1 is 3051 and the reverse.
        // GetMenuState returns all bits set for an item that is not there, so this also fails if
        // the other command is missing from the menu.
        EXPECT_FALSE(GetMenuState(data->menu, step.command ^ 1, MF_BYCOMMAND) & MF_CHECKED) << step.command;
        EXPECT_EQ(std::string(data->text), step.label) << step.command;
    }
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
}
