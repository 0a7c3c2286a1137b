// An entry of another section copied into a To Do section becomes a task: what each kind's
// fields mean for a task is set when the copy is adapted (5510), and the copy is given valid
// dates and the status they give when it is finished (5511). The quick task line and the
// priority picker complete their tasks the same way.
#include "todo.h"

#include <string.h>

#include "framework/section_instance.h"
#include "entry/entry.h"
#include "tsutil.h"

namespace {

enum SourceKind : DWORD {
    kCalendar = 256,
    kTodo = 768,
    kAnniversary = 1536,
    kCalls = 1792,
};
// Both numbers index the source record's fields, not the task's.
const int kSourceStart = 7;
const int kCallCompleted = 24;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// A date that cannot be read counts as not valid.
TesDateTime ReadDate(BackRecord record, int field) {
    TesDateTime date{};
    UtilClearDateTime(&date);
    // Copied out of the record, so the value stays usable after the field is written. Without a
    // value the cleared date is returned.
    if (const void* value = BackFieldGet(record, field, nullptr)) memcpy(&date, value, sizeof date);
    return date;
}

bool SetInt(BackRecord record, int field, int32_t value) { return BackFieldSet(record, field, &value, 1) != FALSE; }

bool SetDate(BackRecord record, int field, const TesDateTime& date) {
    return BackFieldSet(record, field, &date, 1) != FALSE;
}

bool SetSubject(BackRecord task, const char* text) {
    return BackFieldSetText(task, TODO_FIELD_SUBJECT, 0, text ? text : "", -1) != FALSE;
}

bool Adapt(BackRecord task, BackRecord source, const EntryCopyRequest* request) {
    const DWORD kind = BackRecGetTableType(source);
    switch (kind) {
    // Returns before the priority reset below, so a task copied from a task keeps its own
    // priority.
    case kTodo: return true;
    case kCalendar: break;
    case kAnniversary:
        if (!SetDate(task, TODO_FIELD_DUE, ReadDate(source, kSourceStart))) return false;
        break;
    case kCalls: {
        if (!SetSubject(task, request->text0)) return false;
        if (!SetDate(task, TODO_FIELD_DUE, ReadDate(source, kSourceStart))) return false;
        const void* done = BackFieldGet(source, kCallCompleted, nullptr);
        // A call without the flag counts as open.
        const bool completed = done && *(const int32_t*)done != 0;
        if (!SetInt(task, TODO_FIELD_STATUS, completed ? TODO_STATUS_COMPLETED : TODO_STATUS_OVERDUE)) return false;
        break;
    }
    default:
        if (!SetSubject(task, request->text0)) return false;
        break;
    }
    return SetInt(task, TODO_FIELD_PRIORITY, TODO_PRIORITY_NONE);
}

}  // namespace

BOOL TodoNormalizeDates(HWND, INT_PTR record) {
    auto task = (BackRecord)record;
    if (task <= 0) return FALSE;
    // All three fields are checked before the first write, so a record lacking one is refused
    // unchanged.
    for (int field : {TODO_FIELD_START, TODO_FIELD_DUE, TODO_FIELD_COMPLETION})
        if (!BackFieldExists(task, field)) return FALSE;
    TesDateTime today{};
    UtilSetToday(&today);
    TesDateTime dates[3];
    const int fields[3] = {TODO_FIELD_START, TODO_FIELD_DUE, TODO_FIELD_COMPLETION};
    for (int i = 0; i < 3; ++i) {
        dates[i] = ReadDate(task, fields[i]);
        if (!UtilIsValidDate(&dates[i])) {
            dates[i] = today;
            if (!SetDate(task, fields[i], today)) return FALSE;
        }
    }
    // A due date may not precede the start. A start of 10 May with a due date of 3 May moves the
    // due date to 10 May; the start stays.
    if (UtilCompareDateTimes(&dates[0], &dates[1]) > 0 && !SetDate(task, TODO_FIELD_DUE, dates[0])) return FALSE;
    // A task without a readable status keeps this value and so gets one from its dates.
    int32_t status = TODO_STATUS_MISSING;
    if (const void* value = BackFieldGet(task, TODO_FIELD_STATUS, nullptr)) memcpy(&status, value, sizeof status);
    if (status != TODO_STATUS_COMPLETED) {
        // Works on the task record, so the repaired dates must already be stored in it.
        status = TodoComputeStatus(task);
        if (status == TODO_STATUS_MISSING) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The task's dates cannot be read.");
            return FALSE;
        }
        if (!SetInt(task, TODO_FIELD_STATUS, status)) return FALSE;
    }
    if (!BackFieldSetText(task, TODO_FIELD_KIND, 0, "4", -1)) return FALSE;
    // Completed and open tasks alike lose any alarm and repeat setting the copy brought along.
    return SetInt(task, TODO_FIELD_ALARM, 0) && SetInt(task, TODO_FIELD_REPEAT, 0);
}

int TodoOnAdaptCopiedEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EntryCopyRequest*)msg->lParam;
    if (!section || !request || request->target != section) return PUMP_CONTINUE;
    auto task = (BackRecord)request->copy;
    auto source = (BackRecord)request->source;
    // Both 0 and -1 mean no record, and this test covers them.
    if (task <= 0 || source <= 0) return PUMP_CONTINUE;
    try {
        return Adapt(task, source, request) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int TodoOnFinishCopiedEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EntryCopyRequest*)msg->lParam;
    if (!section || !request || request->target != section || request->copy <= 0) return PUMP_CONTINUE;
    try {
        return TodoNormalizeDates(msg->window, request->copy) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
