// To Do pages in the running program: the footer bars, the skip-once build, index tab clicks
// and the Tab key across the spine.
#include "todo_screen.h"

#include <string.h>

#include <utility>

#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "render/menu_buttons.h"
#include "render/render.h"

// Checks how a To Do section's pages behave inside the running book. The tests add tasks, set the
// view and the options, call Show to lay the pages out, and then hand messages straight to the
// section's handlers, with the section as the first caller word. What happened is read from the
// answer code, the message's result, the request struct, or the objects and page numbers the book
// holds afterwards. Tests that depend on what a page holds put tasks and options in place before
// Show, because the layout is made from them.
class TodoPagesOnScreen : public TodoOnScreen {
protected:
    // Two tasks of each of the statuses 0, 1 and 2.
    void ThreeGroups() {
        const char* names[] = {"Late A", "Late B", "Now A", "Now B", "Later A", "Later B"};
        TesDateTime starts[] = {TesDate(2025, 6, 1), TesDate(2025, 6, 17), TesDate(2025, 6, 25)};
        TesDateTime dues[] = {TesDate(2025, 6, 10), TesDate(2025, 6, 20), TesDate(2025, 6, 30)};
        // Integer division pairs the tasks: i = 3 gives 3 / 2 = 1, so "Now B" runs from 17 to 20
        // June with status 1.
        for (int i = 0; i < 6; ++i) Add(names[i], starts[i / 2], dues[i / 2], i / 2);
        m_state->options.options = 0x222;  // each group on a new page
    }
    PumpMsg Message(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        // Zeroed as a whole, so result stays 0 until a handler sets it; the check that Tab finds
        // nothing relies on this.
        PumpMsg msg = PumpMsg();
        msg.window = m_window;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        return msg;
    }
};

TEST_F(TodoPagesOnScreen, WithOnlyTheRightPageItsBarHoldsTheViewByButtonAndACentredLabel) {
    Show();
    ASSERT_EQ(m_app->RightSection, m_todo);
    PumpObject* strip = m_app->RightFooterStrip;
    ASSERT_TRUE(strip);
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_todo};
    // The bar that Show built is taken away first, so the build below has to fill empty slots and
    // cannot pass on old panes.
    PumpMsg free = Message(PUMP_MSG_RIGHT_FOOTER_STATE, 1, (LPARAM)strip);
    ASSERT_EQ(TodoFreeRightFooter(&free, words), PUMP_CONTINUE);
    EXPECT_EQ(m_state->rightFooter[0], nullptr);
    EXPECT_EQ(m_state->rightFooter[1], nullptr);
    // Page 0 stands alone on the right: the left page shows no part of the section.
    RECT inner = PumpObjectAttributes(strip)->rect;
    PumpMsg build = Message(PUMP_MSG_RIGHT_FOOTER_RECT, (WPARAM)&inner, (LPARAM)strip);
    ASSERT_EQ(TodoBuildRightFooter(&build, words), PUMP_CONTINUE) << UtilGetErrorCode();
    PumpObject* button = m_state->rightFooter[0];
    PumpObject* label = m_state->rightFooter[1];
    ASSERT_TRUE(button && label);
    EXPECT_EQ(button->attributes->id, 1000u);
    EXPECT_EQ(label->attributes->id, 1001u);
    EXPECT_TRUE(label->attributes->flags & MENU_BUTTON_CENTRE) << "flag 4 of its pane";
    MenuButtonData* data = RenderMenuButtonData(button);
    ASSERT_TRUE(data && data->menu);
    EXPECT_EQ(GetMenuItemCount(data->menu), 6);
    EXPECT_EQ(GetMenuState(data->menu, TODO_CMD_VIEW_BY_FIRST + 1, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED)
        << "viewed by status";
    // The label: page 1 of the count, or the page alone while the count is unknown.
    char text[256] = "", pattern[64] = "", expected[256] = "";
    // The count is changed on the section alone and the bar is not rebuilt: the label must work
    // out its text from pageCount each time it is asked.
    for (int count : {2, -1}) {
        m_todo->pageCount = count;
        ASSERT_EQ(RenderPageNumberText(m_window, label, text, sizeof text), 1);
        ASSERT_GT(LoadStringA(UtilGetResourceModule(), count < 0 ? 1705 : 1703, pattern, sizeof pattern), 0);
        // With the ARGUMENT_ARRAY flag FormatMessageA reads a plain array of pointer-sized values
        // instead of a real va_list, hence the cast below. The first value is 1 because page 0 is
        // shown to the user as page 1.
        DWORD_PTR args[2] = {1, (DWORD_PTR)count};
        FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, pattern, 0, 0, expected,
                       sizeof expected, (va_list*)args);
        EXPECT_STREQ(text, expected);
    }
    // Removing the bar clears the slots through the objects' release.
    ASSERT_EQ(TodoFreeRightFooter(&free, words), PUMP_CONTINUE);
    EXPECT_EQ(m_state->rightFooter[0], nullptr);
}

// A relayout keeps the strip and moves it: the bar laid out again in its new place has its
// panes made there, not left where the strip stood.
TEST_F(TodoPagesOnScreen, TheBarLaidOutAgainElsewhereHasItsPanesInItsNewPlace) {
    Show();
    PumpObject* strip = m_app->RightFooterStrip;
    ASSERT_TRUE(strip && m_state->rightFooter[0] && m_state->rightFooter[1]);
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_todo};
    RECT moved = PumpObjectAttributes(strip)->rect;
    // The left edge ends 40 to the left of its old place and the right edge 70 (40 + 30), with the
    // height unchanged. Panes left in the old place would therefore break the checks on the right
    // edge, the top and the bottom.
    OffsetRect(&moved, -40, -60);
    moved.right -= 30;
    // The strip's own rectangle is changed together with the one in the message, as after a real
    // relayout, so the two sources agree.
    PumpObjectAttributes(strip)->rect = moved;
    PumpMsg build = Message(PUMP_MSG_RIGHT_FOOTER_RECT, (WPARAM)&moved, (LPARAM)strip);
    ASSERT_EQ(TodoBuildRightFooter(&build, words), PUMP_CONTINUE) << UtilGetErrorCode();
    // Across, the panes only have to stay inside the strip; from top to bottom they must fill it
    // exactly.
    for (PumpObject* pane : {m_state->rightFooter[0], m_state->rightFooter[1]}) {
        ASSERT_TRUE(pane);
        const RECT& r = pane->attributes->rect;
        EXPECT_EQ(pane->parent, strip);
        EXPECT_GE(r.left, moved.left);
        EXPECT_LE(r.right, moved.right);
        EXPECT_EQ(r.top, moved.top);
        EXPECT_EQ(r.bottom, moved.bottom);
    }
    // The slots point only at the new panes, so a leftover pane would show up nowhere but among
    // the strip's children.
    int panes = 0;
    for (PumpObject* o = strip->firstChild; o; o = o->next) ++panes;
    EXPECT_EQ(panes, 2) << "the panes of before are gone";
}

TEST_F(TodoPagesOnScreen, TheSkipOnceBuildLeavesThePageAndAnswersHandled) {
    ThreeGroups();
    Show();
    PumpObject* area = m_app->RightPageBody;
    size_t before = All(area, TODO_CLASS_GROUP).size();
    ASSERT_GT(before, 0u);
    PageBuildRequest request = {};
    request.section = m_todo;
    // Page 2 exists and differs from page 0 on show. Every page here holds two tasks, so the group
    // count alone could not reveal a build that ran; rightPage turning from 0 to 2 would.
    request.page = 2;
    request.skipOnce = TRUE;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_todo};
    PumpMsg build = Message(PUMP_MSG_BUILD_RIGHT_PAGE, 0, (LPARAM)&request);
    EXPECT_EQ(TodoBuildRightPage(&build, words), PUMP_HANDLED);
    EXPECT_FALSE(request.skipOnce) << "used once";
    EXPECT_EQ(All(area, TODO_CLASS_GROUP).size(), before) << "the page stays as it is";
    EXPECT_EQ(m_state->rightPage, 0);
}

TEST_F(TodoPagesOnScreen, TabFromTheLeftPagesLastRowReachesTheRightPagesFirst) {
    ThreeGroups();
    // Each status has its own page, so page 1 (the "Now" tasks) lies on the left and page 2 (the
    // "Later" tasks) on the right.
    Show(1);
    ASSERT_EQ(m_app->LeftSection, m_todo);
    ASSERT_EQ(m_app->RightSection, m_todo);
    ASSERT_EQ(m_app->LeftPage, 1);
    std::vector<PumpObject*> left = All(m_app->LeftPageBody, TODO_CLASS_ROW);
    std::vector<PumpObject*> right = All(m_app->RightPageBody, TODO_CLASS_ROW);
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    // In these messages wParam 11 moves forward like Tab and 10 moves back like Shift+Tab. The
    // handler answers PUMP_CONTINUE either way and returns the object it reached in result.
    PumpMsg tab = Message(PUMP_MSG_NAVIGATE, 11);
    ASSERT_EQ(TodoFocusNavigate(&tab, left.back(), left.back()->attributes), PUMP_CONTINUE);
    ASSERT_TRUE(tab.result);
    auto* reached = (PumpObject*)tab.result;
    std::vector<PumpObject*> heads = All(m_app->RightPageBody, TODO_CLASS_HEADING);
    // A heading stands before the rows of its group, so it comes first in the focus order when the
    // page has one.
    PumpObject* first = heads.empty() ? right.front() : heads.front();
    EXPECT_EQ(reached, first) << "the first focusable object of the right page";
    // A new message is used, since the earlier one still carries the object it reached in result.
    PumpMsg last = Message(PUMP_MSG_NAVIGATE, 11);
    ASSERT_EQ(TodoFocusNavigate(&last, right.back(), right.back()->attributes), PUMP_CONTINUE);
    EXPECT_EQ(last.result, 0) << "Tab from the right page's last row finds nothing";
    // Down within a page goes to the next row; Shift+Tab back across the spine.
    PumpMsg back = Message(PUMP_MSG_NAVIGATE, 10);
    ASSERT_EQ(TodoFocusNavigate(&back, first, first->attributes), PUMP_CONTINUE);
    EXPECT_EQ((PumpObject*)back.result, left.back());
    // 40 is not a direction the handler knows: it must fail with code 86 rather than find nothing
    // quietly.
    PumpMsg bad = Message(PUMP_MSG_NAVIGATE, 40);
    EXPECT_EQ(TodoFocusNavigate(&bad, first, first->attributes), PUMP_FAIL);
    EXPECT_EQ(UtilGetErrorCode(), 86);
    // The expected error is cleared so that it does not stay pending after the test.
    UtilClearError();
}

TEST_F(TodoPagesOnScreen, PriorityTabWithoutSuchTasksDoesNotTurnAndTheHashTabTurnsToTheStart) {
    // Priority 0 on page 0, no priority (3) on page 1; none with priority 2.
    Add("First", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1, 0);
    Add("None", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1, 3);
    m_state->options.viewBy = TODO_FIELD_PRIORITY;
    m_state->options.options = 0x220;
    Show(1);
    ASSERT_EQ(m_app->LeftSection, m_todo);
    ASSERT_EQ(m_app->LeftPage, 1);
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_todo};
    int32_t value = 2;
    EdgeTabNode node = {};
    node.section = m_todo;
    // The node carries its priority through the date pointer. It points at the local value, so
    // changing value later makes the same click message ask for another priority.
    node.date = &value;
    PumpMsg click = Message(PUMP_MSG_TAB_CLICKED, 0, (LPARAM)&node);
    EXPECT_EQ(TodoIndexTabClick(&click, words), PUMP_CONTINUE);
    // Whatever the click has queued runs here; read any earlier, the page could look unturned
    // although a turn was still waiting.
    PumpPending();
    EXPECT_EQ(m_app->LeftPage, 1) << "no task of priority 2: no turn";
    value = 0;
    EXPECT_EQ(TodoIndexTabClick(&click, words), PUMP_CONTINUE) << UtilGetErrorCode();
    PumpPending();
    EXPECT_EQ(m_app->RightSection, m_todo);
    EXPECT_EQ(m_app->RightPage, 0) << "priority 0 is on page 0";

    // Viewed by categories, "#" turns to the first page though no task has a category.
    m_state->options.viewBy = TODO_FIELD_CATEGORIES;
    // Starts from page 1 again, since the click before left the book on page 0 and a turn there
    // could not be seen.
    Show(1);
    ASSERT_EQ(m_app->LeftPage, 1);
    char hash[] = "#";
    EdgeTabNode letter = {};
    // Only the text is set: this tab is known by its letter, and the section comes from the caller
    // words.
    letter.text = hash;
    PumpMsg hashClick = Message(PUMP_MSG_TAB_CLICKED, 0, (LPARAM)&letter);
    EXPECT_EQ(TodoIndexTabClick(&hashClick, words), PUMP_CONTINUE) << UtilGetErrorCode();
    PumpPending();
    EXPECT_EQ(m_app->RightPage, 0);
    EXPECT_EQ(m_app->RightSection, m_todo);
}

TEST_F(TodoPagesOnScreen, IndexTabsFollowTheViewOrderWhenTheOptionAsksForThem) {
    Show();
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_todo};
    // Sets the view and options, asks the section for its tabs and returns the answer together
    // with the kind of tabs. No new Show is needed, because the handler reads the options when it
    // is asked.
    auto ask = [&](int viewBy, int options, std::vector<std::string>* texts, std::vector<int32_t>* values) {
        m_state->options.viewBy = viewBy;
        m_state->options.options = options;
        EdgeTabRequest request = {};
        request.section = m_todo;
        PumpMsg msg = Message(PUMP_MSG_EDGE_TABS, 0, (LPARAM)&request);
        int answer = TodoBuildIndexTabs(&msg, words);
        texts->clear();
        values->clear();
        // Texts and values are copied out before the nodes are freed. A node without a text gives
        // "" and one without a value gives -1, which no expected list contains.
        for (EdgeTabNode* n = request.tabs; n; n = n->next) {
            texts->push_back(n->text ? n->text : "");
            values->push_back(n->date ? *(const int32_t*)n->date : -1);
        }
        EdgeTabFreeNodes(&request.tabs);
        return std::make_pair(answer, request.kind);
    };
    std::vector<std::string> texts;
    std::vector<int32_t> values;
    // Without the option the book keeps its date tabs.
    EXPECT_EQ(ask(TODO_FIELD_PRIORITY, 0x220, &texts, &values), std::make_pair((int)PUMP_CONTINUE, 0));
    // 0x220 and 0x222 differ only in bit 0x002, which asks for tabs in the view's order.
    EXPECT_TRUE(texts.empty());
    // Priorities: the three names of the section's scheme, then the tab of no priority. The
    // names come with the task dialog's texts; without them the tabs fail with the missing text.
    char names[128] = "", none[64] = "";
    ASSERT_GT(LoadStringA(UtilGetResourceModule(), 1453, none, sizeof none), 0);
    // LoadStringA returns 0 when the module has no such text, which selects the failure branch.
    if (LoadStringA(UtilGetResourceModule(), 1422, names, sizeof names) > 0) {
        EXPECT_EQ(ask(TODO_FIELD_PRIORITY, 0x222, &texts, &values),
                  std::make_pair((int)PUMP_HANDLED, (int)EDGE_TABS_OWN));
        ASSERT_EQ(texts.size(), 4u);
        // The names stand in one string with commas between them: for "A,B,C" strcspn returns 1,
        // so the first name is "A".
        EXPECT_EQ(texts[0], std::string(names, strcspn(names, ",")));
        EXPECT_EQ(texts[3], none);
        EXPECT_EQ(values, (std::vector<int32_t>{0, 1, 2, 3}));
    } else {
        EXPECT_EQ(ask(TODO_FIELD_PRIORITY, 0x222, &texts, &values).first, (int)PUMP_FAIL);
        EXPECT_EQ(UtilGetErrorCode(), 41);
        EXPECT_TRUE(texts.empty()) << "no half-made tabs";
        UtilClearError();
    }
    // Statuses: one tab each for 0, 1, 2 and 4.
    EXPECT_EQ(ask(TODO_FIELD_STATUS, 0x222, &texts, &values), std::make_pair((int)PUMP_HANDLED, (int)EDGE_TABS_OWN));
    // Status 3 gets no tab, so the values jump from 2 to 4.
    EXPECT_EQ(values, (std::vector<int32_t>{0, 1, 2, 4}));
    // Categories take the book's letters, dates its vertical months.
    EXPECT_EQ(ask(TODO_FIELD_CATEGORIES, 0x222, &texts, &values).second, (int)EDGE_TABS_LETTERS_2);
    EXPECT_EQ(ask(TODO_FIELD_DUE, 0x222, &texts, &values).second, (int)EDGE_TABS_MONTHS_VERTICAL);
}
