// Building the element objects of a templated block from its rows, measuring them,
// giving them their standard events, laying them out again, and releasing the row.
#include "elements.h"

#include <utility>

#include "book_handlers.h"
#include "render_handlers.h"
#include "render_private.h"
#include "rovuvo.h"
#include "tsutil.h"
#include "turn_trace.h"

namespace {

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

const ElementTemplate* BlockRows(const struct PumpObjectAttributes* attr) {
    return (const ElementTemplate*)attr->kindWord;
}

bool SizeFromContent(const ElementTemplate* row) {
    return (row->sizeFlags & (ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT)) != 0;
}

bool IsPainted(PumpObject* object) {
    for (PumpObject* a = object; a; a = a->parent)
        if (a->attributes->flags & PUMP_ATTR_HIDDEN) return false;
    return true;
}

// The renderer sizes the object on the shared DC; an element then takes its margins.
int MeasureObject(HWND window, PumpObject* object) {
    struct PumpObjectAttributes* attr = object->attributes;
    if (!(attr->flags & ELEM_ATTR_MEASURE)) return 1;
    if (!PumpPaintObjectTree(window, object)) return 0;
    // A templated block's kind word holds its rows, not a row of its own.
    if (!(attr->flags & PUMP_ATTR_CLIPPED)) {
        if (const ElementTemplate* row = RenderGetObjectRow(attr))
            RenderApplyMargins(window, nullptr, &attr->rect, row, 1, (attr->flags & PUMP_ATTR_FOCUSABLE) != 0);
    }
    attr->flags &= ~ELEM_ATTR_MEASURE_REQUEST;
    return 1;
}

void AddEvents(HWND window, PumpObject* object) {
    struct PumpObjectAttributes* attr = object->attributes;
    if (attr->flags & PUMP_ATTR_SELECTABLE) {
        PumpAddObjectEvent(window, object, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_PRESS_QUERY, BookAnswerObject);
        PumpAddObjectEvent(window, object, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_DRAG_BEGIN, BookPaneClickSelect);
        PumpAddObjectEvent(window, object, PUMP_CHAIN_BEFORE, PUMP_APPEND, WM_LBUTTONDBLCLK,
                           BookOpenEntryOnDoubleClick);
        PumpAddObjectEvent(window, object, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_QUERY_CURSOR,
                           BookObjectSetDefaultCursor);
    }
    if (attr->flags & PUMP_ATTR_FOCUSABLE)
        PumpAddObjectEvent(window, object, PUMP_CHAIN_AFTER, PUMP_APPEND, PUMP_MSG_SELECT_QUERY, BookAnswerObject);
    if ((attr->flags & (PUMP_ATTR_SELECTABLE | PUMP_ATTR_FOCUSABLE)) || (attr->type == ELEM_TYPE_BLOCK && attr->entry))
        PumpAddObjectEvent(window, object, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_ENTRY_AT_POINT, BookAnswerObject);
}

// The child's attribute block from its row and its parent.
struct PumpObjectAttributes ChildAttributes(const ElementTemplate* row, const struct PumpObjectAttributes* p) {
    struct PumpObjectAttributes a = row->attributes;
    a.rect = p->rect;
    a.entry = p->entry;
    a.keyData = p->keyData;
    a.selectionValue = p->selectionValue;
    a.kindWords[1] = p->kindWords[1];
    if (p->kindData[2]) a.kindData[2] = p->kindData[2];
    if (p->cursor) a.cursor = p->cursor;
    if (!a.kindWord) a.kindWord = (uintptr_t)row;
    if (!a.type) a.type = ELEM_TYPE_ELEMENT;
    a.flags |= PUMP_ATTR_TRANSPARENT;
    if (SizeFromContent(row)) a.flags |= ELEM_ATTR_MEASURE_REQUEST;
    return a;
}

// Places the child with its real size and moves it, with whatever it holds, into its
// content box.
int SettleChild(HWND window, const ElementTemplate* row, RenderLayoutState* state, PumpObject* child,
                int invalidate) {
    struct PumpObjectAttributes placed = *child->attributes;
    if (!RenderPlaceElement(window, nullptr, row, state, &placed, 1)) return 0;
    RenderApplyMargins(window, nullptr, &placed.rect, row, 0, 0);
    RECT& r = child->attributes->rect;
    r.right = r.left + Width(placed.rect);
    r.bottom = r.top + Height(placed.rect);
    child->attributes->kindData[0] = placed.kindData[0];
    child->attributes->kindData[1] = placed.kindData[1];
    return PumpMoveObject(window, child, placed.rect.left - r.left, placed.rect.top - r.top, invalidate);
}

// Editing events for a plain text or rich-text field, by the entry row's access level.
int AddEditingEvents(HWND window, const ElementTemplate* row, PumpObject* child) {
    if (row->subKind != 6 && row->kind != ELEM_KIND_RICH_TEXT) return 1;
    BackRecord entry = (BackRecord)child->attributes->entry;
    if (!entry) return 1;
    int level = BackRecGetAccess(entry);
    if (level == 0) return 0;
    if (level < 3) return 1;
    PumpAddObjectEvent(window, child, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_QUERY_CURSOR, BookDragOverWindow);
    PumpAddObjectEvent(window, child, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_LBUTTON_FORWARD, FieldEditClicked);
    return 1;
}

void FinishBlock(struct PumpObjectAttributes* attr, const RenderLayoutState& state) {
    attr->rect = state.extent;
    attr->flags &= ~ELEM_ATTR_MEASURE_REQUEST;
}

// ---- Rows made on first paint
//
// A block among hundreds, most of them out of sight (a month of anniversaries behind scroll
// arrows), is only measured when it is made: its elements are made when it is first painted,
// or laid out again. It is then laid out across its parent's width from its top left corner,
// as it was measured; its parent is as wide as the block was made.

const UINT kLinkMarkType = 19;  // built on the element type: its creation is the element's

bool RowsWaitForPaint(PumpObject* object) { return object->paint == RenderBuildRowsOnPaint; }

// Rows whose objects' creation only measures them: what the measuring pass does in their place.
bool MeasuredAtCreation(const ElementTemplate* rows) {
    for (const ElementTemplate* row = rows; row && row->fieldId != -1; ++row) {
        const UINT type = row->attributes.type;
        if (row->kind != ELEM_KIND_PLACEHOLDER && type != 0 && type != ELEM_TYPE_ELEMENT && type != kLinkMarkType)
            return false;
    }
    return true;
}

RECT MadeRect(PumpObject* block) {
    RECT r = block->attributes->rect;
    if (block->parent) r.right = block->parent->attributes->rect.right;
    r.bottom = r.top;
    return r;
}

// The block's extent as its elements would make it, without making them: each row placed,
// measured by its renderer as the element's creation measures it, and settled.
int MeasureRows(HWND window, PumpObject* parent) {
    struct PumpObjectAttributes* p = parent->attributes;
    HDC dc = PumpGetSharedDC(window);
    if (!dc) {
        UtilRaiseError(5, "GetDC");
        return 0;
    }
    struct Release {
        HWND window;
        ~Release() { PumpReleaseSharedDC(window); }
    } release{window};
    RenderLinkAnswer links;
    RenderLinkAnswerScope asked(&links);
    RenderLayoutState state;
    RenderLayoutBegin(&state, &p->rect);
    for (const ElementTemplate* row = BlockRows(p); row && row->fieldId != -1; ++row) {
        if (row->kind == ELEM_KIND_PLACEHOLDER) continue;
        if (row->filter) {
            int verdict = row->filter(window, row, p);
            if (verdict == -1) return 0;
            if (verdict == 0) continue;
        }
        struct PumpObjectAttributes a = ChildAttributes(row, p);
        if (!RenderPlaceElement(window, nullptr, row, &state, &a, 0)) return 0;
        // As the object tree takes a new object's rectangle and flags.
        RECT& r = a.rect;
        if (r.right < r.left) std::swap(r.left, r.right);
        if (r.bottom < r.top) std::swap(r.top, r.bottom);
        if ((a.flags & PUMP_ATTR_FOCUSABLE) && !(a.flags & PUMP_ATTR_SELECTABLE)) a.flags |= PUMP_ATTR_KEY_FOCUS;
        if (a.flags & PUMP_ATTR_SELECTABLE) a.flags |= PUMP_ATTR_FOCUSABLE;
        const RenderScreenRenderer renderer = RenderGetScreenRenderer(row);
        if ((a.flags & ELEM_ATTR_MEASURE) && renderer.paint) {
            // The renderer measures an object that is not in the tree: it has the block as its
            // parent and no children.
            PumpObject shadow{};
            shadow.block = a;
            shadow.attributes = &a;
            shadow.parent = parent;
            shadow.paint = renderer.paint;
            shadow.paint2 = renderer.paintData;
            BOOL measured = FALSE;
            try {
                measured = renderer.paint(window, dc, &shadow, &a);
            } catch (CTesException*) {
            }
            if (!measured) {
                if (CTesException* e = UtilGetError()) UtilReportError(window, e, -1);
                UtilClearError();
                return 0;
            }
        }
        if (a.flags & ELEM_ATTR_MEASURE) {
            if (!(a.flags & PUMP_ATTR_CLIPPED))
                RenderApplyMargins(window, nullptr, &a.rect, row, 1, (a.flags & PUMP_ATTR_FOCUSABLE) != 0);
            a.flags &= ~ELEM_ATTR_MEASURE_REQUEST;
        }
        if (!RenderPlaceElement(window, nullptr, row, &state, &a, 1)) return 0;
    }
    FinishBlock(p, state);
    return 1;
}

int BuildRows(HWND window, PumpObject* parent) {
    struct PumpObjectAttributes* p = parent->attributes;
    RenderLinkAnswer links;
    RenderLinkAnswerScope asked(&links);
    RenderLayoutState state;
    RenderLayoutBegin(&state, &p->rect);
    int ok = 1;
    for (const ElementTemplate* row = BlockRows(p); row && row->fieldId != -1; ++row) {
        if (row->kind == ELEM_KIND_PLACEHOLDER) continue;
        if (row->filter) {
            int verdict = row->filter(window, row, p);
            if (verdict == -1) {
                ok = 0;
                break;
            }
            if (verdict == 0) continue;
        }
        struct PumpObjectAttributes a = ChildAttributes(row, p);
        RenderScreenRenderer renderer = RenderGetScreenRenderer(row);
        if (!RenderPlaceElement(window, nullptr, row, &state, &a, 0)) {
            ok = 0;
            break;
        }
        PumpObject* child = PumpAppendChildObject(window, parent, &a, renderer.paint, renderer.paintData);
        if (!child || !AddEditingEvents(window, row, child) || !SettleChild(window, row, &state, child, 0)) {
            ok = 0;
            break;
        }
    }
    if (ok) FinishBlock(p, state);
    return ok;
}

}  // namespace

int RenderObjectSetup(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    try {
        if (!MeasureObject(msg->window, object)) return PUMP_FAIL;
        if (IsPainted(object)) AddEvents(msg->window, object);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int RenderBuildChildren(HWND window, PumpObject* parent) {
    if (!parent) return 0;
    try {
        return BuildRows(window, parent);
    } catch (CTesException*) {
        return 0;
    }
}

int RenderBuildChildrenOnCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    attr->flags |= PUMP_ATTR_CLIPPED;
    if (RenderObjectSetup(msg, object, attr) == PUMP_FAIL) return PUMP_FAIL;
    if (RowsWaitForPaint(object)) {
        if (MeasuredAtCreation(BlockRows(attr))) {
            try {
                return MeasureRows(msg->window, object) ? PUMP_CONTINUE : PUMP_FAIL;
            } catch (CTesException*) {
                return PUMP_FAIL;
            }
        }
        object->paint = nullptr;  // rows that do more when made are made now
    }
    return RenderBuildChildren(msg->window, object) ? PUMP_CONTINUE : PUMP_FAIL;
}

BOOL RenderBuildRowsOnPaint(HWND window, HDC, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (!object || !RowsWaitForPaint(object)) return TRUE;
    BookTraceSpan traced(BOOK_TRACE_ROWS_ON_PAINT);
    // Outside a page build the measuring DC lasts only while someone holds it: held here, it
    // is made once for the elements rather than once for each.
    const bool held = PumpGetSharedDC(window) != nullptr;
    // The elements read their records (their links above all) in one read of the table, not
    // one each; the blocks after this one that the paint shows too are made in it as well.
    BackRecord entry = (BackRecord)attr->entry;
    BackTable table = entry ? BackRecGetTable(entry) : 0;
    const bool reading = table > 0 && BackTableBeginRead(table);
    if (!reading) UtilClearError();
    // In sight: within the nearest ancestor that clips what it holds (a scrolled area).
    const RECT* sight = nullptr;
    for (PumpObject* a = object->parent; a && !sight; a = a->parent)
        if (a->attributes->flags & PUMP_ATTR_CLIPPED) sight = &a->attributes->rect;
    BOOL ok = TRUE;
    for (PumpObject* block = object; block; block = block->next) {
        if (!RowsWaitForPaint(block) || PumpIsObjectRemoved(block)) continue;
        RECT overlap;
        if (block != object && (!sight || !IntersectRect(&overlap, &block->attributes->rect, sight))) continue;
        // Once, whatever comes of it: a failure is reported by the paint, not tried on every one.
        block->paint = nullptr;
        block->attributes->rect = MadeRect(block);
        if (!RenderBuildChildren(window, block)) ok = FALSE;
    }
    if (reading) BackTableEndRead(table);
    if (held) PumpReleaseSharedDC(window);
    return ok;
}

int RenderRelayoutChildren(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    try {
        if (RowsWaitForPaint(object)) {
            attr->rect = MadeRect(object);
            return MeasureRows(window, object) ? PUMP_HANDLED : PUMP_FAIL;
        }
        RenderLayoutState state;
        RenderLayoutBegin(&state, &attr->rect);
        for (const ElementTemplate* row = BlockRows(attr); row && row->fieldId != -1; ++row) {
            if (row->kind == ELEM_KIND_PLACEHOLDER) continue;
            PumpObject* child = PumpGetChildObjectFromID(window, object, row->attributes.id);
            if (!child) continue;
            struct PumpObjectAttributes* a = child->attributes;
            if (SizeFromContent(row)) a->flags |= ELEM_ATTR_MEASURE_REQUEST;
            if (!RenderPlaceElement(window, nullptr, row, &state, a, 0)) return PUMP_FAIL;
            PumpMsg measure = PumpMsg();
            if (PumpEventCountedRaise(window, PUMP_MSG_MEASURE, 0, 0, child, &measure) == PUMP_FAIL) return PUMP_FAIL;
            if (!SettleChild(window, row, &state, child, 1)) return PUMP_FAIL;
        }
        FinishBlock(attr, state);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int RenderTextElementPaint(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    try {
        if (!MeasureObject(msg->window, object)) return PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (row && (row->kind == ELEM_KIND_OBJECT_BITMAP || row->kind == ELEM_KIND_RICH_TEXT)) return PUMP_CONTINUE;
    return PUMP_HANDLED;
}

int RenderReleaseRow(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    BackRecord entry = (BackRecord)attr->entry;
    attr->entry = 0;
    if (!entry || (attr->flags & ELEM_ATTR_BORROWED_ROW)) return PUMP_CONTINUE;
    try {
        BackRecClose(entry, 0);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}
