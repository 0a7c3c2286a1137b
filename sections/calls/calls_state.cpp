// A Calls instance's state block: made when the instance starts (5454) with its
// "PhoneLogOptions" record read into it, each field checked on its own so that a damaged
// record still loads, and freed when the instance goes (5455).
#include "calls.h"

#include <string.h>

#include "framework/section_instance.h"
#include "sections/sect_options.h"
#include "sections/sect_private.h"
#include "tsutil.h"

namespace {

// The seven sort fields, each with its own index.
static const int kSortFields[] = {CALL_FIELD_LAST_NAME, CALL_FIELD_COMPANY, CALL_FIELD_START, CALL_FIELD_CATEGORIES,
                                  CALL_FIELD_STATUS, CALL_FIELD_NUMBER, CALL_FIELD_COMPLETED};

// The indexed call fields, in the order their upkeep is set.
static const int kIndexedFields[] = {CALL_FIELD_CATEGORIES, CALL_FIELD_START,     CALL_FIELD_END,
                                     CALL_FIELD_NUMBER,     CALL_FIELD_FIRST_NAME, CALL_FIELD_LAST_NAME,
                                     CALL_FIELD_COMPANY,    CALL_FIELD_STATUS,     CALL_FIELD_COMPLETED};

// The record's 32-bit fields and where each lands in the state.
struct OptionField {
    int field;
    size_t offset;
};
static const OptionField kFields[] = {
    {CALL_OPT_ORDER_BY, offsetof(CallViewState, sortField)},
    {CALL_OPT_SHOW, offsetof(CallViewState, shown)},
    {CALL_OPT_PREFERENCES, offsetof(CallViewState, layout)},
};

const int kDefaultLines = -3;

SectionInstance* Named(const PumpMsg* msg) { return msg ? (SectionInstance*)msg->lParam : nullptr; }

void FreeState(CallViewState* state) {
    if (state->extraStatuses) LocalFree(state->extraStatuses);
    state->extraStatuses = nullptr;
    state->extraStatusesSize = 0;
}

// Copies the status list within its stored size, adding the end marks a damaged list lacks.
BOOL CopyStatuses(BackRecord row, CallViewState* state) {
    const char* list = (const char*)BackFieldGet(row, CALL_OPT_EXTRA_STATUSES, nullptr);
    const int size = list ? BackFieldGetSize(row, CALL_OPT_EXTRA_STATUSES) : 0;
    if (size <= 0) return TRUE;
    const int room = size + 2;
    auto* copy = (char*)LocalAlloc(LPTR, (SIZE_T)room);
    if (!copy) {
        UtilRaiseError(3, room);
        return FALSE;
    }
    memcpy(copy, list, (size_t)size);
    state->extraStatuses = copy;
    state->extraStatusesSize = room;
    return TRUE;
}

}  // namespace

CallViewState* CallGetState(const SectionInstance* instance) {
    if (!instance || instance->type != CALL_SECTION_TYPE) return nullptr;
    return (CallViewState*)instance->sectionData;
}

BOOL CallIsSortField(int32_t field) {
    for (int f : kSortFields)
        if (f == field) return TRUE;
    return FALSE;
}

void CallSetDefaultOptions(CallViewState* state) {
    state->sortField = CALL_DEFAULT_ORDER_BY;
    state->shown = CALL_DEFAULT_SHOW;
    state->layout = CALL_DEFAULT_PREFERENCES;
}

void CallValidateOptions(CallViewState* state) {
    // The sort field picks an index: one the table lacks would show nothing.
    if (!CallIsSortField(state->sortField)) state->sortField = CALL_DEFAULT_ORDER_BY;
    const int16_t lines = (int16_t)(state->shown & CALL_SHOW_LINES);
    if (lines != CALL_SHOW_ALL_LINES && (lines > -1 || lines < -CALL_SHOW_ALL_LINES))
        state->shown = (int32_t)(((uint32_t)state->shown & ~CALL_SHOW_LINES) | (uint16_t)kDefaultLines);
    // Pagination needs a group mode to break by.
    if ((state->layout & (int32_t)CALL_PREF_GROUP_MASK) == 0) state->layout |= (int32_t)CALL_PREF_GROUP_RIGHT;
}

const char* CallStatusListNth(const char* list, int size, int n) {
    if (!list || n < 0) return nullptr;
    int at = 0;
    for (int i = 0; at < size; ++i) {
        const char* text = list + at;
        const int room = size - at;
        const int length = (int)strnlen(text, (size_t)room);
        if (length == 0 || length == room) return nullptr;
        if (i == n) return text;
        at += length + 1;
    }
    return nullptr;
}

BOOL CallApplyIndexUpkeep(SectionInstance* section, const CallViewState* state) {
    if (!section || !state) return FALSE;
    BackTable table = section->sectionTable;
    if (table == 0 || table == -1) return FALSE;
    for (int field : kIndexedFields) {
        BackIndexSetDeferred(table, field, field == state->sortField ? 0 : 1);
        if (UtilIsErrorPending()) return FALSE;
    }
    return TRUE;
}

BOOL CallLoadOptions(SectionInstance* section, CallViewState* state) {
    if (!section || !state) {
        UtilRaiseError(1, "CallLoadOptions");
        return FALSE;
    }
    CallSetDefaultOptions(state);
    sect::TableHandle table(BackTableOpen(section->bookFile, SECT_CALLS_OPTIONS));
    if (table.get() == 0) {
        UtilRaiseError(1, SECT_CALLS_OPTIONS);
        return FALSE;
    }
    if (table.get() == -1) return FALSE;
    {
        sect::TableRead read(table.get());
        if (!read.IsOpen()) return FALSE;
        sect::RecordHandle row(BackRecFind(table.get(), CALL_OPT_SECTION_ID, section->storedId, 1));
        if (row.get() == -1) return FALSE;
        if (row.get() != 0) {
            // A field the record lacks keeps its default.
            for (const OptionField& f : kFields) {
                int isDefault = 0;
                const void* value = BackFieldGet(row.get(), f.field, &isDefault);
                if (!value || isDefault) continue;
                memcpy((BYTE*)state + f.offset, value, sizeof(int32_t));
            }
            CallValidateOptions(state);
            if (!CopyStatuses(row.get(), state)) return FALSE;
        }
    }
    return CallApplyIndexUpkeep(section, state);
}

int CallOnInstanceStart(PumpMsg* msg, uintptr_t*) {
    SectionInstance* instance = Named(msg);
    if (!instance || instance->type != CALL_SECTION_TYPE) return PUMP_CONTINUE;
    auto* state = (CallViewState*)LocalAlloc(LPTR, sizeof(CallViewState));
    if (!state) {
        UtilRaiseError(3, (int)sizeof(CallViewState));
        return PUMP_FAIL;
    }
    state->leftPage = state->rightPage = -1;
    state->owner = instance;
    try {
        if (CallLoadOptions(instance, state)) {
            instance->sectionData = state;
            return PUMP_HANDLED;
        }
    } catch (CTesException*) {
    }
    FreeState(state);
    LocalFree(state);
    return PUMP_FAIL;
}

int CallOnInstanceGone(PumpMsg* msg, uintptr_t*) {
    SectionInstance* instance = Named(msg);
    if (!instance || instance->type != CALL_SECTION_TYPE) return PUMP_CONTINUE;
    auto* state = (CallViewState*)instance->sectionData;
    if (!state) return PUMP_HANDLED;
    instance->sectionData = nullptr;
    // Each part goes even when one before it failed: the block itself always goes.
    bool freed = true;
    if (state->pageTable && GlobalFree(state->pageTable) != nullptr) {
        try {
            UtilRaiseError(37, "GlobalFree");
        } catch (CTesException*) {
        }
        freed = false;
    }
    state->pageTable = nullptr;
    FreeState(state);
    LocalFree(state);
    return freed ? PUMP_HANDLED : PUMP_FAIL;
}
