// Keyboard focus moves on the pages of a section shown as a list: the first and last objects of
// either page, the object across the spine, and the next or previous object of the move's own
// page, going round that page when a move asks to.
#include "list_view.h"

#include "app_data.h"
#include "framework/section_instance.h"
#include "pump_msgs.h"
#include "util_error.h"

namespace {

bool Focusable(PumpObject* o) {
    const struct PumpObjectAttributes* a = o->attributes;
    return (a->flags & PUMP_ATTR_FOCUSABLE) && a->rect.right > a->rect.left && a->rect.bottom > a->rect.top &&
           !PumpIsObjectRemoved(o);
}

PumpObject* FirstChild(PumpObject* o, bool forward) { return forward ? o->firstChild : o->lastChild; }
PumpObject* Sibling(PumpObject* o, bool forward) { return forward ? o->next : o->prev; }

// Depth first from `at` within `page`: each object before its children, children first to
// last (forward) or last to first (backward); `at` itself is tested only when `withStart`.
// The first focusable object other than `skip`.
PumpObject* Search(PumpObject* page, PumpObject* at, bool forward, bool withStart, PumpObject* skip) {
    PumpObject* o = at;
    bool test = withStart;
    while (o) {
        if (test && o != skip && Focusable(o)) return o;
        test = true;
        if (PumpObject* child = FirstChild(o, forward)) {
            o = child;
            continue;
        }
        // Up to the nearest object with a following (or preceding) sibling, inside the page.
        while (o && o != page && !Sibling(o, forward)) o = o->parent;
        if (!o || o == page) return nullptr;
        o = Sibling(o, forward);
    }
    return nullptr;
}

// The first (forward) or last (backward) focusable object of the page.
PumpObject* EndOf(PumpObject* page, bool forward) {
    PumpObject* start = page ? FirstChild(page, forward) : nullptr;
    return start ? Search(page, start, forward, true, nullptr) : nullptr;
}

// The next (or previous) focusable object after the start on its page; when none, the page
// gone round from its first (or last) child (wrap), or none.
PumpObject* Step(PumpObject* page, PumpObject* from, bool forward, bool wrap) {
    if (PumpObject* found = Search(page, from, forward, false, from)) return found;
    if (!wrap) return nullptr;
    PumpObject* start = FirstChild(page, forward);
    return start ? Search(page, start, forward, true, from) : nullptr;
}

}  // namespace

BOOL AddrPageFocusTarget(HWND window, SectionInstance* section, PumpObject* from, int code, POINT pt,
                         PumpObject** found) {
    *found = nullptr;
    PumpObject* left = PumpGetObjectFromID(window, LISTVIEW_LEFT_PAGE_ID);
    PumpObject* right = PumpGetObjectFromID(window, LISTVIEW_RIGHT_PAGE_ID);
    PumpObject* own = nullptr;
    for (PumpObject* o = from; o && !own; o = o->parent)
        if (o == left || o == right) own = o;
    if (!own || code < 0 || code > 14) {
        UtilRaiseError(1, "AddrPageFocusMove");
        return FALSE;
    }
    const AppData* app = AppGetData(window);
    const bool leftShows = app && section && app->LeftSection == section && left;
    const bool rightShows = app && section && app->RightSection == section && right;
    const bool onRight = own == right;
    switch (code) {
    case 0:
    case 8:
        if (leftShows) *found = EndOf(left, true);
        if (!*found) *found = EndOf(right, true);
        break;
    case 1:
    case 9:
        if (rightShows) *found = EndOf(right, false);
        if (!*found) *found = EndOf(left, false);
        break;
    case 2:
    case 3: {
        PumpObject* to = code == 2 ? left : right;
        const bool shows = code == 2 ? onRight && leftShows : !onRight && rightShows;
        *found = from;
        if (shows) {
            const RECT& r = to->attributes->rect;
            if (PumpObject* nearest = PumpFindObjectAt(window, to, pt.x - r.left, pt.y - r.top, 1, PUMP_ATTR_FOCUSABLE))
                *found = nearest;
        }
        break;
    }
    case 4:
    case 7: *found = Step(own, from, false, false); break;
    case 5:
    case 6: *found = Step(own, from, true, false); break;
    case 10:
        *found = Step(own, from, false, true);
        if (!*found && onRight && leftShows) *found = EndOf(left, false);
        break;
    case 11:
        *found = Step(own, from, true, true);
        if (!*found && !onRight && rightShows) *found = EndOf(right, true);
        break;
    default: break;  // 12 to 14 leave the answer to others
    }
    // A move without wrap that finds nothing stays.
    if (!*found && code >= 4 && code <= 7) *found = from;
    return TRUE;
}

int AddrPageFocusMove(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (msg->result) return PUMP_CONTINUE;
    try {
        PumpObject* found = nullptr;
        if (!AddrPageFocusTarget(msg->window, (SectionInstance*)attr->kindData[0], object, (int)msg->wParam, msg->pt,
                                 &found))
            return PUMP_FAIL;
        if (!found) return PUMP_CONTINUE;  // the book's page asked next (a turn)
        msg->result = (LRESULT)found;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

PumpObject* AddrPageFirstFocusable(HWND window, UINT id) {
    return EndOf(PumpGetObjectFromID(window, id), true);
}

int AddrPageFocusFirst(PumpMsg* msg, uintptr_t* data) {
    if (msg->result) return PUMP_CONTINUE;
    PumpObject* found = AddrPageFirstFocusable(msg->window, (UINT)data[1]);
    if (!found) return PUMP_CONTINUE;
    msg->result = (LRESULT)found;
    return PUMP_HANDLED;
}
