// The Planner's events shown through in a Calendar: banners on the Calendar's days, and the
// day cache of a range that keeps events running on past it and widens without losing days.
#include <gtest/gtest.h>

#include "app/framework/pump_private.h"
#include "book/edge_tabs.h"
#include "clock.h"
#include "message_boxes.h"
#include "plan_program.h"
#include "sections/calendar/pages/cal_pages.h"
#include "start_fixture.h"

namespace {

SectionInstance* FindCalendar(AppData* app) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == 256 && !s->leafWord) return s;
    return nullptr;
}

int CountBanners(PumpObject* parent, BackRecord record) {
    int n = 0;
    for (PumpObject* c = parent ? parent->firstChild : nullptr; c; c = c->next) {
        if (PumpIsObjectRemoved(c)) continue;
        if (c->attributes->type == PLAN_OBJ_BANNER && PumpSameEntry(c->attributes->entry, (uintptr_t)record)) ++n;
        n += CountBanners(c, record);
    }
    return n;
}

int ListLength(const PlanSectionState* state, int index) {
    int n = 0;
    for (PlanDayNode* node = state->dayLists[index]; node; node = node->next) ++n;
    return n;
}

int RowOf(BackRecord record) {
    const void* v = BackFieldGet(record, PLAN_F_ROW, nullptr);
    return v ? *(const int16_t*)v : -1;
}

}  // namespace

TEST_F(PlanInProgram, ALongEventShowsAsABannerOnTheCalendarsDaysInsideAndBeyondTheCachedRange) {
    TesFixedClock clock(TesAt(2024, 5, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    SectionInstance* calendar = FindCalendar(m_app);
    ASSERT_TRUE(calendar);
    BackRecord longOne = AddEvent(TesAt(2024, 4, 20), TesAt(2025, 2, 10), 2, 3, 1, "Long");
    EdgeTabGoToDate go{calendar, TesAt(2024, 5, 15), 0};
    PumpRaiseEventEvent(m_window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&go, nullptr, nullptr);
    PumpPendingMessages();
    EXPECT_GT(CountBanners(PumpGetRecord(m_window)->root, longOne), 0);
    // A day of next year, far from the first page's range.
    go.date = TesAt(2025, 1, 20);
    PumpRaiseEventEvent(m_window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&go, nullptr, nullptr);
    PumpPendingMessages();
    EXPECT_GT(CountBanners(PumpGetRecord(m_window)->root, longOne), 0);
    BackRecClose(longOne, 0);
}

TEST_F(PlanInProgram, TheDayCacheKeepsEventsPastItsRangeInRowOrderAndWidensWithoutLosingDays) {
    TesFixedClock clock(TesAt(2024, 5, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    BackRecord longOne = AddEvent(TesAt(2024, 1, 20), TesAt(2025, 2, 10), 3, 3, 1, "Long");
    BackRecord rowOne = AddEvent(TesAt(2024, 2, 10), TesAt(2024, 2, 12), 1, 1, 2, "Row one");
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_planner};
    auto range = [&](const TesDateTime& first, const TesDateTime& last) {
        CalShowThruRequest request{};
        request.source = m_planner;
        request.start = first;
        request.end = last;
        PumpMsg msg = {};
        msg.window = m_window;
        msg.lParam = (LPARAM)&request;
        return PlanOnShowThroughRange(&msg, words);
    };
    ASSERT_EQ(range(TesAt(2024, 3, 1), TesAt(2024, 3, 31)), PUMP_CONTINUE);
    ASSERT_TRUE(m_state->dayLists);
    EXPECT_EQ(m_state->cacheDays, 31);
    for (int i = 0; i < 31; ++i) EXPECT_EQ(ListLength(m_state, i), 1) << "the event ending next year, day " << i;
    // February before March: the cache widens to both, March's lists kept.
    ASSERT_EQ(range(TesAt(2024, 2, 1), TesAt(2024, 2, 29)), PUMP_CONTINUE);
    EXPECT_EQ(m_state->cacheDays, 29 + 31);
    EXPECT_EQ(ListLength(m_state, 29 + 30), 1);
    ASSERT_EQ(ListLength(m_state, 10), 2) << "10 February";
    EXPECT_EQ(RowOf(m_state->dayLists[10]->record), 1) << "row 1 before row 3";
    EXPECT_EQ(RowOf(m_state->dayLists[10]->next->record), 3);
    uintptr_t release[2] = {(uintptr_t)m_planner, (uintptr_t)m_planner};
    PumpMsg msg = {};
    msg.window = m_window;
    msg.lParam = (LPARAM)release;
    EXPECT_EQ(PlanOnShowThroughRelease(&msg, words), PUMP_CONTINUE);
    EXPECT_FALSE(m_state->dayLists);
    BackRecClose(longOne, 0);
    BackRecClose(rowOne, 0);
}
