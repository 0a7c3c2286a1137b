// The Calendar section class: its class record and the year view's copy of it, the
// class-level messages and the event handlers of the object classes calendar pages use,
// all registered in one group so that a failure leaves none of them behind.
#include "calendar.h"

#include "app_data.h"
#include "entry/entry_handlers.h"
#include "grid/cal_grid.h"
#include "grid/grid_moves.h"
#include "grid/grid_columns.h"
#include "grid/grid_grips.h"
#include "grid/grid_panes.h"
#include "pages/cal_pages.h"
#include "sections/sect_create.h"
#include "sections/sect_registrar.h"
#include "section_class.h"
#include "tsutil.h"
#include "pump_group.h"
#include "year/year_view.h"

namespace {

const UINT kSectionBitmap = 110;
const UINT kDragCursor = 41;
const UINT kFirstResourceId = 101;
const UINT kResourceIdStep = 10;
const UINT kLastNumericField = 508;
const UINT kEntryNoun = 70;  // cached text of the word for one appointment
const UINT kGridHitQuery = 6250;  // which time grid lies under a press point

// The year view's class record: the calendar's with type 258, so that the year-view
// handlers registered with it match only year-view instances.
SectionClass g_yearView;
char g_entryNoun[128];
UINT g_addInCommandMessage;  // "WM_TES_DOADDINCOMMAND"

CalRegisterFaultProc g_fault;

enum RowData { WITH_YEAR_VIEW, WITH_CLASS };

struct MessageRow {
    UINT message;
    RowData data;
    PumpHandlerProc handler;
};

struct ObjectRow {
    UINT type;
    UINT message;
    PumpObjectHandlerProc handler;
};

// Class-level messages, in registration order; the deferred-paint
// flush, and the printing rows, come with their own steps.
static const MessageRow kClassMessages[] = {
    {PUMP_MSG_NEW_FILE, WITH_CLASS, SectOnNewFileCalendar},
    {PUMP_MSG_ADD_SECTION, WITH_CLASS, SectOnAddSectionCalendar},
    {PUMP_MSG_SECTIONS_START, WITH_CLASS, CalBindSection},
    {PUMP_MSG_SECTIONS_START, WITH_YEAR_VIEW, CalYearViewStart},
    {PUMP_MSG_INSTANCE_START, WITH_CLASS, CalOnInstanceStart},
    {PUMP_MSG_SECTION_GONE, WITH_CLASS, CalOnInstanceGone},
};

// Object classes of calendar pages, class by class in registration order.
static const ObjectRow kObjectClasses[] = {
    {CalMonthDayHeader, PUMP_MSG_BUTTON_CLICK, AppObjectAnswerHandled},
    {CalMonthDayHeader, WM_LBUTTONDBLCLK, CalNewOnHeaderDoubleClick},
    {CalDayHeader, PUMP_MSG_BUTTON_CLICK, AppObjectAnswerHandled},
    {CalDayHeader, WM_LBUTTONDBLCLK, CalNewOnHeaderDoubleClick},
    // Day and week views with a time grid.
    {374, PUMP_MSG_OBJECT_CREATED, CalDayViewCreate},
    {374, PUMP_MSG_OBJECT_DESTROYED, CalDayViewDestroy},
    {370, PUMP_MSG_OBJECT_CREATED, CalTimeGridCreate},
    {370, PUMP_MSG_OBJECT_DESTROYED, CalTimeGridDestroy},
    {378, PUMP_MSG_CONTEXT_MENU, CalHeaderBandMenu},
    {372, PUMP_MSG_FOCUS_GAINED, CalScrollObjectIntoView},
    {373, PUMP_MSG_FOCUS_GAINED, CalEntryRepaintOffscreen},
    {373, PUMP_MSG_FOCUS_GAINED, CalScrollObjectIntoView},
    {373, PUMP_MSG_FOCUS_LOST, CalEntryRepaintOffscreen},
    {373, PUMP_MSG_SELECTED, CalEntryRepaintOffscreen},
    {373, PUMP_MSG_DESELECTED, CalEntryRepaintOffscreen},
    {385, PUMP_MSG_FOCUS_GAINED, CalEntryRepaintOffscreen},
    {385, PUMP_MSG_FOCUS_GAINED, CalScrollObjectIntoView},
    {385, PUMP_MSG_FOCUS_LOST, CalEntryRepaintOffscreen},
    {385, PUMP_MSG_SELECTED, CalEntryRepaintOffscreen},
    {385, PUMP_MSG_DESELECTED, CalEntryRepaintOffscreen},
    {373, PUMP_MSG_MOUSE_MOVE, CalHoverMove},
    {385, PUMP_MSG_MOUSE_MOVE, CalHoverMove},
    {373, PUMP_MSG_CONTEXT_MENU, EntryBuildContextMenu},
    {385, PUMP_MSG_CONTEXT_MENU, EntryBuildContextMenu},
    // The day page's pane area: the container builds its panes, the bars between them move.
    {CAL_CLASS_PANE, PUMP_MSG_OBJECT_CREATED, CalPaneCreate},
    {CAL_CLASS_PANE, PUMP_MSG_OBJECT_DESTROYED, CalPaneDestroy},
    {CAL_CLASS_PANE_SPLITTER, PUMP_MSG_QUERY_CURSOR, CalPaneSplitterCursor},
    {CAL_CLASS_PANE_SPLITTER, WM_LBUTTONDOWN, CalPaneSplitterPress},
    {CAL_CLASS_PANE_SPLITTER, WM_RBUTTONDOWN, CalPaneSplitterPressRight},
    {CAL_CLASS_TODO_LIST, PUMP_MSG_OBJECT_CREATED, CalTodoListCreate},
    {CAL_CLASS_CALLS_LIST, PUMP_MSG_OBJECT_CREATED, CalCallsListCreate},
    // The time-grid views' objects.
    {CAL_CLASS_GRID_CONTAINER, PUMP_MSG_DROP_HIGHLIGHT, AppObjectAnswerHandled},
    {CAL_CLASS_GRID_ITEM, PUMP_MSG_OBJECT_DESTROYED, CalObjectNoOp},
    {CAL_CLASS_GRID_ITEM_ALT, PUMP_MSG_OBJECT_DESTROYED, CalObjectNoOp},
    {CAL_CLASS_TIME_SLOT, PUMP_MSG_SELECT_QUERY, CalAnswerObjectHit},
    {CAL_CLASS_GRID_ITEM, PUMP_MSG_SELECT_QUERY, CalAnswerObjectHit},
    {CAL_CLASS_GRID_ITEM_ALT, PUMP_MSG_SELECT_QUERY, CalAnswerObjectHit},
    {CAL_CLASS_TIME_GRID, kGridHitQuery, CalAnswerObjectHit},
    // Entries let go on a bar stay where they were: resting there only scrolls the grid.
    {CAL_CLASS_TOP_BAR, PUMP_MSG_DROP, AppObjectAnswerHandled},
    {CAL_CLASS_BOTTOM_BAR, PUMP_MSG_DROP, AppObjectAnswerHandled},
    {CAL_CLASS_BOTTOM_BAR, PUMP_MSG_ITEM_DROP, CalForwardToParent},
    {CAL_CLASS_TIME_GRID, PUMP_MSG_DRAG_BEGIN, CalTimeGridDragStart},
    {CAL_CLASS_TIME_GRID, PUMP_MSG_PRESS_QUERY, CalTimeGridPress},
    {CAL_CLASS_COLUMN_HEADING, PUMP_MSG_DRAG_BEGIN, CalColumnHeadingDragStart},
    {CAL_CLASS_GRID_ITEM, PUMP_MSG_DRAG_BEGIN, CalItemDragStart},
    {CAL_CLASS_GRID_ITEM_ALT, PUMP_MSG_DRAG_BEGIN, CalItemDragStart},
    {CalHeadingButton, PUMP_MSG_BUTTON_CLICK, CalHeadingFinishEdit},
    {CalHeadingButton, PUMP_MSG_OBJECT_CREATED, CalHeadingDateKey},
    {CAL_CLASS_COLUMN_HEADING, PUMP_MSG_OBJECT_CREATED, CalColumnDateKey},
    {CAL_CLASS_HEADER_STRIP, PUMP_MSG_QUERY_CURSOR, CalHeaderBandCursor},
    {CAL_CLASS_HEADER_STRIP, PUMP_MSG_BUTTON_CLICK, CalHeaderBandClick},
    // A calendar's heading dragged along the header strip.
    {CAL_CLASS_COLUMN_HEADING, PUMP_MSG_PRESS_QUERY, CalHeadingPress},
    {CAL_CLASS_HEADER_STRIP, PUMP_MSG_DROP_QUERY, CalHeaderStripDropQuery},
    {CAL_CLASS_HEADER_STRIP, PUMP_MSG_DROP, CalHeaderStripDrop},
    {CAL_CLASS_HEADER_STRIP, PUMP_MSG_ITEM_DROP_QUERY, CalHeaderStripDropQuery},
    {CAL_CLASS_HEADER_STRIP, PUMP_MSG_ITEM_DROP, CalHeaderStripDrop},
    // The grips that set the show-through bands' height.
    {CAL_CLASS_TOP_BAR, PUMP_MSG_QUERY_CURSOR, CalGripCursorTop},
    {CAL_CLASS_TOP_BAR, WM_LBUTTONDOWN, CalGripPressTop},
    {CAL_CLASS_TOP_BAR, WM_RBUTTONDOWN, CalGripPressTop},
    {CAL_CLASS_BOTTOM_BAR, PUMP_MSG_QUERY_CURSOR, CalGripCursorBottom},
    {CAL_CLASS_BOTTOM_BAR, WM_LBUTTONDOWN, CalGripPressBottom},
    {CAL_CLASS_BOTTOM_BAR, WM_RBUTTONDOWN, CalGripPressBottom},
    {CalDayObject, PUMP_MSG_MENU_TARGET, CalDayEditableChild},
    // Keyboard moves between the objects of a page.
    {CalMonthDayHeader, PUMP_MSG_NAVIGATE, CalNavHeaderNavigate},
    {CalDayHeader, PUMP_MSG_NAVIGATE, CalNavHeaderNavigate},
    {CAL_CLASS_ROW, PUMP_MSG_NAVIGATE, CalNavRowNavigate},
    {CalHeadingButton, PUMP_MSG_NAVIGATE, CalNavHeadingButtonNavigate},
    {CAL_CLASS_COLUMN_HEADING, PUMP_MSG_NAVIGATE, CalNavColumnNavigate},
    {CAL_CLASS_TIME_SLOT, PUMP_MSG_NAVIGATE, CalNavSlotNavigate},
    {CAL_CLASS_GRID_ITEM, PUMP_MSG_NAVIGATE, CalNavItemNavigate},
    {CAL_CLASS_GRID_ITEM_ALT, PUMP_MSG_NAVIGATE, CalNavItemNavigate},
    // The year view's month blocks, days and month names.
    {CAL_YEAR_CLASS_MONTH, PUMP_MSG_OBJECT_CREATED, CalYearMonthCreated},
    {CAL_YEAR_CLASS_MONTH, PUMP_MSG_OBJECT_DESTROYED, CalYearMonthDestroyed},
    {CAL_YEAR_CLASS_DAY, WM_LBUTTONDBLCLK, CalYearOpenDate},
    {CAL_YEAR_CLASS_MONTH_NAME, WM_LBUTTONDBLCLK, CalYearOpenDate},
    {CAL_YEAR_CLASS_DAY, PUMP_MSG_NAVIGATE, CalYearNavigate},
    {CAL_YEAR_CLASS_MONTH_NAME, PUMP_MSG_NAVIGATE, CalYearNavigate},
};

void FillRecord(SectionClass* record, DWORD type) {
    record->type = type;
    record->resourceModule = UtilGetResourceModule();
    record->kindText = g_entryNoun;
    record->moveCursorId = kDragCursor;
    for (UINT i = 0; i < 9; ++i) record->resourceIds[i] = kFirstResourceId + i * kResourceIdStep;
    record->secondStringId = kSectionBitmap;
    record->resourceId = kLastNumericField;
}

}  // namespace

CalRegisterFaultProc CalSetRegisterFaultHook(CalRegisterFaultProc hook) {
    CalRegisterFaultProc old = g_fault;
    g_fault = hook;
    return old;
}

SectionClass* CalYearViewClass(void) { return &g_yearView; }

UINT CalAddInCommandMessage(void) { return g_addInCommandMessage; }

BOOL CalSectionStart(HWND window, SectionClass* record) {
    if (!record) return FALSE;
    if (!g_entryNoun[0]) LoadStringA(UtilGetResourceModule(), kEntryNoun, g_entryNoun, sizeof g_entryNoun);
    record->kindText = g_entryNoun;
    PumpGroupScope group(window);
    if (!group.IsOpen()) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpBeginEventGroup");
        return FALSE;
    }
    try {
        g_yearView = *record;
        g_yearView.prev = g_yearView.next = nullptr;
        FillRecord(&g_yearView, CAL_YEAR_VIEW_TYPE);
        FillRecord(record, CAL_SECTION_TYPE);

        SectRegistrar reg(window, g_fault);
        for (const MessageRow& r : kClassMessages)
            reg.Message(r.message, (uintptr_t)(r.data == WITH_YEAR_VIEW ? &g_yearView : record), r.handler);
        g_addInCommandMessage = RegisterWindowMessageA("WM_TES_DOADDINCOMMAND");
        for (const ObjectRow& r : kObjectClasses) reg.Object(r.type, PUMP_APPEND, r.message, r.handler);
        if (reg.Refused() || !CalRegisterPageClasses(window) || !CalRegisterDropHandlers(window))
            reg.Fail("PumpAddObjectTypeEvent");
        group.End(TRUE);
        reg.Keep();
        return TRUE;
    } catch (CTesException*) {
        // The group's guard takes every registration back.
        return FALSE;
    }
}
