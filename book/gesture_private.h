// Helpers the gesture, drag and focus files share: raising an event whose failure is
// reported while the gesture goes on, arming transient handlers, and holding an object
// with its ancestors so none of them is freed while a gesture points at it.
#pragma once

#include <vector>

#include "book_input.h"
#include "tsutil.h"

namespace bookgesture {

inline void ReportPending(HWND window) {
    if (CTesException* e = UtilGetError()) UtilReportError(window, e, -1);
    UtilClearError();
}

// Raises an event; a failure (answer or thrown error) is reported and gives false.
inline bool RaiseOrReport(HWND window, UINT event, WPARAM wParam, LPARAM lParam, const POINT* pt, PumpMsg* out) {
    try {
        if (PumpRaiseEventEvent(window, event, wParam, lParam, pt, out)) return true;
    } catch (CTesException*) {
    }
    ReportPending(window);
    return false;
}

// The same, counted on one object.
inline bool CountedOrReport(HWND window, UINT event, WPARAM wParam, LPARAM lParam, PumpObject* object) {
    PumpMsg msg = PumpMsg();
    try {
        if (PumpEventCountedRaise(window, event, wParam, lParam, object, &msg)) return true;
    } catch (CTesException*) {
    }
    ReportPending(window);
    return false;
}

// A handler at the head of a chain until `until` arrives.
inline bool Arm(HWND window, UINT message, PumpHandlerProc handler, UINT until, const uintptr_t* data = nullptr,
                PumpCleanupProc cleanup = nullptr) {
    return PumpAddTransientEventEvent(window, message, PUMP_FRONT, data, handler, cleanup, until) != 0;
}

inline bool KeyHeld(int key) { return GetKeyState(key) < 0; }

// Guards a handler body: a raised error becomes a failed answer.
template <typename F> int Guarded(F body) {
    try {
        return body();
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Takes one in-call count on the object and each of its ancestors.
inline void HoldLine(PumpObject* object) {
    for (PumpObject* a = object; a; a = a->parent) ++a->inCall;
}

// Gives the counts back; the highest object removed meanwhile goes now, with what lies below it.
inline void ReleaseLine(HWND window, PumpObject* object) {
    std::vector<PumpObject*> line;
    for (PumpObject* a = object; a; a = a->parent) {
        if (a->inCall) --a->inCall;
        line.push_back(a);
    }
    for (auto it = line.rbegin(); it != line.rend(); ++it)
        if ((*it)->inCall == 0 && ((*it)->state & PUMP_OBJ_REMOVED)) {
            PumpRemoveObject(window, *it);
            break;
        }
}

// Ends the drag's hold on its drop target, if it has one.
void ReleaseDropTarget(HWND window);

}  // namespace bookgesture
