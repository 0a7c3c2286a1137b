// Where a calendar opens and how it shows a date: the page a turn to the section opens at
// (today's period), going to a date on the shown pages or from anywhere, and the double
// click on a day's header line that starts a new appointment.
#include "calendar.h"

#include "app_data.h"
#include "command_ids.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "refresh.h"
#include "app_state.h"
#include "tsutil.h"

namespace {

const int kTurnQuiet = 4360;     // a turn asked for with the turn-mode flag
const int kTurnPlain = 4104;
const int kYearViewPage0 = 3600;

BOOL Today(TesDateTime* out) {
    if (!UtilGetNow(out)) return FALSE;
    out->hour = out->minute = out->second = out->hundredths = 0;
    return TRUE;
}

// The request names this calendar, one shown in it, or no section at all.
bool ForThisCalendar(SectionInstance* calendar, SectionInstance* named) {
    if (!named || named == calendar) return true;
    int column = 0;
    return CalColumnOfSection(calendar, named, &column) != FALSE;
}

// Turns to the date's page and, unless asked not to, focuses its day object.
int GoTo(HWND window, SectionInstance* calendar, const CalGoToDateRequest* request, BOOL quiet) {
    if (CalGetViewFormat(calendar) == CAL_VIEW_YEAR) return PUMP_CONTINUE;
    int index = 0;
    CalPeriodIndexOfDate(calendar, &request->date, &index);
    if (!BookTurnTo(window, quiet ? kTurnQuiet : kTurnPlain, calendar, index, index % 2 != 0 ? 0 : 1))
        return PUMP_FAIL;
    if (!request->noSelect) {
        char text[64];
        if (!CalDayKeyText(&request->date, text, sizeof text)) return PUMP_FAIL;
        PumpProperty* key = PumpAddProperty(window, (uintptr_t)calendar, text);
        if (!key) return PUMP_FAIL;
        PumpObject* day = PumpFindObjectByKey(window, key);
        PumpReleaseProperty(window, key);
        if (day && !BookFocusObject(window, day)) return PUMP_FAIL;
    }
    return PUMP_HANDLED;
}

}  // namespace

BOOL CalDayKeyText(const TesDateTime* date, char* buffer, int size) {
    if (!date || !buffer || size <= 0) return FALSE;
    buffer[0] = 0;
    TesDateTime day = *date;
    day.hour = day.minute = day.second = day.hundredths = 0;
    return UtilFormatDate(&day, nullptr, buffer, UTIL_DATE_SHORT, size) != nullptr && buffer[0] != 0;
}

int CalSectionStartPage(PumpMsg* msg, uintptr_t* data) {
    auto* calendar = (SectionInstance*)data[0];
    auto* target = (AppTurnTarget*)msg->lParam;
    if (!calendar || !target || target->section != calendar) return PUMP_CONTINUE;
    TesDateTime today;
    if (!Today(&today)) return PUMP_FAIL;
    if (CalGetViewFormat(calendar) == CAL_VIEW_YEAR && calendar->prev &&
        calendar->prev->type == CAL_YEAR_VIEW_TYPE) {
        target->section = calendar->prev;
        target->page = 2 * today.year - kYearViewPage0;
        return PUMP_CONTINUE;
    }
    CalPeriodIndexOfDate(calendar, &today, &target->page);
    return PUMP_CONTINUE;  // the book turns there
}

int CalGoToDateOnPage(PumpMsg* msg, uintptr_t* data) {
    auto* calendar = (SectionInstance*)data[0];
    auto* request = (const CalGoToDateRequest*)msg->lParam;
    if (!calendar || !request || !ForThisCalendar(calendar, request->section)) return PUMP_CONTINUE;
    return GoTo(msg->window, calendar, request, msg->wParam != 0);
}

int CalGoToDate(PumpMsg* msg, uintptr_t* data) {
    auto* calendar = (SectionInstance*)data[0];
    auto* request = (const CalGoToDateRequest*)msg->lParam;
    if (!calendar || !request || !ForThisCalendar(calendar, request->section)) return PUMP_CONTINUE;
    CalendarState* state = CalGetState(calendar);
    // In groupware-hosted mode the stored working hours may have changed since the start.
    if (state && g_App.StoreMode == 1) {
        CalProfileBlock profile = {};
        if (BackTableReadDefaults(calendar->bookFile, &profile)) SectApplyCalendarProfile(&state->options, &profile);
    }
    return GoTo(msg->window, calendar, request, msg->wParam != 0);
}

int CalNewOnHeaderDoubleClick(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    HWND window = msg->window;
    if (!PumpIsCommandRegistered(window, CMD_ENTRY_NEW)) return PUMP_HANDLED;
    SendMessageA(window, WM_COMMAND, CMD_ENTRY_NEW, 0);
    return PUMP_CONTINUE;
}
