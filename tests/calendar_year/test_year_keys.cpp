// Moving the focus over a year spread with the keys: by day, week and month, across the
// page gap, and staying put where the target lies on the other page or in another year.
#include <gtest/gtest.h>

#include <string>

#include "book/book_handlers.h"
#include "pages_fixture.h"
#include "sections/calendar/year/year_view.h"

namespace {

// A day, or a month's heading (day 0).
struct Spot {
    int month;
    int day;
};

// Writes a spot as month/day for failure messages; a heading shows day 0, so March's heading
// prints as "3/0".
std::string Name(Spot s) { return std::to_string(s.month) + "/" + std::to_string(s.day); }

class YearViewKeys : public CalendarOnScreen {
protected:
    void SetUp() override {
        CalendarOnScreen::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so this check stops
        // before m_calendar is used half set up.
        if (HasFatalFailure()) return;
        SectionInstance* year = CalYearViewOf(m_calendar);
        ASSERT_TRUE(year);
        ASSERT_TRUE(BookTurnTo(m_window, 4104, year, CalYearPageOfYear(2025), 1)) << UtilGetErrorCode();
        PumpPending();
    }
    PumpObject* Month(int month) const {
        // January to June are on the left page and July to December on the right, so both sides
        // are searched.
        for (int side : {0, 1})
            if (PumpObject* block = Find(Area(side), CAL_YEAR_CLASS_MONTH, CAL_YEAR_ID_BASE + (UINT)month)) return block;
        return nullptr;
    }
    // Day ids start from the same base in each block, so the month block must be found first; day
    // 0 gives the bare base, the heading.
    PumpObject* At(Spot s) const {
        PumpObject* block = Month(s.month);
        return block ? PumpGetChildObjectFromID(m_window, block, CAL_YEAR_ID_BASE + (UINT)s.day) : nullptr;
    }
    // The object the focused object answers for a navigation code, as the book asks.
    PumpObject* Navigate(PumpObject* from, int code, int* answer) {
        // Two results come back: the raise's own answer says whether the code was handled, while
        // msg.result carries the object to focus.
        PumpMsg msg = PumpMsg();
        *answer = PumpEventCountedRaise(m_window, PUMP_MSG_NAVIGATE, (WPARAM)code, 0, from, &msg);
        return (PumpObject*)msg.result;
    }
};

}  // namespace

TEST_F(YearViewKeys, EachCodeMovesByDayWeekOrMonthAndStaysAtThePageOrYearEdge) {
    struct Row {
        Spot from;
        int code;
        Spot to;   // {0, 0}: stays
    };
    // Blocks stand two across and three down, so a week's step past a month's edge lands in the
    // block above or below, in the same weekday column: from Monday 3 March up to Monday 27
    // January, and from Saturday 29 March down to Saturday 3 May. July and August head their page
    // and May and June end theirs, so those moves stay. Day steps count the heading as a stop: 31
    // January leads to 2/0 and 1 March back to 3/0.
    const Row rows[] = {
        {{3, 15}, 0, {1, 0}},   {{3, 15}, 8, {1, 0}},   {{3, 15}, 1, {12, 31}}, {{3, 15}, 9, {12, 0}},
        {{3, 15}, 4, {3, 8}},  {{6, 20}, 5, {6, 27}},   {{3, 3}, 4, {1, 27}},   {{7, 3}, 4, {0, 0}},    {{8, 5}, 4, {0, 0}}  ,
        {{1, 3}, 4, {0, 0}},    {{3, 29}, 5, {5, 3}},   {{5, 29}, 5, {0, 0}},   {{6, 27}, 5, {0, 0}},
        {{12, 31}, 5, {0, 0}},  {{1, 31}, 6, {2, 0}},   {{3, 15}, 6, {3, 16}},  {{12, 31}, 6, {0, 0}},
        {{3, 1}, 7, {3, 0}},    {{3, 15}, 7, {3, 14}},  {{3, 15}, 10, {3, 0}},  {{3, 15}, 11, {4, 0}},
        {{3, 15}, 13, {0, 0}},  {{3, 15}, 14, {0, 0}},
        // On a heading.
        {{3, 0}, 4, {2, 28}},   {{7, 0}, 4, {0, 0}},    {{8, 0}, 4, {0, 0}},    {{3, 0}, 5, {3, 1}},
        {{3, 0}, 6, {3, 1}},    {{3, 0}, 7, {2, 28}},   {{3, 0}, 10, {2, 0}},   {{1, 0}, 10, {0, 0}},
        {{3, 0}, 11, {4, 0}},   {{12, 0}, 11, {0, 0}},  {{12, 0}, 0, {1, 0}},
    };
    for (const Row& r : rows) {
        PumpObject* from = At(r.from);
        ASSERT_TRUE(from) << Name(r.from);
        int answer = 0;
        PumpObject* to = Navigate(from, r.code, &answer);
        // A move that is blocked still has to be answered; staying put is a result, not a failure.
        EXPECT_NE(answer, 0) << Name(r.from) << " code " << r.code;
        PumpObject* expected = r.to.month ? At(r.to) : from;
        ASSERT_TRUE(expected) << Name(r.to);
        EXPECT_EQ(to, expected) << Name(r.from) << " code " << r.code << " should reach " << Name(r.to);
    }
    // Starts at 1 so that the 0 expected below must come from the raise itself.
    int answer = 1;
    Navigate(At({3, 15}), 12, &answer);
    EXPECT_EQ(answer, 0) << "an unknown code fails";
    UtilClearError();
}

TEST_F(YearViewKeys, LeftAndRightScanAlongTheRowAndCrossThePageGap) {
    int answer = 0;
    EXPECT_EQ(Navigate(At({3, 12}), 3, &answer), At({3, 13})) << "mid-week in March 2025";
    EXPECT_EQ(Navigate(At({3, 13}), 2, &answer), At({3, 12}));
    PumpObject* june30 = At({6, 30});
    PumpObject* next = Navigate(june30, 3, &answer);
    ASSERT_TRUE(next);
    ASSERT_NE(next, june30);
    bool onRight = false;
    // Climbs the parents, since the object reached may sit at some depth inside the right page's
    // area.
    for (PumpObject* walk = next; walk; walk = walk->parent)
        if (walk == Area(1)) onRight = true;
    EXPECT_TRUE(onRight) << "right of June's last day lies the right page";
    // Takes the pixel line just below June 30's top edge and asks that the neighbour's rectangle
    // covers it, so slightly different tops still count as one line.
    EXPECT_EQ(next->attributes->rect.top <= june30->attributes->rect.top + 1 &&
                  next->attributes->rect.bottom > june30->attributes->rect.top + 1,
              true)
        << "on the same line";
}

TEST_F(YearViewKeys, TheDownKeyMovesTheFocusAWeekOnTheRealWindow) {
    ASSERT_TRUE(BookFocusObject(m_window, At({3, 15})));
    // Posted keys go through the message loop and the window's own key handling, which Navigate
    // bypasses; 15 plus 7 gives the 22nd.
    PostMessageA(m_window, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(m_window, WM_KEYUP, VK_DOWN, 0);
    PumpPending();
    const PumpFocusState* focus = PumpGetFocusState(m_window);
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->focused, At({3, 22}));
}
