// A Calendar page put together: the body container of the format's side with its day
// objects or month page, the heading and footer, the day bodies that scroll when their
// entries do not fit, and the month pages with their day-name cells, grid and day cells.
#include "cal_pages.h"

#include <stdlib.h>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "book/page_elements.h"
#include "framework/section_instance.h"
#include "bookfile/show_thru.h"
#include "elements.h"
#include "entry/entry_handlers.h"
#include "page_tables.h"
#include "render/render_handlers.h"
#include "render/stock.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"

namespace {

// Handler bodies run through here so that a thrown CTesException becomes PUMP_FAIL, the same
// answer a failed call gives. Exceptions of other types are not caught.
template <typename F> int Guarded(F body) {
    try {
        return body();
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The state travels in the keyData word: the blocks, lists and month cells built below pass it on
// from parent to child. The right-hand pane of a day spread is given 0 there, so callers must be
// ready for null.
CalendarState* StateOf(const struct PumpObjectAttributes* attr) { return (CalendarState*)attr->keyData; }

struct Parts {
    PumpObject* area;
    PumpObject* header;
    PumpObject* footer;
};

// A nonzero side means the right page. Without app data all three pointers are null, which
// BuildPageBody tests before it uses any of them.
Parts PartsOf(HWND window, int side) {
    AppData* app = AppGetData(window);
    if (!app) return {};
    if (side) return {app->RightPageBody, app->RightHeaderStrip, app->RightFooterStrip};
    return {app->LeftPageBody, app->LeftHeaderStrip, app->LeftFooterStrip};
}

// The heading's content is a child block laid over the header strip, while the strip itself gets
// the rule painter and the same state and section words. A span narrows the child to the width of
// the body and lifts its bottom by 2; the strip keeps its own rectangle.
BOOL AttachPageHeading(HWND window, SectionInstance* section, CalendarState* state, PumpObject* header,
                       const ElementTemplate* table, const RECT* span) {
    struct PumpObjectAttributes a = {};
    a.type = ELEM_TYPE_BLOCK;
    a.flags = 0x2000000;
    a.rect = PumpObjectAttributes(header)->rect;
    a.kindWord = (uintptr_t)table;
    a.keyData = (uintptr_t)state;
    a.selectionValue = (uintptr_t)section;
    if (span) {
        a.rect.left = span->left;
        a.rect.right = span->right;
        a.rect.bottom -= 2;
    }
    if (!PumpAppendChildObject(window, header, &a, nullptr, nullptr)) return FALSE;
    if (!PumpSetObjectPaint(window, header, CalPaintHeadingRule)) return FALSE;
    struct PumpObjectAttributes* h = PumpObjectAttributes(header);
    h->keyData = (uintptr_t)state;
    h->selectionValue = (uintptr_t)section;
    return TRUE;
}

// The footer gets no child here, just the state and section words on the strip itself, so this
// step cannot fail.
BOOL AttachPageFooter(PumpObject* footer, SectionInstance* section, CalendarState* state) {
    struct PumpObjectAttributes* f = PumpObjectAttributes(footer);
    f->keyData = (uintptr_t)state;
    f->selectionValue = (uintptr_t)section;
    return TRUE;
}

// The page date of a side and the show-through range of the page; FALSE when a date fails.
BOOL PageDates(SectionInstance* section, CalendarState* state, int page, int side, TesDateTime* start,
               TesDateTime* end) {
    TesDateTime date = {};
    if (!CalPeriodStartFromIndex(section, &date, page)) return FALSE;
    // The range takes in the page next to this one. For page 5 on the left it runs from period 5
    // to period 6; for page 5 on the right, from period 4 to period 5. Page 0 on the right has no
    // page before it, so start stays at its own date.
    if (side) {
        state->rightDate = date;
        *end = date;
        *start = date;
        if (page > 0 && !CalPeriodStartFromIndex(section, start, page - 1)) return FALSE;
    } else {
        state->leftDate = date;
        *start = date;
        if (!CalPeriodStartFromIndex(section, end, page + 1)) return FALSE;
    }
    return TRUE;
}

// The order matters: PageDates stores the side's date in the state, which the month pages read
// when they are built, and the day cache must be filled before the body is appended, because
// DayOverflows counts from its lists. Heading and footer come last. Any failure returns 0, and
// nothing already appended is removed here.
int BuildPageBody(HWND window, SectionInstance* section, CalendarState* state, int page, int side, bool grid) {
    int format = state->options.displayMode;
    Parts parts = PartsOf(window, side);
    struct PumpObjectAttributes a = {};
    a.type = ELEM_TYPE_BLOCK;
    a.flags = 0x2000000 | (grid && !side ? CAL_ATTR_LEFT : 0);
    a.keyData = (uintptr_t)state;
    a.selectionValue = (uintptr_t)section;
    a.kindWord = grid ? 0 : (uintptr_t)CalBodyTable(format, side);
    TesDateTime start = {}, end = {};
    if (!PageDates(section, state, page, side, &start, &end)) return 0;
    if (!parts.area || !parts.header || !parts.footer) {
        if (grid) UtilRaiseError(86, "");
        return 0;
    }
    if (!CalShowThruWidenRange(format, &start, &end)) return 0;
    // The lists of the page's days read their appointments from one query over the range.
    if (!grid && !CalFillDayCache(section, state, &start, &end)) return 0;
    // The request lives on the stack and its address is passed as the message word, so it is good
    // just for the length of this call.
    CalShowThruRequest request = {};
    request.viewing = section;
    request.start = start;
    request.end = end;
    if (!ShowThruForEachSource(window, CAL_MSG_SHOWTHRU_COLLECT, (uintptr_t*)&request)) return 0;

    a.rect = PumpObjectAttributes(parts.area)->rect;
    // The right side of a day spread is an empty pane: no element table and no state word, though
    // the section stays in selectionValue. The state still reaches the heading and footer, which
    // are given it directly.
    if (format == CAL_VIEW_DAY_SPREAD && side) {
        a.type = CAL_CLASS_PANE;
        a.kindWord = 0;
        a.keyData = 0;
    } else if (grid) {
        a.type = CAL_CLASS_GRID_CONTAINER;
    }
    PumpObject* body = PumpAppendChildObject(window, parts.area, &a, nullptr, nullptr);
    if (!body) return 0;
    // A double click on the grid that nothing inside took makes a new appointment.
    if (a.type == CAL_CLASS_GRID_CONTAINER &&
        !PumpAddObjectEvent(window, body, PUMP_CHAIN_AFTER, PUMP_APPEND, WM_LBUTTONDBLCLK, CalNewOnDoubleClick))
        return 0;
    // A right click in the pane area gives the page menu of the pane's own section, after the
    // panes inside have had theirs.
    if (a.type == CAL_CLASS_PANE &&
        !PumpAddObjectEvent(window, body, PUMP_CHAIN_AFTER, PUMP_APPEND, PUMP_MSG_CONTEXT_MENU,
                            EntryCalendarMenuHandler))
        return 0;
    RECT span = a.rect;
    if (!AttachPageHeading(window, section, state, parts.header, CalHeadingTable(format, side, grid),
                           grid ? &span : nullptr))
        return 0;
    return AttachPageFooter(parts.footer, section, state) ? 1 : 0;
}

// The day object above an object, or none.
PumpObject* DayObjectOf(PumpObject* object) {
    // The search starts with the object itself, so passing a day object returns that same object.
    for (PumpObject* a = object; a; a = a->parent)
        if (a->attributes->type == CalDayObject) return a;
    return nullptr;
}

// A day body's list: class 363 under a day showing the time slots, else 359.
PumpObject* AppendList(HWND window, PumpObject* body, LONG right) {
    // The list starts as a copy of the body's attributes and so inherits its state, section, flags
    // and top edge. The id, the table word and the clip flag belong to the body alone and are
    // cleared.
    struct PumpObjectAttributes a = *PumpObjectAttributes(body);
    PumpObject* day = DayObjectOf(body);
    a.type = (day && (day->attributes->flags & CAL_ATTR_SLOT_LIST)) ? CalSlotList : CalEntryList;
    a.id = 0;
    a.rect.right = right;
    a.kindWord = 0;
    a.flags &= ~PUMP_ATTR_CLIPPED;
    return PumpAppendChildObject(window, body, &a, nullptr, nullptr);
}

// Whether a day's plain list is sure to run past its body: each appointment row is at least
// as high as its start time or continuation mark, a line of the row font. Only the
// appointments the page's day lists hold are counted; without them, nothing is sure.
bool DayOverflows(HWND window, PumpObject* body, struct PumpObjectAttributes* attr) {
    PumpObject* day = DayObjectOf(body);
    CalendarState* state = StateOf(attr);
    // Every case that cannot be judged answers false, which makes CalDayBodyCreate try the plain
    // full-width list first. A day showing slots is not judged at all.
    if (!day || (day->attributes->flags & CAL_ATTR_SLOT_LIST) || !state || !state->dayLists || state->dayCount <= 0)
        return false;
    TesDateTime date = {};
    if (!CalGetViewDate(window, body, &date)) return false;
    // The index into dayLists is the distance in days from the first cached day: with a cache that
    // starts on 1 March, 4 March is list 3. A day outside the cache is not judged.
    long at = UtilDayNumber(date.year, date.month, date.day) -
              UtilDayNumber(state->showThruFirst.year, state->showThruFirst.month, state->showThruFirst.day);
    if (at < 0 || at >= state->dayCount) return false;
    const TEXTMETRICA* tm = BookGetFontMetrics(window, (attr->flags & CAL_ATTR_MONTH_CELL) ? 67 : 66);
    if (!tm || tm->tmHeight <= 0) return false;
    // The time is cleared so that the spans below are asked for the day as a whole, not from some
    // hour within it.
    date.hour = date.minute = date.second = date.hundredths = 0;
    LONG room = attr->rect.bottom - attr->rect.top, rows = 0;
    for (CalDayNode* node = state->dayLists[at]; node; node = node->next) {
        int first = BackRecGetSpan(node->record, &date), later = BackRecGetSpanEnd(node->record, &date);
        if (first == -1 || later == -1) return false;
        // Only appointments with a nonzero span on this day count as a row. With a line height of
        // 16 and a room of 100, six rows need 96 and still fit; the seventh makes 112 and settles
        // the answer without reading the rest.
        if ((first || later) && ++rows * tm->tmHeight > room) return true;
    }
    return false;
}

}  // namespace

// The dates come in as period starts, so the end must be pushed out to the last day shown. For a
// month, 1 April and 1 May become 26 March and 7 June, since a Monday-based grid can show up to
// six days before the 1st. Other formats keep their range. If the second step fails for a month,
// start has already moved.
BOOL CalShowThruWidenRange(int format, TesDateTime* start, TesDateTime* end) {
    switch (format) {
    case CAL_VIEW_WEEK_SPREAD: return UtilAddToDateTime(end, 0, 0, 3, 0, 0, 0, 0);
    case CAL_VIEW_WEEK_PAGE:
    case CAL_VIEW_WEEK_GRID: return UtilAddToDateTime(end, 0, 0, 6, 0, 0, 0, 0);
    case CAL_VIEW_MONTH:
        return UtilAddToDateTime(start, 0, 0, -6, 0, 0, 0, 0) && UtilAddToDateTime(end, 0, 1, 6, 0, 0, 0, 0);
    default: return TRUE;
    }
}

int CalBuildPage(HWND window, SectionInstance* section, int page, int side) {
    CalendarState* state = CalGetState(section);
    if (!state || !section->sectionTable) return 0;
    // From here on the read must be closed by BackTableEndRead. The catch below swallows a
    // CTesException for that reason: the function then still reaches the closing call and returns
    // 0.
    if (!BackTableBeginRead(section->sectionTable)) return 0;
    // The fonts may have changed since the last build: the rows measure their fixed
    // elements afresh.
    state->rowMeasureCount = 0;
    int result = 0;
    try {
        if (CalUsesTimeGrid(state)) {
            UtilWaitScope busy;
            result = BuildPageBody(window, section, state, page, side, true);
        } else {
            result = BuildPageBody(window, section, state, page, side, false);
        }
    } catch (CTesException*) {
        result = 0;
    }
    BackTableEndRead(section->sectionTable);
    return result;
}

// ---- Day objects

int CalDayObjectCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    (void)attr;
    // Children are built first, then the toggle is hooked to this one object rather than to its
    // class. CalDayObjectToggle replaces the object, and the new one gets its own hook when it
    // passes through here.
    if (!RenderBuildChildren(msg->window, object)) return PUMP_FAIL;
    return PumpAddObjectEvent(msg->window, object, PUMP_CHAIN_BEFORE, PUMP_APPEND, CAL_MSG_ACTIVATE,
                              CalDayObjectToggle)
               ? PUMP_CONTINUE
               : PUMP_FAIL;
}

// Switches a day between its plain list and its time slots by removing the day object and
// appending a new one with the flag flipped, so the body and list are rebuilt from nothing. A
// message that already has a result is left alone.
int CalDayObjectToggle(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (msg->result) return PUMP_CONTINUE;
    HWND window = msg->window;
    return Guarded([&]() -> int {
        // An open edit is committed while the day's rows still exist. If the commit fails the day
        // stays as it is.
        if (!PumpRaiseEventEvent(window, CAL_MSG_COMMIT_EDIT, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
        // The attributes are copied by value, and the parent is read below, before the removal,
        // because neither attr nor object may be used after PumpRemoveObject. The focus and
        // selection bits are dropped so that the new day does not start out claiming them.
        struct PumpObjectAttributes copy = *attr;
        copy.flags ^= CAL_ATTR_SLOT_LIST;
        copy.flags &= ~(PUMP_ATTR_FOCUSED | PUMP_ATTR_SELECTED);
        PumpObject* parent = object->parent;
        if (!PumpRemoveObject(window, object)) return PUMP_FAIL;
        if (!PumpAppendChildObject(window, parent, &copy, nullptr, nullptr)) return PUMP_FAIL;
        return PUMP_HANDLED;
    });
}

// ---- Day bodies

int CalDayBodyCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    // The record ties the body to its list, its scroll arrows and its commit handler. It is zeroed
    // so that later code can tell from a null member which of them were made; a body that does not
    // scroll keeps arrows null.
    auto* record = (CalDayBodyRecord*)calloc(1, sizeof(CalDayBodyRecord));
    if (!record) {
        UtilRaiseError(3, (unsigned)sizeof(CalDayBodyRecord));
        return PUMP_FAIL;
    }
    attr->flags |= PUMP_ATTR_CLIPPED;
    int result = Guarded([&]() -> int {
        // A day with more rows than its body could hold at their least height scrolls: its
        // list is made beside the arrows at once rather than built until it overflows first.
        if (!(attr->flags & CAL_ATTR_BODY_SCROLLS) && DayOverflows(window, object, attr))
            attr->flags |= CAL_ATTR_BODY_SCROLLS;
        else
            record->list = AppendList(window, object, attr->rect.right);
        if (!record->list) {
            // Two ways lead here: DayOverflows set the flag and no list was tried, or the
            // full-width list failed. A failed list counts as an overflow only if the scroll flag
            // is set by now; without it the failure is a real one.
            if (!(attr->flags & CAL_ATTR_BODY_SCROLLS)) return PUMP_FAIL;
            // The rows did not fit: the list is made again beside scroll arrows and runs to its end.
            struct PumpObjectAttributes arrows = *attr;
            arrows.type = BOOK_CLASS_SCROLLER;
            arrows.id = 0;
            arrows.kindWord = 0;
            arrows.flags &= ~PUMP_ATTR_CLIPPED;
            record->arrows = PumpAppendChildObject(window, object, &arrows, nullptr, nullptr);
            if (!record->arrows) return PUMP_FAIL;
            struct PumpObjectAttributes* arrowAttr = PumpObjectAttributes(record->arrows);
            // The arrows have to exist before the list, because their left edge is the list's
            // right edge.
            record->list = AppendList(window, object, arrowAttr->rect.left);
            if (!record->list) return PUMP_FAIL;
            const TEXTMETRICA* tm = BookGetFontMetrics(window, (attr->flags & CAL_ATTR_MONTH_CELL) ? 57 : 48);
            auto* scroll = (ScrollState*)arrowAttr->kindData[2];
            if (!tm || !scroll) return PUMP_FAIL;
            const RECT& list = PumpObjectAttributes(record->list)->rect;
            scroll->minimum = 0;
            scroll->step = tm->tmHeight + tm->tmExternalLeading;
            // Scrolling stops one step short of the list's full height, so the last line stays in
            // view. A list from 100 to 400 with a step of 20 gives a maximum of 280. A list
            // shorter than one step gives 0.
            scroll->maximum = list.bottom - scroll->step - list.top;
            if (scroll->maximum < 0) scroll->maximum = 0;
            // The position is how far the list's top lies above the body's top, 0 for a list that
            // starts level with it. Setting previous to the same value keeps the first scroll from
            // moving the list by a stale difference.
            scroll->position = attr->rect.top - list.top;
            scroll->previous = scroll->position;
            if (!BookUpdateScrollArrows(window, scroll, FALSE)) return PUMP_FAIL;
            // The arrows were made before the list to supply its edge, so they are moved behind it
            // in the child order here.
            if (!PumpMoveObjectToEnd(window, record->arrows)) return PUMP_FAIL;
        }
        PumpObject* day = DayObjectOf(object);
        if (day && (day->attributes->flags & CAL_ATTR_SLOT_LIST)) {
            // The day's pointer is the first caller word, which CalSlotListCommit reads back as
            // data[0]. The handler is registered for the window rather than the object, so it has
            // to be taken off by hand when the body goes.
            uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)day, 0, 0, 0, 0};
            record->commit = PumpAddEventEvent(window, CAL_MSG_COMMIT_EDIT, PUMP_APPEND, words, CalSlotListCommit,
                                               nullptr);
            if (!record->commit) return PUMP_FAIL;
        }
        return PUMP_CONTINUE;
    });
    if (result == PUMP_FAIL) {
        if (record->commit) PumpRemoveEventEvent(window, CAL_MSG_COMMIT_EDIT, record->commit);
        free(record);
        // The word is cleared along with the record, so CalDayBodyDestroy finds nothing to free a
        // second time.
        attr->kindData[2] = 0;
        return PUMP_FAIL;
    }
    // The body's own record sits beside its data word, which stays the state its list
    // and rows inherit.
    attr->kindData[2] = (uintptr_t)record;
    return PUMP_CONTINUE;
}

int CalDayBodyDestroy(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    (void)object;
    auto* record = (CalDayBodyRecord*)attr->kindData[2];
    if (!record) return PUMP_CONTINUE;
    // The handler holds a raw pointer to the day object. Left registered after the body is gone,
    // it would raise a message on a day that may no longer exist.
    if (record->commit) PumpRemoveEventEvent(msg->window, CAL_MSG_COMMIT_EDIT, record->commit);
    free(record);
    attr->kindData[2] = 0;
    return PUMP_CONTINUE;
}

int CalDayBodyScroll(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    auto* record = (CalDayBodyRecord*)attr->kindData[2];
    auto* scroll = (ScrollState*)msg->lParam;
    // Several bodies can stand on a page, so the scroll state in lParam is compared with that of
    // this body's own arrows, and a message about another scroller is passed on.
    if (!record || !record->arrows || !record->list || !scroll ||
        scroll != (ScrollState*)PumpObjectAttributes(record->arrows)->kindData[2])
        return PUMP_CONTINUE;
    HWND window = msg->window;
    (void)object;
    // The list moves opposite to the position: going from 0 to 20 gives -20, which shifts the rows
    // up.
    int dy = scroll->previous - scroll->position;
    HDC dc = GetDC(window);
    if (!dc) {
        UtilRaiseError(6, "GetDC");
        return PUMP_FAIL;
    }
    // The result is kept rather than returned at once, so that the device context is released on
    // failure as well.
    int ok = PumpMoveObject(window, record->list, 0, dy, 0);
    RECT visible = {};
    // The area is taken after the list has moved, and is then cut at the arrows' left edge so that
    // their pixels are not dragged along with the rows.
    IntersectRect(&visible, &attr->rect, &PumpObjectAttributes(record->list)->rect);
    RECT arrows = PumpObjectAttributes(record->arrows)->rect;
    if (visible.right > arrows.left) visible.right = arrows.left;
    // ScrollDC needs an existing region to write into, so an empty one is made. It comes back
    // holding the strip the shift laid bare, and just that strip is invalidated instead of the
    // whole body.
    HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
    ScrollDC(dc, 0, dy, &visible, &visible, uncovered, nullptr);
    InvalidateRgn(window, uncovered, FALSE);
    DeleteObject(uncovered);
    ReleaseDC(window, dc);
    // Painting the strip now matters because ScrollDC copies what is on the screen: a second
    // scroll before the repaint would carry the unpainted strip along.
    UpdateWindow(window);
    return ok ? PUMP_HANDLED : PUMP_FAIL;
}

int CalSlotListCommit(PumpMsg* msg, uintptr_t* data) {
    // Leaving the day by key or mouse carries bit 2, and so does a full request (0xFFFF).
    if (!(msg->wParam & 2)) return PUMP_CONTINUE;
    auto* day = (PumpObject*)data[0];
    PumpMsg activate = PumpMsg();
    // Raising the activate message runs CalDayObjectToggle, which raises CAL_MSG_COMMIT_EDIT
    // again, this time with wParam 0. The bit test above lets that one pass, which keeps the two
    // handlers from calling each other without end.
    return PumpEventCountedRaise(msg->window, CAL_MSG_ACTIVATE, 0, 0, day, &activate) ? PUMP_CONTINUE : PUMP_FAIL;
}

int CalRowScrollIntoView(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    PumpObject* list = object->parent;
    PumpObject* body = list ? list->parent : nullptr;
    if (!body || body->attributes->type != CalDayBody) return PUMP_CONTINUE;
    const RECT& row = attr->rect;
    const RECT& b = body->attributes->rect;
    // A row moves when it lies wholly above or below the body, or when it sticks out at both ends.
    // A row cut off at one edge only counts as visible and stays where it is.
    bool above = row.bottom < b.top + 1, below = row.top > b.bottom, across = row.top < b.top && row.bottom > b.bottom;
    if (!above && !below && !across) return PUMP_CONTINUE;
    int amount = b.top - row.top;
    auto* record = (CalDayBodyRecord*)body->attributes->kindData[2];
    if (!amount || !record || !record->arrows) return PUMP_CONTINUE;
    auto* scroll = (ScrollState*)PumpObjectAttributes(record->arrows)->kindData[2];
    if (!scroll) return PUMP_CONTINUE;
    return Guarded([&]() -> int {
        // The scroll brings the row's top level with the body's top. With the body at 100 and the
        // row at 340 the amount is -240, so the position goes from 0 to 240 and CalDayBodyScroll
        // moves the list by -240. Previous must be set first, since that handler works from the
        // difference.
        scroll->previous = scroll->position;
        scroll->position = scroll->position - amount;
        // The body's top left corner is the point the scroll message is raised at, to direct it to
        // the body that holds this row.
        POINT corner = {b.left, b.top};
        PumpMsg raise = PumpMsg();
        if (!PumpRaiseEventEvent(msg->window, PUMP_MSG_SCROLL_AREA, 0, (LPARAM)scroll, &corner, &raise))
            return PUMP_FAIL;
        if (!BookUpdateScrollArrows(msg->window, scroll, TRUE)) return PUMP_FAIL;
        // The message's point is shifted by the same amount as the row, so it still falls on the
        // same spot of the row for whatever reads it next.
        msg->pt.y += amount;
        return PUMP_HANDLED;
    });
}

// ---- Month pages

int CalMondayColumn(const TesDateTime* date) {
    int weekday = 0;
    // A date whose weekday cannot be found gives 0, the same answer as a Monday.
    if (!UtilGetDayOfWeek(date, &weekday, 0)) return 0;
    return UtilDayColumn(weekday, 1);
}

int CalMonthRows(const TesDateTime* pageDate) { return UtilGetWeekIndex(pageDate, 1); }

// Fills out with the cells of the chosen columns, row by row, and returns how many were written,
// stopping quietly at max. A day index counts from 0 for the 1st; values below 0 are days of the
// month before, and the last row may run past the month's end.
int CalMonthCells(const TesDateTime* pageDate, int columnsFrom, int columnCount, CalMonthCell* out, int max) {
    TesDateTime first = *pageDate;
    first.day = 1;
    int lead = CalMondayColumn(&first);
    int rows = CalMonthRows(pageDate);
    int n = 0;
    for (int r = 0; r < rows; ++r) {
        // There are six columns for seven days: the sixth holds Saturday in its upper half and
        // Sunday in its lower half.
        for (int c = columnsFrom; c < columnsFrom + columnCount && c < 6; ++c) {
            for (int half = 0; half < (c == 5 ? 2 : 1); ++half) {
                if (n >= max) return n;
                int weekday = c + half;  // 0 Monday .. 6 Sunday
                CalMonthCell& cell = out[n++];
                cell.row = r;
                cell.column = c;
                cell.lowerHalf = half;
                // For a month that begins on a Wednesday lead is 2, so the first Monday cell has
                // index -2 and Wednesday has 0. The Sunday of the second row is 7 + 6 - 2 = 11,
                // the 12th.
                cell.dayIndex = 7 * r + weekday - lead;
                // The id follows the place in the grid, not the date, so the two halves of a month
                // spread over two pages use different ids.
                cell.id = CAL_ID_DAY + (UINT)(7 * r + weekday);
            }
        }
    }
    return n;
}

namespace {

// Builds a month page: day names across the top, the grid below them, the day cells in it.
int BuildMonth(HWND window, PumpObject* page, struct PumpObjectAttributes* attr, const TesDateTime* pageDate,
               int columnsFrom, int columnCount, BOOL leftCells, DWORD gridFlags) {
    const TEXTMETRICA* tm = BookGetFontMetrics(window, 48);
    if (!tm) return PUMP_FAIL;
    const RECT p = attr->rect;
    int nameHeight = tm->tmHeight + tm->tmExternalLeading;
    // The division drops a remainder, which the last column takes up by ending at the page's right
    // edge: a width of 200 over three columns gives 66, 66 and 68.
    int columnWidth = (p.right - p.left) / columnCount;
    struct PumpObjectAttributes a = {};
    a.keyData = attr->keyData;
    a.selectionValue = attr->selectionValue;
    for (int c = 0; c < columnCount; ++c) {
        a.type = ELEM_TYPE_ELEMENT;
        a.id = CAL_ID_DAY_NAME + (UINT)(columnsFrom + c + 1);
        a.flags = 0x2000000 | (gridFlags & CAL_ATTR_RIGHT);
        a.kindData[0] = (uintptr_t)(columnsFrom + c + 1);  // Monday 1
        a.rect = {p.left + c * columnWidth, p.top, c == columnCount - 1 ? p.right : p.left + (c + 1) * columnWidth,
                  p.top + nameHeight};
        if (!PumpAppendChildObject(window, page, &a, CalMonthPaintDayName, nullptr)) return PUMP_FAIL;
    }
    int rows = CalMonthRows(pageDate);
    // The row count is a divisor for the row height below, so zero must be refused here.
    if (rows <= 0) return PUMP_FAIL;
    a.type = ELEM_TYPE_ELEMENT;
    a.id = CAL_ID_MONTH_GRID;
    a.flags = gridFlags;
    // The same word that carried the column number for a day name now hands the painter the number
    // of rows.
    a.kindData[0] = (uintptr_t)rows;
    a.rect = {p.left, p.top + nameHeight, p.right, p.bottom};
    PumpObject* grid = PumpAppendChildObject(window, page, &a, CalMonthPaintGrid, nullptr);
    if (!grid) return PUMP_FAIL;
    const RECT g = a.rect;
    int rowHeight = (g.bottom - g.top) / rows;
    // Six weeks of seven days are the largest grid this holds; CalMonthCells is given the same
    // limit.
    CalMonthCell cells[6 * 7];
    int count = CalMonthCells(pageDate, columnsFrom, columnCount, cells, 6 * 7);
    for (int i = 0; i < count; ++i) {
        const CalMonthCell& cell = cells[i];
        int c = cell.column - columnsFrom;
        // Each cell starts one pixel inside its column and row, which leaves the grid lines
        // uncovered. The last column and row end one pixel short of the page's edge for the same
        // reason.
        RECT r = {c * columnWidth + p.left + 1, cell.row * rowHeight + g.top + 1,
                  c == columnCount - 1 ? p.right - 1 : p.left + (c + 1) * columnWidth,
                  cell.row == rows - 1 ? p.bottom - 1 : g.top + (cell.row + 1) * rowHeight};
        if (cell.column == 5) {
            // With a row height of 61, Saturday gets 30 pixels and Sunday starts 31 below the
            // cell's top, which leaves one pixel between them.
            if (cell.lowerHalf) r.top += rowHeight / 2 + 1;
            else r.bottom = r.top + rowHeight / 2;
        }
        struct PumpObjectAttributes d = {};
        d.type = CalDayObject;
        d.id = cell.id;
        d.flags = 0x2000000;
        d.rect = r;
        // The index goes through a signed pointer-sized type so that a negative day index keeps
        // its value when it is read back.
        d.kindData[0] = (uintptr_t)(intptr_t)cell.dayIndex;
        d.kindWord = (uintptr_t)CalMonthCellTable(leftCells);
        d.keyData = attr->keyData;
        d.selectionValue = attr->selectionValue;
        if (!PumpAppendChildObject(window, grid, &d, CalNoPaint, nullptr)) return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}

}  // namespace

int CalMonthPageCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    CalendarState* state = StateOf(attr);
    if (!state) return PUMP_FAIL;
    // A set first layout word means the left page shows a whole month, which CalMonthPageColumns
    // builds. Otherwise this page holds the first three columns, Monday to Wednesday.
    if (state->monthLayout[0]) return CalMonthPageColumns(msg, object, attr);
    return Guarded([&] {
        return BuildMonth(msg->window, object, attr, &state->leftDate, 0, 3, TRUE, 0x22000001);
    });
}

int CalMonthPageColumns(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    CalendarState* state = StateOf(attr);
    if (!state) return PUMP_FAIL;
    // Both page classes can arrive here, so the side is read from the object's type. It selects
    // the date and the cell table.
    bool left = attr->type == CalMonthPageLeft;
    const TesDateTime* date = left ? &state->leftDate : &state->rightDate;
    // Either layout word gives six columns from Monday on. With neither set, this is the second
    // half of a split month and starts at column 3, Thursday.
    bool whole = state->monthLayout[0] || state->monthLayout[1];
    return Guarded([&] {
        return BuildMonth(msg->window, object, attr, date, whole ? 0 : 3, whole ? 6 : 3, left, 0x22000002);
    });
}

// ---- Registration

BOOL CalRegisterPageClasses(HWND window) {
    struct Row {
        UINT type;
        UINT message;
        PumpObjectHandlerProc handler;
    };
    // Rows are registered from top to bottom with PUMP_APPEND, so the order counts where a class
    // has two handlers for one message: CalDayHeaderName stands before the handler that sets up or
    // builds the header's children.
    static const Row kRows[] = {
        {CalDayObject, PUMP_MSG_OBJECT_CREATED, CalDayObjectCreate},
        {CalDayBody, PUMP_MSG_OBJECT_CREATED, CalDayBodyCreate},
        {CalDayBody, PUMP_MSG_OBJECT_DESTROYED, CalDayBodyDestroy},
        {CalDayBody, PUMP_MSG_SCROLL_AREA, CalDayBodyScroll},
        {CalEntryList, PUMP_MSG_OBJECT_CREATED, CalEntryListCreate},
        {CalSlotList, PUMP_MSG_OBJECT_CREATED, CalSlotListCreate},
        {CalMonthPageLeft, PUMP_MSG_OBJECT_CREATED, CalMonthPageCreate},
        {CalMonthPageRight, PUMP_MSG_OBJECT_CREATED, CalMonthPageColumns},
        {CalMonthDayHeader, PUMP_MSG_OBJECT_CREATED, CalDayHeaderName},
        {CalMonthDayHeader, PUMP_MSG_OBJECT_CREATED, RenderObjectSetup},
        {CalDayHeader, PUMP_MSG_OBJECT_CREATED, CalDayHeaderName},
        {CalDayHeader, PUMP_MSG_OBJECT_CREATED, RenderBuildChildrenOnCreate},
        {CalDayHeader, PUMP_MSG_MEASURE, RenderRelayoutChildren},
        {CalDayHeader, PUMP_MSG_OBJECT_DESTROYED, RenderReleaseRow},
        {CalHeadingButton, PUMP_MSG_OBJECT_CREATED, RenderObjectSetup},
        {CalCategoryList, PUMP_MSG_OBJECT_CREATED, CalCategoryListCreate},
        {CAL_CLASS_ROW, PUMP_MSG_OBJECT_CREATED, RenderBuildChildrenOnCreate},
        {CAL_CLASS_ROW, PUMP_MSG_MEASURE, RenderRelayoutChildren},
        {CAL_CLASS_ROW, PUMP_MSG_OBJECT_DESTROYED, RenderReleaseRow},
        {CAL_CLASS_ROW, PUMP_MSG_FOCUS_GAINED, CalRowScrollIntoView},
        {CAL_CLASS_ROW, PUMP_MSG_MENU_TARGET, BookObjectSetFlagsIfEditable},
        {CAL_CLASS_ROW, PUMP_MSG_CONTEXT_MENU, EntryBuildContextMenu},
    };
    // The first failure ends the registration, and the handlers added before it are not taken back
    // here.
    for (const Row& row : kRows)
        if (!PumpAddObjectTypeEvent(window, row.type, PUMP_APPEND, row.message, row.handler)) return FALSE;
    return TRUE;
}
