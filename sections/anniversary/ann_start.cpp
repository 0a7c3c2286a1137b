// The Anniversary section kind: its class record and the class-level messages, registered in
// one group so that a failure leaves none of them behind.
#include <utility>
#include <vector>

#include "anniversary_res.h"
#include "ann_private.h"

#include "cached_strings_res.h"
#include "pump_group.h"
#include "section_class.h"
#include "book/book_handlers.h"
#include "entry/alarms.h"
#include "render/render_handlers.h"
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

// An entry of a month is built from its template and gives its record back when it goes. A
// month's name answers the book's point queries (what lies here, is it a button, the click)
// itself and ends them, or the page under it would answer last; a month block takes only the
// double clicks and clicks nothing over it took (see its creation).
static const BaseRow kBaseClasses[] = {
    {ANN_CLASS_HEADER, 14},
    {ANN_CLASS_ENTRY, 13},
    {ANN_CLASS_LIST_ITEM, 13},
    {ANN_CLASS_LIST_HEADING, 14},
};
static const ObjectRow kObjectClasses[] = {
    {ANN_CLASS_ENTRY, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, RenderReleaseRow},
    {ANN_CLASS_ENTRY, PUMP_APPEND, WM_LBUTTONDBLCLK, BookOpenEntryOnDoubleClick},
    {ANN_CLASS_BLOCK, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, AnnOnMonthBlockCreated},
    {ANN_CLASS_HEADER, PUMP_APPEND, PUMP_MSG_NAVIGATE, AnnOnNavigate},
    {ANN_CLASS_HEADER, PUMP_FRONT, PUMP_MSG_ENTRY_AT_POINT, BookButtonAnswerHit},
    {ANN_CLASS_HEADER, PUMP_FRONT, PUMP_MSG_BUTTON_QUERY, BookButtonAnswerHit},
    {ANN_CLASS_HEADER, PUMP_FRONT, PUMP_MSG_BUTTON_CLICK, BookButtonAnswerHit},
    {ANN_CLASS_ENTRY, PUMP_APPEND, PUMP_MSG_NAVIGATE, AnnOnNavigate},
    {ANN_CLASS_LIST_ITEM, PUMP_APPEND, PUMP_MSG_NAVIGATE, AnnOnNavigate},
    {ANN_CLASS_LIST_HEADING, PUMP_APPEND, PUMP_MSG_NAVIGATE, AnnOnNavigate},
    {ANN_CLASS_SCROLL_AREA, PUMP_APPEND, PUMP_MSG_SCROLL_AREA, AnnOnMonthScroll},
    {ANN_CLASS_ENTRY, PUMP_APPEND, PUMP_MSG_FOCUS_GAINED, AnnScrollEntryIntoView},
    {ANN_CLASS_BLOCK, PUMP_APPEND, PUMP_MSG_DROP_QUERY, AnnOnMonthDropQuery},
    {ANN_CLASS_BLOCK, PUMP_APPEND, PUMP_MSG_ITEM_DROP_QUERY, AnnOnMonthToolQuery},
    {ANN_CLASS_BLOCK, PUMP_APPEND, PUMP_MSG_ITEM_DROP, AnnOnMonthToolDrop},
    {ANN_CLASS_BLOCK, PUMP_APPEND, PUMP_MSG_DROP, AnnOnMonthDrop},
    {ANN_CLASS_LIST_ITEM, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, RenderReleaseRow},
    {ANN_CLASS_LIST_HEADING, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, AnnReleaseHeadingRecord},
};

// Object class events made so far, taken back unless the start succeeds.
struct ObjectEvents {
    HWND window;
    std::vector<std::pair<UINT, PumpObjectEvent*>> made;
    bool keep = false;
    ~ObjectEvents() {
        if (keep) return;
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            try {
                PumpRemoveObjectTypeEvent(window, it->first, it->second);
            } catch (CTesException*) {
            }
        }
    }
};

// The alarms take a yearly anniversary's year from the page on show.
BOOL ShownPageDate(SectionInstance* shown, int page, TesDateTime* out) {
    AnnSectionState* state = AnnGetState(shown);
    return state && AnnPageToDate(state, page, out) > 0;
}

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
    if (!g_entryNoun[0]) LoadStringA(UtilGetResourceModule(), IDS_ANN_ENTRY_NOUN, g_entryNoun, sizeof g_entryNoun);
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
        ObjectEvents events{window, {}};
        for (const BaseRow& r : kBaseClasses) {
            const bool refused = g_fault && g_fault(row++);
            if (refused || !PumpSetObjectTypeBase(window, r.base, r.type)) {
                if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpSetObjectTypeBase");
                return FALSE;
            }
        }
        for (const ObjectRow& r : kObjectClasses) {
            const bool refused = g_fault && g_fault(row++);
            PumpObjectEvent* node = refused ? nullptr : PumpAddObjectTypeEvent(window, r.type, r.where, r.message, r.handler);
            if (!node) {
                if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddObjectTypeEvent");
                return FALSE;
            }
            events.made.push_back({r.type, node});
        }
        group.End(TRUE);
        events.keep = true;
        AlarmSetPageDateSource(ANN_SECTION_TYPE, ShownPageDate);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}
