// Inserting a record handed over in a record node: the record's own section stores it, as
// an import stores entries, and the node keeps the stored record. Until the clipboard code
// brings its own copy into the current section, this is how pasted and dropped calendar and
// card entries reach their sections.
#include "entry_handlers.h"

#include "pump.h"
#include "tsutil.h"
#include "util_error.h"

int EntryInsertRecordNode(PumpMsg* msg, uintptr_t*) {
    auto* node = (uintptr_t*)msg->lParam;
    if (!node) return PUMP_CONTINUE;
    BackRecord record = (BackRecord)node[2];
    if (record <= 0) return PUMP_CONTINUE;
    try {
        if (BackRecIsStored(record)) return PUMP_CONTINUE;
        EntryCommitRequest request = {};
        request.entry = record;
        request.noUndo = TRUE;
        PumpMsg answer = {};
        int raised = PumpRaiseEventEvent(msg->window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, &answer);
        if (raised == PUMP_FAIL) return PUMP_FAIL;
        // Only a section that wrote the record has inserted it.
        return BackRecIsStored(record) ? PUMP_HANDLED : PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
