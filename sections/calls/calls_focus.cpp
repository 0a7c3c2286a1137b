// Keyboard moves between the calls of the pages: a call's body or its group heading hands on
// the focus to the first or last call of the spread, across the spine, to the call before or
// after it, or from heading to heading.
#include "calls.h"

#include <stdlib.h>

#include <vector>

#include "app_data.h"
#include "framework/section_instance.h"
#include "calls_private.h"
#include "tsutil.h"

namespace {

// Finds the object that takes the keyboard focus next on a two-page spread of calls.
// CallFocusNavigate passes the message's kind and point to CallFocusTarget, which climbs from the
// current object to the list of its page and then searches one or both lists with First, Last,
// Step or Nearest. These work on a flat list that Objects builds afresh for each search, so no
// state is kept between moves. The two ids must match those of the page lists, or the move ends in
// an error.
const UINT kLeftList = 0x80000222;
const UINT kRightList = 0x80000223;

bool Focusable(PumpObject* o) {
    // The flag alone is not enough: an object with an empty rectangle is passed over, so the focus
    // cannot land where nothing has any area.
    const struct PumpObjectAttributes* a = o->attributes;
    return (a->flags & PUMP_ATTR_FOCUSABLE) && a->rect.right > a->rect.left && a->rect.bottom > a->rect.top &&
           !PumpIsObjectRemoved(o);
}

bool IsHeading(PumpObject* o) { return o->attributes->type == CALL_CLASS_HEADING; }

// The focusable objects under a page's list, in tree order.
void Collect(PumpObject* under, std::vector<PumpObject*>* out) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        // Skipping here, before the recursion, drops everything beneath a removed object as well.
        if (PumpIsObjectRemoved(c)) continue;
        // A parent goes in ahead of its children, and children are searched even when the parent
        // cannot take the focus.
        if (Focusable(c)) out->push_back(c);
        Collect(c, out);
    }
}

std::vector<PumpObject*> Objects(PumpObject* list) {
    std::vector<PumpObject*> all;
    Collect(list, &all);
    return all;
}

typedef bool (*Wanted)(PumpObject* o);
bool Any(PumpObject*) { return true; }
bool Heading(PumpObject* o) { return IsHeading(o); }
bool NotHeading(PumpObject* o) { return !IsHeading(o); }

PumpObject* First(PumpObject* list, Wanted wanted) {
    for (PumpObject* o : Objects(list))
        if (wanted(o)) return o;
    return nullptr;
}

PumpObject* Last(PumpObject* list, Wanted wanted) {
    const std::vector<PumpObject*> all = Objects(list);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (wanted(*it)) return *it;
    return nullptr;
}

// The wanted object before or after the start on its page's list.
PumpObject* Step(PumpObject* list, PumpObject* from, bool forward, Wanted wanted) {
    const std::vector<PumpObject*> all = Objects(list);
    // Stays -1 when the start is removed or cannot take the focus; Step then finds nothing.
    int at = -1;
    for (int i = 0; i < (int)all.size(); ++i)
        if (all[(size_t)i] == from) at = i;
    if (at < 0) return nullptr;
    if (forward) {
        for (size_t i = (size_t)at + 1; i < all.size(); ++i)
            if (wanted(all[i])) return all[i];
    } else {
        for (int i = at - 1; i >= 0; --i)
            if (wanted(all[(size_t)i])) return all[(size_t)i];
    }
    return nullptr;
}

// The object of the other page's list nearest in height to the event's point (the point
// lies on this page, across the spine).
PumpObject* Nearest(PumpObject* list, POINT pt) {
    PumpObject* best = nullptr;
    long distance = 0;
    for (PumpObject* o : Objects(list)) {
        const RECT& r = o->attributes->rect;
        // Measures to the middle of the object: for one from 100 to 140 the middle is 120, so a
        // point at 110 is 10 away. On a tie the earlier object stays, as only a smaller distance
        // replaces it.
        const long d = labs(pt.y - (r.top + (r.bottom - r.top) / 2));
        if (!best || d < distance) {
            best = o;
            distance = d;
        }
    }
    return best;
}

}  // namespace

PumpObject* CallFocusTarget(HWND window, PumpObject* object, int kind, POINT pt, SectionInstance* section) {
    AppData* app = AppGetData(window);
    PumpObject* left = PumpGetObjectFromID(window, kLeftList);
    PumpObject* right = PumpGetObjectFromID(window, kRightList);
    PumpObject* list = nullptr;
    // Starts at the object itself and ends at the root; a page list that was not found is null and
    // so matches nothing.
    for (PumpObject* o = object; o && !list; o = o->parent)
        if (o == left || o == right) list = o;
    if (!list || !app) {
        UtilRaiseError(1, "The call stands on no page.");
        return nullptr;
    }
    const bool onRight = list == right;
    const bool leftShows = app->LeftSection == section && app->PageMode != 2;
    const bool rightShows = app->RightSection == section && app->PageMode != 1;
    PumpObject* found = nullptr;
    switch (kind) {
    case 0:
        // The other page is tried when this one does not show the section or holds nothing to
        // focus. First and Last accept a null list and return null for it.
        if (leftShows) found = First(left, Any);
        return found ? found : First(right, Any);
    case 1:
        if (rightShows) found = Last(right, Any);
        return found ? found : Last(left, Any);
    case 2:
        if (onRight && leftShows) found = Nearest(left, pt);
        return found ? found : object;
    case 3:
        if (!onRight && rightShows) found = Nearest(right, pt);
        return found ? found : object;
    case 4:
    case 5:
        // Stays within the page: at either end the focus remains on the object it came from.
        found = Step(list, object, kind == 5, Any);
        return found ? found : object;
    case 10:
        found = Step(list, object, false, Heading);
        // Going back from the top heading of the right page leads to the last heading of the left
        // one; kind 11 mirrors this.
        if (!found && onRight && leftShows) found = Last(left, Heading);
        return found ? found : object;
    case 11:
        found = Step(list, object, true, Heading);
        if (!found && !onRight && rightShows) found = First(right, Heading);
        return found ? found : object;
    case 12:
        // Unlike kind 10, this neither crosses the spine nor falls back to the object, so null
        // comes back when no heading precedes it.
        return Step(list, object, false, Heading);
    case 13:
        if (leftShows) found = First(left, NotHeading);
        return found ? found : First(right, NotHeading);
    case 14:
        if (rightShows) found = Last(right, NotHeading);
        return found ? found : Last(left, NotHeading);
    default: return nullptr;  // no change
    }
}

int CallFocusNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    auto* section = (SectionInstance*)attr->selectionValue;
    try {
        PumpObject* found = CallFocusTarget(msg->window, object, (int)msg->wParam, msg->pt, section);
        // Null can mean either no change or a failure; the pending error tells them apart.
        if (!found && UtilIsErrorPending()) return PUMP_FAIL;
        if (found) msg->result = (LRESULT)found;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
