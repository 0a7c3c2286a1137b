// The book's two draggable objects dropped on calendar days and grids: the new-entry object
// opens a new appointment there, the clipboard object pastes the clipboard's entries onto
// that day; the same paste goes to the focused day when Paste is chosen on a calendar page.
// Also the grid's scrolling while a drag rests on its top or bottom bar, and the table that
// registers every drop handler of the view's object classes.
#include "grid_moves.h"

#include "app_data.h"
#include "app_state.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "book/tools_column.h"
#include "section_class.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "exchange/calobj/calobj_import.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "grid_columns.h"
#include "grid_view_private.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/pages/cal_pages.h"
#include "sections/sect_options.h"

namespace {

const UINT kNewEntryObject = 4001;
const UINT kPasteCommand = 2004;
const int kPasteSound = 12;
const UINT kPasteEnd = 5473;      // ending: a paste is over, its target's handlers go
const UINT kPastePrepare = 5519;  // a paste begins: the page on show prepares
const UINT kBarTimerMs = 100;
const DWORD kNoFocusedStart = 0x1;

bool Usable(INT_PTR h) { return h != 0 && h != -1; }

// Where the pointer was when the drop came: the framework raises drops at the target's middle.
POINT DropPoint(HWND window) {
    DWORD at = GetMessagePos();
    POINT pt = {(short)LOWORD(at), (short)HIWORD(at)};
    ScreenToClient(window, &pt);
    return pt;
}

bool Under(PumpObject* object, UINT id) {
    for (PumpObject* a = object; a; a = a->parent)
        if (a->attributes->id == id) return true;
    return false;
}

TesDateTime Midnight(TesDateTime t) {
    t.hour = t.minute = t.second = t.hundredths = 0;
    return t;
}

SectionInstance* PageCalendar(HWND window, PumpObject* object) {
    if (SectionInstance* s = CalViewSectionOf(object)) return s;
    AppData* app = AppGetData(window);
    SectionInstance* shown = app ? (Under(object, CAL_PART_LEFT_AREA) ? app->LeftSection : app->RightSection) : nullptr;
    if (!shown) return nullptr;
    SectionInstance* owner = CalFindOwningSection(shown);
    return owner ? owner : shown;
}

int ColumnAt(HWND window, PumpObject* object, POINT pt) {
    CalDayViewState* state = CalViewStateOf(object);
    int column = 0;
    if (state && state->gridObject && !CalColumnAtX(window, state->gridObject, state, pt.x, &column)) column = 0;
    return column;
}

SectionInstance* TargetSection(HWND window, PumpObject* object, POINT pt) {
    SectionInstance* section = PageCalendar(window, object);
    CalendarState* calendar = CalGetState(section);
    if (calendar && CalViewFormatOf(calendar) == CAL_VIEW_DAY_MULTI && CalViewStateOf(object))
        return CalFindParentView(section, ColumnAt(window, object, pt));
    return section;
}

bool Writable(const SectionInstance* section) {
    if (!section || !Usable(section->sectionTable)) return false;
    BackFile file = BackTableGetFile(section->sectionTable);
    if (!Usable(file)) file = section->bookFile;
    return Usable(file) && BackFileGetAccess(file) >= 3;
}

// The page date a day, a view or a focused object lies on, plus its day's offset; on the
// week's grid the offset is the column's.
bool DayAtColumn(HWND window, PumpObject* object, int column, TesDateTime* day) {
    CalendarState* calendar = CalGetState(PageCalendar(window, object));
    if (!calendar) return false;
    const bool left = Under(object, CAL_PART_LEFT_AREA) || Under(object, CAL_PART_LEFT_PAGE);
    *day = Midnight(left ? calendar->leftDate : calendar->rightDate);
    if (!UtilIsValidDate(day)) return false;
    int days = 0;
    for (PumpObject* a = object; a; a = a->parent)
        if (a->attributes->type == CalDayObject) {
            days = CalObjectDayIndex(a->attributes);
            break;
        }
    if (CalViewFormatOf(calendar) == CAL_VIEW_WEEK_GRID && CalViewStateOf(object)) days = column;
    return days == 0 || UtilAddDays(day, days);
}

// The day of a drop: on the week's grid that of the column under the pointer.
bool DayOf(HWND window, PumpObject* object, POINT pt, TesDateTime* day) {
    return DayAtColumn(window, object, ColumnAt(window, object, pt), day);
}

UINT DraggedId(const PumpMsg* msg) {
    const auto* drag = (const uintptr_t*)msg->lParam;
    const auto* attr = drag ? (const struct PumpObjectAttributes*)drag[BOOK_DRAG_ATTR] : nullptr;
    return attr ? attr->id : 0;
}

bool EntriesOnClipboard() {
    const UINT formats[] = {g_App.ClipboardFormats[APP_CF_ENTRIES], g_App.CurrentVCardFormat,
                            g_App.CurrentCalendarFormat};
    for (UINT format : formats)
        if (format && IsClipboardFormatAvailable(format)) return true;
    return false;
}

// The paste target of one paste: the section and the date its entries go to.
struct PasteTarget {
    SectionInstance* section;
    TesDateTime date;
};

int FreePasteTarget(HWND, uintptr_t* data) {
    if (data && data[0]) LocalFree((HLOCAL)data[0]);
    if (data) data[0] = 0;
    return PUMP_CONTINUE;
}

// Copies one pasted entry into the target section on the target's date.
int PasteOneEntry(PumpMsg* msg, uintptr_t* data) {
    auto* node = (ImportObjectNode*)msg->lParam;
    auto* target = data ? (PasteTarget*)data[0] : nullptr;
    if (!node || !target) return PUMP_CONTINUE;
    auto pasted = (BackRecord)node->payload;
    if (!Usable(pasted)) return PUMP_CONTINUE;
    HWND window = msg->window;
    return CalGuarded([&]() -> int {
        EntryCopyRequest request = {};
        request.target = target->section;
        request.source = (INT_PTR)pasted;
        if (!EntryCopyToSection(window, &request)) return PUMP_FAIL;
        auto copy = (BackRecord)request.copy;
        EntryCopyRequestRelease(&request);
        TesDateTime start = {}, end = {}, newStart = {}, newEnd = {};
        const auto* s = (const TesDateTime*)BackFieldGet(copy, CAL_FIELD_START, nullptr);
        const auto* e = (const TesDateTime*)BackFieldGet(copy, CAL_FIELD_END, nullptr);
        if (s) start = *s;
        else UtilClearDateTime(&start);
        if (e) end = *e;
        else UtilClearDateTime(&end);
        // The copy takes the target's date; a series it brought (a Planner event of several
        // days) starts there with it.
        if (!CalDropDates(&start, &end, &target->date, &newStart, &newEnd) ||
            !CalMoveRuleWithCopy(request.passOn[0], &start, &newStart) ||
            !BackFieldSet(copy, CAL_FIELD_START, &newStart, 1) || !BackFieldSet(copy, CAL_FIELD_END, &newEnd, 1)) {
            BackRecClose(copy, 0);
            return PUMP_FAIL;
        }
        EntryCommitRequest commit = {};
        commit.entry = copy;
        commit.zero[0] = request.passOn[0];
        commit.zero[1] = request.passOn[1];
        commit.current = 1;
        int stored = PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr);
        if (stored == PUMP_FAIL || !BackRecIsStored(copy)) {
            BackRecClose(copy, 0);
            if (stored != PUMP_FAIL && !UtilIsErrorPending()) UtilRaiseError(1, "The calendar did not take the pasted entry.");
            return PUMP_FAIL;
        }
        BackRecClose(pasted, 0);
        node->payload = (uintptr_t)copy;
        return PUMP_HANDLED;
    });
}

// Registers the per-entry paste handler for one paste; the target is freed when it ends.
bool ArmPaste(HWND window, SectionInstance* section, const TesDateTime& date) {
    auto* target = (PasteTarget*)LocalAlloc(LPTR, sizeof(PasteTarget));
    if (!target) {
        UtilRaiseError(3, (unsigned)sizeof(PasteTarget));
        return false;
    }
    target->section = section;
    target->date = date;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)target};
    if (!PumpAddTransientEventEvent(window, PUMP_MSG_INSERT_ENTRY, PUMP_FRONT, words, PasteOneEntry, FreePasteTarget,
                                    kPasteEnd)) {
        LocalFree(target);
        if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddTransientEventEvent");
        return false;
    }
    return true;
}

int AnswerHandled(PumpMsg*, uintptr_t*) { return PUMP_HANDLED; }

// Counts the ends of pastes started here, so that a starter does not end its paste a second
// time (a count rather than a flag on the stack: nothing points at a frame that is gone).
unsigned g_pastesEnded = 0;
int NoteEnded(PumpMsg*, uintptr_t*) {
    ++g_pastesEnded;
    return PUMP_CONTINUE;
}

// Pastes the clipboard onto a date of a calendar.
int PasteAtDate(HWND window, SectionInstance* section, const TesDateTime& date) {
    if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    const unsigned endsBefore = g_pastesEnded;
    if (!PumpAddTransientEventEvent(window, kPasteEnd, PUMP_FRONT, nullptr, NoteEnded, nullptr, kPasteEnd) ||
        !ArmPaste(window, section, date) ||
        !PumpAddTransientEventEvent(window, kPastePrepare, PUMP_FRONT, nullptr, AnswerHandled, nullptr, kPasteEnd)) {
        PumpRaiseEventEvent(window, kPasteEnd, 0, 0, nullptr, nullptr);
        return PUMP_FAIL;
    }
    // The Paste command ends the paste itself; only one that never ran leaves the handlers
    // to be ended here.
    int pasted = PumpRaiseEventEvent(window, WM_COMMAND, kPasteCommand, 0, nullptr, nullptr);
    if (g_pastesEnded == endsBefore) PumpRaiseEventEvent(window, kPasteEnd, 0, 0, nullptr, nullptr);
    if (pasted == PUMP_FAIL) return PUMP_FAIL;
    PrefsPlaySoundEvent(window, kPasteSound, FALSE);
    return PUMP_HANDLED;
}

// Opens the appointment dialog for a new appointment starting at start.
int OpenNewAt(HWND window, SectionInstance* section, const TesDateTime& start) {
    OpenEntryRequest request = {};
    request.section = section;
    request.flags = kNoFocusedStart;
    request.defaultStart = start;
    return PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) ? PUMP_HANDLED
                                                                                                    : PUMP_FAIL;
}

// The new-entry box on a grid: the pointer's time for the default duration, centred on it.
bool NewEntryBox(HWND window, CalDayViewState* state, POINT pt, RECT* box) {
    CalendarState* calendar = CalViewCalendarOf(state->gridObject);
    if (!calendar) return false;
    int minutes = calendar->options.defaultDuration > 0 ? calendar->options.defaultDuration : 60;
    CalEntryRectAtTime(window, state, pt, minutes, box);
    return true;
}

// Draws the new-entry object's box for a point of the grid, painting the one shown before
// away; no point only paints it away.
bool ShowNewEntryBox(HWND window, CalDayViewState* state, const POINT* pt) {
    RECT box = {};
    if (pt && !NewEntryBox(window, state, *pt, &box)) return true;
    if (pt && state->newEntryShown && EqualRect(&box, &state->newEntryBox)) return true;
    CalWindowDc dc(window);
    if (!dc.Get()) {
        UtilRaiseError(6, "GetDC");
        return false;
    }
    RECT bounds = state->newEntryShown ? state->newEntryBox : box;
    if (pt) UnionRect(&bounds, &bounds, &box);
    state->newEntryShown = pt != nullptr;
    if (pt) state->newEntryBox = box;
    return CalDrawTrackingOutline(window, dc.Get(), state, &box, pt ? 1 : 0, &bounds, pt != nullptr) != FALSE;
}

// A press on an appointment names the appointment, not the grid under it, so that it can be
// dragged at once; an enlarged one is only looked at.
int ItemPress(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (attr->flags & CAL_ITEM_ENLARGED) return PUMP_CONTINUE;
    msg->result = (LRESULT)object;
    return PUMP_CONTINUE;
}

// An appointment's drag shows its calendar's cursor for moving entries.
int ItemDragCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    if (msg->result) return PUMP_CONTINUE;
    SectionInstance* section = CalViewSectionOf(object);
    const SectionClass* cls = section ? section->sectionClass : nullptr;
    if (!cls || !cls->moveCursorId) return PUMP_CONTINUE;
    HCURSOR cursor = PrefsLoadCursor(cls->resourceModule, (int)cls->moveCursorId);
    if (!cursor) return PUMP_FAIL;
    msg->result = (LRESULT)cursor;
    return PUMP_CONTINUE;
}

// An appointment dragged over itself still moves on the grid: the grid is asked for a target.
int ItemOverSelf(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    msg->result = (LRESULT)object;
    return PUMP_CONTINUE;
}

}  // namespace

int CalAcceptObject(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    return CalGuarded([&]() -> int {
        // Nested targets all accept: the innermost answers last and wins. A view leaves its
        // grid to be asked; anything else ends the question, or the page under it would
        // take the drop after its children.
        const int answered = attr->type == CAL_CLASS_GRID_CONTAINER ? PUMP_CONTINUE : PUMP_HANDLED;
        if (!Writable(TargetSection(window, object, msg->pt))) return msg->result ? answered : PUMP_CONTINUE;
        const UINT id = DraggedId(msg);
        if (id == kNewEntryObject || (id == TOOLS_CLIPBOARD_ID && EntriesOnClipboard())) msg->result = (LRESULT)object;
        // Over the grid the new-entry object's box follows the pointer's slot.
        CalDayViewState* state = attr->type == CAL_CLASS_TIME_GRID ? CalViewStateOf(object) : nullptr;
        if (state && state->newEntryShown && id == kNewEntryObject && !ShowNewEntryBox(window, state, &msg->pt))
            return PUMP_FAIL;
        return msg->result ? answered : PUMP_CONTINUE;
    });
}

int CalGridNewEntryFeedback(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    const auto* drag = (const uintptr_t*)msg->lParam;
    if (!drag || drag[BOOK_DRAG_OFFSET] == BOOK_DRAG_ENTRIES || DraggedId(msg) != kNewEntryObject)
        return PUMP_CONTINUE;
    CalDayViewState* state = CalViewStateOf(object);
    if (!state || !state->gridObject) return PUMP_CONTINUE;
    HWND window = msg->window;
    return CalGuarded([&]() -> int {
        POINT pt = {};
        GetCursorPos(&pt);
        ScreenToClient(window, &pt);
        if (msg->wParam) return ShowNewEntryBox(window, state, &pt) ? PUMP_HANDLED : PUMP_FAIL;
        if (state->newEntryShown && !ShowNewEntryBox(window, state, nullptr)) return PUMP_FAIL;
        return PUMP_HANDLED;
    });
}

int CalDayDropObject(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    HWND window = msg->window;
    msg->pt = DropPoint(window);
    return CalGuarded([&]() -> int {
        SectionInstance* target = TargetSection(window, object, msg->pt);
        TesDateTime day = {};
        if (!Writable(target) || !DayOf(window, object, msg->pt, &day)) return PUMP_CONTINUE;
        const UINT id = DraggedId(msg);
        if (id == TOOLS_CLIPBOARD_ID) return PasteAtDate(window, target, day);
        if (id != kNewEntryObject) return PUMP_CONTINUE;
        CalendarState* calendar = CalGetState(PageCalendar(window, object));
        int start = calendar ? calendar->options.workDayStart : 0, end = 0;
        if (calendar) CalGridWorkMinutes(calendar, &day, &start, &end);
        return OpenNewAt(window, target, CalGridAtMinute(&day, start));
    });
}

int CalGridDropObject(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    CalDayViewState* state = CalViewStateOf(object);
    if (!state || !state->gridObject) return PUMP_CONTINUE;
    msg->pt = DropPoint(window);
    return CalGuarded([&]() -> int {
        SectionInstance* target = TargetSection(window, object, msg->pt);
        TesDateTime day = {};
        if (!Writable(target) || !DayOf(window, object, msg->pt, &day)) return PUMP_CONTINUE;
        const UINT id = DraggedId(msg);
        if (id == TOOLS_CLIPBOARD_ID) return PasteAtDate(window, target, day);
        if (id != kNewEntryObject) return PUMP_CONTINUE;
        TesDateTime start = day;
        if (attr->type == CAL_CLASS_HEADER_STRIP) {
            TesDateTime now = {};
            UtilGetNow(&now);
            start.hour = now.hour;
            start.minute = now.minute;
        } else {
            RECT box = {};
            if (!NewEntryBox(window, state, msg->pt, &box)) return PUMP_CONTINUE;
            TesDateTime at = {};
            CalTimeAtY(state->gridObject, state, box.top, &at);
            start.hour = at.hour;
            start.minute = at.minute;
        }
        return OpenNewAt(window, target, start);
    });
}

int CalPasteIntoFocusedDay(PumpMsg* msg, uintptr_t* data) {
    auto* section = data ? (SectionInstance*)data[0] : nullptr;
    HWND window = msg->window;
    PumpFocusState* focus = PumpGetFocusState(window);
    PumpObject* focused = focus ? focus->focused : nullptr;
    // Only an object inside a day of this calendar's page names a day.
    PumpObject* day = CalGridFocusedDay(window);
    if (!section || !day || PageCalendar(window, day) != section) return PUMP_CONTINUE;
    CalGuarded([&]() -> int {
        // The day typing would go to: a focused slot stands for the day pressed on the grid.
        TesDateTime date = {};
        if (!DayAtColumn(window, focused, CalGridColumnOfFocus(window, focused), &date)) return PUMP_CONTINUE;
        return ArmPaste(window, section, date) ? PUMP_CONTINUE : PUMP_FAIL;
    });
    // The paste goes on in every case.
    return PUMP_CONTINUE;
}

int CalBarHoverTimer(PumpMsg* msg, uintptr_t* data) {
    if (msg->wParam != CAL_TIMER_AUTOSCROLL) return PUMP_CONTINUE;
    auto* bar = data ? (PumpObject*)data[0] : nullptr;
    CalDayViewState* state = bar ? CalViewStateOf(bar) : nullptr;
    if (!state || !state->autoScrollTimerOn) return PUMP_CONTINUE;
    PumpObject* arrow = bar->attributes->type == CAL_CLASS_TOP_BAR ? state->moreAboveArrow : state->moreBelowArrow;
    if (!arrow) return PUMP_HANDLED;
    PumpMsg click = PumpMsg();
    PumpEventCountedRaise(msg->window, PUMP_MSG_BUTTON_CLICK, 0, 0, arrow, &click);
    return PUMP_HANDLED;
}

int CalBarDragHover(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    HWND window = msg->window;
    CalDayViewState* state = CalViewStateOf(object);
    if (!state) return PUMP_CONTINUE;
    return CalGuarded([&]() -> int {
        if (msg->wParam && !state->autoScrollTimerOn) {
            // The tick handler lives while the drag rests here: the drag's next target ends it.
            uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)object};
            if (!PumpAddTransientEventEvent(window, WM_TIMER, PUMP_FRONT, words, CalBarHoverTimer, nullptr,
                                            PUMP_MSG_DROP_TARGET_END))
                return PUMP_FAIL;
            SetTimer(window, CAL_TIMER_AUTOSCROLL, kBarTimerMs, nullptr);
            state->autoScrollTimerOn = 1;
        } else if (!msg->wParam && state->autoScrollTimerOn) {
            KillTimer(window, CAL_TIMER_AUTOSCROLL);
            state->autoScrollTimerOn = 0;
        }
        return PUMP_HANDLED;
    });
}

BOOL CalRegisterDropHandlers(HWND window) {
    struct Row {
        UINT type;
        UINT message;
        PumpObjectHandlerProc handler;
    };
    // A grid's own answers come first: what it passes, its view (374) takes as a day drop.
    static const Row kRows[] = {
        {CAL_CLASS_GRID_ITEM, PUMP_MSG_QUERY_CURSOR, CalItemEdgeCursor},
        {CAL_CLASS_GRID_ITEM_ALT, PUMP_MSG_QUERY_CURSOR, CalItemEdgeCursor},
        {CAL_CLASS_GRID_ITEM, PUMP_MSG_PRESS_QUERY, CalItemEdgePress},
        {CAL_CLASS_GRID_ITEM_ALT, PUMP_MSG_PRESS_QUERY, CalItemEdgePress},
        {CAL_CLASS_GRID_ITEM, PUMP_MSG_PRESS_QUERY, ItemPress},
        {CAL_CLASS_GRID_ITEM_ALT, PUMP_MSG_PRESS_QUERY, ItemPress},
        {CAL_CLASS_GRID_ITEM, PUMP_MSG_DRAG_BEGIN, ItemDragCursor},
        {CAL_CLASS_GRID_ITEM_ALT, PUMP_MSG_DRAG_BEGIN, ItemDragCursor},
        {CAL_CLASS_GRID_ITEM, PUMP_MSG_DRAG_OVER_SELF, ItemOverSelf},
        {CAL_CLASS_GRID_ITEM_ALT, PUMP_MSG_DRAG_OVER_SELF, ItemOverSelf},
        {CAL_CLASS_TIME_GRID, PUMP_MSG_DROP_QUERY, CalGridAcceptSweep},
        {CAL_CLASS_TIME_GRID, PUMP_MSG_DROP, CalGridDropSweep},
        {CAL_CLASS_TIME_GRID, PUMP_MSG_DROP_HIGHLIGHT, CalGridSweepTarget},
        {CAL_CLASS_TIME_GRID, PUMP_MSG_DROP_QUERY, CalGridAcceptEntries},
        {CAL_CLASS_TIME_GRID, PUMP_MSG_DROP, CalGridDropEntries},
        {CAL_CLASS_TIME_GRID, PUMP_MSG_DROP_HIGHLIGHT, CalGridDropFeedback},
        {CAL_CLASS_TIME_GRID, PUMP_MSG_DROP_HIGHLIGHT, CalGridNewEntryFeedback},
        {CAL_CLASS_HEADER_STRIP, PUMP_MSG_DROP_QUERY, CalGridAcceptEntries},
        {CAL_CLASS_HEADER_STRIP, PUMP_MSG_DROP, CalGridDropEntries},
        {CalDayObject, PUMP_MSG_DROP_QUERY, CalDayAcceptEntries},
        {CAL_CLASS_GRID_CONTAINER, PUMP_MSG_DROP_QUERY, CalDayAcceptEntries},
        {CAL_CLASS_TOP_BAR, PUMP_MSG_DROP_QUERY, CalDayAcceptEntries},
        {CAL_CLASS_BOTTOM_BAR, PUMP_MSG_DROP_QUERY, CalDayAcceptEntries},
        {CalDayObject, PUMP_MSG_DROP, CalDayDropEntries},
        {CAL_CLASS_GRID_CONTAINER, PUMP_MSG_DROP, CalDayDropEntries},
        {CAL_CLASS_HEADER_STRIP, PUMP_MSG_DROP_HIGHLIGHT, CalHeaderStripDragTarget},
        {CAL_CLASS_TOP_BAR, PUMP_MSG_DROP_HIGHLIGHT, CalBarDragHover},
        {CAL_CLASS_BOTTOM_BAR, PUMP_MSG_DROP_HIGHLIGHT, CalBarDragHover},
        {CalDayObject, PUMP_MSG_ITEM_DROP_QUERY, CalAcceptObject},
        {CAL_CLASS_GRID_CONTAINER, PUMP_MSG_ITEM_DROP_QUERY, CalAcceptObject},
        {CAL_CLASS_TOP_BAR, PUMP_MSG_ITEM_DROP_QUERY, CalAcceptObject},
        {CAL_CLASS_BOTTOM_BAR, PUMP_MSG_ITEM_DROP_QUERY, CalAcceptObject},
        {CAL_CLASS_HEADER_STRIP, PUMP_MSG_ITEM_DROP_QUERY, CalAcceptObject},
        {CAL_CLASS_TIME_GRID, PUMP_MSG_ITEM_DROP_QUERY, CalAcceptObject},
        {CalDayObject, PUMP_MSG_ITEM_DROP, CalDayDropObject},
        {CAL_CLASS_GRID_CONTAINER, PUMP_MSG_ITEM_DROP, CalDayDropObject},
        {CAL_CLASS_TIME_GRID, PUMP_MSG_ITEM_DROP, CalGridDropObject},
        {CAL_CLASS_HEADER_STRIP, PUMP_MSG_ITEM_DROP, CalGridDropObject},
    };
    for (const Row& r : kRows)
        if (!PumpAddObjectTypeEvent(window, r.type, PUMP_APPEND, r.message, r.handler)) return FALSE;
    return TRUE;
}
