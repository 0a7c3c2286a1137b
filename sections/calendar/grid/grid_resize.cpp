// Changing an appointment's start or end by dragging the top or bottom edge of its box on a
// time grid: the edge follows the pointer with a dotted outline (turning the box over when it
// passes the other edge, never beyond the day or past 24 hours), slides onto a slot line on
// release unless Ctrl is held, and the new time is written through the calendar's store.
#include "grid_moves.h"

#include "app_data.h"
#include "app_state.h"
#include "book/book.h"
#include "book/book_input.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "entry/entry_fields.h"
#include "entry/entry_handlers.h"
#include "grid_view_private.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/pages/cal_pages.h"

namespace {

const WORD kResizing = 0x20;  // viewFlags while the pointer is captured for a resize
const int kReadOnly = 3;      // access levels below this cannot be written

const UINT kFloatingButtonId = 3005;

bool Usable(INT_PTR h) { return h != 0 && h != -1; }
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// In full screen the button that leads back floats over the pages: a press on it is its own.
bool OnFloatingButton(HWND window, POINT pt) {
    AppData* data = AppGetData(window);
    if (!data || !data->FullScreen) return false;
    PumpMsg hit = PumpMsg();
    if (!PumpRaiseEventEvent(window, PUMP_MSG_MOVABLE_QUERY, 0, 0, &pt, &hit) || !hit.result) return false;
    const struct PumpObjectAttributes* a = ((PumpObject*)hit.result)->attributes;
    return a && a->type == BOOK_CLASS_MOVABLE && a->id == kFloatingButtonId;
}

// What one resize keeps for its handlers. Each of the three handlers holds it, and the press
// while it registers them: the last to let go frees it, so that no handler left behind by a
// button-up that never reached its enders can read freed memory.
struct EdgeTrack {
    HWND window;
    CalDayViewState* state;
    PumpObject* item;
    BackRecord entry;
    HDC dc;
    bool top;      // the edge grabbed was the top one
    int anchor;    // the other edge, which stays
    int column;    // the week column the box stands in
    int pressY;    // the pointer's height at the press
    bool scrolled; // the grid scrolled under the outline
    bool ended;    // the button came up: the handlers left answer nothing
    int holders;
};

bool Editable(BackRecord entry) {
    if (!Usable(entry) || !BackRecIsStored(entry)) return true;
    return BackRecGetAccessEx(entry) >= kReadOnly;
}

int DaysOfColumn(HWND window, CalDayViewState* state, int x) {
    CalendarState* calendar = CalViewCalendarOf(state->gridObject);
    if (CalViewFormatOf(calendar) != CAL_VIEW_WEEK_GRID) return 0;
    int column = 0;
    return CalColumnAtX(window, state->gridObject, state, x, &column) ? column : 0;
}

// The time at a height of the column's day.
TesDateTime TimeAt(EdgeTrack* t, int y) {
    TesDateTime at = {};
    CalTimeAtY(t->state->gridObject, t->state, y, &at);
    if (t->column > 0) UtilAddDays(&at, t->column);
    return at;
}

long MinutesFrom(const TesDateTime& a, const TesDateTime& b) {
    int days = 0, hours = 0, minutes = 0, seconds = 0;
    const bool forward = UtilCompareDateTimes(&a, &b) <= 0;
    UtilDateTimeDifference(forward ? &a : &b, forward ? &b : &a, &days, &hours, &minutes, &seconds);
    long m = (long)days * 1440 + hours * 60 + minutes;
    return forward ? m : -m;
}

// One step of the grabbed edge to the height y (the pointer's, before the edge's offset).
void StepTo(EdgeTrack* t, int pointerY) {
    CalDayViewState* state = t->state;
    PumpObject* grid = state->gridObject;
    const bool flipped = state->resizeFlipped != 0;
    int y = t->top ? pointerY - 1 + (flipped ? 3 : 0) : pointerY + 2 - (flipped ? 3 : 0);
    // Never more than a day long: the outline stays where it was.
    TesDateTime start = {}, end = {};
    EntryFieldGetDate(t->entry, CAL_FIELD_START, &start);
    EntryFieldGetDate(t->entry, CAL_FIELD_END, &end);
    const TesDateTime at = TimeAt(t, y);
    if (MinutesFrom(at, end) > 1440 || MinutesFrom(start, at) > 1440) return;
    const RECT& g = grid->attributes->rect;
    if (y < g.top) y = g.top;
    if (y > g.bottom) y = g.bottom;
    const int dayStart = CalDayStartY(grid, state), dayEnd = CalDayEndY(grid, state);
    if (y > dayEnd) y = dayEnd;
    if (y < dayStart) y = dayStart;
    const RECT before = state->trackRect;
    RECT& r = state->trackRect;
    r.top = y < t->anchor ? y : t->anchor;
    r.bottom = y < t->anchor ? t->anchor : y;
    // Past the other edge the two change roles.
    state->resizeFlipped = t->top ? (y > t->anchor) : (y < t->anchor);
    RECT band = {r.left, std::min(before.top, r.top) - 6, r.right, std::max(before.bottom, r.bottom) + 6};
    CalDrawTrackingOutline(t->window, t->dc, state, &state->trackRect, 1, &band, TRUE);
}

bool OverBar(CalDayViewState* state, POINT pt, PumpObject** bar) {
    for (PumpObject* b : {state->topBar, state->bottomBar})
        if (b && PtInRect(&b->attributes->rect, pt)) {
            *bar = b;
            return true;
        }
    return false;
}

int CalResizeTimer(PumpMsg* msg, uintptr_t* data);

// Starts or stops the autoscroll of a resize resting on a bar; true while over one.
bool CalResizeAutoScrollCheck(EdgeTrack* t, POINT pt) {
    CalDayViewState* state = t->state;
    PumpObject* bar = nullptr;
    if (KeyDown(VK_LBUTTON) && OverBar(state, pt, &bar)) {
        if (!state->autoScrollTimerOn) {
            SetTimer(t->window, CAL_TIMER_AUTOSCROLL, 100, nullptr);
            state->autoScrollTimerOn = 1;
            CalDrawTrackingOutline(t->window, t->dc, state, &state->trackRect, 1, nullptr, FALSE);
        }
        return true;
    }
    if (state->autoScrollTimerOn) {
        KillTimer(t->window, CAL_TIMER_AUTOSCROLL);
        state->autoScrollTimerOn = 0;
        CalDrawTrackingOutline(t->window, t->dc, state, &state->trackRect, 1, nullptr, TRUE);
    }
    return false;
}

// One autoscroll step: the grid scrolls a slot and the outline's ends follow.
void AutoScrollStep(EdgeTrack* t, bool up) {
    CalDayViewState* state = t->state;
    PumpObject* arrow = up ? state->moreAboveArrow : state->moreBelowArrow;
    if (!arrow) return;
    PumpMsg click = PumpMsg();
    PumpEventCountedRaise(t->window, PUMP_MSG_BUTTON_CLICK, 0, 0, arrow, &click);
    const RECT& g = state->gridObject->attributes->rect;
    RECT& r = state->trackRect;
    t->anchor += state->lastScrollDelta;
    t->scrolled = true;
    if (up) {
        r.top = g.top;
        r.bottom = t->anchor;
    } else {
        r.bottom = g.bottom;
        r.top = t->anchor;
    }
    if (r.bottom < r.top) {
        std::swap(r.top, r.bottom);
        state->resizeFlipped = !state->resizeFlipped;
    }
}

int CalResizeTimer(PumpMsg* msg, uintptr_t* data) {
    auto* t = (EdgeTrack*)data[0];
    if (!t || t->ended || msg->wParam != CAL_TIMER_AUTOSCROLL) return PUMP_CONTINUE;
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(t->window, &pt);
    PumpObject* bar = nullptr;
    if (OverBar(t->state, pt, &bar)) AutoScrollStep(t, bar == t->state->topBar);
    return PUMP_HANDLED;
}

int EdgeStep(PumpMsg* msg, uintptr_t* data) {
    auto* t = (EdgeTrack*)data[0];
    if (!t || t->ended) return PUMP_CONTINUE;
    return CalGuarded([&]() -> int {
        if (!CalResizeAutoScrollCheck(t, msg->pt)) StepTo(t, msg->pt.y);
        return PUMP_HANDLED;
    });
}

// The day of the column the box stands in, as a day number.
long ColumnDay(EdgeTrack* t) {
    TesDateTime day = {};
    CalColumnDate(t->state, CalViewFormatOf(CalViewCalendarOf(t->state->gridObject)), t->column, &day);
    return UtilDayNumber(day.year, day.month, day.day);
}

// The time an edge of the outline stands for. The edge that stayed keeps the entry's own time
// where the box's edge is the entry's start or end: pixels would round it off.
TesDateTime EdgeTime(EdgeTrack* t, int y, long first, long last) {
    if (y == t->anchor) {
        const long day = ColumnDay(t);
        const int field = t->top ? CAL_FIELD_END : CAL_FIELD_START;
        TesDateTime kept = {};
        if ((t->top ? day == last : day == first) && EntryFieldGetDate(t->entry, field, &kept)) return kept;
    }
    return TimeAt(t, y);
}

// The fields a release writes: on the first day of an entry of several days only its start,
// on its last day only its end, on a day between nothing (that box runs from midnight to
// midnight and stands for neither); otherwise both.
struct EdgeWrites {
    bool start, end;
};

EdgeWrites WritesOf(EdgeTrack* t, long first, long last) {
    if (first == last) return {true, true};
    const long day = ColumnDay(t);
    return {day == first, day == last};
}

// Writes the box's times into the entry; false when the store refused the change.
bool CalCommitResize(EdgeTrack* t) {
    HWND window = t->window;
    BackRecord entry = t->entry;
    long first = 0, last = 0;
    if (!CalEntryDaySpan(entry, &first, &last)) return false;
    const EdgeWrites writes = WritesOf(t, first, last);
    if (!writes.start && !writes.end) return true;
    int lockResult = 0;
    if (!BackRecIsLocked(entry) && !BookLockEntry(window, (INT_PTR)entry, &lockResult)) {
        // A refused lock changes nothing, and is no failure.
        UtilClearError();
        return true;
    }
    struct GiveBack {
        BackRecord entry;
        bool keep = false;
        ~GiveBack() {
            if (keep || !BackRecIsLocked(entry)) return;
            BackRecRevert(entry);
            BackRecUnlock(entry);
        }
    } giveBack{entry};
    if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return false;
    // Read after the lock, which loads the entry as the book holds it.
    const TesDateTime start = EdgeTime(t, t->state->trackRect.top, first, last);
    const TesDateTime end = EdgeTime(t, t->state->trackRect.bottom, first, last);
    if (writes.start && !BackFieldSet(entry, CAL_FIELD_START, &start, 1)) return false;
    if (writes.end && !BackFieldSet(entry, CAL_FIELD_END, &end, 1)) return false;
    EntryCommitRequest commit = {};
    commit.entry = entry;
    int stored = PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr);
    if (stored == PUMP_FAIL || stored == PUMP_HANDLED) return stored != PUMP_FAIL;
    giveBack.keep = true;
    if (BackRecIsLocked(entry)) BackRecUnlock(entry);
    return true;
}

// Snaps the edge that moved onto its slot line; the edge that stayed keeps its place.
void SnapMovedEdge(EdgeTrack* t) {
    RECT& r = t->state->trackRect;
    LONG& moved = r.top == t->anchor ? r.bottom : r.top;
    RECT line = {r.left, moved, r.right, moved};
    CalSnapRectToSlots(t->state, &line);
    moved = line.top;
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
}

// Gives the window DC back; the record stays while a handler holds it.
void EndTrack(EdgeTrack* t) {
    t->ended = true;
    if (t->dc) ReleaseDC(t->window, t->dc);
    t->dc = nullptr;
}

void LetGo(EdgeTrack* t) {
    if (--t->holders > 0) return;
    if (t->dc) ReleaseDC(t->window, t->dc);
    LocalFree(t);
}

int EdgeEnd(PumpMsg* msg, uintptr_t* data) {
    auto* t = (EdgeTrack*)data[0];
    if (!t || t->ended) return PUMP_CONTINUE;
    CalDayViewState* state = t->state;
    HWND window = t->window;
    const BOOL done = CalTrapped([&]() -> bool {
        // A press and release where it was pressed changes nothing.
        if (msg->pt.y == t->pressY && !t->scrolled) {
            CalDrawTrackingOutline(window, t->dc, state, &state->trackRect, 1, nullptr, FALSE);
            return true;
        }
        const bool ctrl = KeyDown(VK_CONTROL) || (msg->wParam & MK_CONTROL);
        const RECT& g = state->gridObject->attributes->rect;
        const int from = msg->pt.y;
        const int to = ctrl ? from : CalEdgeSnapY(from, g.top, g.bottom, state->slotHeight);
        // The edge slides onto its line a pixel at a time.
        for (int y = from; y != to; y += to > from ? 1 : -1) {
            StepTo(t, y);
            CalWaitTicks(16);
        }
        StepTo(t, to);
        CalDrawTrackingOutline(window, t->dc, state, &state->trackRect, 1, nullptr, FALSE);
        if (!ctrl) SnapMovedEdge(t);
        return CalCommitResize(t);
    });
    ReleaseCapture();
    state->viewFlags &= (WORD)~kResizing;
    if (state->autoScrollTimerOn) KillTimer(window, CAL_TIMER_AUTOSCROLL);
    state->autoScrollTimerOn = 0;
    EndTrack(t);
    if (!done) {
        if (CTesException* e = UtilGetError()) UtilReportError(window, e, -1);
        UtilClearError();
    }
    // The button-up goes on down its chain: the enders behind this handler take the resize's
    // handlers away, and the book's own release handlers run as after any other press.
    return PUMP_CONTINUE;
}

// A handler of the resize goes: it lets go of the record.
int FreeTrack(HWND, uintptr_t* data) {
    auto* t = (EdgeTrack*)data[0];
    data[0] = 0;
    if (t) LetGo(t);
    return PUMP_CONTINUE;
}

}  // namespace

int CalItemEdgeAt(const RECT* box, POINT pt) {
    if (pt.x < box->left || pt.x >= box->right) return CAL_EDGE_NONE;
    const int height = box->bottom - box->top;
    const int band = height < 8 ? height / 2 : 4;
    if (pt.y >= box->top && pt.y < box->top + band) return CAL_EDGE_TOP;
    if (pt.y < box->bottom && pt.y >= box->bottom - band) return CAL_EDGE_BOTTOM;
    return CAL_EDGE_NONE;
}

int CalEdgeSnapY(int y, int gridTop, int gridBottom, int slotHeight) {
    if (slotHeight <= 0) return y;
    const int offset = y - gridTop;
    int line = gridTop + slotHeight * (offset / slotHeight);
    if ((offset % slotHeight) * 2 > slotHeight) line += slotHeight;
    if (line > gridBottom) line -= slotHeight;
    return line;
}

int CalItemEdgeCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (attr->flags & CAL_ITEM_ENLARGED) return PUMP_HANDLED;
    auto entry = (BackRecord)attr->entry;
    if (g_App.StoreMode == 1 && !Editable(entry)) return PUMP_CONTINUE;
    if (!CalViewStateOf(object) || CalItemEdgeAt(&attr->rect, msg->pt) == CAL_EDGE_NONE) return PUMP_CONTINUE;
    HCURSOR cursor = PrefsLoadCursor(UtilGetResourceModule(), CAL_CURSOR_EDGE);
    if (!cursor) return PUMP_CONTINUE;
    msg->result = (LRESULT)cursor;
    return PUMP_HANDLED;
}

int CalItemEdgePress(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    // An enlarged appointment is only looked at: the press is answered and starts nothing.
    if (attr->flags & CAL_ITEM_ENLARGED) return PUMP_HANDLED;
    CalDayViewState* state = CalViewStateOf(object);
    const int edge = CalItemEdgeAt(&attr->rect, msg->pt);
    if (!state || !state->gridObject || edge == CAL_EDGE_NONE) return PUMP_CONTINUE;
    HWND window = msg->window;
    auto entry = (BackRecord)attr->entry;
    return CalGuarded([&]() -> int {
        if (OnFloatingButton(window, msg->pt)) return PUMP_CONTINUE;
        // Without a DC there is no outline to draw: the press goes on to the others.
        struct DcHold {
            HWND window;
            HDC dc;
            ~DcHold() {
                if (dc) ReleaseDC(window, dc);
            }
        } hold{window, GetDC(window)};
        if (!hold.dc) {
            try {
                UtilRaiseError(6, "GetDC");
            } catch (CTesException*) {
            }
            return PUMP_CONTINUE;
        }
        if (!PumpRaiseEventEvent(window, CAL_MSG_COMMIT_EDIT, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
        // The press is the edge's: nothing else starts from it.
        msg->result = 0;
        if (!Editable(entry)) return PUMP_HANDLED;
        auto* t = (EdgeTrack*)LocalAlloc(LPTR, sizeof(EdgeTrack));
        if (!t) {
            UtilRaiseError(3, (unsigned)sizeof(EdgeTrack));
            return PUMP_FAIL;
        }
        t->window = window;
        t->state = state;
        t->item = object;
        t->entry = entry;
        t->top = edge == CAL_EDGE_TOP;
        t->anchor = t->top ? attr->rect.bottom : attr->rect.top;
        t->column = DaysOfColumn(window, state, attr->rect.left);
        t->pressY = msg->pt.y;
        // The DC goes with the record from here.
        t->dc = hold.dc;
        hold.dc = nullptr;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)t};
        state->resizeFlipped = 0;
        state->trackRect = attr->rect;
        // The press holds the record until its handlers hold it.
        t->holders = 1;
        struct PressHold {
            EdgeTrack* t;
            ~PressHold() { LetGo(t); }
        } press{t};
        struct Registration {
            UINT message;
            PumpHandlerProc handler;
        };
        const Registration kHandlers[] = {
            {PUMP_MSG_MOUSE_MOVE, EdgeStep}, {WM_TIMER, CalResizeTimer}, {PUMP_MSG_LBUTTON_UP, EdgeEnd}};
        for (const Registration& r : kHandlers) {
            ++t->holders;
            if (!PumpAddTransientEventEvent(window, r.message, PUMP_FRONT, words, r.handler, FreeTrack,
                                            PUMP_MSG_LBUTTON_UP)) {
                // Those registered stay until the next button-up, answering nothing. A half-made
                // registration may or may not have let go already: the count stays high rather
                // than low, so the record is never freed under a handler.
                EndTrack(t);
                return PUMP_FAIL;
            }
        }
        CalDrawTrackingOutline(window, t->dc, state, &state->trackRect, 1, nullptr, TRUE);
        SetCapture(window);
        state->viewFlags |= kResizing;
        return PUMP_HANDLED;
    });
}
