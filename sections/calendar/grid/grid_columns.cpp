// The columns of the headed time-grid views: a week day folded narrow or opened wide again,
// calendars added to or removed from a view of several, and a calendar's heading dragged to
// another place, which moves its instance in the book's list of sections.
#include "grid_columns.h"

#include <vector>

#include "app_data.h"
#include "book/book_input.h"
#include "bookfile/bookfile.h"
#include "section_class.h"
#include "framework/section_instance.h"
#include "bookfile/section_list.h"
#include "grid_view_private.h"
#include "sections/sect_options.h"

namespace {

const UINT kIncludeMessage = 6241;   // posted to the book window: run the include dialog
const UINT kRemoveMessage = 6242;    // ... the remove dialog
const UINT kMoveMessage = 6243;      // ... move a dropped heading's calendar
const UINT kViewFormatCommand = 3050;  // plus the format: the view is built again

// Command words of 3010 and 3011: the Calendar's state, its section and the day.
enum { WORD_CALENDAR = 0, WORD_SECTION = 1, WORD_DAY = 2 };

// Folds or opens a week day, keeps it in the options and has the week built again.
int SetDayNarrow(PumpMsg* msg, uintptr_t* data, BOOL narrow) {
    auto* calendar = (CalendarState*)data[WORD_CALENDAR];
    auto* section = (SectionInstance*)data[WORD_SECTION];
    const int day = (int)data[WORD_DAY];
    if (!calendar || day < 0 || day >= CAL_MINIMIZED_FLAGS) return PUMP_CONTINUE;
    return CalGuarded([&]() -> int {
        calendar->options.minimized[day] = narrow;
        if (!SectSaveCalendarOptions(section, &calendar->options)) return PUMP_FAIL;
        PostMessageA(msg->window, WM_COMMAND, kViewFormatCommand + CAL_VIEW_WEEK_GRID, 0);
        return PUMP_HANDLED;
    });
}

// Binds a dialog runner to a message that removes it when it comes, and posts the message.
int PostDialog(PumpMsg* msg, uintptr_t* data, UINT message, PumpHandlerProc runner) {
    return CalGuarded([&]() -> int {
        uintptr_t words[PUMP_CALLER_WORDS] = {data[WORD_CALENDAR], data[WORD_SECTION], 0, 0, 0};
        if (!PumpAddTransientEventEvent(msg->window, message, PUMP_FRONT, words, runner, nullptr, message))
            return PUMP_FAIL;
        PostMessageA(msg->window, message, 0, 0);
        return PUMP_HANDLED;
    });
}

int RunDialog(PumpMsg* msg, uintptr_t* data, int (*dialog)(SectDialogRequest*)) {
    auto* section = (SectionInstance*)data[WORD_SECTION];
    return CalGuarded([&]() -> int {
        SectDialogRequest request = {msg->window, TRUE, 0, section};
        const int answer = dialog(&request);
        if (answer == 0) return PUMP_FAIL;
        // The view shows the calendars the dialog left.
        if (answer == 1) PostMessageA(msg->window, WM_COMMAND, kViewFormatCommand + CAL_VIEW_DAY_MULTI, 0);
        return PUMP_CONTINUE;
    });
}

// ---- the book's list of sections

bool HasView(const SectionInstance* s) { return s->sectionData != nullptr; }
bool IsCover(const SectionInstance* s) {
    return s->type == SECTION_TYPE_FRONT_COVER || s->type == SECTION_TYPE_BACK_COVER;
}
bool Included(const SectionInstance* s) {
    DWORD flags = 0;
    return SectReadFlags(s, &flags) && (flags & SECTION_FLAG_SUB_VIEW) != 0;
}

// The list instance that carries column n of a view: the view's own for 0, else the
// included instance standing for that column's calendar.
SectionInstance* ColumnInstance(SectionInstance* own, int n) {
    if (n == 0) return own;
    for (SectionInstance* walk = own ? own->next : nullptr; walk && walk->sectionRecord; walk = walk->next) {
        if (!HasView(walk)) continue;
        if (!Included(walk)) return nullptr;
        const CalendarState* state = CalGetState(walk);
        SectionInstance* shown = state ? state->owner : nullptr;
        if (!shown) return nullptr;
        if (shown->type != SECTION_TYPE_DIVIDER_PAGE && --n == 0) return walk;
    }
    return nullptr;
}

void Unlink(AppData* data, SectionInstance* s) {
    if (s->prev) s->prev->next = s->next;
    else data->SectionInstances = s->next;
    if (s->next) s->next->prev = s->prev;
    s->prev = s->next = nullptr;
}

void LinkAfter(SectionInstance* after, SectionInstance* s) {
    s->prev = after;
    s->next = after->next;
    if (after->next) after->next->prev = s;
    after->next = s;
}

// Moves a run of instances, in their order, behind another one (to the list's head for none).
void Relink(AppData* data, const std::vector<SectionInstance*>& run, SectionInstance* after) {
    for (SectionInstance* moving : run) {
        Unlink(data, moving);
        if (after) {
            LinkAfter(after, moving);
        } else {
            moving->next = data->SectionInstances;
            if (moving->next) moving->next->prev = moving;
            data->SectionInstances = moving;
        }
        after = moving;
    }
}

// The heading's column in the view, -1 when it is none of the view's.
int ColumnOfHeading(const CalDayViewState* state, PumpObject* heading) {
    for (int c = 0; c < state->columnCount && c < CAL_GRID_MAX_COLUMNS; ++c)
        if (state->columnHeadings[c] == heading) return c;
    return -1;
}

// Whether an object is still in the window's tree, asked by address alone: one freed since
// is never read.
bool StillShown(PumpObject* under, const PumpObject* object) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next)
        if (c == object || StillShown(c, object)) return true;
    return false;
}

// The width of a wide column of the header strip.
int WideWidth(HWND window, const CalDayViewState* state) {
    const RECT& strip = state->headerStrip->attributes->rect;
    int wide = 0, narrow = 0;
    if (!CalColumnWidths(window, strip.right - state->markerWidth / 2 - 1, strip.left, state, &wide, &narrow))
        return 0;
    return wide;
}

}  // namespace

// ---- commands 3010 and 3011

int CalWidenDay(PumpMsg* msg, uintptr_t* data) { return SetDayNarrow(msg, data, FALSE); }
int CalNarrowDay(PumpMsg* msg, uintptr_t* data) { return SetDayNarrow(msg, data, TRUE); }

int CalAddCalendarCommand(PumpMsg* msg, uintptr_t* data) {
    auto* calendar = (CalendarState*)data[WORD_CALENDAR];
    if (!calendar || calendar->calendarCount >= CAL_GRID_MAX_COLUMNS) return PUMP_HANDLED;
    return PostDialog(msg, data, kIncludeMessage, CalRunIncludeCalendar);
}

int CalRemoveCalendarCommand(PumpMsg* msg, uintptr_t* data) {
    auto* calendar = (CalendarState*)data[WORD_CALENDAR];
    if (!calendar || calendar->calendarCount <= 1) return PUMP_HANDLED;
    return PostDialog(msg, data, kRemoveMessage, CalRunRemoveCalendar);
}

int CalRunIncludeCalendar(PumpMsg* msg, uintptr_t* data) { return RunDialog(msg, data, SectRunIncludeDialog); }
int CalRunRemoveCalendar(PumpMsg* msg, uintptr_t* data) { return RunDialog(msg, data, SectRunRemoveDialog); }

// ---- dragging a calendar's heading

int CalDropSlot(int x, int stripLeft, int wide) {
    if (wide <= 0) return 0;
    const int offset = x - stripLeft;
    int slot = offset / wide;
    if (offset % wide > wide / 2 || offset < wide) ++slot;
    return slot;
}

int CalHeadingDropKind(int slot, int pointerColumn, int ownColumn) {
    if (ownColumn == 0) return CAL_DROP_CURSOR_FIXED;
    if (pointerColumn == 0) return CAL_DROP_CURSOR_FIRST;
    if (slot == pointerColumn) return CAL_DROP_CURSOR_HERE;
    const bool beyond = slot > pointerColumn || (pointerColumn == ownColumn && slot >= pointerColumn);
    return CAL_DROP_CURSOR_LEFT + (beyond ? 1 : 0);
}

BOOL CalColumnDragRect(HWND window, CalDayViewState* state, PumpObject* heading) {
    const int column = ColumnOfHeading(state, heading);
    if (column < 0 || !state->headerStrip || !state->gridObject) return FALSE;
    const int wide = WideWidth(window, state);
    const RECT& strip = state->headerStrip->attributes->rect;
    state->columnDragRect = RECT{strip.left + column * wide, strip.top + 1, strip.left + (column + 1) * wide,
                                 state->gridObject->attributes->rect.bottom - 1};
    return TRUE;
}

int CalHeadingDropCursor(HWND window, CalDayViewState* state, int x, int pointerX, PumpObject* heading) {
    const int own = ColumnOfHeading(state, heading);
    if (own <= 0 || !state->headerStrip) return CAL_DROP_CURSOR_FIXED;
    const int wide = WideWidth(window, state);
    if (wide <= 0) return CAL_DROP_CURSOR_FIXED;
    const int left = state->headerStrip->attributes->rect.left;
    return CalHeadingDropKind(CalDropSlot(x, left, wide), (pointerX - left) / wide, own);
}

BOOL CalReorderCalendars(HWND window, CalDayViewState* state, PumpObject* heading) {
    return CalTrapped([&]() -> BOOL {
        const int own = ColumnOfHeading(state, heading);
        AppData* data = AppGetData(window);
        auto* section = (SectionInstance*)heading->attributes->selectionValue;
        if (own <= 0 || !data || !section || !state->headerStrip) return TRUE;
        const int slot =
            CalDropSlot(state->columnDragRect.left, state->headerStrip->attributes->rect.left, WideWidth(window, state));
        if (slot == own) return TRUE;
        SectionInstance* dragged = ColumnInstance(section, own);
        SectionInstance* before = ColumnInstance(section, slot - 1);
        if (!dragged || !before || dragged == before) return TRUE;
        if (!BackFileBeginWrite(data->BookFile)) return FALSE;
        // A calendar's tab and year view stand before it in the list and go along with it,
        // behind the calendar of the column before the drop slot.
        std::vector<SectionInstance*> run;
        SectionInstance* first = dragged;
        while (first->prev && !HasView(first->prev) && !IsCover(first->prev)) first = first->prev;
        for (SectionInstance* s = first; s; s = s == dragged ? nullptr : s->next) run.push_back(s);
        SectionInstance* home = first->prev;
        BOOL ok = FALSE;
        try {
            Relink(data, run, before);
            ok = SectRenumberPositions(window) && SectSaveAllSections(window);
        } catch (CTesException*) {
            ok = FALSE;
        }
        if (!ok) {
            // The book keeps its order: so does the list, numbered as the book has it.
            Relink(data, run, home);
            try {
                SectRenumberPositions(window);
            } catch (CTesException*) {
                // The failure already said stands; the numbers are the book's once it is read again.
            }
        }
        if (!BackFileEndWrite(data->BookFile, ok)) ok = FALSE;
        return ok;
    });
}

// ---- the header strip as the target of a heading drag

namespace {

// The heading being dragged over a header strip of the same view, or none.
PumpObject* DraggedHeading(const PumpMsg* msg, const CalDayViewState* state) {
    const auto* words = (const uintptr_t*)msg->lParam;
    auto* dragged = words ? (PumpObject*)words[BOOK_DRAG_OBJECT] : nullptr;
    if (!dragged || dragged->attributes->type != CAL_CLASS_COLUMN_HEADING) return nullptr;
    return ColumnOfHeading(state, dragged) >= 0 ? dragged : nullptr;
}

// Where the dragged column's outline stands for the pointer: held inside the strip, so that
// a pointer beyond its ends still shows the first or last place.
int OutlineLeft(HWND window, CalDayViewState* state, PumpObject* heading, int pointerX) {
    if (!CalColumnDragRect(window, state, heading)) return pointerX;
    const RECT& strip = state->headerStrip->attributes->rect;
    const int width = state->columnDragRect.right - state->columnDragRect.left;
    int left = pointerX - state->columnGrabOffset;
    if (left + width > strip.right) left = strip.right - width;
    if (left < strip.left) left = strip.left;
    OffsetRect(&state->columnDragRect, left - state->columnDragRect.left, 0);
    return left;
}

// Draws the outline where it stands, repainting what the old one covered; without the frame
// the view is painted back as it is.
bool DrawOutline(HWND window, CalDayViewState* state, const RECT* before, BOOL frame) {
    CalWindowDc dc(window);
    if (!dc.Get()) {
        UtilRaiseError(6, "GetDC");
        return false;
    }
    RECT both = state->columnDragRect;
    if (before) UnionRect(&both, &both, before);
    return CalDrawColumnDragOutline(window, dc.Get(), state, &state->columnDragRect, &both, frame) != FALSE;
}

}  // namespace

PumpObject* CalDraggedHeading(const PumpMsg* msg, const CalDayViewState* state) {
    return state ? DraggedHeading(msg, state) : nullptr;
}

int CalHeaderStripDropQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    CalDayViewState* state = CalViewOfAttr(attr);
    if (!state || state->headerStrip != object) return PUMP_CONTINUE;
    PumpObject* heading = DraggedHeading(msg, state);
    if (!heading) return PUMP_CONTINUE;
    HWND window = msg->window;
    return CalGuarded([&]() -> int {
        const RECT before = state->columnDragRect;
        const int left = OutlineLeft(window, state, heading, msg->pt.x);
        state->columnDragPos = msg->pt.x;
        if (state->columnDragActive && !EqualRect(&before, &state->columnDragRect) &&
            !DrawOutline(window, state, &before, TRUE))
            return PUMP_FAIL;
        const int kind = CalHeadingDropCursor(window, state, left, msg->pt.x, heading);
        msg->result = (LRESULT)object;
        msg->wParam = (WPARAM)PrefsLoadCursor(UtilGetResourceModule(), kind);
        return PUMP_HANDLED;
    });
}

int CalHeaderStripDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    CalDayViewState* state = CalViewOfAttr(attr);
    if (!state || state->headerStrip != object) return PUMP_CONTINUE;
    PumpObject* heading = DraggedHeading(msg, state);
    if (!heading) return PUMP_CONTINUE;
    HWND window = msg->window;
    return CalGuarded([&]() -> int {
        // Over the first column the heading has no place (its cursor said so).
        const RECT& strip = object->attributes->rect;
        const int wide = WideWidth(window, state);
        if (wide > 0 && (state->columnDragPos - strip.left) / wide == 0) return PUMP_HANDLED;
        // The calendars move once the drag is over: its own ending still uses the view as it is.
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)object, (uintptr_t)heading, 0, 0, 0};
        if (!PumpAddTransientEventEvent(window, kMoveMessage, PUMP_FRONT, words, CalMoveDroppedHeading, nullptr,
                                        kMoveMessage))
            return PUMP_FAIL;
        PostMessageA(window, kMoveMessage, msg->wParam, msg->lParam);
        return PUMP_HANDLED;
    });
}

int CalMoveDroppedHeading(PumpMsg* msg, uintptr_t* data) {
    auto* strip = (PumpObject*)data[0];
    auto* heading = (PumpObject*)data[1];
    HWND window = msg->window;
    return CalGuarded([&]() -> int {
        // A view made again since the drop has other headings: nothing is moved.
        PumpWindowLink* link = PumpFindWindow(window);
        PumpObject* root = link && link->record ? link->record->root : nullptr;
        // Passing on lets the one-shot registration's ending run.
        if (!root || !StillShown(root, strip) || PumpIsObjectRemoved(strip)) return PUMP_CONTINUE;
        CalDayViewState* state = CalViewOfAttr(strip->attributes);
        if (!state || state->headerStrip != strip || ColumnOfHeading(state, heading) < 0) return PUMP_CONTINUE;
        if (!CalReorderCalendars(window, state, heading)) return PUMP_FAIL;
        PostMessageA(window, WM_COMMAND, kViewFormatCommand + CAL_VIEW_DAY_MULTI, 0);
        return PUMP_CONTINUE;
    });
}

int CalHeaderStripDragTarget(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    CalDayViewState* state = CalViewOfAttr(attr);
    if (!state || state->headerStrip != object) return PUMP_CONTINUE;
    PumpObject* heading = DraggedHeading(msg, state);
    if (!heading) return PUMP_CONTINUE;
    HWND window = msg->window;
    return CalGuarded([&]() -> int {
        if (msg->wParam) {
            // Entering: the outline shows at the pointer.
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(window, &pt);
            OutlineLeft(window, state, heading, pt.x);
            state->columnDragActive = 1;
            return DrawOutline(window, state, nullptr, TRUE) ? PUMP_HANDLED : PUMP_FAIL;
        }
        if (!state->columnDragActive) return PUMP_HANDLED;
        state->columnDragActive = 0;
        return DrawOutline(window, state, nullptr, FALSE) ? PUMP_HANDLED : PUMP_FAIL;
    });
}

int CalHeadingPress(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    CalDayViewState* state = CalViewOfAttr(attr);
    CalendarState* calendar = CalGridCalendarOf(attr);
    if (msg->result || !state || !calendar || CalGridFormat(calendar) != CAL_VIEW_DAY_MULTI) return PUMP_CONTINUE;
    if (ColumnOfHeading(state, object) < 0) return PUMP_CONTINUE;
    // The heading is what a drag from here takes along.
    msg->result = (LRESULT)object;
    return PUMP_HANDLED;
}
