// The object tree: creating, destroying, moving and reordering screen
// objects, their relations, and the searches and walks over the tree.
#include "pump_private.h"

#include <stdio.h>

namespace {

PumpWindow* RecordOrRaise(HWND window) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec) UtilRaiseError(86, "");
    return rec;
}

// Holds the window's shared DC for a scope.
class SharedDCHold {
public:
    // The release is paired with a DC that was really obtained, so a failed get releases nothing.
    // Copying is ruled out because a second destructor would release the same hold again.
    explicit SharedDCHold(HWND window) : m_window(window), m_dc(PumpGetSharedDC(window)) {}
    ~SharedDCHold() {
        if (m_dc) PumpReleaseSharedDC(m_window);
    }
    SharedDCHold(const SharedDCHold&) = delete;
    SharedDCHold& operator=(const SharedDCHold&) = delete;
private:
    HWND m_window;
    HDC m_dc;
};

// Resets the whole message and sets the point to the object's top left corner, so nothing from an
// earlier dispatch is carried over.
void InitObjectMsg(PumpMsg* msg, PumpWindow* rec, UINT message, PumpObject* obj) {
    *msg = PumpMsg();
    msg->window = rec->window;
    msg->message = message;
    msg->pt.x = obj->block.rect.left;
    msg->pt.y = obj->block.rect.top;
    msg->errorContext = rec->errorContext;
}

// Gives the focus back to a rebuilt object that stands for the remembered entry or key.
void RestoreFocus(PumpWindow* rec, PumpObject* obj) {
    struct PumpObjectAttributes& a = obj->block;
    // A live object that has the focus keeps it. One that is marked removed but not yet freed
    // doesn't count.
    if (rec->focused && !(rec->focused->state & PUMP_OBJ_REMOVED)) return;
    if (!(a.flags & PUMP_ATTR_FOCUSABLE)) return;
    // Objects with key focus are recognised by their key pointer, the others by their entry
    // through PumpSameEntry. A zero identity is turned down, as it would otherwise match an empty
    // memory.
    uintptr_t mine = (a.flags & PUMP_ATTR_KEY_FOCUS) ? (uintptr_t)a.key : a.entry;
    uintptr_t remembered = (a.flags & PUMP_ATTR_KEY_FOCUS) ? (uintptr_t)rec->focusKey : rec->focusEntry;
    if (!mine) return;
    if ((a.flags & PUMP_ATTR_KEY_FOCUS) ? mine != remembered : !PumpSameEntry(mine, remembered)) return;
    a.flags |= PUMP_ATTR_FOCUSED;
    rec->focused = obj;
    // Flag and record are set before the notice goes out, so its handlers see the new state. A
    // failing handler must not spoil the object's creation, so its error is cleared.
    try {
        if (!PumpRaiseEventEvent(rec->window, PUMP_MSG_FOCUS_CHANGED, 0, 0, nullptr, nullptr)) UtilClearError();
    } catch (CTesException*) {
        UtilClearError();
    }
}

// Ties a newly built object to the first node of the main selection that has the same entry, so a
// selected entry stays selected when its object is rebuilt.
void JoinSelection(PumpWindow* rec, PumpObject* obj) {
    struct PumpObjectAttributes& a = obj->block;
    if (!rec->mainSelection || !(a.flags & PUMP_ATTR_SELECTABLE) || !a.entry) return;
    for (SelectionNode* node = rec->mainSelection->firstNode; node; node = node->next) {
        if (!PumpSameEntry(node->entry, a.entry)) continue;
        SelectionItem* item = (SelectionItem*)PumpAllocNode(sizeof(SelectionItem));
        if (!item) return;
        item->object = obj;
        PumpListInsertBefore(&node->firstItem, item, nullptr);
        a.flags |= PUMP_ATTR_SELECTED;
        node->selectionValue = a.selectionValue;
        // The entry has an object again, so a removal that was waiting is called off.
        node->removalPending = FALSE;
        return;
    }
}

// Frees only the items that point to this object. The selection node stays, which is what lets
// JoinSelection pick up a rebuilt object for the same entry.
void LeaveSelection(PumpWindow* rec, PumpObject* obj) {
    if (!(obj->block.flags & PUMP_ATTR_SELECTED) || !rec->mainSelection) return;
    for (SelectionNode* node = rec->mainSelection->firstNode; node; node = node->next)
        for (SelectionItem* item = node->firstItem; item; item = item->next)
            if (item->object == obj) {
                PumpListUnlink(&node->firstItem, item);
                PumpFreeNode(item);
                break;
            }
}

// Destroys one object and its subtree, parent before children.
void DestroyOne(PumpWindow* rec, PumpObject* obj, PumpMsg* msg) {
    HWND window = rec->window;
    msg->pt.x = obj->block.rect.left;
    msg->pt.y = obj->block.rect.top;
    msg->result = 0;
    try {
        PumpWalkObjectChain(rec, &obj->before, obj, 0, 0, msg);
    } catch (CTesException*) {
    }
    PumpClearObjectChain(rec, obj, PUMP_CHAIN_BEFORE);
    try {
        PumpRaiseTypeEvent(window, obj, obj->block.type, msg);
    } catch (CTesException*) {
    }
    for (PumpObject* child = obj->firstChild; child;) {
        // DestroyOne frees the child, so its next pointer has to be read first.
        PumpObject* next = child->next;
        DestroyOne(rec, child, msg);
        child = next;
    }
    // The children are freed memory by now, and the after handlers must not reach them through the
    // object.
    obj->firstChild = obj->lastChild = nullptr;
    try {
        PumpWalkObjectChain(rec, &obj->after, obj, 1, 0, msg);
    } catch (CTesException*) {
    }
    PumpClearObjectChain(rec, obj, PUMP_CHAIN_AFTER);
    // Only the pointer to the focused object is dropped. focusEntry and focusKey are left alone
    // here, so that RestoreFocus can recognise the object's successor.
    if ((obj->block.flags & PUMP_ATTR_FOCUSED) && rec->focused == obj) {
        rec->focused = nullptr;
        try {
            PumpRaiseEventEvent(window, PUMP_MSG_FOCUS_CHANGED, 0, 0, nullptr, nullptr);
        } catch (CTesException*) {
        }
    }
    if (obj->block.key) {
        try {
            PumpReleaseProperty(window, obj->block.key);
        } catch (CTesException*) {
        }
    }
    LeaveSelection(rec, obj);
    PumpFreeNode(obj);
}

void Unlink(PumpWindow* rec, PumpObject* obj) {
    PumpObject* parent = obj->parent;
    if (!parent) {
        if (rec->root == obj) rec->root = nullptr;
        return;
    }
    // Must come before PumpListUnlink, which clears obj->prev.
    if (parent->lastChild == obj) parent->lastChild = obj->prev;
    PumpListUnlink(&parent->firstChild, obj);
}

// Search by id or key: every live sibling first, then each one's children.
template <class Match>
PumpObject* SearchLevel(PumpObject* first, Match match) {
    // A match among the siblings wins over one further down, even below an earlier sibling.
    // Objects marked removed hide their whole subtree.
    for (PumpObject* o = first; o; o = o->next)
        if (PumpObjectLive(o) && match(o)) return o;
    for (PumpObject* o = first; o; o = o->next)
        if (PumpObjectLive(o))
            if (PumpObject* hit = SearchLevel(o->firstChild, match)) return hit;
    return nullptr;
}

// Depth first, each object before its children. All required bits must be set, while an object is
// turned down only if it has all the excluded bits: with excluded 0x3, flags of 0x1 still pass.
// Zero switches either test off.
PumpObject* SearchByEntry(PumpObject* o, uintptr_t entry, DWORD required, DWORD excluded) {
    for (; o; o = o->next) {
        if (!PumpObjectLive(o)) continue;
        DWORD f = o->block.flags;
        if ((!required || (f & required) == required) && (!excluded || (f & excluded) != excluded) &&
            PumpSameEntry(o->block.entry, entry))
            return o;
        if (PumpObject* hit = SearchByEntry(o->firstChild, entry, required, excluded)) return hit;
    }
    return nullptr;
}

// Input and running result of FindAt. The nearest candidate is kept across the recursion, for use
// when no object contains the point.
struct PointSearch {
    POINT pt;
    int vertical;
    DWORD required;
    PumpObject* nearest;
    long bestDistance;
};

PumpObject* FindAt(PumpObject* first, PointSearch& s) {
    for (PumpObject* c = first; c; c = c->next) {
        // Children are tried before their parent, so the innermost object at the point is found.
        // An object without the required flags is passed over itself, but its children are still
        // searched.
        if (PumpObject* hit = FindAt(c->firstChild, s)) return hit;
        if ((c->block.flags & s.required) != s.required) continue;
        const RECT& r = c->block.rect;
        if (PtInRect(&r, s.pt)) return c;
        // Distance is measured on one axis to the centre. With top 10 and bottom 30 the centre is
        // 20, and a point at y = 26 is 6 away. On a tie the object found first stays.
        long centre = s.vertical ? r.top + (r.bottom - r.top) / 2 : r.left + (r.right - r.left) / 2;
        long d = labs((s.vertical ? s.pt.y : s.pt.x) - centre);
        if (!s.nearest || d < s.bestDistance) {
            s.nearest = c;
            s.bestDistance = d;
        }
    }
    return nullptr;
}

// Walks the live children of parent; the count held over each child's
// callback and subtree keeps it in place until the walk leaves it.
template <class Visit>
int WalkLevel(HWND window, PumpObject* parent, bool backward, Visit visit) {
    PumpObject* c = backward ? parent->lastChild : parent->firstChild;
    while (c) {
        // Serves only to step over a removed object. For a visited one the neighbour is read again
        // after the callback, which may have changed the list.
        PumpObject* following = backward ? c->prev : c->next;
        if (!PumpObjectLive(c)) {
            c = following;
            continue;
        }
        ++c->inCall;
        int r = visit(c);
        // A callback that returns 0 ends the whole walk, and one that removes its own object keeps
        // the walk out of that subtree.
        if (r && !(c->state & PUMP_OBJ_REMOVED)) r = WalkLevel(window, c, backward, visit);
        following = backward ? c->prev : c->next;
        --c->inCall;
        // May free c, so the neighbour has to be known by now.
        PumpLeaveObject(window, c);
        if (!r) return 0;
        c = following;
    }
    return 1;
}

void InvalidateVisibleRect(HWND window, PumpObject* obj) {
    RECT r;
    PumpGetLargestBoundingRect(window, obj, &r);
    if (!IsRectEmpty(&r)) InvalidateRect(window, &r, FALSE);
}

// Rectangles share one coordinate system and aren't relative to the parent, so the whole subtree
// is shifted by the same amount. The area is invalidated both before and after the shift, to
// repaint what is uncovered as well as the new place.
void MoveOne(HWND window, PumpObject* obj, int dx, int dy, int invalidate, bool visible) {
    DWORD& f = obj->block.flags;
    bool focused = (f & PUMP_ATTR_FOCUSED) != 0;
    if (visible && focused) {
        // The focus and selection marks are off only while the old place is invalidated, and are
        // then put back as they were.
        DWORD marks = f & (PUMP_ATTR_FOCUSED | PUMP_ATTR_SELECTED);
        f &= ~marks;
        PumpInvalidateObjectFlag(window, obj, PUMP_ATTR_FOCUSED);
        f |= marks;
    }
    if (visible && invalidate) InvalidateVisibleRect(window, obj);
    OffsetRect(&obj->block.rect, dx, dy);
    if (visible && (invalidate || focused)) InvalidateVisibleRect(window, obj);
    for (PumpObject* c = obj->firstChild; c; c = c->next) MoveOne(window, c, dx, dy, invalidate, visible);
}

}  // namespace

// Looks at the object's own mark only. PumpIsObjectRemoved takes the ancestors into account as
// well.
int PumpObjectLive(PumpObject* object) { return !(object->state & PUMP_OBJ_REMOVED); }

struct PumpObjectAttributes* PumpObjectAttributes(PumpObject* object) {
    return object ? object->attributes : nullptr;
}

// Creates an object as the last, and so frontmost, child of parent, or of the root when parent is
// null. If there is no root either, the object is linked nowhere here. The template is changed in
// place: its rectangle is put in order and its focus flags are completed.
PumpObject* PumpAppendChildObject(HWND window, PumpObject* parent, struct PumpObjectAttributes* tpl,
                                  PumpPaintProc paint, PumpPaint2Proc paint2) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec) return nullptr;
    if (!parent) parent = rec->root;
    RECT& tr = tpl->rect;
    // Swapped edges are exchanged: left 50 and right 10 become 10 and 50. Hit tests and
    // intersections need them in order.
    if (tr.right < tr.left) {
        LONG t = tr.left;
        tr.left = tr.right;
        tr.right = t;
    }
    if (tr.bottom < tr.top) {
        LONG t = tr.top;
        tr.top = tr.bottom;
        tr.bottom = t;
    }
    // An object that takes the focus without being selectable is remembered by key, not by entry.
    // A selectable one can take the focus in any case.
    if ((tpl->flags & PUMP_ATTR_FOCUSABLE) && !(tpl->flags & PUMP_ATTR_SELECTABLE)) tpl->flags |= PUMP_ATTR_KEY_FOCUS;
    if (tpl->flags & PUMP_ATTR_SELECTABLE) tpl->flags |= PUMP_ATTR_FOCUSABLE;

    PumpObject* obj = (PumpObject*)PumpAllocNode(sizeof(PumpObject));
    if (!obj) return nullptr;
    obj->block = *tpl;
    obj->attributes = &obj->block;
    obj->state = PUMP_OBJ_NEW;
    obj->paint = paint;
    obj->paint2 = paint2;
    obj->parent = parent;
    if (parent) {
        // Passing the known last child saves the walk to the end of the list. For the first child
        // it is null, which the list function takes as append.
        PumpListInsertAfter(&parent->firstChild, obj, parent->lastChild);
        parent->lastChild = obj;
    }

    CTesException* caught = nullptr;
    bool ok = false;
    try {
        SharedDCHold hold(window);
        PumpMsg msg;
        InitObjectMsg(&msg, rec, PUMP_MSG_OBJECT_CREATED, obj);
        // The type's handlers can refuse the object by returning PUMP_FAIL. It is then removed
        // again below, with the usual destruction messages.
        if (PumpRaiseTypeEvent(window, obj, obj->block.type, &msg) != PUMP_FAIL) {
            struct PumpObjectAttributes& a = obj->block;
            if ((a.flags & PUMP_ATTR_KEY_FOCUS) && !a.key) {
                // Handlers of this message get the attributes through the same block and may fill
                // in the key. If they don't, one is made from keyData and the entry in decimal, so
                // entry 1234 gives the name "1234" and entry 0 an empty name.
                InitObjectMsg(&msg, rec, PUMP_MSG_OBJECT_KEY, obj);
                PumpRaiseTypeEvent(window, obj, a.type, &msg);
                if (!a.key) {
                    char name[24] = "";
                    if (a.entry) snprintf(name, sizeof name, "%lu", (unsigned long)a.entry);
                    a.key = PumpAddProperty(window, a.keyData, name);
                }
            }
            if (PumpIsObjectVisible(obj)) {
                // A child added while its parent is still marked new isn't marked dirty on its
                // own.
                if (!(parent && (parent->state & PUMP_OBJ_NEW))) PumpMarkObjectDirty(window, obj);
                if (!(a.flags & PUMP_ATTR_SHAPED) && obj->paint2) {
                    RestoreFocus(rec, obj);
                    JoinSelection(rec, obj);
                }
            }
            ok = true;
        }
    } catch (CTesException* e) {
        caught = e;
    }
    if (ok) return obj;
    try {
        // An error while taking the object back is swallowed, so that the one which made the
        // creation fail is what gets thrown on.
        PumpRemoveObject(window, obj);
    } catch (CTesException*) {
    }
    if (caught && UtilIsErrorPending()) throw caught;
    return nullptr;
}

// Removes an object with its subtree. If a dispatch or walk is holding it, it is only marked, and
// PumpLeaveObject finishes the job later, so 1 doesn't mean that the memory is gone already. A
// null object counts as success.
int PumpRemoveObject(HWND window, PumpObject* object) {
    if (!object) return 1;
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec) return 0;
    if (object->inCall) {
        object->state |= PUMP_OBJ_REMOVED;
        return 1;
    }
    // Has to happen while the object is still linked, because visibility and the clipped area are
    // worked out through its parents.
    if (PumpIsObjectVisible(object)) PumpMarkObjectClean(window, object);
    Unlink(rec, object);
    PumpDestroyTree(rec, object);
    return 1;
}

// Holds every object of a subtree for good: a destruction handler that removes
// any of them only marks it, and the destruction frees it in its turn.
static void HoldSubtree(PumpObject* obj) {
    ++obj->inCall;
    for (PumpObject* c = obj->firstChild; c; c = c->next) HoldSubtree(c);
}

// Expects a root that is already unlinked. The counts taken by HoldSubtree are never given back,
// as every object of the subtree is freed here.
void PumpDestroyTree(PumpWindow* rec, PumpObject* root) {
    HoldSubtree(root);
    PumpMsg msg;
    InitObjectMsg(&msg, rec, PUMP_MSG_OBJECT_DESTROYED, root);
    DestroyOne(rec, root, &msg);
}

// To be called after lowering inCall. The object may be freed on return, so its neighbours must be
// read beforehand.
void PumpLeaveObject(HWND window, PumpObject* object) {
    if (object->inCall == 0 && (object->state & PUMP_OBJ_REMOVED)) PumpRemoveObject(window, object);
}

// The areas of an object's shown children as one region, each child marked as made invalid
// so that its own removal does not ask the window again; none when nothing is to be shown.
static HRGN ShownChildrenArea(HWND window, PumpObject* object) {
    // An object or ancestor already marked as invalidated needs no further request to the window.
    for (PumpObject* a = object; a; a = a->parent)
        if (a->state & PUMP_OBJ_INVALIDATED) return nullptr;
    if (!PumpIsObjectVisible(object)) return nullptr;
    HRGN area = nullptr, one = nullptr;
    for (PumpObject* c = object->firstChild; c; c = c->next) {
        // An object in a call is only marked removed: it stays where it is for now.
        if (c->inCall || (c->block.flags & PUMP_ATTR_HIDDEN) || (c->state & PUMP_OBJ_INVALIDATED)) continue;
        // Clipped to all ancestors, so children scrolled or moved out of view add nothing. They
        // are still marked.
        RECT r;
        PumpGetLargestBoundingRect(window, c, &r);
        c->state |= PUMP_OBJ_INVALIDATED;
        if (IsRectEmpty(&r)) continue;
        // The first area becomes the region itself. Later ones are set into the single scratch
        // region and merged, which saves creating a region for each child.
        if (!area && (area = CreateRectRgnIndirect(&r)) != nullptr) continue;
        if (area && (one || (one = CreateRectRgn(0, 0, 0, 0)) != nullptr)) {
            SetRectRgn(one, r.left, r.top, r.right, r.bottom);
            CombineRgn(area, area, one, RGN_OR);
            continue;
        }
        InvalidateRect(window, &r, FALSE);  // no region to gather it in
    }
    if (one) DeleteObject(one);
    return area;
}

int PumpRemoveObjectChildren(HWND window, PumpObject* object) {
    if (!object) return 1;
    // Every shown child's area in one window invalidation instead of one for each child.
    if (HRGN area = ShownChildrenArea(window, object)) {
        InvalidateRgn(window, area, FALSE);
        // The region belongs to this function once returned, and InvalidateRgn doesn't take it
        // over.
        DeleteObject(area);
    }
    for (PumpObject* c = object->firstChild; c;) {
        PumpObject* next = c->next;
        PumpRemoveObject(window, c);
        c = next;
    }
    return 1;
}

// Tests the descendants and not the object itself. A match goes with its whole subtree; below any
// other child the search goes on. The first failure ends it with 0, leaving earlier removals done.
int PumpRemoveObjectsOfType(HWND window, PumpObject* object, UINT type) {
    if (!object) return 0;
    for (PumpObject* c = object->firstChild; c;) {
        PumpObject* next = c->next;
        if (c->block.type == type) {
            if (!PumpRemoveObject(window, c)) return 0;
        } else if (!PumpRemoveObjectsOfType(window, c, type)) {
            return 0;
        }
        c = next;
    }
    return 1;
}

int PumpMoveObject(HWND window, PumpObject* object, int dx, int dy, int invalidate) {
    if (!object) return 0;
    // Visibility is worked out once for the top object and handed down to the whole subtree.
    MoveOne(window, object, dx, dy, invalidate, PumpIsObjectVisible(object) != 0);
    return 1;
}

// The object must have a parent and must not be the last child already: it would then be inserted
// after itself, which the list refuses with error 69 when it is already unlinked. Both callers
// check this.
static void MoveBehindLast(PumpObject* obj) {
    PumpObject* parent = obj->parent;
    PumpObject* last = parent->lastChild;
    PumpListUnlink(&parent->firstChild, obj);
    PumpListInsertAfter(&parent->firstChild, obj, last);
    parent->lastChild = obj;
}

int PumpBringObjectToFront(HWND window, PumpObject* object) {
    if (!object || !object->parent) return 0;
    if (object->parent->lastChild == object) return 1;
    PumpInvalidateObject(window, object);
    MoveBehindLast(object);
    PumpInvalidateObject(window, object);
    return 1;
}

// Same reordering as PumpBringObjectToFront but without any repainting, and a missing object or
// parent counts as success.
int PumpMoveObjectToEnd(HWND window, PumpObject* object) {
    (void)window;
    if (!object || !object->parent) return 1;
    if (object->parent->lastChild != object) MoveBehindLast(object);
    return 1;
}

// Moves the object to the head of its parent's list, which is drawn and hit last in front order.
// An object without a previous sibling is there already.
int PumpSendObjectToBack(HWND window, PumpObject* object) {
    if (!object || !object->parent) return 0;
    if (!object->prev) return 1;
    PumpObject* parent = object->parent;
    PumpInvalidateObject(window, object);
    bool wasLast = parent->lastChild == object;
    // Unlinking clears prev, so it is saved for the new lastChild. Sending C to the back of A, B,
    // C gives C, A, B with B as the last child.
    PumpObject* before = object->prev;
    PumpListUnlink(&parent->firstChild, object);
    PumpListInsertBefore(&parent->firstChild, object, nullptr);
    if (wasLast) parent->lastChild = before;
    PumpInvalidateObject(window, object);
    return 1;
}

// Siblings and children marked removed are stepped over, in the direction of the relation, so
// callers get a live object or null. An unknown relation gives null too.
PumpObject* PumpGetObject(HWND window, PumpObject* object, int relation) {
    (void)window;
    if (!object) return nullptr;
    PumpObject* o;
    switch (relation) {
    case PUMP_REL_FIRST_CHILD:
        for (o = object->firstChild; o && !PumpObjectLive(o); o = o->next) {}
        return o;
    case PUMP_REL_NEXT:
    case PUMP_REL_NEXT_ALT:
        for (o = object->next; o && !PumpObjectLive(o); o = o->next) {}
        return o;
    case PUMP_REL_PREVIOUS:
    case PUMP_REL_PREVIOUS_ALT:
        for (o = object->prev; o && !PumpObjectLive(o); o = o->prev) {}
        return o;
    case PUMP_REL_LAST_CHILD:
        for (o = object->lastChild; o && !PumpObjectLive(o); o = o->prev) {}
        return o;
    }
    return nullptr;
}

PumpObject* PumpGetObjectParent(HWND window, PumpObject* object) {
    (void)window;
    return object ? object->parent : nullptr;
}

// Narrows the object's rectangle by each ancestor's in turn: 0 to 100 across inside a parent from
// 20 to 60 leaves 20 to 60. Once nothing is left the result is the empty rectangle. The object
// must not be null.
int PumpGetLargestBoundingRect(HWND window, PumpObject* object, RECT* out) {
    (void)window;
    *out = object->block.rect;
    for (PumpObject* a = object->parent; a; a = a->parent)
        if (!IntersectRect(out, out, &a->block.rect)) {
            SetRectEmpty(out);
            break;
        }
    return 1;
}

// The root itself is tested too, unlike in PumpGetChildObjectFromID, which starts with the given
// object's children.
PumpObject* PumpGetObjectFromID(HWND window, UINT id) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec || !rec->root) return nullptr;
    return SearchLevel(rec->root, [id](PumpObject* o) { return o->block.id == id; });
}

PumpObject* PumpGetChildObjectFromID(HWND window, PumpObject* object, UINT id) {
    (void)window;
    if (!object) return nullptr;
    return SearchLevel(object->firstChild, [id](PumpObject* o) { return o->block.id == id; });
}

int PumpGetObjectRectByID(HWND window, UINT id, RECT* out) {
    PumpObject* o = PumpGetObjectFromID(window, id);
    if (!o) return 0;
    *out = o->block.rect;
    return 1;
}

// Keys are compared as pointers, so the search needs the very property an object holds and not one
// with equal contents.
PumpObject* PumpFindObjectByKey(HWND window, PumpProperty* key) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec || !rec->root || !key) return nullptr;
    return SearchLevel(rec->root, [key](PumpObject* o) { return o->block.key == key; });
}

PumpObject* PumpFindObjectByEntry(HWND window, uintptr_t entry, DWORD required, DWORD excluded) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec) return nullptr;
    return SearchByEntry(rec->root, entry, required, excluded);
}

// The coordinates count from the object's top left corner: with left at 100, x = 5 looks at 105.
// The object itself is never the answer. If nothing contains the point, the descendant whose
// centre is nearest along the chosen axis is returned, or null if none has the required flags.
PumpObject* PumpFindObjectAt(HWND window, PumpObject* object, int x, int y, int vertical, DWORD required) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!object) object = rec ? rec->root : nullptr;
    if (!object) return nullptr;
    PointSearch s = { { object->block.rect.left + x, object->block.rect.top + y }, vertical, required, nullptr, 0 };
    if (PumpObject* hit = FindAt(object->firstChild, s)) return hit;
    return s.nearest;
}

// Visits every live descendant, parents before their children. The result is 0 if the callback
// stopped the walk and 1 otherwise, also when there is no object to start from.
int PumpWalkObjectChildren(HWND window, PumpObject* object, PumpWalkProc callback, void* user) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!object) object = rec ? rec->root : nullptr;
    if (!object) return 1;
    return WalkLevel(window, object, false, [&](PumpObject* o) { return callback(window, o, user); });
}

// Only the order among siblings is reversed; a parent still comes before its children.
int PumpWalkObjectChildrenBackward(HWND window, PumpObject* object, PumpWalkProc callback, void* user) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!object) object = rec ? rec->root : nullptr;
    if (!object) return 1;
    return WalkLevel(window, object, true, [&](PumpObject* o) { return callback(window, o, user); });
}

int PumpWalkObjectsOfType(HWND window, PumpObject* object, UINT type, PumpTypeWalkProc callback, void* user) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!object) object = rec ? rec->root : nullptr;
    if (!object) return 1;
    return WalkLevel(window, object, false, [&](PumpObject* o) {
        // Other types answer 1 so that the walk goes on into their children.
        return o->block.type == type ? callback(type, window, o, user) : 1;
    });
}

// Tests the hidden flag of the object and its ancestors. An object clipped away entirely still
// counts as visible.
int PumpIsObjectVisible(PumpObject* object) {
    for (PumpObject* o = object; o; o = o->parent)
        if (o->block.flags & PUMP_ATTR_HIDDEN) return 0;
    return 1;
}

// A removal mark on an ancestor is enough, because the whole subtree goes with it.
int PumpIsObjectRemoved(PumpObject* object) {
    for (PumpObject* o = object; o; o = o->parent)
        if (o->state & PUMP_OBJ_REMOVED) return 1;
    return 0;
}

// Changes neither paint2 nor the invalid area, so the new procedure has no effect until something
// else causes painting.
int PumpSetObjectPaint(HWND window, PumpObject* object, PumpPaintProc paint) {
    (void)window;
    if (object) object->paint = paint;
    return 1;
}
