// An Anniversary section's part in export, import and archiving: it takes part in an export,
// takes each imported anniversary (its cost mark and date fields made to agree, leaving out one
// it holds already, its cost and category names added to the book's lists), and archives by
// the anniversary's date.
#include "ann_private.h"

#include "framework/section_instance.h"
#include "sections/sect_exchange.h"

namespace {

// Handlers find their section in the first word of their data and answer PUMP_CONTINUE to requests
// meant for another section. AnnOnImportBegin hands AnnOnImportRecord over as the handler for
// single entries, which then repairs, tests and accepts them one at a time. For archiving, one
// handler names the date field and another judges an entry by the field named in its own request.
const UINT kExportEnd = 5499;
const UINT kExportMayRemove = 5503;
const UINT kImportEnd = 5505;
const UINT kImportEntry = 5509;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

}  // namespace

// Works on an export request and passes on the export message numbers, so this is the section's
// entry into an export.
int AnnOnImportPrepare(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    auto* request = (AnnExportBeginRequest*)msg->lParam;
    if (!AnnGetState(own) || !request || request->section != own) return PUMP_CONTINUE;
    return SectExportTakePart(msg->window, own, kExportMayRemove, kExportEnd, &request->flags);
}

int AnnOnImportBegin(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    auto* request = (AnnImportBeginRequest*)msg->lParam;
    if (!AnnGetState(own) || !request || request->section != own) return PUMP_CONTINUE;
    return SectImportTakePart(msg->window, own, kImportEntry, AnnOnImportRecord, kImportEnd, &request->flags);
}

// The start date is the field searched by; subject, private mark, categories and yearly mark are
// then compared. The cost fields are not in the list.
BOOL AnnIsDuplicate(BackTable table, BackRecord entry) {
    return SectIsDuplicateAt(table, ANN_F_START, entry, {ANN_F_SUBJECT, ANN_F_PRIVATE, ANN_F_CATEGORIES, ANN_F_YEARLY});
}

int AnnOnImportRecord(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    auto* request = (AnnImportEntryRequest*)msg->lParam;
    if (!own || !request || request->entry <= 0) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        BackRecord entry = request->entry;
        // A record of another table is left alone, before anything in it is changed.
        if (BackRecGetTable(entry) != own->sectionTable) return PUMP_CONTINUE;
        // The repair comes before the duplicate test because it may change the date fields, and
        // the start date is what that test searches by.
        if (!SectImportMarkCost(entry) || !AnnRepairEntryRecord(window, entry)) return PUMP_FAIL;
        // A duplicate is answered as handled and stays unprocessed.
        if (request->checkDuplicates && AnnIsDuplicate(own->sectionTable, entry)) return PUMP_HANDLED;
        // Names are added only after the duplicate test, so an entry left out adds nothing to the
        // book's lists.
        if (!SectImportAddNames(window, entry, ANN_F_CATEGORIES)) return PUMP_FAIL;
        // Accepted entries and duplicates both return PUMP_HANDLED; this flag, which the caller
        // may omit, is what tells them apart.
        if (request->result) *request->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AnnOnArchiveField(PumpMsg* msg, uintptr_t* data) {
    auto* request = (AnnArchiveFieldRequest*)msg->lParam;
    if (!request || request->section != Own(data) || !AnnGetState(Own(data))) return PUMP_CONTINUE;
    request->field = ANN_F_START;
    return PUMP_CONTINUE;
}

int AnnOnArchiveTest(PumpMsg* msg, uintptr_t* data) {
    auto* request = (AnnArchiveEntryRequest*)msg->lParam;
    if (!request || request->section != Own(data) || request->entry <= 0) return PUMP_CONTINUE;
    try {
        // Without a valid cut-off date the comparison is skipped and the entry is marked for
        // archiving whatever its date.
        if (UtilIsValidDate(&request->cutOff)) {
            int missing = 0;
            const auto* date = (const TesDateTime*)BackFieldGet(request->entry, request->dateField, &missing);
            if (!date || missing) {
                UtilRaiseError(1, "The anniversary has no date to archive by.");
                return PUMP_FAIL;
            }
            // An entry dated exactly at the cut-off compares as 0 and is kept; only an earlier one
            // goes on to be marked.
            if (UtilCompareDateTimes(date, &request->cutOff) >= 0) return PUMP_CONTINUE;
        }
        request->archive = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
