// Find's test of a record that belongs to another entry (an alarm's message): its text fields
// are compared as an entry's are, and a hit is listed under the entry it belongs to.
#include <string>

#include "find_private.h"
#include "tsutil.h"

int FindSearchRecordFor(FindRequest* request, int* goOn, INT_PTR record, INT_PTR entry) {
    FindRecordGuard searched{record};
    FindRecordGuard listed{entry};
    if (goOn) *goOn = 1;
    if (!request || !goOn || !FindUsable(record) || !FindUsable(entry)) {
        UtilRaiseError(1, "FindSearchRecordFor");
        return 0;
    }
    try {
        UtilContinueWait(1);
        std::string pattern;
        if (!FindPattern(request, &pattern)) {
            UtilRaiseError(1, "FindSearchRecordFor: no book window");
            return 0;
        }
        std::string hit;
        const int field = FindMatchRecord(record, request->fields, pattern, request, &hit);
        // Released before a wait at the hit: a book closed meanwhile takes its records along.
        searched.Release();
        if (field >= 0) {
            listed.keep = true;
            return FindTakeHit(request, goOn, entry, hit);
        }
        if (request->state == FIND_STATE_CLOSING) *goOn = 0;
        return 1;
    } catch (CTesException*) {
        return 0;
    }
}
