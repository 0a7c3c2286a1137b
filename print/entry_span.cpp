// Whether an entry runs on into a later day than the one it starts on.
#include "print.h"

#include <string.h>

#include "tsutil.h"

BOOL CalEntryRunsPastMidnight(BackRecord record) {
    TesDateTime start = {}, end = {};
    const void* s = BackFieldGet(record, 7, nullptr);
    const void* e = BackFieldGet(record, 8, nullptr);
    if (!s || !e) return FALSE;
    memcpy(&start, s, sizeof start);
    memcpy(&end, e, sizeof end);
    if (UtilCompareDates(&start, &end) == 0) return FALSE;
    return end.hour != 0 || end.minute != 0 || end.second != 0;
}
