// A new appointment typed straight onto the time grid: typing on a focused slot, or the end
// of a sweep over slots, makes the appointment and opens an "Edit" control over its box.
// Leaving the control keeps what was typed as the appointment's text; Esc, or nothing
// typed, throws the appointment away. One editor at most is open in the process.
#include "cal_grid.h"

#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "entry/entry_handlers.h"
#include "render/stock.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/pages/cal_pages.h"
#include "tsutil.h"

namespace {

const UINT kEndEditor = PUMP_MSG_QUICK_ENTRY_END;  // 6240: ends an in-place edit
const UINT kPressWhileOpen = 6249;                 // a press anywhere in the book, forwarded
const UINT kGridHitQuery = 6250;                   // the time grid under a point answers itself
const int kStockFont = 48;
const int kMaxText = 999;
const int kEditInset = 2;

// The open editor: its view, the new (unstored) appointment, where it stands and its control.
struct Editor {
    CalDayViewState* view;
    // The editor owns this open record until the end handler commits or abandons it, and closes
    // it.
    BackRecord record;
    SectionInstance* section;
    UINT pagePart;
    PumpObject* viewObject;
    // Set to null before the control is destroyed, which is how the window procedure tells that
    // focus loss from a real one.
    HWND edit;
};

Editor g_editor;
WNDPROC g_previousProc;  // non-zero exactly while an editor is open
BOOL g_escaped;          // left with Esc: losing the focus then keeps nothing

// Turns a thrown error into a result code, so that no C++ exception travels out through the
// message pump.
template <typename F> int Guarded(F body) {
    try {
        return body();
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Every way of leaving the editor comes through this event, so the clean-up stands in one place,
// CalInPlaceTextEnd. A commit of 1 keeps the text, and a bySize of 1 leaves the control's area to
// be painted again.
int EndEditor(HWND window, WPARAM commit, LPARAM bySize) {
    return PumpRaiseEventEvent(window, kEndEditor, commit, bySize, nullptr, nullptr);
}

// The object's rectangle cut by every ancestor's.
RECT VisibleRect(PumpObject* object) {
    RECT r = object->attributes->rect;
    for (PumpObject* a = object->parent; a; a = a->parent) {
        const RECT& p = a->attributes->rect;
        // An ancestor with an empty rectangle is skipped, since cutting by it would leave nothing.
        // Otherwise a box from 100 to 300 under an ancestor from 50 to 250 comes out as 100 to
        // 250.
        if (p.right <= p.left || p.bottom <= p.top) continue;
        IntersectRect(&r, &r, &p);
    }
    return r;
}

// The view's appointment object of a record not yet stored: the one just made.
PumpObject* NewItemOf(const CalDayViewState* state, BackRecord record) {
    for (int c = 0; c < state->columnCount && c < CAL_GRID_MAX_COLUMNS; ++c)
        for (int i = 0; i < state->itemCount[c] && i < CAL_GRID_MAX_ITEMS; ++i) {
            PumpObject* item = state->columnItems[c][i];
            auto entry = item ? (BackRecord)item->attributes->entry : 0;
            // An empty place in the list counts as record 0. The test for not being stored keeps
            // an appointment that is already saved from being taken for the new one.
            if (entry == record && !BackRecIsStored(entry)) return item;
        }
    return nullptr;
}

bool AddMinutes(TesDateTime* t, int minutes) { return UtilAddToDateTime(t, 0, 0, 0, 0, minutes, 0, 0) != 0; }

// Undoes a new appointment that never reached the store: off the grids, then released.
void Abandon(HWND window, SectionInstance* section, BackRecord record, bool shown) {
    // The grids are told while the record is still open, because they look it up by this handle. A
    // record that never got onto them skips this step.
    if (shown) CalUpdateGrids(window, nullptr, section, CAL_UPDATE_ENTRY_REMOVED, record, FALSE);
    BackRecRevert(record);
    BackRecClose(record, 0);
}

LRESULT CALLBACK InPlaceTextProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    // Copied first, because EndEditor clears the global while this message is still being handled,
    // and the message may yet have to be passed on.
    WNDPROC previous = g_previousProc;
    HWND window = GetParent(edit);
    switch (message) {
    case WM_KILLFOCUS:
        // The control being destroyed by the end itself loses the focus too: that is no end.
        if (!g_escaped && g_editor.edit == edit) EndEditor(window, 1, 0);
        // If the end destroyed the control, there is no window left to pass the message to.
        if (!IsWindow(edit)) return 0;
        break;
    case WM_KEYUP:
        if (wParam == VK_ESCAPE) {
            // Set before the end is raised, so that the focus loss it causes cannot turn into a
            // commit.
            g_escaped = TRUE;
            EndEditor(window, 0, 0);
            return 0;
        }
        if (wParam == VK_F2) {
            EndEditor(window, 1, 0);
            return 0;
        }
        break;
    default: break;
    }
    return previous ? CallWindowProcA(previous, edit, message, wParam, lParam)
                    : DefWindowProcA(edit, message, wParam, lParam);
}

// Keeps the typed text: the appointment is written as new and its box shown as changed.
bool Commit(HWND window, SectionInstance* section, BackRecord record, const char* text) {
    // Leaves the record open whatever the result; the caller closes it. The fields must be set and
    // the date normalized before the store request, which writes the record as it then stands.
    const int32_t noDoubleBooking = 1;
    if (!BackFieldSet(record, CAL_FIELD_SUBJECT, text, -1) ||
        !BackFieldSet(record, CAL_FIELD_NO_DOUBLE_BOOK, &noDoubleBooking, 1) || !CalNormalizeEntryDate(window, record))
        return false;
    if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return false;

    EntryCommitRequest commit = {};
    commit.entry = record;
    commit.zero[2] = 1;  // the views are refreshed below, as a change of the box already shown
    commit.current = 1;
    if (!PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr)) return false;
    // The event can succeed without the record having been stored, so the record itself is asked.
    // An error already pending is kept, as it is nearer to the cause.
    if (!BackRecIsStored(record)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The calendar did not take the new appointment.");
        return false;
    }
    return CalShowSavedEntry(window, section, record, FALSE, TRUE, CAL_UPDATE_ENTRY_CHANGED) != 0;
}

}  // namespace

// The saved window procedure doubles as the open mark. It is set last when opening and cleared
// early when ending, so a half-built editor does not count as open.
BOOL CalIsInPlaceTextOpen(void) { return g_previousProc != nullptr; }

int CalInPlaceTextEnd(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    HWND edit = g_editor.edit;
    bool commit = msg->wParam == 1;
    // Holds the 999 characters the control accepts plus the closing zero.
    char text[kMaxText + 1] = "";
    if (edit) {
        // Text and position have to be read while the control still exists. The rectangle comes in
        // screen coordinates and is mapped to the window's as two points.
        GetWindowTextA(edit, text, sizeof text);
        RECT r = {};
        GetWindowRect(edit, &r);
        MapWindowPoints(nullptr, window, (POINT*)&r, 2);
        g_editor.edit = nullptr;
        DestroyWindow(edit);
        // The box under the control is already painted as it should be.
        if (msg->lParam != 1) ValidateRect(window, &r);
    }
    // With no text there is nothing worth storing, so even a request to commit ends in Abandon.
    if (!text[0]) commit = false;
    // Reached with no procedure saved when opening failed halfway: CalStartInPlaceText raises this
    // event to clear its handlers and then abandons the record itself, so the record must not be
    // touched here.
    if (!g_previousProc) return PUMP_CONTINUE;
    // The globals are copied and emptied before anything is stored. Storing raises further events,
    // and one that asks for the editor to end again then stops at the test above and cannot handle
    // the record twice.
    g_previousProc = nullptr;
    BackRecord record = g_editor.record;
    SectionInstance* section = g_editor.section;
    g_editor = Editor();
    return Guarded([&]() -> int {
        if (!commit) {
            Abandon(window, section, record, true);
            return PUMP_CONTINUE;
        }
        bool ok = Commit(window, section, record, text);
        BackRecClose(record, 0);
        return ok ? PUMP_CONTINUE : PUMP_FAIL;
    });
}

int CalInPlaceTextCommitOnAsk(PumpMsg* msg, uintptr_t*) {
    EndEditor(msg->window, 1, 0);
    return PUMP_CONTINUE;
}

// Unlike the other endings this one passes 1 as the second value, so the area under the control is
// not validated and is painted again in the resized window.
int CalInPlaceTextCommitOnSize(PumpMsg* msg, uintptr_t*) {
    EndEditor(msg->window, 1, 1);
    return PUMP_CONTINUE;
}

int CalInPlaceTextOnPress(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    // Starts out zeroed, so a press where no grid answers leaves the result null and just ends the
    // editor.
    PumpMsg hit = PumpMsg();
    PumpRaiseEventEvent(window, kGridHitQuery, 0, 0, &msg->pt, &hit);
    if (auto* grid = (PumpObject*)hit.result) {
        // The press that ends the editor starts nothing on either page's grid.
        if (CalDayViewState* view = CalViewStateOf(grid)) {
            view->ignoreNextPress = 1;
            if (CalDayViewState* other = CalOtherPageView(window, view)) other->ignoreNextPress = 1;
        }
    }
    EndEditor(window, 1, 0);
    return PUMP_CONTINUE;
}

// A wParam of 0 means a mouse sweep that began at start; another value is the typed character.
// Returns 1 when the request was dealt with and 0 when no editor could be opened.
int CalStartInPlaceText(PumpMsg* msg, const CalInPlaceRequest* request, const TesDateTime* start) {
    if (msg->wParam == VK_TAB) return 1;
    if (CalIsInPlaceTextOpen()) {
        UtilRaiseError(86, "CalStartInPlaceText");
        return 0;
    }
    HWND window = msg->window;
    PumpObject* page = PumpGetObjectFromID(window, request->pagePart);
    // An edit open elsewhere has to settle first; if it cannot, no new appointment is made.
    if (!page || !PumpRaiseEventEvent(window, CAL_MSG_COMMIT_EDIT, 0, 0, nullptr, nullptr)) return 0;
    PumpObject* container = page->firstChild;
    if (!container || container->attributes->type != CAL_CLASS_GRID_CONTAINER) return 0;
    CalDayViewState* state = CalViewStateOf(container);
    auto* own = (SectionInstance*)container->attributes->selectionValue;
    CalendarState* calendar = CalViewCalendarOf(container);
    if (!state || !state->gridObject || !own || !calendar) return 0;
    const bool byMouse = msg->wParam == 0;
    SectionInstance* target = own;
    TesDateTime from = *start;
    if (byMouse) {
        int column = 0;
        if (!CalColumnAtX(window, state->gridObject, state, msg->pt.x, &column)) return 0;
        const int format = CalViewFormatOf(calendar);
        // In the multi-day format the column may belong to another view, whose section then takes
        // the record. In the week format the columns are days of one section, so column 2 moves
        // the date on by two days.
        if (format == CAL_VIEW_DAY_MULTI) {
            if (SectionInstance* beside = CalFindParentView(own, column)) target = beside;
        } else if (format == CAL_VIEW_WEEK_GRID && !UtilAddDays(&from, column)) {
            return 0;
        }
    }
    if (!target->sectionTable) return 0;
    BackRecord record = BackRecCreate(target->sectionTable);
    if (!record || record == (BackRecord)-1) return 0;
    bool shown = false;
    try {
        TesDateTime first = from, last = from;
        if (byMouse) {
            PumpObject* slot = CalGridSlotAt(state, msg->pt.y);
            TesDateTime under = from;
            if (slot) {
                // The slot's id carries its time, the hour in the lowest byte and the minute in
                // the third: 0x001E0009 is 9:30.
                under.hour = (uint8_t)(slot->attributes->id & 0xff);
                under.minute = (uint8_t)((slot->attributes->id >> 16) & 0xff);
            }
            // A sweep from 10:00 released on the 11:30 slot gives 10:00 to 11:30, and released on
            // 9:00 gives 9:00 to 10:00. Released where it began, or over no slot, it lasts one
            // step of the time scale.
            if (UtilCompareDateTimes(&under, &from) == 0) {
                if (!AddMinutes(&last, CalViewScale(calendar))) UtilRaiseError(1, "CalStartInPlaceText");
            } else if (UtilCompareDateTimes(&under, &from) < 0) {
                first = under;
            } else {
                last = under;
            }
        } else {
            int length = calendar->options.defaultDuration;
            // A default duration of zero or less would give an appointment without length, so one
            // scale step is used.
            if (length <= 0) length = CalViewScale(calendar);
            if (!AddMinutes(&last, length)) UtilRaiseError(1, "CalStartInPlaceText");
        }
        if (!BackFieldSet(record, CAL_FIELD_START, &first, 1) || !BackFieldSet(record, CAL_FIELD_END, &last, 1))
            throw UtilGetError();
        // Set before the call, so that an update failing partway is also taken off the grids by
        // the catch below.
        shown = true;
        if (!CalUpdateGrids(window, nullptr, target, CAL_UPDATE_ENTRY_ADDED, record, FALSE)) throw UtilGetError();
        PumpObject* item = NewItemOf(state, record);
        if (!request->open) {
            Abandon(window, target, record, true);
            return 1;
        }
        if (!item) UtilRaiseError(1, "The new appointment is not on the grid.");
        // The control covers just the visible part of the box, less 2 pixels on each side so that
        // the border stays in view.
        RECT r = VisibleRect(item);
        InflateRect(&r, -kEditInset, -kEditInset);
        HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                                    r.left, r.top, r.right - r.left, r.bottom - r.top, window, nullptr,
                                    (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE), nullptr);
        if (!edit) UtilRaiseError(5, "CreateWindowEx");
        SendMessageA(edit, WM_SETFONT, (WPARAM)BookGetStockObject(window, kStockFont, 0), FALSE);
        SetFocus(edit);
        // The key that opened the editor is passed on to it, or the first typed character would be
        // lost.
        if (!byMouse) SendMessageA(edit, WM_CHAR, msg->wParam, msg->lParam);
        SendMessageA(edit, EM_LIMITTEXT, kMaxText, 0);
        g_editor = {state, record, target, request->pagePart, request->view, edit};
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&g_editor};
        uintptr_t press[PUMP_CALLER_WORDS] = {kPressWhileOpen};
        struct Row {
            UINT message;
            int where;
            PumpHandlerProc handler;
            const uintptr_t* data;
        };
        const Row kHandlers[] = {
            {kEndEditor, PUMP_APPEND, CalInPlaceTextEnd, words},
            {CAL_MSG_COMMIT_EDIT, PUMP_APPEND, CalInPlaceTextCommitOnAsk, words},
            {WM_SIZE, PUMP_FRONT, CalInPlaceTextCommitOnSize, words},
            {kPressWhileOpen, PUMP_APPEND, CalInPlaceTextOnPress, words},
            {WM_LBUTTONDOWN, PUMP_FRONT, BookForwardMouseMessage, press},
            {WM_RBUTTONDOWN, PUMP_FRONT, BookForwardMouseMessage, press},
        };
        for (const Row& row : kHandlers)
            if (!PumpAddTransientEventEvent(window, row.message, row.where, row.data, row.handler, nullptr, kEndEditor)) {
                // Cleared before the control is destroyed, and the end event is raised while
                // g_previousProc is still null. The end handler therefore leaves the record alone,
                // and the catch below abandons it once.
                g_editor = Editor();
                DestroyWindow(edit);
                PumpRaiseEventEvent(window, kEndEditor, 0, 0, nullptr, nullptr);
                throw UtilGetError();
            }
        g_escaped = FALSE;
        // Comes last, when nothing more can fail, because from here on the editor counts as open
        // and losing the focus commits.
        g_previousProc = (WNDPROC)SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)InPlaceTextProc);
        return 1;
    } catch (CTesException*) {
        Abandon(window, target, record, shown);
        return 0;
    }
}
