// Questions asked of a shown time grid: which slot, appointment, band item or heading comes
// first, last, next or nearest to a height, which slot lies under the pointer and which day
// the focus is in. Keyboard moves, typing onto the grid and pasting onto a day all ask here.
#include "cal_grid.h"

#include "app_data.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/pages/cal_pages.h"

namespace {

// The null test comes first, so callers can pass list entries and lookup results unchecked; an
// empty place counts the same as a removed object.
bool Live(PumpObject* object) { return object && !PumpIsObjectRemoved(object); }

// Only the upper end is held. A count of zero or less needs no test, since the loops built on it,
// forward or backward, then run no pass at all.
int Columns(const CalDayViewState* state) {
    return state->columnCount < CAL_GRID_MAX_COLUMNS ? state->columnCount : CAL_GRID_MAX_COLUMNS;
}

int SlotCount(const CalDayViewState* state) {
    return state->slotObjectCount < CAL_GRID_MAX_SLOTS ? state->slotObjectCount : CAL_GRID_MAX_SLOTS;
}

// One kind of per-column object list: appointments or band items.
struct ColumnLists {
    // Points at the state's own rows, indexed as objects[column][i]. Nothing is copied, so a
    // ColumnLists must not outlive the state it was made from.
    PumpObject* const (*objects)[CAL_GRID_MAX_ITEMS];
    const int* counts;
};

// Neither this nor BandLists tests the state, so the public functions check it for null before
// calling them.
ColumnLists ItemLists(const CalDayViewState* state) { return {state->columnItems, state->itemCount}; }
ColumnLists BandLists(const CalDayViewState* state) { return {state->bandItems, state->bandItemCount}; }

// Holds the stored count within 0 and the row's size, so a negative or oversized count cannot lead
// a loop outside the row. The column itself is not checked: callers take it from a loop bounded by
// Columns.
int CountOf(const ColumnLists& lists, int column) {
    int n = lists.counts[column];
    return n < 0 ? 0 : n < CAL_GRID_MAX_ITEMS ? n : CAL_GRID_MAX_ITEMS;
}

// The first (or last) live object of a column; none when it has none.
PumpObject* EndOfColumn(const ColumnLists& lists, int column, bool first) {
    const int n = CountOf(lists, column);
    for (int i = 0; i < n; ++i) {
        // One loop serves both directions by mirroring the index: with n = 3 and first false, i =
        // 0, 1, 2 reads places 2, 1, 0.
        PumpObject* o = lists.objects[column][first ? i : n - 1 - i];
        if (Live(o)) return o;
    }
    return nullptr;
}

// Column order decides, not height or time: an object in column 0 comes before one that stands
// higher in column 1. Columns with nothing live are passed over.
PumpObject* FirstOf(const CalDayViewState* state, const ColumnLists& lists) {
    if (!state) return nullptr;
    for (int c = 0; c < Columns(state); ++c)
        if (PumpObject* o = EndOfColumn(lists, c, true)) return o;
    return nullptr;
}

PumpObject* LastOf(const CalDayViewState* state, const ColumnLists& lists) {
    if (!state) return nullptr;
    for (int c = Columns(state) - 1; c >= 0; --c)
        if (PumpObject* o = EndOfColumn(lists, c, false)) return o;
    return nullptr;
}

// The object before or after one in its column, going on into the neighbouring columns.
PumpObject* StepIn(const CalDayViewState* state, const ColumnLists& lists, PumpObject* from, bool forward) {
    if (!state || !from) return nullptr;
    for (int c = 0; c < Columns(state); ++c) {
        const int n = CountOf(lists, c);
        for (int i = 0; i < n; ++i) {
            // The match is by pointer and does not ask whether the object is live, so a step can
            // still start from an object already marked removed, as long as the list holds it.
            if (lists.objects[c][i] != from) continue;
            for (int j = forward ? i + 1 : i - 1; j >= 0 && j < n; j += forward ? 1 : -1)
                if (Live(lists.objects[c][j])) return lists.objects[c][j];
            // A neighbouring column is entered at its near end, which is why forward doubles as
            // the "first" argument: going forward takes its first live object, going back its
            // last. Stepping back from the top of column 2 when column 1 is empty lands on the
            // last object of column 0. There is no wrap past the outer columns.
            for (int k = forward ? c + 1 : c - 1; k >= 0 && k < Columns(state); k += forward ? 1 : -1)
                if (PumpObject* o = EndOfColumn(lists, k, forward)) return o;
            return nullptr;
        }
    }
    return nullptr;
}

// The object whose top lies closest to y over every column; the first of equals wins.
PumpObject* NearestIn(const CalDayViewState* state, const ColumnLists& lists, int y) {
    if (!state) return nullptr;
    PumpObject* best = nullptr;
    int bestDistance = 0;
    for (int c = 0; c < Columns(state); ++c)
        for (int i = 0; i < CountOf(lists, c); ++i) {
            PumpObject* o = lists.objects[c][i];
            if (!Live(o)) continue;
            // Only the top edge counts, so a tall box that covers y can lose to a short one that
            // starts closer to it.
            int d = o->attributes->rect.top - y;
            if (d < 0) d = -d;
            // bestDistance means nothing until best is set, hence the first test. The strict
            // comparison keeps the earlier find: for y = 100, tops at 90 and 110 are both 10 away
            // and the one met first stays.
            if (!best || d < bestDistance) {
                best = o;
                bestDistance = d;
            }
        }
    return best;
}

// Mode 1 shows only the left side and mode 2 only the right; any other mode, or a window without
// app data, counts as showing both. A side other than CAL_GRID_LEFT is treated as the right.
bool SideShows(HWND window, int side) {
    AppData* app = AppGetData(window);
    int mode = app ? app->PageMode : 0;
    return side == CAL_GRID_LEFT ? mode != 2 : mode != 1;
}

// Searches depth first in sibling order. A removed object is skipped with everything under it, and
// the starting object itself is not tested; a null start gives null.
PumpObject* FindContainer(PumpObject* under) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (PumpIsObjectRemoved(c)) continue;
        if (c->attributes->type == CAL_CLASS_GRID_CONTAINER) return c;
        if (PumpObject* found = FindContainer(c)) return found;
    }
    return nullptr;
}

// As with FindContainer, only objects beneath the start can be found, so a caller that would
// accept the start itself must test it separately.
PumpObject* FindOfType(PumpObject* under, UINT type) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (PumpIsObjectRemoved(c)) continue;
        if (c->attributes->type == type) return c;
        if (PumpObject* found = FindOfType(c, type)) return found;
    }
    return nullptr;
}

}  // namespace

// Climbs from the object itself to the root and stops at the first part that belongs to a side.
// Null, or an object outside both sides, gives -1; test for that before passing the result on,
// because the side functions here would take -1 for the right.
int CalGridSideOf(PumpObject* object) {
    for (PumpObject* a = object; a; a = a->parent) {
        UINT id = a->attributes->id;
        if (id == CAL_PART_LEFT_AREA || id == CAL_PART_LEFT_PAGE || id == CAL_PART_LEFT_HEADER) return CAL_GRID_LEFT;
        if (id == CAL_PART_RIGHT_AREA || id == CAL_PART_RIGHT_PAGE || id == CAL_PART_RIGHT_HEADER)
            return CAL_GRID_RIGHT;
    }
    return -1;
}

BOOL CalGridSideShows(HWND window, int side) { return SideShows(window, side); }

// Does not ask whether the side is showing; callers that care test SideShows first. A missing area
// or container ends in null.
CalDayViewState* CalGridSideView(HWND window, int side) {
    PumpObject* area = PumpGetObjectFromID(window, side == CAL_GRID_LEFT ? CAL_PART_LEFT_AREA : CAL_PART_RIGHT_AREA);
    PumpObject* container = FindContainer(area);
    return container ? CalViewStateOf(container) : nullptr;
}

PumpObject* CalGridFirstItem(const CalDayViewState* state) { return state ? FirstOf(state, ItemLists(state)) : nullptr; }
PumpObject* CalGridLastItem(const CalDayViewState* state) { return state ? LastOf(state, ItemLists(state)) : nullptr; }
PumpObject* CalGridFirstBandItem(const CalDayViewState* state) {
    return state ? FirstOf(state, BandLists(state)) : nullptr;
}
PumpObject* CalGridLastBandItem(const CalDayViewState* state) {
    return state ? LastOf(state, BandLists(state)) : nullptr;
}

PumpObject* CalGridStepItem(const CalDayViewState* state, PumpObject* item, BOOL forward) {
    return state ? StepIn(state, ItemLists(state), item, forward != 0) : nullptr;
}

PumpObject* CalGridStepBandItem(const CalDayViewState* state, PumpObject* item, BOOL forward) {
    return state ? StepIn(state, BandLists(state), item, forward != 0) : nullptr;
}

PumpObject* CalGridTopSlot(const CalDayViewState* state) {
    if (!state) return nullptr;
    // Slot ids pack the minute in the high word and the hour in the low word: 9:30 becomes 30 <<
    // 16 | 9, or 0x001E0009. The match must be exact, so a top time that no live slot carries
    // gives null.
    const UINT id = (UINT)state->topTime.minute << 16 | (UINT)state->topTime.hour;
    for (int i = 0; i < SlotCount(state); ++i)
        if (Live(state->slotObjects[i]) && state->slotObjects[i]->attributes->id == id) return state->slotObjects[i];
    return nullptr;
}

PumpObject* CalGridStepSlot(const CalDayViewState* state, PumpObject* slot, BOOL forward) {
    if (!state || !slot) return nullptr;
    for (int i = 0; i < SlotCount(state); ++i) {
        if (state->slotObjects[i] != slot) continue;
        // Removed slots are stepped over, and null at either end tells the caller there is nothing
        // further that way.
        for (int j = forward ? i + 1 : i - 1; j >= 0 && j < SlotCount(state); j += forward ? 1 : -1)
            if (Live(state->slotObjects[j])) return state->slotObjects[j];
        return nullptr;
    }
    return nullptr;
}

PumpObject* CalGridSlotAt(const CalDayViewState* state, int y) {
    if (!state) return nullptr;
    for (int i = 0; i < SlotCount(state); ++i) {
        PumpObject* slot = state->slotObjects[i];
        if (!Live(slot)) continue;
        const RECT& r = slot->attributes->rect;
        // The state's slot height takes precedence over the slot's own rectangle, which serves
        // only when that height is not positive.
        int height = state->slotHeight > 0 ? state->slotHeight : r.bottom - r.top;
        // The bottom is exclusive, so touching slots never both claim a height: with a top of 100
        // and a height of 20, y = 119 is inside and 120 falls to the next slot.
        if (y >= r.top && y < r.top + height) return slot;
    }
    return nullptr;
}

PumpObject* CalGridNearestSlot(HWND window, int side, int y) {
    if (!SideShows(window, side)) return nullptr;
    CalDayViewState* state = CalGridSideView(window, side);
    if (!state) return nullptr;
    PumpObject* best = nullptr;
    int bestDistance = 0;
    // Slots run down the page: the distance shrinks to the nearest, then grows.
    for (int i = 0; i < SlotCount(state); ++i) {
        PumpObject* slot = state->slotObjects[i];
        if (!Live(slot)) continue;
        int d = slot->attributes->rect.top - y;
        if (d < 0) d = -d;
        // Stopping early is right only while slotObjects is ordered by top. For y = 25 and tops 0,
        // 20, 40, 60 the distances run 25, 5, 15, and the loop ends at 40 with the slot at 20.
        // NearestIn cannot do this, as tops start over in each column.
        if (best && d > bestDistance) break;
        if (!best || d < bestDistance) {
            best = slot;
            bestDistance = d;
        }
    }
    return best;
}

PumpObject* CalGridNearestItem(HWND window, int side, int y) {
    if (!SideShows(window, side)) return nullptr;
    CalDayViewState* state = CalGridSideView(window, side);
    return state ? NearestIn(state, ItemLists(state), y) : nullptr;
}

PumpObject* CalGridNearestBandItem(HWND window, int side, int y) {
    if (!SideShows(window, side)) return nullptr;
    CalDayViewState* state = CalGridSideView(window, side);
    return state ? NearestIn(state, BandLists(state), y) : nullptr;
}

PumpObject* CalGridLastSlot(HWND window) {
    AppData* app = AppGetData(window);
    // The right side holds the last slot unless only the left is showing. If the chosen side has
    // no grid the answer is null; the other side is not tried.
    const int side = app && app->PageMode == 1 ? CAL_GRID_LEFT : CAL_GRID_RIGHT;
    CalDayViewState* state = CalGridSideView(window, side);
    if (!state) return nullptr;
    for (int i = SlotCount(state) - 1; i >= 0; --i)
        if (Live(state->slotObjects[i])) return state->slotObjects[i];
    return nullptr;
}

PumpObject* CalGridFirstHeading(const CalDayViewState* state) {
    // With the strip gone, the headings are not looked at, even if their pointers are still set.
    if (!state || !Live(state->headerStrip)) return nullptr;
    for (int c = 0; c < Columns(state); ++c)
        if (Live(state->columnHeadings[c])) return state->columnHeadings[c];
    return nullptr;
}

PumpObject* CalGridLastHeading(const CalDayViewState* state) {
    if (!state || !Live(state->headerStrip)) return nullptr;
    for (int c = Columns(state) - 1; c >= 0; --c)
        if (Live(state->columnHeadings[c])) return state->columnHeadings[c];
    return nullptr;
}

PumpObject* CalGridStepHeading(const CalDayViewState* state, PumpObject* heading, BOOL forward) {
    if (!state || !heading) return nullptr;
    for (int c = 0; c < Columns(state); ++c) {
        if (state->columnHeadings[c] != heading) continue;
        for (int k = forward ? c + 1 : c - 1; k >= 0 && k < Columns(state); k += forward ? 1 : -1)
            if (Live(state->columnHeadings[k])) return state->columnHeadings[k];
        return nullptr;
    }
    return nullptr;
}

PumpObject* CalGridHeadingAtX(HWND window, const CalDayViewState* state, int x) {
    // A heading is as wide as its text: the column under x names it.
    int column = 0;
    if (!state || !state->gridObject || !CalColumnAtX(window, state->gridObject, state, x, &column)) return nullptr;
    // The column indexes columnHeadings next, so it is held to the shown columns first.
    if (column < 0 || column >= Columns(state)) return nullptr;
    PumpObject* h = state->columnHeadings[column];
    return Live(h) ? h : nullptr;
}

PumpObject* CalGridHeadingButton(HWND window, int side) {
    if (!SideShows(window, side)) return nullptr;
    PumpObject* page = PumpGetObjectFromID(window, side == CAL_GRID_LEFT ? CAL_PART_LEFT_PAGE : CAL_PART_RIGHT_PAGE);
    if (PumpObject* button = FindOfType(page, CalHeadingButton)) return button;
    // The heading may stand in the header part rather than under the page.
    PumpObject* header =
        PumpGetObjectFromID(window, side == CAL_GRID_LEFT ? CAL_PART_LEFT_HEADER : CAL_PART_RIGHT_HEADER);
    // FindOfType looks only below its start, so the header is tested here before its descendants
    // are searched.
    if (Live(header) && header->attributes->type == CalHeadingButton) return header;
    return FindOfType(header, CalHeadingButton);
}

// The object itself counts, so a day or grid container passed in comes straight back; otherwise
// the nearest such ancestor wins.
PumpObject* CalGridDayOfObject(PumpObject* object) {
    for (PumpObject* a = object; a; a = a->parent) {
        UINT type = a->attributes->type;
        if (type == CalDayObject || type == CAL_CLASS_GRID_CONTAINER) return a;
    }
    return nullptr;
}

PumpObject* CalGridFocusedDay(HWND window) {
    PumpFocusState* focus = PumpGetFocusState(window);
    PumpObject* focused = focus ? focus->focused : nullptr;
    // The focus record may still name a removed object, which is treated as no focus.
    return focused && Live(focused) ? CalGridDayOfObject(focused) : nullptr;
}

// Zero is both the first column and the answer when no view state or column is found, so callers
// cannot tell these apart.
int CalGridColumnOfFocus(HWND window, PumpObject* object) {
    CalDayViewState* state = Live(object) ? CalViewStateOf(object) : nullptr;
    if (!state) return 0;
    // A slot's label has no column of its own: it stands for the day a press on the grid chose.
    if (object->attributes->type == CAL_CLASS_TIME_SLOT) return state->pressedColumn > 0 ? state->pressedColumn - 1 : 0;
    int column = 0;
    if (!state->gridObject || !CalColumnAtX(window, state->gridObject, state, object->attributes->rect.left, &column))
        return 0;
    return column;
}
