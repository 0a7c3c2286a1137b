// The arithmetic behind the working-hours markers and slot lines of the time column: which
// handle a point names, the cursor it shows, where a released marker rests, how long the
// snap slide waits and how a slot-line drag steps the slot length and moves the grid's top.
#include <gtest/gtest.h>

#include <memory>

#include "sections/calendar/grid/grid_work_hours.h"

namespace {

// A grid at (100, 50)-(400, 650): 20-pixel slots, time column 40 wide (labels 14 + 14),
// markers 6 x 8, the working day from y 130 to y 290.
struct WorkGrid {
    // Both working-day edges lie on slot lines: 130 is 50 + 4 * 20 and 290 is 50 + 12 * 20. A
    // point on a marker is therefore on a slot line too, which the marker-before-line cases below
    // depend on.
    WorkGrid() : state(new CalDayViewState()) {
        state->slotHeight = 20;
        state->timeColumnWidth = 40;
        state->hourLabelWidth = 14;
        state->minuteLabelWidth = 14;
        state->markerWidth = 6;
        state->markerHeight = 8;
        state->workHoursRect = RECT{100, 130, 400, 290};
    }
    // Each test builds its own WorkGrid, so one that changes a measure, such as the odd marker
    // height, does not disturb the others.
    std::unique_ptr<CalDayViewState> state;
    RECT grid = {100, 50, 400, 650};
};

// The labels shut out x 108 to 137: they begin at 100 + 8 and end before 100 + 14 + 14 + 10 = 138.
// The strip's own last pixel is 100 + 40 + 8 = 148.
TEST(CalWorkHours, TheHandleStripIsTheTimeColumnLessItsLabels) {
    WorkGrid g;
    struct Row {
        POINT pt;
        // The y of the next day's 00:00 line. Rows that pass 650, the grid's bottom, have labels
        // down the whole height, so only their x decides.
        int dayEndY;
        BOOL inside;
        const char* why;
    } const kStrip[] = {
        {{103, 200}, 650, TRUE, "left of the labels"},
        {{108, 200}, 650, FALSE, "the labels start 8 in"},
        {{137, 200}, 650, FALSE, "the labels end 10 past their widths"},
        {{138, 200}, 650, TRUE, "right of the labels"},
        {{148, 200}, 650, TRUE, "the strip's last pixel, 8 past the time column"},
        {{149, 200}, 650, FALSE, "past the time column"},
        {{120, 500}, 400, TRUE, "below the next day's 00:00 the labels end"},
        {{120, 398}, 400, FALSE, "one pixel above 00:00 still labels"},
        {{103, 650}, 650, FALSE, "below the grid"},
    };
    for (const Row& row : kStrip) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(CalInHandleStrip(g.state.get(), &g.grid, row.dayEndY, row.pt), row.inside);
    }
}

TEST(CalWorkHours, MarkersComeBeforeSlotLinesAndOnlyWhenTheyMayMove) {
    WorkGrid g;
    struct Row {
        POINT pt;
        // The rows at (102, 130) differ in this alone: with FALSE the marker is skipped and the
        // slot line under it answers.
        BOOL markersMove;
        int zone;
        // Only the cursor depends on the slot length; CalWorkZoneAt is not given it. 60 and 5 are
        // the ends of the offered lengths, where a drag can step one way only, and each has a
        // cursor of its own.
        int slot;
        int cursor;
        const char* why;
    } const kZones[] = {
        {{102, 130}, TRUE, CAL_WORK_ZONE_START_MARKER, 30, 201, "on the start marker"},
        {{98, 124}, TRUE, CAL_WORK_ZONE_START_MARKER, 30, 201, "2 pixels outside its picture"},
        {{102, 294}, TRUE, CAL_WORK_ZONE_END_MARKER, 30, 202, "on the end marker"},
        {{102, 130}, FALSE, CAL_WORK_ZONE_SLOT_LINE, 30, 200, "hosted store: the marker's line is a slot line"},
        {{140, 211}, TRUE, CAL_WORK_ZONE_SLOT_LINE, 30, 200, "a pixel under a slot line"},
        {{140, 209}, TRUE, CAL_WORK_ZONE_SLOT_LINE, 60, 203, "a pixel above one, at 60 minutes"},
        {{140, 210}, TRUE, CAL_WORK_ZONE_SLOT_LINE, 5, 204, "on one, at 5 minutes"},
        {{140, 212}, TRUE, CAL_WORK_ZONE_NONE, 30, 0, "two pixels away"},
        {{140, 51}, TRUE, CAL_WORK_ZONE_NONE, 30, 0, "the grid's top line does not drag"},
    };
    for (const Row& row : kZones) {
        SCOPED_TRACE(row.why);
        const int zone = CalWorkZoneAt(g.state.get(), &g.grid, row.pt, row.markersMove);
        EXPECT_EQ(zone, row.zone);
        // The cursor is asked for the zone just returned, not the expected one, so a wrong zone
        // usually fails both checks.
        EXPECT_EQ(CalWorkCursorKind(zone, row.slot), row.cursor);
    }
}

// A marker of odd height reaches as far below its line as above it, the 2 pixels of slack
// on either side included.
TEST(CalWorkHours, AnOddHeightMarkerReachesAsFarBelowItsLineAsAbove) {
    WorkGrid g;
    // Half of 7 is 3 in integer division, so the reach is 130 - 3 - 2 = 125 up to, but not
    // including, 130 + 3 + 2 = 135. Adding the full height to the top instead, 127 + 7 + 2 = 136,
    // would take in y 135, which the rows rule out.
    g.state->markerHeight = 7;
    struct Row {
        int y;
        int zone;
        const char* why;
    } const kRows[] = {
        {125, CAL_WORK_ZONE_START_MARKER, "3 above the start line and 2 of slack"},
        {124, CAL_WORK_ZONE_NONE, "one further up"},
        {134, CAL_WORK_ZONE_START_MARKER, "3 below it and 1 of slack"},
        {135, CAL_WORK_ZONE_NONE, "3 below and 2 of slack is past it"},
        {285, CAL_WORK_ZONE_END_MARKER, "above the end line"},
        {294, CAL_WORK_ZONE_END_MARKER, "below the end line"},
        {295, CAL_WORK_ZONE_NONE, "past the end marker"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.why);
        // The misses are at least 5 pixels from the nearest slot line, so they give NONE; within a
        // pixel of a line the answer would be SLOT_LINE.
        EXPECT_EQ(CalWorkZoneAt(g.state.get(), &g.grid, POINT{102, row.y}, TRUE), row.zone);
    }
}

TEST(CalWorkHours, AReleasedMarkerSnapsToTheNearerLineNeverBelowTheGrid) {
    struct Row {
        // bottom is the limit a target may not pass. For edge 645 the nearer line is 650, 5 pixels
        // on, but with bottom 645 the marker goes back 15 pixels to 630.
        int edge, bottom, target;
        const char* why;
    } const kSnaps[] = {
        {110, 650, 110, "on a line"},
        {120, 650, 110, "half a slot past stays"},
        {121, 650, 130, "more than half goes on"},
        {129, 650, 130, "just above the next line"},
        {645, 645, 630, "the line below the grid's bottom is not taken"},
    };
    for (const Row& row : kSnaps) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(CalSnapMarker(row.edge, 50, row.bottom, 20), row.target);
    }
}

TEST(CalWorkHours, TheSlideSlowsDownToThirtyTwoMilliseconds) {
    // Each delay is one and a half times the one before, rounded up (3 gives 4.5, so 5), until 27
    // would give 41 and the limit of 32 holds.
    const int kDelays[] = {1, 2, 3, 5, 8, 12, 18, 27, 32, 32, 32};
    // Pixels of the slide count from 1, hence the k - 1 into the table.
    for (int k = 1; k <= 11; ++k) EXPECT_EQ(CalMarkerSlideDelay(k), kDelays[k - 1]) << "pixel " << k;
}

TEST(CalWorkHours, MarkerPositionsBecomeMinutesOfTheDayUpTo1440) {
    struct Row {
        int edge, topMinutes, slot, minutes;
        const char* why;
    } const kMinutes[] = {
        {50, 8 * 60, 30, 8 * 60, "the grid's top"},
        {130, 8 * 60, 30, 10 * 60, "four slots down"},
        {140, 8 * 60, 30, 10 * 60 + 15, "half a slot"},
        {50 + 8 * 20, 20 * 60, 30, 1440, "the day's last line is 1440, not the next 00:00"},
        {50 + 9 * 20, 20 * 60, 30, 1440, "past it stays at the day's end"},
    };
    for (const Row& row : kMinutes) {
        SCOPED_TRACE(row.why);
        // The pixels must be multiplied by the slot length before the division by its height: at y
        // 140, 90 * 30 / 20 is 135 minutes, while 90 / 20 first would drop the half slot and give
        // 120.
        EXPECT_EQ(CalWorkMinutesAt(row.edge, 50, row.topMinutes, row.slot, 20), row.minutes);
    }
}

TEST(CalWorkHours, ASlotLineStepsOneLengthPerTwoPixels) {
    struct Row {
        // dy is the whole distance from the press and atPress the length at that moment, so the
        // result depends on where the pointer is, not on how many moves brought it there.
        int atPress, dy, length, index;
        const char* why;
    } const kSteps[] = {
        {30, 0, 30, 4, "no movement"},
        {30, 1, 30, 4, "one pixel is not a step"},
        {30, 2, 60, 5, "two pixels down from 30 give 60"},
        {30, 40, 60, 5, "further down stays at 60"},
        {30, -2, 20, 3, "two up give 20"},
        {30, -3, 20, 3, "rounding toward zero"},
        {30, -10, 5, 0, "ten up give 5"},
        {7, 30, 5, 0, "a length not offered starts at the shortest"},
    };
    for (const Row& row : kSteps) {
        SCOPED_TRACE(row.why);
        // -1 is no valid index, so a call that leaves the output unwritten fails the check below.
        int index = -1;
        // The step is dy / 2, added to the index of atPress and held within the list: -3 / 2 is
        // -1, from index 4 to 3. A length not in the list ignores dy altogether.
        EXPECT_EQ(CalSlotStepAfterMove(row.atPress, row.dy, &index), row.length);
        EXPECT_EQ(index, row.index);
    }
}

TEST(CalWorkHours, TheAnchorLineStaysUnderThePressAsTheSlotChanges) {
    // Pressed at y 215 (3 slots of 20 and 15 pixels under a 09:00 top): the line at or above
    // is 10:30.
    const int anchor = CalSlotAnchorMinutes(50 + 75, 50, 9 * 60, 30, 20);
    EXPECT_EQ(anchor, 10 * 60 + 30);
    struct Row {
        int slot, height, top;
        const char* why;
    } const kTops[] = {
        {60, 24, 10 * 60 - 3 * 60, "10:00 three 24-pixel slots above the press"},
        {5, 12, 10 * 60 + 30 - 6 * 5, "10:30 six 12-pixel slots above it"},
        {30, 200, 10 * 60 + 30, "a slot taller than the press's height keeps the anchor on top"},
    };
    for (const Row& row : kTops) {
        SCOPED_TRACE(row.why);
        // The anchor is rounded down to a multiple of the new length, then the whole slots that
        // fit in the 75 pixels above the press are taken off. For 60 minutes at 24 pixels, 630
        // becomes 600, 75 / 24 is 3, and the top is 600 - 180 = 420, or 7:00.
        const int top = CalTopMinutesForSlot(anchor, row.slot, row.height, 50 + 75, 50);
        EXPECT_EQ(top, row.top);
        // Works back from the returned top to where the anchor's line is drawn: for the first row
        // 50 + (600 - 420) / 60 * 24 = 122, within the slot that holds y 125.
        const int lineY = 50 + (anchor - anchor % row.slot - top) / row.slot * row.height;
        EXPECT_LE(lineY, 50 + 75) << "the anchor's line is not below the pointer";
        EXPECT_GT(lineY + row.height, 50 + 75) << "nor a whole slot above it";
    }
    // The anchor rounds down to 0 and ten slots of 60 minutes fit above the press, so the
    // unclamped top would be -600.
    EXPECT_EQ(CalTopMinutesForSlot(30, 60, 20, 50 + 200, 50), 0) << "never before 00:00";
}

TEST(CalWorkHours, AMarkerMoveRepaintsTheStripBetweenItsPositions) {
    const RECT grid = {100, 50, 400, 650};
    // The 4 is half the marker height of 8, added on the outer side only; the other 8 is a margin
    // on both sides.
    RECT r = CalMarkerRepaintStrip(&grid, 200, 240, TRUE, 8);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.top, 200 - 4 - 8) << "the start marker's outer side is above";
    EXPECT_EQ(r.bottom, 240 + 8);
    // Here the marker moves up, so the strip must be ordered by position and not by old and new.
    r = CalMarkerRepaintStrip(&grid, 240, 200, FALSE, 8);
    EXPECT_EQ(r.top, 200 - 8);
    EXPECT_EQ(r.bottom, 240 + 4 + 8) << "the end marker's outer side is below";
    // Unclamped, the strip would run from 52 - 12 = 40 to 645 + 8 = 653, past the grid at both
    // ends.
    r = CalMarkerRepaintStrip(&grid, 52, 645, TRUE, 8);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.bottom, 650) << "clamped to the grid";
}

}  // namespace
