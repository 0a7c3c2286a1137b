// Walks over a calendar's appointments in start order for others: Find's search, which
// begins at the shown page's period and comes round to it again, and the list of the
// appointments of a date range.
#include "calendar.h"

#include "bookfile/section_instance.h"
#include "entry/entry.h"
#include "tsutil.h"

namespace {

const int kStartIndex = 7;
// Subject, cost code, cost rate.
const int kSearchedFields[] = {9, 12, 13, 0};

enum FindPass { kFromPage = 0, kAll = 1, kUpToStart = 2, kFinished = 3 };

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

struct RecordGuard {
    BackRecord record = 0;
    ~RecordGuard() {
        if (record > 0) BackRecClose(record, 0);
    }
};

enum WalkEnd { kWalkFailed, kWalkDone, kWalkStopped, kWalkReachedStart };

// Hands the appointments at index positions from..to to Find's test; stopAt (0 for none)
// ends the walk before that position.
WalkEnd Search(FindRequest* request, BackTable table, long from, long to, long stopAt) {
    for (long position = from; position <= to; ++position) {
        if (stopAt && position == stopAt) return kWalkReachedStart;
        BackRecord record = BackRecOpenAt(table, kStartIndex, position);
        if (record == -1) return kWalkFailed;
        if (!record) return kWalkDone;
        int goOn = 1;
        // The test takes the record over.
        if (!FindSearchEntryText(request, &goOn, record, 0)) return kWalkFailed;
        if (!goOn) return kWalkStopped;
    }
    return kWalkDone;
}

}  // namespace

int CalFindScan(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calendar = Own(data);
    auto* request = (FindRequest*)msg->lParam;
    if (!calendar || !request) return PUMP_CONTINUE;
    if (request->sectionFilter != -1 && (SectionInstance*)request->sectionFilter != calendar) return PUMP_CONTINUE;
    request->fields = kSearchedFields;
    request->linkedFields = nullptr;
    BackTable table = calendar->sectionTable;
    const bool onLeft = request->startSection == calendar;
    const bool shown = onLeft || request->rightSection == calendar;
    try {
        const long count = BackIndexGetCount(table, kStartIndex);
        if (count < 0) {
            UtilRaiseError(1, "CalFindScan: the appointments cannot be counted");
            return PUMP_FAIL;
        }
        WalkEnd end = kWalkDone;
        switch (request->pass) {
        case kFromPage: {
            if (!shown) return PUMP_CONTINUE;
            RecordGuard first;
            first.record = CalFirstEntryOfPeriod(calendar, onLeft ? request->leftPage : request->rightPage);
            if (first.record <= 0) {
                request->resumePosition = 0;
                return PUMP_CONTINUE;
            }
            const long position = BackRecGetPos(first.record, kStartIndex);
            if (position <= 0) {
                UtilRaiseError(1, "CalFindScan: the first appointment has no place in the index");
                return PUMP_FAIL;
            }
            request->resumePosition = (int32_t)position;
            end = Search(request, table, position, count, 0);
            if (end == kWalkDone) request->pass = kAll;
            break;
        }
        case kAll: end = Search(request, table, 1, count, 0); break;
        case kUpToStart:
            end = Search(request, table, 1, count, shown ? request->resumePosition : 0);
            if (end == kWalkReachedStart) request->pass = kFinished;
            break;
        default: return PUMP_CONTINUE;
        }
        if (end == kWalkFailed) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "CalFindScan: an appointment cannot be read");
            return PUMP_FAIL;
        }
        if (end == kWalkStopped) {
            msg->result = 1;
            return PUMP_HANDLED;
        }
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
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
