// The running program's Planner spread: going to a date builds the quarter of its month rows
// with day cells, the key box and the status line, and the event bars cut per month row.
#include <gtest/gtest.h>

#include "clock.h"
#include "message_boxes.h"
#include "pixels.h"
#include "plan_program.h"

namespace {

DWORD SegmentBits(const PumpObject* bar) { return bar->attributes->flags & 0xC07; }


}  // namespace

TEST_F(PlanInProgram, AQuarterSpreadShowsItsMonthRowsDaysKeyAndBarsCutPerMonth) {
    TesFixedClock clock(TesAt(2024, 1, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    ASSERT_TRUE(m_state);
    EXPECT_EQ(m_planner->pageCount, 2400);
    BackRecord across = AddEvent(TesAt(2024, 1, 30, 9), TesAt(2024, 3, 2, 17), 2, 3, 1, "Across");
    BackRecord odd = AddEvent(TesAt(2024, 2, 12), TesAt(2024, 2, 13), 5, 20, 2, "Odd kind");
    ASSERT_EQ(GoTo(TesAt(2024, 1, 15)), PUMP_HANDLED) << UtilGetErrorCode();
    EXPECT_EQ(m_state->shownPage, (2024 - 1801) * 8);

    // Three month rows; February of a leap year has 29 days.
    std::vector<PumpObject*> rows = Objects(PLAN_OBJ_MONTH_ROW);
    ASSERT_EQ(rows.size(), 3u);
    int days = 0;
    for (PumpObject* c = rows[1]->firstChild; c; c = c->next) days += c->attributes->type == PLAN_OBJ_DAY;
    EXPECT_EQ(days, 29);
    EXPECT_EQ(Objects(PLAN_OBJ_KEY_BOX).size(), 1u);
    EXPECT_EQ(Objects(PLAN_OBJ_KEY_ENTRY).size(), 15u);
    EXPECT_EQ(Objects(PLAN_OBJ_STATUS).size(), 1u);

    // 30 January to 2 March: three segments, borders and resize edges at the ends, icons last.
    std::vector<PumpObject*> bars = Objects(PLAN_OBJ_BAR);
    std::vector<PumpObject*> segments = PlanBarsOf(bars, across);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(SegmentBits(segments[0]), 0x802u);
    EXPECT_EQ(SegmentBits(segments[1]), 0x1u);
    EXPECT_EQ(SegmentBits(segments[2]), 0x405u);
    EXPECT_EQ(PlanIconObjects(segments[0]) + PlanIconObjects(segments[1]), 0);
    EXPECT_EQ(PlanIconObjects(segments[2]), 1);
    EXPECT_EQ(segments[0]->attributes->rect.left, Cell(TesAt(2024, 1, 30))->attributes->rect.left);
    EXPECT_EQ(segments[2]->attributes->rect.right, Cell(TesAt(2024, 3, 2))->attributes->rect.right);

    // A stored kind outside the key paints in the last kind's colour, black.
    std::vector<PumpObject*> oddBars = PlanBarsOf(bars, odd);
    ASSERT_EQ(oddBars.size(), 1u);
    EXPECT_EQ(oddBars[0]->attributes->id, 14u);
    RECT client{};
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom);
    ASSERT_TRUE(oddBars[0]->paint(m_window, canvas.Dc(), oddBars[0], oddBars[0]->attributes));
    RECT inside = oddBars[0]->attributes->rect;
    InflateRect(&inside, -1, -1);
    EXPECT_EQ(canvas.CountColour(RGB(0, 0, 0), inside), (inside.right - inside.left) * (inside.bottom - inside.top));

    BackRecClose(across, 0);
    BackRecClose(odd, 0);
}

// Placing an event takes the one reference it is handed: a segment on the spread keeps it,
// and an event that makes no segment (off the spread) gives it back at once, so the record
// does not outlive the spread.
TEST_F(PlanInProgram, PlacingAnEventKeepsTheReferenceItIsHandedOnlyInASegment) {
    TesFixedClock clock(TesAt(2024, 5, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    std::vector<PumpObject*> grids = Objects(PLAN_OBJ_GRID), layers = Objects(PLAN_OBJ_BARS_LAYER);
    ASSERT_EQ(grids.size(), 1u);
    ASSERT_EQ(layers.size(), 1u);
    const struct {
        const char* what;
        TesDateTime start, end;
        bool kept;
    } kCases[] = {
        {"after the spread", TesAt(2024, 7, 2), TesAt(2024, 7, 5), false},
        {"before the spread", TesAt(2024, 3, 1), TesAt(2024, 3, 3), false},
        {"on the spread", TesAt(2024, 5, 6), TesAt(2024, 5, 8), true},
    };
    const int16_t row = 2, kind = 4;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        BackRecord r = BackRecCreate(m_planner->sectionTable);
        ASSERT_GT(r, 0);
        EXPECT_TRUE(BackFieldSet(r, PLAN_F_START, &c.start, 1));
        EXPECT_TRUE(BackFieldSet(r, PLAN_F_END, &c.end, 1));
        EXPECT_TRUE(BackFieldSet(r, PLAN_F_ROW, &row, 1));
        EXPECT_TRUE(BackFieldSet(r, PLAN_F_KEY_ID, &kind, 1));
        BackRecAddRef(r);  // the one handed to the placing; the test keeps the other
        EXPECT_EQ(PlanPlaceEvent(m_window, m_planner, layers[0], grids[0], r), 1);
        UtilClearError();
        BackRecClose(r, 0);
        UtilTrap stale(1);
        BackFieldGet(r, PLAN_F_START, nullptr);
        EXPECT_EQ(stale.Hits() == 0, c.kept) << "the record is held only by a segment made for it";
        UtilClearError();
    }
}
