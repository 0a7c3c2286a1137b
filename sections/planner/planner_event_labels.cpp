// The key-label questions other code asks of a Planner section: the label of a kind, the kind
// a label names (the filter dialog types kinds by label), and the widest label.
#include <string.h>

#include "bookfile/filters.h"
#include "framework/section_instance.h"
#include "planner.h"

int PlanOnKindLabel(PumpMsg* msg, uintptr_t*) {
    auto* request = (PlanKindLabelRequest*)msg->lParam;
    PlanSectionState* state = request ? PlanGetState(request->section) : nullptr;
    if (!state || !request->kind) return PUMP_CONTINUE;
    if (request->text && request->size > 0) lstrcpynA(request->text, PlanKindLabel(state, *request->kind), request->size);
    request->found = TRUE;
    return PUMP_CONTINUE;
}

int PlanOnLabelKind(PumpMsg* msg, uintptr_t*) {
    auto* request = (FilterPlannerKindRequest*)msg->lParam;
    PlanSectionState* state = request ? PlanGetState(request->section) : nullptr;
    if (!state || !request->text) return PUMP_CONTINUE;
    for (int k = 0; k < PLAN_KINDS; ++k)
        if (lstrcmpiA(PlanKindLabel(state, k), request->text) == 0) {
            request->value = (int16_t)k;
            request->found = TRUE;
            break;
        }
    return PUMP_CONTINUE;
}

int PlanOnLabelWidth(PumpMsg* msg, uintptr_t*) {
    auto* request = (PlanLabelWidthRequest*)msg->lParam;
    PlanSectionState* state = request ? PlanGetState(request->section) : nullptr;
    if (!state) return PUMP_CONTINUE;
    size_t widest = 0;
    for (int k = 0; k < PLAN_KINDS; ++k) {
        const size_t length = strlen(PlanKindLabel(state, k));
        if (length > widest) widest = length;
    }
    request->widest = (int)widest + 1;
    request->count = PLAN_KINDS;
    return PUMP_CONTINUE;
}
