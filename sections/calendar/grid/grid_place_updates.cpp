// Keeping a shown grid up to date when one appointment is added, changed or removed,
// without building the page again: only the columns it touches are laid out anew, and
// only the objects whose rectangles change are refitted.
#include "cal_grid.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "framework/section_instance.h"
#include "grid_place_private.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"

namespace {

// A place stays valid only while its column's objects keep their order: GridInsert, Remove and the
// sort in Finish can all shift indexes.
struct Placed {
    int column;
    int index;
};

long DayNumberOf(const TesDateTime& d) { return UtilDayNumber(d.year, d.month, d.day); }

int FormatOf(CalDayViewState* state) { return CalViewFormatOf(CalViewCalendarOf(state->gridObject)); }

// Clamped to 1 through CAL_GRID_MAX_COLUMNS, so that loops over it stay inside the per-column
// arrays and a state without a column count still has one column to work on.
int ColumnCount(CalDayViewState* state) {
    int n = state->columnCount;
    if (n < 1) return 1;
    return std::min(n, (int)CAL_GRID_MAX_COLUMNS);
}

// The columns of the grid that show a day the appointment covers, in order.
std::vector<int> ColumnsCovering(CalDayViewState* state, BackRecord entry) {
    // Only the week grid gives each day its own column. Elsewhere the whole grid shows the day of
    // topTime, and the result holds at most one column. An empty result means the entry has no
    // place in this grid; an entry without a start raises instead.
    std::vector<int> columns;
    long first = 0, last = 0;
    if (!CalEntryDaySpan(entry, &first, &last)) GridRaise("The appointment has no start.");
    int format = FormatOf(state);
    long gridFirst = DayNumberOf(state->topTime);
    if (format == CAL_VIEW_WEEK_GRID) {
        // With day numbers 100 to 106 on show, an entry covering 98 to 101 is cut to 100 and 101
        // and gives columns 0 and 1. An entry wholly outside makes the loop run zero times.
        long gridLast = gridFirst + ColumnCount(state) - 1;
        for (long d = std::max(first, gridFirst); d <= std::min(last, gridLast); ++d)
            columns.push_back((int)(d - gridFirst));
        return columns;
    }
    if (first > gridFirst || last < gridFirst) return columns;
    int column = 0;
    // Here the column depends on the table the entry comes from; a table without a column gives an
    // empty result.
    if (format == CAL_VIEW_DAY_MULTI) {
        SectionInstance* section = CalViewSectionOf(state->gridObject);
        if (!CalColumnOfTable(section, BackRecGetTable(entry), &column)) return columns;
    }
    if (column >= 0 && column < ColumnCount(state)) columns.push_back(column);
    return columns;
}

int IndexOf(CalDayViewState* state, int column, BackRecord entry) {
    for (int i = 0; i < state->itemCount[column]; ++i)
        if (GridSameEntry((BackRecord)state->columnItems[column][i]->attributes->entry, entry)) return i;
    return -1;
}

// Takes at most one object per column, in ascending column order. CalGridChangeEntry relies on
// that order when it compares these columns with those of ColumnsCovering.
std::vector<Placed> ObjectsOf(CalDayViewState* state, BackRecord entry) {
    std::vector<Placed> found;
    for (int c = 0; c < ColumnCount(state); ++c) {
        int i = IndexOf(state, c, entry);
        if (i >= 0) found.push_back({c, i});
    }
    return found;
}

// Switching off clears the flag on every object, also where it was set before the switch on, so
// calls must not be nested.
void SetQuietOnAll(CalDayViewState* state, bool on) {
    for (int c = 0; c < CAL_GRID_MAX_COLUMNS; ++c)
        for (int i = 0; i < state->itemCount[c]; ++i) {
            DWORD& flags = state->columnItems[c][i]->attributes->flags;
            flags = on ? (flags | CAL_ITEM_NO_REPAINT) : (flags & ~CAL_ITEM_NO_REPAINT);
        }
}

void FocusQuietly(HWND window, CalDayViewState* state, PumpObject* item) {
    SetQuietOnAll(state, true);
    PumpSetFocusObject(window, item);
    SetQuietOnAll(state, false);
}

// The last step of an update, run once the columns are laid out. The sort may change indexes, so
// places found earlier must not be used after it. repaint may be null and is set only when nothing
// raised.
void Finish(HWND window, CalDayViewState* state, BOOL* repaint) {
    // Before the grid has its surfaces there is nothing to repaint into; a drop of several
    // entries paints them once when it ends.
    if (state->viewFlags & CAL_VIEW_SURFACES_HELD) state->viewFlags |= CAL_VIEW_SURFACES_DUE;
    else if (state->gridDC && !CalPaintGridSurfaces(window, state)) throw UtilGetError();
    CalSortColumns(state);
    if (repaint) *repaint = TRUE;
}

CalDayViewState* StateOfGrid(PumpObject* grid) {
    CalDayViewState* state = grid ? CalViewStateOf(grid) : nullptr;
    if (!state || !state->gridObject) GridRaise("The object is not a time grid.");
    return state;
}

// The entry must not yet be in the columns it covers, since GridInsert raises on a duplicate.
// Focus goes to the object in the first column that took the entry.
void Add(HWND window, CalDayViewState* state, BackRecord entry, BOOL focus, BOOL* repaint) {
    PumpObject* made = nullptr;
    for (int column : ColumnsCovering(state, entry)) {
        // A column this full takes no more; the page build shows at most 64.
        if (state->itemCount[column] >= CAL_GRID_ADD_LIMIT) continue;
        // Each object owns one reference, taken before the insert. When GridInsert raises it has
        // already dropped its object, so the reference is given back here.
        BackRecAddRef(entry);
        int at = 0;
        try {
            at = GridInsert(window, state, column, entry);
        } catch (CTesException*) {
            BackRecClose(entry, 0);
            throw;
        }
        if (!made) made = state->columnItems[column][at];
    }
    if (focus && made) FocusQuietly(window, state, made);
    Finish(window, state, repaint);
}

// Gives back the references the objects held; the caller needs one of its own, because entry is
// still compared after each object has gone.
void Remove(HWND window, CalDayViewState* state, BackRecord entry, BOOL* repaint) {
    for (int column = 0; column < ColumnCount(state); ++column) {
        // Searched afresh each time, since a removal shifts the indexes behind it.
        for (int i = IndexOf(state, column, entry); i >= 0; i = IndexOf(state, column, entry)) {
            PumpObject* item = state->columnItems[column][i];
            item->attributes->flags |= CAL_ITEM_NO_REPAINT;
            SelRemoveObject(window, item, nullptr, TRUE);
            // The enlarged box's own handlers go with it.
            if (state->enlargedItem == item) CalForgetEnlarged(window, state);
            // Read before the object goes, closed after it, so that the object does not outlive
            // its record.
            auto held = (BackRecord)item->attributes->entry;
            if (!PumpRemoveObject(window, item)) throw UtilGetError();
            if (held) BackRecClose(held, 0);
            PumpObject** items = state->columnItems[column];
            int n = state->itemCount[column];
            // With n = 5 and i = 1, three pointers move down and slot 4 is cleared. The count must
            // drop before the layout, which reads every slot below it.
            memmove(items + i, items + i + 1, sizeof(PumpObject*) * (size_t)(n - i - 1));
            items[n - 1] = nullptr;
            state->itemCount[column] = n - 1;
            GridLayoutColumn(window, state, column, nullptr);
        }
    }
    Finish(window, state, repaint);
}

// Turns a raised error into FALSE, so TRUE means that no step raised, not that the grid changed.
// StateOfGrid is called inside the step so that its error is caught too.
template <typename Step>
BOOL Guarded(Step step) {
    try {
        step();
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

}  // namespace

BOOL CalGridAddEntry(HWND window, PumpObject* grid, PumpObject* pageObject, BackRecord entry, BOOL focus,
                     BOOL* repaint) {
    (void)pageObject;
    return Guarded([&] { Add(window, StateOfGrid(grid), entry, focus, repaint); });
}

BOOL CalGridRemoveEntry(HWND window, PumpObject* grid, PumpObject* pageObject, BackRecord entry,
                        BOOL unconditional, BOOL* repaint) {
    (void)pageObject;
    return Guarded([&] {
        CalDayViewState* state = StateOfGrid(grid);
        // Without unconditional, an entry whose days or table lie outside the grid is left alone
        // and repaint stays untouched. With it, the dates are not read, and objects are found by
        // identity alone.
        if (!unconditional && ColumnsCovering(state, entry).empty()) return;
        Remove(window, state, entry, repaint);
    });
}

// Compares the columns where the entry has objects with those it should be in. Only when both
// lists are equal do the objects stay and get refitted; otherwise they are added, removed, or
// removed and added again.
BOOL CalGridChangeEntry(HWND window, PumpObject* grid, PumpObject* pageObject, BackRecord entry, BOOL focus,
                        BOOL* repaint) {
    (void)pageObject;
    return Guarded([&] {
        CalDayViewState* state = StateOfGrid(grid);
        std::vector<Placed> shown = ObjectsOf(state, entry);
        std::vector<int> wanted = ColumnsCovering(state, entry);
        if (shown.empty()) {
            if (!wanted.empty()) Add(window, state, entry, focus, repaint);
            return;
        }
        if (wanted.empty()) {
            Remove(window, state, entry, repaint);
            return;
        }
        std::vector<int> have;
        for (const Placed& p : shown) have.push_back(p.column);
        // Any difference counts: objects in columns 1 and 2 with 2 and 3 wanted are all removed,
        // and column 2 gets a new one.
        if (have != wanted) {
            // It moved to other days: its objects go and come again where it lies now.
            Remove(window, state, entry, repaint);
            Add(window, state, entry, focus, repaint);
            return;
        }
        PumpObject* first = nullptr;
        // The stored indexes hold throughout this loop, because GridLayoutColumn sorts its own
        // list of boxes and not columnItems.
        for (const Placed& p : shown) {
            PumpObject* item = state->columnItems[p.column][p.index];
            struct PumpObjectAttributes* attr = item->attributes;
            // The object reads the record as saved.
            if ((BackRecord)attr->entry != entry) {
                BackRecAddRef(entry);
                BackRecClose((BackRecord)attr->entry, 0);
                attr->entry = (uintptr_t)entry;
            }
            // An enlarged box is compared with the box it goes back to, not with its enlargement.
            const bool enlarged = (attr->flags & CAL_ITEM_ENLARGED) != 0;
            RECT before = enlarged && item == state->enlargedItem ? state->hoverRestoreRect : attr->rect;
            // The item is forced because its text may have changed while its rectangle did not;
            // its text child is made again from the record set above.
            GridLayoutColumn(window, state, p.column, item);
            if (enlarged && !EqualRect(&before, &attr->rect)) state->hoverKeepSize = 1;
            if (!first) first = item;
        }
        if (focus && first) {
            SetQuietOnAll(state, true);
            SelClearKeepMarked(window, nullptr);
            PumpSetFocusObject(window, first);
            SetQuietOnAll(state, false);
        }
        Finish(window, state, repaint);
    });
}

// The page runs from midnight of its date for seven days in the week grid, otherwise for one. The
// closing midnight counts as inside: a day page for the 10th still contains the 11th at 00:00, but
// nothing later.
BOOL CalPageRangeContains(const CalendarState* calendar, BOOL leftPage, const TesDateTime* time) {
    if (!calendar || !time) return FALSE;
    TesDateTime page = leftPage ? calendar->leftDate : calendar->rightDate;
    page.hour = page.minute = page.second = page.hundredths = 0;
    TesDateTime limit = page;
    UtilAddDays(&limit, calendar->options.displayMode == CAL_VIEW_WEEK_GRID ? 7 : 1);
    return UtilCompareDates(&page, time) <= 0 && UtilCompareDateTimes(time, &limit) <= 0;
}
