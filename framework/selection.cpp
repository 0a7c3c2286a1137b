// The selection set: the entries a window has selected, each shown by zero or
// more page objects, with marking for safe deletion, shift-click extension,
// held-back notices, and the window's keyboard focus.
#include "pump_private.h"
#include "rovuvo.h"

namespace {

// Tracks which entries a window has selected as nodes in a selection part, each node holding one
// reference to its entry plus an item for each page object that shows it. Selecting an entry
// searches the window's object tree and adds the matching objects; an entry with no matching
// object still gets a bare node. Changes raise an event per object and a selection notice per
// window, and the notice can be held back by the counter below, which all windows share. While a
// part is marking, removing a marked entry just flags its node, so a walk over the list stays
// valid until SelClear drops the flagged nodes. Keyboard focus is kept apart from the selection,
// with its own references to an entry and a key.
int g_suspend = 0;
PumpFocusState g_focusState;

// Used where a missing window record is an error. The plain queries further down call
// PumpGetRecord directly and answer zero or null instead.
PumpWindow* RecordOrRaise(HWND window) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec) UtilRaiseError(86, "");
    return rec;
}

// A null part means the window's main selection. That can be null as well, after its group was
// removed, so callers test the result.
PumpSelectionPart* PartOf(PumpWindow* rec, PumpSelectionPart* part) { return part ? part : rec->mainSelection; }

// Answers 1 while notices are held back, so callers treat the change as a success. A held notice
// is not remembered: whoever suspended must raise one afterwards if it is wanted.
int Notice(HWND window) {
    if (g_suspend != 0) return 1;
    return PumpRaiseEventEvent(window, PUMP_MSG_SELECTION_CHANGED, 0, 0, nullptr, nullptr);
}

// Matches by stored record, so an entry reached through a different handle finds its existing
// node. Nodes waiting for removal are found too; callers that care must test removalPending.
SelectionNode* FindNode(PumpSelectionPart* part, uintptr_t entry) {
    for (SelectionNode* n = part->firstNode; n; n = n->next)
        if (PumpSameEntry(n->entry, entry)) return n;
    return nullptr;
}

BackRecord Rec(uintptr_t entry) { return (BackRecord)entry; }

// The entry's position in one index of its table, 0 when it has none: the position the
// handle was opened at when it came through that index, else where the store files it.
// A handle already released, a record deleted meanwhile or one never written has none.
long PositionIn(uintptr_t entry, int index) {
    if (!entry) return 0;
    UtilTrap stale(1), gone(85), unstored(127);
    // A handle opened at position 7 of index 2 answers 7 directly when index 2 is asked for; for
    // another index the position is looked up. Callers read 0 as "no position", which is why
    // negative results are folded into it below.
    long pos = BackRecGetKind(Rec(entry)) == index ? BackRecGetId(Rec(entry)) : BackRecGetPos(Rec(entry), index);
    if (stale.Hits() || gone.Hits() || unstored.Hits()) {
        UtilClearError();
        return 0;
    }
    return pos > 0 ? pos : 0;
}

// Objects that are hidden or ignore the pointer change their selection and focus state without
// being repainted.
bool Quiet(PumpObject* o) { return (o->block.flags & (PUMP_ATTR_HIDDEN | PUMP_ATTR_IGNORES_POINTER)) != 0; }

// Releases a node's entry and frees it; the mark node moves on past it.
void DropNode(PumpSelectionPart* part, SelectionNode* node) {
    // Both saved positions must leave the node before it is freed. A forward or backward walk
    // standing on it ends at its next step, because its position is now null.
    if (part->markNode == node) part->markNode = node->next;
    if (part->walkPosition == node) part->walkPosition = nullptr;
    PumpListUnlink(&part->firstNode, node);
    BackRecClose(Rec(node->entry), 0);
    PumpFreeNode(node);
}

// Selects or deselects every selectable object that shows entry, depth first;
// an object that matches is not searched further. 0 at the first failure. Each
// object is held while its events run, so a handler may remove it.
template <class Act>
int MatchObjects(HWND window, PumpObject* first, uintptr_t entry, bool& matched, Act act) {
    for (PumpObject* o = first; o;) {
        if (o->state & PUMP_OBJ_REMOVED) {
            o = o->next;
            continue;
        }
        ++o->inCall;
        int ok;
        if ((o->block.flags & PUMP_ATTR_SELECTABLE) && PumpSameEntry(o->block.entry, entry)) {
            matched = true;
            ok = act(o);
        } else {
            ok = MatchObjects(window, o->firstChild, entry, matched, act);
        }
        // The next pointer is read after the handlers ran, so it reflects changes they made to the
        // list, but before the hold is released, since the object may not outlive PumpLeaveObject.
        PumpObject* next = o->next;
        --o->inCall;
        PumpLeaveObject(window, o);
        if (!ok) return 0;
        o = next;
    }
    return 1;
}

}  // namespace

// The store opens a new handle each time a record is opened, so two handles are one entry
// when they open the same stored record: same table, same identity (field 0).
int PumpSameEntry(uintptr_t a, uintptr_t b) {
    if (a == b) return 1;
    // Zero and -1 are not record handles, so they equal nothing but themselves and must not reach
    // the record calls.
    if (!a || !b || a == (uintptr_t)-1 || b == (uintptr_t)-1) return 0;
    UtilTrap notARecord(1); // a word that is no record handle is only ever equal to itself
    int same = 0;
    BackTable table = BackRecGetTable(Rec(a));
    // Both records need an 8-byte identity in field 0 before the ids are compared. Without one,
    // different handles count as different entries.
    if (table > 0 && table == BackRecGetTable(Rec(b)) && BackFieldGetSize(Rec(a), 0) == 8 &&
        BackFieldGetSize(Rec(b), 0) == 8) {
        const void* ia = BackFieldGet(Rec(a), 0, nullptr);
        const void* ib = BackFieldGet(Rec(b), 0, nullptr);
        same = ia && ib && BackIdCompare(ia, ib) == 0;
    }
    if (notARecord.Hits()) UtilClearError();
    return same;
}

// Calls nest: after two suspends and one resume the counter is 1 and notices are still held. Each
// suspend needs its resume on the exception path too, or notices stay off for every window.
int SelSuspendNotify(int on) {
    g_suspend += on ? 1 : -1;
    return 1;
}

// Links a page object to its entry's node, creating the node when the entry was not selected yet.
// Adding an object that is already linked succeeds without raising events.
int SelAddObject(HWND window, PumpObject* object, PumpSelectionPart* partIn) {
    PumpWindow* rec = RecordOrRaise(window);
    PumpSelectionPart* part = rec ? PartOf(rec, partIn) : nullptr;
    if (!part || !object) return 0;
    uintptr_t entry = object->block.entry;
    SelectionNode* node = FindNode(part, entry);
    bool fresh = false;
    if (!node) {
        node = (SelectionNode*)PumpAllocNode(sizeof(SelectionNode));
        if (!node) return 0;
        fresh = true;
    } else if (node->removalPending) {
        node->removalPending = FALSE;
        node->marked = FALSE;
    }
    for (SelectionItem* i = node->firstItem; i; i = i->next)
        if (i->object == object) return 1;
    // Set before the event, so handlers of PUMP_MSG_SELECTED already see the object as selected.
    object->block.flags |= PUMP_ATTR_SELECTED;
    SelectionItem* item = nullptr;
    try {
        if (!PumpEventCountedRaise(window, PUMP_MSG_SELECTED, 0, 0, object, nullptr)) {
            if (fresh) PumpFreeNode(node);
            return 0;
        }
        item = (SelectionItem*)PumpAllocNode(sizeof(SelectionItem));
    } catch (CTesException* e) {
        if (fresh) PumpFreeNode(node);
        throw e;
    }
    if (!item) {
        if (fresh) PumpFreeNode(node);
        return 0;
    }
    item->object = object;
    PumpListInsertBefore(&node->firstItem, item, nullptr);
    // A new node joins the list and takes its entry reference only now, after the event and the
    // item allocation succeeded. That is why the failure paths above can free it without closing
    // the entry.
    if (fresh) {
        node->entry = entry;
        node->selectionValue = object->block.selectionValue;
        BackRecAddRef(Rec(entry));
        PumpListInsertBefore(&part->firstNode, node, nullptr);
    }
    int r = Notice(window);
    if (!part->marking && !Quiet(object)) PumpInvalidateObjectFlag(window, object, PUMP_ATTR_SELECTED);
    return r ? 1 : 0;
}

// Finds the object by its pointer across all nodes, so it works even if the object's entry has
// changed since. An object that is not selected counts as success. With dropEmpty 0 the node
// survives losing its last item, which callers still using the node rely on.
int SelRemoveObject(HWND window, PumpObject* object, PumpSelectionPart* partIn, int dropEmpty) {
    PumpWindow* rec = RecordOrRaise(window);
    PumpSelectionPart* part = rec ? PartOf(rec, partIn) : nullptr;
    if (!part || !object) return 0;
    SelectionNode* node = nullptr;
    SelectionItem* item = nullptr;
    for (SelectionNode* n = part->firstNode; n && !item; n = n->next)
        for (SelectionItem* i = n->firstItem; i; i = i->next)
            if (i->object == object) {
                node = n;
                item = i;
                break;
            }
    if (!item) return 1;
    PumpListUnlink(&node->firstItem, item);
    PumpFreeNode(item);
    object->block.flags &= ~PUMP_ATTR_SELECTED;
    if (!PumpEventCountedRaise(window, PUMP_MSG_DESELECTED, 0, 0, object, nullptr)) return 0;
    int r = 1;
    // A marked node is kept and flagged during marking, so that a walk in progress does not lose
    // it; SelClear removes it later.
    if (part->marking && node->marked) {
        node->removalPending = TRUE;
    } else if (!node->firstItem && dropEmpty) {
        DropNode(part, node);
        r = Notice(window);
    }
    if (!part->marking && !Quiet(object)) PumpInvalidateObjectFlag(window, object, PUMP_ATTR_SELECTED);
    return r ? 1 : 0;
}

// Selects an entry in the main selection without any object. If the entry already has a node, a
// pending removal is cancelled and no notice is sent.
int SelAddEntry(HWND window, uintptr_t entry, uintptr_t selectionValue) {
    PumpWindow* rec = RecordOrRaise(window);
    PumpSelectionPart* part = rec ? rec->mainSelection : nullptr;
    if (!part) return 0;
    if (SelectionNode* node = FindNode(part, entry)) {
        node->removalPending = FALSE;
        return 1;
    }
    SelectionNode* node = (SelectionNode*)PumpAllocNode(sizeof(SelectionNode));
    if (!node) return 0;
    node->entry = entry;
    node->selectionValue = selectionValue;
    BackRecAddRef(Rec(entry));
    PumpListInsertBefore(&part->firstNode, node, nullptr);
    return Notice(window) ? 1 : 0;
}

// Selects every selectable object showing the entry, or the bare entry when none does. An entry
// not stored yet is skipped and reported as success.
int SelSelectEntry(HWND window, uintptr_t entry, uintptr_t selectionValue) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec) return 0;
    if (!BackRecIsStored(Rec(entry))) return 1;
    bool matched = false;
    int r = MatchObjects(window, rec->root, entry, matched,
                         [&](PumpObject* o) { return SelAddObject(window, o, nullptr); });
    if (r && !matched) r = SelAddEntry(window, entry, selectionValue);
    // Becomes the anchor for the next shift-click. No reference is taken here, so the handle may
    // be released while it is still remembered; PositionIn answers 0 for such a handle.
    rec->selectedEntry = entry;
    return r;
}

int SelDeselectEntry(HWND window, uintptr_t entry) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec) return 0;
    bool matched = false;
    int r = MatchObjects(window, rec->root, entry, matched,
                         [&](PumpObject* o) { return SelRemoveObject(window, o, nullptr, 1); });
    if (r && !matched) r = SelRemoveEntry(window, nullptr, entry);
    return r;
}

// Takes the entry out of a part together with all its objects. An entry that is not there counts
// as success.
int SelRemoveEntry(HWND window, PumpSelectionPart* partIn, uintptr_t entry) {
    PumpWindow* rec = RecordOrRaise(window);
    PumpSelectionPart* part = rec ? PartOf(rec, partIn) : nullptr;
    if (!part) return 0;
    SelectionNode* node = FindNode(part, entry);
    if (!node) return 1;
    // Passing 0 for dropEmpty keeps the node alive while its items go one by one; otherwise
    // removing the last one would free the node this loop reads.
    while (SelectionItem* item = node->firstItem)
        if (!SelRemoveObject(window, item->object, part, 0)) return 0;
    if (part->marking && node->marked) {
        node->removalPending = TRUE;
        return 1;
    }
    DropNode(part, node);
    return Notice(window) ? 1 : 0;
}

// Empties the part, or during marking just flags the marked nodes from the mark node on, without
// events or a notice.
int SelClearKeepMarked(HWND window, PumpSelectionPart* partIn) {
    PumpWindow* rec = RecordOrRaise(window);
    PumpSelectionPart* part = rec ? PartOf(rec, partIn) : nullptr;
    if (!part) return 0;
    if (part->marking) {
        for (SelectionNode* n = part->markNode; n; n = n->next)
            if (n->marked) n->removalPending = TRUE;
        return 1;
    }
    int r = 1;
    // One notice replaces those of the single removals. It is raised only when the caller passed
    // no part; a caller naming its part sends its own if needed.
    SelSuspendNotify(1);
    try {
        while (r && part->firstNode) r = SelRemoveEntry(window, part, part->firstNode->entry);
    } catch (CTesException* e) {
        SelSuspendNotify(0);
        throw e;
    }
    SelSuspendNotify(0);
    if (!partIn) PumpRaiseEventEvent(window, PUMP_MSG_SELECTION_CHANGED, 0, 0, nullptr, nullptr);
    return r;
}

// Ends a marking pass rather than emptying the selection: nodes flagged for removal go, the others
// stay selected and lose their mark.
int SelClear(HWND window, PumpSelectionPart* partIn) {
    PumpWindow* rec = RecordOrRaise(window);
    PumpSelectionPart* part = rec ? PartOf(rec, partIn) : nullptr;
    if (!part) return 0;
    // Marking must be off before the loop, or SelRemoveEntry would flag the marked nodes again
    // instead of dropping them.
    part->markNode = nullptr;
    part->marking = FALSE;
    int r = 1;
    for (SelectionNode* n = part->firstNode; n && r;) {
        // Taken first because removing the entry frees the node.
        SelectionNode* next = n->next;
        if (n->removalPending) r = SelRemoveEntry(window, part, n->entry);
        else n->marked = FALSE;
        n = next;
    }
    if (!partIn) return PumpRaiseEventEvent(window, PUMP_MSG_SELECTION_CHANGED, 0, 0, nullptr, nullptr);
    return r;
}

// Starts a marking pass over the present nodes. Until SelClear ends it, removing one of them is
// postponed and selection changes do not repaint objects.
int SelMarkAllEntries(HWND window, PumpSelectionPart* partIn) {
    PumpWindow* rec = RecordOrRaise(window);
    PumpSelectionPart* part = rec ? PartOf(rec, partIn) : nullptr;
    if (!part) return 0;
    part->marking = TRUE;
    part->markNode = part->firstNode;
    for (SelectionNode* n = part->firstNode; n; n = n->next) n->marked = TRUE;
    return 1;
}

int SelIsEntrySelected(HWND window, uintptr_t entry) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec || !rec->mainSelection) return 0;
    SelectionNode* n = FindNode(rec->mainSelection, entry);
    // An entry flagged for removal counts as deselected although its node is still listed.
    return n && !n->removalPending;
}

int SelCountEntries(HWND window) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec || !rec->mainSelection) return 0;
    int count = 0;
    // Flagged nodes are left out: five nodes with two awaiting removal count as three.
    for (SelectionNode* n = rec->mainSelection->firstNode; n; n = n->next) count += !n->removalPending;
    return count;
}

static SelectionNode* Set(SelectionNode** out, SelectionNode* node) {
    if (out) *out = node;
    return node;
}

// The walk functions return nodes as listed, including those flagged for removal, so a caller must
// test removalPending itself.
SelectionNode* SelGetFirstEntry(HWND window, PumpSelectionPart* partIn, SelectionNode** out) {
    PumpWindow* rec = PumpGetRecord(window);
    PumpSelectionPart* part = rec ? PartOf(rec, partIn) : nullptr;
    return Set(out, part ? part->firstNode : nullptr);
}

SelectionNode* SelGetNextEntry(HWND window, PumpSelectionPart*, SelectionNode** node) {
    (void)window;
    return Set(node, node && *node ? (*node)->next : nullptr);
}

SelectionNode* SelGetLastEntry(HWND window, PumpSelectionPart* partIn, SelectionNode** out) {
    PumpWindow* rec = PumpGetRecord(window);
    PumpSelectionPart* part = rec ? PartOf(rec, partIn) : nullptr;
    SelectionNode* n = part ? part->firstNode : nullptr;
    while (n && n->next) n = n->next;
    return Set(out, n);
}

SelectionNode* SelGetPrevEntry(HWND window, PumpSelectionPart* partIn, SelectionNode** node) {
    PumpWindow* rec = PumpGetRecord(window);
    PumpSelectionPart* part = rec ? PartOf(rec, partIn) : nullptr;
    // A backward walk ends at the mark node without going on to any nodes before it.
    if (!node || !*node || !part || *node == part->markNode) return Set(node, nullptr);
    return Set(node, (*node)->prev);
}

// The four walks keep their place in the part's own walk position.
typedef SelectionNode* (*SelWalkStep)(HWND, PumpSelectionPart*, SelectionNode**);

// Each part has a single walk position, so a second walk begun on the same part moves the first
// one too.
static SelectionNode* SelWalk(HWND window, PumpSelectionPart* partIn, SelWalkStep step) {
    PumpWindow* rec = PumpGetRecord(window);
    PumpSelectionPart* part = rec ? PartOf(rec, partIn) : nullptr;
    if (!part) return nullptr;
    return step(window, part, &part->walkPosition);
}

SelectionNode* SelBeginForward(HWND window, PumpSelectionPart* part) { return SelWalk(window, part, SelGetFirstEntry); }
SelectionNode* SelNextForward(HWND window, PumpSelectionPart* part) { return SelWalk(window, part, SelGetNextEntry); }
SelectionNode* SelBeginBackward(HWND window, PumpSelectionPart* part) { return SelWalk(window, part, SelGetLastEntry); }
SelectionNode* SelNextBackward(HWND window, PumpSelectionPart* part) { return SelWalk(window, part, SelGetPrevEntry); }

// Links or unlinks the page objects of a part's entries. Switching off passes dropEmpty 0, so the
// entries stay in the part and can be shown again later.
int SelShowSelection(HWND window, PumpSelectionPart* partIn, int on) {
    PumpWindow* rec = RecordOrRaise(window);
    PumpSelectionPart* part = rec ? PartOf(rec, partIn) : nullptr;
    if (!part) return 0;
    for (SelectionNode* n = part->firstNode; n; n = n->next) {
        bool matched = false;
        MatchObjects(window, rec->root, n->entry, matched, [&](PumpObject* o) {
            return on ? SelAddObject(window, o, part) : SelRemoveObject(window, o, part, 0);
        });
    }
    return 1;
}

// Makes another part the main selection and returns the previous one, which still holds its
// entries.
PumpSelectionPart* SelSwapSelection(HWND window, PumpSelectionPart* part) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec || !part) return nullptr;
    PumpSelectionPart* old = rec->mainSelection;
    try {
        // The old part is taken off the objects first because both parts use the same selected
        // flag; doing it last would clear the flag on objects that the new part also shows.
        if (old) SelShowSelection(window, old, 0);
        rec->mainSelection = part;
        SelShowSelection(window, part, 1);
        Notice(window);
    } catch (CTesException* e) {
        rec->mainSelection = old;
        if (old) {
            // A second failure while showing the old selection again is swallowed, so that the
            // caller gets the original exception.
            try {
                SelShowSelection(window, old, 1);
            } catch (CTesException*) {
            }
        }
        throw e;
    }
    return old;
}

// Extends or shrinks the main selection up to the clicked object, as a shift-click does. With
// nothing selected it is a plain selection, and an entry of another table is simply added.
int SelSameFileEntry(HWND window, PumpObject* object) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec || !rec->mainSelection || !object) return 0;
    uintptr_t clicked = object->block.entry;
    uintptr_t value = object->block.selectionValue;
    SelectionNode* first = rec->mainSelection->firstNode;
    if (!first) return SelSelectEntry(window, clicked, value);
    SelSuspendNotify(1);
    // SelSelectEntry overwrites selectedEntry for each entry of the range, so the anchor is saved
    // here and put back on both ways out.
    uintptr_t anchor = rec->selectedEntry;
    int r = 1;
    try {
        BackTable table = BackRecGetTable(Rec(first->entry));
        if (table != BackRecGetTable(Rec(clicked))) {
            r = SelSelectEntry(window, clicked, value);
        } else {
            // Positions in the index the first entry was reached through; the other two
            // are looked up there too, whatever index their own handles came from.
            int kind = BackRecGetKind(Rec(first->entry));
            long from = BackRecGetId(Rec(first->entry)), to = PositionIn(clicked, kind);
            long anchorPos = PositionIn(anchor, kind);
            // Copied now because the clear below may free the first node.
            uintptr_t firstValue = first->selectionValue;
            if (from != to && from != 0 && to != 0) {
                // Clicking inside the selection shrinks it from the front: with 3, 4, 5, 6 listed
                // in that order, a click on 5 leaves 5 and 6.
                if (object->block.flags & PUMP_ATTR_SELECTED) {
                    while (r && rec->mainSelection->firstNode &&
                           !PumpSameEntry(rec->mainSelection->firstNode->entry, clicked))
                        r = SelDeselectEntry(window, rec->mainSelection->firstNode->entry);
                } else {
                    bool up = from < to;
                    long start = from;
                    // With the first entry at 5 and the click at 9, an anchor at 7 clears the
                    // selection and selects 7 to 9, and an anchor at 12 selects 12 down to 9. An
                    // anchor at 3 is ignored, so 5 to 9 is added to what is selected. The part is
                    // passed explicitly so that the clear sends no notice.
                    if (anchorPos && (up ? anchorPos > from : anchorPos < from)) {
                        SelClearKeepMarked(window, rec->mainSelection);
                        start = anchorPos;
                    }
                    // Toward the clicked entry, even when the anchor lies beyond it.
                    long step = start <= to ? 1 : -1;
                    for (long n = start; r; n += step) {
                        BackRecord record = BackRecOpenAt(table, kind, n);
                        if (record == -1) {
                            r = 0;
                            break;
                        }
                        if (!record) break;
                        // A record the store leaves out (gone from the book) is not selected.
                        if (!BackRecIsExcluded(record)) r = SelSelectEntry(window, (uintptr_t)record, firstValue);
                        // Closes this loop's own handle; a node created for the entry holds a
                        // separate reference.
                        BackRecClose(record, 0);
                        if (n == to) break;
                    }
                }
            }
        }
    } catch (CTesException* e) {
        rec->selectedEntry = anchor;
        SelSuspendNotify(0);
        throw e;
    }
    rec->selectedEntry = anchor;
    SelSuspendNotify(0);
    PumpRaiseEventEvent(window, PUMP_MSG_SELECTION_CHANGED, 0, 0, nullptr, nullptr);
    return r;
}

// Returns the first selected object, in list order, whose bounding rectangle contains the point.
// Null means no hit and -1 means a rectangle could not be had, so callers must test for both. The
// right and bottom edges lie outside: a rectangle from 10 to 20 contains 10 but not 20.
PumpObject* SelObjectAtPoint(HWND window, int x, int y) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec || !rec->mainSelection) return nullptr;
    POINT pt = { x, y };
    for (SelectionNode* n = rec->mainSelection->firstNode; n; n = n->next)
        for (SelectionItem* i = n->firstItem; i; i = i->next) {
            RECT r;
            if (!PumpGetLargestBoundingRect(window, i->object, &r)) return (PumpObject*)-1;
            if (PtInRect(&r, pt)) return i->object;
        }
    return nullptr;
}

// Detaches a part from the window, empties it and frees it, so the caller's pointer is dead
// afterwards. No selection notice is sent for it.
int PumpRemoveSelectionGroup(HWND window, PumpSelectionPart* part) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec || !part) return 0;
    PumpListUnlink(&rec->selectionParts, part);
    if (rec->mainSelection == part) rec->mainSelection = nullptr;
    // Marking must end first, or the clear would only mark and the nodes would leak.
    part->marking = FALSE;
    part->markNode = nullptr;
    int r = SelClearKeepMarked(window, part);
    PumpFreeNode(part);
    return r;
}

// The answer lives in one shared object that the next call overwrites for any window, and it
// carries no references of its own. A window without a record gives an empty state.
PumpFocusState* PumpGetFocusState(HWND window) {
    PumpWindow* rec = PumpGetRecord(window);
    g_focusState = PumpFocusState();
    if (rec) g_focusState = { rec->focused, rec->focusEntry, rec->focusKey };
    return &g_focusState;
}

// Step 1 of moving the focus: the old object loses it.
static int LoseFocus(PumpWindow* rec) {
    PumpObject* old = rec->focused;
    if (!old) return 1;
    if (!old->attributes) return 0;
    if (!Quiet(old)) PumpInvalidateObjectFlag(rec->window, old, PUMP_ATTR_FOCUSED);
    old->block.flags &= ~PUMP_ATTR_FOCUSED;
    return PumpEventCountedRaise(rec->window, PUMP_MSG_FOCUS_LOST, 0, 0, old, nullptr) ? 1 : 0;
}

// Moves the focus to an object, or to nothing when it is null. The window keeps a reference to the
// object's entry and a use of its key until the next move.
int PumpSetFocusObject(HWND window, PumpObject* object) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec) return 0;
    if (!LoseFocus(rec)) return 0;
    if (rec->focusEntry) BackRecClose(Rec(rec->focusEntry), 0);
    if (rec->focusKey) PumpReleaseProperty(window, rec->focusKey);
    rec->focusEntry = 0;
    rec->focusKey = nullptr;
    rec->focused = nullptr;
    if (object) {
        if (!(object->block.flags & PUMP_ATTR_FOCUSABLE)) {
            UtilRaiseError(86, "");
            return 0;
        }
        rec->focused = object;
        rec->focusEntry = object->block.entry;
        if (rec->focusEntry) BackRecAddRef(Rec(rec->focusEntry));
        rec->focusKey = object->block.key;
        if (rec->focusKey && !PumpPropertyAddUse(window, rec->focusKey)) return 0;
        if (!Quiet(object)) PumpInvalidateObjectFlag(window, object, PUMP_ATTR_FOCUSED);
        object->block.flags |= PUMP_ATTR_FOCUSED;
        SetFocus(window);
        if (!PumpEventCountedRaise(window, PUMP_MSG_FOCUS_GAINED, 0, 0, object, nullptr)) return 0;
    }
    return PumpRaiseEventEvent(window, PUMP_MSG_FOCUS_CHANGED, 0, 0, nullptr, nullptr);
}

// Puts the focus on an entry without an object, so no PUMP_MSG_FOCUS_GAINED is raised and the
// Windows keyboard focus is left alone.
int PumpSetFocusObjectEx(HWND window, uintptr_t record) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec) return 0;
    if (!LoseFocus(rec)) return 0;
    // Compares handles, not stored records, because the reference belongs to the handle.
    // Refocusing the same handle keeps the reference already held, where closing it first could
    // release the last one.
    bool same = rec->focusEntry == record;
    if (rec->focusEntry && !same) BackRecClose(Rec(rec->focusEntry), 0);
    if (rec->focusKey) PumpReleaseProperty(window, rec->focusKey);
    rec->focusKey = nullptr;
    rec->focused = nullptr;
    rec->focusEntry = record;
    if (record && !same) BackRecAddRef(Rec(record));
    return PumpRaiseEventEvent(window, PUMP_MSG_FOCUS_CHANGED, 0, 0, nullptr, nullptr);
}
