// The To Do section class: its class record, the class-level messages and the event
// handlers of the object classes To Do pages use, all registered in one group so that a
// failure leaves none of them behind.
#include "todo.h"

#include <string>
#include <utility>
#include <vector>

#include "app/startup_res.h"
#include "book/book_handlers.h"
#include "sections/sect_create.h"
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

// Counts the registrations so that a test can refuse one of them. The registration group
// takes back message handlers only; object class handlers are taken back here.
struct Registrar {
    HWND window;
    int row = 0;
    std::vector<std::pair<UINT, PumpObjectEvent*>> objects;

    ~Registrar() {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            try {
                PumpRemoveObjectTypeEvent(window, it->first, it->second);
            } catch (CTesException*) {
            }
        }
    }
    void Keep() { objects.clear(); }

    bool Refused() { return g_fault && g_fault(row++); }
    void Fail(const char* function) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, (std::string("Pump failure in ") + function).c_str());
        throw UtilGetError();
    }
    void Message(const MessageRow& r, SectionClass* record) {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)record};
        if (Refused() || !PumpAddEventEvent(window, r.message, PUMP_APPEND, words, r.handler, nullptr))
            Fail("PumpAddEventEvent");
    }
    void Base(const BaseRow& r) {
        if (Refused() || !PumpSetObjectTypeBase(window, r.base, r.type)) Fail("PumpSetObjectTypeBase");
    }
    void Object(const ObjectRow& r) {
        PumpObjectEvent* node = Refused() ? nullptr : PumpAddObjectTypeEvent(window, r.type, r.where, r.message, r.handler);
        if (!node) Fail("PumpAddObjectTypeEvent");
        objects.push_back({r.type, node});
    }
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
        Registrar reg{window};
        for (const MessageRow& r : kClassMessages) reg.Message(r, record);
        for (const BaseRow& r : kBaseClasses) reg.Base(r);
        for (const ObjectRow& r : kObjectClasses) reg.Object(r);
        group.End(TRUE);
        reg.Keep();
        return TRUE;
    } catch (CTesException*) {
        // The group's guard takes every registration back.
        return FALSE;
    }
}
