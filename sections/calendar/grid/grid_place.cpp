// Placing appointments in a time-grid column: the vertical extent from their times, lanes
// side by side where they share time, and whether their text fits the box. Objects whose
// rectangle stays the same are left alone.
#include "cal_grid.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "elements.h"
#include "grid_place_private.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"

namespace {

const int kStartField = 7;
const int kEndField = 8;

bool ReadDate(BackRecord record, int field, TesDateTime* out) {
    const void* p = record ? BackFieldGet(record, field, nullptr) : nullptr;
    if (!p) return false;
    memcpy(out, p, sizeof *out);
    return UtilIsValidDate(out) != 0;
}

LONG Height(const RECT& r) { return r.bottom - r.top; }

PumpObject* ChildOfType(PumpObject* item, UINT type) {
    for (PumpObject* c = item->firstChild; c; c = c->next)
        if (c->attributes->type == type && !PumpIsObjectRemoved(c)) return c;
    return nullptr;
}

// The pixels a column's lanes share: the usable width divided by the column count.
int LaneBasis(const CalDayViewState* state) {
    const RECT& r = state->gridObject->attributes->rect;
    int usable = (r.right - state->markerWidth / 2 - 2) - (r.left + state->timeColumnWidth + 2);
    int columns = state->columnCount > 0 ? state->columnCount : 1;
    return usable / columns;
}

}  // namespace

// ---- plain arithmetic

BOOL CalBoxesOverlapInTime(const RECT* a, const RECT* b) {
    if (a->top <= b->top && b->top + 1 < a->bottom) return TRUE;
    return b->top <= a->top && a->top + 1 < b->bottom;
}

BOOL CalBoxesOverlapSideways(const RECT* a, const RECT* b) { return a->left <= b->right && b->left <= a->right; }

int CalLaneOffset(int basis, int lanes, int k) {
    if (lanes < 1) lanes = 1;
    int width = basis / lanes, rest = basis % lanes;
    return k * width + std::min(k, rest);
}

void CalLanePass(CalLaneBox* boxes, int count, int basis) {
    auto shares = [](const CalLaneBox& a, const CalLaneBox& b) {
        return CalBoxesOverlapInTime(&a.rect, &b.rect) && CalBoxesOverlapSideways(&a.rect, &b.rect);
    };
    bool any = false;
    for (int i = 0; i < count && !any; ++i)
        for (int j = i + 1; j < count && !any; ++j) any = shares(boxes[i], boxes[j]);
    if (!any) return;

    for (int i = 0; i < count; ++i) {
        boxes[i].height = Height(boxes[i].rect);
        boxes[i].lane = 0;
        boxes[i].placed = FALSE;
    }
    std::stable_sort(boxes, boxes + count, [](const CalLaneBox& a, const CalLaneBox& b) {
        if (a.rect.top != b.rect.top) return a.rect.top < b.rect.top;
        return a.height < b.height;
    });
    int highest = 0;
    for (int j = 0; j < count; ++j) {
        CalLaneBox& box = boxes[j];
        for (int k = 0; k < j; ++k) {
            if (!shares(box, boxes[k])) continue;
            if (box.lane == boxes[k].lane) {
                ++box.lane;
            } else {
                for (int m = 0; m < count; ++m) {
                    if (m == j || !boxes[m].placed || boxes[m].lane != box.lane || !shares(box, boxes[m])) continue;
                    box.lane = highest + 1;
                    break;
                }
            }
            highest = std::max(highest, box.lane);
        }
        box.placed = TRUE;
    }

    std::vector<LONG> originalLeft((size_t)count);
    for (int i = 0; i < count; ++i) {
        originalLeft[(size_t)i] = boxes[i].rect.left;
        boxes[i].rect.left += CalLaneOffset(basis, highest + 1, boxes[i].lane);
    }
    // A box is narrow only where it really shares time with a box to its right.
    for (int a = 0; a < count; ++a) {
        for (int b = 0; b < count; ++b) {
            if (a == b || !CalBoxesOverlapInTime(&boxes[a].rect, &boxes[b].rect)) continue;
            if (boxes[a].rect.left < boxes[b].rect.left && boxes[a].rect.right > boxes[b].rect.left)
                boxes[a].rect.right = boxes[b].rect.left;
        }
    }
    for (int i = 0; i < count; ++i)
        if (boxes[i].rect.left != originalLeft[(size_t)i]) boxes[i].rect.left += 1;
}

BOOL CalEntryDaySpan(BackRecord entry, long* firstDay, long* lastDay) {
    TesDateTime start = {}, end = {};
    if (!ReadDate(entry, kStartField, &start)) return FALSE;
    if (!ReadDate(entry, kEndField, &end)) end = start;
    long a = UtilDayNumber(start.year, start.month, start.day);
    long b = UtilDayNumber(end.year, end.month, end.day);
    // Ending at midnight closes the day before.
    if (b > a && end.hour == 0 && end.minute == 0 && end.second == 0 && end.hundredths == 0) --b;
    if (b < a) b = a;
    *firstDay = a;
    *lastDay = b;
    return TRUE;
}

// ---- boxes of appointment objects

void GridRaise(const char* text) {
    UtilRaiseError(86, text);
    throw UtilGetError();  // a trap may have caught it
}

GridColumnFrame GridColumnFrameOf(HWND window, CalDayViewState* state, int column) {
    PumpObject* grid = state->gridObject;
    GridColumnFrame frame = {};
    CalColumnDate(state, CalViewFormatOf(CalViewCalendarOf(grid)), column, &frame.date);
    if (!CalColumnRange(window, grid, state, column, &frame.left, &frame.right)) throw UtilGetError();
    frame.dayStart = CalDayStartY(grid, state);
    frame.dayEnd = CalDayEndY(grid, state);
    return frame;
}

RECT GridItemBox(CalDayViewState* state, const GridColumnFrame& frame, BackRecord entry, GridClamp clamp) {
    PumpObject* grid = state->gridObject;
    TesDateTime start = {}, end = {};
    if (!ReadDate(entry, kStartField, &start) || !ReadDate(entry, kEndField, &end))
        GridRaise("The appointment has no start or end.");
    RECT box = {frame.left, CalYOfTime(grid, state, &start, FALSE, &frame.date), frame.right,
                CalYOfTime(grid, state, &end, FALSE, &frame.date) + 1};
    int d0 = frame.dayStart, d1 = frame.dayEnd;
    if (clamp == GRID_CLAMP_DAY) {
        if (box.top < d0) box.top = d0 + 1;
        if (box.bottom > d1) box.bottom = d1;
    }
    return box;
}

// The text child laid out inside the box and measured; the frame child takes the box and
// the flags.
void GridFitText(HWND window, CalDayViewState* state, PumpObject* item, bool firstTime) {
    struct PumpObjectAttributes* attr = item->attributes;
    const RECT box = attr->rect;
    if (PumpObject* old = ChildOfType(item, ELEM_TYPE_BLOCK)) {
        if (!PumpRemoveObject(window, old)) throw UtilGetError();
    }
    struct PumpObjectAttributes t = {};
    t.type = ELEM_TYPE_BLOCK;
    // The content reads the record the appointment holds, and the calendar's options.
    t.flags = (DWORD)ELEM_ATTR_BORROWED_ROW | (DWORD)PUMP_ATTR_TRANSPARENT;
    t.entry = attr->entry;
    t.keyData = (uintptr_t)CalViewCalendarOf(state->gridObject);
    t.selectionValue = attr->selectionValue;
    t.kindWord = (uintptr_t)CalItemContentTemplate;
    t.kindWords[1] = attr->kindWords[1];
    t.rect = {box.left + 2, box.top + 2, box.right - 3, box.top + 2};
    PumpObject* text = PumpAppendChildObject(window, item, &t, nullptr, nullptr);
    if (!text) throw UtilGetError();
    const RECT& measured = text->attributes->rect;
    int textWidth = measured.right - measured.left, textHeight = measured.bottom - measured.top;
    attr->kindData[0] = (uintptr_t)(intptr_t)textWidth;
    attr->kindData[1] = (uintptr_t)(intptr_t)textHeight;

    RECT room = {box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
    bool tooShort = Height(box) < state->slotHeight;
    // A box being drawn for a new appointment shows its text however short it is.
    if (tooShort && firstTime && !BackRecIsStored((BackRecord)attr->entry)) tooShort = false;
    DWORD flags = attr->flags & ~(CAL_ITEM_SHORT | CAL_ITEM_TEXT_TALL | CAL_ITEM_TEXT_WIDE);
    if (tooShort) {
        flags |= CAL_ITEM_SHORT | CAL_ITEM_TEXT_TALL;
        room.right = room.left;
        room.bottom = room.top;
        text->attributes->flags |= PUMP_ATTR_HIDDEN;
    } else if (textHeight > room.bottom - room.top) {
        flags |= CAL_ITEM_TEXT_TALL;
    }
    if (textWidth > room.right - room.left) flags |= CAL_ITEM_TEXT_WIDE;
    attr->flags = flags;

    const DWORD boxFlags = flags & (CAL_ITEM_SHORT | CAL_ITEM_TEXT_TALL | CAL_ITEM_TEXT_WIDE);
    const DWORD frameFlags = PUMP_ATTR_TRANSPARENT | PUMP_ATTR_IGNORES_POINTER;
    if (PumpObject* frame = ChildOfType(item, ELEM_TYPE_ELEMENT)) {
        frame->attributes->rect = box;
        frame->attributes->flags = frameFlags | boxFlags;
        // The content made again comes after the frame: the border goes back on top of it.
        PumpMoveObjectToEnd(window, frame);
        return;
    }
    struct PumpObjectAttributes f = {};
    f.type = ELEM_TYPE_ELEMENT;
    f.flags = frameFlags | boxFlags;
    f.entry = attr->entry;
    f.keyData = attr->keyData;
    f.selectionValue = attr->selectionValue;
    f.rect = box;
    if (!PumpAppendChildObject(window, item, &f, CalPaintItemFrame, nullptr)) throw UtilGetError();
}

// Gives an object its rectangle and fits its text; an object that already has its
// children and keeps its rectangle is left alone unless forced.
void GridApplyRect(HWND window, CalDayViewState* state, PumpObject* item, const RECT& rect, bool force) {
    struct PumpObjectAttributes* attr = item->attributes;
    bool made = item->firstChild != nullptr;
    if (made && !force && EqualRect(&attr->rect, &rect)) return;
    RECT old = attr->rect;
    if (made) {
        // The move paints nothing of its own: the grid's layers are repainted by the caller.
        DWORD quiet = attr->flags & CAL_ITEM_NO_REPAINT;
        attr->flags |= CAL_ITEM_NO_REPAINT;
        attr->rect = rect;
        PumpObject* text = ChildOfType(item, ELEM_TYPE_BLOCK);
        bool removed = !text || PumpRemoveObject(window, text);
        // The new content is made on a shown object, so that it gets its events.
        attr->flags = (attr->flags & ~CAL_ITEM_NO_REPAINT) | quiet;
        if (!removed) throw UtilGetError();
    } else {
        attr->rect = rect;
    }
    GridFitText(window, state, item, !made);
    if (made) {
        ValidateRect(window, &old);
        ValidateRect(window, &rect);
    }
}

void GridLayoutColumn(HWND window, CalDayViewState* state, int column, PumpObject* forced) {
    int n = state->itemCount[column];
    if (n <= 0) return;
    std::vector<CalLaneBox> boxes((size_t)n);
    GridColumnFrame frame = GridColumnFrameOf(window, state, column);
    for (int i = 0; i < n; ++i) {
        PumpObject* item = state->columnItems[column][i];
        boxes[(size_t)i].object = item;
        boxes[(size_t)i].rect = GridItemBox(state, frame, (BackRecord)item->attributes->entry, GRID_CLAMP_DAY);
    }
    if (n > 1) CalLanePass(boxes.data(), n, LaneBasis(state));
    for (const CalLaneBox& box : boxes) GridApplyRect(window, state, box.object, box.rect, box.object == forced);
}

namespace {

// Takes a just-made object out again when its placement failed, so that it holds no record
// whose reference the caller gives back.
void DropInserted(HWND window, CalDayViewState* state, int column, int at) {
    PumpObject** items = state->columnItems[column];
    int n = state->itemCount[column];
    PumpObject* item = items[at];
    memmove(items + at, items + at + 1, sizeof(PumpObject*) * (size_t)(n - at - 1));
    items[n - 1] = nullptr;
    state->itemCount[column] = n - 1;
    if (!item) return;
    try {
        PumpRemoveObject(window, item);
    } catch (CTesException*) {
        // The placement's own error is the one to report.
    }
}

}  // namespace

int GridInsert(HWND window, CalDayViewState* state, int column, BackRecord entry) {
    int n = state->itemCount[column];
    if (n >= CAL_GRID_MAX_ITEMS) GridRaise("The column is full.");
    PumpObject* grid = state->gridObject;
    GridColumnFrame frame = GridColumnFrameOf(window, state, column);
    // The box first: an appointment without a usable start or end makes no object at all.
    RECT box = GridItemBox(state, frame, entry, GRID_CLAMP_NONE);
    RECT alone = GridItemBox(state, frame, entry, GRID_CLAMP_DAY);
    bool overlaps = false;
    int at = n;
    for (int i = 0; i < n; ++i) {
        struct PumpObjectAttributes* other = state->columnItems[column][i]->attributes;
        if (GridSameEntry((BackRecord)other->entry, entry)) GridRaise("The appointment is already in the column.");
        if (CalBoxesOverlapInTime(&box, &other->rect)) overlaps = true;
        if (at == n && other->rect.top > box.top) at = i;
    }
    PumpObject** items = state->columnItems[column];
    memmove(items + at + 1, items + at, sizeof(PumpObject*) * (size_t)(n - at));
    items[at] = nullptr;
    if (!CalCreateItemObject(window, grid, grid->attributes, state, entry, at, column)) {
        memmove(items + at, items + at + 1, sizeof(PumpObject*) * (size_t)(n - at));
        items[n] = nullptr;
        throw UtilGetError();
    }
    state->itemCount[column] = n + 1;
    try {
        if (overlaps) GridLayoutColumn(window, state, column, nullptr);
        else GridApplyRect(window, state, items[at], alone, true);
    } catch (CTesException*) {
        DropInserted(window, state, column, at);
        throw;
    }
    return at;
}

// By the entry's identity, not its place in an index: a deleted appointment still has to
// find its objects.
bool GridSameEntry(BackRecord a, BackRecord b) {
    return PumpSameEntry((uintptr_t)a, (uintptr_t)b) != 0;
}

// ---- the services

BOOL CalLayoutColumn(HWND window, CalDayViewState* state, int column) {
    try {
        if (column < 0 || column >= CAL_GRID_MAX_COLUMNS || !state->gridObject) GridRaise("There is no such column.");
        GridLayoutColumn(window, state, column, nullptr);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL CalRefitItems(HWND window, CalDayViewState* state, int column, int first, int last) {
    try {
        if (column < 0 || column >= CAL_GRID_MAX_COLUMNS || !state->gridObject) GridRaise("There is no such column.");
        if (last >= state->itemCount[column]) last = state->itemCount[column] - 1;
        GridColumnFrame frame = GridColumnFrameOf(window, state, column);
        for (int i = first < 0 ? 0 : first; i <= last; ++i) {
            PumpObject* item = state->columnItems[column][i];
            RECT times = GridItemBox(state, frame, (BackRecord)item->attributes->entry, GRID_CLAMP_DAY);
            RECT rect = item->attributes->rect;
            rect.top = times.top;
            rect.bottom = times.bottom;
            GridApplyRect(window, state, item, rect, true);
        }
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}
