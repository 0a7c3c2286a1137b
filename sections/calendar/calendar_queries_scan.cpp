// Walks over a calendar's appointments in start order for others: Find's search, which
// begins at the shown page's period and comes round to it again, and the list of the
// appointments of a date range.
#include "calendar.h"

#include "framework/section_instance.h"
#include "entry/entry.h"
#include "tsutil.h"

namespace {

const int kStartIndex = 7;
// Subject, cost code, cost rate.
const int kSearchedFields[] = {9, 12, 13, 0};

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

struct RecordGuard {
    BackRecord record = 0;
    ~RecordGuard() {
        if (record > 0) BackRecClose(record, 0);
    }
};

// Index position of the first appointment of the page's period; 0 when it has none.
long FirstOnPage(const FindIndexWalk* walk, HWND, int page, long) {
    RecordGuard first;
    first.record = CalFirstEntryOfPeriod(walk->section, page);
    if (first.record <= 0) return 0;
    const long position = BackRecGetPos(first.record, kStartIndex);
    if (position <= 0) {
        UtilRaiseError(1, "CalFindScan: the first appointment has no place in the index");
        return -1;
    }
    return position;
}

}  // namespace

int CalFindScan(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calendar = Own(data);
    auto* request = (FindRequest*)msg->lParam;
    if (!calendar || !request) return PUMP_CONTINUE;
    if (request->sectionFilter != -1 && (SectionInstance*)request->sectionFilter != calendar) return PUMP_CONTINUE;
    request->fields = kSearchedFields;
    request->linkedFields = nullptr;
    const FindIndexWalk walk = {calendar, calendar->sectionTable, kStartIndex, FirstOnPage, nullptr, nullptr,
                                "CalFindScan"};
    return FindWalkIndex(msg, request, &walk);
}

int CalEnumRange(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calendar = Own(data);
    auto* request = (CalEnumRangeRequest*)msg->lParam;
    if (!calendar || !request || request->section != calendar) return PUMP_CONTINUE;
    BackTable table = calendar->sectionTable;
    try {
        long position = 0;
        RecordGuard first;
        first.record = BackRecSeek(table, kStartIndex, &request->first, 0, &position);
        if (first.record == -1) return PUMP_FAIL;
        if (!first.record) return PUMP_CONTINUE;
        for (BackRecord record = first.record; record > 0;) {
            RecordGuard current;
            if (record != first.record) current.record = record;
            const auto* start = (const TesDateTime*)BackFieldGet(record, kStartIndex, nullptr);
            if (!start || UtilCompareDateTimes(start, &request->last) > 0) break;
            uintptr_t item[2] = {(uintptr_t)calendar, (uintptr_t)record};
            if (!PumpRaiseEventEvent(msg->window, CAL_MSG_ENUM_RANGE_ITEM, 0, (LPARAM)item, nullptr, nullptr)) break;
            record = BackRecOpenAt(table, kStartIndex, ++position);
            if (record == -1) return PUMP_FAIL;
        }
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
