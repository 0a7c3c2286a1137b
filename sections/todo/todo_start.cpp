// The To Do section class: its class record, the class-level messages and the event
// handlers of the object classes To Do pages use, all registered in one group so that a
// failure leaves none of them behind.
#include "todo.h"
#include "todo_tasks.h"

#include "cached_strings_res.h"
#include "book/book_handlers.h"
#include "sections/sect_create.h"
#include "sections/sect_registrar.h"
#include "section_class.h"
#include "tsutil.h"
#include "pump_group.h"

namespace {

const UINT kSectionBitmap = 111;
const UINT kEntryCursor = 45;
const UINT kFirstResourceId = 104;
const UINT kResourceIdStep = 10;
const UINT kLastNumericField = 511;

char g_entryNoun[128];
TodoRegisterFaultProc g_fault;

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

// Class-level messages, in registration order; the printing rows come with printing.
static const MessageRow kClassMessages[] = {
    {PUMP_MSG_NEW_FILE, SectOnNewFileTodo},
    {PUMP_MSG_ADD_SECTION, SectOnAddSectionTodo},
    {PUMP_MSG_SECTIONS_START, TodoBindSection},
    {PUMP_MSG_SECTIONS_START, TodoBindTaskCommands},
    {PUMP_MSG_INSTANCE_START, TodoOnInstanceStart},
    {PUMP_MSG_SECTION_GONE, TodoOnInstanceGone},
};

// Task rows and groups behave as plain objects, headings and web markers as buttons.
static const BaseRow kBaseClasses[] = {
    {869, 13},
    {871, 13},
    {870, 14},
    {872, 14},
};

static const ObjectRow kObjectClasses[] = {
    {872, PUMP_FRONT, PUMP_MSG_LBUTTON_FORWARD, TodoOnWebMarkerClick},
    {872, PUMP_APPEND, PUMP_MSG_QUERY_CURSOR, BookObjectSetDefaultCursor},
    {869, PUMP_APPEND, PUMP_MSG_NAVIGATE, TodoFocusNavigate},
    {870, PUMP_APPEND, PUMP_MSG_NAVIGATE, TodoFocusNavigate},
};

void FillRecord(SectionClass* record) {
    record->type = TODO_SECTION_TYPE;
    record->resourceModule = UtilGetResourceModule();
    record->kindText = g_entryNoun;
    record->moveCursorId = kEntryCursor;
    for (UINT i = 0; i < 9; ++i) record->resourceIds[i] = kFirstResourceId + i * kResourceIdStep;
    record->secondStringId = kSectionBitmap;
    record->resourceId = kLastNumericField;
}

}  // namespace

TodoRegisterFaultProc TodoSetRegisterFaultHook(TodoRegisterFaultProc hook) {
    TodoRegisterFaultProc old = g_fault;
    g_fault = hook;
    return old;
}

BOOL TodoSectionStart(HWND window, SectionClass* record) {
    if (!record) return FALSE;
    if (!g_entryNoun[0]) LoadStringA(UtilGetResourceModule(), IDS_TODO_NOUN, g_entryNoun, sizeof g_entryNoun);
    record->kindText = g_entryNoun;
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
