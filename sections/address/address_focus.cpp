// Keyboard moves between the objects of the Address cards: a card hands the focus on to the
// first or last object of the spread, across the spine, to the object before or after it
// (round into the neighbouring cards when asked), and a list item moves within its list,
// which scrolls to keep the focused item in sight.
#include "address_handlers.h"

#include <stdlib.h>

#include "address_cards.h"
#include "app_data.h"
#include "book/book_handlers.h"
#include "book/page_elements.h"
#include "section_instance.h"

namespace {

// Finds where the focus goes for a numbered move, 0 to 14, from an object on a card.
// AddrCardFocusTarget finds the object's page and card, then walks the object tree in order or,
// across the spine, looks for the nearest height; AddrCardNavigate returns the answer in
// msg->result. AddrListItemNavigate answers first for moves inside a list group and leaves the
// rest to the card. Neither sets the focus; AddrListItemClick does, and AddrListItemFocused
// scrolls an item into its list's box.
const int kLastKind = 14;
const int kAimHigher = 20;  // the one-card view aims across the spine this much higher

// An object with an empty rectangle is refused even if its flag allows the focus.
bool Focusable(PumpObject* o) {
    const struct PumpObjectAttributes* a = o->attributes;
    return (a->flags & PUMP_ATTR_FOCUSABLE) && a->rect.right > a->rect.left && a->rect.bottom > a->rect.top &&
           !PumpIsObjectRemoved(o);
}

// The first focusable object of the subtree, the root tested before its children; children
// first to last (forward) or last to first (backward). The start itself never answers.
PumpObject* InTree(PumpObject* root, bool forward, PumpObject* start) {
    // A removed object hides its whole subtree from the search.
    if (!root || PumpIsObjectRemoved(root)) return nullptr;
    // The start is passed over but its children are still searched, so a move can go from an
    // object to one inside it.
    if (root != start && Focusable(root)) return root;
    for (PumpObject* c = forward ? root->firstChild : root->lastChild; c; c = forward ? c->next : c->prev)
        if (PumpObject* found = InTree(c, forward, start)) return found;
    return nullptr;
}

// The siblings after (or before) the object, each with its subtree.
PumpObject* InSiblings(PumpObject* from, bool forward, PumpObject* start) {
    for (PumpObject* s = forward ? from->next : from->prev; s; s = forward ? s->next : s->prev)
        if (PumpObject* found = InTree(s, forward, start)) return found;
    return nullptr;
}

// The object itself counts, so a card is its own card.
PumpObject* CardOf(PumpObject* o) {
    for (; o; o = o->parent)
        if (o->attributes->type == ADDR_TYPE_CARD) return o;
    return nullptr;
}

// From the start: its subtree, then its following (preceding) siblings; with wrap, then the
// cards after (before) its card.
PumpObject* Search(PumpObject* start, bool forward, bool wrap) {
    if (PumpObject* found = InTree(start, forward, start)) return found;
    if (PumpObject* found = InSiblings(start, forward, start)) return found;
    if (!wrap) return nullptr;
    PumpObject* card = CardOf(start);
    // When the start is the card itself, its siblings were already searched above.
    return card && card != start ? InSiblings(card, forward, start) : nullptr;
}

// Begins at the children, so the page itself is never the answer.
PumpObject* FirstOf(PumpObject* page) {
    if (!page) return nullptr;
    for (PumpObject* c = page->firstChild; c; c = c->next)
        if (PumpObject* found = InTree(c, true, nullptr)) return found;
    return nullptr;
}

// Takes the last child first, but each subtree's root is still tested before its children: a
// focusable card wins over the last object inside it.
PumpObject* LastOf(PumpObject* page) {
    if (!page) return nullptr;
    for (PumpObject* c = page->lastChild; c; c = c->prev)
        if (PumpObject* found = InTree(c, false, nullptr)) return found;
    return nullptr;
}

// The focusable object of the page nearest in height to the point.
PumpObject* Nearest(PumpObject* page, POINT pt) {
    PumpObject* best = nullptr;
    long distance = 0;
    struct Walk {
        static void Visit(PumpObject* o, POINT pt, PumpObject** best, long* distance) {
            for (PumpObject* c = o->firstChild; c; c = c->next) {
                if (PumpIsObjectRemoved(c)) continue;
                if (Focusable(c)) {
                    const RECT& r = c->attributes->rect;
                    // Measured to the middle of the object: with top 100 and bottom 140 the middle
                    // is 120, and a point at 150 is 30 away. The horizontal place does not count.
                    const long d = labs(pt.y - (r.top + (r.bottom - r.top) / 2));
                    // The distance starts at 0, so the first candidate is taken by the null test.
                    // After that only a smaller distance wins, and of equals the first in tree
                    // order stays.
                    if (!*best || d < *distance) {
                        *best = c;
                        *distance = d;
                    }
                }
                Visit(c, pt, best, distance);
            }
        }
    };
    if (page) Walk::Visit(page, pt, &best, &distance);
    return best;
}

// Whether the section's pages show on a side; without the book's data, whether the side has
// anything to show.
bool Shows(HWND window, SectionInstance* section, PumpObject* page, bool right) {
    AppData* app = AppGetData(window);
    if (!app) return page && page->firstChild;
    // PageMode 1 rules out the right side and 2 the left, even when the section stands there.
    if (right) return app->RightSection == section && app->PageMode != 1;
    return app->LeftSection == section && app->PageMode != 2;
}

}  // namespace

// Gives the object to focus, or null. Null with an error pending is a failure; null alone means no
// change. Moves that find nothing better mostly answer the object itself, so the focus stays put.
PumpObject* AddrCardFocusTarget(HWND window, PumpObject* object, int kind, POINT pt) {
    if (kind < 0 || kind > kLastKind) {
        UtilRaiseError(1, "AddrCardNavigate: unexpected kind of move");
        return nullptr;
    }
    PumpObject* left = PumpGetObjectFromID(window, ADDR_ID_LEFT_PAGE);
    PumpObject* right = PumpGetObjectFromID(window, ADDR_ID_RIGHT_PAGE);
    PumpObject* page = nullptr;
    // Climbs from the object until it meets one of the two page objects.
    for (PumpObject* o = object; o && !page; o = o->parent)
        if (o == left || o == right) page = o;
    if (!page) {
        UtilRaiseError(1, "The card stands on no page.");
        return nullptr;
    }
    PumpObject* card = CardOf(object);
    auto* view = card ? (AddrViewState*)card->attributes->keyData : nullptr;
    SectionInstance* section = view ? view->owner : nullptr;
    const bool onRight = page == right;
    const bool leftShows = Shows(window, section, left, false);
    const bool rightShows = Shows(window, section, right, true);
    PumpObject* found = nullptr;
    switch (kind) {
    case 0:
    case 8:
        if (leftShows) found = FirstOf(left);
        // If the preferred side does not show or has nothing to focus, the other page is tried.
        return found ? found : FirstOf(right);
    case 1:
    case 9:
        if (rightShows) found = LastOf(right);
        return found ? found : LastOf(left);
    case 2:
        // Crossing to the left works only from the right page; from the left one the object keeps
        // the focus.
        if (onRight && leftShows) found = Nearest(left, pt);
        return found ? found : object;
    case 3:
        if (!onRight && rightShows) {
            // A smaller y is higher up, so 150 becomes 130. The point is a copy, and the caller's
            // is not changed.
            if (view && view->options.viewMode == 0) pt.y -= kAimHigher;
            found = Nearest(right, pt);
        }
        return found ? found : object;
    case 4:
    case 7:
        found = Search(object, false, false);
        return found ? found : object;
    case 5:
    case 6:
        found = Search(object, true, false);
        return found ? found : object;
    case 10:
        found = Search(object, false, true);
        // Going back past the first card of the right page continues at the end of the left one;
        // kind 11 mirrors this going forward.
        if (!found && onRight) found = LastOf(left);
        return found ? found : object;
    case 11:
        found = Search(object, true, true);
        if (!found && !onRight) found = FirstOf(right);
        return found ? found : object;
    default: return nullptr;  // 12 to 14: no change
    }
}

int AddrCardNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    try {
        PumpObject* found = AddrCardFocusTarget(msg->window, object, (int)msg->wParam, msg->pt);
        // Tells a failed search from a move without a target; in the latter case msg->result keeps
        // what it held.
        if (!found && UtilIsErrorPending()) return PUMP_FAIL;
        if (found) msg->result = (LRESULT)found;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// ---- list items

namespace {

PumpObject* GroupOf(PumpObject* item) {
    for (PumpObject* o = item->parent; o; o = o->parent)
        if (o->attributes->type == ADDR_TYPE_LIST_GROUP) return o;
    return nullptr;
}

// The item before (after) this one in its group that can take the focus.
PumpObject* StepItem(PumpObject* item, bool forward) {
    PumpObject* group = GroupOf(item);
    if (!group) return nullptr;
    PumpObject* previous = nullptr;
    bool passed = false;
    struct Walk {
        static bool Visit(PumpObject* o, PumpObject* item, bool forward, bool* passed, PumpObject** previous,
                          PumpObject** found) {
            for (PumpObject* c = o->firstChild; c; c = c->next) {
                if (PumpIsObjectRemoved(c)) continue;
                // Tested before Focusable, so the start is recognised even if it cannot take the
                // focus itself.
                if (c == item) {
                    if (!forward) {
                        *found = *previous;
                        return true;
                    }
                    *passed = true;
                } else if (c->attributes->type == ADDR_TYPE_LIST_ITEM && Focusable(c)) {
                    if (forward && *passed) {
                        *found = c;
                        return true;
                    }
                    *previous = c;
                }
                // A true result ends the walk at every level, so later items cannot replace the
                // answer.
                if (Visit(c, item, forward, passed, previous, found)) return true;
            }
            return false;
        }
    };
    PumpObject* found = nullptr;
    Walk::Visit(group, item, forward, &passed, &previous, &found);
    return found;
}

PumpObject* ListOf(PumpObject* item) {
    for (PumpObject* o = item->parent; o; o = o->parent)
        if (o->attributes->type == BOOK_CLASS_OVERFLOW_AREA) return o;
    return nullptr;
}

}  // namespace

int AddrListItemNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    if (msg->result) return PUMP_CONTINUE;  // answered already
    const int kind = (int)msg->wParam;
    PumpObject* found = nullptr;
    switch (kind) {
    // The item answers itself, which keeps the focus where it is.
    case 3: found = object; break;
    case 4:
    case 7:
    case 10:
        found = StepItem(object, false);
        // At the end of the group the focus stays on the item and does not leave the list.
        if (!found) found = object;
        break;
    case 5:
    case 6:
    case 11:
        found = StepItem(object, true);
        if (!found) found = object;
        break;
    default:
        // Kinds 0, 1, 2, 8, 9 and 12 to 14 are valid but not handled here. A number outside the
        // range is an error, caught on the spot so that the handler returns a failure.
        if (kind < 0 || kind > kLastKind) {
            try {
                UtilRaiseError(86, "AddrListItemNavigate");
            } catch (CTesException*) {
            }
            return PUMP_FAIL;
        }
        return PUMP_CONTINUE;  // the card's to answer
    }
    msg->result = (LRESULT)found;
    return PUMP_CONTINUE;
}

int AddrListItemClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    try {
        return PumpSetFocusObject(msg->window, object) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Scrolls only when the item sticks out of the list's box; an item outside any overflow area needs
// nothing.
int AddrListItemFocused(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    PumpObject* list = ListOf(object);
    if (!list) return PUMP_CONTINUE;
    const RECT& box = list->attributes->rect;
    const RECT& item = attr->rect;
    int distance = 0;
    // Positive scrolls down, negative up. In a box from 100 to 200, an item from 190 to 215 gives
    // 15 and one from 80 to 105 gives -20. An item that sticks out at both ends is aligned by its
    // bottom.
    if (item.bottom > box.bottom) distance = item.bottom - box.bottom;
    else if (item.top < box.top) distance = item.top - box.top;
    if (!distance) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        auto* pair = (OverflowPair*)list->attributes->kindData[2];
        auto* state = pair && pair->scroller ? (ScrollState*)pair->scroller->attributes->kindData[2] : nullptr;
        // A list without a scroller or scroll state is left as it is.
        if (!state) return PUMP_CONTINUE;
        // The old position is saved before it changes, and both are set before the scroll event
        // carries the state on.
        state->previous = state->position;
        state->position += distance;
        // Keeps the position in range: at 90 with a maximum of 100, a distance of 15 ends at 100.
        if (state->position < state->minimum) state->position = state->minimum;
        if (state->position > state->maximum) state->position = state->maximum;
        POINT corner = {box.left, box.top};
        PumpMsg scroll = PumpMsg();
        if (!PumpRaiseEventEvent(window, PUMP_MSG_SCROLL_AREA, 0, (LPARAM)state, &corner, &scroll)) return PUMP_FAIL;
        // Comes after the position has settled, since the arrows are updated from the same state.
        BookUpdateScrollArrows(window, state, TRUE);
        msg->result += distance;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
