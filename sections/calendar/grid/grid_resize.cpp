// Changing an appointment's start or end by dragging the top or bottom edge of its box on a
// time grid: the edge follows the pointer with a dotted outline (turning the box over when it
// passes the other edge, never beyond the day or past 24 hours), slides onto a slot line on
// release unless Ctrl is held, and the new time is written through the calendar's store.
#include "grid_moves.h"

#include "app_data.h"
#include "app/startup.h"
#include "book/book.h"
#include "book/book_input.h"
#include "bookfile/bookfile.h"
#include "bookfile/section_instance.h"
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

// What one resize keeps for its handlers.
struct EdgeTrack {
    HWND window;
    CalDayViewState* state;
    PumpObject* item;
    BackRecord entry;
    HDC dc;
    bool top;      // the edge grabbed was the top one
    int anchor;    // the other edge, which stays
    int column;    // the week column the box stands in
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

int EdgeTimer(PumpMsg* msg, uintptr_t* data);

// Starts or stops the autoscroll of a resize resting on a bar; true while over one.
bool AutoScrollCheck(EdgeTrack* t, POINT pt) {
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

int EdgeTimer(PumpMsg* msg, uintptr_t* data) {
    auto* t = (EdgeTrack*)data[0];
    if (!t || msg->wParam != CAL_TIMER_AUTOSCROLL) return PUMP_CONTINUE;
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(t->window, &pt);
    PumpObject* bar = nullptr;
    if (OverBar(t->state, pt, &bar)) AutoScrollStep(t, bar == t->state->topBar);
    return PUMP_HANDLED;
}

int EdgeStep(PumpMsg* msg, uintptr_t* data) {
    auto* t = (EdgeTrack*)data[0];
    if (!t) return PUMP_CONTINUE;
    return CalGuarded([&]() -> int {
        if (!AutoScrollCheck(t, msg->pt)) StepTo(t, msg->pt.y);
        return PUMP_HANDLED;
    });
}

// Writes the box's times into the entry; false when the store refused the change.
bool Commit(EdgeTrack* t) {
    HWND window = t->window;
    BackRecord entry = t->entry;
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
    const TesDateTime start = TimeAt(t, t->state->trackRect.top);
    const TesDateTime end = TimeAt(t, t->state->trackRect.bottom);
    long first = 0, last = 0;
    const bool severalDays = CalEntryDaySpan(entry, &first, &last) && first != last;
    if (severalDays) {
        // On the entry's first day only its start moves, on a later day only its end.
        TesDateTime day = {};
        CalColumnDate(t->state, CalViewFormatOf(CalViewCalendarOf(t->state->gridObject)), t->column, &day);
        const bool firstDay = UtilDayNumber(day.year, day.month, day.day) == first;
        if (!BackFieldSet(entry, firstDay ? CAL_FIELD_START : CAL_FIELD_END, firstDay ? &start : &end, 1)) return false;
    } else if (!BackFieldSet(entry, CAL_FIELD_START, &start, 1) || !BackFieldSet(entry, CAL_FIELD_END, &end, 1)) {
        return false;
    }
    EntryCommitRequest commit = {};
    commit.entry = entry;
    int stored = PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr);
    if (stored == PUMP_FAIL || stored == PUMP_HANDLED) return stored != PUMP_FAIL;
    giveBack.keep = true;
    if (BackRecIsLocked(entry)) BackRecUnlock(entry);
    return true;
}

int EdgeEnd(PumpMsg* msg, uintptr_t* data) {
    auto* t = (EdgeTrack*)data[0];
    if (!t) return PUMP_CONTINUE;
    CalDayViewState* state = t->state;
    HWND window = t->window;
    int result = CalGuarded([&]() -> int {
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
        if (!ctrl) CalSnapRectToSlots(state, &state->trackRect);
        return Commit(t) ? PUMP_HANDLED : PUMP_FAIL;
    });
    ReleaseCapture();
    state->viewFlags &= (WORD)~kResizing;
    if (state->autoScrollTimerOn) KillTimer(window, CAL_TIMER_AUTOSCROLL);
    state->autoScrollTimerOn = 0;
    return result;
}

// The record goes with the handlers: its DC given back.
int FreeTrack(HWND, uintptr_t* data) {
    auto* t = (EdgeTrack*)data[0];
    data[0] = 0;
    if (!t) return PUMP_CONTINUE;
    if (t->dc) ReleaseDC(t->window, t->dc);
    LocalFree(t);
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
        // The DC goes with the record from here.
        t->dc = hold.dc;
        hold.dc = nullptr;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)t};
        state->resizeFlipped = 0;
        state->trackRect = attr->rect;
        // The record goes with the button-up handler, the last to be removed.
        if (!PumpAddTransientEventEvent(window, PUMP_MSG_MOUSE_MOVE, PUMP_FRONT, words, EdgeStep, nullptr,
                                        PUMP_MSG_LBUTTON_UP) ||
            !PumpAddTransientEventEvent(window, WM_TIMER, PUMP_FRONT, words, EdgeTimer, nullptr, PUMP_MSG_LBUTTON_UP) ||
            !PumpAddTransientEventEvent(window, PUMP_MSG_LBUTTON_UP, PUMP_FRONT, words, EdgeEnd, FreeTrack,
                                        PUMP_MSG_LBUTTON_UP)) {
            FreeTrack(window, words);
            return PUMP_FAIL;
        }
        CalDrawTrackingOutline(window, t->dc, state, &state->trackRect, 1, nullptr, TRUE);
        SetCapture(window);
        state->viewFlags |= kResizing;
        return PUMP_HANDLED;
    });
}
