// Going to a date while the year view is the Calendar's format: the book turns to the
// date's year and the day takes the focus.
#include "year_private.h"

#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"

namespace {

const int kTurnPlain = 4104;
const int kTurnQuiet = 4360;

}  // namespace

int CalYearGoToDate(PumpMsg* msg, uintptr_t* data) {
    auto* year = (SectionInstance*)data[0];
    auto* request = (CalGoToDateRequest*)msg->lParam;
    CalendarState* state = CalYearState(year);
    if (!request || !state) return PUMP_CONTINUE;
    if (request->section && request->section != year && request->section != year->next) return PUMP_CONTINUE;
    if (state->options.displayMode != CAL_VIEW_YEAR) return PUMP_CONTINUE;
    const int shown = request->date.year;
    if (shown < CAL_YEAR_FIRST || shown > CAL_YEAR_LAST) return PUMP_CONTINUE;
    HWND window = msg->window;
    if (!BookTurnTo(window, msg->wParam ? kTurnQuiet : kTurnPlain, year, CalYearPageOfYear(shown), 0)) return PUMP_FAIL;
    if (request->noSelect) return PUMP_HANDLED;
    PumpObject* day = CalYearFindDay(window, &request->date);
    if (day && !BookFocusObject(window, day)) return PUMP_FAIL;
    return PUMP_HANDLED;
}
