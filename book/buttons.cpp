// The button press gesture: a press shows the button pushed in, leaving it shows
// it out again, a release over it clicks; an auto-repeat button clicks while held.
// Each stage is a set of registrations that PUMP_MSG_BUTTON_END ends together.
#include "book_input.h"

#include "tsutil.h"

namespace {

// Process-wide press state: the pressed button and where the press was.
PumpObject* g_pressed = nullptr;
// Clicks that end a press are raised at this point rather than where the mouse was let go, so they
// reach the place that was pressed.
POINT g_pressPoint = { 0, 0 };

void ReportAndClear(HWND window) {
    if (CTesException* e = UtilGetError()) UtilReportError(window, e, -1);
    UtilClearError();
}

// A failed notification is reported; the gesture goes on.
void RaiseOrReport(HWND window, UINT event, WPARAM wParam, const POINT* pt) {
    try {
        if (PumpRaiseEventEvent(window, event, wParam, 0, pt, nullptr)) return;
    } catch (CTesException*) {
    }
    ReportAndClear(window);
}

// Puts a handler at the front that lasts until the message `until` is raised. Returns 0 on
// failure, which the stages turn into PUMP_FAIL.
int Arm(HWND window, UINT message, PumpHandlerProc handler, UINT until) {
    return PumpAddTransientEventEvent(window, message, PUMP_FRONT, nullptr, handler, nullptr, until);
}

POINT TopLeft(PumpObject* object) { return { object->block.rect.left, object->block.rect.top }; }

// Runs on the same message that ends the stage, so the timer stops with the stage however it is
// left.
int KillRepeatTimer(PumpMsg* msg, uintptr_t*) {
    KillTimer(msg->window, BOOK_TIMER_REPEAT);
    return PUMP_CONTINUE;
}

// The stage after a press or a re-entry: shown pushed in, clicks on release.
int PressStage(HWND window) {
    PumpObject* object = g_pressed;
    if (!object) return PUMP_CONTINUE;
    // This ends the stage before, and has to come ahead of the registrations below, which the same
    // message would also end.
    if (!PumpRaiseEventEvent(window, PUMP_MSG_BUTTON_END, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    object->block.flags |= BOOK_OBJ_PRESSED;
    POINT corner = TopLeft(object);
    RaiseOrReport(window, PUMP_MSG_BUTTON_PRESSED, 0, &corner);
    PumpInvalidateObjectFlag(window, object, BOOK_OBJ_PRESSED);
    if (!Arm(window, PUMP_MSG_BUTTON_LEAVE, BookButtonLeave, PUMP_MSG_BUTTON_END)) return PUMP_FAIL;
    if (!Arm(window, PUMP_MSG_LBUTTON_UP, BookButtonClick, PUMP_MSG_BUTTON_END)) return PUMP_FAIL;
    if (object->block.flags & BOOK_OBJ_AUTO_REPEAT) {
        if (!UtilSetTimer(window, BOOK_TIMER_REPEAT, BOOK_REPEAT_FIRST_MS, nullptr)) {
            UtilRaiseError(5, "UtilSetTimer");
            return PUMP_FAIL;
        }
        if (!Arm(window, PUMP_MSG_BUTTON_END, KillRepeatTimer, PUMP_MSG_BUTTON_END) ||
            !Arm(window, WM_TIMER, BookButtonRepeatStart, PUMP_MSG_BUTTON_END)) {
            // KillRepeatTimer may not be in place yet, so the timer started above is stopped by
            // hand.
            KillTimer(window, BOOK_TIMER_REPEAT);
            return PUMP_FAIL;
        }
    }
    return PUMP_CONTINUE;
}

// Guards a stage handler: a raised error becomes a failed answer.
template <typename F> int Guarded(F body) {
    try {
        return body();
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

}  // namespace

int BookButtonPressRecogniser(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    return Guarded([&]() -> int {
        // Armed before the button is looked for, so a release brings the recogniser back even
        // after a press on nothing. Being armed ahead of the press stage also leaves it behind the
        // click handler, which still needs g_pressed.
        if (!Arm(window, PUMP_MSG_LBUTTON_UP, BookButtonGestureEnd, PUMP_MSG_LBUTTON_UP)) return PUMP_FAIL;
        PumpMsg query = PumpMsg();
        try {
            if (!PumpRaiseEventEvent(window, PUMP_MSG_BUTTON_QUERY, 0, 0, &msg->pt, &query)) {
                ReportAndClear(window);
                return PUMP_CONTINUE;
            }
        } catch (CTesException*) {
            ReportAndClear(window);
            return PUMP_CONTINUE;
        }
        auto* object = (PumpObject*)query.result;
        if (!object) return PUMP_CONTINUE;
        struct PumpObjectAttributes* attr = PumpObjectAttributes(object);
        // A press an earlier recogniser claimed is left to it, except for movable objects.
        if (msg->result && attr && attr->type != BOOK_CLASS_MOVABLE) return PUMP_CONTINUE;
        g_pressed = object;
        g_pressPoint = msg->pt;
        if (!attr) return PUMP_CONTINUE;
        // Claims the press for recognisers that run later. A disabled button and a radio button
        // already checked claim it as well but go no further: they are not shown pushed in and do
        // not click.
        msg->result = (LRESULT)object;
        if (attr->flags & BOOK_OBJ_DISABLED) return PUMP_CONTINUE;
        if (attr->type == BOOK_CLASS_RADIO && (attr->flags & BOOK_OBJ_CHECKED)) return PUMP_CONTINUE;
        if (PressStage(window) != PUMP_CONTINUE) return PUMP_FAIL;
        // Tracking lasts until the release and not just until PUMP_MSG_BUTTON_END, because it has
        // to go on while the button changes between in and out.
        if (!Arm(window, PUMP_MSG_MOUSE_MOVE, BookButtonTrack, PUMP_MSG_LBUTTON_UP)) return PUMP_FAIL;
        return PUMP_CONTINUE;
    });
}

// Re-entry starts the press stage afresh, so an auto-repeat button waits its first delay again.
int BookButtonPress(PumpMsg* msg, uintptr_t*) {
    return Guarded([&]() -> int { return PressStage(msg->window); });
}

// Shows the button out again. Ending the stage also drops the click handler and the repeat timer,
// so a release outside does not click; what this stage arms is the way back in.
int BookButtonLeave(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    return Guarded([&]() -> int {
        PumpObject* object = g_pressed;
        if (!object) return PUMP_CONTINUE;
        if (!PumpRaiseEventEvent(window, PUMP_MSG_BUTTON_END, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
        object->block.flags &= ~BOOK_OBJ_PRESSED;
        POINT corner = TopLeft(object);
        RaiseOrReport(window, PUMP_MSG_BUTTON_RELEASED, 0, &corner);
        PumpInvalidateObjectFlag(window, object, BOOK_OBJ_PRESSED);
        return Arm(window, PUMP_MSG_BUTTON_REENTER, BookButtonPress, PUMP_MSG_BUTTON_END) ? PUMP_CONTINUE : PUMP_FAIL;
    });
}

int BookButtonTrack(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    return Guarded([&]() -> int {
        PumpObject* object = g_pressed;
        if (!object) return PUMP_CONTINUE;
        RECT visible;
        PumpGetLargestBoundingRect(window, object, &visible);
        if (!PtInRect(&visible, msg->pt)) {
            // Raised on every move outside, but the gesture listens for it just while the button
            // is in, so later moves do not repeat the leave. Re-entry below works the same way.
            RaiseOrReport(window, PUMP_MSG_BUTTON_LEAVE, 0, &msg->pt);
            return PUMP_CONTINUE;
        }
        RaiseOrReport(window, PUMP_MSG_BUTTON_REENTER, 0, &msg->pt);
        if (object->block.type != BOOK_CLASS_DRAG_BUTTON) {
            PumpMsg answer = PumpMsg();
            try {
                if (!PumpRaiseEventEvent(window, PUMP_MSG_QUERY_CURSOR, 0, 0, &msg->pt, &answer)) ReportAndClear(window);
                else if (answer.result) SetCursor((HCURSOR)answer.result);
            } catch (CTesException*) {
                ReportAndClear(window);
            }
        }
        return PUMP_CONTINUE;
    });
}

// The leave comes first, so the button is shown out before the click is raised; if the leave fails
// there is no click.
int BookButtonClick(PumpMsg* msg, uintptr_t* data) {
    int r = BookButtonLeave(msg, data);
    if (r != PUMP_CONTINUE) return r;
    RaiseOrReport(msg->window, PUMP_MSG_BUTTON_CLICK, 0, &g_pressPoint);
    return PUMP_CONTINUE;
}

int BookButtonRepeatStart(PumpMsg* msg, uintptr_t*) {
    if (msg->wParam != BOOK_TIMER_REPEAT) {
        // Another timer's message is passed on to the handlers behind this one.
        msg->callPrevious = TRUE;
        return PUMP_CONTINUE;
    }
    HWND window = msg->window;
    return Guarded([&]() -> int {
        // Stops the first timer through KillRepeatTimer and ends the leave and release handlers
        // too, which is why both are armed again below. The button stays shown pushed in.
        if (!PumpRaiseEventEvent(window, PUMP_MSG_BUTTON_END, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
        if (!UtilSetTimer(window, BOOK_TIMER_REPEAT, BOOK_REPEAT_NEXT_MS, nullptr)) {
            UtilRaiseError(5, "UtilSetTimer");
            return PUMP_FAIL;
        }
        if (!Arm(window, PUMP_MSG_BUTTON_END, KillRepeatTimer, PUMP_MSG_BUTTON_END) ||
            !Arm(window, PUMP_MSG_BUTTON_LEAVE, BookButtonLeave, PUMP_MSG_BUTTON_END) ||
            !Arm(window, PUMP_MSG_LBUTTON_UP, BookButtonRepeatRelease, PUMP_MSG_BUTTON_END) ||
            !Arm(window, WM_TIMER, BookButtonRepeatTick, PUMP_MSG_BUTTON_END)) {
            KillTimer(window, BOOK_TIMER_REPEAT);
            return PUMP_FAIL;
        }
        // The first repeat is due now, 245 ms after the press; the ticks follow every 55 ms.
        return BookButtonRepeatTick(msg, nullptr);
    });
}

int BookButtonRepeatTick(PumpMsg* msg, uintptr_t*) {
    if (msg->wParam != BOOK_TIMER_REPEAT) {
        msg->callPrevious = TRUE;
        return PUMP_CONTINUE;
    }
    PumpObject* object = g_pressed;
    if (!object) return PUMP_CONTINUE;
    PumpMsg click = PumpMsg();
    try {
        // wParam tells the clicks apart: 0 for a plain click, 1 for a repeat while held, 2 for the
        // release that ends an auto-repeat.
        if (!PumpEventCountedRaise(msg->window, PUMP_MSG_BUTTON_CLICK, 1, 0, object, &click)) ReportAndClear(msg->window);
    } catch (CTesException*) {
        ReportAndClear(msg->window);
    }
    return PUMP_CONTINUE;
}

int BookButtonRepeatRelease(PumpMsg* msg, uintptr_t* data) {
    int r = BookButtonLeave(msg, data);
    if (r != PUMP_CONTINUE) return r;
    RaiseOrReport(msg->window, PUMP_MSG_BUTTON_CLICK, 2, &g_pressPoint);
    return PUMP_CONTINUE;
}

int BookButtonGestureEnd(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    return Guarded([&]() -> int {
        // Cleared first, so stage handlers that run from here on find no button and return early.
        g_pressed = nullptr;
        if (!PumpRaiseEventEvent(window, PUMP_MSG_BUTTON_END, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
        // The recogniser's own registration ended with the press, so it is set up here for the
        // next one.
        return Arm(window, PUMP_MSG_LBUTTON_DOWN, BookButtonPressRecogniser, PUMP_MSG_LBUTTON_DOWN) ? PUMP_CONTINUE
                                                                                                   : PUMP_FAIL;
    });
}
