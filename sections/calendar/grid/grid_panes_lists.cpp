// The panes' lists: the sections shown through fill them with the day's rows, blank fillers
// take them down to the pane's bottom, the keys move between the rows of both panes and the
// clip area, and a focused row is scrolled into view.
#include "grid_panes.h"

#include <stdlib.h>

#include "book/page_elements.h"
#include "bookfile/show_thru.h"
#include "elements.h"
#include "grid_view_private.h"
#include "render/stock.h"
#include "sections/calendar/pages/cal_pages.h"
#include "tsutil.h"

namespace {

const int kMaxRows = 4096;
// The child part of a To Do row that BindRows gives the CalPaneRowTextRect handler.
const UINT kTextPart = 1000;

// The list carries its layout in keyData, and AddFillers copies the same value to each filler.
CalPaneLayout* LayoutOfList(PumpObject* list) {
    return list ? (CalPaneLayout*)list->attributes->keyData : nullptr;
}

// Fillers and removed objects are passed over, so navigation and row counts see only live rows.
// Null gives false.
bool IsRow(PumpObject* o) { return o && o->attributes->id != CAL_ID_PANE_FILLER && !PumpIsObjectRemoved(o); }

// A null list gives null, so the result of CalPaneListOf can be passed in unchecked even when the
// pane is not shown.
PumpObject* FirstRow(PumpObject* list) {
    for (PumpObject* o = list ? list->firstChild : nullptr; o; o = o->next)
        if (IsRow(o)) return o;
    return nullptr;
}

PumpObject* LastRow(PumpObject* list) {
    for (PumpObject* o = list ? list->lastChild : nullptr; o; o = o->prev)
        if (IsRow(o)) return o;
    return nullptr;
}

// The search begins after the given object, which must not be null but need not be a row itself.
PumpObject* NextRow(PumpObject* row) {
    for (PumpObject* o = row->next; o; o = o->next)
        if (IsRow(o)) return o;
    return nullptr;
}

PumpObject* PreviousRow(PumpObject* row) {
    for (PumpObject* o = row->prev; o; o = o->prev)
        if (IsRow(o)) return o;
    return nullptr;
}

PumpObject* ClipPart(HWND window, CalPaneLayout* layout) {
    if (!layout || !layout->clip) return nullptr;
    PumpObject* part = PumpGetChildObjectFromID(window, layout->clip, CAL_ID_CLIP_PART);
    // When the part is not found under the clip object, the whole window is searched for its id.
    return part ? part : PumpGetObjectFromID(window, CAL_ID_CLIP_PART);
}

// Frees what a source queued instead of adding it: the panes take rows only as they come.
void DropQueued(CalShowThruDayRequest* request) {
    for (int i = 0; i < request->queuedCount; ++i) {
        CalQueuedItem* item = request->queued ? request->queued[i] : nullptr;
        if (!item) continue;
        // A queued item holds an open record, which has to be closed before the item's memory
        // goes.
        if (item->attr.entry) BackRecClose((BackRecord)item->attr.entry, 0);
        free(item);
    }
    free(request->queued);
    // The request is left empty, so a second call would find nothing to free.
    request->queued = nullptr;
    request->queuedCount = 0;
}

void Bind(HWND window, PumpObject* object, int chain, UINT message, PumpObjectHandlerProc handler) {
    // The handler is appended, so it runs after those already in the object's chain.
    if (!PumpAddObjectEvent(window, object, chain, PUMP_APPEND, message, handler))
        UtilRaiseError(1, "Pump failure in PumpAddObjectEvent");
}

// Every child of the list gets these handlers, with no IsRow test. It therefore has to run before
// AddFillers, or the blanks would take part in navigation and focus as well.
void BindRows(HWND window, PumpObject* list, bool todo) {
    for (PumpObject* row = list->firstChild; row; row = row->next) {
        Bind(window, row, PUMP_CHAIN_AFTER, PUMP_MSG_NAVIGATE, todo ? CalTodoRowNavigate : CalCallsRowNavigate);
        Bind(window, row, PUMP_CHAIN_AFTER, PUMP_MSG_FOCUS_GAINED, CalPaneRowFocusGained);
        Bind(window, row, PUMP_CHAIN_AFTER, WM_LBUTTONDOWN, CalPaneCommitOpenItem);
        if (!todo) continue;
        if (PumpObject* text = PumpGetChildObjectFromID(window, row, kTextPart))
            Bind(window, text, PUMP_CHAIN_AFTER, PUMP_MSG_EDITOR_RECT, CalPaneRowTextRect);
    }
}

// Extends the list with blank blocks from its current bottom to the container's. With the list
// ending at 100, the container at 150 and fillers 20 high, they end at 120, 140 and 160, and the
// list's bottom is then set back to 150. A list that already reaches the bottom is left alone.
void AddFillers(HWND window, PumpObject* list, bool todo) {
    PumpObject* container = list->parent;
    if (!container) UtilRaiseError(1, "Pump failure in PumpGetObjectParent");
    struct PumpObjectAttributes* l = list->attributes;
    const LONG bottom = container->attributes->rect.bottom;
    if (l->rect.bottom >= bottom) return;
    while (l->rect.bottom < bottom) {
        struct PumpObjectAttributes a = {};
        a.type = ELEM_TYPE_BLOCK;
        a.id = CAL_ID_PANE_FILLER;
        a.flags = 0x2000000;
        // The filler starts with no height; its real bottom is read back after it has been
        // created.
        a.rect = {l->rect.left, l->rect.bottom, l->rect.right, l->rect.bottom};
        a.keyData = l->keyData;
        a.selectionValue = l->selectionValue;
        a.kindWord = (uintptr_t)(todo ? kCalTodoFillerTable : kCalCallsFillerTable);
        PumpObject* filler = PumpAppendChildObject(window, list, &a, nullptr, nullptr);
        if (!filler) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
        // A click on the blank part of a pane ends a line being typed, as a click on a row does.
        Bind(window, filler, PUMP_CHAIN_AFTER, PUMP_MSG_BUTTON_CLICK, CalPaneCommitOpenItem);
        const LONG reached = filler->attributes->rect.bottom;
        if (reached <= l->rect.bottom) break;  // a filler without height would never get there
        l->rect.bottom = reached;
    }
    // The last filler may reach past the bottom: the list ends there, so it does not scroll.
    l->rect.bottom = bottom;
}

// The overflow area around a list first builds it to learn whether it fits, and when it does
// not builds it again beside its scroller: the bottom that first try is measured against, or 0
// when the list being built is the one shown.
LONG OverflowProbeBottom(PumpObject* list) {
    PumpObject* area = list->parent;
    auto* pair = area ? (OverflowPair*)area->attributes->kindData[2] : nullptr;
    if (!pair || pair->scroller || area->attributes->type != BOOK_CLASS_OVERFLOW_AREA) return 0;
    return area->attributes->rect.bottom;
}

// Adds the day's rows to a list and then blanks below them. It removes nothing, so a list that is
// filled again must be emptied first, as RebuildList does. Returns 0 on failure.
BOOL FillRows(HWND window, const TesDateTime* date, SectionInstance* calendar, PumpObject* list, bool todo) {
    return CalGuarded([&]() -> int {
        struct PumpObjectAttributes* l = list->attributes;
        // The list starts with no height, and its bottom is read after the sources have run as the
        // place where the rows end.
        l->rect.bottom = l->rect.top;
        CalShowThruDayRequest request = {};
        request.viewing = calendar;
        request.list = list;
        request.listAttr = l;
        request.day = *date;
        // The time of day is cleared so that the sources get the plain date.
        request.day.hour = request.day.minute = request.day.second = request.day.hundredths = 0;
        request.mode = 1;
        request.kind = todo ? CAL_PANE_TODO_TYPE : CAL_PANE_CALLS_TYPE;
        request.overflowAt = OverflowProbeBottom(list);
        const BOOL filled = ShowThruForEachSource(window, CAL_MSG_SHOWTHRU_ADD_ROWS, (uintptr_t*)&request);
        // The queue is released before the result is tested, so a source that fails midway leaves
        // no open records behind.
        DropQueued(&request);
        if (!filled) return 0;
        // Rows past the area on its first try are thrown away with the list: the list shown
        // is the one built beside the scroller.
        if (request.overflowAt && l->rect.bottom > request.overflowAt) return 1;
        // Rows are bound before the fillers exist, because BindRows does not tell the two apart.
        BindRows(window, list, todo);
        AddFillers(window, list, todo);
        return 1;
    });
}

// The date the panes show: both pages of the day view show the same day.
BOOL PaneDate(SectionInstance* calendar, TesDateTime* out) {
    CalendarState* state = CalGetState(calendar);
    if (!state) return FALSE;
    *out = state->leftDate.year ? state->leftDate : state->rightDate;
    // A year of 0 means that neither page has a date.
    return out->year != 0;
}

// A list without a layout or a date stays empty and its creation still goes on; only a failed fill
// stops it.
int ListCreate(PumpMsg* msg, PumpObject* object, bool todo) {
    CalPaneLayout* layout = LayoutOfList(object);
    TesDateTime date = {};
    if (!layout || !PaneDate(layout->calendar, &date)) return PUMP_CONTINUE;
    // The last blank row may reach past the pane: the list's container keeps it inside.
    if (object->parent) object->parent->attributes->flags |= PUMP_ATTR_CLIPPED;
    return FillRows(msg->window, &date, layout->calendar, object, todo) ? PUMP_CONTINUE : PUMP_FAIL;
}

// The result can be null when the other pane is not shown; FirstRow and LastRow accept that.
PumpObject* OtherList(CalPaneLayout* layout, bool wantTodo) {
    return CalPaneListOf(wantTodo ? layout->todoPane : layout->callsPane);
}

// Puts the object to be focused into msg->result. Codes 0 and 1 go to the list's first and last
// row, 4 and 10 to the row before, 5 and 11 to the row after, and 12 to either neighbour. The move
// may leave the list for the other pane or the clip area.
int Navigate(PumpMsg* msg, PumpObject* row, bool todo) {
    // A result already set by an earlier handler is kept.
    if (msg->result) return PUMP_CONTINUE;
    PumpObject* list = row->parent;
    CalPaneLayout* layout = LayoutOfList(list);
    if (!layout) return PUMP_CONTINUE;
    // With Shift down the move stays inside its own list.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    PumpObject* found = nullptr;
    switch ((int)msg->wParam) {
    case 0: found = FirstRow(list); break;
    case 1: found = LastRow(list); break;
    case 4:
    case 10:
        found = PreviousRow(row);
        // Going up from the first call leads to the last task. Going up from the first task finds
        // nothing, and the focus stays on it.
        if (!found && !todo && !shift) found = LastRow(OtherList(layout, true));
        break;
    case 5:
    case 11:
        found = NextRow(row);
        // Going down from the last task leads to the first call. When there are no calls, or the
        // move starts at the last call, it goes on to the clip area.
        if (!found && !shift) {
            if (todo) found = FirstRow(OtherList(layout, false));
            if (!found) found = ClipPart(msg->window, layout);
        }
        break;
    case 12:
        // The row after is preferred and the row before is taken only at the end of the list; a
        // lone row ends up with itself.
        found = NextRow(row);
        if (!found) found = PreviousRow(row);
        break;
    default: break;
    }
    // Without a target the row itself is returned and the message counts as handled, so the key
    // moves the focus nowhere else.
    msg->result = (LRESULT)(found ? found : row);
    return PUMP_HANDLED;
}

// The list container's scroller and its state, when the list runs past the container.
ScrollState* ScrollerOf(PumpObject* area) {
    // The state is null as long as the list fits, because the overflow area then has no scroller;
    // callers take that as nothing to scroll.
    auto* pair = area ? (OverflowPair*)area->attributes->kindData[2] : nullptr;
    if (!pair || !pair->scroller) return nullptr;
    return (ScrollState*)pair->scroller->attributes->kindData[2];
}

}  // namespace

// The list lies two levels down: the pane holds an area with id CAL_ID_PANE_LIST_AREA, and the
// list is a child of that. Scrollers and headers are passed over by testing ids and types. Null
// when the pane is null or has no list yet.
PumpObject* CalPaneListOf(PumpObject* pane) {
    if (!pane) return nullptr;
    for (PumpObject* area = pane->firstChild; area; area = area->next) {
        if (area->attributes->id != CAL_ID_PANE_LIST_AREA) continue;
        for (PumpObject* o = area->firstChild; o; o = o->next)
            if (o->attributes->type == CAL_CLASS_TODO_LIST || o->attributes->type == CAL_CLASS_CALLS_LIST) return o;
    }
    return nullptr;
}

// Stops at max without saying that rows were left out, so a return equal to max may mean there are
// more.
int CalPaneListRows(PumpObject* list, PumpObject** rows, int max) {
    int n = 0;
    for (PumpObject* o = FirstRow(list); o && n < max; o = NextRow(o)) rows[n++] = o;
    return n;
}

int CalTodoListCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    return ListCreate(msg, object, true);
}

int CalCallsListCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    return ListCreate(msg, object, false);
}

BOOL CalTodoPaneFillRows(HWND window, const TesDateTime* date, SectionInstance* calendar, PumpObject* list) {
    return FillRows(window, date, calendar, list, true);
}

BOOL CalCallsPaneFillRows(HWND window, const TesDateTime* date, SectionInstance* calendar, PumpObject* list) {
    return FillRows(window, date, calendar, list, false);
}

int CalTodoRowNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    return Navigate(msg, object, true);
}

int CalCallsRowNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    return Navigate(msg, object, false);
}

// Picks the first focus of the day page: the first task, else the first call, else the clip area.
// If none exists the message is passed on.
int CalPaneFirstFocus(PumpMsg* msg, uintptr_t*) {
    if (msg->result) return PUMP_CONTINUE;
    CalPaneLayout* layout = CalFindPaneData(msg->window);
    if (!layout) return PUMP_CONTINUE;
    PumpObject* found = FirstRow(CalPaneListOf(layout->todoPane));
    if (!found) found = FirstRow(CalPaneListOf(layout->callsPane));
    if (!found) found = ClipPart(msg->window, layout);
    if (!found) return PUMP_CONTINUE;
    msg->result = (LRESULT)found;
    return PUMP_HANDLED;
}

int CalPaneRowFocusGained(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    PumpObject* list = object->parent;
    // An object without an entry has nothing to scroll to, so the message just goes on.
    if (!list || !attr->entry) return PUMP_CONTINUE;
    const DWORD type = list->attributes->type == CAL_CLASS_TODO_LIST ? CAL_PANE_TODO_TYPE : CAL_PANE_CALLS_TYPE;
    // Only -1 is an error; 0, meaning that the row was not found, does not stop the focus change.
    return CalPaneScrollToEntry(msg->window, attr->entry, type) == -1 ? PUMP_FAIL : PUMP_CONTINUE;
}

// Returns 1 when the row is in view, has been scrolled to, or has no scroller to move it. Returns
// 0 for another type or when the pane or row is not there, and -1 when the scroll event fails.
int CalPaneScrollToEntry(HWND window, uintptr_t entry, DWORD type) {
    if (type != CAL_PANE_TODO_TYPE && type != CAL_PANE_CALLS_TYPE) return 0;
    CalPaneLayout* layout = CalFindPaneData(window);
    PumpObject* list = layout ? CalPaneListOf(type == CAL_PANE_TODO_TYPE ? layout->todoPane : layout->callsPane) : nullptr;
    if (!list || !list->parent) return 0;
    PumpObject* row = nullptr;
    // Entries are matched with PumpSameEntry, not by comparing the two values directly.
    for (PumpObject* o = FirstRow(list); o && !row; o = NextRow(o))
        if (PumpSameEntry(o->attributes->entry, entry)) row = o;
    if (!row) return 0;
    PumpObject* area = list->parent;
    const RECT& c = area->attributes->rect;
    const RECT& r = row->attributes->rect;
    if (r.top >= c.top && r.bottom < c.bottom) return 1;
    ScrollState* state = ScrollerOf(area);
    if (!state) return 1;
    // The distance is signed. In a container from 100 to 200, a row from 210 to 230 scrolls by 30,
    // which brings its bottom to the edge, and one from 80 to 100 scrolls by -20.
    const int by = r.bottom >= c.bottom ? r.bottom - c.bottom : r.top - c.top;
    // The old position has to be saved before it is changed, as the scroll event gets both through
    // the state.
    state->previous = state->position;
    state->position += by;
    POINT corner = {c.left, c.top};
    PumpMsg scroll = PumpMsg();
    if (!PumpRaiseEventEvent(window, PUMP_MSG_SCROLL_AREA, 0, (LPARAM)state, &corner, &scroll)) {
        UtilRaiseError(1, "Pump failure in PumpRaiseObjectEvent");
        return -1;
    }
    BookUpdateScrollArrows(window, state, TRUE);
    return 1;
}

int CalPaneRowTextRect(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    // The editor asks with the rectangle to fill in wParam and the edited object in lParam.
    RECT* out = (RECT*)msg->wParam;
    if (!out) return PUMP_CONTINUE;
    RECT r = {};
    if (!PumpGetLargestBoundingRect(msg->window, object, &r)) {
        UtilRaiseError(1, "Pump failure in PumpGetLargestBoundingRect");
        return PUMP_FAIL;
    }
    const TEXTMETRICA* tm = BookGetFontMetrics(msg->window, 48);
    const int line = tm ? tm->tmHeight + tm->tmExternalLeading : 0;
    // Centres one text line in the row: with a row 30 high and a line of 16, 14 is spare, so the
    // top moves down 7 and the height becomes 16. Without font metrics, or in a row no higher than
    // the line, the whole rectangle is kept.
    const int spare = (r.bottom - r.top) - line;
    if (line > 0 && spare > 0) {
        r.top += spare / 2;
        r.bottom = r.top + line;
    }
    *out = r;
    msg->result = 1;
    return PUMP_CONTINUE;
}

// Fits the scroller's limits to the list's present height. A list 300 high in an area of 200 can
// scroll by 100, and a shorter one by 0. A list without a scroller is no error.
int CalPaneSetScrollRange(HWND window, PumpObject* list, int step) {
    PumpObject* area = list ? list->parent : nullptr;
    ScrollState* state = ScrollerOf(area);
    if (!state) return 1;
    const LONG range = (list->attributes->rect.bottom - list->attributes->rect.top) -
                       (area->attributes->rect.bottom - area->attributes->rect.top);
    state->maximum = range > 0 ? range : 0;
    // A step of 0 or less keeps the present one; the Calls pane is refreshed with -1.
    if (step > 0) state->step = step;
    // After rows have gone, the old position could lie past the new end.
    if (state->position > state->maximum) state->position = state->maximum;
    BookUpdateScrollArrows(window, state, FALSE);
    return 1;
}

// The width is optional. A return of 0 leaves it untouched, so callers have to test the result
// before using it.
int CalGetRangeLength(HWND window, UINT id, int* width) {
    PumpObject* object = PumpGetObjectFromID(window, id);
    if (!object || !RenderGetObjectRow(object->attributes)) return 0;
    if (width) *width = object->attributes->rect.right - object->attributes->rect.left;
    return 1;
}

// ---- The clip object's least form

PumpObject* ClipCreateObject(HWND window, PumpObject* parent, const RECT* rect, SectionInstance* calendar,
                             CalPaneLayout* layout) {
    TES_NOT_YET_BUILT("ClipCreateObject: the day note pad");
    struct PumpObjectAttributes a = {};
    a.type = ELEM_TYPE_ELEMENT;
    a.flags = 0x2000000;
    a.rect = *rect;
    a.keyData = (uintptr_t)layout;
    a.selectionValue = (uintptr_t)calendar;
    PumpObject* clip = PumpAppendChildObject(window, parent, &a, nullptr, nullptr);
    if (!clip) return nullptr;
    const TEXTMETRICA* tm = BookGetFontMetrics(window, 48);
    const int line = tm ? tm->tmHeight + tm->tmExternalLeading : 16;
    struct PumpObjectAttributes p = a;
    p.type = ELEM_TYPE_ELEMENT;
    p.id = CAL_ID_CLIP_PART;
    p.flags = 0x2000000 | PUMP_ATTR_FOCUSABLE;
    p.rect.bottom = p.rect.top + line;
    if (p.rect.bottom > rect->bottom) p.rect.bottom = rect->bottom;
    if (!PumpAppendChildObject(window, clip, &p, nullptr, nullptr)) {
        // Takes the outer object away again, so that no clip area stays behind without its part.
        PumpRemoveObject(window, clip);
        return nullptr;
    }
    return clip;
}
