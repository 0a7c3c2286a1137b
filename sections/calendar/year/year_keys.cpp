// Moving the focus with the keys on a year page: by days, weeks and months over the six
// month blocks of each page, staying put rather than leaving the shown year.
#include "year_private.h"

#include <vector>

#include "sections/calendar/calendar.h"
#include "tsutil.h"

namespace {

enum { STAY = -1 };

// A place on the year pages: a day, or a month's heading (day 0).
struct Place {
    int month;
    int day;
};

int DaysIn(int year, int month) {
    TesDateTime d = {};
    UtilSetDateTime(&d, year, month, 1, 0, 0, 0, 0);
    return UtilDaysInMonth(&d);
}

// The day a number of days away, or month 0 when it leaves the year.
Place Shift(int year, Place from, int days) {
    TesDateTime d = {};
    UtilSetDateTime(&d, year, from.month, from.day, 0, 0, 0, 0);
    UtilAddDays(&d, days);
    if (d.year != year) return {0, 0};
    return {d.month, d.day};
}

// A week at a time until the neighbouring month is crossed too: the month above or below.
Place ByWeeks(int year, Place from, int step) {
    Place at = Shift(year, from, step);
    if (!at.month || at.month == from.month) return at;
    const int neighbour = at.month;
    while (at.month == neighbour) {
        at = Shift(year, at, step);
        if (!at.month) return at;
    }
    return at;
}

Place LastOfPrevious(int year, int month) {
    if (month <= 1) return {0, 0};
    return {month - 1, DaysIn(year, month - 1)};
}

bool OnLeftPage(int month) { return month <= 6; }

// The target of a code on a day or a heading; {0, 0} for none in the shown year.
Place Target(int year, Place from, int code) {
    const bool heading = from.day == 0;
    switch (code) {
    case 0:
    case 8: return {1, 0};
    case 1: return {12, 31};
    case 9: return {12, 0};
    case 4:
        if (heading) return (from.month == 7 || from.month == 8) ? from : LastOfPrevious(year, from.month);
        {
            Place at = ByWeeks(year, from, -7);
            // Up from July or August would reach the left page.
            if (at.month && !OnLeftPage(from.month) && OnLeftPage(at.month)) return from;
            return at;
        }
    case 5:
        if (heading) return {from.month, 1};
        {
            Place at = ByWeeks(year, from, 7);
            if (at.month && OnLeftPage(from.month) && !OnLeftPage(at.month)) return from;
            return at;
        }
    case 6:
        if (heading) return {from.month, 1};
        {
            Place at = Shift(year, from, 1);
            return at.month && at.day == 1 ? Place{at.month, 0} : at;
        }
    case 7:
        if (heading) return LastOfPrevious(year, from.month);
        return from.day == 1 ? Place{from.month, 0} : Shift(year, from, -1);
    case 10:
        if (heading) return from.month > 1 ? Place{from.month - 1, 0} : Place{0, 0};
        return {from.month, 0};
    case 11: return from.month < 12 ? Place{from.month + 1, 0} : Place{0, 0};
    case 13:
    case 14: return from;
    }
    UtilRaiseError(86, "");
    return {STAY, STAY};
}

PumpObject* ObjectAt(HWND window, int year, Place at) {
    if (at.day == 0) {
        PumpObject* block = CalYearFindMonth(window, at.month);
        const TesDateTime* first = block ? (const TesDateTime*)block->attributes->kindWord : nullptr;
        return first && first->year == year ? PumpGetChildObjectFromID(window, block, CAL_YEAR_ID_BASE) : nullptr;
    }
    TesDateTime date = {};
    UtilSetDateTime(&date, year, at.month, at.day, 0, 0, 0, 0);
    return CalYearFindDay(window, &date);
}

void Collect(PumpObject* under, std::vector<PumpObject*>* out) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        const UINT type = c->attributes->type;
        if (type == CAL_YEAR_CLASS_DAY || type == CAL_YEAR_CLASS_MONTH_NAME) out->push_back(c);
        else Collect(c, out);
    }
}

// The nearest day or heading along the object's top line to one side, over both pages:
// what probing the line point by point would hit first.
PumpObject* Scan(HWND window, PumpObject* from, bool right) {
    std::vector<PumpObject*> candidates;
    for (UINT part : {CAL_LEFT_PAGE_AREA, CAL_RIGHT_PAGE_AREA}) Collect(PumpGetObjectFromID(window, part), &candidates);
    const RECT& r = from->attributes->rect;
    const LONG y = r.top + 1;
    PumpObject* best = nullptr;
    for (PumpObject* c : candidates) {
        const RECT& cr = c->attributes->rect;
        if (c == from || y < cr.top || y >= cr.bottom) continue;
        if (right ? cr.left < r.right : cr.right > r.left) continue;
        if (!best || (right ? cr.left < best->attributes->rect.left : cr.right > best->attributes->rect.right))
            best = c;
    }
    return best;
}

}  // namespace

int CalYearNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    TesDateTime date;
    if (!CalYearObjectDate(object, (SectionInstance*)attr->selectionValue, &date)) return PUMP_CONTINUE;
    const int code = (int)msg->wParam;
    PumpObject* next = nullptr;
    try {
        if (code == 2 || code == 3) {
            next = Scan(msg->window, object, code == 3);
        } else {
            const Place from = {date.month, attr->type == CAL_YEAR_CLASS_DAY ? date.day : 0};
            const Place to = Target(date.year, from, code);
            if (to.month == STAY) return PUMP_FAIL;
            if (to.month) next = ObjectAt(msg->window, date.year, to);
        }
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    msg->result = (LRESULT)(next ? next : object);
    return PUMP_HANDLED;
}
