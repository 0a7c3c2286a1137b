// The arithmetic of the day page's pane area: the percentages a build uses, the rectangles of
// a 600-pixel container, and the percentages a dropped splitter leaves.
#include <gtest/gtest.h>

#include "sections/calendar/grid/grid_panes.h"

namespace {

TEST(CalPaneLayout, StoredPercentagesBecomeDefaultsAndStayAtNinetyTogether) {
    const struct {
        BOOL todoShown, callsShown;
        uint16_t todo, calls;
        uint16_t wantTodo, wantCalls;
    } kRows[] = {
        {TRUE, TRUE, 0, 0, 40, 30},   {TRUE, FALSE, 0, 0, 50, 0},   {FALSE, TRUE, 0, 0, 0, 50},
        {TRUE, TRUE, 70, 40, 50, 20}, {TRUE, TRUE, 60, 40, 50, 30}, {TRUE, FALSE, 95, 0, 90, 0},
        {TRUE, TRUE, 85, 15, 75, 10}, {FALSE, FALSE, 40, 30, 0, 0}, {TRUE, TRUE, 45, 45, 45, 45},
    };
    for (const auto& row : kRows) {
        uint16_t todo = row.todo, calls = row.calls;
        CalPaneChoosePercents(row.todoShown, row.callsShown, &todo, &calls);
        EXPECT_EQ(todo, row.wantTodo) << row.todo << "/" << row.calls;
        EXPECT_EQ(calls, row.wantCalls) << row.todo << "/" << row.calls;
    }
}

// A 600-pixel container (596 inside its margins): 40 % and 30 % put the first splitter's
// bottom at 240 and the second's at 418; without panes the clip area takes it all.
TEST(CalPaneLayout, TheRectanglesOfASixHundredPixelContainer) {
    const RECT container = {10, 0, 310, 600};
    const struct {
        uint16_t todo, calls;
        RECT todoRect, todoSplitter, callsRect, callsSplitter, clip;
    } kRows[] = {
        {40, 30, {10, 2, 310, 233}, {10, 233, 310, 240}, {10, 239, 310, 411}, {10, 411, 310, 418}, {10, 417, 310, 598}},
        {50, 0, {10, 2, 310, 293}, {10, 293, 310, 300}, {}, {}, {10, 299, 310, 598}},
        {0, 50, {}, {}, {10, 2, 310, 293}, {10, 293, 310, 300}, {10, 299, 310, 598}},
        {0, 0, {}, {}, {}, {}, {10, 2, 310, 598}},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(std::to_string(row.todo) + "/" + std::to_string(row.calls));
        CalPaneRects r;
        CalPaneSplitRects(container, row.todo, row.calls, &r);
        EXPECT_TRUE(EqualRect(&r.todo, &row.todoRect)) << r.todo.top << "-" << r.todo.bottom;
        EXPECT_TRUE(EqualRect(&r.todoSplitter, &row.todoSplitter)) << r.todoSplitter.top;
        EXPECT_TRUE(EqualRect(&r.calls, &row.callsRect)) << r.calls.top << "-" << r.calls.bottom;
        EXPECT_TRUE(EqualRect(&r.callsSplitter, &row.callsSplitter)) << r.callsSplitter.top;
        EXPECT_TRUE(EqualRect(&r.clip, &row.clip)) << r.clip.top << "-" << r.clip.bottom;
    }
}

// A dropped splitter (y its bottom edge): each pane stays at its minimum or above, every share
// the nearest whole percentage; when the clip area would fall under its own, the excess comes
// from the pane not at its minimum, else half from each.
TEST(CalPaneLayout, ADroppedSplitterKeepsTheMinimumsAndSqueezesThePaneThatCanGive) {
    const struct {
        const char* what;
        BOOL todoSplitter;
        int y;
        uint16_t todo, calls;
        int callsTop, callsBottom, clipMinimum;
        uint16_t wantTodo, wantCalls;
        BOOL todoAtMin, callsAtMin, squeezed;
    } kRows[] = {
        // 118 pixels under the bar of 596 are 19.8 %: 20.
        {"no squeeze", TRUE, 300, 40, 30, 240, 418, 40, 50, 20, FALSE, FALSE, FALSE},
        {"half from each", TRUE, 300, 40, 30, 240, 418, 200, 48, 18, FALSE, FALSE, TRUE},
        {"from To Do, Calls at its minimum", FALSE, 250, 70, 20, 420, 540, 200, 59, 7, FALSE, TRUE, TRUE},
        // The To Do pane's 40 pixels, its bar counted in, are 6.7 %: 7.
        {"from Calls, To Do at its minimum", TRUE, 10, 40, 50, 240, 578, 200, 7, 59, TRUE, FALSE, TRUE},
        // A bar let go where the layout put it gives back the shares it was built from.
        {"where it stood", TRUE, 240, 40, 30, 240, 418, 40, 40, 30, FALSE, FALSE, FALSE},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        CalPaneSplit split = {};
        split.container = {0, 0, 300, 600};
        split.todoShown = split.callsShown = TRUE;
        split.todoTop = 2;
        split.callsTop = row.callsTop;
        split.callsSplitterBottom = row.callsBottom;
        split.todoMinimum = split.callsMinimum = 40;
        split.clipMinimum = row.clipMinimum;
        uint16_t todo = row.todo, calls = row.calls;
        CalPaneSplitToPercent(&split, row.todoSplitter, row.y, &todo, &calls);
        EXPECT_EQ(todo, row.wantTodo);
        EXPECT_EQ(calls, row.wantCalls);
        EXPECT_EQ(split.todoAtMinimum, row.todoAtMin);
        EXPECT_EQ(split.callsAtMinimum, row.callsAtMin);
        EXPECT_EQ(split.clipSqueezed, row.squeezed);
    }
}

}  // namespace
