// Which gesture a left-button press on a page object starts: resizing an object by an
// edge, a rubber band, an entry drag, a draggable object's drag or a movable object's
// move. The sections answer the questions; the trackers here run the gesture.
#include <stdlib.h>

#include <algorithm>
#include <initializer_list>

#include "gesture_private.h"

using namespace bookgesture;

namespace {

// The process-wide gesture state.
PumpObject* g_resized = nullptr;
// Set by the press recogniser and null again after BookEntryGestureEnd. Both pointers can be set
// in one gesture, because a press that starts a resize still goes on to the press query.
PumpObject* g_pressedEntry = nullptr;

const DWORD kEdgeFlags = BOOK_ZONE_TOP | BOOK_ZONE_BOTTOM | BOOK_ZONE_RIGHT | BOOK_ZONE_LEFT;

// The queries get a zeroed rectangle to fill in, so an empty one means that no confinement was
// asked for.
bool EmptyClip(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Keeps the pointer inside the clip rectangle (client coordinates) until the release.
void Confine(HWND window, RECT clip) {
    // Right and bottom lie just outside the rectangle, so they step back to the last pixel inside,
    // 100 becoming 99, before the corners are mapped to the screen. BookEntryGestureEnd lifts the
    // confinement.
    clip.right -= 1;
    clip.bottom -= 1;
    POINT corners[2] = { { clip.left, clip.top }, { clip.right, clip.bottom } };
    MapWindowPoints(window, nullptr, corners, 2);
    RECT screen = { corners[0].x, corners[0].y, corners[1].x, corners[1].y };
    ClipCursor(&screen);
}

HDC WindowDCOrRaise(HWND window) {
    HDC dc = GetDC(window);
    if (!dc) UtilRaiseError(5, "GetDC");
    return dc;
}

// LPTR zeroes the block, and the gesture states rely on it: an offset on an axis without a grabbed
// edge stays 0, and a band has no target until an answer gives one.
void* LocalOrRaise(size_t size) {
    void* p = LocalAlloc(LPTR, size);
    if (!p) UtilRaiseError(3, (unsigned)size);
    return p;
}

// Clean-ups of the resize and band end handlers: the state goes with the gesture, and
// its device context with it when the end handler never ran.
int FreeResizeState(HWND window, uintptr_t* data) {
    // StartResize also calls this directly with its local words when arming fails, since the end
    // handler's clean-up does not own the state yet.
    auto* state = (BookResizeState*)data[0];
    if (!state) return 1;
    if (state->record.dc) ReleaseDC(window, state->record.dc);
    LocalFree(state);
    data[0] = 0;
    return 1;
}

int FreeBandState(HWND window, uintptr_t* data) {
    auto* state = (BookBandState*)data[0];
    if (!state) return 1;
    if (state->dc) ReleaseDC(window, state->dc);
    LocalFree(state);
    data[0] = 0;
    return 1;
}

// Step 3 of the entry press: a press in a resizable edge zone starts a resize. False
// with the error pending when the gesture cannot be set up; *claimed when it started,
// *stop when its start event failed (reported) and the press goes no further here.
bool StartResize(PumpMsg* msg, PumpObject* object, const RECT& clip, bool* claimed, bool* stop) {
    HWND window = msg->window;
    struct PumpObjectAttributes* attr = PumpObjectAttributes(object);
    if (!attr) return true;
    DWORD zones = 0;
    BookEdgeZones(&attr->rect, &zones, msg->pt.x, msg->pt.y);
    // The zone bits have the same values as the object's edge flags, so the mask leaves just those
    // edges under the pointer that the object lets the user resize. With none left, the press goes
    // on unclaimed.
    zones &= attr->flags & kEdgeFlags;
    if (!zones) return true;
    HDC dc = WindowDCOrRaise(window);
    if (!dc) return false;
    auto* state = (BookResizeState*)LocalOrRaise(sizeof(BookResizeState));
    if (!state) {
        ReleaseDC(window, dc);
        return false;
    }
    const POINT pt = msg->pt;
    state->press = pt;
    // The offset keeps the edge from jumping to the pointer. A left edge at 100 pressed at 103
    // gives -3, so a pointer at 120 puts the edge at 117. A right edge at 200 pressed at 197 gives
    // 2, which leads to 199, the last column inside.
    if (zones & BOOK_ZONE_LEFT) state->offset.x = attr->rect.left - pt.x;
    else if (zones & BOOK_ZONE_RIGHT) state->offset.x = attr->rect.right - pt.x - 1;
    // The vertical axis is worked out separately, so a press in a corner moves two edges at once.
    if (zones & BOOK_ZONE_TOP) state->offset.y = attr->rect.top - pt.y;
    else if (zones & BOOK_ZONE_BOTTOM) state->offset.y = attr->rect.bottom - pt.y - 1;
    BookResizeRecord& rec = state->record;
    rec.zones = zones;
    rec.object = object;
    rec.attr = attr;
    // The parent is the target until a track answer names another one.
    rec.target = object->parent;
    rec.current = pt;
    rec.dc = dc;
    rec.rect = attr->rect;
    // Word 0 is the state and word 1 the cursor that BookResizeTrack sets on each move.
    uintptr_t trackData[PUMP_CALLER_WORDS] = { (uintptr_t)state, (uintptr_t)BookZoneCursor(zones), 0, 0, 0 };
    if (!Arm(window, PUMP_MSG_MOUSE_MOVE, BookResizeTrack, PUMP_MSG_TRACK_END, trackData)) {
        FreeResizeState(window, trackData);
        return false;
    }
    // The clean-up is given to the end handler alone. The move handler shares the same state, and
    // a second clean-up would free it twice.
    if (!Arm(window, PUMP_MSG_LBUTTON_UP, BookResizeEnd, PUMP_MSG_LBUTTON_UP, trackData, FreeResizeState)) {
        FreeResizeState(window, trackData);
        return false;
    }
    if (!EmptyClip(clip)) Confine(window, clip);
    PumpMsg answer = PumpMsg();
    // A wParam of 1 marks the start of the resize; BookResizeTrack sends 0 for the moves that
    // follow.
    if (!RaiseOrReport(window, PUMP_MSG_RESIZE_TRACK, 1, (LPARAM)&rec, &pt, &answer)) {
        *stop = true;
        return true;
    }
    // Whoever answers may correct the point as well as name the target. Without an answer the
    // press point and the parent stand.
    if (answer.result) {
        rec.target = (PumpObject*)answer.result;
        rec.current = answer.pt;
    }
    msg->result = (LRESULT)object;
    *claimed = true;
    return true;
}

// Step 6: a rubber band in the object that answered the band query. The answer of the
// press when the band starts on its first move is that of the last step.
bool StartBand(PumpMsg* msg, PumpObject* object, const RECT& clip) {
    HWND window = msg->window;
    HDC dc = WindowDCOrRaise(window);
    if (!dc) return false;
    auto* state = (BookBandState*)LocalOrRaise(sizeof(BookBandState));
    if (!state) {
        ReleaseDC(window, dc);
        return false;
    }
    state->object = object;
    state->attr = PumpObjectAttributes(object);
    // Start is the fixed corner of the band and current the moving one.
    state->start = state->current = msg->pt;
    state->dc = dc;
    state->band = { msg->pt.x, msg->pt.y, msg->pt.x, msg->pt.y };
    uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)state, 0, 0, 0, 0 };
    if (!Arm(window, PUMP_MSG_MOUSE_MOVE, BookBandTrack, PUMP_MSG_TRACK_END, data)) {
        FreeBandState(window, data);
        return false;
    }
    if (!Arm(window, PUMP_MSG_LBUTTON_UP, BookBandEnd, PUMP_MSG_LBUTTON_UP, data, FreeBandState)) {
        FreeBandState(window, data);
        return false;
    }
    // Without a clip the band is armed but not announced: the first move raises the first track
    // event, and msg->result keeps its earlier value.
    if (EmptyClip(clip)) return true;
    Confine(window, clip);
    PumpMsg answer = PumpMsg();
    if (!RaiseOrReport(window, PUMP_MSG_BAND_TRACK, 1, (LPARAM)state, &msg->pt, &answer)) return true;
    if (answer.result) {
        state->target = (PumpObject*)answer.result;
        state->targetAttr = PumpObjectAttributes(state->target);
        // An answer to the start event may shift the fixed corner too; answers to later moves
        // change just the current point.
        state->current = state->start = answer.pt;
    }
    msg->result = (LRESULT)object;
    return true;
}

// Raises the ending events of a gesture; a failure is reported.
void EndGesture(HWND window, std::initializer_list<UINT> events) {
    // A failed event is reported and the loop goes on, so one failing receiver cannot keep the
    // later events from being raised.
    for (UINT e : events) RaiseOrReport(window, e, 0, 0, nullptr, nullptr);
}

// Handlers armed here last until their closing message. A recogniser therefore arms its end
// handler and the end handler arms the recogniser again, which makes the pair ready for the next
// press.
int Rearm(HWND window, PumpHandlerProc recogniser) {
    return Arm(window, PUMP_MSG_LBUTTON_DOWN, recogniser, PUMP_MSG_LBUTTON_DOWN) ? PUMP_CONTINUE : PUMP_FAIL;
}

// A query raised at the press point; false (reported) when it failed.
bool Query(PumpMsg* msg, UINT event, LPARAM lParam, PumpMsg* answer) {
    return RaiseOrReport(msg->window, event, 0, lParam, &msg->pt, answer);
}

}  // namespace

PumpObject* BookGetResizedObject() { return g_resized; }
PumpObject* BookGetPressedEntry() { return g_pressedEntry; }

// The distance must exceed the limit on one axis; a move of exactly BOOK_DRAG_SLOP still counts as
// a click, and the axes are not added together.
bool BookBeyondDragSlop(POINT press, POINT pointer) {
    return abs(pointer.x - press.x) > BOOK_DRAG_SLOP || abs(pointer.y - press.y) > BOOK_DRAG_SLOP;
}

int BookEntryPressRecogniser(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    return Guarded([&]() -> int {
        // Armed before the queries, so the release tidies up and arms this recogniser again
        // however the press turns out. Handlers armed later go ahead of it in the chain, so
        // BookResizeEnd and BookBandEnd run first.
        if (!Arm(window, PUMP_MSG_LBUTTON_UP, BookEntryGestureEnd, PUMP_MSG_LBUTTON_UP)) return PUMP_FAIL;
        RECT clip = {};
        PumpMsg answer = PumpMsg();
        if (!Query(msg, PUMP_MSG_RESIZE_QUERY, (LPARAM)&clip, &answer)) return PUMP_CONTINUE;
        bool claimed = false, stop = false;
        if (auto* object = (PumpObject*)answer.result) {
            // Set before the zones are tested, so it names the answering object even when the
            // press misses its edges and no resize starts.
            g_resized = object;
            if (!StartResize(msg, object, clip, &claimed, &stop)) return PUMP_FAIL;
            if (stop) return PUMP_CONTINUE;
        }
        PumpMsg press = PumpMsg();
        if (!Query(msg, PUMP_MSG_PRESS_QUERY, 0, &press)) return PUMP_CONTINUE;
        if (auto* entry = (PumpObject*)press.result) {
            g_pressedEntry = entry;
            // The answer -1 stands for failure; an object or null lets the press go on, and the
            // object itself is not used.
            if (SelObjectAtPoint(window, msg->pt.x, msg->pt.y) == (PumpObject*)-1) return PUMP_FAIL;
            // A press that already started a resize must not arm the drag as well, or the same
            // pointer moves would drive both gestures.
            if (!claimed) {
                uintptr_t data[PUMP_CALLER_WORDS] = { 0, 0, (uintptr_t)PumpObjectAttributes(entry), BOOK_DRAG_ENTRIES,
                                                      (uintptr_t)entry };
                if (!Arm(window, PUMP_MSG_MOUSE_MOVE, BookDragThreshold, PUMP_MSG_TRACK_END, data)) return PUMP_FAIL;
            }
            // From here the entry is the press's result, replacing a resized object set earlier.
            // Returning now also skips the band query, so no band starts on an entry.
            msg->result = (LRESULT)entry;
            return PUMP_CONTINUE;
        }
        RECT bandClip = {};
        PumpMsg band = PumpMsg();
        if (!Query(msg, PUMP_MSG_BAND_QUERY, (LPARAM)&bandClip, &band)) return PUMP_CONTINUE;
        if (auto* object = (PumpObject*)band.result)
            if (!StartBand(msg, object, bandClip)) return PUMP_FAIL;
        // A claimed press goes on too: the later recognisers look at the result field, and
        // a stopping answer would leave this recogniser armed twice.
        return PUMP_CONTINUE;
    });
}

int BookEntryGestureEnd(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    return Guarded([&]() -> int {
        // The pointer is freed first, so it does not stay confined if something below fails.
        ClipCursor(nullptr);
        // PUMP_MSG_TRACK_END also takes off the move handlers that were armed to last until it.
        EndGesture(window, { PUMP_MSG_DROP_TARGET_END, PUMP_MSG_TRACK_END, PUMP_MSG_GESTURE_CANCEL });
        ReleaseDropTarget(window);
        g_resized = nullptr;
        g_pressedEntry = nullptr;
        return Rearm(window, BookEntryPressRecogniser);
    });
}

// ---- Resize ----

int BookResizeTrack(PumpMsg* msg, uintptr_t* data) {
    auto* state = (BookResizeState*)data[0];
    if (!state) return PUMP_CONTINUE;
    SetCursor((HCURSOR)data[1]);
    BookResizeRecord& rec = state->record;
    // The pointer is moved by the offset from the press, which gives the place of the grabbed edge
    // instead of the place of the pointer.
    POINT pos = { msg->pt.x + state->offset.x, msg->pt.y + state->offset.y };
    if (rec.zones & BOOK_ZONE_TOP) rec.rect.top = pos.y;
    else if (rec.zones & BOOK_ZONE_BOTTOM) rec.rect.bottom = pos.y;
    else pos.y = rec.current.y;
    if (rec.zones & BOOK_ZONE_LEFT) rec.rect.left = pos.x;
    else if (rec.zones & BOOK_ZONE_RIGHT) rec.rect.right = pos.x;
    else pos.x = rec.current.x;
    PumpMsg answer = PumpMsg();
    // If the event fails or nobody answers, the target and point of the last answer stay in force,
    // though the rectangle has already followed the pointer.
    if (RaiseOrReport(msg->window, PUMP_MSG_RESIZE_TRACK, 0, (LPARAM)&rec, &pos, &answer) && answer.result) {
        rec.target = (PumpObject*)answer.result;
        rec.current = answer.pt;
    }
    return PUMP_CONTINUE;
}

int BookResizeEnd(PumpMsg* msg, uintptr_t* data) {
    auto* state = (BookResizeState*)data[0];
    if (!state) return PUMP_CONTINUE;
    BookResizeRecord& rec = state->record;
    // The event carries the last accepted point, not the place of the release, and is raised
    // before the device context is released so that a receiver can still use it.
    RaiseOrReport(msg->window, PUMP_MSG_RESIZE_END, 0, (LPARAM)&rec, &rec.current, nullptr);
    if (rec.dc) ReleaseDC(msg->window, rec.dc);
    // Cleared so that FreeResizeState, which runs afterwards, does not release it a second time.
    rec.dc = nullptr;
    return PUMP_CONTINUE;
}

// ---- Band ----

int BookBandTrack(PumpMsg* msg, uintptr_t* data) {
    auto* state = (BookBandState*)data[0];
    if (!state) return PUMP_CONTINUE;
    // The band is kept in order whichever way the pointer goes: a start of (50, 80) and a pointer
    // at (20, 100) give left 20, top 80, right 50, bottom 100.
    state->band = { std::min(state->start.x, msg->pt.x), std::min(state->start.y, msg->pt.y),
                    std::max(state->start.x, msg->pt.x), std::max(state->start.y, msg->pt.y) };
    // Unlike a resize, a move without an answer takes the raw pointer as the current point, while
    // the target of an earlier answer remains.
    state->current = msg->pt;
    PumpMsg answer = PumpMsg();
    if (RaiseOrReport(msg->window, PUMP_MSG_BAND_TRACK, 0, (LPARAM)state, &msg->pt, &answer) && answer.result) {
        state->target = (PumpObject*)answer.result;
        state->targetAttr = PumpObjectAttributes(state->target);
        state->current = answer.pt;
    }
    return PUMP_CONTINUE;
}

int BookBandEnd(PumpMsg* msg, uintptr_t* data) {
    auto* state = (BookBandState*)data[0];
    if (!state) return PUMP_CONTINUE;
    // Raised while the state still holds its device context, which is released and cleared just
    // below.
    RaiseOrReport(msg->window, PUMP_MSG_BAND_END, 0, (LPARAM)state, &state->current, nullptr);
    if (state->dc) ReleaseDC(msg->window, state->dc);
    state->dc = nullptr;
    return PUMP_CONTINUE;
}

// ---- Draggable objects ----

int BookDragObjectRecogniser(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    return Guarded([&]() -> int {
        if (!Arm(window, PUMP_MSG_LBUTTON_UP, BookDragObjectGestureEnd, PUMP_MSG_LBUTTON_UP)) return PUMP_FAIL;
        PumpMsg answer = PumpMsg();
        if (!Query(msg, PUMP_MSG_DRAGGABLE_QUERY, 0, &answer)) return PUMP_CONTINUE;
        auto* object = (PumpObject*)answer.result;
        // No object, or one without attributes, leaves the press to the other recognisers; just
        // the release handler stays armed.
        struct PumpObjectAttributes* attr = object ? PumpObjectAttributes(object) : nullptr;
        if (!attr) return PUMP_CONTINUE;
        // The words have the same layout as for an entry drag, with BOOK_DRAG_OBJECTS in the
        // fourth, so that BookDragThreshold can serve both.
        uintptr_t data[PUMP_CALLER_WORDS] = { 0, 0, (uintptr_t)attr, BOOK_DRAG_OBJECTS, (uintptr_t)object };
        return Arm(window, PUMP_MSG_MOUSE_MOVE, BookDragThreshold, PUMP_MSG_TRACK_END, data) ? PUMP_CONTINUE : PUMP_FAIL;
    });
}

int BookDragObjectGestureEnd(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    return Guarded([&]() -> int {
        // This gesture does not confine the pointer, so there is no confinement to lift here.
        EndGesture(window, { PUMP_MSG_DROP_TARGET_END, PUMP_MSG_TRACK_END });
        ReleaseDropTarget(window);
        return Rearm(window, BookDragObjectRecogniser);
    });
}

// ---- Movable objects ----

namespace {

// The last point of a move lives in the object's last kind word: y high, x low.
POINT LastPoint(const struct PumpObjectAttributes* attr) {
    // The casts to short bring back the sign of points left of or above the client area: -5 is
    // stored as 65531 and read back as -5.
    return { (short)LOWORD(attr->kindWords[1]), (short)HIWORD(attr->kindWords[1]) };
}
void SetLastPoint(struct PumpObjectAttributes* attr, POINT pt) {
    // The cast to DWORD keeps the upper half of a 64-bit word zero when y is negative.
    attr->kindWords[1] = (uintptr_t)(DWORD)MAKELONG((WORD)pt.x, (WORD)pt.y);
}

// The self-inverse outline of the object's size at a corner.
void DrawOutline(HWND window, const struct PumpObjectAttributes* attr, POINT corner) {
    HDC dc = GetDC(window);
    if (!dc) return;
    RECT r = { corner.x, corner.y, corner.x + attr->rect.right - attr->rect.left,
               corner.y + attr->rect.bottom - attr->rect.top };
    // A second drawing at the same corner removes the first, so callers must erase at exactly the
    // point they drew at and must not change the object's size in between.
    DrawFocusRect(dc, &r);
    ReleaseDC(window, dc);
}

POINT Offset(uintptr_t word) { return { (short)LOWORD(word), (short)HIWORD(word) }; }
POINT Minus(POINT a, POINT b) { return { a.x - b.x, a.y - b.y }; }

}  // namespace

// The new corner is the last point less the offset, then pushed back into the client area. With a
// client width of 500, a width of 100, last 480 and offset 10, left 470 becomes 400. Left and top
// are corrected last, so an object larger than the window keeps its top left corner in view.
RECT BookPlaceMovedRect(const RECT& object, POINT last, POINT offset, const RECT& client) {
    const LONG width = object.right - object.left, height = object.bottom - object.top;
    RECT r = { last.x - offset.x, last.y - offset.y, 0, 0 };
    r.right = r.left + width;
    r.bottom = r.top + height;
    if (r.right > client.right) OffsetRect(&r, client.right - r.right, 0);
    if (r.bottom > client.bottom) OffsetRect(&r, 0, client.bottom - r.bottom);
    if (r.left < client.left) OffsetRect(&r, client.left - r.left, 0);
    if (r.top < client.top) OffsetRect(&r, 0, client.top - r.top);
    return r;
}

int BookMovablePressRecogniser(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    return Guarded([&]() -> int {
        if (!Arm(window, PUMP_MSG_LBUTTON_UP, BookMovableGestureEnd, PUMP_MSG_LBUTTON_UP)) return PUMP_FAIL;
        PumpMsg answer = PumpMsg();
        if (!Query(msg, PUMP_MSG_MOVABLE_QUERY, 0, &answer)) return PUMP_CONTINUE;
        auto* object = (PumpObject*)answer.result;
        if (!object || !PumpObjectAttributes(object)) return PUMP_CONTINUE;
        // Just the object is passed on; BookMoveThreshold takes the press point from the input
        // state.
        uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)object, 0, 0, 0, 0 };
        return Arm(window, PUMP_MSG_MOUSE_MOVE, BookMoveThreshold, PUMP_MSG_TRACK_END, data) ? PUMP_CONTINUE : PUMP_FAIL;
    });
}

int BookMovableGestureEnd(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    return Guarded([&]() -> int {
        EndGesture(window, { PUMP_MSG_DROP_TARGET_END, PUMP_MSG_TRACK_END });
        return Rearm(window, BookMovablePressRecogniser);
    });
}

int BookMoveThreshold(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    auto* object = (PumpObject*)data[0];
    const POINT press = BookGetInputState()->pressPoint;
    // Small moves are answered as handled, and the handler stays armed for the next one.
    if (!object || !BookBeyondDragSlop(press, msg->pt)) return PUMP_HANDLED;
    return Guarded([&]() -> int {
        // The track end takes off this threshold handler itself, and the other events close what
        // the press began elsewhere, before the move arms its own handlers.
        EndGesture(window, { PUMP_MSG_TRACK_END, PUMP_MSG_BUTTON_LEAVE, PUMP_MSG_BUTTON_END, PUMP_MSG_GESTURE_CANCEL });
        struct PumpObjectAttributes* attr = &object->block;
        // The pointer's distance from the object's corner stays the same for the whole move: a
        // corner at (100, 50) pressed at (110, 60) gives (10, 10).
        POINT offset = { press.x - attr->rect.left, press.y - attr->rect.top };
        SetLastPoint(attr, press);
        // Press less offset is the object's present corner, so the first outline lies on the
        // object itself. The stored last point matches it, and the first BookMoveOutline call can
        // erase it.
        DrawOutline(window, attr, Minus(press, offset));
        uintptr_t moveData[PUMP_CALLER_WORDS] = { (uintptr_t)object, (uintptr_t)(DWORD)MAKELONG(offset.x, offset.y), 0,
                                                  0, 0 };
        // These two last until the button is released, because the track end has already been
        // raised.
        if (!Arm(window, PUMP_MSG_MOUSE_MOVE, BookMoveOutline, PUMP_MSG_LBUTTON_UP, moveData) ||
            !Arm(window, PUMP_MSG_LBUTTON_UP, BookMovePlace, PUMP_MSG_LBUTTON_UP, moveData))
            return PUMP_FAIL;
        return PUMP_HANDLED;
    });
}

int BookMoveOutline(PumpMsg* msg, uintptr_t* data) {
    auto* object = (PumpObject*)data[0];
    if (!object) return PUMP_HANDLED;
    struct PumpObjectAttributes* attr = &object->block;
    const POINT offset = Offset(data[1]);
    // The old outline is erased at the stored point before the new one is drawn, and the point is
    // stored last. Storing it earlier would lose the place to erase.
    DrawOutline(msg->window, attr, Minus(LastPoint(attr), offset));
    DrawOutline(msg->window, attr, Minus(msg->pt, offset));
    SetLastPoint(attr, msg->pt);
    return PUMP_HANDLED;
}

int BookMovePlace(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    auto* object = (PumpObject*)data[0];
    if (!object) return PUMP_CONTINUE;
    return Guarded([&]() -> int {
        struct PumpObjectAttributes* attr = &object->block;
        const POINT offset = Offset(data[1]), last = LastPoint(attr);
        // The outline goes before the rectangle changes, and the object lands where it was last
        // outlined, not at the point of the release message.
        DrawOutline(window, attr, Minus(last, offset));
        // Invalidated here for the old place and again below for the new one, so that both get
        // repainted.
        PumpInvalidateObject(window, object);
        RECT client;
        GetClientRect(window, &client);
        attr->rect = BookPlaceMovedRect(attr->rect, last, offset, client);
        PumpInvalidateObject(window, object);
        // Continuing lets BookMovableGestureEnd, armed earlier for the same release, raise the
        // ending events and arm the recogniser again.
        return PUMP_CONTINUE;
    });
}
