// Find's record test comes with the Find dialog, not built yet: it says so.
#include "entry.h"

#include "util_base.h"
#include "util_error.h"
#include "rovuvo.h"

int FindSearchRecordFor(FindRequest*, int* goOn, INT_PTR record, INT_PTR entry) {
    TES_NOT_YET_BUILT("FindSearchRecordFor");
    if (goOn) *goOn = 1;
    if (record && record != -1) BackRecClose(record, 0);
    if (entry && entry != -1) BackRecClose(entry, 0);
    UtilRaiseError(1, "Find is not available yet.");
    return 0;
}
