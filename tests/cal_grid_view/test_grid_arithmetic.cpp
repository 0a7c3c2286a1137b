// The plain arithmetic of the views: the slot height from its font heights, the labels a day
// needs, the show-through band's height, a stored work day made usable, and where a dropped
// rectangle snaps to.
#include <gtest/gtest.h>

#include "sections/calendar/grid/cal_grid.h"

TEST(GridArithmetic, SlotHeightHoldsAnHourLabelAndIsEven) {
    const struct {
        int font48, labelHeight, slot, expected;
    } rows[] = {
        {9, 30, 30, 36},   // 13 x 2 = 26 < 30: b + 5 = 35, rounded up to even
        {9, 26, 30, 14},   // 26 fits: 13 rounded up
        {10, 20, 30, 14},  // 14 x 2 fits
        {12, 20, 60, 26},  // one slot per hour must hold the label: 25 -> 26
        {12, 15, 60, 16},
        {9, 30, 5, 14},    // twelve slots an hour hold it easily
    };
    for (const auto& r : rows)
        EXPECT_EQ(CalSlotHeightFromMetrics(r.font48, r.labelHeight, r.slot), r.expected)
            << "font 48 " << r.font48 << ", b " << r.labelHeight << ", slot " << r.slot;
}

TEST(GridArithmetic, ADayHasOneLabelPerSlotUpTo288) {
    const struct {
        int slot, labels;
    } rows[] = {{5, 288}, {10, 144}, {15, 96}, {20, 72}, {30, 48}, {60, 24}, {1, 288}, {90, 24}};
    for (const auto& r : rows) EXPECT_EQ(CalSlotLabelCount(r.slot), r.labels) << r.slot << " minutes";
}

TEST(GridArithmetic, BandsNeverTakeTheBarsRoom) {
    const int arrow = 16;
    const struct {
        int height, size, expected;
    } rows[] = {
        {400, 2500, 100},
        {400, 10000, 400 - 2 * arrow - 2},  // the most any size gives
        {400, 9500, 400 - 2 * arrow - 2},
        {400, 0, 0},
        {30, 2500, 0},  // too low for the two bars: no band
        {0, 2500, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CalBandHeight(r.height, r.size, arrow), r.expected) << r.height << " px at " << r.size;
}

TEST(GridArithmetic, AStoredWorkDayIsKeptInsideTheDayAndInOrder) {
    const struct {
        int start, end, expectedStart, expectedEnd;
    } rows[] = {
        {480, 1080, 480, 1080}, {-30, 600, 0, 600},     {500, 2000, 500, 1440},
        {700, 600, 700, 700},   {1500, 1600, 1440, 1440}, {-5, -1, 0, 0},
    };
    for (const auto& r : rows) {
        int start = r.start, end = r.end;
        CalClampWorkDay(&start, &end);
        EXPECT_EQ(start, r.expectedStart) << r.start << "-" << r.end;
        EXPECT_EQ(end, r.expectedEnd) << r.start << "-" << r.end;
    }
}

TEST(GridArithmetic, HalfASlotSnapsBackAndOnePixelMoreSnapsOn) {
    const int top = 100, slot = 12;
    const struct {
        int y, expected;
    } rows[] = {{106, 100}, {107, 112}, {100, 100}, {111, 112}, {94, 88}, {95, 100}};
    for (const auto& r : rows) EXPECT_EQ(CalSnapTop(r.y, top, slot), r.expected) << r.y;
}
