// What a month block of the date views answers: a double click makes a new entry dated in its
// month and opens the entry dialog on it (not in a read-only book), and an entry moved onto
// it takes the month, keeping its day where the month has one.
#include <string.h>

#include "ann_private.h"
#include "book/book_handlers.h"
#include "bookfile/section_instance.h"

namespace {

bool Usable(BackRecord record) { return record != 0 && record != -1; }

}  // namespace

BOOL AnnBlockDate(const struct PumpObjectAttributes* block, TesDateTime* out) {
    auto* section = (SectionInstance*)block->selectionValue;
    AnnSectionState* state = AnnGetState(section);
    if (!state || AnnPageToDate(state, (int)block->kindData[0], out) < 0) return FALSE;
    return UtilAddToDateTime(out, 0, (int)block->id, 0, 0, 0, 0, 0);
}

BOOL AnnMoveEntryToMonth(BackRecord record, const struct PumpObjectAttributes* block) {
    const void* value = BackFieldGet(record, ANN_F_START, nullptr);
    if (!value) {
        UtilRaiseError(1, "The anniversary has no date.");
        return FALSE;
    }
    // The pages before the first month have no month to move to.
    if (block->kindData[0] == 0) return TRUE;
    TesDateTime date{};
    if (!AnnBlockDate(block, &date)) return FALSE;
    date.day = ((const TesDateTime*)value)->day;
    while (date.day > 1 && !UtilIsValidDate(&date)) date.day = (uint8_t)(date.day - 1);
    return BackFieldSet(record, ANN_F_START, &date, 1);
}

int AnnOnMonthDoubleClick(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    if (msg->result) return PUMP_CONTINUE;
    if (msg->message == PUMP_MSG_BUTTON_CLICK) return PUMP_HANDLED;
    auto* section = (SectionInstance*)attr->selectionValue;
    if (!AnnGetState(section)) return PUMP_CONTINUE;
    try {
        // A reader's book takes no new entries.
        if (BackFileGetAccess(section->bookFile) <= 2) return PUMP_CONTINUE;
        TesDateTime date{};
        if (!AnnBlockDate(attr, &date)) return PUMP_FAIL;
        BackRecord record = BackRecCreate(section->sectionTable);
        if (!Usable(record)) return PUMP_FAIL;
        if (!BackFieldSet(record, ANN_F_START, &date, 1)) {
            BackRecClose(record, 0);
            return PUMP_FAIL;
        }
        SectionOpenEntryRequest request{};
        request.section = section;
        request.entry = (uintptr_t)record;
        const int answer = PumpRaiseEventEvent(msg->window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
        // The dialog keeps a reference of its own.
        BackRecClose(record, 0);
        if (answer == PUMP_FAIL) return PUMP_FAIL;
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
