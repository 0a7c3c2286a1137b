// Typing a new task or call straight into a pane's second header line, and opening the
// section's entry dialog for a new entry from a double click on the pane.
#include "grid_panes.h"

#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "bookfile/show_thru.h"
#include "exchange/exchange.h"
#include "grid_view_private.h"
#include "sections/calendar/grid/quick_entry.h"
#include "sections/calendar/pages/cal_pages.h"
#include "tsutil.h"

namespace {

const UINT kReadOnlyText = 11031;

// The open editor of each pane; a flag is set while its editor exists.
QuickEntry* g_todoEditor = nullptr;
QuickEntry* g_callsEditor = nullptr;

bool Todo(DWORD type) { return type == CAL_PANE_TODO_TYPE; }
// Returns a reference, so the same call both tests an editor slot and fills or empties it. Any
// type other than To Do means the Calls slot.
QuickEntry*& EditorOf(DWORD type) { return Todo(type) ? g_todoEditor : g_callsEditor; }

// A missing section or book file gives 0, which NewItem treats as read-only.
int AccessOf(SectionInstance* section) {
    return section && section->bookFile ? BackFileGetAccess(section->bookFile) : 0;
}

// Whether the pane shows its whole new-entry caption above the splitter below it.
bool HasRoom(HWND window, DWORD type) {
    CalPaneLayout* layout = CalFindPaneData(window);
    if (!layout) return false;
    PumpObject* caption =
        PumpGetObjectFromID(window, Todo(type) ? CAL_ID_NEW_TASK_CAPTION : CAL_ID_NEW_CALL_CAPTION);
    // A To Do pane without a splitter of its own is measured against the Calls splitter. The Calls
    // pane has only its own.
    PumpObject* splitter = Todo(type) ? (layout->todoSplitter ? layout->todoSplitter : layout->callsSplitter)
                                      : layout->callsSplitter;
    if (!caption || !splitter) return false;
    // The caption has to end above the splitter: a caption whose bottom equals the splitter's top
    // has no room.
    return caption->attributes->rect.bottom < splitter->attributes->rect.top;
}

int OnEnd(PumpMsg* msg, uintptr_t* data);
int OnRefresh(PumpMsg* msg, uintptr_t* data);

// Opens the typing line over the pane's caption. Access and room are tested first, then any open
// line is committed, and only then is the new editor made. Refusals return PUMP_HANDLED, so they
// do not count as errors.
int NewItem(HWND window, DWORD type) {
    SectionInstance* section = SectFindByType(window, type, FALSE);
    if (!section) return PUMP_HANDLED;
    if (AccessOf(section) <= 2) {
        UtilMessageBox(window, UtilGetResourceModule(), nullptr, kReadOnlyText, MB_OK | MB_ICONINFORMATION);
        return PUMP_HANDLED;
    }
    if (!HasRoom(window, type)) return PUMP_HANDLED;
    PumpMsg commit = PumpMsg();
    if (!PumpRaiseEventEvent(window, CAL_MSG_COMMIT_EDIT, 0, 0, nullptr, &commit)) {
        UtilRaiseError(1, "Pump failure in PumpRaiseEventEvent");
        return PUMP_FAIL;
    }
    // The commit ends a line being typed; one its owner keeps open is not opened twice.
    if (EditorOf(type)) return PUMP_HANDLED;
    // The caption is looked up after the commit, because a refresh in between can replace the pane
    // and would leave an earlier pointer stale.
    PumpObject* caption = PumpGetObjectFromID(window, Todo(type) ? CAL_ID_NEW_TASK_CAPTION : CAL_ID_NEW_CALL_CAPTION);
    if (!caption) {
        UtilRaiseError(1, "Pump failure in PumpGetObjectFromID");
        return PUMP_FAIL;
    }
    struct PumpObjectAttributes* attr = PumpObjectAttributes(caption);
    if (!attr) {
        UtilRaiseError(1, "Pump failure in PumpObjectAttributes");
        return PUMP_FAIL;
    }
    QuickEntry* editor = Todo(type) ? (QuickEntry*)new QuickTaskEntry(section) : new QuickCallEntry(section);
    // The access found now is kept in the editor, and OnEnd decides by it whether the line may be
    // saved.
    editor->m_access = AccessOf(section);
    bool ok = false;
    try {
        ok = editor->NewRecord() && editor->Attach(window, caption, attr);
        // The first word tells the shared handlers OnEnd and OnRefresh which pane they serve.
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)type};
        if (ok && (!PumpAddTransientEventEvent(window, PUMP_MSG_QUICK_ENTRY_END, PUMP_APPEND, words, OnEnd, nullptr,
                                               PUMP_MSG_QUICK_ENTRY_END) ||
                   !PumpAddTransientEventEvent(window, PUMP_MSG_REFRESH_SECTION, PUMP_FRONT, words, OnRefresh,
                                               nullptr, PUMP_MSG_QUICK_ENTRY_END))) {
            UtilRaiseError(1, "Pump failure in PumpAddTransientEventEvent");
            ok = false;
        }
    } catch (CTesException*) {
        ok = false;
    }
    // The slot is still empty at this point, so a handler that was already added finds no editor
    // in OnEnd and leaves this one to be destroyed here.
    if (!ok) {
        editor->Destroy(1);
        return PUMP_FAIL;
    }
    EditorOf(type) = editor;
    return PUMP_HANDLED;
}

int OnEnd(PumpMsg* msg, uintptr_t* data) {
    const DWORD type = (DWORD)data[0];
    QuickEntry* editor = EditorOf(type);
    if (!editor) return PUMP_CONTINUE;
    // The slot is emptied before End runs, so an event raised while the line is being stored finds
    // no open editor and cannot end or destroy it a second time.
    EditorOf(type) = nullptr;
    int result = 1;
    try {
        // The line is saved only when the message's wParam is 1 and the section was writable when
        // the editor was opened.
        result = editor->End(msg->wParam == 1 && editor->m_access > 2);
    } catch (CTesException*) {
        // An exception becomes a result of 0, and the editor is still destroyed below.
        result = 0;
    }
    editor->Destroy(1);
    if (!Todo(type))
        if (PumpObject* caption = PumpGetObjectFromID(msg->window, CAL_ID_NEW_CALL_CAPTION))
            PumpInvalidateObject(msg->window, caption);
    return result;
}

// Collects the shown-through entries of the right page's date again.
bool ShowThruRefresh(HWND window, CalPaneLayout* layout) {
    CalendarState* state = CalGetState(layout->calendar);
    if (!state) return false;
    uintptr_t words[2] = {(uintptr_t)layout->calendar, (uintptr_t)layout->calendar};
    // The earlier entries are released before new ones are collected, and a failed release stops
    // the refresh there.
    if (!PumpRaiseEventEvent(window, CAL_MSG_SHOWTHRU_RELEASE, 0, (LPARAM)words, nullptr, nullptr)) return false;
    CalShowThruRequest request = {};
    request.viewing = layout->calendar;
    // Start and end are the same date, so one day is collected. The left date serves only when the
    // right one has no year.
    request.start = request.end = state->rightDate.year ? state->rightDate : state->leftDate;
    return ShowThruForEachSource(window, CAL_MSG_SHOWTHRU_COLLECT, (uintptr_t*)&request) != 0;
}

bool RebuildList(HWND window, CalPaneLayout* layout, DWORD type) {
    // A reference to the layout's own field: assigning the rebuilt pane below also updates the
    // layout.
    PumpObject*& pane = Todo(type) ? layout->todoPane : layout->callsPane;
    PumpObject* list = CalPaneListOf(pane);
    // A Calls pane without a list has nothing to rebuild and counts as done, while a missing To Do
    // list is a failure.
    if (!list) return !Todo(type);
    CalendarState* state = CalGetState(layout->calendar);
    if (!state || !ShowThruRefresh(window, layout)) return false;
    if (!Todo(type)) {
        if (!PumpRaiseEventEvent(window, 13744, 0, 0, nullptr, nullptr)) return false;
        if (!PumpRaiseEventEvent(window, WM_LBUTTONUP, 0, 0, nullptr, nullptr)) return false;
    }
    PumpObject* area = list->parent;
    const LONG areaHeight = area->attributes->rect.bottom - area->attributes->rect.top;
    const LONG listHeight = list->attributes->rect.bottom - list->attributes->rect.top;
    // A list that fits is refilled in place: with an area 200 high, one of 200 is refilled, while
    // one of 260 has the whole pane rebuilt. A first child of type 18 also leads to a refill in
    // place, whatever the heights.
    if (areaHeight >= listHeight || (list->firstChild && list->firstChild->attributes->type == 18)) {
        // The fill functions only add rows, so without this the old rows and blanks would stay
        // beside the new ones.
        if (!PumpRemoveObjectChildren(window, list)) {
            UtilRaiseError(1, "Pump failure in PumpRemoveObjectChildren");
            return false;
        }
        const TesDateTime date = state->leftDate.year ? state->leftDate : state->rightDate;
        const BOOL filled = Todo(type) ? CalTodoPaneFillRows(window, &date, layout->calendar, list)
                                       : CalCallsPaneFillRows(window, &date, layout->calendar, list);
        if (!filled) return false;
        CalPaneSetScrollRange(window, list, Todo(type) ? CAL_PANE_TODO_SCROLL_STEP : -1);
        PumpInvalidateObject(window, area);
        return true;
    }
    // The list ran past its container: the pane is made again over the same rectangle.
    const RECT rect = pane->attributes->rect;
    // The rectangle is copied and the parent read before the pane is removed, since both are
    // reached through it.
    PumpObject* container = pane->parent;
    if (!PumpRemoveObject(window, pane)) return false;
    // If the pane cannot be made, null goes into the layout, so no pointer to the removed pane is
    // left there.
    pane = CalPaneAppend(window, container, rect, layout, Todo(type));
    return pane != nullptr;
}

// Runs for a refreshed section, passed in lParam, and rebuilds the pane named by the first data
// word.
int OnRefresh(PumpMsg* msg, uintptr_t* data) {
    const DWORD type = (DWORD)data[0];
    auto* refreshed = (SectionInstance*)msg->lParam;
    CalPaneLayout* layout = CalFindPaneData(msg->window);
    if (!layout) return PUMP_CONTINUE;
    // The To Do list is rebuilt only when a To Do section was refreshed; other refreshes, or a
    // null section, end here as handled. The Calls list is rebuilt after any refresh.
    if (Todo(type) && !(refreshed && refreshed->type == CAL_PANE_TODO_TYPE)) return PUMP_HANDLED;
    return CalGuarded([&]() -> int { return RebuildList(msg->window, layout, type) ? PUMP_HANDLED : PUMP_FAIL; });
}

// The text cursor shows only where a line could be opened: the caption has room and no editor is
// open for that pane.
int HeaderCursor(PumpMsg* msg, DWORD type) {
    if (!HasRoom(msg->window, type) || EditorOf(type)) return PUMP_CONTINUE;
    msg->result = (LRESULT)LoadCursorA(nullptr, IDC_IBEAM);
    return PUMP_HANDLED;
}

}  // namespace

int CalTodoPaneNewItem(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    return CalGuarded([&]() -> int { return NewItem(msg->window, CAL_PANE_TODO_TYPE); });
}

int CalCallsPaneNewItem(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    return CalGuarded([&]() -> int { return NewItem(msg->window, CAL_PANE_CALLS_TYPE); });
}

int CalTodoHeaderCursor(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    return HeaderCursor(msg, CAL_PANE_TODO_TYPE);
}

int CalCallsHeaderCursor(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    return HeaderCursor(msg, CAL_PANE_CALLS_TYPE);
}

BOOL CalPaneEditorOpen(DWORD type) { return EditorOf(type) != nullptr; }

// Ends a typed line in either pane when something else is clicked. The commit's result is not
// looked at, and the click always goes on to its other handlers.
int CalPaneCommitOpenItem(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    if (g_todoEditor || g_callsEditor) {
        PumpMsg commit = PumpMsg();
        PumpRaiseEventEvent(msg->window, CAL_MSG_COMMIT_EDIT, 0, 0, nullptr, &commit);
    }
    return PUMP_CONTINUE;
}

int CalPaneOpenNewEntry(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    auto* section = (SectionInstance*)attr->selectionValue;
    if (!section) return PUMP_CONTINUE;
    SectionOpenEntryRequest request = {};
    request.section = section;
    // An entry of 0 together with a cleared start time asks for a new entry with no date filled in
    // beforehand.
    request.entry = 0;
    UtilClearDateTime(&request.defaultStart);
    const int result = PumpRaiseEventEvent(msg->window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
    // PUMP_CONTINUE becomes PUMP_HANDLED, so the double click goes no further once the request has
    // been raised; other results, a failure among them, are returned as they are.
    return result == PUMP_CONTINUE ? PUMP_HANDLED : result;
}
