// Keyboard moves on time-grid pages: the answers of the heading buttons, column headings,
// time slots, appointments and show-through band items to the book's navigation question.
// A direction they do not know answers 0 without an error: the book then stops the move.
#include "cal_grid.h"

#include "app_data.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/pages/cal_pages.h"
#include "tsutil.h"

namespace {

// What every handler knows of the object it answers for.
struct Place {
    HWND window;
    PumpObject* object;
    // Holds a valid side after PlaceOf: an object that belongs to neither page is treated as being
    // on the left one.
    int side;
    int other;
    // The object's own view, or the view of its side when it has none itself.
    CalDayViewState* view;
    bool weekGrid;    // format 5: column headings lead the page
    bool bandsAbove;  // the show-through bands stand above the grid
};

// Gathers the facts all five handlers choose by, each with fallbacks, because headings and buttons
// may not be tied to a view the way grid objects are.
Place PlaceOf(HWND window, PumpObject* object) {
    Place p = {};
    p.window = window;
    p.object = object;
    p.side = CalGridSideOf(object);
    if (p.side < 0) p.side = CAL_GRID_LEFT;
    p.other = p.side == CAL_GRID_LEFT ? CAL_GRID_RIGHT : CAL_GRID_LEFT;
    p.view = CalViewStateOf(object);
    if (!p.view) p.view = CalGridSideView(window, p.side);
    // Three ways to the calendar, in order: the object itself, the grid of the view found above,
    // and the section kept in the object's selectionValue. If all fail, the page counts as no week
    // grid and its bands as lying below.
    CalendarState* calendar = CalViewCalendarOf(object);
    if (!calendar && p.view && p.view->gridObject) calendar = CalViewCalendarOf(p.view->gridObject);
    if (!calendar) calendar = CalGetState((SectionInstance*)object->attributes->selectionValue);
    p.weekGrid = calendar && CalViewFormatOf(calendar) == CAL_VIEW_WEEK_GRID;
    p.bandsAbove = calendar && calendar->options.showThru[0] != 0;
    return p;
}

PumpObject* LeftButton(const Place& p) { return CalGridHeadingButton(p.window, CAL_GRID_LEFT); }
PumpObject* RightButton(const Place& p) { return CalGridHeadingButton(p.window, CAL_GRID_RIGHT); }
PumpObject* OwnButton(const Place& p) { return CalGridHeadingButton(p.window, p.side); }

// Home: the week view's first column heading, else the left page's heading button.
PumpObject* Home(const Place& p) { return p.weekGrid ? CalGridFirstHeading(p.view) : LeftButton(p); }

// Up from the top of the grid: the week view's heading over the object, else the side's button.
PumpObject* AboveGrid(const Place& p) {
    // A week grid has several columns, so the object's left edge decides which heading stands over
    // it.
    return p.weekGrid ? CalGridHeadingAtX(p.window, p.view, p.object->attributes->rect.left) : OwnButton(p);
}

// Tab out of the grid: in the week view no column heading follows a grid object; elsewhere
// on to the right page's button from the left page.
PumpObject* TabForward(const Place& p) {
    if (p.weekGrid) return nullptr;
    return p.side == CAL_GRID_LEFT ? RightButton(p) : nullptr;
}

// Runs a handler's choice and turns it into the message's answer. Null with known still true is a
// valid outcome: the result stays 0 and the message goes on, so a handler after this one can still
// answer.
template <typename F> int Answer(PumpMsg* msg, PumpObject* object, F choose) {
    // An earlier handler has already named a target, which must not be replaced.
    if (msg->result) return PUMP_CONTINUE;
    try {
        Place p = PlaceOf(msg->window, object);
        bool known = true;
        PumpObject* found = choose(p, (int)msg->wParam, &known);
        // An unknown direction fails the message and leaves its result untouched, unlike a known
        // one that found nothing.
        if (!known) return PUMP_FAIL;
        msg->result = (LRESULT)found;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

}  // namespace

int CalNavHeadingButtonNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    return Answer(msg, object, [](const Place& p, int direction, bool* known) -> PumpObject* {
        switch (direction) {
        case 0:
        case 2:
        case 8:
        case 13: return LeftButton(p);
        case 3:
        case 9: return RightButton(p);
        case 1:
        case 14: return CalGridLastSlot(p.window);
        case 4: return p.object;
        case 5: {
            // The band items come first when they stand between heading and grid. Without bands
            // above, or with none filled, the move lands on the top slot.
            PumpObject* found = p.bandsAbove ? CalGridFirstBandItem(p.view) : nullptr;
            return found ? found : CalGridTopSlot(p.view);
        }
        case 10: {
            PumpObject* b = LeftButton(p);
            // From the right page's button 10 leads to the left one; from the left button itself
            // it gives null, which lets the move leave the headings. Direction 11 mirrors this
            // with the right button.
            return b == p.object ? nullptr : b;
        }
        case 11: {
            PumpObject* b = RightButton(p);
            return b == p.object ? nullptr : b;
        }
        default: *known = false; return nullptr;
        }
    });
}

int CalNavColumnNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    return Answer(msg, object, [](const Place& p, int direction, bool* known) -> PumpObject* {
        switch (direction) {
        case 0:
        case 8:
        case 13: return CalGridFirstHeading(p.view);
        case 2:
        case 10: return CalGridStepHeading(p.view, p.object, FALSE);
        case 3: {
            PumpObject* next = CalGridStepHeading(p.view, p.object, TRUE);
            // Direction 3 stays on the last heading when there is no next one, while 11 gives null
            // there and so leaves the row.
            return next ? next : CalGridLastHeading(p.view);
        }
        case 1:
        case 9:
        case 14: return CalGridLastHeading(p.view);
        case 11: return CalGridStepHeading(p.view, p.object, TRUE);
        case 4: return p.object;
        case 5: {
            // Tries what lies below from the nearest kind on: band item, appointment, top slot. If
            // the view has none of them the heading keeps the focus. Heading buttons, in contrast,
            // pass over the appointments.
            PumpObject* found = p.bandsAbove ? CalGridFirstBandItem(p.view) : nullptr;
            if (!found) found = CalGridFirstItem(p.view);
            if (!found) found = CalGridTopSlot(p.view);
            return found ? found : p.object;
        }
        default: *known = false; return nullptr;
        }
    });
}

int CalNavSlotNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    return Answer(msg, object, [](const Place& p, int direction, bool* known) -> PumpObject* {
        // Sideways moves look for the object nearest to this height, so the focus stays at about
        // the same time of day.
        const int top = p.object->attributes->rect.top;
        switch (direction) {
        case 0:
        case 8:
        case 13: return Home(p);
        case 1:
        case 9:
        case 14: return CalGridLastSlot(p.window);
        case 2: {
            if (p.side == CAL_GRID_LEFT) return p.object;
            // The side is the right one here. An appointment on this page near the slot's height
            // is preferred to the left page's slots.
            PumpObject* found = CalGridNearestItem(p.window, CAL_GRID_RIGHT, top);
            return found ? found : CalGridNearestSlot(p.window, p.other, top);
        }
        case 3: {
            // The own page's appointments come before the other page. From a left slot with an
            // appointment on that page, 3 goes to the appointment, and a second 3, answered by
            // CalNavItemNavigate, goes on to the right page's slot.
            PumpObject* found = CalGridNearestItem(p.window, p.side, top);
            return found ? found : CalGridNearestSlot(p.window, p.other, top);
        }
        case 4: {
            // No slot above means the top of the grid. Bands that stand there are entered at their
            // last item, the one next to the grid; otherwise the move goes on to the heading or
            // button.
            PumpObject* found = CalGridStepSlot(p.view, p.object, FALSE);
            if (!found && p.bandsAbove) found = CalGridLastBandItem(p.view);
            return found ? found : AboveGrid(p);
        }
        case 5: {
            PumpObject* found = CalGridStepSlot(p.view, p.object, TRUE);
            // The counterpart of the step up: bands below the grid are entered at their first
            // item. With nothing below, the slot keeps the focus instead of losing it.
            if (!found && !p.bandsAbove) found = CalGridFirstBandItem(p.view);
            return found ? found : p.object;
        }
        case 10: return p.weekGrid ? nullptr : CalGridFirstHeading(p.view);
        case 11: return TabForward(p);
        default: *known = false; return nullptr;
        }
    });
}

int CalNavItemNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    return Answer(msg, object, [msg](const Place& p, int direction, bool* known) -> PumpObject* {
        const int top = p.object->attributes->rect.top;
        if (direction == 12) {
            // After a removal the move goes on as Up, for the ancestors too.
            direction = 4;
            msg->wParam = 4;
        }
        switch (direction) {
        case 0:
        case 8:
        case 13: return Home(p);
        case 1:
        case 9:
        case 14: return CalGridLastSlot(p.window);
        // Leads back from an appointment to the slots of its own page, at its height.
        case 2: return CalGridNearestSlot(p.window, p.side, top);
        case 3: return p.side == CAL_GRID_LEFT ? CalGridNearestSlot(p.window, CAL_GRID_RIGHT, top) : p.object;
        case 4: {
            // Up and down go from appointment to appointment and skip the slots between them. Past
            // the first or last one the same band and heading rules apply as for slots.
            PumpObject* found = CalGridStepItem(p.view, p.object, FALSE);
            if (!found && p.bandsAbove) found = CalGridLastBandItem(p.view);
            return found ? found : AboveGrid(p);
        }
        case 5: {
            PumpObject* found = CalGridStepItem(p.view, p.object, TRUE);
            if (!found && !p.bandsAbove) found = CalGridFirstBandItem(p.view);
            return found ? found : p.object;
        }
        case 10: return p.weekGrid ? nullptr : OwnButton(p);
        case 11: return TabForward(p);
        default: *known = false; return nullptr;
        }
    });
}

int CalNavBandNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    return Answer(msg, object, [msg](const Place& p, int direction, bool* known) -> PumpObject* {
        const int top = p.object->attributes->rect.top;
        // Same rule as for appointments: the message itself is changed too, so that later handlers
        // also see direction 4.
        if (direction == 12) {
            direction = 4;
            msg->wParam = 4;
        }
        switch (direction) {
        case 0:
        case 8:
        case 13: return Home(p);
        case 1:
        case 9:
        case 14: return CalGridLastSlot(p.window);
        case 2:
        case 3: {
            // True when the direction points at the other page: 2 from the right page or 3 from
            // the left. Otherwise the item itself is the answer. Direction 2 on a left band item
            // therefore stays put, while 3 goes to the nearest band item on the right, or to a
            // slot there if it has none.
            const bool across = direction == 2 ? p.side == CAL_GRID_RIGHT : p.side == CAL_GRID_LEFT;
            PumpObject* found = across ? CalGridNearestBandItem(p.window, p.other, top) : p.object;
            return found ? found : CalGridNearestSlot(p.window, p.other, top);
        }
        case 4: {
            PumpObject* found = CalGridStepBandItem(p.view, p.object, FALSE);
            if (found) return found;
            // Above the first band item lies the heading when the bands are on top. When they are
            // below the grid, the last appointment comes next, then the top slot if the view has
            // no appointments.
            if (p.bandsAbove) return AboveGrid(p);
            found = CalGridLastItem(p.view);
            return found ? found : CalGridTopSlot(p.view);
        }
        case 5: {
            PumpObject* found = CalGridStepBandItem(p.view, p.object, TRUE);
            // Leaving the bands downwards enters the grid just when they stand above it, at its
            // first appointment or else its top slot. Bands below the grid have nothing under
            // them, so the last item keeps the focus.
            if (!found && p.bandsAbove) found = CalGridFirstItem(p.view);
            if (!found && p.bandsAbove) found = CalGridTopSlot(p.view);
            return found ? found : p.object;
        }
        case 10: return p.weekGrid ? nullptr : OwnButton(p);
        case 11: return TabForward(p);
        default: *known = false; return nullptr;
        }
    });
}
