// A section's part of Find's walk over one index of its table: the three passes over the
// index positions that every section walks alike, each entry going to Find's test.
#include "entry.h"

#include <stdio.h>

#include "tsutil.h"

namespace {

enum FindPass { kFromPage = 0, kAll = 1, kUpToStart = 2, kFinished = 3 };
enum WalkEnd { kWalkFailed, kWalkDone, kWalkStopped, kWalkReachedStart };

// Hands the entries at positions from..to to Find's test; stopAt (0 for none) ends the walk
// before that position.
WalkEnd Search(FindRequest* request, const FindIndexWalk* walk, long from, long to, long stopAt) {
    // Stepping from the entry before reads the index ahead in batches, where opening by
    // position costs a look-up each; only a wait at a hit lets other code move the index's
    // place, so the walk finds its position again after one.
    bool stepping = false;
    for (long position = from; position <= to; ++position) {
        if (stopAt && position == stopAt) return kWalkReachedStart;
        BackRecord record = BackRecOpenAt(walk->table, walk->index, stepping ? BACK_POS_NEXT : position);
        stepping = true;
        if (record == -1) return kWalkFailed;
        if (!record) return kWalkDone;
        if (walk->skip && walk->skip(record)) {
            BackRecClose(record, 0);
            continue;
        }
        int goOn = 1;
        // A hit sets the flag before it waits; cleared here, it tells this entry's hit apart.
        const int32_t foundBefore = request->found;
        request->found = 0;
        // The test takes the record over.
        const int tested = FindSearchEntryText(request, &goOn, record, 0);
        if (request->found) stepping = false;
        request->found = request->found || foundBefore ? 1 : 0;
        if (!tested) return kWalkFailed;
        if (!goOn) return kWalkStopped;
    }
    return kWalkDone;
}

// Error 1 with the walk's name before the reason.
void RaiseWalkError(const FindIndexWalk* walk, const char* reason) {
    char text[160];
    snprintf(text, sizeof text, "%s: %s", walk->what, reason);
    UtilRaiseError(1, text);
}

}  // namespace

int FindWalkIndex(PumpMsg* msg, FindRequest* request, const FindIndexWalk* walk) {
    const bool onLeft = request->startSection == walk->section;
    const bool shown = onLeft || request->rightSection == walk->section;
    try {
        const long count = BackIndexGetCount(walk->table, walk->index);
        if (count < 0) {
            RaiseWalkError(walk, "the entries cannot be counted");
            return PUMP_FAIL;
        }
        WalkEnd end = kWalkDone;
        switch (request->pass) {
        case kFromPage: {
            if (!shown) return PUMP_CONTINUE;
            const long position =
                walk->firstOnPage(walk, msg->window, onLeft ? request->leftPage : request->rightPage, count);
            if (position < 0) {
                if (!UtilIsErrorPending()) RaiseWalkError(walk, "the page has no place in the index");
                return PUMP_FAIL;
            }
            if (position == 0) {
                request->resumePosition = 0;
                return PUMP_CONTINUE;
            }
            request->resumePosition = (int32_t)position;
            end = Search(request, walk, position, count, 0);
            if (end == kWalkDone) request->pass = kAll;
            break;
        }
        case kAll: end = Search(request, walk, 1, count, 0); break;
        case kUpToStart:
            // The round ends in the shown section, which began it in pass 0: a section alone on
            // the right page (its divider on the left) would otherwise be searched twice, and
            // every section after it too.
            end = Search(request, walk, 1, count, shown ? request->resumePosition : 0);
            if (end == kWalkReachedStart) request->pass = kFinished;
            break;
        default: return PUMP_CONTINUE;
        }
        if (end == kWalkFailed) {
            if (!UtilIsErrorPending()) RaiseWalkError(walk, "an entry cannot be read");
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
