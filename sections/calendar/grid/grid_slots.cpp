// The grid's slot height and its time labels (class 372): one per slot of the day, placed
// from midnight a slot apart, made again when the slot length changes, with every
// appointment refitted to the new scale.
#include "grid_view_private.h"

#include "render/stock.h"

namespace {

// Builds and maintains the row of time labels, whose number, height and position all follow from
// the calendar's slot length. CalRelayoutTimeSlots drives the whole change: it computes the slot
// height, brings the number of labels in line, refits the items of each column and repaints.
// Labels live in the state's slotObjects array, where the index is the slot's number from
// midnight, so they are added and removed at the end only. Each label carries the shared state and
// the grid's section in its attributes, as built here.
struct PumpObjectAttributes LabelAttributes(PumpObject* grid, CalDayViewState* state) {
    struct PumpObjectAttributes a = {};
    a.type = CAL_CLASS_TIME_SLOT;
    a.flags = CAL_VIEW_SLOT_FLAGS;
    a.keyData = (uintptr_t)state;
    a.selectionValue = grid->attributes->selectionValue;
    a.kindWords[1] = grid->attributes->kindWords[1];
    return a;
}

}  // namespace

// Limits the slot to 5 to 60 minutes and counts whole slots per hour before multiplying by 24: 15
// minutes give 96 labels, 5 give 288.
int CalSlotLabelCount(int slotMinutes) {
    if (slotMinutes < 5) slotMinutes = 5;
    if (slotMinutes > 60) slotMinutes = 60;
    return 60 / slotMinutes * 24;
}

// Takes the text height plus 4 pixels, or the label height plus 5 when an hour of slots would be
// too low, then rounds up to an even number. For a text height of 13, a label height of 40 and 30
// minutes, two slots of 17 give only 34, so 45 is taken and becomes 46.
int CalSlotHeightFromMetrics(int font48Height, int labelHeight, int slotMinutes) {
    // The lower limit also keeps the division below from dividing by zero.
    if (slotMinutes < 5) slotMinutes = 5;
    int a = font48Height + 4;
    // An hour of slots must hold an hour label and its minutes.
    if (a * (60 / slotMinutes) < labelHeight) a = labelHeight + 5;
    return (a + 1) & ~1;
}

BOOL CalComputeSlotHeight(HWND window, PumpObject* grid, CalDayViewState* state) {
    return CalTrapped([&]() -> BOOL {
        const TEXTMETRICA* t48 = BookGetFontMetrics(window, CAL_STOCK_FONT_TEXT);
        const TEXTMETRICA* t57 = BookGetFontMetrics(window, CAL_STOCK_FONT_MINUTES);
        const TEXTMETRICA* t65 = BookGetFontMetrics(window, CAL_STOCK_FONT_HOURS);
        if (!t48 || !t57 || !t65) {
            if (!UtilIsErrorPending()) UtilRaiseError(6, "GetTextMetrics");
            return FALSE;
        }
        // Height of the hour and minute texts together, less the blank space inside the top of the
        // hour font.
        const int b = t65->tmHeight + t57->tmHeight - t65->tmInternalLeading;
        const CalendarState* calendar = CalGridCalendarOf(grid->attributes);
        state->slotHeight = CalSlotHeightFromMetrics(t48->tmHeight, b, CalGridSlotMinutes(calendar));
        return TRUE;
    });
}

// Recomputes the rectangle and id of every label from its index, which is why it runs after both a
// change of count and a change of slot height.
BOOL CalPlaceTimeLabels(HWND window, CalDayViewState* state) {
    return CalTrapped([&]() -> BOOL {
        PumpObject* grid = state->gridObject;
        const CalendarState* calendar = CalGridCalendarOf(grid->attributes);
        if (!calendar) return TRUE;
        const TEXTMETRICA* t57 = BookGetFontMetrics(window, CAL_STOCK_FONT_MINUTES);
        if (!t57) {
            if (!UtilIsErrorPending()) UtilRaiseError(6, "GetTextMetrics");
            return FALSE;
        }
        const TesDateTime midnight = CalGridAtMinute(CalGridPageDate(calendar, grid->attributes), 0);
        const int slot = CalGridSlotMinutes(calendar);
        const RECT& g = grid->attributes->rect;
        int y = CalYOfTime(grid, state, &midnight, FALSE, nullptr);
        // The label's right edge comes out one pixel short of the time column's right edge.
        const int left = g.left + state->timeColumnWidth - state->minuteLabelWidth - 3;
        for (int i = 0; i < state->slotObjectCount; ++i) {
            struct PumpObjectAttributes* a = state->slotObjects[i]->attributes;
            const int minutes = i * slot;
            a->rect = {left, y, left + state->minuteLabelWidth + 2, y + t57->tmAscent + 2};
            // Minutes go in the high word and the hour in the low word: with 30-minute slots,
            // label 5 is 150 minutes, so 30 and 2.
            a->id = (UINT)(minutes % 60) * 65536u + (UINT)(minutes / 60);
            y += state->slotHeight;
        }
        return TRUE;
    });
}

// Adds or removes labels at the end of the array until the count fits, then places them all. The
// count is capped first because the array has a fixed size.
BOOL CalSyncTimeLabels(HWND window, PumpObject* grid, CalDayViewState* state, int count) {
    if (count > CAL_GRID_MAX_SLOTS) count = CAL_GRID_MAX_SLOTS;
    const int had = state->slotObjectCount;
    try {
        while (state->slotObjectCount < count) {
            struct PumpObjectAttributes a = LabelAttributes(grid, state);
            PumpObject* label = PumpAppendChildObject(window, grid, &a, nullptr, CalPaintSelectionMark);
            if (!label) {
                if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
                throw UtilGetError();
            }
            state->slotObjects[state->slotObjectCount++] = label;
        }
        while (state->slotObjectCount > count) {
            // The label leaves the array before it is removed, so a failing removal cannot leave
            // it listed.
            PumpObject* label = state->slotObjects[--state->slotObjectCount];
            state->slotObjects[state->slotObjectCount] = nullptr;
            if (!PumpRemoveObject(window, label)) throw UtilGetError();
        }
        return CalPlaceTimeLabels(window, state);
    } catch (CTesException*) {
        // Take back the labels this pass made.
        while (state->slotObjectCount > had) {
            PumpObject* label = state->slotObjects[--state->slotObjectCount];
            state->slotObjects[state->slotObjectCount] = nullptr;
            try {
                PumpRemoveObject(window, label);
            } catch (CTesException*) {
            }
        }
        return FALSE;
    }
}

// The order matters: the slot height must be current before labels are placed by it, and the items
// are refitted before the surfaces are painted.
BOOL CalRelayoutTimeSlots(HWND window, SectionInstance* section, CalDayViewState* state) {
    return CalTrapped([&]() -> BOOL {
        PumpObject* grid = state->gridObject;
        CalendarState* calendar = CalGetState(section);
        if (!grid || !calendar) return FALSE;
        UtilWaitScope busy;
        if (!CalComputeSlotHeight(window, grid, state)) return FALSE;
        CalComputeWorkHoursRect(grid, state, &state->workHoursRect);
        if (!CalSyncTimeLabels(window, grid, state, CalSlotLabelCount(CalGridSlotMinutes(calendar)))) return FALSE;
        // Refits each column from its first to its last item; an empty column is skipped, since
        // its last index would be -1.
        for (int c = 0; c < state->columnCount; ++c)
            if (state->itemCount[c] > 0 && !CalRefitItems(window, state, c, 0, state->itemCount[c] - 1)) return FALSE;
        if (!CalPaintGridSurfaces(window, state)) return FALSE;
        // Invalidated last, once the surfaces hold the new layout; a failure above returns before
        // this.
        PumpInvalidateObject(window, grid);
        return TRUE;
    });
}
