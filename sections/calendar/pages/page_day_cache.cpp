// The appointments of the pages' days, read once while the pages stand: one store query
// over a page's range, each appointment chained on every day it covers, so that the day
// lists do not ask the store day by day.
#include "cal_pages.h"

#include <string.h>

#include <vector>

#include "query_by_date.h"
#include "framework/section_instance.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"

namespace {

// The most days one page's range may hold (a month and its neighbours' weeks).
const long kMostDays = 120;

long DayNumberOf(const TesDateTime& d) { return UtilDayNumber(d.year, d.month, d.day); }

bool ReadDate(BackRecord record, int field, TesDateTime* out) {
    const void* p = BackFieldGet(record, field, nullptr);
    if (!p) return false;
    memcpy(out, p, sizeof *out);
    return out->year > 2;
}

}  // namespace

void CalReleaseDayCache(CalendarState* state) { CalFreeDayLists(state); }

BOOL CalDayCacheAdd(SectionInstance* section, CalendarState* state, const TesDateTime* first,
                    const TesDateTime* last) {
    if (!state->dayLists || state->dayCount <= 0) return TRUE;
    TesDateTime from = *first, to = *last;
    from.hour = from.minute = from.second = from.hundredths = 0;
    to.hour = to.minute = to.second = to.hundredths = 0;
    const long cacheFirst = DayNumberOf(state->showThruFirst);
    const long cacheLast = cacheFirst + state->dayCount - 1;
    TesDateTime after = to;
    UtilAddDays(&after, 1);
    // The query reaches back as far as the longest appointment runs, so that one begun
    // before the range is listed on the days of the range it still covers.
    BackRecord* rows = AppQueryRowsByDate(section->sectionTable, 7, &from, &after, nullptr);
    if (rows == (BackRecord*)-1) return FALSE;
    const long firstDay = DayNumberOf(from) > cacheFirst ? DayNumberOf(from) : cacheFirst;
    const long lastDay = DayNumberOf(to) < cacheLast ? DayNumberOf(to) : cacheLast;
    CalDayNode** lists = state->dayLists;
    // Only the appointments an earlier query listed can come again: one query names each
    // record once (its start date is one key), so the ids are read only to tell this query's
    // records from those listed before it, and each listed record's id at most once.
    std::vector<CalDayNode*> before(lastDay >= firstDay ? (size_t)(lastDay - firstDay + 1) : 0);
    for (long d = firstDay; d <= lastDay; ++d) {
        CalDayNode* tail = lists[d - cacheFirst];
        while (tail && tail->next) tail = tail->next;
        before[(size_t)(d - firstDay)] = tail;
    }
    BOOL ok = TRUE;
    for (BackRecord* p = rows; ok && p && *p; ++p) {
        if (*p == (BackRecord)-1) continue;
        TesDateTime start = {}, end = {};
        if (!ReadDate(*p, 7, &start)) continue;
        if (!ReadDate(*p, 8, &end)) end = start;
        // Covered: its start day, and each later day that it still runs into.
        long a = DayNumberOf(start), b = DayNumberOf(end);
        if (b > a && end.hour == 0 && end.minute == 0 && end.second == 0) --b;
        if (b < a) b = a;
        long id = 0;
        for (long d = (a > firstDay ? a : firstDay); d <= b && d <= lastDay; ++d) {
            const size_t at = (size_t)(d - cacheFirst);
            CalDayNode* const old = before[(size_t)(d - firstDay)];
            bool listed = false;
            for (CalDayNode* node = old ? lists[at] : nullptr; node && !listed; node = node->next) {
                if (!id) id = BackRecGetId(*p);
                if (!node->id) node->id = BackRecGetId(node->record);
                listed = node->id == id;
                if (node == old) break;
            }
            if (listed) continue;
            CalDayNode* tail = lists[at];
            while (tail && tail->next) tail = tail->next;
            auto* node = (CalDayNode*)LocalAlloc(LPTR, sizeof(CalDayNode));
            if (!node) {
                UtilRaiseError(3, (unsigned)sizeof(CalDayNode));
                ok = FALSE;
                break;
            }
            BackRecAddRef(*p);
            node->record = *p;
            node->id = id;
            node->prev = tail;
            if (tail) tail->next = node;
            else lists[at] = node;
        }
    }
    BackRecListFree(rows);
    return ok;
}

BOOL CalFillDayCache(SectionInstance* section, CalendarState* state, const TesDateTime* first,
                     const TesDateTime* last) {
    TesDateTime from = *first, to = *last;
    from.hour = from.minute = from.second = from.hundredths = 0;
    to.hour = to.minute = to.second = to.hundredths = 0;
    long firstDay = DayNumberOf(from), lastDay = DayNumberOf(to);
    // The lists stand only while the pages stand (taking a side down lets them go), so lists
    // that already hold every day of the range are the store's answer for it: the second
    // page of a spread whose range the first page's query covered reads nothing again.
    if (state->dayLists && state->dayCount > 0) {
        const long held = DayNumberOf(state->showThruFirst);
        if (firstDay >= held && lastDay <= held + state->dayCount - 1) return TRUE;
    }
    CalReleaseDayCache(state);
    long days = lastDay - firstDay + 1;
    // A range the cache does not hold leaves the lists to ask the store.
    if (days <= 0 || days > kMostDays) return TRUE;
    auto** lists = (CalDayNode**)LocalAlloc(LPTR, sizeof(CalDayNode*) * (size_t)days);
    if (!lists) {
        UtilRaiseError(3, (unsigned)(sizeof(CalDayNode*) * (size_t)days));
        return FALSE;
    }
    state->dayLists = lists;
    state->dayCount = (int32_t)days;
    state->showThruFirst = from;
    state->showThruLast = to;
    BOOL ok = CalDayCacheAdd(section, state, &from, &to);
    if (!ok) CalReleaseDayCache(state);
    return ok;
}
