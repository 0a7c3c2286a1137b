// The arithmetic of the working-hours markers and slot lines in the time column: where the
// handles are, which cursor they show, where a marker snaps and how the slot length and the
// grid's top follow a slot-line drag. No window is needed for any of it.
#include "grid_work_hours.h"

#include <algorithm>

const int kCalSlotSteps[CAL_WORK_SLOT_STEPS] = {5, 10, 15, 20, 30, 60};

namespace {

const int kLabelLeft = 8;       // the hour labels start this far into the time column
const int kLabelSlack = 10;     // ... and the label area ends this far past the labels' widths
const int kMarkerGrow = 2;      // a marker takes the pointer this much around its picture
const int kLineReach = 2;       // a slot line takes the pointer this close to it
const int kLongestDelay = 32;

BOOL InMarker(const CalDayViewState* state, int y, POINT pt) {
    const RECT& band = state->workHoursRect;
    // As far below the line as above it, whatever the picture's height.
    const int half = state->markerHeight / 2;
    RECT r = {band.left, y - half, band.left + state->markerWidth, y + half};
    InflateRect(&r, kMarkerGrow, kMarkerGrow);
    return PtInRect(&r, pt);
}

}  // namespace

BOOL CalInHandleStrip(const CalDayViewState* state, const RECT* grid, int dayEndY, POINT pt) {
    if (pt.x < grid->left || pt.x > grid->left + kLabelLeft + state->timeColumnWidth) return FALSE;
    if (pt.y < grid->top || pt.y >= grid->bottom) return FALSE;
    const RECT labels = {grid->left + kLabelLeft, grid->top,
                         grid->left + kLabelSlack + state->hourLabelWidth + state->minuteLabelWidth,
                         std::min((int)grid->bottom, dayEndY - 1)};
    return !PtInRect(&labels, pt);
}

int CalWorkZoneAt(const CalDayViewState* state, const RECT* grid, POINT pt, BOOL markersMove) {
    if (markersMove) {
        if (InMarker(state, state->workHoursRect.top, pt)) return CAL_WORK_ZONE_START_MARKER;
        if (InMarker(state, state->workHoursRect.bottom, pt)) return CAL_WORK_ZONE_END_MARKER;
    }
    const int h = state->slotHeight;
    const int d = pt.y - grid->top;
    if (h > 0 && d > kLineReach && (d % h < kLineReach || d % h > h - kLineReach)) return CAL_WORK_ZONE_SLOT_LINE;
    return CAL_WORK_ZONE_NONE;
}

int CalWorkCursorKind(int zone, int slotMinutes) {
    switch (zone) {
    case CAL_WORK_ZONE_START_MARKER: return CAL_CURSOR_START_MARKER;
    case CAL_WORK_ZONE_END_MARKER: return CAL_CURSOR_END_MARKER;
    case CAL_WORK_ZONE_SLOT_LINE:
        if (slotMinutes == kCalSlotSteps[CAL_WORK_SLOT_STEPS - 1]) return CAL_CURSOR_SLOT_LONGEST;
        if (slotMinutes == kCalSlotSteps[0]) return CAL_CURSOR_SLOT_SHORTEST;
        return CAL_CURSOR_SLOT_LINE;
    default: return 0;
    }
}

int CalSnapMarker(int edge, int gridTop, int gridBottom, int slotHeight) {
    if (slotHeight <= 0) return edge;
    const int d = edge - gridTop;
    int target = gridTop + slotHeight * (d / slotHeight);
    if (d % slotHeight > slotHeight / 2) target += slotHeight;
    if (target > gridBottom) target -= slotHeight;
    return target;
}

int CalMarkerSlideDelay(int k) {
    int w = 1;
    for (int i = 1; i < k && w < kLongestDelay; ++i) w = std::min(MulDiv(w, 3, 2), kLongestDelay);
    return w;
}

int CalWorkMinutesAt(int edge, int gridTop, int topMinutes, int slotMinutes, int slotHeight) {
    if (slotHeight <= 0) return topMinutes;
    const int minutes = topMinutes + MulDiv(edge - gridTop, slotMinutes, slotHeight);
    // The day's last line is the end of this day, kept as 1440 rather than the next 00:00.
    return std::clamp(minutes, 0, 24 * 60);
}

int CalSlotStepAfterMove(int slotAtPress, int dy, int* index) {
    const int* found = std::find(kCalSlotSteps, kCalSlotSteps + CAL_WORK_SLOT_STEPS, slotAtPress);
    int i = 0;
    if (found != kCalSlotSteps + CAL_WORK_SLOT_STEPS)
        i = std::clamp((int)(found - kCalSlotSteps) + dy / 2, 0, CAL_WORK_SLOT_STEPS - 1);
    if (index) *index = i;
    return kCalSlotSteps[i];
}

int CalSlotAnchorMinutes(int pressY, int gridTop, int topMinutes, int slotMinutes, int slotHeight) {
    if (slotHeight <= 0) return topMinutes;
    const int line = gridTop + slotHeight * ((pressY - gridTop) / slotHeight);
    return topMinutes + MulDiv(line - gridTop, slotMinutes, slotHeight);
}

int CalTopMinutesForSlot(int anchorMinutes, int newSlotMinutes, int newSlotHeight, int pressY, int gridTop) {
    const int n = newSlotHeight > 0 ? (pressY - gridTop) / newSlotHeight : 0;
    const int top = anchorMinutes - anchorMinutes % newSlotMinutes - n * newSlotMinutes;
    return top < 0 ? 0 : top;
}

RECT CalMarkerRepaintStrip(const RECT* grid, int oldEdge, int newEdge, BOOL startMarker, int markerHeight) {
    int top = std::min(oldEdge, newEdge), bottom = std::max(oldEdge, newEdge);
    if (startMarker) top -= markerHeight / 2;
    else bottom += markerHeight / 2;
    top -= markerHeight;
    bottom += markerHeight;
    return RECT{grid->left, std::max(top, (int)grid->top), grid->right, std::min(bottom, (int)grid->bottom)};
}
