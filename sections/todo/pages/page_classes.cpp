// The object classes of the To Do pages and what their objects answer: focus moves on rows
// and headings, and the web-page marker of a task row.
#include "pages_private.h"

#include "book/book_handlers.h"
#include "elements.h"
#include "sections/web/web.h"
#include "tsutil.h"

namespace {

struct BaseRow {
    UINT type;
    UINT base;
};
static const BaseRow kBases[] = {
    {TODO_CLASS_ROW, 13},
    {TODO_CLASS_GROUP, 13},
    {TODO_CLASS_HEADING, 14},
    {TODO_CLASS_WEB_MARKER, 14},
};

struct EventRow {
    UINT type;
    int where;
    UINT message;
    PumpObjectHandlerProc handler;
};
static const EventRow kEvents[] = {
    {TODO_CLASS_WEB_MARKER, PUMP_FRONT, PUMP_MSG_LBUTTON_FORWARD, TodoOnWebMarkerClick},
    {TODO_CLASS_WEB_MARKER, PUMP_APPEND, PUMP_MSG_QUERY_CURSOR, BookObjectSetDefaultCursor},
    {TODO_CLASS_ROW, PUMP_APPEND, PUMP_MSG_NAVIGATE, TodoFocusNavigate},
    {TODO_CLASS_HEADING, PUMP_APPEND, PUMP_MSG_NAVIGATE, TodoFocusNavigate},
};

}  // namespace

BOOL TodoRegisterPageClasses(HWND window) {
    for (const BaseRow& b : kBases)
        if (!PumpSetObjectTypeBase(window, b.base, b.type)) return FALSE;
    for (const EventRow& e : kEvents)
        if (!PumpAddObjectTypeEvent(window, e.type, e.where, e.message, e.handler)) return FALSE;
    return TRUE;
}

int TodoOnWebMarkerClick(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    auto task = (BackRecord)attr->entry;
    // A marker without a stored task has no entry to select, so the click is passed on.
    if (task <= 0) return PUMP_CONTINUE;
    if (!BookSelectEntry(msg->window, task)) return PUMP_FAIL;
    const ElementTemplate* row = RenderGetObjectRow(attr);
    // The task is already selected at this point. Only an element with field 0 and this format
    // opens the page; a click on any other one ends with the selection.
    if (row && row->fieldId == 0 && row->format == 0x200001 && !WebShowEntryPage(msg->window, task))
        return PUMP_FAIL;
    return PUMP_HANDLED;
}
