// Keyboard focus on the Anniversary's pages: Home and End over the spread, Left and Right
// across the spine, Up and Down through the entries and names of the months (or the entries
// and headings of the lists), and Tab and Shift+Tab from one month's name or one group's
// heading to the next.
#include <vector>

#include "ann_private.h"
#include "app_data.h"

namespace {

const UINT kLeftArea = 0x80000222u;
const UINT kRightArea = 0x80000223u;

enum Only { kAny, kHeadings, kOthers };

bool Selectable(PumpObject* o) {
    const struct PumpObjectAttributes* a = o->attributes;
    return (a->flags & PUMP_ATTR_FOCUSABLE) && a->rect.right > a->rect.left && a->rect.bottom > a->rect.top &&
           !PumpIsObjectRemoved(o);
}

bool IsHeading(PumpObject* o) {
    const UINT type = o->attributes->type;
    return type == ANN_CLASS_HEADER || type == ANN_CLASS_LIST_HEADING;
}

bool Wanted(PumpObject* o, Only only) {
    if (!Selectable(o)) return false;
    if (only == kHeadings) return IsHeading(o);
    if (only == kOthers) return !IsHeading(o);
    return true;
}

void Flatten(PumpObject* under, std::vector<PumpObject*>* out) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (PumpIsObjectRemoved(c)) continue;
        out->push_back(c);
        Flatten(c, out);
    }
}

// Every candidate of the areas given, in tree order.
std::vector<PumpObject*> Candidates(std::initializer_list<PumpObject*> areas, Only only) {
    std::vector<PumpObject*> all, out;
    for (PumpObject* area : areas) Flatten(area, &all);
    for (PumpObject* o : all)
        if (Wanted(o, only)) out.push_back(o);
    return out;
}

PumpObject* FirstOf(const std::vector<PumpObject*>& list) { return list.empty() ? nullptr : list.front(); }
PumpObject* LastOf(const std::vector<PumpObject*>& list) { return list.empty() ? nullptr : list.back(); }

// The candidate after (or before) the object in tree order.
PumpObject* Step(std::initializer_list<PumpObject*> areas, PumpObject* from, bool forward, Only only) {
    std::vector<PumpObject*> all;
    for (PumpObject* area : areas) Flatten(area, &all);
    int at = -1;
    for (int i = 0; i < (int)all.size(); ++i)
        if (all[(size_t)i] == from) at = i;
    if (at < 0) return nullptr;
    if (forward) {
        for (size_t i = (size_t)at + 1; i < all.size(); ++i)
            if (Wanted(all[i], only)) return all[i];
    } else {
        for (int i = at - 1; i >= 0; --i)
            if (Wanted(all[(size_t)i], only)) return all[(size_t)i];
    }
    return nullptr;
}

bool Within(PumpObject* object, PumpObject* area) {
    for (PumpObject* o = object; o; o = o->parent)
        if (o == area) return true;
    return false;
}

// The object at the same place on the other page, or none.
PumpObject* Across(HWND window, PumpObject* from, PumpObject* fromArea, PumpObject* toArea) {
    const RECT& f = fromArea->attributes->rect;
    const RECT& t = toArea->attributes->rect;
    const RECT& r = from->attributes->rect;
    return PumpFindObjectAt(window, toArea, t.left + (r.left - f.left) + 1, t.top + (r.top - f.top) + 1, 1,
                            PUMP_ATTR_FOCUSABLE);
}

}  // namespace

PumpObject* AnnNavigate(HWND window, PumpObject* object, int code, bool listView) {
    PumpObject* left = PumpGetObjectFromID(window, kLeftArea);
    PumpObject* right = PumpGetObjectFromID(window, kRightArea);
    const bool onRight = right && Within(object, right);
    PumpObject* own = onRight ? right : left;
    PumpObject* found = object;
    switch (code) {
    case 0: found = FirstOf(Candidates({left, right}, kAny)); break;
    case 1: found = LastOf(Candidates({left, right}, listView ? kOthers : kAny)); break;
    case 2:
        if (onRight && left) found = Across(window, object, right, left);
        break;
    case 3:
        if (!onRight && right && left) found = Across(window, object, left, right);
        break;
    case 4:
        found = Step({own}, object, false, kAny);
        if (!found && listView && onRight) found = LastOf(Candidates({left}, kOthers));
        break;
    case 5:
        found = Step({own}, object, true, kAny);
        if (!found && listView && !onRight) found = FirstOf(Candidates({right}, kOthers));
        break;
    case 6: found = listView ? Step({own}, object, true, kAny) : Step({left, right}, object, true, kAny); break;
    case 7: found = listView ? Step({own}, object, false, kAny) : Step({left, right}, object, false, kAny); break;
    case 8: found = FirstOf(Candidates({left, right}, listView ? kHeadings : kAny)); break;
    case 9: found = LastOf(Candidates({left, right}, kHeadings)); break;
    case 10: found = Step({left, right}, object, false, kHeadings); break;
    case 11: found = Step({left, right}, object, true, kHeadings); break;
    case 12:
    case 13:
    case 14: break;
    default: UtilRaiseError(1, "AnnNavigate"); return (PumpObject*)-1;
    }
    // No object that way: the focus stays.
    return found ? found : object;
}

int AnnOnNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    AnnSectionState* state = AnnGetState((SectionInstance*)attr->selectionValue);
    if (!state) return PUMP_CONTINUE;
    try {
        const bool listView = state->view == ANN_VIEW_ZODIAC || state->view == ANN_VIEW_CATEGORY;
        PumpObject* found = AnnNavigate(msg->window, object, (int)msg->wParam, listView);
        if (found == (PumpObject*)-1) return PUMP_FAIL;
        msg->result = (LRESULT)found;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
