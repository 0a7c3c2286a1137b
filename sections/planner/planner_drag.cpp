// Drag editing on the Planner spread: drawing a new event with an armed kind, moving or
// copying a bar, and stretching a bar's start or end. Each gesture shows its days live on the
// window and names them in the status line; on release the event is stored through the
// section's save and its bars are made again.
#include <string.h>

#include <string>

#include "planner.h"

#include "book/book.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "book/tools_column.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "entry/entry_handlers.h"
#include "pump_group.h"
#include "render/gdi_guard.h"

namespace {

// The most month rows one outline can cover. RectList has one slot more, so a full list still ends
// in an empty rectangle.
const int kMaxRects = 13;
// Format strings for the status line. The one-day text takes a date and a label, the other takes
// two dates and a label, in that order.
const UINT kOneDay = 3626;
const UINT kDays = 3627;
const int kMoveCursor = 70;
const int kCopyCursor = 71;

// left and right say whether XorFrame draws that vertical side; the top and bottom strips are
// drawn regardless.
struct BarRect {
    RECT rect;
    BOOL left;
    BOOL right;
};

// One rectangle per month row crossed, ended by an empty one.
struct RectList {
    BarRect entries[kMaxRects + 1];
    // Stops at the first empty rectangle, so the entries must have been zeroed first, as BarRects
    // does. A freshly declared list has no meaningful count.
    int Count() const {
        int n = 0;
        while (n < kMaxRects && !IsRectEmpty(&entries[n].rect)) ++n;
        return n;
    }
};

// The high bit of GetKeyState means the key is down, as of the message now being handled.
bool CtrlHeld() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// Clears the time of day so that two moments of the same day become the same value for comparing
// and for finding cells.
TesDateTime DayOf(const TesDateTime& d) {
    TesDateTime day = d;
    day.hour = day.minute = day.second = day.hundredths = 0;
    return day;
}

// Returns false and leaves out untouched when the record has no value in the field.
bool ReadDate(BackRecord record, int field, TesDateTime* out) {
    const void* value = BackFieldGet(record, field, nullptr);
    if (!value) return false;
    memcpy(out, value, sizeof *out);
    return true;
}

// A missing field gives -1. The value is copied out bytewise, so the field's storage needs no
// particular alignment.
int ReadShort(BackRecord record, int field) {
    const void* value = BackFieldGet(record, field, nullptr);
    if (!value) return -1;
    int16_t v;
    memcpy(&v, value, sizeof v);
    return v;
}

// Gives 0 when the object has no section or the section has no book file. The query and clip
// handlers below offer their gesture only for a result above 2.
int AccessOf(const struct PumpObjectAttributes* attr) {
    SectionInstance* section = PlanObjectSection(attr);
    return section && section->bookFile ? BackFileGetAccess(section->bookFile) : 0;
}

// Climbs exactly three parents, from a day cell through its row and the container to the grid. The
// type check gives null for an object that sits at any other depth.
PumpObject* GridOf(PumpObject* cell) {
    PumpObject* grid = cell;
    for (int i = 0; i < 3 && grid; ++i) grid = grid->parent;
    return grid && grid->attributes->type == PLAN_OBJ_GRID ? grid : nullptr;
}

// The caller owns the brush and must delete it. The bitmap is needed only while the brush is made,
// so it goes at once. Each row is a WORD because CreateBitmap expects word-aligned scan lines.
HBRUSH MakeDitherBrush() {
    static const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
    if (!bits) return nullptr;
    HBRUSH brush = CreatePatternBrush(bits);
    DeleteObject(bits);
    return brush;
}

// The rectangles of the days from one cell's date to another's in a view row.
bool BarRects(HWND window, PumpObject* grid, const TesDateTime& a, const TesDateTime& b, int viewRow, RectList* out) {
    // Empties the whole list first, so that the entry after the last one filled ends it.
    memset(out, 0, sizeof *out);
    PlanSectionState* state = PlanObjectState(grid->attributes);
    TesDateTime from = DayOf(a), to = DayOf(b);
    // A drag can run backwards, so the two days are put in order before the walk.
    if (UtilCompareDates(&from, &to) > 0) std::swap(from, to);
    int n = 0;
    // Each pass covers one month. From 28 January to 3 March it makes 28 to 31 January, then the
    // whole of February, then 1 to 3 March. Months beyond kMaxRects are left out.
    for (TesDateTime day = from; UtilCompareDates(&day, &to) <= 0 && n < kMaxRects;) {
        TesDateTime end = day;
        end.day = (uint8_t)UtilGetDateAttribute(&day);
        // In the last month the piece stops at the range's own end and not at the end of the
        // month.
        if (day.year == to.year && day.month == to.month) end = to;
        PumpObject* s = PlanFindDayCell(window, grid, day);
        PumpObject* e = PlanFindDayCell(window, grid, end);
        // One day without a cell fails the whole range. The list may then be partly filled, so
        // callers use it only when the result is true.
        if (!s || !e) return false;
        if (!PlanBarRect(state, s->attributes->rect, e->attributes->rect, &out->entries[n].rect, viewRow)) return false;
        out->entries[n].left = out->entries[n].right = TRUE;
        ++n;
        // The day goes back to 1 before the month is added, so the step never starts from a day
        // such as the 31st that the next month may lack.
        day.day = 1;
        UtilAddToDateTime(&day, 0, 1, 0, 0, 0, 0, 0);
    }
    return n > 0;
}

// Puts the range in order itself, so callers may pass the pressed day and the current day as they
// come.
void RangeStatusText(HWND window, PumpObject* status, const char* label, const TesDateTime& a, const TesDateTime& b) {
    if (!status) return;
    TesDateTime from = DayOf(a), to = DayOf(b);
    if (UtilCompareDates(&from, &to) > 0) std::swap(from, to);
    char first[64] = "", second[64] = "", format[256] = "";
    UtilFormatDate(&from, nullptr, first, UTIL_DATE_SHORT, sizeof first);
    UtilFormatDate(&to, nullptr, second, UTIL_DATE_SHORT, sizeof second);
    const bool same = UtilCompareDates(&from, &to) == 0;
    LoadStringA(UtilGetResourceModule(), same ? kOneDay : kDays, format, sizeof format);
    char text[512] = "";
    // The arrays follow the numbered inserts of the two format strings. A change to either
    // string's inserts must be matched here.
    const char* args3[3] = {first, second, label};
    const char* args2[2] = {first, label};
    // With FORMAT_MESSAGE_ARGUMENT_ARRAY the last parameter is read as a plain array of values,
    // which is why the pointer is cast to va_list*.
    FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, format, 0, 0, text, sizeof text,
                   (va_list*)(same ? args2 : args3));
    // The text is a local buffer and is valid only until this function returns.
    PumpMsg out = PumpMsg();
    PumpEventCountedRaise(window, PLAN_MSG_STATUS_TEXT, 0, (LPARAM)text, status, &out);
}

// Inverts a frame three pixels thick with the brush selected in the DC. Drawing the same frame
// again with the same brush restores the pixels, and this is how outlines are erased.
void XorFrame(HDC dc, const BarRect& e) {
    const RECT& r = e.rect;
    PatBlt(dc, r.left, r.top, r.right - r.left, 3, PATINVERT);
    PatBlt(dc, r.left, r.bottom - 3, r.right - r.left, 3, PATINVERT);
    // The sides leave out the three pixels at each end that the strips have already inverted; a
    // second inversion would undo the corners. In a frame 20 high the side starts at 3 and is 14
    // high.
    if (e.left) PatBlt(dc, r.left, r.top + 3, 3, r.bottom - r.top - 6, PATINVERT);
    if (e.right) PatBlt(dc, r.right - 3, r.top + 3, 3, r.bottom - r.top - 6, PATINVERT);
}

// The flags are compared as truth values, since a BOOL may hold any nonzero number for true.
bool SameEntry(const BarRect& a, const BarRect& b) {
    return EqualRect(&a.rect, &b.rect) && !a.left == !b.left && !a.right == !b.right;
}

// The outline moves from the old list to the new: the edge flags follow whether the event
// runs on before or after the spread.
void RubberBand(HDC dc, RectList* now, const RectList* old, const TesDateTime& start, const TesDateTime& end,
                const TesDateTime& first, const TesDateTime& last) {
    // The flags are settled before the comparison below, because they are part of what SameEntry
    // compares. Callers keep the list only after this call, so that it records the sides really
    // drawn and can erase them later.
    if (now) {
        const int n = now->Count();
        for (int i = 0; i < n; ++i) {
            BarRect& e = now->entries[i];
            // Only the first piece can have a left side and only the last a right side. An event
            // over three rows that began before the spread gets no left side at all, and a right
            // side on its third piece.
            e.left = e.right = TRUE;
            if (i == 0 && UtilCompareDates(&start, &first) < 0) e.left = FALSE;
            if (i < n - 1) e.right = FALSE;
            if (i == n - 1 && UtilCompareDates(&end, &last) > 0) e.right = FALSE;
            if (i > 0) e.left = FALSE;
        }
    }
    // Equal entries at the front stay on screen untouched, which avoids flicker. From the first
    // difference on, old frames are inverted away and new ones drawn. When a bar grows from two
    // rows to three, the second piece loses its right side, so it is erased and drawn again.
    const int oldCount = old ? old->Count() : 0, newCount = now ? now->Count() : 0;
    int same = 0;
    while (same < oldCount && same < newCount && SameEntry(old->entries[same], now->entries[same])) ++same;
    for (int i = same; i < oldCount; ++i) XorFrame(dc, old->entries[i]);
    for (int i = same; i < newCount; ++i) XorFrame(dc, now->entries[i]);
}

// Leaves the show-through marks out of the drawing.
int ExcludeShowThrough(HDC dc, PumpObject* grid) {
    // The saved state holds the clipping and the brush from before the gesture. The callers select
    // their brush after this call and pass the returned number to RestoreDC when they end.
    const int saved = SaveDC(dc);
    // The layers are siblings that follow the grid, so the search starts at the grid's next
    // object.
    for (PumpObject* s = grid ? grid->next : nullptr; s; s = s->next) {
        if (s->attributes->type != PLAN_OBJ_SHOWTHRU_LAYER) continue;
        for (PumpObject* m = s->firstChild; m; m = m->next) {
            const RECT& r = m->attributes->rect;
            ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
        }
    }
    return saved;
}

// Looks only at siblings after the grid; gives null when there is no grid or no bars layer.
PumpObject* BarsLayerOf(PumpObject* grid) {
    for (PumpObject* s = grid ? grid->next : nullptr; s; s = s->next)
        if (s->attributes->type == PLAN_OBJ_BARS_LAYER) return s;
    return nullptr;
}

// The month row at y in a container, and its nearest day cell for x.
PumpObject* NearestCell(PumpObject* container, POINT pt) {
    // The row's top belongs to it and its bottom to the next row. The x test only picks one end of
    // the row, so this suits points outside the day cells, such as a pointer past the end of a
    // month.
    for (PumpObject* row = container ? container->firstChild : nullptr; row; row = row->next) {
        const RECT& r = row->attributes->rect;
        if (pt.y < r.top || pt.y >= r.bottom) continue;
        return pt.x > r.left ? row->lastChild : row->firstChild;
    }
    return nullptr;
}

// Stores the changed event through the section's save (Undo mark first).
bool SaveEvent(HWND window, BackRecord record, bool isNew) {
    // An event without a repeat value gets 0 before it is saved, so the stored record always has
    // the field.
    if (!BackFieldGet(record, PLAN_F_REPEAT, nullptr)) {
        const int32_t none = 0;
        if (!BackFieldSet(record, PLAN_F_REPEAT, &none, 1)) return false;
    }
    PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
    EntryCommitRequest request{};
    request.entry = record;
    // Marks the record as new for the section's save; drawn events and copied bars set it, moved
    // and resized ones do not.
    request.zero[2] = isNew ? 1 : 0;
    PumpMsg out = PumpMsg();
    // Anything but PUMP_FAIL counts as success, including an answer that no handler took the
    // message.
    return PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, &out) != PUMP_FAIL;
}

// ---- Drawing a new event: one gesture at a time.
struct DrawState {
    bool active;
    // The area already filled with the kind's colour. DrawNewBars compares each new range with it
    // to paint or uncover only the difference.
    HRGN painted;
    HBRUSH brush;
    HGDIOBJ oldBrush;
    int saved;
    // Borrowed from the book's band for the length of the gesture, so EndDraw restores it but does
    // not release it.
    HDC dc;
    // The bar row inside the month, counted from 1. It is fixed at the press and does not follow
    // the pointer up or down.
    int viewRow;
    int kind;
    PumpObject* grid;
    PumpObject* status;
    // The day where the press fell; it stays one end of the range while the other end follows the
    // pointer.
    PumpObject* pressCell;
    PumpObject* lastCell;
};
DrawState g_draw;

// A null list removes everything painted so far. The new region replaces g_draw.painted, which
// takes over its ownership.
void DrawNewBars(HWND window, const RectList* list) {
    HRGN now = CreateRectRgn(0, 0, 0, 0);
    if (!now) return;
    const int n = list ? list->Count() : 0;
    for (int i = 0; i < n; ++i) {
        // Two regions are needed for each rectangle: one counts in full towards the new painted
        // area, the other is cut down to the part not yet filled.
        HRGN one = CreateRectRgnIndirect(&list->entries[i].rect);
        HRGN fresh = CreateRectRgnIndirect(&list->entries[i].rect);
        if (g_draw.painted) CombineRgn(fresh, fresh, g_draw.painted, RGN_DIFF);
        FillRgn(g_draw.dc, fresh, g_draw.brush);
        CombineRgn(now, now, one, RGN_OR);
        DeleteObject(one);
        DeleteObject(fresh);
    }
    if (g_draw.painted) {
        // What was painted but is no longer covered is invalidated, so the window's own painting
        // brings the days back. Shrinking from days 3 to 8 down to 3 to 5 fills nothing and
        // repaints 6 to 8.
        if (list) CombineRgn(g_draw.painted, g_draw.painted, now, RGN_DIFF);
        InvalidateRgn(window, g_draw.painted, FALSE);
        DeleteObject(g_draw.painted);
    }
    g_draw.painted = now;
    // Repaints the uncovered days at once, so the drawing keeps up with the pointer.
    UpdateWindow(window);
}

// Does nothing when no drawing is under way, so it can be called on every way out. The brush is
// taken out of the DC before it is deleted, since a selected brush must not be deleted.
void EndDraw() {
    if (!g_draw.active) return;
    if (g_draw.dc) {
        SelectObject(g_draw.dc, g_draw.oldBrush);
        RestoreDC(g_draw.dc, g_draw.saved);
    }
    if (g_draw.brush) DeleteObject(g_draw.brush);
    if (g_draw.painted) DeleteObject(g_draw.painted);
    g_draw = DrawState{};
}

// Needs an active drawing; the callers check that first.
int DrawTo(PumpMsg* msg, PumpObject* cell) {
    PlanSectionState* state = PlanObjectState(cell->attributes);
    HWND window = msg->window;
    // When a refresh has disarmed the kind, the painted days are removed once, with drawErased as
    // the marker, and the gesture no longer answers. PlanOnCellDrawDrop then stores nothing.
    if (state->disarmedByRefresh) {
        if (!state->drawErased) {
            DrawNewBars(window, nullptr);
            state->drawErased = TRUE;
        }
        return PUMP_CONTINUE;
    }
    // Moves within the same day change nothing, so text and bars are made again only when the cell
    // changes.
    if (cell != g_draw.lastCell) {
        const TesDateTime a = PlanIdDate(g_draw.pressCell->attributes->id), b = PlanIdDate(cell->attributes->id);
        RangeStatusText(window, g_draw.status, PlanKindLabel(state, g_draw.kind), a, b);
        RectList list;
        if (BarRects(window, g_draw.grid, a, b, g_draw.viewRow, &list)) DrawNewBars(window, &list);
        g_draw.lastCell = cell;
    }
    msg->result = (LRESULT)cell;
    return PUMP_HANDLED;
}

// Requires a DC from the band and a cell inside a grid. An unfinished earlier drawing is ended
// first, because g_draw holds only one.
bool StartDraw(PumpMsg* msg, PumpObject* cell, BookBandState* band) {
    PlanSectionState* state = PlanObjectState(cell->attributes);
    EndDraw();
    // Both marks belong to the previous gesture; left set, they would make DrawTo refuse this one.
    state->disarmedByRefresh = FALSE;
    state->drawErased = FALSE;
    // Set before the checks, so that a later EndDraw still resets a start that failed halfway.
    g_draw.active = true;
    g_draw.dc = band && band->dc ? band->dc : nullptr;
    g_draw.grid = GridOf(cell);
    if (!g_draw.dc || !g_draw.grid) {
        UtilRaiseError(5, "GetDC");
        return false;
    }
    g_draw.saved = ExcludeShowThrough(g_draw.dc, g_draw.grid);
    g_draw.kind = state->armedKind;
    g_draw.brush = CreateSolidBrush(PlanKindColour(g_draw.kind));
    if (!g_draw.brush) {
        UtilRaiseError(6, "CreateSolidBrush");
        return false;
    }
    g_draw.oldBrush = SelectObject(g_draw.dc, g_draw.brush);
    const RECT& r = cell->attributes->rect;
    const int units = PlanRowsPerMonth(state);
    const int unit = units > 0 ? (r.bottom - r.top) / units : 1;
    // Divides the cell's height into the month's bar rows. In a cell 80 high with 8 rows a unit is
    // 10, and a press 25 below the top gives 25 / 10 + 1, which is row 3.
    g_draw.viewRow = unit > 0 ? (msg->pt.y - r.top) / unit + 1 : 1;
    if (g_draw.viewRow < 1) g_draw.viewRow = 1;
    g_draw.status = PlanFindStatusLine(g_draw.grid);
    // The band knows the object first pressed; the current cell stands in when it names none.
    g_draw.pressCell = band && band->object ? band->object : cell;
    return true;
}

BackRecord CreateDrawnEvent(HWND window, SectionInstance* section, PlanSectionState* state, const TesDateTime& a,
                            const TesDateTime& b, int viewRow, int kind) {
    // The two days may come in either order. Their times are then set from the section's day start
    // and end, so an event drawn on one day runs from that day's start to its end.
    TesDateTime start = DayOf(a), end = DayOf(b);
    if (UtilCompareDates(&start, &end) > 0) std::swap(start, end);
    start.hour = (uint8_t)state->dayStartHour;
    start.minute = (uint8_t)state->dayStartMinutes;
    end.hour = (uint8_t)state->dayEndHour;
    end.minute = (uint8_t)state->dayEndMinutes;
    int d = 0, h = 0, m = 0, s = 0;
    // The difference itself is not used. The call serves as a check of the two dates, and a
    // failure leaves before the table is opened for writing.
    if (!UtilDateTimeDifference(&start, &end, &d, &h, &m, &s)) return 0;
    BackTable table = section->sectionTable;
    if (!BackTableBeginWrite(table)) return 0;
    BackRecord record = BackRecCreate(table);
    bool ok = record > 0;
    // A CTesException is caught here so that BackTableEndWrite always follows the successful
    // BackTableBeginWrite.
    try {
        // The view's row is turned into the row kept in the record, which FinishBarMove does as
        // well and PlanRowToView reverses.
        const int16_t row = (int16_t)PlanRowFromView(viewRow, state->view), key = (int16_t)kind;
        ok = ok && BackFieldSet(record, PLAN_F_START, &start, 1) && BackFieldSet(record, PLAN_F_END, &end, 1) &&
             BackFieldSet(record, PLAN_F_ROW, &row, 1) && BackFieldSet(record, PLAN_F_KEY_ID, &key, 1) &&
             SaveEvent(window, record, true);
    } catch (CTesException*) {
        ok = false;
    }
    // The second argument depends on whether a record was created, not on whether the save
    // succeeded.
    BackTableEndWrite(table, record > 0 ? 1 : 0);
    if (!ok) {
        // A record that could not be filled or saved is closed here. On success it is handed open
        // to the caller.
        if (record > 0) BackRecClose(record, 0);
        return 0;
    }
    return record;
}

// ---- Moving or copying a bar: one move at a time.
struct MoveState {
    bool active;
    HDC dc;
    HBRUSH brush;
    HGDIOBJ oldBrush;
    int saved;
    // The day last under the pointer. It advances with every step, so each difference is counted
    // from the previous step and not from the press.
    TesDateTime grab;
    PumpObject* bar;
    BackRecord record;
    bool copy;
    // The outline now on screen, with the side flags it was drawn with; it has meaning only while
    // haveList is true.
    RectList list;
    bool haveList;
    // first and last bound the spread. start and end are the event's dates as moved so far, and
    // they may lie outside those bounds.
    TesDateTime first, last, start, end;
    int viewRow;
    int kind;
    // How many bar rows the pointer was below the bar's own row at the press, so the bar keeps its
    // distance and does not jump to the pointer.
    int grabOffset;
    PumpObject* grid;
    PumpObject* status;
    SectionInstance* section;
};
MoveState g_move;

void EndMove(HWND window) {
    if (!g_move.active) return;
    if (g_move.dc) {
        // The outline is inverted away while its brush is still selected; with another brush the
        // pixels would not come back.
        if (g_move.haveList) RubberBand(g_move.dc, nullptr, &g_move.list, g_move.start, g_move.end, g_move.first,
                                        g_move.last);
        SelectObject(g_move.dc, g_move.oldBrush);
        RestoreDC(g_move.dc, g_move.saved);
        // This DC came from GetDC in PlanOnBarPress, so it is released here, unlike the borrowed
        // ones of drawing and resizing.
        ReleaseDC(window, g_move.dc);
    }
    if (g_move.brush) DeleteObject(g_move.brush);
    // Gives back the reference taken in PlanOnBarPress.
    if (g_move.record > 0) BackRecClose(g_move.record, 0);
    g_move = MoveState{};
}

// Asks the objects under the point for their answer and accepts only a day cell; everything else,
// a failed message included, gives null.
PumpObject* CellAt(HWND window, POINT pt) {
    PumpMsg answer = PumpMsg();
    if (PumpRaiseEventEvent(window, PLAN_MSG_BAR_HIT, 0, 0, &pt, &answer) == PUMP_FAIL) return nullptr;
    auto* cell = (PumpObject*)answer.result;
    return cell && cell->attributes->type == PLAN_OBJ_DAY ? cell : nullptr;
}

void TrackBarMove(HWND window, PumpObject* cell, POINT pt) {
    PlanSectionState* state = PlanObjectState(cell->attributes);
    const RECT& r = cell->attributes->rect;
    const int units = PlanRowsPerMonth(state);
    // Both values are held to at least 1, so a very low cell or a month without rows cannot cause
    // a division by zero.
    const int unit = std::max(1, (int)(r.bottom - r.top) / std::max(1, units));
    int row = (pt.y - r.top) / unit + 1;
    if (row < 1) row = 1;
    // Taken together with the offset from the press: grabbed in row 4 while the bar lies in row 2,
    // the offset is 2, so a pointer in row 6 puts the bar in row 4.
    int newRow = row - g_move.grabOffset;
    if (newRow < 1) newRow = 1;
    // The year view has four bar rows in a month, the other views eight.
    const int most = state->view == PLAN_VIEW_YEAR ? 4 : 8;
    if (newRow > most) newRow = most;
    const TesDateTime day = PlanIdDate(cell->attributes->id);
    int days = 0, h = 0, m = 0, s = 0;
    UtilDateTimeDifference(&g_move.grab, &day, &days, &h, &m, &s);
    // Nothing to do when neither day nor row changed. Without an outline on screen it goes on, so
    // the first call draws one even at the starting place.
    if (g_move.haveList && days == 0 && newRow == g_move.viewRow) return;
    g_move.grab = day;
    g_move.viewRow = newRow;
    // Both ends shift by the same number of days, so length and times stay as they are. An event
    // from 10 to 12 May grabbed on the 11th and dragged to the 14th becomes 13 to 15 May.
    UtilAddToDateTime(&g_move.start, 0, 0, days, 0, 0, 0, 0);
    UtilAddToDateTime(&g_move.end, 0, 0, days, 0, 0, 0, 0);
    RangeStatusText(window, g_move.status, PlanKindLabel(state, g_move.kind), g_move.start, g_move.end);
    // Only the part on the spread can be outlined. If the event lies wholly outside, a comes after
    // b and no outline is drawn, though the dates have still moved.
    TesDateTime a = UtilCompareDates(&g_move.start, &g_move.first) < 0 ? g_move.first : g_move.start;
    TesDateTime b = UtilCompareDates(&g_move.end, &g_move.last) > 0 ? g_move.last : g_move.end;
    RectList now;
    const bool have = UtilCompareDates(&a, &b) <= 0 && BarRects(window, g_move.grid, a, b, g_move.viewRow, &now);
    // Pending painting is finished before inverting. If it came later it would wipe part of the
    // outline, and the next inversion would leave marks.
    UpdateWindow(window);
    RubberBand(g_move.dc, have ? &now : nullptr, g_move.haveList ? &g_move.list : nullptr, g_move.start, g_move.end,
               g_move.first, g_move.last);
    if (have) g_move.list = now;
    g_move.haveList = have;
}

int OnBarMoveMouse(PumpMsg* msg, uintptr_t*) {
    if (!g_move.active) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        UpdateWindow(window);
        // The casts through short keep negative coordinates, which occur when the captured pointer
        // is left of or above the window.
        const POINT pt = {(short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam)};
        PumpObject* cell = CellAt(window, pt);
        if (!cell) {
            // Off the days the outline is removed and the message passed on, so the book's own
            // drag can deal with the pointer there.
            if (g_move.haveList)
                RubberBand(g_move.dc, nullptr, &g_move.list, g_move.start, g_move.end, g_move.first, g_move.last);
            g_move.haveList = false;
            return PUMP_CONTINUE;
        }
        // Over the days the move is the Planner's alone: a target the book's drag took on
        // the way (a tool, another page) lets go, so the release drops the bar nowhere else.
        PumpRaiseEventEvent(window, PUMP_MSG_DROP_LEAVE, 0, 0, nullptr, nullptr);
        SetCursor(PrefsLoadCursor(UtilGetResourceModule(), CtrlHeld() ? kCopyCursor : kMoveCursor));
        TrackBarMove(window, cell, pt);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Stores the dates and row that TrackBarMove last left in g_move. A copy goes into a new record; a
// move must first lock the existing one.
bool FinishBarMove(HWND window) {
    UtilWaitScope busy;
    BackRecord record = g_move.record;
    BackRecord target = record;
    if (g_move.copy) {
        target = BackRecCopy(0, record, 0);
        if (target <= 0) return false;
    } else {
        int lock = 0;
        if (!BookLockEntry(window, (INT_PTR)record, &lock)) {
            InvalidateRect(window, nullptr, FALSE);
            // Error 10 is cleared and the move ends as if finished, with nothing stored and the
            // bar left where it was.
            if (UtilGetErrorCode() == 10) {
                UtilClearError();
                return true;
            }
            return false;
        }
    }
    PlanSectionState* state = PlanGetState(g_move.section);
    const int16_t row = (int16_t)PlanRowFromView(g_move.viewRow, state->view);
    bool ok = BackFieldSet(target, PLAN_F_START, &g_move.start, 1) && BackFieldSet(target, PLAN_F_END, &g_move.end, 1) &&
              BackFieldSet(target, PLAN_F_ROW, &row, 1);
    if (ok) ok = SaveEvent(window, target, g_move.copy);
    if (!ok) {
        // A failed move gives up its lock on the record, while a failed copy closes the new
        // record.
        if (!g_move.copy && BackRecIsLocked(record)) BackRecUnlock(record);
        if (g_move.copy) BackRecClose(target, 0);
        return false;
    }
    PumpObject* bars = BarsLayerOf(g_move.grid);
    if (!g_move.copy) {
        // The old bars' reference passes to the new ones; the move keeps its own until it ends.
        if (!PlanRemoveBarsOfRecord(window, bars, record)) return false;
    }
    if (!PlanPlaceEvent(window, g_move.section, bars, g_move.grid, target)) return false;
    BookSelectEntry(window, target);
    return true;
}

// Runs once the button is released: takes the final position, removes the outline, stores, and
// ends the move on every path.
int OnBarMoveEnd(PumpMsg* msg, uintptr_t*) {
    if (!g_move.active) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        const POINT pt = {(short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam)};
        PumpMsg answer = PumpMsg();
        PumpRaiseEventEvent(window, PLAN_MSG_BAR_DROP, 0, 0, &pt, &answer);
        auto* cell = (PumpObject*)answer.result;
        // The release point is where the bar goes, even when no move was seen on the way
        // there (a quick flick: the move that started the drag was the last one).
        if (cell && cell->attributes->type == PLAN_OBJ_DAY) TrackBarMove(window, cell, pt);
        // The outline must go before the bars are changed; inverting over newly painted bars would
        // leave traces of it.
        if (g_move.dc && g_move.haveList) {
            RubberBand(g_move.dc, nullptr, &g_move.list, g_move.start, g_move.end, g_move.first, g_move.last);
            g_move.haveList = false;
        }
        if (cell && cell->attributes->type == PLAN_OBJ_DAY) FinishBarMove(window);
    } catch (CTesException*) {
    }
    // Also reached after an exception, so the DC, brush and record reference are given back
    // whatever happened above.
    EndMove(window);
    return PUMP_CONTINUE;
}

// ---- Resizing a bar's start or end: one resize at a time.
struct ResizeState {
    bool active;
    // Set once the drag has left the spread. TrackResize and FinishResize then return at once, so
    // nothing is stored.
    bool ended;
    // Counts the calls of PlanOnCellResizeEnd in progress, so that only the outermost one clears
    // this state.
    int nesting;
    // start and end stay the event's stored dates throughout the drag, unlike those of MoveState;
    // FinishResize works out the new ones.
    TesDateTime start, end, first, last;
    HBRUSH brush;
    HGDIOBJ oldBrush;
    int saved;
    // Borrowed from the book's resize record, so it is restored but not released.
    HDC dc;
    RectList list;
    bool haveList;
    PumpObject* grid;
    PumpObject* status;
    PumpObject* lastCell;
    int viewRow;
    int kind;
    bool startEdge;
    PumpObject* bar;
    BackRecord record;
    SectionInstance* section;
};
ResizeState g_resize;

// Follows the order of EndMove: erase the outline, take the brush out, restore the DC, then delete
// the brush and give back the record.
void EndResize() {
    if (!g_resize.active) return;
    if (g_resize.dc) {
        if (g_resize.haveList)
            RubberBand(g_resize.dc, nullptr, &g_resize.list, g_resize.start, g_resize.end, g_resize.first,
                       g_resize.last);
        SelectObject(g_resize.dc, g_resize.oldBrush);
        RestoreDC(g_resize.dc, g_resize.saved);
    }
    if (g_resize.brush) DeleteObject(g_resize.brush);
    if (g_resize.record > 0) BackRecClose(g_resize.record, 0);
    g_resize = ResizeState{};
}

void TrackResize(HWND window, PumpObject* cell) {
    if (g_resize.ended) return;
    const TesDateTime day = PlanIdDate(cell->attributes->id);
    TesDateTime a, b;
    // The dragged edge follows the pointer's day; the other is the event's own date, held to the
    // spread. An event ending 5 July on a spread that ends 30 June is outlined up to 30 June.
    if (g_resize.startEdge) {
        a = day;
        b = UtilCompareDates(&g_resize.end, &g_resize.last) < 0 ? DayOf(g_resize.end) : g_resize.last;
    } else {
        a = UtilCompareDates(&g_resize.start, &g_resize.first) > 0 ? DayOf(g_resize.start) : g_resize.first;
        b = day;
    }
    if (!PlanFindDayCell(window, g_resize.grid, a) || !PlanFindDayCell(window, g_resize.grid, b)) {
        // Off the spread: the resize ends here, through the gesture's own end.
        g_resize.ended = true;
        PumpRaiseEventEvent(window, PUMP_MSG_TRACK_END, 0, 0, nullptr, nullptr);
        ClipCursor(nullptr);
        ReleaseCapture();
        InvalidateRect(window, nullptr, FALSE);
        return;
    }
    PlanSectionState* state = PlanGetState(g_resize.section);
    RangeStatusText(window, g_resize.status, PlanKindLabel(state, g_resize.kind), a, b);
    RectList now;
    const bool have = BarRects(window, g_resize.grid, a, b, g_resize.viewRow, &now);
    UpdateWindow(window);
    // The outline covers a to b, but the side flags are judged by the event's stored dates.
    RubberBand(g_resize.dc, have ? &now : nullptr, g_resize.haveList ? &g_resize.list : nullptr, g_resize.start,
               g_resize.end, g_resize.first, g_resize.last);
    if (have) g_resize.list = now;
    g_resize.haveList = have;
}

bool StartResize(HWND window, PumpObject* cell, BookResizeRecord* rec) {
    EndResize();
    PumpObject* bar = rec ? rec->object : nullptr;
    if (!bar || bar->attributes->type != PLAN_OBJ_BAR) return false;
    // Set before the checks that can fail, so that EndResize clears a half-finished start.
    g_resize.active = true;
    g_resize.grid = GridOf(cell);
    g_resize.dc = rec->dc;
    if (!g_resize.grid || !g_resize.dc) return false;
    g_resize.saved = ExcludeShowThrough(g_resize.dc, g_resize.grid);
    g_resize.brush = MakeDitherBrush();
    g_resize.oldBrush = SelectObject(g_resize.dc, g_resize.brush);
    g_resize.bar = bar;
    g_resize.record = (BackRecord)bar->attributes->entry;
    // The resize holds its own reference, so the record outlives the removal of its old bars;
    // EndResize gives it back.
    BackRecAddRef(g_resize.record);
    g_resize.section = PlanObjectSection(bar->attributes);
    PlanSectionState* state = PlanGetState(g_resize.section);
    if (!ReadDate(g_resize.record, PLAN_F_START, &g_resize.start) ||
        !ReadDate(g_resize.record, PLAN_F_END, &g_resize.end))
        return false;
    g_resize.viewRow = PlanRowToView(ReadShort(g_resize.record, PLAN_F_ROW), state->view);
    g_resize.kind = (int)bar->attributes->id;
    g_resize.status = PlanFindStatusLine(g_resize.grid);
    // The zone that was pressed decides the edge: the start if its bit is set, otherwise the end.
    g_resize.startEdge = (rec->zones & PLAN_BAR_START_RESIZE) != 0;
    return PlanPageRange(g_resize.grid, &g_resize.first, &g_resize.last) != FALSE;
}

// Returns true only when the new dates were stored; the caller replaces the bars only then.
bool FinishResize(HWND window, PumpObject* cell) {
    if (g_resize.ended) return false;
    BackRecord record = g_resize.record;
    int lock = 0;
    if (!BookLockEntry(window, (INT_PTR)record, &lock)) {
        InvalidateRect(window, nullptr, FALSE);
        // Error 10 is cleared silently; other errors stay set. The resize is given up in both
        // cases.
        if (UtilGetErrorCode() == 10) UtilClearError();
        return false;
    }
    TesDateTime start = g_resize.start, end = g_resize.end;
    TesDateTime day = PlanIdDate(cell->attributes->id);
    TesDateTime dayStart = day, dayEnd = day;
    // A dragged end takes in the whole of its day, up to 23:59.
    dayEnd.hour = 23;
    dayEnd.minute = 59;
    if (g_resize.startEdge) {
        // A start dragged beyond the end turns the event around. From 10 May 09:00 to 12 May
        // 17:00, with the start pulled to 15 May, it becomes 12 May 17:00 to 15 May 23:59.
        if (UtilCompareDates(&day, &end) > 0) {
            start = end;
            end = dayEnd;
        } else {
            start = dayStart;
        }
    } else {
        // The mirror case: with the end of that event pulled back to 8 May, it runs from 8 May to
        // 10 May 09:00.
        if (UtilCompareDates(&day, &start) < 0) {
            end = start;
            start = dayStart;
        } else {
            end = dayEnd;
        }
    }
    int d = 0, h = 0, m = 0, s = 0;
    // The dates are checked by the difference call before either field is written; the chain stops
    // at the first failure.
    bool ok = UtilDateTimeDifference(&start, &end, &d, &h, &m, &s) && BackFieldSet(record, PLAN_F_START, &start, 1) &&
              BackFieldSet(record, PLAN_F_END, &end, 1) && SaveEvent(window, record, false);
    if (!ok && BackRecIsLocked(record)) BackRecUnlock(record);
    return ok;
}

}  // namespace

// Offers the cell for drawing only when a kind is armed, the access is above 2 and no one else has
// answered.
int PlanOnCellDrawQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    PlanSectionState* state = PlanObjectState(attr);
    if (msg->result || !state || state->armedKind < 0 || AccessOf(attr) <= 2) return PUMP_CONTINUE;
    // The cell's lowest pixel line does not start a drawing.
    if (msg->pt.y + 1 >= attr->rect.bottom) return PUMP_CONTINUE;
    PumpObject* grid = GridOf(object);
    if (!grid) return PUMP_CONTINUE;
    // The drag is confined to the whole grid and not to this cell, so a new event can run over
    // several months.
    if (auto* clip = (RECT*)msg->lParam) *clip = grid->attributes->rect;
    msg->result = (LRESULT)object;
    return PUMP_CONTINUE;
}

int PlanOnCellDrawMove(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    PlanSectionState* state = PlanObjectState(attr);
    if (!state) return PUMP_CONTINUE;
    try {
        // A wParam of 1 marks the first move of a gesture, and lParam then carries the book's
        // band.
        if (msg->wParam == 1 && !StartDraw(msg, object, (BookBandState*)msg->lParam)) return PUMP_FAIL;
        if (!g_draw.active) return PUMP_CONTINUE;
        return DrawTo(msg, object);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnContainerDrawMove(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    // Steps in only when no day has answered, for a pointer beside a month's days.
    if (msg->result || !g_draw.active) return PUMP_CONTINUE;
    PumpObject* cell = NearestCell(object, msg->pt);
    if (!cell) return PUMP_CONTINUE;
    try {
        const int answer = DrawTo(msg, cell);
        const RECT& r = cell->attributes->rect;
        // Puts the point just inside the chosen cell, so the book goes on from a place within that
        // day.
        msg->pt.x = msg->pt.x > r.left ? r.right - 2 : r.left + 1;
        msg->result = (LRESULT)cell;
        return answer;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnCellDrawDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    PlanSectionState* state = PlanObjectState(attr);
    SectionInstance* section = PlanObjectSection(attr);
    if (msg->result || !state || !g_draw.active) return PUMP_CONTINUE;
    HWND window = msg->window;
    int answer = PUMP_CONTINUE;
    // Taken from the section and not from the gesture, because the kind may have been disarmed
    // since the press.
    const int kind = state->armedKind;
    PumpObject* area = g_draw.grid ? g_draw.grid->parent : nullptr;
    try {
        if (kind >= 0 && kind < PLAN_KINDS) {
            // After a refresh the drop only disarms the kind and repaints its key entry; no event
            // is made.
            if (state->disarmedByRefresh || state->drawErased) {
                state->armedKind = -1;
                PlanInvalidateKeyEntry(window, area, kind);
            } else {
                BackRecord record = CreateDrawnEvent(window, section, state, PlanIdDate(g_draw.pressCell->attributes->id),
                                                     PlanIdDate(attr->id), g_draw.viewRow, kind);
                // Holding Ctrl at the release keeps the kind armed, so several events can be drawn
                // one after another.
                if (!CtrlHeld()) state->armedKind = -1;
                if (record > 0) {
                    PlanInvalidateKeyEntry(window, area, kind);
                    PumpObject* grid = g_draw.grid;
                    PlanPlaceEvent(window, section, BarsLayerOf(grid), grid, record);
                    BookSelectEntry(window, record);
                    msg->result = (LRESULT)object;
                    answer = PUMP_HANDLED;
                }
                InvalidateRect(window, nullptr, FALSE);
            }
        }
    } catch (CTesException*) {
        answer = PUMP_FAIL;
    }
    EndDraw();
    return answer;
}

int PlanOnContainerDrawDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    if (msg->result || !g_draw.active) return PUMP_CONTINUE;
    PumpObject* cell = NearestCell(object, msg->pt);
    if (!cell) {
        EndDraw();
        return PUMP_CONTINUE;
    }
    // The nearest day takes the drop as if it had been released there, so storing and cleaning up
    // happen in one place.
    return PlanOnCellDrawDrop(msg, cell, cell->attributes);
}

int PlanOnBarPress(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    PlanSectionState* state = PlanObjectState(attr);
    // While a kind is armed a press on a bar is left to the drawing gesture.
    if (!state || state->armedKind >= 0) return PUMP_CONTINUE;
    HWND window = msg->window;
    EndMove(window);
    try {
        PumpObject* cell = CellAt(window, msg->pt);
        if (!cell) return PUMP_CONTINUE;
        // Set as soon as there is something to give back, so that each EndMove below cleans up
        // what has been acquired so far.
        g_move.active = true;
        g_move.dc = GetDC(window);
        if (!g_move.dc) {
            UtilRaiseError(5, "GetDC");
            EndMove(window);
            return PUMP_FAIL;
        }
        g_move.copy = CtrlHeld();
        g_move.grab = PlanIdDate(cell->attributes->id);
        g_move.grid = GridOf(cell);
        g_move.saved = ExcludeShowThrough(g_move.dc, g_move.grid);
        g_move.brush = MakeDitherBrush();
        g_move.oldBrush = SelectObject(g_move.dc, g_move.brush);
        PlanPageRange(g_move.grid, &g_move.first, &g_move.last);
        g_move.bar = object;
        g_move.record = (BackRecord)attr->entry;
        BackRecAddRef(g_move.record);
        g_move.section = PlanObjectSection(attr);
        if (!ReadDate(g_move.record, PLAN_F_START, &g_move.start) || !ReadDate(g_move.record, PLAN_F_END, &g_move.end)) {
            EndMove(window);
            return PUMP_FAIL;
        }
        g_move.status = PlanFindStatusLine(g_move.grid);
        g_move.kind = (int)attr->id;
        g_move.viewRow = PlanRowToView(ReadShort(g_move.record, PLAN_F_ROW), state->view);
        const RECT& r = cell->attributes->rect;
        const int unit = std::max(1, (int)(r.bottom - r.top) / std::max(1, PlanRowsPerMonth(state)));
        // Pointer row minus bar row. With units of 10, a press 35 below the top and the bar in row
        // 2, this is 3 - 2 + 1, which is 2.
        g_move.grabOffset = (msg->pt.y - r.top) / unit - g_move.viewRow + 1;
        PumpGroupScope group(window);
        if (!group.IsOpen()) {
            EndMove(window);
            return PUMP_FAIL;
        }
        // Both handlers go in front of the others, so the move sees pointer and release before the
        // book's drag does.
        if (!PumpAddTransientEventEvent(window, WM_MOUSEMOVE, PUMP_FRONT, nullptr, OnBarMoveMouse, nullptr,
                                        WM_LBUTTONUP) ||
            !PumpAddTransientEventEvent(window, WM_LBUTTONUP, PUMP_FRONT, nullptr, OnBarMoveEnd, nullptr,
                                        WM_LBUTTONUP)) {
            EndMove(window);
            return PUMP_FAIL;
        }
        SetCursor(PrefsLoadCursor(UtilGetResourceModule(), g_move.copy ? kCopyCursor : kMoveCursor));
        // The Planner runs the move over its days itself; the book's drag of the selection
        // takes the bar where the days are not, to the Trash or the clipboard tool.
        const SectionClass* cls = g_move.section ? g_move.section->sectionClass : nullptr;
        HCURSOR drag = BookSelectionDragCursor(window, cls, g_move.copy ? TRUE : FALSE);
        if (!drag) {
            EndMove(window);
            return PUMP_FAIL;
        }
        // Reached only when both handlers and the drag cursor are in place; each failure above
        // returns without it.
        group.End(TRUE);
        msg->result = (LRESULT)drag;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        EndMove(window);
        return PUMP_FAIL;
    }
}

// Lets an edge be dragged over the whole container, and so across month rows.
int PlanOnContainerResizeClip(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    if (AccessOf(attr) <= 2) return PUMP_CONTINUE;
    if (auto* clip = (RECT*)msg->lParam) *clip = attr->rect;
    return PUMP_CONTINUE;
}

int PlanOnRowResizeClip(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    auto* clip = (RECT*)msg->lParam;
    // Fills in only an empty rectangle, so a clip that is already set stays.
    if (AccessOf(attr) <= 2 || !clip || !IsRectEmpty(clip)) return PUMP_CONTINUE;
    *clip = attr->rect;
    clip->left += 1;
    return PUMP_CONTINUE;
}

int PlanOnCellResizeClip(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    auto* clip = (RECT*)msg->lParam;
    if (AccessOf(attr) <= 2 || !clip || !IsRectEmpty(clip)) return PUMP_CONTINUE;
    *clip = attr->rect;
    return PUMP_CONTINUE;
}

namespace {

// The book keeps the press's height while an edge is dragged sideways: when the pointer is
// on another month row, the message goes again at the pointer's height and that row's day
// answers. True when it answered; the message then carries its answer and point.
bool AnsweredAtPointerHeight(PumpMsg* msg, UINT message) {
    // A message sent again carries 2 and is not sent a second time, which keeps this from calling
    // itself without end.
    if (msg->wParam == 2) return false;
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(msg->window, &cursor);
    if (cursor.y == msg->pt.y) return false;
    // Only the height comes from the real pointer; x stays as the book gave it, since it holds the
    // dragged edge.
    POINT at = {msg->pt.x, cursor.y};
    PumpMsg again = PumpMsg();
    // The 2 is added to the existing value, so a first message goes out as 3 and
    // PlanOnCellResizeMove still sees its start bit.
    if (PumpRaiseEventEvent(msg->window, message, 2 | msg->wParam, msg->lParam, &at, &again) != PUMP_HANDLED ||
        !again.result)
        return false;
    msg->result = again.result;
    msg->pt = at;
    return true;
}

}  // namespace

int PlanOnCellResizeMove(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    auto* rec = (BookResizeRecord*)msg->lParam;
    HWND window = msg->window;
    try {
        // Comes before StartResize, because the day that answers the repeated message has already
        // started the resize; starting here too would reset it.
        if (AnsweredAtPointerHeight(msg, PUMP_MSG_RESIZE_TRACK)) return PUMP_HANDLED;
        if ((msg->wParam & 1) && !StartResize(window, object, rec)) return PUMP_FAIL;
        if (!g_resize.active) return PUMP_CONTINUE;
        if (object != g_resize.lastCell) {
            TrackResize(window, object);
            g_resize.lastCell = object;
        }
        msg->result = (LRESULT)object;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnContainerResizeMove(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    // Never starts a resize itself; it only continues one for points that no day has answered.
    if (msg->result || !g_resize.active) return PUMP_CONTINUE;
    try {
        if (AnsweredAtPointerHeight(msg, PUMP_MSG_RESIZE_TRACK)) return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    PumpObject* cell = NearestCell(object, msg->pt);
    if (!cell) return PUMP_CONTINUE;
    if (cell != g_resize.lastCell) {
        TrackResize(msg->window, cell);
        g_resize.lastCell = cell;
    }
    msg->result = (LRESULT)cell;
    return PUMP_HANDLED;
}

int PlanOnRowResizeMove(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }

int PlanOnCellResizeEnd(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    if (msg->result || !g_resize.active) return PUMP_CONTINUE;
    HWND window = msg->window;
    // Storing or tracking can raise further messages that arrive here again. The count keeps an
    // inner call from clearing g_resize while the outer one still uses it.
    ++g_resize.nesting;
    try {
        if (!g_resize.ended && FinishResize(window, object)) {
            PumpObject* bars = BarsLayerOf(g_resize.grid);
            BackRecord record = g_resize.record;
            // The old bars' reference passes to the new ones; the resize keeps its own.
            if (PlanRemoveBarsOfRecord(window, bars, record)) {
                PlanPlaceEvent(window, g_resize.section, bars, g_resize.grid, record);
                BookSelectEntry(window, record);
            }
            msg->result = (LRESULT)object;
        }
    } catch (CTesException*) {
    }
    if (--g_resize.nesting == 0) EndResize();
    InvalidateRect(window, nullptr, FALSE);
    // Handled only if the new dates were stored or a result was already set on the way; otherwise
    // the release goes on to others.
    return msg->result ? PUMP_HANDLED : PUMP_CONTINUE;
}

int PlanOnContainerResizeEnd(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    if (msg->result || !g_resize.active) return PUMP_CONTINUE;
    try {
        // The day at the pointer's height has then finished the resize, and msg already carries
        // its result.
        if (AnsweredAtPointerHeight(msg, PUMP_MSG_RESIZE_END)) return PUMP_CONTINUE;
    } catch (CTesException*) {
        EndResize();
        return PUMP_FAIL;
    }
    PumpObject* cell = NearestCell(object, msg->pt);
    if (!cell) {
        EndResize();
        return PUMP_CONTINUE;
    }
    // Sends the end straight to the nearest day, whose PlanOnCellResizeEnd stores the event and
    // clears the state.
    PumpMsg end = PumpMsg();
    PumpEventCountedRaise(msg->window, PUMP_MSG_RESIZE_END, 0, msg->lParam, cell, &end);
    if (end.result) msg->result = end.result;
    return PUMP_CONTINUE;
}
