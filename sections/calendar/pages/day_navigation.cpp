// Keyboard moves on Calendar pages without a time grid: which day lies left, right, above,
// below, before or after a day in each view format, and the answers of day headers and
// entry rows to the book's navigation question; plus the first object of a page side.
#include "cal_pages.h"

#include "app_data.h"
#include "book/book.h"
#include "framework/section_instance.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/grid/cal_grid.h"
#include "tsutil.h"

namespace {

// The view formats reduced to the layouts that matter for moving: one day per side, a week split
// over both sides, a whole week per side, and a month of cells.
enum Group { GROUP_DAY, GROUP_WEEK_SPREAD, GROUP_WEEK, GROUP_MONTH };

// A format not named here falls into the day group, where a side holds the single index 0.
Group GroupOf(int format) {
    switch (format) {
    case CAL_VIEW_WEEK_SPREAD: return GROUP_WEEK_SPREAD;
    case CAL_VIEW_WEEK_PAGE:
    case CAL_VIEW_WEEK_GRID: return GROUP_WEEK;
    case CAL_VIEW_MONTH: return GROUP_MONTH;
    default: return GROUP_DAY;
    }
}

// The last day index of a side: one day, Wednesday or Sunday of the split week, a week, or
// the month's last cell.
int LastOfSide(Group g, int side, int monthRows) {
    // The index is inclusive and starts again at 0 on each side of the split week: left 0 to 2,
    // right 0 to 3. A month of 5 rows ends at 7 * 5 - 1 = 34.
    switch (g) {
    case GROUP_WEEK_SPREAD: return side == CAL_GRID_LEFT ? 2 : 3;
    case GROUP_WEEK: return 6;
    case GROUP_MONTH: return 7 * monthRows - 1;
    default: return 0;
    }
}

// In a month over two pages Monday to Wednesday stand on the left page, the rest on the right.
int MonthSide(int n, int side, BOOL onePage) {
    // With a whole month on one page a step stays on the page it began on. Otherwise the weekday
    // column decides: cell 9 is column 2, on the left, and cell 10 is column 3, on the right. The
    // caller must keep negative indexes out, as their remainder would be negative and count as
    // left.
    if (onePage) return side;
    return n % 7 < 3 ? CAL_GRID_LEFT : CAL_GRID_RIGHT;
}

// Runs a handler body so that a thrown CTesException becomes the PUMP_FAIL return code and does
// not pass on to the handler's caller.
template <typename F> int Guarded(F body) {
    try {
        return body();
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Depth-first search below the given object, which is not itself tested. A removed object is
// skipped with everything under it, and a null start simply finds nothing.
PumpObject* FindDay(PumpObject* under, UINT id) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (PumpIsObjectRemoved(c)) continue;
        if (c->attributes->type == CalDayObject && c->attributes->id == id) return c;
        if (PumpObject* found = FindDay(c, id)) return found;
    }
    return nullptr;
}

PumpObject* AreaOf(HWND window, int side) {
    return PumpGetObjectFromID(window, side == CAL_GRID_LEFT ? CAL_PART_LEFT_AREA : CAL_PART_RIGHT_AREA);
}

// The walk begins with the object itself, so a day passed in is its own answer.
PumpObject* DayAbove(PumpObject* object) {
    for (PumpObject* a = object; a; a = a->parent)
        if (a->attributes->type == CalDayObject) return a;
    return nullptr;
}

bool IsHeader(PumpObject* o) {
    UINT t = o->attributes->type;
    return (t == CalDayHeader || t == CalMonthDayHeader) && o->attributes->id == CAL_ID_DAY;
}

// Finds the header belonging to this day or area, searching depth-first.
PumpObject* HeaderUnder(PumpObject* under) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (PumpIsObjectRemoved(c)) continue;
        if (IsHeader(c)) return c;
        // A nested day is not entered, since a header inside it belongs to that day and not to the
        // one being searched.
        if (c->attributes->type == CalDayObject) continue;
        if (PumpObject* found = HeaderUnder(c)) return found;
    }
    return nullptr;
}

// The day's list: the first child of its body.
PumpObject* ListOf(PumpObject* day) {
    for (PumpObject* c = day ? day->firstChild : nullptr; c; c = c->next)
        if (c->attributes->id == CAL_ID_DAY_BODY && c->attributes->type == CalDayBody)
            return c->firstChild;
    return nullptr;
}

bool FocusableRow(PumpObject* o) {
    return !PumpIsObjectRemoved(o) && o->attributes->type == CAL_CLASS_ROW &&
           (o->attributes->flags & PUMP_ATTR_FOCUSABLE);
}

// Returns the first or last row that can take the focus. For the last one the whole list is
// walked, each match replacing the one before; null means the day has no such row.
PumpObject* EndRow(PumpObject* day, bool first) {
    PumpObject* list = ListOf(day);
    PumpObject* found = nullptr;
    for (PumpObject* c = list ? list->firstChild : nullptr; c; c = c->next) {
        if (!FocusableRow(c)) continue;
        if (first) return c;
        found = c;
    }
    return found;
}

PumpObject* SiblingRow(PumpObject* row, bool forward) {
    for (PumpObject* c = forward ? row->next : row->prev; c; c = forward ? c->next : c->prev)
        if (FocusableRow(c)) return c;
    return nullptr;
}

// The section is kept in the object's selection value. If that section has no calendar state of
// its own, the state of the section owning it is tried; the result can still be null.
CalendarState* StateOfObject(PumpObject* object) {
    auto* section = (SectionInstance*)object->attributes->selectionValue;
    CalendarState* state = CalGetState(section);
    if (!state && section) state = CalGetState(CalFindOwningSection(section));
    return state;
}

// The object at the same place relative to its day, inside another day.
PumpObject* SamePlaceIn(HWND window, PumpObject* from, PumpObject* fromDay, PumpObject* toDay) {
    // The offset between the two corners is carried over, plus one pixel so that the point lies
    // inside the target and not on its edge. An object at left 110 in a day at left 100 is looked
    // for at 11.
    const RECT& f = fromDay->attributes->rect;
    const RECT& r = from->attributes->rect;
    return PumpFindObjectAt(window, toDay, r.left - f.left + 1, r.top - f.top + 1, 1, PUMP_ATTR_FOCUSABLE);
}

}  // namespace

// Pure index arithmetic, without looking at any object. The index may come out as -1 or one past
// the last day when a step leaves the pages, so the caller has to check that the day exists. An
// unknown direction gives FALSE and leaves the output untouched.
BOOL CalNavAdjacentDayIndex(int format, BOOL onePageMonth, int monthRows, int side, int n, int direction,
                            CalNavDayPlace* out) {
    const Group g = GroupOf(format);
    const int last = LastOfSide(g, side, monthRows);
    const int r = n % 7;
    int s = side, m = n;
    switch (direction) {
    case 0:
    case 8:
        s = CAL_GRID_LEFT;
        m = 0;
        break;
    case 1:
    case 9:
        s = CAL_GRID_RIGHT;
        m = LastOfSide(g, CAL_GRID_RIGHT, monthRows);
        break;
    case 2:
        if (g == GROUP_MONTH) {
            // Saturday and Sunday share one column of the month, Saturday on top, so left from
            // either gives Friday: 5 - 1 and 6 - 2 are both 4. Monday stays where it is.
            m = r == 0 ? n : r == 6 ? n - 2 : n - 1;
            if (!onePageMonth && side == CAL_GRID_RIGHT && m % 7 < 3) s = CAL_GRID_LEFT;
        } else {
            s = CAL_GRID_LEFT;
            // Crossing the split week keeps the index, but the right side has four days and the
            // left three, so right index 3 lands on left index 2.
            if (g == GROUP_WEEK_SPREAD && side == CAL_GRID_RIGHT && n == 3) m = 2;
        }
        break;
    case 3:
        if (g == GROUP_MONTH) {
            // The weekend is the rightmost column, so both its days stay put. From Wednesday, cell
            // 2, the step to cell 3 also changes to the right page when the month covers two.
            m = r == 5 || r == 6 ? n : n + 1;
            if (!onePageMonth && side == CAL_GRID_LEFT && m % 7 >= 3) s = CAL_GRID_RIGHT;
        } else {
            s = CAL_GRID_RIGHT;
        }
        break;
    case 4:
        if (g == GROUP_WEEK_SPREAD || g == GROUP_WEEK) {
            if (n > 0) m = n - 1;
        } else if (g == GROUP_MONTH) {
            // Up from Saturday is the Sunday of the week before (12 - 6 = 6), and up from Sunday
            // is its own Saturday. In the top row the result would be negative, as 3 - 7, and the
            // day stays itself.
            m = r == 5 ? n - 6 : r == 6 ? n - 1 : n - 7;
            if (m < 0) m = n;
        }
        break;
    case 5:
        if (g == GROUP_WEEK_SPREAD || g == GROUP_WEEK) {
            if (n < last) m = n + 1;
        } else if (g == GROUP_MONTH) {
            // The mirror of the upward step: Saturday 5 goes to Sunday 6, and Sunday 6 to the next
            // Saturday, 12. A step past the last cell keeps the day.
            m = r == 5 ? n + 1 : r == 6 ? n + 6 : n + 7;
            if (m > last) m = n;
        }
        break;
    case 6:
    case 11:
        m = n + 1;
        // These directions follow the calendar order, not the layout. Past the last day of the
        // left side they go on with index 0 on the right; past the right side's last day the index
        // points at no day.
        if (g == GROUP_MONTH) s = MonthSide(m, side, onePageMonth);
        else if (side == CAL_GRID_LEFT && m > last) {
            s = CAL_GRID_RIGHT;
            m = 0;
        }
        break;
    case 7:
    case 10:
        m = n - 1;
        if (g == GROUP_MONTH) {
            // The side is worked out just for a real cell; before the first one the index stays -1
            // for the caller to notice.
            if (m >= 0) s = MonthSide(m, side, onePageMonth);
        } else if (side == CAL_GRID_RIGHT && m < 0) {
            s = CAL_GRID_LEFT;
            m = LastOfSide(g, CAL_GRID_LEFT, monthRows);
        }
        break;
    default: return FALSE;
    }
    out->side = s;
    out->index = m;
    return TRUE;
}

// Turns the computed place into a day object. Null means there is no such day or an error was
// raised, so callers must ask for a pending error to tell the two apart. At an edge the result can
// be the given day itself.
PumpObject* CalNavAdjacentDay(HWND window, PumpObject* day, int direction, const CalendarState* state) {
    const int side = CalGridSideOf(day);
    if (side < 0 || !state) return nullptr;
    const int format = state->options.displayMode;
    const BOOL onePage = state->monthLayout[0] || state->monthLayout[1];
    // The row count comes from the month of the page shown whole, when that is the right one;
    // otherwise from the left page's date.
    const TesDateTime* monthDate = state->monthLayout[1] ? &state->rightDate : &state->leftDate;
    const int rows = format == CAL_VIEW_MONTH ? CalMonthRows(monthDate) : 0;
    CalNavDayPlace place = {};
    if (!CalNavAdjacentDayIndex(format, onePage, rows, side, (int)(day->attributes->id - CAL_ID_DAY), direction,
                                &place)) {
        UtilRaiseError(86, "CalNavAdjacentDay");
        return nullptr;
    }
    // A negative index must stop here, because added to the unsigned id base it would name an id
    // below the days.
    if (place.index < 0) return nullptr;
    PumpObject* area = AreaOf(window, place.side);
    PumpObject* found = FindDay(area, CAL_ID_DAY + (UINT)place.index);
    // If the right side has no such last day, the last day of the left side is taken. Its row
    // count is computed afresh from the left date, as the count above may belong to another month.
    if (!found && area && place.side == CAL_GRID_RIGHT && (direction == 1 || direction == 9)) {
        const int leftRows = format == CAL_VIEW_MONTH ? CalMonthRows(&state->leftDate) : 0;
        found = FindDay(AreaOf(window, CAL_GRID_LEFT),
                        CAL_ID_DAY + (UINT)LastOfSide(GroupOf(format), CAL_GRID_LEFT, leftRows));
    }
    return found;
}

PumpObject* CalNavDayHeaderOf(PumpObject* day) { return day ? HeaderUnder(day) : nullptr; }

// Reads the direction from wParam and leaves the target in the message's result. An answer already
// given by someone else is kept.
int CalNavHeaderNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    if (msg->result) return PUMP_CONTINUE;
    HWND window = msg->window;
    PumpObject* day = DayAbove(object);
    CalendarState* state = StateOfObject(object);
    if (!day || !state) return PUMP_CONTINUE;
    return Guarded([&]() -> int {
        const int direction = (int)msg->wParam;
        PumpObject* found = nullptr;
        switch (direction) {
        case 0:
        case 8:
        case 9:
        case 10:
        case 11: found = CalNavDayHeaderOf(CalNavAdjacentDay(window, day, direction, state)); break;
        // The last place of the pages is the same seen from a header or a row, so the row handler
        // answers.
        case 1: return CalNavRowNavigate(msg, object, object->attributes);
        case 2:
        case 3:
            if (PumpObject* next = CalNavAdjacentDay(window, day, direction, state))
                if (next != day) found = SamePlaceIn(window, object, day, next);
            break;
        case 4:
        case 7:
            // Where no day lies above (a day per page, a week's first day) the day itself is
            // the neighbour: Up comes round to its own last row.
            if (PumpObject* next = CalNavAdjacentDay(window, day, direction, state)) {
                found = EndRow(next, false);
                if (!found) {
                    found = CalNavDayHeaderOf(next);
                    // The move ended at a header and not at a row, so the direction is rewritten
                    // to 10, the code for stepping to the previous day's header, for whoever reads
                    // the message next.
                    msg->wParam = 10;
                }
            }
            break;
        case 5:
        case 6:
            // Down enters the day's own rows first. Without any, it goes to the following day's
            // header, or stays on this object if there is no such day, and the direction becomes
            // 11, the header-to-header step forward.
            found = EndRow(day, true);
            if (!found) {
                PumpObject* next = CalNavAdjacentDay(window, day, direction, state);
                found = next ? CalNavDayHeaderOf(next) : object;
                msg->wParam = 11;
            }
            break;
        case 13:
        case 14: break;
        default: UtilRaiseError(86, "CalNavHeaderNavigate"); return PUMP_FAIL;
        }
        // A lookup can raise an error and return null without throwing, so the pending error is
        // checked before null is taken as "no neighbour".
        if (UtilIsErrorPending()) return PUMP_FAIL;
        msg->result = (LRESULT)found;
        return PUMP_CONTINUE;
    });
}

int CalNavRowNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (msg->result) return PUMP_CONTINUE;
    // Objects that have a view state are answered by the band's own navigation.
    if (CalViewStateOf(object)) return CalNavBandNavigate(msg, object, attr);
    HWND window = msg->window;
    PumpObject* day = DayAbove(object);
    CalendarState* state = StateOfObject(object);
    if (!day || !state) return PUMP_CONTINUE;
    return Guarded([&]() -> int {
        const int direction = (int)msg->wParam;
        // The object need not be a row: the header handler passes its header here for direction 1.
        // Such an object has no sibling rows to step through.
        const bool isRow = object->attributes->type == CAL_CLASS_ROW;
        PumpObject* found = nullptr;
        bool fallBack = false;
        switch (direction) {
        case 1:
            if (PumpObject* lastDay = CalNavAdjacentDay(window, day, 1, state)) {
                found = EndRow(lastDay, false);
                if (!found) found = CalNavDayHeaderOf(lastDay);
            }
            break;
        case 2:
        case 3:
            if (PumpObject* next = CalNavAdjacentDay(window, day, direction, state))
                if (next != day) found = SamePlaceIn(window, object, day, next);
            break;
        case 4:
        case 7:
            found = isRow ? SiblingRow(object, false) : nullptr;
            if (!found) found = CalNavDayHeaderOf(day);
            break;
        case 5:
        case 6:
            found = isRow ? SiblingRow(object, true) : nullptr;
            // After the last row the move leaves the day in the pressed direction. In a month,
            // from cell 1, direction 5 leads to the header of cell 8 and direction 6 to that of
            // cell 2.
            fallBack = !found;
            break;
        case 10: found = CalNavDayHeaderOf(day); break;
        // Looks for the next unselected entry and takes its object if the entry falls on this
        // row's day; otherwise the previous row, then the day's header.
        case 12: {
            auto entry = (BackRecord)object->attributes->entry;
            BackRecord next = entry ? BookNextUnselectedRecord(window, entry) : 0;
            // The value -1 reports a failure and is no record, so it must be caught before the
            // record is used or closed.
            if (next == (BackRecord)-1) return PUMP_FAIL;
            int inDay = 0;
            if (next) {
                // The row's day, not its entry's start: an entry carried on from an earlier
                // day, or a repeat, stands on a day its start does not name.
                TesDateTime rowDay = {};
                inDay = CalGetViewDate(window, object, &rowDay) ? BackRecGetSpan(next, &rowDay) : 0;
                if (inDay > 0)
                    found = PumpFindObjectByEntry(window, (uintptr_t)next, PUMP_ATTR_FOCUSABLE | PUMP_ATTR_SELECTABLE,
                                                  PUMP_ATTR_KEY_FOCUS);
                BackRecClose(next, 0);
            }
            // A negative span is a failure. It is tested after the record has been closed, so that
            // this path does not leave it open.
            if (inDay < 0) return PUMP_FAIL;
            if (!found) {
                found = SiblingRow(object, false);
                if (!found) found = CalNavDayHeaderOf(day);
            }
            break;
        }
        case 13:
        case 14: break;
        default:
            if (direction > 14 || direction < 0) {
                UtilRaiseError(86, "CalNavRowNavigate");
                return PUMP_FAIL;
            }
            // Directions 0, 8, 9 and 11 arrive here and lead to a day's header, without regard to
            // the rows.
            fallBack = true;
            break;
        }
        if (fallBack) {
            PumpObject* next = CalNavAdjacentDay(window, day, direction, state);
            // With no other day to go to, the focus stays on the present object.
            found = next && next != day ? CalNavDayHeaderOf(next) : object;
        }
        if (UtilIsErrorPending()) return PUMP_FAIL;
        msg->result = (LRESULT)found;
        return PUMP_CONTINUE;
    });
}

// The data holds the section and the id of the page area; an id other than the right area's counts
// as left. Unlike the two handlers above, it reports the message as handled once it has found an
// object.
int CalNavFirstFocus(PumpMsg* msg, uintptr_t* data) {
    if (msg->result) return PUMP_CONTINUE;
    auto* section = (SectionInstance*)data[0];
    const int side = (UINT)data[1] == CAL_PART_RIGHT_AREA ? CAL_GRID_RIGHT : CAL_GRID_LEFT;
    HWND window = msg->window;
    CalendarState* state = CalGetState(section);
    if (!state || !CalGridSideShows(window, side)) return PUMP_CONTINUE;
    PumpObject* found = nullptr;
    // A side with a time grid starts at its first heading in the week grid and at its heading
    // button in other formats. A side without one starts at the header of its day with index 0.
    if (CalDayViewState* view = CalGridSideView(window, side)) {
        found = state->options.displayMode == CAL_VIEW_WEEK_GRID ? CalGridFirstHeading(view)
                                                                 : CalGridHeadingButton(window, side);
    } else {
        found = CalNavDayHeaderOf(FindDay(AreaOf(window, side), CAL_ID_DAY));
    }
    if (!found) return PUMP_CONTINUE;
    msg->result = (LRESULT)found;
    return PUMP_HANDLED;
}
