// The generic object classes: what a button answers, its command binding and
// radio group, the animation of active tool buttons, and the small answer
// handlers that any object type may register.
#include "book_input.h"

#include "tsutil.h"

namespace {

// Caller data of the binding's handlers: the object and its command id.
enum { BIND_OBJECT = 0, BIND_ID = 1 };

// Enables the bound object once its command is registered. The event can name any command, so the
// id kept in the caller data picks out the object's own.
int BindingCommandAdded(PumpMsg* msg, uintptr_t* data) {
    if ((UINT)msg->wParam != (UINT)data[BIND_ID]) return PUMP_CONTINUE;
    PumpObject* object = (PumpObject*)data[BIND_OBJECT];
    object->block.flags &= ~BOOK_OBJ_DISABLED;
    PumpInvalidateObject(msg->window, object);
    return PUMP_CONTINUE;
}

// Counterpart of BindingCommandAdded: the object goes disabled as soon as nothing handles its
// command. Neither handler ends the event, so other objects bound to the same id follow too.
int BindingCommandRemoved(PumpMsg* msg, uintptr_t* data) {
    if ((UINT)msg->wParam != (UINT)data[BIND_ID]) return PUMP_CONTINUE;
    PumpObject* object = (PumpObject*)data[BIND_OBJECT];
    object->block.flags |= BOOK_OBJ_DISABLED;
    PumpInvalidateObject(msg->window, object);
    return PUMP_CONTINUE;
}

// A click of a command-bound object runs its command.
int BindingClick(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    return PumpRaiseEventEvent(msg->window, WM_COMMAND, attr->id, 0, nullptr, nullptr) ? PUMP_CONTINUE : PUMP_FAIL;
}

// The command reached the window from the menu or an accelerator: the radio
// button follows unless it already shows checked.
int BindingRadioCommand(PumpMsg* msg, uintptr_t* data) {
    PumpObject* object = (PumpObject*)data[BIND_OBJECT];
    // BookRadioSelect would otherwise clear and set the same button again and invalidate it twice
    // for nothing.
    if (object->block.flags & BOOK_OBJ_CHECKED) return PUMP_CONTINUE;
    return BookRadioSelect(msg, object, object->attributes);
}

// Takes back what BindCommand registered, in whatever state it stopped: a null field means that
// step never happened. The events go before the memory that records them. The click handler is not
// kept in the binding, so BindCommand removes that one itself when it fails.
void FreeBinding(HWND window, PumpObject* object, BookCommandBinding* binding) {
    if (binding->command) PumpRemoveCommandEvent(window, object->block.id, binding->command);
    if (binding->added) PumpRemoveEventEvent(window, PUMP_MSG_COMMAND_ADDED, binding->added);
    if (binding->removed) PumpRemoveEventEvent(window, PUMP_MSG_COMMAND_REMOVED, binding->removed);
    LocalFree(binding);
}

// Command binding of a new object; undoes its own steps when one fails.
int BindCommand(HWND window, PumpObject* object, struct PumpObjectAttributes* attr) {
    // LPTR zeroes the block, and FreeBinding relies on that to tell the steps done from those not
    // reached.
    auto* binding = (BookCommandBinding*)LocalAlloc(LPTR, sizeof(BookCommandBinding));
    if (!binding) {
        UtilRaiseError(3, (unsigned)sizeof(BookCommandBinding));
        return 0;
    }
    PumpObjectEvent* click = nullptr;
    try {
        // The words follow BIND_OBJECT and BIND_ID. The handlers use the object pointer without a
        // check, so the events must be removed before the object goes.
        uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)object, attr->id, 0, 0, 0 };
        binding->added =
            PumpAddEventEvent(window, PUMP_MSG_COMMAND_ADDED, PUMP_APPEND, data, BindingCommandAdded, nullptr);
        // Each step runs only if the one before it succeeded, so a non-null click further down
        // proves that added and removed are registered as well.
        if (binding->added)
            binding->removed =
                PumpAddEventEvent(window, PUMP_MSG_COMMAND_REMOVED, PUMP_APPEND, data, BindingCommandRemoved, nullptr);
        if (binding->removed) {
            // The two handlers act only when an event comes, so the state at the start has to be
            // asked for here.
            if (PumpIsCommandRegistered(window, attr->id)) attr->flags &= ~BOOK_OBJ_DISABLED;
            else attr->flags |= BOOK_OBJ_DISABLED;
            click = PumpAddObjectEvent(window, object, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BUTTON_CLICK,
                                       BindingClick);
        }
        if (click && attr->type == BOOK_CLASS_RADIO) {
            HMENU menu = GetMenu(window);
            if (!menu) {
                UtilRaiseError(5, "GetMenu");
            } else {
                // GetMenuState gives -1 when the menu has no such command. A radio button without
                // a menu item is allowed and just skips the marking, but a window without a menu
                // fails the binding.
                if (GetMenuState(menu, attr->id, MF_BYCOMMAND) != (UINT)-1)
                    BookCheckMenuRadioItem(menu, attr->id, (attr->flags & BOOK_OBJ_CHECKED) ? 8 : 0);
                binding->command =
                    PumpAddCommandEvent(window, attr->id, PUMP_APPEND, data, BindingRadioCommand, nullptr);
            }
        }
    } catch (CTesException*) {
    }
    // A radio button also needs its command event; for other types binding->command stays null and
    // that is no failure. An exception caught above ends here too, with whatever was registered so
    // far.
    bool done = click && (attr->type != BOOK_CLASS_RADIO || binding->command);
    if (!done) {
        if (click) PumpRemoveObjectEvent(window, object, PUMP_CHAIN_BEFORE, click);
        FreeBinding(window, object, binding);
        return 0;
    }
    // From here the object owns the binding; BookButtonDestroyed frees it through this word.
    attr->kindWord = (uintptr_t)binding;
    return 1;
}

// Allocates the animation state and hooks it to the window's tick. The zeroed lastFlags make an
// object that starts out checked look newly checked on its first tick, so BookAnimTick restarts it
// and paints.
int StartAnimation(HWND window, PumpObject* object, struct PumpObjectAttributes* attr) {
    auto* state = (BookAnimState*)LocalAlloc(LPTR, sizeof(BookAnimState));
    if (!state) {
        UtilRaiseError(3, (unsigned)sizeof(BookAnimState));
        return 0;
    }
    uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)object, (uintptr_t)state, 0, 0, 0 };
    try {
        state->tick = PumpAddEventEvent(window, PUMP_MSG_TICK, PUMP_APPEND, data, BookAnimTick, nullptr);
    } catch (CTesException*) {
    }
    if (!state->tick) {
        LocalFree(state);
        return 0;
    }
    // Stored only after the tick is registered, so a state found in this slot has its event;
    // BookAnimDestroyed releases both.
    attr->kindData[2] = (uintptr_t)state;
    return 1;
}

// Draws the object at once, outside a paint pass.
void RepaintNow(HWND window, PumpObject* object) {
    // Tick handlers run for hidden objects as well, so the visibility test belongs here.
    if (!PumpIsObjectVisible(object)) return;
    HDC dc = GetDC(window);
    if (!dc) {
        UtilRaiseError(6, "GetDC");
        return;
    }
    PumpPaintObjectDC(window, dc, object);
    ReleaseDC(window, dc);
}

}  // namespace

// ---- Answer handlers ----

int BookAnswerObject(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    msg->result = (LRESULT)object;
    return PUMP_CONTINUE;
}

// Same answer as BookAnswerObject, but PUMP_HANDLED ends the search, so no later handler can
// replace the object.
int BookButtonAnswerHit(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    msg->result = (LRESULT)object;
    return PUMP_HANDLED;
}

int BookAnswerNoObject(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    msg->result = 0;
    return PUMP_CONTINUE;
}

// Final refusal: the empty answer stands, where after BookAnswerNoObject a later handler may still
// put an object in.
int BookAnswerNoObjectHandled(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    msg->result = 0;
    return PUMP_HANDLED;
}

int BookObjectClearFlags(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    // What an outer object answered does not hold here; the objects below may still answer.
    msg->result = 0;
    return PUMP_CONTINUE;
}

int BookObjectSetFlags(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    msg->result = (LRESULT)object;
    return PUMP_HANDLED;
}

// A disabled object leaves the result as it found it rather than clearing it, so an earlier answer
// survives.
int BookAnswerEnabledObject(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (!(attr->flags & BOOK_OBJ_DISABLED)) msg->result = (LRESULT)object;
    return PUMP_CONTINUE;
}

// Gives the shared pointer cursor unless the object is hidden or ignores the pointer. In those
// cases the earlier result stays.
int BookObjectSetDefaultCursor(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    if (!(attr->flags & (PUMP_ATTR_HIDDEN | PUMP_ATTR_IGNORES_POINTER)))
        msg->result = (LRESULT)BookGetInputState()->pointer;
    return PUMP_CONTINUE;
}

int BookAnswerIBeamCursor(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    if (!(attr->flags & (PUMP_ATTR_HIDDEN | PUMP_ATTR_IGNORES_POINTER)))
        msg->result = (LRESULT)BookGetInputState()->iBeam;
    return PUMP_CONTINUE;
}

// Hands out the field as it is, 0 included. BookButtonDestroyed deletes the same field as a
// bitmap, so what it holds depends on the object's class.
int BookAnswerObjectCursor(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    msg->result = (LRESULT)attr->cursor;
    return PUMP_CONTINUE;
}

// ---- Class handlers ----

int BookButtonCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    // The binding comes first, so a failed animation start has to undo it below.
    if ((attr->flags & BOOK_OBJ_COMMAND) && !BindCommand(window, object, attr)) return PUMP_FAIL;
    if (attr->type == BOOK_CLASS_ANIMATED || attr->type == BOOK_CLASS_ANIMATED_LONG) {
        if (!StartAnimation(window, object, attr)) {
            if (attr->flags & BOOK_OBJ_COMMAND) {
                FreeBinding(window, object, (BookCommandBinding*)attr->kindWord);
                // Clearing the word keeps BookButtonDestroyed from freeing the binding a second
                // time.
                attr->kindWord = 0;
            }
            return PUMP_FAIL;
        }
    }
    return PUMP_CONTINUE;
}

int BookButtonDestroyed(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    // The field holds a bitmap that the button owns unless it is marked shared; a shared one is
    // left for its other users.
    if (!(attr->flags & BOOK_OBJ_SHARED) && attr->cursor) {
        DeleteObject((HBITMAP)attr->cursor);
        attr->cursor = 0;
    }
    if ((attr->flags & BOOK_OBJ_COMMAND) && attr->kindWord) {
        FreeBinding(msg->window, object, (BookCommandBinding*)attr->kindWord);
        attr->kindWord = 0;
    }
    return PUMP_CONTINUE;
}

int BookAnimDestroyed(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    auto* state = (BookAnimState*)attr->kindData[2];
    if (!state) return PUMP_CONTINUE;
    // The tick's caller data points at the state, so the event must go before the memory does.
    if (state->tick) PumpRemoveEventEvent(msg->window, PUMP_MSG_TICK, state->tick);
    LocalFree(state);
    attr->kindData[2] = 0;
    return PUMP_CONTINUE;
}

int BookTextButtonDestroyed(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    // Here kindData[2] is a LocalAlloc block, while animated buttons keep their BookAnimState in
    // the same slot. This handler and BookAnimDestroyed must therefore not serve the same object.
    if (!(attr->flags & BOOK_OBJ_SHARED) && attr->kindData[2]) {
        LocalFree((HLOCAL)attr->kindData[2]);
        attr->kindData[2] = 0;
    }
    return PUMP_CONTINUE;
}

int BookButtonDoubleClick(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    // The second click of a double click presses the button again.
    return PumpRaiseEventEvent(msg->window, PUMP_MSG_LBUTTON_DOWN, msg->wParam, msg->lParam, &msg->pt, nullptr)
               ? PUMP_HANDLED
               : PUMP_FAIL;
}

int BookButtonDefaultCursor(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    if (!(attr->flags & BOOK_OBJ_DISABLED)) msg->result = (LRESULT)BookGetInputState()->pointer;
    // Id 3005 is ID_FULL_SCREEN in layout_private.h. For that movable object the answer is final
    // even when it is disabled and no cursor was set.
    return attr->type == BOOK_CLASS_MOVABLE && attr->id == 3005 ? PUMP_HANDLED : PUMP_CONTINUE;
}

void BookCheckMenuRadioItem(HMENU menu, UINT id, DWORD flags) {
    // The range is the single id, so no neighbouring item loses its mark. With bit 8 set, that
    // item is marked; otherwise -1 lies outside the range and nothing in it is marked.
    CheckMenuRadioItem(menu, id, id, (flags & 8) ? id : (UINT)-1, MF_BYCOMMAND);
}

// Moves the check mark to the object. The group is simply the children of one parent, whatever
// their class, and at most one of them is expected to be checked.
int BookRadioSelect(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    PumpObject* parent = object->parent;
    for (PumpObject* sibling = parent ? parent->firstChild : nullptr; sibling; sibling = sibling->next) {
        struct PumpObjectAttributes* s = PumpObjectAttributes(sibling);
        if (!s) return PUMP_FAIL;
        // The search stops at the first checked sibling. That may be the object itself, which is
        // then cleared here and set again after the loop.
        if (!(s->flags & BOOK_OBJ_CHECKED)) continue;
        s->flags &= ~BOOK_OBJ_CHECKED;
        PumpInvalidateObjectFlag(window, sibling, BOOK_OBJ_CHECKED);
        if (s->flags & BOOK_OBJ_COMMAND) BookCheckMenuRadioItem(GetMenu(window), s->id, 0);
        break;
    }
    attr->flags |= BOOK_OBJ_CHECKED;
    PumpInvalidateObjectFlag(window, object, BOOK_OBJ_CHECKED);
    if (attr->flags & BOOK_OBJ_COMMAND) BookCheckMenuRadioItem(GetMenu(window), attr->id, 8);
    return PUMP_CONTINUE;
}

// Steps one object's animation by comparing its flags with those of the last tick. Newly checked
// restarts it, still checked advances it, newly unchecked paints once more, and unchecked for
// longer does nothing.
int BookAnimTick(PumpMsg* msg, uintptr_t* data) {
    auto* object = (PumpObject*)data[0];
    auto* state = (BookAnimState*)data[1];
    struct PumpObjectAttributes* attr = object->attributes;
    DWORD flags = attr->flags;
    bool checked = flags & BOOK_OBJ_CHECKED;
    bool wasChecked = state->lastFlags & BOOK_OBJ_CHECKED;
    bool repaint = false;
    bool restart = false;
    if (checked && wasChecked) {
        state->elapsed += BOOK_TICK_MS;
        // Up to 5000 ms count climbs by one a tick and stops at 11; after that nothing is painted
        // until the time runs out. Past 5000 a plain animated object starts over from 0.
        if (state->elapsed <= 5000) {
            if (state->count < 11) {
                ++state->count;
                repaint = true;
            }
        } else if (attr->type != BOOK_CLASS_ANIMATED_LONG) {
            restart = true;
        } else if (flags & BOOK_OBJ_LONG_ACTIVITY) {
            // Already marked: stays as it is.
        } else if (state->lastFlags & BOOK_OBJ_LONG_ACTIVITY) {
            // The long-activity mark was there last tick and has been taken off since, so the
            // cycle begins again instead of being marked at once.
            restart = true;
        } else {
            // First tick past 5000 ms for the long type: mark it and paint once. The following
            // ticks find the mark and leave the picture alone.
            attr->flags |= BOOK_OBJ_LONG_ACTIVITY;
            repaint = true;
        }
    } else if (checked) {
        restart = true;
    } else if (wasChecked) {
        repaint = true;
    }
    if (restart) {
        state->elapsed = 0;
        state->count = 0;
        repaint = true;
    }
    // Read from attr again, not from the copy taken at the top, so a mark set in this tick counts
    // as seen in the next one.
    state->lastFlags = attr->flags;
    if (repaint) {
        try {
            RepaintNow(msg->window, object);
        } catch (CTesException*) {
            return PUMP_FAIL;
        }
    }
    return PUMP_CONTINUE;
}
