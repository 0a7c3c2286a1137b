// The arithmetic of the strips without a window: stacking tabs between header and footer,
// the margin a click must clear, the binder zone, the shades and a label's box.
#include <gtest/gtest.h>

#include <vector>

#include "book/edge_tabs.h"

namespace {

TEST(EdgeTabStacking, PlainTabsShareTheRoomAndTheFirstOnesTakeTheRest) {
    struct Row {
        int span;
        std::vector<int> measured;
        std::vector<BOOL> arrows;
        std::vector<int> expected;
    };
    const Row rows[] = {
        // Seven plain tabs in 100 pixels: 14 each, one overlap pixel, the first two one more.
        {100, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {16, 16, 15, 15, 15, 15, 15}},
        // Arrows keep their height and count for the remainder too.
        {100, {20, 0, 0, 20}, {1, 0, 0, 1}, {21, 31, 31, 21}},
        {101, {20, 0, 0, 20}, {1, 0, 0, 1}, {22, 31, 31, 21}},
        // Only arrows: nothing is shared.
        {50, {20, 20}, {1, 1}, {21, 21}},
        // Arrows taller than the room leave the plain tabs at their overlap pixel.
        {10, {20, 0, 0, 20}, {1, 0, 0, 1}, {21, 1, 1, 21}},
        {-5, {0, 0}, {0, 0}, {1, 1}},
    };
    for (const Row& row : rows) {
        std::vector<int> heights(row.measured.size());
        EdgeTabShareHeights(row.span, row.measured.data(), row.arrows.data(), (int)row.measured.size(),
                            heights.data());
        EXPECT_EQ(heights, row.expected) << "span " << row.span;
    }
}

TEST(EdgeTabMargin, TheNinePixelsThatDoNotCountLieOnTheSideTheSelectionSays) {
    const RECT tab = {100, 50, 140, 70};
    struct Row {
        int side;
        BOOL selected;
        RECT expected;
    } rows[] = {
        {0, FALSE, {100, 50, 131, 70}}, // left strip, unselected: page side (right) loses 9
        {0, TRUE, {109, 50, 140, 70}},  // left strip, selected: outer side (left) loses 9
        {1, FALSE, {109, 50, 140, 70}},
        {1, TRUE, {100, 50, 131, 70}},
    };
    for (const Row& row : rows) {
        RECT r = EdgeTabActiveRect(tab, row.side, row.selected);
        EXPECT_TRUE(EqualRect(&r, &row.expected)) << row.side << " " << row.selected << ": " << r.left << ","
                                                  << r.right;
    }
}

TEST(EdgeTabBinderZone, OnlyTheBinderWidthNextToThePageCounts) {
    const RECT strip = {10, 0, 40, 100};
    struct Row {
        int side;
        int x;
        BOOL expected;
    } rows[] = {{0, 24, TRUE}, {0, 23, FALSE}, {0, 39, TRUE}, {1, 26, TRUE}, {1, 27, FALSE}, {1, 10, TRUE}};
    for (const Row& row : rows) EXPECT_EQ(EdgeTabInBinder(strip, row.side, row.x, 16), row.expected) << row.x;
}

TEST(EdgeTabShades, ChannelsMoveBy96AndStopAtTheEnds) {
    struct Row {
        COLORREF colour, light, dark, shadow;
    } rows[] = {
        {RGB(200, 100, 50), PALETTERGB(255, 196, 146), PALETTERGB(104, 4, 0), PALETTERGB(104, 4, 0)},
        {RGB(159, 160, 96), PALETTERGB(255, 255, 192), PALETTERGB(63, 64, 0), PALETTERGB(63, 64, 0)},
        // A shade that would be black shows grey as a tab's shadow.
        {RGB(95, 0, 20), PALETTERGB(191, 96, 116), PALETTERGB(0, 0, 0), PALETTERGB(128, 128, 128)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(EdgeTabLightShade(row.colour), row.light);
        EXPECT_EQ(EdgeTabDarkShade(row.colour), row.dark);
        EXPECT_EQ(EdgeTabShadowShade(row.colour), row.shadow);
    }
}

TEST(EdgeTabLabelBox, TurnedLabelsSwapWidthAndHeight) {
    const SIZE text = {30, 12}, zero = {6, 12};
    SIZE flat = EdgeTabMeasureText(text, zero, FALSE);
    SIZE turned = EdgeTabMeasureText(text, zero, TRUE);
    EXPECT_EQ(flat.cx, 36);
    EXPECT_EQ(flat.cy, 24);
    EXPECT_EQ(turned.cx, 18);
    EXPECT_EQ(turned.cy, 60);
}

} // namespace
