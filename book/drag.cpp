// Dragging entries and draggable objects: the start beyond two pixels, the target
// question at every move, the drop highlight and the drop, the hand-over to another
// program's window, and Ctrl or Shift changing under the drag.
#include <string.h>

#include "bookfile.h"
#include "gesture_private.h"

using namespace bookgesture;

namespace {

// The current drop target, held with its ancestors while it is the target.
PumpObject* g_target = nullptr;

const int kShift = VK_SHIFT, kCtrl = VK_CONTROL;

UINT Offset(const uintptr_t* data) { return (UINT)data[BOOK_DRAG_OFFSET]; }

void ShowDragCursor(uintptr_t cursor) {
    if (cursor) SetCursor((HCURSOR)cursor);
}

// One watcher per modifier: on the key's release while it is down, else on its press.
bool ArmKeyWatchers(HWND window) {
    for (int key : { kShift, kCtrl }) {
        uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)key, 0, 0, 0, 0 };
        UINT message = KeyHeld(key) ? WM_KEYUP : WM_KEYDOWN;
        if (!Arm(window, message, BookDragKeyChange, PUMP_MSG_DRAG_KEYS_END, data)) return false;
    }
    return true;
}

// Lets the thread's keyboard state show one key as it was, and puts the real state
// back however the scope is left, so no modifier stays stuck.
class KeyStateAsBefore {
public:
    KeyStateAsBefore(int key, bool down) {
        m_saved = GetKeyboardState(m_state) != 0;
        if (!m_saved) return;
        BYTE changed[256];
        memcpy(changed, m_state, sizeof changed);
        changed[key] = down ? (BYTE)(changed[key] | 0x80) : (BYTE)(changed[key] & ~0x80);
        SetKeyboardState(changed);
    }
    ~KeyStateAsBefore() {
        if (m_saved) SetKeyboardState(m_state);
    }
    KeyStateAsBefore(const KeyStateAsBefore&) = delete;
    KeyStateAsBefore& operator=(const KeyStateAsBefore&) = delete;

private:
    BYTE m_state[256] = {};
    bool m_saved = false;
};

// Whether the point (client coordinates) lies over a window of another process, or
// outside the book window over no window at all.
bool OverOtherProcess(HWND window, POINT pt) {
    HWND child = ChildWindowFromPoint(window, pt);
    // A hidden window's client area is still its own: nothing of it shows to be over.
    if (child && !IsWindowVisible(window)) return false;
    POINT screen = pt;
    ClientToScreen(window, &screen);
    HWND over = WindowFromPoint(screen);
    if (child && over && (over == window || IsChild(window, over))) return false;
    if (!over) return !child;
    DWORD pid = 0;
    GetWindowThreadProcessId(over, &pid);
    return pid != GetCurrentProcessId();
}

// Makes the object the current target, holding it and its ancestors.
void TakeTarget(PumpObject* target) {
    g_target = target;
    HoldLine(target);
}

}  // namespace

namespace bookgesture {

void ReleaseDropTarget(HWND window) {
    PumpObject* target = g_target;
    g_target = nullptr;
    if (target) ReleaseLine(window, target);
}

}  // namespace bookgesture

PumpObject* BookGetDropTarget() { return g_target; }

int BookDragThreshold(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    const POINT press = BookGetInputState()->pressPoint;
    return Guarded([&]() -> int {
        if (!BookBeyondDragSlop(press, msg->pt)) {
            PumpMsg answer = PumpMsg();
            if (RaiseOrReport(window, PUMP_MSG_QUERY_CURSOR, 0, 0, &msg->pt, &answer)) ShowDragCursor(answer.result);
            return PUMP_CONTINUE;
        }
        uintptr_t words[PUMP_CALLER_WORDS];
        memcpy(words, data, sizeof words);
        // Ends every other tracker (this one too) and any button press.
        for (UINT e : { PUMP_MSG_TRACK_END, PUMP_MSG_BUTTON_LEAVE, PUMP_MSG_BUTTON_END, PUMP_MSG_GESTURE_CANCEL })
            RaiseOrReport(window, e, 0, 0, nullptr, nullptr);
        PumpMsg begin = PumpMsg();
        // The drag begins where the press was, not where the pointer is now.
        if (!RaiseOrReport(window, PUMP_MSG_DRAG_BEGIN + Offset(words), 0, 0, &press, &begin)) return PUMP_CONTINUE;
        if (!begin.result) return PUMP_CONTINUE;
        words[BOOK_DRAG_CURSOR] = (uintptr_t)begin.result;
        uintptr_t forward[PUMP_CALLER_WORDS] = { PUMP_MSG_DRAG_KEYS_END, 0, 0, 0, 0 };
        if (!Arm(window, PUMP_MSG_DROP_ENTER, BookDropEnter, PUMP_MSG_DROP_TARGET_END, words) ||
            !Arm(window, PUMP_MSG_MOUSE_MOVE, BookDragMove, PUMP_MSG_LBUTTON_UP, words) ||
            !Arm(window, PUMP_MSG_LBUTTON_UP, BookForwardMouseMessage, PUMP_MSG_LBUTTON_UP, forward) ||
            !ArmKeyWatchers(window))
            return PUMP_FAIL;
        ShowDragCursor(words[BOOK_DRAG_CURSOR]);
        return PUMP_CONTINUE;
    });
}

int BookDragMove(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    const UINT k = Offset(data);
    const POINT pt = msg->pt;
    return Guarded([&]() -> int {
        if (!RaiseOrReport(window, PUMP_MSG_DRAG_MOVE + k, 0, 0, &pt, nullptr)) return PUMP_CONTINUE;
        // Over what is being dragged: no target unless the source says the point may be one.
        bool overSource;
        if (k == BOOK_DRAG_ENTRIES) {
            PumpObject* selected = SelObjectAtPoint(window, pt.x, pt.y);
            if (selected == (PumpObject*)-1) return PUMP_FAIL;
            overSource = selected != nullptr;
        } else {
            overSource = true;
        }
        if (overSource) {
            PumpMsg self = PumpMsg();
            if (!RaiseOrReport(window, PUMP_MSG_DRAG_OVER_SELF, 0, (LPARAM)data, &pt, &self)) return PUMP_CONTINUE;
            if (!self.result) {
                if (k == BOOK_DRAG_ENTRIES) {
                    RaiseOrReport(window, PUMP_MSG_DROP_LEAVE, 0, 0, nullptr, nullptr);
                    ShowDragCursor(data[BOOK_DRAG_CURSOR]);
                    return PUMP_CONTINUE;
                }
                auto* object = (PumpObject*)data[BOOK_DRAG_OBJECT];
                if (object && PtInRect(&object->block.rect, pt)) {
                    ShowDragCursor(data[BOOK_DRAG_CURSOR]);
                    return PUMP_CONTINUE;
                }
            }
        }
        if (OverOtherProcess(window, pt)) {
            // The target the pointer left behind must not get the drop at a release out there.
            RaiseOrReport(window, PUMP_MSG_DROP_LEAVE, 0, 0, nullptr, nullptr);
            if (k != BOOK_DRAG_ENTRIES) {
                // A tool or another of the book's objects means nothing to another program:
                // nothing is handed over, and the pointer says no drop is taken out there.
                ShowDragCursor((uintptr_t)BookGetInputState()->noDrop);
                return PUMP_CONTINUE;
            }
            // The entry services go on with the entries as a system drag and drop.
            PumpMsg mouse = *msg;
            RaiseOrReport(window, PUMP_MSG_DRAG_OUT, msg->wParam, msg->lParam, &pt, &mouse);
            return PUMP_CONTINUE;
        }
        PumpMsg query = PumpMsg();
        if (!RaiseOrReport(window, PUMP_MSG_DROP_QUERY + k, 0, (LPARAM)data, &pt, &query)) return PUMP_CONTINUE;
        auto* target = (PumpObject*)query.result;
        if (!target) {
            RaiseOrReport(window, PUMP_MSG_DROP_LEAVE, 0, 0, nullptr, nullptr);
            ShowDragCursor((uintptr_t)BookGetInputState()->noDrop);
            return PUMP_CONTINUE;
        }
        if (target != g_target) {
            RaiseOrReport(window, PUMP_MSG_DROP_LEAVE, 0, 0, nullptr, nullptr);
            ReleaseDropTarget(window);
            TakeTarget(target);
        }
        RaiseOrReport(window, PUMP_MSG_DROP_ENTER, 0, 0, nullptr, nullptr);
        ShowDragCursor(query.wParam ? (uintptr_t)query.wParam : data[BOOK_DRAG_CURSOR]);
        return PUMP_CONTINUE;
    });
}

int BookDropEnter(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    return Guarded([&]() -> int {
        uintptr_t words[PUMP_CALLER_WORDS];
        memcpy(words, data, sizeof words);
        // Ends the previous target's registrations, this one among them.
        RaiseOrReport(window, PUMP_MSG_DROP_TARGET_END, 0, 0, nullptr, nullptr);
        if (!Arm(window, PUMP_MSG_DROP_LEAVE, BookDropLeave, PUMP_MSG_DROP_TARGET_END, words) ||
            !Arm(window, PUMP_MSG_LBUTTON_UP, BookDrop, PUMP_MSG_DROP_TARGET_END, words))
            return PUMP_FAIL;
        if (g_target) CountedOrReport(window, PUMP_MSG_DROP_HIGHLIGHT, 1, (LPARAM)words, g_target);
        return PUMP_CONTINUE;
    });
}

int BookDropLeave(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    return Guarded([&]() -> int {
        uintptr_t words[PUMP_CALLER_WORDS];
        memcpy(words, data, sizeof words);
        RaiseOrReport(window, PUMP_MSG_DROP_TARGET_END, 0, 0, nullptr, nullptr);
        if (!Arm(window, PUMP_MSG_DROP_ENTER, BookDropEnter, PUMP_MSG_DROP_TARGET_END, words)) return PUMP_FAIL;
        if (g_target) CountedOrReport(window, PUMP_MSG_DROP_HIGHLIGHT, 0, (LPARAM)words, g_target);
        ReleaseDropTarget(window);
        return PUMP_CONTINUE;
    });
}

int BookDrop(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    return Guarded([&]() -> int {
        uintptr_t words[PUMP_CALLER_WORDS];
        memcpy(words, data, sizeof words);
        if (PumpObject* target = g_target) {
            CountedOrReport(window, PUMP_MSG_DROP_HIGHLIGHT, 0, (LPARAM)words, target);
            CountedOrReport(window, PUMP_MSG_DROP + Offset(words), 0, (LPARAM)words, target);
        }
        ReleaseDropTarget(window);
        return PUMP_CONTINUE;
    });
}

int BookDragKeyChange(PumpMsg* msg, uintptr_t* data) {
    const int key = (int)data[0];
    if ((int)msg->wParam != key) return PUMP_CONTINUE;
    HWND window = msg->window;
    const bool wasDown = msg->message == WM_KEYUP;
    return Guarded([&]() -> int {
        if (!PumpRaiseEventEvent(window, PUMP_MSG_DRAG_KEYS_END, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
        if (!ArmKeyWatchers(window)) return PUMP_FAIL;
        {
            // The target leaves seeing the keys as they were when it was entered.
            KeyStateAsBefore before(key, wasDown);
            RaiseOrReport(window, PUMP_MSG_DROP_LEAVE, 0, 0, nullptr, nullptr);
        }
        // The drag asks for its target again with the new keys.
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(window, &pt);
        WPARAM keys = MK_LBUTTON | (KeyHeld(kCtrl) ? MK_CONTROL : 0) | (KeyHeld(kShift) ? MK_SHIFT : 0);
        PostMessageA(window, WM_MOUSEMOVE, keys, MAKELPARAM(pt.x, pt.y));
        return PUMP_CONTINUE;
    });
}

int BookMultiDragCursor(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    if (!msg->result || SelCountEntries(msg->window) <= 1) return PUMP_CONTINUE;
    HCURSOR several = PrefsLoadCursor(UtilGetResourceModule(), 11);
    if (!several) {
        UtilRaiseError(5, "PrefsLoadCursor");
        return PUMP_FAIL;
    }
    msg->result = (LRESULT)several;
    return PUMP_CONTINUE;
}
