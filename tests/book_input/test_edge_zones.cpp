// The edge zones of a resizable object: only within a few pixels of its border, corners
// in two zones at once, none for a sliver; each zone's sizing cursor, and the hit-test
// answer that offers only the edges the object lets be dragged.
#include "input_test.h"

TEST(EdgeZones, APointNearTheBorderIsInTheZonesOfItsEdges) {
    const RECT r = {0, 0, 100, 40};
    const struct {
        int x, y;
        DWORD zones;
    } cases[] = {
        {50, 20, 0},                                 // well inside
        {5, 5, 0},                                   // past the 4-pixel inset
        {2, 20, BOOK_ZONE_LEFT},
        {98, 2, BOOK_ZONE_RIGHT | BOOK_ZONE_TOP},
        {10, 39, BOOK_ZONE_LEFT | BOOK_ZONE_BOTTOM}, // inside the inset sideways, at the bottom
        {50, 38, BOOK_ZONE_BOTTOM},
    };
    for (const auto& c : cases) {
        DWORD zones = 0xFFFF;
        EXPECT_EQ(BookEdgeZones(&r, &zones, c.x, c.y), 1);
        EXPECT_EQ(zones, c.zones) << c.x << "," << c.y;
    }
    const RECT sliver = {0, 0, 2, 40};
    DWORD zones = 0xFFFF;
    BookEdgeZones(&sliver, &zones, 0, 0);
    EXPECT_EQ(zones, 0u) << "a rectangle narrower than 3 pixels has no zones";
}

TEST(EdgeZones, EachZoneShowsItsSizingCursor) {
    ASSERT_TRUE(BookLoadSizeCursors(nullptr));
    const BookInputState* input = BookGetInputState();
    const struct {
        DWORD zones;
        HCURSOR cursor;
    } cases[] = {
        {BOOK_ZONE_TOP | BOOK_ZONE_LEFT, input->sizeNWSE},  {BOOK_ZONE_BOTTOM | BOOK_ZONE_RIGHT, input->sizeNWSE},
        {BOOK_ZONE_TOP | BOOK_ZONE_RIGHT, input->sizeNESW}, {BOOK_ZONE_BOTTOM | BOOK_ZONE_LEFT, input->sizeNESW},
        {BOOK_ZONE_LEFT, input->sizeWE},                    {BOOK_ZONE_RIGHT, input->sizeWE},
        {BOOK_ZONE_TOP, input->sizeNS},                     {BOOK_ZONE_BOTTOM, input->sizeNS},
        {0, input->pointer},
    };
    for (const auto& c : cases) {
        EXPECT_NE(c.cursor, nullptr);
        EXPECT_EQ(BookZoneCursor(c.zones), c.cursor) << c.zones;
    }
}

TEST(EdgeZones, TheHitTestAnswersOnlyForEdgesTheObjectLetsBeDragged) {
    ASSERT_TRUE(BookLoadSizeCursors(nullptr));
    struct PumpObjectAttributes attr = {};
    attr.rect = {0, 0, 100, 40};
    attr.flags = BOOK_ZONE_RIGHT;
    const struct {
        int x, y;
        int answer;
        HCURSOR cursor;
    } cases[] = {
        {98, 2, PUMP_HANDLED, BookGetInputState()->sizeWE}, // top-right corner: the right edge only
        {2, 20, PUMP_CONTINUE, nullptr},                    // the left edge may not be dragged
        {50, 20, PUMP_CONTINUE, nullptr},
    };
    for (const auto& c : cases) {
        PumpMsg msg = PumpMsg();
        msg.pt = {c.x, c.y};
        EXPECT_EQ(BookAnswerHitTest(&msg, nullptr, &attr), c.answer) << c.x << "," << c.y;
        EXPECT_EQ((HCURSOR)msg.result, c.cursor) << c.x << "," << c.y;
    }
}
