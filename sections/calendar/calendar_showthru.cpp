// The calendar's own appointments per day of the dates its pages show, kept while the
// pages stand: the cache grows to each range asked for (earlier days move the lists up,
// later days are added at the end) and is let go with the pages. The show-through dialog
// learns from here which calendars can show others.
#include "calendar.h"

#include <string.h>

#include "framework/section_instance.h"
#include "bookfile/show_thru.h"
#include "pages/cal_pages.h"
#include "sections/sect_showthru_list.h"
#include "tsutil.h"

namespace {

const DWORD kListEnablesOptions = 256;
const DWORD kListCalendars = 512;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

long DayNumberOf(const TesDateTime& d) { return UtilDayNumber(d.year, d.month, d.day); }

void ClearTime(TesDateTime* date) { date->hour = date->minute = date->second = date->hundredths = 0; }

bool HasCache(const CalendarState* state) { return state->dayLists && state->dayCount > 0; }

}  // namespace

int CalShowThruCollect(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calendar = Own(data);
    auto* request = (CalShowThruRequest*)msg->lParam;
    CalendarState* state = CalGetState(calendar);
    if (!state || !request || request->viewing != calendar) return PUMP_CONTINUE;
    TesDateTime first = request->start, last = request->end;
    if (!UtilIsValidDate(&first) || !UtilIsValidDate(&last) || first.year != last.year) return PUMP_CONTINUE;
    ClearTime(&first);
    ClearTime(&last);
    if (DayNumberOf(last) < DayNumberOf(first)) return PUMP_CONTINUE;
    try {
        const bool had = HasCache(state);
        TesDateTime cacheFirst = had ? state->showThruFirst : first;
        TesDateTime cacheLast = had ? state->showThruLast : last;
        long movedBy = 0;
        if (had && DayNumberOf(first) < DayNumberOf(cacheFirst)) {
            movedBy = DayNumberOf(cacheFirst) - DayNumberOf(first);
            cacheFirst = first;
        }
        if (had && DayNumberOf(last) > DayNumberOf(cacheLast)) cacheLast = last;
        const long count = DayNumberOf(cacheLast) - DayNumberOf(cacheFirst) + 1;
        if (had && count == state->dayCount) return PUMP_CONTINUE;
        const size_t bytes = sizeof(CalDayNode*) * (size_t)count;
        auto** lists = (CalDayNode**)LocalAlloc(LPTR, bytes);
        if (!lists) {
            UtilRaiseError(3, (unsigned)bytes);
            return PUMP_FAIL;
        }
        // The days held so far keep their lists, moved to their new places.
        if (had) {
            memcpy(lists + movedBy, state->dayLists, sizeof(CalDayNode*) * (size_t)state->dayCount);
            LocalFree(state->dayLists);
        }
        state->dayLists = lists;
        state->dayCount = (int32_t)count;
        state->showThruFirst = cacheFirst;
        state->showThruLast = cacheLast;
        return CalDayCacheAdd(calendar, state, &cacheFirst, &cacheLast) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CalShowThruRelease(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calendar = Own(data);
    auto* words = (uintptr_t*)msg->lParam;
    if (!calendar || !words || (SectionInstance*)words[1] != calendar) return PUMP_CONTINUE;
    CalFreeDayLists(CalGetState(calendar));
    return PUMP_CONTINUE;
}

int CalShowThruList(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calendar = Own(data);
    auto* request = (ShowThruListRequest*)msg->lParam;
    if (!calendar || !request) return PUMP_CONTINUE;
    if (request->targetKind == kListEnablesOptions) {
        if (request->optionsButton) EnableWindow(request->optionsButton, TRUE);
        return PUMP_CONTINUE;
    }
    if (request->targetKind != kListCalendars || !request->list) return PUMP_CONTINUE;
    // Only a calendar in its own view, not one shown as a column of another.
    SectionInstance* owner = CalFindOwningSection(calendar);
    if (owner && owner != calendar) return PUMP_CONTINUE;
    if (!SectAddToShowThruList(request->list, calendar)) return PUMP_FAIL;
    return PUMP_CONTINUE;
}
