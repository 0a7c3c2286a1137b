// The lane pass over the boxes of one column: overlapping appointments side by side, cut
// back to their right neighbour, and boxes that share no time left whole.
#include <gtest/gtest.h>

#include <vector>

#include "sections/calendar/grid/cal_grid.h"

namespace {

// 30-minute slots of 20 pixels from 00:00: the row of a time, the bottom one pixel lower.
RECT Box(int fromHour, int fromMinute, int toHour, int toMinute, LONG left, LONG right) {
    // Multiplying before dividing keeps times inside a slot exact: 09:15 is 555 x 20 / 30 = 370. A
    // box that ends at 10:00 has its bottom at 401 and one that starts then has its top at 400, so
    // neighbours in time share one pixel row.
    LONG top = (fromHour * 60 + fromMinute) * 20 / 30, bottom = (toHour * 60 + toMinute) * 20 / 30 + 1;
    return {left, top, right, bottom};
}

struct Expected {
    int lane;
    LONG left, right;
};

struct LaneCase {
    const char* name;
    int basis;
    std::vector<RECT> boxes;
    std::vector<Expected> expected;  // by input position
};

TEST(CalGridLanes, OverlappingBoxesShareTheColumnInLanes) {
    // In the first case 9-10 is placed first and takes lane 0. 9-11 overlaps it and takes lane 1,
    // and 10-12 only touches 9-10, so it can use lane 0 again. Two lanes on 100 pixels divide at
    // 50: lane 0 ends there and lane 1 starts at 51, which leaves the gap.
    const LaneCase cases[] = {
        {"9-11, 9-10, 10-12: shorter first, the third below the first, both cut at the second", 100,
         {Box(9, 0, 11, 0, 0, 100), Box(9, 0, 10, 0, 0, 100), Box(10, 0, 12, 0, 0, 100)},
         {{1, 51, 100}, {0, 0, 50}, {0, 0, 50}}},
        {"three at once on a basis of 101: 33 each, the remainder to lanes 1 and 2, 1-pixel gaps", 101,
         {Box(9, 0, 11, 0, 0, 101), Box(9, 0, 11, 0, 0, 101), Box(9, 0, 11, 0, 0, 101)},
         {{0, 0, 34}, {1, 35, 68}, {2, 69, 101}}},
        {"touching boxes do not overlap", 100, {Box(9, 0, 10, 0, 0, 100), Box(10, 0, 11, 0, 0, 100)},
         {{0, 0, 100}, {0, 0, 100}}},
        {"a box that shares no time keeps the column's width", 100,
         {Box(9, 0, 10, 0, 0, 100), Box(9, 0, 10, 30, 0, 100), Box(14, 0, 15, 0, 0, 100)},
         {{0, 0, 50}, {1, 51, 100}, {0, 0, 100}}},
        {"sharing one pixel row is no overlap, two are: the third goes beside the first two", 100,
         {Box(9, 0, 10, 0, 0, 100), RECT{0, 400, 100, 420}, RECT{0, 399, 100, 420}},
         {{0, 0, 50}, {0, 0, 50}, {1, 51, 100}}},
    };
    for (const LaneCase& c : cases) {
        // The tags serve only as identities: each box points at the tag of its input position. The
        // vector gets its full size at once, so these addresses stay valid.
        std::vector<PumpObject> tags(c.boxes.size());
        std::vector<CalLaneBox> boxes;
        for (size_t i = 0; i < c.boxes.size(); ++i) boxes.push_back({-1, &tags[i], c.boxes[i], 0, FALSE});
        CalLanePass(boxes.data(), (int)boxes.size(), c.basis);
        for (const CalLaneBox& box : boxes) {
            // The pass sorts the array in place, so a box's index no longer tells which case it
            // came from. The distance of its tag from the first one does.
            size_t i = (size_t)(box.object - tags.data());
            const Expected& e = c.expected[i];
            EXPECT_EQ(box.rect.left, e.left) << c.name << ", box " << i;
            EXPECT_EQ(box.rect.right, e.right) << c.name << ", box " << i;
            EXPECT_EQ(box.rect.top, c.boxes[i].top) << c.name << ", box " << i;
            EXPECT_EQ(box.rect.bottom, c.boxes[i].bottom) << c.name << ", box " << i;
            // A box that still has the -1 it went in with was given no lane; its edges are checked
            // all the same.
            if (box.lane != -1) {
                EXPECT_EQ(box.lane, e.lane) << c.name << ", box " << i;
            }
        }
    }
}

// 101 over 3 is 33 with 2 left over, so lanes 0 and 1 are 34 wide and the offsets are 0, 34 and
// 68. 7 over 4 is 1 with 3 left over, which puts lane 3 at 3 + 3 = 6.
TEST(CalGridLanes, LaneOffsetsHandTheRemainderToTheFirstLanes) {
    const struct {
        int basis, lanes, lane, offset;
    } rows[] = {{101, 3, 0, 0}, {101, 3, 1, 34}, {101, 3, 2, 68}, {100, 2, 1, 50}, {7, 4, 3, 6}, {50, 1, 0, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(CalLaneOffset(r.basis, r.lanes, r.lane), r.offset) << r.basis << "/" << r.lanes << " lane " << r.lane;
}

// Bottoms are exclusive. With a ending at 20, a b that starts at 19 shares row 19 alone, and one
// that starts at 18 shares two rows. This lets the extra bottom pixel of touching appointments
// pass without counting as an overlap.
TEST(CalGridLanes, TimeOverlapNeedsTwoSharedPixels) {
    const struct {
        RECT a, b;
        bool overlap;
    } rows[] = {
        {{0, 10, 5, 20}, {0, 19, 5, 30}, false},  // b starts on a's last row
        {{0, 10, 5, 20}, {0, 18, 5, 30}, true},
        {{0, 18, 5, 30}, {0, 10, 5, 20}, true},   // either order
        {{0, 10, 5, 11}, {0, 10, 5, 20}, true},   // equal tops, however short
        {{0, 10, 5, 20}, {0, 30, 5, 40}, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CalBoxesOverlapInTime(&r.a, &r.b) != 0, r.overlap) << r.a.top << "-" << r.a.bottom << " and "
                                                                       << r.b.top << "-" << r.b.bottom;
    // Sideways the right edge counts as part of the box, unlike the bottom edge in the time test,
    // so a shared edge at 10 is already an overlap.
    RECT left = {0, 0, 10, 5}, touching = {10, 0, 20, 5}, apart = {11, 0, 20, 5};
    EXPECT_TRUE(CalBoxesOverlapSideways(&left, &touching)) << "closed ranges share pixel 10";
    EXPECT_FALSE(CalBoxesOverlapSideways(&left, &apart));
}

}  // namespace
