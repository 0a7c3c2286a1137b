// Object and type events: handlers on one object's before and after chains or
// on an object type with its base types, and the dispatch by position.
#include "pump_private.h"

#include <vector>

namespace {

// Used where a missing window record is an error. If the raise returns because the error is
// trapped, the result is null and callers must still test it.
PumpWindow* RecordOrRaise(HWND window) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec) UtilRaiseError(86, "");
    return rec;
}

// Types are spread over 256 buckets by their low 8 bits, so 0x105 and 0x205 share bucket 5 and the
// full number has to be compared.
PumpTypeEntry* FindType(PumpWindow* rec, UINT type) {
    for (PumpTypeEntry* t = rec->types[type & 0xFF]; t; t = t->next)
        if (t->type == type) return t;
    return nullptr;
}

// Finds or creates the entry. A new one has no handlers, so whoever asked for it must add one, set
// a base type or free it again.
PumpTypeEntry* GetType(PumpWindow* rec, UINT type) {
    if (PumpTypeEntry* t = FindType(rec, type)) return t;
    PumpTypeEntry* t = (PumpTypeEntry*)PumpAllocNode(sizeof(PumpTypeEntry));
    if (!t) return nullptr;
    t->type = type;
    PumpListInsertAfter(&rec->types[type & 0xFF], t, nullptr);
    return t;
}

// An entry lives as long as it has handlers. Freeing it also loses its baseType. The pointer must
// not be used after this call, as the entry may be gone.
void FreeTypeIfEmpty(PumpWindow* rec, PumpTypeEntry* t) {
    if (t->chain) return;
    PumpListUnlink(&rec->types[t->type & 0xFF], t);
    PumpFreeNode(t);
}

PumpObjectEvent** ObjectChain(PumpObject* object, int chain) {
    return chain == PUMP_CHAIN_AFTER ? &object->after : &object->before;
}

// Drops one registration from the number's count of object and type handlers.
int Uncount(PumpWindow* rec, UINT message) {
    PumpMsgEntry* entry = PumpFindMsgEntry(rec, message);
    if (!entry) {
        UtilRaiseError(1, "");
        return 0;
    }
    if (entry->objectCount) --entry->objectCount;
    PumpFreeMsgEntryIfEmpty(rec, entry);
    return 1;
}

// Shared by object and type registrations. It links the node into the given chain and counts it
// under its message number, which is the count PumpEventCountedRaise tests before doing any
// dispatch. If a step fails, the node and a type entry left without handlers are freed, and a
// pending error is thrown on.
PumpObjectEvent* AddNode(PumpWindow* rec, PumpObjectEvent** chain, PumpTypeEntry* type, int where, UINT message,
                         PumpObjectHandlerProc handler) {
    PumpObjectEvent* node = nullptr;
    PumpMsgEntry* entry = nullptr;
    CTesException* caught = nullptr;
    try {
        node = (PumpObjectEvent*)PumpAllocNode(sizeof(PumpObjectEvent));
        if (node) entry = PumpGetMsgEntry(rec, message);
        if (entry) {
            ++entry->objectCount;
            node->message = message;
            node->handler = handler;
            if (where == PUMP_APPEND) PumpListInsertAfter(chain, node, nullptr);
            else PumpListInsertBefore(chain, node, nullptr);
            return node;
        }
    } catch (CTesException* e) {
        caught = e;
    }
    if (type) FreeTypeIfEmpty(rec, type);
    if (node) PumpFreeNode(node);
    if (caught && UtilIsErrorPending()) throw caught;
    return nullptr;
}

// An exception from a handler becomes PUMP_FAIL, so the walk can still lower inCall and finish a
// delayed removal.
int CallObjectHandler(PumpObjectEvent* node, PumpMsg* msg, PumpObject* object) {
    try {
        return node->handler(msg, object, object ? object->attributes : nullptr);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

}  // namespace

PumpObjectEvent* PumpAddObjectEvent(HWND window, PumpObject* object, int chain, int where, UINT message,
                                    PumpObjectHandlerProc handler) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec || !object) return nullptr;
    return AddNode(rec, ObjectChain(object, chain), nullptr, where, message, handler);
}

// A handler that is running, possibly this one removing itself, is only marked.
// PumpWalkObjectChain then removes it when its last nested call returns, so 1 can mean that the
// removal is still to come.
int PumpRemoveObjectEvent(HWND window, PumpObject* object, int chain, PumpObjectEvent* node) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec || !object || !node) return 0;
    if (node->inCall) {
        node->flags |= PUMP_HANDLER_REMOVED;
        return 1;
    }
    PumpListUnlink(ObjectChain(object, chain), node);
    // The message number is needed for the count after the node is freed.
    UINT message = node->message;
    PumpFreeNode(node);
    return Uncount(rec, message);
}

PumpObjectEvent* PumpAddObjectTypeEvent(HWND window, UINT type, int where, UINT message,
                                        PumpObjectHandlerProc handler) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec) return nullptr;
    PumpTypeEntry* t = GetType(rec, type);
    if (!t) return nullptr;
    return AddNode(rec, &t->chain, t, where, message, handler);
}

// A null node asks only for an empty type entry to be cleaned up. Otherwise this follows the same
// rule as for object handlers: a node in a call is marked and left for the walk to remove.
int PumpRemoveTypeEventNode(PumpWindow* rec, UINT type, PumpObjectEvent* node) {
    PumpTypeEntry* t = FindType(rec, type);
    if (!node) {
        if (t) FreeTypeIfEmpty(rec, t);
        return 1;
    }
    if (node->inCall) {
        node->flags |= PUMP_HANDLER_REMOVED;
        return 1;
    }
    if (!t) {
        UtilRaiseError(1, "");
        return 0;
    }
    PumpListUnlink(&t->chain, node);
    // Has to follow the unlinking, because the entry counts as empty only once its last node is
    // out of the chain.
    FreeTypeIfEmpty(rec, t);
    UINT message = node->message;
    PumpFreeNode(node);
    return Uncount(rec, message);
}

int PumpRemoveObjectTypeEvent(HWND window, UINT type, PumpObjectEvent* node) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec) return 0;
    return PumpRemoveTypeEventNode(rec, type, node);
}

// Creates the entry if the type has none, so a base can be set before any handler is added. The
// link goes away with the entry when the type's last handler is removed.
int PumpSetObjectTypeBase(HWND window, UINT baseType, UINT type) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec) return 0;
    PumpTypeEntry* t = GetType(rec, type);
    if (!t) return 0;
    t->baseType = baseType;
    return 1;
}

// Follows base links until a type has no entry or a base of 0. With 7 based on 3 and 3 having no
// base, type 7 gives 3. A type that was never registered is its own root.
UINT PumpGetTypeRoot(HWND window, UINT type) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec) return type;
    for (PumpTypeEntry* t = FindType(rec, type); t && t->baseType; t = FindType(rec, type)) type = t->baseType;
    return type;
}

// Used while an object is destroyed, so nodes are freed without regard to inCall. An error in the
// counting is swallowed so that the rest of the chain is still cleared.
void PumpClearObjectChain(PumpWindow* rec, PumpObject* object, int chain) {
    PumpObjectEvent** head = ObjectChain(object, chain);
    while (PumpObjectEvent* node = *head) {
        PumpListUnlink(head, node);
        UINT message = node->message;
        PumpFreeNode(node);
        try {
            Uncount(rec, message);
        } catch (CTesException*) {
        }
    }
}

// Calls the chain's handlers for msg->message in order until one returns something other than
// PUMP_CONTINUE, and hands that value back. Kinds 0 and 1 are the object's own chains and are
// passed on as the chain number when a marked handler is removed; kind 2 is a type chain.
int PumpWalkObjectChain(PumpWindow* rec, PumpObjectEvent** head, PumpObject* object, int kind, UINT type,
                        PumpMsg* msg) {
    for (PumpObjectEvent* node = *head; node;) {
        if (node->message != msg->message || (node->flags & PUMP_HANDLER_REMOVED)) {
            node = node->next;
            continue;
        }
        ++node->inCall;
        int r = CallObjectHandler(node, msg, object);
        // Read after the call, since the handler may have added or removed neighbours, and before
        // the removal below, which frees the node.
        PumpObjectEvent* next = node->next;
        // In a nested dispatch the same node can be running more than once. Only the outermost
        // return, with the count back at 0, may free it.
        if (--node->inCall == 0 && (node->flags & PUMP_HANDLER_REMOVED)) {
            node->flags &= ~PUMP_HANDLER_REMOVED;
            try {
                if (kind == 2) PumpRemoveTypeEventNode(rec, type, node);
                else PumpRemoveObjectEvent(rec->window, object, kind, node);
            } catch (CTesException*) {
            }
        }
        if (r != PUMP_CONTINUE) return r;
        node = next;
    }
    return 1;
}

// Runs the type's own handlers first, then climbs to the base type unless one of them failed or
// handled the message. Types without an entry end the climb.
int PumpRaiseTypeEvent(HWND window, PumpObject* object, UINT type, PumpMsg* msg) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec) return 1;
    PumpTypeEntry* t = FindType(rec, type);
    if (!t) return 1;
    int r = PumpWalkObjectChain(rec, &t->chain, object, 2, type, msg);
    if (r == PUMP_FAIL || r == PUMP_HANDLED) return r;
    // The entry goes with its last handler, and its base link with it.
    t = FindType(rec, type);
    if (t && t->baseType) return PumpRaiseTypeEvent(window, object, t->baseType, msg);
    return r;
}

// Dispatch order for one object is its before chain, its type with base types, its children, then
// its after chain. A fail or handled result at any stage ends it there. PUMP_SKIP_CHILDREN leaves
// out only the children: the after chain still runs, and the skip isn't passed up to the parent's
// dispatch.
int PumpSendObjectEvent(HWND window, PumpObject* object, PumpMsg* msg, int children) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec || !object) return 1;
    bool skipChildren = false;
    int r = PumpWalkObjectChain(rec, &object->before, object, 0, 0, msg);
    if (r == PUMP_FAIL || r == PUMP_HANDLED) return r;
    if (r == PUMP_SKIP_CHILDREN) skipChildren = true;
    r = PumpRaiseTypeEvent(window, object, object->block.type, msg);
    if (r == PUMP_FAIL || r == PUMP_HANDLED) return r;
    if (r == PUMP_SKIP_CHILDREN) skipChildren = true;
    if (object->lastChild && children && !skipChildren) {
        // Starting from the last child means that the object drawn in front gets the message
        // before those behind it.
        r = PumpObjectHitDispatch(window, object->lastChild, msg, children);
        if (r == PUMP_FAIL || r == PUMP_HANDLED) return r;
    }
    r = PumpWalkObjectChain(rec, &object->after, object, 1, 0, msg);
    if (r == PUMP_FAIL || r == PUMP_HANDLED) return r;
    return 1;
}

// Offers the message to the siblings from first backwards through prev. The point (-1, -1) stands
// for no position and matches every object; otherwise the point must lie in the object's
// rectangle. Removed objects and those that ignore the pointer are passed over together with their
// children.
int PumpObjectHitDispatch(HWND window, PumpObject* first, PumpMsg* msg, int children) {
    bool everyObject = msg->pt.x == -1 && msg->pt.y == -1;
    for (PumpObject* o = first; o;) {
        if ((o->block.flags & PUMP_ATTR_IGNORES_POINTER) || (o->state & PUMP_OBJ_REMOVED) ||
            !(everyObject || PtInRect(&o->block.rect, msg->pt))) {
            o = o->prev;
            continue;
        }
        // While the count is held, a handler that removes this object only marks it, so its links
        // can still be read after the call. PumpLeaveObject then does the removal, which is why
        // prev is fetched first.
        ++o->inCall;
        int r;
        try {
            r = PumpSendObjectEvent(window, o, msg, children);
        } catch (CTesException*) {
            r = PUMP_FAIL;
        }
        PumpObject* prev = o->prev;
        --o->inCall;
        PumpLeaveObject(window, o);
        if (r == PUMP_FAIL || r == PUMP_HANDLED) return r;
        o = prev;
    }
    return 1;
}

// Sends a message to one object without going down to its children. The result is 0 for failure, 2
// when a handler dealt with it and 1 otherwise, including when nobody listens.
int PumpEventCountedRaise(HWND window, UINT message, WPARAM wParam, LPARAM lParam, PumpObject* object,
                          PumpMsg* in) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec || !object) return 0;
    PumpMsg local = PumpMsg();
    PumpMsg* msg = in ? in : &local;
    msg->result = 0;
    // A point of (0, 0) counts as not given and becomes the object's centre: left 10 and right 30
    // give x = 20.
    if (msg->pt.x == 0 && msg->pt.y == 0) {
        const RECT& r = object->block.rect;
        msg->pt.x = r.left + (r.right - r.left) / 2;
        msg->pt.y = r.top + (r.bottom - r.top) / 2;
    }
    msg->window = window;
    msg->message = message;
    msg->wParam = wParam;
    msg->lParam = lParam;
    msg->errorContext = rec->errorContext;
    PumpMsgEntry* entry = PumpFindMsgEntry(rec, message);
    // The count covers object and type handlers of the whole window, so a zero spares the walk
    // altogether.
    if (!entry || entry->objectCount == 0) return 1;
    // Holding every ancestor as well keeps a handler that removes a parent from freeing the object
    // in the middle of the dispatch.
    std::vector<PumpObject*> line; // the object up to the root
    for (PumpObject* a = object; a; a = a->parent) {
        ++a->inCall;
        line.push_back(a);
    }
    int r;
    try {
        r = PumpSendObjectEvent(window, object, msg, 0);
    } catch (CTesException*) {
        r = PUMP_FAIL;
    }
    for (PumpObject* a : line) --a->inCall;
    // The highest object due for removal takes everything below it along.
    for (auto it = line.rbegin(); it != line.rend(); ++it)
        if ((*it)->inCall == 0 && ((*it)->state & PUMP_OBJ_REMOVED)) {
            // The search runs from the root end, and stops after one removal because the entries
            // below it in line are freed by then. An object still held by an outer dispatch is
            // skipped here and removed when that one leaves it.
            PumpRemoveObject(window, *it);
            break;
        }
    return r == PUMP_FAIL ? 0 : r == PUMP_HANDLED ? 2 : 1;
}
