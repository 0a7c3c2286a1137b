// A calendar instance's state block: made when the instance starts (5454), freed when it
// goes (5455), and found from the instance by everyone who reads its view or page dates.
#include "calendar.h"

#include "framework/section_instance.h"
#include "tsutil.h"

namespace {

SectionInstance* InstanceOf(const PumpMsg* msg) { return msg ? (SectionInstance*)msg->lParam : nullptr; }

BOOL TodayAtMidnight(TesDateTime* out) {
    if (!UtilGetNow(out)) return FALSE;
    out->hour = out->minute = out->second = out->hundredths = 0;
    return TRUE;
}

}  // namespace

// Both pages begin on today at midnight with page index -1. FALSE, when the clock can't be read,
// makes CalOnInstanceStart free the block again. Fields not set here keep the zeros of that
// function's LPTR allocation.
BOOL CalInitState(CalendarState* state) {
    if (!state) return FALSE;
    if (!TodayAtMidnight(&state->leftDate)) return FALSE;
    state->rightDate = state->leftDate;
    state->leftPageIndex = state->rightPageIndex = -1;
    state->calendarCount = 1;
    for (int32_t& mode : state->pageModes) mode = 0;
    return TRUE;
}

// Closes each node's record and frees the node, day by day, then frees the array itself. Resetting
// dayLists and dayCount makes a second call return at once and lets CalShowThruCollect start a
// fresh cache.
void CalFreeDayLists(CalendarState* state) {
    if (!state || !state->dayLists) return;
    for (int i = 0; i < state->dayCount; ++i) {
        CalDayNode* node = state->dayLists[i];
        while (node) {
            // Read before the node is freed, because the link goes with it.
            CalDayNode* next = node->next;
            if (node->record) BackRecClose(node->record, 0);
            LocalFree(node);
            node = next;
        }
    }
    LocalFree(state->dayLists);
    state->dayLists = nullptr;
    state->dayCount = 0;
}

int CalOnInstanceStart(PumpMsg* msg, uintptr_t*) {
    SectionInstance* instance = InstanceOf(msg);
    if (!instance || instance->type != CAL_SECTION_TYPE) return PUMP_CONTINUE;
    auto* state = (CalendarState*)LocalAlloc(LPTR, sizeof(CalendarState));
    if (!state) {
        UtilRaiseError(3, (int)sizeof(CalendarState));
        return PUMP_FAIL;
    }
    if (!CalInitState(state)) {
        LocalFree(state);
        return PUMP_FAIL;
    }
    // Attached only once it is filled in, so a failed start leaves no half-made block on the
    // instance.
    instance->sectionData = state;
    return PUMP_HANDLED;
}

int CalOnInstanceGone(PumpMsg* msg, uintptr_t*) {
    SectionInstance* instance = InstanceOf(msg);
    if (!instance || instance->type != CAL_SECTION_TYPE) return PUMP_CONTINUE;
    if (auto* state = (CalendarState*)instance->sectionData) {
        CalFreeDayLists(state);
        BackRecListFree(state->leftPageRecords);
        LocalFree(state);
    }
    instance->sectionData = nullptr;
    return PUMP_HANDLED;
}
