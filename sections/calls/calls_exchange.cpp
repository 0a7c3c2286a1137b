// A Calls section's part in export, import and archiving: it takes part in an export, takes
// each imported call (leaving out one it holds already) and says which calls an archive
// takes, by their start.
#include "calls.h"

#include <string.h>

#include <string>

#include "bookfile/bookfile.h"
#include "bookfile/cost_codes.h"
#include "bookfile/section_instance.h"
#include "pump_group.h"
#include "tsutil.h"

namespace {

// The fields two calls with the same start must share to be the same call.
static const int kSameCallFields[] = {CALL_FIELD_FIRST_NAME, CALL_FIELD_LAST_NAME, CALL_FIELD_COMPANY,
                                      CALL_FIELD_NUMBER,     CALL_FIELD_NOTE,      CALL_FIELD_STATUS,
                                      CALL_FIELD_COMPLETED};

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

struct RecordGuard {
    BackRecord record = 0;
    ~RecordGuard() {
        if (record > 0) BackRecClose(record, 0);
    }
};

bool HasText(BackRecord entry, int field) {
    const char* text = (const char*)BackFieldGet(entry, field, nullptr);
    return text && *text;
}

// Any character of the categories list above a blank.
bool HasCategories(BackRecord entry) {
    const char* items = (const char*)BackFieldGet(entry, CALL_FIELD_CATEGORIES, nullptr);
    const int size = items ? BackFieldGetSize(entry, CALL_FIELD_CATEGORIES) : 0;
    for (int i = 0; i < size; ++i)
        if ((unsigned char)items[i] > ' ') return true;
    return false;
}

int ExportMayRemove(PumpMsg* msg, uintptr_t*) {
    if (auto* answer = (int*)msg->lParam) *answer = 1;
    return PUMP_CONTINUE;
}

}  // namespace

int CallExportBegin(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calls = Own(data);
    auto* request = (CallExportBeginRequest*)msg->lParam;
    if (!calls || !request || request->section != calls) return PUMP_CONTINUE;
    try {
        PumpGroupScope group(msg->window);
        group.RequireOpen();
        const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)calls};
        const bool bound = PumpAddTransientEventEvent(msg->window, CALL_MSG_EXPORT_MAY_REMOVE, PUMP_APPEND, words,
                                                      ExportMayRemove, nullptr, CALL_MSG_EXPORT_END) != 0;
        if (bound) request->flags = 1;
        return group.End(bound) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CallImportBegin(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calls = Own(data);
    auto* request = (CallImportBeginRequest*)msg->lParam;
    if (!calls || !request || request->section != calls) return PUMP_CONTINUE;
    try {
        const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)calls};
        if (!PumpAddTransientEventEvent(msg->window, CALL_MSG_IMPORT_ENTRY, PUMP_APPEND, words, CallImportEntry,
                                        nullptr, CALL_MSG_IMPORT_END))
            return PUMP_FAIL;
        request->flags = 16;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

BOOL CallIsDuplicate(BackTable table, BackRecord call) {
    const void* start = BackFieldGet(call, CALL_FIELD_START, nullptr);
    if (!start) return FALSE;
    long position = 0;
    RecordGuard first;
    first.record = BackRecSeek(table, CALL_FIELD_START, start, 1, &position);
    for (BackRecord other = first.record; other > 0;) {
        RecordGuard current;
        if (other != first.record) current.record = other;
        const void* otherStart = BackFieldGet(other, CALL_FIELD_START, nullptr);
        if (!otherStart || memcmp(otherStart, start, sizeof(TesDateTime)) != 0) break;
        bool equal = other != call;
        for (int field : kSameCallFields)
            if (BackFieldDiffers(other, call, field)) equal = false;
        if (equal) return TRUE;
        other = BackRecOpenAt(table, CALL_FIELD_START, ++position);
    }
    return FALSE;
}

int CallImportEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calls = Own(data);
    auto* request = (CallImportEntryRequest*)msg->lParam;
    if (!calls || !request || request->entry <= 0) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        BackRecord call = request->entry;
        if (BackRecGetTable(call) != calls->sectionTable) return PUMP_CONTINUE;
        const int32_t cost = HasText(call, COST_ENTRY_CODE) || HasText(call, COST_ENTRY_RATE) ? 1 : 0;
        if (!BackFieldSet(call, COST_ENTRY_SET, &cost, 1)) return PUMP_FAIL;
        if (!CallEnsureDateTime(window, call)) return PUMP_FAIL;
        // A duplicate is answered as handled and stays unprocessed.
        if (request->checkDuplicates && CallIsDuplicate(calls->sectionTable, call)) return PUMP_HANDLED;
        const char* code = (const char*)BackFieldGet(call, COST_ENTRY_CODE, nullptr);
        const char* rate = (const char*)BackFieldGet(call, COST_ENTRY_RATE, nullptr);
        if (!CostAddNames(window, code, rate)) return PUMP_FAIL;
        if (HasCategories(call) && !CatAddEntryListNames(window, call, CALL_FIELD_CATEGORIES)) return PUMP_FAIL;
        if (request->result) *request->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CallArchiveField(PumpMsg* msg, uintptr_t* data) {
    auto* request = (CallArchiveFieldRequest*)msg->lParam;
    if (!request || request->section != Own(data)) return PUMP_CONTINUE;
    request->field = CALL_FIELD_START;
    return PUMP_CONTINUE;
}

int CallArchiveEntry(PumpMsg* msg, uintptr_t* data) {
    auto* request = (CallArchiveEntryRequest*)msg->lParam;
    if (!request || request->section != Own(data) || request->entry <= 0) return PUMP_CONTINUE;
    try {
        if (UtilIsValidDate(&request->cutOff)) {
            const auto* date = (const TesDateTime*)BackFieldGet(request->entry, request->dateField, nullptr);
            if (date && UtilCompareDateTimes(date, &request->cutOff) >= 0) return PUMP_CONTINUE;
        }
        request->archive = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
