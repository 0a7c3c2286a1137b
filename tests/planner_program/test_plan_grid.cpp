// The Planner spread's grid on real pixels: weekday-aligned month rows, weekend columns by the
// user's first day of the week, alternating months, dithered days outside any month, the red
// mark of each month's first day, and the room the key box takes.
#include <gtest/gtest.h>

#include "clock.h"
#include "message_boxes.h"
#include "pixels.h"
#include "plan_program.h"
#include "render/stock.h"

namespace {

struct GridCase {
    RECT running;
    int columns, months, units;
    LONG width, height;
};

const GridCase kGrids[] = {
    {{0, 0, 370, 300}, 37, 3, 8, 37 * 9 + 1, 291},    // a whole number of columns loses one
    {{0, 0, 371, 291}, 37, 3, 8, 371, 291},           // exactly fits
    {{0, 0, 400, 290}, 37, 3, 8, 37 * 10 + 1, 267},   // one pixel short of the rows' pitch
    {{10, 20, 410, 620}, 37, 12, 4, 37 * 10 + 1, 588}, // a year: twelve rows of 48 pixels and one
};

// Monday first, Saturday and Sunday off, while alive.
class MondayFirst {
public:
    MondayFirst() {
        UtilGetDateSettings(&m_before);
        UtilDateSettings monday = m_before;
        monday.firstDay = 1;
        monday.weekendMask = (1 << 0) | (1 << 6);
        UtilSetDateSettings(&monday);
    }
    ~MondayFirst() { UtilSetDateSettings(&m_before); }

private:
    UtilDateSettings m_before;
};

POINT Middle(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

COLORREF Rgb(COLORREF c) { return c & 0xFFFFFF; }

}  // namespace

TEST(PlanGrid, TheGridIsWholeColumnsAndRowPitchesCentredInItsRoom) {
    for (const GridCase& c : kGrids) {
        RECT grid{};
        ASSERT_TRUE(PlanGridRect(c.running, c.columns, c.months, c.units, &grid));
        EXPECT_EQ(grid.right - grid.left, c.width) << c.running.right;
        EXPECT_EQ(grid.bottom - grid.top, c.height) << c.running.bottom;
        EXPECT_EQ(grid.left - c.running.left, (c.running.right - c.running.left - c.width) / 2);
        EXPECT_EQ(grid.top - c.running.top, (c.running.bottom - c.running.top - c.height) / 2);
    }
}

TEST_F(PlanInProgram, MonthRowsFollowTheWeekdaysAndTheGridPaintsWeekendsMonthsAndFirstDays) {
    TesFixedClock clock(TesAt(2024, 1, 10, 9));
    TesScriptedMessageBoxes boxes;
    MondayFirst monday;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    ASSERT_EQ(GoTo(TesAt(2024, 1, 15)), PUMP_HANDLED);
    std::vector<PumpObject*> grids = Objects(PLAN_OBJ_GRID), rows = Objects(PLAN_OBJ_MONTH_ROW);
    ASSERT_EQ(grids.size(), 1u);
    ASSERT_EQ(rows.size(), 3u);
    PumpObject* grid = grids[0];
    const RECT g = grid->attributes->rect;
    const int w = (g.right - g.left) / 37;
    // 1 January 2024 is a Monday: column 0. February starts on a Thursday: column 3.
    EXPECT_EQ(rows[0]->attributes->rect.left, g.left);
    EXPECT_EQ(rows[1]->attributes->rect.left, g.left + 3 * w);
    EXPECT_EQ(rows[1]->attributes->rect.right, g.left + 3 * w + 29 * w + 1);

    RECT client{};
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom);
    ASSERT_TRUE(grid->paint(m_window, canvas.Dc(), grid, grid->attributes));
    LOGBRUSH even{};
    ASSERT_TRUE(GetObjectA(BookGetStockObject(m_window, 28, 0), sizeof even, &even));
    const LONG jan = Middle(rows[0]->attributes->rect).y, feb = Middle(rows[1]->attributes->rect).y;
    auto column = [&](int i) { return g.left + i * w + w / 2; };
    // Saturday and Sunday are the last two of each week; the weekdays keep the month's colour.
    for (int week = 0; week < 4; ++week) {
        EXPECT_EQ(canvas.Pixel(column(week * 7 + 5), jan), RGB(192, 192, 192)) << week;
        EXPECT_EQ(canvas.Pixel(column(week * 7 + 6), jan), RGB(192, 192, 192)) << week;
        EXPECT_EQ(canvas.Pixel(column(week * 7 + 1), jan), RGB(255, 255, 255)) << week;
        EXPECT_EQ(canvas.Pixel(column(week * 7 + 4), feb), Rgb(even.lbColor)) << week;
    }
    EXPECT_NE(Rgb(even.lbColor), RGB(255, 255, 255)) << "February stands out from January";
    // Before February's first day the cells belong to no month: dithered grey and white.
    RECT before = {g.left + 2, rows[1]->attributes->rect.top + 3, g.left + 3 * w - 2,
                   rows[1]->attributes->rect.bottom - 3};
    EXPECT_GT(canvas.CountColour(RGB(192, 192, 192), before), 10);
    EXPECT_GT(canvas.CountColour(RGB(255, 255, 255), before), 10);
    // Each month's first day is marked by a red triangle in its corner.
    for (PumpObject* row : rows) {
        const RECT& r = row->attributes->rect;
        RECT corner = {r.left + 1, r.top + 1, r.left + w / 2, r.top + w / 2};
        EXPECT_GT(canvas.CountColour(RGB(255, 0, 0), corner), 0) << row->attributes->id;
    }

    // December 2024 starts on a Sunday and has 31 days: its row ends in the last column.
    ASSERT_EQ(GoTo(TesAt(2024, 12, 1)), PUMP_HANDLED);
    rows = Objects(PLAN_OBJ_MONTH_ROW);
    ASSERT_EQ(rows.size(), 3u);
    const RECT g2 = Objects(PLAN_OBJ_GRID)[0]->attributes->rect;
    const int w2 = (g2.right - g2.left) / 37;
    EXPECT_EQ(rows[2]->attributes->rect.left, g2.left + 6 * w2);
    EXPECT_EQ(rows[2]->attributes->rect.right, g2.left + 37 * w2 + 1);

    // Without the key box preference neither the box nor the status line is made.
    const LONG withBox = g2.bottom;
    m_state->preferences &= ~PLAN_PREF_KEY_BOX;
    ASSERT_EQ(GoTo(TesAt(2024, 4, 1)), PUMP_HANDLED);
    EXPECT_TRUE(Objects(PLAN_OBJ_KEY_BOX).empty());
    EXPECT_TRUE(Objects(PLAN_OBJ_STATUS).empty());
    EXPECT_GT(Objects(PLAN_OBJ_GRID)[0]->attributes->rect.bottom, withBox) << "the grid takes the room";
}

TEST_F(PlanInProgram, AYearSpreadHasTwelveRowsEverySecondOneShadedFromFebruary) {
    TesFixedClock clock(TesAt(2024, 1, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_YEAR));
    ASSERT_EQ(GoTo(TesAt(2024, 6, 15)), PUMP_HANDLED);
    EXPECT_EQ(m_state->shownPage, (2024 - 1801) * 2);
    std::vector<PumpObject*> rows = Objects(PLAN_OBJ_MONTH_ROW);
    ASSERT_EQ(rows.size(), 12u);
    PumpObject* grid = Objects(PLAN_OBJ_GRID)[0];
    RECT client{};
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom);
    ASSERT_TRUE(grid->paint(m_window, canvas.Dc(), grid, grid->attributes));
    LOGBRUSH even{};
    ASSERT_TRUE(GetObjectA(BookGetStockObject(m_window, 28, 0), sizeof even, &even));
    for (size_t i = 0; i < rows.size(); ++i) {
        // A weekday of the month's second week, away from the column lines.
        PumpObject* cell = rows[i]->firstChild;
        for (int n = 0; n < 9 && cell; ++n) cell = cell->next;
        ASSERT_TRUE(cell);
        const TesDateTime day = PlanIdDate(cell->attributes->id);
        int weekday = 0;
        UtilGetDayOfWeek(&day, &weekday, 0);
        if (UtilIsWeekendDay(weekday)) cell = cell->next->next;
        const RECT& r = cell->attributes->rect;
        const COLORREF pixel = canvas.Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        if (i % 2 == 1) EXPECT_EQ(pixel, Rgb(even.lbColor)) << "month " << i + 1;
        else EXPECT_NE(pixel, Rgb(even.lbColor)) << "month " << i + 1;
    }
}

// The book paints a part of the window into a buffer whose origin is that part's corner (as
// after a dialog over the spread closes): the weekend columns land where a whole paint puts them.
TEST_F(PlanInProgram, AGridPaintedIntoABufferOfPartOfTheWindowMatchesTheWholePaint) {
    TesFixedClock clock(TesAt(2024, 1, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    ASSERT_EQ(GoTo(TesAt(2024, 1, 15)), PUMP_HANDLED);
    std::vector<PumpObject*> grids = Objects(PLAN_OBJ_GRID);
    ASSERT_EQ(grids.size(), 1u);
    PumpObject* grid = grids[0];
    const RECT g = grid->attributes->rect;
    RECT client{};
    GetClientRect(m_window, &client);
    TesCanvas whole(client.right, client.bottom);
    ASSERT_TRUE(grid->paint(m_window, whole.Dc(), grid, grid->attributes));

    const POINT corner = {g.left + (g.right - g.left) / 3, g.top + (g.bottom - g.top) / 4};
    const RECT part = {corner.x, corner.y, g.right, g.bottom};
    TesCanvas buffer(part.right - part.left, part.bottom - part.top);
    SetWindowOrgEx(buffer.Dc(), corner.x, corner.y, nullptr);
    IntersectClipRect(buffer.Dc(), part.left, part.top, part.right, part.bottom);
    ASSERT_TRUE(grid->paint(m_window, buffer.Dc(), grid, grid->attributes));
    int differ = 0, grey = 0;
    for (LONG y = part.top; y < part.bottom; ++y)
        for (LONG x = part.left; x < part.right; ++x) {
            const COLORREF want = whole.Pixel(x, y);
            if (want == RGB(192, 192, 192)) ++grey;
            if (buffer.Pixel(x - corner.x, y - corner.y) != want) ++differ;
        }
    EXPECT_GT(grey, 100) << "the part holds weekend columns";
    EXPECT_EQ(differ, 0);
}
