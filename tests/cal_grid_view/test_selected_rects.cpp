// The rectangles of the selected appointments a drag carries: the dragged one first, the
// others in column and object order, unselected ones left out.
#include <gtest/gtest.h>

#include <vector>

#include "sections/calendar/grid/cal_grid.h"

namespace {

// Fills a view state by hand with four appointments in two columns and checks the rectangles
// CalCollectSelectedRects leaves in it. No window is needed. This bit in an object's flags marks
// it as selected.
const DWORD kSelected = 0x80000;

struct SelectedItems {
    PumpObject objects[4] = {};
    CalDayViewState* state = new CalDayViewState();
    SelectedItems() {
        state->columnCount = 2;
        const RECT rects[4] = {{0, 0, 10, 10}, {0, 20, 10, 30}, {20, 0, 30, 10}, {20, 40, 30, 50}};
        for (int i = 0; i < 4; ++i) {
            // Each object points at its own block, so a SelectedItems must not be copied: the copy
            // would point into the original.
            objects[i].attributes = &objects[i].block;
            objects[i].block.rect = rects[i];
            objects[i].block.flags = kSelected;
        }
        state->columnItems[0][0] = &objects[0];
        state->columnItems[0][1] = &objects[1];
        state->columnItems[1][0] = &objects[2];
        state->columnItems[1][1] = &objects[3];
        state->itemCount[0] = state->itemCount[1] = 2;
    }
    ~SelectedItems() { delete state; }
    std::vector<LONG> Tops() const {
        std::vector<LONG> tops;
        for (int i = 0; i < state->selectionRectCount; ++i)
            tops.push_back(state->selectionRects[i].top + state->selectionRects[i].left);
        return tops;
    }
};

}  // namespace

TEST(SelectedRects, TheDraggedAppointmentLeadsAndTheOneItDisplacesGoesLast) {
    SelectedItems items;
    items.objects[2].block.flags = 0;  // not selected
    // In column order the selected ones are 0, 20, 60. Putting object 1 first gives 20, 0, 60.
    ASSERT_TRUE(CalCollectSelectedRects(items.state, &items.objects[1]));
    // top + left names each rectangle: 0, 20, (20), 60
    EXPECT_EQ(items.Tops(), (std::vector<LONG>{20, 0, 60})) << "the second, then the first, then the third";
    items.objects[2].block.flags = kSelected;
    ASSERT_TRUE(CalCollectSelectedRects(items.state, &items.objects[0]));
    EXPECT_EQ(items.Tops(), (std::vector<LONG>{0, 20, 20, 60}));
    // A stale count shows that the call starts the list over. With nothing selected, even the
    // dragged object is left out, and the call still succeeds.
    items.state->selectionRectCount = 99;
    for (PumpObject& o : items.objects) o.block.flags = 0;
    ASSERT_TRUE(CalCollectSelectedRects(items.state, &items.objects[0]));
    EXPECT_EQ(items.state->selectionRectCount, 0);
}

TEST(SelectedRects, AnAppointmentWithoutAttributesStopsTheList) {
    SelectedItems items;
    // The last object in column order, so the call fails even after three good ones.
    items.objects[3].attributes = nullptr;
    EXPECT_FALSE(CalCollectSelectedRects(items.state, &items.objects[0]));
}
