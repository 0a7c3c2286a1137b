// Hover enlargement: an appointment whose text is cut off grows to show it all when the
// pointer rests on it for two seconds, and shrinks back when the pointer leaves it.
#include "app_data.h"
#include "book/book_handlers.h"
#include "grid_paint_private.h"
#include "render/elements.h"

using namespace calpaint;

namespace {

const UINT kHoverDelay = 2000;
const int kRestSlack = 2;  // pixels the pointer may wander and still be at rest
const DWORD kCutOff = CAL_ITEM_TEXT_TALL | CAL_ITEM_TEXT_WIDE;

bool AtRest(const CalDayViewState* state, POINT pt) {
    // The two axes are tested apart. With the anchor at (100, 50), the point (102, 48) is still at
    // rest and (103, 50) is not.
    return abs(pt.x - state->hoverAnchor.x) <= kRestSlack && abs(pt.y - state->hoverAnchor.y) <= kRestSlack;
}

// The appointment's text block (type 13) and its frame child.
void ItemChildren(PumpObject* item, PumpObject** content, PumpObject** frame) {
    *content = *frame = nullptr;
    // The first block child is taken as the text and the first child of another type as the frame;
    // later ones are passed over. A part the item lacks stays null, so Reshape tests both before
    // using them.
    for (PumpObject* c = item->firstChild; c; c = c->next) {
        if (c->attributes->type == ELEM_TYPE_BLOCK) {
            if (!*content) *content = c;
        } else if (!*frame) {
            *frame = c;
        }
    }
}

PumpObject* ItemAt(const CalDayViewState* state, POINT pt) {
    // The first hit in column order, then list order, wins, whichever box is drawn on top. Both
    // loops stop at the array's capacity as well as at the stored count, so an oversized count
    // cannot lead past the array.
    for (int c = 0; c < state->columnCount && c < CAL_GRID_MAX_COLUMNS; ++c)
        for (int i = 0; i < state->itemCount[c] && i < CAL_GRID_MAX_ITEMS; ++i) {
            PumpObject* item = state->columnItems[c][i];
            if (item && PtInRect(&item->attributes->rect, pt)) return item;
        }
    return nullptr;
}

// A timer tick has no pointer position in its parameters, so the cursor is read live and turned
// into client coordinates, which the item rectangles use.
POINT PointerNow(HWND window) {
    POINT pt = {};
    GetCursorPos(&pt);
    ScreenToClient(window, &pt);
    return pt;
}

// Gives the appointment, its frame and its text block the rectangle and lays the text out again.
void Reshape(HWND window, PumpObject* item, const RECT& r, bool enlarged) {
    PumpObject *content, *frame;
    ItemChildren(item, &content, &frame);
    item->attributes->rect = r;
    // The item's flag is what CalPaintItemFrame tests to choose the enlarged frame, and what
    // CalHoverTimer tests to leave a grown item alone.
    if (enlarged) item->attributes->flags |= CAL_ITEM_ENLARGED;
    else item->attributes->flags &= ~CAL_ITEM_ENLARGED;
    if (frame) {
        frame->attributes->rect = r;
        if (enlarged) frame->attributes->flags |= CAL_ITEM_ENLARGED;
        else frame->attributes->flags &= ~CAL_ITEM_ENLARGED;
    }
    if (content) {
        // The text keeps 2 pixels clear of each edge: a box of 100 by 40 gives a text area of 96
        // by 36.
        RECT inside = r;
        InflateRect(&inside, -2, -2);
        content->attributes->rect = inside;
        // The old children go before new ones are built for the new rectangle; otherwise the text
        // would be there twice.
        PumpRemoveObjectChildren(window, content);
        RenderBuildChildren(window, content);
        // Takes the text area out of the pending update region, since RepaintArea draws it without
        // waiting for a paint message.
        ValidateRect(window, &inside);
    }
}

// Moves without the framework repainting on the way; the view repaints its layers itself.
void MoveQuietly(HWND window, PumpObject* item, int dx, int dy) {
    // Remembers whether the flag was already set, so that a setting made elsewhere survives the
    // move.
    DWORD had = item->attributes->flags & CAL_ITEM_NO_REPAINT;
    item->attributes->flags |= CAL_ITEM_NO_REPAINT;
    PumpMoveObject(window, item, dx, dy, 0);
    if (!had) item->attributes->flags &= ~CAL_ITEM_NO_REPAINT;
}

BOOL RepaintArea(HWND window, CalDayViewState* state, const RECT& r, PumpObject* excluded) {
    PumpObject* grid = state->gridObject;
    // The items layer comes first, then its mask, and the window last. A stage that fails returns
    // FALSE before a window DC is even taken.
    if (!CalPaintItemsLayer(window, nullptr, grid, state, &r, excluded)) return FALSE;
    if (!CalBuildItemsMask(state, &r)) return FALSE;
    HDC dc = GetDC(window);
    if (!dc) return FALSE;
    BOOL ok = CalRepaintGridRect(window, dc, grid, state, &r, FALSE);
    ReleaseDC(window, dc);
    return ok;
}

// Clearing the pointers makes a second call harmless, which matters because shrinking and
// forgetting both come through here.
void RemoveEnlargedHandlers(HWND window, CalDayViewState* state) {
    if (state->hoverMoveHandler) PumpRemoveEventEvent(window, WM_MOUSEMOVE, state->hoverMoveHandler);
    if (state->hoverEndHandler) PumpRemoveEventEvent(window, PUMP_MSG_EDIT_BEGIN, state->hoverEndHandler);
    state->hoverMoveHandler = nullptr;
    state->hoverEndHandler = nullptr;
}

}  // namespace

// Can be called with no timer running: each half is undone only if it was set up. The handler
// holds a raw pointer to the state, so it has to be gone before the state is.
void CalStopHoverTimer(HWND window, CalDayViewState* state) {
    if (state->hoverTimerOn) UtilKillTimer(window, CAL_TIMER_HOVER);
    if (state->hoverTimerHandler) PumpRemoveEventEvent(window, WM_TIMER, state->hoverTimerHandler);
    state->hoverTimerHandler = nullptr;
    state->hoverTimerOn = 0;
}

void CalEndHover(HWND window, CalDayViewState* state) {
    CalStopHoverTimer(window, state);
    CalForgetEnlarged(window, state);
}

// Drops the pointer and the handlers but leaves the item's rectangle, flags and picture as they
// are. To put the box back on screen, use CalShrinkItem instead.
void CalForgetEnlarged(HWND window, CalDayViewState* state) {
    RemoveEnlargedHandlers(window, state);
    state->enlargedItem = nullptr;
}

int CalHoverMove(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    CalDayViewState* state = CalViewStateOf(object);
    if (!state || !(attr->flags & kCutOff) || object == state->enlargedItem) return PUMP_CONTINUE;
    // One item is tracked at a time, because there is a single hoverRestoreRect. The previous item
    // is shrunk before a new wait starts, and if that fails no wait is started.
    if (state->enlargedItem && !CalShrinkItem(window, state->enlargedItem, state)) return PUMP_CONTINUE;
    // Small movements do not restart the count; the anchor stays where the wait began, so slow
    // drifting adds up and ends the rest.
    if (state->hoverTimerOn && AtRest(state, msg->pt)) return PUMP_CONTINUE;
    // Arm (again): the two seconds count from this position.
    CalStopHoverTimer(window, state);
    if (!UtilSetTimer(window, CAL_TIMER_HOVER, kHoverDelay, nullptr)) return PUMP_CONTINUE;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)state, 0, 0, 0, 0};
    state->hoverTimerHandler = PumpAddEventEvent(window, WM_TIMER, PUMP_FRONT, words, CalHoverTimer, nullptr);
    if (!state->hoverTimerHandler) {
        // Without its handler the timer would tick for nobody, so it is taken back. hoverTimerOn
        // is set further down only when both exist.
        UtilKillTimer(window, CAL_TIMER_HOVER);
        return PUMP_CONTINUE;
    }
    state->hoverTimerOn = 1;
    state->hoverAnchor = msg->pt;
    return PUMP_CONTINUE;
}

int CalHoverTimer(PumpMsg* msg, uintptr_t* data) {
    if (msg->wParam != CAL_TIMER_HOVER) return PUMP_CONTINUE;
    auto* state = (CalDayViewState*)data[0];
    if (!state->hoverTimerOn) return PUMP_HANDLED;
    HWND window = msg->window;
    POINT pt = PointerNow(window);
    PumpObject* item = ItemAt(state, pt);
    if (item && (item->attributes->flags & CAL_ITEM_ENLARGED)) return PUMP_HANDLED;
    if (item && (item->attributes->flags & kCutOff) && AtRest(state, pt)) {
        // An exception must not leave a message handler. After a failure the wait is stopped, and
        // a later mouse move can start another.
        try {
            if (CalEnlargeItem(window, item, state)) return PUMP_HANDLED;
        } catch (CTesException*) {
            UtilClearError();
        }
    }
    CalStopHoverTimer(window, state);
    return PUMP_HANDLED;
}

BOOL CalEnlargeItem(HWND window, PumpObject* item, CalDayViewState* state) {
    state->hoverKeepSize = 0;
    // A negative key state means the button is down. This check and the two after it return TRUE
    // without growing anything; CalHoverTimer then leaves the timer armed, so a later tick can try
    // again.
    if (GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0) return TRUE;
    if (GetActiveWindow() != window) return TRUE;
    AppData* data = AppGetData(window);
    if (data && data->EditedObject) return TRUE;

    BookFocusObject(window, item);
    PumpBringObjectToFront(window, item);
    RECT now = item->attributes->rect;
    // CalShrinkItem goes back to this rectangle, and CalPaintEnlargedFrame uses it to find the day
    // column the item belongs to.
    state->hoverRestoreRect = now;
    int width = (int)item->attributes->kindData[CAL_ITEM_TEXT_WIDTH_WORD] + 205;
    int height = (int)item->attributes->kindData[CAL_ITEM_TEXT_HEIGHT_WORD] + 5;

    // Grow equally on both sides where it is smaller, then keep it inside the grid; the
    // top and left edges win over the bottom and right ones.
    RECT target = now;
    // A box from 100 to 200 that needs 250 pixels moves left by 75 and becomes 25 to 275.
    if (now.right - now.left < width) {
        target.left = now.left - (width - (now.right - now.left)) / 2;
        target.right = target.left + width;
    }
    if (now.bottom - now.top < height) {
        target.top = now.top - (height - (now.bottom - now.top)) / 2;
        target.bottom = target.top + height;
    }
    RECT g = GridRect(state);
    // In a grid from 20 to 260, that 25 to 275 box is first pushed to 10 to 260, then back to 20
    // to 270, and at last cut to 20 to 260.
    if (target.right > g.right) OffsetRect(&target, g.right - target.right, 0);
    if (target.bottom > g.bottom) OffsetRect(&target, 0, g.bottom - target.bottom);
    if (target.left < g.left) OffsetRect(&target, g.left - target.left, 0);
    if (target.top < g.top) OffsetRect(&target, 0, g.top - target.top);
    // A box larger than the grid is cut at the grid's right and bottom, never drawn past it.
    if (target.right > g.right) target.right = g.right;
    if (target.bottom > g.bottom) target.bottom = g.bottom;

    MoveQuietly(window, item, target.left - now.left, target.top - now.top);
    Reshape(window, item, target, true);
    // Set before the repaint, because the enlarged frame is measured from hoverRestoreRect only
    // while this pointer is set.
    state->enlargedItem = item;
    CalStopHoverTimer(window, state);
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)state, 0, 0, 0, 0};
    state->hoverMoveHandler = PumpAddEventEvent(window, WM_MOUSEMOVE, PUMP_FRONT, words, CalEnlargedMouseMove, nullptr);
    state->hoverEndHandler =
        PumpAddEventEvent(window, PUMP_MSG_EDIT_BEGIN, PUMP_FRONT, words, CalEnlargedBeginEdit, nullptr);
    RECT area;
    // The area covers the old and the new box, so that whatever either one touched is drawn again.
    UnionRect(&area, &now, &target);
    return RepaintArea(window, state, area, item);
}

BOOL CalShrinkItem(HWND window, PumpObject* item, CalDayViewState* state) {
    // An entry open in an editor keeps its enlargement until the editor lets it go.
    if (item->attributes->entry && BackRecIsLocked((BackRecord)item->attributes->entry)) return TRUE;
    RECT now = item->attributes->rect;
    RECT restore = state->hoverRestoreRect;
    MoveQuietly(window, item, restore.left - now.left, restore.top - now.top);
    RECT shape = restore;
    // With hoverKeepSize set, the position goes back but the present size stays: a box restored to
    // left 100 that is now 250 wide ends at 350.
    if (state->hoverKeepSize) {
        shape.right = restore.left + (now.right - now.left);
        shape.bottom = restore.top + (now.bottom - now.top);
    }
    Reshape(window, item, shape, false);
    state->enlargedItem = nullptr;
    RemoveEnlargedHandlers(window, state);
    RECT area;
    UnionRect(&area, &now, &shape);
    return RepaintArea(window, state, area, nullptr);
}

int CalEnlargedMouseMove(PumpMsg* msg, uintptr_t* data) {
    auto* state = (CalDayViewState*)data[0];
    PumpObject* item = state->enlargedItem;
    if (!item) return PUMP_CONTINUE;
    // The halves are signed: 0xFFFB is -5, a point left of or above the client area, and not
    // 65531.
    POINT pt = {(short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam)};
    if (!PtInRect(&item->attributes->rect, pt)) {
        try {
            CalShrinkItem(msg->window, item, state);
        } catch (CTesException*) {
            UtilClearError();
        }
    }
    return PUMP_CONTINUE;
}

int CalEnlargedBeginEdit(PumpMsg*, uintptr_t* data) {
    auto* state = (CalDayViewState*)data[0];
    // While an item is enlarged the request to begin an edit is answered here as handled;
    // otherwise it passes on to the other handlers.
    return state->enlargedItem ? PUMP_HANDLED : PUMP_CONTINUE;
}
