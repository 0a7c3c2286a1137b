// The Anniversary section kind: its class record and the class-level messages, registered in
// one group so that a failure leaves none of them behind.
#include "anniversary_res.h"
#include "ann_private.h"

#include "app/startup_res.h"
#include "pump_group.h"
#include "section_class.h"
#include "sections/sect_create.h"

namespace {

const UINT kKindNumber = 47;
const UINT kFirstResourceId = 106;
const UINT kResourceIdStep = 10;
const UINT kLastResourceId = 513;

// The entry noun, loaded once and kept for the process: Undo menus and the repeat service
// show it.
char g_entryNoun[128];
AnnRegisterFaultProc g_fault;

struct MessageRow {
    UINT message;
    PumpHandlerProc handler;
};

// Class-level messages, in registration order. The print rows answer "not mine" until the
// section's printing lands.
static const MessageRow kClassMessages[] = {
    {PUMP_MSG_NEW_FILE, SectOnNewFileAnniversary},
    {PUMP_MSG_ADD_SECTION, SectOnAddSectionAnniversary},
    {PUMP_MSG_SECTIONS_START, AnnBindSection},
    {PUMP_MSG_INSTANCE_START, AnnOnInstanceStart},
    {PUMP_MSG_SECTION_GONE, AnnFreeState},
    {PUMP_MSG_FRAME_STYLE_NAMES, AnnNotYetBuilt},
    {PUMP_MSG_FRAME_STYLE_FREE, AnnNotYetBuilt},
    {6049, AnnNotYetBuilt},
};
// TES_NOT_YET_BUILT(AnnPrintLoadLayoutNames) the three print rows above come with printing.
// TES_NOT_YET_BUILT(AnnMonthObjectTypes) the month pages' object types (1637-1645) come with the views.

void FillRecord(SectionClass* record) {
    record->type = ANN_SECTION_TYPE;
    record->resourceModule = UtilGetResourceModule();
    record->nameStringId = IDS_ANN_SECTION_NAME;
    record->kindText = g_entryNoun;
    record->moveCursorId = kKindNumber;
    for (UINT i = 0; i < 9; ++i) record->resourceIds[i] = kFirstResourceId + i * kResourceIdStep;
    record->secondStringId = IDS_ANN_SECTION_NAME;
    record->resourceId = kLastResourceId;
}

}  // namespace

int AnnNotYetBuilt(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }

AnnRegisterFaultProc AnnSetRegisterFaultHook(AnnRegisterFaultProc hook) {
    AnnRegisterFaultProc old = g_fault;
    g_fault = hook;
    return old;
}

BOOL AnnSectionStart(HWND window, SectionClass* record) {
    if (!record) return FALSE;
    if (!g_entryNoun[0]) LoadStringA(UtilGetResourceModule(), IDS_TODO_NOUN, g_entryNoun, sizeof g_entryNoun);
    PumpGroupScope group(window);
    if (!group.IsOpen()) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpBeginEventGroup");
        return FALSE;
    }
    try {
        FillRecord(record);
        int row = 0;
        for (const MessageRow& r : kClassMessages) {
            uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)record};
            const bool refused = g_fault && g_fault(row++);
            if (refused || !PumpAddEventEvent(window, r.message, PUMP_APPEND, words, r.handler, nullptr)) {
                if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddEventEvent");
                return FALSE;  // the group's guard takes every registration back
            }
        }
        group.End(TRUE);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}
