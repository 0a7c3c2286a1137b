// A Calls section's part in export, import and archiving: it takes part in an export, takes
// each imported call (leaving out one it holds already) and says which calls an archive
// takes, by their start.
#include "calls.h"

#include <string.h>

#include <string>

#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "sections/sect_exchange.h"
#include "tsutil.h"

namespace {

// Answers the export, import and archive messages for one Calls section, which every handler reads
// from data[0]. A message meant for another section passes on with PUMP_CONTINUE. The two begin
// handlers give the shared take-part functions the message numbers of the later steps, and the
// import one also names CallImportEntry as the handler for single entries. For archiving,
// CallArchiveField puts the start field into the request, and CallArchiveEntry reads its date from
// whichever field the request carries.
SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

}  // namespace

int CallExportBegin(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calls = Own(data);
    auto* request = (CallExportBeginRequest*)msg->lParam;
    if (!calls || !request || request->section != calls) return PUMP_CONTINUE;
    return SectExportTakePart(msg->window, calls, CALL_MSG_EXPORT_MAY_REMOVE, CALL_MSG_EXPORT_END, &request->flags);
}

int CallImportBegin(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calls = Own(data);
    auto* request = (CallImportBeginRequest*)msg->lParam;
    if (!calls || !request || request->section != calls) return PUMP_CONTINUE;
    return SectImportTakePart(msg->window, calls, CALL_MSG_IMPORT_ENTRY, CallImportEntry, CALL_MSG_IMPORT_END, &request->flags);
}

BOOL CallIsDuplicate(BackTable table, BackRecord call) {
    return SectIsDuplicateAt(table, CALL_FIELD_START, call,
                             {CALL_FIELD_FIRST_NAME, CALL_FIELD_LAST_NAME, CALL_FIELD_COMPANY, CALL_FIELD_NUMBER,
                              CALL_FIELD_NOTE, CALL_FIELD_STATUS, CALL_FIELD_COMPLETED});
}

int CallImportEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calls = Own(data);
    auto* request = (CallImportEntryRequest*)msg->lParam;
    if (!calls || !request || request->entry <= 0) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        BackRecord call = request->entry;
        // The entry's own table decides whether it belongs to this section; the request is not
        // asked for one here.
        if (BackRecGetTable(call) != calls->sectionTable) return PUMP_CONTINUE;
        if (!SectImportMarkCost(call)) return PUMP_FAIL;
        // Runs ahead of the duplicate test, which goes by the start field, so that test sees the
        // call as this step leaves it.
        if (!CallEnsureDateTime(window, call)) return PUMP_FAIL;
        // A duplicate is answered as handled and stays unprocessed.
        if (request->checkDuplicates && CallIsDuplicate(calls->sectionTable, call)) return PUMP_HANDLED;
        if (!SectImportAddNames(window, call, CALL_FIELD_CATEGORIES)) return PUMP_FAIL;
        // Set only after every step has succeeded; a duplicate or a failure leaves the caller's
        // value alone.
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
        // Without a valid cut-off the call is taken whatever its date. With a cut-off of 1 March
        // 0:00, a call at exactly that time stays and one of 28 February is taken, as is a call
        // with no date.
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
