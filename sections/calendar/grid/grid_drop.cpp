// Entries dragged onto the calendar's days and time grids: which drops a day, a view or the
// grid takes, and what a drop writes. A day keeps each entry's time of day; the grid shifts
// the selection by the pointer's distance, leaving out an entry the shift would take out of
// its day. A copy made in its own calendar starts without reminder, repeat rule or meeting.
#include "grid_moves.h"

#include <utility>
#include <vector>

#include "app_data.h"
#include "refresh.h"
#include "app_state.h"
#include "bookfile/bookfile.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "book/tools_column.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "grid_columns.h"
#include "grid_view_private.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/pages/cal_pages.h"

namespace {

const UINT kCopyRepeatingText = 3112;
const UINT kCopyRepeatingCaption = 3113;
const DWORD kCopyFlags = 1;
const DWORD kMoveFlags = 0x40001;

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }
bool Usable(INT_PTR h) { return h != 0 && h != -1; }

TesDateTime Midnight(TesDateTime t) {
    t.hour = t.minute = t.second = t.hundredths = 0;
    return t;
}

bool IsMarker(const TesDateTime& t) {
    const BYTE* b = (const BYTE*)&t;
    bool ones = true, twos = true;
    for (size_t i = 0; i < sizeof t; ++i) {
        ones = ones && b[i] == 1;
        twos = twos && b[i] == 2;
    }
    return ones || twos;
}

bool ReadDate(BackRecord entry, int field, TesDateTime* out) {
    const auto* at = (const TesDateTime*)BackFieldGet(entry, field, nullptr);
    if (!at) return false;
    *out = *at;
    return true;
}

bool Under(PumpObject* object, UINT id) {
    for (PumpObject* a = object; a; a = a->parent)
        if (a->attributes->id == id) return true;
    return false;
}

// The calendar an object of a calendar page belongs to: the view's owner word, else the
// calendar whose page the object lies on.
SectionInstance* SectionOfObject(HWND window, PumpObject* object) {
    if (SectionInstance* s = CalViewSectionOf(object)) return s;
    AppData* app = AppGetData(window);
    SectionInstance* shown = app ? (Under(object, CAL_PART_LEFT_AREA) ? app->LeftSection : app->RightSection) : nullptr;
    if (!shown) return nullptr;
    SectionInstance* owner = CalFindOwningSection(shown);
    return owner ? owner : shown;
}

// The grid view an object belongs to, and the column under a point (0 outside a grid).
int ColumnAt(HWND window, PumpObject* object, POINT pt) {
    CalDayViewState* state = CalViewStateOf(object);
    int column = 0;
    if (state && state->gridObject && !CalColumnAtX(window, state->gridObject, state, pt.x, &column)) column = 0;
    return column;
}

bool Writable(const SectionInstance* section) { return CalDropTargetWritable(section) != FALSE; }

SectionInstance* TargetSection(HWND window, PumpObject* object, POINT pt) {
    return CalDropTargetSection(window, object, pt);
}

// The day a drop on this object lands on: the page's date, plus a day object's offset, or
// plus the column under the pointer on a week grid.
bool TargetDay(HWND window, PumpObject* object, POINT pt, TesDateTime* day) {
    CalendarState* calendar = CalGetState(SectionOfObject(window, object));
    if (!calendar) return false;
    *day = Midnight(Under(object, CAL_PART_LEFT_AREA) ? calendar->leftDate : calendar->rightDate);
    if (!UtilIsValidDate(day)) return false;
    int days = 0;
    for (PumpObject* a = object; a; a = a->parent)
        if (a->attributes->type == CalDayObject) {
            days = CalObjectDayIndex(a->attributes);
            break;
        }
    if (CalViewFormatOf(calendar) == CAL_VIEW_WEEK_GRID && CalViewStateOf(object)) days = ColumnAt(window, object, pt);
    return days == 0 || UtilAddDays(day, days);
}

// Where the pointer was when the drop came: the framework raises drops at the target's
// middle, not at the pointer.
POINT DropPoint(HWND window) {
    DWORD at = GetMessagePos();
    POINT pt = {(short)LOWORD(at), (short)HIWORD(at)};
    ScreenToClient(window, &pt);
    return pt;
}

// The framework's drag record: the dragged object (the pressed entry's for entry drags).
PumpObject* DraggedObject(const PumpMsg* msg) {
    const auto* drag = (const uintptr_t*)msg->lParam;
    return drag ? (PumpObject*)drag[BOOK_DRAG_OBJECT] : nullptr;
}

struct LoadedText {
    char* text;
    explicit LoadedText(UINT id) : text(AppLoadString(UtilGetResourceModule(), id)) {
        if (!text) UtilRaiseError(41, id);
    }
    ~LoadedText() { LocalFree(text); }
    LoadedText(const LoadedText&) = delete;
    LoadedText& operator=(const LoadedText&) = delete;
};

// Steps 1 and 2 of every entry drop: the change announced, and a single repeating entry's
// question. FALSE with *answer the drop's answer when the drop ends here.
bool BeginEntryDrop(HWND window, int* answer) {
    *answer = PUMP_FAIL;
    if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return false;
    LoadedText caption(kCopyRepeatingCaption);
    LoadedText text(kCopyRepeatingText);
    int asked = RepeatChangeSelected(window, caption.text, 0, text.text);
    if (asked == 0) return false;
    // The user called it off: passed on, nothing changed.
    *answer = PUMP_CONTINUE;
    return asked != 2;
}

// Clears the selection however a drop ends.
struct ClearSelection {
    HWND window;
    ~ClearSelection() {
        try {
            SelClear(window, nullptr);
        } catch (CTesException*) {
            UtilClearError();
        }
    }
};

// How one entry of a drop is placed: the day it goes to, or the grid's shift within a day.
struct Placement {
    bool grid;
    TesDateTime day;
    long shift;
};

// The record the drop writes: the entry itself (locked), a copy in its own table, or a copy
// made in another section; released on every way out unless kept.
struct DropRecord {
    BackRecord record = 0;
    bool locked = false;
    bool made = false;
    uintptr_t passOn[2] = {};
    ~DropRecord() {
        if (!record) return;
        if (locked && BackRecIsLocked(record)) {
            BackRecRevert(record);
            BackRecUnlock(record);
        }
        if (made) BackRecClose(record, 0);
    }
};

bool InOwnSection(HWND window, BackRecord entry, SectionInstance* target, int format) {
    if (BackRecGetTable(entry) == target->sectionTable) return true;
    auto* view = (SectionInstance*)EntryFindSectionView(window, entry);
    return view == target && format != CAL_VIEW_DAY_MULTI;
}

// Writes one dropped entry; false stops the drop (entries saved before stay saved).
// Where the drop puts a record of these times: 1 placed, 0 left out (the grid keeps an entry
// within its day), -1 failed.
int PlaceTimes(BackRecord record, const Placement& place, TesDateTime* start, TesDateTime* newStart,
               TesDateTime* newEnd) {
    TesDateTime end = {};
    if (!ReadDate(record, CAL_FIELD_START, start) || !ReadDate(record, CAL_FIELD_END, &end)) {
        UtilClearDateTime(start);
        UtilClearDateTime(&end);
    }
    if (place.grid) return CalShiftWithinDay(start, &end, place.shift, &place.day, newStart, newEnd) ? 1 : 0;
    return CalDropDates(start, &end, &place.day, newStart, newEnd) ? 1 : -1;
}

bool DropOne(HWND window, BackRecord entry, SectionInstance* target, bool copy, const Placement& place,
             bool select) {
    TesDateTime start = {}, newStart = {}, newEnd = {};
    // Left out by the grid: neither clamped nor carried into the next day.
    const int placed = PlaceTimes(entry, place, &start, &newStart, &newEnd);
    if (placed <= 0) return placed == 0;
    const int format = CalViewFormatOf(CalGetState(target));
    DropRecord put;
    bool fromOther = false;
    if (InOwnSection(window, entry, target, format) || place.grid) {
        if (copy) {
            put.record = BackRecCopy(BackRecGetTable(entry), entry, 0);
            if (!Usable(put.record)) return false;
            put.made = true;
            if (!CalClearCopyFields(put.record)) return false;
        } else {
            int lockResult = 0;
            if (!BackRecIsLocked(entry) && !BookLockEntry(window, (INT_PTR)entry, &lockResult)) return false;
            put.record = entry;
            put.locked = true;
        }
    } else {
        EntryCopyRequest request = {};
        request.target = target;
        request.source = (INT_PTR)entry;
        request.flags = copy ? kCopyFlags : kMoveFlags;
        if (!EntryCopyToSection(window, &request)) return false;
        put.record = (BackRecord)request.copy;
        put.made = true;
        put.passOn[0] = request.passOn[0];
        put.passOn[1] = request.passOn[1];
        EntryCopyRequestRelease(&request);
        fromOther = true;
        // The copy has the times of an appointment its kind becomes: the drop moves those.
        const int copyPlaced = PlaceTimes(put.record, place, &start, &newStart, &newEnd);
        if (copyPlaced <= 0) return copyPlaced == 0;
        if (!CalMoveRuleWithCopy(put.passOn[0], &start, &newStart)) return false;
    }
    if (!BackFieldSet(put.record, CAL_FIELD_START, &newStart, 1) || !BackFieldSet(put.record, CAL_FIELD_END, &newEnd, 1))
        return false;
    EntryCommitRequest commit = {};
    commit.entry = put.record;
    commit.zero[0] = put.passOn[0];
    commit.zero[1] = put.passOn[1];
    commit.current = select ? 1 : 0;
    int stored = PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr);
    if (stored == PUMP_FAIL) return false;
    if (stored == PUMP_HANDLED) return true;  // the store kept it as it was
    if (put.locked && BackRecIsLocked(put.record)) BackRecUnlock(put.record);
    put.locked = false;
    if (fromOther && !copy) {
        EntryDeleteRequest remove = {(EntrySectionView*)EntryFindSectionView(window, entry), entry, FALSE, 0};
        if (PumpRaiseEventEvent(window, PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&remove, nullptr, nullptr) == PUMP_FAIL)
            return false;
    }
    if (fromOther) AppQueueRefresh(window, target, 0);
    return true;
}

// The views on show on the two page parts.
std::vector<CalDayViewState*> ShownViews(HWND window) {
    std::vector<CalDayViewState*> views;
    AppData* app = AppGetData(window);
    for (PumpObject* part : {app ? app->LeftPageBody : nullptr, app ? app->RightPageBody : nullptr})
        for (PumpObject* c = part ? part->firstChild : nullptr; c; c = c->next)
            if (c->attributes->type == CAL_CLASS_GRID_CONTAINER)
                if (CalDayViewState* view = CalViewOfAttr(c->attributes)) views.push_back(view);
    return views;
}

// What a view shows in each column: its appointment objects' records and boxes, in order.
struct ColumnPicture {
    std::vector<std::pair<uintptr_t, RECT>> items;
    bool operator==(const ColumnPicture& o) const {
        if (items.size() != o.items.size()) return false;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].first != o.items[i].first || !EqualRect(&items[i].second, &o.items[i].second)) return false;
        return true;
    }
};

std::vector<ColumnPicture> PictureOf(const CalDayViewState* view) {
    std::vector<ColumnPicture> columns(view->columnCount > 0 ? view->columnCount : 0);
    for (int c = 0; c < view->columnCount && c < CAL_GRID_MAX_COLUMNS; ++c)
        for (int i = 0; i < view->itemCount[c] && i < CAL_GRID_MAX_ITEMS; ++i)
            if (PumpObject* item = view->columnItems[c][i])
                columns[c].items.push_back({item->attributes->entry, item->attributes->rect});
    return columns;
}

// While a drop writes its entries: the writes go into the book as one, and each grid on show
// paints its appointments once at the end, in the columns whose appointments changed, instead
// of all its surfaces after every entry. What was saved before a failure stays saved.
class DropBatch {
public:
    DropBatch(HWND window, SectionInstance* section) : m_window(window), m_section(section) {
        const BackTable table = section->sectionTable;
        m_file = Usable(table) ? BackTableGetFile(table) : 0;
        m_bracket = Usable(m_file) && BackFileBeginWrite(m_file);
        if (!m_bracket) UtilClearError();
        for (CalDayViewState* view : ShownViews(window)) {
            view->viewFlags |= CAL_VIEW_SURFACES_HELD;
            m_before.push_back({view, PictureOf(view)});
        }
    }
    // Ends the write; false, with the store's error pending, when the book did not take it.
    // The section is then shown again from the book, so that the grid shows what it holds.
    bool End() {
        if (!m_bracket) return true;
        m_bracket = false;
        bool ended = false;
        try {
            ended = BackFileEndWrite(m_file, TRUE) != FALSE;
        } catch (CTesException*) {
        }
        if (ended) return true;
        try {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "BackFileEndWrite");
        } catch (CTesException*) {
        }
        try {
            AppQueueRefresh(m_window, m_section, -1);
        } catch (CTesException*) {
        }
        return false;
    }
    ~DropBatch() {
        // A drop left on a failure ends its write too: what was saved before stays saved.
        End();
        // The views shown now: one made again meanwhile painted itself.
        for (CalDayViewState* view : ShownViews(m_window)) {
            const bool due = (view->viewFlags & CAL_VIEW_SURFACES_DUE) != 0;
            view->viewFlags &= (WORD) ~(CAL_VIEW_SURFACES_HELD | CAL_VIEW_SURFACES_DUE);
            if (due && view->gridDC && view->gridObject && !Repaint(view)) UtilClearError();
        }
    }
    DropBatch(const DropBatch&) = delete;
    DropBatch& operator=(const DropBatch&) = delete;

private:
    // The appointments of the changed columns painted again, or the whole surfaces of a view
    // whose columns are not the ones it had.
    bool Repaint(CalDayViewState* view) {
        PumpObject* grid = view->gridObject;
        const std::vector<ColumnPicture>* before = nullptr;
        for (const auto& [shown, picture] : m_before)
            if (shown == view) before = &picture;
        const std::vector<ColumnPicture> now = PictureOf(view);
        if (!before || before->size() != now.size()) {
            if (!CalPaintGridSurfaces(m_window, view)) return false;
            return PumpInvalidateObject(m_window, grid) != 0;
        }
        RECT dirty = {};
        const RECT& g = grid->attributes->rect;
        for (size_t c = 0; c < now.size(); ++c) {
            if (now[c] == (*before)[c]) continue;
            int left = 0, right = 0;
            if (!CalColumnRange(m_window, grid, view, (int)c, &left, &right)) {
                left = g.left;
                right = g.right;
            }
            const RECT column = {left, g.top, right, g.bottom};
            UnionRect(&dirty, &dirty, &column);
        }
        if (IsRectEmpty(&dirty)) return true;
        if (!CalPaintItemsLayer(m_window, nullptr, grid, view, &dirty, nullptr) || !CalBuildItemsMask(view, &dirty))
            return false;
        return InvalidateRect(m_window, &dirty, FALSE) != FALSE;
    }

    HWND m_window;
    SectionInstance* m_section;
    BackFile m_file = 0;
    bool m_bracket = false;
    std::vector<std::pair<CalDayViewState*, std::vector<ColumnPicture>>> m_before;
};

// Drops the whole selection, last node first.
int DropSelection(HWND window, SectionInstance* target, bool copy, const Placement& place, BackRecord pressed) {
    if (!SelMarkAllEntries(window, nullptr)) return PUMP_FAIL;
    ClearSelection clear{window};
    DropBatch batch(window, target);
    SelectionNode* node = nullptr;
    SelGetLastEntry(window, nullptr, &node);
    while (node) {
        SelectionNode* current = node;
        SelGetPrevEntry(window, nullptr, &node);
        auto entry = (BackRecord)current->entry;
        if (!Usable(entry)) continue;
        const bool select = copy && pressed && BackRecGetId(entry) == BackRecGetId(pressed);
        if (!DropOne(window, entry, target, copy, place, select)) return PUMP_FAIL;
    }
    return batch.End() ? PUMP_HANDLED : PUMP_FAIL;
}

// The time at the top of the pressed entry's feedback box, on the column's day.
bool DropTime(HWND window, CalDayViewState* state, POINT pt, TesDateTime* at) {
    PumpObject* grid = state->gridObject;
    if (!grid || state->selectionRectCount <= 0 || state->slotHeight <= 0) return false;
    const RECT& g = grid->attributes->rect;
    const int scale = CalViewScale(CalViewCalendarOf(grid));
    *at = state->topTime;
    UtilAddToDateTime(at, 0, 0, 0, 0, MulDiv(state->selectionRects[0].top - g.top, scale, state->slotHeight), 0, 0);
    if (CalViewFormatOf(CalViewCalendarOf(grid)) == CAL_VIEW_WEEK_GRID) {
        int column = ColumnAt(window, grid, pt);
        if (column > 0 && !UtilAddDays(at, column)) return false;
    }
    return true;
}

// The column's date at a point of a grid.
bool ColumnDay(HWND window, CalDayViewState* state, POINT pt, TesDateTime* day) {
    const int format = CalViewFormatOf(CalViewCalendarOf(state->gridObject));
    return CalColumnDate(state, format, ColumnAt(window, state->gridObject, pt), day) != FALSE;
}

// Moves the feedback boxes so that the pressed one's top follows the pointer, inside the
// grid, and repaints what they covered and cover now.
bool MoveFeedback(HWND window, CalDayViewState* state, POINT pt) {
    PumpObject* grid = state->gridObject;
    if (!grid || state->selectionRectCount <= 0) return true;
    const RECT& g = grid->attributes->rect;
    RECT& lead = state->selectionRects[0];
    int top = pt.y - state->columnGrabOffset;
    const int height = lead.bottom - lead.top;
    if (top + height > g.bottom) top = g.bottom - height;
    if (top < g.top) top = g.top;
    const int dy = top - lead.top;
    if (dy == 0) return true;
    RECT both = {};
    for (int i = 0; i < state->selectionRectCount; ++i) {
        UnionRect(&both, &both, &state->selectionRects[i]);
        OffsetRect(&state->selectionRects[i], 0, dy);
        UnionRect(&both, &both, &state->selectionRects[i]);
    }
    InflateRect(&both, 0, 3);
    CalWindowDc dc(window);
    if (!dc.Get()) {
        UtilRaiseError(6, "GetDC");
        return false;
    }
    return CalDrawTrackingOutline(window, dc.Get(), state, state->selectionRects, state->selectionRectCount, &both,
                                  TRUE) != FALSE;
}

}  // namespace

BOOL CalDropTargetWritable(const SectionInstance* section) {
    if (!section || !Usable(section->sectionTable)) return FALSE;
    BackFile file = BackTableGetFile(section->sectionTable);
    if (!Usable(file)) file = section->bookFile;
    return Usable(file) && BackFileGetAccess(file) >= 3;
}

// In the several-calendars view the calendar of the column under the pointer, else the view's own.
SectionInstance* CalDropTargetSection(HWND window, PumpObject* object, POINT pt) {
    SectionInstance* section = SectionOfObject(window, object);
    CalendarState* calendar = CalGetState(section);
    if (calendar && CalViewFormatOf(calendar) == CAL_VIEW_DAY_MULTI && CalViewStateOf(object))
        return CalFindParentView(section, ColumnAt(window, object, pt));
    return section;
}

BOOL CalDropDates(const TesDateTime* start, const TesDateTime* end, const TesDateTime* day, TesDateTime* newStart,
                  TesDateTime* newEnd) {
    const TesDateTime date = Midnight(*day);
    if (IsMarker(*start) || IsMarker(*end)) {
        *newStart = date;
        *newEnd = date;
        newEnd->hour = 23;
        newEnd->minute = 59;
        return TRUE;
    }
    int days = 0, hours = 0, minutes = 0, seconds = 0;
    if (!UtilDateTimeDifference(start, end, &days, &hours, &minutes, &seconds)) return FALSE;
    *newStart = date;
    newStart->hour = start->hour;
    newStart->minute = start->minute;
    newStart->second = start->second;
    *newEnd = *newStart;
    return UtilAddToDateTime(newEnd, 0, 0, days, hours, minutes, seconds, 0);
}

BOOL CalShiftWithinDay(const TesDateTime* start, const TesDateTime* end, long shiftMinutes, const TesDateTime* day,
                       TesDateTime* newStart, TesDateTime* newEnd) {
    if (IsMarker(*start) || IsMarker(*end)) return FALSE;
    *newStart = *start;
    *newEnd = *end;
    if (!UtilAddToDateTime(newStart, 0, 0, 0, 0, (int)shiftMinutes, 0, 0) ||
        !UtilAddToDateTime(newEnd, 0, 0, 0, 0, (int)shiftMinutes, 0, 0))
        return FALSE;
    const TesDateTime first = Midnight(*day);
    TesDateTime next = first;
    if (!UtilAddDays(&next, 1)) return FALSE;
    return UtilCompareDateTimes(newStart, &first) >= 0 && UtilCompareDateTimes(newStart, &next) < 0 &&
           UtilCompareDateTimes(newEnd, &first) >= 0 && UtilCompareDateTimes(newEnd, &next) <= 0;
}

BOOL CalMoveRuleWithCopy(uintptr_t rule, const TesDateTime* from, const TesDateTime* to) {
    if (!Usable((BackRecord)rule)) return TRUE;
    const long days = UtilDayNumber(to->year, to->month, to->day) - UtilDayNumber(from->year, from->month, from->day);
    if (!days) return TRUE;
    for (int field : {6, 7}) {
        TesDateTime date = {};
        if (!ReadDate((BackRecord)rule, field, &date)) continue;
        if (!UtilAddDays(&date, (int)days) || !BackFieldSet((BackRecord)rule, field, &date, 1)) return FALSE;
    }
    return TRUE;
}

BOOL CalClearCopyFields(BackRecord copy) {
    const int32_t zero = 0;
    return BackFieldSet(copy, CAL_FIELD_ALARM, &zero, 1) && BackFieldSet(copy, CAL_FIELD_KIND, "0", -1) &&
           BackFieldSet(copy, CAL_FIELD_REPEAT, &zero, 1) && BackFieldSet(copy, CAL_FIELD_MESSAGE_ID, "", -1);
}

int CalDayAcceptEntries(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    // The view answers before its bars; over a bar the bar is the target, where a drop does
    // nothing and resting scrolls the grid.
    const bool bar = attr->type == CAL_CLASS_TOP_BAR || attr->type == CAL_CLASS_BOTTOM_BAR;
    if (msg->result && !(bar && object->parent && msg->result == (LRESULT)object->parent)) return PUMP_CONTINUE;
    HWND window = msg->window;
    return CalGuarded([&]() -> int {
        SectionInstance* target = TargetSection(window, object, msg->pt);
        if (!Writable(target)) return PUMP_CONTINUE;
        SelectionNode* first = nullptr;
        SelGetFirstEntry(window, nullptr, &first);
        if (!first || !Usable((INT_PTR)first->entry)) return PUMP_CONTINUE;
        msg->result = (LRESULT)object;
        // Entries of another section show that section's cursor for moving them here.
        if (!KeyDown(VK_CONTROL) && BackRecGetTable((BackRecord)first->entry) != target->sectionTable) {
            auto* source = (SectionInstance*)EntryFindSectionView(window, (BackRecord)first->entry);
            if (source && source->sectionClass)
                msg->wParam = (WPARAM)BookSelectionDragCursor(window, source->sectionClass, FALSE);
        }
        // The page under the view would take the drop after its children: the answer stands.
        // A view's grid is still asked; it keeps the view's answer when it passes.
        return attr->type == CAL_CLASS_GRID_CONTAINER ? PUMP_CONTINUE : PUMP_HANDLED;
    });
}

int CalDayDropEntries(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    msg->pt = DropPoint(window);
    return CalGuarded([&]() -> int {
        SectionInstance* target = TargetSection(window, object, msg->pt);
        if (!Writable(target)) return PUMP_CONTINUE;
        int answer = PUMP_CONTINUE;
        if (!BeginEntryDrop(window, &answer)) return answer;
        Placement place = {false, {}, 0};
        if (!TargetDay(window, object, msg->pt, &place.day)) return PUMP_CONTINUE;
        const bool copy = KeyDown(VK_CONTROL);
        int result = DropSelection(window, target, copy, place, 0);
        // Views without a grid are built again; the grids follow each save in place.
        if (result != PUMP_FAIL && attr->type == CalDayObject) AppQueueRefresh(window, target, 0);
        return result;
    });
}

int CalGridAcceptEntries(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    // The view under the grid may have accepted already: the grid's own answer wins.
    HWND window = msg->window;
    CalDayViewState* state = CalViewStateOf(object);
    if (!state || !state->gridObject) return PUMP_CONTINUE;
    if (CalDraggedHeading(msg, state)) {
        // A heading over the grid is over its column: the strip stays the target, its
        // outline following the pointer; on the strip itself the strip answers.
        if (object != state->gridObject || !state->headerStrip) return PUMP_CONTINUE;
        return CalHeaderStripDropQuery(msg, state->headerStrip, state->headerStrip->attributes);
    }
    return CalGuarded([&]() -> int {
        SectionInstance* target = TargetSection(window, object, msg->pt);
        // What the grid passes stays with the view's answer, if it gave one.
        const int pass = msg->result ? PUMP_HANDLED : PUMP_CONTINUE;
        if (!Writable(target)) return pass;
        TesDateTime day = {};
        if (!ColumnDay(window, state, msg->pt, &day)) return pass;
        // The header takes any entries: they go to its column's day at the time it is now.
        const bool header = attr && attr->type == CAL_CLASS_HEADER_STRIP;
        SelectionNode* node = nullptr;
        int count = 0;
        for (SelGetFirstEntry(window, nullptr, &node); node; SelGetNextEntry(window, nullptr, &node)) {
            auto entry = (BackRecord)node->entry;
            TesDateTime start = {};
            if (!Usable(entry)) return pass;
            if (!header && (BackRecGetTable(entry) != target->sectionTable || !ReadDate(entry, CAL_FIELD_START, &start) ||
                            IsMarker(start) || UtilCompareDates(&start, &day) != 0))
                return pass;  // left to the view: a drop on the day
            ++count;
        }
        if (!count) return pass;
        HCURSOR cursor = PrefsLoadCursor(UtilGetResourceModule(), KeyDown(VK_CONTROL) ? 71 : 70);
        if (!cursor) {
            UtilRaiseError(5, "PrefsLoadCursor");
            return PUMP_FAIL;
        }
        msg->wParam = (WPARAM)cursor;
        msg->result = (LRESULT)object;
        if (state->columnDragActive && !MoveFeedback(window, state, msg->pt)) return PUMP_FAIL;
        return PUMP_HANDLED;
    });
}

int CalGridDropFeedback(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    HWND window = msg->window;
    CalDayViewState* state = CalViewStateOf(object);
    if (!state || !state->gridObject) return PUMP_CONTINUE;
    const auto* drag = (const uintptr_t*)msg->lParam;
    if (drag && drag[BOOK_DRAG_OFFSET] != BOOK_DRAG_ENTRIES) return PUMP_CONTINUE;
    if (CalDraggedHeading(msg, state)) return PUMP_CONTINUE;  // the strip shows a heading's outline
    return CalGuarded([&]() -> int {
        state->columnDragPos = (int)msg->wParam;
        CalWindowDc dc(window);
        if (!dc.Get()) {
            UtilRaiseError(6, "GetDC");
            return PUMP_FAIL;
        }
        if (msg->wParam) {
            state->columnDragActive = 1;
            if (!CalCollectSelectedRects(state, BookGetPressedEntry())) return PUMP_FAIL;
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(window, &pt);
            if (!CalDrawTrackingOutline(window, dc.Get(), state, state->selectionRects, state->selectionRectCount,
                                        nullptr, TRUE))
                return PUMP_FAIL;
            return PUMP_HANDLED;
        }
        // Leaving, or the drop: the boxes go; the drop still reads them.
        state->columnDragActive = 0;
        if (state->selectionRectCount > 0)
            CalDrawTrackingOutline(window, dc.Get(), state, state->selectionRects, state->selectionRectCount, nullptr,
                                   FALSE);
        return PUMP_HANDLED;
    });
}

int CalGridDropEntries(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    CalDayViewState* state = CalViewStateOf(object);
    if (!state || !state->gridObject) return PUMP_CONTINUE;
    msg->pt = DropPoint(window);
    return CalGuarded([&]() -> int {
        PumpObject* dragged = DraggedObject(msg);
        if (!dragged) {
            // No entry to place: the container takes it as a day drop.
            if (!object->parent) return PUMP_CONTINUE;
            PumpMsg forwarded = *msg;
            return PumpEventCountedRaise(window, PUMP_MSG_DROP, msg->wParam, msg->lParam, object->parent, &forwarded);
        }
        const UINT type = dragged->attributes->type;
        SectionInstance* target = TargetSection(window, object, msg->pt);
        if (!Writable(target)) return PUMP_CONTINUE;
        int answer = PUMP_CONTINUE;
        if (!BeginEntryDrop(window, &answer)) return answer;
        if (type == CAL_CLASS_TIME_GRID || type == CAL_CLASS_TIME_SLOT || type == CAL_CLASS_COLUMN_HEADING)
            return PUMP_HANDLED;
        auto pressed = (BackRecord)dragged->attributes->entry;
        TesDateTime start = {}, at = {};
        if (!Usable(pressed) || !ReadDate(pressed, CAL_FIELD_START, &start)) return PUMP_HANDLED;
        if (state->selectionRectCount <= 0 && !CalCollectSelectedRects(state, dragged)) return PUMP_FAIL;
        if (!DropTime(window, state, msg->pt, &at)) return PUMP_HANDLED;
        if (attr->type == CAL_CLASS_HEADER_STRIP) {
            // A drop on the header keeps the day and takes the time of day it is now.
            TesDateTime now = {};
            UtilGetNow(&now);
            at.hour = now.hour;
            at.minute = now.minute;
        }
        Placement place = {true, {}, 0};
        if (!ColumnDay(window, state, msg->pt, &place.day)) return PUMP_HANDLED;
        int days = 0, hours = 0, minutes = 0, seconds = 0;
        const bool later = UtilCompareDateTimes(&at, &start) >= 0;
        if (!UtilDateTimeDifference(later ? &start : &at, later ? &at : &start, &days, &hours, &minutes, &seconds))
            return PUMP_FAIL;
        place.shift = (long)days * 1440 + hours * 60 + minutes;
        if (!later) place.shift = -place.shift;
        const bool copy = KeyDown(VK_CONTROL);
        int result = DropSelection(window, target, copy, place, pressed);
        state->selectionRectCount = 0;
        return result;
    });
}
