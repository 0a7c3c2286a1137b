// What the Planner spread answers the book's pointer and keyboard: the day cells' and bars'
// point, selection and cursor questions, keyboard navigation between days and bars, the
// status line's hover texts, and the key box that arms a kind for drawing new events.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "planner.h"

#include "book/book.h"
#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"

namespace {

// While a kind is armed, cells and bars both show this cursor, and the object state, double-click
// and hover answers below change too. The shared switch is the section state's armedKind, which
// PlanOnKeyEntryClick sets.
const int kArmedCursor = 43;
const UINT kHoverArmed = 3625;
const UINT kKeyArmed = 3622;
const UINT kKeyDays = 3623;
const UINT kKeyOneDay = 3624;

// Gives 0 when the object has no section or the section no book file, so callers that ask for an
// access above 2 refuse in that case as well.
int AccessOf(const struct PumpObjectAttributes* attr) {
    SectionInstance* section = PlanObjectSection(attr);
    return section && section->bookFile ? BackFileGetAccess(section->bookFile) : 0;
}

// A kind of 0 counts as armed; -1 is the value for none. An object without section state counts as
// not armed.
bool Armed(const struct PumpObjectAttributes* attr) {
    PlanSectionState* state = PlanObjectState(attr);
    return state && state->armedKind >= 0;
}

// The high bit of GetKeyState is set while the key is down. It reflects the keyboard as of the
// message being handled, not the instant of the call.
bool ShiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool CtrlHeld() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// The buffer starts empty, so an id without a string gives an empty text; a text longer than 511
// characters is cut.
std::string LoadText(UINT id) {
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// The text is only lent for the length of the raise: callers pass the buffer of a local string, so
// a receiver that needs it later must copy it.
void SendStatus(HWND window, PumpObject* status, const char* text) {
    if (!status) return;
    PumpMsg out = PumpMsg();
    PumpEventCountedRaise(window, PLAN_MSG_STATUS_TEXT, 0, (LPARAM)text, status, &out);
}

// The bar's row as stored in its event, or -1 when the field cannot be read. Callers must tell -1
// from a real row before comparing.
int RowOf(PumpObject* bar) {
    const void* v = BackFieldGet((BackRecord)bar->attributes->entry, PLAN_F_ROW, nullptr);
    if (!v) return -1;
    int16_t row;
    memcpy(&row, v, sizeof row);
    return row;
}

// Both borders are excluded, so an x on the line shared by two neighbours belongs to neither.
// CellInOtherRow therefore asks with the middle of a cell.
bool Inside(LONG x, const RECT& r) { return r.left < x && x < r.right; }

// The bars that start in a cell: its left edge, the left border, within its height.
bool StartsIn(PumpObject* bar, const RECT& cell) {
    const RECT& r = bar->attributes->rect;
    return bar->attributes->type == PLAN_OBJ_BAR && !PumpIsObjectRemoved(bar) && r.left == cell.left &&
           (bar->attributes->flags & PLAN_BAR_LEFT) && r.top >= cell.top && r.bottom <= cell.bottom;
}

// The top (smallest row) or bottom (largest row) bar starting in the cell; none when none or a
// row cannot be read.
PumpObject* EdgeBarInCell(PumpObject* bars, const RECT& cell, bool top) {
    PumpObject* best = nullptr;
    int bestRow = 0;
    for (PumpObject* b = bars ? bars->firstChild : nullptr; b; b = b->next) {
        if (!StartsIn(b, cell)) continue;
        const int row = RowOf(b);
        // One unreadable row gives up the whole search, since the order of the bars is then
        // unknown; the callers fall back to a cell.
        if (row < 0) return nullptr;
        // With rows 3, 1 and 2 in the cell, top picks 1 and bottom picks 3. On equal rows the bar
        // that comes first in the layer stays.
        if (!best || (top ? row < bestRow : row > bestRow)) {
            best = b;
            bestRow = row;
        }
    }
    return best;
}

// The cell of the next (or previous) month row that has the column of x.
PumpObject* CellInOtherRow(PumpObject* cell, bool below) {
    PumpObject* row = cell->parent;
    const RECT& c = cell->attributes->rect;
    // The middle identifies the column: a cell from 100 to 140 looks for 120 in the other rows, so
    // small differences in the borders do no harm.
    const LONG x = (c.left + c.right) / 2;
    for (PumpObject* r = below ? row->next : row->prev; r; r = below ? r->next : r->prev) {
        // A row that does not reach this column is passed over and the search goes on to the one
        // after it.
        if (!Inside(x, r->attributes->rect)) continue;
        for (PumpObject* d = r->firstChild; d; d = d->next)
            if (Inside(x, d->attributes->rect)) return d;
    }
    return nullptr;
}

// Going down from a cell enters that cell's own bars first, at the top one, and only then the row
// below. Null means there is no row below with this column.
PumpObject* CellBelow(PumpObject* cell, bool preferBars) {
    if (preferBars)
        if (PumpObject* bar = EdgeBarInCell(PlanFindBarsLayer(cell), cell->attributes->rect, true)) return bar;
    return CellInOtherRow(cell, true);
}

// The mirror of CellBelow: going up arrives at the lowest bar of the cell above, so that walking
// up passes the same bars as walking down.
PumpObject* CellAbove(PumpObject* cell, bool preferBars) {
    PumpObject* above = CellInOtherRow(cell, false);
    if (above && preferBars)
        if (PumpObject* bar = EdgeBarInCell(PlanFindBarsLayer(above), above->attributes->rect, false)) return bar;
    return above;
}

// Climbs to the grid or the bars layer and gives its parent, which holds both. Works from a cell
// as well as from a bar; an object outside both layers gives null.
PumpObject* Area(PumpObject* object) {
    PumpObject* o = object;
    while (o && o->attributes->type != PLAN_OBJ_GRID && o->attributes->type != PLAN_OBJ_BARS_LAYER) o = o->parent;
    return o ? o->parent : nullptr;
}

// At the start of a row the cell itself comes back unless rows may be crossed; crossing from the
// first row gives null.
PumpObject* PreviousCell(PumpObject* cell, bool acrossRows) {
    if (cell->prev) return cell->prev;
    if (!acrossRows) return cell;
    PumpObject* row = cell->parent->prev;
    return row ? row->lastChild : nullptr;
}

// Unlike PreviousCell, the end of a row gives null when rows may not be crossed, and Navigate then
// leaves the message's result alone.
PumpObject* NextCell(PumpObject* cell, bool acrossRows) {
    if (cell->next) return cell->next;
    if (!acrossRows) return nullptr;
    PumpObject* row = cell->parent->next;
    return row ? row->firstChild : nullptr;
}

// Finds the target of one navigation code in wParam and puts it in the message's result. From a
// cell, object and cell are the same and bar is null; from a bar, cell is the day the event starts
// on. Without a target the result stays as it was and the message goes on.
int Navigate(PumpMsg* msg, PumpObject* object, PumpObject* cell, PumpObject* bar) {
    PumpObject* area = Area(object);
    PumpObject* to = nullptr;
    switch ((int)msg->wParam) {
    case 0:
    case 8: to = PlanFirstDayCell(area); break;
    case 1:
    case 9: to = PlanLastDayCell(area); break;
    // From a bar this steps to the day before its start, across rows; from a cell it stays within
    // the row.
    case 2: to = bar ? (cell ? PreviousCell(cell, true) : nullptr) : PreviousCell(cell, false); break;
    case 3: to = bar ? (cell ? NextCell(cell, true) : nullptr) : NextCell(cell, false); break;
    case 4:
    case 7:
        if (bar) {
            // The nearest bar above in the start cell, else the cell.
            PumpObject* bars = bar->parent;
            const int own = RowOf(bar);
            PumpObject* best = nullptr;
            int bestRow = 0;
            for (PumpObject* b = bars->firstChild; b; b = b->next) {
                if (b == bar || !cell || !StartsIn(b, cell->attributes->rect)) continue;
                const int row = RowOf(b);
                // Keeps the largest row that is still smaller than the bar's own: from row 4 with
                // others in 1 and 3, row 3 wins.
                if (row < own && (!best || row > bestRow)) {
                    best = b;
                    bestRow = row;
                }
            }
            to = best ? best : cell;
        } else {
            to = CellAbove(cell, true);
            if (!to) to = cell;
        }
        break;
    case 5:
    case 6:
        if (bar) {
            PumpObject* bars = bar->parent;
            const int own = RowOf(bar);
            PumpObject* best = nullptr;
            int bestRow = 0;
            for (PumpObject* b = bars->firstChild; b; b = b->next) {
                if (b == bar || !cell || !StartsIn(b, cell->attributes->rect)) continue;
                const int row = RowOf(b);
                // Keeps the smallest row that is still larger than the bar's own: from row 1 with
                // others in 2 and 4, row 2 wins.
                if (row > own && (!best || row < bestRow)) {
                    best = b;
                    bestRow = row;
                }
            }
            // Bars are not preferred here. CellBelow would otherwise look into the same start cell
            // again and return its top bar, sending a move down from the lowest bar back up.
            to = best ? best : (cell ? CellBelow(cell, false) : nullptr);
            if (!to) to = bar;
        } else {
            to = CellBelow(cell, true);
            if (!to) to = cell;
        }
        break;
    case 10:
        // From a bar the day before its start is taken, and the start cell itself when that is the
        // first day. From a cell, Ctrl jumps to the first day of the previous row, and in the
        // first row finds nothing.
        if (bar) to = cell ? PreviousCell(cell, true) : nullptr;
        else if (CtrlHeld()) to = cell->parent->prev ? cell->parent->prev->firstChild : nullptr;
        else to = PreviousCell(cell, true);
        if (bar && !to) to = cell;
        break;
    case 11:
        if (bar) {
            to = cell ? NextCell(cell, true) : nullptr;
            if (!to) to = cell;
        } else if (CtrlHeld()) {
            // Ctrl goes to the first day of the next row; from the last row there is no target.
            to = cell->parent->next ? cell->parent->next->firstChild : nullptr;
        } else if (msg->pt.x == cell->attributes->rect.left && msg->pt.y == cell->attributes->rect.top) {
            // Reached only when the message's point is exactly the cell's top left corner. With
            // the point elsewhere the result is left unset.
            to = NextCell(cell, true);
        }
        break;
    // These codes are known but get no target, unlike an unknown code, which raises an error and
    // fails.
    case 12:
    case 13:
    case 14: break;
    default: UtilRaiseError(1, "The Planner has no such navigation."); return PUMP_FAIL;
    }
    if (to) msg->result = (LRESULT)to;
    return PUMP_CONTINUE;
}

// A new event on the day in the entry dialog: from the day's start to the working day's end,
// in the first row. The dialog owns the record once it took it.
}  // namespace

// Needs an access above 2; otherwise the message passes on unanswered. Also serves the new-entry
// command dropped on a day, so the access check belongs here and not only in the callers.
int PlanNewEventOnDay(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    SectionInstance* section = PlanObjectSection(attr);
    PlanSectionState* state = PlanObjectState(attr);
    if (!section || !state || AccessOf(attr) <= 2) return PUMP_CONTINUE;
    BackRecord record = BackRecCreate(section->sectionTable);
    if (record <= 0) return PUMP_FAIL;
    // Both times begin as the same date and only the hour and minute of the end are replaced. With
    // a day end of 17:30, the event ends at 17:30 on the day it starts.
    TesDateTime start = PlanIdDate(attr->id), end = start;
    end.hour = (uint8_t)state->dayEndHour;
    end.minute = (uint8_t)state->dayEndMinutes;
    const int16_t row = 1;
    SectionOpenEntryRequest request{};
    request.section = section;
    request.entry = (uintptr_t)record;
    int answer = PUMP_FAIL;
    // The exception is caught around the fields and the dialog alone, so that the record is closed
    // below on this path too.
    try {
        // A field that cannot be set stops the chain before the dialog is raised, and the answer
        // keeps its initial PUMP_FAIL.
        if (BackFieldSet(record, PLAN_F_START, &start, 1) && BackFieldSet(record, PLAN_F_END, &end, 1) &&
            BackFieldSet(record, PLAN_F_ROW, &row, 1))
            answer = PumpRaiseEventEvent(msg->window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
    } catch (CTesException*) {
        answer = PUMP_FAIL;
    }
    // The dialog holds a reference of its own while it is open.
    BackRecClose(record, 0);
    if (answer == PUMP_FAIL) return PUMP_FAIL;
    msg->result = (LRESULT)1;
    return PUMP_HANDLED;
}

// The first answer wins: an object that an earlier handler put in the result is kept.
int PlanSetResultOnce(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    if (!msg->result) msg->result = (LRESULT)object;
    return PUMP_CONTINUE;
}

// An armed kind clears even an answer given earlier, so neither this object nor another is
// reported while the user is about to draw.
int PlanOnObjectState(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (Armed(attr)) {
        msg->result = 0;
        return PUMP_CONTINUE;
    }
    return PlanSetResultOnce(msg, object, attr);
}

// Without an access above 2 the result is not touched; with it, the armed rule of
// PlanOnObjectState still applies.
int PlanOnBarEditable(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (AccessOf(attr) <= 2) return PUMP_CONTINUE;
    return PlanOnObjectState(msg, object, attr);
}

// Ends the message with its own cursor when armed, where PlanOnCellCursor sets the cursor and lets
// the message go on.
int PlanOnBarCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (!Armed(attr)) return BookObjectSetDefaultCursor(msg, object, attr);
    msg->result = (LRESULT)PrefsLoadCursor(UtilGetResourceModule(), kArmedCursor);
    return PUMP_HANDLED;
}

// Armed or with Shift down, the double click is passed on unopened. Otherwise every answer except
// a failure becomes handled, so a second action does not follow the opening.
int PlanOnBarDoubleClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (Armed(attr) || ShiftHeld()) return PUMP_CONTINUE;
    const int answer = BookOpenEntryOnDoubleClick(msg, object, attr);
    return answer == PUMP_FAIL ? PUMP_FAIL : PUMP_HANDLED;
}

// Shift is tested before the armed kind, so going to the date works while a kind is armed, and it
// needs no write access. The plain double click creates an event, and not while armed.
int PlanOnCellDoubleClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (ShiftHeld()) {
        EdgeTabGoToDate request{nullptr, PlanIdDate(attr->id), 0};
        const int answer =
            PumpRaiseEventEvent(msg->window, PUMP_MSG_GO_TO_DATE, 1, (LPARAM)&request, nullptr, nullptr);
        return answer == PUMP_HANDLED ? PUMP_HANDLED : answer;
    }
    if (Armed(attr)) return PUMP_CONTINUE;
    return PlanNewEventOnDay(msg, object, attr);
}

int PlanOnCellNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    if (msg->result) return PUMP_CONTINUE;
    return Navigate(msg, object, object, nullptr);
}

// A bar has no day of its own, so its event's start date is turned into a day cell first, and
// Navigate works from there. An unreadable start fails the message.
int PlanOnBarNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (msg->result) return PUMP_CONTINUE;
    TesDateTime start{};
    const void* v = BackFieldGet((BackRecord)attr->entry, PLAN_F_START, nullptr);
    if (!v) return PUMP_FAIL;
    memcpy(&start, v, sizeof start);
    // The grid is looked for backwards from the bars layer, so it has to stand before that layer
    // among the siblings.
    PumpObject* grid = object->parent ? object->parent->prev : nullptr;
    while (grid && grid->attributes->type != PLAN_OBJ_GRID) grid = grid->prev;
    PumpObject* cell = grid ? PlanFindDayCell(msg->window, grid, start) : nullptr;
    // When no cell is found for the start day, every direction leads to the first day cell.
    if (!cell) {
        if (PumpObject* first = PlanFirstDayCell(Area(object))) msg->result = (LRESULT)first;
        return PUMP_CONTINUE;
    }
    return Navigate(msg, object, cell, object);
}

// Gives a malloc'd text the caller must free, or null after an error. Each event adds the list
// separator, a space, the kind's label and, if there is one, " - " and the subject. The leading
// separator lets the caller append the list straight to the date; without events the text is
// empty.
char* PlanEventsAtCell(HWND, PumpObject* cell) {
    PumpObject* bars = PlanFindBarsLayer(cell);
    PlanSectionState* state = PlanObjectState(cell->attributes);
    std::string text;
    const char separator = UtilGetListSeparator();
    // Two pixels come off each side so that a bar merely touching the cell's border does not
    // count. A cell from 100 to 140 becomes 102 to 138, and a bar ending at 102 no longer meets
    // it.
    RECT inner = cell->attributes->rect;
    InflateRect(&inner, -2, -2);
    for (PumpObject* b = bars ? bars->firstChild : nullptr; b; b = b->next) {
        if (b->attributes->type != PLAN_OBJ_BAR || PumpIsObjectRemoved(b)) continue;
        RECT meet;
        if (!IntersectRect(&meet, &inner, &b->attributes->rect)) continue;
        // An event without a subject has none; a store error abandons the list.
        const char* subject = BackFieldGetText((BackRecord)b->attributes->entry, PLAN_F_SUBJECT, 0);
        if (!subject && UtilIsErrorPending()) return nullptr;
        if (!subject) subject = "";
        std::string line = std::string(1, separator) + " " + PlanKindLabel(state, (int)b->attributes->id);
        if (*subject) line += std::string(" - ") + subject;
        // The status line takes one line, so each event is cut at its first line break.
        const size_t cut = line.find_first_of("\r\n");
        if (cut != std::string::npos) line.resize(cut);
        text += line;
    }
    char* copy = (char*)malloc(text.size() + 1);
    if (!copy) {
        UtilRaiseError(3, (unsigned)(text.size() + 1));
        return nullptr;
    }
    memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Shows the date with the day's events, or the armed hint with the date. With the left or right
// button down the text is left alone.
int PlanOnCellMouseMove(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (msg->wParam & (MK_LBUTTON | MK_RBUTTON)) return PUMP_CONTINUE;
    PumpObject* status = PlanFindStatusLine(object);
    if (!status) return PUMP_CONTINUE;
    try {
        const TesDateTime day = PlanIdDate(attr->id);
        char date[64] = "";
        UtilFormatDate(&day, nullptr, date, UTIL_DATE_LONG, sizeof date);
        std::string text;
        if (Armed(attr)) {
            char formatted[512] = "";
            UtilFormatText(formatted, sizeof formatted, LoadText(kHoverArmed).c_str(), date);
            text = formatted;
        } else {
            char* list = PlanEventsAtCell(msg->window, object);
            text = date;
            // A list that failed is null; the date is then shown by itself.
            if (list) text += list;
            free(list);
        }
        SendStatus(msg->window, status, text.c_str());
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnCellCursor(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    if (Armed(attr)) msg->result = (LRESULT)PrefsLoadCursor(UtilGetResourceModule(), kArmedCursor);
    return PUMP_CONTINUE;
}

// Replaces an earlier answer, unlike PlanSetResultOnce, but only when the section's file may be
// written.
int PlanOnCellAcceptDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (AccessOf(attr) > 2) msg->result = (LRESULT)object;
    return PUMP_CONTINUE;
}

// Relies on the order of the siblings: the status line directly follows the key box, and the bars
// layer comes somewhere before it. For an armed kind it shows a fixed text, otherwise the number
// of days the kind's bars cover.
int PlanOnKeyEntryMouseMove(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    PlanSectionState* state = PlanObjectState(attr);
    PumpObject* box = object->parent;
    PumpObject* status = box ? box->next : nullptr;
    if (!state || !status || status->attributes->type != PLAN_OBJ_STATUS) return PUMP_CONTINUE;
    const int kind = (int)attr->id;
    std::string text;
    if (state->armedKind == kind) {
        text = LoadText(kKeyArmed);
    } else {
        PumpObject* bars = nullptr;
        for (PumpObject* s = status; s && !bars; s = s->prev)
            if (s->attributes->type == PLAN_OBJ_BARS_LAYER) bars = s;
        if (!bars) {
            UtilRaiseError(1, "The spread has no bars.");
            return PUMP_FAIL;
        }
        // One day's width is a 37th of the layer; at least 1, because it is divided by below.
        const int c = std::max<int>(1, (bars->attributes->rect.right - bars->attributes->rect.left) / 37);
        int sum = 0;
        for (PumpObject* b = bars->firstChild; b; b = b->next) {
            if (b->attributes->type != PLAN_OBJ_BAR || b->attributes->id != (UINT)kind) continue;
            const int w = b->attributes->rect.right - b->attributes->rect.left;
            // Rounds each bar to whole days, more than half a day counting up. With a day of 20, a
            // width of 51 gives 60, or 3 days, while 50 gives 40, or 2 days.
            sum += c * (w / c) + (w % c > c / 2 ? c : 0);
        }
        const int days = sum / c;
        const std::string format = LoadText(days == 1 ? kKeyOneDay : kKeyDays);
        const char* label = PlanKindLabel(state, kind);
        // Room for both texts in full, and 33 characters more for the digits of the number and the
        // terminator.
        std::string buffer(strlen(label) + format.size() + 33, '\0');
        UtilFormatText(&buffer[0], (int)buffer.size(), format.c_str(), days, label);
        text = buffer.c_str();
    }
    SendStatus(msg->window, status, text.c_str());
    return PUMP_CONTINUE;
}

// Clicking the armed kind disarms it, clicking another replaces it. With 2 armed, a click on 5
// arms 5 and repaints both entries; the new kind is stored before the repaints are asked for.
int PlanOnKeyEntryClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    PlanSectionState* state = PlanObjectState(attr);
    if (!state) return PUMP_CONTINUE;
    const int kind = (int)attr->id;
    const int old = state->armedKind;
    PumpObject* area = object->parent ? object->parent->parent : nullptr;
    state->armedKind = old == kind ? -1 : kind;
    if (old >= 0 && old != kind) PlanInvalidateKeyEntry(msg->window, area, old);
    PlanInvalidateKeyEntry(msg->window, area, kind);
    msg->result = (LRESULT)object;
    return PUMP_CONTINUE;
}

int PlanOnKeyEntryDoubleClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    SectionInstance* section = PlanObjectSection(attr);
    PlanSectionState* state = PlanObjectState(attr);
    if (!section || !state) return PUMP_CONTINUE;
    try {
        if (!PlanRunKeyDialog(msg->window, section, state->keys.labels, TRUE)) return PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    // The dialog works on the labels of all kinds, so the whole box is repainted, and at once.
    if (object->parent) PumpInvalidateObject(msg->window, object->parent);
    UpdateWindow(msg->window);
    msg->result = (LRESULT)object;
    return PUMP_CONTINUE;
}
