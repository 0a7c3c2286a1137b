// Which rows of a call item show, from the view's sort field, the Show word's items and the
// layout flags: a row that names the sort field always shows, the note shows as many lines as
// the options ask, and the space rows follow the rows they separate.
#include "calls.h"

namespace {

const int kSpaceRow = 12;
const int kHiddenRow = 6;

bool Item(const CallViewState* state, int bit) { return ((uint32_t)state->shown >> bit) & 1u; }
bool Layout(const CallViewState* state, int32_t flag) { return (state->layout & flag) != 0; }

}  // namespace

BOOL CallItemRowShown(const CallViewState* state, const CallRowQuery& row, int* lines) {
    if (!state) return FALSE;
    if (row.kind == kHiddenRow) return FALSE;
    if (row.categoryMarks) return Item(state, 21);
    if (row.kind == kSpaceRow) {
        switch (row.field) {
        case 1:
            return Layout(state, (int32_t)(CALL_PREF_PRIVATE_ICON | CALL_PREF_ALARM_ICON | CALL_PREF_REPEAT_ICON)) ||
                   Item(state, 22);
        case CALL_FIELD_CATEGORIES: return Item(state, 21);
        case CALL_FIELD_COST_CODE: return Item(state, 23);
        case CALL_FIELD_COMPANY:
            if (Item(state, 16) || Item(state, 17) || Item(state, 18) || Item(state, 19)) return TRUE;
            break;  // on to the plain rows' rule
        case CALL_FIELD_STATUS: return Item(state, 20);
        default: break;
        }
    }
    if (!row.hasObjectId && row.field == state->sortField) return TRUE;
    switch (row.field) {
    case 1: return Layout(state, (int32_t)CALL_PREF_PRIVATE_ICON);
    case CALL_FIELD_CATEGORIES: return row.hasObjectId ? Item(state, 22) : Item(state, 21);
    case 4: return Layout(state, (int32_t)CALL_PREF_ALARM_ICON);
    case CALL_FIELD_START: return Item(state, 19);
    case CALL_FIELD_NOTE:
        if (lines) *lines = (int16_t)(state->shown & CALL_SHOW_LINES);
        return TRUE;
    case CALL_FIELD_REPEAT: return Layout(state, (int32_t)CALL_PREF_REPEAT_ICON);
    case CALL_FIELD_COST_CODE: return Item(state, 23);
    case CALL_FIELD_NUMBER: return Item(state, 18);
    case CALL_FIELD_FIRST_NAME:
    case CALL_FIELD_LAST_NAME: return Item(state, 16);
    case CALL_FIELD_COMPANY: return Item(state, 17);
    case CALL_FIELD_STATUS:
    case CALL_FIELD_COMPLETED: return Item(state, 20);
    default: return TRUE;
    }
}
