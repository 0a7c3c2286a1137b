// Keyboard focus moves between the rows and headings of the To Do pages: up and down in
// tree order across task groups, Home and End, across the spine with Left and Right, and
// on from the left page to the right one with Tab.
#include "pages_private.h"

#include <vector>

#include "app_data.h"
#include "tsutil.h"

namespace {

BOOL g_skipOnce = FALSE;

// An object with an empty rectangle takes no focus. Callers that step pass the object they start
// from as start, so that it cannot be its own answer; null rules nothing out.
bool Focusable(PumpObject* o, PumpObject* start) {
    const struct PumpObjectAttributes* a = o->attributes;
    return o != start && (a->flags & PUMP_ATTR_FOCUSABLE) && a->rect.right > a->rect.left &&
           a->rect.bottom > a->rect.top && !PumpIsObjectRemoved(o);
}

// Every object under the area in tree order (pre-order).
void Flatten(PumpObject* under, std::vector<PumpObject*>* out) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        // Skipping a removed object here also leaves out everything below it, so no caller sees
        // the children of a removed row.
        if (PumpIsObjectRemoved(c)) continue;
        out->push_back(c);
        Flatten(c, out);
    }
}

PumpObject* First(PumpObject* area) {
    std::vector<PumpObject*> all;
    Flatten(area, &all);
    for (PumpObject* o : all)
        if (Focusable(o, nullptr)) return o;
    return nullptr;
}

PumpObject* Last(PumpObject* area) {
    std::vector<PumpObject*> all;
    Flatten(area, &all);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (Focusable(*it, nullptr)) return *it;
    return nullptr;
}

// The next (or previous) focusable object of the same area in tree order.
PumpObject* Step(PumpObject* area, PumpObject* from, bool forward) {
    std::vector<PumpObject*> all;
    Flatten(area, &all);
    // Stays -1 when the object is not in the flattened area, which includes one that is removed or
    // lies under a removed one; there is then no neighbour to name.
    int at = -1;
    for (int i = 0; i < (int)all.size(); ++i)
        if (all[(size_t)i] == from) at = i;
    if (at < 0) return nullptr;
    if (forward) {
        for (size_t i = (size_t)at + 1; i < all.size(); ++i)
            if (Focusable(all[i], from)) return all[i];
    } else {
        // The index is signed so that the count down can pass 0 and end; from the first object the
        // loop does not run at all.
        for (int i = at - 1; i >= 0; --i)
            if (Focusable(all[(size_t)i], from)) return all[(size_t)i];
    }
    return nullptr;
}

PumpObject* AreaOf(HWND window, PumpObject* object, bool* right) {
    PumpObject* left = PumpGetObjectFromID(window, TODO_ID_LEFT_AREA);
    PumpObject* rightArea = PumpGetObjectFromID(window, TODO_ID_RIGHT_AREA);
    // The walk starts at the object itself, so an area counts as its own area. On a null return
    // *right is left untouched.
    for (PumpObject* o = object; o; o = o->parent) {
        if (o == left) {
            *right = false;
            return o;
        }
        if (o == rightArea) {
            *right = true;
            return o;
        }
    }
    return nullptr;
}

// The object of the other area nearest to the same place relative to its area.
PumpObject* Across(HWND window, PumpObject* from, PumpObject* fromArea, PumpObject* toArea) {
    const RECT& f = fromArea->attributes->rect;
    const RECT& t = toArea->attributes->rect;
    const RECT& r = from->attributes->rect;
    // With areas at left 10 and 400, a row at left 30 gives x = 400 + 20 + 1 = 421. The extra 1
    // moves the point off the edge into the object.
    int x = t.left + (r.left - f.left) + 1, y = t.top + (r.top - f.top) + 1;
    PumpObject* hit = PumpFindObjectAt(window, toArea, x, y, 1, PUMP_ATTR_FOCUSABLE);
    return hit ? hit : First(toArea);
}

}  // namespace

BOOL TodoGetSkipOnce(void) { return g_skipOnce; }
void TodoSetSkipOnce(BOOL on) { g_skipOnce = on; }

int TodoFocusNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    try {
        AppData* app = AppGetData(window);
        auto* section = (SectionInstance*)attr->selectionValue;
        bool right = false;
        PumpObject* area = AreaOf(window, object, &right);
        if (!area || !app) {
            UtilRaiseError(1, "The To Do row stands on no page area.");
            return PUMP_FAIL;
        }
        PumpObject* leftArea = PumpGetObjectFromID(window, TODO_ID_LEFT_AREA);
        PumpObject* rightArea = PumpGetObjectFromID(window, TODO_ID_RIGHT_AREA);
        // A page mode of 2 rules out the left page and 1 the right one; any other value leaves
        // both to the section test.
        const bool leftShows = app->LeftSection == section && app->PageMode != 2;
        const bool rightShows = app->RightSection == section && app->PageMode != 1;
        PumpObject* found = nullptr;
        switch ((int)msg->wParam) {
        case 0:
        case 8:
            if (leftShows) found = First(leftArea);
            if (!found) found = First(rightArea);
            break;
        case 1:
        case 9:
            if (rightShows) found = Last(rightArea);
            if (!found) found = Last(leftArea);
            break;
        // With no page to cross to, the object itself is the answer, so the focus stays where it
        // is instead of becoming null.
        case 2: found = right && leftShows && leftArea ? Across(window, object, area, leftArea) : object; break;
        case 3: found = !right && rightShows && rightArea ? Across(window, object, area, rightArea) : object; break;
        case 4:
            if (!g_skipOnce) found = Step(area, object, false);
            g_skipOnce = FALSE;
            break;
        case 5: found = Step(area, object, true); break;
        // Codes 10 and 11 step like 4 and 5, but at the end of one page they go on to the near end
        // of the other when it shows this section.
        case 10:
            found = Step(area, object, false);
            if (!found && right && leftShows) found = Last(leftArea);
            break;
        case 11:
            found = Step(area, object, true);
            if (!found && !right && rightShows) found = First(rightArea);
            break;
        case 12: {
            // After a removal: back to the nearest group heading.
            PumpObject* o = Step(area, object, false);
            while (o && !(o->attributes->flags & PUMP_ATTR_KEY_FOCUS)) o = Step(area, o, false);
            found = o;
            // The next code 4 is swallowed, so it does not move on from the heading chosen here.
            g_skipOnce = TRUE;
            break;
        }
        case 13:
        case 14: break;
        default: UtilRaiseError(86, "TodoFocusNavigate"); return PUMP_FAIL;
        }
        msg->result = (LRESULT)found;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
