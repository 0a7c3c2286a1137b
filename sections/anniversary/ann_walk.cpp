// The walk of one date's anniversaries through the key index: the yearly entries of that
// month and day entered in that year or before, then the one-off entries of that very date;
// and a month's entries, walked by one range of the index, or day by day.
#include <string.h>

#include "ann_private.h"

namespace {

const long kNext = -2;

bool KeyOf(BackRecord record, uint32_t* key) {
    const void* value = BackFieldGet(record, ANN_F_KEY, nullptr);
    if (!value) return false;
    memcpy(key, value, sizeof *key);
    return true;
}

void Release(BackRecord record) {
    if (record != 0 && record != -1) BackRecClose(record, 0);
}

// Runs the filters and the row callback on one record: 1 go on, 0 stop with failure. The
// record is the callback's once it took it; otherwise it is released here.
int Offer(AnnDateWalker* walker, const TesDateTime& date, BackRecord record, int* count) {
    if (walker->filters) {
        for (const AnnWalkFilter* f = walker->filters; *f; ++f) {
            const int answer = (*f)(&date, record, *count);
            if (answer < 0) {
                Release(record);
                return 0;
            }
            if (answer == 0) {
                Release(record);
                return 1;
            }
        }
    }
    if (walker->row(walker->user, record, ++*count) < 0) {
        Release(record);
        return 0;
    }
    return 1;
}

// The first valid date of year Y on or after the key's month and day.
TesDateTime DateInYear(int year, uint32_t key) {
    TesDateTime d{};
    d.year = (uint16_t)year;
    int month = AnnKeyMonth(key), day = AnnKeyDay(key);
    for (int guard = 0; guard < 400; ++guard) {
        d.month = (uint8_t)month;
        d.day = (uint8_t)day;
        if (UtilIsValidDate(&d)) break;
        if (++day > 31) {
            day = 1;
            if (++month > 12) {
                month = 1;
                d.year = (uint16_t)(d.year + 1);
            }
        }
    }
    return d;
}

}  // namespace

void AnnWalkerRelease(AnnDateWalker* walker) {
    Release(walker->held);
    walker->held = 0;
    walker->heldKey = 0;
}

int AnnWalkDate(AnnDateWalker* walker) {
    const TesDateTime date = *walker->date;
    if (walker->date != &walker->nextDate) memset(&walker->nextDate, 0, sizeof walker->nextDate);
    // Each walk searches afresh: the index's cursor is shared with every other reader.
    AnnWalkerRelease(walker);
    const uint32_t yearlyKey = ((uint32_t)date.month << 28) | ((uint32_t)date.day << 20);
    const uint32_t oneOffKey = yearlyKey + 0x10000u + date.year;
    int count = 0;
    uint32_t key = 0;

    BackRecord current = BackRecFind(walker->table, ANN_F_KEY, &yearlyKey, 0);
    if (current == -1) return 0;
    while (current > 0 && KeyOf(current, &key) && AnnKeyMonthDay(key) < yearlyKey) {
        Release(current);
        current = BackRecOpenAt(walker->table, ANN_F_KEY, kNext);
        if (current == -1) return 0;
    }
    // Yearly entries of this month and day, entered in this year or before.
    while (current > 0 && KeyOf(current, &key) && AnnKeyMonthDay(key) == yearlyKey && !AnnKeyIsOneOff(key) &&
           AnnKeyYear(key) <= date.year) {
        if (!Offer(walker, date, current, &count)) return 0;
        current = BackRecOpenAt(walker->table, ANN_F_KEY, kNext);
        if (current == -1) return 0;
    }
    // One-off entries of this very date.
    if (current > 0 && KeyOf(current, &key) && (key & 0xffff0000u) < oneOffKey) {
        Release(current);
        current = BackRecFind(walker->table, ANN_F_KEY, &oneOffKey, 0);
        if (current == -1) return 0;
    }
    while (current > 0 && KeyOf(current, &key) && key == oneOffKey) {
        if (!Offer(walker, date, current, &count)) return 0;
        current = BackRecOpenAt(walker->table, ANN_F_KEY, kNext);
        if (current == -1) return 0;
    }
    if (current > 0) {
        // The next date that has entries, so that a caller need not step through empty days.
        if (KeyOf(current, &key) && AnnKeyMonthDay(key) > yearlyKey) {
            walker->nextDate = DateInYear(date.year, key);
            walker->held = current;
            walker->heldKey = key;
            current = 0;
        }
        Release(current);
    }
    return 1;
}

int AnnWalkMonthByDays(BackTable table, int year, int month, void* user, AnnWalkRow row) {
    AnnDateWalker walker{};
    walker.table = table;
    walker.date = &walker.nextDate;
    walker.user = user;
    walker.row = row;
    walker.nextDate.year = (uint16_t)year;
    walker.nextDate.month = (uint8_t)month;
    walker.nextDate.day = 1;
    int result = 1;
    for (int guard = 0; guard < 40; ++guard) {
        const TesDateTime before = walker.nextDate;
        if (!AnnWalkDate(&walker)) {
            result = 0;
            break;
        }
        if (memcmp(&before, &walker.nextDate, sizeof before) == 0 && !UtilAddDays(&walker.nextDate, 1)) {
            result = 0;
            break;
        }
        if (walker.nextDate.month != month || walker.nextDate.year != year) break;
    }
    AnnWalkerRelease(&walker);
    return result;
}

int AnnWalkMonthByRange(BackTable table, int year, int month, void* user, AnnWalkRow row) {
    TesDateTime last{};
    last.year = (uint16_t)year;
    last.month = (uint8_t)month;
    last.day = 1;
    const int days = UtilDaysInMonth(&last);
    const uint32_t low = ((uint32_t)month << 28) | (1u << 20);
    const uint32_t high = ((uint32_t)month << 28) | ((uint32_t)days << 20) | 0x10000u | (uint32_t)(year + 1);
    int count = 0;
    BackRecord* list = BackRecFindRange(table, ANN_F_KEY, &low, &high, &count);
    if (list == (BackRecord*)-1) return 0;
    if (!list) return 1;
    int result = 1, number = 0;
    for (int i = 0; i < count; ++i) {
        BackRecord record = list[i];
        uint32_t key = 0;
        if (!result || record == -1 || !KeyOf(record, &key)) continue;
        const bool yearly = !AnnKeyIsOneOff(key);
        const bool shown = yearly ? AnnKeyYear(key) < year + 1 : AnnKeyYear(key) == year;
        if (!shown || AnnKeyMonthDay(key) > AnnKeyMonthDay(high)) continue;
        // Taken out of the list: the callback owns it now, and the list must not free it again.
        list[i] = -1;
        if (row(user, record, ++number) < 0) {
            Release(record);
            result = 0;
        }
    }
    BackRecListFree(list);
    return result;
}

// One query for the month in the local store too: a walk by days asks the index several
// times a day with entries, which a page of three or six full months cannot afford.
int AnnWalkMonth(BackTable table, int year, int month, void* user, AnnWalkRow row) {
    return AnnWalkMonthByRange(table, year, month, user, row);
}
