// A Calls section added to a new book in the running program: its pages are counted on the
// page's own list, the book's turn to the section fills both sides with call items, and what
// a person sees there is checked on the painted pixels.
#include <map>

#include "calls_screen.h"

namespace {

TEST_F(CallsOnScreen, TheSpreadShowsEachCallOfItsPagesInAGreyBoxBelowTheOneBefore) {
    ASSERT_NO_FATAL_FAILURE(AddCalls(60, 4));
    // Calls run on from page to page.
    m_state->layout = (m_state->layout & ~(int32_t)CALL_PREF_GROUP_MASK) | (int32_t)CALL_PREF_GROUP_NONE;
    ASSERT_NO_FATAL_FAILURE(Show(1));
    EXPECT_GE(m_calls->pageCount, 4) << "sixty calls take more than one spread";
    EXPECT_EQ(m_calls->pageCount % 2, 0);
    EXPECT_EQ(m_state->leftPage, 1);
    EXPECT_EQ(m_state->rightPage, 2);
    // A left page repeats the heading of the group it opens with; a right page past page 0
    // shows one only where a group starts.
    auto headed = [](PumpObject* item) {
        PumpObject* first = item->firstChild;
        return first && first->attributes->type == 1894u && first->attributes->rect.bottom > first->attributes->rect.top;
    };
    auto lastName = [](PumpObject* item) {
        return std::string((const char*)BackFieldGet((BackRecord)item->attributes->entry, CALL_FIELD_LAST_NAME, nullptr));
    };
    const std::vector<PumpObject*> left = Items(m_app->LeftPageBody), right = Items(m_app->RightPageBody);
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    {
        // The left page opens inside the group page 0 ended with: its heading is a repeat.
        const CallPageEntry first = CallGetPageEntry(m_state, 0);
        BackRecord end = BackRecOpenAt(m_calls->sectionTable, m_state->sortField, first.firstPosition + first.count);
        ASSERT_GT(end, 0);
        EXPECT_EQ(std::string((const char*)BackFieldGet(end, CALL_FIELD_LAST_NAME, nullptr)), lastName(left.front()));
        BackRecClose(end, 0);
    }
    EXPECT_TRUE(headed(left.front()));
    EXPECT_EQ(headed(right.front()), lastName(right.front()) != lastName(left.back()));
    for (const std::vector<PumpObject*>* side : {&left, &right})
        for (size_t i = 1; i < side->size(); ++i)
            EXPECT_EQ(headed((*side)[i]), lastName((*side)[i]) != lastName((*side)[i - 1])) << i;
    // The right page goes on with the call after the left page's last: none twice, none lost,
    // though the bars took their room from the two lists one after the other.
    EXPECT_EQ((long)right.front()->attributes->kindWords[1], (long)left.back()->attributes->kindWords[1] + 1);
    RECT client = {};
    GetClientRect(m_window, &client);
    for (PumpObject* body : {m_app->LeftPageBody, m_app->RightPageBody}) {
        const std::vector<PumpObject*> items = Items(body);
        const int page = body == m_app->LeftPageBody ? 1 : 2;
        const CallPageEntry entry = CallGetPageEntry(m_state, page);
        ASSERT_GT(entry.count, 0) << page;
        EXPECT_EQ((int)items.size(), entry.count) << "every call of the page's entry is on it";
        const RECT area = body->attributes->rect;
        int previousBottom = area.top - 100;
        TesCanvas canvas(client.right, client.bottom);
        for (PumpObject* item : items) {
            PumpObject* box = BoxOf(item);
            ASSERT_TRUE(box);
            const RECT r = box->attributes->rect;
            EXPECT_GE(r.top, previousBottom) << "calls do not overlap";
            EXPECT_LE(r.bottom, area.bottom) << "a call stays on its page";
            EXPECT_GT(r.bottom - r.top, 10);
            previousBottom = r.bottom;
            ASSERT_TRUE(PumpPaintObjectDC(m_window, canvas.Dc(), item));
            // The grey frame runs along the box's top edge, the number is drawn inside it.
            EXPECT_GT(canvas.CountColour(RGB(128, 128, 128), RECT{r.left, r.top, r.right, r.top + 1}),
                      (r.right - r.left) / 2);
            EXPECT_GT(canvas.CountColour(RGB(0, 0, 0), RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}), 0)
                << "the call's texts are drawn in its box";
        }
    }
}

TEST_F(CallsOnScreen, WithEachContactOnARightPageTheLeftPageBetweenStaysEmpty) {
    ASSERT_NO_FATAL_FAILURE(AddCalls(24, 4));
    ASSERT_EQ(m_state->layout & (int32_t)CALL_PREF_GROUP_MASK, (int32_t)CALL_PREF_GROUP_RIGHT);
    ASSERT_NO_FATAL_FAILURE(Show(1));
    // The spread laid the calls out only as far as its pages; counted to the end they take 8.
    m_calls->pageCount = -1;
    EXPECT_EQ(BookGetPageCount(m_window, m_calls, -1), 8) << "four contacts, each from a right-hand page";
    EXPECT_TRUE(Items(m_app->LeftPageBody).empty());
    const std::vector<PumpObject*> right = Items(m_app->RightPageBody);
    ASSERT_EQ(right.size(), 6u) << "the second contact's six calls";
    for (size_t i = 0; i < right.size(); ++i) {
        const char* last = (const char*)BackFieldGet((BackRecord)right[i]->attributes->entry, CALL_FIELD_LAST_NAME,
                                                     nullptr);
        EXPECT_STREQ(last, "Name01") << i;
        // Only the first call of the group shows the heading.
        const bool headed = right[i]->firstChild && right[i]->firstChild->attributes->type == 1894u &&
                            right[i]->firstChild->attributes->rect.bottom > right[i]->firstChild->attributes->rect.top;
        EXPECT_EQ(headed, i == 0) << i;
    }
}

TEST_F(CallsOnScreen, TheSortButtonOffersTheSevenOrdersAndReSortsThePages) {
    ASSERT_NO_FATAL_FAILURE(AddCalls(20, 5));
    m_state->layout = (m_state->layout & ~(int32_t)CALL_PREF_GROUP_MASK) | (int32_t)CALL_PREF_GROUP_NONE;
    ASSERT_NO_FATAL_FAILURE(Show(1));
    auto checked = [&](PumpObject* button) {
        MenuButtonData* data = button ? RenderMenuButtonData(button) : nullptr;
        EXPECT_TRUE(data && data->menu);
        if (!data || !data->menu) return 0u;
        EXPECT_EQ(GetMenuItemCount(data->menu), 7);
        UINT found = 0;
        for (UINT id = 3050; id <= 3056; ++id)
            if (GetMenuState(data->menu, id, MF_BYCOMMAND) & MF_CHECKED) found = id;
        return found;
    };
    PumpObject* button = m_state->leftHeader[0];
    ASSERT_TRUE(button) << "the left page's bar holds the sort button";
    EXPECT_EQ(m_state->rightHeader[0], nullptr) << "one sort button for the spread";
    EXPECT_EQ(checked(button), 3050u) << "by last name";
    SendMessageA(m_window, WM_COMMAND, 3055, 0);
    PumpPendingMessages();
    EXPECT_EQ(m_state->sortField, CALL_FIELD_NUMBER);
    EXPECT_EQ(checked(m_state->leftHeader[0]), 3055u);
    std::vector<std::string> numbers;
    for (PumpObject* body : {m_app->LeftPageBody, m_app->RightPageBody})
        for (PumpObject* item : Items(body))
            numbers.push_back((const char*)BackFieldGet((BackRecord)item->attributes->entry, CALL_FIELD_NUMBER, nullptr));
    ASSERT_FALSE(numbers.empty());
    for (size_t i = 1; i < numbers.size(); ++i) EXPECT_LT(numbers[i - 1], numbers[i]) << i;
}

TEST_F(CallsOnScreen, TurningAwayTakesTheBarsAndThePagesDown) {
    ASSERT_NO_FATAL_FAILURE(AddCalls(10, 2));
    ASSERT_NO_FATAL_FAILURE(Show(0));
    ASSERT_TRUE(m_state->rightHeader[0] || m_state->leftHeader[0]);
    ASSERT_FALSE(Items(m_app->RightPageBody).empty());
    ASSERT_TRUE(BookTurnTo(m_window, 4104, m_app->FrontCover, 0, 1)) << UtilGetErrorCode();
    PumpPendingMessages();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_state->leftHeader[i], nullptr) << i;
        EXPECT_EQ(m_state->rightHeader[i], nullptr) << i;
    }
    EXPECT_EQ(m_state->leftPage, -1);
    EXPECT_EQ(m_state->rightPage, -1);
}

TEST_F(CallsOnScreen, ShowingACallTurnsToItsPageEvenPastThePagesCountedSoFar) {
    ASSERT_NO_FATAL_FAILURE(AddCalls(60, 4));
    m_state->layout = (m_state->layout & ~(int32_t)CALL_PREF_GROUP_MASK) | (int32_t)CALL_PREF_GROUP_NONE;
    ASSERT_NO_FATAL_FAILURE(Show(0));
    m_calls->pageCount = -1;
    ASSERT_GT(BookGetPageCount(m_window, m_calls, -1), 0);
    const int pages = m_state->computedPages;
    ASSERT_GE(pages, 4);
    // The last call by the sort order, asked for after the page table was dropped.
    const long total = BackIndexGetCount(m_calls->sectionTable, m_state->sortField);
    BackRecord last = BackRecOpenAt(m_calls->sectionTable, m_state->sortField, total);
    ASSERT_GT(last, 0);
    ASSERT_TRUE(CallFreePageTable(m_state));
    BookShowEntryRecord request = {(uintptr_t)m_calls, (uintptr_t)last, 1};
    EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)&request, nullptr, nullptr), PUMP_FAIL);
    PumpPendingMessages();
    const int shown = CallFindPageOfPosition(m_state, total);
    ASSERT_GE(shown, 0);
    // Counted again, on the list as the spread shown has it (the list can be taller while the
    // book turns than once the page's bar stands over it, so the count may differ by a page).
    EXPECT_GE(m_state->computedPages, pages - 1) << "counted again";
    EXPECT_EQ(shown, m_state->computedPages - 1) << "the last page laid out";
    EXPECT_TRUE(m_state->leftPage == shown || m_state->rightPage == shown);
    bool onPage = false;
    for (PumpObject* body : {m_app->LeftPageBody, m_app->RightPageBody})
        for (PumpObject* item : Items(body))
            if (BackRecGetId((BackRecord)item->attributes->entry) == BackRecGetId(last)) onPage = true;
    EXPECT_TRUE(onPage) << "the call is on the spread shown";
    BackRecClose(last, 0);
}

TEST_F(CallsOnScreen, AnEmptySectionCountsOneSpreadAndShowsNoCalls) {
    ASSERT_NO_FATAL_FAILURE(Show(0));
    EXPECT_EQ(m_calls->pageCount, 2);
    EXPECT_TRUE(Items(m_app->RightPageBody).empty());
    EXPECT_EQ(m_state->rightPage, 0);
}

TEST_F(CallsOnScreen, TurningThroughTheSpreadsShowsEveryCallOnceWhileThePagesAreLaidOutAsTheyAreReached) {
    ASSERT_NO_FATAL_FAILURE(AddCalls(60, 4));
    for (int32_t layout : {(int32_t)CALL_PREF_GROUP_NONE, (int32_t)CALL_PREF_GROUP_RIGHT,
                           (int32_t)(CALL_PREF_GROUP_LEFT | CALL_PREF_HIDE_COMPLETED)}) {
        SCOPED_TRACE(layout);
        m_state->layout = layout;
        ASSERT_NO_FATAL_FAILURE(Show(0));
        const int laidAtFirst = m_state->computedPages;
        std::map<long, int> seen;
        int spreads = 0;
        for (; spreads < 60; ++spreads) {
            for (PumpObject* body : {m_app->LeftPageBody, m_app->RightPageBody}) {
                const bool mine = body == m_app->LeftPageBody ? m_app->LeftSection == m_calls : m_app->RightSection == m_calls;
                if (!mine) continue;
                for (PumpObject* item : Items(body)) {
                    ++seen[(long)item->attributes->kindWords[1]];
                    PumpObject* box = BoxOf(item);
                    ASSERT_TRUE(box);
                    EXPECT_LE(box->attributes->rect.bottom, body->attributes->rect.bottom) << "a call stays on its page";
                }
            }
            // On to the next spread, until the book leaves the section.
            ASSERT_TRUE(BookTurnTo(m_window, 0, nullptr, 0, 1)) << UtilGetErrorCode();
            PumpPendingMessages();
            if (m_app->RightSection != m_calls && m_app->LeftSection != m_calls) break;
        }
        EXPECT_LT(laidAtFirst, m_state->computedPages) << "the first spread laid out only its own pages";
        const long total = BackIndexGetCount(m_calls->sectionTable, m_state->sortField);
        long shown = 0;
        for (const auto& s : seen) {
            EXPECT_EQ(s.second, 1) << "position " << s.first;
            ++shown;
        }
        long visible = total;
        if (layout & (int32_t)CALL_PREF_HIDE_COMPLETED) visible -= (total + 2) / 3;  // every third is completed
        EXPECT_EQ(shown, visible);
    }
}

// While the sort button's menu is up: the keys that pick its sixth order, "By number".
HWND g_menuOwner = nullptr;
void CALLBACK PickSixth(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND menu = FindWindowA("#32768", nullptr);
    for (int i = 0; i < 6; ++i) PostMessageA(menu ? menu : g_menuOwner, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(menu ? menu : g_menuOwner, WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(CallsOnScreen, AnOrderPickedFromTheSortButtonsMenuReSortsTheCalls) {
    ASSERT_NO_FATAL_FAILURE(AddCalls(20, 5));
    m_state->layout = (m_state->layout & ~(int32_t)CALL_PREF_GROUP_MASK) | (int32_t)CALL_PREF_GROUP_NONE;
    ASSERT_NO_FATAL_FAILURE(Show(1));
    PumpObject* button = m_state->leftHeader[0];
    ASSERT_TRUE(button);
    g_menuOwner = m_window;
    SetTimer(nullptr, 0, 200, PickSixth);
    PumpMsg click = PumpMsg();
    EXPECT_NE(PumpEventCountedRaise(m_window, PUMP_MSG_BUTTON_CLICK, 0, 0, button, &click), 0) << UtilGetErrorCode();
    PumpPendingMessages();
    EXPECT_EQ(m_state->sortField, CALL_FIELD_NUMBER);
    ASSERT_TRUE(m_state->leftHeader[0]) << "the bar is made again with the new order";
    MenuButtonData* data = RenderMenuButtonData(m_state->leftHeader[0]);
    ASSERT_TRUE(data && data->menu);
    EXPECT_TRUE(GetMenuState(data->menu, 3055, MF_BYCOMMAND) & MF_CHECKED);
}

}  // namespace
