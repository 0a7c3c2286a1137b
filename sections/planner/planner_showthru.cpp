// The Planner's events shown through in other sections' pages: banners on a day, and a cache
// of each day's events for the range a Calendar view is about to show.
#include "planner.h"

// TES_NOT_YET_BUILT(PlanOnShowThroughDay) the banners answer "not mine" until built.
int PlanOnShowThroughDay(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }
int PlanOnShowThroughRange(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }
int PlanOnShowThroughRelease(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }
void PlanReleaseDayCache(PlanSectionState*) {}
