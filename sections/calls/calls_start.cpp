// The Calls section class: its class record, the class-level messages and the object
// classes of the Calls pages, all registered in one group so that a failure leaves none of
// them behind.
#include "calls.h"

#include "calls_private.h"
#include "sections/sect_create.h"
#include "sections/sect_registrar.h"
#include "section_class.h"
#include "tsutil.h"
#include "pump_group.h"

namespace {

const UINT kNameString = 116;
const UINT kEntryNounString = 73;
const UINT kMoveCursor = 42;
const UINT kFirstResourceId = 102;
const UINT kResourceIdStep = 10;
const UINT kLastSlot = 509;

char g_entryNoun[128];
CallRegisterFaultProc g_fault;

struct MessageRow {
    UINT message;
    PumpHandlerProc handler;
};

struct BaseRow {
    UINT type;
    UINT base;
};

struct ObjectRow {
    UINT type;
    int where;
    UINT message;
    PumpObjectHandlerProc handler;
};

// Class-level messages, in registration order.
static const MessageRow kClassMessages[] = {
    {PUMP_MSG_NEW_FILE, SectOnNewFileCalls},
    {PUMP_MSG_ADD_SECTION, SectOnAddSectionCalls},
    {PUMP_MSG_FRAME_STYLE_NAMES, CallPrintFrameStyleNames},
    {PUMP_MSG_FRAME_STYLE_FREE, CallPrintFrameStyleFree},
    {CALL_MSG_PRINT_FRAME_KIND, CallPrintFrameKind},
    {PUMP_MSG_SECTIONS_START, CallStartSection},
    {PUMP_MSG_INSTANCE_START, CallOnInstanceStart},
    {PUMP_MSG_SECTION_GONE, CallOnInstanceGone},
};

// A call body and a call item behave as plain objects, a group heading as a button.
static const BaseRow kBaseClasses[] = {
    {CALL_CLASS_BODY, 13},
    {CALL_CLASS_HEADING, 14},
    {CALL_CLASS_ITEM, 13},
};

static const ObjectRow kObjectClasses[] = {
    {CALL_CLASS_BODY, PUMP_APPEND, PUMP_MSG_NAVIGATE, CallFocusNavigate},
    {CALL_CLASS_HEADING, PUMP_APPEND, PUMP_MSG_NAVIGATE, CallFocusNavigate},
};

void FillRecord(SectionClass* record) {
    record->type = CALL_SECTION_TYPE;
    record->resourceModule = UtilGetResourceModule();
    record->nameStringId = kNameString;
    record->secondStringId = kNameString;
    record->kindText = g_entryNoun;
    record->moveCursorId = kMoveCursor;
    for (UINT i = 0; i < 9; ++i) record->resourceIds[i] = kFirstResourceId + i * kResourceIdStep;
    record->resourceId = kLastSlot;
}

}  // namespace

CallRegisterFaultProc CallSetRegisterFaultHook(CallRegisterFaultProc hook) {
    CallRegisterFaultProc old = g_fault;
    g_fault = hook;
    return old;
}

BOOL CallSectionClassInit(HWND window, SectionClass* record) {
    if (!record) return FALSE;
    if (!g_entryNoun[0]) LoadStringA(UtilGetResourceModule(), kEntryNounString, g_entryNoun, sizeof g_entryNoun);
    PumpGroupScope group(window);
    if (!group.IsOpen()) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpBeginEventGroup");
        return FALSE;
    }
    try {
        FillRecord(record);
        SectRegistrar reg(window, g_fault);
        for (const MessageRow& r : kClassMessages) reg.Message(r.message, (uintptr_t)record, r.handler);
        for (const BaseRow& r : kBaseClasses) reg.Base(r.type, r.base);
        for (const ObjectRow& r : kObjectClasses) reg.Object(r.type, r.where, r.message, r.handler);
        group.End(TRUE);
        reg.Keep();
        return TRUE;
    } catch (CTesException*) {
        // The group's guard takes every registration back.
        return FALSE;
    }
}
