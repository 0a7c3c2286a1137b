// Focus and selection of the objects that stand for entries: the one rule every move of
// the focus goes through, the click that applies it to presses and releases, and the
// keys that walk the focus. Which object lies in a direction the page objects answer.
#include "gesture_private.h"

using namespace bookgesture;

namespace {

bool Keyed(const PumpObject* object) { return object->block.key != nullptr; }

int SelectEntryOf(HWND window, PumpObject* object) {
    return SelSelectEntry(window, object->block.entry, object->block.selectionValue);
}

// Focuses the object; reports whether the object still stands for the entry it stood for,
// since a focus change may rebuild it for another entry (or take it away).
int FocusKeepingEntry(HWND window, PumpObject* object, bool* sameEntry) {
    const uintptr_t entry = object->block.entry;
    HoldLine(object);
    int ok;
    try {
        ok = PumpSetFocusObject(window, object);
    } catch (CTesException*) {
        ReleaseLine(window, object);
        throw;
    }
    *sameEntry = !(object->state & PUMP_OBJ_REMOVED) && object->block.entry == entry;
    ReleaseLine(window, object);
    return ok;
}

struct NavigateKey {
    UINT key;
    int code;
    int ctrlCode;
};

const NavigateKey kNavigateKeys[] = {
    { VK_HOME, 0, 13 }, { VK_END, 1, 14 }, { VK_LEFT, 2, 2 }, { VK_RIGHT, 3, 3 },
    { VK_UP, 4, 4 },    { VK_DOWN, 5, 5 }, { VK_TAB, 11, 11 },
};
const int kBackTabCode = 10;

// The object a query answered; false (error pending) when the raise failed.
bool Ask(HWND window, UINT event, WPARAM wParam, const POINT* pt, PumpObject** answer) {
    PumpMsg msg = PumpMsg();
    if (!PumpRaiseEventEvent(window, event, wParam, 0, pt, &msg)) return false;
    *answer = (PumpObject*)msg.result;
    return true;
}

}  // namespace

int BookFocusAndSelect(HWND window, PumpObject* object, int extend, int add) {
    if (!object) return SelClearKeepMarked(window, nullptr) && PumpSetFocusObject(window, nullptr);
    if (extend) {
        if (!PumpSetFocusObject(window, object)) return 0;
        return Keyed(object) ? 1 : SelSameFileEntry(window, object);
    }
    if (add) {
        if (!PumpSetFocusObject(window, object)) return 0;
        return Keyed(object) ? 1 : SelectEntryOf(window, object);
    }
    const bool focusKeyed = PumpGetFocusState(window)->focusKey != nullptr;
    if (Keyed(object)) {
        if (!focusKeyed && !SelClearKeepMarked(window, nullptr)) return 0;
        return PumpSetFocusObject(window, object);
    }
    if (!SelClearKeepMarked(window, nullptr)) return 0;
    if (focusKeyed) return PumpSetFocusObject(window, object) && SelectEntryOf(window, object);
    bool sameEntry = false;
    if (!FocusKeepingEntry(window, object, &sameEntry)) return 0;
    // Rebuilt for another entry while the focus moved: that entry is not the one clicked.
    if (!sameEntry) return 1;
    return SelectEntryOf(window, object);
}

int BookSelectClickPress(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    return Guarded([&]() -> int {
        if (!Arm(window, PUMP_MSG_LBUTTON_UP, BookSelectClickRelease, PUMP_MSG_LBUTTON_UP)) return PUMP_FAIL;
        PumpMsg answer = PumpMsg();
        if (!RaiseOrReport(window, PUMP_MSG_SELECT_QUERY, 0, 0, &msg->pt, &answer)) return PUMP_CONTINUE;
        auto* object = (PumpObject*)answer.result;
        // A selected object waits for the release: a drag carries the whole selection.
        if (!object || (object->block.flags & PUMP_ATTR_SELECTED)) return PUMP_CONTINUE;
        return BookFocusAndSelect(window, object, KeyHeld(VK_SHIFT), KeyHeld(VK_CONTROL)) ? PUMP_CONTINUE : PUMP_FAIL;
    });
}

int BookSelectClickRelease(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    return Guarded([&]() -> int {
        if (!Arm(window, PUMP_MSG_LBUTTON_DOWN, BookSelectClickPress, PUMP_MSG_LBUTTON_DOWN)) return PUMP_FAIL;
        PumpMsg answer = PumpMsg();
        if (!RaiseOrReport(window, PUMP_MSG_SELECT_QUERY, 0, 0, &msg->pt, &answer)) return PUMP_CONTINUE;
        auto* object = (PumpObject*)answer.result;
        if (!object || !(object->block.flags & PUMP_ATTR_SELECTED)) return PUMP_CONTINUE;
        try {
            if (BookFocusAndSelect(window, object, KeyHeld(VK_SHIFT), KeyHeld(VK_CONTROL))) return PUMP_CONTINUE;
        } catch (CTesException*) {
        }
        ReportPending(window);
        return PUMP_CONTINUE;
    });
}

int BookNavigateCode(UINT key, bool shift, bool ctrl, bool* extend) {
    *extend = false;
    for (const NavigateKey& k : kNavigateKeys) {
        if (k.key != key) continue;
        if (key == VK_TAB) return shift ? kBackTabCode : k.code;
        *extend = shift;
        return ctrl ? k.ctrlCode : k.code;
    }
    return -1;
}

int BookKeyNavigate(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    bool extend = false;
    const int code = BookNavigateCode((UINT)msg->wParam, KeyHeld(VK_SHIFT), KeyHeld(VK_CONTROL), &extend);
    if (code < 0) return PUMP_CONTINUE;
    return Guarded([&]() -> int {
        PumpFocusState* state = PumpGetFocusState(window);
        if (!state->focused && (state->focusEntry || state->focusKey)) {
            if (!PumpRaiseEventEvent(window, PUMP_MSG_RESTORE_FOCUS, 0, (LPARAM)state, nullptr, nullptr))
                return PUMP_FAIL;
            state = PumpGetFocusState(window);
        }
        // Nothing took the focus back: the keys start from the first object.
        if (!state->focused) {
            PumpObject* first = nullptr;
            if (!Ask(window, PUMP_MSG_FIRST_FOCUS, 0, nullptr, &first)) return PUMP_FAIL;
            if (!first || first == PumpGetFocusState(window)->focused) return PUMP_CONTINUE;
            // The first object is focused plainly, Shift or not.
            return BookFocusAndSelect(window, first, 0, 0) ? PUMP_CONTINUE : PUMP_FAIL;
        }
        PumpObject* focused = state->focused;
        PumpMsg asked = PumpMsg();
        if (!PumpEventCountedRaise(window, PUMP_MSG_NAVIGATE, (WPARAM)code, 0, focused, &asked)) return PUMP_FAIL;
        auto* next = (PumpObject*)asked.result;
        if (!next) {
            POINT corner = { focused->block.rect.left, focused->block.rect.top };
            if (!Ask(window, PUMP_MSG_NAVIGATE, (WPARAM)code, &corner, &next)) return PUMP_FAIL;
        }
        if (!next) {
            if (!Ask(window, PUMP_MSG_FIRST_FOCUS, 0, nullptr, &next)) return PUMP_FAIL;
            if (!next) return PUMP_CONTINUE;
            extend = false;
        }
        if (next == focused) return PUMP_CONTINUE;
        return BookFocusAndSelect(window, next, extend, 0) ? PUMP_CONTINUE : PUMP_FAIL;
    });
}
