// The answers of a time-grid view's objects to presses, drags, clicks and keys: which press
// starts a drag and with which grab offset, which object a press or a hit test names, the
// date keys of headings, the week view's collapse boxes and the editable child of a day.
#include "cal_grid.h"
#include "grid_moves.h"

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "section_class.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/pages/cal_pages.h"
#include "sections/sect_options.h"
#include "tsutil.h"

namespace {

// The two ids serve different messages: this one is compared with a hit object's id in
// CalTimeGridPress, the next is posted as a WM_COMMAND by CalHeaderBandClick.
const UINT kScrollButtonId = 3005;
const UINT kNewFormatCommand = 3055;  // rebuilds the week view after a column collapsed

// Turns a CTesException thrown by the body into PUMP_FAIL, so that it doesn't travel on into the
// code that called the handler. Other exception types pass through.
template <typename F> int Guarded(F body) {
    try {
        return body();
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Asks a pending edit to finish; FALSE when it refused.
bool CommitEdit(HWND window) { return PumpRaiseEventEvent(window, CAL_MSG_COMMIT_EDIT, 0, 0, nullptr, nullptr) != 0; }

// The section in the attributes wins; the walk from the object is used only when they hold none.
// The handlers test the result, or the state got from it, before they use it.
SectionInstance* SectionOf(PumpObject* object, struct PumpObjectAttributes* attr) {
    if (attr->selectionValue) return (SectionInstance*)attr->selectionValue;
    return CalViewSectionOf(object);
}

// The section class's cursor for moving an entry; none (error raised) when it cannot load.
HCURSOR DragCursor(SectionInstance* section) {
    // A null result has two meanings: the class has no move cursor, which is fine, or loading
    // failed. Callers tell them apart with UtilIsErrorPending and fail only in the second case.
    SectionClass* cls = section ? section->sectionClass : nullptr;
    if (!cls || !cls->moveCursorId) return nullptr;
    HCURSOR cursor = PrefsLoadCursor(cls->resourceModule, (int)cls->moveCursorId);
    if (!cursor) UtilRaiseError(5, "PrefsLoadCursor");
    return cursor;
}

// The page area (left or right) an object lies in; none outside both.
PumpObject* PageAreaOf(PumpObject* object) {
    // The walk starts at the object itself, so a page area is its own answer.
    for (PumpObject* a = object; a; a = a->parent) {
        UINT id = a->attributes->id;
        if (id == CAL_PART_LEFT_AREA || id == CAL_PART_RIGHT_AREA) return a;
    }
    return nullptr;
}

// The page date of the side a flags word names (bit 1: the left page).
TesDateTime PageDate(const CalendarState* state, DWORD flags) {
    return (flags & CAL_ATTR_LEFT) ? state->leftDate : state->rightDate;
}

// Gives the attributes a key made from the date's text. A date that yields no text leaves the old
// key in place and is not a failure.
int SetDateKey(HWND window, struct PumpObjectAttributes* attr, SectionInstance* section, TesDateTime date) {
    char text[64];
    if (!CalDayKeyText(&date, text, sizeof text)) return PUMP_CONTINUE;
    // The new key is added before the old one is released, so a failed add leaves the object with
    // the key it had.
    PumpProperty* key = PumpAddProperty(window, (uintptr_t)section, text);
    if (!key) return PUMP_FAIL;
    if (attr->key) PumpReleaseProperty(window, attr->key);
    attr->key = key;
    return PUMP_CONTINUE;
}

// Whether the point lies in an object (other than a time-slot label) of a selected entry.
bool OnSelectedEntry(PumpObject* under, POINT pt) {
    // Searches the whole subtree depth first but never tests the starting object. Children of an
    // object that misses the point are still visited, so a child may lie outside its parent's
    // rectangle.
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        struct PumpObjectAttributes* a = c->attributes;
        if (a->entry && (a->flags & PUMP_ATTR_SELECTED) && a->type != CAL_CLASS_TIME_SLOT && PtInRect(&a->rect, pt))
            return true;
        if (OnSelectedEntry(c, pt)) return true;
    }
    return false;
}

// The column lefts of a week view's grid; FALSE when the geometry cannot say.
bool ColumnLefts(HWND window, const CalDayViewState* state, int* lefts, int* count) {
    *count = state->columnCount < CAL_GRID_MAX_COLUMNS ? state->columnCount : CAL_GRID_MAX_COLUMNS;
    // Without a grid object or columns there is nothing to measure. One column that cannot be
    // measured fails the whole call, so callers don't use a partly filled array.
    if (!state->gridObject || *count <= 0) return false;
    for (int c = 0; c < *count; ++c) {
        int right = 0;
        if (!CalColumnRange(window, state->gridObject, state, c, &lefts[c], &right)) return false;
    }
    return true;
}

// The week column whose collapse box lies under the point; -1 none.
int CollapseBoxUnder(HWND window, const CalDayViewState* state, const RECT& band, POINT pt) {
    // The band's bottom edge is outside it, as with PtInRect. The horizontal test is left to
    // CalCollapseBoxAt, which gets the column lefts measured here.
    if (pt.y < band.top || pt.y >= band.bottom) return -1;
    int lefts[CAL_GRID_MAX_COLUMNS] = {};
    int count = 0;
    if (!ColumnLefts(window, state, lefts, &count)) return -1;
    return CalCollapseBoxAt(lefts, count, pt.x);
}

// State of one FindEditable search. A focusable object under the point ends the search; the
// fallback is the first focusable object met that isn't selectable, wherever it lies.
struct EditableSearch {
    POINT pt;
    PumpObject* inside;
    PumpObject* fallback;
};

// Visits parents before their children and stops everywhere once inside is set. A focusable object
// that misses the point is still searched below, because a child of it may contain the point.
void FindEditable(PumpObject* under, EditableSearch* s) {
    for (PumpObject* c = under->firstChild; c && !s->inside; c = c->next) {
        DWORD flags = c->attributes->flags;
        if (flags & PUMP_ATTR_FOCUSABLE) {
            if (PtInRect(&c->attributes->rect, s->pt)) {
                s->inside = c;
                return;
            }
            if (!s->fallback && !(flags & PUMP_ATTR_SELECTABLE)) s->fallback = c;
        }
        FindEditable(c, s);
    }
}

}  // namespace

// A box starts at its column's left edge and excludes its right end. With lefts 10 and 110, x =
// 110 gives column 1, while x = 110 + CAL_COLLAPSE_BOX_WIDTH gives -1.
int CalCollapseBoxAt(const int* columnLefts, int count, int x) {
    for (int c = 0; c < count; ++c)
        if (x >= columnLefts[c] && x < columnLefts[c] + CAL_COLLAPSE_BOX_WIDTH) return c;
    return -1;
}

// Opening a collapsed column is allowed; collapsing is refused for the last open one. With 7
// columns and 6 collapsed, 7 equals 6 + 1 and the answer is FALSE; with 5 collapsed it is TRUE. A
// column of -1 is refused too, so the result of CollapseBoxUnder can be passed in untested.
BOOL CalMayToggleColumn(const BOOL* minimized, int count, int column) {
    if (column < 0 || column >= count) return FALSE;
    if (minimized[column]) return TRUE;
    int collapsed = 0;
    for (int c = 0; c < count; ++c)
        if (minimized[c]) ++collapsed;
    return count != collapsed + 1;
}

// The answer is the object's pointer carried in the result, the same convention by which
// CalTimeGridPress reads the object out of its movable query.
int CalAnswerObjectHit(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    msg->result = (LRESULT)object;
    return PUMP_HANDLED;
}

int CalObjectNoOp(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }

// The parent gets a copy of the message, so only the result finds its way back into the caller's
// message. An object without a parent leaves the message unanswered.
int CalForwardToParent(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    PumpObject* parent = object->parent;
    if (!parent) return PUMP_CONTINUE;
    PumpMsg forwarded = *msg;
    int r = PumpEventCountedRaise(msg->window, msg->message, msg->wParam, msg->lParam, parent, &forwarded);
    msg->result = forwarded.result;
    return r;
}

// The pending edit is finished before the cursor is loaded, and a refusal stops the drag. A
// section class without a move cursor gives a null result and still continues.
int CalTimeGridDragStart(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    SectionInstance* section = SectionOf(object, attr);
    if (attr->type != CAL_CLASS_TIME_GRID || !section) return PUMP_CONTINUE;
    return Guarded([&]() -> int {
        if (!CommitEdit(msg->window)) return PUMP_FAIL;
        HCURSOR cursor = DragCursor(section);
        if (!cursor && UtilIsErrorPending()) return PUMP_FAIL;
        msg->result = (LRESULT)cursor;
        return PUMP_CONTINUE;
    });
}

// Decides what a press on the grid begins. The early exits with PUMP_CONTINUE leave the result
// alone; only a press that passes them all records a sweep and names the grid object as the one
// pressed.
int CalTimeGridPress(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    HWND window = msg->window;
    return Guarded([&]() -> int {
        // The view's scroll button takes its own presses.
        PumpMsg hit = PumpMsg();
        if (PumpRaiseEventEvent(window, PUMP_MSG_MOVABLE_QUERY, 0, 0, &msg->pt, &hit) && hit.result) {
            struct PumpObjectAttributes* a = ((PumpObject*)hit.result)->attributes;
            if (a && a->type == BOOK_CLASS_MOVABLE && a->id == kScrollButtonId) return PUMP_CONTINUE;
        }
        // The edit must be finished before the focus moves to a slot below; if it refuses, the
        // press fails and the focus stays where it is.
        if (CalIsInPlaceTextOpen() && !CommitEdit(window)) return PUMP_FAIL;
        PumpObject* area = PageAreaOf(object);
        // A press on a selected entry is left alone, so it starts no sweep. The search covers the
        // whole page area, because the entry need not be a child of the object pressed.
        if (OnSelectedEntry(area ? area : object, msg->pt)) return PUMP_CONTINUE;
        CalDayViewState* state = CalViewStateOf(object);
        if (!area || !state) return PUMP_CONTINUE;
        // A one-time flag: the press that finds it set clears it and does nothing more, and the
        // next press works as usual.
        if (state->ignoreNextPress) {
            state->ignoreNextPress = 0;
            return PUMP_CONTINUE;
        }
        if (PumpObject* slot = CalGridSlotAt(state, msg->pt.y)) {
            if (!BookFocusObject(window, slot)) return PUMP_FAIL;
            // The slot's label has no column: what is typed next goes to the day pressed.
            int column = 0;
            // Stored one higher than the column so that 0 can mean none: a press in column 2
            // stores 3, and a point outside the columns stores 0.
            state->pressedColumn =
                state->gridObject && CalColumnAtX(window, state->gridObject, state, msg->pt.x, &column) ? column + 1 : 0;
        }
        CalSweepNoteStart(window, state, object, msg->pt.y);
        msg->result = (LRESULT)(state->gridObject ? state->gridObject : object);
        return PUMP_CONTINUE;
    });
}

// Records how far into its column the pointer grabbed a heading, then answers with the drag
// cursor. Week grids are left out, since their columns are days and not calendars.
int CalColumnHeadingDragStart(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    SectionInstance* section = SectionOf(object, attr);
    CalendarState* calendar = CalGetState(section);
    if (!calendar || CalViewFormatOf(calendar) == CAL_VIEW_WEEK_GRID) return PUMP_CONTINUE;
    return Guarded([&]() -> int {
        if (!CommitEdit(msg->window)) return PUMP_FAIL;
        CalDayViewState* state = CalViewStateOf(object);
        int columns = calendar->calendarCount;
        if (!state || !state->gridObject || columns <= 0) return PUMP_CONTINUE;
        if (columns > CAL_GRID_MAX_COLUMNS) columns = CAL_GRID_MAX_COLUMNS;
        const RECT& grid = state->gridObject->attributes->rect;
        // Columns are taken as equally wide. With a grid from 0 to 717, a scroll bar 17 wide and 3
        // columns, the width is (717 - 8 - 0 - 1) / 3 = 236.
        int width = (grid.right - GetSystemMetrics(SM_CXVSCROLL) / 2 - grid.left - 1) / columns;
        int column = -1;
        // A heading object names its column directly. The position is used only when no heading
        // matches: at width 236, x = 500 falls in column 2, and the grab offset is 500 - 472 = 28.
        for (int c = 0; c < columns; ++c)
            if (state->columnHeadings[c] == object) column = c;
        if (column < 0 && width > 0) column = (msg->pt.x - grid.left) / width;
        // Keeps a point left or right of the columns within the first or last one.
        if (column < 0) column = 0;
        if (column >= columns) column = columns - 1;
        state->columnGrabOffset = msg->pt.x - (grid.left + column * width);
        HCURSOR cursor = DragCursor(section);
        if (!cursor && UtilIsErrorPending()) return PUMP_FAIL;
        msg->result = (LRESULT)cursor;
        return PUMP_CONTINUE;
    });
}

// An enlarged item answers with a null result and is done before any edit is finished. Other items
// record where they were grabbed.
int CalItemDragStart(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (attr->flags & CAL_ITEM_ENLARGED) {
        msg->result = 0;
        return PUMP_HANDLED;
    }
    return Guarded([&]() -> int {
        if (!CommitEdit(msg->window)) return PUMP_FAIL;
        // Here the field holds a vertical distance, unlike in CalColumnHeadingDragStart: a press
        // at y = 130 on an item whose top is 120 stores 10.
        if (CalDayViewState* state = CalViewStateOf(object)) state->columnGrabOffset = msg->pt.y - attr->rect.top;
        return PUMP_CONTINUE;
    });
}

int CalHeadingFinishEdit(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    if (!CalIsInPlaceTextOpen()) return PUMP_CONTINUE;
    return Guarded([&]() -> int { return CommitEdit(msg->window) ? PUMP_CONTINUE : PUMP_FAIL; });
}

// The heading takes the date of its own page, left or right as its flags say, with no day offset.
int CalHeadingDateKey(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    SectionInstance* section = SectionOf(object, attr);
    CalendarState* calendar = CalGetState(section);
    if (!calendar) return PUMP_CONTINUE;
    return Guarded([&]() -> int { return SetDateKey(msg->window, attr, section, PageDate(calendar, attr->flags)); });
}

// Week columns add their day index to the page date: a page date of the 3rd and index 2 give the
// key of the 5th. An invalid date or a failed addition leaves the present key alone.
int CalColumnDateKey(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    SectionInstance* section = SectionOf(object, attr);
    CalendarState* calendar = CalGetState(section);
    if (!calendar || CalViewFormatOf(calendar) != CAL_VIEW_WEEK_GRID) return PUMP_CONTINUE;
    return Guarded([&]() -> int {
        TesDateTime date = PageDate(calendar, attr->flags);
        if (!UtilIsValidDate(&date) || !UtilAddDays(&date, CalObjectDayIndex(attr))) return PUMP_CONTINUE;
        return SetDateKey(msg->window, attr, section, date);
    });
}

// Starts from the arrow and changes to the book's pointer only over a collapse box of a week grid,
// using the same test as CalHeaderBandClick, so the cursor and the click agree on where a box is.
int CalHeaderBandCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HCURSOR cursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    CalendarState* calendar = CalGetState(SectionOf(object, attr));
    CalDayViewState* state = CalViewStateOf(object);
    if (calendar && state && CalViewFormatOf(calendar) == CAL_VIEW_WEEK_GRID) {
        try {
            if (CollapseBoxUnder(msg->window, state, attr->rect, msg->pt) >= 0) cursor = BookGetInputState()->pointer;
        } catch (CTesException*) {
            return PUMP_FAIL;
        }
    }
    msg->result = (LRESULT)cursor;
    return PUMP_CONTINUE;
}

int CalHeaderBandClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    SectionInstance* section = SectionOf(object, attr);
    return Guarded([&]() -> int {
        // The day under the pointer takes the focus first.
        if (PumpObject* area = PageAreaOf(object)) {
            const RECT& r = area->attributes->rect;
            // The search takes coordinates relative to the page area, while the rectangles are
            // compared with the message's own point. The second test drops a day that was found
            // but does not contain the point.
            PumpObject* day = PumpFindObjectAt(window, area, msg->pt.x - r.left, msg->pt.y - r.top, 0,
                                               PUMP_ATTR_FOCUSABLE);
            if (day && PtInRect(&day->attributes->rect, msg->pt) && !BookFocusObject(window, day)) return PUMP_FAIL;
        }
        CalendarState* calendar = CalGetState(section);
        CalDayViewState* state = CalViewStateOf(object);
        if (!calendar || !state || CalViewFormatOf(calendar) != CAL_VIEW_WEEK_GRID) return PUMP_HANDLED;
        int column = CollapseBoxUnder(window, state, attr->rect, msg->pt);
        // The count is capped at the number of stored flags, and CalMayToggleColumn refuses
        // columns outside it, so the index used below stays in range.
        int count = state->columnCount < CAL_MINIMIZED_FLAGS ? state->columnCount : CAL_MINIMIZED_FLAGS;
        if (!CalMayToggleColumn(calendar->options.minimized, count, column)) return PUMP_HANDLED;
        calendar->options.minimized[column] = !calendar->options.minimized[column];
        if (!SectSaveCalendarOptions(section, &calendar->options)) return PUMP_FAIL;
        // Posted rather than sent, so this handler returns before the rebuild command runs on the
        // objects it is still using.
        PostMessageA(window, WM_COMMAND, kNewFormatCommand, 0);
        return PUMP_HANDLED;
    });
}

// A result already set by an earlier handler is kept. Otherwise a focusable child under the point
// is preferred to the fallback.
int CalDayEditableChild(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    if (msg->result) return PUMP_CONTINUE;
    EditableSearch search = {msg->pt, nullptr, nullptr};
    FindEditable(object, &search);
    PumpObject* answer = search.inside ? search.inside : search.fallback;
    if (!answer) return PUMP_CONTINUE;
    msg->result = (LRESULT)answer;
    return PUMP_HANDLED;
}
