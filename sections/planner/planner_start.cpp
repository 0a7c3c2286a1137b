// The Planner kind's start: its class record, the class-level messages and the events of the
// spread's object types, registered in one group so that a failure leaves none behind.
#include <utility>
#include <vector>

#include "planner.h"

#include "cached_strings_res.h"
#include "book/book_handlers.h"
#include "entry/entry_handlers.h"
#include "pump_group.h"
#include "section_class.h"
#include "sections/sect_create.h"

namespace {

// Brings the Planner section type into the message pump. PlanSectionStart fills the class record,
// registers the class-level handlers with that record as their first caller word, and then
// registers the handlers of the object types, working through two tables. All of this runs inside
// one event group, ended with TRUE only after the last row has been registered. Until then
// ObjectEvents remembers the object events made, so that leaving early removes them.
const UINT kNameString = 115;
const UINT kKindNumber = 44;
const UINT kFirstBitmap = 103;
const UINT kBitmapStep = 10;
const UINT kLastResourceId = 510;

// Static because the class record keeps a pointer to it in kindText, so it must live as long as
// the record is in use. An empty first byte means the text has not been loaded yet.
char g_entryNoun[128];

struct MessageRow {
    UINT message;
    PumpHandlerProc handler;
};

// Class-level messages, in registration order. The print hooks answer "not mine" until the
// section's printing lands.
static const MessageRow kClassMessages[] = {
    {PUMP_MSG_NEW_FILE, SectOnNewFilePlanner},
    {PUMP_MSG_ADD_SECTION, SectOnAddSectionPlanner},
    {PUMP_MSG_FRAME_STYLE_NAMES, PlanNotYetBuilt},
    {PUMP_MSG_FRAME_STYLE_FREE, PlanNotYetBuilt},
    {6049, PlanNotYetBuilt},
    {PUMP_MSG_SECTIONS_START, PlanBindSection},
    {PUMP_MSG_INSTANCE_START, PlanOpenSection},
    {PUMP_MSG_SECTION_GONE, PlanCloseSection},
};
// TES_NOT_YET_BUILT(PrintPlanBeginLayout) the three print rows above come with printing.

struct ObjectRow {
    UINT type;
    // Pump messages and plain window messages such as WM_LBUTTONDBLCLK stand side by side here.
    UINT message;
    PumpObjectHandlerProc handler;
};

// The spread's object types. A day cell and a bar answer the book's point, selection and
// drag questions; the containers and rows build their children when they are made.
static const ObjectRow kObjectEvents[] = {
    {PLAN_OBJ_GRID, PUMP_MSG_OBJECT_CREATED, PlanOnGridCreated},
    {PLAN_OBJ_KEY_BOX, PUMP_MSG_OBJECT_CREATED, PlanOnKeyBoxCreated},
    {PLAN_OBJ_KEY_BOX, PUMP_MSG_ENTRY_AT_POINT, BookAnswerObject},
    {PLAN_OBJ_YEAR_ROWS, PUMP_MSG_OBJECT_CREATED, PlanOnContainerCreated},
    {PLAN_OBJ_YEAR_ROWS, PUMP_MSG_RESIZE_QUERY, PlanOnContainerResizeClip},
    {PLAN_OBJ_QUARTER_ROWS, PUMP_MSG_OBJECT_CREATED, PlanOnContainerCreated},
    {PLAN_OBJ_QUARTER_ROWS, PUMP_MSG_RESIZE_QUERY, PlanOnContainerResizeClip},
    {PLAN_OBJ_MONTH_ROW, PUMP_MSG_OBJECT_CREATED, PlanOnMonthRowCreated},
    {PLAN_OBJ_MONTH_ROW, PUMP_MSG_RESIZE_QUERY, PlanOnRowResizeClip},
    {PLAN_OBJ_DAY, PUMP_MSG_DROP_QUERY, PlanOnCellAcceptDrop},
    {PLAN_OBJ_DAY, PLAN_MSG_BAR_HIT, PlanOnCellAcceptDrop},
    {PLAN_OBJ_DAY, PUMP_MSG_DROP, PlanOnCellDrop},
    {PLAN_OBJ_DAY, PUMP_MSG_ITEM_DROP_QUERY, PlanOnCellCommandQuery},
    {PLAN_OBJ_DAY, PUMP_MSG_ITEM_DROP, PlanOnCellCommandDrop},
    {PLAN_OBJ_DAY, PUMP_MSG_QUERY_CURSOR, PlanOnCellCursor},
    {PLAN_OBJ_DAY, PUMP_MSG_MOUSE_MOVE, PlanOnCellMouseMove},
    {PLAN_OBJ_DAY, PUMP_MSG_NAVIGATE, PlanOnCellNavigate},
    {PLAN_OBJ_DAY, PUMP_MSG_RESIZE_QUERY, PlanOnCellResizeClip},
    {PLAN_OBJ_DAY, PUMP_MSG_RESIZE_TRACK, PlanOnCellResizeMove},
    {PLAN_OBJ_DAY, PUMP_MSG_RESIZE_END, PlanOnCellResizeEnd},
    {PLAN_OBJ_DAY, PUMP_MSG_BAND_QUERY, PlanOnCellDrawQuery},
    {PLAN_OBJ_DAY, PUMP_MSG_BAND_TRACK, PlanOnCellDrawMove},
    {PLAN_OBJ_DAY, PUMP_MSG_BAND_END, PlanOnCellDrawDrop},
    {PLAN_OBJ_DAY, PLAN_MSG_BAR_DROP, PlanSetResultOnce},
    {PLAN_OBJ_DAY, PUMP_MSG_ENTRY_AT_POINT, PlanSetResultOnce},
    {PLAN_OBJ_DAY, PUMP_MSG_SELECT_QUERY, PlanOnObjectState},
    {PLAN_OBJ_DAY, WM_LBUTTONDBLCLK, PlanOnCellDoubleClick},
    {PLAN_OBJ_BAR, PUMP_MSG_QUERY_CURSOR, PlanOnBarCursor},
    {PLAN_OBJ_BAR, PUMP_MSG_RESIZE_QUERY, PlanOnBarEditable},
    {PLAN_OBJ_BAR, PUMP_MSG_PRESS_QUERY, PlanOnObjectState},
    {PLAN_OBJ_BAR, PUMP_MSG_SELECT_QUERY, PlanOnObjectState},
    {PLAN_OBJ_BAR, WM_LBUTTONDBLCLK, PlanOnBarDoubleClick},
    {PLAN_OBJ_BAR, PUMP_MSG_ENTRY_AT_POINT, PlanSetResultOnce},
    {PLAN_OBJ_BAR, PUMP_MSG_DRAG_BEGIN, PlanOnBarPress},
    {PLAN_OBJ_BAR, PUMP_MSG_OBJECT_DESTROYED, PlanOnBarDestroyed},
    {PLAN_OBJ_BAR, PUMP_MSG_NAVIGATE, PlanOnBarNavigate},
    {PLAN_OBJ_BAR, PUMP_MSG_MENU_TARGET, BookObjectSetFlagsIfEditable},
    {PLAN_OBJ_BAR, PUMP_MSG_CONTEXT_MENU, EntryBuildContextMenu},
    {PLAN_OBJ_BAR, PUMP_MSG_BUBBLE_QUERY, BookBubbleSuppress},
    {PLAN_OBJ_BAR, PUMP_MSG_BUBBLE_TEXT, BookBubbleTextForEntry},
    {PLAN_OBJ_KEY_ENTRY, PUMP_MSG_MOUSE_MOVE, PlanOnKeyEntryMouseMove},
    {PLAN_OBJ_KEY_ENTRY, PUMP_MSG_BUTTON_CLICK, PlanOnKeyEntryClick},
    {PLAN_OBJ_KEY_ENTRY, WM_LBUTTONDBLCLK, PlanOnKeyEntryDoubleClick},
    {PLAN_OBJ_STATUS, PLAN_MSG_STATUS_TEXT, PlanOnStatusText},
    {PLAN_OBJ_STATUS, PUMP_MSG_OBJECT_DESTROYED, PlanOnStatusDestroyed},
    {PLAN_OBJ_BANNER_TEXT, PUMP_MSG_MENU_TARGET, BookObjectSetFlagsIfEditable},
    {PLAN_OBJ_BANNER_TEXT, PUMP_MSG_CONTEXT_MENU, EntryBuildContextMenu},
};

// Object type events made so far, taken back unless the start succeeds.
struct ObjectEvents {
    HWND window;
    // Pairs each object type with the node returned for it, since removal asks for both.
    std::vector<std::pair<UINT, PumpObjectEvent*>> made;
    // Stays false until the start has succeeded, so an early return or an exception undoes the
    // registrations without code of its own.
    bool keep = false;
    // Removes the newest event first. Each removal has its own try, so one failure does not stop
    // the rest and no exception leaves the destructor, which would end the program.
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

// Members not named here keep what the caller put in the record.
void FillRecord(SectionClass* record) {
    record->type = PLAN_SECTION_TYPE;
    record->resourceModule = UtilGetResourceModule();
    record->nameStringId = kNameString;
    record->kindText = g_entryNoun;
    record->moveCursorId = kKindNumber;
    // Gives nine ids ten apart: 103, 113 and so on up to 183.
    for (UINT i = 0; i < 9; ++i) record->resourceIds[i] = kFirstBitmap + i * kBitmapStep;
    record->secondStringId = kNameString;
    record->resourceId = kLastResourceId;
}

}  // namespace

// Fills table rows whose real handler does not exist yet: the message is registered, but it goes
// on untouched.
int PlanNotYetBuilt(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }

// A null record is refused before anything is registered. Exceptions thrown while registering are
// turned into FALSE, so the caller has one result to check.
BOOL PlanSectionStart(HWND window, SectionClass* record) {
    if (!record) return FALSE;
    if (!g_entryNoun[0])
        LoadStringA(UtilGetResourceModule(), IDS_SECTION_ENTRY_NOUN, g_entryNoun, sizeof g_entryNoun);
    // Declared outside the try block and so outlives the ObjectEvents inside it: on failure the
    // object events are removed first, and only then does the group scope end.
    PumpGroupScope group(window);
    if (!group.IsOpen()) {
        // The general message is raised only if the failing call left no error of its own, so a
        // more exact one is not covered up. The registrations below do the same.
        if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpBeginEventGroup");
        return FALSE;
    }
    try {
        FillRecord(record);
        for (const MessageRow& r : kClassMessages) {
            // The initialiser sets the first word to the record and the remaining words to zero.
            uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)record};
            if (!PumpAddEventEvent(window, r.message, PUMP_APPEND, words, r.handler, nullptr)) {
                if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddEventEvent");
                return FALSE;
            }
        }
        // Must exist before the first object registration so that each node made below is covered.
        // Class-level events are not recorded in it.
        ObjectEvents events{window, {}};
        if (!PumpSetObjectTypeBase(window, 14, PLAN_OBJ_BANNER_TEXT)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpSetObjectTypeBase");
            return FALSE;
        }
        for (const ObjectRow& r : kObjectEvents) {
            PumpObjectEvent* node = PumpAddObjectTypeEvent(window, r.type, PUMP_APPEND, r.message, r.handler);
            if (!node) {
                if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddObjectTypeEvent");
                return FALSE;
            }
            events.made.push_back({r.type, node});
        }
        // The group is ended before keep is set: should ending it throw, the destructor still
        // takes the object events back.
        group.End(TRUE);
        events.keep = true;
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}
