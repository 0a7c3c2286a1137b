// Find over a Calls section's calls (5466), in the order its pages show them: from the first
// call of the page on show to the end, then every call, then round to where it began; and
// the kind of key the Go To dialog asks a Calls section for (5485), by its sort field.
#include "calls.h"

#include "framework/section_instance.h"
#include "calls_private.h"
#include "entry/entry.h"
#include "tsutil.h"

namespace {

// The fields a person reads of a call: number, names, company, status, note.
const int kSearchedFields[] = {CALL_FIELD_NUMBER,  CALL_FIELD_FIRST_NAME, CALL_FIELD_LAST_NAME,
                               CALL_FIELD_COMPANY, CALL_FIELD_STATUS,     CALL_FIELD_NOTE,
                               0};

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// The index position of the first call of the page, from the page table; 0 when the page
// shows none or was never laid out (the walk then starts at the first call).
long FirstOnPage(const FindIndexWalk* walk, HWND, int page, long count) {
    const CallPageEntry entry = CallGetPageEntry((const CallViewState*)walk->context, page);
    if (entry.count <= 0) return 0;
    const long position = (long)entry.firstPosition + 1;
    return position <= count ? position : 0;
}

}  // namespace

int CallKeyKindOfSortField(int sortField) {
    switch (sortField) {
    case CALL_FIELD_CATEGORIES:
    case CALL_FIELD_NUMBER:
    case CALL_FIELD_LAST_NAME:
    case CALL_FIELD_COMPANY:
    case CALL_FIELD_STATUS: return 1;
    case CALL_FIELD_START:
    case CALL_FIELD_END: return 3;
    case CALL_FIELD_COMPLETED: return 4;
    default: return 0;
    }
}

int CallOnJumpKind(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    CallViewState* state = CallGetState(section);
    if (!state || (SectionInstance*)msg->lParam != section) return PUMP_CONTINUE;
    const int kind = CallKeyKindOfSortField(state->sortField);
    if (!kind) {
        UtilRaiseError(1, "CallOnJumpKind");
        return PUMP_FAIL;
    }
    msg->result = kind;
    return PUMP_HANDLED;
}

int CallOnFind(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (FindRequest*)msg->lParam;
    CallViewState* state = CallGetState(section);
    if (!state || !request) return PUMP_CONTINUE;
    if (request->sectionFilter != -1 && (SectionInstance*)request->sectionFilter != section) return PUMP_CONTINUE;
    request->fields = kSearchedFields;
    request->linkedFields = nullptr;
    const FindIndexWalk walk = {section, section->sectionTable, state->sortField, FirstOnPage, nullptr, state,
                                "CallOnFind"};
    return FindWalkIndex(msg, request, &walk);
}
