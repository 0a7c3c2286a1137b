// A shared store query by date: the records from as far back as the table's longest entry
// are asked for so that an entry running into the day is found; those that ended before it
// are dropped (and closed: the caller only ever sees and frees what is left).
#include "query_by_date.h"

#include "tsutil.h"

namespace {

const int kFirstDateField = 7;
const int kSecondDateField = 8;

// Orders the removed places (-1) after every record and keeps all others as they are.
int CompareRemovedLast(const void* a, const void* b) {
    bool ra = *(const BackRecord*)a == (BackRecord)-1;
    bool rb = *(const BackRecord*)b == (BackRecord)-1;
    return (int)ra - (int)rb;
}

bool EndedBefore(BackRecord record, const TesDateTime* date) {
    auto* first = (const TesDateTime*)BackFieldGet(record, kFirstDateField, nullptr);
    auto* second = (const TesDateTime*)BackFieldGet(record, kSecondDateField, nullptr);
    // A record without its dates is kept.
    if (!first || !second) return false;
    return UtilCompareDateTimes(first, date) < 0 && UtilCompareDateTimes(second, date) < 0;
}

}  // namespace

BackRecord* AppQueryRowsByDate(BackTable table, int indexField, const TesDateTime* date, const void* upperKey,
                               int* count) {
    // An entry that started days before the date may still run on it: reach back by the
    // longest entry the table holds, and at least to the day before.
    long span = BackTableGetLongestSpan(table, kFirstDateField, kSecondDateField);
    if (span < 0) return (BackRecord*)-1;
    TesDateTime from = *date;
    from.hour = from.minute = from.second = from.hundredths = 0;
    UtilAddDays(&from, -(int)(span > 1 ? span : 1));
    int length = 0;
    BackRecord* rows = BackRecFindRange(table, indexField, &from, upperKey, &length);
    if (!rows || rows == (BackRecord*)-1) return rows;

    int left = 0;
    bool removed = false;
    for (BackRecord* p = rows; *p; ++p) {
        if (*p == (BackRecord)-1) continue;
        if (EndedBefore(*p, date)) {
            // The list held the only reference the query made: taking the record out of it
            // closes it, or nobody ever would.
            const BackRecord dropped = *p;
            BackRecListRemove(rows, dropped);
            BackRecClose(dropped, 0);
            removed = true;
        } else {
            ++left;
        }
    }
    if (left == 0) {
        BackRecListFree(rows);
        return nullptr;
    }
    if (removed) UtilSort(rows, length, (int)sizeof(BackRecord), CompareRemovedLast);
    if (count) *count = length;
    return rows;
}
